// Template argument deduction through pointers to members: the class and the member type of
// "T C::*" and "R (C::*)(P) const" come from the argument, also below pointers, references,
// arrays and template-ids; a class of another class, two different classes for one
// parameter or a member function for a pattern of another kind leave no candidate (304);
// f(T C::*) is more specialized than f(T). Arguments that would build a type that cannot be
// (a function returning a function, an array of references, a pointer to a reference, ...)
// leave the template out without a message. Programs run against g++'s build; rows are
// checked against g++ -std=c++98.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks deduction from two sides. Each pair here is a description and a whole program, whose
// printed values reveal which template was chosen and what was deduced;
// expect_cpp_program_runs_as_gpp runs it. The rows further down are units that are just compiled:
// each must be taken without a message or refused with one given number, and g++ must agree where
// it is installed. Calls that ought to fail belong in the rows, since a program here has to
// compile; a template that drops out quietly is shown here through a fallback with an ellipsis or
// another overload.
const char *const deduction_programs[][2] = {
    {"members, cv-qualified member functions, pointers, arrays and template-ids of them",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int v; short s; A():v(3),s(7){} int get() { return v; } int getc() const { return v+1; }\n"
     "  int getv() volatile { return 5; } int getcv() const volatile { return 6; } void set(int k) { v = k; } };\n"
     "struct B { int q; B():q(40){} int f(int a, char b) { return q + a + b; } };\n"
     "template <class C, class R> R call(C *o, R (C::*pm)()) { return (o->*pm)(); }\n"
     "template <class T, class C> T get(const C &c, T C::*pm) { return c.*pm; }\n"
     "template <class C, class R> R callc(const C *o, R (C::*pm)() const) { return (o->*pm)(); }\n"
     "template <class C, class R> R callv(volatile C *o, R (C::*pm)() volatile) { return (o->*pm)(); }\n"
     "template <class C, class R> R callcv(const volatile C *o, R (C::*pm)() const volatile) { return (o->*pm)(); }\n"
     "template <class C, class R, class P1, class P2> R call2(C &o, R (C::*pm)(P1, P2), P1 a, P2 b) { return (o.*pm)(a, b); }\n"
     "template <class C> int pp(C *o, void (C::**p)(int), int k) { (o->**p)(k); return o->v; }\n"
     "template <class C, int N> int arr(C &o, int (C::*(&a)[N])()) { int s = 0; for (int i = 0; i < N; ++i) s += (o.*a[i])(); return s * 10 + N; }\n"
     "template <class T> struct S { T m; S(T x) : m(x) {} };\n"
     "template <class C> int fromS(C &o, const S<int C::*> &s) { return o.*(s.m); }\n"
     "template <class C, class T> int fromS2(C &o, S<T C::*> s) { return (int)(o.*(s.m)); }\n"
     "template <class C, class T> int callT(const C &o, T C::*p) { return (o.*p)(); }\n"
     "int main() {\n"
     "  A a; B b; const A ca; volatile A va;\n"
     "  printf(\"%d %d %d\\n\", call(&a, &A::get), get(a, &A::v), get(ca, &A::s));\n"
     "  printf(\"%d %d %d %d\\n\", callc(&a, &A::getc), callc(&ca, &A::getc), callv(&va, &A::getv), callcv(&ca, &A::getcv));\n"
     "  printf(\"%d %d\\n\", call2(b, &B::f, 1, 'a'), callT(a, &A::getc));\n"
     "  void (A::*ps)(int) = &A::set;\n"
     "  printf(\"%d\\n\", pp(&a, &ps, 12));\n"
     "  int (A::*tab[2])() = { &A::get, &A::get };\n"
     "  printf(\"%d\\n\", arr(a, tab));\n"
     "  S<int A::*> s(&A::v);\n"
     "  printf(\"%d %d\\n\", fromS(a, s), fromS2(a, S<short A::*>(&A::s)));\n"
     "  return 0;\n"
     "}\n"},
    {"overloaded members, member templates, instances' members, non-type arguments, conversion templates",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int v; A() : v(2) {} int over(int k) { return k + 1; } int over(char c) { return c + 100; } template <class T> int tf(T t) { return (int)t * 3; } int el(int n, ...) { return n; } static int sf(int k) { return k; } };\n"
     "template <class T> struct S { T v; int w; S() : v(T(7)), w(8) {} int get() const { return w; } };\n"
     "template <class C, class R> R call1(C *o, R (C::*pm)(int), int k) { return (o->*pm)(k); }\n"
     "template <class T> T sv(const S<T> &s, T S<T>::*m) { return s.*m; }\n"
     "template <class T> int sw(int S<T>::*m) { S<T> s; return s.*m + sizeof(T); }\n"
     "template <class T> int sg(int (S<T>::*m)() const) { S<T> s; return (s.*m)() + sizeof(T); }\n"
     "template <class C, int C::*M> struct F { int get(C &c) { return c.*M; } };\n"
     "template <class C, int C::*M> int viaF(F<C, M> f, C &c) { return f.get(c) * 10; }\n"
     "template <class C, class R> R callel(C *o, R (C::*pm)(int, ...)) { return (o->*pm)(9, 1, 2); }\n"
     "template <class T> T both(T A::*m, T x) { A a; return a.*m + x; }\n"
     "template <class R, class P> R callf(R (*f)(P), P p) { return f(p); }\n"
     "struct Conv { int A::*p; Conv() : p(&A::v) {} template <class T> operator T A::*() const { return p; } };\n"
     "int main() {\n"
     "  A a;\n"
     "  printf(\"%d %d\\n\", call1(&a, &A::over, 4), call1<A>(&a, &A::over, 5));\n"
     "  printf(\"%d %d\\n\", call1(&a, &A::tf<int>, 2), callel(&a, &A::el));\n"
     "  S<short> s;\n"
     "  printf(\"%d %d %d\\n\", (int)sv(s, &S<short>::v), sw(&S<char>::w), sg(&S<double>::get));\n"
     "  F<A, &A::v> f;\n"
     "  printf(\"%d %d\\n\", viaF(f, a), both(&A::v, 5));\n"
     "  printf(\"%d\\n\", callf(&A::sf, 11));\n"
     "  Conv cv; int A::*q = cv;\n"
     "  printf(\"%d\\n\", a.*q);\n"
     "  return 0;\n"
     "}\n"},
    {"partial ordering: f(T C::*) over f(T), R (C::*)() and its const form over T C::*",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int v; short s; int get() { return v; } int getc() const { return v; } };\n"
     "template <class M> const char *kind(M) { return \"other\"; }\n"
     "template <class T, class C> const char *kind(T C::*) { return \"member\"; }\n"
     "template <class T> const char *k2(T) { return \"T\"; }\n"
     "template <class T, class C> const char *k2(T C::*) { return \"T C::*\"; }\n"
     "template <class R, class C> const char *k2(R (C::*)()) { return \"R (C::*)()\"; }\n"
     "template <class R, class C> const char *k2(R (C::*)() const) { return \"R (C::*)() const\"; }\n"
     "template <class C> const char *k2(int C::*) { return \"int C::*\"; }\n"
     "int main() {\n"
     "  printf(\"%s %s %s\\n\", kind(1), kind(&A::v), kind(&A::get));\n"
     "  printf(\"%s %s %s %s %s\\n\", k2(1), k2(&A::s), k2(&A::v), k2(&A::get), k2(&A::getc));\n"
     "  return 0;\n"
     "}\n"},
    {"partial specializations of class templates for pointers to data members and member functions",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int v; int f() { return 0; } int g(int) const { return 1; } };\n"
     "template <class T> struct X { static const char *n() { return \"T\"; } };\n"
     "template <class R, class C> struct X<R C::*> { static const char *n() { return \"R C::*\"; } };\n"
     "template <class R, class C> struct X<R (C::*)()> { static const char *n() { return \"R (C::*)()\"; } };\n"
     "template <class R, class C, class P> struct X<R (C::*)(P) const> { static const char *n() { return \"R (C::*)(P) const\"; } };\n"
     "template <class C> struct X<int C::*> { static const char *n() { return \"int C::*\"; } };\n"
     "template <class T> struct Y { enum { v = 0 }; };\n"
     "template <class R, class C> struct Y<R C::*> { enum { v = 1 }; };\n"
     "template <class T> struct Cls { typedef void type; };\n"
     "template <class R, class C> struct Cls<R C::*> { typedef C type; };\n"
     "template <class T> const char *nm(T) { return X<T>::n(); }\n"
     "int main() {\n"
     "  printf(\"%s %s %s %s %s\\n\", X<int>::n(), X<short A::*>::n(), X<int A::*>::n(), X<int (A::*)()>::n(), X<int (A::*)(int) const>::n());\n"
     "  printf(\"%d %d %d\\n\", (int)Y<int>::v, (int)Y<int (A::*)(int) const>::v, (int)Y<char A::*>::v);\n"
     "  printf(\"%s %s\\n\", nm(&A::f), nm(&A::g));\n"
     "  Cls<int (A::*)()>::type *p = (A *)0; (void)p;\n"
     "  return 0;\n"
     "}\n"},
    {"arguments that would build a type that cannot be leave the template out quietly",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int v; A() : v(4) {} int f() { return 5; } };\n"
     "template <class C, class T> T get(C *o, T C::*m) { return o->*m; }\n"
     "int get(...) { return -1; }\n"
     "template <class C, class T> T *addr(C *o, T C::*m) { return &(o->*m); }\n"
     "int *addr(...) { return 0; }\n"
     "template <class T> const char *r(T *) { return \"T*\"; }\n"
     "template <class T> const char *r(...) { return \"r...\"; }\n"
     "template <class T> const char *arr(T (*)[2]) { return \"T[2]\"; }\n"
     "template <class T> const char *arr(...) { return \"arr...\"; }\n"
     "template <class T, class C> const char *pm(T C::*) { return \"pm\"; }\n"
     "template <class T, class C> const char *pm(...) { return \"pm...\"; }\n"
     "template <class T> const char *rv(T &) { return \"T&\"; }\n"
     "template <class T> const char *rv(...) { return \"rv...\"; }\n"
     "template <class T> T ret(int) { return T(); }\n"
     "template <class T> int ret(long) { return 3; }\n"
     "int main() {\n"
     "  A a;\n"
     "  printf(\"%d %d %d\\n\", get(&a, &A::v), get(&a, &A::f), *addr(&a, &A::v));\n"
     "  printf(\"%s %s\\n\", r<int&>(0), r<int>(0));\n"
     "  printf(\"%s %s %s %s\\n\", arr<int&>(0), arr<void>(0), arr<int()>(0), arr<int>(0));\n"
     "  printf(\"%s %s\\n\", pm<int, int>(0), pm<int, A>(0));\n"
     "  printf(\"%s %s %s\\n\", pm<int&, A>(0), pm<void, A>(0), pm<int(), A>(0));\n"
     "  printf(\"%s %d %d\\n\", rv<void>(0), ret<int()>(1), ret<int[2]>(1));\n"
     "  return 0;\n"
     "}\n"},
};

// The first program traced: call2 adds 40 + 1 + 97 = 138, with P1 as int and P2 as char. pp then
// sets a.v to 12 through a pointer to a member pointer, and the lines after it depend on that: arr
// sums 12 + 12 = 24 and prints 24 * 10 + 2 = 242, where the 2 is the deduced N. In the second
// program sw(&S<char>::w) gives 8 + 1 = 9 and sg(&S<double>::get) gives 8 + 8 = 16, so the size
// added at the end tells which T was deduced.
TEST(MemberPointerDeduction, ProgramsRunAsGppBuildDoes) {
  // Leaves the test before the first program, as these checks mean nothing without a g++ build to
  // compare with. The compile-only test below needs none of these tools to check our own messages.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // The last program shows how quiet removal reads in the output. get(&a, &A::f) would return a
  // function, so get(...) answers -1; r<int&> would take a pointer to a reference, so "r..." is
  // printed; ret<int[2]>(1) would return an array, so the overload taking long gives 3. pm<int(),
  // A>(0) still prints "pm", because a member of function type is a member function and the
  // pointer to it is a valid type.
  for (const auto &p : deduction_programs)
    expect_cpp_program_runs_as_gpp(p[1], "", p[0]);
}

// One call, or a few that must all be taken, in a unit that is compiled and not run. That is why
// functions may be declared without a body and why a body may return a plain 0.
struct a_deduction_row {
  const char *what;
  // A row that expects an error should hold a single reason for it, since the test looks for the
  // number alone and would not notice that it came from another line.
  const char *source;
  // Holds three facts at once: the number to look for, the exit code (0 for 0, otherwise 2) and
  // the verdict wanted from g++. It is put after "E0520" without padding, so it needs three
  // digits: 304 gives E0520304, while 65 would give E052065 and not match the form E0520065.
  int error; // the message we give, 0 when the call is taken
};

#define CLASSES "struct A { int v; int f(); int fc() const; }; struct B { int w; int g(); }; struct D : A { int d; };\n"

// Most refusals come from one parameter deduced in two ways. get(&d, &A::v) finds C as D from the
// object and as A from the member, and deduction does not go from D to its base to settle it: 304.
// c1(&e, &E::h, 2L) finds P as int and as long. The 308 row is different: all three templates fit
// &A::v, and both "int C::*" and "T A::*" beat "T C::*", but neither of the two beats the other,
// so the call is ambiguous.
const a_deduction_row deduction_rows[] = {
    {"a member of an unrelated class",
     CLASSES "template <class C, class T> T get(C *o, T C::*m) { return o->*m; }\nint t() { B b; return get(&b, &A::v); }\n", 304},
    {"C deduced as two classes from a member function",
     CLASSES "template <class C, class R> R call(C *o, R (C::*pm)()) { return (o->*pm)(); }\nint t() { A a; return call(&a, &B::g); }\n", 304},
    {"an object of a derived class beside a member of its base",
     CLASSES "template <class C, class T> T get(C *o, T C::*m) { return o->*m; }\nint t() { D d; return get(&d, &A::v); }\n", 304},
    {"a member of the derived class beside a base object",
     CLASSES "template <class C, class T> T get(C *o, T C::*m) { return o->*m; }\nint t() { A a; return get(&a, &D::d); }\n", 304},
    {"a const member function for a pattern without const",
     CLASSES "template <class C, class R> R call(C *o, R (C::*pm)()) { return (o->*pm)(); }\nint t() { A a; return call(&a, &A::fc); }\n", 304},
    {"the const member function for the const pattern",
     CLASSES "template <class C, class R> R call(const C *o, R (C::*pm)() const) { return (o->*pm)(); }\nint t() { A a; return call(&a, &A::fc); }\n", 0},
    {"a data member for a member function pattern",
     CLASSES "template <class C, class R> R call(C *o, R (C::*pm)()) { return (o->*pm)(); }\nint t() { A a; return call(&a, &A::v); }\n", 304},
    {"a member function for T C::* returning T",
     CLASSES "template <class C, class T> T get(C *o, T C::*m) { return 0; }\nint t() { A a; return get(&a, &A::f) ? 1 : 0; }\n", 304},
    {"a member function for T C::* where T is a function type",
     CLASSES "template <class C, class T> int isfn(T C::*) { return 1; }\nint t() { return isfn(&A::f) + isfn(&A::fc); }\n", 0},
    {"a named class in the pattern and a member of another",
     CLASSES "template <class T> T get(A *o, T A::*m) { return o->*m; }\nint t() { return get(0, &B::w); }\n", 304},
    {"a base's member for a pattern naming the derived class",
     CLASSES "template <class T> int k(T D::*) { return 1; }\nint t() { return k(&A::v); }\n", 304},
    {"a pointer to a pointer to member function of another class",
     CLASSES "template <class C> void pp(C *o, void (C::**p)()) {}\nvoid (B::*q)();\nvoid t() { A a; pp(&a, &q); }\n", 304},
    {"an array of pointers to members by reference",
     CLASSES "template <class C, int N> int n(int C::*(&)[N]) { return N; }\nint A::*tab[3];\nint t() { return n(tab); }\n", 0},
    {"a template-id with a pointer to member argument",
     CLASSES "template <class T> struct S {};\ntemplate <class C> int h(S<int C::*>) { return 1; }\nint t() { return h(S<int A::*>()); }\n", 0},
    {"a template-id with a pointer to a member of another type",
     CLASSES "template <class T> struct S {};\ntemplate <class C> int h(S<int C::*>) { return 1; }\nint t() { return h(S<short A::*>()); }\n", 304},
    {"an integer for a pointer to member pattern",
     CLASSES "template <class C> int h(int C::*) { return 1; }\nint t() { return h(0); }\n", 304},
    {"the class given explicitly beside a null pointer to member",
     CLASSES "template <class C> int h(int C::*) { return 1; }\nint t() { return h<A>(0); }\n", 0},
    {"three templates none more specialized than the others",
     CLASSES "template <class T, class C> int k(T C::*) { return 1; }\ntemplate <class C> int k(int C::*) { return 2; }\n"
             "template <class T> int k(T A::*) { return 3; }\nint t() { return k(&A::v); }\n", 308},
    {"a parameter type deduced twice, from the member function and from a long",
     "struct E { int h(int); };\ntemplate <class C, class R, class P> R c1(C *o, R (C::*pm)(P), P p) { return (o->*pm)(p); }\n"
     "int t() { E e; return c1(&e, &E::h, 2L); }\n", 304},
    {"const and volatile data members",
     "struct K { const int ci; volatile int vi; K(); };\ntemplate <class C, class T> T get(const C &o, T C::*m) { return o.*m; }\n"
     "int t() { K k; return get(k, &K::ci) + get(k, &K::vi); }\n", 0},
    {"a reference to a pointer to member and a pointer to one",
     CLASSES "template <class C, class T> int k(T C::* const &) { return 1; }\ntemplate <class C, class T> int m(T C::* *) { return 1; }\n"
             "int A::*p;\nint t() { return k(&A::v) + m(&p); }\n", 0},
    {"a parameter declared as a parenthesised pointer to member function of a class instance",
     "template <class T> struct S { int get() const; };\nint sg(int (S<int>::*m)() const);\nint sh(int (S<int>::*)());\n"
     "template <class T> int st(int (S<T>::*m)() const) { return 0; }\nint t() { return st(&S<double>::get); }\n", 0},
    {"an overloaded member function whose two members both fit leaves R undeduced",
     "struct A { int over(int); int over(char); };\n"
     "template <class C, class R, class P> R c(C *o, R (C::*pm)(P)) { return 0; }\nint t() { A a; return c(&a, &A::over); }\n", 304},
    {"an overloaded member function deduces nothing; the other arguments choose its member",
     "struct A { int over(int); int over(char); };\n"
     "template <class C, class P> int c(C *o, int (C::*pm)(P), P p) { return 0; }\n"
     "template <class P> int d(P p, int (A::*pm)(P)) { return 0; }\n"
     "int t() { A a; return c(&a, &A::over, 1) + c(&a, &A::over, (char)1) + d(1, &A::over); }\n", 0},
    {"a pointer to member for a pattern with the member's const added",
     CLASSES "template <class C, class T> int k(const T C::*) { return 1; }\nint t() { return k(&A::v); }\n", 0},
    {"a pointer to a pointer to member where only the inner level would gain const",
     CLASSES "template <class C, class T> int k(const T C::* *) { return 1; }\nint A::*p;\nint t() { return k(&p); }\n", 304},
};

// The rows on overloaded members go together. With R and P both open, either over fits &A::over,
// so that argument deduces nothing and the call fails. Where P also comes from a plain argument, 1
// makes it int and (char)1 makes it char, and the member is chosen afterwards to match. The last
// two rows do the same for const: "int A::*" may become "const int A::*", but below a further
// pointer that is no allowed conversion, so the call is refused.
TEST(MemberPointerDeduction, AcceptsAndRejectsAsGppDoes) {
  // The row's text goes into the failure messages by hand here, as no trace is set for the loop. A
  // failing row does not end it, since the checks are EXPECT ones.
  for (const a_deduction_row &row : deduction_rows) {
    // A new folder object for each row, as every row is written under the same name.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), row.source);
    // No output file is named, so what counts here is the messages and the exit code, not
    // generated code.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    // 0 stands for "taken" and is not a message number, so it must be split off before a number is
    // built from it.
    if (row.error == 0) {
      // Exactly 0, not below 2: a row that draws a warning fails here as well. The messages are
      // printed because they say why a call that should be taken was not.
      EXPECT_EQ(run.exit_code, 0) << row.what << "\n" << run.err;
    } else {
      EXPECT_EQ(run.exit_code, 2) << row.what;
      // Searches for the number instead of comparing the whole text, so the wording, the line and
      // the argument types may change without touching the rows. The colon closes the number, so
      // that a longer one cannot match. The exit code is checked apart, since finding the text
      // would not show how the run ended.
      EXPECT_NE(run.err.find("E0520" + std::to_string(row.error) + ":"), std::string::npos)
          << row.what << "\n" << run.err;
    }
    // g++ is asked for accepted and refused rows alike. There is no column for a deliberate
    // difference, so a case on which the two front ends disagree cannot be a row of this table.
    // Without g++ the checks above still hold.
    if (gpp_installed())
      EXPECT_EQ(gpp_accepts(row.source, "-pedantic-errors"), row.error == 0) << row.what;
  }
}

} // namespace
