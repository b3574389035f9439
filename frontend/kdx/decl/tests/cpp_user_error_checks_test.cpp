// Mistakes a C++ user makes that g++ refuses or warns about: casts and conversions along a
// derivation that is private, virtual or doubled; class allocation functions that are
// private; const objects and members left without a value; a private name reported once; an
// overrider with another return type; a class nested in a class template whose base depends
// on the template's parameters; storage classes and second initializers of members defined
// outside their class, const members a constructor leaves without a value, local classes'
// default arguments, assignments to bit fields as lvalues and bit fields wider than their
// type. Each row's whole standard error and exit code, and g++
// -std=c++98 accepting or refusing it alike (rows that g++ refuses only as a permissive error
// are compared under -fpermissive, where it warns).
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// One row of a table that two tests walk: one compares this compiler's whole standard error and
// exit code, the other asks g++ whether it takes the same source. Rows are initialized by
// position, so a field added anywhere but at the end would shift the values of the rows in every
// table. The strings are literals, so a row owns nothing. In the tables exit code 0 goes with an
// empty text, 1 with warnings only, and 2 as soon as one message carries the letter E.
struct a_user_error_case {
  // Names the rule that the row checks. The comparisons written out in this file stream it into
  // their failure text, which matters because one loop runs a whole table and the test's name
  // alone does not tell which row failed.
  const char *what;
  const char *source;        // t.cpp
  const char *expected;      // standard error
  // Used twice: as the exit code expected here, and, through "exit_code <= 1", as the verdict
  // expected of g++. A row that gives only warnings (1) therefore claims that g++ accepts the
  // source too, if need be with the row's switches.
  int exit_code;
  // Moves g++'s verdict to where the row's exit code puts it. "-fpermissive" turns certain errors
  // into warnings, for rows that are only warned about here; "-Werror" and "-pedantic-errors" go
  // the other way, for rows that are errors here and would only draw a warning there. "-m32" makes
  // size_t an unsigned int, as the row that declares "operator new(unsigned int)" needs. An empty
  // string adds no switch.
  const char *gpp_switches;  // for the agreement check
};

// Rows that declare operator new need size_t but include no header, so this text is put in front
// of them. g++ defines __GNUC__ and takes its own __SIZE_TYPE__, so the parameter has the exact
// type it demands; a compiler that does not define __GNUC__ gets unsigned long. The text has five
// lines, which the line numbers in the allocation rows rely on.
const char size_t_typedef[] = "#ifdef __GNUC__\ntypedef __SIZE_TYPE__ size_t;\n#else\n"
                              "typedef unsigned long size_t;\n#endif\n";

// Rows with errors stand beside rows with empty output that mark where the rule ends. Direction
// picks the message: down through a private base is "from inaccessible" (1280), up to it is "to
// inaccessible" (269). A doubled base is likewise 287 going down and 286 going up, since D holds
// one A in B1 and another in B2. A C cast ignores access, so it passes through the private base,
// yet it is still refused from a virtual base.
const a_user_error_case cast_cases[] = {
    {"reference casts that drop the qualifiers of the object they bind to",
     "struct A {}; struct B : A {};\nB &f(const A &a) { return static_cast<B &>(a); }\n"
     "B &g(volatile A &a) { return static_cast<B &>(a); }\n"
     "int &h(const int &i) { return static_cast<int &>(i); }\n"
     "long &k(const int &i) { return reinterpret_cast<long &>(i); }\n"
     "const B &m(const A &a) { return static_cast<const B &>(a); }\n",
     "t.cpp(2):E0520694:Static_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(3):E0520694:Static_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(4):E0520694:Static_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(5):E0520694:Reinterpret_cast cannot cast away const or other type qualifiers\n",
     2, ""},
    {"static_cast down through a private base",
     "struct B { int x; };\nstruct D : private B {};\n"
     "void f(B *b) { D *d = static_cast<D *>(b); (void)d; }\n",
     "t.cpp(3):E0521280:Conversion from inaccessible base class \"B\" is not allowed\n", 2, ""},
    {"static_cast of a reference down through a private base",
     "struct B { int x; };\nstruct D : private B {};\n"
     "void f(B &b) { D &d = static_cast<D &>(b); (void)d; }\n",
     "t.cpp(3):E0521280:Conversion from inaccessible base class \"B\" is not allowed\n", 2, ""},
    {"static_cast up to a private base",
     "struct B { int x; };\nstruct D : private B {};\n"
     "void f(D *d) { B *b = static_cast<B *>(d); (void)b; }\n",
     "t.cpp(3):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n", 2, ""},
    {"static_cast down from a virtual base, pointer and reference",
     "struct B { int x; };\nstruct D : virtual B {};\n"
     "void f(B *b, B &r) {\n  D *d = static_cast<D *>(b);\n  D &e = static_cast<D &>(r);\n"
     "  (void)d; (void)e;\n}\n",
     "t.cpp(4):E0520288:Cannot convert pointer to base class \"B\" to pointer to derived class "
     "\"D\" -- base class is virtual\n"
     "t.cpp(5):E0520288:Cannot convert pointer to base class \"B\" to pointer to derived class "
     "\"D\" -- base class is virtual\n", 2, ""},
    {"a C cast down from a virtual base",
     "struct B { int x; };\nstruct D : virtual B {};\nvoid f(B *b) { D *d = (D *)b; (void)d; }\n",
     "t.cpp(3):E0520288:Cannot convert pointer to base class \"B\" to pointer to derived class "
     "\"D\" -- base class is virtual\n", 2, ""},
    {"static_cast to and from a base held twice",
     "struct A { int a; };\nstruct B1 : A {};\nstruct B2 : A {};\nstruct D : B1, B2 {};\n"
     "void f(A *a, D *d) {\n  D *p = static_cast<D *>(a);\n  A *q = static_cast<A *>(d);\n"
     "  (void)p; (void)q;\n}\n",
     "t.cpp(6):E0520287:Derived class \"D\" contains more than one instance of class \"A\"\n"
     "t.cpp(7):E0520286:Base class \"A\" is ambiguous\n", 2, ""},
    {"address constants, cast integers, references and member selections to a base held twice",
     "struct A { int a; void f(); };\nstruct B1 : A {};\nstruct B2 : A {};\nstruct D : B1, B2 {};\n"
     "D dd;\nA *p1 = &dd;\nA *p2 = (D *)4;\nvoid g(D *d) {\n  A &r = dd;\n  const A &c = D();\n"
     "  int A::*pm = &A::a;\n  int v = d->*pm;\n  (dd.*&A::f)();\n  (void)r; (void)c; (void)v;\n}\n",
     "t.cpp(6):E0520286:Base class \"A\" is ambiguous\n"
     "t.cpp(7):E0520286:Base class \"A\" is ambiguous\n"
     "t.cpp(9):E0520286:Base class \"A\" is ambiguous\n"
     "t.cpp(10):E0520286:Base class \"A\" is ambiguous\n"
     "t.cpp(12):E0520286:Base class \"A\" is ambiguous\n"
     "t.cpp(13):E0520286:Base class \"A\" is ambiguous\n", 2, ""},
    {"private and protected bases where the class, a friend or a C cast may convert",
     "struct B { int x; };\n"
     "struct D : private B {\n  D *down(B *b) { return static_cast<D *>(b); }\n"
     "  B &up() { return static_cast<B &>(*this); }\n};\n"
     "struct P : protected B { friend void g(B *); };\n"
     "void g(B *b) { P *p = static_cast<P *>(b); (void)p; }\n"
     "void h(B *b) { D *d = (D *)b; B *c = (B *)d; (void)c; }\n",
     "", 0, ""},
    {"static_cast between unrelated pointers, pointers and integers, function and data pointers",
     "struct A {};\nstruct B {};\nvoid f(A *a, int *p, long l, int (*fp)()) {\n"
     "  long *q = static_cast<long *>(p);\n  B *b = static_cast<B *>(a);\n"
     "  long m = static_cast<long>(p);\n  int *r = static_cast<int *>(l);\n"
     "  void *v = static_cast<void *>(fp);\n  long (*g)() = static_cast<long (*)()>(fp);\n"
     "  (void)q; (void)b; (void)m; (void)r; (void)v; (void)g;\n}\n",
     "t.cpp(4):E0520171:Invalid type conversion\n"
     "t.cpp(5):E0520171:Invalid type conversion\n"
     "t.cpp(6):E0520171:Invalid type conversion\n"
     "t.cpp(7):E0520171:Invalid type conversion\n"
     "t.cpp(8):E0520171:Invalid type conversion\n"
     "t.cpp(9):E0520171:Invalid type conversion\n", 2, ""},
    {"static_cast from void pointers, to enumerations, down a derivation and to base members",
     "enum E { e0, e1 };\nstruct A { int x; };\nstruct B : A {};\n"
     "void f(void *v, int i, A *a, double d) {\n  int *p = static_cast<int *>(v);\n"
     "  const int *c = static_cast<const int *>(v);\n  E e = static_cast<E>(i);\n"
     "  B *b = static_cast<B *>(a);\n  int B::*pb = &B::x;\n  int A::*pa = static_cast<int A::*>(pb);\n"
     "  int n = static_cast<int>(d);\n  int *z = static_cast<int *>(0);\n"
     "  (void)p; (void)c; (void)e; (void)b; (void)pa; (void)n; (void)z;\n}\n",
     "", 0, ""},
    {"reinterpret_cast between a data and a function member pointer or from a floating value",
     "struct A { int x; void g(); };\nvoid f(float x, int A::*p) {\n"
     "  int j = reinterpret_cast<int>(x);\n  void (A::*m)() = reinterpret_cast<void (A::*)()>(p);\n"
     "  long A::*q = reinterpret_cast<long A::*>(p);\n  (void)j; (void)m; (void)q;\n}\n",
     "t.cpp(3):E0520171:Invalid type conversion\n"
     "t.cpp(4):E0520171:Invalid type conversion\n", 2, ""},
    {"static_cast may not drop const on the way down",
     "struct B { int x; };\nstruct D : B {};\n"
     "void g(const B *b) { D *d = static_cast<D *>(b); (void)d; }\n",
     "t.cpp(3):E0520694:Static_cast cannot cast away const or other type qualifiers\n", 2, ""},
    {"const_cast to what is no pointer, reference or pointer to a data member, of an rvalue to a "
     "reference, and to another type",
     "struct S { int m; void g(); };\nint h();\n"
     "void f(int i, const int *p, void (*fp)(), void (S::*pm)()) {\n"
     "  (void)const_cast<int>(i);\n  (void)const_cast<void (*)()>(fp);\n"
     "  (void)const_cast<void (S::*)()>(pm);\n  (void)const_cast<int &>(h());\n"
     "  (void)const_cast<long *>(p);\n  (void)const_cast<int *>(0);\n"
     "  (void)const_cast<long &>(i);\n}\n",
     "t.cpp(4):E0520717:The type in a const_cast must be a pointer, reference, or pointer to member to "
     "an object type\n"
     "t.cpp(5):E0520717:The type in a const_cast must be a pointer, reference, or pointer to member to "
     "an object type\n"
     "t.cpp(6):E0520717:The type in a const_cast must be a pointer, reference, or pointer to member to "
     "an object type\n"
     "t.cpp(7):E0520126:Expression must be an lvalue\n"
     "t.cpp(8):E0520718:A const_cast can only adjust type qualifiers; it cannot change the underlying "
     "type\n"
     "t.cpp(9):E0520718:A const_cast can only adjust type qualifiers; it cannot change the underlying "
     "type\n"
     "t.cpp(10):E0520718:A const_cast can only adjust type qualifiers; it cannot change the underlying "
     "type\n", 2, ""},
    {"const_cast at every level of pointers, of pointers to data members, of arrays and string "
     "literals, and of references",
     "struct S { int m; };\n"
     "void f(const int *const *pp, const int **q, const int S::*pm, const int &r, "
     "volatile int *v) {\n"
     "  const int a[3] = {1, 2, 3};\n  int **x = const_cast<int **>(pp);\n"
     "  int **y = const_cast<int **>(q);\n  int S::*z = const_cast<int S::*>(pm);\n"
     "  int *e = const_cast<int *>(a);\n  char *s = const_cast<char *>(\"abc\");\n"
     "  int &w = const_cast<int &>(r);\n  int *u = const_cast<int *>(v);\n"
     "  const volatile int *cv = const_cast<const volatile int *>(v);\n"
     "  (void)x; (void)y; (void)z; (void)e; (void)s; (void)w; (void)u; (void)cv;\n}\n",
     "", 0, ""},
    {"a C cast between pointers to members of unrelated classes",
     "struct A { int m; void g(); };\nstruct B { int n; };\n"
     "void f(int A::*p) {\n  int B::*q = (int B::*)p;\n  int B::*r = (int B::*)&A::m;\n"
     "  void (B::*h)() = (void (B::*)())&A::g;\n  int A::*back = reinterpret_cast<int A::*>(q);\n"
     "  (void)r; (void)h; (void)back;\n}\n",
     "", 0, ""},
};

TEST(CppUserErrorChecks, CastsAlongDerivationsGiveTheirMessages) {
  // The row is taken by reference, so no copy is made. Its g++ switches are left out here: they
  // belong to the other compiler, and the expected text must hold without them.
  for (const a_user_error_case &c : cast_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// Keeps the table honest about the language: a row may only expect a refusal that g++ in its C++98
// mode shares. Only the verdict is compared, since g++ words and numbers its messages differently.
// It is a test of its own, so a machine without g++ still runs the message test above.
TEST(CppUserErrorChecks, GppJudgesTheCastRowsAlike) {
  // GTEST_SKIP returns from the test body, so the loop below is not reached, and the test is
  // reported as skipped, not as passed or failed.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Turns the exit code into a yes or no: 0 and 1 mean the source was taken, 2 that it was
  // refused. For the row on private bases and friends the code is 0, so g++ must accept; for
  // static_cast up to a private base it is 2, so g++ must refuse. EXPECT_EQ does not stop the
  // test, so one disagreement does not hide those of later rows.
  for (const a_user_error_case &c : cast_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// dynamic_cast is a keyword with run-time type information on.
const a_user_error_case dynamic_cast_cases[] = {
    {"dynamic_cast to what is no pointer or reference to a complete class, from what is no pointer "
     "to or lvalue of one, and at run time from a class without virtual functions",
     "struct A { virtual ~A(); };\nstruct B : A {};\nstruct I;\nstruct P {};\nstruct Q : P {};\n"
     "void f(A *a, A &r, void *v, int *i, I *inc, P *p) {\n"
     "  (void)dynamic_cast<int *>(a);\n  (void)dynamic_cast<I *>(a);\n  (void)dynamic_cast<B *&>(a);\n"
     "  (void)dynamic_cast<A *>(v);\n  (void)dynamic_cast<A *>(i);\n  (void)dynamic_cast<B *>(inc);\n"
     "  (void)dynamic_cast<A *>(0);\n  (void)dynamic_cast<B &>(a);\n  (void)dynamic_cast<B &>(A());\n"
     "  (void)dynamic_cast<Q *>(p);\n  (void)dynamic_cast<void *>(p);\n  (void)r;\n}\n",
     "t.cpp(7):E0520695:The type in a dynamic_cast must be a pointer or reference to a complete class "
     "type, or void *\n"
     "t.cpp(8):E0520695:The type in a dynamic_cast must be a pointer or reference to a complete class "
     "type, or void *\n"
     "t.cpp(9):E0520695:The type in a dynamic_cast must be a pointer or reference to a complete class "
     "type, or void *\n"
     "t.cpp(10):E0520696:The operand of a pointer dynamic_cast must be a pointer to a complete class type\n"
     "t.cpp(11):E0520696:The operand of a pointer dynamic_cast must be a pointer to a complete class type\n"
     "t.cpp(12):E0520696:The operand of a pointer dynamic_cast must be a pointer to a complete class type\n"
     "t.cpp(13):E0520696:The operand of a pointer dynamic_cast must be a pointer to a complete class type\n"
     "t.cpp(14):E0520697:The operand of a reference dynamic_cast must be an lvalue of a complete class "
     "type\n"
     "t.cpp(15):E0520697:The operand of a reference dynamic_cast must be an lvalue of a complete class "
     "type\n"
     "t.cpp(16):E0520698:The operand of a runtime dynamic_cast must have a polymorphic class type\n"
     "t.cpp(17):E0520698:The operand of a runtime dynamic_cast must have a polymorphic class type\n", 2, ""},
    {"dynamic_cast up to a private or doubled base and dropping const",
     "struct A { virtual ~A(); };\nstruct B : private A {};\nstruct C1 : A {};\nstruct C2 : A {};\n"
     "struct D : C1, C2 {};\n"
     "void f(B *b, D *d, const A *c, const A &r) {\n  (void)dynamic_cast<A *>(b);\n"
     "  (void)dynamic_cast<A *>(d);\n  (void)dynamic_cast<C1 *>(c);\n  (void)dynamic_cast<C1 &>(r);\n}\n",
     "t.cpp(7):E0520269:Conversion to inaccessible base class \"A\" is not allowed\n"
     "t.cpp(8):E0520286:Base class \"A\" is ambiguous\n"
     "t.cpp(9):E0520694:Dynamic_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(10):E0520694:Dynamic_cast cannot cast away const or other type qualifiers\n", 2, ""},
    {"dynamic_cast up a derivation of classes without virtual functions, down, across and to "
     "void * from polymorphic ones",
     "struct P { int p; };\nstruct Q : P {};\nstruct A { virtual ~A(); };\nstruct B : A {};\n"
     "struct C { virtual ~C(); };\n"
     "void f(Q *q, Q &r, A *a, A &s, const A *c) {\n"
     "  P *p = dynamic_cast<P *>(q);\n  P &pr = dynamic_cast<P &>(r);\n"
     "  B *b = dynamic_cast<B *>(a);\n"
     "  B &br = dynamic_cast<B &>(s);\n  C *x = dynamic_cast<C *>(a);\n"
     "  void *v = dynamic_cast<void *>(a);\n  const void *cv = dynamic_cast<const void *>(c);\n"
     "  const B *cb = dynamic_cast<const B *>(c);\n"
     "  (void)p; (void)pr; (void)b; (void)br; (void)x; (void)v; (void)cv; (void)cb;\n}\n",
     "", 0, ""},
};

// These rows need "--rtti" on the command line, so the test writes the file and runs the front end
// itself where the other tables call expect_cpp_snippet. The rows separate the target type (695),
// a pointer operand (696), a reference operand (697) and an operand without virtual functions
// (698). That last check applies only to casts decided at run time: going up from Q to P is
// resolved while compiling and needs no virtual function.
TEST(CppUserErrorChecks, DynamicCastsGiveTheirMessages) {
  for (const a_user_error_case &c : dynamic_cast_cases) {
    // Declared inside the loop, so each row gets a folder object of its own that ends with the
    // iteration, and no file of an earlier row is in the way.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The file is given as plain "t.cpp" because the expected messages begin with that name. The
    // order of words in the command is free only as far as the front end allows; a new switch for
    // these rows belongs here, since the table has switches for g++ only.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --rtti t.cpp");
    // The source is printed with the label on a mismatch, so that the line numbers in the two
    // texts can be followed without unescaping the literal in the table.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// No row passes an RTTI switch to g++, because g++ has run-time type information on unless told
// otherwise. The first row mixes eleven bad casts, and g++'s refusal of the file as a whole is all
// that is compared; that each single line is an error is held only by the expected text of the
// test before.
TEST(CppUserErrorChecks, GppJudgesTheDynamicCastRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // One verdict per file, not per line: the row whose expected code is 2 agrees as soon as g++
  // refuses anything in it. To have g++ confirm a single construct, it needs a row of its own.
  for (const a_user_error_case &c : dynamic_cast_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

std::string with_size_t(const char *source) { return std::string(size_t_typedef) + source; }

// Line numbers count the five lines of the size_t typedef.
const a_user_error_case allocation_cases[] = {
    {"new and delete of a class whose allocation functions are private",
     "struct A { private: void *operator new(size_t); void operator delete(void *); };\n"
     "void f() { A *a = new A; delete a; }\n",
     "t.cpp(7):E0520265:Function \"A::operator new\" (declared at line 6) is inaccessible\n"
     "t.cpp(7):E0520265:Function \"A::operator delete\" (declared at line 6) is inaccessible\n",
     2, ""},
    {"delete through a class with a virtual destructor and a private operator delete",
     "struct A { virtual ~A() {} private: void operator delete(void *); };\n"
     "void f(A *a) { delete a; }\n",
     "t.cpp(7):E0520265:Function \"A::operator delete\" (declared at line 6) is inaccessible\n",
     2, ""},
    {"a derived class's virtual destructor that cannot reach its base's operator delete",
     "struct A { virtual ~A() {} private: void operator delete(void *); };\n"
     "struct B : A { ~B() {} };\n",
     "t.cpp(7):E0520265:Function \"A::operator delete\" (declared at line 6) is inaccessible\n",
     2, ""},
    {"the same through a compiler-declared destructor, once an object is made",
     "struct A { virtual ~A() {} private: void operator delete(void *); };\n"
     "struct B : A {};\nB b;\n",
     "t.cpp(8):E0520265:Function \"A::operator delete\" (declared at line 6) is inaccessible\n",
     2, ""},
    {"a friend deletes, the class's own destructor calls its private operator delete",
     "struct A { virtual ~A(); private: void operator delete(void *); friend void f(A *); };\n"
     "A::~A() {}\nvoid f(A *a) { delete a; }\nstruct C : A {};\n",
     "", 0, ""},
    {"allocation functions of a private base made public by using-declarations",
     "struct P { static void *operator new(size_t); static void operator delete(void *);\n"
     "  static void *operator new[](size_t); static void operator delete[](void *); };\n"
     "struct A : private P { using P::operator new; using P::operator delete;\n"
     "  using P::operator new[]; using P::operator delete[]; };\n"
     "void f() { A *a = new A; delete a; A *b = new A[2]; delete[] b; }\n",
     "", 0, ""},
    {"an allocation function of a public base made private by a using-declaration",
     "struct P { static void *operator new(size_t); static void operator delete(void *); };\n"
     "struct A : P { private: using P::operator new; };\n"
     "void f() { A *a = new A; delete a; }\n",
     "t.cpp(8):E0520265:Function \"P::operator new\" (declared at line 6) is inaccessible\n", 2, ""},
};

TEST(CppUserErrorChecks, PrivateAllocationFunctionsAreInaccessible) {
  // The string made by with_size_t is a temporary that lives until the end of this full
  // expression, so the pointer from c_str() is good for the whole call. Saving that pointer in a
  // variable first would leave it dangling.
  for (const a_user_error_case &c : allocation_cases)
    expect_cpp_snippet(c.what, with_size_t(c.source).c_str(), c.expected, c.exit_code);
}

// g++ needs the same prefix, and through __GNUC__ it takes the other branch of the typedef than a
// compiler without that macro would. Both branches are one line in a text of five, so the row's
// own lines keep their numbers either way.
TEST(CppUserErrorChecks, GppJudgesTheAllocationRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_user_error_case &c : allocation_cases)
    EXPECT_EQ(gpp_accepts(with_size_t(c.source), c.gpp_switches), c.exit_code <= 1)
        << c.what << "\n" << c.source;
}

TEST(CppUserErrorChecks, NewChecksTheCorrespondingOperatorDeleteWithExceptions) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  with_size_t("struct A { void *operator new(size_t); private: void operator "
                              "delete(void *); };\nvoid f() { A *a = new A; (void)a; }\n"));
  // "--exceptions" is the condition under test; it is why this source is not a row of
  // allocation_cases.
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --exceptions -n t.cpp");
  EXPECT_EQ(run.err,
            "t.cpp(7):E0520265:Function \"A::operator delete\" (declared at line 6) is inaccessible\n");
  EXPECT_EQ(run.exit_code, 2);
}

// Several messages share one theme but differ in weight. A const scalar without a value is error
// 257. A const object of a class without a default constructor of its own is only warning 811,
// exit code 1, and when it is made by new it is error 812. A class that leaves const or reference
// members to its users draws warning 368 at the class and error 369 only where an object is
// defined without an initializer.
const a_user_error_case object_cases[] = {
    {"const scalars without initializer, at file scope and in a block",
     "const int ci;\nvoid f() { const int k; (void)k; }\n",
     "t.cpp(1):E0520257:Const variable \"ci\" requires an initializer\n"
     "t.cpp(2):E0520257:Const variable \"k\" requires an initializer\n"
     "t.cpp(1):W0520177:Variable \"ci\" was declared but never referenced\n", 2, ""},
    {"const objects of classes without a constructor of their own",
     "struct B { int x; };\nconst B b;\ntypedef const B CB;\nCB arr[2];\n",
     "t.cpp(2):W0520811:Const variable \"b\" requires an initializer -- class \"B\" has no "
     "explicitly declared default constructor\n"
     "t.cpp(4):W0520811:Const variable \"arr\" requires an initializer -- class \"B\" has no "
     "explicitly declared default constructor\n"
     "t.cpp(2):W0520177:Variable \"b\" was declared but never referenced\n"
     "t.cpp(4):W0520177:Variable \"arr\" was declared but never referenced\n", 1, "-fpermissive"},
    {"a const object whose class's compiler-declared constructor calls its base's",
     "struct C { C() {} int x; };\nstruct D : C {};\nconst D d;\n",
     "t.cpp(3):W0520811:Const variable \"d\" requires an initializer -- class \"D\" has no "
     "explicitly declared default constructor\n", 1, ""},
    {"const objects that need no initializer: extern, a class with a constructor, members",
     "extern const int e;\nstruct E { E(); int x; };\nconst E ce;\nstruct B { int x; };\n"
     "extern const B eb;\nclass K { static const int n; };\n"
     "void f() { const E local; (void)local; }\n",
     "", 0, ""},
    {"new of a const class without a constructor of its own, and of a const int",
     "struct B { int x; };\nstruct C { C(); int x; };\n"
     "void f() {\n  const B *p = new const B;\n  const C *q = new const C;\n"
     "  const int *r = new const int;\n  (void)p; (void)q; (void)r;\n}\n",
     "t.cpp(4):E0520812:Const object requires an initializer -- class \"B\" has no explicitly "
     "declared default constructor\n"
     "t.cpp(6):E0520516:Const object requires an initializer\n", 2, ""},
    {"a class without constructors leaves const and reference members to its users",
     "struct S { const int c; int &r; S *p; };\nstruct E { E(); };\n"
     "struct T { const E e; const int a[2]; };\nunion U { const int c; };\n"
     "struct W { W() : c(0) {} const int c; };\n",
     "t.cpp(1):W0520368:Class \"S\" defines no constructor to initialize the following:\n"
     "            Const member \"S::c\"\n            Reference member \"S::r\"\n"
     "t.cpp(3):W0520368:Class \"T\" defines no constructor to initialize the following:\n"
     "            Const member \"T::a\"\n", 1, ""},
    {"an object of such a class without initializer",
     "struct S { const int c; };\nS s;\n",
     "t.cpp(1):W0520368:Class \"S\" defines no constructor to initialize the following:\n"
     "            Const member \"S::c\"\n"
     "t.cpp(2):E0520369:Variable \"s\" has an uninitialized const or reference member\n", 2, ""},
    {"parameters of a definition whose class is incomplete, named or not, free or member",
     "struct X;\nvoid f(X);\nvoid g(int a,\n       X x) {}\nvoid h(X) {}\n"
     "struct Y { void m(X x) {} };\ntemplate <class T> struct A;\nvoid k(A<int> a) {}\n",
     "t.cpp(4):E0520070:Incomplete type is not allowed\n"
     "t.cpp(5):E0520070:Incomplete type is not allowed\n"
     "t.cpp(6):E0520070:Incomplete type is not allowed\n"
     "t.cpp(8):E0520070:Incomplete type is not allowed\n", 2, ""},
    {"a class instance first met as a parameter of a definition is instantiated there",
     "template <class T> class A { int m; friend int f(A a) { return a.m; } };\n"
     "int g(A<int> a) { return f(a); }\n"
     "template <class T> struct B { template <class U> operator U *(); };\n"
     "char *h(B<int> b) { return b; }\n",
     "", 0, ""},
};

TEST(CppUserErrorChecks, ObjectsThatNeedAValueGiveTheirMessages) {
  // Some expected texts carry indented lines, such as the list of members under warning 368. They
  // are part of the one string compared, so a member missing from the list or listed in another
  // order fails the row as surely as a missing message.
  for (const a_user_error_case &c : object_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// The row with "const B b;" for a plain struct B is a warning here but an error in g++ unless
// "-fpermissive" is given, so that row carries the switch. The row with a base that has its own
// constructor needs none: g++ takes it as it is, in line with exit code 1.
TEST(CppUserErrorChecks, GppJudgesTheObjectRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // For the row on "const B b;" this compares g++'s answer under "-fpermissive" with 1 <= 1, so
  // acceptance is wanted; for the row on a missing initializer of "ci" it compares with 2 <= 1, so
  // refusal is wanted.
  for (const a_user_error_case &c : object_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

const a_user_error_case name_cases[] = {
    {"private static members named with their class at the start of a statement",
     "class C { static void g(); static void g(int); static int v; typedef int T; };\n"
     "void f() {\n  C::g();\n  C::v;\n  C::T x;\n  (void)x;\n}\n",
     "t.cpp(3):E0520265:Function \"C::g\" (declared at line 1) is inaccessible\n"
     "t.cpp(4):E0520265:Member \"C::v\" (declared at line 1) is inaccessible\n"
     "t.cpp(5):E0520265:Type \"C::T\" (declared at line 1) is inaccessible\n", 2, ""},
    {"a private static member function called with its class name",
     "class C { static void g(); };\nvoid f() { C::g(); }\n",
     "t.cpp(2):E0520265:Function \"C::g\" (declared at line 1) is inaccessible\n", 2, ""},
    {"an overrider whose return type differs from the overridden function's",
     "struct A {};\nstruct B { virtual void f(); virtual A *h(); virtual int g(); };\n"
     "struct C : A {};\nstruct D : B { int f(); C *h(); long g(); };\n",
     "t.cpp(4):E0520317:Return type is not identical to nor covariant with return type "
     "\"void\" of overridden virtual function \"B::f\"\n"
     "t.cpp(4):E0520317:Return type is not identical to nor covariant with return type "
     "\"int\" of overridden virtual function \"B::g\"\n", 2, ""},
    {"a class nested in a class template does not see its dependent base's members",
     "template <class T> struct B { int x; };\n"
     "template <class T> struct A {\n  struct N : B<T> { int f() { return x; } };\n};\n"
     "A<int>::N n;\nint g() { return n.f(); }\n",
     "t.cpp(3):E0520020:Identifier \"x\" is undefined\n"
     "          Instantiation of function \"A<int>::N::f()\" at line 6\n", 2, ""},
};

TEST(CppUserErrorChecks, NamesGiveTheirMessagesOnce) {
  for (const a_user_error_case &c : name_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// The row with the dependent base matters most here, since an older or laxer lookup would find x
// in B<T> and accept the source. g++ refuses it as well, which confirms exit code 2.
TEST(CppUserErrorChecks, GppJudgesTheNameRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // As with the other tables the switch text is empty for these rows, so g++ judges them in its
  // normal strictness, not under "-fpermissive".
  for (const a_user_error_case &c : name_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Checks by running what the last name row checks by refusing. B<T> is a dependent base, so inside
// N a plain x is the global 3 and a plain getb() the global function giving -1, while this->getb()
// does reach the base and gives 7 + 1 = 8; p comes from the ordinary base P and is 11. So f() is 3
// + 11 - 1 + 8 = 21, and the program prints "21 5 5 3".
TEST(CppUserErrorChecks, NestedClassesOfTemplatesFindNamesAsGppBuildsDo) {
  // Running a program needs more than judging one, hence the wider condition with LLVM and an
  // emulator. Without the tools the test is skipped, not passed.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // No expected output is written down; g++'s build of the same text is the reference. The global
  // x and getb() have values unlike the base's on purpose of the comparison: had x been taken from
  // the base, f() would give 7 in place of 3 and the two outputs would part.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct B { T x; B() : x(7) {} int getb() const { return int(x) + 1; } };\n"
      "struct P { int p; P() : p(11) {} };\n"
      "int x = 3;\nint getb() { return -1; }\n"
      "template <class T> struct A {\n"
      "  struct K { int k; K() : k(5) {} };\n"
      "  struct N : B<T>, P { int f() { return x + p + getb() + this->getb(); } };\n"
      "  struct M : K { int g() { return this->k; } };\n"
      "  struct O : A<T>::K { int h() { return this->k; } };\n"
      "  struct Deep { struct D2 : B<T> { int d() { return x; } }; };\n"
      "};\n"
      "int main() {\n"
      "  A<int>::N n; A<int>::M m; A<long>::O o; A<char>::Deep::D2 d;\n"
      "  printf(\"%d %d %d %d\\n\", n.f(), m.g(), o.h(), d.d());\n"
      "  return 0;\n}\n");
}

// A static_cast inside the class may pass its private base, and the address must be right too. B
// is the second base, behind A's int, so going to it and back has to shift the pointer. The
// program prints "2 2 3 1": b of the base twice, d read through the way back, and 1 because
// from(b) gives &d again. A cast that kept the address unchanged would show in the last two
// values.
TEST(CppUserErrorChecks, CastsThroughPrivateBasesInsideTheClassRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // base(), ref() and from() are members of D, which is what gives them the right to convert; the
  // same casts in main would be the errors that cast_cases expects.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A { int a; A() : a(1) {} };\n"
      "struct B { int b; B() : b(2) {} };\n"
      "class D : A, private B {\n"
      "public:\n  int d;\n  D() : d(3) {}\n"
      "  static D *from(B *b) { return static_cast<D *>(b); }\n"
      "  B *base() { return static_cast<B *>(this); }\n"
      "  B &ref() { return static_cast<B &>(*this); }\n"
      "};\n"
      "int main() {\n"
      "  D d; B *b = d.base();\n"
      "  printf(\"%d %d %d %d\\n\", b->b, d.ref().b, D::from(b)->d, D::from(b) == &d);\n"
      "  return 0;\n}\n");
}

const a_user_error_case language_rule_cases[] = {
    {"main called or its address taken, in and outside main; not in an unevaluated operand",
     "int main();\nint (*p)() = &main;\nint n = sizeof(main());\n"
     "void f() { main(); }\nint main() { return main(); }\n",
     "t.cpp(2):E0520390:Function \"main\" may not be called or have its address taken\n"
     "t.cpp(4):E0520390:Function \"main\" may not be called or have its address taken\n"
     "t.cpp(5):E0520390:Function \"main\" may not be called or have its address taken\n",
     2, "-pedantic-errors"},
    {"members of incomplete types used in bodies: reported once, neither converted nor selected from",
     "struct Y;\nstruct X {\n  X();\n  X mine;\n  Y y;\n  void f(X);\n"
     "  const X &get() const { return mine; }\n"
     "  void g() { f(mine); X b(mine); mine = mine; f(y); (void)b; }\n};\n"
     "void k(X &x) { x.mine.f(x.mine); X d = x.mine; (void)d; }\n",
     "t.cpp(4):E0520070:Incomplete type is not allowed\n"
     "t.cpp(5):E0520070:Incomplete type is not allowed\n",
     2, ""},
    {"covariant returns less qualified than the base function's, not more, and of its kind",
     "struct A { virtual const A *f(); virtual const A &g(); virtual A *h(); virtual A &k(); "
     "virtual A *m(); };\nstruct B : A { B *f(); B &g(); const B *h(); const B &k(); B &m(); };\n",
     "t.cpp(2):E0520317:Return type is not identical to nor covariant with return type \"A *\" "
     "of overridden virtual function \"A::h\"\n"
     "t.cpp(2):E0520317:Return type is not identical to nor covariant with return type \"A &\" "
     "of overridden virtual function \"A::k\"\n"
     "t.cpp(2):E0520317:Return type is not identical to nor covariant with return type \"A *\" "
     "of overridden virtual function \"A::m\"\n",
     2, ""},
    {"a new array whose constant bound is below zero",
     "void f(int n) {\n  int *p = new int[-1];\n  int *q = new int[0];\n"
     "  int (*r)[2] = new int[-2][2];\n  int *s = new int[n - 5];\n  int *t = new int[-1u];\n}\n",
     "t.cpp(2):E0520094:The size of an array must be greater than zero\n"
     "t.cpp(4):E0520094:The size of an array must be greater than zero\n"
     "t.cpp(2):W0520177:Variable \"p\" was declared but never referenced\n"
     "t.cpp(4):W0520177:Variable \"r\" was declared but never referenced\n",
     2, ""},
    {"mutable on a const data member",
     "struct A { mutable const int x; mutable const int y = 1; mutable const int *p; A(); };\n",
     "t.cpp(1):E0520719:Mutable is not allowed\n"
     "t.cpp(1):E0520719:Mutable is not allowed\n"
     "t.cpp(1):W0520382:In-class initializer for nonstatic member is nonstandard\n",
     2, ""},
    {"a using-declaration of a class or enumeration where another of the name is declared",
     "namespace N { struct S {}; enum E { e }; }\nstruct S {};\nusing N::S;\n"
     "void f() { struct S; using N::S; }\nenum E { b };\nusing N::E;\nusing N::e;\n",
     "t.cpp(3):E0520101:\"S\" has already been declared in the current scope\n"
     "t.cpp(4):E0520101:\"S\" has already been declared in the current scope\n"
     "t.cpp(6):E0520101:\"E\" has already been declared in the current scope\n",
     2, ""},
    {"function templates defined again with parameter types written differently",
     "template <class T> void f(T) {}\ntemplate <class T> void f(const T) {}\n"
     "template <class T> void g(T *) {}\ntemplate <class T> void g(T []) {}\n"
     "template <class T> void h(T (*)()) {}\ntemplate <class U> void h(U ()) {}\n"
     "template <class T> void k(T, int) {}\ntemplate <class T> void k(T, const int n) {}\n",
     "t.cpp(2):E0520247:Function template \"f\" has already been defined\n"
     "t.cpp(4):E0520247:Function template \"g\" has already been defined\n"
     "t.cpp(6):E0520247:Function template \"h\" has already been defined\n"
     "t.cpp(8):E0520247:Function template \"k\" has already been defined\n",
     2, ""},
    {"members of a class template defined twice outside it, written differently, no instance",
     "template <class T> struct A { void f(T); void g(T *); template <class U> void h(U); };\n"
     "template <class T> void A<T>::f(T) {}\ntemplate <class T> void A<T>::f(const T) {}\n"
     "template <class T> void A<T>::g(T []) {}\ntemplate <class U> void A<U>::g(U *p) {}\n"
     "template <class T> template <class U> void A<T>::h(U) {}\n"
     "template <class T> template <class V> void A<T>::h(const V) {}\n",
     "t.cpp(3):E0520247:Function \"f\" has already been defined\n"
     "t.cpp(5):E0520247:Function \"g\" has already been defined\n"
     "t.cpp(7):E0520247:Function \"h\" has already been defined\n",
     2, ""},
    {"a static data member of a class template defined twice with a parenthesized initializer",
     "template <class T> struct A { static int n; static int m; };\n"
     "template <class T> int A<T>::n(3);\ntemplate <class T> int A<T>::n(3);\n"
     "template <class T> int A<T>::m(-1);\nint x = A<int>::n + A<int>::m;\n",
     "t.cpp(3):E0520247:Member \"n\" has already been defined\n", 2, ""},
    {"a class template's destructor defined outside it named with the template's arguments",
     "template <class T> struct A { A(); ~A(); };\ntemplate <class T> A<T>::A() {}\n"
     "template <class T> A<T>::~A<T>() {}\nA<int> a;\n",
     "", 0, ""},
    {"members of a class template defined outside it that match no declaration, no instance",
     "template <class T> struct A { void f(); void g(int); struct N { void h(); }; "
     "template <class U> void t(U); };\n"
     "template <class T> void A<T>::f(int) {}\ntemplate <class T> int A<T>::g(int) { return 0; }\n"
     "template <class T> void A<T>::k() {}\ntemplate <class T> void A<T>::N::h2() {}\n"
     "template <class T> void A<T>::f() const {}\n"
     "template <class T> template <class U> void A<T>::t(U *) {}\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function \"A<T>::f()\" (declared at line 1)\n"
     "t.cpp(3):E0520147:Declaration is incompatible with function \"A<T>::g(int)\" (declared at "
     "line 1)\n"
     "t.cpp(4):E0520135:Class template \"A\" has no member \"k\"\n"
     "t.cpp(5):E0520135:Class \"A<T>::N\" has no member \"h2\"\n"
     "t.cpp(6):E0520147:Declaration is incompatible with function \"A<T>::f()\" (declared at line 1)\n"
     "t.cpp(7):E0520147:Declaration is incompatible with function \"A<T>::t<U>(U)\" (declared at "
     "line 1)\n",
     2, ""},
    {"a static const member defined outside its class is a constant after its definition "
     "(array bound, case label, template argument) and not before it",
     "struct P { static const int n; static const int m; };\nconst int P::n = 3;\nint a[P::n];\n"
     "int b[P::m];\nconst int P::m = 4;\nvoid f(int i) { switch (i) { case P::n: break; } }\n"
     "template <int N> struct X {};\nX<P::n> x;\n",
     "t.cpp(4):E0520028:Expression must have a constant value\n", 2, ""},
    {"partial specializations for T** and T* defined in either order, with instances of each",
     "template <class T> struct A { int a; };\ntemplate <class T> struct A<T**> { int b; };\n"
     "template <class T> struct A<T*> { int c; };\ntemplate <class T> struct B { int a; };\n"
     "template <class T> struct B<T*> { int c; };\ntemplate <class T> struct B<T**> { int b; };\n"
     "A<int**> w; A<int*> x; A<int***> y; A<int> z;\nB<int**> p; B<int*> q; B<int***> r; B<int> s;\n"
     "int i = w.b + x.c + y.b + z.a + p.b + q.c + r.b + s.a;\n",
     "", 0, ""},
    {"template template arguments named through namespaces and classes",
     "namespace N { template <class T> struct Tpl { T v; }; struct A { template <class T> struct M "
     "{ T w; }; }; int k; }\nstruct C { template <class T> struct M { T u; }; };\n"
     "template <template <class> class U> struct X { U<int> u; };\nX<N::Tpl> a;\nX< ::N::Tpl> b;\n"
     "X<C::M> c;\nX<N::A::M> d;\nint f() { return a.u.v + b.u.v + c.u.u + d.u.w; }\n",
     "", 0, ""},
    {"a qualified template template argument that names no template",
     "namespace N { int k; }\nstruct C {};\ntemplate <template <class> class U> struct X {};\n"
     "X<N::k> e;\nX<N::Nope> g;\nX<C::Nope> h;\n",
     "t.cpp(4):E0520730:Variable \"k\" is not a class template\n"
     "t.cpp(5):E0520864:Nope is not a template\n"
     "t.cpp(6):E0520864:Nope is not a template\n",
     2, ""},
    {"a non-type template parameter of enumeration type takes a value of that enumeration, "
     "written or cast, and no integer nor other enumeration",
     "enum E { e1, e2 };\nenum F { f1 };\ntemplate <E e> struct A {};\nA<1> a;\nA<e2> b;\n"
     "A<(E)1> c;\nA<f1> d;\ntemplate <E e> void f() {}\n"
     "void g() { f<e1>(); f<(E)1>(); f<0>(); }\nint k[(E)1 + 1];\n",
     "t.cpp(4):E0520458:Argument of type \"int\" is incompatible with template parameter of type "
     "\"enum E\"\n"
     "t.cpp(7):E0520458:Argument of type \"enum F\" is incompatible with template parameter of "
     "type \"enum E\"\n"
     "t.cpp(9):E0520304:No instance of function template \"f\" matches the argument list\n"
     "            Argument types are: ()\n",
     2, ""},
    {"friend function templates declared first in a class, called through the class or after "
     "a declaration outside it",
     "struct S { template <class T> friend void f(T, S); };\n"
     "struct R { template <class T> friend void f(T, S); template <class T> friend void f(T, R); };\n"
     "void t() { S s; R r; f(1, s); f('a', r); }\n"
     "template <class T> void f(T, S) {}\nvoid u() { S s; f(2, s); f<long>(3, s); }\n",
     "", 0, ""},
    {"a friend function template declared first in a class is not found without an argument "
     "of the class",
     "struct S { template <class T> friend void f(T, S); };\nvoid t() { f(1, 2); }\n",
     "t.cpp(2):E0520304:No instance of function template \"f\" matches the argument list\n"
     "            Argument types are: (int, int)\n",
     2, ""},
    {"conditional branches of a base and a more qualified derived class lvalue: neither "
     "converts to the other",
     "struct A { int a; };\nstruct B : A {};\nvoid f(bool c, const B &b, A &a, B &m, const A &k) {\n"
     "  const A &r = c ? b : a;\n  A &s = c ? m : a;\n  const A &t = c ? b : k;\n"
     "  A v = c ? B() : a;\n  (void)r; (void)s; (void)t; (void)v;\n}\n",
     "t.cpp(4):E0520042:Operand types are incompatible (\"const B\" and \"A\")\n", 2, ""},
    {"casts to references that drop the referred object's qualifiers, ->* through a private "
     "base, and the members of a private anonymous union",
     "struct A { int x; };\n"
     "struct B : A {};\n"
     "struct P : private A {};\n"
     "struct Q { private: union { int i; float f; }; public: int get() { return i; } };\n"
     "void f(const A &a, const int &ci, volatile int &vi, P *p, int A::*m, Q q) {\n"
     "  B &b = static_cast<B &>(a);\n"
     "  A &c = static_cast<A &>(a);\n"
     "  A &d = reinterpret_cast<A &>(a);\n"
     "  int &e = static_cast<int &>(vi);\n"
     "  int &g = reinterpret_cast<int &>(ci);\n"
     "  const B &ok = static_cast<const B &>(a);\n"
     "  p->*m = 1;\n"
     "  (void)b; (void)c; (void)d; (void)e; (void)g; (void)ok; (void)q.i; (void)&Q::f;\n"
     "}\n",
     "t.cpp(6):E0520694:Static_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(7):E0520694:Static_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(8):E0520694:Reinterpret_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(9):E0520694:Static_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(10):E0520694:Reinterpret_cast cannot cast away const or other type qualifiers\n"
     "t.cpp(12):E0520269:Conversion to inaccessible base class \"A\" is not allowed\n"
     "t.cpp(13):E0520265:Member \"Q::i\" (declared at line 4) is inaccessible\n"
     "t.cpp(13):E0520265:Member \"Q::f\" (declared at line 4) is inaccessible\n", 2, ""},
    {"reinterpret_cast of an overloaded function name, of its address and of an overloaded "
     "member's address: no target type chooses the function",
     "void f(int); void f(char);\nstruct A { void g(int); void g(char); };\nvoid h() {\n"
     "  (void)reinterpret_cast<void (*)(int)>(f);\n"
     "  (void)reinterpret_cast<void (A::*)(int)>(&A::g);\n"
     "  (void)reinterpret_cast<long>(&f);\n  (void)static_cast<void (*)(int)>(f);\n"
     "  (void)(void (*)(char))f;\n  (void)reinterpret_cast<void (&)(int)>(f);\n}\n",
     "t.cpp(4):E0520299:Cannot determine which instance of function \"f\" is intended\n"
     "t.cpp(5):E0520299:Cannot determine which instance of function \"A::g\" is intended\n"
     "t.cpp(6):E0520299:Cannot determine which instance of function \"f\" is intended\n"
     "t.cpp(9):E0520171:Invalid type conversion\n", 2, ""},
    {"pointers to members of anonymous union and struct members, nested ones too, are members "
     "of the named class",
     "struct A { char a; union { int i; float f; }; struct { short u; }; };\n"
     "struct U { union { char c; union { int deep; short sh; }; }; };\n"
     "int A::*pi = &A::i;\nfloat A::*pf = &A::f;\nshort A::*pu = &A::u;\n"
     "int U::*pd = &U::deep;\nint f(U u, A a) { return u.*pd + a.*pi + u.sh; }\n",
     "", 0, ""},
    {"elaborated enumeration and class names qualified by a class, a base or a namespace",
     "struct A { enum E { x }; struct S {}; };\nnamespace N { enum E { y }; }\nstruct B : A {};\n"
     "enum A::E a = A::x;\nenum N::E n = N::y;\nenum B::E b = B::x;\n"
     "enum N::E g(enum N::E e) { return e; }\nstruct A::S s;\n",
     "", 0, ""},
    {"qualified elaborated names of another kind, undeclared, private or redefined",
     "struct A { enum E { x }; struct S {}; private: enum P { p }; struct Q {}; };\n"
     "namespace N {}\nenum A::S s;\nenum A::F f;\nenum N::E e;\nenum A::P q;\nstruct A::Q r;\n"
     "enum A::E { z };\n",
     "t.cpp(3):E0520469:Tag kind of enum is incompatible with declaration of class \"A::S\" "
     "(declared at line 1)\n"
     "t.cpp(4):E0520020:Identifier \"F\" is undefined\n"
     "t.cpp(5):E0520020:Identifier \"E\" is undefined\n"
     "t.cpp(6):E0520265:Enum \"A::P\" (declared at line 1) is inaccessible\n"
     "t.cpp(7):E0520265:Class \"A::Q\" (declared at line 1) is inaccessible\n"
     "t.cpp(8):E0521445:Invalid redefinition of enum \"A::E\" (declared at line 1)\n",
     2, ""},
    {"objects made by new or as temporaries of a class whose compiler-declared default "
     "constructor cannot build a base or member",
     "struct B { B(int); };\nstruct A : B {};\nstruct C { B b; };\nstruct P { private: P(); };\n"
     "struct Q : P {};\nvoid f() {\n  A *p = new A;\n  A *q = new A();\n  C *r = new C[2];\n"
     "  A();\n  Q *s = new Q;\n  (void)p; (void)q; (void)r; (void)s;\n}\n",
     "t.cpp(7):E0520291:No default constructor exists for class \"B\"\n"
     "t.cpp(8):E0520291:No default constructor exists for class \"B\"\n"
     "t.cpp(9):E0520291:No default constructor exists for class \"B\"\n"
     "t.cpp(10):E0520291:No default constructor exists for class \"B\"\n"
     "t.cpp(11):E0520330:Function \"P::P()\" (declared at line 4) is inaccessible\n",
     2, ""},
    {"a data member without constructors, a class of the scope and an enumeration may share "
     "their name with a class or an enumerator",
     "struct A { int A; };\nstruct S {};\nenum { S };\nenum E { E };\n"
     "struct N { struct T {}; enum { T }; };\n"
     "int f() { A a; a.A = 1; return a.A + S + E + N::T; }\n",
     "", 0, ""},
    {"a static member, an enumerator, or a data member of a class with a constructor named like "
     "its class",
     "struct B { B(); int B; };\nstruct C { static int C; };\nstruct D { enum { D }; };\n"
     "struct F { enum { X, F }; };\n",
     "t.cpp(1):E0520280:Declaration of a member with the same name as its class\n"
     "t.cpp(2):E0520280:Declaration of a member with the same name as its class\n"
     "t.cpp(3):E0520280:Declaration of a member with the same name as its class\n"
     "t.cpp(4):E0520280:Declaration of a member with the same name as its class\n",
     2, ""},
    {"a qualified name that two namespaces nominated by using-directives declare, directly or "
     "through a further using-directive",
     "namespace A { int x; struct S {}; }\nnamespace C { int x; struct S {}; }\n"
     "namespace B { using namespace A; using namespace C; }\nnamespace D { using namespace B; }\n"
     "int y = B::x;\nB::S s;\nint z = D::x;\nint *p = &B::x;\n",
     "t.cpp(5):E0520266:\"x\" is ambiguous\n"
     "t.cpp(6):E0520266:\"A::S\" is ambiguous\n"
     "t.cpp(7):E0520266:\"x\" is ambiguous\n"
     "t.cpp(8):E0520266:\"x\" is ambiguous\n",
     2, ""},
    {"conversion functions to pointers to members, declared, defined outside and used",
     "struct T { int m; };\n"
     "struct S {\n  operator int T::*() const;\n  operator const int T::*const *();\n};\n"
     "S::operator int T::*() const { return &T::m; }\n"
     "int f(const S &s, T &t) {\n  if (s)\n    return t.*static_cast<int T::*>(s);\n"
     "  int T::*p = s;\n  return t.*p;\n}\n",
     "", 0, ""},
    {"a built-in operator for two enumerations gives way to an operator function taking them "
     "by value, not by reference",
     "enum E { A, B };\n"
     "enum F { X };\n"
     "bool operator<(E, E);\n"
     "typedef E G;\n"
     "int operator-(G, const E);\n"
     "bool operator==(const E &, const E &);\n"
     "void f() {\n"
     "  bool b = A < B;\n"
     "  int d = A - B;\n"
     "  bool c = A < X;\n"
     "  bool e = A == B;\n"
     "  (void)b; (void)d; (void)c; (void)e;\n"
     "}\n",
     "t.cpp(11):E0520350:More than one operator \"==\" matches these operands:\n"
     "            Built-in operator \"enum == enum\"\n"
     "            Function \"operator==(const enum E &, const enum E &)\"\n"
     "            Operand types are: enum E == enum E\n", 2, ""},
    {"const objects and members defined after a declaration without an initializer",
     "struct P { int a; };\n"
     "struct S { static const int i; static const int j = 1; static const int k[2];\n"
     "  static const P p; };\n"
     "const int S::i;\n"
     "const int S::j;\n"
     "const int S::k[2];\n"
     "const P S::p;\n"
     "extern const int e;\n"
     "const int e;\n"
     "namespace N { extern const int n; }\n"
     "const int N::n;\n",
     "t.cpp(4):E0520257:Const member \"S::i\" requires an initializer\n"
     "t.cpp(6):E0520257:Const member \"S::k\" requires an initializer\n"
     "t.cpp(7):W0520811:Const member \"S::p\" requires an initializer -- class \"P\" has no "
     "explicitly declared default constructor\n"
     "t.cpp(9):E0520257:Const variable \"e\" requires an initializer\n"
     "t.cpp(11):E0520257:Const variable \"n\" requires an initializer\n", 2, ""},
    {"empty braces build class members and elements by their default constructors, which "
     "they must have",
     "struct S { S(int); };\n"
     "struct D { D(); };\n"
     "struct A { S s; int i; };\n"
     "struct B { int i; D d; };\n"
     "A a = { };\n"
     "S v[2] = { };\n"
     "B b = { };\n"
     "D w[2] = { };\n"
     "void f() { A l = { }; (void)l; }\n",
     "t.cpp(5):E0520291:No default constructor exists for class \"S\"\n"
     "t.cpp(6):E0520291:No default constructor exists for class \"S\"\n"
     "t.cpp(9):E0520291:No default constructor exists for class \"S\"\n", 2, ""},
    {"a conditional of an lvalue and a const lvalue is no modifiable lvalue, class or not",
     "struct S { int x; };\nint a;\nconst int b = 1;\nS s;\nconst S cs = S();\n"
     "void f(int c) {\n  (c ? a : b) = a;\n  (c ? s : cs) = s;\n  (c ? s : cs).x = 1;\n"
     "  const int &r = c ? a : b;\n  const S &t = c ? s : cs;\n  (c ? a : a) = 2;\n"
     "  (void)r; (void)t;\n}\n",
     "t.cpp(7):E0520137:Expression must be a modifiable lvalue\n"
     "t.cpp(8):E0520137:Expression must be a modifiable lvalue\n"
     "t.cpp(9):E0520137:Expression must be a modifiable lvalue\n", 2, ""},
    {"a protected member template called through an object of the base, static or not",
     "struct B {\nprotected:\n  template <class T> void f(T);\n  template <class T> static void g(T);\n};\n"
     "struct D : B {\n  void h(B &b, B *p, D &d) {\n    b.f(1);\n    p->f(2);\n"
     "    p->template f<int>(3);\n    b.g(4);\n    p->g<int>(5);\n    d.f(6);\n    f(7);\n"
     "  }\n  friend void k(B &b) { b.f(8); }\n};\n",
     "t.cpp(8):E0520410:Protected function \"B::f<int>\" (declared at line 3) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(9):E0520410:Protected function \"B::f<int>\" (declared at line 3) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(10):E0520410:Protected function \"B::f<int>\" (declared at line 3) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(16):E0520410:Protected function \"B::f<int>\" (declared at line 3) is not accessible "
     "through a \"B\" pointer or object\n", 2, ""},
    {"default arguments on a friend declaration that redeclares a function",
     "void f(int);\n"
     "class A { friend void f(int = 1); };\n"
     "class B { friend void g(int = 2); };\n",
     "t.cpp(2):E0521034:Default arguments are not allowed in a friend declaration that redeclares a function\n",
     2, ""},
    {"a linkage specification that gives a declared function another language linkage",
     "void f();\n"
     "extern \"C\" void f();\n"
     "extern \"C\" void g();\n"
     "void g();\n"
     "extern \"C\" { void h(); }\n"
     "extern \"C\" void h();\n",
     "t.cpp(2):E0520337:Linkage specification is incompatible with previous \"f\" (declared at line 1)\n",
     2, ""},
    {"default arguments of a function given C linkage, at namespace scope or taken over in a block",
     "extern \"C\" { void f(int = 1); }\n"
     "extern \"C\" void h(int);\n"
     "void g() { f(); void h(int = 2); h(); }\n",
     "",
     0, ""},

    {"functions with C linkage of one name and different parameters, in one scope or in a block of an extern \"C\" function",
     "extern \"C\" void f(int);\n"
     "extern \"C\" void f(char);\n"
     "extern \"C\" void g(int);\n"
     "extern \"C\" { void h() { void g(long); } }\n"
     "extern \"C\" void k(int);\n"
     "extern \"C\" void k(int);\n",
     "t.cpp(2):E0520338:More than one instance of overloaded function \"f\" has \"C\" linkage\n"
     "t.cpp(4):E0520338:More than one instance of overloaded function \"g\" has \"C\" linkage\n",
     2, ""},
    {"functions with C linkage of one name and different parameters in two namespaces",
     "namespace M { extern \"C\" void f(int); }\n"
     "namespace N { extern \"C\" void f(char); }\n"
     "extern \"C\" void f(long);\n"
     "namespace P { extern \"C\" void f(int); }\n",
     "t.cpp(2):E0520338:More than one instance of overloaded function \"N::f\" has \"C\" linkage\n"
     "t.cpp(3):E0520338:More than one instance of overloaded function \"f\" has \"C\" linkage\n"
     "t.cpp(4):E0520338:More than one instance of overloaded function \"P::f\" has \"C\" linkage\n",
     2, "-Werror"},
    {"block-scope declarations of a function and a variable of one name, or of a function with another result",
     "void g1() { void f(int); }\n"
     "int f;\n"
     "void g2() { extern int v; }\n"
     "void v(int);\n"
     "void g3() { void h(int); }\n"
     "void g4() { int h(int); }\n"
     "void g5() { void k(int); }\n"
     "int k(int);\n"
     "namespace N { void g6() { void m(int); } int m(int); }\n",
     "t.cpp(2):E0520159:Declaration is incompatible with previous \"f\" (declared at line 1)\n"
     "t.cpp(4):E0520159:Declaration is incompatible with previous \"v\" (declared at line 3)\n"
     "t.cpp(6):E0520159:Declaration is incompatible with previous \"h\" (declared at line 5)\n"
     "t.cpp(8):E0520159:Declaration is incompatible with previous \"k\" (declared at line 7)\n"
     "t.cpp(9):E0520159:Declaration is incompatible with previous \"N::m\" (declared at line 9)\n",
     2, ""},
    {"block-scope declarations of functions of one name with other parameters overload it",
     "void g1() { void f(int); }\n"
     "void g2() { void f(char); }\n"
     "void f(long);\n"
     "namespace N { void g3() { void f(int); } }\n"
     "void f(int);\n"
     "void g4() { void f(long); f(1L); f('a'); }\n",
     "",
     0, ""},
    {"a function declared in a block, then with C linkage at namespace scope, or in a block of an extern \"C\" function",
     "void g1() { void f(int); }\n"
     "extern \"C\" void f(int);\n"
     "void g2() { void h(int); }\n"
     "extern \"C\" { void g3() { void h(int); } }\n",
     "t.cpp(2):E0520337:Linkage specification is incompatible with previous \"f\" (declared at line 1)\n"
     "t.cpp(4):W0521556:Name linkage conflicts with previous declaration of function \"h\" (declared at line 3)\n",
     2, ""},
    {"a block-scope declaration without a linkage specification takes the C linkage of the declaration before it",
     "extern \"C\" void f(int);\n"
     "void g1() { void f(int); }\n"
     "extern \"C\" { void g2() { void h(int); } }\n"
     "void g3() { void h(int); }\n"
     "void h(int) {}\n",
     "",
     0, ""},
    {"a static member function hides a base's virtual function whatever the base's const",
     "struct A { virtual void f() const; virtual int g(int) volatile; virtual void h(); };\n"
     "struct B : A { static void f(); static int g(int); static void h(int); };\n",
     "t.cpp(2):E0520314:Only nonstatic member functions may be virtual\n"
     "t.cpp(2):E0520314:Only nonstatic member functions may be virtual\n"
     "t.cpp(2):W0520997:Function \"A::h()\" is hidden by \"B::h\" -- virtual function override "
     "intended?\n",
     2, ""},

    {"a function template defined twice, whatever its parameters are named; other parameter "
     "types, return types or qualifiers make another template",
     "template <class T> void f(T) {}\n"
     "template <class U> void f(U u) {}\n"
     "template <class T> void f(T *) {}\n"
     "template <class T> long f(T, int) { return 0; }\n"
     "template <class T> long f(T, int) { return 1; }\n"
     "struct S { template <class T> void g(T) {} template <class T> void g(T) const {} "
     "template <class T> void g(T) {} };\n"
     "template <class T> int h(T) { return 0; }\ntemplate <class T> long h(T) { return 0; }\n",
     "t.cpp(2):E0520247:Function template \"f\" has already been defined\n"
     "t.cpp(5):E0520247:Function template \"f\" has already been defined\n"
     "t.cpp(6):E0520247:Function template \"S::g\" has already been defined\n", 2, ""},
    {"a static data member of a class template defined twice outside its class",
     "template <class T> struct A { static int n; static int m; };\n"
     "template <class T> int A<T>::n = 1;\n"
     "template <class T> int A<T>::m;\n"
     "template <class U> int A<U>::n = 2;\n"
     "template <class T> int A<T>::m;\n"
     "int k = A<int>::n + A<int>::m;\n",
     "t.cpp(4):E0520247:Member \"n\" has already been defined\n"
     "t.cpp(5):E0520247:Member \"m\" has already been defined\n", 2, ""},
    {"a template parameter after a class key: a warning, and an error where it stands for no "
     "class",
     "template <class T> class A { friend class T; int x; };\n"
     "struct B { int g(); };\n"
     "A<B> ab;\n"
     "int B::g() { return ab.x; }\n"
     "A<int> ai;\n",
     "t.cpp(1):W0520794:Template parameter \"T\" may not be used in an elaborated type specifier\n"
     "          Instantiation of class \"A<B>\" at line 3\n"
     "t.cpp(1):E0520555:Tag kind of class or struct is incompatible with template parameter of "
     "type \"int\"\n"
     "          Instantiation of class \"A<int>\" at line 5\n", 2, ""},
    {"a template template argument, or default, whose parameters differ in number, kind or "
     "type from the parameter's",
     "template <template <class> class X> struct A {};\n"
     "template <class, class> struct B2 {};\n"
     "template <int> struct I {};\n"
     "template <class> struct B1 {};\n"
     "template <template <int> class Y> struct C {};\n"
     "template <long> struct L {};\n"
     "A<B2> a;\n"
     "A<I> b;\n"
     "A<B1> c;\n"
     "C<I> d;\n"
     "C<L> e;\n"
     "template <template <class> class Z = B2> struct D {};\n"
     "template <template <class> class Z = Undeclared> struct E {};\n"
     "template <template <class> class Z = B1> struct F {};\n"
     "F<> f;\n",
     "t.cpp(7):E0520999:Class template \"B2\" is not compatible with template template parameter "
     "\"X\"\n"
     "t.cpp(8):E0520999:Class template \"I\" is not compatible with template template parameter "
     "\"X\"\n"
     "t.cpp(11):E0520999:Class template \"L\" is not compatible with template template parameter "
     "\"Y\"\n"
     "t.cpp(12):E0520999:Class template \"B2\" is not compatible with template template parameter "
     "\"Z\"\n"
     "t.cpp(13):E0520020:Identifier \"Undeclared\" is undefined\n", 2, ""},
    {"a template template argument whose non-type parameter has another type than the earlier "
     "argument gives the parameter's, or whose own template template parameter has other kinds",
     "template <class T, template <T> class TT> struct Holder { };\n"
     "template <char N> struct Chr { };\n"
     "template <int N> struct Num { };\n"
     "template <template <class> class TT> struct E { };\n"
     "template <template <template <class> class> class TTT> struct C { };\n"
     "template <template <class, class> class TT> struct E2 { };\n"
     "Holder<int, Chr> a;\n"
     "Holder<char, Chr> b;\n"
     "Holder<int, Num> n;\n"
     "C<E2> c;\n"
     "C<E> d;\n",
     "t.cpp(7):E0520999:Class template \"Chr\" is not compatible with template template parameter "
     "\"TT\"\n"
     "t.cpp(10):E0520999:Class template \"E2\" is not compatible with template template parameter "
     "\"TTT\"\n", 2, ""},
    {"a partial specialization declared and not defined: the instances it matches are "
     "incomplete until its definition",
     "template <class T> struct A {};\n"
     "template <class T> struct A<T *>;\n"
     "template <class T> struct A<T **> { int x; };\n"
     "A<int *> a;\n"
     "A<int **> b;\n"
     "A<int> c;\n"
     "A<char *> *p;\n"
     "template <class T> struct A<T *> { int y; };\n"
     "A<char *> d;\n"
     "int k = b.x + d.y;\n",
     "t.cpp(4):E0520070:Incomplete type is not allowed\n", 2, ""},
    {"assignment operators of class templates defined outside their classes",
     "template <class T> struct A { T v; A &operator=(const A &); void operator=(int); };\n"
     "template <class T> A<T> &A<T>::operator=(const A &o) { v = o.v; return *this; }\n"
     "template <class T> void A<T>::operator=(int k) { v = k; }\n"
     "int f() { A<int> a, b; a = 3; b = a; return b.v; }\n",
     "", 0, ""},
    {"members of class template instances defined with another return type than declared",
     "template <class T> struct A { int f(); };\n"
     "template <> long A<int>::f() { return 2; }\n"
     "template <class T> struct B { int g(); };\n"
     "template <class T> long B<T>::g() { return 2; }\n"
     "int h() { B<char> b; return b.g(); }\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function \"A<int>::f()\" (declared at "
     "line 1)\n"
     "t.cpp(4):E0520147:Declaration is incompatible with function \"B<T>::g()\" (declared at "
     "line 3)\n", 2, ""},
    {"explicit specializations of member class templates of plain classes",
     "struct A { template <class T> struct N { int x; }; struct P { template <class T> struct Q { int q; }; }; };\n"
     "template <> struct A::N<int> { long y; };\n"
     "template <> struct A::P::Q<char> { char c; };\n"
     "long f() { A::N<int> n; n.y = 1; A::N<char> m; m.x = 2; A::P::Q<char> q; q.c = 3; return n.y + m.x + q.c; }\n",
     "", 0, ""},
    {"explicit specializations through a plain class of what is no member class template",
     "struct A { template <class T> struct N {}; struct P {}; };\n"
     "template <> struct A::M<int> {};\n"
     "template <> struct A::P<int> {};\n"
     "struct I;\n"
     "template <> struct I::N<int> {};\n"
     "template <class T> struct I::M {};\n",
     "t.cpp(2):E0520135:Class \"A\" has no member \"M\"\n"
     "t.cpp(3):E0520792:Class \"A::P\" is not an entity that can be explicitly specialized\n"
     "t.cpp(5):E0520070:Incomplete type is not allowed\n"
     "t.cpp(6):E0520070:Incomplete type is not allowed\n", 2, ""},
    {"operator functions with the wrong number of operands, default arguments, or no operand "
     "of class or enumeration type outside a class",
     "struct A {\n"
     "  A operator+(A, A);\n"
     "  A operator~(int);\n"
     "  int operator[](int = 0);\n"
     "  int operator->(int);\n"
     "  int operator()(int = 1, ...);\n"
     "  A operator++(int, int);\n"
     "};\n"
     "A operator+(A);\n"
     "A operator!(A, A);\n"
     "A operator+(int, A, int);\n"
     "int operator+(int, int);\n"
     "bool operator<(const A *, int);\n"
     "int operator-(A, ...);\n"
     "int operator*();\n"
     "enum E { X };\n"
     "E operator|(E, E);\n"
     "A &operator++(A &, int);\n"
     "template <class T> T operator%(T, int);\n",
     "t.cpp(2):E0520344:Too many parameters for this operator function\n"
     "t.cpp(3):E0520344:Too many parameters for this operator function\n"
     "t.cpp(4):E0520347:Default argument is not allowed\n"
     "t.cpp(5):E0520344:Too many parameters for this operator function\n"
     "t.cpp(7):E0520344:Too many parameters for this operator function\n"
     "t.cpp(10):E0520344:Too many parameters for this operator function\n"
     "t.cpp(11):E0520344:Too many parameters for this operator function\n"
     "t.cpp(12):E0520346:Nonmember operator requires a parameter with class or enum type\n"
     "t.cpp(13):E0520346:Nonmember operator requires a parameter with class or enum type\n"
     "t.cpp(14):E0520344:Too many parameters for this operator function\n"
     "t.cpp(15):E0520345:Too few parameters for this operator function\n",
     2, ""},
    {"a static member function with the signature of a base's virtual function",
     "struct A { virtual void f(); virtual int g(int) const; };\n"
     "struct B : A { static void f(); static int g(int); static void f(int); };\n"
     "struct C : A { virtual static void f(); };\n",
     "t.cpp(2):E0520314:Only nonstatic member functions may be virtual\n"
     "t.cpp(2):E0520314:Only nonstatic member functions may be virtual\n"
     "t.cpp(3):E0520314:Only nonstatic member functions may be virtual\n", 2, ""},
    {"private member class and function templates named from outside, friends and members "
     "may name them",
     "class A {\n"
     "  template <class T> struct N { static int v; };\n"
     "  template <class T> static T f(T t) { return t; }\n"
     "  template <class T> void m(T) {}\n"
     "  friend void friendly(A);\n"
     "public:\n"
     "  typedef N<int> P;\n"
     "  void use() { m(1); f<int>(2); }\n"
     "};\n"
     "A::N<int> n;\n"
     "int x = A::N<char>::v;\n"
     "void g(A a) { A::f<int>(1); a.m(1); }\n"
     "void friendly(A a) { A::N<int> k; a.m(2); (void)k; }\n"
     "A::P p;\n",
     "t.cpp(10):E0520265:Class template \"A::N\" (declared at line 2) is inaccessible\n"
     "t.cpp(11):E0520265:Class template \"A::N\" (declared at line 2) is inaccessible\n"
     "t.cpp(12):E0520265:Function template \"A::f\" (declared at line 3) is inaccessible\n"
     "t.cpp(12):E0520265:Function template \"A::m\" (declared at line 4) is inaccessible\n",
     2, ""},
    {"qualified definitions outside an enclosing namespace, of members that are not the "
     "namespace's own, or matching no function of an overload set",
     "namespace A { void f(); extern int v; }\n"
     "namespace N { using namespace A; using A::f; void g(int); void g(char);\n"
     "  namespace I { void h(); } class C; }\n"
     "void N::f() {}\nint N::v = 2;\nvoid N::g(double) {}\n"
     "namespace M { void N::g(int) {} int A::v = 1; class N::C {}; }\n"
     "namespace N { void I::h() {} }\nstruct S { void f(); static int s; };\n"
     "namespace M { void S::f() {} int S::s; }\nvoid S::f() {}\nint S::s = 4;\n"
     "void ::g() {}\nvoid N::g(char) {}\nint A::v = 3;\nclass N::C { int x; };\n",
     "t.cpp(4):E0520742:Namespace \"N\" has no actual member \"f\"\n"
     "t.cpp(5):E0520742:Namespace \"N\" has no actual member \"v\"\n"
     "t.cpp(6):E0520493:No instance of overloaded function \"N::g\" matches the specified type\n"
     "t.cpp(7):E0520551:Function \"N::g\" cannot be defined in the current scope\n"
     "t.cpp(7):E0520551:Variable \"v\" cannot be defined in the current scope\n"
     "t.cpp(7):E0520551:Class \"N::C\" cannot be defined in the current scope\n"
     "t.cpp(10):E0520551:Function \"S::f\" cannot be defined in the current scope\n"
     "t.cpp(10):E0520551:Member \"S::s\" cannot be defined in the current scope\n"
     "t.cpp(13):E0520282:The global scope has no \"g\"\n", 2, ""},
    {"explicit constructors serve explicit casts and direct initialization only",
     "struct A { explicit A(int); };\nvoid g(A);\n"
     "void f() {\n  A a(1);\n  A b = A(1);\n  A c = (A)1;\n  A d = static_cast<A>(1);\n"
     "  (void)a; (void)b; (void)c; (void)d;\n  A e = 1;\n  g(2);\n  (void)e;\n}\n",
     "t.cpp(9):E0520415:No suitable constructor exists to convert from \"int\" to \"A\"\n"
     "t.cpp(10):E0520415:No suitable constructor exists to convert from \"int\" to \"A\"\n",
     2, ""},
    {"multi-level qualification conversions add const only under const levels",
     "void f(int **pp, int *const *cp) {\n  const int *const *a = pp;\n  int *const *b = pp;\n"
     "  const int *const *c = cp;\n  (void)a; (void)b; (void)c;\n  const int **d = pp;\n"
     "  int **e = cp;\n  (void)d; (void)e;\n}\n",
     "t.cpp(6):E0520144:A value of type \"int **\" cannot be used to initialize an entity of type "
     "\"const int **\"\n"
     "t.cpp(7):E0520144:A value of type \"int *const *\" cannot be used to initialize an entity of "
     "type \"int **\"\n",
     2, ""},
    {"a class object initializes an aggregate class through its conversion function",
     "struct B { int m; };\nstruct A { operator B(); };\nstruct C { int n; };\n"
     "void f(A a, C c) {\n  B b = a;\n  (void)b;\n  B x = c;\n  (void)x; (void)c;\n}\n",
     "t.cpp(7):E0520312:No suitable user-defined conversion from \"C\" to \"B\" exists\n",
     2, ""},
    {"pointers to an enumeration and to its underlying integer type do not convert implicitly",
     "enum E { e1, e2 };\nvoid f(E *p, int *q) {\n  int *a = p;\n  E *b = q;\n"
     "  int *c = reinterpret_cast<int *>(p);\n  (void)a; (void)b; (void)c;\n}\n",
     "t.cpp(3):E0520144:A value of type \"enum E *\" cannot be used to initialize an entity of type "
     "\"int *\"\n"
     "t.cpp(4):E0520144:A value of type \"int *\" cannot be used to initialize an entity of type "
     "\"enum E *\"\n",
     2, ""},
    {"a class rvalue is assigned through its copy assignment; a const one is not",
     "struct A { int m; };\nA g();\nconst A k();\nstruct B { int m; B &operator=(const B &); };\n"
     "B gb();\nvoid h(A a, B b) {\n  g() = A();\n  g() = a;\n  A() = a;\n  gb() = b;\n  k() = a;\n}\n",
     "t.cpp(11):E0520137:Expression must be a modifiable lvalue\n", 2, ""},
    {"pointer-to-member selection on a class rvalue is an rvalue; a bound member function must be called",
     "struct A { int m; int f(); };\nA g();\nint A::*p = &A::m;\nint (A::*pf)() = &A::f;\n"
     "void h(A a, A *b) {\n  int i = g().*p + a.*p + b->*p;\n  a.*p = i;\n  (a.*pf)();\n  (b->*pf)();\n"
     "  g().*p = 1;\n  a.*pf;\n  int (*q)() = b->*pf;\n  (void)q;\n}\n",
     "t.cpp(10):E0520137:Expression must be a modifiable lvalue\n"
     "t.cpp(11):E0520300:A pointer to a bound function may only be used to call the function\n"
     "t.cpp(12):E0520300:A pointer to a bound function may only be used to call the function\n",
     2, ""},
    {"a call through a pointer to member function keeps the object's qualifiers",
     "struct A { int f(); int g() const; };\nint (A::*pf)() = &A::f;\nint (A::*pg)() const = &A::g;\n"
     "void h(const A a, A b, const A *c, volatile A *d) {\n  (a.*pg)();\n  (b.*pf)();\n  (b.*pg)();\n"
     "  (c->*pg)();\n  (a.*pf)();\n  (c->*pf)();\n  (d->*pg)();\n}\n",
     "t.cpp(9):E0520167:Argument of type \"const A *\" is incompatible with parameter of type \"A *\"\n"
     "t.cpp(10):E0520167:Argument of type \"const A *\" is incompatible with parameter of type \"A *\"\n"
     "t.cpp(11):E0520167:Argument of type \"volatile A *\" is incompatible with parameter of type "
     "\"const A *\"\n",
     2, ""},
    {"a pointer to member of a base converts to one of the derived class only through an accessible base",
     "struct A { int m; int f(); };\nstruct B : A {};\nint A::*p = &A::m;\nint B::*q = p;\n"
     "struct C : private A { void g() { int C::*in = &A::m; (void)in; } };\n"
     "struct D : protected A {};\nstruct E : D { void g() { int E::*e = &A::m; (void)e; } };\n"
     "int C::*r = p;\nint C::*r2 = &A::m;\nint (C::*r3)() = &A::f;\nvoid h() { int C::*l = p; (void)l; }\n",
     "t.cpp(8):E0521280:Conversion from inaccessible base class \"A\" is not allowed\n"
     "t.cpp(9):E0521280:Conversion from inaccessible base class \"A\" is not allowed\n"
     "t.cpp(10):E0521280:Conversion from inaccessible base class \"A\" is not allowed\n"
     "t.cpp(11):E0521280:Conversion from inaccessible base class \"A\" is not allowed\n",
     2, ""},
    {"the address of a string literal points to an array of const char",
     "const char (*p)[4] = &\"abc\";\nconst char *s = \"abc\";\nchar (*q)[4] = &\"abc\";\n"
     "void f(char (*)[4]);\nvoid g() { f(&\"abc\"); }\n",
     "t.cpp(3):E0520144:A value of type \"const char (*)[4]\" cannot be used to initialize an entity "
     "of type \"char (*)[4]\"\n"
     "t.cpp(5):E0520167:Argument of type \"const char (*)[4]\" is incompatible with parameter of type "
     "\"char (*)[4]\"\n",
     2, ""},
    {"a protected constructor or destructor builds base subobjects, not objects of its class",
     "struct B { protected: B(); B(int); ~B(); friend void fr(); };\n"
     "struct D : B {\n  D() : B(1) {}\n  D(int) {}\n  void ok() { D d; }\n"
     "  void f() { B b; }\n  void g() { B b(2); }\n  void h() { B *p = new B(3); (void)p; }\n"
     "  void k() { B b = 4; }\n};\n"
     "void fr() { B b; }\n",
     "t.cpp(6):E0520410:Protected function \"B::B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(6):E0520410:Protected function \"B::~B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(7):E0520410:Protected function \"B::B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(7):E0520410:Protected function \"B::~B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(8):E0520410:Protected function \"B::B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(9):E0520410:Protected function \"B::B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(9):E0520410:Protected function \"B::~B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n"
     "t.cpp(9):E0520410:Protected function \"B::~B\" (declared at line 1) is not accessible "
     "through a \"B\" pointer or object\n",
     2, ""},
    {"storage classes in friend declarations, before or after the friend keyword",
     "struct A {\n  friend typedef int T;\n  friend static void f();\n  static friend void g();\n"
     "  friend extern void h();\n};\n",
     "t.cpp(2):E0520784:A storage class is not allowed in a friend declaration\n"
     "t.cpp(2):E0520277:Invalid friend declaration\n"
     "t.cpp(3):E0520784:A storage class is not allowed in a friend declaration\n"
     "t.cpp(4):E0520784:A storage class is not allowed in a friend declaration\n"
     "t.cpp(5):E0520784:A storage class is not allowed in a friend declaration\n", 2, ""},
    {"type names found through a private base, the injected class name among them",
     "struct A { typedef int T; };\nstruct B : private A {};\nstruct C : B {\n  T t;\n"
     "  void f() { A a; (void)a; }\n  void g() { A::T u; (void)u; ::A v; (void)v; }\n};\n"
     "struct P : protected A {};\nstruct Q : P { A a; T u; };\n",
     "t.cpp(4):E0520265:Type \"A::T\" (declared at line 1) is inaccessible\n"
     "t.cpp(5):E0520265:Type \"A::A\" (declared at line 1) is inaccessible\n"
     "t.cpp(6):E0520265:Type \"A::A\" (declared at line 1) is inaccessible\n", 2, ""},
    {"friend conversion functions that are no members, operator names in member typedefs",
     "struct A {\n  friend operator int();\n  friend operator char() { return 0; }\n"
     "  typedef int operator-(int);\n  typedef int operator long();\n};\n"
     "struct B { operator int(); };\nstruct C { friend B::operator int(); };\n",
     "t.cpp(2):E0520436:Conversion function must be a nonstatic member function\n"
     "t.cpp(3):E0520436:Conversion function must be a nonstatic member function\n"
     "t.cpp(4):E0520502:Operator name is not allowed\n"
     "t.cpp(5):E0520452:Return type may not be specified on a conversion function\n"
     "t.cpp(5):E0520502:Operator name is not allowed\n", 2, ""},
    {"functions declared in blocks are those of the enclosing namespace with their parameters",
     "void f(int);\nvoid f(char);\nint v;\nvoid g() {\n  extern int f(int);\n"
     "  extern void f(char);\n  extern void f(double);\n  extern int v(int);\n}\n"
     "namespace N {\n  int f(int);\n  void h() { extern int f(int); extern void f(int *); }\n}\n"
     "void k() { void f(int); f(1); }\n",
     "t.cpp(5):E0520147:Declaration is incompatible with function \"f(int)\" (declared at line 1)\n"
     "t.cpp(8):E0520147:Declaration is incompatible with variable \"v\" (declared at line 3)\n"
     "t.cpp(5):W0520177:Function \"f\" was declared but never referenced\n"
     "t.cpp(6):W0520177:Function \"f\" was declared but never referenced\n"
     "t.cpp(7):W0520177:Function \"f\" was declared but never referenced\n"
     "t.cpp(8):W0520177:Function \"v\" was declared but never referenced\n"
     "t.cpp(12):W0520177:Function \"f\" was declared but never referenced\n"
     "t.cpp(12):W0520177:Function \"f\" was declared but never referenced\n", 2, ""},
    {"a pure virtual function of a virtual base that one base overrides for all",
     "struct A { virtual void f() = 0; };\nstruct B : virtual A { void f(); };\n"
     "struct C : virtual A {};\nstruct D : B, C {};\nD d;\nstruct E : virtual A {};\n"
     "struct F : C, E {};\nF g;\nstruct P : A { void f(); };\nstruct Q : A {};\n"
     "struct R : P, Q {};\nR r;\n",
     "t.cpp(8):E0520322:Object of abstract class type \"F\" is not allowed:\n"
     "            Pure virtual function \"A::f\" has no overrider\n"
     "t.cpp(12):E0520322:Object of abstract class type \"R\" is not allowed:\n"
     "            Pure virtual function \"A::f\" has no overrider\n", 2, ""},
    {"a brace list leaving out elements or members whose class has no default constructor",
     "struct A { A(int); };\nA b[3] = { 1, 2 };\nstruct C { int x; A a; };\nC c = { 1 };\n"
     "void f() { A l[2] = { 1 }; (void)l; }\n"
     "A full[2] = { A(1), 2 };\nA sized[] = { 1, 2, 3 };\nstruct D { A a; int z; };\n"
     "D d = { 1 };\nstruct B { int x; int y; };\nB e = { 1 };\n",
     "t.cpp(2):E0520291:No default constructor exists for class \"A\"\n"
     "t.cpp(4):E0520291:No default constructor exists for class \"A\"\n"
     "t.cpp(5):E0520291:No default constructor exists for class \"A\"\n", 2, ""},
    {"objects, functions and enumerators hide a class or enumeration of their name",
     "struct stat { int size; };\nint stat(const char *, struct stat *);\n"
     "struct A { int v; };\nint A;\nint B;\nstruct B { int w; };\nenum E { e };\nint E;\n"
     "struct S { struct N {}; int N; static int M; enum M { m }; void F(); class F {}; };\n"
     "int g() {\n  struct stat s;\n  struct A a;\n  struct B b;\n  enum E x = e;\n"
     "  s.size = a.v = b.w = A = B = E = x;\n"
     "  return stat(\"f\", &s) + (int)sizeof(struct A) + a.v + b.w;\n}\n",
     "", 0, ""},
    {"a hidden class named without its keyword, a typedef or a template of a class's name",
     "struct C {};\nint C;\nC c;\ntypedef int T;\nstruct T {};\n"
     "template <class U> struct V {};\nint V;\n",
     "t.cpp(3):E0520757:Variable \"C\" is not a type name\n"
     "t.cpp(5):E0521201:Typedef \"T\" may not be used in an elaborated type specifier\n"
     "t.cpp(5):E0520040:Expected an identifier\n"
     "t.cpp(5):E0520065:Expected a \";\"\n"
     "t.cpp(7):E0520147:Declaration is incompatible with class template \"V\" (declared at line 6)\n",
     2, ""},
    {"a class or enumeration named with the other kind's keyword",
     "enum E { e };\nstruct E *p;\nenum F { f };\nstruct A {};\nenum A *r;\nunion F *q;\n",
     "t.cpp(2):E0520469:Tag kind of class or struct is incompatible with declaration of enum \"E\" "
     "(declared at line 1)\n"
     "t.cpp(5):E0520469:Tag kind of enum is incompatible with declaration of class \"A\" "
     "(declared at line 4)\n"
     "t.cpp(6):E0520469:Tag kind of union is incompatible with declaration of enum \"F\" "
     "(declared at line 3)\n", 2, ""},
    {"classes and enumerations that a using-declaration brought in, named with their keyword",
     "namespace N { struct S { int x; }; enum E { e }; }\nusing N::S;\nusing N::E;\n"
     "struct S t;\nenum E v = N::e;\nint k = t.x + v;\n"
     "void f() { using N::S; struct S u; u.x = 1; (void)u; }\n",
     "", 0, ""},
    {"operators only a member may declare, declared outside a class or as friends",
     "struct A {\n  friend int operator=(A &, int);\n};\nint operator[](A, int);\n"
     "int operator->(A);\nint operator()(A);\n",
     "t.cpp(2):E0520341:\"operator=\" must be a member function\n"
     "t.cpp(4):E0520341:\"operator[]\" must be a member function\n"
     "t.cpp(5):E0520341:\"operator->\" must be a member function\n"
     "t.cpp(6):E0520341:\"operator()\" must be a member function\n", 2, ""},
    {"static operator and conversion functions, conversion functions outside a class",
     "struct A {\n  static int operator()(int);\n  static int operator+(A);\n"
     "  static operator int();\n};\noperator long();\nnamespace N { operator char() { return 0; } }\n"
     "typedef int operator+(int);\n",
     "t.cpp(2):E0520342:Operator may not be a static member function\n"
     "t.cpp(3):E0520342:Operator may not be a static member function\n"
     "t.cpp(4):E0520436:Conversion function must be a nonstatic member function\n"
     "t.cpp(6):E0520436:Conversion function must be a nonstatic member function\n"
     "t.cpp(7):E0520436:Conversion function must be a nonstatic member function\n"
     "t.cpp(8):E0520502:Operator name is not allowed\n", 2, ""},
    {"member operators defined outside, static allocation functions, free binary operators",
     "struct A {\n  int operator=(int);\n  int operator[](int);\n  operator int();\n"
     "  static void *operator new(unsigned int);\n  static void operator delete(void *);\n};\n"
     "int A::operator=(int) { return 0; }\nint A::operator[](int) { return 1; }\n"
     "A::operator int() { return 2; }\nint operator+(A, A);\nbool operator!(A);\n",
     "", 0, "-m32"},
    {"a virtual function of a virtual base overridden in two bases and not in the class",
     "struct A { virtual void f(); virtual void g(); };\nstruct B : virtual A { void f(); };\n"
     "struct C : virtual A { void f(); void g(); };\nstruct D : B, C {};\nstruct B2 : B {};\n"
     "struct F : B2, C {};\n",
     "t.cpp(4):E0520318:Override of virtual function \"A::f\" is ambiguous\n"
     "t.cpp(6):E0520318:Override of virtual function \"A::f\" is ambiguous\n", 2, ""},
    {"one final overrider: the class's own, a base derived from the other, separate subobjects",
     "struct A { virtual void f(); };\nstruct B : virtual A { void f(); };\n"
     "struct C : virtual A { void f(); };\nstruct D : B, C { void f(); };\n"
     "struct E : B { void f(); };\nstruct G : E, virtual A {};\n"
     "struct P : A { void f(); };\nstruct Q : A { void f(); };\nstruct R : P, Q {};\n",
     "", 0, ""},
    {"a protected member's pointer to member taken through the base class",
     "struct P { protected: int p; void h(); static int s; };\n"
     "struct Q : P {\n  void t() {\n    int P::*m = &P::p;\n    void (P::*k)() = &P::h;\n"
     "    int Q::*n = &Q::p;\n    int *s = &P::s;\n    (void)m; (void)k; (void)n; (void)s;\n"
     "  }\n};\n",
     "t.cpp(4):E0520410:Protected member \"P::p\" (declared at line 1) is not accessible "
     "through a \"P\" pointer or object\n"
     "t.cpp(5):E0520410:Protected function \"P::h\" (declared at line 1) is not accessible "
     "through a \"P\" pointer or object\n", 2, ""},
    {"a reference member declared mutable",
     "struct M { mutable int &r; mutable int v; M(int &x) : r(x), v(0) {} };\n",
     "t.cpp(1):W0521572:Declaring a reference with \"mutable\" is nonstandard\n", 1,
     "-fpermissive"},
    {"a parameter's own const is not part of the function's type",
     "int f(int);\nint f(const int);\nint f(const int x) { return x; }\nint g(int *);\n"
     "int g(int *const p) { return *p; }\nstruct A { int m(int) const; };\n"
     "int A::m(const int v) const { return v; }\nint h(const int *);\nint h(int *);\n",
     "", 0, ""},
    {"string literals given to pointers to their non-const characters",
     "struct S { char *p; S(char *q) : p(q) {} };\nvoid f(char *);\nchar *g = \"g\";\n"
     "char *const t[] = { \"a\", \"b\" };\n"
     "void h() { char *l = \"l\"; f(\"f\"); S s(\"s\"); l = t[0]; (void)s; (void)l; }\n",
     "", 0, ""},
    {"string literals anywhere else keep their const characters",
     "void h(const char *c, int k) {\n  char *a = c;\n  char *b = \"abc\" + 1;\n"
     "  char *d = k ? \"x\" : \"y\";\n  volatile char *e = \"v\";\n"
     "  (void)a; (void)b; (void)d; (void)e;\n}\n",
     "t.cpp(2):E0520144:A value of type \"const char *\" cannot be used to initialize an entity "
     "of type \"char *\"\n"
     "t.cpp(3):E0520144:A value of type \"const char *\" cannot be used to initialize an entity "
     "of type \"char *\"\n"
     "t.cpp(4):E0520144:A value of type \"const char *\" cannot be used to initialize an entity "
     "of type \"char *\"\n"
     "t.cpp(5):E0520144:A value of type \"const char *\" cannot be used to initialize an entity "
     "of type \"volatile char *\"\n", 2, ""},
    {"mutable members of const objects may change, the others may not",
     "struct A { mutable int m; int k; };\nconst A ca = { 1, 2 };\n"
     "void f(const A &r, const A *p) { ca.m = ca.k; r.m++; p->m += 2; int &i = r.m; i = 0; }\n"
     "void g(const A &r) { r.k = 1; }\n",
     "t.cpp(4):E0520137:Expression must be a modifiable lvalue\n", 2, ""},
    {"a const reference binds to a bit field's value, a plain one does not",
     "struct B { int x : 3; };\nint f(B &b) { const int &c = b.x; return c; }\n"
     "int g(B &b) { int &r = b.x; return r; }\n",
     "t.cpp(3):E0520139:Taking the address of a bit field is not allowed\n", 2, ""},
    {"union members of classes with constructors, destructors or their own assignment",
     "struct C { C(); };\nstruct D { ~D(); };\nstruct V { virtual void f(); };\n"
     "struct P { int x; };\nunion U { C c; D d[2]; V v; P p; int i; };\n",
     "t.cpp(5):E0520294:Invalid union member -- class \"C\" has a disallowed member function\n"
     "t.cpp(5):E0520294:Invalid union member -- class \"D\" has a disallowed member function\n"
     "t.cpp(5):E0520294:Invalid union member -- class \"V\" has a disallowed member function\n",
     2, ""},
    {"union members of classes whose implicit constructor, destructor or assignment is not trivial",
     "struct M { M(); };\nstruct N { ~N(); };\nstruct Q { Q &operator=(const Q &); };\n"
     "struct A { M m; };\nstruct B { N n; };\nstruct C { Q q; };\nstruct D : M {};\n"
     "struct E { A a; int k; };\nstruct F { M ms[2]; };\ntemplate <class T> struct W { T t; };\n"
     "union U { A a; B b; C c; D d; E e[2]; F f; W<M> w; W<int> wi; int i; };\n"
     "struct Z { union { A za; int zi; }; };\n",
     "t.cpp(11):E0520294:Invalid union member -- class \"A\" has a disallowed member function\n"
     "t.cpp(11):E0520294:Invalid union member -- class \"B\" has a disallowed member function\n"
     "t.cpp(11):E0520294:Invalid union member -- class \"C\" has a disallowed member function\n"
     "t.cpp(11):E0520294:Invalid union member -- class \"D\" has a disallowed member function\n"
     "t.cpp(11):E0520294:Invalid union member -- class \"E\" has a disallowed member function\n"
     "t.cpp(11):E0520294:Invalid union member -- class \"F\" has a disallowed member function\n"
     "t.cpp(11):E0520294:Invalid union member -- class \"W<M>\" has a disallowed member function\n"
     "t.cpp(12):E0520294:Invalid union member -- class \"A\" has a disallowed member function\n",
     2, ""},
    {"union members of classes whose members and bases are plain data",
     "struct P { int x; int *p; };\nstruct R : P { double d; };\ntemplate <class T> struct W { T t; };\n"
     "union U { P p; R r; W<P> wp; W<int> wi[3]; };\nunion V { U u; int i; };\n",
     "", 0, ""},
    {"main declared inline or static",
     "inline int main() { return 0; }\n",
     "t.cpp(1):E0520404:Function \"main\" may not be declared inline\n", 2, ""},
    {"main declared static",
     "static int main() { return 0; }\n",
     "t.cpp(1):E0520378:\"static\" is not allowed\n", 2, ""},
    {"a variable defined twice, also through a namespace extension",
     "int x;\nint x;\nnamespace A { int y = 1; }\nnamespace A { int y; }\nstatic int s;\nstatic int s;\n",
     "t.cpp(2):E0520247:Variable \"x\" has already been defined\n"
     "t.cpp(4):E0520247:Variable \"y\" has already been defined\n"
     "t.cpp(6):E0520247:Variable \"s\" has already been defined\n"
     "t.cpp(5):W0520177:Variable \"s\" was declared but never referenced\n", 2, ""},
    {"declarations of a defined variable, and one definition after declarations",
     "int y;\nextern int y;\nextern int z;\nextern int z;\nint z = y;\nextern int e = 1;\nextern int e;\n",
     "", 0, ""},
    {"destructors declared with parameters",
     "struct A { ~A(int); };\nstruct B { ~B(...); };\nstruct C { ~C(void); };\n"
     "struct D { ~D(); };\nD::~D(int) {}\n",
     "t.cpp(1):E0520407:A destructor may not have parameters\n"
     "t.cpp(2):E0520407:A destructor may not have parameters\n"
     "t.cpp(5):E0520407:A destructor may not have parameters\n"
     "t.cpp(5):E0520147:Declaration is incompatible with function \"D::~D()\" (declared at line 4)\n",
     2, ""},
    {"constructors whose only required parameter is their class by value",
     "struct A { A(A); };\nstruct B { B(const B, int = 1); };\nstruct C { struct N; };\n"
     "struct C::N { N(N); };\nnamespace Q { struct D { D(); D(D); }; }\n"
     "template <class T> struct E { E(E); };\nE<int> *e;\nE<int> copy(*e);\n",
     "t.cpp(1):E0520408:Copy constructor for class \"A\" may not have a parameter of type \"A\"\n"
     "t.cpp(2):E0520408:Copy constructor for class \"B\" may not have a parameter of type \"B\"\n"
     "t.cpp(4):E0520408:Copy constructor for class \"N\" may not have a parameter of type \"N\"\n"
     "t.cpp(5):E0520408:Copy constructor for class \"D\" may not have a parameter of type \"D\"\n"
     "t.cpp(6):E0520408:Copy constructor for class \"E<int>\" may not have a parameter of type \"E<int>\"\n"
     "          Instantiation of class \"E<int>\" at line 8\n",
     2, ""},
    {"constructors and destructors with the parameters they may have",
     "struct A { A(A *); A(A &); A(const A &, int = 2); A(A, int); ~A(void); };\n",
     "", 0, ""},
    {"copying a class whose compiler-declared copy calls a private one of a base or member",
     "class NC { NC(const NC &); NC &operator=(const NC &); public: NC() {} };\n"
     "class X : NC { };\nstruct Y { NC m[2]; };\nstruct Z { Y y; };\nstruct V : virtual NC { };\n"
     "void g(Y);\n"
     "void f() {\n  X a, b;\n  X c(a);\n  a = b;\n  Y y;\n  g(y);\n  Z z;\n  Z w = z;\n"
     "  V v;\n  V u(v);\n}\n",
     "t.cpp(9):E0520330:Function \"NC::NC(const NC &)\" (declared at line 1) is inaccessible\n"
     "t.cpp(10):E0520330:Function \"NC::operator=(const NC &)\" (declared at line 1) is inaccessible\n"
     "t.cpp(12):E0520330:Function \"NC::NC(const NC &)\" (declared at line 1) is inaccessible\n"
     "t.cpp(14):E0520330:Function \"NC::NC(const NC &)\" (declared at line 1) is inaccessible\n"
     "t.cpp(16):E0520330:Function \"NC::NC(const NC &)\" (declared at line 1) is inaccessible\n",
     2, ""},
    {"compiler-declared copies that reach only accessible copies of bases and members",
     "class P { protected: P(const P &); P &operator=(const P &); public: P() {} };\n"
     "class F { F(const F &); public: F() {} friend struct X; };\n"
     "class N { N(N &); public: N() {} N(const N &); };\n"
     "struct X : P { F f; N n; static F s; };\n"
     "struct W { F &r; W(F &o) : r(o) {} };\n"
     "void f(F &o) { X a, b; X c(a); a = b; W w(o); W v(w); (void)c; (void)v; }\n",
     "", 0, ""},
    {"default arguments given again where a member or namespace function is defined",
     "struct A { void f(int = 1); void g(int, int); };\nvoid A::f(int = 2) {}\n"
     "void A::g(int = 2, int) {}\nnamespace N { void h(int = 1); }\nvoid N::h(int = 3) {}\n",
     "t.cpp(2):E0520307:Redefinition of default argument\n"
     "t.cpp(3):E0520306:Default argument not at end of parameter list\n"
     "t.cpp(5):E0520307:Redefinition of default argument\n", 2, ""},
    {"a local class's member or a default argument naming an automatic variable of the function",
     "void f(int a) {\n  int x = a;\n  struct L {\n    int g() { return x; }\n"
     "    int h() { return a; }\n    int k() { return (int)sizeof(x); }\n  };\n"
     "  static int s;\n  int m(int = x);\n  int n(int = s);\n}\n",
     "t.cpp(4):E0520394:Reference to local variable of enclosing function is not allowed\n"
     "t.cpp(5):E0520394:Reference to local variable of enclosing function is not allowed\n"
     "t.cpp(6):W0520394:Reference to local variable of enclosing function is not allowed\n"
     "t.cpp(9):E0520394:Reference to local variable of enclosing function is not allowed\n"
     "t.cpp(10):E0520394:Reference to local variable of enclosing function is not allowed\n"
     "t.cpp(2):W0520550:Variable \"x\" was set but never used\n"
     "t.cpp(8):W0520177:Variable \"s\" was declared but never referenced\n",
     2, ""},
    {"a local class's member naming static, external and enumerated names of the function",
     "int f() {\n  static int s = 1;\n  extern int e;\n  enum { K = 3 };\n  typedef int T;\n"
     "  struct L { T g() { return s + e + K; } };\n  L l;\n  return l.g();\n}\nint e = 2;\n",
     "", 0, ""},
    {"a constructor or destructor returning a value",
     "struct A { A() { return 1; } ~A() { return (void)0; } void f() { return; } };\n"
     "struct B { B(); ~B(); };\nB::B() { return 2; }\nB::~B() { return; }\n",
     "t.cpp(1):E0520278:A constructor or destructor may not return a value\n"
     "t.cpp(1):E0520278:A constructor or destructor may not return a value\n"
     "t.cpp(3):E0520278:A constructor or destructor may not return a value\n", 2, ""},
    {"a nested class's member naming a data member of the enclosing class without an object",
     "struct A {\n  int m;\n  static int s;\n  struct B { int f() { return m; } int g() { return s; } };\n"
     "  struct C : B { int h(A &a) { return a.m + f(); } };\n};\n",
     "t.cpp(4):E0520245:A nonstatic member reference must be relative to a specific object\n", 2, ""},
    {"members of bases and of anonymous unions named through this",
     "struct P { int p; };\nstruct A : P {\n  union { int u; float f; };\n  struct { int x, y; };\n"
     "  int g() { return p + u + x + y; }\n};\n",
     "", 0, ""},
    {"new of an array type named by a typedef gives a pointer to its elements",
     "typedef int T[3];\nvoid f() {\n  int *p = new T;\n  T *q = new T;\n  delete[] p;\n  (void)q;\n}\n",
     "t.cpp(4):E0520144:A value of type \"int *\" cannot be used to initialize an entity of type "
     "\"T *\"\n", 2, ""},
    {"routines named main in other namespaces are ordinary routines",
     "namespace N { int main(); }\nint N::main() { return 1; }\n"
     "namespace { int main(int k) { return k; } }\nint main() { return N::main() + main(0); }\n",
     "", 0, ""},
    {"destructors defined for classes that declare none, also through a typedef of the class",
     "struct B { };\nB::~B() {}\nstruct A { int v; };\ntypedef A T;\nT::~T() {}\n",
     "t.cpp(2):E0520333:Defining an implicitly declared member function is not allowed\n"
     "t.cpp(5):E0520333:Defining an implicitly declared member function is not allowed\n",
     2, ""},
    {"destructors defined through another class's name and a typedef of another class",
     "struct A { ~A(); };\nstruct B { ~B(); };\ntypedef A T;\nB::~A() {}\nB::~T() {}\n",
     "t.cpp(4):E0520477:Destructor name does not match name of class \"B\"\n"
     "t.cpp(5):E0520478:Type used as destructor name does not match type \"B\"\n",
     2, ""},
    {"destructors defined through typedefs that name their classes",
     "struct A { ~A(); int v; };\ntypedef A T;\nT::~T() { v = 0; }\n"
     "namespace N { struct C { ~C(); }; typedef C D; }\nN::D::~D() {}\n",
     "", 0, ""},
};

// Destructors defined through typedefs that name their classes run as the class's own.
TEST(CppUserErrorChecks, DestructorsDefinedThroughTypedefsRunAsGppBuilds) {
  // The same sources as the typedef row in the table compile without a message, but only a run
  // shows that the destructor defined through the typedef is the one that objects call.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // T and N::D are typedefs, so the definitions belong to A and N::C. In the block c is made after
  // a and dies first: "C 4 gone", then "A 3 gone". The object made by "new T" is destroyed by
  // delete through an A pointer, giving "A 5 gone". Had the definitions been tied to the typedef
  // names, the calls from main would have had nothing to link to.
  const char *const program =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A { int v; ~A(); };\n"
      "typedef A T;\n"
      "T::~T() { printf(\"A %d gone\\n\", v); }\n"
      "namespace N { struct C { int w; ~C(); }; typedef C D; }\n"
      "N::D::~D() { printf(\"C %d gone\\n\", w); }\n"
      "int main() {\n"
      "  { A a; a.v = 3; N::C c; c.w = 4; }\n"
      "  A *p = new T; p->v = 5; delete p;\n"
      "  return 0;\n}\n";
  // The middle argument holds extra switches, none here; the last labels the run, which is useful
  // where one program is run more than once.
  expect_cpp_program_runs_as_gpp(program, "", "destructors through typedefs");
}

// A friend function first declared in its class: a member of the namespace around the class
// that ordinary lookup sees only with friend injection (the default; "--strict" and
// "--no_friend_injection" turn it off) or after a declaration outside the class;
// argument-dependent lookup finds it either way.
struct a_friend_injection_case {
  // Printed with each of the three runs made for a row; the two runs without injection add their
  // command words, so a failure tells which of them went wrong.
  const char *what;
  // Compiled unchanged under three command lines, so it should contain nothing else that strict
  // mode objects to; any such message would have to appear in not_injected and would then break
  // the run with "--no_friend_injection".
  const char *source;
  // Empty means that the source is accepted. The exit code is not stored but derived from this
  // text: 0 when empty and 2 otherwise, so a row that expects warnings only, exit code 1, does not
  // fit this struct.
  const char *injected;     // standard error by default
  const char *not_injected; // with --no_friend_injection and with --strict
};

// The rows go through the ways to name a friend: plainly, through its arguments, and through its
// namespace. A qualified call such as N::f(s) gets no help from argument-dependent lookup, so
// without injection it fails with 135 even though the argument is an N::S. Two rows are silent
// both ways: one declares the friends again outside the class, the other calls f(S()) next to an
// older f(int), and the argument brings in the friend.
const a_friend_injection_case friend_injection_cases[] = {
    {"friends declared and defined in a class, called by name and through their arguments",
     "struct S { friend void f(); friend int g(S); friend bool operator==(S, S) { return true; } int v; };\n"
     "int h() { S s; s.v = 1; return g(s) + (s == s); }\n"
     "void k() { f(); }\n",
     "", "t.cpp(3):E0520020:Identifier \"f\" is undefined\n"},
    {"friends of class template instances",
     "template <class T> struct W { T v; friend T get(W w) { return w.v; } friend void touch() {} };\n"
     "int k() { W<int> w; w.v = 1; return get(w); }\n"
     "void m() { touch(); }\n",
     "", "t.cpp(3):E0520020:Identifier \"touch\" is undefined\n"},
    {"friends named through their namespace",
     "namespace N { struct S { friend void f(S) {} }; void h() { S s; f(s); } }\n"
     "void k() { N::S s; N::f(s); }\n",
     "", "t.cpp(2):E0520135:Namespace \"N\" has no member \"f\"\n"},
    {"friends declared again outside their class",
     "namespace N { struct S { friend void f(S) {} friend int g(); }; void f(S); }\n"
     "int g();\n"
     "int k() { N::S s; N::f(s); return g(); }\n",
     "", ""},
    {"a friend beside a function of its name declared before the class",
     "void f(int);\nstruct S { friend void f(S); };\nvoid k() { f(S()); f(1); }\n",
     "", ""},
    {"friend function templates declared only in their class",
     "struct S { template <class T> friend void f(T); template <class T> friend void g(T, S); };\n"
     "void t() { S s; f(1); g(1, s); }\n",
     "", "t.cpp(2):E0520020:Identifier \"f\" is undefined\n"},
    {"a friend function template named through its namespace",
     "namespace N { struct S { template <class T> friend void f(T, S); }; }\n"
     "void k() { N::S s; N::f(1, s); f(2, s); }\n",
     "", "t.cpp(2):E0520135:Namespace \"N\" has no member \"f\"\n"},
};

// Runs each row under the default and under both switches that turn injection off, and holds the
// two switches to the same text. That equality is part of the rule: "--strict" must behave like
// "--no_friend_injection" here and add nothing of its own.
TEST(CppUserErrorChecks, FriendsAreSeenAsFriendInjectionSays) {
  for (const a_friend_injection_case &c : friend_injection_cases) {
    // One folder and one file serve all three runs of the row, so what differs between the results
    // can only come from the command line.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    EXPECT_EQ(run.err, c.injected) << c.what << "\n" << c.source;
    // Derives the code from the first character of the expected text: an empty text gives 0,
    // anything else 2. In the present rows the default text is empty throughout, so 0 is what each
    // of them expects here.
    EXPECT_EQ(run.exit_code, *c.injected != '\0' ? 2 : 0) << c.what;
    // The loop runs over command lines, not single switches, so a further mode that disables
    // injection is one more string in this list.
    for (const char *words : {"--cpu=qk500 -n --no_friend_injection t.cpp", "--cpu=qk500 -n --strict t.cpp"}) {
      a_front_end_run off = run_front_end(dir, words);
      EXPECT_EQ(off.err, c.not_injected) << c.what << " (" << words << ")\n" << c.source;
      // In the row for friends named through their namespace the text is not empty, so 2 is
      // expected; in the row for friends declared again outside their class it is empty, so both
      // modes must end with 0.
      EXPECT_EQ(off.exit_code, *c.not_injected != '\0' ? 2 : 0) << c.what << " (" << words << ")";
    }
  }
}

// g++ injects no friend.
TEST(CppUserErrorChecks, GppJudgesFriendsAsWithoutFriendInjection) {
  // The comparison above needs no g++, so only this agreement test is lost when it is absent.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The verdict is read off not_injected, since g++ looks names up as this compiler does without
  // injection: an empty text wants acceptance, a message wants refusal. The default texts cannot
  // be compared with g++ at all, because the first row, accepted there by injection, is one that
  // g++ refuses. No extra switch is passed.
  for (const a_friend_injection_case &c : friend_injection_cases)
    EXPECT_EQ(gpp_accepts(c.source), *c.not_injected == '\0') << c.what << "\n" << c.source;
}

// Friend function templates declared first in a class (defined later outside it, or in a
// class template), and a template called before its definition.
TEST(CppUserErrorChecks, FriendFunctionTemplatesFoundThroughTheirArgumentsRunAsGppBuilds) {
  // Covers friend templates whose definition comes later and a call that precedes its template's
  // definition. With S(5), early() gives 2 * 10 + 5 = 25; f('a', s) is 97 * 10 + 1 = 971. The two
  // templates k differ only in their last parameter, so k(7, p) + k(8, q) is 107 + 208 = 315 only
  // if each call picks its own. before() uses later() ahead of its body and gives 28. The line is
  // "25 31 971 5 8 12 18 315 28".
  const char *program =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S {\n  S(int v) : x(v) {}\n  template <class T> friend int f(T, S);\n"
      "private:\n  int x;\n};\n"
      "int early() { S s(5); return f(2, s); }\n"
      "template <class T> int f(T a, S s) { return a * 10 + s.x; }\n"
      "template <class T> struct A {\n  A(T x) : v(x) {}\n"
      "  template <class U> friend int h(U u, A<T> a) { return u + a.v; }\n"
      "  friend int g(A<T> a) { return a.v * 3; }\nprivate:\n  T v;\n};\n"
      "namespace N {\nstruct P { template <class T> friend int k(T, P); };\n"
      "struct Q { template <class T> friend int k(T, Q); };\n"
      "template <class T> int k(T t, P) { return t + 100; }\n"
      "template <class T> int k(T t, Q) { return t + 200; }\n}\n"
      "template <class T> int later(T);\nint before() { return later(4); }\n"
      "template <class T> int later(T t) { return t * 7; }\n"
      "int main() {\n  A<int> a(4);\n  A<long> b(6);\n  N::P p;\n  N::Q q;\n  S s(1);\n"
      "  printf(\"%d %d %d %d %d %d %d %d %d\\n\", early(), f(3, s), f('a', s), h(1, a), h(2, b), "
      "g(a), g(b), k(7, p) + k(8, q), before());\n  return 0;\n}\n";
  // Without injection the templates are visible at the calls only through the class arguments or
  // through a declaration outside the class. Accepting the program is therefore already part of
  // the check, before any output is compared.
  expect_cpp_program_runs_as_gpp(program, " --no_friend_injection", "without friend injection");
  // With injection the same names may be found twice, by ordinary lookup and through the
  // arguments. The output must not change, and no call may become ambiguous.
  expect_cpp_program_runs_as_gpp(program, "", "with friend injection");
}

// Puts friends next to functions of the same name. "twice(a)" must reach the friend in N through
// its argument, 2 * 3 = 6, while "twice(5)" must reach the global one and give -5. later() is
// declared as a friend and then defined in N, so it can be called as later(b), giving 104, and as
// N::later(a), giving 103.
TEST(CppUserErrorChecks, FriendsFoundThroughTheirArgumentsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // The last output line is "6 -5 1 104 9 103". The 9 comes from get(w), a friend defined inside a
  // class template: the instance W<long> brings it along, and its long result is why that place in
  // the format is %ld.
  const char *const program =
      "extern \"C\" int printf(const char *, ...);\n"
      "namespace N {\n"
      "  struct S { int v; S(int x) : v(x) {} friend int twice(S s) { return 2 * s.v; }\n"
      "    friend bool operator<(S a, S b) { return a.v < b.v; } friend int later(S s); };\n"
      "  int later(S s) { return s.v + 100; }\n"
      "}\n"
      "template <class T> struct W { T v; W(T x) : v(x) {} friend T get(const W &w) { return w.v; } };\n"
      "int twice(int k) { return -k; }\n"
      "int main() {\n"
      "  N::S a(3), b(4); W<long> w(9L);\n"
      "  printf(\"%d %d %d %d %ld %d\\n\", twice(a), twice(5), a < b, later(b), get(w), N::later(a));\n"
      "  return 0;\n}\n";
  // The two runs are told apart by their labels in a failure. This one proves that the calls work
  // by their arguments alone.
  expect_cpp_program_runs_as_gpp(program, " --no_friend_injection", "without friend injection");
  // Here the injected N::twice and the global twice(int) exist side by side; the call twice(5)
  // must still go to the global one.
  expect_cpp_program_runs_as_gpp(program, "", "with friend injection");
}

TEST(CppUserErrorChecks, LanguageRulesGiveTheirMessages) {
  for (const a_user_error_case &c : language_rule_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// g++ refuses it; outside Microsoft mode it is a nonstandard conversion taken with a warning.
TEST(CppUserErrorChecks, FunctionPointerToVoidPointerIsWarned) {
  // Function and data pointers mix in three ways on one line, and only the implicit two are
  // reported: the assignment as 513 and the initialization as 144, both with W and in the order
  // written. The C cast "(void *)f" is explicit and stays silent. It stands outside the tables
  // because the agreement loop would read exit code 1 as a claim that g++ accepts the source.
  expect_cpp_snippet("a function's address assigned and initialized to void *",
                     "void f();\nvoid *p;\nvoid h() { p = f; void *q = f; void *r = (void *)f; "
                     "(void)q; (void)r; }\n",
                     "t.cpp(3):W0520513:A value of type \"void (*)()\" cannot be assigned to an "
                     "entity of type \"void *\"\n"
                     "t.cpp(3):W0520144:A value of type \"void (*)()\" cannot be used to initialize "
                     "an entity of type \"void *\"\n",
                     1);
}

// A source g++ refuses that gives warnings here (exit 1) and, under --strict, the same
// messages as errors (exit 2).
void expect_warned_and_refused_under_strict(const char *source, const char *warnings,
                                            const char *strict_errors) {
  // Both runs use this one folder and file, so the texts differ by the switch alone. The checks
  // are of the kind that lets the test go on, so a wrong text in the default run does not keep the
  // strict run from being tried.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  // The result object is reused for the second run below, so everything wanted from this run has
  // to be checked before it is assigned again.
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, warnings) << source;
  // Fixed at 1, and at 2 for the strict run: the helper suits only sources whose default output
  // has at least one warning and no error. A source that is silent by default, such as the union
  // with a reference member, has to be tested by hand.
  EXPECT_EQ(run.exit_code, 1) << source;
  // "--strict" may do more than change the letter. The strict text is therefore a parameter of its
  // own and not derived from the first, as the test of repeated member typedefs needs.
  run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
  EXPECT_EQ(run.err, strict_errors) << source;
  EXPECT_EQ(run.exit_code, 2) << source;
}

// Default arguments of a friend class template declaration.
TEST(CppUserErrorChecks, FriendClassTemplateDefaultsAreWarnedAndStrictModeRefusesThem) {
  expect_warned_and_refused_under_strict(
      "struct C {\n  template <class U = int> friend class D;\n"
      "  template <class U, class V = U> friend class G;\n  template <class U> friend class H;\n};\n",
      "t.cpp(2):W0521421:Default argument is not allowed on a friend class template declaration\n"
      "t.cpp(3):W0521421:Default argument is not allowed on a friend class template declaration\n",
      "t.cpp(2):E0521421:Default argument is not allowed on a friend class template declaration\n"
      "t.cpp(3):E0521421:Default argument is not allowed on a friend class template declaration\n");
}

// A repeated member typedef and a typedef of the class's own name make no new typedef.
TEST(CppUserErrorChecks, MemberTypedefsRepeatingTheirTypeAreWarnedAndStrictModeRefusesThem) {
  expect_warned_and_refused_under_strict(
      "struct A {\n  typedef int I;\n  typedef int I;\n  typedef A A;\n  typedef struct B {} B;\n"
      "  B b;\nprivate:\n  typedef I I;\n};\nA::B x;\nA::I *p;\n",
      "t.cpp(3):W0521307:Class member typedef may not be redeclared\n"
      "t.cpp(4):W0520280:Declaration of a member with the same name as its class\n"
      "t.cpp(5):W0521307:Class member typedef may not be redeclared\n"
      "t.cpp(8):W0520720:Redeclaration of type \"A::I\" is not allowed to alter its access\n",
      "t.cpp(3):E0521307:Class member typedef may not be redeclared\n"
      "t.cpp(4):E0520280:Declaration of a member with the same name as its class\n"
      "t.cpp(5):E0521307:Class member typedef may not be redeclared\n"
      "t.cpp(8):E0521307:Class member typedef may not be redeclared\n");
}

// A variable redeclared with another language linkage takes the new declaration's linkage.
TEST(CppUserErrorChecks, VariablesRedeclaredWithAnotherLinkageSpecificationAreWarned) {
  // x and z are declared with two language linkages and are reported at the second declaration. y
  // shows that order matters: after extern "C", a plain "int y;" names no linkage and so
  // contradicts nothing. w repeats the same one. A single declaration written directly after
  // extern "C" does not define the variable, so none of the lines is a second definition.
  expect_warned_and_refused_under_strict(
      "int x;\nextern \"C\" int x;\nextern \"C\" int y;\nint y;\n"
      "extern \"C\" { extern int z; }\nextern \"C++\" int z;\n"
      "extern \"C\" int w;\nextern \"C\" int w;\n",
      "t.cpp(2):W0520337:Linkage specification is incompatible with previous \"x\" (declared at "
      "line 1)\n"
      "t.cpp(6):W0520337:Linkage specification is incompatible with previous \"z\" (declared at "
      "line 5)\n",
      "t.cpp(2):E0520337:Linkage specification is incompatible with previous \"x\" (declared at "
      "line 1)\n"
      "t.cpp(6):E0520337:Linkage specification is incompatible with previous \"z\" (declared at "
      "line 5)\n");
}

// Several rows need a switch to bring g++ to the same verdict. The calls of main are refused under
// "-pedantic-errors", the C functions of one name in different namespaces under "-Werror", and the
// mutable reference is accepted under "-fpermissive". When a new row disagrees, first see whether
// g++ merely warns where this compiler refuses, or the reverse.
TEST(CppUserErrorChecks, GppJudgesTheLanguageRuleRowsAlike) {
  // With no g++ the whole table goes without a second opinion; its messages have been checked by
  // the test that needs only the front end.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The row with member operators passes "-m32" because its "operator new(unsigned int)" has the
  // right parameter only where size_t is an unsigned int. With a 64-bit size_t g++ would refuse
  // the row although exit code 0 claims acceptance.
  for (const a_user_error_case &c : language_rule_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Rules on declarations and definitions, mostly in pairs of one refused and one accepted source.
// Some rows check that one fault does not cause a second message: a repeated definition of A::s
// gives 247 and nothing about its initializer, and a definition with the wrong type gives 147
// only. The last row traces truncation: "char c : 9" is cut to 8 bits and "int i : 33" to 32,
// while "unsigned u : 32" just fits and is silent.
const a_user_error_case declaration_rule_cases[] = {
    {"storage classes on members defined or declared outside their class",
     "struct A { static int s; static int t; int u; void f(); static void g(); };\n"
     "static int A::s = 1;\nextern int A::t;\nregister int A::u;\nstatic void A::f() {}\n"
     "extern void A::g() {}\n",
     "t.cpp(2):E0520080:A storage class may not be specified here\n"
     "t.cpp(3):E0520080:A storage class may not be specified here\n"
     "t.cpp(4):E0520080:A storage class may not be specified here\n"
     "t.cpp(4):E0520246:A nonstatic data member may not be defined outside its class\n"
     "t.cpp(5):E0520080:A storage class may not be specified here\n"
     "t.cpp(6):E0520080:A storage class may not be specified here\n", 2, ""},
    {"members defined outside their class without a storage class, inline allowed",
     "struct A { static int s; void f(); static void g(); };\n"
     "int A::s = 1;\nvoid A::f() {}\ninline void A::g() {}\n",
     "", 0, ""},
    {"a second initializer of a static const member the class initializes",
     "struct A { static const int c = 1; static const int d = 2; };\n"
     "const int A::c = 1;\nconst int A::d = 3;\n",
     "t.cpp(2):E0520148:Member \"A::c\" has already been initialized\n"
     "t.cpp(3):E0520148:Member \"A::d\" has already been initialized\n", 2, ""},
    {"a static const member initialized once, in its class or at its definition",
     "struct A { static const int c = 1; static const int e; };\n"
     "const int A::c;\nconst int A::e = 3;\nconst int *p = &A::c;\n",
     "", 0, ""},
    {"a definition refused for its type or a second definition skips its initializer",
     "struct A { static int s; static long t; };\nint A::s = 1;\nint A::s = 2;\nint A::t = 3;\n",
     "t.cpp(3):E0520247:Member \"A::s\" has already been defined\n"
     "t.cpp(4):E0520147:Declaration is incompatible with member \"A::t\" (declared at line 1)\n",
     2, ""},
    {"const members a user constructor leaves without a value",
     "struct B { int i; };\n"
     "struct A { const int c; const int a[2]; const B b; int &r; A(); };\nA::A() {}\n"
     "struct C { const int c; C() {} };\n",
     "t.cpp(3):E0520257:Const member \"A::c\" requires an initializer\n"
     "t.cpp(3):E0520257:Const member \"A::a\" requires an initializer\n"
     "t.cpp(3):E0520257:Const member \"A::b\" requires an initializer\n"
     "t.cpp(3):E0520808:Default-initialization of reference is not allowed\n"
     "t.cpp(4):E0520257:Const member \"C::c\" requires an initializer\n", 2, ""},
    {"the const member of a class template's instance, not of the template",
     "template <class T> struct T1 { const T t; T1() {} };\n"
     "template <class T> struct T2 { const T t; T2() {} };\nT1<int> x;\n",
     "t.cpp(1):E0520257:Const member \"T1<int>::t\" requires an initializer\n"
     "          Instantiation of function \"T1<int>::T1<int>()\" at line 3\n", 2, ""},
    {"const members that are initialized, construct themselves or sit in a union",
     "struct E { E(); };\nunion U { const int c; U() {} };\n"
     "struct A { const int c; const E e; int &r; mutable int m; A(int &x) : c(1), r(x) {} };\n",
     "", 0, ""},
    {"a local class's default arguments naming automatic variables of the function",
     "void f() {\n  int x;\n  const int k = 1;\n"
     "  struct L { void g(int = x); void h(int y = k) { (void)y; } };\n}\n",
     "t.cpp(4):E0520394:Reference to local variable of enclosing function is not allowed\n"
     "t.cpp(4):E0520394:Reference to local variable of enclosing function is not allowed\n"
     "t.cpp(2):W0520177:Variable \"x\" was declared but never referenced\n"
     "t.cpp(3):W0520177:Variable \"k\" was declared but never referenced\n", 2, ""},
    {"a local class's default arguments naming enumerators and namespace variables",
     "int v = 4;\nvoid f() {\n  enum { K = 3 };\n  struct L { void g(int = K, int = v); };\n}\n",
     "", 0, ""},
    {"the result of an assignment to a bit field designates the bit field",
     "struct S { int bf : 4; };\nint f(S &s, S *p) {\n  (s.bf = 3) = 4;\n  (p->bf = 1)++;\n"
     "  ++(s.bf = 2);\n  ++s.bf = 5;\n  (s.bf += 1) = 6;\n  const int &c = (s.bf = 7);\n"
     "  return c;\n}\n",
     "", 0, ""},
    {"a bit field designated by an assignment binds no reference and has no address",
     "struct S { int bf : 4; };\nvoid f() {\n  S s;\n  int &r = (s.bf = 1);\n"
     "  int *p = &(s.bf = 2);\n  int &q = ++s.bf;\n  (void)r; (void)p; (void)q;\n}\n",
     "t.cpp(4):E0520139:Taking the address of a bit field is not allowed\n"
     "t.cpp(5):E0520139:Taking the address of a bit field is not allowed\n"
     "t.cpp(6):E0520139:Taking the address of a bit field is not allowed\n"
     "t.cpp(3):W0520177:Variable \"s\" was declared but never referenced\n", 2, ""},
    {"a second main with other parameters is main again, not an overload",
     "int main() { return 0; }\nint main(int) { return 0; }\n",
     "t.cpp(2):E0520247:Function \"main\" has already been defined\n", 2, ""},
    {"a declaration of main with other parameters",
     "int main();\nint main(int, char **);\nint main() { return 0; }\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function \"main()\" (declared at line 1)\n",
     2, ""},
    {"auto on a variable of the global scope or a namespace",
     "auto int x;\nnamespace N { auto int y; }\n",
     "t.cpp(1):E0520149:A global-scope declaration may not have this storage class\n"
     "t.cpp(2):E0520149:A global-scope declaration may not have this storage class\n", 2, ""},
    {"enumerators in sizeof inside their own list, the enumeration's type after it",
     "enum E { A = 1, B = sizeof(A) + 1 };\nint arr[B];\nE e = A;\n"
     "struct S { enum F { X = 4, Y = sizeof(X) * 2 }; char buf[Y]; F f; };\n"
     "S s = { {0}, S::X };\n",
     "", 0, ""},
    {"a function defined to return an abstract class",
     "struct A { virtual void f() = 0; };\nstruct B : A { void f(); };\n"
     "A k(B b) { return b; }\nA *p(B *b) { return b; }\nA &r(B &b) { return b; }\n",
     "t.cpp(3):E0520323:Function returning abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n", 2, ""},
    {"bit fields wider than their type are truncated to it",
     "struct S { char c : 9; int i : 33; unsigned u : 32; };\n",
     "t.cpp(1):W0520959:Declared size for bit field is larger than the size of the bit field "
     "type; truncated to 8 bits\n"
     "t.cpp(1):W0520959:Declared size for bit field is larger than the size of the bit field "
     "type; truncated to 32 bits\n", 1, ""},
};

TEST(CppUserErrorChecks, DeclarationRulesGiveTheirMessages) {
  for (const a_user_error_case &c : declaration_rule_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// The bit field row is the one with exit code 1, so it asks g++ to accept the too wide fields
// without any switch. Sources on which the two compilers differ, for example "extern" on a static
// data member alone, do not belong in this table and have their own test further down.
TEST(CppUserErrorChecks, GppJudgesTheDeclarationRuleRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The row on storage classes holds an "extern" member that g++ would take, and still agrees:
  // other lines of the same source are refused by both compilers, and only the verdict on the
  // whole file counts.
  for (const a_user_error_case &c : declaration_rule_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// A handler of class type is copy-initialized from the thrown object, so its copy
// constructor must be accessible there (a friend may catch by value).
TEST(CppUserErrorChecks, HandlersByValueNeedAnAccessibleCopyConstructor) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "struct A { private: A(const A &); public: A(); };\n"
                  "struct B { private: B(B &); public: B(); };\nstruct C { C(); };\nvoid k() {\n"
                  "  try { } catch (A a) { }\n  try { } catch (const A &a) { }\n"
                  "  try { } catch (A) { }\n  try { } catch (B b) { }\n  try { } catch (C c) { }\n}\n"
                  "struct D { D(); private: D(const D &); friend void m(); };\n"
                  "void m() { try { } catch (D d) { } }\n");
  // Needs "--exceptions", which the calls of expect_cpp_snippet in this file do not pass, so the
  // run is spelled out.
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --exceptions t.cpp");
  EXPECT_EQ(run.err,
            "t.cpp(5):E0520330:Function \"A::A(const A &)\" (declared at line 1) is inaccessible\n"
            "t.cpp(7):E0520330:Function \"A::A(const A &)\" (declared at line 1) is inaccessible\n"
            "t.cpp(8):E0520330:Function \"B::B(B &)\" (declared at line 2) is inaccessible\n");
  EXPECT_EQ(run.exit_code, 2);
  // An if and not a skip: the checks of this compiler's output above have already been made and
  // should count even where g++ is missing.
  if (gpp_installed()) {
    // Reads back the file that was compiled, so both compilers see the same text without a second
    // copy of the literal. g++ must refuse it as a whole; which lines it objects to is not
    // compared.
    EXPECT_FALSE(gpp_accepts(read_file_text(dir.file("t.cpp"))));
  }
}

// An exception declaration ends at ")": an initializer there is 18 once, and the handler's
// body is still read (its error reported).
TEST(CppUserErrorChecks, HandlerDeclarationsTakeNoInitializer) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "void f() {\n  try { } catch (int x = 1) { undeclared(); }\n"
                  "  try { } catch (const char *&p) { (void)p; } catch (...) { }\n}\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --exceptions t.cpp");
  // The parser reports the bad declaration before it reads the handler's body, so 18 comes first.
  // The short number in comments and test names is the tail of the printed code, as 18 in
  // E0520018.
  EXPECT_EQ(run.err, "t.cpp(2):E0520018:Expected a \")\"\n"
                     "t.cpp(2):E0520020:Identifier \"undeclared\" is undefined\n");
  EXPECT_EQ(run.exit_code, 2);
  if (gpp_installed()) {
    EXPECT_FALSE(gpp_accepts(read_file_text(dir.file("t.cpp"))));
  }
}

// A handler of a function try block that declares a parameter's name again (in its own
// scope, not in a block inside it): a warning, an error in strict mode; g++ refuses it as a
// permissive error. A try statement inside the body may declare it.
TEST(CppUserErrorChecks, HandlersOfFunctionTryBlocksRedeclaringParametersAreWarnedAbout) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "void f(int x) try { } catch (...) { int x; (void)x; }\n"
                  "void g(int x, int y) try { } catch (int y) { (void)x; (void)y; }\n"
                  "struct A { A(int x); int z; };\n"
                  "A::A(int x) try : z(x) { } catch (...) { { int x = 0; (void)x; } }\n"
                  "void h(int x) { try { } catch (...) { int x = 0; (void)x; } }\n");
  // The two modes differ only in the severity letter, so the text is kept once with a "%c" where
  // the letter goes. It is not passed to printf; the lambda below fills the places in.
  const std::string messages =
      "t.cpp(1):%c0521203:Parameter \"x\" may not be redeclared in a catch clause of function try block\n"
      "t.cpp(2):%c0521203:Parameter \"y\" may not be redeclared in a catch clause of function try block\n";
  // Gives a copy of the text with the letter put in: for 'W', "t.cpp(1):%c0521203" becomes
  // "t.cpp(1):W0521203". It captures by reference and copies inside, so the pattern stays whole
  // and can be filled again with 'E' for the strict run.
  auto with_letter = [&](char letter) {
    std::string text = messages;
    // Searches from the start after each replacement, and ends because a replacement puts in a
    // single letter and can never form a new "%c". Each pass swaps two characters for one, so
    // after two passes both messages are done and find returns npos.
    for (size_t at = text.find("%c"); at != std::string::npos; at = text.find("%c"))
      text.replace(at, 2, 1, letter);
    return text;
  };
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --exceptions t.cpp");
  // Only warnings are expected here, so the exit code that goes with this text is 1; with 'E'
  // below it is 2.
  EXPECT_EQ(run.err, with_letter('W'));
  EXPECT_EQ(run.exit_code, 1);
  run = run_front_end(dir, "--cpu=qk500 -n --exceptions --strict t.cpp");
  EXPECT_EQ(run.err, with_letter('E'));
  EXPECT_EQ(run.exit_code, 2);
  if (gpp_installed()) {
    // Read once into a string, since g++ is asked twice about the same source with different
    // switches.
    std::string source = read_file_text(dir.file("t.cpp"));
    // Plain g++ must refuse, which matches the strict mode of this compiler and not its default.
    EXPECT_FALSE(gpp_accepts(source));
    // "-fpermissive" turns the redeclaration into a warning and "-w" then silences it. Acceptance
    // shows that the redeclared parameters are the only thing g++ holds against this file, so the
    // refusal just checked has the intended cause.
    EXPECT_TRUE(gpp_accepts(source, "-fpermissive -w"));
  }
}

// Function try blocks of a local class's constructor and member function, whose bodies are
// read inside the enclosing function's body.
TEST(CppUserErrorChecks, FunctionTryBlocksOfLocalClassesRunAsGppBuilds) {
  // The bodies belong to a class inside a function, so a try block here begins while another
  // function is still being read; the run shows that handlers and returns end up with the right
  // one.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // L bad(-3) throws -3 in the constructor. Its handler prints "ctor caught -3", and since the
  // handler of a constructor's function try block throws again on reaching its end, the caller
  // prints "rethrown -3". Then l.g(5) throws 50 and returns 51, l.g(1) returns 1 and l.x is 5, so
  // the last line is 57.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "int f(int n) {\n  struct L {\n    int x;\n"
      "    L(int v) try : x(v) { if (v < 0) throw v; } catch (int e) { printf(\"ctor caught %d\\n\", e); }\n"
      "    int g(int y) try { if (y > 2) throw y * 10; return y; } catch (int e) { return e + 1; }\n"
      "  };\n  try { L bad(-3); } catch (int e) { printf(\"rethrown %d\\n\", e); }\n"
      "  L l(n);\n  return l.g(n) + l.g(1) + l.x;\n}\n"
      "int main() { printf(\"%d\\n\", f(5)); return 0; }\n",
      " --exceptions", "function try blocks of a local class");
}

// Abstract classes where no object of theirs may be: parameters, results and casts, each
// message followed by the functions that leave the class abstract, in the order declared.
const a_user_error_case abstract_class_cases[] = {
    {"parameters of abstract class type list the pure virtual functions and the unoverridden",
     "struct A { virtual void f() = 0; virtual int g(int) const = 0; };\nvoid take(A a) {}\n"
     "struct B : A { void f(); };\nvoid give(int, B b) {}\n",
     "t.cpp(2):E0520603:Parameter of abstract class type \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "            Function \"A::g\" is a pure virtual function\n"
     "t.cpp(4):E0520603:Parameter of abstract class type \"B\" is not allowed:\n"
     "            Pure virtual function \"A::g\" has no overrider\n", 2, ""},
    {"a result of abstract class type lists the class's own functions, then its bases'",
     "struct A { virtual void f() = 0; };\nstruct B : A { virtual void h() = 0; };\n"
     "B make(B &b) { return b; }\n",
     "t.cpp(3):E0520323:Function returning abstract class \"B\" is not allowed:\n"
     "            Function \"B::h\" is a pure virtual function\n"
     "            Pure virtual function \"A::f\" has no overrider\n", 2, ""},
    {"casts to an abstract class: C, static_cast, functional, through a qualified typedef",
     "struct A { virtual void f() = 0; };\nstruct D : A { void f() {} };\ntypedef A TA;\n"
     "void g(D &d) {\n  (A)d;\n  static_cast<A>(d);\n  (void)A(d);\n  (void)(const TA)d;\n"
     "  (void)A();\n}\n",
     "t.cpp(5):E0520389:A cast to abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(6):E0520389:A cast to abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(7):E0520389:A cast to abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(8):E0520389:A cast to abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(9):E0520389:A cast to abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n", 2, ""},
    {"a cast to an abstract class template instance",
     "template <class T> struct B { virtual void f() = 0; };\n"
     "void g(B<int> &b) { (void)(B<int>)b; }\n",
     "t.cpp(2):E0520389:A cast to abstract class \"B<int>\" is not allowed:\n"
     "            Function \"B<int>::f\" is a pure virtual function\n", 2, ""},
    {"casts to references and pointers of an abstract class",
     "struct A { virtual void f() = 0; };\nstruct D : A { void f() {} };\nvoid g(D &d) {\n"
     "  A &r = (A &)d;\n  A *p = static_cast<A *>(&d);\n"
     "  const A &c = static_cast<const A &>(d);\n  (void)r; (void)p; (void)c;\n}\n",
     "", 0, ""},
    {"casts to an incomplete class",
     "struct X;\nvoid g(int i) {\n  (void)(X)i;\n  (void)static_cast<X>(i);\n  (void)X(1);\n}\n",
     "t.cpp(3):E0520070:Incomplete type is not allowed\n"
     "t.cpp(4):E0520070:Incomplete type is not allowed\n"
     "t.cpp(5):E0520070:Incomplete type is not allowed\n", 2, ""},
};

// The indented lines say why a class is abstract and are compared with the message. Wording shows
// where the function comes from: one declared pure in the class itself "is a pure virtual
// function", one inherited "has no overrider". In the first row B overrides f and not g, so its
// message lists A::g alone, while the one for A lists both.
TEST(CppUserErrorChecks, AbstractClassUsesListWhyTheClassIsAbstract) {
  for (const a_user_error_case &c : abstract_class_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// The rows use definitions of functions and casts in expressions. Mere declarations returning an
// abstract class are kept out, since g++ takes them; they are checked in the test of differences
// near the bit field tests.
TEST(CppUserErrorChecks, GppJudgesTheAbstractClassRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The row with casts to pointers and references is the counterpart with exit code 0: no object
  // of the abstract class comes into being there, so g++ must accept it.
  for (const a_user_error_case &c : abstract_class_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Constructors, destructors, static members and unions declared in ways a class may not have.
const a_user_error_case special_member_cases[] = {
    {"a constructor declared virtual", "struct S { virtual S(); S(int); };\n",
     "t.cpp(1):E0520377:\"virtual\" is not allowed\n", 2, ""},
    {"a constructor and a destructor declared static", "struct S { static S(); static ~S(); };\n",
     "t.cpp(1):E0520378:\"static\" is not allowed\n"
     "t.cpp(1):E0520378:\"static\" is not allowed\n", 2, ""},
    {"destructors with parameters", "struct S { ~S(int); };\nstruct T { ~T(...); };\n",
     "t.cpp(1):E0520407:A destructor may not have parameters\n"
     "t.cpp(2):E0520407:A destructor may not have parameters\n", 2, ""},
    {"destructors with a return type", "struct S { int ~S(); };\nstruct T { void ~T(); };\n",
     "t.cpp(1):E0520964:Return type may not be specified on a destructor\n"
     "t.cpp(2):E0520964:Return type may not be specified on a destructor\n", 2, ""},
    {"static member functions declared virtual",
     "struct S { static virtual void f(); virtual static int g(); };\n",
     "t.cpp(1):E0520314:Only nonstatic member functions may be virtual\n"
     "t.cpp(1):E0520314:Only nonstatic member functions may be virtual\n", 2, ""},
    {"static member functions with const or volatile",
     "struct S { static void f() const; static void g() volatile {} };\n",
     "t.cpp(1):E0520988:A qualified function type cannot be used to declare a nonmember "
     "function or a static member function\n"
     "t.cpp(1):E0520988:A qualified function type cannot be used to declare a nonmember "
     "function or a static member function\n", 2, ""},
    {"virtual on a data member and outside a class",
     "struct S { virtual int x; };\nvirtual void f();\n",
     "t.cpp(1):E0520314:Only nonstatic member functions may be virtual\n"
     "t.cpp(2):E0520377:\"virtual\" is not allowed\n", 2, ""},
    {"const or volatile on functions that are no members: written, or through a typedef",
     "void f() const;\nvoid g() volatile {}\ntypedef void F() const;\nF h;\n"
     "struct S { void m() const; friend void fr() const; };\n"
     "int main() { void loc() const; return 0; }\nnamespace N { void n() const; }\n",
     "t.cpp(1):E0520313:Type qualifier is not allowed on this function\n"
     "t.cpp(2):E0520313:Type qualifier is not allowed on this function\n"
     "t.cpp(4):E0520988:A qualified function type cannot be used to declare a nonmember "
     "function or a static member function\n"
     "t.cpp(5):E0520313:Type qualifier is not allowed on this function\n"
     "t.cpp(6):E0520313:Type qualifier is not allowed on this function\n"
     "t.cpp(7):E0520313:Type qualifier is not allowed on this function\n", 2, ""},
    {"qualified member functions defined outside their class and pointers to them",
     "struct S { void m() const; int v() volatile; };\nvoid S::m() const {}\n"
     "int S::v() volatile { return 1; }\n"
     "namespace N { struct T { int g() const; struct I { int h() const; }; }; }\n"
     "int N::T::g() const { return 2; }\nint N::T::I::h() const { return 3; }\n"
     "template <class U> struct X { U get() const; template <class V> V cv() const; };\n"
     "template <class U> U X<U>::get() const { return U(); }\n"
     "template <class U> template <class V> V X<U>::cv() const { return V(); }\n"
     "typedef int MF() const;\nstruct Y { MF a; };\nint Y::a() const { return 4; }\n"
     "int (Y::*pa)() const = &Y::a;\nMF Y::*pb = &Y::a;\n"
     "int call() { X<int> x; return x.get() + x.cv<char>() + Y().a(); }\n",
     "", 0, ""},
    {"a union with a base class", "struct B { int x; };\nunion U : B { int i; };\n",
     "t.cpp(2):E0520241:A union is not allowed to have a base class\n", 2, ""},
    {"a union as a base class", "union U { int i; };\nstruct S : U { int j; };\n",
     "t.cpp(2):E0520264:Invalid base class\n", 2, ""},
    {"allocation and deallocation functions with the wrong result or first parameter",
     "struct S { char *operator new(unsigned); void operator delete(char *); };\n"
     "void operator delete[](int);\n",
     "t.cpp(1):E0520352:The return type of \"operator new\" must be \"void *\"\n"
     "t.cpp(1):E0520354:The first parameter of \"operator delete\" must be of type \"void *\"\n"
     "t.cpp(2):E0520354:The first parameter of \"operator delete\" must be of type \"void *\"\n",
     2, ""},
    // The first parameter of a class's operator new may be of any type ("char" below): g++
    // asks for size_t.
    {"global allocation and deallocation functions of the wrong result are reported once, not "
     "also as redeclarations of the implicit ones",
     "int operator delete(void *);\nint operator new(unsigned int);\nint operator delete[](void *);\n"
     "struct S { void *operator new(char); };\n",
     "t.cpp(1):E0520353:The return type of \"operator delete\" must be \"void\"\n"
     "t.cpp(2):E0520352:The return type of \"operator new\" must be \"void *\"\n"
     "t.cpp(3):E0520353:The return type of \"operator delete\" must be \"void\"\n",
     2, ""},
};

// Two messages cover "virtual" in the wrong place, and the rows fix which applies: on a data
// member or a static function it is 314, on a constructor or outside a class 377. For const on a
// function that is no member, 313 is given when the qualifier is written on the declaration
// itself, and 988 when it comes through a typedef or stands on a static member function.
TEST(CppUserErrorChecks, SpecialMembersDeclaredWronglyGiveTheirMessages) {
  // The row with qualified member functions is the large counterexample: nested classes, member
  // templates, a function declared through the typedef MF and pointers to it must all pass without
  // output. Were qualifiers refused too eagerly, this row would be the one to fail.
  for (const a_user_error_case &c : special_member_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppUserErrorChecks, GppJudgesTheSpecialMemberRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // None of these rows passes a switch, and each expects either 0 or 2, so no verdict here rests
  // on a warning.
  for (const a_user_error_case &c : special_member_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Members declared or named outside their class: a private nested class defined there,
// a using-declaration naming a constructor, operator names on what is no function.
const a_user_error_case member_declaration_cases[] = {
    {"private nested classes defined outside their class see its names",
     "class O { struct I; class J; public: int f(); };\nstruct O::I { int x; };\n"
     "class O::J { public: I i; };\nint O::f() { J j; j.i.x = 1; return j.i.x; }\n"
     "class P { struct B { int b; }; struct D; };\n"
     "struct P::D : B { int g() { return b; } };\n"
     "namespace N { class Q { typedef int T; struct R; }; }\nstruct N::Q::R { T t; };\n",
     "", 0, ""},
    {"a private nested class named outside its class",
     "class O { struct I; };\nstruct O::I { int x; };\nO::I *p;\n",
     "t.cpp(3):E0520265:Class \"O::I\" (declared at line 2) is inaccessible\n", 2, ""},
    {"a using-declaration naming a base's constructor",
     "struct B { B(int); };\nstruct D : B { using B::B; };\n",
     "t.cpp(2):E0521012:A using-declaration may not name a constructor or destructor\n", 2,
     "-pedantic-errors"},
    {"using-declarations naming a class template instance's constructor or destructor",
     "namespace N { template <class T> struct A { A(); ~A(); }; }\n"
     "struct B : N::A<int> { using N::A<int>::A; };\n"
     "template <class T> struct C : N::A<T> { using N::A<T>::A; };\nC<int> c;\n"
     "struct D : N::A<char> { using N::A<char>::~A; };\n",
     "t.cpp(2):E0521012:A using-declaration may not name a constructor or destructor\n"
     "t.cpp(3):E0521012:A using-declaration may not name a constructor or destructor\n"
     "          Instantiation of class \"C<int>\" at line 4\n"
     "t.cpp(5):E0521012:A using-declaration may not name a constructor or destructor\n", 2,
     "-pedantic-errors"},
    {"a destructor and a member function declared again in their class through its name",
     "struct B { ~B(); B::~B(); void f(); void B::f(); };\n",
     "t.cpp(1):W0520427:Qualified name is not allowed in member declaration\n"
     "t.cpp(1):E0520403:Invalid redeclaration of member function \"B::~B()\" (declared at line 1)\n"
     "t.cpp(1):W0520427:Qualified name is not allowed in member declaration\n"
     "t.cpp(1):E0520403:Invalid redeclaration of member function \"B::f()\" (declared at line 1)\n",
     2, ""},
    {"operator names declared as variables, members and pointers",
     "int operator+;\nstruct S { int operator new; };\nvoid f() { int operator-; }\n"
     "int (*operator*)(S, S);\n",
     "t.cpp(1):E0520501:An operator name must be declared as a function\n"
     "t.cpp(2):E0520501:An operator name must be declared as a function\n"
     "t.cpp(3):E0520501:An operator name must be declared as a function\n"
     "t.cpp(4):E0520501:An operator name must be declared as a function\n", 2, ""},
};

TEST(CppUserErrorChecks, MemberDeclarationsOutsideAndAroundTheirClassGiveTheirMessages) {
  for (const a_user_error_case &c : member_declaration_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// The rows with using-declarations that name a constructor pass "-pedantic-errors": in C++98 mode
// g++ takes inherited constructors as an extension and only warns, and that switch turns such
// warnings into errors.
TEST(CppUserErrorChecks, GppJudgesTheMemberDeclarationRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Without its switch such a row would compare acceptance by g++ with exit code 2 here and fail,
  // though the compilers agree that the construct is not standard.
  for (const a_user_error_case &c : member_declaration_cases)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

TEST(CppUserErrorChecks, QualifiersOnFunctionsThatAreNoMembersAreWarnedInCfront21Mode) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "void f() const;\nint main() { return 0; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --cfront_2.1 -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(1):W0520313:Type qualifier is not allowed on this function\n");
  EXPECT_EQ(run.exit_code, 1);
}

// A member declared through its own class's name ("struct B { B::~B(); };") is a warning, an
// error in strict mode; g++ refuses it unless -fpermissive.
TEST(CppUserErrorChecks, MembersDeclaredThroughTheirOwnClassNameAreWarnedErrorsWhenStrict) {
  // Three kinds of member in one line, destructor, data member and function, each named with
  // "B::". None repeats an earlier declaration, which is what separates this source from the table
  // row where error 403 follows.
  const char *source = "struct B { B::~B(); int B::x; void B::f(); };\n";
  const char *warned = "t.cpp(1):W0520427:Qualified name is not allowed in member declaration\n";
  // The first piece must be a std::string, because two character pointers cannot be added. The sum
  // is a temporary that lasts until the call is over, which is long enough for the pointer that
  // c_str() gives.
  expect_cpp_snippet("a destructor, data member and function named through their class",
                     source, (std::string(warned) + warned + warned).c_str(), 1);
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --strict -n t.cpp");
  // The strict text differs only in its letter, and the exit code goes from 1 to 2 with it.
  const char *refused = "t.cpp(1):E0520427:Qualified name is not allowed in member declaration\n";
  EXPECT_EQ(run.err, std::string(refused) + refused + refused);
  EXPECT_EQ(run.exit_code, 2);
  if (gpp_installed()) {
    // g++ must refuse without "-fpermissive", so it sides with the strict mode; the default mode
    // is the more lenient one. That is why this source is not a row with exit code 1 and an empty
    // switch.
    EXPECT_FALSE(gpp_accepts(source));
  }
}

// Where this compiler's rules part from g++'s: "extern" on a static data member declared
// again outside its class is refused (g++ takes it), and so is "register" on a variable of a
// namespace (g++ takes it, refusing only "auto"), and so is a function type returning an
// abstract class that only declares (g++ refuses only definitions and calls); Microsoft mode lets "static" on a member
// function defined outside pass with a warning; a static local variable may be a local class's
// default argument (g++ refuses every local variable there); a width beyond the type is an
// error in C.
TEST(CppUserErrorChecks, StorageClassesDefaultArgumentsAndWidthsWhereGppDiffers) {
  // In the declaration table "extern" on a member stands among lines that both compilers refuse,
  // so that row could not show the difference. Here it is alone, and no g++ comparison is made.
  expect_cpp_snippet("extern on a static data member outside its class",
                     "struct A { static int s; };\nextern int A::s;\n",
                     "t.cpp(2):E0520080:A storage class may not be specified here\n", 2);
  // "auto" in the same places is in the declaration table with the same message 149, because there
  // g++ refuses it as well. Only "register" has to stand apart.
  expect_cpp_snippet("register on a variable of the global scope or a namespace",
                     "register int x;\nnamespace N { register int y; }\n",
                     "t.cpp(1):E0520149:A global-scope declaration may not have this storage class\n"
                     "t.cpp(2):E0520149:A global-scope declaration may not have this storage class\n",
                     2);
  // The result type is checked as soon as the function type is formed: a declaration, a pointer
  // and a typedef each give the message, although no function is defined or called. Each repeats
  // the list of pure functions beneath it.
  expect_cpp_snippet("declarations of functions, pointers and typedefs returning an abstract class",
                     "struct A { virtual void f() = 0; };\nA g();\nA (*pf)();\ntypedef A F();\n",
                     "t.cpp(2):E0520323:Function returning abstract class \"A\" is not allowed:\n"
                     "            Function \"A::f\" is a pure virtual function\n"
                     "t.cpp(3):E0520323:Function returning abstract class \"A\" is not allowed:\n"
                     "            Function \"A::f\" is a pure virtual function\n"
                     "t.cpp(4):E0520323:Function returning abstract class \"A\" is not allowed:\n"
                     "            Function \"A::f\" is a pure virtual function\n",
                     2);
  // A static variable outlives the call, so the class's member may use it as a default. Compare
  // "int n(int = s);" in the language rule table: there the default belongs to a function declared
  // in the block, and the same kind of variable is refused with 394.
  expect_cpp_snippet("a static local variable as a local class's default argument",
                     "int f() {\n  static int s = 2;\n  struct L { int g(int a = s) { return a; } };\n"
                     "  L l;\n  return l.g();\n}\n",
                     "", 0);
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "struct A { static int s; void f(); };\n"
                                     "static void A::f() {}\nstatic int A::s = 1;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --microsoft -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):W0520080:A storage class may not be specified here\n"
                     "t.cpp(3):E0520080:A storage class may not be specified here\n");
  EXPECT_EQ(run.exit_code, 2);
  // A second file in the same folder, with the C suffix. Nine bits in a char is a warning with
  // truncation in C++, as the declaration table has it; the same struct in C is error 105 and exit
  // code 2.
  write_file_text(dir.file("t.c"), "struct S { char c : 9; };\n");
  run = run_front_end(dir, "--cpu=qk500 -n -m t.c");
  EXPECT_EQ(run.err, "t.c(1):E0520105:Invalid size for bit field\n");
  EXPECT_EQ(run.exit_code, 2);
}

// Assignments, ++x and --x on bit fields as lvalues: the value read back is the one stored,
// truncated to the field, and a second store goes to the same field.
TEST(CppUserErrorChecks, AssignmentsToBitFieldsAsLvaluesRunAsGppBuilds) {
  // The silent row in the declaration table shows that these assignments are accepted; only
  // running them shows that the second store reaches the field and that the value read back has
  // lost the bits that do not fit.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Values wrap to the width and sign of the field. (s.b = 9)++ stores 9 mod 8 = 1, so old is 1
  // and b becomes 2. s.c = 17 in five signed bits reads back as -15, and s.a = 9 in four as -7.
  // The reference cr is bound to a copy, so it stays 5 while the field goes on to 2. The volatile
  // d takes 50 in six bits, which is -14. The program returns s.a, so the exit status carries a 2
  // as well.
  const char program[] =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S { int a : 4; unsigned b : 3; int c : 5; volatile int d : 6; };\n"
      "int main() {\n  S s = {0, 0, 0, 0};\n  S *p = &s;\n  (s.a = 3) = 5;\n"
      "  printf(\"%d\\n\", s.a);\n  int old = (s.b = 9)++;\n  printf(\"%d %u\\n\", old, s.b);\n"
      "  int inc = ++(s.c = 14);\n  printf(\"%d %d\\n\", inc, s.c);\n"
      "  int v = (s.c = 17);\n  int w = ((s.a = 7) = 9);\n"
      "  printf(\"%d %d %d %d\\n\", v, w, s.c, s.a);\n"
      "  int y = (++s.b = 6);\n  int z = ((s.b = 1) = 12);\n  printf(\"%d %d %u\\n\", y, z, s.b);\n"
      "  const int &cr = (s.a = 5);\n  (p->c = 1) = 2;\n  (p->a = 1)++;\n"
      "  printf(\"%d %d %d\\n\", cr, s.c, s.a);\n"
      "  (s.d = 40) = 33;\n  int dv = (s.d = 50);\n  printf(\"%d %d\\n\", dv, s.d);\n"
      "  return s.a;\n}\n";
  // The first of two ways to build the same program; the label names it in a failure. Both are
  // compared with what g++ builds.
  expect_cpp_program_runs_as_gpp(program, "", "bitcode");
  // The second way, through C text. Bit field lvalues are worth checking on both, since C's
  // assignment is no lvalue and (s.a = 3) = 5 has no direct counterpart there.
  expect_cpp_c_text_runs_as_gpp(program, "", "C text");
}

// Where g++ refuses what the language rules of this compiler only warn about: a main that
// returns something else or has an exception specification.
TEST(CppUserErrorChecks, MainWithAnotherReturnTypeOrAnExceptionSpecificationIsWarnedAbout) {
  // A result type other than int is a warning, with exit code 1, whatever the type: void here,
  // long in the next call. The body is still compiled and no second message follows.
  expect_cpp_snippet("void main", "void main() {}\n",
                     "t.cpp(1):W0520951:Return type of function \"main\" must be \"int\"\n", 1);
  expect_cpp_snippet("long main", "long main() { return 0; }\n",
                     "t.cpp(1):W0520951:Return type of function \"main\" must be \"int\"\n", 1);
  a_scratch_folder dir;
  // The exception specification is tried with "--exceptions" on, in a run of its own, since
  // expect_cpp_snippet is given no switches here. The message is again a warning, so the exit code
  // stays 1.
  write_file_text(dir.file("t.cpp"), "int main() throw() { return 0; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --exceptions -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(1):W0520552:Exception specification is not allowed\n");
  EXPECT_EQ(run.exit_code, 1);
}

// With exceptions a throw() list names complete types (g++ warns; -Werror makes it refuse),
// the class being defined excepted; a repeated type is a remark.
TEST(CppUserErrorChecks, ExceptionSpecificationsNameCompleteTypes) {
  const char source[] =
      "struct A;\nvoid f() throw(A);\nvoid g() throw(A *, void *);\n"
      "void h() throw(int, long, int);\nstruct E { void r() throw(E, E &); };\n"
      "template <class T> void t() throw(T, T *);\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  // "--remarks" is needed for the third message, whose letter M marks a remark, a level below a
  // warning.
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --exceptions --remarks -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):E0520070:Incomplete type is not allowed\n"
                     "t.cpp(3):E0520833:Pointer or reference to incomplete type is not allowed\n"
                     "t.cpp(4):M0520535:Redundant type in exception specification\n");
  EXPECT_EQ(run.exit_code, 2);
  // The same file without "--exceptions", and also without "--remarks". The two errors of the
  // first run disappear with the check, so the source is accepted.
  run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0) << "without exceptions the types are not checked";
  if (gpp_installed()) {
    EXPECT_FALSE(gpp_accepts(source, "-Werror"));
  }
}

// Defaults that a member's or a namespace function's definition outside adds join those of
// its declaration, before and after it.
TEST(CppUserErrorChecks, DefaultArgumentsAddedByDefinitionsOutsideRunAsGppBuilds) {
  // The table rows cover defaults given twice or in the wrong place; what remains is that calls
  // fill in the right values from two places, and that needs a run.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // f has "b = 10" from the class and gains "a = 1" from its definition, so a.f() is 1 * 100 + 10
  // + 3 = 113, where 3 is k from the constructor's added default. The first line is "113 213 206
  // 115 7 42". g's default is the static member s, looked up in the class and evaluated at each
  // call: a.g() gives 7, and after s is set to 9, b.g() gives 9. The second line is "9 1".
  const char program[] =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A {\n  static int s;\n  int k;\n  int f(int a, int b = 10);\n  int g(int);\n"
      "  A(int v);\n};\nint A::s = 7;\nA::A(int v = 3) : k(v) {}\n"
      "int A::f(int a = 1, int b) { return a * 100 + b + k; }\n"
      "int A::g(int x = s) { return x; }\nnamespace N { int h(int); }\n"
      "int N::h(int v = 42) { return v; }\n"
      "int main() {\n  A a;\n  A b(5);\n"
      "  printf(\"%d %d %d %d %d %d\\n\", a.f(), a.f(2), a.f(2, 3), b.f(), a.g(), N::h());\n"
      "  A::s = 9;\n  printf(\"%d %d\\n\", b.g(), b.g(1));\n  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(program, "", "defaults added outside");
}

// A definition whose parameters are const calls as the declaration without them.
TEST(CppUserErrorChecks, DefinitionsWithConstParametersRunAsGppBuilds) {
  // Const on a parameter itself is no part of the function's type, as a silent table row has it.
  // The run adds that caller and definition agree on the function's link name, without which the
  // program would not link.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Each definition adds const that its declaration lacks, and for g only the outer const is
  // added: the inner one in "const int *" is part of the type and stands in both. The output is "2
  // 4 15": 1 + 1, the value of k, and 5 * 3.
  const char program[] =
      "extern \"C\" int printf(const char *, ...);\n"
      "int f(int);\nint g(const int *);\nstruct A { int m(int) const; };\n"
      "int A::m(const int v) const { return v * 3; }\n"
      "int f(const int x) { return x + 1; }\n"
      "int g(const int *const p) { return *p; }\n"
      "int main() {\n  int k = 4;\n  A a;\n  printf(\"%d %d %d\\n\", f(1), g(&k), a.m(5));\n"
      "  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(program, "", "const parameters");
}

// "new T" of an array typedef allocates that many elements, built and destroyed one by one.
TEST(CppUserErrorChecks, NewOfAnArrayTypedefRunsAsGppBuilds) {
  // The pointer type that "new T" gives is covered by a table row; this one checks how much is
  // allocated and how it is built and torn down.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // "new M" with int[2][4] gives a pointer to int[4], so m[1][3] is the last of eight ints. "new
  // SA" runs the constructor twice, and s[0].v keeps its 7 while s[1].v is set to 9. The printed
  // line is "1 3 5 7". The three need delete[], although no brackets were written at the new; it
  // destroys the elements from the last to the first: "~S 9", then "~S 7".
  const char program[] =
      "extern \"C\" int printf(const char *, ...);\n"
      "typedef int T[3];\ntypedef int M[2][4];\n"
      "struct S { int v; S() : v(7) {} ~S() { printf(\"~S %d\\n\", v); } };\n"
      "typedef S SA[2];\n"
      "int main() {\n  int *p = new T;\n  p[0] = 1; p[2] = 3;\n  int (*m)[4] = new M;\n"
      "  m[1][3] = 5;\n  S *s = new SA;\n  s[1].v = 9;\n"
      "  printf(\"%d %d %d %d\\n\", p[0], p[2], m[1][3], s[0].v);\n"
      "  delete[] p;\n  delete[] m;\n  delete[] s;\n  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(program, "", "array typedefs");
}

// Jumps out of blocks, back over a declaration and out of a switch destroy what they leave.
TEST(CppUserErrorChecks, JumpsDestroyTheObjectsTheyLeaveAsGppBuildsDo) {
  // Objects must be destroyed exactly once on every way out of a block. A missing or doubled
  // destructor call would show as a missing or doubled line against g++'s build.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Jumping back to "again" passes the declaration of d, so d is destroyed and made anew: ctor 0,
  // dtor 0, ctor 1, dtor 1, ctor 2. With i at 3, f(200) is left by "goto inner" and dies before
  // "inner 4" is printed, while e(100) lives until its block ends. "goto out" leaves the switch
  // and destroys g, dtor 7, and d goes last at the return, dtor 2.
  const char program[] =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct D { int n; D(int k) : n(k) { printf(\"ctor %d\\n\", n); }\n"
      "  ~D() { printf(\"dtor %d\\n\", n); } };\n"
      "int main() {\n  int i = 0;\nagain:\n  D d(i);\n  if (++i < 3) goto again;\n"
      "  {\n    D e(100);\n    { D f(200); if (i == 3) { i = 4; goto inner; } }\n"
      "  inner:\n    printf(\"inner %d\\n\", i);\n  }\n"
      "  switch (i) { case 4: { D g(7); goto out; } default: break; }\n"
      "out:\n  return 0;\n}\n";
  // First without exceptions, where the jumps alone decide which objects are destroyed.
  expect_cpp_program_runs_as_gpp(program, "", "without exceptions");
  // With exceptions on, each object also needs a way to be destroyed while unwinding. The jumps
  // must still give the same sequence, with no object destroyed twice.
  expect_cpp_program_runs_as_gpp(program, " --exceptions", "with exceptions");
}

// A handler of a constructor's function try block may not return, at any block depth; the
// handlers of a destructor's or another function's may.
TEST(CppUserErrorChecks, ReturnInAConstructorsFunctionTryHandlerIs954) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "struct A {\n  int x;\n  A() try : x(1) {} catch (int) { if (x) return; }\n"
                  "  A(int) try {} catch (...) { { return; } }\n"
                  "  A(char) try {} catch (...) { return 3; }\n"
                  "  ~A() try {} catch (...) { return; }\n};\n"
                  "int f() try { return 1; } catch (...) { return 2; }\n"
                  "struct B { B() try {} catch (...) { struct L { int g() { return 3; } }; } };\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --exceptions t.cpp");
  // Kept apart from the "t.cpp(n)" prefix because the three expected messages differ in their line
  // number only.
  const char text[] =
      "A return statement is not allowed in a handler of a function try block of a constructor\n";
  // Starts with a std::string so that the following pieces, all character arrays, can be joined
  // with +.
  EXPECT_EQ(run.err, std::string("t.cpp(3):E0520954:") + text + "t.cpp(4):E0520954:" + text +
                         "t.cpp(5):E0520954:" + text);
  EXPECT_EQ(run.exit_code, 2);
}

// Functions with C linkage of one name in two namespaces: an error, a warning with
// "microsoft_bugs"; in one scope an error in both modes.
TEST(CppUserErrorChecks, CLinkageOverloadsInOtherNamespacesAreWarnedWithMicrosoftBugs) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "namespace M { extern \"C\" void f(int); }\n"
                                     "namespace N { extern \"C\" void f(char); }\n"
                                     "extern \"C\" void g(int);\nextern \"C\" void g(char);\n");
  // Both switches are passed together, so this test does not tell what either would do alone.
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 -n --microsoft --microsoft_bugs t.cpp");
  EXPECT_EQ(run.err,
            "t.cpp(2):W0520338:More than one instance of overloaded function \"N::f\" has \"C\" "
            "linkage\n"
            "t.cpp(4):E0520338:More than one instance of overloaded function \"g\" has \"C\" "
            "linkage\n");
  EXPECT_EQ(run.exit_code, 2);
}

// A local class befriends a function only when its innermost enclosing block declares it:
// a warning, an error in strict mode.
TEST(CppUserErrorChecks, LocalClassFriendsNeedABlockScopeDeclaration) {
  // The tail that all the expected messages share, newline included; the two lines of code after
  // it only add the prefix and the letter.
  const std::string text = "Friend declaration of an entity that has not been declared before\n";
  const std::string warning = "t.cpp(4):W0520948:" + text, error = "t.cpp(4):E0520948:" + text;
  expect_warned_and_refused_under_strict(
      "void h();\nvoid g() {\n  void k(int);\n"
      "  struct L { friend void h(); friend void k(int); friend void m(); "
      "friend void k(char);\n    struct M { friend void k(int); }; };\n}\n",
      (warning + warning + warning).c_str(), (error + error + error).c_str());
}

// With friend injection (the default) a friend function is a member of the befriending
// class's namespace, named and defined through it; in strict mode only once the namespace
// declares it.
TEST(CppUserErrorChecks, InjectedFriendsAreMembersOfTheirNamespace) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "namespace N { struct A { friend void f(); friend int g(int); }; }\n"
                  "void N::f() {}\nnamespace N { int g(int x) { return x; } }\n"
                  "int h() { return N::g(1); }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):E0520135:Namespace \"N\" has no member \"f\"\n");
  EXPECT_EQ(run.exit_code, 2);
}

// A class's own member function named as its friend: a warning, an error in strict mode.
TEST(CppUserErrorChecks, FriendDeclarationOfOwnMemberIsPointless) {
  // The member already has access to its own class, so the friend declaration changes nothing. The
  // function named exists and is declared before it in the same class, so no other message is
  // mixed in.
  expect_warned_and_refused_under_strict("struct A { void f(); friend void A::f(); };\n",
                                         "t.cpp(1):W0520522:Pointless friend declaration\n",
                                         "t.cpp(1):E0520522:Pointless friend declaration\n");
}

// A block-scope declaration of a function with C linkage calls it by its C name; a function
// first declared in a block is the one defined later.
TEST(CppUserErrorChecks, BlockScopeFunctionDeclarationsCallTheNamespaceFunctionAsGppBuildsDo) {
  // The table rows show which block-scope declarations are accepted; this run shows that they
  // refer to the function meant, which is decided by the name the call is linked with.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  const char program[] =
      "extern \"C\" int printf(const char *, ...);\n"
      "extern \"C\" int f(int);\n"
      "int g(int x) { int f(int); return f(x) + 1; }\n"
      "extern \"C\" int f(int x) { return x * 2; }\n"
      "int m(int x) { int q(int); return q(x); }\n"
      "int q(int x) { return x + 100; }\n"
      "namespace N { int r(int x) { int s(int); return s(x); } int s(int x) { return -x; } }\n"
      "int main() { printf(\"%d %d %d\\n\", g(20), m(3), N::r(5)); return 0; }\n";
  expect_cpp_program_runs_as_gpp(program, "", "block-scope declarations");
}

} // namespace

namespace {

// Copy-initialization through a converting constructor constructs the object directly; the
// eliminated copy's constructor must still be callable in strict mode (691 inaccessible, 692
// only a non-const one), an error with "strict" and a warning with "strict_warnings".
TEST(CppUserErrorChecks, CopyInitializationThroughAConvertingConstructorChecksTheElidedCopy) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "struct A { A(int); static void m() { A a = 1; (void)a; } private: A(const A &); };\n"
                  "struct N { N(int); N(N &); };\nstruct C { C(int); };\n"
                  "A a = 1;\nvoid f(A);\nvoid g() { f(2); }\nA d(1);\nN n = 3;\nC c = 4;\n");
  const std::string a_text = "Function \"A::A(const A &)\" (declared at line 1), required for copy "
                             "that was eliminated, is inaccessible\n";
  // Unlike the other text it gives no "declared at line" part and tells a different reason: N's
  // constructor is accessible, but cannot take the temporary.
  const std::string n_text = "Function \"N::N(N &)\", required for copy that was eliminated, is not "
                             "callable because reference parameter cannot be bound to rvalue\n";
  // By default the copy that is never made is not checked, so the file passes without output.
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
  EXPECT_EQ(run.err, "t.cpp(4):E0520691:" + a_text + "t.cpp(6):E0520691:" + a_text +
                         "t.cpp(8):E0520692:" + n_text);
  EXPECT_EQ(run.exit_code, 2);
  // "--strict_warnings" makes the same three checks as "--strict" but reports them with W, so the
  // exit code is 1.
  run = run_front_end(dir, "--cpu=qk500 -n --strict_warnings t.cpp");
  EXPECT_EQ(run.err, "t.cpp(4):W0520691:" + a_text + "t.cpp(6):W0520691:" + a_text +
                         "t.cpp(8):W0520692:" + n_text);
  EXPECT_EQ(run.exit_code, 1);
}

} // namespace

// A reference member of a union: accepted by default, refused under --strict (a warning
// under --strict_warnings); a reference member of a struct stays fine. g++ refuses it.
TEST(CppUserErrorChecks, UnionReferenceMembersAreRefusedInStrictMode) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "union U { int &r; };\nunion V { long x;\n  const int &c; };\n"
                  "struct W { int &r; W(int &x) : r(x) {} };\n");
  // The silent run is checked first and keeps the default lenient; a source without any default
  // warning does not fit expect_warned_and_refused_under_strict, which demands exit code 1 here.
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
  EXPECT_EQ(run.err, "t.cpp(1):E0520934:A member with reference type is not allowed in a union\n"
                     "t.cpp(3):E0520934:A member with reference type is not allowed in a union\n");
  EXPECT_EQ(run.exit_code, 2);
  // The third mode reports the same lines with the letter W and ends with exit code 1.
  run = run_front_end(dir, "--cpu=qk500 -n --strict_warnings t.cpp");
  EXPECT_EQ(run.err, "t.cpp(1):W0520934:A member with reference type is not allowed in a union\n"
                     "t.cpp(3):W0520934:A member with reference type is not allowed in a union\n");
  EXPECT_EQ(run.exit_code, 1);
  if (gpp_installed()) {
    // The whole file is judged, so either union is enough for the refusal; the struct W on the
    // last line is valid and plays no part in it.
    EXPECT_FALSE(gpp_accepts(read_file_text(dir.file("t.cpp"))));
  }
}

// "(...)" alone is a standard C++ parameter list: strict mode takes it silently, and
// overload resolution still ranks the ellipsis last.
TEST(CppUserErrorChecks, EllipsisOnlyParameterListsAreStandardInStrictMode) {
  // Covers the places where such a list can stand: a free function, a member function and a
  // pointer typedef.
  a_scratch_folder dir;
  // The call f(1) can go to f(...) or, after converting int to long, to f(long). Any standard
  // conversion beats the ellipsis, so f(long) has to win. The initializer makes a wrong choice
  // visible: f(...) returns void, which cannot initialize "int r", and the run would no longer be
  // silent.
  const char *source = "void f(...);\nint f(long);\nstruct S { void m(...); };\n"
                       "typedef void (*P)(...);\nvoid g(S &s) { int r = f(1); s.m(1, 2); (void)r; }\n";
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  if (gpp_installed()) {
    // The only place among the single tests with a strict run where g++ is asked to accept with no
    // switch at all, which backs the claim that strict mode has nothing to complain about.
    EXPECT_TRUE(gpp_accepts(source));
  }
}
