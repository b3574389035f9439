// MISRA C:2012 operand rules beyond the essential-type model, through qkfront: each snippet
// with one rule enabled gives its report lines, and its compliant twin gives none.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Feeds short C snippets to qkfront one table row at a time and compares the messages it gives
// with the text in the row. ValuesIn turns operand_rule_cases into separate test instances, and
// the one TEST_P body passes its row, together with the shared options below, to expect_messages.
// Expected text is put together at compile time: the row writes the position and a macro adds the
// rest of the line. Rows share no state, so their order does not matter to the result.
const char *const operand_rule_options = "--cpu=qk500 --no_code_gen -m --c99 ";

// Both arguments must be string literals, because the pieces are joined by literal concatenation.
// "t.c(2):" OR10_3 becomes one line that starts "t.c(2):M0523086:Rule 10.3: a value must not". The
// newline is part of the macro, so a row that expects two reports writes two position and macro
// pairs one after the other.
#define OPERAND_RULE(n, text) "M0523086:Rule " n ": " text "\n"
// Compound assignments are judged like the plain operator: *e += 1 on an enum is reported, and so
// is *p <<= 2 where p points to a signed int. With an unsigned target and the count 2u the same
// shift gives nothing.
#define OR10_1 OPERAND_RULE("10.1", "an operand must not have an inappropriate essential type")
// The limit is the width before promotion. An unsigned char has 8 bits, so c << 8u is reported and
// c << 7u is not, although both shifts are done in int. A count that is not constant, as in u >>
// n, is reported too.
#define OR12_2 OPERAND_RULE("12.2", "a shift count must be less than the essential width of the left operand")
#define OR12_1 OPERAND_RULE("12.1", "the precedence of operators in expressions should be made explicit")
// Passing p to a parameter of type int *, copying it to another plain pointer or handing out &p
// counts as a possible write and keeps the rule quiet. Passing it to a const int * parameter does
// not, so that row is reported. Local pointers are checked as well as parameters.
#define OR8_13 OPERAND_RULE("8.13", "a pointer should point to a const-qualified type where possible")
// A bit-field ranks as the smallest type that holds its width. A 4-bit field ranks with unsigned
// char, so an unsigned short is too wide for it, while a 12-bit field takes an unsigned short.
#define OR10_3 OPERAND_RULE("10.3", "a value must not be assigned to a narrower essential type or another category")
// _Bool and enum count here as types that are not integers, in both directions of the cast. An
// unsigned long is an integer, so casts between it and a pointer give nothing.
#define OR11_7 OPERAND_RULE("11.7", "an object pointer must not be cast to or from a type that is not an integer")
#define OR11_8 OPERAND_RULE("11.8", "a cast must not remove const or volatile from the addressed type")
// The zero is reported where it meets a pointer: in a comparison, an initializer, an assignment or
// a branch of ?:. Comparing an int with 0 stays quiet. The exemption holds for NULL defined as 0
// and as ((void *)0).
#define OR11_9 OPERAND_RULE("11.9", "NULL must be the only form of integer null pointer constant")
// Invariance follows from the range of the type or from what enclosing conditions have settled. An
// unsigned char is at most 255, so c < 300 is constantly true, while c < 200 can go either way.
// Inside x > 5 the test x > 3 is decided but x > 7 is open, and an assignment to x in between
// drops that knowledge.
#define OR14_3 OPERAND_RULE("14.3", "a controlling expression must not be invariant")

// Adds nothing to TestWithParam, but gives the TEST_P and its instantiation a name of their own to
// be tied by.
class MisraOperandRules : public ::testing::TestWithParam<a_message_case> {};

TEST_P(MisraOperandRules, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), operand_rule_options);
}

// The last number is 1 in rows that expect messages and 0 in rows that expect none. Several
// snippets use _Bool, a keyword from C99 on, which is why --c99 is among the shared options.
// googletest names the instances by index, so a row put in the middle renumbers those after it.
// The last row breaks 14.3 with if (1), 11.9 with p == 0 and 8.13 with a pointer that is just
// read, and shows that no rule is on by default.
const a_message_case operand_rule_cases[] = {
    // 10.3: a lone zero in an initializer is held back; a further element reports it at
    // the zero's own line.
    {"--misra2012_apply=10.3", "float a[1] = {0};\n", "", 0},
    {"--misra2012_apply=10.3", "float f = 0;\n", "", 0},
    {"--misra2012_apply=10.3", "float a[2] = {\n0,\n1.0f};\n", "t.c(2):" OR10_3, 1},
    {"--misra2012_apply=10.3", "_Bool b[2] = {0, 0};\n", "t.c(1):" OR10_3 "t.c(1):" OR10_3, 1},
    {"--misra2012_apply=10.3", "unsigned char c[2] = {0, 0};\n", "", 0},
    {"--misra2012_apply=10.3", "void f(void) { float x; x = 0; (void)x; }\n", "t.c(1):" OR10_3, 1},
    // 10.3: a half-precision target takes only half-precision values when the language
    // extensions are checked.
    {"--fp16 --misra2004_check_language_extension --misra2012_apply=10.3",
     "__fp16 h;\nvoid f(float x) { h = x; }\n", "t.c(2):" OR10_3, 1},
    {"--fp16 --misra2004_check_language_extension --misra2012_apply=10.3",
     "__fp16 h, g;\nvoid f(void) { h = g; }\n", "", 0},
    {"--fp16 --misra2012_apply=10.3", "__fp16 h;\nvoid f(float x) { h = x; }\n", "", 0},
    // 10.3: a bit-field target has the rank of its width.
    {"--misra2012_apply=10.3",
     "struct S { unsigned int b : 4; } s;\nvoid f(unsigned short u) { s.b = u; }\n",
     "t.c(2):" OR10_3, 1},
    {"--misra2012_apply=10.3",
     "struct S { unsigned int b : 4; } s;\nvoid f(unsigned char u) { s.b = u; }\n", "", 0},
    {"--misra2012_apply=10.3",
     "struct S { unsigned int b : 12; } s;\nvoid f(unsigned short u) { s.b = u; }\n", "", 0},
    // Compound assignments: the combined value against the target, the operator's operands.
    {"--misra2012_apply=10.3", "void f(unsigned char *p, unsigned int u) { *p += u; }\n",
     "t.c(1):" OR10_3, 1},
    {"--misra2012_apply=10.3", "void f(unsigned int *p, unsigned char c) { *p += c; }\n", "", 0},
    {"--misra2012_apply=10.3",
     "struct S { unsigned int b : 4; } s;\nvoid f(unsigned short u) { s.b |= u; }\n",
     "t.c(2):" OR10_3, 1},
    {"--misra2012_apply=10.1", "enum E { A };\nvoid f(enum E *e) { *e += 1; }\n", "t.c(2):" OR10_1, 1},
    {"--misra2012_apply=10.1", "void f(int *p) { *p <<= 2; }\n", "t.c(1):" OR10_1, 1},
    {"--misra2012_apply=10.1", "void f(unsigned *p) { *p <<= 2u; }\n", "", 0},
    // 12.1: operands of tighter operators without parentheses.
    {"--misra2012_apply=12.1", "int f(int a, int b, int c) { return a + b * c; }\n",
     "t.c(1):" OR12_1, 1},
    {"--misra2012_apply=12.1", "int f(int a, int b, int c) { return (a + (b * c)); }\n", "", 0},
    {"--misra2012_apply=12.1", "int f(int a, int b, int c) { return a * b\n + c; }\n",
     "t.c(1):" OR12_1, 1},
    {"--misra2012_apply=12.1", "int f(int a, int b, int c) { return a & b == c; }\n",
     "t.c(1):" OR12_1, 1},
    {"--misra2012_apply=12.1", "int f(int a, int b, int c) { return a + b + c + -a; }\n", "", 0},
    {"--misra2012_apply=12.1", "int f(int a, int b) { return a == 1 && b == 2; }\n",
     "t.c(1):" OR12_1 "t.c(1):" OR12_1, 1},
    {"--misra2012_apply=12.1", "int f(int a, int b) { return a > b ? a : b; }\n", "t.c(1):" OR12_1, 1},
    {"--misra2012_apply=12.1", "#if 1 + 2 * 3\nint i;\n#endif\n", "t.c(1):" OR12_1, 1},
    // 12.2: the shift count against the essential width of the left operand.
    {"--misra2012_apply=12.2", "unsigned f(unsigned char c) { return c << 8u; }\n", "t.c(1):" OR12_2, 1},
    {"--misra2012_apply=12.2", "unsigned f(unsigned char c) { return c << 7u; }\n", "", 0},
    {"--misra2012_apply=12.2", "unsigned f(unsigned u, unsigned n) { return u >> n; }\n",
     "t.c(1):" OR12_2, 1},
    {"--misra2012_apply=12.2", "void f(unsigned *p) { *p <<= 32u; }\n", "t.c(1):" OR12_2, 1},
    // 11.7: object pointers and types that are not integers.
    {"--misra2012_apply=11.7", "_Bool f(int *p) { return (_Bool)p; }\n", "t.c(1):" OR11_7, 1},
    {"--misra2012_apply=11.7", "int *f(_Bool b) { return (int *)b; }\n", "t.c(1):" OR11_7, 1},
    {"--misra2012_apply=11.7", "enum E { A };\nint *f(enum E e) { return (int *)e; }\n",
     "t.c(2):" OR11_7, 1},
    {"--misra2012_apply=11.7", "unsigned long f(int *p) { return (unsigned long)p; }\n", "", 0},
    {"--misra2012_apply=11.7", "void *f(unsigned long u) { return (void *)u; }\n", "", 0},
    // 11.8: casts that drop a qualifier of the addressed type.
    {"--misra2012_apply=11.8", "int *f(const int *p) { return (int *)p; }\n", "t.c(1):" OR11_8, 1},
    {"--misra2012_apply=11.8", "const int *f(int *p) { return (const int *)p; }\n", "", 0},
    // 11.9: a literal zero for a pointer; the null pointer macro is exempt.
    {"--misra2012_apply=11.9", "int f(int *p) { return p == 0; }\n", "t.c(1):" OR11_9, 1},
    {"--misra2012_apply=11.9", "#define NULL 0\nint f(int *p) { return p != NULL; }\n", "", 0},
    {"--misra2012_apply=11.9", "int *p = 0;\n", "t.c(1):" OR11_9, 1},
    {"--misra2012_apply=11.9", "#define NULL ((void *)0)\nint *p = NULL;\n", "", 0},
    {"--misra2012_apply=11.9", "void f(int **q) { *q = 0; }\n", "t.c(1):" OR11_9, 1},
    {"--misra2012_apply=11.9", "int *f(int c, int *p) { return c != 0 ? p : 0; }\n",
     "t.c(1):" OR11_9, 1},
    {"--misra2012_apply=11.9", "int f(int i) { return i == 0; }\n", "", 0},
    // 14.3: invariant conditions; endless loops and do ... while (0) are not reported.
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(unsigned char c) { while (c < 300) { g(); } }\n",
     "t.c(2):" OR14_3, 1},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(unsigned char c) { while (c < 200) { g(); } }\n",
     "", 0},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(void) { if (1) { g(); } }\n", "t.c(2):" OR14_3, 1},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(void) { while (1) { g(); } }\n", "", 0},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(void) { do { g(); } while (0); }\n", "", 0},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(void) { while (0) { g(); } }\n",
     "t.c(2):" OR14_3, 1},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(_Bool b) { if (b == 2) { g(); } }\n",
     "t.c(2):" OR14_3, 1},
    {"--misra2012_apply=14.3", "void g(void);\nstatic const int k = 3;\nvoid f(void) { if (k == 3) { g(); } }\n",
     "t.c(3):" OR14_3, 1},
    // 14.3: a condition decided by the condition it is nested in, or by its other half.
    {"--misra2012_apply=14.3",
     "void g(void);\nvoid f(int x) {\n  if (x > 5) {\n    if (x > 3) { g(); }\n  }\n}\n",
     "t.c(4):" OR14_3, 1},
    {"--misra2012_apply=14.3",
     "void g(void);\nvoid f(int x) {\n  if (x > 5) {\n    if (x > 7) { g(); }\n  }\n}\n", "", 0},
    {"--misra2012_apply=14.3",
     "void g(void);\nvoid f(int x) {\n  if (x > 5) {\n    x = 0;\n    if (x > 3) { g(); }\n  }\n}\n",
     "", 0},
    {"--misra2012_apply=14.3",
     "void g(void);\nvoid f(int x) {\n  if (x == 1) { g(); }\n  else {\n    if (x == 1) { g(); }\n  }\n}\n",
     "t.c(5):" OR14_3, 1},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(int x) { if (x == 1 && x == 2) { g(); } }\n",
     "t.c(2):" OR14_3, 1},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(int x) { if (x > 3 || x < 5) { g(); } }\n",
     "t.c(2):" OR14_3, 1},
    {"--misra2012_apply=14.3", "void g(void);\nvoid f(int x) { if (x > 3 && x < 5) { g(); } }\n", "", 0},
    {"--misra2012_apply=14.3", "int f(void) { return 1 ? 2 : 3; }\n", "t.c(1):" OR14_3, 1},
    {"--misra2012_apply=14.3", "int f(int x) { return x > 0 ? 2 : 3; }\n", "", 0},
    {"--misra2012_apply=14.3", "int f(int x) {\n  return x > 5 ?\n    (x > 3 ? 1 : 2) : 3;\n}\n",
     "t.c(3):" OR14_3, 1},
    {"--misra2012_apply=14.3", "int f(int x) {\n  return x > 5 ? 1 :\n    (x > 7 ? 2 : 3);\n}\n",
     "t.c(3):" OR14_3, 1},
    {"--misra2012_apply=14.3", "int f(int x) { return x > 5 ? (x > 7 ? 1 : 2) : 3; }\n", "", 0},
    // 8.13: pointers whose objects are only read.
    {"--misra2012_apply=8.13", "int f(int *p) { return *p; }\n", "t.c(1):" OR8_13, 1},
    {"--misra2012_apply=8.13", "int f(const int *p) { return *p; }\n", "", 0},
    {"--misra2012_apply=8.13", "void f(int *p) { *p = 1; }\n", "", 0},
    {"--misra2012_apply=8.13", "void f(int *p) { p[2]++; }\n", "", 0},
    {"--misra2012_apply=8.13", "struct S { int a; };\nvoid f(struct S *s) { s->a = 1; }\n", "", 0},
    {"--misra2012_apply=8.13", "void g(int *q);\nvoid f(int *p) { g(p); }\n", "", 0},
    {"--misra2012_apply=8.13", "void g(const int *q);\nvoid f(int *p) { g(p); }\n",
     "t.c(2):" OR8_13, 1},
    {"--misra2012_apply=8.13", "int f(int x) { int *p = &x; return *p; }\n", "t.c(1):" OR8_13, 1},
    {"--misra2012_apply=8.13", "void f(int *p) { int *q; q = p; *q = 0; }\n", "", 0},
    {"--misra2012_apply=8.13", "void g(int **q);\nvoid f(int *p) { g(&p); }\n", "", 0},
    // Without the options, nothing.
    {"", "int f(int *p) { if (1) { return p == 0; } return *p; }\n", "", 0},
};
// Without this line the TEST_P has no instances and none of the rows would run.
INSTANTIATE_TEST_SUITE_P(Operands2012, MisraOperandRules, ::testing::ValuesIn(operand_rule_cases));

#undef OPERAND_RULE
#undef OR8_13
#undef OR12_1
#undef OR12_2
#undef OR10_1
#undef OR10_3
#undef OR11_7
#undef OR11_9
#undef OR11_8
#undef OR14_3

} // namespace
