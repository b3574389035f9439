// Partial ordering of function templates and class template partial specializations: a
// parameter written "typename A<T>::value" deduces nothing when two templates are ordered
// (the other template's parameters may still deduce from it), a template whose such
// parameter is the only mention of T is more specialized than f(T); pointers to const and
// non-const member functions are distinct types for overloads, deduction, partial
// specializations and the instances' names; a friend declaration naming an instance no
// template gives is 493. Rows are checked against g++ -std=c++98; the program runs against
// g++'s build on both routes.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_ordering_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
};

const an_ordering_case ordering_cases[] = {
    {"a typename parameter beside T: the other parameter decides, f(T, T *) is more specialized",
     "template <class T> struct A { typedef T value; T x; };\n"
     "template <class T> int f(typename A<T>::value, T *) { return 1; }\n"
     "template <class T> int f(T, T *) { return 2; }\n"
     "int i;\nint r = f(1, &i) + f<int>(1, &i);\n",
     "", 0},
    {"two templates each more specialized in one parameter are ambiguous",
     "template <class T> int f(T, int) { return 1; }\n"
     "template <class T> int f(int, T) { return 2; }\n"
     "int r = f(1, 2);\n",
     "t.cpp(3):E0520308:More than one instance of function template \"f\" matches the argument list:\n"
     "            Function \"f<int>(int, int)\"\n"
     "            Function \"f<int>(int, int)\"\n"
     "            Argument types are: (int, int)\n",
     2},
    {"f(T) beside f(const T &) for an lvalue is ambiguous",
     "template <class T> int f(T) { return 1; }\n"
     "template <class T> int f(const T &) { return 2; }\n"
     "int i;\nint r = f(i);\n",
     "t.cpp(4):E0520308:More than one instance of function template \"f\" matches the argument list:\n"
     "            Function \"f<int>(const int &)\"\n"
     "            Function \"f<int>(int)\"\n"
     "            Argument types are: (int)\n",
     2},
    {"pointers to a const and a non-const member function overload and do not convert",
     "struct S { int f() const; int g(); };\n"
     "int k(int (S::*)());\nint k(int (S::*)() const);\n"
     "int r = k(&S::g) + k(&S::f);\n"
     "typedef int (S::*PC)() const;\nPC pc = &S::g;\n",
     "t.cpp(6):E0520144:A value of type \"int (S::*)()\" cannot be used to initialize an entity of "
     "type \"PC\"\n",
     2},
    {"a friend naming an instance whose parameter type no deduction gives",
     "template <class T> struct D;\n"
     "template <class T> int peek(T v, const D<T> &d);\n"
     "template <class T> struct D {\n  friend int peek<>(char v, const D<T> &d);\n  T secret;\n};\n"
     "D<int> d;\n",
     "t.cpp(4):E0520493:No instance of function template \"peek\" matches the specified type\n"
     "          Instantiation of class \"D<int>\" at line 7\n",
     2},
    {"friends naming instances through a typename parameter: the matching one is accepted",
     "template <class T> struct A { typedef T value; T x; };\n"
     "template <class T> struct D;\n"
     "template <class T> int peek(typename A<T>::value v, const D<T> &d);\n"
     "template <class T> struct D {\n"
     "  friend int peek<>(int v, const D<T> &d);\n"
     "  friend int peek<>(char v, const D<T> &d);\n"
     "  T secret;\n};\n"
     "D<int> d;\n",
     "t.cpp(6):E0520493:No instance of function template \"peek\" matches the specified type\n"
     "          Instantiation of class \"D<int>\" at line 9\n",
     2},
};

TEST(FunctionTemplateOrdering, RowsGiveTheirMessages) {
  for (const an_ordering_case &c : ordering_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(FunctionTemplateOrdering, GppJudgesTheRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const an_ordering_case &c : ordering_cases)
    EXPECT_EQ(gpp_accepts(c.source, "-pedantic-errors"), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Each call prints the number of the template (or partial specialization) chosen.
const char ordering_program[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct A { typedef T value; T x; };\n"
    "template <class T> struct B { typedef A<T> outer; };\n"
    "struct S { int f() const { return 0; } int g() { return 0; } };\n"
    "template <class T> int f1(typename A<T>::value, A<T> *) { return 1; }\n"
    "template <class T> int f1(T, A<T> *) { return 2; }\n"
    "template <class T> int f2(T, A<T> *) { return 2; }\n"
    "template <class T> int f2(typename A<T>::value, A<T> *) { return 1; }\n"
    "template <class T> int f3(typename A<T>::value *, A<T> *) { return 1; }\n"
    "template <class T> int f3(T *, A<T> *) { return 2; }\n"
    "template <class T> int f4(typename A<T>::value) { return 1; }\n"
    "template <class T> int f4(T) { return 2; }\n"
    "template <class T> int f5(typename A<T>::value, A<T> *) { return 1; }\n"
    "template <class T> int f5(int, A<T> *) { return 2; }\n"
    "template <class T> int f6(typename A<T>::value, typename A<T>::value, A<T> *) { return 1; }\n"
    "template <class T> int f6(T, T, A<T> *) { return 2; }\n"
    "template <class T, class U> int f6(T, U, A<T> *) { return 3; }\n"
    "template <class T> int f7(typename B<T>::outer::value, A<T> *) { return 1; }\n"
    "template <class T> int f7(T, A<T> *) { return 2; }\n"
    "template <class T> int f8(const typename A<T>::value &, const A<T> &) { return 1; }\n"
    "template <class T> int f8(const T &, const A<T> &) { return 2; }\n"
    "template <class T> int f9(typename A<T>::value, A<T> *) { return 1; }\n"
    "template <class T> int f9(T, A<T> *) { return 2; }\n"
    "template <class T, class C> int h(T (C::*)()) { return 1; }\n"
    "template <class T, class C> int h(T (C::*)() const) { return 2; }\n"
    "template <class T> struct X { enum { v = 1 }; };\n"
    "template <class R, class C> struct X<R (C::*)()> { enum { v = 2 }; };\n"
    "template <class R, class C> struct X<R (C::*)() const> { enum { v = 3 }; };\n"
    "template <class T> struct M {\n"
    "  template <class U> static int f(typename A<U>::value, A<U> *) { return 1; }\n"
    "  template <class U> static int f(U, A<U> *) { return 2; }\n"
    "};\n"
    "int main() {\n"
    "  A<int> a;\n"
    "  A<char> c;\n"
    "  int i = 0;\n"
    "  printf(\"%d %d %d %d %d\\n\", f1(1, &a), f2(1, &a), f3(&i, &a), f4<int>(1), f5(1, &a));\n"
    "  printf(\"%d %d %d %d %d\\n\", f6(1, 2, &a), f6(1, 'c', &a), f7(1, &a), f8(1, a), f9('c', &a));\n"
    "  printf(\"%d %d %d %d %d\\n\", h(&S::g), h(&S::f), X<int (S::*)()>::v, X<int (S::*)() const>::v,\n"
    "         M<int>::f('c', &c));\n"
    "  return 0;\n"
    "}\n";

TEST(FunctionTemplateOrdering, ProgramChoosesAsGppBuildOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(ordering_program, "", "ordering (bitcode)");
  expect_cpp_c_text_runs_as_gpp(ordering_program, "", "ordering (C text)");
}

// Calls order templates by the parameters that take their arguments: defaulted ones left
// out, also when two templates' defaulted parameters have different types; an operator
// template that is a member beside one that is not: the member's object stands for the
// other's first operand.
const char call_ordering_program[] = R"(extern "C" int printf(const char *, ...);
struct A {
  template <class T> int f(T) { return 1; }
  template <class T> int f(T *, int = 0) { return 2; }
  template <class T> static int j(T *, short = 0) { return 3; }
  template <class T> static int j(T, int = 0) { return 4; }
  template <class T> int k(T, char = 'a', long = 0) { return 5; }
  template <class T> int k(const T *, char = 'b') { return 6; }
  template <class T> int operator+(T &) { return 7; }
};
template <class T> struct B {
  int operator-(A &) { return 8; }
  template <class R> int operator*(R &) { return 9; }
  template <class R> int operator/(R) { return 10; }
};
template <class T, class R> int operator-(B<T>, R &) { return 11; }
template <class T> int operator+(A &, B<T> &) { return 12; }
template <class T> int operator*(T &, A &) { return 13; }
template <class T, class U> int operator/(B<T> &, U *) { return 14; }
int main() {
  A a; B<A> b; int *p = 0; const int *cp = 0;
  printf("%d %d %d %d %d %d %d\n", a.f(1), a.f(p), a.j(p), A::j(7), a.k(cp), a.k(cp, 'x'), a.k(cp, 'x', 1L));
  printf("%d %d %d %d %d\n", a + b, b - a, b * a, b / p, a + a);
  return 0;
}
)";

TEST(FunctionTemplateOrdering, CallsOrderByTheParametersOfTheirArgumentsAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(call_ordering_program, "", "call ordering (bitcode)");
  expect_cpp_c_text_runs_as_gpp(call_ordering_program, "", "call ordering (C text)");
}

// Partial specializations whose arguments are expressions of their parameters
// ("HoldInt<-N>", "Two<A, A + 1>") match only the argument lists whose values the deduced
// parameters give, and are more specialized than those that take any value there; ones
// whose non-type parameters sit inside an argument ("HoldInt<N>") order by the other
// arguments.
const char value_pattern_program[] = R"(extern "C" int printf(const char *, ...);
template <int N> struct HoldInt { };
template <class A, class B> struct Add { int f() { return 9; } };
template <int N> struct Add<HoldInt<N>, HoldInt<-N> > { int f() { return 0; } };
template <int N, int M> struct Add<HoldInt<N>, HoldInt<M> > { int f() { return 1; } };
template <int N> struct Add<HoldInt<N>, int> { int f() { return 2; } };
template <int N, class T> struct Add<HoldInt<N>, T> { int f() { return 3; } };
template <int A, int B> struct Two { int f() { return 9; } };
template <int A> struct Two<A, A> { int f() { return 4; } };
template <int A> struct Two<A, 3> { int f() { return 5; } };
template <int A> struct Two<A, -A> { int f() { return 6; } };
template <int A> struct Two<A, A * 2 + 1> { int f() { return 7; } };
int main() {
  Add<HoldInt<1>, HoldInt<-1> > a; Add<HoldInt<1>, HoldInt<-2> > b;
  Add<HoldInt<1>, int> c; Add<HoldInt<1>, char> d;
  printf("%d %d %d %d\n", a.f(), b.f(), c.f(), d.f());
  Two<1, 1> e; Two<4, 3> g; Two<2, -2> h; Two<2, 5> i; Two<2, 6> j;
  printf("%d %d %d %d %d\n", e.f(), g.f(), h.f(), i.f(), j.f());
  return 0;
}
)";

TEST(FunctionTemplateOrdering, PartialSpecializationsWithValueExpressionsChooseAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(value_pattern_program, "", "value patterns (bitcode)");
  expect_cpp_c_text_runs_as_gpp(value_pattern_program, "", "value patterns (C text)");
}

// Partial specializations whose arguments name members through their parameters
// ("T::value", "A<T>::value", in arithmetic) are more specialized than those that take any
// value there ("S<T &, N>"); against a constant, or against another written with another
// form, neither is (those instances are ambiguous and not used here).
const char member_value_ordering_program[] = R"(extern "C" int printf(const char *, ...);
template <class T> struct A { enum { value = 9 }; };
struct Big { enum { value = 9 }; char c[9]; };
template <class T, int N> struct S { enum { v = 0 }; };
template <class T> struct S<T, T::value> { enum { v = 1 }; };
template <class T> struct S<T *, A<T>::value> { enum { v = 2 }; };
template <class T> struct S<T *, 9> { enum { v = 3 }; };
template <class T> struct S<T &, A<T>::value> { enum { v = 4 }; };
template <class T, int N> struct S<T &, N> { enum { v = 6 }; };
template <class T, int N> struct R { enum { v = 0 }; };
template <class T> struct R<T, T::value + 0> { enum { v = 7 }; };
template <class T> struct R<T *, (A<T>::value + 0)> { enum { v = 8 }; };
template <class T, int N> struct R<T *, N> { enum { v = 9 }; };
int main() {
  printf("%d %d %d %d\n", (int)S<Big, 9>::v, (int)S<Big, 8>::v, (int)S<Big *, 8>::v, (int)S<char *, 1>::v);
  printf("%d %d %d\n", (int)S<int &, 9>::v, (int)S<int &, 2>::v, (int)S<char &, 9>::v);
  printf("%d %d %d %d\n", (int)R<Big, 9>::v, (int)R<int *, 9>::v, (int)R<int *, 3>::v, (int)R<Big, 3>::v);
  return 0;
}
)";

TEST(FunctionTemplateOrdering, PartialSpecializationsOnMembersOfTheirParametersChooseAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(member_value_ordering_program, "", "member value patterns (bitcode)");
  expect_cpp_c_text_runs_as_gpp(member_value_ordering_program, "", "member value patterns (C text)");
}

// A partial specialization on a member named through a template template parameter's
// instance ("S<TT<T>, TT<T>::value>") is less specialized than one that names the template
// itself ("S<A<T>, A<T>::value>"); members named through nested instances and sizes.
const char member_value_template_param_program[] = R"(extern "C" int printf(const char *, ...);
template <class T> struct A { enum { value = sizeof(T) }; };
template <class T> struct C { enum { value = 7 }; };
template <class X, int N> struct S { enum { v = 0 }; };
template <template <class> class TT, class T> struct S<TT<T>, TT<T>::value> { enum { v = 1 }; };
template <class T> struct S<A<T>, A<T>::value> { enum { v = 2 }; };
template <class T, int N> struct P { enum { v = 0 }; };
template <class T> struct P<T, A<A<T> >::value> { enum { v = 3 }; };
template <class T> struct P<const T, sizeof(A<T>) + A<T>::value> { enum { v = 4 }; };
int main() {
  printf("%d %d %d %d\n", (int)S<C<int>, 7>::v, (int)S<C<int>, 6>::v, (int)S<A<int>, 4>::v, (int)S<A<char>, 4>::v);
  printf("%d %d %d %d\n", (int)P<int, 1>::v, (int)P<int, 4>::v, (int)P<const int, 5>::v, (int)P<const char, 2>::v);
  return 0;
}
)";

TEST(FunctionTemplateOrdering, PartialSpecializationsOnMembersOfTemplateParameterInstancesChooseAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(member_value_template_param_program, "", "template template member values");
}

// A partial specialization on a member named through the parameter ("A<T>::value") against
// one on that member's value where the parameter is given ("S<int, U, A<int>::value>"): the
// second is the more specialized, whatever the parameters the member does not name.
const char member_value_given_parameter_program[] = R"(extern "C" int printf(const char *, ...);
template <class T> struct A { enum { value = sizeof(T) }; };
template <class X, class Y, int N> struct S { enum { v = 0 }; };
template <class T, class U> struct S<T, U, A<T>::value> { enum { v = 1 }; };
template <class U> struct S<int, U, A<int>::value> { enum { v = 2 }; };
template <class T, class U> struct S<T, U *, A<T>::value> { enum { v = 3 }; };
template <class T, int N> struct R { enum { v = 0 }; };
template <class T> struct R<T, A<int>::value> { enum { v = 4 }; };
template <class T> struct R<T *, A<int>::value> { enum { v = 5 }; };
int main() {
  printf("%d %d %d %d\n", (int)S<int, char, 4>::v, (int)S<char, char, 1>::v, (int)S<char, char *, 1>::v, (int)S<int, char, 1>::v);
  printf("%d %d %d\n", (int)R<int, 4>::v, (int)R<int *, 4>::v, (int)R<int *, 3>::v);
  return 0;
}
)";

TEST(FunctionTemplateOrdering, PartialSpecializationsOnMembersOfGivenParametersChooseAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(member_value_given_parameter_program, "", "member values of given parameters");
}

// A function template's parameter type whose argument measures a parameter ("S<T, sizeof(T)>",
// "S<T, sizeof(T) * 2> *") deduces the parameter from the other arguments and takes the
// argument list whose value the deduced parameter gives (the parameter's stand-in is not
// measured).
const char sizeof_parameter_deduction_program[] = R"(extern "C" int printf(const char *, ...);
template <class T, int N> struct S { };
template <int N> struct B { };
template <class T> int k1(T, S<T, sizeof(T)>) { return 1; }
template <class T> int k2(S<T, sizeof(T)>) { return 2; }
int k2(...) { return 0; }
template <class T> int k3(S<T, sizeof(T) * 2> *, T) { return 3; }
template <class T> int k4(B<sizeof(T)>, T) { return 4; }
int main() {
  S<int, 4> c; S<short, 2> d; S<double, 8> e; S<double, 16> h; S<int, 2> f; S<char, 2> g; B<4> b;
  printf("%d %d %d %d %d\n", k1(1, c), k2(d), k2(e), k2(f), k2(c));
  printf("%d %d %d\n", k3(&h, 1.0), k3(&g, 'a'), k4(b, 1));
  return 0;
}
)";

TEST(FunctionTemplateOrdering, ParameterTypesMeasuringTheirParametersDeduceAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(sizeof_parameter_deduction_program, "", "sizeof of parameters in parameter types");
  expect_cpp_program_runs_as_gpp(sizeof_parameter_deduction_program, " --parse_templates",
                                 "sizeof of parameters in parameter types (--parse_templates)");
}

} // namespace
