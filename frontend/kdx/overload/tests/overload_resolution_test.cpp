// C++ overload resolution through qkfront (no "-m"): a table of calls and operators that
// resolve (the choice shows as the only call that type-checks) and a table that the
// front end rejects with the whole standard error and exit code 2; for every row g++
// -std=c++98 accepts or rejects the snippet alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Tests overload resolution by compiling small snippets and looking at which function the front
// end settled on or how it complained. Two tables hold calls that resolve and calls that fail;
// both go through the same helper and are then judged by g++ too. A third table runs three fixed
// sources under different compatibility options, where the winner of a near tie depends on the
// mode, and it is checked against the front end alone. The tables and sources are constants, so
// the tests are independent of each other.
struct an_overload_case {
  const char *what;
  const char *source;   // t.cpp
  // Empty in the resolving table, which makes a stray warning a failure too; in the failing table
  // it is the complete message with its candidate and type lines.
  const char *expected; // standard error
  int exit_code;
};

// Each choice is proved by a use of the result that only the right function allows
// (its return type initializes a variable of that type alone).
const an_overload_case resolved_overloads[] = {
    {"exact match beats a conversion",
     "struct I {}; struct L {};\nI f(int); L f(long);\nI g() { return f(1); }\n", "", 0},
    {"an identity beats a reference bound to a temporary that a qualification conversion made",
     "struct I {}; struct Q {};\nI f(char *); Q f(const char *const &);\n"
     "I g(char *p) { return f(p); }\nI h() { char s[20]; return f(s); }\n"
     "Q k(const char *p) { return f(p); }\n",
     "", 0},
    {"a function with C linkage declared in a namespace and at file scope is one function",
     "struct R {};\nnamespace foo { extern \"C\" R f(); }\nextern \"C\" R f() { return R(); }\n"
     "using namespace foo;\nR g() { return f(); }\n",
     "", 0},
    {"a constructor that cannot take the number of arguments is not looked into: the class template instance "
     "that only its parameter names is not instantiated",
     "template <int N> struct A { int ar[N]; };\n"
     "template <int N> struct B { B() {} B(const A<N> &) {} B(const A<N - 1> &, int); };\n"
     "void f() { A<1> a; B<1> b1; B<1> b2(a); (void)b1; (void)b2; }\n",
     "", 0},
    {"integral promotion beats a conversion",
     "struct I {}; struct D {};\nI f(int); D f(double);\nI g(char c) { return f(c); }\n", "", 0},
    {"float to double is a promotion",
     "struct I {}; struct D {};\nI f(int); D f(double);\nD g(float x) { return f(x); }\n", "", 0},
    {"an enumeration promotes to int",
     "enum E { e1 };\nstruct I {}; struct L {};\nI f(int); L f(long);\nI g() { return f(e1); }\n",
     "", 0},
    {"short promotes to int, not to unsigned",
     "struct I {}; struct U {};\nI f(int); U f(unsigned);\nI g(short s) { return f(s); }\n", "",
     0},
    {"a standard conversion beats a user-defined conversion",
     "struct A { A(int); };\nstruct L {};\nA f(A); L f(long);\nL g() { return f(1); }\n", "", 0},
    {"a converting constructor is a user-defined conversion",
     "struct A { A(int); };\nvoid f(A); void f(char *);\nvoid g() { f(1); }\n", "", 0},
    {"a string literal reaches a class through its converting constructor",
     "struct S { S(const char *); };\nstruct I {};\nI f(const S &); void f(int, int);\n"
     "struct H { I push(const S &); };\nI g(H h) { f(\"a\"); return h.push(\"b\"); }\n", "", 0},
    {"conversion function templates: the more specialized conversion type wins",
     "struct S { template <class U> operator U(); template <class U> operator U *();\n"
     "  template <class U> operator const U *(); };\n"
     "int *f(S s) { return s; }\nconst char *g(S s) { return s; }\nlong h(S s) { return s; }\n",
     "", 0},
    {"conversion function templates to references: the more qualified result wins for a const "
     "reference, the other binds a plain one",
     "struct R { template <class U> operator U &(); template <class U> operator const U &(); };\n"
     "const int &f(R r) { return r; }\nint &g(R r) { return r; }\n",
     "", 0},
    {"a conversion function is a user-defined conversion",
     "struct B { operator int() const; };\nvoid f(int); void f(char *);\nvoid g(B b) { f(b); }\n",
     "", 0},
    {"any match beats the ellipsis",
     "struct E {}; struct L {};\nE f(...); L f(long);\nL g() { return f(1); }\n", "", 0},
    {"the ellipsis takes what no parameter takes",
     "void f(int, ...); void f(double);\nvoid g() { f(1, 2, 3.0); }\n", "", 0},
    {"a default argument makes a candidate viable",
     "struct I {}; struct D {};\nI f(int, int = 0); D f(double);\nI g() { return f(1); }\n", "",
     0},
    {"a null pointer constant converts to a pointer, 0 stays an int",
     "struct P {}; struct I {};\nP f(int *); I f(int);\nI g() { return f(0); }\n", "", 0},
    {"an lvalue binds a reference exactly",
     "struct R {}; struct L {};\nR f(int &); L f(long);\nR g(int i) { return f(i); }\n", "", 0},
    {"an rvalue binds a reference to const",
     "void f(const int &);\nvoid g() { f(1); }\n", "", 0},
    {"the less qualified reference wins for a plain lvalue, the const one for a const lvalue",
     "struct N {}; struct C {};\nN f(int &); C f(const int &);\n"
     "N g(int i) { return f(i); }\nC h(const int c) { return f(c); }\n",
     "", 0},
    {"a pointer without added qualifiers beats one with",
     "struct N {}; struct C {};\nN f(int *); C f(const int *);\n"
     "N g(int *p) { return f(p); }\nC h(const int *p) { return f(p); }\n",
     "", 0},
    {"volatile is kept by the reference that adds least",
     "struct V {}; struct CV {};\nV f(volatile int &); CV f(const volatile int &);\n"
     "V g(volatile int &v) { return f(v); }\n",
     "", 0},
    {"the nearer base class wins for pointers",
     "struct A {}; struct B : A {}; struct C : B {};\nstruct RA {}; struct RB {};\n"
     "RA f(A *); RB f(B *);\nRB g(C *c) { return f(c); }\n",
     "", 0},
    {"the nearer base class wins for references",
     "struct A {}; struct B : A {}; struct C : B {};\nstruct RA {}; struct RB {};\n"
     "RA f(A &); RB f(B &);\nRB g(C &c) { return f(c); }\n",
     "", 0},
    {"a base-class pointer beats a void pointer",
     "struct A {}; struct B : A {};\nstruct RA {}; struct RV {};\nRA f(A *); RV f(void *);\n"
     "RA g(B *b) { return f(b); }\n",
     "", 0},
    {"a pointer converts to bool only when nothing better fits",
     "struct RB {}; struct RV {};\nRB f(bool); RV f(void *);\nRV g(int *p) { return f(p); }\n",
     "", 0},
    {"member functions are chosen for the object and for this",
     "struct R1 {}; struct R2 {};\nstruct S {\n  int m;\n  R1 h(int);\n  R2 h(double);\n"
     "  R1 k() { return h(m); }\n};\nR2 g(S s) { return s.h(1.5); }\n",
     "", 0},
    {"the const member function is chosen for a const object",
     "struct RN {}; struct RC {};\nstruct S { RN h(); RC h() const; };\n"
     "RC g(const S &s) { return s.h(); }\nRN k(S &s) { return s.h(); }\n",
     "", 0},
    {"member operator", "struct V { int x; V operator+(const V &) const; };\n"
                        "V g(V a, V b) { return a + b; }\n",
     "", 0},
    {"free operator", "struct V { int x; };\nV operator+(const V &, const V &);\n"
                      "V g(V a, V b) { return a + b; }\n",
     "", 0},
    {"a member operator and a free operator: the better match wins",
     "struct RM {}; struct RF {};\nstruct V { RM operator+(int) const; };\n"
     "RF operator+(const V &, const V &);\nRM g(V a) { return a + 1; }\nRF h(V a, V b) { return a + b; }\n",
     "", 0},
    {"assignment and comparison operators",
     "struct V { V &operator=(int); };\nbool operator==(const V &, const V &);\n"
     "bool g(V a, V b) { a = 3; return a == b; }\n",
     "", 0},
    {"an operator on enumerations",
     "enum E { e1, e2 };\nE operator|(E, E);\nE g() { return e1 | e2; }\n", "", 0},
    {"a constructor with an ellipsis alone converts the argument it takes",
     "struct A { A(...); };\nstruct L {};\nvoid f(A); L f(int *);\n"
     "void g() { f(1); f(2.5f); }\nL h() { return f(0); }\n", "", 0},
    {"assigning a class object beside an assignment operator of another form copies it",
     "struct V { V &operator=(int); int x; };\n"
     "template <class T> struct W { W &operator=(T); T t; };\n"
     "void g(V a, const V b, W<int> c, const W<int> d) { a = b; a = 1; c = d; c = 2; }\n", "",
     0},
    {"a static member function takes no part in the comparison at the object's position",
     "struct S {}; struct D {};\nstruct A {\n  static S f(int); D f(double);\n"
     "  S h() { return f(1); }\n};\nS g(A *a) { return a->f(1); }\nD k(A *a) { return a->f(1.0); }\n",
     "", 0},
    {"an operator function named in a member selection",
     "struct R {}; struct I {};\n"
     "struct V { R operator<(V); I operator()(int); operator int(); R operator[](int); };\n"
     "R g(V a, V *p) { return a.operator<(a); }\nR h(V *p) { return p->operator[](p->operator int()); }\n"
     "I k(V a) { return a.operator()(1); }\n",
     "", 0},
    {"a class instance first met through a reference is copied into a parameter",
     "template <class T> struct S { int m; };\nstruct C {};\n"
     "template <class T> int f(T); template <class T> C f(S<T>);\nvoid h(S<int>);\n"
     "C g(S<long> &s) { return f(s); }\nvoid k(S<int> *p) { h(*p); }\n", "", 0},
};

// Which message is due depends on how the call fails. In f(1, 2) with f(int, long) and f(long,
// int), each candidate is exact for one argument and converts the other, so neither is at least as
// good everywhere and 308 lists both. An operator that ties gives 350 and one without a match 349,
// with the operand types in place of argument types. Where f is declared just once there is no set
// to report on, so the message is about the argument itself: 461 for a reference binding, 167 for
// a pointer type.
const an_overload_case rejected_overloads[] = {
    {"a conversion function template's const result does not bind a plain reference",
     "struct R { template <class U> operator const U &(); };\nint &g(R r) { return r; }\n",
     "t.cpp(2):E0520434:A reference of type \"int &\" (not const-qualified) cannot be initialized "
     "with a value of type \"R\"\n",
     2},
    {"two standard conversions: ambiguous",
     "void f(long); void f(double);\nvoid g() { f(1); }\n",
     "t.cpp(2):E0520308:More than one instance of overloaded function \"f\" matches the "
     "argument list:\n"
     "            Function \"f(double)\"\n"
     "            Function \"f(long)\"\n"
     "            Argument types are: (int)\n",
     2},
    {"a value and a reference to const bound to a temporary of the same type: ambiguous",
     "void f(int); void f(const int &);\nvoid g() { f(3); }\n",
     "t.cpp(2):E0520308:More than one instance of overloaded function \"f\" matches the "
     "argument list:\n"
     "            Function \"f(const int &)\"\n"
     "            Function \"f(int)\"\n"
     "            Argument types are: (int)\n",
     2},
    {"two converting constructors: ambiguous",
     "struct A { A(int); }; struct B { B(int); };\nvoid f(A); void f(B);\nvoid g() { f(1); }\n",
     "t.cpp(3):E0520308:More than one instance of overloaded function \"f\" matches the "
     "argument list:\n"
     "            Function \"f(B)\"\n"
     "            Function \"f(A)\"\n"
     "            Argument types are: (int)\n",
     2},
    {"each argument prefers another candidate: ambiguous",
     "void f(int, long); void f(long, int);\nvoid g() { f(1, 2); }\n",
     "t.cpp(2):E0520308:More than one instance of overloaded function \"f\" matches the "
     "argument list:\n"
     "            Function \"f(long, int)\"\n"
     "            Function \"f(int, long)\"\n"
     "            Argument types are: (int, int)\n",
     2},
    {"no candidate takes a double",
     "void f(int *); void f(char *);\nvoid g() { f(1.5); }\n",
     "t.cpp(2):E0520304:No instance of overloaded function \"f\" matches the argument list\n"
     "            Argument types are: (double)\n",
     2},
    {"no candidate takes three arguments",
     "void f(int); void f(int, int);\nvoid g() { f(1, 2, 3); }\n",
     "t.cpp(2):E0520304:No instance of overloaded function \"f\" matches the argument list\n"
     "            Argument types are: (int, int, int)\n",
     2},
    {"an rvalue does not bind a reference to non-const",
     "void f(int &);\nvoid g() { f(1); }\n",
     "t.cpp(2):E0520461:Initial value of reference to non-const must be an lvalue\n",
     2},
    {"a pointer to const does not convert to a pointer to non-const",
     "void f(int *);\nvoid g(const int *p) { f(p); }\n",
     "t.cpp(2):E0520167:Argument of type \"const int *\" is incompatible with parameter of type "
     "\"int *\"\n",
     2},
    {"a const object and a non-const member function",
     "struct S { void h(); };\nvoid g(const S &s) { s.h(); }\n",
     "t.cpp(2):E0521087:No instance of function \"S::h\" matches the argument list and object "
     "(the object has cv-qualifiers that prevent a match)\n"
     "            Argument types are: ()\n"
     "            Object type is: const S\n",
     2},
    {"a member operator and a free operator that match alike: ambiguous",
     "struct V { V operator+(long) const; };\nV operator+(const V &, double);\n"
     "void g(V a) { a + 1; }\n",
     "t.cpp(3):E0520350:More than one operator \"+\" matches these operands:\n"
     "            Function \"operator+(const V &, double)\"\n"
     "            Function \"V::operator+(long) const\"\n"
     "            Operand types are: V + int\n",
     2},
    {"no operator function takes the operands",
     "struct V { V operator+(const V &) const; };\nvoid g(V a) { a + 1.5; }\n",
     "t.cpp(2):E0520349:No operator \"+\" matches these operands\n"
     "            Operand types are: V + double\n",
     2},
};

// Both tables go through this one call, so resolving and failing rows are held to the same
// comparison of text and exit code.
void expect_overload_case(const an_overload_case &c) {
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// g++ accepts the snippet exactly when qkfront ends without an error.
void expect_gpp_agrees_on_overloads(const an_overload_case &c) {
  // With exit code 0 the right side is true and g++ must accept; with 2 it is false and g++ must
  // reject. The source is added to the failure text because the row name alone does not show what
  // g++ was given.
  EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

TEST(OverloadResolution, CallsAndOperatorsResolveToTheBestViableFunction) {
  for (const an_overload_case &c : resolved_overloads)
    expect_overload_case(c);
}

// The candidates of an ambiguous call are expected with the last declared first: f(long) and then
// f(double) in the source appear as f(double) and then f(long) in the message. A change in the
// order in which declarations are walked would therefore fail these rows even if the verdict
// stayed right.
TEST(OverloadResolution, AmbiguousAndUnmatchedCallsListTheirCandidates) {
  for (const an_overload_case &c : rejected_overloads)
    expect_overload_case(c);
}

// Guards the tables themselves: a row whose expectation was written to suit the front end but goes
// against the language as g++ sees it fails here. The mode table is left out, because its verdicts
// change with options that belong to the front end.
TEST(OverloadResolution, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const an_overload_case &c : resolved_overloads)
    expect_gpp_agrees_on_overloads(c);
  // These rows expect exit code 2, so here g++ has to reject the source.
  for (const an_overload_case &c : rejected_overloads)
    expect_gpp_agrees_on_overloads(c);
}

// The same source under the compatibility modes: which of two equally good candidates wins
// shows as the private one being chosen (330) or the void one initializing an int (144).
struct a_tie_break_mode_case {
  // Printed with both comparisons, since several rows share one source and only this name tells
  // them apart.
  const char *what;
  const char *source;
  // Begins with a space when not empty, because it is joined directly to "-n"; without the space
  // the two would run together into one argument.
  const char *options;
  const char *expected;
  int exit_code;
};

// A b(a) copies a non-const object. The template deduces T as A and gives A(A &), which binds
// without adding const, while the copy constructor takes const A &. The template wins if that
// difference in qualifiers counts; if the two bindings are held equal, the non-template wins. The
// copy constructor is private, so choosing it shows as an access error, and choosing the template
// compiles silently.
const char template_constructor_or_copy[] =
    "struct A { A(); template <class T> A(T &); private: A(const A &); };\nA a;\nA b(a);\n";
const char copy_constructor_chosen[] =
    "t.cpp(3):E0520330:Function \"A::A(const A &)\" (declared at line 1) is inaccessible\n";
// For long l the template gives operator long, whose result needs no further conversion, while
// operator int still needs int to long. Comparing the results first makes the template win;
// preferring non-templates first makes operator int win, and as it is private the choice becomes
// visible.
const char conversion_template_or_not[] =
    "struct A { private: operator int(); public: template <class T> operator T(); };\n"
    "long l = A();\n";
const char conversion_function_chosen[] =
    "t.cpp(2):E0520330:Function \"A::operator int()\" (declared at line 1) is inaccessible\n";
// With the non-const int i the template becomes f(int &), which adds no const, against the plain
// function's const int &. Access cannot reveal the choice for free functions, so the result type
// does: the template returns int and the other one void.
const char reference_template_or_const_reference[] =
    "template <class T> int f(T &);\nvoid f(const int &);\nint i;\nint x = f(i);\n";
// This error proves that the void function was chosen: the call itself was accepted, and only its
// result cannot initialize x.
const char non_template_chosen[] =
    "t.cpp(4):E0520144:A value of type \"void\" cannot be used to initialize an entity of type "
    "\"int\"\n";

// Rows with the same source differ only in options, so a changed result points at the mode and not
// at the snippet. The version numbers matter on both sides of a step: for the conversion source
// 1300 picks the non-template while 1200 and 1310 pick the template. With microsoft_bugs both 1300
// and 1310 pick the copy constructor. Rows labelled 1200 pass --microsoft without a version and
// rely on that being what the option selects.
const a_tie_break_mode_case tie_break_mode_cases[] = {
    // A template constructor binding a less qualified reference beats the copy constructor;
    // with "microsoft_bugs" the binding does not separate them and the copy constructor wins
    // (version 1200: only against a compiler-declared copy constructor).
    {"template constructor by default", template_constructor_or_copy, "", "", 0},
    {"template constructor in Microsoft mode", template_constructor_or_copy, " --microsoft", "", 0},
    {"copy constructor with microsoft_bugs, version 1310", template_constructor_or_copy,
     " --microsoft --microsoft_bugs --microsoft_version=1310", copy_constructor_chosen, 2},
    {"copy constructor with microsoft_bugs, version 1300", template_constructor_or_copy,
     " --microsoft --microsoft_bugs --microsoft_version=1300", copy_constructor_chosen, 2},
    {"template constructor with microsoft_bugs, version 1200, a declared copy constructor",
     template_constructor_or_copy, " --microsoft --microsoft_bugs", "", 0},
    // cfront modes break the tie late but never between a template and another function.
    {"copy constructor in cfront 3.0 mode", template_constructor_or_copy, " --cfront_3.0",
     copy_constructor_chosen, 2},
    {"copy constructor in cfront 2.1 mode", template_constructor_or_copy, " --cfront_2.1",
     copy_constructor_chosen, 2},
    {"template function by default", reference_template_or_const_reference, "", "", 0},
    {"template function with the late tie-break", reference_template_or_const_reference,
     " --late_tiebreaker", "", 0},
    {"non-template function in cfront 3.0 mode", reference_template_or_const_reference,
     " --cfront_3.0", non_template_chosen, 2},
    {"non-template function in cfront 2.1 mode", reference_template_or_const_reference,
     " --cfront_2.1", non_template_chosen, 2},
    // The conversion template's exact result beats the non-template's conversion, except in
    // Microsoft mode version 1300, where a non-template wins before the results are compared.
    {"conversion template by default", conversion_template_or_not, "", "", 0},
    {"conversion template in Microsoft mode 1200", conversion_template_or_not, " --microsoft", "", 0},
    {"non-template conversion in Microsoft mode 1300", conversion_template_or_not,
     " --microsoft --microsoft_version=1300", conversion_function_chosen, 2},
    {"conversion template in Microsoft mode 1310", conversion_template_or_not,
     " --microsoft --microsoft_version=1310", "", 0},
};

// Three sources and three failure texts cover the whole table: an empty expectation with exit code
// 0 means the template was chosen, and one of the texts with exit code 2 means the other function
// was. Moving a tie-break earlier or later in the ranking should turn some rows from one outcome
// to the other while the default rows stay as they are.
TEST(OverloadResolution, CompatibilityModesPlaceTheTemplateTieBreaksAsTheyDid) {
  for (const a_tie_break_mode_case &c : tie_break_mode_cases) {
    // Declared inside the loop, so every row gets a folder object of its own and does not reuse
    // the one of the row before.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The source is given by its bare name, as the expected messages start with t.cpp and not with
    // a folder. The options go before the file name, after the ones common to all rows.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n") + c.options + " t.cpp");
    // Neither check ends the loop, so one run shows every row that a change in the ranking has
    // affected, with the text and the exit code reported separately.
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

} // namespace
