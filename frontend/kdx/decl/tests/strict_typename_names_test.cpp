// In strict mode (no implicit typename) a qualified name whose qualifier depends on the
// template's parameters and is not the class being defined names no type unless "typename"
// precedes it: used as a type it is the syntax error where the template is defined (65, or
// 18 inside a parameter list). The qualifier decides: a type parameter, an instance whose
// arguments name a parameter (also through nested qualifiers and member templates), the
// template's own name with other arguments; not the class itself (its own name, alone or
// with its own parameters, also a member template's and the class of a member defined
// outside), nor an instance whose arguments name no parameter. Base class lists and
// mem-initializers, where "typename" is not allowed, are not reported. Each row is checked
// against g++ -std=c++98 -pedantic-errors.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_strict_typename_case {
  const char *what;
  const char *source;   // line 3 of t.cpp, after the class template B
  const char *expected; // standard error with --strict
  bool gpp_accepts;
  // The class's member classes are read with the class: their members are known there
  // (g++ asks for typename before "A<T>::In::y").
  bool judged_otherwise_by_gpp;
};

const char *const strict_typename_header =
    "template <class T> struct B { typedef int x; typedef B<T> self; struct In { typedef int y; };\n"
    "  template <class U> struct R { typedef U t; }; static const int n = 1; B(int = 0) {} int f(); };\n";

const a_strict_typename_case strict_typename_cases[] = {
    {"a type parameter's member, with and without typename",
     "template <class T> struct D { typename T::x a; T::x b; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"a nested qualifier through a type parameter",
     "template <class T> struct D { typename T::In::y a; T::In::y b; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"an instance whose arguments name a parameter",
     "template <class T> struct D { B<T>::x b; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"an instance whose arguments name none: no typename needed",
     "template <class T> struct D { B<int>::x b; };\n",
     "", true, false},
    {"a member class of such an instance",
     "template <class T> struct D { typename B<T>::In::y a; B<T>::In::y b; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"a member template of such an instance",
     "template <class T> struct D { B<T>::template R<T>::t b; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"an instance's argument naming an instance",
     "template <class T> struct D { B<B<T> >::x b; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"an instance's argument naming a non-type parameter",
     "template <class T, int N> struct D { B<int[N]>::x b; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"a base class list, where typename is not allowed",
     "template <class T> struct D : B<T>::self, T::self { };\n",
     "", true, false},
    {"mem-initializers, where typename is not allowed",
     "template <class T> struct D : B<T>, T { D() : B<T>::self(1), T::self(1) { } };\n",
     "", true, false},
    {"the class itself, named alone or with its own parameters",
     "template <class T> struct A { typedef int x; A<T>::x a; A::x b; };\n",
     "", true, false},
    {"the class with other arguments is another instance",
     "template <class T> struct A { typedef int x; A<T *>::x a; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"a member class of the class itself, read with the class",
     "template <class T> struct A { struct In { typedef int y; }; A<T>::In::y a; };\n",
     "", false, true},
    {"a member template naming itself with its own parameters",
     "template <class T> struct A { template <class U> struct M { typedef int z; M<U>::z a; }; };\n",
     "", true, false},
    {"a member template naming its enclosing template with its own parameters",
     "template <class T> struct A { template <class U> struct M { typedef int z; A<U>::x a; }; typedef int x; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"a member function defined outside naming its class",
     "template <class T> int B<T>::f() { B<T>::x v = 0; return v; }\n",
     "", true, false},
    {"a pointer member",
     "template <class T> struct D { static T::x *p; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"a value in a member body",
     "template <class T> struct D { int f() { return B<T>::n + T::n; } };\n",
     "", true, false},
    {"an unnamed parameter",
     "template <class T> struct D { void f(B<T>::x); };\n",
     "t.cpp(3):E0520018:Expected a \")\"\n", false, false},
    {"a member typedef",
     "template <class T> struct D { typedef B<T>::x X; };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", false, false},
    {"a default argument's value",
     "template <class T> struct D { int g(int = B<T>::n); };\n",
     "", true, false},
};

TEST(StrictTypenameNames, DependentQualifiersWithoutTypenameAreReportedWhereTheTemplateStands) {
  for (const a_strict_typename_case &c : strict_typename_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), std::string(strict_typename_header) + c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, *c.expected == '\0' ? 0 : 2) << c.what;
  }
}

TEST(StrictTypenameNames, GppJudgesTheRowsAsRecorded) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_strict_typename_case &c : strict_typename_cases) {
    std::string source = std::string(strict_typename_header) + c.source;
    EXPECT_EQ(gpp_accepts(source, "-pedantic-errors"), c.gpp_accepts) << c.what;
    EXPECT_EQ(c.gpp_accepts == (*c.expected == '\0'), !c.judged_otherwise_by_gpp) << c.what;
  }
}

} // namespace
