// C++ qualified names in expressions through qkfront (no "-m"): names qualified by
// classes, namespaces and a leading "::", members of base classes named through their
// class, enumerators of member enumerations, operator function names; the messages of a
// name its qualifier lacks, a qualifier that is neither class nor namespace, a nonstatic
// member without an object and an inaccessible member; argument-dependent lookup of
// called names. g++ -std=c++98 accepts or rejects every row alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// One row of either table below, written as a brace list, so the values reach the fields by
// position. The three strings have the same type, and swapping two of them still compiles. Each
// row serves two tests: one checks the messages and the exit code, the other asks only whether g++
// accepts the source.
struct a_qualname_case {
  const char *what;
  const char *source;   // t.cpp
  // Messages stand in source order, and indented lines belong to the message above them, like the
  // candidates listed under E0520308. An accepted row holds an empty string, not a null pointer.
  // Adjacent literals join, so in a row that ends in 0, losing the comma before the empty string
  // turns that 0 into a null pointer for this field, and the language still accepts the row.
  const char *expected; // standard error
  // The rows use 0 for a source taken without messages and 2 for one with an error. A warning
  // beside an error leaves it at 2, as in the row for zz, which expects both E0520020 and
  // W0520550.
  int exit_code;
};

// Several rows mark the two sides of one rule. With X : virtual A, Y : A and Z : X, Y, a Z holds
// two A subobjects: X::a and Y::a each pick one, while A::a picks neither and gives E0520286.
// Where both paths are virtual, as in M : L, R, there is a single V, and v and M::v are accepted.
// Two unrelated bases that share a member name give E0520266 instead, for a static member too.
const a_qualname_case qualname_cases[] = {
    {"typedefs of namespaces named through their qualifier and through using-directives",
     "namespace lib { template <class T> struct Box { T v; }; typedef Box<int> IntBox; typedef int Plain; }\n"
     "namespace lib { typedef Plain Again; }\n"
     "lib::IntBox b; lib::Plain p = sizeof(lib::Again);\n"
     "int u() { using namespace lib; IntBox c; Plain q = 2; return c.v + q + b.v + p; }\n",
     "", 0},
    {"a namespace's typedef is not a file-scope name",
     "namespace lib { typedef int Plain; }\nPlain p;\n",
     "t.cpp(2):E0520020:Identifier \"Plain\" is undefined\n", 2},
    {"namespace, nested namespace and global qualifiers",
     "namespace N { int v; namespace M { int w; } int g(int); }\nint x;\n"
     "int u() { return N::v + ::N::v + N::M::w + ::x + N::g(1); }\n",
     "", 0},
    {"static members, member functions and enumerators named through classes",
     "namespace N { struct C { static int m; static int f(); enum { E = 3 }; enum F { G }; }; }\n"
     "int t() { return N::C::m + N::C::f() + N::C::E + N::C::G + sizeof(N::C::m); }\n",
     "", 0},
    {"members of a base class named through the base and the derived class in a member",
     "struct B { int b; static int sb; void bf(); static int sf(); };\n"
     "struct D : B { int d; void g(); };\n"
     "void D::g() { B::b = 1; D::d = 2; B::bf(); b = B::sf(); D::sb = 4; }\n"
     "int u() { return D::sb + D::sf(); }\n",
     "", 0},
    {"qualified names starting expression statements, a qualified type starting a declaration",
     "namespace N { struct C { static int m; typedef int T; }; void f(); int k; }\nvoid f();\n"
     "int A;\nvoid h() {\n  N::C::m = 3;\n  ::f();\n  N::f();\n  N::C::T t = 2;\n  N::k++;\n"
     "  ::A = t;\n}\n",
     "", 0},
    {"an enumerator of a namespace's enumeration and a class constant",
     "namespace N { enum Col { red, green }; }\nstruct S { static const int k = 2; };\n"
     "int a[N::green];\nint b = N::red + S::k;\n",
     "", 0},
    {"a qualified type starting a parameter, a qualified name starting a direct initializer",
     "namespace N { struct S { int v; }; int v = 3; }\nint use(N::S s, ::N::S *p);\n"
     "int x(N::v);\nint y(::N::v);\nint z(N::S *p, N::S);\n",
     "", 0},
    {"an operator function called by its name",
     "struct B { int i; };\nint operator+(const B &, const B &);\n"
     "int w(B x) { return operator+(x, x) + ::operator+(x, x); }\n",
     "", 0},
    {"names found through the using-directives of closed namespaces, transitively",
     "namespace A { int x; int f(int); }\nnamespace B { using namespace A; }\n"
     "namespace C { using namespace B; int y; }\nnamespace B { int z; }\n"
     "int r = C::x + C::z + C::y + B::f(1) + C::f(2);\n",
     "", 0},
    {"overloaded functions brought in by using-declarations beside a function of the scope",
     "namespace N { int f(int); int f(double); }\nint f(char);\nusing N::f;\n"
     "namespace M { using N::f; }\nint b = f(3) + f(2.0) + f((char)1) + M::f(4);\n"
     "void g() { using N::f; f(1); }\n",
     "", 0},
    {"a name its namespace lacks", "namespace N { int v; }\nint a() { return N::z; }\n",
     "t.cpp(2):E0520135:Namespace \"N\" has no member \"z\"\n", 2},
    {"a name its class lacks", "struct D { int d; };\nint b() { return D::zz; }\n",
     "t.cpp(2):E0520135:Class \"D\" has no member \"zz\"\n", 2},
    {"a name the global scope lacks", "int c() { return ::nothing; }\n",
     "t.cpp(1):E0520282:The global scope has no \"nothing\"\n", 2},
    {"a nonstatic data member named outside a member function",
     "struct D { int d; };\nint d() { return D::d; }\n",
     "t.cpp(2):E0520245:A nonstatic member reference must be relative to a specific object\n", 2},
    {"a private static member named outside its class",
     "struct D { private: static int priv; };\nint e() { return D::priv; }\n",
     "t.cpp(2):E0520265:Member \"D::priv\" (declared at line 1) is inaccessible\n", 2},
    {"an undeclared qualifier and a variable used as a qualifier",
     "namespace N { int v; }\nint f() { return Q::x; }\nint g() { return N::v::w; }\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n"
     "t.cpp(3):E0520276:Name followed by \"::\" must be a class or namespace name\n",
     2},
    {"members of two bases named in a member function, unqualified and through the class",
     "struct A { int x; static int s; };\nstruct B { int x; static int s; };\n"
     "struct C : A, B { void f() { x = 1; } int g() { return C::s; } };\n",
     "t.cpp(3):E0520266:\"A::x\" is ambiguous\nt.cpp(3):E0520266:\"A::s\" is ambiguous\n", 2},
    {"a member of a virtual base reached twice, a private member of a base",
     "struct V { int v; };\nstruct L : virtual V {};\nstruct R : virtual V {};\n"
     "struct M : L, R { int h() { return v + M::v; } };\n"
     "class B { int p; protected: int q; public: int r; };\n"
     "struct D : B { int f() { return q + r; } int g() { return p; } };\n",
     "t.cpp(6):E0520265:Member \"B::p\" (declared at line 5) is inaccessible\n", 2},
    {"a member enumeration's enumerator defined twice in its class",
     "struct S { enum { a }; enum { a }; };\n",
     "t.cpp(1):E0520101:\"a\" has already been declared in the current scope\n", 2},
    {"a base's member named through a base that holds one of two subobjects of its class",
     "struct A { int a; int f() const { return a; } };\nstruct X : virtual A {};\nstruct Y : A {};\n"
     "struct Z : X, Y { int g() const { return X::a + Y::a + X::f() + Y::f() + this->Y::a; } };\n",
     "", 0},
    {"a class that is a virtual and a non-virtual base named as the base in a member and outside",
     "struct A { int a; int f() { return a; } };\nstruct X : virtual A {};\nstruct Y : A {};\n"
     "struct Z : X, Y { int g() { return A::a; } int h() { return A::f(); } };\n"
     "int u(Z &z) { return z.A::a; }\nA *v(Z &z) { return &z; }\n",
     "t.cpp(4):E0520286:Base class \"A\" is ambiguous\nt.cpp(4):E0520286:Base class \"A\" is ambiguous\n"
     "t.cpp(5):E0520286:Base class \"A\" is ambiguous\nt.cpp(6):E0520286:Base class \"A\" is ambiguous\n",
     2},
    {"a function a using-declaration brings from one of two subobjects of its class",
     "struct A { int f() const; };\nstruct X : virtual A {};\nstruct Y : A {};\n"
     "struct Z : X, Y { using Y::f; int g() const { return f(); } };\n"
     "int u(const Z &z) { return z.f() + z.Y::f(); }\n",
     "t.cpp(4):E0520286:Base class \"A\" is ambiguous\nt.cpp(5):E0520286:Base class \"A\" is ambiguous\n",
     2},
    {"a base's member assigned in a const member function, unqualified and through the base",
     "struct A { int a; mutable int m; };\nstruct B : A { void f() const { m = 1; }\n"
     "  void g() const { a = 1; }\n  void h() const { A::a = 2; }\n};\n",
     "t.cpp(3):E0520137:Expression must be a modifiable lvalue\n"
     "t.cpp(4):E0520137:Expression must be a modifiable lvalue\n", 2},
};

// Calls of unqualified names: the namespaces of the argument types (of classes, their
// bases, enumerations, pointers to them) and the friends of the argument classes add
// candidates; qualified callees take none.
const a_qualname_case qualname_adl_cases[] = {
    {"functions of the argument's namespace, of a base's namespace, through pointers, "
     "enumerations and friends",
     "namespace N {\n  struct S { int v; };\n  void f(S);\n  int g(S *, int);\n  enum E { e1 };\n"
     "  int h(E);\n  struct T { friend int fr(T); };\n}\nvoid f(int);\nstruct D : N::S {};\n"
     "int use(N::S s, D d, N::T t) {\n  f(s);\n  f(1);\n  f(d);\n"
     "  return g(&s, 1) + h(N::e1) + fr(t);\n}\n",
     "", 0},
    {"a namespace function beside a global one found by ordinary lookup from a member",
     "namespace A { struct X { int i; }; void q(X); }\nvoid q(int);\n"
     "struct C { void w(A::X x) { q(x); } };\n",
     "", 0},
    {"operator functions of the operands' namespace",
     "namespace V { struct P { int x; }; P operator+(const P &, const P &); bool operator==(P, P); }\n"
     "V::P add(V::P a, V::P b) { return a + b; }\nint eq(V::P a, V::P b) { return a == b; }\n",
     "", 0},
    {"a namespace function and a global one that match alike",
     "namespace A { struct X { int i; }; void k(X); }\nvoid k(A::X);\n"
     "void t(A::X x) { k(x); }\n",
     "t.cpp(3):E0520308:More than one instance of function \"k\" matches the argument list:\n"
     "            Function \"A::k(X)\"\n            Function \"k(X)\"\n"
     "            Argument types are: (X)\n",
     2},
    {"a qualified callee takes no function of the argument's namespace",
     "namespace A { struct X { int i; }; void q(X); }\nvoid q(int);\n"
     "void u(A::X x) { ::q(x); }\n",
     "t.cpp(3):E0520413:No suitable conversion function from \"X\" to \"int\" exists\n", 2},
    {"a friend function template defined in a class (and in each instance of a class template) found through "
     "the class",
     "struct B { int v; template <class O> friend int tw(const B &b, O o) { return b.v + int(o); } };\n"
     "template <class T> struct Counter { template <class O> friend bool ahead(const Counter &, const O &) { "
     "return true; } };\n"
     "int k(B &b) { Counter<int> c; Counter<char> d; return tw(b, 2) + ahead(c, 1) + ahead(d, 1.0); }\n",
     "", 0},
    {"a friend function template defined in a class is not found by ordinary lookup",
     "struct B { template <class O> friend int tw(const B &, O o) { return int(o); } };\n"
     "int k() { return tw(3, 4); }\n",
     "t.cpp(2):E0520020:Identifier \"tw\" is undefined\n", 2},
    {"an argument naming an overload set brings its functions' namespaces and their parameters' classes",
     "namespace N1 { struct A {}; void f1(A) {} void f2(float) {} void g(void (*)(float)) {} }\n"
     "using N1::f1;\nvoid f1(float) {}\nusing N1::f2;\ntemplate <class T> void f2(N1::A, T) {}\n"
     "void g(void (*)(int)) {}\nint main() { g(&f1); g(f2); return 0; }\n",
     "", 0},
    {"an argument naming one function brings only its type's classes and namespaces",
     "namespace N1 { void f2(float) {} void g(void (*)(float)) {} }\nusing N1::f2;\n"
     "void g(void (*)(int)) {}\nint main() { g(f2); return 0; }\n",
     "t.cpp(4):E0520167:Argument of type \"void (*)(float)\" is incompatible with parameter of type "
     "\"void (*)(int)\"\n",
     2},
    {"an undeclared name whose arguments bring no function of that name",
     "namespace A { struct X { int i; }; }\nvoid v(A::X x) { zz(x); }\n",
     "t.cpp(2):E0520020:Identifier \"zz\" is undefined\n"
     "t.cpp(2):W0520550:Parameter \"x\" was set but never used\n",
     2},
};

// Takes a pointer and a count because an array passed to a function loses its length. The count
// has to match the table, as nothing else stops the loop at the last row.
void qualname_expect_rows(const a_qualname_case *rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const a_qualname_case &c = rows[i];
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

// Gives the expectations a second judge, since a row that the front end meets could still be wrong
// about the language. Only acceptance is compared: a source that both compilers reject for
// different reasons passes here.
void qualname_expect_gpp_agrees(const a_qualname_case *rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const a_qualname_case &c = rows[i];
    // The comparison turns the exit code into a verdict: 0 gives true, so g++ must accept the
    // source, and 2 gives false, so g++ must reject it. An exit code of 1, warnings only, would
    // count as accepted. EXPECT_EQ does not leave the loop on a mismatch, so the later rows are
    // still compared; the label and source are streamed because two booleans alone would not tell
    // which row failed.
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

// The rows turn on which namespaces an argument adds. In g(&f1) the overload set contains f1(A),
// whose parameter class brings in N1, and N1::g then fits f1(float). In g(f2) with the single
// function f2(float), the type brings no namespace, and the using-declaration that made f2 visible
// does not count either, so only the global g(void (*)(int)) is left and the call fails with
// E0520167.
TEST(CppArgumentDependentLookup, CallsFindFunctionsOfTheArgumentsNamespaces) {
  // The division gives the number of rows only while the name still denotes the array, so it is
  // done here and not in the helper, where rows is a pointer. Added rows are counted without
  // further change.
  qualname_expect_rows(qualname_adl_cases, sizeof qualname_adl_cases / sizeof *qualname_adl_cases);
}

// Separate from the test of the messages, so that without g++ only this half is skipped.
TEST(CppArgumentDependentLookup, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP returns from the function it stands in. Moved into a helper it would leave just the
  // helper, and the test would go on to call g++.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  qualname_expect_gpp_agrees(qualname_adl_cases,
                             sizeof qualname_adl_cases / sizeof *qualname_adl_cases);
}

// The accepted rows expect no message at all, so a stray warning is a failure too. In the row on
// using-directives, C::z must be found although z joins B after C has closed, and C::x must be
// found two steps away, from C to B and on to A.
TEST(CppQualifiedNames, ExpressionsNameMembersThroughTheirQualifiers) {
  qualname_expect_rows(qualname_cases, sizeof qualname_cases / sizeof *qualname_cases);
}

TEST(CppQualifiedNames, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // For example, the row with int a[N::green] has exit code 0 and must be accepted, green being 1
  // and thus a valid bound, while the row with D::zz has 2 and must be rejected.
  qualname_expect_gpp_agrees(qualname_cases, sizeof qualname_cases / sizeof *qualname_cases);
}

} // namespace
