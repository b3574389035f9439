// A base that a class template names with its parameters ("struct D : B<T>") is not looked
// into by the unqualified names of the template's members: such a name finds the
// declarations outside the class, or nothing. "this->x" and "B<T>::x" find the base's
// members; a base that names no parameter is looked into as usual. The rows are checked
// against g++ -std=c++98 too, and the programs are run against g++'s build.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_dependent_base_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
};

const a_dependent_base_case dependent_base_cases[] = {
    {"a data member of a dependent base named unqualified",
     "template <class T> struct B { int y; };\n"
     "template <class T> struct D : B<T> { int f() { return y; } };\n"
     "int main() { D<int> d; return d.f(); }\n",
     "t.cpp(2):E0520020:Identifier \"y\" is undefined\n"
     "          Instantiation of function \"D<int>::f()\" at line 3\n", 2},
    {"a member function of a dependent base called unqualified",
     "template <class T> struct B { void p(int); };\n"
     "template <class T> struct D : B<T> { void f() { p(1); } };\n"
     "void g() { D<int> d; d.f(); }\n",
     "t.cpp(2):E0520020:Identifier \"p\" is undefined\n"
     "          Instantiation of function \"D<int>::f()\" at line 3\n", 2},
    // (reported where the class template is defined, once)
    {"a type of a dependent base named unqualified",
     "template <class T> struct B { typedef int X; };\n"
     "template <class T> struct D : B<T> { X g(); };\nD<int> d;\n",
     "t.cpp(2):E0520020:Identifier \"X\" is undefined\n", 2},
    {"members of a dependent base through this and the base's name",
     "template <class T> struct B { int y; typedef int X; };\n"
     "template <class T> struct D : B<T> {\n"
     "  typename B<T>::X f() { return this->y + B<T>::y; }\n};\n"
     "int main() { D<int> d; return d.f(); }\n",
     "", 0},
    {"members of a dependent base through the class's own name as a qualifier",
     "template <class T> struct B { int y; };\n"
     "template <class T> struct D : B<T> { int f() const { return D::y; } };\n"
     "int g() { D<int> d; return d.f(); }\n",
     "", 0},
    {"a base that names no template parameter",
     "struct N { int x; };\ntemplate <class T> struct D : N { int f() { return x; } };\n"
     "int g() { D<int> d; return d.f(); }\n",
     "", 0},
    {"a template parameter as the base",
     "struct N { int x; };\ntemplate <class T> struct D : T { int f() { return x; } };\n"
     "int g() { D<N> d; return d.f(); }\n",
     "t.cpp(2):E0520020:Identifier \"x\" is undefined\n"
     "          Instantiation of function \"D<N>::f()\" at line 3\n", 2},
};

TEST(DependentBaseLookup, UnqualifiedNamesDoNotLookIntoDependentBases) {
  for (const a_dependent_base_case &c : dependent_base_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(DependentBaseLookup, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_dependent_base_case &c : dependent_base_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// An unqualified name finds what is declared outside the class even where the dependent
// base declares the same name.
const char *const outer_name_programs[] = {
    "extern \"C\" int printf(const char *, ...);\n"
    "int x = 1;\n"
    "template <class T> struct B { int x; B() : x(2) {} };\n"
    "template <class T> struct D : B<T> {\n"
    "  int f() { return x; }\n"
    "  int g() { return this->x; }\n"
    "  int h() { return B<T>::x; }\n"
    "};\n"
    "int main() { D<int> d; printf(\"%d %d %d\\n\", d.f(), d.g(), d.h()); return 0; }\n",

    "extern \"C\" int printf(const char *, ...);\n"
    "void p(double) { printf(\"global\\n\"); }\n"
    "template <class T> struct B { void p(int) { printf(\"member\\n\"); } };\n"
    "template <class T> struct D : B<T> { void f() { p(1); this->p(1); } };\n"
    "int main() { D<int> d; d.f(); return 0; }\n",

    "extern \"C\" int printf(const char *, ...);\n"
    "typedef int X;\n"
    "template <class T> struct B { typedef double X; };\n"
    "template <class T> struct D : B<T> { X f() { return 3.5; } };\n"
    "int main() { D<int> d; printf(\"%d\\n\", (int)(d.f() * 2)); return 0; }\n",

    // The base's constructor takes the argument; its members are named through B<T>.
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct B { T x; B(T v) : x(v) {} T get() const { return x; } "
    "static int s; };\n"
    "template <class T> int B<T>::s = 7;\n"
    "template <class T> struct D : B<T> {\n"
    "  D() : B<T>(3) {}\n"
    "  T h() { return B<T>::x + B<T>::get() + B<T>::s; }\n"
    "  T k() { B<T>::x = 10; return this->x; }\n"
    "};\n"
    "int main() { D<int> d; printf(\"%d\\n\", d.h()); printf(\"%d\\n\", d.k()); return 0; }\n",
};

TEST(DependentBaseLookup, OuterNamesWinOverDependentBaseMembersAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const char *program : outer_name_programs)
    expect_cpp_program_runs_as_gpp(program, "", program);
}

} // namespace
