// C++ composite pointer types of comparisons and the conditional operator, through qkfront
// (no "-m"): pointers that neither converts to the other meet in the pointer that carries
// both qualifier sets at every level, pointers to members in the pointer to a member of the
// derived class; unrelated pointees give 42. The accepted and refused
// rows are checked against g++ -std=c++98 too, and a program built from them prints what
// g++'s build prints.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks which type two differing pointers meet in when a comparison or a conditional operator
// joins them. Table rows pair a snippet with its messages and exit code; one test runs the rows of
// both tables through the front end, another asks g++ whether it accepts those of the first table.
// Two further tests build whole programs and compare their output with that of g++'s build, which
// shows that a conversion adjusts the address or offset as well as the type.
struct a_composite_pointer_case {
  const char *what;
  const char *source; // t.cpp
  // Empty where nothing is reported. The number in "t.cpp(3)" counts the line breaks in source, so
  // a line added to a snippet shifts the numbers expected here.
  const char *expected; // standard error
  // 0 without messages, 1 with warnings alone, 2 with an error; the g++ comparison takes 0 and 1
  // as accepted.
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
    {"pointers to members of a base and of a derived class meet in the derived class's",
     "struct A { int x; int f(); };\nstruct B : A { int y; int g(); };\n"
     "int t(int c, int A::*pa, int B::*pb, int (A::*fa)(), int (B::*fb)()) {\n"
     "  int B::*r = c ? pa : pb;\n  int (B::*q)() = c ? fa : fb;\n"
     "  return r != 0 && q != 0 && pa == pb && fa != fb;\n}\n",
     "", 0},
    {"a pointer to member and a null pointer constant meet in the pointer to member",
     "struct A { int x; };\nstruct B : A { int y; };\n"
     "int t(int c, int A::*pa) { int B::*r = c ? pa : 0; return r == 0 || 0 != pa; }\n",
     "", 0},
    {"pointers to members whose member types differ in qualifiers meet in the qualified one",
     "struct A { int x; };\nstruct B : A { int y; };\n"
     "int t(int c, const int A::*pa, int B::*pb) {\n"
     "  const int B::*r = c ? pa : pb;\n  return pa == pb && r != 0;\n}\n",
     "", 0},
    {"pointers to members of unrelated classes have no composite type",
     "struct A { int x; };\nstruct B { int y; };\n"
     "int t(int c, int A::*pa, int B::*pb) { return (c ? pa : pb) != 0; }\n",
     "t.cpp(3):E0520042:Operand types are incompatible (\"int A::*\" and \"int B::*\")\n", 2},
    {"pointers to members of different member types have none",
     "struct A { int x; };\nstruct B : A { long y; };\n"
     "int t(int c, int A::*pa, long B::*pb) { return (c ? pa : pb) != 0; }\n",
     "t.cpp(3):E0520042:Operand types are incompatible (\"int A::*\" and \"long B::*\")\n", 2},
    {"a pointer to member and a pointer have none",
     "struct A { int x; };\nint t(int c, int A::*pa, int *p) { return (c ? pa : p) != 0; }\n",
     "t.cpp(2):E0520042:Operand types are incompatible (\"int A::*\" and \"int *\")\n", 2},
    {"a pointer to a member of a virtual base does not become one of the derived class",
     "struct A { int x; };\nstruct B : virtual A { int y; };\n"
     "int t(int c, int A::*pa, int B::*pb) { int B::*q = pa; return q && (c ? pa : pb) != 0; }\n"
     "int u(int B::*pb) { return static_cast<int A::*>(pb) != 0; }\n",
     "t.cpp(3):E0520916:Pointer to member of a virtual base class cannot be converted to a "
     "pointer to member of a derived class\n"
     "t.cpp(3):E0520916:Pointer to member of a virtual base class cannot be converted to a "
     "pointer to member of a derived class\n"
     "t.cpp(4):E0520804:Pointer to member cannot be converted to a pointer to member of a "
     "virtual base class\n",
     2},
};

// Integer pointees of one size pass the lenient second round with a warning (g++ refuses).
const a_composite_pointer_case lenient_composite_pointer_cases[] = {
    {"integer pointees of the same size",
     "int f(int *a, long *b) { return a == b; }\n",
     "t.cpp(1):W0520042:Operand types are incompatible (\"int *\" and \"long *\")\n", 1},
};

void composite_pointer_expect(const a_composite_pointer_case &c) {
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppCompositePointerTypes, OperandsMeetInTheCompositePointerOrGive42) {
  for (const a_composite_pointer_case &c : composite_pointer_cases)
    composite_pointer_expect(c);
  // These rows stay out of the g++ comparison: their exit code 1 would count as accepted there,
  // while g++ refuses them.
  for (const a_composite_pointer_case &c : lenient_composite_pointer_cases)
    composite_pointer_expect(c);
}

TEST(CppCompositePointerTypes, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Acceptance alone is compared, not the message text: exit code 0 expects true from gpp_accepts,
  // 2 expects false.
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
  // The reference run takes the same arguments behind --reference but writes to "ref", so both
  // builds can share one folder without overwriting each other's result.
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // Ends the test, as there is nothing to compare with; the later status check lets the output
  // comparison run too.
  ASSERT_EQ(expected_status, 0) << read_file_text(dir.file("run.err"));
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  // Pinned as well as compared, so that two builds agreeing on a wrong output still fail. a, b and
  // c all hold &p, which gives 1 1. v is 5, so r is &d converted to "B *", equal to pb, and r->b
  // is 7; as X comes before B in D, a conversion that kept the address unchanged would read d.x,
  // 1. "v > 9" is false, so q is p and *q is 5.
  EXPECT_EQ(ours, "1 1 1 7 5\n");
}

// Pointers to members of a base at a nonzero offset in the derived class, chosen by the
// conditional operator, reach the right member; one constant passed to two calls too.
TEST(CppCompositePointerTypes, ProgramChoosingPointersToMembersPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Pad puts two ints before A in B, so a pointer to a member of A must grow by sizeof(Pad) when
  // it becomes one of B. pick(true, ...) then reads b.x, 3, where an unadjusted offset would read
  // p0, 1. The first line printed is "3 5 4 5", the second "103 305 1": x + 100, z + 300, and a
  // null that has to stay null through the conversion instead of being shifted. The last is "0 1
  // 1", as y and z are different members.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct Pad { int p0, p1; };\n"
      "struct A { int x; int y; int f() { return x + 100; } int g() { return y + 200; } };\n"
      "struct B : Pad, A { int z; int h() { return z + 300; } };\n"
      "int pick(bool c, int A::*pa, int B::*pb, B &b) { return b.*(c ? pa : pb); }\n"
      "int call(bool c, int (A::*fa)(), int (B::*fb)(), B &b) { return (b.*(c ? fa : fb))(); }\n"
      "int main() {\n"
      "  B b; b.p0 = 1; b.p1 = 2; b.x = 3; b.y = 4; b.z = 5;\n"
      "  const int A::*cp = &A::y;\n"
      "  const int B::*m = true ? cp : &B::z;\n"
      "  const int B::*n = false ? cp : &B::z;\n"
      "  int B::*zero = false ? &A::x : 0;\n"
      "  printf(\"%d %d %d %d\\n\", pick(true, &A::x, &B::z, b), pick(false, &A::x, &B::z, b),\n"
      "         b.*m, b.*n);\n"
      "  printf(\"%d %d %d\\n\", call(true, &A::f, &B::h, b), call(false, &A::g, &B::h, b),\n"
      "         zero == 0);\n"
      "  int A::*py = &A::y;\n"
      "  int B::*pz = &B::z;\n"
      "  printf(\"%d %d %d\\n\", py == pz, py != &B::z, (int B::*)py == &A::y);\n"
      "  return 0;\n}\n");
}

} // namespace
