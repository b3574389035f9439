// A program whose operators and function addresses are chosen by overload resolution
// (class operands compared through their conversions to pointers, conditionals of class
// and lvalue branches, an operator function for enumerations beside the built-in one,
// enumeration offsets, operator&, addresses of overloaded and template functions) prints on
// both routes what its g++-12 -m32 -std=c++98 build prints.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const operator_choice_program = R"(
extern "C" int printf(const char *, ...);
struct B { int v; B() : v(1) {} };
struct D : B { int w; D() : w(2) {} };
D d0, d1;
struct PB { B *p; operator B *() { return p; } };
struct PD { D *p; operator D *() { return p; } };
struct PI { int *p; operator int *() { return p; } };
struct N { int n; operator int() { return n; } };
struct L { long n; operator long() { return n; } };
enum E { e0, e1, e2 };
int hits;
bool operator==(E a, E b) { ++hits; return (int)a == (int)b; }
E operator|(E a, int b) { return E((int)a | b | 4); }
int pick(int) { return 1; }
int pick(double) { return 2; }
struct A {
  int f(int x) { return x + 10; }
  int f(double) { return 20; }
};
struct C : A {};
struct R { int *p; operator int &() { return *p; } };
struct Amp { int v; Amp *operator&() { return 0; } };
template <class T> int tf(T) { return 100; }
int tf(int) { return 200; }
int main() {
  PB pb = {&d0};
  PD pd = {&d0};
  PD pd1 = {&d1};
  int arr[4] = {5, 6, 7, 8};
  PI pi = {arr + 1};
  N n = {3};
  L l = {4};
  printf("%d %d %d %d\n", pb == pd, pb != pd1, pd1 == &d1, pi == arr + 1);
  printf("%d %d %d\n", pi == 0, 0 != pi, pi < arr + 3);
  printf("%d %d\n", (int)(pi - arr), *(pi + 1));
  int c = 1;
  B *bp = c ? pb : pd1;
  B *bq = !c ? pb : pd1;
  printf("%d %d\n", bp == &d0, bq == &d1);
  long s = c ? n : l;
  long t = !c ? n : l;
  printf("%ld %ld\n", s, t);
  int *up = +pi;
  printf("%d\n", *up);
  E e = e1;
  int eq = e == e1;
  printf("%d %d\n", eq, hits);
  printf("%d\n", (int)(e | e2));
  int (*fp)(int) = pick;
  int (*const &rfp)(double) = pick;
  printf("%d %d\n", fp(0), rfp(0));
  int (C::*mp)(int) = &A::f;
  C cc;
  printf("%d\n", (cc.*mp)(5));
  printf("%d %d\n", tf(1), tf(1.5));
  int (*tp)(int) = &tf;
  int (*tq)(char) = &tf;
  printf("%d %d\n", tp(0), tq(0));
  int cell = 1, other = 2;
  R rr = {&cell};
  (c ? rr : other) = 7;
  (!c ? rr : other) = 8;
  printf("%d %d\n", cell, other);
  E ee = e2;
  printf("%d %d %d\n", *(arr + ee), *(ee + arr), *(arr + 3 - ee));
  Amp am;
  printf("%d\n", &am == 0);
  return 0;
}
)";

// Operator functions, operator() and operator-> of a base that is not the first one of the
// class: each gets that base subobject as its object, also through a const reference and
// in a template.
const char *const base_operator_program = R"(
extern "C" int printf(const char *, ...);
struct X { int v; };
struct First { virtual void f() {} int a; First() : a(-1) {} };
struct Ops {
  int i; X x;
  Ops() : i(42) { x.v = 7; }
  bool operator!() const { return i != 42; }
  int operator-() { return -i; }
  int operator+(int d) { return i + d; }
  int operator[](int d) { return i * d; }
  int operator()(int d) { return i - d; }
  Ops &operator+=(int d) { i += d; return *this; }
  bool operator==(const Ops &o) const { return i == o.i; }
  int operator*() const { return i; }
  X *operator->() { return &x; }
};
struct Both : First, Ops { int own; Both() : own(5) {} };
template <class T> int use(T &t) { return *t + t->v + t(1) + t[2]; }
int main() {
  Both b, c;
  const Both &cb = b;
  printf("%d %d %d %d %d\n", !b, -b, b + 1, b[2], b(3));
  b += 1;
  printf("%d %d %d %d\n", b == c, *cb, !cb, b->v);
  printf("%d %d %d\n", use(b), b.a, b.own);
  return 0;
}
)";

TEST(OperatorChoicePrograms, OperatorsOfALaterBaseGetItsSubobjectOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(base_operator_program, "", "operators of a later base (bitcode)");
  expect_cpp_c_text_runs_as_gpp(base_operator_program, "", "operators of a later base (C text)");
}

// Member operators brought in by using-declarations take the derived class as their object's
// class: beside a non-member operator taking the derived class they are not ambiguous, and
// they get the base subobject (a later base) as their object.
const char *const using_declaration_operator_program = R"(
extern "C" int printf(const char *, ...);
struct First { virtual void f() {} int a; First() : a(-1) {} };
struct B {
  int i;
  B() : i(40) {}
  int operator+(int d) const { return i + d; }
  int operator-(int d) { return i - d; }
  int operator[](int d) const { return i * d; }
};
struct D : First, B {
  using B::operator+;
  using B::operator-;
  using B::operator[];
  int operator-(double) { return 11; }
};
struct E : D { using D::operator+; };
int operator+(const D &, long) { return 2; }
int operator-(D &, long) { return 12; }
int operator+(const E &, long) { return 3; }
int main() {
  D d;
  const D cd = D();
  E e;
  printf("%d %d %d %d %d %d\n", d + 1, cd + 2, d + 1L, d - 1, d - 1.0, d[3]);
  printf("%d %d %d\n", e + 5, e + 5L, e - 2);
  return 0;
}
)";

TEST(OperatorChoicePrograms, OperatorsBroughtInByUsingDeclarationsRankAsMembersOfTheDerivedClass) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(using_declaration_operator_program, "", "using-declaration operators (bitcode)");
  expect_cpp_c_text_runs_as_gpp(using_declaration_operator_program, "", "using-declaration operators (C text)");
}

TEST(OperatorChoicePrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(operator_choice_program, "", "operator choices (bitcode)");
  expect_cpp_c_text_runs_as_gpp(operator_choice_program, "", "operator choices (C text)");
}

} // namespace
