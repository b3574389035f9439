// C++ declaration-or-expression disambiguation through qkfront (no "-m"): the tokens after
// a type name decide whether "(" opens a parameter list or a direct initializer, whether a
// statement declares or computes, and whether a parenthesised type is a cast. Every row is
// checked against g++ -std=c++98 too, and a program built from the forms prints what g++'s
// build prints.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row: the snippet, the whole standard error it must give and the exit code that goes with it.
// No options field is needed, since every row runs the same way through expect_cpp_snippet.
struct a_disambig_case {
  const char *what;
  const char *source; // t.cpp
  const char *expected; // standard error
  int exit_code;
};

#define DISAMBIG_CLASSES                                                                     \
  "struct A { A(int v) : v(v) {} int v; };\n"                                                \
  "struct S { int v; S(int x) : v(x) {} int get() const { return v; } };\n"

// Most rows use the declared name afterwards so that the wrong reading would not compile. If "A
// a(A(3))" declared a function, "a.v" would be an error; if "A b(A(x))" declared an object, the
// call "b(A(4))" would be one. Keep such a use when adding a row that expects no messages.
const a_disambig_case disambig_cases[] = {
    {"a functional cast with a constant in parentheses initializes",
     DISAMBIG_CLASSES "int f() { A a(A(3)); return a.v; }\n", "", 0},
    {"a functional cast of an expression initializes",
     DISAMBIG_CLASSES "int f() { int n = 2; int c(int(n) + 1); A a(A(n + 1)); return c + a.v; }\n",
     "", 0},
    {"a parenthesised name after a type declares a parameter: the declaration is a function",
     DISAMBIG_CLASSES "A make(A(v));\nA make(A w) { return w; }\n"
                      "int f() { int x = 1; A b(A(x)); return b(A(4)).v + x; }\n",
     "", 0},
    {"a parameter list with a named pointer parameter and a default declares a function",
     DISAMBIG_CLASSES "int f() { A g(A *p, int n = 3); return 0; }\n", "", 0},
    {"a functional cast with a member call is an expression statement",
     DISAMBIG_CLASSES "int f() { int n = 2; S(n).get(); (S(n)); return n; }\n", "", 0},
    {"a type followed by a parenthesised name is a declaration statement",
     DISAMBIG_CLASSES "int f() { S(m); return m.get(); }\n",
     "t.cpp(3):E0520291:No default constructor exists for class \"S\"\n", 2},
    {"a functional cast of a constant as a statement is an expression",
     DISAMBIG_CLASSES "int f() { A(4); int y(int(5)); return y; }\n", "", 0},
    {"declarators in parentheses stay declarations",
     DISAMBIG_CLASSES "int f() { int (*p)(int) = 0; A (b)(2); int (q) = 3; return b.v + q + (p != 0); }\n",
     "", 0},
    {"a parenthesised type is a cast, a parenthesised functional cast is not",
     DISAMBIG_CLASSES "int f(long l) { int n = 3; return (int)l + (int(n)) + (S(n)).get(); }\n",
     "", 0},
};

void disambig_expect(const a_disambig_case &c) {
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppDisambiguation, TokensAheadDecideDeclarationOrExpression) {
  for (const a_disambig_case &c : disambig_cases)
    disambig_expect(c);
}

TEST(CppDisambiguation, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // An exit code of 0 or 1 counts as accepted and 2 as refused. Only the verdict is compared,
  // because g++ words its messages differently.
  for (const a_disambig_case &c : disambig_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

TEST(CppDisambiguation, ProgramWithCastsAndFunctionDeclarationsPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  // The names are chosen so that each value shows one reading: a.v is 3, b.w is 5 * 2 = 10, c is 4
  // + 1 = 5, and twice(A(4)) gives 8. "A twice(A(x));" has to declare a function for the
  // definition after it to match.
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct A { A(int v) : v(v) {} A(const A &o) : v(o.v) {} int v; };\n"
                  "struct B { B(A a) : w(a.v * 2) {} int w; };\n"
                  "A twice(A(x));\n"
                  "A twice(A x) { return A(x.v * 2); }\n"
                  "int main() {\n"
                  "  A a(A(3));\n"
                  "  B b(A(5));\n"
                  "  int n = 4;\n"
                  "  int c(int(n) + 1);\n"
                  "  A d(twice(A(n)));\n"
                  "  printf(\"%d %d %d %d\\n\", a.v, b.w, c, d.v);\n"
                  "  return 0;\n}\n");
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // Stops the test if the reference build failed, since there is then no output to compare with.
  // The same run.err is read after each of the two runs.
  ASSERT_EQ(expected_status, 0) << read_file_text(dir.file("run.err"));
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  // Pins the values as well: the comparison above would also hold if both programs printed the
  // same wrong text.
  EXPECT_EQ(ours, "3 10 5 8\n");
}

} // namespace
