// Declaration or expression in the old dialects: in the cfront modes "T(x);" and "T();"
// are expressions and "T a(int(g));" initializes an object; old Microsoft versions (below
// 1300, with "microsoft_bugs") take "T a(int());" as an object too. The standard mode and
// newer Microsoft versions keep the standard reading. In Microsoft mode a parenthesised type
// name is a cast only when what follows can begin an expression. No g++ comparison: another
// dialect.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Runs each row through the front end and judges how an ambiguous construct was parsed by the
// messages and the exit code, as the snippets themselves are not executed. The sources are
// therefore written so that the two readings differ visibly: "a.v" is valid when "a" is an object
// and an error when it is a function. Several rows repeat one source under other switches, so a
// difference between them comes from the dialect alone. A failed row does not stop the loop, and
// its description in the failure message tells which one it was.
struct an_old_dialect_case {
  const char *what;
  const char *source;
  const char *switches;
  const char *expected;
  int exit_code;
};

#define OLD_DIALECT_CLASS "struct T { T(); T(int); int v; };\nint x;\nint g(int);\n"

const char *const redeclared_x = "t.cpp(6):E0520101:\"x\" has already been declared in the current scope\n";
const char *const object_expected = "t.cpp(6):E0520154:Expression must have struct or union type\n";

// The cast rows turn on the token after the parenthesis. In "(I) == 1" and "(S) < v" it cannot
// begin an expression, so Microsoft mode reports a misplaced type name (254), while the standard
// mode has already taken the cast and misses its operand (29). In "(I)-1" and "(I)+v" the sign can
// be a unary operator, so these stay casts. When adding a row that expects an error, count the
// source's lines, since the line number is part of the expected text.
const an_old_dialect_case old_dialect_cases[] = {
    {"standard: \"T(x);\" declares x", OLD_DIALECT_CLASS "void f() {\n  T(x);\n  T(x)(1);\n}\n", "",
     redeclared_x, 2},
    {"cfront 2.1: \"T(x);\" is a temporary, \"T(x)(1);\" declares x",
     OLD_DIALECT_CLASS "void f() {\n  T(x);\n  T(x)(1);\n  T();\n}\n", "--cfront_2.1", "", 0},
    {"cfront 3.0: the same", OLD_DIALECT_CLASS "void f() {\n  T(x);\n  T(x)(1);\n  x.v = 2;\n}\n",
     "--cfront_3.0", "", 0},
    {"cfront: a declaration through a pointer stays one",
     OLD_DIALECT_CLASS "int f() {\n  T(*p);\n  p = 0;\n  return p == 0;\n}\n", "--cfront_3.0", "", 0},
    {"standard: \"T a(int(g));\" declares a function",
     OLD_DIALECT_CLASS "int f() {\n  T a(int(g));\n  return a.v;\n}\n", "", object_expected, 2},
    {"cfront: \"T a(int(g));\" initializes an object",
     OLD_DIALECT_CLASS "int f() {\n  T a(int(g));\n  return a.v;\n}\n", "--cfront_3.0", "", 0},
    {"cfront: \"T a(int());\" initializes an object",
     OLD_DIALECT_CLASS "int f() {\n  T a(int());\n  return a.v;\n}\n", "--cfront_2.1", "", 0},
    {"cfront: a parameter list with a named parameter stays one",
     OLD_DIALECT_CLASS "int f() {\n  T a(int n);\n  return a.v;\n}\n", "--cfront_3.0",
     object_expected, 2},
    {"Microsoft before 1300 with its bugs: \"T a(int());\" initializes an object",
     OLD_DIALECT_CLASS "int f() {\n  T a(int());\n  return a.v;\n}\n",
     "--microsoft --microsoft_version=1200 --microsoft_bugs", "", 0},
    {"Microsoft before 1300: \"T a(int(g));\" still declares a function",
     OLD_DIALECT_CLASS "int f() {\n  T a(int(g));\n  return a.v;\n}\n",
     "--microsoft --microsoft_version=1200 --microsoft_bugs", object_expected, 2},
    {"Microsoft 1300: \"T a(int());\" declares a function",
     OLD_DIALECT_CLASS "int f() {\n  T a(int());\n  return a.v;\n}\n",
     "--microsoft --microsoft_version=1300 --microsoft_bugs", object_expected, 2},
    {"Microsoft: declarations and casts of type names stay what they are",
     OLD_DIALECT_CLASS "typedef unsigned U;\nint f() {\n  U u = 3;\n  long w = (long)u + U(4);\n  T(t);\n  return (int)w + t.v;\n}\n",
     "--microsoft", "", 0},
    {"Microsoft: a type name in parentheses followed by no expression is no cast",
     "typedef int I;\nstruct S { int a; };\nint v;\nint f() { return (I) == 1; }\nint g() { return (S) < v; }\nint h() { return (I); }\n",
     "--microsoft", "t.cpp(4):E0520254:Type name is not allowed\nt.cpp(5):E0520254:Type name is not allowed\n"
     "t.cpp(6):E0520254:Type name is not allowed\n", 2},
    {"standard: the same parentheses are a cast that lacks its operand",
     "typedef int I;\nstruct S { int a; };\nint v;\nint f() { return (I) == 1; }\nint g() { return (S) < v; }\nint h() { return (I); }\n",
     "--no_microsoft", "t.cpp(4):E0520029:Expected an expression\nt.cpp(5):E0520029:Expected an expression\n"
     "t.cpp(6):E0520029:Expected an expression\n", 2},
    {"Microsoft: casts whose operand follows stay casts",
     "typedef int I;\nstruct S { int a; };\nint v;\nS* p;\nvoid (*fp)(int);\n"
     "int f() { return (I)-1 + (I)(v) + (int)*(long*)&v + ((S*)p)->a + (I)+v + (I)!v + (I)~v; }\n"
     "int g() { fp = (void (*)(int))0; return (unsigned char)v + (const I&)v + (I)::v + (I)sizeof(int); }\n",
     "--microsoft", "", 0},
    {"Microsoft: casts to qualified, template, member-pointer and array-reference types",
     "template <class T> struct W { typedef T type; T v; };\nstruct S { int a; typedef int inner; };\n"
     "namespace N { typedef long L; }\nint arr[3];\nint v;\n"
     "template <class T> typename T::type get(T w) { return (typename T::type)w.v; }\n"
     "int f(void* p) {\n  W<int>* wp = (W<int>*)p;\n  int S::* pm = (int S::*)0;\n"
     "  int (&ra)[3] = (int (&)[3])arr;\n  N::L l = (N::L)v + (S::inner)v + (::N::L)v;\n"
     "  int (*pf)(W<int>) = (int (*)(W<int>))get<W<int> >;\n"
     "  return ra[0] + (int)l + (wp == 0) + (pm == 0) + (pf == 0) + (int)(const volatile unsigned long)v;\n}\n",
     "--microsoft", "", 0},
};

TEST(CppOldDialectDisambiguation, StatementsAndInitializersReadAsTheDialectReadsThem) {
  for (const an_old_dialect_case &c : old_dialect_cases) {
    a_scratch_folder dir;
    // The name t.cpp has to match the one in the expected messages, which start with it.
    write_file_text(dir.file("t.cpp"), c.source);
    // The std::string around the first literal is needed because two plain character pointers
    // cannot be added with +. The row's switches may be empty, which leaves just an extra space in
    // the command.
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.switches + " t.cpp");
    // Compared as a whole, so a row expecting an empty string also fails on a mere warning.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

} // namespace
