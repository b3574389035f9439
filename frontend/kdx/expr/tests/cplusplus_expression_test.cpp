// C++ expression and statement forms through qkfront (no "-m"): "this", data members of
// *this, the named casts, references, and declarations in for loops; valid
// snippets end clean, invalid ones with their whole standard error; g++ -std=c++98 accepts
// or rejects every row alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// One row holds a snippet and the verdict both compilers must share. The first test below gives
// source to qkfront and holds it to expected and exit_code; the second gives the same source to
// g++ and looks only at exit_code. A new row therefore has to be one on which the two compilers
// agree. The table fills the fields by position, so reordering them here would mean reordering the
// values in the rows.
struct a_cplusplus_form_case {
  // Printed with the source when the g++ comparison fails, so a distinct text per row tells which
  // one broke.
  const char *what;
  const char *source;   // t.cpp
  // This is the entire text, so a follow-on message too many fails a row just as a missing one
  // does. The number in t.cpp(N) counts the newlines inside source: in the pure-specifier row h()
  // stands on the fourth line, hence t.cpp(4). Adding or removing a "\n" in a snippet shifts the
  // later numbers. Rows that end with 0 leave it empty.
  const char *expected; // standard error
  // The rows use 0 for a snippet that is accepted and 2 for one that gets errors.
  int exit_code;
};

// Several rows check how parsing resumes after an error. In the pure-specifier row the "}" that
// ends the third line closes Base early, so "virtual" on the next line is met outside a class and
// the final "}" has nothing to close; that is why one mistake gives four messages. In the row on
// temporaries with destructors, undefined_x and undefined_y must each be reported once, so the
// first bad full expression may not hide the second, which sits under an if.
const a_cplusplus_form_case cplusplus_forms[] = {
    {"an operator function's declarator given up after an error leaves its parameters alone",
     "namespace regs { enum Bits { EN = 1 }; }\ninline regs::Bits )|(regs::Bits a, regs::Bits b) { return a; }\n",
     "t.cpp(2):E0520040:Expected an identifier\n", 2},
    {"a pure specifier on a declarator given up after an error",
     "struct Base {\n  virtual ~Base() {}\n  virtual int g(double) const zz_undef return -1; }\n"
     "  virtual int h() const = 0;\n};\n",
     "t.cpp(3):E0520065:Expected a \";\"\nt.cpp(4):E0520377:\"virtual\" is not allowed\n"
     "t.cpp(4):E0520040:Expected an identifier\nt.cpp(5):E0520169:Expected a declaration\n", 2},
    {"a member defined through an incomplete class",
     "struct T;\nint T::live = 0;\n",
     "t.cpp(2):E0520070:Incomplete type is not allowed\nt.cpp(2):E0520065:Expected a \";\"\n", 2},
    {"a class template's name without its argument list in an expression",
     "template <int N> struct Bits { static const int value = N; };\nint a = Bits(3);\nint b = Bits + 1;\n",
     "t.cpp(2):E0520441:Argument list for class template \"Bits\" is missing\n"
     "t.cpp(3):E0520441:Argument list for class template \"Bits\" is missing\n", 2},
    {"a class definition without its semicolon before a template",
     "struct Dev { int s; }\ntemplate <int S> struct Name { static int get() { return S; } };\nint x;\n",
     "t.cpp(2):E0520463:\"template\" is not allowed\n", 2},
    {"an error in a full expression whose temporaries have destructors",
     "struct S { ~S(); };\nint f(const S &);\nvoid g(int k) { f(S()) + undefined_x; if (k) f(S()) + undefined_y; }\n",
     "t.cpp(3):E0520020:Identifier \"undefined_x\" is undefined\n"
     "t.cpp(3):E0520020:Identifier \"undefined_y\" is undefined\n", 2},
    {"this and the members of *this",
     "struct S {\n  int m;\n  int f() { return this->m + m; }\n  S *self() { return this; }\n};\n",
     "", 0},
    {"this outside a member function", "int g() { return this != 0; }\n",
     "t.cpp(1):E0520258:\"this\" may only be used inside a nonstatic member function\n", 2},
    {"static_cast between arithmetic types and down a class hierarchy",
     "struct A { virtual ~A(); };\nstruct B : A {};\n"
     "int g(double d) { return static_cast<int>(d); }\nB *h(A *a) { return static_cast<B *>(a); }\n",
     "", 0},
    {"const_cast and reinterpret_cast",
     "int *g(const int *p) { return const_cast<int *>(p); }\n"
     "long h(int *p) { return reinterpret_cast<long>(p); }\n",
     "", 0},
    {"an enumeration value cast to a pointer; a pointer is cast to no enumeration",
     "enum E { e0, e8 = 8 };\nchar *f(E e) { return (char *)e; }\n"
     "int *g() { return reinterpret_cast<int *>(e8); }\nE h(int *p) { return reinterpret_cast<E>(p); }\n",
     "t.cpp(4):E0520171:Invalid type conversion\n", 2},
    {"static_cast may not cast away const",
     "int *g(const int *p) { return static_cast<int *>(p); }\n",
     "t.cpp(1):E0520694:Static_cast cannot cast away const or other type qualifiers\n", 2},
    {"references read and written",
     "int g(int &r) { r = 3; return r + 1; }\nint h() { int x = 1; const int &c = x; return c; }\n",
     "", 0},
    {"reference types named in sizeof and casts",
     "struct E { int x[3]; };\nint g(long x) { return sizeof(E &) + sizeof(int (&)[2]); }\n"
     "int h(long x) { (int &)x = 2; return (const int &)x + (const int &)3L; }\n"
     "struct D : E {};\nint k(D &d) { return ((E &)d).x[0] + static_cast<const int &>(4L); }\n",
     "", 0},
    {"a cast binding a non-const reference to an rvalue", "int g() { return (int &)3; }\n",
     "t.cpp(1):E0520461:Initial value of reference to non-const must be an lvalue\n",
     2},
    {"a conditional of two lvalues of one type is an lvalue",
     "int &pick(int *p, int *q, int k) { return k ? *p : *q; }\n"
     "int &zero() { int &r = 0 ? *(int *)0 : *(int *)0; return r; }\n"
     "struct S { int m; };\nvoid set(S &a, S &b, int k) { (k ? a : b).m = 1; (k ? a.m : b.m) = 2; }\n",
     "", 0},
    {"a conditional of lvalues of different types is no lvalue",
     "int &pick(int *p, long *q, int k) { return k ? *p : *q; }\n",
     "t.cpp(1):E0520461:Initial value of reference to non-const must be an lvalue\n",
     2},
    {"a reference to a reference named in sizeof", "int g() { return sizeof(int & &); }\n",
     "t.cpp(1):E0520249:Reference to reference is not allowed\n", 2},
    {"casts of a class through its conversion function and to a class through its constructor",
     "struct C {\n  C(int v) : v(v) {}\n  operator int() const { return v; }\n  int v;\n};\n"
     "int g(C c) { return (int)c + int(c) + static_cast<int>(c) + (int)(long)c; }\n"
     "int h() { C d = (C)7; return d.v; }\n",
     "", 0},
    {"a cast of a class that has no conversion",
     "struct A { int x; };\nint g(A a) { return (int)a; }\n",
     "t.cpp(2):E0520413:No suitable conversion function from \"A\" to \"int\" exists\n", 2},
    {"a class named by a using-declaration builds a temporary",
     "namespace geo { struct V { V(int a) : x(a) {} int x; }; }\nusing geo::V;\n"
     "int g() { return V(3).x; }\n",
     "", 0},
    {"operator-> of a class, also through a chain of classes",
     "struct O { int v; };\nstruct S { O *p; O *operator->() const { return p; } };\n"
     "struct T { S s; S operator->() { return s; } };\nint g(S s, T t) { return s->v + t->v; }\n",
     "", 0},
    {"-> on a class without operator->",
     "struct O { int v; };\nint g(O o) { return o->v; }\n",
     "t.cpp(2):E0520132:Expression must have pointer-to-struct-or-union type\n", 2},
    {"enumerations in switch conditions, integer operators and subscripts",
     "enum E { A, B, C };\nint g(E e, int *a) {\n  switch (e) { case A: return 1; default: break; }\n"
     "  return e % 2 + (e << 1) + (e & 1) + ~e + a[e] + (C >> 1);\n}\n",
     "", 0},
    {"an integer operator on a floating operand",
     "int g(double d) { return d % 2; }\n",
     "t.cpp(1):E0520847:Expression must have integral or enum type\n", 2},
    {"a member typedef naming a class qualifies a name, also through a second typedef",
     "template <int N> struct F { static int get() { return N; } };\n"
     "struct G { static int get() { return 2; } };\n"
     "struct U { typedef F<3> B; typedef G C; };\nstruct V { typedef U W; };\n"
     "int g() { return U::B::get() + U::C::get() + V::W::C::get(); }\n",
     "", 0},
    {"a member typedef naming no class before ::",
     "struct S { typedef int I; };\nint k = S::I::x;\n",
     "t.cpp(2):E0520276:Name followed by \"::\" must be a class or namespace name\n", 2},
    {"a parameter named after an unnamed one has its own type",
     "int k(char, double *p) { return sizeof(*p); }\n"
     "void *place(unsigned, void *p) { return p; }\n",
     "", 0},
    {"destructor names that do not denote the object's type",
     "struct M { int i; ~M() {} };\nstruct N { int j; };\n"
     "void f(M *m, N *n) { m->~N(); n->~M(); }\n"
     "typedef int I; void g(long *p) { p->~I(); p->~zz(); }\n",
     "t.cpp(3):E0520901:Qualifier of destructor name \"N\" does not match type \"M\"\n"
     "t.cpp(3):E0520901:Qualifier of destructor name \"M\" does not match type \"N\"\n"
     "t.cpp(4):E0520901:Qualifier of destructor name \"I\" does not match type \"long\"\n"
     "t.cpp(4):E0520624:\"zz\" is not a type name\n",
     2},
    {"a block-scope declaration with a parenthesized declarator and a brace list",
     "struct Calc { int a; int add(int x) { return a += x; } };\n"
     "int f() {\n  int (Calc::*ops[2])(int) = { 0, &Calc::add }, k = 1;\n"
     "  int (*fp[2])(int) = { 0, 0 };\n  return ops[0] == 0 && fp[1] == 0 && k;\n}\n",
     "", 0},
    {"a conditional of two operands of one enumeration type has that type",
     "enum Weekday { MON, TUE, SUN };\n"
     "Weekday &next(Weekday &d) { d = d == SUN ? MON : Weekday(d + 1); return d; }\n",
     "", 0},
    {"a conditional of lvalues of a class and of its base is an lvalue of the base; of a class and "
     "another type, the branch that converts to the other's type",
     "struct A { A(); A(int); };\nstruct B : A {};\nstruct N { N(int); };\n"
     "struct I { operator int() const; };\nB make();\n"
     "void f(bool k, A a, B b, I i) {\n  A &r = k ? a : b;\n  (k ? b : a) = A(7);\n"
     "  N n = k ? N(4) : 5;\n  int w = k ? i : 8;\n  A t = k ? make() : a;\n"
     "  (void)r; (void)n; (void)w; (void)t;\n}\n",
     "", 0},
    {"a conditional whose class and other branch each convert to the other's type",
     "struct A { A(int); operator int(); };\nint f(bool k, A a) { return k ? a : 1; }\n",
     "t.cpp(2):E0520979:Ambiguous \"?\" operation: second operand of type \"A\" can be converted to "
     "third operand type \"int\", and vice versa\n", 2},
    {"a declaration in a for loop", "int g() {\n  int s = 0;\n  for (int i = 0; i < 3; i++)\n"
                                    "    s += i;\n  return s;\n}\n",
     "", 0},
};

// The conditional rows hang together. Two lvalues of one type stay an lvalue, so "(k ? a : b).m =
// 1" is valid; an int and a long lvalue give an rvalue, which cannot bind to "int &". With a class
// on one side, the branch that can convert to the other's type is converted: "k ? N(4) : 5" turns
// 5 into an N. If both directions work, as with A(int) and operator int(), the result is the
// ambiguity message.
TEST(CplusplusForms, ParseCleanOrGiveTheirMessages) {
  for (const a_cplusplus_form_case &c : cplusplus_forms) {
    // The row's text goes along as the first argument beside the snippet and its two expected
    // results. The loop has no exit of its own, so each row is handed over in table order.
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

// Keeps the table honest: a row whose expectation merely records what qkfront does, against the
// language rules g++ applies, fails here. The wording of g++'s messages plays no part, only
// whether it takes the snippet.
TEST(CplusplusForms, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP returns from the test body, so the loop below is not reached without the compiler,
  // and the test is reported as skipped instead of failed.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_cplusplus_form_case &c : cplusplus_forms) {
    // Turns the exit code into a yes or no: 0 gives true and g++ must accept, 2 gives false and
    // g++ must reject. A row ending with 1 would count as accepted too. EXPECT_EQ does not stop
    // the loop, so one run lists each row that disagrees.
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
  }
}

// The casts above give the values g++'s build gives.
const char *const class_cast_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace geo { struct Counter {\n"
    "  Counter(int s) : v(s) {}\n"
    "  operator int() const { return v; }\n"
    "  int v;\n"
    "}; }\n"
    "using geo::Counter;\n"
    "int main() {\n"
    "  Counter z(3);\n"
    "  Counter w = (Counter)7;\n"
    "  double d = (double)z;\n"
    "  printf(\"%d %d %d %d %.1f %d\\n\", (int)z, int(z), static_cast<int>(z), w.v, d, Counter(8).v);\n"
    "  return 0;\n"
    "}\n";

// A class converting to a pointer to member is tested wherever a condition is.
const char *const pointer_to_member_condition_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct S {\n"
    "  int v, w;\n"
    "  typedef int S::*Bool;\n"
    "  operator Bool() const { return v ? &S::w : 0; }\n"
    "};\n"
    "int main() {\n"
    "  S s; s.v = 1; s.w = 0;\n"
    "  for (int k = 0; k < 2; ++k) {\n"
    "    int a = s ? 1 : 0;\n"
    "    if (s) a += 2;\n"
    "    int n = 0;\n"
    "    while (s && n < 3) ++n;\n"
    "    bool c = s;\n"
    "    printf(\"%d %d %d %d %d\\n\", a, !s, c, n, s || a);\n"
    "    s.v = 0;\n"
    "  }\n"
    "  return 0;\n"
    "}\n";

// Explicit destructor calls: through a pointer, a reference, a typedef's name and a
// qualifier; virtual ones; of classes without destructors and of scalars (nothing
// happens but the object expression); in a class template over int and over a class.
const char *const explicit_destructor_programs[] = {
    "extern \"C\" int printf(const char *, ...);\n"
    "inline void *operator new(unsigned, void *p) { return p; }\n"
    "struct M { int i; M(int k) : i(k) {} ~M() { printf(\"~M %d\\n\", i); } };\n"
    "struct N { int j; };\n"
    "typedef M MM; typedef int I;\n"
    "int calls = 0;\n"
    "N *next_n(N *n) { ++calls; return n; }\n"
    "int main() {\n"
    "    char buf[sizeof(M) * 2];\n"
    "    M *a = new (buf) M(1); M *b = new (buf + sizeof(M)) M(2);\n"
    "    a->~M(); b->MM::~MM();\n"
    "    M &r = *new (buf) M(3); r.~MM();\n"
    "    N n; n.j = 4; next_n(&n)->~N();\n"
    "    int x = 5; I *px = &x; px->~I(); x.~I();\n"
    "    printf(\"%d %d %d\\n\", calls, n.j, x);\n"
    "    return 0;\n"
    "}\n",
    "extern \"C\" int printf(const char *, ...);\n"
    "inline void *operator new(unsigned, void *p) { return p; }\n"
    "struct B { virtual ~B() { printf(\"~B\\n\"); } };\n"
    "struct D : B { ~D() { printf(\"~D\\n\"); } };\n"
    "template <class T> struct Slot {\n"
    "    union { char raw[sizeof(T)]; double align; } u;\n"
    "    bool full;\n"
    "    Slot() : full(false) {}\n"
    "    void put(const T &v) { new (u.raw) T(v); full = true; }\n"
    "    T &get() { return *reinterpret_cast<T *>(u.raw); }\n"
    "    void clear() { if (full) { get().~T(); full = false; } }\n"
    "    ~Slot() { clear(); }\n"
    "};\n"
    "struct Noisy { int v; Noisy(int x) : v(x) {} Noisy(const Noisy &o) : v(o.v + 100) { printf(\"copy %d\\n\", v); } ~Noisy() { printf(\"~Noisy %d\\n\", v); } };\n"
    "int main() {\n"
    "    char buf[sizeof(D)];\n"
    "    B *b = new (buf) D; b->~B();\n"
    "    D *d = new (buf) D; d->B::~B();\n"
    "    { Slot<int> si; si.put(4); printf(\"%d\\n\", si.get()); Slot<Noisy> sn; sn.put(Noisy(7)); printf(\"%d\\n\", sn.get().v); sn.clear(); sn.put(Noisy(8)); }\n"
    "    return 0;\n"
    "}\n",
};

// Overloads on bool, the character types, wchar_t (a wide character literal is one), the
// integer and floating types, pointers and references; default arguments given by two
// declarations.
const char *const fundamental_overload_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "const char *kind(bool) { return \"bool\"; }\n"
    "const char *kind(char) { return \"char\"; }\n"
    "const char *kind(signed char) { return \"schar\"; }\n"
    "const char *kind(unsigned char) { return \"uchar\"; }\n"
    "const char *kind(int) { return \"int\"; }\n"
    "const char *kind(unsigned) { return \"unsigned\"; }\n"
    "const char *kind(long) { return \"long\"; }\n"
    "const char *kind(double) { return \"double\"; }\n"
    "const char *kind(float) { return \"float\"; }\n"
    "const char *kind(wchar_t) { return \"wchar\"; }\n"
    "const char *kind(const char *) { return \"cstr\"; }\n"
    "const char *kind(void *) { return \"ptr\"; }\n"
    "const char *ref(int &) { return \"int&\"; }\n"
    "const char *ref(const int &) { return \"const int&\"; }\n"
    "int area(int w, int h = 2);\n"
    "int area(int w = 3, int h);\n"
    "int area(int w, int h) { return w * h; }\n"
    "struct B { bool flag : 1; bool other; char c; };\n"
    "int main() {\n"
    "    short s = 1; unsigned short us = 2; float f = 1; long double ld = 2;\n"
    "    printf(\"%s %s %s %s %s %s\\n\", kind(true), kind('a'), kind((signed char)1), kind((unsigned char)1), kind(s), kind(us));\n"
    "    printf(\"%s %s %s %s %s %s\\n\", kind(1u), kind(2L), kind(f), kind(1.0), kind(L'x'), kind(\"s\"));\n"
    "    printf(\"%s %s %s\\n\", kind((void *)0), kind(1 == 1), kind('a' + 1));\n"
    "    int i = 0; const int ci = 1;\n"
    "    printf(\"%s %s %s\\n\", ref(i), ref(ci), ref(5));\n"
    "    printf(\"%d %d %d\\n\", area(), area(5), area(5, 5));\n"
    "    B b; b.flag = true; b.other = 7; b.c = 'z';\n"
    "    printf(\"%d %d %d %d\\n\", (int)sizeof(bool), b.flag, b.other, (int)sizeof(B));\n"
    "    bool x = 0.5; bool y = (void *)0; printf(\"%d %d %d\\n\", x, y, !x + true);\n"
    "    wchar_t w = L'A'; printf(\"%d %s\\n\", w + 1, kind(w));\n"
    "    return 0;\n"
    "}\n";

// Arrays of pointers to member functions initialized by brace lists in a block, references
// to arrays returned by member functions and deduced by templates, arrays of objects.
const char *const array_declarator_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Cell { int v; Cell() : v(-1) {} Cell(int x) : v(x) {} };\n"
    "struct Grid {\n"
    "    Cell cells[3][4];\n"
    "    Cell (&row(int r))[4] { return cells[r]; }\n"
    "    int sum() const { int s = 0; for (int i = 0; i < 3; ++i) for (int j = 0; j < 4; ++j) s += cells[i][j].v; return s; }\n"
    "};\n"
    "struct Calc { int a; int add(int x) { return a += x; } int mul(int x) { return a *= x; } int neg(int) { return a = -a; } };\n"
    "template <class T, unsigned N> unsigned length(T (&)[N]) { return N; }\n"
    "template <class T, unsigned N> T total(const T (&arr)[N]) { T s = T(); for (unsigned i = 0; i < N; ++i) s += arr[i]; return s; }\n"
    "int main() {\n"
    "    Grid g; printf(\"%d\\n\", g.sum());\n"
    "    Cell (&r)[4] = g.row(1); r[2].v = 50; printf(\"%d %d\\n\", g.sum(), g.cells[1][2].v);\n"
    "    int (Calc::*ops[3])(int) = { &Calc::add, &Calc::mul, &Calc::neg };\n"
    "    Calc c = { 2 };\n"
    "    for (int i = 0; i < 3; ++i) printf(\"%d \", (c.*ops[i])(5));\n"
    "    printf(\"\\n\");\n"
    "    int data[5] = { 1, 2, 3, 4, 5 }; int (*pa)[5] = &data;\n"
    "    printf(\"%u %d %d\\n\", length(data), total(data), (*pa)[3]);\n"
    "    double dd[] = { 0.5, 1.5 }; printf(\"%u %g\\n\", length(dd), total(dd));\n"
    "    Cell *heap = new Cell[3]; printf(\"%d\\n\", heap[2].v); delete[] heap;\n"
    "    return 0;\n"
    "}\n";

// Enumerations as integer operands give the values g++'s build gives.
const char *const enum_operand_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Outer { enum Color { RED, GREEN = 5, BLUE }; };\n"
    "enum Top { X1, X2, X3 };\n"
    "int main() {\n"
    "  Top t = X3;\n"
    "  int a[3] = {1, 2, 3};\n"
    "  printf(\"%d %d %d %d %d\\n\", t % 2, X3 << 1, t & 1, ~t, a[t]);\n"
    "  Outer::Color col = Outer::BLUE;\n"
    "  switch (col) { case Outer::RED: printf(\"r\\n\"); break; case Outer::BLUE: printf(\"b\\n\"); break;\n"
    "  default: printf(\"?\\n\"); }\n"
    "  switch ((Top)1) { case X2: printf(\"x2\\n\"); break; default: printf(\"other\\n\"); }\n"
    "  char *p = (char *)t;\n"
    "  char *q = reinterpret_cast<char *>(Outer::GREEN);\n"
    "  printf(\"%ld %ld\\n\", (long)p, (long)q);\n"
    "  return t;\n"
    "}\n";

// The tests from here on check the running program instead of messages. No expected output is
// written down in this file: the helper takes the g++ build as the reference, so a changed program
// needs no matching text, but its output must not depend on anything the language leaves open.
TEST(CplusplusForms, EnumerationOperandsRunAsGppBuild) {
  // The check comes before the helper call because the skip leaves the test at once; a machine
  // without the tools then shows a skip and not a failed comparison.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // With t equal to X3, which is 2, the first line is "0 4 0 -3 3": 2 % 2, 2 << 1, 2 & 1, ~2 and
  // a[2]. BLUE follows GREEN = 5 and is 6, so the first switch prints "b"; (Top)1 is X2, so the
  // second prints "x2". The pointer casts keep the numbers and give "2 5". Main returns t, so this
  // program ends with status 2 and not 0.
  expect_cpp_program_runs_as_gpp(enum_operand_program);
}

// Checks the values of casts that the table only parses. Counter is reached through a
// using-declaration, so its name has to work both as a cast target and as a constructor call.
TEST(CplusplusForms, ClassCastsRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The output is "3 3 3 7 3.0 8". The three casts of z to int go through operator int; (double)z
  // takes two steps, operator int and then int to double. "(Counter)7" and "Counter(8)" go the
  // other way, through the constructor.
  expect_cpp_program_runs_as_gpp(class_cast_program);
}

// A pointer to a data member is no ordinary pointer in a condition. In the ABI g++ follows on this
// platform it is stored as the member's offset, and null is -1 since offset 0 is a real member. A
// test that compared it with 0 would take null for true.
TEST(CplusplusForms, ClassesConvertingToPointersToMembersRunAsConditionsAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // In the first pass s.v is 1 and operator Bool gives &S::w. Then a becomes 1 + 2 = 3, the while
  // loop stops at n = 3, and the line is "3 0 1 3 1". In the second pass s.v is 0, the operator
  // gives null, and the same conditions print "0 1 0 0 0". The conditional operator, if, while,
  // &&, !, || and the initialization of a bool are thus each seen with both outcomes.
  expect_cpp_program_runs_as_gpp(pointer_to_member_condition_program);
}

// Both programs declare placement operator new with an unsigned first parameter. That has to be
// size_t, which it is on the 32-bit target these programs run on; on a 64-bit build g++ would
// reject the declaration.
TEST(CplusplusForms, ExplicitDestructorCallsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The first program prints ~M for 1, 2 and 3, then "1 4 5": next_n runs once although N's
  // destructor does nothing, and x keeps its value. In the second, b->~B() is virtual and prints
  // ~D and ~B, while d->B::~B() names the class, skips the dispatch and prints only ~B. The Noisy
  // copies carry 100 more than their source, so "copy 107", "~Noisy 7" and later "~Noisy 107" tell
  // the stored object from the temporary.
  for (const char *program : explicit_destructor_programs)
    expect_cpp_program_runs_as_gpp(program);
}

// Each overload returns its own name, so a wrong choice shows up in the output as a word. The
// types are told apart even where their size and signedness agree, as int and long do on the
// 32-bit target.
TEST(CplusplusForms, OverloadsOnFundamentalTypesPickAsGppBuildsPick) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The two short types have no overload of their own and are promoted, so both print "int", as
  // does 'a' + 1. The defaults of area come from two declarations, h = 2 and w = 3, and give 6, 10
  // and 25 for no, one and two arguments. Conversion to bool tests for nonzero and does not cut
  // off bits: b.other = 7 reads back as 1, and 0.5 makes x 1 where a conversion by way of int
  // would give 0.
  expect_cpp_program_runs_as_gpp(fundamental_overload_program);
}

// The row reference and the array of pointers to members need their declarators read from the
// inside out: "(&row(int r))[4]" is a function returning a reference to four cells, and
// "(Calc::*ops[3])(int)" is an array of three pointers to members.
TEST(CplusplusForms, ArrayDeclaratorsWithBraceListsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The grid starts as twelve cells of -1, a sum of -12; writing 50 through the row reference
  // replaces one of them and gives 39, which also shows that row() returned the array itself and
  // not a copy. The three calls through ops work on the same c, starting at 2: 2 + 5 = 7, 7 * 5 =
  // 35, then -35. length and total deduce the bound from the argument, printing "5 15 4" and "2
  // 2".
  expect_cpp_program_runs_as_gpp(array_declarator_program);
}

// B derives from X before A, so its A part lies behind x. The constructor sets x to 9 and a to 3,
// which makes a wrong address visible: a reference to A that kept the address of the whole object
// would read 9. Running the loop with k = 0 and k = 1 takes each conditional through both of its
// branches.
const char *const class_conditional_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct A { int a; A() : a(1) {} A(int v) : a(v) {} };\nstruct X { int x; };\n"
    "struct B : X, A { int b; B() : b(2) { x = 9; a = 3; } };\n"
    "struct N { int n; N(int v) : n(v) {} };\nstruct I { int v; operator int() const { return v; } };\n"
    "B make() { return B(); }\n"
    "int main() {\n"
    "  A a; B bb;\n"
    "  for (int k = 0; k < 2; ++k) {\n"
    "    A &r = k ? a : bb; printf(\"%d \", r.a);\n"
    "    (k ? a : bb) = A(7); printf(\"%d %d \", a.a, bb.a);\n"
    "    N n = k ? N(4) : 5; printf(\"%d \", n.n);\n"
    "    I i; i.v = 6; int w = k ? i : 8; printf(\"%d \", w);\n"
    "    A t = k ? make() : a; printf(\"%d\\n\", t.a);\n"
    "  }\n"
    "  return 0;\n"
    "}\n";

// A base lvalue chosen from a derived object designates its base subobject (not at offset 0).
TEST(CplusplusForms, ConditionalsOfClassBranchesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // For k = 0 the line is "3 1 7 5 8 1": r names bb's A part, and the assignment changes bb and
  // leaves a alone. For k = 1 it is "1 7 7 4 6 3": now a is read and then set to 7, i is converted
  // to 6, and t is built from the A part of the temporary that make() returns, whose a is 3.
  expect_cpp_program_runs_as_gpp(class_conditional_program);
}

} // namespace
