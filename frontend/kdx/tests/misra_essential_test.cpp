// MISRA C:2012 essential types through qkfront: each snippet with one rule of section 10
// enabled gives its report lines, and its compliant twin gives none.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Runs qkfront on one-function or one-declaration C snippets and compares the complete standard
// error and exit code with the row's. Apart from the last row, each enables a single rule through
// its own options, so a snippet that also touches another rule still gives only the lines under
// test. A violating snippet and its compliant twin are separate rows, and therefore separate tests
// that pass or fail on their own. The expected lines are put together from the R10_x macros, which
// hold everything after the file and line prefix.
const char *const essential_type_options = "--cpu=qk500 --no_code_gen -m --c99 ";

// Both arguments must be string literals, since the pieces join by literal concatenation:
// "t.c(1):" R10_1 becomes "t.c(1):M0523086:Rule 10.1: ..." with its newline. The R10_x macros
// expand this one only where they are used, so it has to stay defined until the end of the table.
#define ESSENTIAL_RULE(n, text) "M0523086:Rule " n ": " text "\n"
#define R10_1 ESSENTIAL_RULE("10.1", "an operand must not have an inappropriate essential type")
// Expected for a + b on two chars and for a char plus a double, but not for a - b or c + 1.
#define R10_2 ESSENTIAL_RULE("10.2", "expressions of essentially character type must not be used in arithmetic")
// One text serves assignments, initializers, return values and arguments; the rows cover c = i,
// _Bool b = 1, return l and g(d).
#define R10_3 ESSENTIAL_RULE("10.3", "a value must not be assigned to a narrower essential type or another category")
#define R10_4 ESSENTIAL_RULE("10.4", "both operands of the usual arithmetic conversions must have the same category")
#define R10_5 ESSENTIAL_RULE("10.5", "a value should not be cast to an inappropriate essential type")
#define R10_6 ESSENTIAL_RULE("10.6", "a composite expression must not be assigned to a wider essential type")
// Depends on the operand being composite: c + a * b is reported for a long c, while c + a widens a
// plain int and is not.
#define R10_7 ESSENTIAL_RULE("10.7", "a composite operand must not be converted to a wider essential type")
#define R10_8 ESSENTIAL_RULE("10.8", "a composite expression must not be cast to another category or a wider type")

class EssentialTypeRules : public ::testing::TestWithParam<a_message_case> {};

TEST_P(EssentialTypeRules, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), essential_type_options);
}

// Exit code 1 goes with report lines and 0 with none. Reports come per operand, so a && b on two
// ints expects the 10.1 line twice. The lines must also come in order: 300 does not fit an
// unsigned char, so the rule's line is followed by the ordinary truncation warning, and the exit
// code stays 1. The last row combines operations that the 10.1 and 10.4 rows report, and expects
// silence because no rule is enabled.
const a_message_case essential_type_cases[] = {
    // 10.1: operands of an inappropriate category.
    {"--misra2012_apply=10.1", "int f(unsigned u) { return -u; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(int i) { return -i; }\n", "", 0},
    {"--misra2012_apply=10.1", "unsigned f(int i) { return i << 2; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u) { return u << 2; }\n", "", 0},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u, int n) { return u << n; }\n",
     "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(int a, int b) { return a && b; }\n",
     "t.c(1):" R10_1 "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(int a, int b) { return a != 0 && b != 0; }\n", "", 0},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u) { return u & 1; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u) { return u & 1u; }\n", "", 0},
    {"--misra2012_apply=10.1", "int f(char c) { return c * 2; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(_Bool b) { return !b; }\n", "", 0},
    {"--misra2012_apply=10.1", "int f(int i) { return !i; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(_Bool b, int x) { return b ? x : 0; }\n", "", 0},
    {"--misra2012_apply=10.1", "int f(int c, int x) { return c ? x : 0; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "enum E { A, B };\nint f(enum E e) { return e + 1; }\n",
     "t.c(2):" R10_1, 1},
    // 10.2: characters in arithmetic.
    {"--misra2012_apply=10.2", "int f(char a, char b) { return a + b; }\n", "t.c(1):" R10_2, 1},
    {"--misra2012_apply=10.2", "int f(char a, char b) { return a - b; }\n", "", 0},
    {"--misra2012_apply=10.2", "char f(char c) { return c + 1; }\n", "", 0},
    {"--misra2012_apply=10.2", "double f(char c, double d) { return c + d; }\n", "t.c(1):" R10_2, 1},
    // 10.3: assignment to a narrower type or another category.
    {"--misra2012_apply=10.3", "void f(int i) { unsigned char c; c = i; (void)c; }\n",
     "t.c(1):" R10_3, 1},
    {"--misra2012_apply=10.3", "void f(void) { unsigned char c; c = 5; (void)c; }\n", "", 0},
    {"--misra2012_apply=10.3", "unsigned char c = 300;\n",
     "t.c(1):" R10_3 "t.c(1):W0520069:Integer conversion resulted in truncation\n", 1},
    {"--misra2012_apply=10.3", "int f(long l) { return l; }\n", "t.c(1):" R10_3, 1},
    {"--misra2012_apply=10.3", "long f(int i) { return i; }\n", "", 0},
    {"--misra2012_apply=10.3", "void g(float x);\nvoid f(double d) { g(d); }\n", "t.c(2):" R10_3, 1},
    {"--misra2012_apply=10.3", "_Bool b = 1;\n", "t.c(1):" R10_3, 1},
    {"--misra2012_apply=10.3", "_Bool b = 1 == 1;\n", "", 0},
    // 10.4: operands of different categories.
    {"--misra2012_apply=10.4", "unsigned f(int i, unsigned u) { return i + u; }\n",
     "t.c(1):" R10_4, 1},
    {"--misra2012_apply=10.4", "int f(int i) { return i + 1; }\n", "", 0},
    {"--misra2012_apply=10.4", "int f(double d, int i) { return d < i; }\n", "t.c(1):" R10_4, 1},
    {"--misra2012_apply=10.4",
     "enum E { A }; enum F { B };\nint f(enum E e, enum F g) { return e == g; }\n",
     "t.c(2):" R10_4, 1},
    {"--misra2012_apply=10.4", "enum E { A };\nint f(enum E e) { return e == A; }\n", "", 0},
    // 10.5: casts to an inappropriate type.
    {"--misra2012_apply=10.5", "enum E { A, B };\nenum E f(int i) { return (enum E)i; }\n",
     "t.c(2):" R10_5, 1},
    {"--misra2012_apply=10.5", "enum E { A, B };\nint f(enum E e) { return (int)e; }\n", "", 0},
    {"--misra2012_apply=10.5", "char f(_Bool b) { return (char)b; }\n", "t.c(1):" R10_5, 1},
    {"--misra2012_apply=10.5", "_Bool f(void) { return (_Bool)1; }\n", "", 0},
    // 10.6: a composite expression assigned to a wider type.
    {"--misra2012_apply=10.6", "long f(int a, int b) { long l = a + b; return l; }\n",
     "t.c(1):" R10_6, 1},
    {"--misra2012_apply=10.6", "long f(int a) { long l = a; return l; }\n", "", 0},
    // 10.7: a composite operand widened by the usual conversions.
    {"--misra2012_apply=10.7", "long f(int a, int b, long c) { return c + a * b; }\n",
     "t.c(1):" R10_7, 1},
    {"--misra2012_apply=10.7", "long f(int a, long c) { return c + a; }\n", "", 0},
    // 10.8: a composite expression cast to a wider type or another category.
    {"--misra2012_apply=10.8", "long f(short a, short b) { return (long)(a + b); }\n",
     "t.c(1):" R10_8, 1},
    {"--misra2012_apply=10.8", "short f(short a, short b) { return (short)(a + b); }\n", "", 0},
    {"--misra2012_apply=10.8", "double f(int a, int b) { return (double)(a / b); }\n",
     "t.c(1):" R10_8, 1},
    // Without the option, nothing.
    {"", "int f(unsigned u, int i) { return -u + i; }\n", "", 0},
};
// Without a name generator the tests are numbered by row from 0, so inserting a row renumbers
// those after it. A failure still shows its snippet, as expect_messages prints the source.
INSTANTIATE_TEST_SUITE_P(Section10, EssentialTypeRules, ::testing::ValuesIn(essential_type_cases));

#undef ESSENTIAL_RULE
#undef R10_1
#undef R10_2
#undef R10_3
#undef R10_4
#undef R10_5
#undef R10_6
#undef R10_7
#undef R10_8

} // namespace
