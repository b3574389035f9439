// Expressions end to end: qkfront on small files, with the exact message lines and exit
// codes a user sees for constant folding, conversions, operands, built-in operators and the
// expressions of #if lines.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const expr_run_options = "--cpu=qk500 --no_code_gen -m ";

class ExpressionMessages : public ::testing::TestWithParam<a_message_case> {};

TEST_P(ExpressionMessages, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), expr_run_options);
}

const a_message_case expr_folding_cases[] = {
    // Signed overflow folds with a warning, an error under --strict in a constant context.
    {"", "int a = 2147483647 + 1;\n", "t.c(1):W0520061:Integer operation result is out of range\n",
     1},
    {"--strict", "enum { E = 2147483647 + 1 };\n",
     "t.c(1):E0520061:Integer operation result is out of range\n", 2},
    {"", "enum { E = 2147483647 + 1 };\n",
     "t.c(1):W0520061:Integer operation result is out of range\n", 1},
    // Division by zero: an error where a constant is needed, a warning in code.
    {"", "enum { E = 1 / 0 };\n", "t.c(1):E0520039:Division by zero\n", 2},
    {"", "enum { E = 1 % 0 };\n", "t.c(1):E0520179:Right operand of \"%\" is zero\n", 2},
    {"", "int f(int x) { return x / 0; }\n", "t.c(1):W0520039:Division by zero\n", 1},
    {"", "int f(int x) { return x % 0; }\n", "t.c(1):W0520179:Right operand of \"%\" is zero\n", 1},
    // Shift counts.
    {"", "enum { S = 1 << 32 };\n", "t.c(1):E0520063:Shift count is too large\n", 2},
    {"", "enum { S = 1 >> -1 };\n", "t.c(1):E0520062:Shift count is negative\n", 2},
    {"", "int g(int x) { return x << 40; }\n", "t.c(1):W0520063:Shift count is too large\n", 1},
    {"", "int h(int x) { return x << -1; }\n", "t.c(1):W0520062:Shift count is negative\n", 1},
    {"", "int h(int x) { return x << 31; }\n", "", 0},
    // Floating values in integral constant expressions.
    {"", "enum { T = (int)1e10 };\n",
     "t.c(1):E0520173:Floating-point value does not fit in required integral type\n", 2},
    {"", "enum { U = (int)2.5 };\nint a[(int)2.5];\n", "", 0},
    {"", "enum { A = 1.5 };\n", "t.c(1):E0520031:Expression must have integral type\n", 2},
    {"", "enum { B = (int)1.5 };\n", "", 0},
    {"", "enum { C = \"x\"[0] };\n", "t.c(1):E0520031:Expression must have integral type\n", 2},
    // Implicit conversions of constants.
    {"",
     "unsigned char c = 300;\nsigned char s = 255;\nunsigned u = -1;\nunsigned v = ~0;\n"
     "unsigned char w = (unsigned char)300;\n",
     "t.c(1):W0520069:Integer conversion resulted in truncation\n"
     "t.c(2):W0520068:Integer conversion resulted in a change of sign\n"
     "t.c(3):W0520068:Integer conversion resulted in a change of sign\n",
     1},
    // Floating literals.
    {"--c99", "float f = 3.5e38f;\n", "t.c(1):E0520030:Floating constant is out of range\n", 2},
    {"--c99", "float g = 3.4028235e38f;\n", "", 0},
    {"--c99", "float h = 0x1.000001p0f;\n",
     "t.c(1):W0521046:Floating-point value cannot be represented exactly\n", 1},
    // Address constants.
    {"", "int a[3];\nint *p = &a[3];\nint *q = &a[4];\n", "t.c(3):W0520175:Subscript out of range\n",
     1},
};
INSTANTIATE_TEST_SUITE_P(Folding, ExpressionMessages, ::testing::ValuesIn(expr_folding_cases));

const a_message_case expr_operand_cases[] = {
    {"", "int f(unsigned u, int a) { if (a = 1) return u < 0; return 0; }\n",
     "t.c(1):W0520187:Use of \"=\" where \"==\" may have been intended\n"
     "t.c(1):W0520186:Pointless comparison of unsigned integer with zero\n",
     1},
    // An undeclared identifier is reported once.
    {"", "void f(void) { y + 1; y; }\n", "t.c(1):E0520020:Identifier \"y\" is undefined\n", 2},
    // Implicit function declarations by dialect.
    {"--remarks", "void g(void) { h(1); }\n",
     "t.c(1):M0520223:Function \"h\" declared implicitly\n"
     "t.c(1):M0523077:Called function should have prototype\n",
     0},
    {"--c99", "void g(void) { h(1); }\n", "t.c(1):W0520223:Function \"h\" declared implicitly\n", 1},
    {"--c99 --strict", "void g(void) { h(1); }\n", "t.c(1):E0520020:Identifier \"h\" is undefined\n",
     2},
    // Constant contexts and modifiable lvalues.
    {"", "int n;\nint a[n];\n", "t.c(2):E0520028:Expression must have a constant value\n", 2},
    {"", "const int c = 1;\nvoid f(void) { c = 2; }\n",
     "t.c(2):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"", "void f(int a) { a + 1 = 2; }\n", "t.c(1):E0520137:Expression must be a modifiable lvalue\n",
     2},
    // sizeof operands.
    {"", "int f(void);\nstruct B { int b:3; } sb;\nunsigned n1 = sizeof(f);\nunsigned n2 = sizeof(sb.b);\n",
     "t.c(3):E0520056:Operand of sizeof may not be a function\n"
     "t.c(4):E0520071:Operand of sizeof may not be a bit field\n",
     2},
    // Target call checks.
    {"", "#pragma interrupt h\nvoid h(void) { }\nvoid f(void) { h(); }\n",
     "t.c(3):E0523048:Illegal reference to interrupt function\n", 2},
    {"", "void __stack_chk_fail(void); void f(void) { __stack_chk_fail(); }\n",
     "t.c(1):E0523087:Illegal reference to \"__stack_chk_fail\"\n", 2},
    {"", "void __stack_chk_fail(void);\nvoid (*fp)(void) = __stack_chk_fail;\nvoid k(void) { fp(); }\n",
     "", 0},
    // __func__ outside a function.
    {"--c99", "const char *p = __func__;\n",
     "t.c(1):E0521036:The reserved identifier \"__func__\" may only be used inside a function\n", 2},
};
INSTANTIATE_TEST_SUITE_P(Operands, ExpressionMessages, ::testing::ValuesIn(expr_operand_cases));

} // namespace
