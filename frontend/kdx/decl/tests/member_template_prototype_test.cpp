// Member templates read where they are defined ("--parse_templates"): member function
// templates (constructor and conversion function templates too) and member class templates
// of class templates, of their partial specializations and of plain classes, in the class
// or defined outside it, member classes defined outside and the members of member classes
// and member class templates defined outside, each read once with the parameters bound to
// stand-ins. An error in a statement that names nothing
// depending on the parameters is reported there, once, also when instances are made later;
// what depends on the parameters is left for the instances. Each row is checked against
// g++ -std=c++98.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Compiles small C++ sources with the front end and compares the whole standard error text and the
// exit code with what each table row states. One constant table feeds three of the tests: with the
// option, against g++, and, for picked rows, without the option. The test of outside member
// classes has its own rows and runs each source both ways. The last two tests use a larger correct
// program, first comparing bitcode with and without the option, then comparing its run with a g++
// build. Tests share only constants, so they may run in any order.
struct a_member_template_case {
  // Plain words for the reader. It goes only into failure messages and never into a comparison, so
  // it can be reworded freely, but it is often the only quick way to tell which row of the table
  // failed.
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error under --parse_templates
  // The rows use 0 for an accepted source and 2 for one with errors. The g++ comparison reads the
  // same number as a verdict, taking anything up to 1 as accepted, so a new row's code must fit
  // both uses.
  int exit_code;
};


// Rows with an error come with counterparts that use parameters in the same places and must pass,
// so reading too much shows up as well as reading too little. Rows that also instantiate check for
// repeats: in the first of them main makes seven calls, f and p with two argument types each, yet
// only five messages are expected, one per faulty definition. Another test picks rows by
// zero-based position, so new rows belong at the end; inserting one earlier silently changes what
// that test reads.
const a_member_template_case member_template_cases[] = {
    {"a syntax error in a member function template written in a class template",
     "template <class T> struct A { template <class U> int f(U u) { return 1 + ; } T t; };\nint x;\n",
     "t.cpp(1):E0520029:Expected an expression\n", 2},
    {"a call with too many arguments in a member function template of a class template",
     "int g(int);\ntemplate <class T> struct A { template <class U> int f(U u) { return g(1, 2); } T t; };\nint x;\n",
     "t.cpp(2):E0520140:Too many arguments in function call\n", 2},
    {"an operator on operands that name no parameter, in a member function template",
     "template <class T> struct A { T t; template <class U> int f(U) { return \"a\" * 2; } };\nint x;\n",
     "t.cpp(1):E0520848:Expression must have arithmetic or enum type\n", 2},
    {"a member function template of a class template defined outside the class",
     "int g(int);\ntemplate <class T> struct A { template <class U> int f(U u); T t; };\n"
     "template <class T> template <class U> int A<T>::f(U u) { return g(1, 2); }\nint x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    {"a syntax error in a member function template defined outside the class",
     "template <class T> struct A { template <class U> int f(U u); T t; };\n"
     "template <class T> template <class U> int A<T>::f(U u) { int a = 1 return a; }\nint x;\n",
     "t.cpp(2):E0520065:Expected a \";\"\n", 2},
    {"a member class template of a class template",
     "struct S { int v; };\n"
     "template <class T> struct A { template <class U> struct Tm { int f() { S s; return s.w; } U u; }; T t; };\n"
     "int x;\n",
     "t.cpp(2):E0520136:Class \"S\" has no field \"w\"\n", 2},
    {"a member class template of a class template defined outside the class",
     "int g(int);\ntemplate <class T> struct A { template <class U> struct Tm; T t; };\n"
     "template <class T> template <class U> struct A<T>::Tm { int f() { return g(1, 2); } U u; };\n"
     "int x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    {"a member function of a member class defined outside the class template",
     "int g(int);\ntemplate <class T> struct A { struct In { int f(); }; T t; };\n"
     "template <class T> int A<T>::In::f() { return g(1, 2); }\nint x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    {"a member function template written in a plain class",
     "int g(int);\nstruct B { template <class U> int f(U u) { return g(1, 2); } };\nint x;\n",
     "t.cpp(2):E0520140:Too many arguments in function call\n", 2},
    {"a member function template of a plain class in a namespace, defined outside the class",
     "int g(int);\nnamespace N { struct B { template <class U> int f(U u); }; }\n"
     "template <class U> int N::B::f(U u) { return g(); }\nint x;\n",
     "t.cpp(3):E0520165:Too few arguments in function call\n", 2},
    {"a member class template of a plain class",
     "int g(int);\nstruct B { template <class U> struct Tm { int f() { return g(1, 2); } U u; }; };\nint x;\n",
     "t.cpp(2):E0520140:Too many arguments in function call\n", 2},
    {"member templates also instantiated: each error is given once, where it is defined",
     "int g(int);\n"
     "template <class T> struct A { template <class U> int f(U u) { return g(1, 2); }\n"
     "  template <class U> int h(U u); struct In { int k(); };\n"
     "  template <class U> struct Tm { int m() { return g(1, 2); } }; T t; };\n"
     "template <class T> template <class U> int A<T>::h(U u) { return g(1, 2); }\n"
     "template <class T> int A<T>::In::k() { return g(1, 2); }\n"
     "struct B { template <class U> int p(U u) { return g(1, 2); } };\n"
     "int main() { A<int> a; A<int>::In i; A<int>::Tm<char> m; B b;\n"
     "  return a.f(1) + a.f(2.0) + a.h(1) + i.k() + m.m() + b.p(1) + b.p('c'); }\n",
     "t.cpp(2):E0520140:Too many arguments in function call\n"
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(5):E0520140:Too many arguments in function call\n"
     "t.cpp(6):E0520140:Too many arguments in function call\n"
     "t.cpp(7):E0520140:Too many arguments in function call\n",
     2},
    {"members, operators and calls of member templates that depend on the parameters",
     "int g(int);\n"
     "template <class T> struct A { T t;\n"
     "  template <class U> int f(U u) { return g(u) + u.x + t.y + helper(u, t); }\n"
     "  template <class U> struct Tm { U u; int h() { return u.get() + sizeof(U); } };\n"
     "  template <class U, int N> int cnt(U (&a)[N]) { return N + a[0]; }\n"
     "  template <class U> U conv(U u); };\n"
     "template <class T> template <class U> U A<T>::conv(U u) { U r = u; r += t; return r * 2; }\n"
     "int x;\n",
     "", 0},
    {"a member of a member class and a plain class's member templates using their parameters",
     "int g(int);\ntemplate <class T> struct A { struct In { int f(); T v; }; };\n"
     "template <class T> int A<T>::In::f() { return g(v) + v.size(); }\n"
     "struct B { int k; template <class U> int f(U u) { return g(u) + k + u.size(); }\n"
     "  template <class U> int s(U u) const;\n"
     "  template <class U> struct Tm { U u; int h() { return g(u) + sizeof(U); } }; };\n"
     "template <class U> int B::s(U u) const { return u.n + k; }\n"
     "int x;\n",
     "", 0},
    {"function templates at namespace scope: a type error that depends on nothing",
     "int g(int);\nstruct S { int v; };\n"
     "template <class U> int f(U u) { return g(1, 2); }\n"
     "template <class U> int h(U u) { S s; int k = s.w; return k + u; }\n"
     "int x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n"
     "t.cpp(4):E0520136:Class \"S\" has no field \"w\"\n", 2},
    {"function templates at namespace scope: what depends on the parameters is left alone",
     "int g(int);\nstruct S { int v; };\n"
     "template <class U> int f(U u) { S s; return g(u, 2) + s.v + u.w + helper(u) + f(u.next); }\n"
     "template <class U, int N> int h(U (&a)[N]) { U r = a[0]; r.go(N); return sizeof(U) + N; }\n"
     "int x;\n",
     "", 0},
    {"names reached through a parameter in a member template are left alone",
     "template <class T> struct A { template <class U> int f(U u) { typename U::type v = U::value;"
     " return u.template get<1>() + v; } };\nint x;\n",
     "", 0},
    {"a member of a member class template defined outside both classes",
     "int g(int);\ntemplate <class T> struct A { template <class U> struct Tm { void f(); U u; }; T t; };\n"
     "template <class T> template <class U> void A<T>::Tm<U>::f() { g(1, 2); }\nint x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    {"a member class defined outside its class template, and one nested deeper",
     "int g(int);\nstruct S { int v; };\n"
     "template <class T> struct A { struct In; struct Out { struct Deep; }; T t; };\n"
     "template <class T> struct A<T>::In { int f() { return g(1, 2); } T v; };\n"
     "template <class T> struct A<T>::Out::Deep { int f() { S s; return s.w; } T w; };\nint x;\n",
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(5):E0520136:Class \"S\" has no field \"w\"\n", 2},
    {"a syntax error in a member class defined outside its class template",
     "template <class T> struct B { struct In; };\n"
     "template <class T> struct B<T>::In { int f() { return 1 + ; } };\nint x;\n",
     "t.cpp(2):E0520029:Expected an expression\n", 2},
    {"a member function template of a member class defined outside its class template",
     "int g(int);\ntemplate <class T> struct A { struct In; };\n"
     "template <class T> struct A<T>::In { template <class U> int h(U u) { return g(1, 2); } };\n"
     "int x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n", 2},
    {"constructor and conversion function templates written in a class template",
     "int g(int);\ntemplate <class T> struct A { T t;\n"
     "  template <class U> A(const U &u) { g(1, 2); }\n"
     "  template <class U> operator U *() const { g(); return 0; } };\nint x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n"
     "t.cpp(4):E0520165:Too few arguments in function call\n", 2},
    {"constructor and conversion function templates of a class template defined outside",
     "int g(int);\ntemplate <class T> struct A { T t; template <class U> A(const U &u);\n"
     "  template <class U> operator U *() const; };\n"
     "template <class T> template <class U> A<T>::A(const U &u) { g(1, 2); }\n"
     "template <class T> template <class U> A<T>::operator U *() const { g(); return 0; }\nint x;\n",
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(5):E0520165:Too few arguments in function call\n", 2},
    {"constructor and conversion function templates of a plain class, in it and outside",
     "int g(int);\nstruct B { int t; template <class U> B(const U &u) { g(1, 2); }\n"
     "  template <class U> B(U *p, int n);\n"
     "  template <class U> operator U *() const { g(); return 0; }\n"
     "  template <class U> operator U() const; };\n"
     "template <class U> B::B(U *p, int n) { g(1, 2); }\n"
     "template <class U> B::operator U() const { return g(); }\nint x;\n",
     "t.cpp(2):E0520140:Too many arguments in function call\n"
     "t.cpp(4):E0520165:Too few arguments in function call\n"
     "t.cpp(6):E0520140:Too many arguments in function call\n"
     "t.cpp(7):E0520165:Too few arguments in function call\n", 2},
    {"a partial specialization: its members and member templates, in it and outside",
     "int g(int);\ntemplate <class T> struct A { T t; };\n"
     "template <class T> struct A<T *> { void h() { g(1, 2); }\n"
     "  template <class U> void f(U) { g(1, 2); }\n"
     "  template <class U> void k(U); void m(); template <class U> struct Tm; };\n"
     "template <class T> template <class U> void A<T *>::k(U) { g(1, 2); }\n"
     "template <class T> void A<T *>::m() { g(1, 2); }\n"
     "template <class T> template <class U> struct A<T *>::Tm { void f() { g(1, 2); } };\nint x;\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n"
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(6):E0520140:Too many arguments in function call\n"
     "t.cpp(7):E0520140:Too many arguments in function call\n"
     "t.cpp(8):E0520140:Too many arguments in function call\n", 2},
    {"these forms also instantiated: each error is given once, where it is defined",
     "int g(int);\n"
     "template <class T> struct A { struct In; template <class U> struct Tm { int m(); };\n"
     "  template <class U> A(const U &u) { g(1, 2); }\n"
     "  template <class U> operator U *() const { g(1, 2); return 0; }\n"
     "  A() {} T t; };\n"
     "template <class T> struct A<T>::In { int f() { return g(1, 2); } int h() { return 1; } T v; };\n"
     "template <class T> template <class U> int A<T>::Tm<U>::m() { return g(1, 2); }\n"
     "template <class T> struct A<T *> { template <class U> int f(U) { return g(1, 2); } };\n"
     "struct B { template <class U> B(const U &u) { g(1, 2); } B() {} };\n"
     "int main() { A<int>::In i; A<int>::Tm<char> m; A<int> a; A<int> b(2.0); int *p = a;\n"
     "  A<int *> c; B d(1); return i.f() + i.h() + m.m() + c.f(1) + c.f(1.0) + (p != 0); }\n",
     "t.cpp(3):E0520140:Too many arguments in function call\n"
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(6):E0520140:Too many arguments in function call\n"
     "t.cpp(7):E0520140:Too many arguments in function call\n"
     "t.cpp(8):E0520140:Too many arguments in function call\n"
     "t.cpp(9):E0520140:Too many arguments in function call\n", 2},
    {"members of member classes and member class templates defined outside, using parameters",
     "int g(int);\n"
     "template <class T> struct A { T t; struct In; struct Out { struct Deep; };\n"
     "  template <class U> struct Tm { U u; T t; int f(); }; int get() const { return 1; } };\n"
     "template <class T> struct A<T>::In { T v; int f() { return g(v) + v.size() + sizeof(T); }\n"
     "  template <class U> int h(U u) { return u.n + v; } A<T> *outer;\n"
     "  int o() { return outer->get(); } };\n"
     "template <class T> struct A<T>::Out::Deep { T w; int f() { return w.x; } };\n"
     "template <class T> template <class U> int A<T>::Tm<U>::f() { return g(u) + t.z + u.q; }\n"
     "int x;\n",
     "", 0},
    {"constructor and conversion function templates using their parameters",
     "int g(int);\ntemplate <class T> struct A { T t;\n"
     "  template <class U> A(const U &u) : t(u.get()) { g(u.n); t += u; }\n"
     "  template <class U> operator U *() const { U *p = 0; return p + t.k; }\n"
     "  template <class U> A(U a, U b);\n"
     "  template <class U> operator const U &() const; };\n"
     "template <class T> template <class U> A<T>::A(U a, U b) : t(a) { t = b + a.x; }\n"
     "template <class T> template <class U> A<T>::operator const U &() const { return t.r; }\n"
     "struct B { int t; template <class U> B(const U &u) : t(u.k) { g(u); }\n"
     "  template <class U> operator U *() const { return (U *)t + U::off; }\n"
     "  template <class U> B(U *, int);\n"
     "  template <class U> operator U() const; };\n"
     "template <class U> B::B(U *p, int n) : t(n) { p->go(); }\n"
     "template <class U> B::operator U() const { return U(t); }\nint x;\n",
     "", 0},
    {"partial specializations whose members and member templates use their parameters",
     "int g(int);\ntemplate <class T> struct A { T t; };\n"
     "template <class T> struct A<T *> { T *p; void h(); template <class U> void f(U u) { g(u); p->k(u); }\n"
     "  template <class U> void k(U);\n"
     "  template <class U> struct Tm { U u; T t; void f() { g(u + t); } };\n"
     "  A() : p(0) {} };\n"
     "template <class T> void A<T *>::h() { g(*p); }\n"
     "template <class T> template <class U> void A<T *>::k(U u) { p->set(u); A<T *> a; a.h(); }\n"
     "template <class T, class U> struct A<T (*)(U)> { template <class V> V call(V v) { return v + U(); } };\n"
     "int x;\n",
     "", 0},
    {"partial specializations of other forms, used: non-type, same-argument and derived ones",
     "template <class T, int N = 3> struct A { T t[N]; };\n"
     "template <int N> struct A<char, N> { char c[N]; int size() const { return N + sizeof c; }\n"
     "  A *self() { return this; } static const int K = N * 2; int k() { return K + A<char, N>::K; } };\n"
     "template <class T> struct A<T, 0> { typedef T value_type; value_type v;\n"
     "  A<T, 1> other() { A<T, 1> o; o.t[0] = v; return o; } };\n"
     "template <class T, class U> struct P { T t; U u; };\n"
     "template <class T> struct P<T, T> { T a, b; bool same() const { return a == b; }\n"
     "  template <class V> P(V v) : a(v), b(v) {} P() {} enum { E = sizeof(T) }; };\n"
     "template <class T> struct P<T *, int> { T *p; template <class V> V *cast() { return reinterpret_cast<V *>(p); } };\n"
     "template <class T> struct P<const T, T> : P<T, T> { int m() { return this->same() + P<T, T>::E; } };\n"
     "struct Q { int x; };\n"
     "template <class T> struct P<Q, T> { Q q; T t; int f() { return q.x + t; } };\n"
     "int main() { A<char, 4> a; P<int, int> p(1); P<char *, int> pc; pc.p = 0; P<Q, int> pq;\n"
     "  pq.q.x = 1; pq.t = 2; return a.size() + a.k() + p.same() + pq.f() + (pc.cast<int>() == 0); }\n",
     "", 0},
    {"constructor, conversion and assignment templates between instances, used",
     "template <class T> struct A { T t; A() : t() {}\n"
     "  template <class U> A(const A<U> &o) : t(o.t) {}\n"
     "  template <class U> operator A<U>() const { A<U> r; r.t = t; return r; }\n"
     "  template <class U> A &operator=(const A<U> &o) { t = o.t; return *this; }\n"
     "  template <class U, class V> A(U u, V v, int = 0) : t(u + v) {}\n"
     "  template <class U> explicit A(U *p) : t(*p) {} };\n"
     "struct B { int t; B() : t(0) {}\n"
     "  template <class U> B(const A<U> &a) : t(a.t) {}\n"
     "  template <class U> B(U *p) : t(sizeof(U)) { B other; other.t = t; }\n"
     "  template <class U> operator U *() const { return static_cast<U *>(0); } };\n"
     "int main() { A<int> a; A<long> b(a); A<char> c(a); B x(a); int k = 3; A<int> z(&k);\n"
     "  B w(&k); int *ip = w; return b.t + c.t + x.t + z.t + (ip == 0); }\n",
     "", 0},
    {"members of member classes of a member class template defined outside, also instantiated",
     "int g(int);\n"
     "template <class T> struct A { template <class U> struct Tm { struct In { int f();\n"
     "  struct Deep { int h(); }; }; U u; }; T t; };\n"
     "template <class T> template <class U> int A<T>::Tm<U>::In::f() { return g(1, 2); }\n"
     "template <class T> template <class U> int A<T>::Tm<U>::In::Deep::h() { return g(); }\n"
     "int main() { A<int>::Tm<char>::In i; A<int>::Tm<char>::In::Deep d; return i.f() + d.h(); }\n",
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(5):E0520165:Too few arguments in function call\n", 2},
    {"member class templates of member classes defined outside, also instantiated",
     "int g(int);\n"
     "template <class T> struct A { struct In { template <class U> struct M; };\n"
     "  struct Out { struct Deep { template <class U> struct N; }; }; T t; };\n"
     "template <class T> template <class U> struct A<T>::In::M { int f() { return g(1, 2); } U u; };\n"
     "template <class T> template <class U> struct A<T>::Out::Deep::N { int h() { return g(); }\n"
     "  template <class V> int k(V) { return g(1, 2); } };\n"
     "int main() { A<int>::In::M<char> m; A<int>::Out::Deep::N<long> n; return m.f() + n.h() + n.k(1); }\n",
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(5):E0520165:Too few arguments in function call\n"
     "t.cpp(6):E0520140:Too many arguments in function call\n", 2},
    {"definitions that qualify names with the class template's own instance",
     "int g(int);\n"
     "template <class T> struct A { typedef T type; static const int k = 3;\n"
     "  template <class U> struct B { typedef U type; };\n"
     "  type q(type x) const; void p(typename A<T>::type x); A(typename A<T>::type v);\n"
     "  template <class U> typename B<U>::type h(typename A<T>::template B<U>::type u) const;\n"
     "  struct In; T t; };\n"
     "template <class T> typename A<T>::type A<T>::q(typename A<T>::type x) const { g(1, 2); return x; }\n"
     "template <class T> void A<T>::p(typename A<T>::type x) { g(); t = x + A<T>::k; }\n"
     "template <class T> A<T>::A(typename A<T>::type v) : t(v) { g(1, 2); }\n"
     "template <class T> template <class U> typename A<T>::template B<U>::type\n"
     "A<T>::h(typename A<T>::template B<U>::type u) const { g(1, 2); return u; }\n"
     "template <class T> struct A<T>::In { typename A<T>::type v; int f() { g(1, 2); return A<T>::k; } };\n"
     "template <class T> struct C { typedef T type; int f() { typename C<T>::type r = 0; g(1, 2); return r; } };\n"
     "int x;\n",
     "t.cpp(7):E0520140:Too many arguments in function call\n"
     "t.cpp(8):E0520165:Too few arguments in function call\n"
     "t.cpp(9):E0520140:Too many arguments in function call\n"
     "t.cpp(11):E0520140:Too many arguments in function call\n"
     "t.cpp(12):E0520140:Too many arguments in function call\n"
     "t.cpp(13):E0520140:Too many arguments in function call\n", 2},
    {"an assignment between objects of the parameters' types keeps the prototype's errors",
     "int g(int);\ntemplate <class T> void f(T x) { T t; g(1, 2); t = x; t += x; t = t + x; }\n"
     "template <class T> struct A { void p(T x); T t; };\n"
     "template <class T> void A<T>::p(T x) { g(); t = x; }\n"
     "template <class T> void h(T *x) { T *t = x; g(1, 2); t = x; *t = *x; }\nint x;\n",
     "t.cpp(2):E0520140:Too many arguments in function call\n"
     "t.cpp(4):E0520165:Too few arguments in function call\n"
     "t.cpp(5):E0520140:Too many arguments in function call\n", 2},
    {"nested members and qualified definitions that use their parameters",
     "int g(int);\n"
     "template <class T> struct A { typedef typename T::value_type type; typedef T self;\n"
     "  static const int k = 3;\n"
     "  template <class U> struct B { typedef U type; typedef typename U::inner in; };\n"
     "  template <class U> struct Tm { struct In { U v; T w; int f(); struct Deep { U x; int h(); }; }; };\n"
     "  struct Nest { template <class U> struct M; };\n"
     "  type q(type x) const; void p(typename A<T>::self x); A(typename A<T>::type v);\n"
     "  template <class U> typename B<U>::in w(U u) const; T t; };\n"
     "template <class T> template <class U> int A<T>::Tm<U>::In::f() { return g(v) + w.k + v.size() + sizeof(U); }\n"
     "template <class T> template <class U> int A<T>::Tm<U>::In::Deep::h() { U r = x; r += x; return g(r) + x.n; }\n"
     "template <class T> template <class U> struct A<T>::Nest::M { U u; T w;\n"
     "  int f() { return g(u) + w.k + u.size() + sizeof(T); } template <class V> V k(V v) { return v + u; } };\n"
     "template <class T> typename A<T>::type A<T>::q(typename A<T>::type x) const { type r = x; r.go(); return x.f() + A<T>::k + t.m; }\n"
     "template <class T> void A<T>::p(typename A<T>::self x) { x.y = g(A<T>::k); t = x; }\n"
     "template <class T> A<T>::A(typename A<T>::type v) : t(v) { v.go(); g(A<T>::k); }\n"
     "template <class T> template <class U> typename A<T>::template B<U>::in A<T>::w(U u) const {\n"
     "  typename A<T>::template B<U>::in r = u.n; return r; }\n"
     "int x;\n",
     "", 0},
    {"a partial specialization of a member class template written in a class template, used",
     "template <class T> struct A { template <class U> struct M { int f() const { return 1; } };\n"
     "  template <class U> struct M<U *> { T t; U u; int f() const { return sizeof(T) + sizeof(U) + t; } };\n"
     "  T t; };\n"
     "int main() { A<int>::M<char> a; A<int>::M<char *> b; b.t = 0; return a.f() + b.f(); }\n",
     "", 0},
    {"member class templates' partial specializations defined outside, also instantiated",
     "int g(int);\n"
     "template <class T> struct A { template <class U> struct M { U u; };\n"
     "  struct In { template <class U> struct N { U u; }; }; T t; };\n"
     "template <class T> template <class U> struct A<T>::M<U *> { int f() { return g(1, 2); } U *u; };\n"
     "template <class T> template <class U> struct A<T>::In::N<U &> { int f() { return g(); } };\n"
     "int main() { A<int>::M<char *> m; A<int>::M<long *> n; A<char>::In::N<int &> k;\n"
     "  return m.f() + n.f() + k.f(); }\n",
     "t.cpp(4):E0520140:Too many arguments in function call\n"
     "t.cpp(5):E0520165:Too few arguments in function call\n", 2},
    {"member class templates' partial specializations defined outside, using their parameters",
     "int g(int);\n"
     "template <class T> struct A { template <class U> struct M { U u; }; T t; };\n"
     "template <class T> template <class U> struct A<T>::M<U *> { U *u; T t;\n"
     "  int f() { return g(*u) + t.k + u->n + sizeof(T); } template <class V> V h(V v) { return v + *u; } };\n"
     "template <class T> template <class U> struct A<T>::M<const U> { U u; int f() { return u.size(); } };\n"
     "int x;\n",
     "", 0},
    {"a member class template of a class template in a namespace sees the namespace's names",
     "namespace n { typedef int count; template <class T> struct box { T v; };\n"
     "  template <class T> struct A { template <class U> struct rebind { typedef A<U> other; count c; box<U> b; }; T t; };\n"
     "  namespace m { template <class T> struct W { template <int N> struct K { count c[N]; box<T> b; A<T> *a; }; }; } }\n"
     "n::A<double>::rebind<char>::other x; n::A<int>::rebind<long> r; n::m::W<short>::K<3> k;\n"
     "int main() { x.t = 'a'; r.c = 1; r.b.v = 2; k.c[2] = 3; k.b.v = 4; return x.t + r.c + r.b.v + k.c[2] + k.b.v; }\n",
     "", 0},
    {"a name that no enclosing namespace declares, in a member class template in a namespace",
     "namespace n { template <class T> struct A { template <class U> struct M { Undeclared u; U v; }; }; }\n"
     "int x;\n",
     "t.cpp(1):E0520020:Identifier \"Undeclared\" is undefined\n", 2},
};

// Runs the whole table with the option on. A message that is missing, repeated or placed on
// another line changes the text and fails the row, so the single string comparison covers what is
// reported, where, and how many times.
TEST(MemberTemplatePrototype, ErrorsOfMemberTemplatesAreReportedOnceWhereTheyAreDefined) {
  for (const a_member_template_case &c : member_template_cases) {
    // Declared inside the loop, so each row gets its own folder object and the t.cpp of one row is
    // not written over that of the row before.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The source is named relative to the folder, which is why the expected messages start with
    // plain t.cpp and no path. The test without the option passes the same words except
    // --parse_templates, so a difference in result comes from that option alone.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --parse_templates t.cpp");
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists every row
    // that differs. The source is printed as well because the line numbers in the message are hard
    // to judge without it.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    // Checked apart from the text because the two can disagree: a run could print the right
    // messages and still end with a code that a build would take as success.
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Holds the table itself to an outside judge, so that a row cannot demand an error for a valid
// program or pass an invalid one. The front end is not run here; a failure means the row and g++
// disagree, whatever the front end does with that source.
TEST(MemberTemplatePrototype, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP returns from the test body, so the loop below is not reached and the result is
  // shown as skipped, not passed, on a machine without the compiler.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Only the verdict is compared, not the wording or the lines of the messages. A row with exit
  // code 2 gives false on the right, so g++ must reject its source; a row with 0 gives true, so
  // g++ must accept it. For example, the row with "return 1 + ;" must be rejected, and the one
  // whose members only use u, t and their sizes must be accepted.
  for (const a_member_template_case &c : member_template_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Without the option member templates are read only for their instances.
TEST(MemberTemplatePrototype, WithoutTheOptionMemberTemplatesNeverInstantiatedAreNotRead) {
  // Zero-based positions in the shared table: 1 is the call with too many arguments in a member
  // function template, 34 the assignment between objects of the parameters' types. Each picked row
  // exits with 2 under the option, and none of their sources makes an instance of the faulty
  // template. Both conditions are needed. A row whose main uses the members, such as 11, 25, 31,
  // 32 or 37, would reach the error through the instance and could not show the difference. Rows
  // with syntax errors, such as 0, 4 and 19, are not covered here.
  for (int row : {1, 3, 6, 7, 9, 17, 18, 21, 22, 23, 24, 33, 34}) {
    // Made anew for each position, as in the test with the option, so the two tests treat a row
    // alike apart from the command line.
    a_scratch_folder dir;
    // The source is taken from the table, but the row's expected text and exit code are left
    // aside, since those describe a run with the option.
    write_file_text(dir.file("t.cpp"), member_template_cases[row].source);
    // The same command as in the first test less --parse_templates. This guards the default
    // behaviour: if prototypes were ever read without being asked for, these rows would start to
    // give their errors here.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    // Only the description goes into the failure message; the source can be found in the table
    // under that wording.
    EXPECT_EQ(run.err, "") << member_template_cases[row].what;
    // The sources are still ill-formed, and g++ is expected to reject them, but the language asks
    // for no diagnostic when a template that is never instantiated could have no valid instance.
    // Ending with 0 is therefore allowed here.
    EXPECT_EQ(run.exit_code, 0) << member_template_cases[row].what;
  }
}

// A member class defined outside its class template: without the option its errors are
// found when an instance needs it (a member function's body when that is called), with it
// where it is defined, once.
TEST(MemberTemplatePrototype, MemberClassesDefinedOutsideGiveTheirErrorsWhenInstantiatedWithoutTheOption) {
  // A row type of its own, because the shared table holds one result per source and these sources
  // give an error in both modes, with texts that may differ. There is no exit code field since
  // each run of each row must end with 2.
  struct a_row {
    const char *what;
    // Each source makes an instance that needs the faulty code: an object of the member class in
    // one, a call of its member function in the other. Without that use the run without the option
    // would have nothing to report.
    const char *source;
    // Here the error is met while an instance is made, so a fault in a function body is followed
    // by an indented line that names the instance and the line of its use. That line is part of
    // the exact text, spaces included.
    const char *without; // standard error without the option
    // Here the error belongs to the definition, so no instance is named, and making the instance
    // later in the same source must not add a second copy of the message.
    const char *with;    // with "--parse_templates"
  };
  const a_row rows[] = {
      {"a member declaration that no argument mends",
       "template <class T> struct A { struct M; };\n"
       "template <class T> struct A<T>::M { Undeclared x; T y; };\n"
       "A<int>::M m;\n",
       "t.cpp(2):E0520020:Identifier \"Undeclared\" is undefined\n",
       "t.cpp(2):E0520020:Identifier \"Undeclared\" is undefined\n"},
      {"a member function body, called",
       "int g(int);\ntemplate <class T> struct A { struct In; T t; };\n"
       "template <class T> struct A<T>::In { int f() { return g(1, 2); } T v; };\n"
       "int main() { A<int>::In i; return i.f(); }\n",
       "t.cpp(3):E0520140:Too many arguments in function call\n"
       "          Instantiation of function \"A<int>::In::f()\" at line 4\n",
       "t.cpp(3):E0520140:Too many arguments in function call\n"},
  };
  for (const a_row &r : rows) {
    // One folder serves both runs of a row, since both read the same t.cpp and neither run is
    // given an output file name.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), r.source);
    // Run first without the option, to show that the error exists on the instantiation path too.
    // Otherwise the second run could not tell an error given once from one that instances never
    // reach.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    EXPECT_EQ(run.err, r.without) << r.what;
    // Even without the option these rows must fail, unlike the picked rows of the shared table,
    // because here an instance is really made.
    EXPECT_EQ(run.exit_code, 2) << r.what;
    // Assigns over the first result, so the checks on that result have to stand above this line.
    // Only the option differs from the earlier command.
    run = run_front_end(dir, "--cpu=qk500 -n --parse_templates t.cpp");
    EXPECT_EQ(run.err, r.with) << r.what;
    EXPECT_EQ(run.exit_code, 2) << r.what;
    // A condition around one check instead of a skip for the whole test: the front end comparisons
    // above need no g++ and still run where it is missing. Rejection is written out as a fixed
    // expectation because no row here is valid.
    if (gpp_installed())
      EXPECT_FALSE(gpp_accepts(r.source)) << r.what;
  }
}

// A correct program with member templates of class templates and of a plain class, in the
// class and outside it, a member class template's member template and a member class's
// member defined outside, a member class and a member class template's member defined
// outside, constructor and conversion function templates, a partial specialization's
// member templates, a member class template's member class's member and a member class's
// member class template defined outside, definitions whose declarators qualify names with
// the class template's own instance, and member class templates' partial specializations in
// the class and outside it.
const char *const correct_member_templates =
    "extern \"C\" int printf(const char *, ...);\n"
    "int twice(int v) { return v * 2; }\n"
    "template <class T> struct Box {\n"
    "  T value;\n"
    "  Box(T v) : value(v) {}\n"
    "  template <class U> U as() const { return static_cast<U>(value) + twice(1) - 2; }\n"
    "  template <class U> int add(U u);\n"
    "  template <class U> struct Pair {\n"
    "    T first; U second;\n"
    "    int sum() const { return (int)first + (int)second; }\n"
    "    template <class V> V scaled(V v) const { return v * (V)sum(); }\n"
    "  };\n"
    "  struct In { int k; int get() const; };\n"
    "  struct Out;\n"
    "  template <class U> struct Tag { U u; int id() const; };\n"
    "  template <class U> Box(const U &u, int extra) : value((T)u.value + extra) {}\n"
    "  template <class U> operator U *() const;\n"
    "  typedef T type;\n"
    "  template <class U> struct Conv { typedef U type; };\n"
    "  template <class U> struct Nest { struct Node { int k; int get() const; }; };\n"
    "  struct Hold { template <class U> struct Cell; };\n"
    "  template <class U> struct Ptr { int f() const { return 1; } };\n"
    "  template <class U> struct Ptr<U *> { int f() const { return 2 + (int)sizeof(T) * 10; } };\n"
    "  type doubled() const;\n"
    "  type plus(typename Box<T>::type x) const;\n"
    "  template <class U> typename Conv<U>::type half() const;\n"
    "  template <class U> struct Sel { int f() const { return 1; } };\n"
    "  struct Hold2 { template <class U> struct Pick { int f() const { return 4; } }; };\n"
    "};\n"
    "template <class T> template <class U> struct Box<T>::Sel<U *> {"
    " int f() const { return 2 + (int)sizeof(T) * 10 + (int)sizeof(U); } };\n"
    "template <class T> template <class U> struct Box<T>::Hold2::Pick<const U> {"
    " int f() const { return 5 + (int)sizeof(U); } };\n"
    "template <class T> template <class U> int Box<T>::Nest<U>::Node::get() const {"
    " return k * (int)sizeof(U) + (int)sizeof(T); }\n"
    "template <class T> template <class U> struct Box<T>::Hold::Cell { U u; T t;"
    " int sum() const { return (int)u + (int)t; } };\n"
    "template <class T> typename Box<T>::type Box<T>::doubled() const { return value * 2; }\n"
    "template <class T> typename Box<T>::type Box<T>::plus(typename Box<T>::type x) const {"
    " return x + Box<T>::value; }\n"
    "template <class T> template <class U> typename Box<T>::template Conv<U>::type Box<T>::half()"
    " const { return (U)value / 2; }\n"
    "template <class T> struct Box<T>::Out { T w; T twice() const { return w + w; }\n"
    "  template <class U> U plus(U u) const { return u + (U)w; } };\n"
    "template <class T> template <class U> int Box<T>::Tag<U>::id() const {"
    " return (int)u * 10 + (int)sizeof(T); }\n"
    "template <class T> template <class U> Box<T>::operator U *() const {"
    " return (U *)&value; }\n"
    "template <class T> struct Box<T *> {\n"
    "  T *p;\n"
    "  template <class U> U get(U u) const { return (U)*p + u; }\n"
    "  template <class U> U off(U u) const;\n"
    "};\n"
    "template <class T> template <class U> U Box<T *>::off(U u) const { return u - (U)*p; }\n"
    "template <class T> template <class U> int Box<T>::add(U u) {"
    " int r = (int)value + (int)u; return r + twice(0); }\n"
    "template <class T> int Box<T>::In::get() const { return k * 3; }\n"
    "struct Plain {\n"
    "  int base;\n"
    "  template <class U> int scale(U u) const { return base * (int)u; }\n"
    "  template <class U> int shift(U u) const;\n"
    "  template <class U> struct Holder { U u; U get() const { return u + 1; } };\n"
    "  template <class U> Plain(const U &u) : base((int)u * 2) {}\n"
    "  Plain(int b, int) : base(b) {}\n"
    "  template <class U> operator U() const;\n"
    "};\n"
    "template <class U> Plain::operator U() const { return (U)base + (U)0.5; }\n"
    "template <class U> int Plain::shift(U u) const { return base + (int)u; }\n"
    "int main() {\n"
    "  Box<int> b(5);\n"
    "  Box<int>::Pair<char> p; p.first = 2; p.second = 3;\n"
    "  Box<int>::In in; in.k = 4;\n"
    "  Plain pl(7, 0);\n"
    "  Plain::Holder<long> h; h.u = 11;\n"
    "  printf(\"%d %d %d %d %d %d %d %ld %d\\n\", b.as<int>(), (int)b.as<double>(), b.add(2.5),"
    " p.sum(), in.get(), pl.scale(3), pl.shift('a'), h.get(), p.scaled(2));\n"
    "  Box<int>::Out o; o.w = 6; Box<int>::Tag<char> t; t.u = 3;\n"
    "  Box<long> c(b, 4); int *ip = b; Plain q(2.5f); double d = q; long l = pl;\n"
    "  int k = 8; Box<int *> bp; bp.p = &k;\n"
    "  printf(\"%d %d %d %ld %d %.1f %ld %d %ld\\n\", o.twice(), (int)o.plus(1.5), t.id(), c.value,"
    " *ip, d, l, bp.get(2), bp.off(10L));\n"
    "  Box<int>::Nest<short>::Node nd; nd.k = 3;\n"
    "  Box<int>::Hold::Cell<char> cell; cell.u = 4; cell.t = 5;\n"
    "  Box<int>::Ptr<char> pa; Box<int>::Ptr<char *> pb;\n"
    "  Box<int>::Sel<char> sa; Box<int>::Sel<double *> sb; Box<long>::Hold2::Pick<int> ka;"
    " Box<long>::Hold2::Pick<const short> kb;\n"
    "  printf(\"%d %d %d %d\\n\", sa.f(), sb.f(), ka.f(), kb.f());\n"
    "  printf(\"%d %d %d %d %.2f %d %d\\n\", nd.get(), cell.sum(), b.doubled(), b.plus(7),"
    " b.half<double>(), pa.f(), pb.f());\n"
    "  return 0;\n"
    "}\n";

// The prototype reading is meant for diagnostics and must leave no trace in the generated code.
// The program instantiates the member templates it defines, so anything left behind by the earlier
// reading, such as a changed type or an extra or reordered function, could show up as a difference
// in the output bytes.
TEST(MemberTemplatePrototype, ACorrectProgramGivesTheSameBitcodeWithTheOption) {
  // Indexed by the loop variable: 0 holds the output without the option, 1 the output with it.
  std::string bitcode[2];
  a_scratch_folder dir; // one folder: its path is in the bitcode
  // Written once before the loop, so both runs read the very same input and only the command line
  // can cause a difference.
  write_file_text(dir.file("t.cpp"), correct_member_templates);
  // The int serves both as the switch for the option and as the index of the result. The plain run
  // comes first and is the reference.
  for (int with = 0; with < 2; ++with) {
    // The literals are joined at compile time into one string, and wrapping it in std::string
    // makes the + signs concatenate text rather than pointers. The space after --parse_templates
    // keeps it apart from t.cpp. Output names stay identical in both runs, because a name that
    // depended on the option could reach the bitcode and make the files differ for an unrelated
    // reason.
    a_front_end_run run =
        run_front_end(dir, std::string("-n --cif --cpu=qk500 --little_endian --init_data t.int "
                                       "--blk t.blk --filename t.fnm --template_info_file t.ti "
                                       "--ii_file t.ii --tentative_info_file t.tid "
                                       "--src_full_path t.cpp --obj_full_path t.obj -o t.bc ") +
                               (with ? "--parse_templates " : "") + "t.cpp");
    EXPECT_EQ(run.err, "");
    // Needed for the comparison below to mean anything: both runs write to t.bc, so if the second
    // stopped before writing, the file of the first could still be there and would compare equal
    // to itself.
    EXPECT_EQ(run.exit_code, 0);
    // Read into memory inside the loop, since the next run uses the same output name and replaces
    // the file.
    bitcode[with] = read_file_text(dir.file("t.bc"));
  }
  // Two empty strings are equal, so without this check a pair of runs that produced nothing would
  // pass the comparison. Testing one is enough, as the next line ties the other to it.
  EXPECT_FALSE(bitcode[0].empty());
  // Compared inside EXPECT_TRUE instead of with EXPECT_EQ, which would print both binary strings
  // on failure; the short message says all that is useful.
  EXPECT_TRUE(bitcode[0] == bitcode[1]) << "the option changed the bitcode";
}

// Covers what equal bitcode cannot: both outputs could be the same and still be wrong. The printed
// values are chosen to tell one template from another. Sel<char> uses the primary template and
// gives 1, while Sel<double *> uses the outside partial specialization and gives 2 + 4 * 10 + 8 =
// 50. Likewise Pick<int> gives 4 and Pick<const short> gives 5 + 2 = 7, and Ptr<char *> gives 2 +
// 4 * 10 = 42 against 1 for Ptr<char>. A wrongly chosen template therefore changes the output.
TEST(MemberTemplatePrototype, ACorrectProgramRunsAsGppBuildsItOnBothRoutes) {
  // Checked once for both calls below. Running the program takes more than the g++ needed by the
  // other tests, so this test can be skipped on a machine where those still run.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // No expected output is written down here; the reference is the g++ build of the same source. To
  // check a value by hand, trace the program: nd.get() is 3 * 2 + 4 = 10 from k, the size of short
  // and the size of int, and b.add(2.5) is 5 + 2 + 0 = 7 because the argument is cut to int first.
  expect_cpp_program_runs_as_gpp(correct_member_templates, " --parse_templates",
                                 "member templates read as prototypes");
  // The same program and option again, through the route that goes by way of C text. The label
  // differs from the one above so that a failure tells which route went wrong.
  expect_cpp_c_text_runs_as_gpp(correct_member_templates, " --parse_templates",
                                "member templates read as prototypes, C text");
}

} // namespace
