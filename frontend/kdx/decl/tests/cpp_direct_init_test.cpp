// C++ direct initialization of variables, "T x(args);", through qkfront (no "-m"):
// constructors chosen by their arguments, bitwise copies and single converted values;
// g++ -std=c++98 accepts or rejects every row alike, and a program that uses the values
// prints what g++'s build of it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct a_direct_init_case {
  const char *what;
  const char *source;   // t.cpp
  // Messages stand in source order, and a message about arguments takes a second, indented line
  // that belongs to the same text. Empty means that nothing is reported.
  const char *expected; // standard error
  int exit_code;
};

const a_direct_init_case direct_inits[] = {
    {"a constructor chosen by the arguments, at block and file scope",
     "struct S { S(int, int); S(double); };\nS s(4, 5);\n"
     "void f() { S a(1, 2); S b(2.5); (void)a; (void)b; }\n",
     "", 0},
    {"a class without constructors copied bitwise",
     "struct P { int a; };\nint f(P q) { P p(q); return p.a; }\n", "", 0},
    {"scalars and references from one value",
     "int g(int y) { int x(y); const int c(3); int &r(x); return x + c + r; }\n", "", 0},
    {"no constructor fits the arguments",
     "struct S { S(int, int); };\nvoid f() { S s(1); (void)s; }\n",
     "t.cpp(2):E0520289:No instance of constructor \"S::S\" matches the argument list\n"
     "            Argument types are: (int)\n",
     2},
    {"variables passed to a construction or call that nothing matches are not reported as set "
     "but never used",
     "struct X { X(char *); X(char *, int); };\nvoid k(char *);\nvoid k(char *, int);\n"
     "void f() { int i = 0; int j = 1; int m = 2; X a(i); (void)a; (void)X(j); k(m); }\n",
     "t.cpp(4):E0520289:No instance of constructor \"X::X\" matches the argument list\n"
     "            Argument types are: (int)\n"
     "t.cpp(4):E0520289:No instance of constructor \"X::X\" matches the argument list\n"
     "            Argument types are: (int)\n"
     "t.cpp(4):E0520304:No instance of overloaded function \"k\" matches the argument list\n"
     "            Argument types are: (int)\n",
     2},
    {"more than one value for a class without constructors, as for a scalar",
     "struct B { int x; };\nB b(1, 2);\nB *p = new B(1, 2);\nint g(B);\nint h = g(B(1, 2));\n"
     "struct C { B b; C() : b(1, 2) {} };\nint i(1, 2);\n",
     "t.cpp(2):E0520146:Too many initializer values\n"
     "t.cpp(3):E0520146:Too many initializer values\n"
     "t.cpp(5):E0520146:Too many initializer values\n"
     "t.cpp(6):E0520146:Too many initializer values\n"
     "t.cpp(7):E0520146:Too many initializer values\n",
     2},
    {"objects declared without initializer: default constructors, defaults for every "
     "parameter, trivial constructors and destructors alone",
     "struct D { D(int = 1, int = 2); ~D(); };\nstruct T { int t; ~T(); };\n"
     "struct P { int p; };\nD d;\nT t;\n"
     "int f() { D a; T b; P c; static D s; c.p = 1; return b.t + c.p; }\n",
     "", 0},
    {"temporaries of objects with destructors in initializers, conditions and references",
     "struct A { A(); A(int); ~A(); int v; operator bool() const; };\nA g = A(1);\n"
     "int f(int k) { A a = A(); const A &r = A(2); static A s = A(k);\n"
     "  if (A c = A()) return c.v; return a.v + r.v + s.v + A(3).v; }\n",
     "", 0},
    {"a class whose constructors all need arguments",
     "struct A { A(int); A(int, int); };\nA g;\nvoid f() { A a; (void)a; }\n",
     "t.cpp(2):E0520291:No default constructor exists for class \"A\"\n"
     "t.cpp(3):E0520291:No default constructor exists for class \"A\"\n",
     2},
    {"two default constructors", "struct A { A(); A(int = 0); };\nvoid f() { A a; (void)a; }\n",
     "t.cpp(2):E0520339:Class \"A\" has more than one default constructor\n", 2},
    {"\"= value\" initializes a class with constructors through a converting constructor, "
     "at block and file scope, and an aggregate's class member from its value",
     "struct A { A(int); ~A(); int v; };\nA g = 4;\n"
     "struct P { A a; int i; };\nint f(int k) { A b = k; P p = {3, 4}; return b.v + p.i; }\n",
     "", 0},
    {"an explicit constructor does not convert in \"= value\"",
     "struct A { explicit A(int); };\nA g = 4;\n",
     "t.cpp(2):E0520415:No suitable constructor exists to convert from \"int\" to \"A\"\n", 2},
    {"a class with constructors takes no \"{...}\" list",
     "struct A { A(int); };\nvoid f() { A b = {1, {2}}; (void)b; }\n",
     "t.cpp(2):E0520285:Initialization with \"{...}\" is not allowed for object of type \"A\"\n",
     2},
    {"empty braces give an aggregate, its members and an array of known bound their zeros",
     "struct S { int a[2]; struct { int q; } s; int z; };\nS v = { {}, {}, 3 };\nS w = {};\n"
     "int f() { int arr[3] = {}; S l = {}; return arr[1] + l.z; }\n",
     "", 0},
    {"a const integer initialized in parentheses by a constant is a constant",
     "int f(int k) { const int c(2); const int e(c + 1); int d[e] = {0}; switch (k) { case c: return 1; }\n"
     "  return d[0]; }\n",
     "", 0},
    {"two values for a scalar", "int f() { int x(1, 2); return x; }\n",
     "t.cpp(1):E0520146:Too many initializer values\n", 2},
    {"a value that does not convert", "int f(int *p) { int x(p); return x; }\n",
     "t.cpp(1):E0520144:A value of type \"int *\" cannot be used to initialize an entity of type "
     "\"int\"\n",
     2},
};

TEST(CppDirectInit, ParseCleanOrGiveTheirMessages) {
  for (const a_direct_init_case &c : direct_inits) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

// The sources are only compiled for this comparison, never run, so rows may call functions and
// constructors that they declare without a body.
TEST(CppDirectInit, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_direct_init_case &c : direct_inits) {
    // An exit code of 1 would count as accepted too, unlike a test for zero; the rows here hold
    // just 0 and 2, so 0 demands acceptance and 2 rejection. The source is printed as well, since
    // what alone does not show the code g++ judged.
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

// The values pass through each kind of scalar: twice(21) sets x to 21 and l to 42, so a is 42; a /
// 4 is an integer division, so d is 10.00 and not 10.50; 'A' + 3 is D; and a + scale is 45.
TEST(CppDirectInit, ProgramPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Both builds share this folder, so they need different output names, "ref" and "ours".
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "static int scale(3);\n"
                  "int twice(int y) { int x(y); long l(x * 2L); return (int)l; }\n"
                  "int main() {\n  int a(twice(21));\n  double d(a / 4);\n  char c('A' + scale);\n"
                  "  printf(\"%d %.2f %c %d\\n\", a, d, c, a + scale);\n"
                  "  return 0;\n}\n");
  int expected_status = 0, status = 0;
  // The reference build goes first because its output is what the other build is measured against.
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // ASSERT stops the test here: without a working reference the comparison below would mean
  // nothing. The text of run.err is read right after the run it belongs to, since the check
  // further down reads a file of the same name.
  ASSERT_EQ(expected_status, 0) << read_file_text(dir.file("run.err"));
  // Same source and same helper, but without "--reference".
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  // The literal pins the values themselves, so two builds that agree on wrong or empty output
  // still fail.
  EXPECT_EQ(ours, "42 10.00 D 45\n");
}

} // namespace

namespace {

// Local aggregates initialized with empty braces are zero, whatever the stack held.
TEST(CppDirectInit, EmptyBracesZeroLocalAggregatesAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // dirty() fills 64 ints with nonzero values just before each check(), whose locals are likely to
  // land on the same stack; volatile keeps those stores from being dropped. In check(), s adds up
  // members that must be zero, among them t.next, which has no initializer of its own. With s at 0
  // the result is 0 * 10 + 3 + 2, so 5 is printed twice; a leftover value in s shifts it by a
  // multiple of ten.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S { int a[4]; struct { int q; char c; } s; int z; };\n"
      "struct T { S s; double d; T *next; };\n"
      "void dirty() { volatile int junk[64]; for (int i = 0; i < 64; ++i) junk[i] = 0x5a5a5a5a + i; }\n"
      "int check() {\n"
      "  S w = {};\n  T t = { {}, 2.5 };\n  int arr[5] = {};\n  S v = { {}, {}, 3 };\n"
      "  int s = w.z + w.s.q + w.s.c + t.s.a[3] + (t.next != 0) + v.a[1] + v.s.q;\n"
      "  for (int i = 0; i < 4; ++i) s += w.a[i] + arr[i];\n"
      "  return s * 10 + v.z + (int)t.d;\n}\n"
      "int main() { dirty(); printf(\"%d\\n\", check()); dirty(); printf(\"%d\\n\", check()); return 0; }\n");
}

// A static object initialized at run time is written (its initialization runs at start-up).
TEST(CppDirectInit, StaticObjectInitializedAtRunTimeIsWritten) {
  a_scratch_folder dir;
  // f is declared without a body, so its result cannot be worked out at compile time and x needs
  // initialization at start-up. Nothing is linked or run here, so the missing body does no harm.
  write_file_text(dir.file("t.cpp"), "int f();\nint x(f());\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 t.cpp");
  // Empty standard error shows that the initializer is not reported as a value that would have to
  // be constant.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// An automatic const integer initialized in parentheses by a constant ("const int c(2);")
// is a constant, as with "=": an array bound, a case label, another such constant's value,
// in plain functions and in the members of class templates.
TEST(CppDirectInit, AutomaticConstIntegersInitializedInParenthesesAreConstantsAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // With 4-byte int, f(1) takes the default branch and gives 7 + 8 = 15, while f(2) matches "case
  // c" and gives d[1] + v = 8 + 3 = 11. In B, e depends on N, so its value is known only once the
  // template is instantiated: B<0> has an array of 1 char and B<4> one of 5, giving 1 and 5. The
  // sizeof terms make a wrong bound visible in the output.
  expect_cpp_program_runs_as_gpp("extern \"C\" int printf(const char *, ...);\n"
      "int f(int k) {\n"
      "  const int c(2);\n"
      "  int d[c] = { 7, 8 };\n"
      "  int v(k + 1);\n"
      "  switch (k) { case c: return d[1] + v; default: return d[0] + (int)sizeof d; }\n"
      "}\n"
      "template <int N> struct B {\n"
      "  static int f() {\n"
      "    const int e(N + 1);\n"
      "    const int c(e);\n"
      "    char d[c] = { 0 };\n"
      "    return d[0] + (int)sizeof d;\n"
      "  }\n"
      "};\n"
      "int main() { printf(\"%d %d %d %d\\n\", f(1), f(2), B<0>::f(), B<4>::f()); return 0; }\n");
}

} // namespace
