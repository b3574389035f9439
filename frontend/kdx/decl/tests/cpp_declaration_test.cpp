// C++ declarations through qkfront (no "-m"): a table of valid declaration snippets that
// parse without a message, a table of invalid ones with the whole standard error and the
// exit code, and for every row of both an independent check that g++ -std=c++98 -pedantic-errors accepts or
// rejects the snippet alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Rows fill this aggregate by position, so the order of the members is part of the tables, and a
// new member fits without touching the rows only at the end. A row that stops after the exit code
// leaves options as a null pointer, which is why both helpers below test it before they build a
// string from it.
struct a_cpp_decl_case {
  // Printed with each failed comparison. The rows of a table run in a loop inside one test, so
  // this text is what tells which of them failed.
  const char *what;
  // Each \n ends a line of the snippet, and the expected messages cite those lines, so a line put
  // in front shifts the numbers in the next member. The comma after the last piece matters:
  // without it the literal joins the expected text, and in a row that ends with 0 that 0 would
  // then compile as a null pointer for the expected text.
  const char *source; // t.cpp
  // Compared in full and in order, line ends included. Some messages have a second, indented line,
  // such as the one that names the pure virtual function after 322, 604 or 987, and that line is
  // part of the text too.
  const char *expected; // standard error
  // In these tables 0 goes with no message, 1 with warnings only and 2 with at least one error.
  // The comparison with g++ reads this value as well and takes 0 and 1 as accepted.
  int exit_code;
  // Used twice: the text is put into the qkfront command, and a search for "-x" in it decides
  // whether g++ compiles the row with exceptions.
  const char *options; // more qkfront options ("-x": exception handling)
};

// Many rows check a value without running anything: int m[condition ? 1 : -1] is an error when the
// condition is false, so silence means that it holds. sizeof(0, a) == 10 shows that the comma
// keeps the array and does not turn it into a pointer. In the last row u is 200 and int d[u / 100]
// gets 2 elements; read as signed, u would be -56, and -56 / 100 is 0, no valid bound. Valid means
// free of errors, not of messages: the rows on masked handlers and missing returns expect a
// warning and exit code 1.
const a_cpp_decl_case valid_cpp_declarations[] = {
    {"sizeof of a reference type is the size of the type it refers to",
     "int m[sizeof(char &) == 1 ? 1 : -1];\ntypedef double &R;\nint k[sizeof(R) == sizeof(double) ? 1 : -1];\n"
     "int n[sizeof(short (&)[3]) == 3 * sizeof(short) ? 1 : -1];\n",
     "", 0},
    {"the comma of an array lvalue is that array, and the commas of lvalues use their variables",
     "int f() {\n  char a[10] = \"x\"; int b = 1;\n  int n[sizeof(0, a) == 10 ? 1 : -1];\n"
     "  char *p = (0, a); int *pb = &(0, b); n[0] = 0;\n  return *p + *pb + n[0];\n}\n",
     "", 0},
    {"a class template defined after a declaration that named its parameters otherwise, used before and after "
     "its definition",
     "template <class T, int N> struct V;\nstruct Use { int f(V<int, 2> &v); };\n"
     "template <class R, int K> struct V { R r[K]; virtual R get() const { return r[K - 1]; } };\n"
     "V<int, 2> v;\nint Use::f(V<int, 2> &w) { return w.get() + v.get(); }\n",
     "", 0},
    {"members defined outside their class name its private types before their qualified names, a friend "
     "function's definition names them in its parameters",
     "class A {\n  typedef int I;\n  struct N { int v; };\n  I f();\n  static I x;\n  static const I y[2];\n"
     "  static N n;\n  N g() const;\n  friend int fr(I);\n};\n"
     "A::I A::f() { return 0; }\nA::I A::x = 0;\nconst A::I A::y[2] = { 1, 2 };\nA::N A::n = { 3 };\n"
     "A::N A::g() const { N r = { 4 }; return r; }\nint fr(A::I v) { return v + A::x; }\n",
     "", 0},
    {"names of a namespace nominated by a nominated namespace (also an unnamed one) found unqualified",
     "namespace A { namespace B { int x = 3; } using namespace B; }\n"
     "namespace C { namespace { int y = 4; } }\nnamespace D { using namespace A; }\n"
     "using namespace C;\nint f() { using namespace D; return x + y; }\n",
     "", 0},
    {"access specifiers, constructors, destructor, default argument, static member",
     "class A {\n  int x;\npublic:\n  int y;\n  A();\n  ~A();\n  void f(int a = 1);\n"
     "  static int s;\n};\nint A::s = 0;\nA::A() {}\nA::~A() {}\nvoid A::f(int) {}\n",
     "", 0},
    {"pure virtual function overridden in a derived class",
     "struct B { virtual void f() = 0; virtual ~B() {} };\nstruct D : B { void f() {} };\nD d;\n",
     "", 0},
    {"an enumeration named with its key after its definition, at file and block scope",
     "enum E { e1 };\nenum E e2;\nstruct O { enum F { f1 }; };\ntypedef O::F G;\n"
     "void f() { enum E e3 = e1; (void)e3; }\n",
     "", 0},
    {"nested class and enumeration named through the class",
     "struct O { struct I { int v; }; I i; enum E { e1, e2 }; E e; };\nO::I oi;\n", "", 0},
    {"namespaces: nested, extended, aliased, unnamed, with directives and declarations",
     "namespace N { int a; namespace M { int b; } }\nnamespace N { int c; }\n"
     "namespace Q = N::M;\nusing namespace N;\nusing N::M::b;\nnamespace { int hidden; }\nint *h = &hidden;\n",
     "", 0},
    {"friend class and friend function",
     "class X;\nclass Y { friend class X; friend void g(Y &); int p; };\nvoid g(Y &) {}\n", "",
     0},
    {"references in declarations and parameters",
     "extern int v;\nextern int &r;\nvoid f(int &a, const int &b);\nint &g(int &);\n", "", 0},
    {"static members: constant with its value, data and function defined outside",
     "struct S { static const int n = 4; static int m; static void sf(); };\nint S::m;\n"
     "void S::sf() {}\n",
     "", 0},
    {"special members and a conversion function declared",
     "class P {\npublic:\n  P();\n  P(int);\n  P(const P &);\n  P &operator=(const P &);\n"
     "  operator int() const;\n};\n",
     "", 0},
    {"public, protected and private bases",
     "class C { public: int a; protected: int b; private: int c; };\nstruct D2 : public C {};\n"
     "struct D3 : protected C {};\nclass D4 : private C {};\n",
     "", 0},
    {"linkage specifications", "extern \"C\" { int cf(int); }\nextern \"C\" int cg(void);\n"
                               "extern \"C++\" int ch(void);\n",
     "", 0},
    {"overloaded functions and a redeclaration", "int ov(int);\nint ov(double);\nint ov(int, int);\n"
                                                 "int ov(int);\n",
     "", 0},
    {"bit fields and a mutable member", "struct BF { unsigned a : 3; int b : 5; mutable int m; };\n",
     "", 0},
    {"virtual bases reached twice", "struct V { int v; };\nstruct L : virtual V { int l; };\n"
                                    "struct R : virtual V { int r; };\nstruct M : L, R { int m; };\n",
     "", 0},
    {"member typedef named through the class",
     "class T { public: typedef int value_type; value_type v; };\nT::value_type tv;\n", "", 0},
    {"member functions defined in the class and outside, const and overloaded",
     "class K {\npublic:\n  int get() const { return 1; }\n  void set(int);\n  void set(double);\n"
     "  virtual void h() {}\n};\nvoid K::set(int) {}\nvoid K::set(double) {}\n",
     "", 0},
    {"constructor initializers naming a base and a member",
     "struct B { B(int); };\nstruct D : B { int m; D() : B(1), m(2) {} };\n", "", 0},
    {"a local class and declarations mixed with statements",
     "int w(int a) {\n  struct L { int x; };\n  int b = sizeof(L);\n  w(a);\n  b = a;\n"
     "  return b;\n}\n",
     "", 0},
    {"protected members named in a derived class, public ones anywhere",
     "class A {\nprotected:\n  typedef int T;\npublic:\n  struct Pub { int p; };\n};\n"
     "struct D : A { T t; using A::T; };\nA::Pub ap;\n",
     "", 0},
    {"static const members and block-scope constants read as integer constants",
     "struct S { static const int k = 4; };\nint a[S::k];\nint f() {\n  const int n = 3;\n"
     "  int b[n];\n  b[0] = 1;\n  switch (n) { case n: return b[0]; }\n  return 0;\n}\n",
     "", 0},
    {"inherited members selected through objects, pointers and virtual bases",
     "struct A { int x; static int s; };\nstruct B : virtual A { int b; };\nstruct C : B {};\n"
     "struct P { int p; };\nstruct Q : P, A { int q; };\n"
     "int h(C &c, C *pc, const Q &rq) { return c.x + pc->x + rq.x + c.s + rq.p; }\n",
     "", 0},
    {"a parenthesised callee finds only the declared function",
     "namespace N { struct T {}; int f(T); }\nint f(N::T, int);\n"
     "int g() { N::T t; return (N::f)(t) + f(t); }\n",
     "", 0},
    {"a friend class names the private members of its befriending class",
     "class A { class In { int i; }; friend class F; };\nclass F { A::In in; };\n", "", 0},
    {"an ellipsis written without a comma after a parameter, named or not, and after a default",
     "int s(int n...);\nint t(int...);\nint u(int a = 1 ...);\nstruct S { int m(const char *...); };\n"
     "int v(int (*)(int...), double...);\nint w() { return s(1, 2) + t(3) + u() + v(0, 1.0, 2); }\n",
     "", 0},
    {"variables named only in sizeof are referenced",
     "int f() { int a[4]; int *p; return sizeof a + sizeof(*p) + sizeof(a[0] + 1); }\n", "", 0},
    {"a class declared ahead and defined later, then used by pointer",
     "class F;\nF *fp;\nclass F { int i; };\n", "", 0},
    {"a try block with a named handler, an unnamed one and a catch-all one last",
     "int g(int a) {\n  try { a = 1; } catch (int e) { a = e; } catch (char) {} catch (...) {}\n"
     "  return a;\n}\n",
     "", 0, "-x"},
    {"objects with destructors in try blocks and handlers, thrown and caught by value",
     "struct A { A(); ~A(); int v; };\nint f() {\n  try { A a; throw A(); } catch (A e) { A b; return e.v; }"
     " catch (int) { const A &r = A(); return r.v; }\n  return 0;\n}\n",
     "", 0, "-x"},
    {"handlers for class references and pointers, void pointers, nested try blocks",
     "struct E { int c; };\nvoid h() {\n  try {\n    try {} catch (E &e) {}\n"
     "  } catch (const E *p) {\n  } catch (void *v) {\n    try {} catch (...) {}\n  }\n}\n",
     "", 0, "-x"},
    {"a handler parameter of reference type read through the reference",
     "int a;\nvoid h() { try {} catch (const int &e) { a = e + 1; } catch (long &l) { a = l; } }\n",
     "", 0, "-x"},
    {"a derived class caught before its base", "struct B {};\nstruct D : B {};\n"
     "void h() { try {} catch (D &) {} catch (B &) {} }\n",
     "", 0, "-x"},
    {"a handler after one for a private base is not masked",
     "struct B {};\nstruct D : private B {};\nvoid h() { try {} catch (B *) {} catch (D *) {} }\n",
     "", 0, "-x"},
    {"function try blocks: a constructor's with its initializers, inside and outside the class",
     "struct S { int m; S() try : m(1) {} catch (...) {} S(int); };\n"
     "S::S(int v) try : m(v) {} catch (...) {}\nvoid f() try {} catch (int) {}\n",
     "", 0, "-x"},
    {"a function try block whose handler falls off the end of a function returning int",
     "int f(int a) try {\n  return a;\n} catch (...) {\n}\n",
     "t.cpp(4):W0520940:Missing return statement at end of non-void function \"f\"\n", 1, "-x"},
    {"a member function of a local class leaves the reachability of the routine around it: the end of "
     "main still returns 0, another routine's end is still missing its return",
     "int g() {\n  struct B { void f() {} };\n  B b;\n  b.f();\n}\n"
     "int main() {\n  struct C { int f() { return 1; } };\n  C c;\n  if (c.f()) {}\n}\n",
     "t.cpp(5):W0520940:Missing return statement at end of non-void function \"g\"\n", 1, ""},
    {"default arguments naming members declared later, in a nested class too",
     "struct O {\n  struct I { void f(int a = n + k, int b = sizeof(T)); static const int k = 1;"
     " typedef long T; };\n  static const int n = 2;\n  void g(int c = (1, 2)) { g(); }\n};\n",
     "", 0},
    {"default arguments added by later declarations, in a namespace and at file scope",
     "namespace N { void f(int a, int b = 2); void f(int a = 1, int b); }\n"
     "void g(int a, int b);\nvoid g(int a, int b = 2);\nvoid g(int a = 1, int b);\n"
     "void use() { N::f(); g(); g(1); g(1, 2); }\nvoid k(int a = 1);\nvoid k(int a) {}\n",
     "", 0},
    {"condition declarations of arithmetic, pointer and class types, a switch on one",
     "struct S { int v; operator bool() const { return v != 0; } };\n"
     "struct I { operator int() const; };\n"
     "int f(int a, S s, I i) {\n  if (bool b = a) return b;\n  if (int *p = &a) return *p;\n"
     "  if (double d = a) return 1;\n  while (S t = s) return 3;\n  if (I j = i) return 4;\n"
     "  switch (int z = a) { case 1: return 2; }\n  if (s && i) return 5;\n  return 0;\n}\n",
     "", 0},
    {"a handler masked by an earlier one for the same type",
     "void h() { try {} catch (int) {} catch (int) {} }\n",
     "t.cpp(1):W0520533:Handler is potentially masked by previous handler for type \"int\"\n", 1,
     "-x"},
    {"a handler for a derived class masked by one for its public base",
     "struct B {};\nstruct D : B {};\nvoid h() { try {} catch (B &) {} catch (D &) {} }\n",
     "t.cpp(3):W0520533:Handler is potentially masked by previous handler for type \"B &\"\n",
     1, "-x"},
    {"const integral variables with constant initializers in constant expressions",
     "const int n = 3;\nint a[n];\nenum { E = n + 1 };\nconst long m = sizeof(a) / sizeof(a[0]);\n"
     "char c[m];\nstatic const unsigned char u = 200;\nint d[u / 100];\n"
     "int f(int x) { switch (x) { case n: return 1; } return x == n; }\n",
     "", 0},
};

// Rows often hold a correct use after the fault, and its silence is checked too. With an abstract
// Q, "Q a;" gives 322 once, and "C c = a;" and g(a) add nothing. "H h(3);" passes after "H H(int
// v)" was refused, so the constructor was declared all the same. In the first row f3 gets 615 for
// U **p, where U is an array of unknown bound, while q with the bounds 2 and 3 passes, and so does
// f6, whose unknown bound is in the result and not in a parameter.
const a_cpp_decl_case invalid_cpp_declarations[] = {
    {"parameters involving a pointer or a reference to an array of unknown bound, through further pointers, "
     "arrays of known bound and typedefs; arrays of known bound and returned pointers pass",
     "void f1(int (*a)[]);\nvoid f2(int (&a)[]);\ntypedef int U[];\nvoid f3(U **p, int (*q)[2][3]);\n"
     "void f4(int (*a[])[][3]);\nstruct S { void g(void (*h)(const int (&)[])); };\n"
     "int (*f6(int *(*a)[5]))[];\n",
     "t.cpp(1):E0520615:Parameter type involves pointer to array of unknown bound\n"
     "t.cpp(2):E0520616:Parameter type involves reference to array of unknown bound\n"
     "t.cpp(4):E0520615:Parameter type involves pointer to array of unknown bound\n"
     "t.cpp(5):E0520615:Parameter type involves pointer to array of unknown bound\n"
     "t.cpp(6):E0520616:Parameter type involves reference to array of unknown bound\n",
     2},
    {"two members of one anonymous union member in a constructor's initializer list",
     "struct M {\n  union { int a; float f; };\n  M() : a(1), f(2) {}\n};\n",
     "t.cpp(3):E0520827:Only one member of a union may be specified in a constructor initializer list\n", 2},
    {"a private type or member named by declarations that are no members of the class",
     "class A { typedef int I; static int x; friend int fr(I); };\nA::I g1();\nint z = A::x;\n"
     "namespace N { A::I h(); }\nint fr(A::I v) { return v + A::x; }\n",
     "t.cpp(2):E0520265:Type \"A::I\" (declared at line 1) is inaccessible\n"
     "t.cpp(3):E0520265:Member \"A::x\" (declared at line 1) is inaccessible\n"
     "t.cpp(4):E0520265:Type \"A::I\" (declared at line 1) is inaccessible\n",
     2},
    {"one name in two namespaces, one reached through a nominated namespace's directive",
     "namespace A { int v; }\nnamespace B { using namespace A; }\nnamespace C { int v; }\n"
     "using namespace B;\nusing namespace C;\nint f() { return v; }\n",
     "t.cpp(6):E0520266:\"v\" is ambiguous\n", 2},
    {"a class defined twice", "struct S { int a; };\nstruct S { int b; };\n",
     "t.cpp(2):E0520247:Class \"S\" has already been defined\n", 2},
    {"a union as a base class", "union U { int a; };\nstruct D : U {};\n",
     "t.cpp(2):E0520264:Invalid base class\n", 2},
    {"the same direct base twice", "struct B {};\nstruct D : B, B {};\n",
     "t.cpp(2):E0520263:Duplicate base class name\n", 2},
    {"an incomplete base class", "struct F;\nstruct D : F {};\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\n", 2},
    {"an object of an incomplete class at file scope, static or not",
     "struct X;\nX x;\nstatic X y;\nextern X z;\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\n"
     "t.cpp(3):E0520070:Incomplete type is not allowed\n",
     2},
    {"a pure specifier on a function that is not virtual", "struct B { void f() = 0; };\n",
     "t.cpp(1):E0520319:Pure specifier (\"= 0\") allowed only on virtual functions\n", 2},
    {"a pure specifier other than 0", "struct B { virtual void f() = 1; };\n",
     "t.cpp(1):E0520320:Badly-formed pure specifier (only \"= 0\" is allowed)\n", 2},
    {"an object of an abstract class",
     "struct B { virtual void f() = 0; };\nB b;\n",
     "t.cpp(2):E0520322:Object of abstract class type \"B\" is not allowed:\n"
     "            Function \"B::f\" is a pure virtual function\n",
     2},
    {"uses of an object of an abstract class, given up, are quiet; an array of them is 604",
     "struct Q { virtual void f() = 0; };\nQ a;\nstruct C { C(); };\nC c = a;\nQ b[] = {a};\n"
     "int g(Q &);\nint k = g(a);\n",
     "t.cpp(2):E0520322:Object of abstract class type \"Q\" is not allowed:\n"
     "            Function \"Q::f\" is a pure virtual function\n"
     "t.cpp(5):E0520604:Array of abstract class \"Q\" is not allowed:\n"
     "            Function \"Q::f\" is a pure virtual function\n",
     2},
    {"constructors and destructors declared or defined with a return type",
     "struct H {\n  int m;\n  H H(int v) : m(v) {}\n  void H();\n  int ~H();\n};\nH h(3);\n"
     "struct K { K(); ~K(); };\nK K::K() {}\nvoid K::~K() {}\n",
     "t.cpp(3):E0520963:Return type may not be specified on a constructor\n"
     "t.cpp(4):E0520963:Return type may not be specified on a constructor\n"
     "t.cpp(5):E0520964:Return type may not be specified on a destructor\n"
     "t.cpp(9):E0520963:Return type may not be specified on a constructor\n"
     "t.cpp(10):E0520964:Return type may not be specified on a destructor\n",
     2},
    {"an access specifier without its colon", "class C { public int a; };\n",
     "t.cpp(1):E0520053:Expected a \":\"\n", 2},
    {"a member function declared twice", "struct S { void f(); void f(); };\n",
     "t.cpp(1):E0520403:Invalid redeclaration of member function \"S::f()\" (declared at line 1)\n", 2},
    {"a data member declared twice", "struct S { int a; int a; };\n",
     "t.cpp(1):E0520101:\"a\" has already been declared in the current scope\n", 2},
    {"a definition of a member the class does not declare", "struct S { void f(); };\n"
                                                            "void S::g() {}\n",
     "t.cpp(2):E0520135:Class \"S\" has no member \"g\"\n", 2},
    {"a member function defined twice", "struct S { void f() {} };\nvoid S::f() {}\n",
     "t.cpp(2):E0520302:Function \"S::f\" has already been defined\n", 2},
    {"a static data member in a local class", "void h() { struct L { static int x; }; }\n",
     "t.cpp(1):E0520817:Static data member declaration is not allowed in this class\n", 2},
    {"a reference to a reference", "int v;\nint & &r = v;\n",
     "t.cpp(2):E0520249:Reference to reference is not allowed\n", 2},
    {"a reference without its initializer", "int &r;\n",
     "t.cpp(1):E0520252:Reference variable \"r\" requires an initializer\n", 2},
    {"a namespace defined inside a function", "void f() { namespace N { int x; } }\n",
     "t.cpp(1):E0520724:Namespace definition is not allowed\n", 2},
    {"a using-directive naming a variable", "int x;\nusing namespace x;\n",
     "t.cpp(2):E0520725:Name must be a namespace name\n", 2},
    {"a using-declaration without qualifier", "int x;\nusing x;\n",
     "t.cpp(2):E0520727:Namespace-qualified name is required\n", 2},
    {"a static virtual function", "struct S { virtual static void f(); };\n",
     "t.cpp(1):E0520314:Only nonstatic member functions may be virtual\n", 2},
    {"a parameter without default after one with", "void f(int a = 1, int b);\n",
     "t.cpp(1):E0520306:Default argument not at end of parameter list\n", 2},
    {"a default argument given again by a redeclaration and by the definition",
     "void g(int a = 1);\nvoid g(int a = 1);\nvoid k(int a, int b = 1);\n"
     "void k(int a = 2, int b = 2) {}\n",
     "t.cpp(2):E0520307:Redefinition of default argument\n"
     "t.cpp(4):E0520307:Redefinition of default argument\n",
     2},
    {"a redeclaration whose defaults leave a gap, a member function with a gap",
     "void h(int a, int b);\nvoid h(int a = 0, int b) {}\nstruct S { void m(int a = 1, int b); };\n",
     "t.cpp(2):E0520306:Default argument not at end of parameter list\n"
     "t.cpp(3):E0520306:Default argument not at end of parameter list\n",
     2},
    {"default arguments of a pointer to function and of a parameter's own parameter list",
     "void (*fp)(int a = 1);\nvoid f(void (*g)(int = 1));\nvoid h(int a = 1) { void k(int = 2); }\n",
     "t.cpp(1):E0520949:Specifying a default argument on this declaration is nonstandard\n"
     "t.cpp(2):E0520949:Specifying a default argument on this declaration is nonstandard\n",
     2},
    {"an unknown linkage", "extern \"X\" int q;\n",
     "t.cpp(1):E0520336:Unknown external linkage specification\n", 2},
    {"a destructor with another class's name", "struct S { ~T(); };\n",
     "t.cpp(1):E0520477:Destructor name does not match name of class \"S\"\n", 2},
    {"a qualifier that names neither class nor namespace", "int q;\nint q::x;\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2},
    {"a nonstatic data member defined outside its class", "struct S { int a; };\nint S::a;\n",
     "t.cpp(2):E0520246:A nonstatic data member may not be defined outside its class\n", 2},
    {"a member function redeclared outside its class", "struct S { void f(); };\nvoid S::f();\n",
     "t.cpp(2):E0520392:Member function \"S::f\" may not be redeclared outside its class\n", 2},
    {"a base that is not a class", "int i;\nstruct D : i {};\n",
     "t.cpp(2):E0520262:Not a class or struct name\n", 2},
    {"a private nested class named outside its class",
     "class A { class In { int i; }; };\nA::In x;\n",
     "t.cpp(2):E0520265:Class \"A::In\" (declared at line 1) is inaccessible\n", 2},
    {"a using-declaration of a private base member",
     "struct B { private: void f(); };\nstruct D : B { using B::f; };\n",
     "t.cpp(2):E0520265:Function \"B::f\" (declared at line 1) is inaccessible\n", 2},
    {"a constructor initializer naming neither base nor member",
     "struct S { int a; S() : b(1) {} };\n",
     "t.cpp(1):E0520292:\"b\" is not a nonstatic data member or base class of class \"S\"\n", 2},
    {"a default argument naming no member of its class",
     "struct S {\n  void f(int a = m);\n  int k;\n};\n",
     "t.cpp(2):E0520020:Identifier \"m\" is undefined\n", 2},
    {"a try block without exception handling", "void h() { try {} catch (...) {} }\n",
     "t.cpp(1):E0520540:Support for exception handling is disabled\n", 2},
    {"a try block without a handler", "int g(int a) {\n  try { a = 1; }\n  return a;\n}\n",
     "t.cpp(3):E0520530:Try block requires at least one handler\n", 2, "-x"},
    {"a function try block without a handler", "void f() try {} int g;\n",
     "t.cpp(1):E0520530:Try block requires at least one handler\n", 2, "-x"},
    {"a handler after the catch-all handler",
     "void h() {\n  try {} catch (...) {} catch (int) {}\n}\n",
     "t.cpp(2):E0520532:Handler is masked by default handler\n", 2, "-x"},
    {"a handler without its exception declaration", "void h() { try {} catch () {} }\n",
     "t.cpp(1):E0520531:Handler requires an exception declaration\n", 2, "-x"},
    {"a handler for an incomplete class and for a pointer to it",
     "struct F;\nvoid h() {\n  try {} catch (F) {}\n  try {} catch (F *) {}\n}\n",
     "t.cpp(3):E0520070:Incomplete type is not allowed\n"
     "t.cpp(4):E0520833:Pointer or reference to incomplete type is not allowed\n",
     2, "-x"},
    {"a handler for an abstract class",
     "struct A { virtual void f() = 0; };\nvoid h() { try {} catch (A) {} }\n",
     "t.cpp(2):E0520987:Abstract class type \"A\" is not allowed as catch type:\n"
     "            Function \"A::f\" is a pure virtual function\n",
     2, "-x"},
    {"a class defined in an exception declaration",
     "void h() { try {} catch (struct S { int i; } *p) {} }\n",
     "t.cpp(1):E0520255:Type definition is not allowed\n"
     "t.cpp(1):E0520534:Use of a local type to specify an exception\n",
     2, "-x"},
    {"a handler's parameter declared again in its body",
     "void h() { try {} catch (int e) { int e; } }\n",
     "t.cpp(1):E0520101:\"e\" has already been declared in the current scope\n"
     "t.cpp(1):W0520177:Variable \"e\" was declared but never referenced\n",
     2, "-x"},
    {"a condition declaration without its initializer",
     "int f(int a) {\n  if (int x) return 1;\n  return a;\n}\n",
     "t.cpp(2):E0520702:Expected an \"=\"\n", 2},
    {"a condition declaration without a declarator",
     "int f(int a) {\n  while (int) return 1;\n  return a;\n}\n",
     "t.cpp(2):E0520703:Expected a declarator in condition declaration\n", 2},
    {"a condition declaring a class without a conversion to bool",
     "struct N { int v; };\nint f(N n) {\n  if (N m = n) return 1;\n  return 0;\n}\n",
     "t.cpp(3):E0520711:Expression must have bool type (or be convertible to bool)\n", 2},
    {"a condition declaring an array", "int f(int a) {\n  if (int v[2] = a) return 1;\n"
                                       "  return a;\n}\n",
     "t.cpp(2):E0520701:An array type is not allowed here\n", 2},
    {"a condition declaring a function", "int f(int a) {\n  switch (int g() = a) {}\n"
                                         "  return a;\n}\n",
     "t.cpp(2):E0520168:A function type is not allowed here\n", 2},
    {"a member of a private base named in a class derived further",
     "struct A { int x; };\nstruct B : private A {};\nstruct C : public B { int g() { return x; } };\n",
     "t.cpp(3):E0520265:Member \"A::x\" (declared at line 1) is inaccessible\n", 2},
    {"a member of a private base selected through an object of a class derived further",
     "struct A { int x; };\nstruct B : private A {};\nstruct C : public B {};\n"
     "int h(C &c) { return c.x; }\n",
     "t.cpp(4):E0520265:Member \"A::x\" (declared at line 1) is inaccessible\n", 2},
    {"a private member selected through an object",
     "class S { int x; public: int y; };\nint f(S &s) { return s.y + s.x; }\n",
     "t.cpp(2):E0520265:Member \"S::x\" (declared at line 1) is inaccessible\n", 2},
    {"a member that two bases give selected through an object",
     "struct A { int x; };\nstruct B { int x; };\nstruct C : A, B {};\n"
     "int h(C *c) { return c->x; }\n",
     "t.cpp(4):E0520266:\"A::x\" is ambiguous\n", 2},
    {"a block-scope function declaration hides the functions of the argument's namespace",
     "namespace N { struct T {}; int f(T); }\nint g() { N::T t; int f(N::T, int); return f(t); }\n",
     "t.cpp(2):E0520165:Too few arguments in function call\n", 2},
    {"a parenthesised callee does not look in the argument's namespace",
     "namespace N { struct T {}; int f(T); }\nint f(N::T, int);\nint g() { N::T t; return (f)(t); }\n",
     "t.cpp(3):E0520165:Too few arguments in function call\n", 2},
    {"conversion functions declared and defined with a return type, which gives way to the conversion "
     "type",
     "struct S { int operator int(); const char *operator char *() const; };\n"
     "struct T { operator int(); };\nlong T::operator int() { return 1; }\n"
     "struct U { long operator int() { return 2; } };\nint u(U &x) { return x; }\n",
     "t.cpp(1):E0520452:Return type may not be specified on a conversion function\n"
     "t.cpp(1):E0520452:Return type may not be specified on a conversion function\n"
     "t.cpp(3):E0520452:Return type may not be specified on a conversion function\n"
     "t.cpp(4):E0520452:Return type may not be specified on a conversion function\n",
     2},
    {"a variable named only in sizeof after its initializer is set but never used",
     "int f() { int x = 5; return sizeof x; }\n",
     "t.cpp(1):W0520550:Variable \"x\" was set but never used\n", 1},
    {"a volatile const variable in a constant expression",
     "volatile const int vv = 2;\nint z[vv];\n",
     "t.cpp(2):E0520028:Expression must have a constant value\n", 2},
    {"pointers, a reference and a parameter of a function type with member qualifiers outside a class",
     "typedef int F(int) const;\nF *p;\nint (*q)(int) volatile;\nstruct S { F &r; };\nvoid g(F f);\n"
     "int n = sizeof(F *);\n",
     "t.cpp(2):E0520990:Cannot create a pointer or reference to qualified function type\n"
     "t.cpp(3):E0520990:Cannot create a pointer or reference to qualified function type\n"
     "t.cpp(4):E0520990:Cannot create a pointer or reference to qualified function type\n"
     "t.cpp(5):E0520989:A qualified function type cannot be used to declare a parameter\n"
     "t.cpp(6):E0520990:Cannot create a pointer or reference to qualified function type\n",
     2},
};

// Rejected by the front end where g++ leaves the fault to the linker.
const a_cpp_decl_case rejected_before_linking[] = {
    {"a virtual function in a local class without its body",
     "void h() { struct L { virtual void f(); }; }\n",
     "t.cpp(1):E0520329:Local class member function \"L::f\" requires a definition\n", 2},
};

// Rejected by the front end, accepted by g++ (which lets a local class be caught and takes
// a braced scalar initializer in a condition as an extension, and names array types of an
// abstract class where no object is made).
const a_cpp_decl_case rejected_where_gpp_accepts[] = {
    {"array types of an abstract class",
     "struct Q { virtual void f() = 0; };\ntypedef Q Row[3];\nQ (*p)[4];\n",
     "t.cpp(2):E0520604:Array of abstract class \"Q\" is not allowed:\n"
     "            Function \"Q::f\" is a pure virtual function\n"
     "t.cpp(3):E0520604:Array of abstract class \"Q\" is not allowed:\n"
     "            Function \"Q::f\" is a pure virtual function\n",
     2},
    {"a local class caught", "void h() {\n  struct L {};\n  try {} catch (L &) {}\n}\n",
     "t.cpp(3):E0520534:Use of a local type to specify an exception\n", 2, "-x"},
    {"a braced initializer in a condition declaration",
     "int f(int a) {\n  if (int x = {1}) return 1;\n  return a;\n}\n",
     "t.cpp(2):E0520029:Expected an expression\n", 2},
};

// Checks one row against the front end alone. g++ is not consulted here, so the tests that call
// this function do useful work on a machine without that compiler. Standard error and exit code
// are both compared, since one can be right while the other is wrong. The function serves all four
// tables, whose rows differ only in what they expect.
void expect_cpp_declaration(const a_cpp_decl_case &c) {
  // Declared here and not outside the callers' loops, so each row has a folder object of its own
  // and its t.cpp does not depend on the row before. It has to live until run_front_end returns,
  // as that call gets it together with the bare file name.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  // A std::string must not be built from a null pointer, hence the empty text in its place. For a
  // row with "-x" the whole command becomes "--cpu=qk500 -n -x t.cpp"; for a row without options
  // there are simply two spaces before the file name.
  std::string options = std::string("--cpu=qk500 -n ") + (c.options != nullptr ? c.options : "");
  // The file is named without its folder, in keeping with the form t.cpp(1): that the expected
  // texts spell out.
  a_front_end_run run = run_front_end(dir, options + " t.cpp");
  // EXPECT_EQ does not leave the function on a mismatch, so the exit code is still compared and
  // the caller's loop goes on to the next row. The snippet is printed as well, because the line
  // numbers in the messages can be understood only against it.
  EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
  // The text does not settle this by itself: the front end could print the right message and still
  // end with another code, and whatever starts it goes by the code.
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

// g++ accepts the snippet exactly when qkfront ends without an error (exception handling
// off in both unless the row turns it on).
void expect_gpp_agrees(const a_cpp_decl_case &c, bool pedantic = true) {
  // The null test comes first and && stops there, so no string is made from a null pointer. find
  // returns 0 when the options begin with "-x", and 0 would count as false by itself, hence the
  // comparison with npos. The search takes the two characters anywhere in the text, so a longer
  // switch that contained them would turn exceptions on for g++ too.
  bool exceptions = c.options != nullptr && std::string(c.options).find("-x") != std::string::npos;
  // -pedantic-errors makes g++ refuse constructs that it would otherwise take as extensions, which
  // a comparison with the standard needs. A row that g++ accepts only as an extension has to be
  // compared with pedantic set to false.
  std::string switches = pedantic ? "-pedantic-errors" : "";
  // g++ compiles C++ with exceptions unless told otherwise, while the front end answers a try
  // block with 540 when "-x" is absent. Without this switch the row "a try block without exception
  // handling" would be accepted by g++, against its exit code 2. The leading space of the added
  // text keeps it apart from the switch before it: "-pedantic-errors -fno-exceptions".
  if (!exceptions)
    switches += " -fno-exceptions";
  // Both sides are truth values: exit codes 0 and 1 give true, 2 gives false, so a row with a
  // warning needs g++ to accept it. The exit code is the one the row states and not one just
  // observed; it is expect_cpp_declaration, called from the other tests, that confirms it for the
  // front end. Only the verdict is compared, not what g++ writes.
  EXPECT_EQ(gpp_accepts(c.source, switches), c.exit_code <= 1)
      << c.what << "\n" << c.source;
}

// A new row is picked up by this loop and by the g++ comparison further down without any other
// change. A row put here must therefore be accepted by g++ under -pedantic-errors as well; one on
// which the two compilers differ belongs in a table that the comparison leaves out.
TEST(CppDeclarations, ValidDeclarationsParseWithoutMessages) {
  for (const a_cpp_decl_case &c : valid_cpp_declarations)
    expect_cpp_declaration(c);
}

// The message text carries the weight here. Exit code 2 would also come from an unrelated error,
// for instance a typing slip in the snippet, and g++ would reject that snippet too. The full text
// is what shows that it failed for the reason given in its title.
TEST(CppDeclarations, InvalidDeclarationsGiveTheirMessagesAndExitCode2) {
  for (const a_cpp_decl_case &c : invalid_cpp_declarations)
    expect_cpp_declaration(c);
}

// This table is not among those that GppAcceptsAndRejectsTheSameRows walks through. Its row ends
// with 2, so that comparison would demand a rejection which g++ does not give while it only
// compiles. The error is justified without linking: f belongs to a class local to h, and a member
// function of a local class can be defined only inside that class, so no other place in the
// program could supply the body.
TEST(CppDeclarations, LocalVirtualFunctionsNeedTheirBodies) {
  for (const a_cpp_decl_case &c : rejected_before_linking)
    expect_cpp_declaration(c);
}

// Elsewhere one exit code speaks for both compilers; in these rows that cannot hold, since the
// front end must reject what g++ must accept. The loop therefore checks each row twice, first as
// it is written and then with the verdict turned round.
TEST(CppDeclarations, LocalCatchTypesBracedConditionsAndAbstractArrayTypesAreRefused) {
  for (const a_cpp_decl_case &c : rejected_where_gpp_accepts) {
    // Takes the row itself, with its messages and its exit code 2. The copy made below would fail
    // here, because it claims 0.
    expect_cpp_declaration(c);
    // The table is const, so the verdict is changed in a copy. The copy shares its strings with
    // the row, which is enough because they are literals and last for the whole run.
    a_cpp_decl_case accepted = c;
    // expect_gpp_agrees learns the wanted verdict only from exit_code <= 1, so 0 asks for
    // acceptance, where the row's own 2 would ask for a rejection. The expected messages that stay
    // in the copy are not read there.
    accepted.exit_code = 0;
    // Tested inside the loop and without a skip, so the front end's half of each row still counts
    // where g++ is not installed. The false leaves out -pedantic-errors: the braced initializer in
    // a condition is an extension, and that switch would make g++ refuse it. The choice about
    // exceptions still follows the row, and the row with the caught local class has "-x".
    if (gpp_installed())
      expect_gpp_agrees(accepted, false);
  }
}

// Checks the tables more than the front end, as qkfront is not started here. The expected texts
// say what the front end does, and an independent compiler is asked whether that verdict is right
// for C++. A mistake shared by the front end and its row would pass the other tests and show up
// here.
TEST(CppDeclarations, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP leaves the test function, so neither loop runs, and the test is reported as skipped
  // and not as passed.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The second argument keeps its default of true. These rows end with 0 or 1, so g++ has to
  // accept each of them even with its extensions refused.
  for (const a_cpp_decl_case &c : valid_cpp_declarations)
    expect_gpp_agrees(c);
  // The verdict comes from the row and not from the table it stands in. The row with "return
  // sizeof x" expects a warning and exit code 1, so g++ must accept it, while for the rows with 2
  // it must report an error.
  for (const a_cpp_decl_case &c : invalid_cpp_declarations)
    expect_gpp_agrees(c);
}

} // namespace
