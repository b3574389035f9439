// Qualified names and template argument lists as a user sees them: the ">" that closes a
// list (">>" split in C++0x mode, 868 without it, 439 when none), missing arguments (896),
// "__super", the "template" keyword after "::", and the qualifiers that name no class.
// Each row that g++ has a rule for says whether g++-12 accepts it.
#include <gtest/gtest.h>

#include <cctype>

#include "fe_run.h"

namespace {

// The unchecked value comes first and is therefore zero, so a row that left the field out would be
// skipped by the comparison with g++ and not taken for a verdict.
enum a_gpp_verdict { gpp_unchecked, gpp_rejects, gpp_accepts_it };

// One row serves two tests: the front end is run with the options and held to the messages and
// exit code, while g++ is given the same source with its own switches and held to the verdict.
// Rows are initialised by position, so a field added or moved here shifts the meaning of the
// values in the table below.
struct a_qualified_name_case {
  // Besides labelling failures, this becomes the name of the row's test, so it has to stay unique
  // even after its spaces and punctuation are turned into underscores.
  const char *what;
  // Options for the front end under test; an empty string leaves it in its default C++ mode. g++
  // does not see them, so a row that changes the language here needs the matching gpp_switches.
  const char *options;
  const char *source;
  // Full message text, one line per message with its line end, and empty when the source must pass
  // silently. The number in parentheses is the line within the row's source, so adding a line to a
  // snippet moves the numbers after it.
  const char *expected;
  // Follows the gravest message of the row: 0 with no message, 1 when there are just warnings (W),
  // 2 as soon as there is an error (E).
  int exit_code;
  // Independent of exit_code, as the two compilers may disagree. The row for 912 expects a warning
  // and exit code 1 from the front end, yet g++ accepts its source; the period rows are warnings
  // here, and the first of them is rejected by g++.
  a_gpp_verdict gpp;
  // Rows run with "--c++0x" carry "-std=c++11" here, so that both compilers read the same
  // language. The switch decides the verdict for a source such as "A<A<int>> x", which is accepted
  // with it and expected to be rejected without it.
  const char *gpp_switches;
};

// Many rows come in pairs that differ in one option or one token, so a change to one usually needs
// a look at its partner. At version 1400 "E::green" draws warning 1564, while at 1300 "E::red" is
// error 276 and the member enumeration "C::F::b" passes silently. Values are checked at compile
// time through an array size: "I<(8>>1)>::v == 4 ? 1 : -1" gives size 1 when the shift was read as
// a shift, and an invalid negative size otherwise. That way no row has to be linked or run.
const a_qualified_name_case qualified_name_cases[] = {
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
    {"super in declarations of the class and of a member body", "--microsoft",
     "struct B { typedef char type; static int s; };\nstruct D : B {\n  __super::type x;\n"
     "  int f() { __super::type y = 1; return y + x + __super::s; }\n};\n"
     "int a[sizeof(D::type) == 1 ? 1 : -1];\n",
     "", 0, gpp_unchecked, ""},
    {"super is an ordinary identifier outside Microsoft mode", "",
     "struct B { char k; };\nstruct D : B { int s() { return __super::k; } };\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2,
     gpp_rejects, ""},
    {"super errors", "--microsoft",
     "struct B { int f() { return 1; } };\nstruct D : B {\n"
     "  int a() { return __super::nothere; }\n  int b() { return B::__super::f(); }\n"
     "  int c() { return __super.f(); }\n};\nint x() { return __super::f(); }\n",
     // Microsoft mode reads member bodies at the end of the unit.
     "t.cpp(7):E0521148:__super may only be used in a class scope\n"
     "t.cpp(3):E0521146:\"nothere\" is not a base class member\n"
     "t.cpp(4):E0521147:__super cannot appear after \"::\"\n"
     "t.cpp(5):E0521149:__super must be followed by \"::\"\n",
     2, gpp_unchecked, ""},
    {"namespace before a destructor name is 476", "",
     "namespace N { struct S {}; }\nN::S *p;\nvoid f() { p->N::~S(); }\n",
     "t.cpp(3):E0520476:Name followed by \"::~\" must be a class name or a type name\n", 2,
     gpp_rejects, ""},
    {"name that is no class before a destructor name is 476", "",
     "int x;\nstruct S {};\nS *p;\nvoid f() { p->x::~S(); }\n",
     "t.cpp(4):E0520476:Name followed by \"::~\" must be a class name or a type name\n", 2,
     gpp_rejects, ""},
    {"class before a destructor name", "",
     "namespace N { struct S {}; }\nvoid f(N::S *p) { p->N::S::~S(); }\n", "", 0,
     gpp_accepts_it, ""},
    {"template keyword outside a template is 1139 in strict mode", "--strict",
     "struct S { template <class T> static int f() { return 1; } };\n"
     "int x = S::template f<int>();\n",
     "t.cpp(2):E0521139:The \"template\" keyword used for syntactic disambiguation may only be "
     "used within a template\n",
     2, gpp_unchecked, ""},
    {"template keyword outside a template in strict C++0x mode", "--strict --c++0x",
     "struct S { template <class T> static int f() { return 1; } };\n"
     "int x = S::template f<int>();\n",
     "", 0, gpp_accepts_it, "-std=c++11"},
    {"template keyword inside a template in strict mode", "--strict",
     "template <class T> struct W { int g() { return T::template f<int>(); } };\n"
     "struct S { template <class T> static int f() { return 1; } };\nint x = W<S>().g();\n",
     "", 0, gpp_accepts_it, ""},
    {"template keyword in a member template of a class template in strict mode", "--strict",
     "struct S { template <class T> static int f() { return 1; } };\n"
     "template <class T> struct W { template <class U> int h() { return U::template f<T>(); } };\n"
     "int x = W<int>().h<S>();\n",
     "", 0, gpp_accepts_it, ""},
    {"template keyword before a name that is no template is 946", "",
     "struct S { static int g; };\nint y = S::template g;\n",
     "t.cpp(2):W0520946:Name following \"template\" must be a template\n", 1, gpp_rejects, ""},
    {"template keyword before the star of a pointer to member is 1206", "",
     "struct S { int g; };\nint S::template *pm = &S::g;\n",
     "t.cpp(2):W0521206:\"template\" must be followed by an identifier\n", 1, gpp_rejects, ""},
    {"period in place of the scope operator under microsoft_bugs", "--microsoft_bugs",
     "namespace N { int x; }\nint y = N.x;\nstruct C { static int z; };\nint w = C.z;\n",
     "t.cpp(2):W0520523:\".\" used in place of \"::\" to form a qualified name\n", 1,
     gpp_rejects, ""},
    {"period in place of the scope operator in cfront 2.1 mode", "--cfront_2.1",
     "struct A { struct B { static int v; }; };\nint z = A.B.v;\n",
     "t.cpp(2):W0520523:\".\" used in place of \"::\" to form a qualified name\n", 1,
     gpp_unchecked, ""},
    {"period after an object is member access under microsoft_bugs", "--microsoft_bugs",
     "struct C { int z; };\nC c;\nint w = c.z;\n", "", 0, gpp_accepts_it, ""},
    {"enumeration qualifier from version 1400 is 1564", "--microsoft_bugs --microsoft_version=1400",
     "enum E { red, green };\ntypedef E TE;\nint y = E::green + TE::red;\n"
     "struct C { enum F { a, b }; };\nint z[C::F::b == 1 ? 1 : -1];\n",
     "t.cpp(3):W0521564:Enum qualified name is nonstandard\n"
     "t.cpp(3):W0521564:Enum qualified name is nonstandard\n"
     "t.cpp(5):W0521564:Enum qualified name is nonstandard\n",
     1, gpp_rejects, ""},
    {"enumeration qualifier before version 1400 only for a member enumeration",
     "--microsoft_bugs --microsoft_version=1300",
     "struct C { enum F { a, b }; };\nint z[C::F::b == 1 ? 1 : -1];\nenum E { red };\n"
     "int y = E::red;\n",
     "t.cpp(4):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2,
     gpp_rejects, ""},
    {"enumeration qualifier without microsoft_bugs", "",
     "enum E { red };\nint y = E::red;\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2,
     gpp_rejects, ""},
    {"class qualifier found in the object and the enclosing scope is 912", "",
     "struct A { int m; };\nstruct B { int m; };\nstruct D : B { typedef B A; };\n"
     "int f(D &d) { return d.A::m; }\n",
     "t.cpp(4):W0520912:Ambiguous class member reference -- class \"B\" (declared at line 2) "
     "used in preference to class \"A\" (declared at line 1)\n",
     1, gpp_accepts_it, ""},
    {"class qualifier found in the object only", "",
     "struct B { int m; };\nstruct D : B {};\nint f(D &d) { return d.B::m; }\n", "", 0,
     gpp_accepts_it, ""},
    {"leading scope operator alone where no qualified name is allowed is 281", "",
     "namespace N { int x; }\nnamespace ::N { }\ntypedef int T;\ntypedef int ::T;\n"
     "struct S { typedef int ::T; };\n",
     "t.cpp(2):E0520281:Global-scope qualifier (leading \"::\") is not allowed\n"
     "t.cpp(4):E0520281:Global-scope qualifier (leading \"::\") is not allowed\n"
     "t.cpp(5):E0520281:Global-scope qualifier (leading \"::\") is not allowed\n",
     2, gpp_rejects, ""},
    {"qualified name where none is allowed is 283", "",
     "namespace N { typedef int T; }\ntypedef int N::T;\n",
     "t.cpp(2):E0520283:Qualified name is not allowed\n", 2, gpp_rejects, ""},
    {"array new and delete names when they are disabled are 828", "--no_array_new_and_delete",
     "struct S {\n  void *operator new[](unsigned n);\n  void operator delete[](void *);\n};\n",
     "t.cpp(2):E0520828:Support for \"new[]\" and \"delete[]\" is disabled\n"
     "t.cpp(3):E0520828:Support for \"new[]\" and \"delete[]\" is disabled\n",
     2, gpp_unchecked, ""},
    {"array new and delete names", "",
     "struct S {\n  void *operator new[](unsigned n);\n  void operator delete[](void *);\n};\n",
     "", 0, gpp_unchecked, ""},
    {"function template partial specialization is 791", "",
     "template <class T> void f(T) {}\ntemplate <class T> void f<T *>(T *) {}\n",
     "t.cpp(2):E0520791:Partial specialization of function template \"f\" is not allowed\n", 2,
     gpp_rejects, ""},
    {"function template returning a class instance", "",
     "template <class T> struct A {};\ntemplate <class T> A<T> g(T) { return A<T>(); }\n", "", 0,
     gpp_accepts_it, ""},
    {"incomplete class qualifier is 70", "",
     "struct S;\nint x = S::y;\nint f() { return S::g(); }\nint z = S::I::k;\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\n"
     "t.cpp(3):E0520070:Incomplete type is not allowed\n"
     "t.cpp(4):E0520070:Incomplete type is not allowed\n",
     2, gpp_rejects, ""},
    {"pointer to member of an incomplete class", "",
     "struct S;\ntypedef void (S::*pm)(int);\nstruct S { void f(int); };\npm p = &S::f;\n", "", 0,
     gpp_accepts_it, ""},
    {"class qualifier inside its own definition", "",
     "struct S { static int a; struct I { int q[sizeof(S::a)]; }; };\nint S::a;\n", "", 0,
     gpp_accepts_it, ""},
    {"namespace alias in a qualifier", "",
     "namespace A { namespace B { int f(); } }\nnamespace C = A::B;\n"
     "int y = C::f() + ::A::B::f();\n",
     "", 0, gpp_accepts_it, ""},
};

// The fixture holds no state of its own; it exists to give the test below its parameter type.
class QualifiedNameMessages : public ::testing::TestWithParam<a_qualified_name_case> {};

// A row is a test of its own here, so one failing snippet does not hide the others and can be run
// alone by its name.
TEST_P(QualifiedNameMessages, ReportsAsExpected) {
  // The reference is to the parameter that gtest keeps for the running test. Its text fields are
  // pointers to string literals, which outlive any copy of the row.
  const a_qualified_name_case &c = GetParam();
  // The order of the arguments is not that of the struct: the source comes second and the options
  // last, after the exit code. Several of them are plain strings, so two swapped by mistake would
  // still compile and show up as puzzling message differences.
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code, c.options);
}

// ValuesIn takes in the whole table, so a new row becomes a test without further registration. The
// names read like "Lexer/QualifiedNameMessages.ReportsAsExpected/spaced_closers_need_no_message".
INSTANTIATE_TEST_SUITE_P(Lexer, QualifiedNameMessages, ::testing::ValuesIn(qualified_name_cases),
                         [](const ::testing::TestParamInfo<a_qualified_name_case> &info) {
                           // gtest allows letters, digits and underscores in a parameter's name
                           // and refuses duplicates, so the label cannot be used as it is written.
                           std::string name;
                           // Each character gives exactly one character, so "cfront 2.1 mode"
                           // becomes "cfront_2_1_mode". Labels that differ in punctuation alone
                           // would therefore collide. The cast matters because isalnum is
                           // undefined for negative values, which a plain char beyond ASCII may
                           // have.
                           for (const char *p = info.param.what; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// This guards the table itself: a row whose source does not show what its author believed is
// caught by a second compiler. It is one test with a loop, so a machine without g++ reports a
// single skip, and a mismatch does not keep the later rows from being tried.
TEST(QualifiedNameMessages, GppAgreesWithEveryCheckedRow) {
  // GTEST_SKIP returns from the test body, so nothing below runs without the compiler.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_qualified_name_case &c : qualified_name_cases) {
    // Unchecked rows have to be left out before the comparison. It would otherwise treat them like
    // rejected ones, since their verdict is not gpp_accepts_it either, and a source such as the
    // "__super" rows would be held to a rule that the table does not claim.
    if (c.gpp == gpp_unchecked)
      continue;
    // The verdict is reduced to a yes or no: gpp_accepts_it must give true and gpp_rejects false.
    // What g++ says when it rejects a source is not compared, so a snippet that fails there for
    // some unrelated reason would still satisfy a gpp_rejects row; keep such snippets down to the
    // one construct they are about.
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.gpp == gpp_accepts_it) << c.what;
  }
}

} // namespace
