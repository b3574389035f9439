// Using-declarations beside declarations of the same name, through qkfront in C++ mode (no
// "-m"): functions brought in from a base or a namespace join the functions of the name in
// one overload set, a function the class declares with the same parameters hides the base's,
// and the access the using-declaration gives holds for calls through the class and classes
// derived from it. Every row is checked against g++ -std=c++98 too, and a program that uses
// the accepted forms prints what g++'s build prints.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row feeds two tests: the front-end run compares its diagnostics and exit code, and the g++
// run derives accept or reject from the same exit code. The rows are filled by position, so the
// order of the fields is part of the table's format, and a new field has to go last or every row
// must change.
struct a_using_decl_case {
  // States the rule the row pins down; it is handed to the snippet helper and printed when g++
  // disagrees, so it should identify the row without its index.
  const char *what;
  // A whole translation unit that declares everything it uses. No row defines main and most
  // functions are only declared, so a row tests compiling, not which function a call would run.
  const char *source; // t.cpp
  // Empty for accepted rows. Otherwise the full text, where the number in t.cpp(N) counts the \n
  // breaks in source: adding or removing a break before the faulty declaration means changing N
  // here, and also the "declared at line" number if that declaration moves.
  const char *expected; // standard error
  // The rows use 0 for accepted and 2 for an error. The g++ comparison treats any value up to 1 as
  // accepted.
  int exit_code;
};

// Scope and order decide the outcome when parameters match. In a class, B::f(int) hides A::f(int)
// whichever comes first; if both stayed in the set, b.f(1) would be ambiguous. In a namespace or
// block the clash is an error reported at the later of the two: E0520147 at a function declared
// after the using-declaration, E0520735 at a using-declaration that follows the function. The
// extern "C" row is exempt because both declarations name one function. In the private rows, f(1)
// picks A::f(int) over f(char) first and access is checked afterwards, so the accessible f(char)
// doesn't rescue the call.
const a_using_decl_case using_decl_cases[] = {
    {"a member function declared before the using-declaration of its name",
     "struct A { int f(int); };\nstruct B : A { int f(double); using A::f; };\n"
     "int t(B &b) { return b.f(1) + b.f(1.0); }\n",
     "", 0},
    {"a member function declared after the using-declaration of its name",
     "struct A { int f(int); };\nstruct B : A { using A::f; int f(double); };\n"
     "int t(B &b) { return b.f(1) + b.f(1.0); }\n",
     "", 0},
    {"a member function with the same parameters hides the one brought in",
     "struct A { int f(int); };\nstruct B : A { using A::f; int f(int); };\n"
     "struct C : A { int f(int); using A::f; };\n"
     "int t(B &b, C &c) { return b.f(1) + c.f(2); }\n",
     "", 0},
    {"a const member with the same parameters stands beside the one brought in",
     "struct A { int f(int); };\nstruct B : A { using A::f; int f(int) const; };\n"
     "int t(B &b, const B &c) { return b.f(1) + c.f(2); }\n",
     "", 0},
    {"every function of a base's overload set is brought in",
     "struct A { int f(int); int f(char *); };\nstruct B : A { using A::f; int f(double); };\n"
     "int t(B &b) { return b.f(1) + b.f((char *)0) + b.f(1.0); }\n",
     "", 0},
    {"a data member beside a using-declaration of the same name",
     "struct A { int x; };\nstruct B : A { int x; using A::x; };\n",
     "t.cpp(2):E0520101:\"x\" has already been declared in the current scope\n", 2},
    {"a data member after a using-declaration of a function of its name",
     "struct A { int f(int); };\nstruct B : A { using A::f; int f; };\n",
     "t.cpp(2):E0520101:\"f\" has already been declared in the current scope\n", 2},
    {"a namespace function that a using-declaration alone names is called",
     "namespace N { struct S {}; int total(const S &); }\nusing N::total;\n"
     "int t() { N::S s; return total(s); }\n",
     "", 0},
    {"a namespace function declared after the using-declaration overloads it",
     "namespace N { int k(int); }\nusing N::k;\nint k(double);\n"
     "int t() { return k(1) + k(1.0); }\n",
     "", 0},
    {"a namespace function with the parameters of the one brought in",
     "namespace N { int k(int); }\nusing N::k;\nint k(int);\n",
     "t.cpp(3):E0520147:Declaration is incompatible with function \"N::k(int)\" (declared at "
     "line 1)\n",
     2},
    {"a namespace function declared before the using-declaration of one with its parameters",
     "namespace N { int k(int); int k(char); }\nint k(int);\nusing N::k;\n",
     "t.cpp(3):E0520735:Using-declaration of function \"N::k(int)\" conflicts with function "
     "\"k(int)\" (declared at line 2)\n",
     2},
    {"a block's function declared before the using-declaration of one with its parameters",
     "namespace N { int k(int); }\nvoid g() { int k(int); using N::k; }\n",
     "t.cpp(2):E0520735:Using-declaration of function \"N::k(int)\" conflicts with function "
     "\"k(int)\" (declared at line 2)\n",
     2},
    {"a function declared in a block after the using-declaration of one with its parameters",
     "namespace N { int k(char); }\nvoid g() { using N::k; int k(char); }\n",
     "t.cpp(2):E0520147:Declaration is incompatible with function \"N::k(char)\" (declared at "
     "line 1)\n",
     2},
    {"a function with C linkage declared again beside the using-declaration of it",
     "namespace N { extern \"C\" int k(int); }\nextern \"C\" int k(int);\nusing N::k;\n"
     "int t() { return k(1); }\n",
     "", 0},
    {"a function declared after the using-declaration of a function template of its name",
     "namespace N { template <class T> int k(T); }\nusing N::k;\nint k(int);\n"
     "int t() { return k(1) + k('a'); }\n",
     "", 0},
    {"function templates declared after the using-declaration of a function of their name",
     "namespace N { int k(char); }\nusing N::k;\ntemplate <class T> int k(T *);\n"
     "template <class T> int k(T *, int);\nint t(int *p) { return k('a') + k(p) + k(p, 1); }\n",
     "", 0},
    {"a function template declared after the using-declaration of another template of its name",
     "namespace N { template <class T> int k(T); }\nusing N::k;\n"
     "template <class T> int k(T *);\nint t(int *p) { return k('a') + k(p); }\n",
     "", 0},
    {"a function brought in privately is not callable from outside the class",
     "struct A { int f(int); };\nstruct B : A {\nprivate:\n  using A::f;\npublic:\n"
     "  int f(char);\n};\nint t(B &b) { return b.f(1); }\n",
     "t.cpp(8):E0520265:Function \"A::f\" (declared at line 1) is inaccessible\n", 2},
    {"a function brought in privately stays callable inside the class",
     "struct A { int f(int); };\nstruct B : A {\nprivate:\n  using A::f;\npublic:\n"
     "  int f(char);\n  int g() { return f(1); }\n};\nint t(B &b) { return b.f((char)1); }\n",
     "", 0},
    {"a protected function made public is public in classes derived from it",
     "struct A { protected: int f(int); };\nstruct B : A { public: using A::f; };\n"
     "struct C : B {};\nint t(B &b, C &c) { return b.f(1) + c.f(2); }\n",
     "", 0},
    {"a protected function made public, reached through a private base",
     "struct A { protected: int f(int); };\nstruct B : A { public: using A::f; };\n"
     "struct C : private B {};\nint t(C &c) { return c.f(2); }\n",
     "t.cpp(4):E0520265:Function \"A::f\" (declared at line 1) is inaccessible\n", 2},
    {"a using-declaration names a template, never one of its instances",
     "namespace N { template <class T> struct A {}; template <class T> void f(T) {} }\n"
     "using N::A<int>;\nusing N::f<int>;\nusing N::A;\nA<char> a;\n",
     "t.cpp(2):E0520753:A template-id is not allowed\n"
     "t.cpp(3):E0520753:A template-id is not allowed\n", 2},
    {"a using-declaration of a conversion to a type the base does not have",
     "template <int> struct A {};\ntemplate <int N> struct B : A<N> {\n"
     "  using A<N>::operator typename A<N>::X;\n};\nB<0> b;\n",
     "t.cpp(3):E0520135:Class \"A<0>\" has no member \"X\"\n          Instantiation of class \"B<0>\" at line 5\n", 2},
};

// Unpacks a row for the shared helper, keeping the loop in the test free of the field order.
void using_decl_expect(const a_using_decl_case &c) {
  // The first three arguments are all const char *, so swapping them would still compile; keep
  // them in the order label, source, expected text.
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// Needs no g++ on the machine, unlike the other tests here, so the exact diagnostics are checked
// even where those are skipped.
TEST(CppUsingDeclaration, FunctionsJoinTheOverloadSetOfTheirName) {
  // No row depends on an earlier one, so rows can be added or reordered freely.
  for (const a_using_decl_case &c : using_decl_cases)
    using_decl_expect(c);
}

// Guards the table itself: a row whose expectation departs from what g++ does fails here even if
// the front end matches the row. Only the verdict is compared, since the two compilers word their
// messages differently.
TEST(CppUsingDeclaration, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP returns from the test body, so the check has to stand before the loop.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Exit code 0 gives true and 2 gives false, to be matched by g++'s verdict. EXPECT_EQ lets the
  // loop go on after a mismatch, and the label and source are streamed because two booleans alone
  // wouldn't show which row failed.
  for (const a_using_decl_case &c : using_decl_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// The using-declared function counts as a member of the derived class for its object: b.f(1)
// takes A::f(int) exactly, not B::f(double) through a conversion.
TEST(CppUsingDeclaration, ProgramCallsTheFunctionsGppsBuildCalls) {
  // Running the program takes more than compiling it, hence a wider tool check than the one for
  // g++ alone.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The printed values tell the candidates apart. With w = 3 and id = 7, the first line is "9 -4
  // 17 19": area(4) is Rect's -4, not Shape's 23. Pad precedes Shape in Rect, so area(2, 5) must
  // adjust the object pointer to the Shape part to read id. Sq's using Rect::area also carries
  // over Shape's two-argument area, giving "9 -4 17 99 3". Then come "3 16" and "6 12 -1 -2". rc
  // gives "1 0", the double version comparing the other way, and get gives "1005 5 8", as
  // constness picks the overload.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct Pad { int pad[3]; virtual ~Pad() {} };\n"
      "struct Shape {\n"
      "  int id;\n"
      "  Shape() : id(7) {}\n"
      "  virtual ~Shape() {}\n"
      "  int area(int s) const { return s * s + id; }\n"
      "  int area(int w, int h) const { return w * h + id; }\n"
      "  virtual int kind() const { return 1; }\n"
      "};\n"
      "struct Rect : Pad, Shape {\n"
      "  int w;\n"
      "  Rect() : w(3) {}\n"
      "  using Shape::area;\n"
      "  int area() const { return w * w; }\n"
      "  int area(int s) const { return -s; }\n"
      "  virtual int kind() const { return 2; }\n"
      "};\n"
      "struct Sq : Rect {\n"
      "  using Rect::area;\n"
      "  int area(double) const { return 99; }\n"
      "  int kind() const { return 3; }\n"
      "};\n"
      "namespace geo {\n"
      "  int scale(int a) { return a * 2; }\n"
      "  int scale(int a, int b) { return a * b; }\n"
      "}\n"
      "int scale(double) { return -1; }\n"
      "using geo::scale;\n"
      "int scale(char) { return -2; }\n"
      "struct Cmp { bool operator()(int a, int b) const { return a < b; } };\n"
      "struct RevCmp : Cmp {\n"
      "  using Cmp::operator();\n"
      "  bool operator()(double a, double b) const { return a > b; }\n"
      "};\n"
      "struct Val { int v; Val(int x) : v(x) {} int get() const { return v; }\n"
      "  int get() { return v + 1000; } };\n"
      "struct Val2 : Val { Val2() : Val(5) {} using Val::get; int get(int k) const { return k; } };\n"
      "int main() {\n"
      "  Rect r; Sq q; const Rect &cr = r;\n"
      "  printf(\"%d %d %d %d\\n\", r.area(), r.area(4), r.area(2, 5), cr.area(2, 6));\n"
      "  printf(\"%d %d %d %d %d\\n\", q.area(), q.area(4), q.area(2, 5), q.area(1.5), q.kind());\n"
      "  Shape *s = &q;\n"
      "  printf(\"%d %d\\n\", s->kind(), s->area(3));\n"
      "  printf(\"%d %d %d %d\\n\", scale(3), scale(3, 4), scale(2.5), scale('c'));\n"
      "  RevCmp rc;\n"
      "  printf(\"%d %d\\n\", (int)rc(1, 2), (int)rc(1.0, 2.0));\n"
      "  Val2 v; const Val2 &cv = v;\n"
      "  printf(\"%d %d %d\\n\", v.get(), cv.get(), v.get(8));\n"
      "  return 0;\n}\n");
}

// Functions and function templates declared after a using-declaration of their name overload
// what it brought in; calls pick the function g++'s build picks.
TEST(CppUsingDeclaration, TemplatesBesideUsingDeclaredFunctionsRunAsGppBuildsThem) {
  // Must come first, because the skip leaves the test before the program is built.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Expected output is "1 2 3 1" and "10 20 30 40". For pick, 'c' and d match the lib template
  // exactly while pick(int) needs a conversion; 5 fits both exactly and the non-template wins; &i
  // fits both templates and T * is the more specialized. For show, each call reaches a different
  // function, so losing any one of the four from the set would change the output or stop the
  // build.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "namespace lib {\n"
      "  template <class T> int pick(T) { return 1; }\n"
      "  int show(char) { return 10; }\n"
      "}\n"
      "using lib::pick;\n"
      "int pick(int) { return 2; }\n"
      "template <class T> int pick(T *) { return 3; }\n"
      "using lib::show;\n"
      "template <class T> int show(T *) { return 20; }\n"
      "template <class T> int show(T *, int) { return 30; }\n"
      "int show(long) { return 40; }\n"
      "int main() {\n"
      "  int i = 0; double d = 0;\n"
      "  printf(\"%d %d %d %d\\n\", pick('c'), pick(5), pick(&i), pick(d));\n"
      "  printf(\"%d %d %d %d\\n\", show('c'), show(&d), show(&i, 1), show(7L));\n"
      "  return 0;\n}\n");
}

} // namespace
