// The statement parser end to end: qkfront on small function bodies, with the exact
// message lines and exit codes a user sees.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Feeds C text to the front end and checks its messages and exit code, in two parts. Short bodies
// stand in a constant table, and a parameterized test passes each row to expect_messages. Deeply
// nested bodies are built in loops by StatementNesting, which writes them to t.c in a scratch
// folder and calls run_front_end itself. Both parts start from these base options, and the
// trailing blank keeps them apart from the row's own options appended after it.
const char *const qk500_c = "--cpu=qk500 --no_code_gen -m ";

// The fixture has no state; it fixes a_message_case as the type that GetParam returns in the test
// below.
class StatementMessages : public ::testing::TestWithParam<a_message_case> {};

TEST_P(StatementMessages, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), qk500_c);
}

// Exit codes go by the gravest letter: 0 for no message or only remarks (M), 1 for a warning (W),
// 2 for an error (E). Some rows repeat a source under other options to pin the severity: the empty
// return in int k(void) is a warning in C90 and an error with --c99. Duplicate cases are compared
// by value, so case 2 + 2 clashes with case 4. The rows with a backward goto inside the block, or
// with a plain int v, show which jumps do not count as bypassing an initialization.
const a_message_case message_cases[] = {
    // Every statement form, clean.
    {"--c99",
     "int g(int);\n"
     "int f(int a, int b) {\n"
     "  int x = g(a), i;\n"
     "  for (i = 0; i < a; i++) {\n"
     "    if (i == b) continue; else x += i;\n"
     "    while (x > 100) { x -= 3; if (x == 7) break; }\n"
     "    do x++; while (x < 5);\n"
     "  }\n"
     "  for (int k = 0; k < 2; ++k) x <<= 1;\n"
     "  switch (x) { case 1: x = 2; break; case 2: case 3: x--; default: ; }\n"
     "  if (x) goto out;\n"
     "  x = 0;\n"
     "out:\n"
     "  return x;\n"
     "}\n"
     "int main(void) { return f(1, 2); }\n",
     "", 0},
    // Unreachable code: one remark per unreachable stretch.
    {"--remarks", "int f(void) {\nreturn 1;\nf();\nf();\n}\n",
     "t.c(3):M0520111:Statement is unreachable\n", 0},
    {"--remarks", "void f(int a) {\nwhile (1) { }\na++;\n}\n",
     "t.c(3):M0520111:Statement is unreachable\n", 0},
    {"--remarks", "void f(int a) {\nwhile (1) { if (a) break; }\na++;\n}\n", "", 0},
    {"--remarks", "void f(int a) {\ndo { } while (0);\na++;\n}\n", "", 0},
    {"--remarks", "void f(int a) {\nreturn;\nwhile (a) a--;\n}\n",
     "t.c(3):M0520128:Loop is not reachable from preceding code\n", 0},
    {"--remarks", "void f(int a) {\nswitch (a) {\na = 1;\ncase 1: ;\n}\n}\n",
     "t.c(3):M0520111:Statement is unreachable\n", 0},
    // Missing return and reachability.
    {"", "int f(int x) {\nif (x) return 1;\n}\n",
     "t.c(3):W0520940:Missing return statement at end of non-void function \"f\"\n", 1},
    {"", "int g(void) { for (;;) { } }\n", "", 0},
    {"", "int k(void) { return; }\n",
     "t.c(1):W0520117:Non-void function \"k\" should return a value\n", 1},
    {"--c99", "int k(void) { return; }\n",
     "t.c(1):E0520117:Non-void function \"k\" should return a value\n", 2},
    {"--remarks", "k(void) { return; }\n",
     "t.c(1):M0520260:Explicit type is missing (\"int\" assumed)\n"
     "t.c(1):M0520117:Non-void function \"k\" should return a value\n", 0},
    {"", "int main(void) { }\n", "", 0},
    {"--remarks", "int main(void) { }\n",
     "t.c(1):M0520940:Missing return statement at end of non-void function \"main\"\n", 0},
    {"--c99 --remarks", "int main(void) { }\n", "", 0},
    {"", "void v(void) { return 1; }\n",
     "t.c(1):E0520118:A void function may not return a value\n", 2},
    {"", "struct S { int a; };\nint f(struct S s) { return s; }\n",
     "t.c(2):E0520120:Return value type does not match the function type\n", 2},
    {"", "int *g(unsigned *p) { return p; }\n",
     "t.c(1):W0520120:Return value type does not match the function type\n", 1},
    // Misplaced jumps and labels.
    {"", "void f(void){ break; }\n",
     "t.c(1):E0520116:A break statement may only be used within a loop or switch\n", 2},
    {"", "void f(void){ continue; }\n",
     "t.c(1):E0520115:A continue statement may only be used within a loop\n", 2},
    {"", "void f(int a){ switch (a) { case 1: continue; } }\n",
     "t.c(1):E0520115:A continue statement may only be used within a loop\n", 2},
    {"", "void f(void){ case 1: ; }\n",
     "t.c(1):E0520121:A case label may only be used within a switch\n", 2},
    {"", "void f(void){ default: ; }\n",
     "t.c(1):E0520122:A default label may only be used within a switch\n", 2},
    {"", "void f(void){ L: ; L: ; }\n", "t.c(1):E0520247:Label \"L\" has already been defined\n"
     "t.c(1):W0520177:Label \"L\" was declared but never referenced\n",
     2},
    {"", "void f(void){ goto M; }\n", "t.c(1):E0520114:Label \"M\" was referenced but not defined\n",
     2},
    // Duplicate labels in a switch.
    {"",
     "void f(int x) {\n  switch (x) {\n  case 1: break;\n  case 1: break;\n"
     "  default: break;\n  default: break;\n  }\n}\n",
     "t.c(4):E0521578:Case label value has already appeared in this switch at line 3\n"
     "t.c(6):E0520124:Default label has already appeared in this switch\n",
     2},
    {"", "void f(int x) {\n  switch (x) {\n  case 4: case 2: case 2 + 2: ;\n  }\n}\n",
     "t.c(3):E0521578:Case label value has already appeared in this switch at line 3\n", 2},
    {"", "void f(int x) {\n  switch (x) {\n  case 1.5: ;\n  }\n}\n",
     "t.c(3):E0520031:Expression must have integral type\n", 2},
    {"", "void f(int x) {\n  switch (x) {\n  case x: ;\n  }\n}\n",
     "t.c(3):E0520028:Expression must have a constant value\n", 2},
    // Jumps that bypass initializations.
    {"",
     "int g(void);\nvoid f(void) {\n  goto L;\n  {\n    int v = g();\n  L: v++;\n  }\n}\n",
     "t.c(3):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"v\" (declared at line 5)\n",
     1},
    {"", "int g(void);\nvoid f(void) {\n  {\n    int v = g();\n  L: v++;\n    goto L;\n  }\n}\n",
     "", 0},
    {"", "int g(void);\nvoid f(void) {\n  goto L;\n  {\n    int v;\n  L: v = 1;\n  }\n}\n",
     "t.c(5):W0520550:Variable \"v\" was set but never used\n", 1},
    {"",
     "int g(void);\nvoid f(int a) {\n  switch (a) {\n    int v = g();\n  case 1: v++;\n  }\n}\n",
     "t.c(3):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"v\" (declared at line 4)\n",
     1},
    // Block rules of C90 and C99.
    {"", "void f(void) { int a; a = 1; int b; b = a; }\n",
     "t.c(1):E0520268:Declaration may not appear after executable statement in block\n"
     "t.c(1):W0520550:Variable \"b\" was set but never used\n",
     2},
    {"--c99", "void f(void) { int a; a = 1; int b; b = a; }\n",
     "t.c(1):W0520550:Variable \"b\" was set but never used\n", 1},
    // C90: a declaration in column 1 after a statement ends a body whose "}" is missing.
    {"", "void f(int a) { a = 1;\nint g(void) { return 0; }\n",
     "t.c(2):E0520268:Declaration may not appear after executable statement in block\n"
     "t.c(1):W0520550:Parameter \"a\" was set but never used\n",
     2},
    {"", "void f(void) { L: int a; a = 1; }\n",
     "t.c(1):E0521072:A declaration cannot have a label\nt.c(1):W0520177:Label \"L\" was declared but never referenced\n"
     "t.c(1):W0520550:Variable \"a\" was set but never used\n", 2},
    {"--c99", "void f(void) { L: int a; a = 1; }\n",
     "t.c(1):W0521072:A declaration cannot have a label\nt.c(1):W0520177:Label \"L\" was declared but never referenced\n"
     "t.c(1):W0520550:Variable \"a\" was set but never used\n", 1},
    {"", "void f(int a) { if (a) int b; }\n",
     "t.c(1):E0520525:A dependent statement may not be a declaration\n"
     "t.c(1):W0520177:Variable \"b\" was declared but never referenced\n", 2},
    {"", "void f(void) { goto L; L: }\n", "t.c(1):W0520127:Expected a statement\n", 1},
    {"--strict", "void f(void) { goto L; L: }\n", "t.c(1):E0520127:Expected a statement\n", 2},
    {"", "void f(int a) { if (a) }\n", "t.c(1):E0520127:Expected a statement\n", 2},
    {"", "void f(int a) { else a = 1; }\n", "t.c(1):E0520127:Expected a statement\n", 2},
    // Local aggregates: C90 requires constant elements.
    {"", "void f(int a) { int b[2] = { a, 1 }; b[0] = 0; }\n",
     "t.c(1):E0520028:Expression must have a constant value\n", 2},
    // The no-effect remark.
    {"--remarks", "void f(int a, int b) { a == b; (void)a; }\n",
     "t.c(1):M0520174:Expression has no effect\n", 0},
    // Syntax errors: the statement is still completed and the next one parsed.
    {"", "void f(int a) {\n  while (a a--;\n  a = 2\n  a = 3;\n}\n",
     "t.c(2):E0520018:Expected a \")\"\n"
     "t.c(4):E0520065:Expected a \";\"\n",
     2},
    // A condition that failed leaves the code after the statement reachable.
    {"--remarks", "int f(int x) {\n  if (y) return 1;\n  return x;\n}\n",
     "t.c(2):E0520020:Identifier \"y\" is undefined\n", 2},
    {"--remarks", "int f(int x) {\n  do { } while (y);\n  return x;\n}\n",
     "t.c(2):E0520020:Identifier \"y\" is undefined\n", 2},
    {"--remarks", "int f(int x) {\n  for (int i = 0; i < x; i++) { }\n  return x;\n}\n",
     "t.c(2):E0520029:Expected an expression\nt.c(2):E0520065:Expected a \";\"\n"
     "t.c(2):E0520020:Identifier \"i\" is undefined\n",
     2},
    {"--remarks", "int f(int x) {\n  for (x = 0; ; x++) { }\n  return x;\n}\n",
     "t.c(3):M0520111:Statement is unreachable\n", 0},
    {"", "void f(int a) {\n  a = 1;\n",
     "t.c(1):W0520550:Parameter \"a\" was set but never used\nt.c(2):E0520067:Expected a \"}\"\n", 2},
};

// Without this line the table would not be run. The tests are named by row index from 0, so the
// first missing-return row is Table/StatementMessages.GiveTheirLinesAndExitCode/7, and inserting a
// row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, StatementMessages, ::testing::ValuesIn(message_cases));

} // namespace

namespace {

// Statements nest as deep as real programs need; deeper nesting ends the run with a
// message, never with an overflow of the host stack.
TEST(StatementNesting, DeepNestingEndsWithAMessage) {
  auto nested = [](const std::string &open, int n, const std::string &close) {
    std::string body = "int g(int a) {\n";
    for (int i = 0; i < n; ++i)
      body += open;
    body += "a++;";
    for (int i = 0; i < n; ++i)
      body += close;
    return body + "\nreturn a; }\n";
  };
  // Each if is the else body of the one before, so this flat-looking chain nests 4000 levels deep
  // and still has to pass without a message. It begins if (a == 0) a++; else if (a == 1) a++;
  // else, and a--; is the last else body.
  std::string else_ifs = "int g(int a) {\n";
  for (int i = 0; i < 4000; ++i)
    else_ifs += "if (a == " + std::to_string(i) + ") a++; else ";
  else_ifs += "a--;\nreturn a; }\n";
  const char *const too_deep = "t.c(2):F0520143:Program too large or complicated to compile\n";
  // The rows own their text as std::string, because nested returns temporaries that a plain
  // pointer would outlive. The depths 4000 and, for if in C99, 1300 must pass, and 100000 must end
  // with the message. The limit itself is not pinned, only that it lies between those values.
  struct {
    std::string options, source;
    const char *expected;
    int exit_code;
  } cases[] = {
      {"", nested("{", 4000, "}"), "", 0},
      {"", nested("{", 100000, "}"), too_deep, 3},
      {"", else_ifs, "", 0},
      {"--c99", nested("if (a) ", 1300, ""), "", 0},
      {"--c99", nested("if (a) ", 100000, ""), too_deep, 3},
      {"", nested("switch (a) case 1: ", 100000, ""), too_deep, 3},
      {"", nested("do ", 100000, " while (a--);"), too_deep, 3},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    // The fourth row, for example, runs with --cpu=qk500 --no_code_gen -m --c99 t.c, and the
    // expected t.c(2) prefix relies on that bare file name.
    a_front_end_run run = run_front_end(dir, std::string(qk500_c) + c.options + " t.c");
    // The 60 characters label a failure without printing the whole source, which for the switch
    // row is about 1.9 million characters (19 times 100000). EXPECT rather than ASSERT lets the
    // later rows run after a mismatch.
    EXPECT_EQ(run.err, c.expected) << c.source.substr(0, 60);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.source.substr(0, 60);
  }
}

} // namespace
