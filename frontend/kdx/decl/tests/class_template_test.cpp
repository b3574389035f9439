// C++ templates through qkfront (no "-m"): template headers and parameters, class instances
// named with argument lists and defaults, instantiation from the cached definition with its
// recursion limit, explicit specializations, function templates deduced from calls, member
// bodies of instances read only when the members are used;
// g++ -std=c++98 accepts or rejects every row alike, and programs whose layout and calls
// depend on the instances return what g++'s builds of them return.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// One row of the table that follows. The rows are brace lists filled in member order, and the last
// two members have initializers, so a row may stop after exit_code; a struct with such
// initializers is an aggregate from C++14 on. A new member belongs at the end with an initializer
// of its own, because the rows already written would otherwise no longer line up with the members.
struct a_class_template_case {
  // Goes into the failure message. The whole table runs inside one test, so this title is what
  // tells a failing row from its neighbours.
  const char *what;
  // The line numbers in the expected messages count the "\n" characters of this text. A line added
  // to a row moves the numbers of the messages after it, and also those in the "Instantiation of
  // ... at line" notes. Rows share nothing with each other, so a name declared in one is unknown
  // in the next.
  const char *source;   // t.cpp
  // Compared as one whole text, so the order of the messages, the indentation of the continuation
  // lines and the last newline count. An empty string asks for silence, warnings included: the row
  // on nested instantiations has to list the W0520177 warning that comes with its error.
  const char *expected; // standard error
  // 0 where the program is accepted and 2 where an error is reported, also when warnings come with
  // the error. The agreement check takes values up to 1 as accepted.
  int exit_code;
  // Handed to qkfront and not to g++. With "--pending_instantiations=5", for example, F<3>, F<2>,
  // F<1>, F<0> and F<-1> may be pending together, and F<-2> is the instance that is refused.
  const char *options = ""; // more qkfront options
  // For a row that g++ refuses only when told to be strict. The row with "inline" on static data
  // members passes "-pedantic-errors", which turns g++'s complaint about the extension into an
  // error; the other rows leave this empty.
  const char *gpp_switches = ""; // for the agreement check
};

// Several errors often share one source, so a row also checks that an error neither hides nor
// repeats those after it. The first endless recursion row pins the default limit: S<int> up to the
// instance with 63 stars are 64 pending instances, and the one with 64 stars is refused. The note
// then shows the 5 innermost and the 5 outermost contexts and counts the 54 between them, 5 + 54 +
// 5 = 64. With a limit of 5 the contexts are listed without a gap. Changing the limit or the
// listing changes these texts.
const a_class_template_case class_template_cases[] = {
    {"template parameters that name no type",
     "template < T> struct P { };\ntemplate <, U> U apply(U v) { return v; }\n",
     "t.cpp(1):E0520079:Expected a type specifier\nt.cpp(2):E0520079:Expected a type specifier\n"
     "t.cpp(2):E0520079:Expected a type specifier\n", 2},
    {"a function template whose result type names nothing, called",
     "template <class A> s_ mk(A a) { return 0; }\nint main() { mk(3); return 0; }\n",
     "t.cpp(1):E0520020:Identifier \"s_\" is undefined\n"
     "t.cpp(2):E0520304:No instance of function template \"mk\" matches the argument list\n"
     "            Argument types are: (int)\n", 2},
    {"a template declaration with no name before its parameter list",
     "template <class T> int <(T *) { return 2; }\ntemplate <class T> int (T *);\n"
     "template <class T> int BoxT>::made = 0;\nint ok = 1;\n",
     "t.cpp(1):E0520040:Expected an identifier\nt.cpp(2):E0520040:Expected an identifier\n"
     "t.cpp(3):E0520065:Expected a \";\"\n", 2},
    {"type and non-type parameters with defaults, instances nested and named twice",
     "template <class T, int N = 4> struct Arr { T v[N]; int size() const { return N; } };\n"
     "template <class T> struct Box { T value; Box *self; T get() const { return value; } };\n"
     "typedef int I;\nArr<char> a;\nArr<short, 3> b;\nBox<int> bi;\nBox<I> *same = &bi;\n"
     "Box<Arr<char> > nested;\n"
     "int f() {\n  Box<long> local;\n  local.value = 3;\n"
     "  return sizeof a + sizeof b + bi.value + (int)local.value + nested.value.size();\n}\n",
     "", 0},
    {"a default naming an earlier parameter and another instance",
     "template <class A, class B = A *> struct P { A a; B b; };\n"
     "template <class T, class U = P<T> > struct Q { U u; };\nQ<int> q;\nint *r = q.u.b;\n",
     "", 0},
    {"an instance as a base class, its members selected through the derived class",
     "template <class T> struct B { T b; };\nstruct D : B<int> { int d; };\n"
     "int g(D &x) { return x.b + x.d; }\n",
     "", 0},
    {"a template that names its own instances only through pointers",
     "template <class T> struct L { L<T *> *next; L *self; T v; };\nL<int> l;\n", "", 0},
    {"instances as qualifiers and as names in a namespace, a class and constant expressions",
     "template <class T> struct A { typedef T value_type; value_type v; static const int n = 2; };\n"
     "A<int>::value_type x;\nint z[A<double>::n];\n"
     "namespace N { template <class T> struct B { T b; }; }\nN::B<char> nb;\n"
     "struct C { A<C *> link; A<int> n; };\nC c;\n"
     "int f() {\n  A<long>::value_type l = 3;\n  return (int)l;\n}\n"
     "int g() {\n  int A = 1;\n  return A < 2;\n}\n",
     "", 0},
    {"a declaration before the definition",
     "template <class T> struct A;\ntemplate <class T> struct A { T v; };\nA<char> c;\n", "", 0},
    {"an explicit specialization used in place of the template, naming itself",
     "template <class T> struct A { T v; };\ntemplate <> struct A<char> { int w[4]; A *self; };\n"
     "int f() {\n  A<char> c;\n  A<int> i;\n  c.w[0] = 1;\n  i.v = 2;\n  c.self = &c;\n"
     "  return sizeof c + c.w[0] + i.v;\n}\n",
     "", 0},
    {"function templates deduced from values, pointers and references, declared before defined",
     "template <class T> T maxof(T a, T b) { return a > b ? a : b; }\n"
     "template <class T> int size(const T &v) { return sizeof v; }\n"
     "template <class T> T *next(T *p) { return p + 1; }\n"
     "template <class T> T id(T v);\ntemplate <class T> T id(T v) { return maxof(v, v); }\n"
     "struct S { int a[3]; };\n"
     "int f(S s, char *c) { return maxof(1, 2) + size(s) + (int)maxof(1.5, 0.5) + *next(c) + id(4); }\n",
     "", 0},
    {"a pointer to a class derived from an instance deduces through that base",
     "template <class T> struct S { T t; };\nstruct D : S<long> {};\nstruct E : D {};\n"
     "template <class T> T *member(S<T> *p) { return &p->t; }\n"
     "template <class T> T get(const S<T> *p) { return p->t; }\n"
     "long *f(D *d) { return member(d); }\nlong g(E *e) { return get(e); }\n",
     "", 0},
    {"a set of functions deduces where one function of it fits the parameter",
     "int h(long); int h(int);\nchar k(char); double k(double);\n"
     "template <class R> R call(R (*)(int));\ntemplate <class R> R twice(R (*)(char));\n"
     "int f() { return call(h); }\nchar g() { return twice(k); }\n",
     "", 0},
    {"a set of functions where none or two fit the parameter deduces nothing",
     "int h(long); int h(int);\ntemplate <class R> R call(R (*)(char));\n"
     "template <class A> void take(void (*)(A));\nvoid v(int); void v(long);\n"
     "int f() { return call(h); }\nvoid g() { take(v); }\n",
     "t.cpp(5):E0520304:No instance of function template \"call\" matches the argument list\n"
     "            Argument types are: (int (long))\n"
     "t.cpp(6):E0520304:No instance of function template \"take\" matches the argument list\n"
     "            Argument types are: (void (int))\n",
     2},
    {"a function template named with fewer arguments than one of its overloads has "
     "parameters deduces nothing; the parameter's type chooses the instance",
     "template <class T> void foo(T *);\ntemplate <class T, class U> void foo(T *, U) {}\n"
     "template <class T, class U> void bar(void (*)(T, U), U) {}\n"
     "void f() { bar<int *>(&foo<int>, 1); bar<int *>(foo<int>, 'c'); bar<int *>(&foo, 1L); }\n",
     "", 0},
    {"function template arguments that deduce two types or none",
     "template <class T> T maxof(T a, T b) { return a > b ? a : b; }\n"
     "template <class T> T make() { return T(); }\n"
     "template <class T> void take(T *p);\n"
     "int f() { return maxof(1, 2.0); }\nint g() { return make(); }\nvoid h() { take(3); }\n",
     "t.cpp(4):E0520304:No instance of function template \"maxof\" matches the argument list\n"
     "            Argument types are: (int, double)\n"
     "t.cpp(5):E0520304:No instance of function template \"make\" matches the argument list\n"
     "            Argument types are: ()\n"
     "t.cpp(6):E0520304:No instance of function template \"take\" matches the argument list\n"
     "            Argument types are: (int)\n",
     2},
    {"explicit arguments, non-type arguments deduced from array bounds and instances, the "
     "most specialized template, a plain function before a template, a derived class",
     "template <class T> T maxof(T a, T b) { return a > b ? a : b; }\n"
     "template <class T> int kind(T) { return 1; }\n"
     "template <class T> int kind(T *) { return 2; }\n"
     "template <class T> int ref(T &) { return 1; }\n"
     "template <class T> int ref(const T &) { return 2; }\n"
     "template <class T, int N> int len(T (&)[N]) { return N; }\n"
     "template <class T, int N> struct Arr { T v[N]; };\n"
     "template <class T, int N> int size(const Arr<T, N> &) { return N * 100 + sizeof(T); }\n"
     "template <class T> T conv(double d) { return (T)d; }\n"
     "template <int N> int scaled(int x) { return x * N; }\n"
     "int kind(char) { return 3; }\n"
     "template <class T> struct Base { T b; };\nstruct Derived : Base<short> {};\n"
     "template <class T> int base_size(const Base<T> &) { return sizeof(T); }\n"
     "int f(int x, const int cx, int *p, int (&arr)[7], Arr<char, 5> &a, Derived &d) {\n"
     "  return maxof<double>(1, 2.5) + kind(x) + kind(p) + kind('c') + ref(x) + ref(cx) +\n"
     "         len(arr) + size(a) + conv<int>(2.7) + scaled<5>(2) + base_size(d);\n}\n",
     "", 0},
    {"two templates that match a call equally well",
     "template <class T> int f(T, int) { return 1; }\n"
     "template <class T> int f(int, T) { return 2; }\nint g() { return f(1, 2); }\n",
     "t.cpp(3):E0520308:More than one instance of function template \"f\" matches the argument "
     "list:\n"
     "            Function \"f<int>(int, int)\"\n"
     "            Function \"f<int>(int, int)\"\n"
     "            Argument types are: (int, int)\n",
     2},
    {"partial specializations chosen by the most specialized match, declared before defined",
     "template <class T, class U> struct Pair { int which() { return 0; } };\n"
     "template <class T> struct Pair<T, T> { int which() { return 1; } };\n"
     "template <class T, class U> struct Pair<T *, U> { int which() { return 2; } };\n"
     "template <class T> struct Pair<T *, T *> { int which() { return 3; } };\n"
     "template <class T> struct Is { enum { ptr = 0 }; };\n"
     "template <class T> struct Is<T *> { enum { ptr = 1 }; };\n"
     "template <class T> struct Is<const T> { enum { ptr = 10 }; };\n"
     "template <class T, int N> struct Vec { T v[N]; };\n"
     "template <class T> struct Vec<T, 0> { int empty; };\n"
     "template <class T> struct Len;\n"
     "template <class T, int N> struct Len<Vec<T, N> > { enum { value = N }; };\n"
     "template <class T> struct Ptr;\ntemplate <class T> struct Ptr<T *>;\n"
     "template <class U> struct Ptr<U *> { U *w; };\n"
     "int f(Pair<int, char> &a, Pair<int, int> &b, Pair<int *, char> &c, Pair<int *, int *> &d,\n"
     "      Vec<char, 0> &e, Ptr<char *> &p) {\n"
     "  return a.which() + b.which() + c.which() + d.which() + Is<int *>::ptr +\n"
     "         Is<const int>::ptr + e.empty + Len<Vec<short, 9> >::value + *p.w;\n}\n",
     "", 0},
    {"two partial specializations that match alike",
     "template <class T, class U> struct P { T t; };\n"
     "template <class T> struct P<T, int> { int a; };\n"
     "template <class T> struct P<int, T> { int b; };\nP<int, int> x;\n",
     "t.cpp(4):E0520838:More than one partial specialization matches the template argument list "
     "of class \"P<int, int>\"\n"
     "            \"P<int, T>\"\n"
     "            \"P<T, int>\"\n",
     2},
    {"a partial specialization parameter that its argument list does not use",
     "template <class T> struct A { T v; };\n"
     "template <class T, class U> struct A<T *> { U u; };\n",
     "t.cpp(2):E0520842:Template parameter \"U\" is not used in or cannot be deduced from the "
     "template argument list of class template \"A<T *>\"\n",
     2},
    {"a partial specialization after an instance it would have made",
     "template <class T> struct A { T v; };\nA<int *> a;\n"
     "template <class T> struct A<T *> { int w; };\n",
     "t.cpp(3):E0520845:This partial specialization would have been used to instantiate class "
     "\"A<int *>\"\n",
     2},
    {"template template parameters with defaults, passed on to another template",
     "template <class T> struct Box { T value; };\n"
     "template <class T> struct Arr1 { T v[1]; };\n"
     "template <template <class> class C, class T = int> struct Holder { C<T> held; C<char> o; };\n"
     "template <template <class> class C = Box> struct Def { C<short> d; };\n"
     "template <template <class> class C> struct Fwd { Holder<C, long> h; };\n"
     "Holder<Box> a;\nHolder<Arr1, double> b;\nDef<> c;\nFwd<Box> f;\n"
     "int g() { return (int)a.held.value + (int)b.held.v[0] + c.d.value + f.h.o.value; }\n",
     "", 0},
    {"template template arguments that name no class template",
     "template <template <class> class C> struct W { C<int> c; };\nW<int> w;\nint x;\nW<x> y;\n",
     "t.cpp(2):E0520464:\"int\" is not a class template\n"
     "t.cpp(4):E0520730:Variable \"x\" is not a class template\n",
     2},
    {"template template parameters declared with struct or an empty list",
     "template <template <class T> struct C> struct W;\n"
     "template <template <> class C> struct U;\n",
     "t.cpp(1):E0520996:The \"class\" keyword must be used when declaring a template template "
     "parameter\n"
     "t.cpp(2):E0520994:An empty template parameter list is not allowed in a template template "
     "parameter declaration\n",
     2},
    {"member class templates of a class and of a class template, named through the class",
     "struct Outer {\n  template <class T> struct Inner { T v; Inner *self; };\n"
     "  Inner<int> i;\n  Inner<char> c;\n};\n"
     "template <class T> struct Tmpl {\n  template <class U> struct Pair { T t; U u; };\n"
     "  Pair<char> p;\n};\n"
     "Outer::Inner<long> x;\nTmpl<int> t;\nTmpl<short> s;\n"
     "int f() { return sizeof(Outer) + sizeof x + t.p.t + s.p.t + x.v + x.self->v; }\n",
     "", 0},
    {"member function templates of a class and of a class template, deduced, explicit and "
     "static",
     "struct S {\n  int k;\n  template <class T> T twice(T t) { return t * 2 + k; }\n"
     "  template <class T> static T id(T t) { return t; }\n};\n"
     "template <class T> struct W {\n  T w;\n"
     "  template <class U> U conv(U u) const { return u + (U)w; }\n};\n"
     "int f(S &s, W<int> &w) {\n"
     "  return s.twice(3) + (int)s.twice(1.5) + S::id(4) + s.id<char>(5) + s.template twice<long>(6) +\n"
     "         (int)w.conv(2L) + w.conv<short>(1);\n}\n",
     "", 0},
    {"a member function template that no argument list matches",
     "struct S { template <class T> T id(T t) { return t; } };\nint f(S &s) { return s.id(); }\n",
     "t.cpp(2):E0520304:No instance of function template \"S::id\" matches the argument list\n"
     "            Argument types are: ()\n"
     "            Object type is: S\n",
     2},
    {"members of class templates and of a partial specialization defined outside the class: "
     "functions, a constructor, a destructor and static data members",
     "template <class T> struct A {\n  T v;\n  A(T x);\n  ~A();\n  T get() const;\n"
     "  static int count;\n  static T table[2];\n};\n"
     "template <class T> A<T>::A(T x) : v(x) { ++count; }\n"
     "template <class T> A<T>::~A() { --count; }\n"
     "template <class T> T A<T>::get() const { return v + table[1]; }\n"
     "template <class T> int A<T>::count = 0;\n"
     "template <class T> T A<T>::table[2] = {1, 2};\n"
     "template <class T> struct P { T a; int f() const; };\n"
     "template <class T> struct P<T *> { T *a; int f() const; };\n"
     "template <class T> int P<T>::f() const { return 1; }\n"
     "template <class U> int P<U *>::f() const { return *a; }\n"
     "int g(A<int> &a, A<char> &c, P<int> &p, P<int *> &q) {\n"
     "  return a.get() + c.get() + A<int>::count + p.f() + q.f();\n}\n",
     "", 0},
    {"a member defined outside its class template that no instance uses is not instantiated",
     "template <class T> struct A { T v; void f(); int g(); };\n"
     "template <class T> void A<T>::f() { v.missing(); }\n"
     "template <class T> int A<T>::g() { return 1; }\nint h(A<int> &a) { return a.g(); }\n",
     "", 0},
    {"a member defined outside its class template that the class does not declare",
     "template <class T> struct A { T v; void f(); };\ntemplate <class T> void A<T>::g() {}\n",
     "t.cpp(2):E0520135:Class template \"A\" has no member \"g\"\n", 2},
    {"member function bodies of an instance see their parameters, their locals and the names "
     "declared before the template",
     "int k = 1;\nint next(int x) { return x + k; }\n"
     "template <class T> struct C {\n  T v;\n"
     "  int step(T by) { int local = next(by); return local + v; }\n};\n"
     "int later;\nint f(C<int> &c) { return c.step(2); }\n",
     "", 0},
    {"templates in namespaces see their namespaces' names, as does a member defined outside "
     "its namespace",
     "namespace N { namespace M {\n  int k;\n  template <class T> T f(T x) { return x + k; }\n"
     "  template <class T> struct A { T v; int f() { return k; } int g(); };\n"
     "  template <class T> int A<T>::g() { return k + v; }\n"
     "  struct C { int f(); };\n} }\n"
     "int N::M::C::f() { return k; }\n"
     "int g(N::M::A<int> &a) { return N::M::f(2) + a.f() + a.g(); }\n",
     "", 0},
    {"a name declared after the template is not seen by its instances",
     "template <class T> struct C { int f() { return later; } };\nint later;\n"
     "int g(C<int> &c) { return c.f(); }\n",
     "t.cpp(1):E0520020:Identifier \"later\" is undefined\n"
     "          Instantiation of function \"C<int>::f()\" at line 3\n", 2},
    {"a template declared in a function body",
     "void g() {\n  template <class T> struct L { T v; };\n}\n",
     "t.cpp(2):E0520437:Template declaration is not allowed here\n", 2},
    {"an explicit type argument for a non-type parameter",
     "template <int N> int f() { return N; }\nint g() { return f<int>(); }\n",
     "t.cpp(2):E0520304:No instance of function template \"f\" matches the argument list\n"
     "            Argument types are: ()\n",
     2},
    {"explicit instantiations of class and function instances, and a declaration of one",
     "template <class T> struct A { T v; };\n"
     "template <class T> T twice(T v) { return v * 2; }\n"
     "template <class T> T *first(T *p) { return p; }\n"
     "template struct A<int>;\nextern template struct A<long>;\n"
     "template char twice<char>(char);\ntemplate double twice(double);\n"
     "template int *first(int *);\n",
     "", 0},
    {"explicit instantiations twice, of an undefined template, of no template and in a class",
     "template <class T> struct A { T v; };\ntemplate <class T> struct D;\n"
     "template <class T> T twice(T v) { return v * 2; }\n"
     "template struct A<int>;\ntemplate struct A<int>;\ntemplate struct D<int>;\n"
     "template short twice(int);\ntemplate int x;\n"
     "template int twice<int>(int);\ntemplate int twice<int>(int);\n"
     "struct S { template struct A<char>; };\n",
     "t.cpp(5):E0520760:Class \"A<int>\" explicitly instantiated more than once\n"
     "t.cpp(6):E0520070:Incomplete type is not allowed\n"
     "t.cpp(7):E0520493:No instance of function template \"twice\" matches the specified type\n"
     "t.cpp(8):E0520484:Invalid explicit instantiation declaration\n"
     "t.cpp(10):E0520760:Function \"twice<int>\" explicitly instantiated more than once\n"
     "t.cpp(11):E0520758:Explicit instantiation is not allowed in the current scope\n",
     2},
    {"a parameter list ending after a comma", "template <class T,> struct A {};\n",
     "t.cpp(1):E0520440:Template parameter declaration is missing\n", 2},
    {"two parameters without a comma", "template <class T int> struct A {};\n",
     "t.cpp(1):E0520706:Expected a \",\" or \">\"\n", 2},
    {"a parameter without default after one with", "template <class T = int, class U> struct A {};\n",
     "t.cpp(1):E0520306:Default argument not at end of parameter list\n", 2},
    {"a non-type parameter of type void", "template <void V> struct A {};\n",
     "t.cpp(1):E0520598:A template parameter may not have void type\n", 2},
    {"a non-type parameter of class type", "struct C {};\ntemplate <C c> struct A {};\n",
     "t.cpp(2):E0520952:A nontype template parameter may not have class type\n", 2},
    {"too many arguments", "template <class T> struct A { T v; };\nA<int, int> a;\n",
     "t.cpp(2):E0520443:Too many arguments for class template \"A\"\n", 2},
    {"too few arguments", "template <class T, class U> struct A { T v; };\nA<int> a;\n",
     "t.cpp(2):E0520442:Too few arguments for class template \"A\"\n", 2},
    {"a template name without its arguments", "template <class T> struct A { T v; };\nA a;\n",
     "t.cpp(2):E0520441:Argument list for class template \"A\" is missing\n", 2},
    {"a class template defined twice",
     "template <class T> struct A { T v; };\ntemplate <class T> struct A { T w; };\n",
     "t.cpp(2):E0520247:Class template \"A\" has already been defined\n", 2},
    {"an instance of a template declared but not defined",
     "template <class T> struct A;\nvoid f() { A<int> a; }\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\n", 2},
    {"an instance whose member gets type void", "template <class T> struct A { T v; };\nA<void> a;\n",
     "t.cpp(1):E0520070:Incomplete type is not allowed\n"
     "          Instantiation of class \"A<void>\" at line 2\n", 2},
    {"an explicit specialization after the instance's first use",
     "template <class T> struct A { T v; };\nA<int> a;\ntemplate <> struct A<int> { int w; };\n",
     "t.cpp(3):E0520793:Explicit specialization of class \"A<int>\" must precede its first use\n", 2},
    {"an explicit specialization defined twice, also with another class key",
     "template <class T> struct A { T v; };\ntemplate <> struct A<int> { int w; };\n"
     "template <> struct A<int> { long w; };\ntemplate <> class A<char> { };\n"
     "template <> struct A<char> { };\n",
     "t.cpp(3):E0520247:Class \"A<int>\" has already been defined\n"
     "t.cpp(5):E0520247:Class \"A<char>\" has already been defined\n", 2},
    {"an explicit specialization declared again after its definition and its use",
     "template <class T> struct A { T v; };\ntemplate <> struct A<int>;\n"
     "template <> struct A<int> { int w; };\nA<int> a;\ntemplate <> struct A<int>;\n"
     "int f() { return a.w; }\n",
     "", 0},
    {"an explicit specialization of a member class, and of an instance of a member class "
     "template, defined twice",
     "template <class T> struct O { struct In { T x; }; template <class U> struct Tm { U u; }; };\n"
     "template <> struct O<int>::In { int y; };\ntemplate <> struct O<int>::In { int z; };\n"
     "template <> template <> struct O<int>::Tm<char> { int a; };\n"
     "template <> template <> struct O<int>::Tm<char> { int b; };\n",
     "t.cpp(3):E0520247:Class \"O<int>::In\" has already been defined\n"
     "t.cpp(5):E0520247:Class \"O<int>::Tm<char>\" has already been defined\n", 2},
    {"a partial specialization whose arguments are expressions of its parameters defined twice, "
     "the second with other parameter names",
     "template <int A, int B> struct P { };\ntemplate <int N> struct P<N, N * 2> { };\n"
     "template <int M> struct P<M, M * 2> { };\n"
     "template <class T, int B> struct Q { };\ntemplate <class T> struct Q<T, sizeof(T)> { };\n"
     "template <class U> struct Q<U, sizeof(U)> { };\n",
     "t.cpp(3):E0520247:Class template \"P<N, <expression> >\" has already been defined\n"
     "t.cpp(6):E0520247:Class template \"Q<T, <expression> >\" has already been defined\n", 2},
    {"a partial specialization on the size of a class instance of its parameter defined twice, "
     "the second with another parameter name; one on that size plus one is another",
     "template <class T> struct A { T x[3]; };\ntemplate <class T, unsigned long N> struct S { };\n"
     "template <class T> struct S<T, sizeof(A<T>)> { };\ntemplate <class U> struct S<U, sizeof(A<U>)> { };\n"
     "template <class T> struct S<T, sizeof(A<T>) + 1> { };\nS<int, 12> s; S<int, 13> t;\n",
     "t.cpp(4):E0520247:Class template \"S<T, <expression> >\" has already been defined\n", 2},
    {"a partial specialization on a member named through its parameter defined twice, the second "
     "with another parameter name; one through the parameter itself and one of a pointer are others",
     "template <class T> struct A { enum { value = sizeof(T) + 1 }; };\ntemplate <class T, int N> struct S { };\n"
     "template <class T> struct S<T, A<T>::value> { };\ntemplate <class U> struct S<U, A<U>::value> { };\n"
     "template <class T> struct S<T, T::value> { };\ntemplate <class T> struct S<T *, A<T>::value> { };\n"
     "S<int, 5> s;\n",
     "t.cpp(4):E0520247:Class template \"S<T, <expression> >\" has already been defined\n", 2},
    {"partial specializations on a member named through their parameter written in parentheses and "
     "without, or with parentheses around the whole argument and a part, are one",
     "template <class T> struct A { enum { value = 9 }; };\ntemplate <class T, int N> struct S { };\n"
     "template <class T> struct S<T, T::value> { };\ntemplate <class T> struct S<T, (T::value)> { };\n"
     "template <class T> struct S<T *, ((A<T>::value) + 1)> { };\n"
     "template <class U> struct S<U *, (A<U>::value) + 1> { };\n",
     "t.cpp(4):E0520247:Class template \"S<T, <expression> >\" has already been defined\n"
     "t.cpp(6):E0520247:Class template \"S<T *, <expression> >\" has already been defined\n", 2},
    {"messages name an instance among a partial specialization's arguments with its own arguments "
     "that are expressions of the parameters",
     "template <int N> struct B { };\ntemplate <class T> struct A { enum { value = sizeof(T) }; };\n"
     "template <class X, class Y> struct S { };\ntemplate <class T> struct S<T, B<A<T>::value> > { };\n"
     "template <class T> struct S<T, B<4> > { };\ntemplate <int N> struct S<B<N * 2>, int> { };\n"
     "S<int, B<4> > x;\n",
     "t.cpp(6):E0520842:Nontype \"N\" is not used in or cannot be deduced from the template argument list of "
     "class template \"S<B<<expression> >, int>\"\n"
     "t.cpp(7):E0520838:More than one partial specialization matches the template argument list of class "
     "\"S<int, B<4> >\"\n"
     "            \"S<T, B<4> >\"\n            \"S<T, B<<expression> > >\"\n", 2},
    {"partial specializations on a member named through an instance of their parameter, on a "
     "constant and on a member of the parameter are not ordered, nor one on a sum with a parameter",
     "template <class T> struct A { enum { value = 9 }; };\nstruct Big { enum { value = 9 }; };\n"
     "template <class T, int N> struct S { };\ntemplate <class T> struct S<T, A<T>::value> { };\n"
     "template <class T> struct S<T, 9> { };\ntemplate <class T> struct S<T, T::value> { };\n"
     "template <int M, int N> struct Q { };\ntemplate <int M> struct Q<M, A<int>::value + M> { };\n"
     "template <int M> struct Q<M, 10> { };\nS<Big, 9> s; Q<1, 10> q;\n",
     "t.cpp(10):E0520838:More than one partial specialization matches the template argument list of class "
     "\"S<Big, 9>\"\n"
     "            \"S<T, <expression> >\"\n            \"S<T, 9>\"\n            \"S<T, <expression> >\"\n"
     "t.cpp(10):E0520838:More than one partial specialization matches the template argument list of class "
     "\"Q<1, 10>\"\n"
     "            \"Q<M, 10>\"\n            \"Q<M, <expression> >\"\n", 2},
    {"partial specializations whose argument expressions differ, one declared before it is defined",
     "template <int A, int B> struct P { };\ntemplate <int N> struct P<N, N * 2>;\n"
     "template <int N> struct P<N, N * 2> { };\ntemplate <int N> struct P<N, N * 3> { };\n"
     "template <int N> struct P<N, N + 2> { };\ntemplate <int N> struct P<N, 2 * N> { };\n"
     "template <class T, int B> struct Q { };\ntemplate <class T> struct Q<T, sizeof(T)> { };\n"
     "template <class T> struct Q<T, sizeof(T) * 2> { };\nP<3, 9> p; P<3, 5> p2; Q<int, 4> q; Q<int, 8> r;\n",
     "", 0},
    {"a partial specialization defined twice: by its template's namespace, with other parameter "
     "names, through a plain class, of a class template's member template outside it",
     "template <class T> struct A { };\ntemplate <class T> struct A<T *> { };\n"
     "template <class U> struct A<U *> { int x; };\n"
     "namespace N { template <class T, class U> struct B { }; }\n"
     "namespace N { template <class T> struct B<T, int> { }; }\n"
     "namespace N { template <class V> struct B<V, int> { }; }\n"
     "struct P { template <class U> struct M { }; };\n"
     "template <class U> struct P::M<U *> { };\ntemplate <class U> struct P::M<U *> { };\n"
     "template <class T> struct O { template <class U> struct M { }; };\n"
     "template <class T> template <class U> struct O<T>::M<U *> { };\n"
     "template <class X> template <class V> struct O<X>::M<V *> { };\n"
     "template <class T> template <class U> struct O<T>::M<U **> { };\n"
     "O<int>::M<int **> m;\n",
     "t.cpp(3):E0520247:Class template \"A<T *>\" has already been defined\n"
     "t.cpp(6):E0520247:Class template \"N::B<T, int>\" has already been defined\n"
     "t.cpp(9):E0520247:Class template \"P::M<U *>\" has already been defined\n"
     "t.cpp(12):E0520247:Class template \"O<X>::M\" has already been defined\n", 2},
    {"friend templates naming their class's member typedefs: defined in the class with the "
     "typedef unqualified, declared there and defined outside through a private typedef",
     "template <class T> class A {\n  typedef T value;\n  value v;\n"
     "  template <class U> friend int g(const A<U> &a, value y) { value z = a.v; return z + y; }\n"
     "  template <class U> friend typename A<U>::value h(const A<U> &a, typename A<U>::value y);\n"
     "public:\n  A() : v(1) {}\n};\n"
     "template <class U> typename A<U>::value h(const A<U> &a, typename A<U>::value y) "
     "{ return a.v - y; }\n"
     "class B { typedef int value; template <class U> friend typename B::value k(U); };\n"
     "template <class U> typename B::value k(U u) { return u; }\n"
     "int f() { A<int> a; return g(a, 2) + h(a, 1) + k(3); }\n",
     "", 0},
    {"a private typedef named in the declaration of a template that is no friend",
     "class B { typedef int value; template <class U> friend int h(U); };\n"
     "template <class U> typename B::value k(U u) { return u; }\nint f() { return k(0) + k(1L); }\n"
     "template <class U> int m(U u, typename B::value v) { return u; }\nint g() { return m(0, 1); }\n"
     "template <class U> typename U::value n(U) { return 0; }\nint n(...) { return 1; }\n"
     "int h() { return n(B()); }\n",
     "t.cpp(2):E0520265:Type \"B::value\" (declared at line 1) is inaccessible\n"
     "t.cpp(4):E0520265:Type \"B::value\" (declared at line 1) is inaccessible\n", 2},
    {"a member class defined twice in a class template, reported where the template stands",
     "template <class T> struct A { struct B { T x; }; struct B { T y; }; };\nA<int> a;\n",
     "t.cpp(1):E0520247:Class \"A<T>::B\" has already been defined\n", 2},
    {"an explicit specialization declared but not defined",
     "template <class T> struct A { T v; };\ntemplate <> struct A<char>;\nA<char> *p;\n"
     "void f() { A<char> c; }\n",
     "t.cpp(4):E0520070:Incomplete type is not allowed\n", 2},
    {"endless recursion through a pointer to the parameter stops once at the limit",
     "template <class T> struct S { S<T *> m; };\nS<int> s;\n",
     "t.cpp(1):E0520456:Excessive recursion at instantiation of class \"S<int ****************************************************************>\"\n"
     "          Detected during:\n"
     "            Instantiation of class \"S<int ***************************************************************>\" at line 1\n"
     "            Instantiation of class \"S<int **************************************************************>\" at line 1\n"
     "            Instantiation of class \"S<int *************************************************************>\" at line 1\n"
     "            Instantiation of class \"S<int ************************************************************>\" at line 1\n"
     "            Instantiation of class \"S<int ***********************************************************>\" at line 1\n"
     "            [ 54 instantiation contexts not shown ]\n"
     "            Instantiation of class \"S<int ****>\" at line 1\n"
     "            Instantiation of class \"S<int ***>\" at line 1\n"
     "            Instantiation of class \"S<int **>\" at line 1\n"
     "            Instantiation of class \"S<int *>\" at line 1\n"
     "            Instantiation of class \"S<int>\" at line 2\n",
     2},
    {"member bodies that call the member of the next instance without end stop at the limit",
     "template <int N> struct R {\n  int f() { R<N + 1> r; return r.f(); }\n};\n"
     "int main() { R<0> r0; return r0.f(); }\n",
     "t.cpp(2):E0520456:Excessive recursion at instantiation of function \"R<64>::f\"\n", 2},
    {"members defined outside the class that call the next instance's stop at the limit",
     "template <int N> struct R { int f(); };\n"
     "template <int N> int R<N>::f() { R<N + 1> r; return r.f(); }\n"
     "int main() { R<0> r0; return r0.f(); }\n",
     "t.cpp(2):E0520456:Excessive recursion at instantiation of class \"R<64>\"\n", 2,
     "--instantiate=used"},
    {"a function template that calls its next instance without end stops at the limit",
     "template <int N> int g() { return g<N + 1>(); }\nint main() { return g<0>(); }\n",
     "t.cpp(1):E0520456:Excessive recursion at instantiation of function \"g<64>\"\n", 2,
     "--instantiate=used"},
    {"recursion through called bodies follows the pending-instantiations option",
     "template <int N> int g() { return N > 0 ? g<N - 1>() : 0; }\n"
     "int main() { return g<3>(); }\n",
     "t.cpp(1):E0520456:Excessive recursion at instantiation of function \"g<-2>\"\n", 2,
     "--pending_instantiations=5"},
    {"non-type defaults that name a member of a class template instance",
     "template <int N> struct P { enum { value = N * 2 }; };\n"
     "template <class T, int Size = P<3>::value> struct Pool { T s[Size]; };\n"
     "template <int M = P<P<1>::value>::value, int K = (1 > 0)> struct Q { char c[M + K]; };\n"
     "Pool<char> p;\nQ<> q;\nint f() { return sizeof p + sizeof q; }\n",
     "", 0},
    {"the limit follows the pending-instantiations option",
     "template <int N> struct F { F<N - 1> prev; };\nF<3> f;\n",
     "t.cpp(1):E0520456:Excessive recursion at instantiation of class \"F<-2>\"\n"
     "          Detected during:\n"
     "            Instantiation of class \"F<-1>\" at line 1\n"
     "            Instantiation of class \"F<0>\" at line 1\n"
     "            Instantiation of class \"F<1>\" at line 1\n"
     "            Instantiation of class \"F<2>\" at line 1\n"
     "            Instantiation of class \"F<3>\" at line 2\n", 2,
     "--pending_instantiations=5"},
    {"an explicit instantiation in a namespace that does not enclose the template's",
     "namespace N { template <class T> struct A { T v; }; }\n"
     "template struct N::A<int>;\nnamespace N { template struct A<char>; }\n"
     "namespace M { template struct N::A<long>; }\n",
     "t.cpp(4):E0520759:Class \"N::A<long>\" cannot be explicitly instantiated in the current scope\n", 2},
    {"two template clauses before a member declaration in its class",
     "struct S { template <class T> template <class U> void f(T, U); };\n",
     "t.cpp(1):E0520777:This declaration cannot have multiple \"template <...>\" clauses\n", 2},
    {"two template clauses before a function that is no member",
     "template <class T> template <class U> void f() {}\nint x;\n",
     "t.cpp(1):E0520777:This declaration cannot have multiple \"template <...>\" clauses\n", 2},
    {"three template clauses before a member of a class template that is no member template",
     "template <class T> struct A { void g(); };\n"
     "template <class T> template <class U> template <class V> void A<T>::g(V) {}\nint x;\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of function "
     "\"g\"\n", 2},
    {"two template clauses before a static data member of a class template",
     "template <class T> struct A { static int x; };\ntemplate <class T> template <class U> int A<T>::x = 1;\n",
     "t.cpp(2):E0520776:Template nesting depth does not match the previous declaration of member "
     "\"x\"\n", 2},
    {"a member of a member class's member class template defined twice",
     "template <class T> struct A { struct B { template <class U> struct C { void f(); }; }; };\n"
     "template <class T> template <class U> void A<T>::B::C<U>::f() {}\n"
     "template <class T> template <class U> void A<T>::B::C<U>::f() {}\n"
     "void g() { A<int>::B::C<char> c; c.f(); }\n",
     "t.cpp(3):E0520247:Function \"f\" has already been defined\n", 2},
    {"defaults on the parameters of a partial specialization",
     "template <class T, class U> struct P { T t; };\ntemplate <class T = int> struct P<T, char> { };\n",
     "t.cpp(2):E0520841:Partial specializations may not have default template arguments\n", 2},
    {"defaults on the parameters of a function template",
     "template <class T = int> T f(T v) { return v; }\n",
     "t.cpp(1):E0520705:Default template arguments are not allowed for function templates\n", 2},
    {"an explicit specialization of a function template with a type no instance has",
     "template <class T> T twice(T v) { return v + v; }\ntemplate <> int twice<int>(long);\n",
     "t.cpp(2):E0520493:No instance of function template \"twice\" matches the specified type\n", 2},
    {"a member template defined outside a class that does not declare it",
     "struct S { int v; template <class T> int f(T) const; };\n"
     "template <class T> int S::g(T x) const { return 1; }\n",
     "t.cpp(2):E0520135:Class \"S\" has no member \"g\"\n", 2},
    {"a pointer to a member of another class deduces nothing",
     "struct A { int x; }; struct B { int y; };\n"
     "template <class C, class T> T rd(C *o, T C::*m) { return o->*m; }\n"
     "int f() { A a; return rd(&a, &B::y); }\n",
     "t.cpp(3):E0520304:No instance of function template \"rd\" matches the argument list\n"
     "            Argument types are: (A *, int B::*)\n", 2},
    {"an explicit specialization of a function template instance after its first use",
     "template <class T> T twice(T v) { return v + v; }\nint g() { return twice(2); }\n"
     "template <> int twice<int>(int v) { return v; }\n",
     "t.cpp(3):E0521449:Explicit specialization of function \"twice<int>\" must precede its first use ()\n",
     2},
    {"arrays of instances are instantiated, at file scope, in a class and in another instance",
     "template <class T> struct Pair { T a; };\nPair<short> arr[3];\nstruct H { Pair<long> m[2]; };\n"
     "template <class T, int N> struct Arr { T items[N]; };\nArr<Pair<char>, 3> x;\n"
     "int f() { return sizeof arr + sizeof(H) + sizeof x; }\n",
     "", 0},
    {"the instance's own name after its constructor, and a default argument naming a parameter "
     "of an instance made inside another class",
     "template <class T> struct V { T x; V(T a = T()) : x(a) {}\n"
     "  V twice() const { return V(x + x); } };\n"
     "struct W { V<int> inner; int get() { return inner.twice().x; } };\n"
     "int f() { V<int> a; return a.twice().x; }\n",
     "", 0},
    {"a member's explicit specialization declared before it is defined",
     "template <class T> struct A { T v; T get() const; static int tag; };\n"
     "template <class T> T A<T>::get() const { return v; }\n"
     "template <> char A<char>::get() const;\ntemplate <> int A<char>::tag;\n"
     "int use() { A<char> a; return a.get(); }\n"
     "template <> char A<char>::get() const { return 'x'; }\n",
     "", 0},
    {"an explicit specialization after an explicit instantiation names the directive's line",
     "template <class T> T twice(T v) { return v + v; }\ntemplate int twice<int>(int);\n"
     "template <> int twice<int>(int v) { return v; }\n"
     "template <class T> struct A { T get() const { return T(); } static int tag; };\n"
     "template <class T> int A<T>::tag = 1;\ntemplate struct A<int>;\n"
     "template <> int A<int>::get() const { return 3; }\ntemplate <> int A<int>::tag = 2;\n",
     "t.cpp(3):E0521449:Explicit specialization of function \"twice<int>\" must precede its first "
     "use (at line 2)\n"
     "t.cpp(7):E0521449:Explicit specialization of function \"A<int>::get\" must precede its first "
     "use (at line 6)\n"
     "t.cpp(8):E0521449:Explicit specialization of member \"A<int>::tag\" must precede its first "
     "use (at line 6)\n",
     2},
    {"an explicit specialization of a static data member after an expression named it",
     "template <class T> struct A { static int n; };\ntemplate <class T> int A<T>::n = 1;\n"
     "int f() { return A<int>::n; }\ntemplate <> int A<int>::n = 7;\n"
     "template <> int A<char>::n = 8;\nint g() { return A<char>::n; }\n",
     "t.cpp(4):E0521449:Explicit specialization of member \"A<int>::n\" must precede its first "
     "use ()\n",
     2},
    {"an explicit specialization of a member already called, defined in or outside its class",
     "template <class T> struct A { T get() const { return T(); } T put() const; };\n"
     "template <class T> T A<T>::put() const { return T(); }\n"
     "int use() { A<int> a; return a.get() + a.put(); }\n"
     "template <> int A<int>::get() const { return 3; }\n"
     "template <> int A<int>::put() const { return 3; }\n",
     "t.cpp(4):E0521449:Explicit specialization of function \"A<int>::get\" must precede its first "
     "use ()\n"
     "t.cpp(5):E0521449:Explicit specialization of function \"A<int>::put\" must precede its first "
     "use ()\n",
     2},
    {"explicit specializations and instantiations of names that are no templates",
     "int plain(int v) { return v; }\ntemplate <> int plain(int v);\ntemplate int plain(int);\n"
     "template void nowhere(int);\ntemplate <> void nothing(int);\n",
     "t.cpp(2):E0520792:Function \"plain(int)\" is not an entity that can be explicitly "
     "specialized\n"
     "t.cpp(3):E0520485:Function \"plain(int)\" is not an entity that can be instantiated\n"
     "t.cpp(4):E0520801:\"nowhere\" is not a class or function template name in the current "
     "scope\n"
     "t.cpp(5):E0520801:\"nothing\" is not a class or function template name in the current "
     "scope\n",
     2},
    {"a default that names its own template stops once at the nesting limit",
     "template <class T, class U = Deep<T> > struct Deep { };\nDeep<int> d;\n",
     "t.cpp(1):E0521020:Recursive instantiation of template default argument\n", 2},
    {"the default nesting limit follows the pending-instantiations option",
     "template <int N, int M = sizeof(Deep<N>)> struct Deep { };\nDeep<1> d;\n",
     "t.cpp(1):E0521020:Recursive instantiation of template default argument\n", 2,
     "--pending_instantiations=3"},
    {"an explicit specialization of a member its class template does not declare",
     "template <class T> struct A { T v; T get() const; };\n"
     "template <> int A<int>::nope() const { return 1; }\n",
     "t.cpp(2):E0520135:Class \"A<int>\" has no member \"nope\"\n", 2},
    {"\"typename\" names member types of a parameter in returns, members, typedefs and loops",
     "struct H { typedef int value_type; typedef double other; struct In { int z; }; };\n"
     "template <class T> typename T::value_type first(const T &) { return 7; }\n"
     "template <class T> struct W {\n  typedef typename T::value_type vt;\n  typename T::other o;\n"
     "  typename T::In in;\n  vt get() const { typename T::other d = o; return (vt)d; }\n};\n"
     "template <class T> int sum(const T *b, const T *e) {\n  int s = 0;\n"
     "  for (typename W<H>::vt i = 0; b + i != e; ++i)\n    s += b[i];\n  return s;\n}\n"
     "int g() { H h; W<H> w; w.o = 2.5; int a[2] = {1, 2}; return first(h) + w.get() + sum(a, a + 2); }\n",
     "", 0},
    {"\"typename\" after a type, and before a name that is no type",
     "struct A { static int y; };\nint g() { int typename q = 0; return q; }\n"
     "int h() { typename A::y k = 0; return k; }\n",
     "t.cpp(2):E0521554:\"typename\" may not be specified here\n"
     "t.cpp(3):E0520757:Member \"A::y\" is not a type name\n",
     2},
    {"an instance of a class template without constructors takes a brace list",
     "template <class T> struct Node { T v; Node *next; };\n"
     "Node<int> last = {3, 0};\nint g() { Node<int> first = {1, &last}; return first.next->v; }\n",
     "", 0},
    {"the address of a function template instance that no target type gives",
     "template <class T> T twice(T a) { return a + a; }\n"
     "int (*p)(int) = &twice<long>;\n"
     "template <class R, class A> R callp(R (*g)(A), A v) { return g(v); }\n"
     "int g() { return callp(twice, 7); }\n",
     "t.cpp(2):E0520386:No instance of function template \"twice\" matches the required type\n"
     "t.cpp(4):E0520304:No instance of function template \"callp\" matches the argument list\n"
     "            Argument types are: (<unknown-type>, int)\n",
     2},
    {"members of an instance are read only when used: an unused one need not compile",
     "struct NoLock { };\n"
     "template <class L> struct Counter : L {\n"
     "  int locks() const { return static_cast<const L *>(this)->n; }\n"
     "  int zero() const { return 0; }\n"
     "  bool less(const Counter &o) const { return *this < o; }\n"
     "};\n"
     "int g() { Counter<NoLock> c; return c.zero(); }\n",
     "", 0},
    {"a member defined outside its class template is read for an instance only when used",
     "struct NoLock { };\n"
     "template <class L> struct Counter : L { int locks() const; int zero() const { return 0; } };\n"
     "template <class L> int Counter<L>::locks() const { return static_cast<const L *>(this)->n; }\n"
     "int g() { Counter<NoLock> c; return c.zero(); }\n",
     "", 0},
    {"a member of an instance that does not compile for its arguments, once called",
     "struct NoLock { };\n"
     "template <class L> struct Counter : L {\n"
     "  int locks() const { return static_cast<const L *>(this)->n; }\n"
     "  int zero() const { return 0; }\n"
     "};\n"
     "int g() { Counter<NoLock> c; return c.zero() + c.locks(); }\n",
     "t.cpp(3):E0520136:Class \"NoLock\" has no field \"n\"\n"
     "          Instantiation of function \"Counter<NoLock>::locks() const\" at line 6\n", 2},
    {"an error in an instance's member names the instantiation that needed it; the same error "
     "of another instance is not repeated",
     "template <class T> struct A { T t; int f() { return t.foo(); } virtual int v() { return t.bar(); } };\n"
     "int g() { A<int> a; A<long> b; return a.f() + b.f(); }\n",
     "t.cpp(1):E0520154:Expression must have struct or union type\n"
     "          Instantiation of function \"A<int>::f()\" at line 2\n"
     "t.cpp(1):E0520154:Expression must have struct or union type\n"
     "          Instantiation of function \"A<int>::v()\" at line 2\n",
     2},
    {"nested instantiations are listed innermost first, each where it was needed",
     "template <class T> struct B { typename T::type x; };\n"
     "template <class T> struct A {\n  int f() { B<T> b; return 0; }\n};\n"
     "template <class T> int use(T) { A<T> a; return a.f(); }\n"
     "int g() { return use(1); }\n",
     "t.cpp(1):E0520276:Name followed by \"::\" must be a class or namespace name\n"
     "          Detected during:\n"
     "            Instantiation of class \"B<int>\" at line 3\n"
     "            Instantiation of function \"A<int>::f()\" at line 5\n"
     "t.cpp(3):W0520177:Variable \"b\" was declared but never referenced\n"
     "          Instantiation of function \"A<int>::f()\" at line 5\n",
     2},
    {"the initializer of a static data member of an instance is read where an expression names it",
     "template <class T> struct A { static T s; static int k; };\n"
     "template <class T> T A<T>::s = T::bad;\n"
     "template <class T> int A<T>::k = 1;\n"
     "int f() { return A<int>::k; }\n"
     "int g() { return A<char>::s; }\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n"
     "          Instantiation of member \"A<char>::s\" at line 5\n",
     2},
    {"a member whose address a used member takes is read too",
     "template <class T> struct Box {\n"
     "  T v;\n"
     "  int get() const { return v.missing; }\n"
     "  int (Box::*pick())() const { return &Box::get; }\n"
     "};\n"
     "int g() { Box<int> b; b.v = 1; return (b.*b.pick())(); }\n",
     "t.cpp(3):E0520154:Expression must have struct or union type\n"
     "          Instantiation of function \"Box<int>::get() const\" at line 6\n", 2},
    {"members specialized after their instance that only unread bodies call, virtual ones too",
     "template <class T> struct A {\n"
     "  int f() { return g() + 1; }\n"
     "  int g() { return 1; }\n"
     "  virtual int v() { return 5; }\n"
     "};\n"
     "A<int> a;\n"
     "int use() { return a.f(); }\n"
     "template <> int A<int>::g() { return 10; }\n"
     "template <> int A<int>::v() { return 50; }\n",
     "", 0},
    {"a member specialized after a call of it",
     "template <class T> struct A {\n"
     "  int f() { return g() + 1; }\n"
     "  int g() { return 1; }\n"
     "};\n"
     "A<int> a;\n"
     "int use() { return a.g(); }\n"
     "template <> int A<int>::g() { return 10; }\n",
     "t.cpp(7):E0521449:Explicit specialization of function \"A<int>::g\" must precede its "
     "first use ()\n",
     2},
    {"a virtual member specialized after a call of it",
     "template <class T> struct A {\n"
     "  virtual int v() { return 5; }\n"
     "};\n"
     "A<int> a;\n"
     "int use() { return a.v(); }\n"
     "template <> int A<int>::v() { return 50; }\n",
     "t.cpp(6):E0521449:Explicit specialization of function \"A<int>::v\" must precede its "
     "first use ()\n",
     2},
    {"address arguments of pointer, reference and pointer-to-member parameters, one instance each",
     "int reg_a, reg_b[2];\nvoid isr();\nstruct S { int a; int m(); };\n"
     "template <int *P> struct R { enum { k = 1 }; };\n"
     "template <const int &Q> struct C { };\n"
     "template <void (*F)()> struct V { };\n"
     "template <int S::*M, int (S::*G)()> struct W { };\n"
     "R<&reg_a> r1;\nR<reg_b> r2;\nC<reg_a> c1;\nV<isr> v1;\nV<&isr> *v2 = &v1;\n"
     "W<&S::a, &S::m> w1;\nR<&reg_a> *same = &r1;\n",
     "", 0},
    {"an address argument naming an object without external linkage",
     "static int hidden;\nstatic void quiet() {}\n"
     "template <int *P> struct R { };\ntemplate <void (*F)()> struct V { };\n"
     "R<&hidden> r;\nV<quiet> v;\nint after;\n",
     "t.cpp(5):E0520475:A template argument may not reference a non-external entity\n"
     "t.cpp(6):E0520475:A template argument may not reference a non-external entity\n",
     2},
    {"a const object at namespace scope has internal linkage unless declared extern",
     "const int limit = 5;\nconst int table[2] = {1, 2};\nnamespace N { const int k = 1; }\n"
     "extern const int e = 3;\nextern const int e2;\nconst int e2 = 4;\n"
     "struct S { static const int n; };\nconst int S::n = 4;\n"
     "template <const int *P> struct R { };\n"
     "R<&limit> r1;\nR<table> r2;\nR<&N::k> r3;\nR<&e> r4;\nR<&e2> r5;\nR<&S::n> r6;\n",
     "t.cpp(10):E0520475:A template argument may not reference a non-external entity\n"
     "t.cpp(11):E0520475:A template argument may not reference a non-external entity\n"
     "t.cpp(12):E0520475:A template argument may not reference a non-external entity\n",
     2},
    {"an argument of a pointer or reference parameter that is no address of an object",
     "int x;\nconst volatile int cv = 0;\n"
     "template <int *P> struct R { };\ntemplate <int &Q> struct Ref { };\n"
     "R<0> a;\nR<&x + 1> b;\nRef<cv> c;\nint after;\n",
     "t.cpp(5):E0520028:Expression must have a constant value\n"
     "t.cpp(6):E0520028:Expression must have a constant value\n"
     "t.cpp(7):E0520028:Expression must have a constant value\n"
     "t.cpp(2):W0520550:Variable \"cv\" was set but never used\n",
     2},
    {"a non-type default is a whole expression: \"<\" in it compares",
     "template <int N, bool B = N < 3> struct S { enum { v = B ? 1 : 2 }; };\n"
     "template <class T, bool Small = sizeof(T) < 4, int M = 3 < sizeof(T)> struct Z { };\n"
     "int a[S<1>::v == 1 ? 1 : -1];\nint b[S<5>::v == 2 ? 1 : -1];\nZ<char> z1;\nZ<double> z2;\n",
     "", 0},
    {"member classes and a member class template of a class template defined outside it",
     "template <class T> struct Base { T b; };\n"
     "template <class T> struct Outer { struct In; class Node; template <class U> struct Tm; };\n"
     "template <class T> struct Outer<T>::In : Base<T> { T x; int f() const; };\n"
     "template <class T> int Outer<T>::In::f() const { return (int)x + (int)this->b; }\n"
     "template <class T> class Outer<T>::Node { public: T v; Node *next; };\n"
     "template <class T> template <class U> struct Outer<T>::Tm { T t; U u; };\n"
     "Outer<int>::In in;\nOuter<char>::Node node;\nOuter<short>::Tm<long> tm;\n"
     "int g() { return in.f() + node.v + sizeof tm.u; }\n",
     "", 0},
    {"a member class defined outside that its class does not declare, or with another class key",
     "template <class T> struct Outer { struct In; };\n"
     "template <class T> struct Outer<T>::Other { T x; };\n"
     "template <class T> union Outer<T>::In { T x; };\n"
     "Outer<int>::In i;\n",
     "t.cpp(2):E0520135:Class template \"Outer\" has no member \"Other\"\n"
     "t.cpp(4):E0520467:Invalid reference to class \"Outer<int>::In\" (union/nonunion mismatch)\n"
     "t.cpp(4):E0520070:Incomplete type is not allowed\n",
     2},
    {"a friend class template and friend instances of a function template reach private members",
     "template <class T> class Box;\ntemplate <class T> int peek(const Box<T> &b);\n"
     "template <class T> int poke(const Box<T> &b);\n"
     "template <class T> class Box {\n  T secret;\npublic:\n  Box(T s) : secret(s) {}\n"
     "  friend int peek<>(const Box<T> &b);\n  friend int poke<T>(const Box<T> &b);\n"
     "  template <class U> friend class Opener;\n};\n"
     "template <class T> int peek(const Box<T> &b) { return (int)b.secret; }\n"
     "template <class T> int poke(const Box<T> &b) { return (int)b.secret + 1; }\n"
     "template <class U> struct Opener { template <class T> static T open(const Box<T> &b) { return b.secret; } };\n"
     "int main() { Box<char> b(2); return peek(b) + poke(b) + Opener<void>::open(b); }\n",
     "", 0},
    {"a member class defined outside its class template twice",
     "template <class T> struct Outer { struct In; };\n"
     "template <class T> struct Outer<T>::In { T x; };\n"
     "template <class T> struct Outer<T>::In { T y; };\n"
     "Outer<int>::In i;\nint g() { return i.x; }\n",
     "t.cpp(3):E0520247:Class \"Outer<T>::In\" has already been defined\n", 2},
    {"explicit specializations of member classes: after the first use, of no member, of the "
     "other union-ness",
     "template <class T> struct Outer { struct In { T x; }; struct Dec; };\n"
     "Outer<int>::In used;\n"
     "template <> struct Outer<int>::In { long y; };\n"
     "template <> struct Outer<char>::Nope { int z; };\n"
     "template <> union Outer<char>::Dec { int z; };\n",
     "t.cpp(3):E0520793:Explicit specialization of class \"Outer<int>::In\" must precede its first use\n"
     "t.cpp(4):E0520135:Class \"Outer<char>\" has no member \"Nope\"\n"
     "t.cpp(5):E0520467:Invalid reference to class \"Outer<char>::Dec\" (union/nonunion mismatch)\n",
     2},
    {"a member class of an instance specialized after the instance was made but before the member "
     "class was used, also one nested in another member class",
     "template <class T> struct O {\n  template <class U> struct I { U u; };\n  struct N { T t; };\n"
     "  struct In { struct Deeper { T t; }; };\n};\n"
     "template <> template <> struct O<int>::I<char> { int x; };\n"
     "template <> struct O<int>::N { long l; };\n"
     "template <> struct O<int>::In::Deeper { int a; int b; };\n"
     "O<int>::N n;\nO<int>::In::Deeper d;\nint f() { return (int)n.l + d.a + d.b; }\n",
     "", 0},
    {"a member class of an instance specialized after a member class around it was used",
     "template <class T> struct O { struct In { struct Deeper { T t; }; }; };\n"
     "O<int>::In::Deeper used;\n"
     "template <> struct O<int>::In::Deeper { int a; };\n",
     "t.cpp(3):E0520793:Explicit specialization of class \"O<int>::In::Deeper\" must precede its first "
     "use\n", 2},
    {"a member class template of a plain class defined outside it, also through its namespace",
     "struct P { template <class T> struct M; };\n"
     "template <class T> struct P::M { T v; T get() const { return v; } };\n"
     "namespace N { struct Q { template <class T, int K> struct R; }; }\n"
     "template <class U, int L> struct N::Q::R { U w[L]; };\n"
     "int f() { P::M<int> m; m.v = 5; N::Q::R<char, 3> r; r.w[0] = 1; return m.get() + sizeof r + r.w[0]; }\n",
     "", 0},
    {"a plain class's member class template defined outside that the class does not declare, or "
     "declares as no template",
     "struct P { template <class T> struct M; struct X; };\n"
     "template <class T> struct P::Nope { T v; };\n"
     "template <class T> struct P::X { T v; };\n",
     "t.cpp(2):E0520135:Class \"P\" has no member \"Nope\"\n"
     "t.cpp(3):E0520147:Declaration is incompatible with class \"P::X\" (declared at line 1)\n", 2},
    {"members of class instances defined without \"template <>\" under no_old_specializations",
     "template <class T> struct A { int f(); static int n; };\n"
     "template <class T> int A<T>::f() { return 2; }\n"
     "int A<int>::f() { return 1; }\nint A<int>::n = 1;\n",
     "t.cpp(3):E0520795:Specializing function \"A<int>::f\" requires \"template<>\" syntax\n"
     "t.cpp(4):E0520795:Specializing member \"A<int>::n\" requires \"template<>\" syntax\n",
     2, "--no_old_specializations"},
    {"a member of a class instance declared without \"template <>\": under "
     "no_old_specializations as its definition; a plain class's member is no specialization",
     "template <class T> struct A { int f(); };\nint A<int>::f();\n"
     "struct B { int g(); };\nint B::g();\n",
     "t.cpp(2):E0520795:Specializing function \"A<int>::f\" requires \"template<>\" syntax\n"
     "t.cpp(4):E0520392:Member function \"B::g\" may not be redeclared outside its class\n",
     2, "--no_old_specializations"},
    {"a member of a class instance declared without \"template <>\" in strict mode",
     "template <class T> struct A { int f(); };\nint A<int>::f();\n",
     "t.cpp(2):E0520799:Specializing function \"A<int>::f\" without \"template<>\" syntax is "
     "nonstandard\n",
     2, "--strict"},
    {"a member of a class instance defined without \"template <>\" in strict mode",
     "template <class T> struct A { struct In { int g(); }; };\n"
     "int A<int>::In::g() { return 1; }\n",
     "t.cpp(2):E0520799:Specializing function \"A<int>::In::g\" without \"template<>\" syntax is "
     "nonstandard\n",
     2, "--strict"},
    {"an instance of a namespace's class template is named with its namespace",
     "namespace Q { template <class T> struct A { T v; }; }\nQ::A<int> a;\nint x = a.w;\n",
     "t.cpp(3):E0520136:Class \"Q::A<int>\" has no field \"w\"\n", 2},
    {"instances of two function templates that match a call alike are named as written",
     "template <class T> int k(T, int) { return 1; }\ntemplate <class T> int k(int, T) { return 2; }\n"
     "int main() { return k(1, 2); }\n",
     "t.cpp(3):E0520308:More than one instance of function template \"k\" matches the argument list:\n"
     "            Function \"k<int>(int, int)\"\n"
     "            Function \"k<int>(int, int)\"\n"
     "            Argument types are: (int, int)\n", 2},
    {"a friend class template names the template of the class's namespace, not a global one",
     "template <class U> struct Opener { template <class T> static int open(const T &b) { return b.secret; } };\n"
     "namespace N {\n"
     "class Box { int secret; public: Box() : secret(1) {} template <class U> friend class Opener; };\n"
     "}\n"
     "int main() { N::Box b; return ::Opener<int>::open(b); }\n",
     "t.cpp(1):E0520265:Member \"N::Box::secret\" (declared at line 3) is inaccessible\n"
     "          Instantiation of function \"Opener<int>::open<N::Box>(const Box &)\" at line 5\n", 2},
    {"a friend naming one instance of a function template befriends that instance alone",
     "class Box;\ntemplate <class T> int f(T t, const Box &b);\n"
     "class Box { int secret; public: Box() : secret(1) {} friend int f<int>(int, const Box &); };\n"
     "template <class T> int f(T t, const Box &b) { return t + b.secret; }\n"
     "int main() { Box b; return f(1, b) + f('c', b); }\n",
     "t.cpp(4):E0520265:Member \"Box::secret\" (declared at line 3) is inaccessible\n"
     "          Instantiation of function \"f<char>(char, const Box &)\" at line 5\n", 2},
    {"a friend instance is the one its template arguments make, not every instance of those "
     "parameter types",
     "class Box;\ntemplate <class T> int f(int t, const Box &b);\n"
     "class Box { int secret; public: Box() : secret(1) {} friend int f<char>(int, const Box &); };\n"
     "template <class T> int f(int t, const Box &b) { return t + b.secret; }\n"
     "int main() { Box b; return f<char>(1, b) + f<int>(2, b); }\n",
     "t.cpp(4):E0520265:Member \"Box::secret\" (declared at line 3) is inaccessible\n"
     "          Instantiation of function \"f<int>(int, const Box &)\" at line 5\n", 2},
    {"friend instances of another class's member function templates befriend those instances alone",
     "class Box;\n"
     "struct Other { template <class T> int g(T t, const Box &b); template <class T> static int h(const Box &b); };\n"
     "class Box { int secret; public: Box() : secret(5) {}\n"
     "  friend int Other::g<int>(int, const Box &); friend int Other::h<char>(const Box &); };\n"
     "template <class T> int Other::g(T t, const Box &b) { return t + b.secret; }\n"
     "template <class T> int Other::h(const Box &b) { return b.secret * 2; }\n"
     "int main() { Box b; Other o; return o.g(1, b) + Other::h<char>(b) + o.g('c', b) + Other::h<int>(b); }\n",
     "t.cpp(5):E0520265:Member \"Box::secret\" (declared at line 3) is inaccessible\n"
     "          Instantiation of function \"Other::g<char>(char, const Box &)\" at line 7\n"
     "t.cpp(6):E0520265:Member \"Box::secret\" (declared at line 3) is inaccessible\n"
     "          Instantiation of function \"Other::h<int>(const Box &)\" at line 7\n", 2},
    {"\"__declspec\" outside Microsoft mode is a name: the function template names nothing",
     "template <class T> __declspec(noinline) T twice(T v) { return v + v; }\n"
     "int g() { return twice(3); }\n",
     "t.cpp(1):E0520065:Expected a \";\"\n"
     "t.cpp(2):E0520020:Identifier \"twice\" is undefined\n",
     2},
    {"explicit specializations through a namespace that name no class template instance",
     "namespace N { struct X {}; template <class T> struct A { int v; }; }\n"
     "template <> struct N::X { int a; };\n"
     "template <> struct N::Nope<int> { int a; };\n"
     "template <> struct N::A { int a; };\n"
     "template <> struct M::A<int> { int a; };\n"
     "int z;\n",
     "t.cpp(2):E0520792:Class \"N::X\" is not an entity that can be explicitly specialized\n"
     "t.cpp(3):E0520801:\"Nope\" is not a class or function template name in the current scope\n"
     "t.cpp(4):E0520792:Class template \"N::A\" is not an entity that can be explicitly specialized\n"
     "t.cpp(5):E0520020:Identifier \"M\" is undefined\n",
     2},
    {"strict mode: the first explicit specialization of a template outside its namespace",
     "namespace N { template <class T> struct A { int v; }; template <class T> struct B { struct In { int v; }; };\n"
     "template <> struct B<char>; }\n"
     "template <> struct N::A<int> { int a; };\n"
     "template <> struct N::A<char> { int a; };\n"
     "template <> struct N::B<int>::In { int a; };\n"
     "template <> struct N::B<char> { int a; };\n",
     "t.cpp(3):E0521204:The initial explicit specialization of class template \"N::A\" must be declared in "
     "the namespace containing the template\n",
     2, "--strict"},
    {"explicit instantiations of members of a class instance: twice, \"extern\" after, no such "
     "member, no such parameter types, a static data member twice",
     "template <class T> struct Two { int get() const { return 9; } static int s; };\n"
     "template <class T> int Two<T>::s = 5;\n"
     "template int Two<int>::get() const;\n"
     "template int Two<int>::get() const;\n"
     "extern template int Two<int>::get() const;\n"
     "template int Two<int>::nope() const;\n"
     "template int Two<int>::get(char) const;\n"
     "template int Two<char>::s;\n"
     "template int Two<char>::s;\n",
     "t.cpp(4):E0520760:Function \"Two<int>::get\" explicitly instantiated more than once\n"
     "t.cpp(5):E0521601:\"extern template\" cannot follow explicit instantiation of function \"Two<int>::get\"\n"
     "t.cpp(6):E0520135:Class \"Two<int>\" has no member \"nope\"\n"
     "t.cpp(7):E0520147:Declaration is incompatible with function \"Two<int>::get() const\" (declared at "
     "line 1)\n"
     "t.cpp(9):E0520760:Member \"Two<char>::s\" explicitly instantiated more than once\n",
     2},
    {"\"extern\" before a template declaration, which is still declared",
     "extern template <class T> T f(T v) { return v; }\nint g() { return f(1); }\n",
     "t.cpp(1):E0520481:Invalid storage class for a template declaration\n", 2},
    {"a member template's instance of a class instance specialized with one \"template <>\" "
     "too few, and a plain class's with one too many",
     "template <class T> struct Outer {\n  template <class U> struct Tm { U u; };\n  template <class U> int f(U u) { return 1; }\n};\n"
     "template <> int Outer<int>::f<char>(char) { return 2; }\n"
     "template <> template <> struct Outer<int>::Tm<long> { long w; };\n"
     "template <> struct Outer<int>::Tm<short> { short w; };\n"
     "struct S { template <class U> int g(U u) { return 1; } };\n"
     "template <> template <> int S::g<char>(char) { return 2; }\n",
     "t.cpp(5):E0520776:Template nesting depth does not match the previous declaration of "
     "function template \"Outer<int>::f\"\n"
     "t.cpp(7):E0520776:Template nesting depth does not match the previous declaration of "
     "class template \"Outer<int>::Tm\"\n"
     "t.cpp(9):E0520776:Template nesting depth does not match the previous declaration of "
     "function template \"S::g\"\n",
     2},
    {"members that are no templates of class instances nested in instances, and of explicitly "
     "specialized member classes, specialized with a \"template <>\" too many or too few",
     "template <class T> struct A {\n  struct In { int f(); struct Deep { int g(); }; };\n"
     "  template <class U> struct Tm { int h(); static int m; };\n};\n"
     "template <> template <> int A<int>::In::f() { return 2; }\n"
     "template <> template <> int A<int>::In::Deep::g() { return 2; }\n"
     "template <> int A<int>::Tm<char>::h() { return 2; }\n"
     "template <> int A<int>::Tm<char>::m = 3;\n"
     "template <class T> struct O { struct N { struct D { int g(); }; }; };\n"
     "template <> struct O<int>::N { struct D { int g(); }; };\n"
     "template <> int O<int>::N::D::g() { return 1; }\n"
     "template <class T> struct P { template <class U> struct I { struct D { int g(); }; }; };\n"
     "template <> template <> struct P<int>::I<char> { struct D { int g(); }; };\n"
     "template <> int P<int>::I<char>::D::g() { return 1; }\n",
     "t.cpp(5):E0520776:Template nesting depth does not match the previous declaration of "
     "function \"A<int>::In::f\"\n"
     "t.cpp(6):E0520776:Template nesting depth does not match the previous declaration of "
     "function \"A<int>::In::Deep::g\"\n"
     "t.cpp(7):E0520776:Template nesting depth does not match the previous declaration of "
     "function \"A<int>::Tm<char>::h\"\n"
     "t.cpp(8):E0520776:Template nesting depth does not match the previous declaration of "
     "member \"A<int>::Tm<char>::m\"\n"
     "t.cpp(11):E0520776:Template nesting depth does not match the previous declaration of "
     "function \"O<int>::N::D::g\"\n"
     "t.cpp(14):E0520776:Template nesting depth does not match the previous declaration of "
     "function \"P<int>::I<char>::D::g\"\n",
     2},
    {"members of nested class instances specialized with one \"template <>\" for each instance "
     "around them, members of explicitly specialized member classes with none",
     "template <class T> struct A {\n  struct In { struct Deep { int g(); }; };\n"
     "  template <class U> struct Tm { int h(); static int m; };\n};\n"
     "template <class T> int A<T>::In::Deep::g() { return 1; }\n"
     "template <class T> template <class U> int A<T>::Tm<U>::h() { return 2; }\n"
     "template <class T> template <class U> int A<T>::Tm<U>::m = 3;\n"
     "template <> int A<int>::In::Deep::g() { return 10; }\n"
     "template <> template <> int A<int>::Tm<char>::h() { return 20; }\n"
     "template <> template <> int A<int>::Tm<char>::m = 30;\n"
     "template <class T> struct O { struct N { struct D { int g(); }; }; };\n"
     "template <> struct O<int>::N { struct D { int g(); }; };\n"
     "int O<int>::N::D::g() { return 1; }\n"
     "int f() { A<int>::In::Deep d; A<int>::Tm<char> t; O<int>::N::D o;\n"
     "  return d.g() + t.h() + A<int>::Tm<char>::m + A<long>::Tm<char>::m + o.g(); }\n",
     "", 0},
    {"qualified names of function template declarations that name no class or namespace, or a "
     "namespace or the global scope that declares no such name",
     "template <class T> int Unknown::f(T) { return 1; }\nnamespace N { namespace M {} }\n"
     "template <class T> int N::f(T) { return 1; }\nint x;\n"
     "template <class T> int x::f(T) { return 1; }\n"
     "template <class T> int ::g(T) { return 1; }\n"
     "template <class T> int N::M::h(T);\n"
     "template <class T> int N::Q::h(T) { return 1; }\n",
     "t.cpp(1):E0520276:Name followed by \"::\" must be a class or namespace name\n"
     "t.cpp(3):E0520135:Namespace \"N\" has no member \"f\"\n"
     "t.cpp(5):E0520276:Name followed by \"::\" must be a class or namespace name\n"
     "t.cpp(6):E0520282:The global scope has no \"g\"\n"
     "t.cpp(7):E0520135:Namespace \"N::M\" has no member \"h\"\n"
     "t.cpp(8):E0520020:Identifier \"Q\" is undefined\n",
     2},
    {"function templates defined through the namespace or \"::\" that declares them",
     "namespace N { template <class T> int h(T); }\n"
     "template <class T> int N::h(T v) { return v + 1; }\n"
     "template <class T> int twice(T);\ntemplate <class T> int ::twice(T v) { return v * 2; }\n"
     "int f() { return N::h(4) + twice(5) + twice('a'); }\n",
     "", 0},
    {"default arguments given only on a separate declaration, used in the definition's body",
     "template <class T> T f(T v, int k = 7);\n"
     "template <class T> T f(T v, int k) { return v > 100 ? v + k : f(v * 3); }\n"
     "struct S { template <class T> T g(T v, int k = 2); };\n"
     "template <class T> T S::g(T v, int k) { return v < 10 ? g(v + k) : v; }\n"
     "int h() { S s; return f(2) + f(200, 20) + (int)f(2.5) + s.g(1) + (int)s.g(3L, 4); }\n",
     "", 0},
    {"\"inline\" on a static data member defined outside its class and on the explicit "
     "specialization of a class template's static data member",
     "struct B { static int n; };\ninline int B::n = 3;\n"
     "template <class T> struct A { static int n; };\ntemplate <class T> int A<T>::n = 1;\n"
     "template <> inline int A<int>::n = 5;\n",
     "t.cpp(2):E0520325:Inline specifier allowed on function declarations only\n"
     "t.cpp(5):E0520325:Inline specifier allowed on function declarations only\n",
     2, "", "-pedantic-errors"},
    {"an explicit specialization after a header with parameters",
     "template <class T> struct Outer {\n  template <class U> struct Tm { U u; };\n  template <class U> int f(U u) { return 1; }\n};\n"
     "template <class T> template <> int Outer<T>::f<char>(char) { return 2; }\nint x;\n",
     "t.cpp(5):E0520788:A template declaration containing a template parameter list may not be "
     "followed by an explicit specialization declaration\n",
     2},
    {"member templates of a class instance specialized after their instances were used",
     "template <class T> struct Outer {\n  template <class U> struct Tm { U u; };\n  template <class U> int f(U u) { return 1; }\n};\n"
     "Outer<int>::Tm<char> x;\nint g() { Outer<int> o; return o.f('c'); }\n"
     "template <> template <> struct Outer<int>::Tm<char> { char w; };\n"
     "template <> template <> int Outer<int>::f<char>(char) { return 2; }\n"
     "template <> template <class U> struct Outer<int>::Tm { U w; };\n",
     "t.cpp(7):E0520793:Explicit specialization of class \"Outer<int>::Tm<char>\" must precede "
     "its first use\n"
     "t.cpp(8):E0521449:Explicit specialization of function \"Outer<int>::f<char>\" must precede "
     "its first use ()\n"
     "t.cpp(9):E0520789:Explicit specialization of class template \"Outer<int>::Tm\" must "
     "precede the first use of class \"Outer<int>::Tm<char>\"\n",
     2},
    {"member template instances of class instances and of a plain class specialized, declared "
     "before they are defined",
     "template <class T> struct Outer {\n  template <class U> struct Tm { U u; };\n  template <class U> int f(U u) { return 1; }\n};\n"
     "template <> template <> int Outer<int>::f<char>(char);\n"
     "template <> template <> struct Outer<int>::Tm<char> { int w; };\n"
     "template <> template <> int Outer<int>::f(long) { return 3; }\n"
     "template <> template <> int Outer<int>::f<char>(char c) { return c; }\n"
     "struct S { template <class U> int g(U u) { return 1; } };\n"
     "template <> int S::g<char>(char) { return 2; }\n"
     "int h() { Outer<int>::Tm<char> t; t.w = 1; Outer<int> o; S s; return t.w + o.f('a') + o.f(1L) + s.g('b'); }\n",
     "", 0},
    {"explicit non-type arguments of parameters typed by earlier parameters (a pointer to a "
     "member of the class argument, \"T N\"), in member templates, and an enclosing instance's "
     "address and reference parameters given on as arguments",
     "struct B { void t(int); };\n"
     "template <class T, void (T::*M)(int)> int bind(T *o) { return 1; }\n"
     "struct D { template <class T, void (T::*M)(int)> static int bind(T *o) { return 2; } };\n"
     "template <class T, T N> T add(T v) { return v + N; }\n"
     "void g(int);\n"
     "template <void (*F)(int)> void stub(void *, int a) { F(a); }\n"
     "template <void (*F)(int)> int bind() { void (*p)(void *, int) = &stub<F>; return p != 0; }\n"
     "template <class T, void (T::*M)(int)> void mstub(void *o, int a) { (static_cast<T *>(o)->*M)(a); }\n"
     "template <class T, void (T::*M)(int)> int mbind(T *o) { void (*p)(void *, int) = &mstub<T, M>, (*q)(void *, int) = p; return q != 0; }\n"
     "int n;\n"
     "template <int &R> int get() { return R; }\n"
     "template <int &R> int get2() { return get<R>(); }\n"
     "int f(B *b) { return bind<B, &B::t>(b) + D::bind<B, &B::t>(b) + add<char, 3>('a') + bind<&g>() + mbind<B, &B::t>(b) + get2<n>(); }\n",
     "", 0},
    {"an explicit pointer-to-member argument of another class or of another function type than "
     "the parameter's earlier type argument gives",
     "struct B { void t(int); int u(int); };\n"
     "struct C { void t(int); };\n"
     "template <class T, void (T::*M)(int)> int bind(T *o) { return 1; }\n"
     "int f(B *b) { return bind<B, &C::t>(b) + bind<B, &B::u>(b); }\n",
     "t.cpp(4):E0520304:No instance of function template \"bind\" matches the argument list\n"
     "            Argument types are: (B *)\n"
     "t.cpp(4):E0520304:No instance of function template \"bind\" matches the argument list\n"
     "            Argument types are: (B *)\n",
     2},
    {"a member template whose result type is broken declares no instance a call can reach",
     "template <int R, int C> struct Mat {\n"
     "  double m[R][C];\n"
     "  template <int K> Mat<int, K> operator*(const Mat<C, K> &o) const { Mat<R, K> r; return r; }\n"
     "};\n"
     "int main() {\n  Mat<2, 3> m; Mat<3, 2> t;\n  m * t;\n  return 0;\n}\n",
     "t.cpp(3):E0520254:Type name is not allowed\n"
     "t.cpp(7):E0520349:No operator \"*\" matches these operands\n"
     "            Operand types are: Mat<2, 3> * Mat<3, 2>\n",
     2},
    {"member templates and a namespace's template hide a file-scope template of their name",
     "template <class T> int pick(T) { return 1; }\n"
     "struct D { template <class T> static int pick(T) { return 2; } int g() { return pick(1) + ::pick(1); } };\n"
     "namespace M { template <class T> int pick(T) { return 3; } int h() { return pick<long>(1); } }\n"
     "int f() { D d; return D::pick<int>(1) + d.pick<char>('a') + d.g() + M::h() + pick<int>(0); }\n",
     "", 0},
    {"instances named in messages show their type arguments with their namespaces and classes",
     "namespace Q { struct B {}; enum E { e1 }; template <class T> struct C {};\n"
     "template <class T> struct A { struct In { private: int q; }; template <class U> struct Tm { private: int r; }; "
     "private: int p; }; }\n"
     "template <class T> int f(T) { return 0; }\ntemplate int f(Q::B);\ntemplate int f(Q::B);\n"
     "int use() {\n"
     "  Q::A<Q::B> a; Q::A<Q::C<Q::B> > c; Q::A<Q::E *> e; Q::A<Q::B>::In n; Q::A<Q::B>::Tm<Q::C<int> > m;\n"
     "  return a.p + c.p + e.p + n.q + m.r;\n}\n",
     "t.cpp(5):E0520760:Function \"f<Q::B>\" explicitly instantiated more than once\n"
     "t.cpp(8):E0520265:Member \"Q::A<Q::B>::p\" (declared at line 2) is inaccessible\n"
     "t.cpp(8):E0520265:Member \"Q::A<Q::C<Q::B> >::p\" (declared at line 2) is inaccessible\n"
     "t.cpp(8):E0520265:Member \"Q::A<enum Q::E *>::p\" (declared at line 2) is inaccessible\n"
     "t.cpp(8):E0520265:Member \"Q::A<Q::B>::In::q\" (declared at line 2) is inaccessible\n"
     "t.cpp(8):E0520265:Member \"Q::A<Q::B>::Tm<Q::C<int> >::r\" (declared at line 2) is inaccessible\n",
     2},
    {"defaults given on an earlier declaration of a class template are merged with a later "
     "one's (type, non-type and template template parameters; a later default read with the "
     "first declaration's parameter names)",
     "template <class T, class U = int> struct A;\ntemplate <class T, class U> struct A { T t; U u; };\n"
     "template <class T, class U> struct B;\ntemplate <class T, class U = short> struct B;\n"
     "template <class T = char, class U> struct B { T t; U u; };\n"
     "template <class P, class Q> struct X;\ntemplate <class T, class U = T *> struct X { T t; U u; };\n"
     "template <class T, int N = 3> struct Arr;\ntemplate <class T, int N> struct Arr { T v[N]; };\n"
     "template <class T> struct Box { T b; };\n"
     "template <template <class> class C = Box> struct H;\n"
     "template <template <class> class C> struct H { C<int> held; };\n"
     "A<char> a;\nB<> b;\nX<int> x;\nArr<char> arr;\nH<> h;\n"
     "int check[sizeof a == 8 && sizeof b == 4 && sizeof arr == 3 && sizeof h == 4 ? 1 : -1];\n"
     "int *p = x.u;\n",
     "", 0},
    {"a default template argument given again on a redeclaration, a default left out before "
     "one given on the merged list, a default function argument given again on a function "
     "template's definition",
     "template <class T, class U = int> struct A;\ntemplate <class T, class U = int> struct A { };\n"
     "template <class T, class U> struct C;\ntemplate <class T = int, class U> struct C;\n"
     "C<char> c;\n"
     "template <class T> int f(T, int = 1);\ntemplate <class T> int f(T a, int b = 2) { return b; }\n",
     "t.cpp(2):E0520307:Redefinition of default argument\n"
     "t.cpp(4):E0520306:Default argument not at end of parameter list\n"
     "t.cpp(5):E0520442:Too few arguments for class template \"C\"\n"
     "t.cpp(7):E0520307:Redefinition of default argument\n",
     2},
    {"template template parameters deduced from a call's argument (by reference, by const "
     "reference, through a pointer, through a base class, given explicitly) and from a partial "
     "specialization's argument list",
     "template <class T> struct V { T v; };\ntemplate <class T> struct W { T w[2]; };\n"
     "template <template <class> class C, class T> int byref(C<T> &c) { return sizeof(T); }\n"
     "template <template <class> class C, class T> int bycref(const C<T> &c) { return 1; }\n"
     "template <template <class> class C, class T> int byptr(C<T> *c) { return 2; }\n"
     "template <class T> struct S { enum { k = 0 }; };\n"
     "template <template <class> class C> struct S<C<int> > { enum { k = 1 }; };\n"
     "struct D : V<short> { };\n"
     "int a[S<V<int> >::k == 1 && S<W<int> >::k == 1 && S<V<char> >::k == 0 ? 1 : -1];\n"
     "int f() { V<int> v; W<char> w; D d; return byref(v) + bycref(w) + byptr(&v) + byref(d) + byref<V>(v); }\n",
     "", 0},
    {"a template template parameter deduced as two templates, or as a template of other "
     "parameters, matches nothing",
     "template <class T> struct V { T v; };\ntemplate <class T> struct W { T w[2]; };\n"
     "template <class T, class U> struct P { T t; U u; };\n"
     "template <template <class> class C, class T> int two(C<T> &, C<T> &) { return 1; }\n"
     "template <template <class> class C, class T> int one(C<T> &) { return 2; }\n"
     "int f() { V<int> v; W<int> w; P<int, int> p; return two(v, w) + one(p); }\n",
     "t.cpp(6):E0520304:No instance of function template \"two\" matches the argument list\n"
     "            Argument types are: (V<int>, W<int>)\n"
     "t.cpp(6):E0520304:No instance of function template \"one\" matches the argument list\n"
     "            Argument types are: (P<int, int>)\n",
     2},
    {"a virtual member function template, member and friend templates of a local class, a "
     "partial specialization whose arguments are its own parameters",
     "struct M {\n  template <class T> virtual int f(T) { return 1; }\n};\n"
     "int g() {\n  struct L {\n    template <class T> int h(T) { return 2; }\n"
     "    template <class T> friend int k(T);\n  };\n  return 0;\n}\n"
     "template <class T, class U> struct P { };\ntemplate <class T, class U> struct P<T, U> { };\n"
     "P<int, char> p;\n",
     "t.cpp(2):E0520774:\"virtual\" is not allowed in a function template declaration\n"
     "t.cpp(6):E0520437:Template declaration is not allowed here\n"
     "t.cpp(7):E0520978:A template friend declaration cannot be declared in a local class\n"
     "t.cpp(12):E0520840:A template argument list is not allowed in a declaration of a primary "
     "template\n",
     2},
    {"array bounds written as expressions of non-type parameters take explicit arguments",
     "template <int N> int f(int (&a)[N + 1]);\ntemplate <int N, class T> int g(T (&)[N * 2 - 1]);\n"
     "template <int N> int h(char (&)[N > 2 && N < 5 ? N : 1]);\n"
     "template <int N> struct A {};\ntemplate <int N> int m(A<N + 1>);\n"
     "int a[3]; short s[5]; char c[4];\n"
     "int x = f<2>(a) + g<3>(s) + h<4>(c) + m<2>(A<3>());\n",
     "", 0},
    {"an array bound written as an expression of a parameter deduces nothing",
     "template <int N> int f(int (&a)[N + 1]);\nint a[3];\nint x = f(a);\nint y = f<3>(a);\n",
     "t.cpp(3):E0520304:No instance of function template \"f\" matches the argument list\n"
     "            Argument types are: (int [3])\n"
     "t.cpp(4):E0520304:No instance of function template \"f\" matches the argument list\n"
     "            Argument types are: (int [3])\n",
     2},
    {"a parameter deduced from one array bound fixes another written as its expression",
     "template <int N> int k(int (*p)[N * 2], int (&q)[N]);\nint b6[6], b8[8], b4[4];\n"
     "int x = k(&b8, b4);\nint y = k(&b6, b4);\n",
     "t.cpp(4):E0520304:No instance of function template \"k\" matches the argument list\n"
     "            Argument types are: (int (*)[6], int [4])\n",
     2},
    {"a partial specialization's argument written as an expression of its parameters is shown "
     "as an expression in 838, 839 and 842",
     "template <int M, int N> struct P {};\ntemplate <int N> struct P<N, N * 2> {};\n"
     "template <int N> struct P<1, N> {};\nP<1, 2> p;\n"
     "template <int N, int U> struct P<N, N + 1> {};\n",
     "t.cpp(4):E0520838:More than one partial specialization matches the template argument list "
     "of class \"P<1, 2>\"\n"
     "            \"P<1, N>\"\n"
     "            \"P<N, <expression> >\"\n"
     "t.cpp(5):E0520842:Nontype \"U\" is not used in or cannot be deduced from the template "
     "argument list of class template \"P<N, <expression> >\"\n",
     2},
    {"\"typename T::m\" in an instance whose argument's m is a data member or a function, or "
     "that has no m",
     "struct S { int member; static int f(); };\nstruct E {};\n"
     "template <class T> struct W { typename T::member m; };\nW<S> w;\n"
     "template <class T> struct X { typedef typename T::gone g; };\nX<E> x;\n"
     "template <class T> int call(T) { typename T::f *p = 0; return p != 0; }\nint k = call(S());\n",
     "t.cpp(3):E0520757:Member \"S::member\" is not a type name\n"
     "          Instantiation of class \"W<S>\" at line 4\n"
     "t.cpp(5):E0520135:Class \"E\" has no member \"gone\"\n"
     "          Instantiation of class \"X<E>\" at line 6\n"
     "t.cpp(7):E0520757:Function \"S::f\" is not a type name\n"
     "          Instantiation of function \"call<S>(S)\" at line 8\n",
     2},
};

// Takes one row through qkfront and checks its messages and its exit code. Both checks are
// non-fatal, so a row whose text differs still shows whether its exit code was right, and the
// caller's loop goes on to the next row.
void expect_class_template(const a_class_template_case &c) {
  // Made anew in each call, so a row starts without the t.cpp of the row before it.
  a_scratch_folder dir;
  // The file has the same name for each row, and the command names it without its folder. That is
  // why the expected texts can begin with "t.cpp(1):" wherever the scratch folder lies.
  write_file_text(dir.file("t.cpp"), c.source);
  // Mode "used": the instances' bodies are read here (no prelinker assigns them).
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n --instantiate=used ") + c.options + " t.cpp");
  // The source is printed along with the title, so the line numbers in the two differing texts can
  // be followed without looking the row up in the table.
  EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
  // Needed beside the text comparison: for a row that expects no messages, a run that ended early
  // without a word would match the empty text, and the exit code is what gives it away.
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

// Needs neither g++ nor the tools that build and run programs, since it looks at messages and exit
// codes alone. It therefore has no skip, unlike the tests that compare with g++, and covers the
// table on machines without those tools.
TEST(ClassTemplates, DeclarationsAndInstancesGiveTheirMessagesAndExitCodes) {
  // The loop does not stop at a failing row, so one run lists the rows that differ. This is useful
  // after a change to a message that many rows share.
  for (const a_class_template_case &c : class_template_cases)
    expect_class_template(c);
}

// Holds the table itself to account: a row written to match a wrong answer of qkfront fails here
// when g++ judges the program otherwise. Acceptance is compared and not the wording, because the
// two compilers phrase their messages differently.
TEST(ClassTemplates, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP returns from the test and records it as skipped. A machine without g++ therefore
  // does not report an agreement that was not checked.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Walks the same table as the test above, so a new row is checked against g++ without being
  // entered a second time.
  for (const a_class_template_case &c : class_template_cases) {
    // The row's qkfront options are not passed on. A row whose error comes from such an option,
    // like "--strict" or a lowered limit, must therefore hold a program that g++ refuses by
    // itself. The recursion rows with a limit of 5 meet this because their recursion has no end at
    // any limit: F<N - 1> goes on below zero.
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

// Sizes and offsets do not show in messages, so the program folds them into its exit status. It is
// built twice, by g++ as the reference and by the tools under test, and the two statuses are
// compared. The literal checked at the end pins the number as well, so two runs that went wrong in
// the same way are not taken for agreement.
TEST(ClassTemplates, InstanceLayoutsMatchGppBuild) {
  // A wider condition than gpp_installed(): the program has to be built by two toolchains and run,
  // so g++ alone is not enough.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // One folder serves both builds. They write below it under different names, "ref" and "ours", so
  // neither overwrites what the other made.
  a_scratch_folder dir;
  // Pair<char> leaves B to its default Arr<A, 2>, which names the earlier parameter and so becomes
  // Arr<char, 2>. The last elements, p.second.v[1] and b.v[2], are written and read back, so a
  // member at a wrong offset or an array that is too short can change the result and not just a
  // wrong sizeof.
  write_file_text(dir.file("p.cpp"),
                  "template <class T, int N = 4> struct Arr { T v[N]; };\n"
                  "template <class A, class B = Arr<A, 2> > struct Pair { A first; B second; };\n"
                  "Pair<char> p;\nArr<short, 3> b;\n"
                  "int main() {\n  p.first = 1;\n  p.second.v[1] = 5;\n  b.v[2] = 7;\n"
                  "  return sizeof(Pair<char>) * 10 + sizeof b + p.second.v[1] + b.v[2] +\n"
                  "         sizeof(Pair<double, int>);\n}\n");
  // Both begin at 0, so if neither run stored a status the comparison of the two would still hold.
  // The check against a nonzero literal further down would not.
  int expected_status = 0, status = 0;
  // The "--reference" run comes first and has its own status variable. The same p.cpp is given to
  // both runs, so a difference can only come from how it was built.
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  // The same call without "--reference" and with another output name, which builds p.cpp with the
  // tools in qk_bin_dir().
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  // The streamed file is read only when the comparison fails, since gtest evaluates the message on
  // failure alone. It then shows what the run had to say about a build that broke, which a bare
  // pair of numbers would not.
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // sizeof(Pair<char>) is 1 + 2 = 3 and counts ten times, 30. Arr<short, 3> adds 6, the two stored
  // values add 5 and 7, and Pair<double, int> adds 12: 30 + 6 + 5 + 7 + 12 = 60. The 12 holds
  // because a double in a struct is aligned to 4 bytes on this target; with 8-byte alignment it
  // would be 16 and the sum 64.
  EXPECT_EQ(status, 60);
}

// Checks instances that are first needed inside another instance: twice<T> calls maxof, so reading
// twice<int> and twice<double> has to bring their own maxof instances into the output. If such a
// second step were left out, the program would not link.
TEST(FunctionTemplates, InstancesCalledFromInstancesMatchGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // maxof<double> and maxof<int> are wanted by main and again by the two instances of twice, so
  // they must be shared and not defined twice. first deduces char from the array buf, which decays
  // to a pointer when the parameter is a "T *".
  write_file_text(dir.file("p.cpp"),
                  "template <class T> T maxof(T a, T b) { return a > b ? a : b; }\n"
                  "template <class T> T *first(T *p, int n) { return n > 0 ? p + 1 : 0; }\n"
                  "template <class T> T twice(T v) { return maxof(v, v) * 2; }\n"
                  "int main() {\n  int x = 3, y = 9;\n  double d = maxof(1.5, 2.5);\n"
                  "  char buf[4] = {1, 2, 3, 4};\n  char *c = first(buf, 2);\n"
                  "  return maxof(x, y) * 10 + (int)d + *c + twice(x) + (int)twice(0.75);\n}\n");
  // The literal at the end is chosen below 256. A larger sum would reach the test cut to the eight
  // bits of an exit status.
  int expected_status = 0, status = 0;
  // g++ compiles the same text here, so the program has to remain valid for both compilers when a
  // call is added to it.
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  // Compared before the literal: if this one holds and the literal fails, the two compilers agree
  // and the number written in the test is what needs another look.
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // maxof(3, 9) * 10 is 90, (int)2.5 is 2 and *first(buf, 2) is buf[1], 2. twice(3) is maxof(3, 3)
  // * 2 = 6, and twice(0.75) is 1.5, cut to 1. The sum is 90 + 2 + 2 + 6 + 1 = 101.
  EXPECT_EQ(status, 101);
}

// Covers three ways a function template gets its arguments or is chosen: written in the call,
// deduced from an array bound, and picked by partial ordering among overloads that match alike.
// The three answers of kind() are weighted by 10, 100 and 1000, so choosing a wrong overload
// changes the status.
TEST(FunctionTemplates, ExplicitArgumentsNonTypeDeductionAndOrderingMatchGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // For the const char pointer s all three overloads of kind match exactly, and "const T *" wins
  // as the most specialized. For the int pointer p it would need an added const, so "T *" wins
  // there. conv and scaled have parameters that appear in no function parameter, so their calls
  // must write them out. count finds N in the type of &arr, a pointer to an array of 7.
  write_file_text(dir.file("p.cpp"),
                  "template <class T> T maxof(T a, T b) { return a > b ? a : b; }\n"
                  "template <class T> int kind(T v) { return 1; }\n"
                  "template <class T> int kind(T *v) { return 2; }\n"
                  "template <class T> int kind(const T *v) { return 3; }\n"
                  "template <int N> int count(int (*a)[N]) { return N; }\n"
                  "template <class T> T conv(double d) { return (T)d; }\n"
                  "template <int N> int scaled(int x) { return x * N; }\n"
                  "int main() {\n  int x = 3;\n  int *p = &x;\n  const char *s = \"a\";\n"
                  "  int arr[7];\n"
                  "  return maxof<double>(1, 2.5) + kind(x) * 10 + kind(p) * 100 + kind(s) * 1000 +\n"
                  "         conv<int>(2.7) + scaled<5>(2) + count(&arr);\n}\n");
  // The reference status matters more than usual here: which overload is the more specialized is a
  // rule of the language, and g++ answers it independently of the literal.
  int expected_status = 0, status = 0;
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  // Both sides are already cut to eight bits here, so the comparison needs no "% 256"; the literal
  // after it does.
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // 3210 stands for the calls of kind: 1 * 10 + 2 * 100 + 3 * 1000. maxof<double> gives 2.5, which
  // makes the whole sum a double, 3231.5, and the return cuts it to 3231; hence the first 2. The
  // others are conv<int>(2.7) = 2, scaled<5>(2) = 10 and count = 7. The exit status keeps 3231 %
  // 256 = 159.
  EXPECT_EQ(status, (3210 + 2 + 2 + 10 + 7) % 256);
}

// Explicit arguments named through namespaces: types ("Q::B", "::Q::A<int>", "const Q::B *")
// and constants ("Q::k"), in calls and in an explicit instantiation.
TEST(FunctionTemplates, ExplicitArgumentsNamedThroughNamespacesMatchGppBuild) {
  // Placed before the folder is made and the source written, so a machine without the tools does
  // no work for this test.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // The blank in "size< ::Q::A<int> >" is needed: in C++98 "<:" is another spelling of "[", so
  // without it the argument list would not be read as one. The explicit instantiation of
  // size<Q::B> and the call size<Q::B>(1) name one instance, which must be defined once. Both Q::B
  // and Q::A<Q::B> are spelled with their namespace, also where one is an argument of the other.
  write_file_text(dir.file("p.cpp"),
                  "namespace Q { struct B { int v[3]; }; template <class T> struct A { T t[2]; };\n"
                  "  const int k = 4; }\n"
                  "template <class T> int size(int add) { return add + (int)sizeof(T); }\n"
                  "template <int N> int times(int x) { return x * N; }\n"
                  "template int size<Q::B>(int);\n"
                  "int main() {\n"
                  "  return size<Q::B>(1) + size< ::Q::A<int> >(2) + size<const Q::B *>(0) +\n"
                  "         size<Q::A<Q::B> >(0) + times<Q::k>(3);\n}\n");
  int expected_status = 0, status = 0;
  // For g++ the names written with and without a leading "::" are the same types, so its build
  // shows whether the tools under test resolve both spellings alike.
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // In the order of the calls: 1 + sizeof(Q::B), which is three ints, gives 13; 2 +
  // sizeof(Q::A<int>), two ints, gives 10; a pointer is 4; Q::A<Q::B> holds two Q::B, 24; and
  // times<Q::k>(3) is 3 * 4 = 12. The sum 63 fits an exit status. Kept apart like this, a wrong
  // size can be traced to its call.
  EXPECT_EQ(status, 13 + 10 + 4 + 24 + 12);
}

// Which specialization was chosen is made visible by giving it other members than the primary
// template: another enumerator value or another size. The sum then differs as soon as one instance
// comes from the wrong body.
TEST(ClassTemplates, PartialSpecializationLayoutsMatchGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // Fact<4> multiplies down to Fact<0>, where the explicit specialization ends the recursion;
  // without it Fact<-1> and so on would be asked for without end. Pair<T, T> has an array of
  // three, so Pair<char, char> measures 3 bytes where the primary would give 2. Vec<T, 0> replaces
  // an array of no elements by one char, and Len<Vec<T, N> > takes N out of the argument's own
  // list.
  write_file_text(dir.file("p.cpp"),
                  "template <class T> struct Is { enum { ptr = 0 }; };\n"
                  "template <class T> struct Is<T *> { enum { ptr = 1 }; };\n"
                  "template <class T> struct Is<const T> { enum { ptr = 10 }; };\n"
                  "template <int N> struct Fact { enum { value = N * Fact<N - 1>::value }; };\n"
                  "template <> struct Fact<0> { enum { value = 1 }; };\n"
                  "template <class T, int N> struct Vec { T v[N]; };\n"
                  "template <class T> struct Vec<T, 0> { char empty; };\n"
                  "template <class T, class U> struct Pair { T a; U b; };\n"
                  "template <class T> struct Pair<T, T> { T both[3]; };\n"
                  "template <class T> struct Len { enum { value = 0 }; };\n"
                  "template <class T, int N> struct Len<Vec<T, N> > { enum { value = N }; };\n"
                  "int main() {\n  Vec<short, 0> e;\n  Pair<char, char> same;\n"
                  "  Pair<char, int> other;\n"
                  "  return Is<int *>::ptr + Is<const int>::ptr * 2 + Fact<4>::value + sizeof e * 3 +\n"
                  "         sizeof same * 5 + sizeof other + Len<Vec<short, 9> >::value +\n"
                  "         Len<int>::value;\n}\n");
  // The two variables are kept apart so that a failure prints both numbers, which shows how far
  // the layouts differ.
  int expected_status = 0, status = 0;
  // The reference build decides the cases where a size depends on padding, such as Pair<char, int>
  // with its three unused bytes.
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  // A mismatch here with a clean run.err points to a wrongly chosen specialization or a wrong
  // layout; text in run.err points to a program that did not get built.
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // Is<int *>::ptr is 1, Is<const int>::ptr * 2 is 20, Fact<4> is 24, sizeof e * 3 is 3, sizeof
  // same * 5 is 15, sizeof other is 8, Len of Vec<short, 9> is 9 and Len<int> is 0. Together that
  // is 1 + 20 + 24 + 3 + 15 + 8 + 9 + 0 = 80.
  EXPECT_EQ(status, 80);
}

// A template template parameter is applied to arguments inside the class that has it, so the
// layout of Holder is known only once both C and T are. The test checks this for a default type,
// for a default template and for a template handed on to another one.
TEST(ClassTemplates, TemplateTemplateParameterLayoutsMatchGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // Holder uses its C twice, with T and with char, so one argument such as Arr1 makes two
  // instances. Fwd does not apply its C itself but passes it on, so the parameter must be replaced
  // by Arr1 before Holder<Arr1, double> is named. Def<> takes both its template and its empty list
  // from the default, Box.
  write_file_text(dir.file("p.cpp"),
                  "template <class T> struct Box { T value; };\n"
                  "template <class T> struct Arr1 { T v[3]; };\n"
                  "template <template <class> class C, class T = int> struct Holder {\n"
                  "  C<T> held;\n  C<char> other;\n};\n"
                  "template <template <class> class C = Box> struct Def { C<short> d; };\n"
                  "template <template <class> class C> struct Fwd { Holder<C, double> h; };\n"
                  "int main() {\n  Holder<Box> a;\n  Holder<Arr1, short> b;\n  Def<> c;\n"
                  "  Fwd<Arr1> f;\n  a.held.value = 5;\n  b.held.v[2] = 7;\n"
                  "  return sizeof a + sizeof b * 3 + sizeof c * 5 + sizeof f * 7 + a.held.value +\n"
                  "         b.held.v[2] + 9;\n}\n");
  // Only the low eight bits of the sum arrive in these variables, for both builds alike. That is
  // why the weights 3, 5 and 7 are applied in the program itself: errors in two sizes are then
  // less likely to cancel.
  int expected_status = 0, status = 0;
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  // Since the sum passes 256, two different sums could in principle give one status. The
  // comparison is a check on the layouts and not a proof of them.
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // Holder<Box> is an int and a char padded to 8. Holder<Arr1, short> is 6 + 3, padded to 10,
  // times 3 is 30. Def<> is a short, times 5 is 10. Fwd<Arr1> is three doubles and three chars,
  // 27, padded to 28 by the 4-byte alignment of double, times 7 is 196. With 5 + 7 + 9 the sum is
  // 265, and 265 - 256 = 9.
  EXPECT_EQ(status, 9);
}

// An instance of a member template depends on two lists at once: its own arguments and those of
// the class around it. The sizes show whether each parameter was replaced from the right list.
TEST(ClassTemplates, MemberClassTemplateLayoutsMatchGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // Tmpl::Pair takes the element type T from the class around it and U and N from its own list, so
  // Tmpl<int> and Tmpl<short> need two different Pair<char, 3>. Inner names itself without
  // arguments in "Inner *self", which stands for the instance being made. t.p.t[2] is the last
  // element before u and is read back after the store.
  write_file_text(dir.file("p.cpp"),
                  "struct Outer {\n  template <class T> struct Inner { T v; Inner *self; };\n"
                  "  Inner<short> i;\n  Inner<char> c;\n};\n"
                  "template <class T> struct Tmpl {\n"
                  "  template <class U, int N> struct Pair { T t[N]; U u; };\n"
                  "  Pair<char, 3> p;\n};\n"
                  "int main() {\n  Outer::Inner<double> x;\n  Tmpl<int> t;\n  Tmpl<short> s;\n"
                  "  t.p.t[2] = 4;\n  x.v = 2.5;\n"
                  "  return sizeof(Outer) + sizeof x * 3 + sizeof t * 5 + sizeof s * 7 + t.p.t[2] +\n"
                  "         (int)x.v;\n}\n");
  int expected_status = 0, status = 0;
  // Inner<double> is one of the types measured, so the reference also settles how a double
  // followed by a pointer is padded.
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // Outer holds two Inner of 8 bytes, 16. Inner<double> is 8 + 4 = 12, times 3 is 36. Tmpl<int> is
  // 12 + 1 padded to 16, times 5 is 80. Tmpl<short> is 6 + 1 padded to 8, times 7 is 56. With
  // t.p.t[2] = 4 and (int)2.5 = 2 the sum is 194. Had T been taken as char from the inner list,
  // both Tmpl sizes would shrink.
  EXPECT_EQ(status, 194);
}

// Looks into the generated IR, since the exit status cannot tell whether an unused instance was
// defined. First an explicit instantiation must define an instance that nothing calls; then
// "extern template" must do the opposite and leave a called one undefined. There is no reference
// build, because the symbol names searched for are those of the tools under test.
TEST(FunctionTemplates, ExplicitInstantiationDefinesAnInstanceHereOrLeavesItToAnotherUnit) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Holds the outputs of two programs, p.cpp below "ours" and q.cpp below "q", so the second build
  // does not touch the IR of the first.
  a_scratch_folder dir;
  // twice<long> is defined by the directive alone, thrice<int> by the call alone. The other
  // combinations, thrice<long> and twice<int>, are asked for nowhere, so they serve as the
  // counterexamples in the searches that follow.
  write_file_text(dir.file("p.cpp"),
                  "template <class T> T twice(T v) { return v * 2; }\n"
                  "template <class T> T thrice(T v) { return v * 3; }\n"
                  "template long twice<long>(long);\n"
                  "int main() { return thrice(2); }\n");
  int status = 0;
  // The output name is a folder: the IR is read afterwards from p.ll inside it. The run has to
  // come before that read.
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  // thrice(2) is 6. This shows that the program was built and run, without which the searches for
  // missing symbols would succeed on an empty text.
  EXPECT_EQ(status, 6) << read_file_text(dir.file("run.err"));
  // Read into a string once and searched several times. Text searches are enough because the
  // symbol of an instance carries its argument types, as the "l" and "i" variants show.
  std::string ir = read_file_text(dir.file("ours") + "/p.ll");
  // "define" separates a body from a mere declaration. long and int are both i32 in the IR, so the
  // result type does not tell the two instances apart and the symbol has to. The "(" at the end
  // keeps a longer symbol with the same beginning from matching. On failure the whole IR is
  // printed.
  EXPECT_NE(ir.find("define i32 @twice__tm__2_l__Fl_l("), std::string::npos) << ir;
  // Searched without "define", so a declaration or a call of the instance would fail the test too.
  // The directive for twice<long> must not spill over to another template with the same argument.
  EXPECT_EQ(ir.find("@thrice__tm__2_l__Fl_l("), std::string::npos);
  // The directive names one instance, and the template's other instances are not wanted by it. As
  // nothing in p.cpp calls twice<int>, no trace of it may be found.
  EXPECT_EQ(ir.find("@twice__tm__2_i__Fi_i("), std::string::npos);
  // "extern template": the instance called here is defined elsewhere.
  write_file_text(dir.file("q.cpp"),
                  "template <class T> T twice(T v) { return v * 2; }\n"
                  "extern template int twice<int>(int);\n"
                  "int main() { return twice(2); }\n");
  // The status is stored but not checked: main calls an instance whose definition is promised by
  // another unit, and this program has no other unit. What matters is the IR written for q.cpp.
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("q.cpp") + "' '" + dir.file("q") + "'",
                     &status);
  // The variable is used again, so from here on the searches are about q.cpp and the text of p.cpp
  // is gone.
  ir = read_file_text(dir.file("q") + "/q.ll");
  // The call in main needs the symbol, so it must appear as a declaration. A search for the bare
  // name would not do, since a definition contains it as well.
  EXPECT_NE(ir.find("declare i32 @twice__tm__2_i__Fi_i("), std::string::npos) << ir;
  // The body of twice is in plain view in q.cpp, so the front end could define twice<int> by
  // itself. "extern template" forbids just that: with a definition here and one in the other unit
  // the instance would exist twice.
  EXPECT_EQ(ir.find("define i32 @twice__tm__2_i__Fi_i("), std::string::npos);
}

TEST(InstantiationPragmas, NamesThatNoPragmaCanInstantiateGiveTheirMessages) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "template <class T> T twice(T v) { return v * 2; }\n"
                  "#pragma instantiate twice\n#pragma instantiate nothing_here\n"
                  "int x;\n#pragma do_not_instantiate x\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err,
            "t.cpp(2):E0520299:Cannot determine which instance of function template \"twice\" is "
            "intended\n"
            "t.cpp(3):E0520484:Invalid explicit instantiation declaration\n"
            "t.cpp(5):E0520485:Variable \"x\" is not an entity that can be instantiated\n");
  EXPECT_EQ(run.exit_code, 2);
}

// A pragma may not name an inline function: a member defined in its class or an instance
// of an inline function template, by its name or by its declaration.
TEST(InstantiationPragmas, InlineFunctionsNamedByAPragmaAreRefused) {
  // Messages and the exit code are the whole result here, so the test needs no toolchain and no
  // skip.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "template <class T> struct A { T v; T get() const { return v; } T out() const; };\n"
                  "template <class T> T A<T>::out() const { return v + 1; }\n"
                  "template <class T> inline T twice(T v) { return v * 2; }\n"
                  "#pragma instantiate A<int>::get\n"
                  "#pragma instantiate long A<long>::get() const\n"
                  "#pragma do_not_instantiate A<char>::get\n"
                  "#pragma instantiate int twice<int>(int)\n"
                  "#pragma instantiate short A<short>::out() const\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err,
            "t.cpp(4):E0520487:Inline function \"A<int>::get\" cannot be explicitly instantiated\n"
            "t.cpp(5):E0520487:Inline function \"A<long>::get\" cannot be explicitly instantiated\n"
            "t.cpp(6):E0520487:Inline function \"A<char>::get\" cannot be explicitly instantiated\n"
            "t.cpp(7):E0520487:Inline function \"twice<int>\" cannot be explicitly instantiated\n");
  EXPECT_EQ(run.exit_code, 2);
}

TEST(InstantiationPragmas, InstantiateDefinesAnUnusedInstanceAndDoNotInstantiateLeavesOneOut) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The IR checked below is the one that this build leaves in the folder, so the status is looked
  // at first.
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"),
                  "template <class T> struct A { T v; T get() const; void unused(); };\n"
                  "template <class T> T A<T>::get() const { return v; }\n"
                  "template <class T> void A<T>::unused() { v = 0; }\n"
                  "template <class T> T twice(T v) { return v * 2; }\n"
                  "#pragma instantiate A<int>::get\n"
                  "#pragma instantiate long A<long>::get() const\n"
                  "#pragma instantiate int twice<int>(int)\n"
                  "#pragma do_not_instantiate long twice<long>(long)\n"
                  "#pragma can_instantiate A<char>\n"
                  "int main() { A<short> s; s.v = 3; return s.get(); }\n");
  int status = 0;
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  // s.get() returns the stored 3. A build that broke, for instance over an instance defined twice,
  // would be seen here before the IR is searched.
  EXPECT_EQ(status, 3) << read_file_text(dir.file("run.err"));
  // The text is searched five times: three searches must find something and two must not. The
  // successful ones also prove that the file was there, which the others could not do.
  std::string ir = read_file_text(dir.file("ours") + "/p.ll");
  EXPECT_NE(ir.find("define i32 @twice__tm__2_i__Fi_i("), std::string::npos) << ir;
  EXPECT_NE(ir.find("define i32 @get__10A__tm__2_iCFv("), std::string::npos) << ir;
  // Searched without "define i32", so this line asks less than the two before it: the symbol of
  // A<long>::get must be present with its opening parenthesis, whether defined or declared.
  EXPECT_NE(ir.find("@get__10A__tm__2_lCFv("), std::string::npos) << ir;
  // The plain word is searched, not a whole symbol, so this covers unused in A<int>, A<long>,
  // A<short> and A<char> at once. It also shows that asking for one member of an instance, or
  // naming the class in can_instantiate, does not bring in its other members.
  EXPECT_EQ(ir.find("unused"), std::string::npos);
  EXPECT_EQ(ir.find("twice__tm__2_l"), std::string::npos);
}

// Compares printed text as well as statuses, because an explicit specialization often differs from
// its template in a value and not in a size. Functions, a member function and a static data member
// are specialized, and a neighbouring instance of each is printed to show that it still follows
// the template.
TEST(FunctionTemplates, ExplicitSpecializationsOfFunctionsAndMembersReplaceTheTemplatesAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // The second specialization of twice writes no argument list, so double has to be deduced from
  // its declared type. kind<char> is declared before it is defined, and the two must be joined as
  // one function. The specializations stand before the first use of their instances, as the
  // language demands; after a use they would be refused. N::size is specialized inside its own
  // namespace.
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "template <class T> T twice(T v) { return v + v; }\n"
                  "template <> int twice<int>(int v) { return v * 100; }\n"
                  "template <> double twice(double v) { return -v; }\n"
                  "template <class T> const char *kind(T) { return \"any\"; }\n"
                  "template <> const char *kind<char>(char);\n"
                  "template <> const char *kind<char>(char) { return \"char\"; }\n"
                  "namespace N {\ntemplate <class T> int size(T) { return sizeof(T); }\n"
                  "template <> int size<long>(long) { return 99; }\n}\n"
                  "template <class T> struct A { T v; T get() const; static int tag; };\n"
                  "template <class T> T A<T>::get() const { return v; }\n"
                  "template <class T> int A<T>::tag = 1;\n"
                  "template <> int A<int>::get() const { return v * 10; }\n"
                  "template <> int A<char>::tag = 7;\n"
                  "int main() {\n"
                  "  printf(\"%d %ld %g %s %s %d %d\\n\", twice(3), twice(4L), twice(2.5), kind((char)'c'),\n"
                  "         kind(1), N::size(1L), N::size((short)1));\n"
                  "  A<int> a;\n  a.v = 4;\n  A<long> b;\n  b.v = 5;\n"
                  "  printf(\"%d %ld %d %d\\n\", a.get(), b.get(), A<int>::tag, A<char>::tag);\n"
                  "  return twice(1) == 100 ? 7 : 1;\n}\n");
  // The statuses are checked along with the output, since a program that printed both lines and
  // then crashed would give the right text.
  int expected_status = 0, status = 0;
  // Here the string that cpp_compile_and_run returns is kept: it is the text the program printed,
  // which the tests before this one did not need.
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // The output of the other build, kept in a variable of its own so that the two texts can be
  // compared whole.
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  // Compared before the texts: if the build under test failed, this line prints run.err, which
  // explains the empty or short text that the later comparison would show.
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // main returns 7 only if twice(1) gives 100, that is, if the int specialization is called; v + v
  // would give 2 and the status 1.
  EXPECT_EQ(status, 7);
  // Compares with what g++'s build printed and not with the literal, so the cause is clear when
  // just one of the two checks fails.
  EXPECT_EQ(ours, expected);
  // First line: 3 * 100 = 300, 4 + 4 = 8 from the template, -2.5 from the deduced specialization,
  // then "char" and "any", 99 for N::size(1L) and 2, the size of a short. Second line: A<int>::get
  // gives 4 * 10 = 40 and A<long>::get the plain 5; tag stays 1 for int and is 7 for char.
  EXPECT_EQ(expected, "300 8 -2.5 char any 99 2\n40 5 1 7\n");
}

// An instance is made because of a call in main, outside the namespaces, yet the names in its body
// belong to the place where the template stands. If the body were read with main's names in view,
// k, h and z would not be found.
TEST(ClassTemplates, TemplatesInNamespacesMatchGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // Each body uses an unqualified name of its namespace: f uses k, get uses h and k, and g uses z
  // from M and k from the N around it. A<T>::out and C::f are defined outside their classes, the
  // first inside N and the second outside it with a qualified name, and both must still see k.
  write_file_text(dir.file("p.cpp"),
                  "namespace N {\n  int k = 5;\n  int h(int x) { return x * 2; }\n"
                  "  template <class T> T f(T x) { return x + k; }\n"
                  "  template <class T> struct A { T v; int get() { return h(v) + k; } int out(); };\n"
                  "  template <class T> int A<T>::out() { return v - k; }\n"
                  "  namespace M {\n    int z = 3;\n"
                  "    template <class T> T g(T x) { return x * z + k; }\n  }\n"
                  "  struct C { int f(); };\n}\n"
                  "int N::C::f() { return k + 1; }\n"
                  "int main() {\n  N::A<int> a;\n  a.v = 7;\n  N::C c;\n"
                  "  return N::f(2) + a.get() + a.out() + N::M::g(4) + (int)N::f(1.5) + c.f();\n}\n");
  int expected_status = 0, status = 0;
  // g++ reads the same names by the same lookup rules, so its status tells whether a name was
  // found in the right scope and not merely found.
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // N::f(2) is 2 + 5 = 7. a.get() is h(7) + 5 = 19 and a.out() is 7 - 5 = 2. N::M::g(4) is 4 * 3 +
  // 5 = 17. N::f(1.5) is 6.5, cut to 6, and c.f() is 5 + 1 = 6. The sum is 7 + 19 + 2 + 17 + 6 + 6
  // = 57.
  EXPECT_EQ(status, 57);
}

// Joins members defined outside their class with member templates and runs them together, because
// both need the parameters of the class and of the member kept apart. Static members are counted
// per instance, so the two Stack instances also show whether their data is separate.
TEST(ClassTemplates, MembersDefinedOutsideTheClassAndMemberTemplatesMatchGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // made starts at 100 in each instance of Stack and grows in push, so Stack<int> and Stack<char>
  // must each have a counter of their own. Pair<T *>::deref is defined outside the class with the
  // specialization's argument list, which is what ties it to the partial specialization and not to
  // the primary. count_if deduces a function pointer type from odd, and fill deduces both T and N
  // from the array of 5 longs.
  write_file_text(dir.file("p.cpp"),
                  "template <class T> struct Stack {\n  T items[8];\n  int top;\n"
                  "  void init() { top = 0; }\n  void push(T v);\n  T pop();\n"
                  "  int size() const { return top; }\n"
                  "  template <class F> int count_if(F pred) const {\n    int n = 0;\n"
                  "    for (int i = 0; i < top; ++i)\n      if (pred(items[i]))\n        ++n;\n"
                  "    return n;\n  }\n  static int made;\n};\n"
                  "template <class T> void Stack<T>::push(T v) { items[top++] = v; ++made; }\n"
                  "template <class T> T Stack<T>::pop() { return items[--top]; }\n"
                  "template <class T> int Stack<T>::made = 100;\n"
                  "template <class T> struct Pair { T a, b; T sum() const; };\n"
                  "template <class T> struct Pair<T *> { T *a; int deref() const; };\n"
                  "template <class T> T Pair<T>::sum() const { return a + b; }\n"
                  "template <class T> int Pair<T *>::deref() const { return *a; }\n"
                  "int odd(int x) { return x & 1; }\n"
                  "struct Acc {\n  int total;\n"
                  "  template <class T> void add(T v) { total += (int)v; }\n"
                  "  template <class T> static T twice(T v) { return v + v; }\n"
                  "  template <class T, int N> int fill(T (&arr)[N]) {\n"
                  "    for (int i = 0; i < N; ++i)\n      arr[i] = (T)i;\n    return N;\n  }\n};\n"
                  "int main() {\n  Stack<int> s;\n  s.init();\n  s.push(3);\n  s.push(4);\n"
                  "  s.push(7);\n  Stack<char> c;\n  c.init();\n  c.push('a');\n"
                  "  Pair<short> p;\n  p.a = 2;\n  p.b = 5;\n  int k = 9;\n  Pair<int *> q;\n"
                  "  q.a = &k;\n  Acc acc;\n  acc.total = 0;\n  acc.add(2);\n  acc.add(2.5);\n"
                  "  acc.add('\\1');\n  long arr[5];\n  int n = acc.fill(arr);\n"
                  "  return s.pop() + s.size() * 10 + s.count_if(odd) + Stack<int>::made +\n"
                  "         Stack<char>::made + p.sum() + q.deref() + acc.total + Acc::twice(3) + n +\n"
                  "         (int)arr[4];\n}\n");
  // The sum runs over 256, so the literal checked at the end is the remainder and not the sum
  // itself.
  int expected_status = 0, status = 0;
  // Both builds take the operands of the long sum in an order of their own choosing as far as the
  // language goes. Since pop() changes what size() and count_if() see, equal statuses also mean
  // that both called them in the same order.
  cpp_compile_and_run(dir,
                     "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                         dir.file("ref") + "'",
                     &expected_status);
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'",
                     &status);
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("run.err"));
  // With pop() called first: 7, then size() * 10 is 20 and count_if(odd) over 3 and 4 is 1. The
  // counters add 103 and 101, p.sum() 7, q.deref() 9, acc.total 2 + 2 + 1 = 5, twice(3) 6, n 5 and
  // arr[4] 4. That makes 268, and 268 - 256 = 12.
  EXPECT_EQ(status, 12);
}

// Member types named through "typename", and instances initialized by brace lists.
const char *const typename_and_brace_list_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> class Vec {\n"
    "public:\n"
    "  typedef const T *const_iterator;\n"
    "  Vec() : n(0) {}\n"
    "  void push_back(const T &v) { d[n++] = v; }\n"
    "  const_iterator begin() const { return d; }\n"
    "  const_iterator end() const { return d + n; }\n"
    "private:\n"
    "  T d[8];\n"
    "  int n;\n"
    "};\n"
    "template <class T> T accumulate(const Vec<T> &v, T init) {\n"
    "  for (typename Vec<T>::const_iterator i = v.begin(); i != v.end(); ++i) init = init + *i;\n"
    "  return init;\n"
    "}\n"
    "template <class T> struct Node { T v; Node *next; };\n"
    "template <class T> int len(Node<T> *n) { int c = 0; for (; n; n = n->next) ++c; return c; }\n"
    "int main() {\n"
    "  Vec<int> v; v.push_back(5); v.push_back(9);\n"
    "  Vec<double> w; w.push_back(1.5); w.push_back(2.25);\n"
    "  Node<int> n3 = { 3, 0 }, n2 = { 2, &n3 }, n1 = { 1, &n2 };\n"
    "  printf(\"%d %.2f %d %d\\n\", accumulate(v, 100), accumulate(w, 0.0), len(&n1), n1.next->v);\n"
    "  return 0;\n"
    "}\n";

// "typename Vec<T>::const_iterator" can be resolved only when T is known, so the loop variable of
// accumulate gets another type in each instance. The brace lists are possible because Node has no
// constructor; Vec has one and is filled through push_back.
TEST(ClassTemplates, TypenameMemberTypesAndBraceListInstancesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The program prints "114 3.75 3 2": 100 + 5 + 9 for the ints, 1.5 + 2.25 for the doubles, three
  // nodes counted along the chain, and the value of the second node. The start value passed to
  // accumulate fixes T together with the vector, so 0.0 and not 0 has to be passed for
  // Vec<double>.
  expect_cpp_program_runs_as_gpp(typename_and_brace_list_program);
}

} // namespace

namespace {

// Defaults given only on a separate declaration (of a function template, of a member
// template defined outside its class), used by calls in the definition's own body;
// templates defined through the namespace or "::" that declares them; members of nested
// class instances specialized with one "template <>" for each instance around them.
const char *const separate_declaration_program = R"(extern "C" int printf(const char *, ...);
template <class T> T f(T v, int k = 7);
template <class T> T f(T v, int k) { return v > 100 ? v + k : f(v * 3); }
struct S {
  template <class T> T g(T v, int k = 2);
};
template <class T> T S::g(T v, int k) { return v < 10 ? g(v + k) : v; }
namespace N { template <class T> int h(T); }
template <class T> int N::h(T v) { return v + 1; }
template <class T> int twice(T);
template <class T> int ::twice(T v) { return v * 2; }
template <class T> struct A {
  struct In { struct Deep { int g(); }; };
  template <class U> struct Tm { int h(); static int m; };
};
template <class T> int A<T>::In::Deep::g() { return 1; }
template <class T> template <class U> int A<T>::Tm<U>::h() { return 2; }
template <class T> template <class U> int A<T>::Tm<U>::m = 3;
template <> int A<int>::In::Deep::g() { return 10; }
template <> template <> int A<int>::Tm<char>::h() { return 20; }
template <> template <> int A<int>::Tm<char>::m = 30;
int main() {
  S s;
  printf("%d %d %g %d %ld\n", f(2), f(200, 20), f(2.5), s.g(1), s.g(3L, 4));
  printf("%d %d\n", N::h(4), twice(5));
  A<int>::In::Deep d1; A<long>::In::Deep d2; A<int>::Tm<char> t1; A<int>::Tm<long> t2;
  printf("%d %d %d %d %d %d\n", d1.g(), d2.g(), t1.h(), t2.h(), A<int>::Tm<char>::m, A<long>::Tm<char>::m);
  return 0;
}
)";

} // namespace

// The calls inside the bodies depend on facts given elsewhere: the default for k stands on the
// first declaration and not on the definition, yet f(v * 3) and g(v + k) need it. The program is
// sent through both output routes, since the one as bitcode and the one as C text have to agree on
// which function each call means.
TEST(FunctionTemplates, SeparateDeclarationsDefaultsAndQualifiedDefinitionsRunAsGppBuildThroughBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // First line: f(2) goes 2, 6, 18, 54, 162 and returns 162 + 7 = 169; f(200, 20) stops at once
  // with 220; f(2.5) reaches 202.5 and gives 209.5. s.g(1) climbs by 2 to 11. s.g(3L, 4) steps to
  // 7 with the given 4 and then by the default 2 to 11, because the inner call does not pass k on.
  expect_cpp_program_runs_as_gpp(separate_declaration_program, "", "bitcode");
  // The last line of output is 10, 1, 20, 2, 30, 3: the members specialized for A<int> beside
  // those of A<long>, or of Tm<long>, which keep the template's definitions. In C text the
  // specialized and the general functions need different names, or these pairs would collide.
  expect_cpp_c_text_runs_as_gpp(separate_declaration_program, "", "C text");
}

namespace {

// Member classes of an instance specialized after the instance was made (their own bodies
// were not read yet), one nested in another member class; a plain class's member class
// template defined outside the class.
const char *const late_member_class_specialization_program = R"(extern "C" int printf(const char *, ...);
template <class T> struct O {
  template <class U> struct I { U u; };
  struct N { T t; int tag() const { return 1; } };
  struct In { struct Deeper { T t; }; int k() const { return 4; } };
  N make() const { N n; n.t = 0; return n; }
};
template <> template <> struct O<int>::I<char> { int x; };
template <> struct O<int>::N { long l; int tag() const { return 2; } };
template <> struct O<int>::In::Deeper { int a; int b; };
struct P { template <class T> struct M; };
template <class T> struct P::M { T v; T get() const { return v + 1; } };
int main() {
  O<int>::N n; n.l = 5;
  O<long>::N m = O<long>().make();
  O<int>::In::Deeper d; d.a = 1; d.b = 2;
  O<int>::In in;
  P::M<int> pm; pm.v = 6;
  P::M<char> pc; pc.v = 'a';
  printf("%d %d %d %d %d %d %d %d\n", (int)n.l, n.tag(), m.tag(), d.a + d.b, in.k(), (int)sizeof d, pm.get(), pc.get());
  return (int)sizeof(O<int>::I<char>);
}
)";

} // namespace

// Specializing O<int>::N is allowed here because the member class has not been used, although
// other parts of O are written in terms of it. An instance must therefore keep its member classes
// unread until they are needed; reading them early would make the later specialization an error or
// leave it without effect.
TEST(ClassTemplates, MemberClassesSpecializedLateAndPlainMemberClassTemplatesRunAsGppBuildThroughBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // n.tag() is 2 from the specialization and m.tag() is 1, since O<long>::N still comes from the
  // template. d.a + d.b is 3, in.k() is 4 and sizeof d is 8 for the two ints. pm.get() is 7, and
  // pc.get() is 'a' + 1, printed as 98. make() also needs N complete for long but is not called
  // for int.
  expect_cpp_program_runs_as_gpp(late_member_class_specialization_program, "", "bitcode");
  // The exit status is 4, the size of the int that the specialized I<char> holds; the template's
  // own I<char> would hold a char and give 1. So the status checks the layout while the printed
  // line checks the calls.
  expect_cpp_c_text_runs_as_gpp(late_member_class_specialization_program, "", "C text");
}

// Friend templates that name their class's members: defined in the class (its typedefs and
// constants unqualified), or defined outside through the class's private typedefs.
const char *const friend_member_names_program = R"(
extern "C" int printf(const char *, ...);
namespace N {
template <class T> class A {
  typedef T value;
  static const int K = 2;
  value v;
  template <class U> friend int g(const A<U> &a, value y) { value z = a.v * K; return z + y; }
  template <class U> friend typename A<U>::value h(const A<U> &a, typename A<U>::value y);
public:
  explicit A(T x) : v(x) {}
};
template <class U> typename A<U>::value h(const A<U> &a, typename A<U>::value y) { return a.v - y; }
}
class B {
  typedef long value;
  enum { L = 7 };
  template <class U> friend typename B::value k(U);
  template <class U> friend int m(U u, value w, const B &) { return (int)w + L + u; }
};
template <class U> typename B::value k(U u) { return u * 10; }
int main() {
  N::A<int> a(5);
  N::A<char> c('a');
  printf("%d %d %d %d\n", g(a, 3), g(c, 1), h(a, 1), (int)h(c, 'a'));
  printf("%ld %d\n", k(4), m(1, 2L, B()));
  return 0;
}
)";

// In a friend defined inside the class, value and K are looked up in the class, so each instance
// of A gives g another parameter type. h and k are declared in a class and defined outside it
// through private typedefs, which is allowed to them as friends; the definition must be matched to
// the friend declaration before access is judged.
TEST(ClassTemplates, FriendTemplatesNamingTheirClassMembersRunAsGppBuildThroughBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // g(a, 3) is 5 * 2 + 3 = 13 and h(a, 1) is 5 - 1 = 4; h(c, 'a') subtracts the stored character
  // from itself and gives 0. On the second line k(4) is 40 and m(1, 2L, B()) is 2 + 7 + 1 = 10,
  // where the 7 is B's private enumerator. m takes a B so that the call can find it, as the class
  // declares it nowhere else.
  expect_cpp_program_runs_as_gpp(friend_member_names_program, "", "bitcode");
  // k returns a long named through B::value, so the declaration written out as C text must show
  // the type behind the typedef and not the private name.
  expect_cpp_c_text_runs_as_gpp(friend_member_names_program, "", "C text");
}

// Under the default "old_specializations" a member of a class instance defined without
// "template <>" is that instance's explicit specialization: the template's definition is not
// used for it, and the other instances keep it.
TEST(ClassTemplates, OldStyleSpecializationsOfInstanceMembersReplaceTheTemplatesDefinitions) {
  // There is no reference build in this test, so the message leaves g++ out. The program relies on
  // a default of qkfront, and the comparison is with a worked number alone.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // A<int>::f and A<int>::n are defined without "template <>" after the template's own definitions
  // and before any use. Both kinds of member are covered because a function and a static data
  // member are replaced separately. A<long> is used beside A<int>, to show that the definitions
  // reach no further than the instance they name.
  write_file_text(dir.file("p.cpp"),
                  "template <class T> struct A { int f(); static int n; };\n"
                  "template <class T> int A<T>::f() { return 2; }\n"
                  "template <class T> int A<T>::n = 2;\n"
                  "int A<int>::f() { return 1; }\n"
                  "int A<int>::n = 1;\n"
                  "int main() { A<int> a; A<long> b; return a.f() * 100 + A<int>::n * 10 + b.f() + A<long>::n; }\n");
  int status = 0;
  // The ordinary build is enough: no option is passed, since the default behaviour is what is
  // being checked.
  cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  // The old form has to be accepted without a word by default. The table above holds the two other
  // answers: E0520795 with "--no_old_specializations" and E0520799 with "--strict".
  EXPECT_EQ(read_file_text(dir.file("run.err")), "");
  // Each value has a place of its own: A<int>::f() is 1 and counts 100, A<int>::n is 1 and counts
  // 10, and A<long> adds 2 for f and 2 for n, which makes 114. Had the template's definitions been
  // used for A<int>, the sum would be 224.
  EXPECT_EQ(status, 114);
}

namespace {

// Template template parameters deduced from call arguments and partial specialization
// argument lists; defaults merged across the declarations of class and function templates.
const char *template_template_deduction_program = R"(extern "C" int printf(const char *, ...);
template <class T> struct V { T v; V() : v(0) {} };
template <class T> struct W { T w[2]; };
template <template <class> class C, class T> int byref(C<T> &c) { return sizeof(T) * 10 + sizeof c; }
template <template <class> class C, class T> int bycref(const C<T> &) { return sizeof(T) + 100; }
template <template <class> class C, class T> int byptr(C<T> *) { return sizeof(T) + 200; }
template <template <class> class C> int only(C<int> &) { return 7; }
template <class T> int only(T &) { return 8; }
template <template <class> class C, class T> T first(C<T> &) { C<char> other; return (T)(sizeof other); }
template <class T> struct S { enum { k = 0 }; };
template <template <class> class C> struct S<C<int> > { enum { k = 1 }; };
template <template <class> class C, class T> struct S<C<T *> > { enum { k = 2 }; };
struct D : V<short> { };
template <class T, class U = int> struct A;
template <class T, class U> struct A { T t; U u; };
template <class T, class U> struct B;
template <class T, class U = short> struct B;
template <class T = char, class U> struct B { T t; U u; };
template <class P, class Q> struct X;
template <class T, class U = T *> struct X { T t; U u; };
template <class T> int g(T, int = 5);
template <class T> int g(T t, int n) { return (int)sizeof t + n; }
int main() {
  V<int> vi; V<double> vd; W<char> wc; D d;
  const V<long> cl = V<long>();
  printf("%d %d %d %d\n", byref(vi), byref(wc), bycref(vd), bycref(cl));
  printf("%d %d %d %d %d\n", byptr(&vd), byptr(&wc), only(vi), only(wc), (int)first(vd));
  printf("%d %d %d\n", byref(d), byref<V>(vi), byref<W, char>(wc));
  printf("%d %d %d %d\n", S<V<int> >::k, S<W<int> >::k, S<V<char> >::k, S<W<char *> >::k);
  A<char> a; B<> b; X<int> x; int i = 4;
  x.u = &i;
  printf("%d %d %d %d %d\n", (int)sizeof a, (int)sizeof b, *x.u, g('c'), g(1.0, 1));
  return 0;
}
)";

// Conversion function templates of one class ordered by their conversion types, for values,
// pointers and references, as g++ orders them.
const char *const conversion_template_ordering_program = R"(extern "C" int printf(const char *, ...);
int gi = 42;
struct S {
  template <class U> operator U() { printf("gen\n"); return U(); }
  template <class U> operator U *() { printf("ptr\n"); return (U *)&gi; }
  template <class U> operator const U *() { printf("cptr\n"); return (const U *)&gi; }
};
struct R {
  template <class U> operator U &() { printf("ref\n"); static U u; return u; }
  template <class U> operator const U &() { printf("cref\n"); static U u; return u; }
};
int take(int *p) { return *p; }
int takec(const int *p) { return *p + 1; }
int main() {
  S s;
  int *p = s;
  const int *q = s;
  long l = s;
  double d = s;
  int r = take(s) + takec(s);
  R rr;
  const int &cr = rr;
  int &mr = rr;
  printf("%d %d %ld %g %d %d %d\n", *p, *q, l, d, r, cr, mr);
  return 0;
}
)";

// Array bounds and class template arguments written as expressions of non-type parameters:
// explicit arguments give them, deduction from another parameter fixes them.
const char *const parameter_expression_bound_program = R"(extern "C" int printf(const char *, ...);
template <int N> int f(int (&a)[N + 1]) { return N * 100 + sizeof a / sizeof a[0]; }
template <int N, class T> int g(T (&a)[N + 1]) { return N + (int)sizeof(T); }
template <int N> int k(int (*p)[N * 2], int (&q)[N]) { return N * 10 + sizeof *p / sizeof(int); }
template <int N> struct A { enum { value = N }; };
template <int N> int m(A<N + 1>) { return N + A<N + 1>::value * 10; }
template <int N> int m2(A<N>, A<N - 1> *) { return N; }
template <unsigned N> int u(char (&)[N - 1]) { return N; }
template <int N> int neg(int (&)[-N + 5]) { return N; }
template <int N> int pick(char (&)[N > 2 && N < 5 ? N : 1]) { return N; }
int main() {
  int a[3]; short s[5]; int b8[8]; int b4[4];
  char c[6]; int d[7]; char e[4];
  printf("%d %d %d\n", f<2>(a), g<4>(s), k(&b8, b4));
  printf("%d %d\n", m<2>(A<3>()), m2(A<6>(), (A<5> *)0));
  printf("%d %d %d\n", u<7>(c), neg<-2>(d), pick<4>(e));
  return 0;
}
)";

// An argument that names function templates with too few arguments ("&foo<int>") deduces
// nothing; the instance whose type the other arguments give is the one passed.
const char *const template_set_argument_program = R"(extern "C" int printf(const char *, ...);
template <class T> int foo(T *) { return 1; }
template <class T, class U> int foo(T *, U u) { return (int)sizeof(U) * 10 + (int)u; }
template <class T, class U> int bar(int (*f)(T, U), U u) { return f(0, u); }
int main() {
  printf("%d %d %d\n", bar<int *>(&foo<int>, 1), bar<int *>(foo<int>, (char)2), bar<char *>(foo, 3.0));
  return 0;
}
)";

// Template template parameters whose own parameters are template template parameters, ones
// whose non-type parameter has the type of an earlier parameter of the list, and a function
// template's explicit specialization and instantiation deducing one from the declared type.
const char *const template_template_list_program = R"(extern "C" int printf(const char *, ...);
template <template <template <class> class> class TTT> struct C { int f() { return 10; } };
template <template <class> class TT> struct D { TT<int> held; };
template <template <class> class TT> struct E { TT<char> a, b; };
template <template <class, class> class TT> struct E2 { int a; };
template <class T> struct Box { T v; };
template <template <template <template <class> class> class> class TTT> int g(TTT<E> t) { TTT<D> other; return t.f() + other.f() + 1; }
template <template <template <class> class> class TTT> int size_of(TTT<Box> &x) { return (int)sizeof x.held; }
template <class T, template <T> class TT> struct Holder { TT<3> inner; int get() { return inner.value(); } };
template <int N> struct Num { int value() { return N; } };
template <char N> struct Chr { int value() { return N + 100; } };
template <class T, template <T, class> class TT, class U> int count(TT<2, U> &) { return (int)sizeof(U); }
template <int N, class U> struct Arr { U u[N]; };
template <template <class> class TT, class U> int which(TT<U> &) { return (int)sizeof(U); }
template <> int which<>(Box<char> &) { return 50; }
template <> int which(Box<short> &) { return 60; }
template int which(Box<long> &);
int main() {
  C<E> c;
  D<Box> d;
  Holder<int, Num> h;
  Holder<char, Chr> k;
  Arr<2, short> a;
  printf("%d %d %d %d %d\n", g(c), size_of(d), h.get(), k.get(), count<int>(a));
  Box<char> bc; Box<short> bs; Box<long> bl; Box<double> bd;
  printf("%d %d %d %d\n", which(bc), which(bs), which(bl), which(bd));
  return 0;
}
)";

} // namespace

// Here the template itself is what is deduced: from V<int> the call has to find both C = V and T =
// int. The same matching serves partial specializations such as S<C<int> >, and it may look at
// base classes for a function argument but not for a specialization's argument list.
TEST(FunctionTemplates, TemplateTemplateDeductionAndMergedDefaultsRunAsGppBuildThroughBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // byref(vi) is 4 * 10 + 4 = 44, and byref(d) goes through the base V<short> to 2 * 10 + 2 = 22.
  // only(vi) is 7, as C<int> is more specialized than T, while only(wc) is 8 because W<char> does
  // not fit C<int>. S gives 1, 1, 0 and 2, the last from C<T *>. B<> is a char and a short, 4
  // bytes, with defaults from two declarations.
  expect_cpp_program_runs_as_gpp(template_template_deduction_program, "", "bitcode");
  // Run again as C text because most of these functions differ only in template arguments. g('c')
  // is 1 + 5 = 6 and g(1.0, 1) is 8 + 1 = 9; the 5 comes from the default that only the first
  // declaration of g carries.
  expect_cpp_c_text_runs_as_gpp(template_template_deduction_program, "", "C text");
}

// Goes one level deeper: the parameter TTT accepts a template whose own parameter is a template.
// When an argument is matched to such a parameter, the two lists have to be compared level by
// level; E2, whose TT takes two types, is there as a template of a different shape.
TEST(FunctionTemplates, TemplateTemplateParameterListsAndSpecializationsRunAsGppBuildThroughBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // g(c) deduces TTT = C from C<E> and then makes C<D>: 10 + 10 + 1 = 21. size_of(d) is the 4
  // bytes of a Box<int>. Holder<int, Num> gives 3 and Holder<char, Chr> gives 103, the type of the
  // inner parameter N following the first argument. count<int>(a) is 2, the size of the short
  // deduced for U.
  expect_cpp_program_runs_as_gpp(template_template_list_program, "", "bitcode");
  // which gives 50 and 60 for the two explicit specializations, one written with "<>" and one
  // without any list, then 4 and 8 from the template for long and double. In the specializations
  // TT and U are deduced from the declared parameter type, since no argument list names them.
  expect_cpp_c_text_runs_as_gpp(template_template_list_program, "", "C text");
}

// "&foo<int>" fits both overloads of foo, and for the second one U is still open. Such a set
// cannot be used to deduce anything, so bar must get T from its explicit argument and U from the
// second call argument; then its parameter type picks the instance of foo.
TEST(FunctionTemplates, TemplatesNamedWithTooFewArgumentsDeduceNothingAndRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The first call fixes U = int and so passes foo<int, int>: 4 * 10 + 1 = 41. The second has U =
  // char and gives 1 * 10 + 2 = 12. The third names foo with no list and has U = double, 8 * 10 +
  // 3 = 83. The one-parameter foo would return 1, but its type does not fit "int (*)(T, U)".
  expect_cpp_program_runs_as_gpp(template_set_argument_program, "", "bitcode");
  // f is called through a pointer here, so in C text the pointer type written out has to match the
  // chosen instance, with char and double parameters as well as int.
  expect_cpp_c_text_runs_as_gpp(template_set_argument_program, "", "C text");
}

// A conversion function has no arguments to rank it by, so its conversion type decides. For "int
// *p = s" both "U" with U = int * and "U *" with U = int fit, and the second is the more
// specialized; for "const int *q" the form "const U *" beats both. The functions print their
// names, so the choice itself is compared and not just the value.
TEST(FunctionTemplates, ConversionTemplatesChooseTheMoreSpecializedConversionTypeAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The long and the double can only come from the general "operator U" and are 0. take(s) is 42
  // and takec(s) is 43, so r is 85 whichever of the two is called first. The references are bound
  // to static objects, which start at zero, so reading them after the conversion is valid and
  // prints 0.
  expect_cpp_program_runs_as_gpp(conversion_template_ordering_program);
}

// A bound such as N + 1 cannot be solved backwards for N, so f(a) alone would deduce nothing, as a
// row of the table shows. N must come from an explicit argument or from another parameter; after
// that the expression is computed and compared with the real bound.
TEST(FunctionTemplates, BoundsWrittenAsParameterExpressionsTakeExplicitArgumentsAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // f<2>(a) fits int[3] and gives 200 + 3 = 203; g<4>(s) gives 4 + 2 = 6. k takes N = 4 from b4,
  // checks 4 * 2 against the 8 of b8 and gives 40 + 8 = 48. m<2> gives 2 + 30 = 32 and m2 takes 6
  // from A<6>, with A<5> agreeing. neg<-2> asks for -(-2) + 5 = 7 elements, and pick<4> for 4.
  expect_cpp_program_runs_as_gpp(parameter_expression_bound_program, "", "bitcode");
  // With the option the template bodies are read where they stand, while N is still a parameter.
  // Expressions like sizeof a / sizeof a[0] and A<N + 1>::value must then be left open and worked
  // out for the instance, so the output has to stay the same as without the option.
  expect_cpp_program_runs_as_gpp(parameter_expression_bound_program, " --parse_templates",
                                 "bitcode, --parse_templates");
}
