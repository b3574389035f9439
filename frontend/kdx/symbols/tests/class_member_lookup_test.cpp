// Class member lookup through base classes, through qkfront in C++ mode (no "-m"): a name
// that two base subobjects give is ambiguous (266) unless it is a static member, a type or
// an enumerator; a virtual base reached twice is one subobject; a declaration in a class
// derived from a virtual base hides the base's. Every row is checked against g++ -std=c++98
// too, and a program built from the accepted forms prints what g++'s build prints.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks member lookup in two ways. A table of small class hierarchies goes to the front end,
// whose diagnostics and exit code must match each row, and then to g++, which is asked only
// whether it accepts the source. Two further tests build a program once as the reference and once
// with the toolchain under test, run both and compare the output, which shows that lookup picked
// the right subobject and not merely that it raised no error. The tests share nothing but the
// constant table, so their order is free, and those that need outside tools skip themselves when
// these are absent.
struct a_cml_case {
  const char *what;
  const char *source; // t.cpp
  const char *expected; // standard error
  // Also decides what the g++ test expects of the row, so a source on which g++ disagrees with the
  // front end cannot be added here without a separate field for its verdict.
  int exit_code;
};

// Where two different bases supply the name, the message gives the member from the base listed
// first. With D : B, C, where B declares its own x and C only inherits one, B::x hides just the
// A::x inside B; the A::x inside C is a separate subobject and stays visible, so the report is
// "B::x". Making A virtual in both removes that second subobject, and the same d.x compiles.
const a_cml_case cml_cases[] = {
    {"a data member of a non-virtual base reached through two paths is ambiguous",
     "struct A { int x; };\nstruct B : A {};\nstruct C : A {};\nstruct D : B, C {};\n"
     "int f(D &d) { return d.x; }\n",
     "t.cpp(5):E0520266:\"A::x\" is ambiguous\n", 2},
    {"a member function of a non-virtual base reached through two paths is ambiguous",
     "struct A { int g(); };\nstruct B : A {};\nstruct C : A {};\nstruct D : B, C {};\n"
     "int f(D &d) { return d.g(); }\n",
     "t.cpp(5):E0520266:\"A::g\" is ambiguous\n", 2},
    {"functions of one name in two unrelated bases are ambiguous, whatever their parameters",
     "struct A { void f(); };\nstruct B { void f(int); };\nstruct D : A, B {};\n"
     "void g(D &d) { d.f(); }\n",
     "t.cpp(4):E0520266:\"A::f\" is ambiguous\n", 2},
    {"a member named inside a member function of the derived class is ambiguous too",
     "struct A { int x; };\nstruct B : A {};\nstruct C : A {};\n"
     "struct D : B, C { int f() { return x; } };\n",
     "t.cpp(4):E0520266:\"A::x\" is ambiguous\n", 2},
    {"a virtual base reached through two paths is one subobject",
     "struct A { int x; int g(); };\nstruct B : virtual A {};\nstruct C : virtual A {};\n"
     "struct D : B, C {};\nint f(D &d) { return d.x + d.g(); }\n",
     "", 0},
    {"a declaration in a class derived from a virtual base hides the base's on every path",
     "struct A { int x; };\nstruct B : virtual A { int x; };\nstruct C : virtual A {};\n"
     "struct D : B, C {};\nint f(D &d) { return d.x; }\n",
     "", 0},
    {"a non-virtual base's member is not hidden by a sibling path's declaration",
     "struct A { int x; };\nstruct B : A { int x; };\nstruct C : A {};\n"
     "struct D : B, C {};\nint f(D &d) { return d.x; }\n",
     "t.cpp(5):E0520266:\"B::x\" is ambiguous\n", 2},
    {"static members, types and enumerators of a base reached twice are not ambiguous",
     "struct A { static int s; enum { E = 3 }; typedef int T; static int sf(); };\n"
     "struct B : A {};\nstruct C : A {};\nstruct D : B, C {};\n"
     "int f(D &d) { D::T t = D::E; return d.s + t + d.sf(); }\n",
     "", 0},
    {"a member of the nearer base hides the farther one on a single path",
     "struct A { int x; };\nstruct B : A { int x; };\nstruct C : B {};\n"
     "int f(C &c) { return c.x; }\n",
     "", 0},
    {"a using-declaration in the derived class settles the choice",
     "struct A { int x; };\nstruct B { int x; };\nstruct D : A, B { using A::x; };\n"
     "int f(D &d) { return d.x; }\n",
     "", 0},
    {"a using-declaration of a name the base does not have",
     "struct A { int x; };\nstruct B : A { using A::y; };\n",
     "t.cpp(2):E0520135:Class \"A\" has no member \"y\"\n", 2},
    {"a qualifier that names no member of the class",
     "struct A { struct N { int y; }; };\nint v = A::N::z;\n",
     "t.cpp(2):E0520135:Class \"A::N\" has no member \"z\"\n", 2},
    {"members selected through the names of the object's bases",
     "struct A { int x; virtual int f(); };\nstruct B : A { int x; int f(); };\nstruct C : B {};\n"
     "int g(C &c, C *p) { return c.x + c.A::x + p->B::x + p->A::f() + c.C::f(); }\n",
     "", 0},
    {"a member selected through a class that is not a base",
     "struct A { int x; };\nstruct E { int y; };\nstruct C : A {};\n"
     "int g(C &c) { return c.E::y; }\n",
     "t.cpp(4):E0521252:Qualifier must be base class of \"C\"\n", 2},
    {"a member selected through a base reached twice; a path through one base settles it",
     "struct A { int x; };\nstruct P : A {};\nstruct Q : A {};\nstruct R : P, Q {};\n"
     "int g(R &r) { return r.P::x + r.A::x; }\n",
     "t.cpp(5):E0520286:Base class \"A\" is ambiguous\n", 2},
};

// Passes no option string, so the rows run under the helper's default options.
void cml_expect(const a_cml_case &c) {
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(ClassMemberLookup, BaseSubobjectsDecideAmbiguityAndHiding) {
  for (const a_cml_case &c : cml_cases)
    cml_expect(c);
}

TEST(ClassMemberLookup, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Exit codes 0 and 1 count as acceptance and higher ones as rejection; the rows use only 0 and
  // 2. Streaming the source into the message identifies the failing row, since the loop carries on
  // after a mismatch.
  for (const a_cml_case &c : cml_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

TEST(ClassMemberLookup, ProgramThroughVirtualAndHidingBasesPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // D holds two members named x: B's own, and the one in the single virtual A. d.x = 7 sets B::x,
  // while pa->x = 5 goes through the pointer converted to the virtual base and must leave the 7
  // alone. get() runs on A and gives 5 * 10 + 2 = 52, and the last sum is 2 + 3 + 4 = 9.
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct A { int x; int a; int get() { return x * 10 + a; } };\n"
                  "struct B : virtual A { int x; };\n"
                  "struct C : virtual A { int c; };\n"
                  "struct D : B, C { int d; };\n"
                  "int main() {\n"
                  "  D d;\n"
                  "  d.x = 7; d.a = 2; d.c = 3; d.d = 4;\n"
                  "  A *pa = &d;\n"
                  "  pa->x = 5;\n"
                  "  printf(\"%d %d %d %d\\n\", d.x, pa->x, d.get(), d.a + d.c + d.d);\n"
                  "  return 0;\n}\n");
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // Fatal, because without a working reference run the comparison below would mean nothing; the
  // later checks are non-fatal so that one run reports both the status and the output.
  ASSERT_EQ(expected_status, 0) << read_file_text(dir.file("run.err"));
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  // The literal is needed besides the comparison with the reference: two builds that both printed
  // nothing would still be equal.
  EXPECT_EQ(ours, "7 5 52 9\n");
}

TEST(ClassMemberLookup, QualifiedSelectionsPrintWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // c.x and p->B::x name the same member, 7, while c.A::x is the hidden one, 5. A qualified call
  // bypasses virtual dispatch, so p->A::f() gives 1 and p->B::f() gives 2, whereas pa->f()
  // dispatches to C::f and gives 3 + 2 = 5. If the B::f() inside C::f were dispatched virtually,
  // it would call itself without end. R contains two separate A subobjects, so 11 and 13 must both
  // survive.
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct A { int x; virtual int f() { return 1; } };\n"
                  "struct B : A { int x; int f() { return 2; } };\n"
                  "struct C : B { int f() { return 3 + B::f(); } };\n"
                  "struct P : A {};\nstruct Q : A {};\nstruct R : P, Q {};\n"
                  "int main() {\n"
                  "  C c; c.x = 7; c.A::x = 5;\n"
                  "  C *p = &c;\n  A *pa = &c;\n"
                  "  R r; r.P::x = 11; r.Q::x = 13;\n"
                  "  printf(\"%d %d %d %d %d %d %d %d\\n\", c.x, c.A::x, p->B::x, p->A::f(), pa->f(),\n"
                  "         p->B::f(), r.P::x, r.Q::x);\n"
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
  EXPECT_EQ(ours, "7 5 7 1 5 2 11 13\n");
}

} // namespace
