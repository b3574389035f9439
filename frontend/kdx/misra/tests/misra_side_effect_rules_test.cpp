// MISRA rules on the comma operator, side effects and their order, conditions, discarded
// values, unused call results and pointer arithmetic, through qkfront: each snippet with its rule
// enabled gives its report lines; its compliant twin gives none.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const side_effect_2012_options = "--cpu=qk500 --no_code_gen -m --c99 ";
// MISRA-C:2004 checking runs in C89 mode.
const char *const side_effect_2004_options = "--cpu=qk500 --no_code_gen -m ";

#define SE12(n, text) "M0523086:Rule " n ": " text "\n"
#define SE12_2_2 SE12("2.2", "the code must not contain dead code")
#define SE12_12_3 SE12("12.3", "the comma operator should not be used")
#define SE12_13_2 SE12("13.2", "a value must not depend on the order of evaluation")
#define SE12_13_3 SE12("13.3", "++ and -- should be the only side effect of their full expression")
#define SE12_13_4 SE12("13.4", "the result of an assignment should not be used")
#define SE12_13_5 SE12("13.5", "the right operand of && or || must not have side effects")
#define SE12_14_4 SE12("14.4", "a controlling expression must be essentially Boolean")
#define SE12_17_7 SE12("17.7", "the value returned by a function of non-void type must be used")
#define SE12_18_4 SE12("18.4", "the operators +, -, += and -= should not be applied to pointers")
#define SE04(n, text) "M0523028:Rule " n ": " text "\n"
#define SE04_12_10 SE04("12.10", "the comma operator must not be used")
#define SE04_13_1 SE04("13.1", "an assignment must not be used in a Boolean-valued expression")
#define SE04_13_2 SE04("13.2", "a test against zero should be explicit unless the operand is Boolean")
#define SE04_13_3 SE04("13.3", "floating expressions must not be tested for equality")
#define SE04_13_4                                                                             \
  SE04("13.4", "the controlling expression of a for statement must not use floating objects")
#define SE04_14_2 SE04("14.2", "a statement that is not null must have a side effect")

class MisraSideEffectRules2012 : public ::testing::TestWithParam<a_message_case> {};
TEST_P(MisraSideEffectRules2012, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), side_effect_2012_options);
}

const a_message_case side_effect_2012_cases[] = {
    // 12.3: every comma operator outside constant expressions; a comma of an argument list
    // or of an initializer list is no operator.
    {"--misra2012_apply=12.3", "int f(int a, int b) {\n  return (a, b);\n}\n",
     "t.c(2):" SE12_12_3, 1},
    {"--misra2012_apply=12.3",
     "void f(int n) {\n  int i, j;\n  for (i = 0, j = n; i < j; i++) {\n  }\n}\n",
     "t.c(3):" SE12_12_3, 1},
    {"--misra2012_apply=12.3", "int g(int, int);\nint a[2] = {1, 2};\nint f(void) { return g(1, 2); }\n",
     "", 0},
    // 13.2: an object modified and read, or modified twice, without a sequence point.
    {"--misra2012_apply=13.2", "void f(int i) {\n  i = i++;\n}\n", "t.c(2):" SE12_13_2, 1},
    {"--misra2012_apply=13.2", "int g(int, int);\nint f(int i) {\n  return g(i, i++);\n}\n",
     "t.c(3):" SE12_13_2, 1},
    {"--misra2012_apply=13.2", "int g(int, int);\nint f(int i, int j) {\n  return g(i, j++);\n}\n",
     "", 0},
    {"--misra2012_apply=13.2", "void f(int i) {\n  i = i + 1;\n  (void)i;\n}\n", "", 0},
    // 13.3: an increment or decrement with any other side effect in the full expression.
    {"--misra2012_apply=13.3", "void f(int a, int b) {\n  a++ + b++;\n}\n", "t.c(2):" SE12_13_3, 1},
    {"--misra2012_apply=13.3", "void f(int *p, int i) {\n  p[i++] = 0;\n}\n", "t.c(2):" SE12_13_3,
     1},
    {"--misra2012_apply=13.3", "int g(int);\nint f(int i) {\n  return g(i++);\n}\n",
     "t.c(3):" SE12_13_3, 1},
    {"--misra2012_apply=13.3", "int f(int *p, int i) {\n  i++;\n  return p[i];\n}\n", "", 0},
    {"--misra2012_apply=13.3", "int f(int *p, int i) {\n  return p[i++];\n}\n", "", 0},
    // 13.4: an assignment whose value is used; the assignment of an expression statement (or
    // of either side of its comma) is not.
    {"--misra2012_apply=13.4", "int a, b;\nvoid f(void) {\n  if (a = b) {\n  }\n}\n",
     "t.c(3):" SE12_13_4, 1},
    {"--misra2012_apply=13.4", "int a, b;\nvoid f(int c) {\n  a = b = c;\n}\n",
     "t.c(3):" SE12_13_4, 1},
    {"--misra2012_apply=13.4", "int a;\nint f(int b) {\n  int x = a = b;\n  return x;\n}\n",
     "t.c(3):" SE12_13_4, 1},
    {"--misra2012_apply=13.4", "int f(int a) {\n  return a += 1;\n}\n", "t.c(2):" SE12_13_4, 1},
    {"--misra2012_apply=13.4", "int a, b;\nvoid f(void) {\n  a = b;\n  a = 1, b = 2;\n}\n", "", 0},
    {"--misra2012_apply=13.4", "void f(int a, int b) {\n  if (a == b) {\n  }\n}\n", "", 0},
    // 13.5: a right operand of && or || with side effects.
    {"--misra2012_apply=13.5", "int g(void);\nint f(int a) {\n  return a && g();\n}\n",
     "t.c(3):" SE12_13_5, 1},
    {"--misra2012_apply=13.5", "volatile int v = 0;\nint f(int a) {\n  return a || v;\n}\n",
     "t.c(3):" SE12_13_5, 1},
    {"--misra2012_apply=13.5", "int g(void);\nint f(int a) {\n  return g() && a;\n}\n", "", 0},
    // 2.2: an expression statement, or the left operand of a comma, without any effect; a
    // cast to void is a deliberate discard.
    {"--misra2012_apply=2.2", "void f(int a, int b) {\n  a == b;\n}\n", "t.c(2):" SE12_2_2, 1},
    {"--misra2012_apply=2.2", "void f(int a) {\n  a + 1;\n}\n", "t.c(2):" SE12_2_2, 1},
    {"--misra2012_apply=2.2", "int f(int a, int b) {\n  return (a, b);\n}\n", "t.c(2):" SE12_2_2,
     1},
    {"--misra2012_apply=2.2", "void f(int a) {\n  (void)a;\n}\n", "", 0},
    {"--misra2012_apply=2.2", "int f(int a, int b) {\n  return (a++, b);\n}\n", "", 0},
    // 14.4: every controlling expression must be essentially Boolean.
    {"--misra2012_apply=14.4", "void f(int a) {\n  if (a) {\n  }\n}\n", "t.c(2):" SE12_14_4, 1},
    {"--misra2012_apply=14.4", "void f(int a) {\n  do {\n  } while (1);\n}\n",
     "t.c(3):" SE12_14_4, 1},
    {"--misra2012_apply=14.4", "int *g(void);\nvoid f(void) {\n  while (g()) {\n  }\n}\n",
     "t.c(3):" SE12_14_4, 1},
    {"--misra2012_apply=14.4",
     "_Bool b;\nvoid f(int a) {\n  if (a != 0 && b) {\n  }\n  for (; a < 3; a++) {\n  }\n"
     "  while (b) {\n  }\n}\n",
     "", 0},
    // 17.7: a call of a function returning a value, as a statement.
    {"--misra2012_apply=17.7", "int g(void);\nvoid f(void) {\n  g();\n}\n", "t.c(3):" SE12_17_7, 1},
    {"--misra2012_apply=17.7", "int g(void);\nvoid f(void) {\n  (void)g();\n}\n", "", 0},
    {"--misra2012_apply=17.7", "void g(void);\nvoid f(void) {\n  g();\n}\n", "", 0},
    {"--misra2012_apply=17.7",
     "int g(void);\nvoid f(void) {\n  int i;\n  for (i = 0; i < 2; g()) {\n  }\n}\n",
     "t.c(4):" SE12_17_7, 1},
    // 18.4: + and - between a pointer (or array) and an integer, += and -= on a pointer;
    // subscripts, ++ and pointer differences are not reported.
    {"--misra2012_apply=18.4", "int *f(int *p) {\n  return p + 1;\n}\n", "t.c(2):" SE12_18_4, 1},
    {"--misra2012_apply=18.4", "int *f(int *p) {\n  return 1 + p;\n}\n", "t.c(2):" SE12_18_4, 1},
    {"--misra2012_apply=18.4", "int a[4];\nint *f(void) {\n  return a + 1;\n}\n",
     "t.c(3):" SE12_18_4, 1},
    {"--misra2012_apply=18.4", "void f(int *p) {\n  p -= 2;\n  (void)p;\n}\n", "t.c(2):" SE12_18_4,
     1},
    {"--misra2012_apply=18.4",
     "int f(int *p, int *q) {\n  p++;\n  return p[1] + (int)(p - q);\n}\n", "", 0},
    {"--misra2012_apply=18.4", "void f(int a) {\n  a += 2;\n  (void)a;\n}\n", "", 0},
};
INSTANTIATE_TEST_SUITE_P(SideEffects2012, MisraSideEffectRules2012,
                         ::testing::ValuesIn(side_effect_2012_cases));

class MisraSideEffectRules2004 : public ::testing::TestWithParam<a_message_case> {};
TEST_P(MisraSideEffectRules2004, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), side_effect_2004_options);
}

const a_message_case side_effect_2004_cases[] = {
    // 12.10: every comma operator.
    {"--misra2004_apply=12.10", "int f(int a, int b) {\n  return (a, b);\n}\n",
     "t.c(2):" SE04_12_10, 1},
    {"--misra2004_apply=12.10", "int g(int, int);\nint f(void) {\n  return g(1, 2);\n}\n", "", 0},
    // 13.1: an assignment as a condition or as an operand of a comparison.
    {"--misra2004_apply=13.1", "int a;\nvoid f(int b) {\n  if (a = b) {\n  }\n}\n",
     "t.c(3):" SE04_13_1, 1},
    {"--misra2004_apply=13.1", "int a;\nvoid f(int b) {\n  if ((a = b) != 0) {\n  }\n}\n",
     "t.c(3):" SE04_13_1, 1},
    {"--misra2004_apply=13.1", "void f(int a, int b) {\n  a = b;\n  if (a != 0) {\n  }\n}\n", "",
     0},
    // 13.2: a condition that is not essentially Boolean.
    {"--misra2004_apply=13.2", "void f(int a) {\n  while (a) {\n  }\n}\n", "t.c(2):" SE04_13_2, 1},
    {"--misra2004_apply=13.2", "int f(int a, int b) {\n  return a && b;\n}\n",
     "t.c(2):" SE04_13_2 "t.c(2):" SE04_13_2, 1},
    {"--misra2004_apply=13.2", "void f(int a) {\n  while (a != 0) {\n  }\n}\n", "", 0},
    // 13.3: floating operands of == and !=; relational operators may compare them.
    {"--misra2004_apply=13.3", "int f(float x, float y) {\n  return x == y;\n}\n",
     "t.c(2):" SE04_13_3, 1},
    {"--misra2004_apply=13.3", "int f(double x) {\n  return x != 0.0;\n}\n", "t.c(2):" SE04_13_3,
     1},
    {"--misra2004_apply=13.3", "int f(float x, float y) {\n  return x < y;\n}\n", "", 0},
    // 13.4: a floating value anywhere in the condition of a for statement.
    {"--misra2004_apply=13.4", "void f(float x) {\n  for (; x < 3.0f; x += 1.0f) {\n  }\n}\n",
     "t.c(2):" SE04_13_4, 1},
    {"--misra2004_apply=13.4", "void f(float x, int i) {\n  for (; (int)x < i; i++) {\n  }\n}\n",
     "t.c(2):" SE04_13_4, 1},
    {"--misra2004_apply=13.4",
     "void f(float x, float *p) {\n  for (; p != 0; p++) {\n  }\n  while (x < 1.0f) {\n  }\n}\n",
     "", 0},
    // 14.2: an expression statement without side effect.
    {"--misra2004_apply=14.2", "void f(int a, int b) {\n  a == b;\n}\n", "t.c(2):" SE04_14_2, 1},
    {"--misra2004_apply=14.2", "int g(void);\nvoid f(void) {\n  g();\n}\n", "", 0},
};
INSTANTIATE_TEST_SUITE_P(SideEffects2004, MisraSideEffectRules2004,
                         ::testing::ValuesIn(side_effect_2004_cases));

#undef SE12
#undef SE12_2_2
#undef SE12_12_3
#undef SE12_13_2
#undef SE12_13_3
#undef SE12_13_4
#undef SE12_13_5
#undef SE12_14_4
#undef SE12_17_7
#undef SE12_18_4
#undef SE04
#undef SE04_12_10
#undef SE04_13_1
#undef SE04_13_2
#undef SE04_13_3
#undef SE04_13_4
#undef SE04_14_2

} // namespace
