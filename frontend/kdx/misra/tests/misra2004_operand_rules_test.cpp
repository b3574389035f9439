// MISRA-C:2004 operand rules through qkfront (C90: the 2004 checks are off in C99 mode):
// each snippet with one rule enabled gives its report lines, and its compliant twin none.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Runs small C functions through the front end and compares the messages with the exact text
// expected, so the wording, line number and order of the reports are all pinned. The macros build
// the expected lines, the table pairs them with snippets, and a single parameterized test passes
// each row to expect_messages together with the options here. Rows share no state and may be added
// or reordered freely. A changed message text needs a change in its macro only.
const char *const operand_2004_options = "--cpu=qk500 --no_code_gen -m ";

// Builds one whole message line by joining adjacent literals, so both arguments must be string
// literals. The newline is part of the result, which lets a row expect two reports by writing two
// macros in sequence, each with its own t.c(line): prefix. Each M macro made from it is undefined
// again at the end of the file.
#define RULE_2004(n, text) "M0523028:Rule " n ": " text "\n"
#define M6_1 RULE_2004("6.1", "plain char must only hold character values")
// The form of the operand decides, not its value: comparing an unsigned char with 'a' is reported,
// while 0x61, the same number in ASCII, is accepted.
#define M6_2 RULE_2004("6.2", "signed and unsigned char must only hold numeric values")
// Widening is accepted for a plain operand but not for a complex expression: returning a as
// unsigned int passes, and returning a + b of two unsigned chars does not. For constants the
// signedness counts, so 200 is reported for an unsigned char target and 200u is not, although both
// fit.
#define M10_1 RULE_2004("10.1", "implicit conversion of an integer expression changes its underlying type")
// Follows the same pattern for floating types: a float variable may widen to double, but the
// product of two floats may not. If one factor is already double, the product is double and no
// conversion remains to report.
#define M10_2 RULE_2004("10.2", "implicit conversion of a floating expression changes its underlying type")
// The target must be strictly narrower. The sum of two unsigned shorts cast to unsigned short is
// reported, because the underlying type is already that wide; a sum of unsigned ints cast to
// unsigned char passes.
#define M10_3 RULE_2004("10.3", "a complex integer expression must only be cast to a narrower type of the same signedness")
#define M10_4 RULE_2004("10.4", "a complex floating expression must only be cast to a narrower floating type")
// Integer promotion is the reason: for uc = 0x0F, ~uc is computed in int and gives -16, while the
// cast back to unsigned char gives 0xF0. A cast to int keeps the promoted bits and is reported.
#define M10_5 RULE_2004("10.5", "the result of ~ or << on unsigned char or short must be cast to its underlying type")
// 3000000000 is above 2147483647, so with a 32-bit long C90 gives it an unsigned type even without
// a suffix. The rule asks for the u that makes this visible.
#define M10_6 RULE_2004("10.6", "a constant of unsigned type must have the suffix U")
#define M11_1 RULE_2004("11.1", "a function pointer must only be converted to or from an integral type")
// The cast of a function pointer to int * breaks 11.1 as well as 11.2, so that row enables both
// and expects the two lines in this order.
#define M11_2 RULE_2004("11.2", "an object pointer must only be converted to integral types, object pointers or void pointers")
#define M11_3 RULE_2004("11.3", "a pointer should not be cast to or from an integral type")
#define M11_4 RULE_2004("11.4", "a pointer to one object type should not be cast to a pointer to another")
#define M11_5 RULE_2004("11.5", "a cast must not remove const or volatile from the addressed type")
#define M12_1 RULE_2004("12.1", "the order of evaluation should not depend on operator precedence alone")
// A call counts as a side effect even when only the declaration of the function is visible, as
// with g in the table.
#define M12_4 RULE_2004("12.4", "the right operand of && or || must not have side effects")
// Reported per operand: a == 1 && b == 2 gives the same line twice, and parentheses around each
// comparison remove both.
#define M12_5 RULE_2004("12.5", "the operands of a logical && or || must be primary expressions")
// Covers both directions of misuse: a Boolean result used in arithmetic, as in (a > b) + 1, and a
// plain int used as the operand of a logical operator, as in !i.
#define M12_6 RULE_2004("12.6", "the operands of logical operators should be effectively Boolean")
// For & each signed operand is reported, so a & b on two ints gives two lines. For a << 2 there is
// one line, although the constant 2 is signed too.
#define M12_7 RULE_2004("12.7", "bitwise operators must not be applied to signed operands")
// The width is that of the underlying type before promotion: c << 8u on an unsigned char is
// reported because 8 is not less than 8, and (unsigned)c << 8u passes. A count that is not
// constant is reported as well.
#define M12_8 RULE_2004("12.8", "a shift count must be less than the width of the left operand")
// A cast outside the minus does not help: (int)-u is reported because the operand is still
// unsigned.
#define M12_9 RULE_2004("12.9", "unary minus must not be applied to an unsigned expression")
#define M12_13 RULE_2004("12.13", "++ and -- should not be mixed with other operators in an expression")

class Misra2004OperandRules : public ::testing::TestWithParam<a_message_case> {};

// The one body serves every row. A row that expects an empty string is as much a check as the
// others, since it fails if an accepted form starts to be reported.
TEST_P(Misra2004OperandRules, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), operand_2004_options);
}

// The fields are the options of the row, the source, the expected output and a last number that is
// 1 where a report is expected and 0 where none is. That number is not a count of lines: rows with
// two reports also have 1. The last row enables no rule on code that would break several, such as
// ~ on a char and a & b on ints, and so checks that nothing is reported by default.
const a_message_case operand_2004_cases[] = {
    // 6.1 and 6.2: character types in arithmetic and comparisons.
    {"--misra2004_apply=6.1", "int f(char c, int i) { return c + i; }\n", "t.c(1):" M6_1, 1},
    {"--misra2004_apply=6.1", "int f(char c) { return c == 'a'; }\n", "", 0},
    {"--misra2004_apply=6.2", "int f(unsigned char c) { return c == 'a'; }\n", "t.c(1):" M6_2, 1},
    {"--misra2004_apply=6.2", "int f(unsigned char c) { return c == 0x61; }\n", "", 0},
    // 10.1: the underlying type changes: widening of a complex expression, signedness,
    // a signed constant for an unsigned target.
    {"--misra2004_apply=10.1",
     "unsigned int f(unsigned char a, unsigned char b) { return a + b; }\n", "t.c(1):" M10_1, 1},
    {"--misra2004_apply=10.1", "unsigned int f(unsigned char a) { return a; }\n", "", 0},
    {"--misra2004_apply=10.1", "unsigned f(unsigned u, int i) { return u + i; }\n",
     "t.c(1):" M10_1, 1},
    {"--misra2004_apply=10.1", "unsigned f(unsigned u, unsigned v) { return u + v; }\n", "", 0},
    {"--misra2004_apply=10.1", "void f(void) { unsigned char c; c = 200; (void)c; }\n",
     "t.c(1):" M10_1, 1},
    {"--misra2004_apply=10.1", "void f(void) { unsigned char c; c = 200u; (void)c; }\n", "", 0},
    {"--misra2004_apply=10.1", "double f(int i) { return i; }\n", "t.c(1):" M10_1, 1},
    {"--misra2004_apply=10.1", "void f(void) { char c; c = 'a'; (void)c; }\n", "", 0},
    {"--misra2004_apply=10.1", "void f(void) { char c; c = 65; (void)c; }\n", "t.c(1):" M10_1, 1},
    {"--misra2004_apply=10.1", "void f(unsigned int *p, unsigned char c) { *p += c; }\n", "", 0},
    {"--misra2004_apply=10.1", "void f(unsigned char *p, unsigned int u) { *p += u; }\n",
     "t.c(1):" M10_1, 1},
    // 10.2: floating expressions.
    {"--misra2004_apply=10.2", "float f(double d) { return d; }\n", "t.c(1):" M10_2, 1},
    {"--misra2004_apply=10.2", "double f(float x) { return x; }\n", "", 0},
    {"--misra2004_apply=10.2", "double f(float x, float y) { return x * y; }\n", "t.c(1):" M10_2, 1},
    {"--misra2004_apply=10.2", "double f(double x, float y) { return x * y; }\n", "", 0},
    // 10.6: an unsigned constant needs its suffix.
    {"--misra2004_apply=10.6", "unsigned long f(void) { return 3000000000; }\n", "t.c(1):" M10_6, 1},
    {"--misra2004_apply=10.6", "unsigned long f(void) { return 3000000000u; }\n", "", 0},
    // 10.3 to 10.5: casts of complex expressions.
    {"--misra2004_apply=10.3",
     "unsigned short f(unsigned short a, unsigned short b) { return (unsigned short)(a + b); }\n",
     "t.c(1):" M10_3, 1},
    {"--misra2004_apply=10.3", "unsigned char f(unsigned int a, unsigned int b) { return (unsigned char)(a + b); }\n",
     "", 0},
    {"--misra2004_apply=10.4", "double f(float a, float b) { return (double)(a * b); }\n",
     "t.c(1):" M10_4, 1},
    {"--misra2004_apply=10.4", "float f(double a, double b) { return (float)(a * b); }\n", "", 0},
    {"--misra2004_apply=10.5", "int f(unsigned char uc) { return (int)(~uc); }\n", "t.c(1):" M10_5, 1},
    {"--misra2004_apply=10.5",
     "unsigned char f(unsigned char uc) { return (unsigned char)(~uc); }\n", "", 0},
    // 11.1 to 11.5: pointer casts.
    {"--misra2004_apply=11.1 --misra2004_apply=11.2",
     "void g(void);\nint *f(void) { return (int *)g; }\n", "t.c(2):" M11_1 "t.c(2):" M11_2, 1},
    {"--misra2004_apply=11.1 --misra2004_apply=11.2",
     "void g(void);\nvoid (*f(void))(void) { return (void (*)(void))g; }\n", "", 0},
    {"--misra2004_apply=11.3", "unsigned long f(int *p) { return (unsigned long)p; }\n",
     "t.c(1):" M11_3, 1},
    {"--misra2004_apply=11.3", "long *f(long *p) { return (long *)p; }\n", "", 0},
    {"--misra2004_apply=11.4", "short *f(int *p) { return (short *)p; }\n", "t.c(1):" M11_4, 1},
    {"--misra2004_apply=11.4", "void *f(int *p) { return (void *)p; }\n", "", 0},
    {"--misra2004_apply=11.5", "int *f(const int *p) { return (int *)p; }\n", "t.c(1):" M11_5, 1},
    {"--misra2004_apply=11.5", "const int *f(int *p) { return (const int *)p; }\n", "", 0},
    // 12.1, 12.4 to 12.7 and 12.13: operands of the operators.
    {"--misra2004_apply=12.1", "int f(int a, int b, int c) { return a + b * c; }\n",
     "t.c(1):" M12_1, 1},
    {"--misra2004_apply=12.1", "int f(int a, int b, int c) { return a + (b * c); }\n", "", 0},
    {"--misra2004_apply=12.1", "int f(int a, int b, int c) { return a + b + c; }\n", "", 0},
    {"--misra2004_apply=12.4", "int g(void);\nint f(int a) { return a && g(); }\n",
     "t.c(2):" M12_4, 1},
    {"--misra2004_apply=12.4", "int f(int a, int b) { return a && b; }\n", "", 0},
    {"--misra2004_apply=12.5", "int f(int a, int b) { return a == 1 && b == 2; }\n",
     "t.c(1):" M12_5 "t.c(1):" M12_5, 1},
    {"--misra2004_apply=12.5", "int f(int a, int b) { return (a == 1) && (b == 2); }\n", "", 0},
    {"--misra2004_apply=12.6", "int f(int a, int b) { return (a > b) + 1; }\n", "t.c(1):" M12_6, 1},
    {"--misra2004_apply=12.6", "int f(int a, int b) { return (a > b) && (b > 0); }\n", "", 0},
    {"--misra2004_apply=12.7", "int f(int a, int b) { return a & b; }\n",
     "t.c(1):" M12_7 "t.c(1):" M12_7, 1},
    {"--misra2004_apply=12.7", "unsigned f(unsigned a, unsigned b) { return a & b; }\n", "", 0},
    {"--misra2004_apply=12.7", "int f(int a) { return a << 2; }\n", "t.c(1):" M12_7, 1},
    {"--misra2004_apply=12.13", "int f(int a, int b) { return a++ + b; }\n", "t.c(1):" M12_13, 1},
    {"--misra2004_apply=12.13", "int f(int a, int b) { a++; return a + b; }\n", "", 0},
    // 12.8: the shift count against the underlying width of the left operand.
    {"--misra2004_apply=12.8", "unsigned f(unsigned char c) { return (unsigned)c << 8u; }\n", "", 0},
    {"--misra2004_apply=12.8", "unsigned f(unsigned char c) { return c << 8u; }\n", "t.c(1):" M12_8, 1},
    {"--misra2004_apply=12.8", "unsigned f(unsigned u) { return u << 31u; }\n", "", 0},
    {"--misra2004_apply=12.8", "unsigned f(unsigned u, unsigned n) { return u << n; }\n",
     "t.c(1):" M12_8, 1},
    // Unary operators: 12.9 on an unsigned operand of unary minus, 12.7 for ~, 12.6 for !.
    {"--misra2004_apply=12.9", "int f(unsigned u) { return (int)-u; }\n", "t.c(1):" M12_9, 1},
    {"--misra2004_apply=12.9", "int f(int i) { return -i; }\n", "", 0},
    {"--misra2004_apply=12.7", "int f(int i) { return ~i; }\n", "t.c(1):" M12_7, 1},
    {"--misra2004_apply=12.6", "int f(int i) { return !i; }\n", "t.c(1):" M12_6, 1},
    {"--misra2004_apply=12.6", "int f(int i) { return !(i > 0); }\n", "", 0},
    {"--misra2004_apply=12.13", "int f(int i) { return -i++; }\n", "t.c(1):" M12_13, 1},
    // Without the options, nothing.
    {"", "int f(char c, int a, int b) { return (int)(~c) + a * b + (a & b); }\n", "", 0},
};
// GoogleTest names each instance by this prefix and the row's index, so a row inserted in the
// middle renumbers those after it; a test filter that picks rows by index has to follow.
INSTANTIATE_TEST_SUITE_P(Operands2004, Misra2004OperandRules, ::testing::ValuesIn(operand_2004_cases));

#undef RULE_2004
#undef M6_1
#undef M6_2
#undef M10_1
#undef M10_2
#undef M10_3
#undef M10_4
#undef M10_5
#undef M10_6
#undef M11_1
#undef M11_2
#undef M11_3
#undef M11_4
#undef M11_5
#undef M12_1
#undef M12_4
#undef M12_5
#undef M12_6
#undef M12_7
#undef M12_13
#undef M12_9
#undef M12_8

} // namespace
