// A function template named with explicit arguments ("f<int>") through qkfront (no "-m"):
// where the arguments give every parameter of exactly one of its templates the name is that
// instance, in a cast, a conditional, a comparison, a conversion to bool, an ellipsis
// argument, sizeof and a call; two instances, or none, report 299, and a target type that
// the instance does not fit 386. A run program calls through the addresses so taken. Such a
// name of a static member template, the address of a member template's instance and the one
// member of a set that fits deduce a function template's parameter; with "&" they deduce
// the pointer, also for a reference parameter.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_explicit_name_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
  bool gpp_agrees; // g++ -std=c++98 accepts or rejects the row alike
};

#define TEMPLATES                                                                              \
  "template <class T> T f(T x) { return x; }\n"                                                \
  "template <class T> T h(T x) { return x; }\n"                                                \
  "template <class T> T h(T x, T y) { return x + y; }\n"                                       \
  "template <class T> void k(T *) {}\n"                                                        \
  "template <class T> void k(T **) {}\n"

const an_explicit_name_case explicit_name_cases[] = {
    {"one instance as a value: casts, conditional, comparisons, bool, ellipsis, call",
     TEMPLATES "void e(int, ...);\n"
               "int test() {\n"
               "  long a = (long)f<int>;\n"
               "  void *v = (void *)&f<int>;\n"
               "  int (*c)(int) = 1 ? f<int> : &f<int>;\n"
               "  bool b = f<int>;\n"
               "  e(1, f<int>, &f<char>);\n"
               "  (void)&f<long>;\n"
               "  long r = reinterpret_cast<long>(f<short>);\n"
               "  return (a != 0) + (v != 0) + c(1) + b + !f<int> + (f<int> == c) + r +\n"
               "         (*f<int>)(2);\n"
               "}\n",
     "", 0, true},
    {"a template whose declaration the arguments cannot form leaves the other one",
     "template <class T> typename T::type g(T);\ntemplate <class T> T g(T x) { return x; }\n"
     "long a = (long)g<int>;\n",
     "", 0, true},
    {"a static member template, not a non-static one",
     "struct A {\n  template <class T> static T s(T x) { return x; }\n"
     "  template <class T> T m(T x) { return x; }\n};\n"
     "long a = (long)&A::s<int>;\nint (A::*p)(int) = &A::m<int>;\n",
     "", 0, true},
    {"a function template's parameter deduced from a static member template named with "
     "explicit arguments, with or without \"&\", and from the address of a member template's "
     "instance",
     "struct S {\n  template <class T> static int m(T) { return 3; }\n"
     "  template <class T> int n(T) { return 4; }\n};\n"
     "template <class F> int call(F) { return 0; }\n"
     "template <class R, class A> R call2(R (*f)(A)) { return f(A()); }\n"
     "template <class R, class A> R callm(R (S::*)(A)) { return R(); }\n"
     "int t() { return call(S::m<int>) + call(&S::m<char>) + call2(S::m<long>) +\n"
     "  call(&S::n<int>) + callm(&S::n<char>); }\n",
     "", 0, true},
    {"a function template's parameter deduced from the one member of a set that fits",
     "struct S {\n  static int o(int v) { return v; }\n  static int o(char, int) { return 0; }\n"
     "  int p(int v) { return v; }\n  int p(double, int) { return 0; }\n};\n"
     "template <class A> int callo(int (*f)(A)) { return f(A()); }\n"
     "template <class A> int callp(int (S::*)(A)) { return 0; }\n"
     "int t() { return callo(S::o) + callo(&S::o) + callp(&S::p); }\n",
     "", 0, true},
    {"a set of members that fit a deduced parameter twice deduces nothing",
     "struct S {\n  static int o(int v) { return v; }\n  static int o(char v) { return v; }\n};\n"
     "template <class F> int call(F) { return 0; }\nint t() { return call(&S::o); }\n",
     "t.cpp(6):E0520304:No instance of function template \"call\" matches the argument list\n"
     "            Argument types are: (<unknown-type>)\n",
     2, true},
    {"a target type picks among the templates",
     TEMPLATES "int (*p)(int, int) = &h<int>;\nint (*q)(int) = h<int>;\nvoid (*r)(int **) = k<int>;\n",
     "", 0, true},
    {"two instances are ambiguous without a target type",
     TEMPLATES "long a = (long)h<int>;\nlong b = (long)&k<int>;\nbool c = k<int>;\n",
     "t.cpp(6):E0520299:Cannot determine which instance of function template \"h\" is intended\n"
     "t.cpp(7):E0520299:Cannot determine which instance of function template \"k\" is intended\n"
     "t.cpp(8):E0520386:No instance of function template \"k\" matches the required type\n",
     2, true},
    {"arguments that fit no template",
     TEMPLATES "long a = (long)f<int, int>;\nlong b = (long)f<1>;\nint (*c)(long) = f<int>;\n"
               "int (*d)(int, int, int) = &h<int>;\n",
     "t.cpp(6):E0520299:Cannot determine which instance of function template \"f\" is intended\n"
     "t.cpp(7):E0520299:Cannot determine which instance of function template \"f\" is intended\n"
     "t.cpp(8):E0520386:No instance of function template \"f\" matches the required type\n"
     "t.cpp(9):E0520386:No instance of function template \"h\" matches the required type\n",
     2, true},
    {"sizeof of the instance is sizeof of a function; of an ambiguous name 299",
     TEMPLATES "int a = sizeof(f<int>);\nint b = sizeof(k<int>);\nint c = sizeof(&h<int>);\n",
     "t.cpp(6):E0520056:Operand of sizeof may not be a function\n"
     "t.cpp(7):E0520299:Cannot determine which instance of function template \"k\" is intended\n"
     "t.cpp(8):E0520299:Cannot determine which instance of function template \"h\" is intended\n",
     2, true},
    // g++ asks for a target type here; the name designates one function all the same.
    {"the right operand of a comma and the address under sizeof",
     TEMPLATES "int test() { return (0, f<int>)(1) + sizeof(&f<int>); }\n", "", 0, false},
};

TEST(ExplicitTemplateNames, NameTheOneInstanceTheArgumentsGive) {
  for (const an_explicit_name_case &c : explicit_name_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

TEST(ExplicitTemplateNames, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const an_explicit_name_case &c : explicit_name_cases) {
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
    else
      EXPECT_NE(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

const char *const explicit_name_program = R"(
extern "C" int printf(const char *, ...);
template <class T> T twice(T x) { return x + x; }
template <class T> T twice(T x, T y) { return x + y; }
template <class T, int N> T scaled(T x) { return x * N; }
struct S { template <int N> static int plus(int x) { return x + N; } };
static int call(int (*p)(int), int v) { return p(v); }
int main() {
  long addr = (long)scaled<int, 3>;
  int (*p)(int) = (int (*)(int))addr;
  printf("%d\n", p(5));
  printf("%d\n", (1 ? scaled<int, 2> : scaled<int, 5>)(7));
  printf("%d\n", (*scaled<int, 8>)(2));
  printf("%d\n", call(scaled<int, 9>, 3) + call(&scaled<int, 10>, 1));
  int (*q)(int) = twice<int>;
  long (*r)(long, long) = &twice<long>;
  printf("%d %ld\n", q(21), r(40, 2));
  printf("%d %d\n", reinterpret_cast<long>(&scaled<int, 3>) == addr, scaled<int, 3> == p);
  bool b = scaled<short, 1>;
  printf("%d %d\n", (int)b, !&scaled<char, 2>);
  long m = (long)&S::plus<4>;
  printf("%d\n", ((int (*)(int))m)(1));
  return 0;
}
)";

// Function templates whose parameters static member templates, member template instances
// and members of sets deduce, called through what they deduced.
const char *const member_deduction_program = R"(
extern "C" int printf(const char *, ...);
struct S {
  template <class T> static int m(T v) { return (int)v * 3; }
  template <class T> int n(T v) { return (int)v + k; }
  static int o(int v) { return v + 100; }
  static int o(char, int) { return -1; }
  int p(int v) { return v * k; }
  int p(double, int) { return -2; }
  int k;
};
template <class F> int call(F f, int v) { return f(v); }
template <class R, class A> R call2(R (*f)(A), A v) { return f(v); }
template <class F> int callm(F f, S &s, int v) { return (s.*f)(v); }
template <class A> int callp(int (S::*f)(A), S &s, A v) { return (s.*f)(v); }
template <class A> int callo(int (*f)(A), A v) { return f(v); }
template <class T> struct is_pointer { enum { value = 0 }; };
template <class T> struct is_pointer<T *> { enum { value = 1 }; };
template <class T> int by_reference(const T &f, int v) { return is_pointer<T>::value * 1000 + f(v); }
int main() {
  S s;
  s.k = 5;
  printf("%d %d %d\n", call(S::m<int>, 4), call(&S::m<char>, 5), call2(S::m<long>, 6L));
  printf("%d %d\n", callm(&S::n<int>, s, 7), callp(&S::p, s, 8));
  printf("%d %d\n", callo(S::o, 9), callo(&S::o, 10));
  printf("%d %d\n", by_reference(&S::m<int>, 1), by_reference(S::m<int>, 2));
  return 0;
}
)";

TEST(ExplicitTemplateNames, ParametersDeducedFromMemberTemplatesAndMemberSetsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_deduction_program, "", "member deduction (bitcode)");
  expect_cpp_c_text_runs_as_gpp(member_deduction_program, "", "member deduction (C text)");
}

// Member templates that a using-declaration brings in beside the class's own: a template of
// the class hides the base's template of the same parameters (named with explicit arguments
// through an object, through a further derived class or unqualified in a member, or deduced
// from the arguments), the base's others stay candidates; a base reference still calls the
// base's.
const char *const using_declared_template_program = R"(
extern "C" int printf(const char *, ...);
struct foo {
  template <class T> int bar() { return 1; }
  template <int I> int bar() { return 2; }
  template <class T> int put(T) { return 10; }
  template <class T> int put(T, int) { return 11; }
  int plain(int) { return 20; }
};
struct baz : foo {
  using foo::bar;
  using foo::put;
  using foo::plain;
  template <int I> int bar() { return 3 + I; }
  template <class T> int put(T) { return 12; }
  template <class T> int put(T *) { return 13; }
  int plain(int) { return 21; }
  int inside() { return bar<5>() * 100 + bar<char>(); }
};
struct qux : baz {};
int main() {
  baz b;
  qux q;
  foo &f = b;
  int x = 0;
  printf("%d %d %d %d\n", b.bar<1>(), b.bar<int>(), q.bar<2>(), f.bar<1>());
  printf("%d %d %d %d %d\n", b.put(1), b.put(1, 2), b.put(&x), b.put<long>(1), q.put('c'));
  printf("%d %d %d\n", b.plain(0), f.plain(0), b.inside());
  return 0;
}
)";

TEST(ExplicitTemplateNames, ClassTemplatesHideUsingDeclaredTemplatesOfTheSameParametersAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(using_declared_template_program, "", "using-declared templates (bitcode)");
  expect_cpp_c_text_runs_as_gpp(using_declared_template_program, "", "using-declared templates (C text)");
}

TEST(ExplicitTemplateNames, CallsThroughTheAddressesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(explicit_name_program, "", "explicit template names (bitcode)");
  expect_cpp_c_text_runs_as_gpp(explicit_name_program, "", "explicit template names (C text)");
}

} // namespace
