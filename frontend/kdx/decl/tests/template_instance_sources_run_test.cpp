// Template instances whose definition comes from somewhere other than the template's own
// declaration, and template declarations of less common forms, through qkfront (no "-m"):
// each program must build and run as g++'s build does.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_template_program {
  const char *what;
  const char *source;
};

void expect_runs_as_gpp(const a_template_program &p) {
  expect_cpp_program_runs_as_gpp(p.source, "", p.what);
  expect_cpp_program_runs_as_gpp(p.source, " --parse_templates",
                                 std::string(p.what) + " (--parse_templates)");
}

// A function template declared in the namespace and defined as a friend in a class.
const a_template_program friend_definition_programs[] = {
    {"a friend template of a plain class defines the namespace's template",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class T> int f(T);\n"
     "template <class T> int f(T, int);\n"
     "class C {\n"
     "  template <class T> friend int f(T) { C c; c.i = 3; return c.i + (int)sizeof(T); }\n"
     "  int i;\n"
     "public:\n"
     "  C() : i(41) {}\n"
     "  int g() { return f(3.0); }\n"
     "  int own() const { return i; }\n"
     "};\n"
     "int main() { C c; printf(\"%d %d %d\\n\", f(7), c.g(), f(c) + c.own()); return 0; }\n"},
    {"a friend template of a class template's instance, its body naming the instance",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class U> int h(U);\n"
     "template <class V> class D {\n"
     "  template <class U> friend int h(U u) { D<V> d; d.i = (int)u; return d.i * (int)sizeof(V); "
     "}\n"
     "  int i;\n"
     "public:\n"
     "  int g() { return h(4); }\n"
     "};\n"
     "int main() { int early = h(5L); D<short> d; printf(\"%d %d\\n\", early, d.g()); return 0; "
     "}\n"},
    {"a friend template in a namespace's class defines that namespace's template",
     "extern \"C\" int printf(const char *, ...);\n"
     "namespace N {\n"
     "template <class T> int k(T);\n"
     "struct E { template <class T> friend int k(T) { return sizeof(T); } };\n"
     "}\n"
     "int main() { printf(\"%d %d\\n\", N::k('a'), N::k(2.0)); return 0; }\n"},
};

TEST(TemplateInstanceSources, NamespaceTemplatesDefinedAsFriendsInAClassRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const a_template_program &p : friend_definition_programs)
    expect_runs_as_gpp(p);
}

// "template <> template <class U> int A<char>::f(U);": the specialized member template of
// one instance declared, used, and defined only at the end of the source.
TEST(TemplateInstanceSources,
     MemberTemplateSpecializedForAnInstanceAndDefinedAfterItsUseRunsAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp(
      {"a member template specialized for an instance, defined after its use",
       "extern \"C\" int printf(const char *, ...);\n"
       "template <class T> struct A {\n"
       "  template <class U> int f(U) { return 42; }\n"
       "  template <class U> int g(U u);\n"
       "};\n"
       "template <class T> template <class U> int A<T>::g(U u) { return (int)u; }\n"
       "template <> template <class U> int A<char>::f(U);\n"
       "template <> template <class U> int A<char>::g(U u);\n"
       "template <> template <class U> int A<double>::f(U) { return 24; }\n"
       "int main() {\n"
       "  A<int> ai; A<double> ad; A<char> ac;\n"
       "  printf(\"%d %d %d %d %d\\n\", ai.f(0), ad.f(0), ac.f(0), ac.f('x'), ac.g(5) + ai.g(1));\n"
       "  return 0;\n"
       "}\n"
       "template <> template <class U> int A<char>::f(U) { return 30 + (int)sizeof(U); }\n"
       "template <> template <class U> int A<char>::g(U u) { return 100 * (int)u; }\n"});
}

// A class befriends a member function template of another class: of one class ("S<T>::f",
// "A::f"), or of every instance of a class template (two clauses, "S<U>::f").
const a_template_program friend_member_template_programs[] = {
    {"a class template's instance befriends a member template of the instance its argument names",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class T> class C;\n"
     "template <class T> struct S {\n"
     "  template <class U> int f(U, U) { return 0; }\n"
     "  template <class U> int f(U u) { C<T> c; c.i = 3; return c.i + (int)u; }\n"
     "};\n"
     "template <class T> class C {\n"
     "  template <class U> friend int S<T>::f(U);\n"
     "  int i;\n"
     "};\n"
     "int main() { S<int> si; printf(\"%d %d\\n\", si.f(3.0), si.f(1, 2)); return 0; }\n"},
    {"a class template's instances befriend a member template of every instance of another",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class T> class C;\n"
     "template <class U> struct S {\n"
     "  template <class V> int f(V v) { C<V> cv; cv.i = (int)sizeof(U); return cv.i + (int)v; }\n"
     "};\n"
     "template <class T> class C {\n"
     "  template <class U> template <class V> friend int S<U>::f(V);\n"
     "  int i;\n"
     "};\n"
     "int main() { S<int> si; S<char> sc; printf(\"%d %d\\n\", si.f(3.0), sc.f('a')); return 0; "
     "}\n"},
    {"a plain class befriends member templates of a plain class and of a namespace's class "
     "template",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct A { template <class U> int f(U u); };\n"
     "namespace N { template <class T> struct S { template <class U> int g(U u); }; }\n"
     "class B {\n"
     "  template <class U> friend int A::f(U);\n"
     "  template <class T> template <class U> friend int N::S<T>::g(U);\n"
     "  int secret;\n"
     "public:\n"
     "  B() : secret(7) {}\n"
     "};\n"
     "template <class U> int A::f(U u) { B b; return b.secret + (int)u; }\n"
     "template <class T> template <class U> int N::S<T>::g(U u) { B b; return b.secret * "
     "(int)sizeof(T) + (int)u; }\n"
     "int main() { A a; N::S<short> s; printf(\"%d %d %d\\n\", a.f(1), a.f('a'), s.g(3)); return "
     "0; }\n"},
};

TEST(TemplateInstanceSources, FriendMemberTemplatesOfOtherClassesReachPrivateMembersAsInGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const a_template_program &p : friend_member_template_programs)
    expect_runs_as_gpp(p);
}

// Only the instances of the member template named, of the class named, with as many
// parameters, are friends.
TEST(TemplateInstanceSources, AFriendMemberTemplateBefriendsNoOtherClassesOrOverloads) {
  expect_cpp_snippet("S<T>::f(U) of C<int> befriends neither S<long>::f nor S<int>::f(U, U)",
                     "template <class T> class C;\n"
                     "template <class T> struct S {\n"
                     "  template <class U> int f(U) { C<int> c; return c.i; }\n"
                     "  template <class U> int f(U, U) { C<int> c; return c.i; }\n"
                     "};\n"
                     "template <class T> class C {\n"
                     "  template <class U> friend int S<T>::f(U);\n"
                     "  int i;\n"
                     "};\n"
                     "int main() { S<int> a; S<long> b; return a.f(1.0) + a.f(1, 2) + b.f(1); }\n",
                     "t.cpp(4):E0520265:Member \"C<int>::i\" (declared at line 8) is inaccessible\n"
                     "          Instantiation of function \"S<int>::f<int>(int, int)\" at line 10\n"
                     "t.cpp(3):E0520265:Member \"C<int>::i\" (declared at line 8) is inaccessible\n"
                     "          Instantiation of function \"S<long>::f<int>(int)\" at line 10\n",
                     2);
}

// Static data members of class templates defined outside with a parenthesized initializer
// that calls a function ("X<T>::cflag (setFlag ())") are data, also for an explicit
// instantiation of the member alone.
TEST(TemplateInstanceSources,
     StaticMembersInitializedByACallInParenthesesAreInstantiableDataAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp(
      {"static members with parenthesized call initializers, instantiated one by one",
       "extern \"C\" int printf(const char *, ...);\n"
       "static int inited = 0;\n"
       "static bool set_flag() { inited++; return true; }\n"
       "static int twice(int v) { return 2 * v; }\n"
       "template <class T> struct X {\n"
       "  static const bool cflag;\n"
       "  static bool flag;\n"
       "  static const int n;\n"
       "};\n"
       "template <class T> const bool X<T>::cflag (set_flag ());\n"
       "template <class T> bool X<T>::flag (set_flag ());\n"
       "template <class T> const int X<T>::n (twice (sizeof (T)));\n"
       "int main() {\n"
       "  printf(\"%d %d %d %d %d\\n\", X<int>::cflag, X<int>::flag, X<float>::cflag, X<char>::n, "
       "inited);\n"
       "  return 0;\n"
       "}\n"
       "template const bool X<int>::cflag;\n"
       "template bool X<int>::flag;\n"
       "template const bool X<float>::cflag;\n"
       "template const int X<char>::n;\n"});
}

// A function returning "const void" returns nothing: no incomplete result, no missing
// return, also for a template's static member whose address is taken.
TEST(TemplateInstanceSources, FunctionsReturningQualifiedVoidReturnNothingAsInGppBuild) {
  expect_cpp_snippet("const void results",
                     "static const void f() {}\n"
                     "template <class T> struct A {\n"
                     "  A() { const void (*p)() = foo; p(); }\n"
                     "  static const void foo() {}\n"
                     "};\n"
                     "int main() { A<int> a; (void)a; f(); return 0; }\n",
                     "", 0);
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp({"const void results",
                      "extern \"C\" int printf(const char *, ...);\n"
                      "static int calls = 0;\n"
                      "static const void bump() { ++calls; }\n"
                      "template <class T> struct A {\n"
                      "  A() { const void (*p)() = foo; p(); bump(); }\n"
                      "  static const void foo() { calls += (int)sizeof(T); return; }\n"
                      "};\n"
                      "int main() { A<int> a; A<char> b; (void)a; (void)b; printf(\"%d\\n\", "
                      "calls); return 0; }\n"});
}

// Static data members of class templates defined outside through a declarator in
// parentheses ("int (*Set<T>::cmp)(const T &, const T &) = &gen;"), beside a member
// function template whose parameter types name the class template.
TEST(TemplateInstanceSources, StaticMembersDefinedThroughParenthesizedDeclaratorsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp(
      {"static members defined through parenthesized declarators",
       "extern \"C\" int printf(const char *, ...);\n"
       "template <class T> int gen(const T &a, const T &b) { return a < b ? -1 : a == b ? 0 : 1; "
       "}\n"
       "template <class T> struct Set {\n"
       "  typedef int (*Compare)(const T &, const T &);\n"
       "  static Compare cmp1;\n"
       "  static int (*cmp2)(const T &, const T &);\n"
       "  static int (*row)[3];\n"
       "  static int table[2][3];\n"
       "  template <class U> static int count(const Set<U> &) { return (int)sizeof(U); }\n"
       "};\n"
       "template <class T> typename Set<T>::Compare Set<T>::cmp1 = &gen;\n"
       "template <class T> int (*Set<T>::cmp2)(const T &, const T &) = &gen;\n"
       "template <class T> int Set<T>::table[2][3] = {{1, 2, 3}, {4, 5, 6}};\n"
       "template <class T> int (*Set<T>::row)[3] = &Set<T>::table[1];\n"
       "int main() {\n"
       "  Set<long> s;\n"
       "  printf(\"%d %d %d %d %d\\n\", Set<int>::cmp1(1, 2), Set<int>::cmp2(5, 5), "
       "Set<char>::cmp2('b', 'a'),\n"
       "         (*Set<int>::row)[2], Set<int>::count(s));\n"
       "  return 0;\n"
       "}\n"});
}

// A constructor of a class instance is read when a construction chooses it (or, for a
// default or copy constructor, always): "vec(const vec<n - 1> &, double)" of "vec<3>"
// needs "vec<0>" only when called down to there. Constructions through "=", "new", base
// initializers, temporaries and by-value arguments choose theirs.
TEST(TemplateInstanceSources,
     ConstructorsOfInstancesAreReadOnlyWhenAConstructionChoosesThemAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp(
      {"constructors read when chosen",
       "extern \"C\" int printf(const char *, ...);\n"
       "template <int n> class vec {\n"
       "  double x[n];\n"
       "public:\n"
       "  vec() { for (int i = 0; i < n; ++i) x[i] = i; }\n"
       "  vec(const vec<n - 1> &v, const double &y) { for (int i = 0; i < n - 1; ++i) x[i] = v(i); "
       "x[n - 1] = y; }\n"
       "  double operator()(int i) const { return x[i]; }\n"
       "};\n"
       "template <class T> struct Box {\n"
       "  T v;\n"
       "  Box(T a) : v(a) {}\n"
       "  Box(T a, T b) : v(a + b) {}\n"
       "  Box(const char *) : v(-1) {}\n"
       "};\n"
       "template <class T> struct Derived : Box<T> { Derived(T a) : Box<T>(a, a) {} };\n"
       "template <class T> int take(Box<T> b) { return (int)b.v; }\n"
       "int main() {\n"
       "  vec<3> a;\n"
       "  vec<4> b(a, 9.5);\n"
       "  Box<int> c = 5;\n"
       "  Box<long> *d = new Box<long>(2L, 3L);\n"
       "  Derived<short> e(4);\n"
       "  int f = take(Box<char>(\"x\")) + take<int>(7) + (int)Box<int>(1, 1).v;\n"
       "  printf(\"%g %g %d %ld %d %d\\n\", b(1), b(3), c.v, d->v, (int)e.v, f);\n"
       "  delete d;\n"
       "  return 0;\n"
       "}\n"});
  // Objects made by every other kind of construction: static objects and members, a
  // returned and a converted argument, a default argument, array elements, a member
  // initializer and a thrown object.
  const char *const constructions =
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct A {\n"
      "  T v;\n"
      "  A(T a) : v(a) {}\n"
      "  A(T a, T b) : v(a * b) {}\n"
      "  A(const char *, int n) : v(n) {}\n"
      "  A(const A &o) : v(o.v + 100) {}\n"
      "};\n"
      "template <class T> struct Holder { A<T> m; static A<T> s; Holder() : m(7, 2) {} };\n"
      "template <class T> A<T> Holder<T>::s(5, 5);\n"
      "A<int> g(3);\n"
      "A<int> make() { return 4; }\n"
      "int take(A<long> a) { return (int)a.v; }\n"
      "int dflt(A<short> a = 6) { return a.v; }\n"
      "int main() {\n"
      "  A<int> arr[2] = {1, 2};\n"
      "  Holder<int> h;\n"
      "  int caught = 0;\n"
      "  try { throw A<char>(\"x\", 9); } catch (const A<char> &e) { caught = e.v; }\n"
      "  printf(\"%d %d %d %d %d %d %d %d %d\\n\", g.v, make().v, take(8L), dflt(), arr[1].v, "
      "h.m.v, Holder<int>::s.v, caught, A<int>(A<int>(1)).v);\n"
      "  return 0;\n"
      "}\n";
  expect_cpp_program_runs_as_gpp(constructions, " --exceptions", "constructions");
  expect_cpp_program_runs_as_gpp(constructions, " --exceptions --parse_templates",
                                 "constructions (--parse_templates)");
}

// An operator function of a class template defined outside the class is read for an
// instance only when used (copy assignment, new and delete always): "f()" of a functor
// taking one argument is never read when only the member template "operator()(T)" is
// called, also with explicit arguments.
TEST(TemplateInstanceSources, OperatorsDefinedOutsideAreReadOnlyWhenUsedAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp(
      {"operators defined outside read when used",
       "extern \"C\" int printf(const char *, ...);\n"
       "struct One { int operator()(int a) const { return a * 2; } };\n"
       "struct Zero { int operator()() const { return 5; } int operator()(int a) const { return a; "
       "} };\n"
       "template <class F> struct Adaptor {\n"
       "  int operator()() const;\n"
       "  template <class T> int operator()(T a) const { return f((int)a); }\n"
       "  int operator[](int i) const;\n"
       "  Adaptor &operator=(const Adaptor &o);\n"
       "  F f;\n"
       "  int copies;\n"
       "};\n"
       "template <class F> int Adaptor<F>::operator()() const { return f(); }\n"
       "template <class F> int Adaptor<F>::operator[](int i) const { return f(i, i); }\n"
       "template <class F> Adaptor<F> &Adaptor<F>::operator=(const Adaptor &o) { copies = o.copies "
       "+ 1; return *this; }\n"
       "int main() {\n"
       "  Adaptor<One> a, b; a.copies = 0; b = a;\n"
       "  Adaptor<Zero> z;\n"
       "  printf(\"%d %d %d %d %d\\n\", a(3), a.template operator()<char>('a'), b.copies, z(), "
       "z(4L));\n"
       "  return 0;\n"
       "}\n"});
  expect_runs_as_gpp(
      {"each kind of operator defined outside, used",
       "extern \"C\" int printf(const char *, ...);\n"
       "template <class T> struct V {\n"
       "  T v;\n"
       "  V(T a) : v(a) {}\n"
       "  bool operator==(const V &o) const;\n"
       "  V operator+(const V &o) const;\n"
       "  T operator[](int i) const;\n"
       "  V *operator->();\n"
       "  V &operator+=(const V &o);\n"
       "  V operator-() const;\n"
       "  V &operator++();\n"
       "  operator long() const;\n"
       "  T operator()(T a, T b) const;\n"
       "};\n"
       "template <class T> bool V<T>::operator==(const V &o) const { return v == o.v; }\n"
       "template <class T> V<T> V<T>::operator+(const V &o) const { return V(v + o.v); }\n"
       "template <class T> T V<T>::operator[](int i) const { return v * i; }\n"
       "template <class T> V<T> *V<T>::operator->() { return this; }\n"
       "template <class T> V<T> &V<T>::operator+=(const V &o) { v += o.v; return *this; }\n"
       "template <class T> V<T> V<T>::operator-() const { return V(-v); }\n"
       "template <class T> V<T> &V<T>::operator++() { ++v; return *this; }\n"
       "template <class T> V<T>::operator long() const { return (long)v * 100; }\n"
       "template <class T> T V<T>::operator()(T a, T b) const { return a * b + v; }\n"
       "int main() {\n"
       "  V<int> a(2), b(3);\n"
       "  V<int> c = a + b;\n"
       "  c += a; ++c;\n"
       "  long l = -c;\n"
       "  printf(\"%d %d %d %d %ld %d\\n\", (int)(a == b), c.v, c[3], a->v, l, b(4, 5));\n"
       "  return 0;\n"
       "}\n"});
}

// A definition is read for its messages with stand-ins for its parameters: a member of a
// class instance with a stand-in among its arguments ("typename trait<F>::type") is a type
// that depends on them even when the template's own definition declares no such member, so
// a member declared with it still matches its definition outside the class.
TEST(TemplateInstanceSources, TypenameMembersOfInstancesOfStandInsDependOnTheParameters) {
  expect_cpp_snippet(
      "typename of an instance's member that only a specialization declares",
      "template <class T> struct trait { };\n"
      "template <class F> struct AF {\n"
      "  typedef typename trait<F>::result_type result_type;\n"
      "  result_type operator()() const;\n"
      "  template <class A> int operator()(A a) const { return 1; }\n"
      "};\n"
      "template <class F> typename AF<F>::result_type AF<F>::operator()() const { return 2; }\n"
      "template <> struct trait<int> { typedef long result_type; };\n"
      "int main() { AF<int> f; return (int)f() + f('c') != 3; }\n",
      "", 0);
  expect_cpp_snippet(
      "a member no instance of the class declares is still refused in an instance",
      "template <class T> struct trait { };\n"
      "template <class F> struct AF { typedef typename trait<F>::result_type result_type; };\n"
      "int main() { AF<int> f; (void)f; return 0; }\n",
      "t.cpp(2):E0520135:Class \"trait<int>\" has no member \"result_type\"\n"
      "          Instantiation of class \"AF<int>\" at line 3\n",
      2);
}

// A member class template of a class template's instance sees the instance's members
// (typedefs, enumerators, static member functions) before its own bases' and the
// namespace's, in its body and in a static member defined outside through both classes.
TEST(TemplateInstanceSources, MemberClassTemplatesOfInstancesSeeTheInstancesMembersAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp({"member class templates see their instance's members",
                      "extern \"C\" int printf(const char *, ...);\n"
                      "template <class T> struct O { typedef char X; enum { N = 1 }; };\n"
                      "template <class T> struct S {\n"
                      "  typedef double X;\n"
                      "  enum { N = 3 };\n"
                      "  static int scale() { return (int)sizeof(T); }\n"
                      "  template <class U> struct I : public O<U> {\n"
                      "    static X x;\n"
                      "    X y;\n"
                      "    int a[N];\n"
                      "    int f() const { return scale() * 10 + (int)sizeof(U); }\n"
                      "  };\n"
                      "  I<short> member;\n"
                      "};\n"
                      "template <class T> template <class U> typename S<T>::X S<T>::I<U>::x;\n"
                      "int main() {\n"
                      "  S<int>::I<char> i;\n"
                      "  S<char> s;\n"
                      "  printf(\"%d %d %d %d %d\\n\", (int)sizeof(S<int>::I<double>::x), "
                      "(int)sizeof(i.y), (int)sizeof(i.a), i.f(), s.member.f());\n"
                      "  return 0;\n"
                      "}\n"});
}

// A template template argument named through a type parameter ("T::template B"): in a
// partial specialization's pattern it matches once T is deduced and names that member
// template; in a class template's member it names the argument's member template.
TEST(TemplateInstanceSources,
     MemberTemplatesNamedThroughATypeParameterAreTemplateArgumentsAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_runs_as_gpp(
      {"\"T::template B\" as a template template argument",
       "extern \"C\" int printf(const char *, ...);\n"
       "struct A { template <class T> class B { public: T v; int k() const { return 1; } }; };\n"
       "struct Z { template <class T> class B { public: T v; int k() const { return 2; } }; };\n"
       "template <class T> struct Other { int k() const { return 3; } };\n"
       "template <template <class> class TT, class T> struct X { TT<int> y; int f() { return 0; } "
       "};\n"
       "template <class T> struct X<T::template B, T> { typename T::template B<int> y; int f() { "
       "return 10 + y.k(); } };\n"
       "template <class T> struct C { X<T::template B, A> x; X<T::template B, T> same; };\n"
       "int main() {\n"
       "  C<A> ca; C<Z> cz;\n"
       "  X<A::B, A> x1; X<A::B, int> x2; X<Z::B, A> x3; X<Other, Z> x4; X<Z::B, Z> x5;\n"
       "  printf(\"%d %d %d %d %d %d %d %d %d\\n\", x1.f(), x2.f(), x3.f(), x4.f(), x5.f(), "
       "ca.x.f(), ca.same.f(), cz.x.f(), cz.same.f());\n"
       "  return 0;\n"
       "}\n"});
}

} // namespace
