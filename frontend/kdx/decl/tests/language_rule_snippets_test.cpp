// Small C++98 and C99 units on templates, name lookup, initialization and the C99 additions,
// through qkfront: the messages and exit code a user sees, and programs whose output must be
// what g++ -std=c++98 (or gcc -std=c99) prints. The rows are the cases that once went wrong or
// that guard a rule easily broken; rows where this front end and g++ part ways on purpose say so.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Feeds two tables of small units to qkfront. A row of the first is written as t.cpp into a
// scratch folder of its own and compiled into bitcode; its whole standard error and exit code must
// match the row, and where g++ is installed its verdict on the same text is compared too. A row of
// the second is a complete program, handed to expect_cpp_program_runs_as_gpp. The two tests know
// nothing of single cases, so a new case is a new row.
struct a_snippet_case {
  const char *what;
  // Line numbers in the expected text count the newlines inside this string, not the literals it
  // is pieced together from. Some units check a value while compiling: an array bound is 1 when
  // the value is right and -1, an error, when it is not. For S<300> with an unsigned char
  // parameter, 300 - 256 = 44, so the bound is 1 and just the truncation warning is left.
  const char *source;
  // Compared as a whole, so the order of the messages, their continuation lines and the last
  // newline all count. An empty string demands silence: a stray warning fails the row.
  const char *expected; // standard error
  // 0 in the rows without messages, 1 in those with warnings alone, 2 where there is an error. The
  // test takes a value below 2 as accepted, so a warning does not make a unit refused.
  int exit_code;
  // False demands the opposite verdict from g++ rather than waiving the comparison, so such a row
  // also fails if g++ turns out to agree. The rows marked false here exit with 0 or 1, which means
  // g++ has to refuse them.
  bool gpp_agrees; // whether g++ -std=c++98 (gcc -std=c99) accepts exactly when we do
};

// ---------------------------------------------------------------------------------------
// C++: accepted and rejected units.

const a_snippet_case cpp_cases[] = {
    {"a mem-initializer binds a reference member to a temporary with a destructor",
     "struct T { int v; T(int x) : v(x) {} ~T(); };\n"
     "struct H { const T &r; H() : r(T(4)) {} };\n"
     "void f() { H h; }\n",
     "", 0, true},
    {"elements and members a list leaves out build the parts of their class, which need default constructors",
     "struct C { C(int); };\n"
     "struct In { C c; int k; };\n"
     "struct Out { In a, b; };\n"
     "In a[2] = { { 1, 2 } };\n"
     "void f() { Out o = { { 1, 2 } }; }\n"
     "In e = { };\n",
     "t.cpp(4):E0520291:No default constructor exists for class \"C\"\n"
     "t.cpp(5):E0520291:No default constructor exists for class \"C\"\n"
     "t.cpp(6):E0520291:No default constructor exists for class \"C\"\n",
     2, true},
    {"elements a list leaves out are built by their class's constructor when it has one",
     "struct C { C(int = 7); };\n"
     "struct In { C c; int k; };\n"
     "struct Out { In a, b; };\n"
     "In a[2] = { { 1, 2 } };\n"
     "void f() { Out o = { { 1, 2 } }; }\n",
     "", 0, true},
    {"a non-type argument converts to its parameter's type: a value that does not fit is truncated",
     "template <unsigned char C> struct S { enum { v = C }; };\n"
     "template <bool B> struct T { enum { v = B }; };\n"
     "template <unsigned char C> struct U { static const int w = C; };\n"
     "int a[S<300>::v == 44 ? 1 : -1];\n"
     "int b[T<5>::v == 1 ? 1 : -1];\n"
     "int d[U<300>::w == 44 ? 1 : -1];\n"
     "int e[sizeof(S<44>) == sizeof(S<300>) ? 1 : -1];\n",
     "t.cpp(4):W0520069:Integer conversion resulted in truncation\n"
     "t.cpp(6):W0520069:Integer conversion resulted in truncation\n"
     "t.cpp(7):W0520069:Integer conversion resulted in truncation\n",
     1, true},
    // Where g++ errs and this front end only warns or accepts.
    {"braces around braces of a scalar are a warning",
     "int x = { { 5 } };\n",
     "t.cpp(1):W0520991:Extra braces are nonstandard\n", 1, false},
    {"a const object of a class without a default constructor of its own and no initializer is a warning",
     "struct P { int a; };\nconst P p;\nint g() { return p.a; }\n",
     "t.cpp(2):W0520811:Const variable \"p\" requires an initializer -- class \"P\" has no explicitly "
     "declared default constructor\n",
     1, false},
    {"a friend function defined in its class is found by its name alone",
     "struct S { friend void hidden(int) {} };\nvoid g() { hidden(1); }\n",
     "", 0, false},
    {"a call through parentheses finds no function of the arguments' namespace",
     "namespace N { struct S {}; int get(S) { return 1; } }\n"
     "template <class T> int get(T *) { return 3; }\n"
     "int g() { N::S s; return (get)(s); }\n",
     "t.cpp(3):E0520304:No instance of function template \"get\" matches the argument list\n"
     "            Argument types are: (S)\n",
     2, true},
    {"a member template named in a member function hides the functions of the arguments' namespace",
     "namespace N { struct S {}; int f(S) { return 1; } }\n"
     "struct C { template <class T> int f(T *) { return 2; } int run() { return f(N::S()); } };\n",
     "t.cpp(2):E0520304:No instance of function template \"C::f\" matches the argument list\n"
     "            Argument types are: (S)\n",
     2, true},
    {"the type arguments of an instance bring their namespaces: the more specialized template wins",
     "namespace N { template <class T> struct W {}; template <class T> int f(W<T>) { return 1; } }\n"
     "namespace M { struct U {}; template <class T> int f(T) { return 2; } }\n"
     "int g() { N::W<M::U> w; return f(w); }\n",
     "", 0, true},
    {"a non-type argument of an instance brings no namespace",
     "namespace N { enum E { e1 }; int f(int) { return 1; } }\n"
     "template <int I> struct C {};\n"
     "int g() { C<N::e1> c; return f(c); }\n",
     "t.cpp(3):E0520020:Identifier \"f\" is undefined\n", 2, true},
};

// The checks are EXPECT ones, which record a failure and go on, so one bad row does not hide the
// rows after it.
TEST(LanguageRuleSnippets, CppUnitsGiveTheirMessages) {
  // Asked once, before the loop. Without g++ the messages and exit codes are still checked and
  // just the comparison of verdicts drops out, which is why this test does not skip itself.
  const bool gpp = gpp_installed();
  for (const a_snippet_case &c : cpp_cases) {
    // Declared inside the loop, so that each row has a folder object of its own and the fixed
    // names t.cpp, t.int, t.blk and t.bc can serve every row.
    a_scratch_folder dir;
    // The name has to stay t.cpp: the command line below names it, and the expected messages begin
    // with it.
    write_file_text(dir.file("t.cpp"), c.source);
    // Bitcode is written, so that the lowering runs as well.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --cif --init_data t.int --blk t.blk --src_full_path t.cpp --obj_full_path t.obj -o t.bc t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    // With -pedantic-errors g++ refuses what it would otherwise pass with a pedantic warning. The
    // right side turns the row into the verdict wanted from g++: exit code 1 with gpp_agrees false
    // gives true == false, so g++ must refuse; exit code 2 with gpp_agrees true gives false ==
    // true, so it must refuse as well.
    if (gpp)
      EXPECT_EQ(gpp_accepts(c.source, "-pedantic-errors"), (c.exit_code < 2) == c.gpp_agrees) << c.what;
  }
}

// ---------------------------------------------------------------------------------------
// C++: programs that print what g++'s build prints.

struct a_program_case {
  const char *what;
  // A complete program that declares printf itself and so needs no header. What the row is about
  // has to show in the printed text, which is why destructors and overloads print or return
  // distinct values.
  const char *source;
  // Empty except for the program that throws, which gives --exceptions. The value brings its own
  // leading blank.
  const char *words; // qkfront's own words after the source
};

// Two outputs traced. Non-type arguments: 300 becomes 44 and 70000 becomes 70000 - 65536 = 4464,
// and S<300>::n = 5 is read back through S<44>::n, so the line is "44 1 5 44 4464 65".
// Argument-dependent lookup: the line is "1 3 2 4 4 2 2.5", the last two being 5 / 2 as int and as
// double. The global templates nth and as have no definition there; they are declared so that the
// "<" after the name is read as the start of template arguments.
const a_program_case cpp_programs[] = {
    {"temporaries bound to reference members by mem-initializers die as the constructor ends, "
     "also through a return in its body",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct T { int v; T(int x) : v(x) {} ~T() { printf(\"dtor %d\\n\", v); } };\n"
     "struct L { ~L() { printf(\"~L\\n\"); } };\n"
     "struct H { const T &r; const T &s;\n"
     "  H(int k) : r(T(4)), s(T(k)) { L l; if (k > 2) { printf(\"early\\n\"); return; } printf(\"late %d\\n\", r.v + s.v); } };\n"
     "template <class X> struct G { const T &r; X x; G(X y) : r(T(sizeof(X))), x(y) { printf(\"ctor\\n\"); } };\n"
     "int main() { H a(1); H b(3); G<double> g(1.5); printf(\"after %g\\n\", g.x); return 0; }\n",
     ""},
    {"a temporary bound to a reference member dies when the constructor's body throws",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct T { int v; T(int x) : v(x) {} ~T() { printf(\"dtor %d\\n\", v); } };\n"
     "struct M { M() { printf(\"M\\n\"); } ~M() { printf(\"~M\\n\"); } };\n"
     "struct H { const T &r; M m; H(int k) : r(T(k)) { if (k) throw k; } };\n"
     "int main() { try { H h(5); } catch (int e) { printf(\"caught %d\\n\", e); } H g(0); printf(\"after\\n\"); return 0; }\n",
     " --exceptions"},
    {"a visible function template leaves argument-dependent lookup on: the functions and templates "
     "of the arguments' namespaces join the call, with explicit template arguments too",
     "extern \"C\" int printf(const char *, ...);\n"
     "namespace N { struct S { int v; }; int get(S) { return 1; } template <class T> int tget(T, S) { return 2; }\n"
     "  template <int I> int nth(S) { return I; } template <class T> T as(S s) { return T(s.v) / 2; } }\n"
     "template <class T> int get(T *) { return 3; }\n"
     "template <class T> int tget(T *, int) { return 4; }\n"
     "template <class T> void nth();\n"
     "template <class T> T as(int);\n"
     "int main() { N::S s; s.v = 5; int *p = 0;\n"
     "  printf(\"%d %d %d %d %d %d %g\\n\", get(s), get(p), tget(1, s), tget(p, 1), nth<4>(s), as<int>(s), as<double>(s));\n"
     "  return 0; }\n",
     ""},
    {"non-type arguments convert to their parameters' types, and one instance stands for equal values",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <unsigned char C> struct S { enum { v = C }; static int n; };\n"
     "template <unsigned char C> int S<C>::n = 0;\n"
     "template <bool B> struct T { enum { v = B }; };\n"
     "template <unsigned char C> int f() { return C; }\n"
     "template <short K> int g() { return K; }\n"
     "int main() { S<300>::n = 5; printf(\"%d %d %d %d %d %d\\n\", (int)S<300>::v, (int)T<5>::v, S<44>::n, f<300>(), g<70000>(), f<'A'>());\n"
     "  return 0; }\n",
     ""},
    {"a template found both through a using-directive and through the arguments is one candidate",
     "extern \"C\" int printf(const char *, ...);\n"
     "namespace N { struct S {}; template <class T> int g(T) { return 1; } template <int I> int get(S) { return I; } }\n"
     "using namespace N;\n"
     "int main() { S s; printf(\"%d %d\\n\", g(s), get<4>(s)); return 0; }\n",
     ""},
    {"the type arguments of an instance, nested or behind a pointer, bring their namespaces",
     "extern \"C\" int printf(const char *, ...);\n"
     "namespace N { template <class T> struct W {}; }\n"
     "namespace M { struct U { int x; }; int h(const N::W<N::W<U> > &) { return 5; } int k(N::W<U> *) { return 6; }\n"
     "  int g(N::W<U>) { return 3; } }\n"
     "template <class T> struct Box { T v; };\n"
     "namespace M { int operator*(const Box<U> &b, int k) { return b.v.x * k; } }\n"
     "template <class T> int call(T t) { return g(t); }\n"
     "int main() { N::W<N::W<M::U> > w; N::W<M::U> v; Box<M::U> b; b.v.x = 3;\n"
     "  printf(\"%d %d %d %d\\n\", h(w), k(&v), call(v), b * 5); return 0; }\n",
     ""},
    {"member templates and the functions using-declarations bring from a base overload one another "
     "in either order",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct A { int f(int) { return 1; } template <class T> int g(T) { return 10; } int h(double) { return 100; } };\n"
     "struct B : A { using A::f; template <class T> int f(T) { return 2; } template <class T> int f(T, T) { return 3; }\n"
     "  using A::g; int g(char) { return 20; } template <class T> int h(T *) { return 200; } using A::h; };\n"
     "int main() { B b; int x = 0;\n"
     "  printf(\"%d %d %d %d %d %d %d\\n\", b.f(1), b.f('c'), b.f(1.0, 2.0), b.g(1), b.g('a'), b.h(1.5), b.h(&x));\n"
     "  return 0; }\n",
     ""},
};

TEST(LanguageRuleSnippets, CppProgramsRunAsGpp) {
  // GTEST_SKIP returns from the test, so no program is tried and the result shows as skipped, not
  // as passed.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const a_program_case &c : cpp_programs)
    expect_cpp_program_runs_as_gpp(c.source, c.words, c.what);
}

} // namespace
