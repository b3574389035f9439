// Qualified names and template argument lists as a user sees them: the ">" that closes a
// list (">>" split in C++0x mode, 868 without it, 439 when none), missing arguments (896),
// "__super", the "template" keyword after "::", and the qualifiers that name no class.
// Each row that g++ has a rule for says whether g++-12 accepts it.
#include <gtest/gtest.h>

#include <cctype>

#include "fe_run.h"

namespace {

enum a_gpp_verdict { gpp_unchecked, gpp_rejects, gpp_accepts_it };

struct a_qualified_name_case {
  const char *what;
  const char *options;
  const char *source;
  const char *expected;
  int exit_code;
  a_gpp_verdict gpp;
  const char *gpp_switches;
};

const a_qualified_name_case cases[] = {
    {"shift token closing two lists is split silently in C++0x", "--c++0x",
     "template <class T> struct A { T t; };\nint f() { A<A<int>> x; x.t.t = 1; return x.t.t; }\n", "", 0,
     gpp_accepts_it, "-std=c++11"},
    {"shift token closing two lists is 868 without C++0x and still accepted", "",
     "template <class T> struct A { T t; };\nA<A<A<int> >> x;\nint y = sizeof x.t.t.t;\n",
     "t.cpp(2):E0520868:Space required between adjacent \">\" delimiters of nested template "
     "argument lists (\">>\" is the right shift operator)\n",
     2, gpp_rejects, ""},
    {"spaced closers need no message", "",
     "template <class T> struct A { T t; };\nA<A<int> > x;\n", "", 0, gpp_accepts_it, ""},
    {"shift token closing a function template's explicit arguments", "",
     "template <class T> struct A { T t; };\ntemplate <class T> int f(T) { return 1; }\n"
     "int g() { A<int> a; return f<A<int>>(a); }\n",
     "t.cpp(3):E0520868:Space required between adjacent \">\" delimiters of nested template "
     "argument lists (\">>\" is the right shift operator)\n",
     2, gpp_rejects, ""},
    {"shift token in a function template's explicit arguments in C++0x", "--c++0x",
     "template <class T> struct A { T t; };\ntemplate <class T> int f(T) { return 1; }\n"
     "int g() { A<int> a; return f<A<int>>(a); }\n",
     "", 0, gpp_accepts_it, "-std=c++11"},
    {"shift token inside parentheses of a non-type argument is a shift", "",
     "template <int N> struct I { enum { v = N }; };\nint a[I<(8>>1)>::v == 4 ? 1 : -1];\n", "",
     0, gpp_accepts_it, ""},
    {"shift token ends a non-type argument in C++0x", "--c++0x",
     "template <int N> struct I { enum { v = N }; };\ntemplate <class T> struct A { T t; };\n"
     "A<I<2>> q;\nint a[sizeof q.t == sizeof(I<2>) ? 1 : -1];\n",
     "", 0, gpp_accepts_it, "-std=c++11"},
    {"shift token after an outermost list without C++0x is a missing closer", "",
     "template <class T> struct A { T t; };\nA<int>> x;\n",
     "t.cpp(2):E0520439:Expected a \">\"\n", 2, gpp_rejects, ""},
    {"list that does not end at a closer is 439", "",
     "template <class T> struct A { T t; };\nA<int x;\n",
     "t.cpp(2):E0520439:Expected a \">\"\n", 2, gpp_rejects, ""},
    {"argument missing after a comma", "",
     "template <class T, class U = int> struct A { T t; };\nA<int, > x;\n",
     "t.cpp(2):E0520896:Expected a template argument\n", 2, gpp_rejects, ""},
    {"argument missing before a comma", "",
     "template <class T = int, class U = int> struct A { T t; };\nA<, int> x;\n",
     "t.cpp(2):E0520896:Expected a template argument\n", 2, gpp_rejects, ""},
    {"explicit function template argument missing after a comma", "",
     "template <class T> int f(T) { return 1; }\nint g() { return f<int, >(1); }\n",
     "t.cpp(2):E0520896:Expected a template argument\n", 2, gpp_rejects, ""},
    {"empty argument list takes the defaults", "",
     "template <class T = int> struct A { T t; };\nA<> x;\nint y = sizeof x.t;\n", "", 0,
     gpp_accepts_it, ""},
    {"super names the member of the base that declares it", "--microsoft",
     "struct B { char k; };\nstruct C { long m; };\nstruct D : B, C {\n  int k;\n"
     "  int s() { int a[sizeof(__super::k) == 1 && sizeof(__super::m) == sizeof(long) ? 1 : -1];"
     " return a[0] + k; }\n  int t();\n};\nint D::t() { return __super::k; }\n",
     "", 0, gpp_unchecked, ""},
    {"super is an ordinary identifier outside Microsoft mode", "",
     "struct B { char k; };\nstruct D : B { int s() { return __super::k; } };\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2,
     gpp_rejects, ""},
    {"super errors", "--microsoft",
     "struct B { int f() { return 1; } };\nstruct D : B {\n"
     "  int a() { return __super::nothere; }\n  int b() { return B::__super::f(); }\n"
     "  int c() { return __super.f(); }\n};\nint x() { return __super::f(); }\n",
     "t.cpp(3):E0521146:\"nothere\" is not a base class member\n"
     "t.cpp(4):E0521147:__super cannot appear after \"::\"\n"
     "t.cpp(5):E0521149:__super must be followed by \"::\"\n"
     "t.cpp(7):E0521148:__super may only be used in a class scope\n",
     2, gpp_unchecked, ""},
};

class QualifiedNameMessages : public ::testing::TestWithParam<a_qualified_name_case> {};

TEST_P(QualifiedNameMessages, ReportsAsExpected) {
  const a_qualified_name_case &c = GetParam();
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code, c.options);
}

INSTANTIATE_TEST_SUITE_P(Lexer, QualifiedNameMessages, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<a_qualified_name_case> &info) {
                           std::string name;
                           for (const char *p = info.param.what; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(QualifiedNameMessages, GppAgreesWithEveryCheckedRow) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_qualified_name_case &c : cases) {
    if (c.gpp == gpp_unchecked)
      continue;
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.gpp == gpp_accepts_it) << c.what;
  }
}

} // namespace
