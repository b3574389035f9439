// Checks of class template uses: local types as template arguments, objects of abstract
// instances, friend classes that a class template names before they are declared, and
// default arguments of instance members, read only where a call uses them. Each row's whole
// standard error and exit code, and g++ -std=c++98 accepting or refusing it alike; the
// default arguments also in a program run against g++'s build.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Feeds short sources that use class templates to the front end and to g++, from one table that
// serves both tests. The first test compares messages and exit code, and the second derives from
// the exit code whether g++ should accept the source. A third test takes a longer program whose
// default arguments yield printed values, and compares its run with that of g++'s build, with and
// without a command-line option. The table and the program are constants, so no test depends on
// another having run.
struct a_template_use_case {
  const char *what;
  const char *source; // t.cpp
  // Holds warnings as well as errors, in the order they are issued. In the first row the two
  // unused-variable warnings follow the errors, so a and b still count as declared although their
  // template arguments were refused.
  const char *expected;
  // 2 where the row expects an error and 0 where it expects no output.
  int exit_code;
};

const a_template_use_case template_use_cases[] = {
    {"a local class as a class template's argument, also through a pointer",
     "template <class T> struct A {};\nvoid f() { struct L {}; A<L> a; A<L *> b; }\n",
     "t.cpp(2):E0520468:A template argument may not reference a local type\n"
     "t.cpp(2):E0520468:A template argument may not reference a local type\n"
     "t.cpp(2):W0520177:Variable \"a\" was declared but never referenced\n"
     "t.cpp(2):W0520177:Variable \"b\" was declared but never referenced\n",
     2},
    {"a local class as an explicit argument of a function template",
     "template <class T> void g(T) {}\nvoid f() { struct L {}; g<L>(L()); }\n",
     "t.cpp(2):E0520468:A template argument may not reference a local type\n", 2},
    {"a call that deduces a local class has no candidate from the template",
     "template <class T> void g(T) {}\nvoid f() { struct L {}; L l; g(l); }\n",
     "t.cpp(2):E0520304:No instance of function template \"g\" matches the argument list\n"
     "            Argument types are: (L)\n",
     2},
    {"a member class of a class instance made in a function body is no local type",
     "template <class T> class List { public: class It { int *p; }; It begin() { return It(); } };\n"
     "template <class T> struct A {};\ntemplate <class I> void each(I) {}\n"
     "int main() { List<int> l; A<List<int>::It> a; (void)a; each(l.begin()); return 0; }\n",
     "", 0},
    {"unnamed classes and enumerations that a typedef names are template arguments",
     "template <class T> struct A {};\ntypedef struct { int x; } S;\ntypedef enum { red } Color;\n"
     "A<S> a; A<Color> c;\n",
     "", 0},
    {"objects of an abstract class template instance, not a declaration or pointer",
     "template <class T> struct A { virtual void f() = 0; };\nA<int> a;\n"
     "void g() { A<char> b; }\nextern A<long> c;\nA<short> *p;\n",
     "t.cpp(2):E0520322:Object of abstract class type \"A<int>\" is not allowed:\n"
     "            Function \"A<int>::f\" is a pure virtual function\n"
     "t.cpp(3):E0520322:Object of abstract class type \"A<char>\" is not allowed:\n"
     "            Function \"A<char>::f\" is a pure virtual function\n",
     2},
    {"a friend class a class template names before its definition is that class",
     "template <class T> class A { int p; friend class B; };\n"
     "class B { public: int get(A<int> &a) { return a.p; } };\n"
     "class C { public: int get(A<int> &a) { return a.p; } };\n",
     "t.cpp(3):E0520265:Member \"A<int>::p\" (declared at line 1) is inaccessible\n", 2},
    {"a friend struct of an instance made before the struct is declared",
     "template <class T> class A { int p; friend struct B; };\nA<int> early;\n"
     "struct B { int get(A<int> &a) { return a.p; } };\n",
     "", 0},
    {"a friend class of a class template in a namespace, defined later in that namespace",
     "namespace M {\ntemplate <class T> class A { int p; friend class B; };\n"
     "class B { public: int get(A<int> &a) { return a.p; } };\n}\n",
     "", 0},
    {"default arguments of an instance's members that no call uses are not read",
     "template <class T> struct A { void f(T x = 1); int g(T x = T()) { return 0; } };\n"
     "template <class T> struct B { struct In { void f(T x = 1) {} }; };\n"
     "struct S {};\nvoid k() { A<S> a; a.g(); B<S>::In i; (void)i; }\n",
     "", 0},
    {"a default argument of an instance's member is read where a call uses it",
     "template <class T> struct A { void f(T x = 1) {} };\n"
     "template <class T> struct B { struct In { void f(T x = 1) {} }; };\n"
     "struct S {};\nvoid k() { A<S> a; a.f(); B<S>::In i; i.f(); }\n",
     "t.cpp(1):E0520415:No suitable constructor exists to convert from \"int\" to \"S\"\n"
     "t.cpp(2):E0520415:No suitable constructor exists to convert from \"int\" to \"S\"\n",
     2},
};

TEST(ClassTemplateChecks, UsesOfClassTemplatesGiveTheirMessages) {
  for (const a_template_use_case &c : template_use_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// The table has no column of its own for g++, so a source on which g++ and the front end disagree
// cannot be added here without failing this test.
TEST(ClassTemplateChecks, GppJudgesTheRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // An exit code of 0 or 1 counts as accepted and a higher one as refused; the present rows use 0
  // and 2. The row's name and source are printed on a mismatch, and the loop goes on to the next
  // row.
  for (const a_template_use_case &c : template_use_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Default arguments naming members declared later, static members, the instance's own
// parameter type, a constructor's default used for a member and a member class's default.
const char instance_default_argument_program[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct S { int v; S(int x) : v(x * 10) {} };\n"
    "template <class T> struct A {\n"
    "  static int base() { return 7; }\n"
    "  int f(int x = base() + extra) { return x; }\n"
    "  T g(T x = T(3)) { return x; }\n"
    "  A(int k = 5) : k(k) {}\n"
    "  int k;\n"
    "  static const int extra = 2;\n"
    "  struct In { int h(T x = T(4)) { return int(x); } };\n"
    "};\n"
    "struct Plain { int z; };\n"
    "template <class T> struct Q { void f(T x = 1) {} int m() { return 9; } };\n"
    "struct B { A<int> a; };\n"
    "int main() {\n"
    "  A<int> a;\n"
    "  A<S> s(1);\n"
    "  B b;\n"
    "  Q<Plain> q;\n"
    "  A<char>::In in;\n"
    "  printf(\"%d %d %d %d %d %d %d\\n\", a.f(), a.f(4), a.g(), s.g(S(2)).v, b.a.k, q.m(), in.h());\n"
    "  return 0;\n"
    "}\n";

// The program should print "9 4 3 20 5 9 4". a.f() is base() + extra = 7 + 2, although extra is
// declared after f; a.f(4) passes its own value and leaves the default aside. s.g(S(2)).v is 20
// because the constructor multiplies by 10, and b.a.k is 5 from the default of the constructor
// that builds the member. q.m() works although 1 cannot be converted to Plain, since f is never
// called on q. in.h() gives 4 by way of char.
TEST(ClassTemplateChecks, DefaultArgumentsOfInstanceMembersRunAsGppBuild) {
  // g++ is needed here as well as the run tools, because the expected output comes from its build
  // and is not written in the test.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(instance_default_argument_program);
  // The same program again under the option, which must not change what the default arguments
  // mean: the run has to match g++'s build in both modes.
  expect_cpp_program_runs_as_gpp(instance_default_argument_program, " --parse_templates", "--parse_templates");
}

} // namespace
