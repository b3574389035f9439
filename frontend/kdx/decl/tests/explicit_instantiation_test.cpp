// Explicit instantiation directives and the instantiation pragmas where this front end's
// rules are its own (g++ accepts an instantiation of an undefined template and refuses
// "extern template" in a class): the scope rules of the directive, an instance that has no
// definition to instantiate, and an explicit specialization named for instantiation; member
// classes of instances and instances of member function templates named by directives; a
// program whose specializations and instantiations name pointer-to-member types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Each row is a complete unit compiled by itself, and its whole standard error is compared, so a
// row also proves that no further message comes. Rows belong here when the options matter or when
// g++ would judge the source differently; the table of the next test compares its verdicts with
// g++ and could not hold the latter.
TEST(ExplicitInstantiation, DirectivesAndPragmasGiveTheirMessagesAndExitCodes) {
  struct a_case {
    const char *what;
    // Put on the command line before the file name; an empty string leaves the default mode. The
    // same source appears under several options to show how the severity of one message moves, as
    // 490 does between warning and error.
    const char *options;
    const char *source;
    const char *expected; // standard error
    int exit_code;
  };
  const char *const specialized =
      "template <class T> T g(T v) { return v; }\ntemplate <> int g<int>(int v) { return 1; }\n";
  const std::string pragma_on_specialized = std::string(specialized) + "#pragma instantiate int g<int>(int)\n";
  const std::string directive_on_specialized = std::string(specialized) + "template int g<int>(int);\n";
  // Some rows prove more than their message. In Microsoft mode the second X<int> in the class
  // draws 760 on top of the two 758 warnings, which can happen only if the first directive was
  // carried out. For the template without a definition, h() also calls g(2) and g(3L), yet only
  // the directive is reported, since an implicit use may be defined elsewhere. In the namespace
  // row A<int>::N does not include its member M being named later: that is 760, as is A<char>::N
  // after A<char>, while the fresh instances for long and short stay silent.
  const a_case cases[] = {
      {"\"extern template\" in a class is taken silently", "",
       "template <class T> struct X { T v; };\nstruct S { extern template class X<int>; int n; };\n"
       "int size() { return sizeof(S); }\n",
       "", 0},
      {"a directive in a class is an error", "",
       "template <class T> struct X { T v; };\nstruct S { template class X<int>; };\n",
       "t.cpp(2):E0520758:Explicit instantiation is not allowed in the current scope\n", 2},
      {"a directive in a class is a warning in Microsoft mode, and is carried out", "--microsoft",
       "template <class T> struct X { T v; };\nstruct S { template class X<int>; template class X<int>; };\n",
       "t.cpp(2):W0520758:Explicit instantiation is not allowed in the current scope\n"
       "t.cpp(2):W0520758:Explicit instantiation is not allowed in the current scope\n"
       "t.cpp(2):E0520760:Class \"X<int>\" explicitly instantiated more than once\n",
       2},
      {"an instance of a template that was never defined", "",
       "template <class T> T g(T v);\ntemplate int g<int>(int);\nint h() { return g(2) + g(3L); }\n",
       "t.cpp(2):E0520489:Function \"g<int>\" cannot be instantiated -- no template definition was "
       "supplied\n",
       2},
      {"the same from a pragma", "",
       "template <class T> T g(T v);\n#pragma instantiate int g<int>(int)\n",
       "t.cpp(2):E0520489:Function \"g<int>\" cannot be instantiated -- no template definition was "
       "supplied\n",
       2},
      {"a pragma naming an explicit specialization: a warning by default", "",
       pragma_on_specialized.c_str(),
       "t.cpp(3):W0520490:Function \"g<int>\" cannot be instantiated -- it has been explicitly "
       "specialized\n",
       1},
      {"the same under \"strict\" is an error", "--strict", pragma_on_specialized.c_str(),
       "t.cpp(3):E0520490:Function \"g<int>\" cannot be instantiated -- it has been explicitly "
       "specialized\n",
       2},
      {"the same under \"strict_warnings\" is a warning", "--strict_warnings",
       pragma_on_specialized.c_str(),
       "t.cpp(3):W0520490:Function \"g<int>\" cannot be instantiated -- it has been explicitly "
       "specialized\n",
       1},
      {"a directive naming an explicit specialization is ignored", "--strict",
       directive_on_specialized.c_str(), "", 0},
      {"member classes of instances, directly and through a namespace; one named again, also "
       "through its instance or the class around it, is 760",
       "",
       "namespace S { template <class T> struct A { struct N { int f() { return 1; } struct M {}; }; int x; }; }\n"
       "template struct S::A<int>::N;\ntemplate struct S::A<int>::N::M;\n"
       "template struct S::A<char>;\ntemplate struct S::A<char>::N;\n"
       "using namespace S;\ntemplate struct A<long>::N::M;\nextern template struct A<short>::N;\n",
       "t.cpp(3):E0520760:Class \"S::A<int>::N::M\" explicitly instantiated more than once\n"
       "t.cpp(5):E0520760:Class \"S::A<char>::N\" explicitly instantiated more than once\n",
       2},
      {"a class key before a data member or a name the instance lacks",
       "",
       "template <class T> struct A { int x; };\ntemplate struct A<int>::x;\ntemplate struct A<int>::Q;\n",
       "t.cpp(2):E0520485:Member \"A<int>::x\" is not an entity that can be instantiated\n"
       "t.cpp(3):E0520020:Identifier \"Q\" is undefined\n",
       2},
      {"a member class named outside the template's namespace", "",
       "namespace S { template <class T> struct A { struct N {}; }; }\n"
       "namespace O { template struct S::A<int>::N; }\n",
       "t.cpp(2):E0520759:Class \"S::A<int>::N\" cannot be explicitly instantiated in the current scope\n",
       2},
      {"\"extern template\" after a class's explicit instantiation: 1601, which g++ does not give",
       "",
       "template <class T> struct A { int f() { return 1; } };\ntemplate struct A<int>;\n"
       "extern template struct A<int>;\n",
       "t.cpp(3):E0521601:\"extern template\" cannot follow explicit instantiation of class \"A<int>\"\n", 2},
      {"instances of member function templates, deduced or with their arguments, also of a set "
       "with a plain function",
       "",
       "template <class T> struct A {\n  template <class U> int h(U u) { return u; }\n"
       "  int o(int) { return 1; }\n  template <class U> int o(U) { return 2; }\n};\n"
       "template int A<int>::h<char>(char);\ntemplate int A<int>::h(long);\n"
       "template int A<int>::o(char);\ntemplate int A<int>::o<short>(short);\n",
       "", 0},
      // A static data member array is named by a type compatible with its own: "[]" for
      // any bound (g++ wants the bound its class declared).
      {"a static data member array named without its bound", "",
       "template <class T> struct A { static int a[3]; };\n"
       "template <class T> int A<T>::a[3] = {1, 2, 3};\ntemplate int A<int>::a[];\n",
       "", 0},
  };
  // The checks inside are EXPECT, so one row that disagrees does not hide the results of those
  // after it; the row's "what" is added to the failure to tell which one it was.
  for (const a_case &c : cases) {
    // A folder for each row, so that nothing a former run wrote can influence the next one. The
    // source has the name t.cpp in every row because the expected messages begin with it.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // With "--strict" this gives "--cpu=qk500 -n --strict t.cpp". The std::string around the first
    // literal is needed, as two plain character pointers cannot be added.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what;
    // The exit code follows the gravest message: 0 for silence, 1 when there are warnings alone
    // and 2 as soon as there is an error. The Microsoft row shows it, with two warnings and one
    // error giving 2.
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Directives naming members of class instances by their declarations: const and volatile
// members, destructors, constructors, operator and conversion functions, members of member
// classes and member class templates' instances, static data members; each row's verdict is
// g++'s too (its switches: "extern template" is refused by g++ only as an extension under
// "-pedantic-errors").
TEST(ExplicitInstantiation, MembersNamedByTheirDeclarationsAreAcceptedOrRefusedAsGppDoes) {
  // Unlike the table above, a row has no options for the front end but has switches for g++, since
  // each source is also given to that compiler when it is installed.
  struct a_case {
    const char *what;
    const char *source;
    const char *expected; // standard error
    // Rows use 0 for accepted and 2 for refused. The comparison with g++ reads this value as a
    // plain yes or no, so a row that expects only a warning, exit code 1, would count as refused
    // there.
    int exit_code;
    const char *gpp_switches;
  };
  // Which message a mismatch gives depends on the candidates. A single function of that name gives
  // 147 and is quoted; an overloaded name gives 493, also for A(long) beside A(int), as the class
  // has its implicit copy constructor too; a name the class lacks gives 135. Order matters for
  // repeats: a member and then its class is accepted, while the class and then its member is 760,
  // because the class directive has already covered it. A member defined after its directive is
  // accepted, so a lack of definition, 489, cannot be decided at the directive itself.
  const a_case cases[] = {
      {"a const member named with its const",
       "template <class T> struct A { T v; int f() const; };\n"
       "template <class T> int A<T>::f() const { return 1; }\n"
       "template int A<int>::f() const;\n",
       "",
       0, "-pedantic-errors"},
      {"the const and the plain overload each named",
       "template <class T> struct A { int f() const { return 1; } int f() { return 2; } };\n"
       "template int A<int>::f() const;\n"
       "template int A<int>::f();\n",
       "",
       0, "-pedantic-errors"},
      {"a const member named without its const",
       "template <class T> struct A { T v; int f() const { return 1; } };\n"
       "template int A<int>::f();\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::f() const\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a plain member named with const",
       "template <class T> struct A { T v; int f() { return 1; } };\n"
       "template int A<int>::f() const;\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::f()\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a volatile member named without its volatile",
       "template <class T> struct A { int f() volatile { return 1; } };\n"
       "template int A<int>::f();\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::f() volatile\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a const overload named without const beside a plain one of another arity",
       "template <class T> struct A { int f(int) const { return 1; } int f() { return 2; } };\n"
       "template int A<int>::f(int);\n",
       "t.cpp(2):E0520493:No instance of overloaded function \"A<int>::f\" matches the specified type\n",
       2, "-pedantic-errors"},
      {"a member named with another return type",
       "template <class T> struct A { int f() { return 1; } };\n"
       "template long A<int>::f();\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::f()\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a destructor defined in its class",
       "template <class T> struct A { ~A() {} };\n"
       "template A<int>::~A();\n",
       "",
       0, "-pedantic-errors"},
      {"a destructor defined outside",
       "template <class T> struct A { ~A(); };\n"
       "template <class T> A<T>::~A() {}\n"
       "template A<int>::~A();\n",
       "",
       0, "-pedantic-errors"},
      {"a destructor through a namespace",
       "namespace N { template <class T> struct A { ~A() {} }; }\n"
       "template N::A<int>::~A();\n",
       "",
       0, "-pedantic-errors"},
      {"a destructor named with const",
       "template <class T> struct A { ~A() {} };\n"
       "template A<int>::~A() const;\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::~A()\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a destructor the class does not declare",
       "template <class T> struct A { int v; };\n"
       "template A<int>::~A();\n",
       "t.cpp(2):E0520135:Class \"A<int>\" has no member \"~A\"\n",
       2, "-pedantic-errors"},
      {"a destructor named after another class",
       "template <class T> struct A { ~A() {} };\n"
       "struct Z {};\n"
       "template A<int>::~Z();\n",
       "t.cpp(3):E0520135:Class \"A<int>\" has no member \"~Z\"\n",
       2, "-pedantic-errors"},
      {"a constructor",
       "template <class T> struct A { int v; A(int k) : v(k) {} };\n"
       "template A<int>::A(int);\n",
       "",
       0, "-pedantic-errors"},
      {"a constructor defined outside",
       "template <class T> struct A { T v; A(T k); };\n"
       "template <class T> A<T>::A(T k) : v(k) {}\n"
       "template A<int>::A(int);\n",
       "",
       0, "-pedantic-errors"},
      {"a constructor with parameter types no constructor has",
       "template <class T> struct A { A(int) {} };\n"
       "template A<int>::A(long);\n",
       "t.cpp(2):E0520493:No instance of overloaded function \"A<int>::A<int>\" matches the specified type\n",
       2, "-pedantic-errors"},
      {"an operator function",
       "template <class T> struct A { int operator+(int k) { return k; } };\n"
       "template int A<int>::operator+(int);\n",
       "",
       0, "-pedantic-errors"},
      {"a const operator taking the instance",
       "template <class T> struct A { bool operator==(const A &) const { return true; } };\n"
       "template bool A<int>::operator==(const A<int> &) const;\n",
       "",
       0, "-pedantic-errors"},
      {"a function call operator",
       "template <class T> struct A { int operator()(int k) const { return k; } };\n"
       "template int A<int>::operator()(int) const;\n",
       "",
       0, "-pedantic-errors"},
      {"a copy assignment returning a reference to the instance",
       "template <class T> struct A { A &operator=(const A &) { return *this; } };\n"
       "template A<int> &A<int>::operator=(const A<int> &);\n",
       "",
       0, "-pedantic-errors"},
      {"a unary operator through a namespace",
       "namespace N { template <class T> struct A { int operator-() const { return 1; } }; }\n"
       "template int N::A<int>::operator-() const;\n",
       "",
       0, "-pedantic-errors"},
      {"an operator with other parameter types",
       "template <class T> struct A { int operator+(int k) { return k; } };\n"
       "template int A<int>::operator+(long);\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::operator+(int)\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a plain subscript operator named with const",
       "template <class T> struct A { int operator[](int k) { return k; } };\n"
       "template int A<int>::operator[](int) const;\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::operator[](int)\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"an operator the class does not declare",
       "template <class T> struct A { int operator+(int) { return 1; } };\n"
       "template int A<int>::operator-(int);\n",
       "t.cpp(2):E0520135:Class \"A<int>\" has no member \"operator-\"\n",
       2, "-pedantic-errors"},
      {"a conversion function",
       "template <class T> struct A { operator int() { return 3; } };\n"
       "template A<int>::operator int();\n",
       "",
       0, "-pedantic-errors"},
      {"a const conversion function",
       "template <class T> struct A { operator T() const { return T(); } };\n"
       "template A<int>::operator int() const;\n",
       "",
       0, "-pedantic-errors"},
      {"a conversion to a pointer",
       "template <class T> struct A { operator T *() { return 0; } };\n"
       "template A<int>::operator int *();\n",
       "",
       0, "-pedantic-errors"},
      {"a const conversion function named without const",
       "template <class T> struct A { operator T() const { return T(); } };\n"
       "template A<int>::operator int();\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::operator int() const\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"an operator function template's instance with its arguments",
       "template <class T> struct X { T v; };\n"
       "template <class T> bool operator==(const X<T> &a, const X<T> &b) { return a.v == b.v; }\n"
       "template bool operator==<int>(const X<int> &, const X<int> &);\n",
       "",
       0, "-pedantic-errors"},
      {"an operator function template's instance deduced",
       "template <class T> struct X { T v; };\n"
       "template <class T> bool operator==(const X<T> &a, const X<T> &b) { return a.v == b.v; }\n"
       "template bool operator==(const X<long> &, const X<long> &);\n",
       "",
       0, "-pedantic-errors"},
      {"a member class template's instance",
       "template <class T> struct A { template <class U> struct B { U u; int f() { return 1; } }; };\n"
       "template struct A<int>::B<char>;\n",
       "",
       0, "-pedantic-errors"},
      {"a member class template's instance through a namespace",
       "namespace S { template <class T> struct A { template <class U> struct B { U u; }; }; }\n"
       "template struct S::A<int>::B<char>;\n",
       "",
       0, "-pedantic-errors"},
      {"a class nested in a member class template's instance",
       "template <class T> struct A { template <class U> struct B { struct C { int f() { return 1; } }; }; };\n"
       "template struct A<int>::B<char>::C;\n",
       "",
       0, "-pedantic-errors"},
      {"a member class template's explicitly specialized instance",
       "template <class T> struct A { template <class U> struct B { U u; }; };\n"
       "template <> template <> struct A<int>::B<char> { int z; };\n"
       "template struct A<int>::B<char>;\n",
       "",
       0, "-pedantic-errors"},
      {"a member class template's instance twice",
       "template <class T> struct A { template <class U> struct B { int f() { return 1; } }; };\n"
       "template struct A<int>::B<char>;\n"
       "template struct A<int>::B<char>;\n",
       "t.cpp(3):E0520760:Class \"A<int>::B<char>\" explicitly instantiated more than once\n",
       2, "-pedantic-errors"},
      {"a member class template that is never defined",
       "template <class T> struct A { template <class U> struct B; };\n"
       "template struct A<int>::B<char>;\n",
       "t.cpp(2):E0520070:Incomplete type is not allowed\n",
       2, "-pedantic-errors"},
      {"a member class template's instance outside the template's namespace",
       "namespace S { template <class T> struct A { template <class U> struct B { U u; }; }; }\n"
       "namespace O { template struct S::A<int>::B<char>; }\n",
       "t.cpp(2):E0520759:Class \"A<int>::B<char>\" cannot be explicitly instantiated in the current scope\n",
       2, "-pedantic-errors"},
      {"a member of a member class",
       "template <class T> struct A { struct N { int f() { return 1; } }; };\n"
       "template int A<int>::N::f();\n",
       "",
       0, "-pedantic-errors"},
      {"a member of a member class template's instance",
       "template <class T> struct A { template <class U> struct B { int f() const { return 1; } }; };\n"
       "template int A<int>::B<char>::f() const;\n",
       "",
       0, "-pedantic-errors"},
      {"a static data member of a member class template's instance",
       "template <class T> struct A { template <class U> struct B { static int s; }; };\n"
       "template <class T> template <class U> int A<T>::B<U>::s = 3;\n"
       "template int A<int>::B<char>::s;\n",
       "",
       0, "-pedantic-errors"},
      {"a static data member",
       "template <class T> struct A { static int n; };\n"
       "template <class T> int A<T>::n = 4;\n"
       "template int A<int>::n;\n",
       "",
       0, "-pedantic-errors"},
      {"a const static data member",
       "template <class T> struct A { static const int c; };\n"
       "template <class T> const int A<T>::c = 7;\n"
       "template const int A<int>::c;\n",
       "",
       0, "-pedantic-errors"},
      {"a static data member named with another type",
       "template <class T> struct A { static int n; };\n"
       "template <class T> int A<T>::n = 4;\n"
       "template long A<int>::n;\n",
       "t.cpp(3):E0520147:Declaration is incompatible with member \"A<int>::n\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a const static data member named without const",
       "template <class T> struct A { static const int c; };\n"
       "template <class T> const int A<T>::c = 7;\n"
       "template int A<int>::c;\n",
       "t.cpp(3):E0520147:Declaration is incompatible with member \"A<int>::c\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a static data member never defined",
       "template <class T> struct A { static int n; };\n"
       "template int A<int>::n;\n",
       "t.cpp(2):E0520489:Member \"A<int>::n\" cannot be instantiated -- no template definition was supplied\n",
       2, "-pedantic-errors"},
      {"a member function never defined",
       "template <class T> struct A { int g(); };\n"
       "template int A<int>::g();\n",
       "t.cpp(2):E0520489:Function \"A<int>::g\" cannot be instantiated -- no template definition was supplied\n",
       2, "-pedantic-errors"},
      {"a member function defined after the directive",
       "template <class T> struct A { int g(); };\n"
       "template int A<int>::g();\n"
       "template <class T> int A<T>::g() { return 1; }\n",
       "",
       0, "-pedantic-errors"},
      {"a pure virtual member never defined",
       "template <class T> struct A { virtual int f() const = 0; };\n"
       "template int A<int>::f() const;\n",
       "t.cpp(2):E0520489:Function \"A<int>::f\" cannot be instantiated -- no template definition was supplied\n",
       2, "-pedantic-errors"},
      {"a member, then its class",
       "template <class T> struct A { int f() { return 1; } };\n"
       "template int A<int>::f();\n"
       "template struct A<int>;\n",
       "",
       0, "-pedantic-errors"},
      {"a class, then one of its members",
       "template <class T> struct A { int f() { return 1; } };\n"
       "template struct A<int>;\n"
       "template int A<int>::f();\n",
       "t.cpp(3):E0520760:Function \"A<int>::f\" explicitly instantiated more than once\n",
       2, "-pedantic-errors"},
      {"a function template's instance outside the template's namespace",
       "namespace N { template <class T> T f(T v) { return v; } }\n"
       "namespace M { template int N::f<int>(int); }\n",
       "t.cpp(2):E0520759:Function \"N::f<int>\" cannot be explicitly instantiated in the current scope\n",
       2, "-pedantic-errors"},
      {"a function template's instance in the template's namespace",
       "namespace N { template <class T> T f(T v) { return v; } template int f<int>(int); }\n",
       "",
       0, "-pedantic-errors"},
      {"an instance of a constructor template",
       "template <class T> struct A { T v; template <class U> A(U u) : v(u) {} };\n"
       "template A<int>::A(char);\n",
       "",
       0, "-pedantic-errors"},
      {"an instance of the more specialized of two constructor templates",
       "template <class T> struct A { template <class U> A(U) {} template <class U> A(U *) {} };\n"
       "template A<int>::A(char *);\n",
       "",
       0, "-pedantic-errors"},
      {"a constructor template's instance twice",
       "template <class T> struct A { template <class U> A(U) {} };\n"
       "template A<int>::A(char);\n"
       "template A<int>::A(char);\n",
       "t.cpp(3):E0520760:Function \"A<int>::A<int>\" explicitly instantiated more than once\n",
       2, "-pedantic-errors"},
      {"a constructor template that cannot give the parameter types written",
       "template <class T> struct A { A(int) {} template <class U> A(U *) {} };\n"
       "template A<int>::A(char);\n",
       "t.cpp(2):E0520493:No instance of overloaded function \"A<int>::A<int>\" matches the specified type\n",
       2, "-pedantic-errors"},
      {"a static data member array",
       "template <class T> struct A { static int a[3]; };\n"
       "template <class T> int A<T>::a[3] = {1, 2, 3};\n"
       "template int A<int>::a[3];\n",
       "",
       0, "-pedantic-errors"},
      {"a static data member array of unknown bound",
       "template <class T> struct A { static int b[]; };\n"
       "template <class T> int A<T>::b[] = {4, 5};\n"
       "template int A<int>::b[];\n",
       "",
       0, "-pedantic-errors"},
      {"a two-dimensional static data member array",
       "template <class T> struct A { static T m[2][3]; };\n"
       "template <class T> T A<T>::m[2][3] = {{1}};\n"
       "template char A<char>::m[2][3];\n",
       "",
       0, "-pedantic-errors"},
      {"a static data member array named with another bound",
       "template <class T> struct A { static int a[3]; };\n"
       "template <class T> int A<T>::a[3] = {1, 2, 3};\n"
       "template int A<int>::a[4];\n",
       "t.cpp(3):E0520147:Declaration is incompatible with member \"A<int>::a\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a static data member named as an array",
       "template <class T> struct A { static int n; };\n"
       "template <class T> int A<T>::n = 1;\n"
       "template int A<int>::n[1];\n",
       "t.cpp(3):E0520147:Declaration is incompatible with member \"A<int>::n\" (declared at line 1)\n",
       2, "-pedantic-errors"},
      {"a function template's argument deduced from the return type written",
       "template <class T> T make() { return T(); }\n"
       "template int make();\n"
       "template char *make();\n",
       "",
       0, "-pedantic-errors"},
      {"a function template's arguments deduced from the return and parameter types",
       "template <class T, class U> T convert(U u) { return T(u); }\n"
       "template long convert(char);\n",
       "",
       0, "-pedantic-errors"},
      {"a return type that the explicit argument does not give",
       "template <class T> T make() { return T(); }\n"
       "template int make<long>();\n",
       "t.cpp(2):E0520493:No instance of function template \"make\" matches the specified type\n",
       2, "-pedantic-errors"},
      {"a destructor named with its class's arguments",
       "template <class T> struct A { ~A() {} };\n"
       "template A<int>::~A<int>();\n",
       "",
       0, "-pedantic-errors"},
      {"a destructor named with another instance's arguments",
       "template <class T> struct A { ~A() {} };\n"
       "template A<int>::~A<long>();\n",
       "t.cpp(2):E0520485:Class \"A<int>\" is not an entity that can be instantiated\n",
       2, "-pedantic-errors"},
      {"\"union\" naming a struct template's instance",
       "template <class T> struct A { int f() { return 1; } };\n"
       "template union A<int>;\n",
       "t.cpp(2):E0520467:Invalid reference to class \"A<int>\" (union/nonunion mismatch)\n",
       2, "-pedantic-errors"},
      {"\"struct\" naming a union template's instance",
       "template <class T> union U { int f() { return 1; } };\n"
       "template struct U<int>;\n",
       "t.cpp(2):E0520467:Invalid reference to union \"U<int>\" (union/nonunion mismatch)\n",
       2, "-pedantic-errors"},
      {"const written twice after a member's parameters",
       "template <class T> struct A { int f() const { return 1; } };\n"
       "template int A<int>::f() const const;\n",
       "t.cpp(2):E0520083:Type qualifier specified more than once\n",
       2, "-pedantic-errors"},
      {"template arguments after a member class that is no template",
       "template <class T> struct A { struct B { int f() { return 1; } }; };\n"
       "template struct A<int>::B<char>;\n",
       "t.cpp(2):E0520485:Class \"A<int>::B\" is not an entity that can be instantiated\n",
       2, "-pedantic-errors"},
      {"a class that is no template's instance",
       "struct C { int f() { return 1; } };\n"
       "template struct C;\n",
       "t.cpp(2):E0520485:Class \"C\" is not an entity that can be instantiated\n",
       2, "-pedantic-errors"},
      {"a function template found through a using-directive",
       "namespace N { template <class T> T f(T v) { return v; } }\n"
       "using namespace N;\n"
       "template int f<int>(int);\n",
       "",
       0, "-pedantic-errors"},
      {"a function template found through a using-declaration",
       "namespace N { template <class T> T f(T v) { return v; } }\n"
       "using N::f;\n"
       "template int f<int>(int);\n"
       "template char f(char);\n",
       "",
       0, "-pedantic-errors"},
      {"\"extern\": a const member named without its const",
       "template <class T> struct A { int f() const { return 1; } };\n"
       "extern template int A<int>::f();\n",
       "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::f() const\" (declared at line 1)\n",
       2, ""},
      {"\"extern\": a member class template's instance",
       "template <class T> struct A { template <class U> struct B { U u; int f() { return 1; } }; };\n"
       "extern template struct A<int>::B<char>;\n",
       "",
       0, ""},
      {"\"extern\": a destructor",
       "template <class T> struct A { ~A() {} };\n"
       "extern template A<int>::~A();\n",
       "",
       0, ""},
      {"\"extern\": a member named twice",
       "template <class T> struct A { int f() { return 1; } };\n"
       "extern template int A<int>::f();\n"
       "extern template int A<int>::f();\n",
       "",
       0, ""},
      {"\"extern\": a member after its class",
       "template <class T> struct A { int f() { return 1; } };\n"
       "template struct A<int>;\n"
       "extern template int A<int>::f();\n",
       "t.cpp(3):E0521601:\"extern template\" cannot follow explicit instantiation of function \"A<int>::f\"\n",
       2, ""},
  };
  // Asked once, since the answer holds for all rows. Without g++ the test is not skipped: the
  // front end's messages and exit codes are still checked, and just the comparison of verdicts is
  // left out.
  const bool gpp = gpp_installed();
  for (const a_case &c : cases) {
    // Declared inside the loop, so every row compiles in a folder of its own.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // No row has options here, so every verdict is that of the default mode; a source that needs a
    // mode switch belongs in the table of the test above.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    // The exact text is checked against the row alone. g++ words its messages differently, so they
    // take no part in this comparison.
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    // Only acceptance is compared. For the const member named without const, g++ must refuse the
    // source and the row must hold 2; for the one named with const, both must accept. A new row on
    // which the two compilers differ would fail here even when the front end does what its table
    // says.
    if (gpp)
      EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code == 0) << c.what << " (g++)";
  }
}

// A directive whose type is that of a member function of the class instance names that
// member, also beside a constructor template that could give the same type (g++ calls the
// two ambiguous); a type that only the template gives names its instance.
TEST(ExplicitInstantiation, AnOrdinaryConstructorIsNamedBeforeAConstructorTemplate) {
  // Both directives are accepted without a message, so messages cannot tell which constructor was
  // named. This test therefore compiles to bitcode and looks at the functions that were defined.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "template <class T> struct A { A(char) {} template <class U> A(U) {} };\n"
                                     "template A<int>::A(char);\ntemplate A<int>::A(long);\n");
  // The other tests here that call run_front_end read just messages and exit code. This run names
  // its output files as well, and t.bc is the one read below; the folder holds them all and goes
  // with the test.
  a_front_end_run run = run_front_end(dir, "-n --cif --cpu=qk500 --init_data t.int --blk t.blk --src_full_path t.cpp "
                                           "--obj_full_path t.obj -o t.bc t.cpp");
  // ASSERT instead of EXPECT, because the steps below read t.bc and would give misleading failures
  // after a compilation that did not succeed.
  ASSERT_EQ(run.err, "");
  ASSERT_EQ(run.exit_code, 0);
  // The dump is reduced to lines that begin with "define", so that a function which is merely
  // declared or called does not count as instantiated. The quotes keep paths with spaces in one
  // piece for the shell.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' | grep '^define' >'" +
                    dir.file("defined") + "'";
  // The status of a shell pipeline is that of its last command, here grep, which returns nonzero
  // when no line matches. The assertion thus also stops the test when the dump is empty or holds
  // no function definition.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Kept whole and appended to each check below, so a failure shows all the functions that were
  // defined instead of the one that was looked for.
  std::string defined = read_file_text(dir.file("defined"));
  // The ordinary constructor for char: its name has the class instance right after "__ct__", with
  // no template arguments of its own, and 10 is the length of "A__tm__2_i". The bracket at the end
  // closes the parameter list, so a longer list that starts with the same type does not match.
  EXPECT_NE(defined.find("@__ct__10A__tm__2_iFc("), std::string::npos) << defined;
  // The template's instance for long: it carries its own argument, the "l", before the class and
  // again as the parameter type. This shows that the ordinary constructor does not shut the
  // template out where the types fit it alone.
  EXPECT_NE(defined.find("@__ct__tm__2_l__10A__tm__2_iFl("), std::string::npos) << defined;
  EXPECT_EQ(defined.find("@__ct__tm__2_c__"), std::string::npos) << defined;
}

// The members named one by one in one unit are called from another that sees only their
// declarations: the program runs as g++'s build.
TEST(ExplicitInstantiation, MembersNamedInOneUnitServeAnotherAsGppBuildsDo) {
  // The programs below have to be built and run, which the messages-only tests do not need, so
  // this test is skipped where those tools are not installed.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Declares everything and defines nothing, so the unit that includes it cannot instantiate a
  // body by itself. Every function and static member that main uses has to come from a directive
  // in the other unit; one that was accepted but not written out would show as an undefined symbol
  // at link time.
  const std::string header =
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct X { T v; };\n"
      "template <class T> bool operator==(const X<T> &a, const X<T> &b);\n"
      "template <class T> struct A {\n"
      "  T v;\n  A(T k);\n  ~A();\n"
      "  int operator+(int k) const;\n  operator long() const;\n"
      "  int get() const;\n  int get();\n"
      "  struct N { int f() const; };\n"
      "  template <class U> struct B { U u; int f() const; static int s; };\n"
      "  static int n;\n"
      "};\n";
  // The values tell the members apart. With a(5) the first line is "8 50 1 2": 5 + 3, 5 * 10, then
  // the const get through c and the plain get through a. The second is "11 107 42 44", where 107
  // is b.u, 7, plus 100, and the third is 1 for equal X objects. The inner braces end the lifetime
  // of a before main returns, so "dtor 5" is printed after those lines, just as "ctor 5" comes
  // before them.
  const std::string main_unit =
      "#include \"h.h\"\n"
      "int main() {\n"
      "  {\n    A<int> a(5);\n    const A<int> &c = a;\n"
      "    printf(\"%d %ld %d %d\\n\", a + 3, (long)a, c.get(), a.get());\n"
      "    A<int>::N n;\n    A<int>::B<char> b;\n    b.u = 7;\n"
      "    printf(\"%d %d %d %d\\n\", n.f(), b.f(), A<int>::B<char>::s, A<int>::n);\n"
      "    X<int> x, y;\n    x.v = 1;\n    y.v = 1;\n    printf(\"%d\\n\", x == y);\n"
      "  }\n  return 0;\n}\n";
  // The definitions outside the class, each member named alone.
  const std::string outside =
      "#include \"h.h\"\n"
      "template <class T> A<T>::A(T k) : v(k) { printf(\"ctor %d\\n\", (int)k); }\n"
      "template <class T> A<T>::~A() { printf(\"dtor %d\\n\", (int)v); }\n"
      "template <class T> int A<T>::operator+(int k) const { return v + k; }\n"
      "template <class T> A<T>::operator long() const { return v * 10L; }\n"
      "template <class T> int A<T>::get() const { return 1; }\n"
      "template <class T> int A<T>::get() { return 2; }\n"
      "template <class T> int A<T>::N::f() const { return 11; }\n"
      "template <class T> template <class U> int A<T>::B<U>::f() const { return u + 100; }\n"
      "template <class T> template <class U> int A<T>::B<U>::s = 42;\n"
      "template <class T> int A<T>::n = 44;\n"
      "template <class T> bool operator==(const X<T> &a, const X<T> &b) { return a.v == b.v; }\n"
      "template A<int>::A(int);\n"
      "template A<int>::~A();\n"
      "template int A<int>::operator+(int) const;\n"
      "template A<int>::operator long() const;\n"
      "template int A<int>::get() const;\n"
      "template int A<int>::get();\n"
      "template int A<int>::N::f() const;\n"
      "template int A<int>::B<char>::f() const;\n"
      "template int A<int>::B<char>::s;\n"
      "template int A<int>::n;\n"
      "template bool operator==<int>(const X<int> &, const X<int> &);\n";
  // The header goes in under the name that both sources include. The definitions unit has eleven
  // directives, one for each function or static member that main needs, so none of them is covered
  // by a directive for a whole class; removing one of them breaks the program.
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"h.h", header}, {"b.cpp", outside}}, "",
                              "members defined outside their class, named one by one");
  // The members defined in their class: the directives write the inline bodies out, the
  // member class template's instance with every member of it.
  const std::string inside =
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct X { T v; };\n"
      "template <class T> bool operator==(const X<T> &a, const X<T> &b) { return a.v == b.v; }\n"
      "template <class T> struct A {\n"
      "  T v;\n"
      "  A(T k) : v(k) { printf(\"ctor %d\\n\", (int)k); }\n"
      "  ~A() { printf(\"dtor %d\\n\", (int)v); }\n"
      "  int operator+(int k) const { return v + k; }\n"
      "  operator long() const { return v * 10L; }\n"
      "  int get() const { return 1; }\n"
      "  int get() { return 2; }\n"
      "  struct N { int f() const { return 11; } };\n"
      "  template <class U> struct B { U u; int f() const { return u + 100; } static int s; };\n"
      "  static int n;\n"
      "};\n"
      "template <class T> template <class U> int A<T>::B<U>::s = 42;\n"
      "template <class T> int A<T>::n = 44;\n"
      "template A<int>::A(int);\n"
      "template A<int>::~A();\n"
      "template int A<int>::operator+(int) const;\n"
      "template A<int>::operator long() const;\n"
      "template int A<int>::get() const;\n"
      "template int A<int>::get();\n"
      "template struct A<int>::N;\n"
      "template struct A<int>::B<char>;\n"
      "template int A<int>::n;\n"
      "template bool operator==(const X<int> &, const X<int> &);\n";
  // The same main and header are used again, but this b.cpp does not include h.h: it repeats the
  // class with its bodies inside. Its data member and the signatures must stay in step with the
  // header, since main passes objects made from one to functions made from the other. Here
  // A<int>::N and A<int>::B<char> are named as whole classes, so f and the static s of B<char>
  // must come along without directives of their own.
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"h.h", header}, {"b.cpp", inside}}, "",
                              "members defined in their class, a member class template's instance");
}

// What the directives of another kind name (an instance of a constructor template, static
// data member arrays, an instance whose argument only the return type gives, a template
// found through a using-directive, a destructor named with its arguments) is defined in one
// unit and used from another: the program runs as g++'s build.
TEST(ExplicitInstantiation, InstancesNamedByTheirTypesServeAnotherUnitAsGppBuildsDo) {
  // As in the test before, the result is what a linked program prints, so the test needs the tools
  // to build and run one.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Again declarations alone. The array b is left without a bound on purpose of the test's third
  // kind of member: main can index it, but its size is known only where it is defined. make and
  // convert have a type parameter that no function parameter mentions, so a directive has to take
  // it from the return type or from written arguments.
  const std::string header =
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct A {\n"
      "  T v;\n  template <class U> A(U u);\n  ~A();\n"
      "  static int a[3];\n  static int b[];\n  static T m[2][2];\n"
      "};\n"
      "template <class T> T make();\n"
      "template <class T, class U> T convert(U u);\n"
      "namespace N { template <class T> T twice(T t); }\n";
  // x('a') stores 97 + 1 and y(2.5) stores 2 + 1, so "ctor 98" and "ctor 3" come first and the
  // next line is "98 3 3 5 8", the last three from a[2], b[1] and m[1][0]. The objects end in
  // reverse order, "dtor 3" and then "dtor 98". The final line is "7 98000 42": make gives 7,
  // convert gives 98 * 1000 and twice doubles 21. The two constructor calls need two instances,
  // one for char and one for double.
  const std::string main_unit =
      "#include \"h.h\"\n"
      "int main() {\n"
      "  {\n    A<int> x('a');\n    A<int> y(2.5);\n"
      "    printf(\"%d %d %d %d %d\\n\", x.v, y.v, A<int>::a[2], A<int>::b[1], A<int>::m[1][0]);\n"
      "  }\n"
      "  printf(\"%d %ld %d\\n\", make<int>(), convert<long>('b'), N::twice(21));\n"
      "  return 0;\n}\n";
  // Each directive must settle on the very instance that main calls. "template int make();" gives
  // T as int from the return type alone, and "template long convert(char);" takes T from the
  // return type and U from the parameter. The using-directive stands after the definition of twice
  // and before its directive, so that name is found through it, without a qualifier. A wrong
  // deduction would define another instance and leave the one main refers to undefined.
  const std::string definitions =
      "#include \"h.h\"\n"
      "template <class T> template <class U> A<T>::A(U u) : v((T)u + 1) { printf(\"ctor %d\\n\", v); }\n"
      "template <class T> A<T>::~A() { printf(\"dtor %d\\n\", (int)v); }\n"
      "template <class T> int A<T>::a[3] = {1, 2, 3};\n"
      "template <class T> int A<T>::b[] = {4, 5};\n"
      "template <class T> T A<T>::m[2][2] = {{6, 7}, {8, 9}};\n"
      "template <class T> T make() { return T(7); }\n"
      "template <class T, class U> T convert(U u) { return T(u) * 1000; }\n"
      "namespace N { template <class T> T twice(T t) { return t * 2; } }\n"
      "template A<int>::A(char);\n"
      "template A<int>::A(double);\n"
      "template A<int>::~A<int>();\n"
      "template int A<int>::a[3];\n"
      "template int A<int>::b[];\n"
      "template int A<int>::m[2][2];\n"
      "template int make();\n"
      "template long convert(char);\n"
      "using namespace N;\n"
      "template int twice<int>(int);\n";
  // No options are passed, so the default mode is used for both sources. Both compilers build the
  // same three files, and the comparison needs no expected output written here: g++'s program
  // supplies it.
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"h.h", header}, {"b.cpp", definitions}}, "",
                              "instances named by their types, defined in another unit");
}

// A return or member type that is a pointer to member ("int S::*") before the name of an
// explicit instantiation or specialization is read as a type, not as a qualified name.
TEST(ExplicitInstantiation, PointersToMembersBeforeTheNameRunAsGppBuildsThem) {
  // The source is run and not just compiled, because reading the type correctly also has to select
  // the right specialization; that needs the tools asked for here.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The printed line is "2 1 3 2". first(0) picks the specialization for int, which points to m,
  // so s.m gives 2; first(0L) is the one for long and yields a null member pointer, so the
  // comparison gives 1; X<int>::p is the template's own &S::n, giving 3, and X<char>::p is
  // specialized to &S::m, giving 2. The instance for double, which comes from the directive,
  // returns null, so main returns 0. The specialization for int has no written argument and takes
  // T from its parameter, while the one for long writes it.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S { int m; int n; };\n"
      "template <class T> T S::*first(T) { return 0; }\n"
      "template <> int S::*first(int) { return &S::m; }\n"
      "template <> long S::*first<long>(long) { return 0; }\n"
      "template double S::*first(double);\n"
      "template <class T> struct X { static int S::*p; };\n"
      "template <class T> int S::*X<T>::p = &S::n;\n"
      "template <> int S::*X<char>::p = &S::m;\n"
      "int main() {\n"
      "  S s; s.m = 2; s.n = 3;\n"
      "  printf(\"%d %d %d %d\\n\", s.*first(0), first(0L) == 0, s.*X<int>::p, s.*X<char>::p);\n"
      "  return first(0.0) != 0;\n"
      "}\n");
}

} // namespace
