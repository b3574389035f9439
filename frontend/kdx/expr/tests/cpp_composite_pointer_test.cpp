// C++ composite pointer types of comparisons and the conditional operator, through qkfront
// (no "-m"): pointers that neither converts to the other meet in the pointer that carries
// both qualifier sets at every level; unrelated pointees give 42. The accepted and refused
// rows are checked against g++ -std=c++98 too, and a program built from them prints what
// g++'s build prints.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_composite_pointer_case {
  const char *what;
  const char *source; // t.cpp
  const char *expected; // standard error
  int exit_code;
};

const a_composite_pointer_case composite_pointer_cases[] = {
    {"pointers to pointers that differ in an inner qualifier compare",
     "int f(int **a, const int **b) { return a == b; }\n", "", 0},
    {"an inner and a middle const meet in the pointer that has both",
     "int f(int k, int **a, const int *const *b) { return a == b && (k ? a : b) != 0; }\n", "",
     0},
    {"a qualified and an unqualified pointee meet in the qualified one",
     "int f(int k, const int *a, int *b) { const int *r = k ? a : b; return a == b && r != 0; }\n",
     "", 0},
    {"a pointer to void and a pointer to const object meet in a pointer to const void",
     "int f(int k, void *a, const int *b) { const void *r = k ? a : b; return a == b && r != 0; }\n",
     "", 0},
    {"a derived and a base class pointer meet in the base class pointer",
     "struct B { int b; };\nstruct D : B { int d; };\n"
     "int f(int k, B *pb, D *pd) { B *r = k ? pb : pd; return r == pd && pd != pb; }\n",
     "", 0},
    {"pointers to unrelated classes have no composite pointer type",
     "struct A {};\nstruct B {};\nint f(int k, A *a, B *b) { return (k ? a : b) != 0; }\n",
     "t.cpp(3):E0520042:Operand types are incompatible (\"A *\" and \"B *\")\n", 2},
    {"a pointer to a class that holds its base twice does not convert to the base",
     "struct B {};\nstruct C1 : B {};\nstruct C2 : B {};\nstruct D : C1, C2 {};\n"
     "B *f(D *d) { return d; }\nint g(D *d, B *b) { return d == b; }\n"
     "int h(int k, D *d, B *b) { return (k ? d : b) != 0; }\n",
     "t.cpp(5):E0520286:Base class \"B\" is ambiguous\n"
     "t.cpp(6):E0520286:Base class \"B\" is ambiguous\n"
     "t.cpp(7):E0520286:Base class \"B\" is ambiguous\n",
     2},
    {"pointers to pointers to unrelated classes have none either",
     "struct A {};\nstruct B {};\nint f(A **a, B **b) { return a == b; }\n",
     "t.cpp(3):E0520042:Operand types are incompatible (\"A **\" and \"B **\")\n", 2},
};

// Integer pointees of one size pass the lenient second round with a warning (g++ refuses).
const a_composite_pointer_case lenient_composite_pointer_cases[] = {
    {"integer pointees of the same size",
     "int f(int *a, long *b) { return a == b; }\n",
     "t.cpp(1):W0520042:Operand types are incompatible (\"int *\" and \"long *\")\n", 1},
};

void composite_pointer_expect(const a_composite_pointer_case &c) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

TEST(CppCompositePointerTypes, OperandsMeetInTheCompositePointerOrGive42) {
  for (const a_composite_pointer_case &c : composite_pointer_cases)
    composite_pointer_expect(c);
  for (const a_composite_pointer_case &c : lenient_composite_pointer_cases)
    composite_pointer_expect(c);
}

TEST(CppCompositePointerTypes, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_composite_pointer_case &c : composite_pointer_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

TEST(CppCompositePointerTypes, ProgramComparingThroughCompositesPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct B { int b; };\nstruct X { int x; };\nstruct D : X, B { int d; };\n"
                  "int main() {\n"
                  "  int v = 5;\n  int *p = &v;\n  int **a = &p;\n"
                  "  const int **b = (const int **)&p;\n  const int *const *c = &p;\n"
                  "  D d; d.b = 7; d.x = 1; d.d = 9;\n  B *pb = &d;\n"
                  "  B *r = v > 0 ? &d : pb;\n"
                  "  const int *q = v > 9 ? (const int *)0 : p;\n"
                  "  printf(\"%d %d %d %d %d\\n\", a == b, c == a, r == pb, r->b, *q);\n"
                  "  return 0;\n}\n");
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(expected_status, 0) << read_file_text(dir.file("run.err"));
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(ours, "1 1 1 7 5\n");
}

} // namespace
