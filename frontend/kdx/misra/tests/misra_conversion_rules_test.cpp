// MISRA C:2012 pointer-conversion rules 11.1 to 11.6 through qkfront: casts, the implicit
// conversions of assignments, initializers, arguments and returns, and the conversion of
// operands to a common type. Each snippet with its rule enabled gives its report lines; its
// compliant twin gives none.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const conversion_rule_options = "--cpu=qk500 --no_code_gen -m --c99 ";

#define CONV_RULE(n, text) "M0523086:Rule " n ": " text "\n"
#define CR11_1 CONV_RULE("11.1", "a function pointer must not be converted to any other type")
#define CR11_2                                                                                 \
  CONV_RULE("11.2", "a pointer to an incomplete type must not be converted to any other type")
#define CR11_3                                                                                 \
  CONV_RULE("11.3", "a pointer to one object type must not be cast to a pointer to another")
#define CR11_4 CONV_RULE("11.4", "a pointer should not be converted to or from an integer")
#define CR11_5                                                                                 \
  CONV_RULE("11.5", "a pointer to void should not be converted to a pointer to an object")
#define CR11_6                                                                                 \
  CONV_RULE("11.6", "a pointer to void must not be cast to or from an arithmetic type")

class MisraConversionRules : public ::testing::TestWithParam<a_message_case> {};

TEST_P(MisraConversionRules, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), conversion_rule_options);
}

const a_message_case conversion_rule_cases[] = {
    // 11.1: a function pointer converted to anything but a compatible function pointer (or
    // void); a null pointer constant may become a function pointer.
    {"--misra2012_apply=11.1", "void g(void);\nvoid *f(void) { return (void *)g; }\n",
     "t.c(2):" CR11_1, 1},
    {"--misra2012_apply=11.1", "void g(void);\nvoid f(void) { (void)g; }\n", "", 0},
    {"--misra2012_apply=11.1",
     "void g(void);\nvoid f(void) {\n  void (*p)(void) = g;\n  void *v = p;\n  (void)v;\n}\n",
     "t.c(4):" CR11_1, 1},
    {"--misra2012_apply=11.1",
     "void g(void);\nvoid f(void) {\n  void (*p)(void) = g;\n  void (*q)(void) = 0;\n"
     "  (void)p; (void)q;\n}\n",
     "", 0},
    {"--misra2012_apply=11.1",
     "int g(int);\ntypedef void (*fn)(void);\nfn f(void) { return (fn)g; }\n", "t.c(3):" CR11_1,
     1},
    {"--misra2012_apply=11.1", "void f(unsigned long a) {\n  void (*p)(void) = (void (*)(void))a;\n"
                               "  (void)p;\n}\n",
     "t.c(2):" CR11_1, 1},
    // An argument converted to the parameter type.
    {"--misra2012_apply=11.1", "void g(void);\nvoid take(void *p);\nvoid f(void) { take(g); }\n",
     "t.c(3):" CR11_1, 1},
    // 11.2: a pointer to an incomplete type converted to another type; a null pointer
    // constant may become one.
    {"--misra2012_apply=11.2", "struct S;\nvoid *f(struct S *s) { return s; }\n", "t.c(2):" CR11_2,
     1},
    {"--misra2012_apply=11.2", "struct S;\nstruct S *f(void) { return 0; }\n", "", 0},
    {"--misra2012_apply=11.2",
     "struct S;\nstruct T;\nstruct T *f(struct S *s) { return (struct T *)s; }\n",
     "t.c(3):" CR11_2, 1},
    {"--misra2012_apply=11.2", "struct S;\nstruct S *f(struct S *s) { return (struct S *)s; }\n",
     "", 0},
    // 11.3: casts between pointers to different object types, except to a character type.
    {"--misra2012_apply=11.3", "long *f(int *p) { return (long *)p; }\n", "t.c(1):" CR11_3, 1},
    {"--misra2012_apply=11.3", "unsigned char *f(int *p) { return (unsigned char *)p; }\n", "", 0},
    {"--misra2012_apply=11.3", "const int *f(int *p) { return (const int *)p; }\n", "", 0},
    {"--misra2012_apply=11.3", "int *f(char *p) { return (int *)p; }\n", "t.c(1):" CR11_3, 1},
    // 11.4: between an object pointer and an integer, the null pointer constant excepted.
    {"--misra2012_apply=11.4", "unsigned long f(int *p) { return (unsigned long)p; }\n",
     "t.c(1):" CR11_4, 1},
    {"--misra2012_apply=11.4", "int *f(void) { return (int *)0x1000u; }\n", "t.c(1):" CR11_4, 1},
    {"--misra2012_apply=11.4", "int *f(void) { return (int *)0; }\n", "", 0},
    {"--misra2012_apply=11.4", "void f(void) { int *p; p = 0; (void)p; }\n", "", 0},
    // 11.5: a pointer to void to a pointer to an object, in casts and implicit conversions.
    {"--misra2012_apply=11.5", "int *f(void *v) { return v; }\n", "t.c(1):" CR11_5, 1},
    {"--misra2012_apply=11.5", "int *f(void *v) { return (int *)v; }\n", "t.c(1):" CR11_5, 1},
    {"--misra2012_apply=11.5", "void *f(int *p) { return p; }\n", "", 0},
    {"--misra2012_apply=11.5", "void f(void *v) {\n  int *p = v;\n  (void)p;\n}\n",
     "t.c(2):" CR11_5, 1},
    {"--misra2012_apply=11.5", "void f(void) {\n  int *p = (void *)0;\n  (void)p;\n}\n", "", 0},
    // The operand converted to the common pointer type of a conditional.
    {"--misra2012_apply=11.5", "int *f(int c, int *p, void *v) { return c ? p : v; }\n",
     "t.c(1):" CR11_5, 1},
    // 11.6: between a pointer to void and an arithmetic type (casts only).
    {"--misra2012_apply=11.6", "unsigned long f(void *v) { return (unsigned long)v; }\n",
     "t.c(1):" CR11_6, 1},
    {"--misra2012_apply=11.6", "void *f(unsigned long a) { return (void *)a; }\n",
     "t.c(1):" CR11_6, 1},
    {"--misra2012_apply=11.6", "void *f(void) { return (void *)0; }\n", "", 0},
    // All of them at once: each conversion gives only its own rules.
    {"--misra2012_apply=11.1,11.2,11.3,11.4,11.5,11.6",
     "void g(void);\nvoid f(int *p, void *v) {\n  int *q = (int *)v;\n  long *l = (long *)p;\n"
     "  void *w = (void *)g;\n  (void)q; (void)l; (void)w;\n}\n",
     "t.c(3):" CR11_5 "t.c(4):" CR11_3 "t.c(5):" CR11_1, 1},
    // 11.3 and 11.6 are required rules: the required set reports them, 11.4 (advisory) not.
    {"--misra2012_required",
     "void f(int *p, unsigned long a) {\n  long *l = (long *)p;\n  void *v = (void *)a;\n"
     "  int *q = (int *)a;\n  (void)l; (void)v; (void)q;\n}\n",
     "t.c(1):M0523086:Rule 8.4: a compatible declaration must be visible where an external object "
     "or function is defined\n"
     "t.c(2):" CR11_3 "t.c(3):" CR11_6, 1},
    // MISRA-C:2004 checking alone reports none of these.
    {"--misra2004_all", "int *f(void *v) { return v; }\n", "", 0},
};
INSTANTIATE_TEST_SUITE_P(Conversions2012, MisraConversionRules,
                         ::testing::ValuesIn(conversion_rule_cases));

// One cast at line 8 after a fixed set of declarations, under rules 11.3 and 11.6: the rules
// it breaks (each reported at the cast's type), or none.
const char *const cast_declarations =
    "typedef int myint;\nenum E { A, B };\nstruct S { int x; } *sp;\nstruct T { int x; };\n"
    "int *p; const int *cp; volatile int *vp; void *v; char *chp; int (*pa)[3];\n"
    "unsigned long ul; char c;\nvoid f(void) {\n";

struct a_cast_case {
  const char *cast;     // the parenthesised type and its operand
  const char *expected; // the report lines of line 8
};

class MisraCastRules : public ::testing::TestWithParam<a_cast_case> {};

TEST_P(MisraCastRules, ReportTheBrokenRulesAtTheCast) {
  std::string source = std::string(cast_declarations) + "  (void)(" + GetParam().cast + ");\n}\n";
  std::string expected = GetParam().expected;
  a_message_case c = {"--misra2012_apply=11.3,11.6", source.c_str(), expected.c_str(),
                      expected.empty() ? 0 : 1};
  expect_messages(c, conversion_rule_options);
}

const a_cast_case cast_rule_cases[] = {
    // 11.3: pointers to object types that are not compatible.
    {"(long *)p", "t.c(8):" CR11_3},
    {"(unsigned int *)p", "t.c(8):" CR11_3},
    {"(struct T *)sp", "t.c(8):" CR11_3},
    {"(int (*)[4])pa", "t.c(8):" CR11_3},
    {"(int *)chp", "t.c(8):" CR11_3},
    // Pointers to incomplete types are left to 11.2.
    {"(struct U *)p", ""},
    {"(long *)(struct U *)0", ""},
    {"(const long *)cp", "t.c(8):" CR11_3},
    // A character type may alias any object, qualified or not.
    {"(char *)p", ""},
    {"(signed char *)p", ""},
    {"(unsigned char *)p", ""},
    {"(const volatile unsigned char *)cp", ""},
    // Compatible pointed types: through typedefs, the same tag, an array of unknown bound,
    // the enumeration's own integer type.
    {"(myint *)p", ""},
    {"(struct S *)sp", ""},
    {"(int (*)[])pa", ""},
    {"(enum E *)p", ""},
    // Qualifiers alone differ.
    {"(const int *)p", ""},
    {"(int *)cp", ""},
    {"(volatile int *)p", ""},
    {"(int *)vp", ""},
    // To and from pointers to void are other rules' concern (11.5), as are integers (11.4).
    {"(int *)v", ""},
    {"(void *)p", ""},
    {"(unsigned long)p", ""},
    {"(int *)ul", ""},
    // 11.6: a pointer to void and an arithmetic type, either way.
    {"(unsigned long)v", "t.c(8):" CR11_6},
    {"(_Bool)v", "t.c(8):" CR11_6},
    {"(enum E)v", "t.c(8):" CR11_6},
    {"(char)v", "t.c(8):W0520767:Conversion from pointer to smaller integer\nt.c(8):" CR11_6},
    {"(void *)ul", "t.c(8):" CR11_6},
    {"(const void *)ul", "t.c(8):" CR11_6},
    {"(void *)c", "t.c(8):" CR11_6},
    {"(void *)B", "t.c(8):" CR11_6},
    // A null pointer constant may become a pointer to void, in any spelling.
    {"(void *)0", ""},
    {"(void *)0u", ""},
    {"(void *)'\\0'", ""},
    {"(void *)(1 - 1)", ""},
    {"(const void *)0", ""},
    // The exception is only for that direction: a null pointer made an integer is reported.
    {"(int)(void *)0", "t.c(8):" CR11_6},
    // Each cast of a chain is checked by itself.
    {"(long *)(void *)p", ""},
    {"(void *)(unsigned long)v", "t.c(8):" CR11_6 "t.c(8):" CR11_6},
};
INSTANTIATE_TEST_SUITE_P(Casts2012, MisraCastRules, ::testing::ValuesIn(cast_rule_cases));

// Under a near/far memory model a cast that takes a far object's pointer to a near one
// breaks 11.3 even to a character type, 11.2 between pointers to one incomplete type and
// 11.1 between pointers to one function type.
const char *const near_far_options = "--cpu=n22d --no_code_gen -m --c99 ";
const char *const near_far_declarations =
    "int _far *fp;\nint _near *np;\nstruct S;\nstruct S _far *fsp;\n"
    "typedef void fn(void); fn _far *ffp;\nvoid f(void) {\n";

class MisraNearFarCasts : public ::testing::TestWithParam<a_cast_case> {};

TEST_P(MisraNearFarCasts, ReportANarrowedPointer) {
  std::string source = std::string(near_far_declarations) + "  (void)(" + GetParam().cast + ");\n}\n";
  std::string expected = GetParam().expected;
  a_message_case c = {"--misra2012_apply=11.1,11.2,11.3", source.c_str(), expected.c_str(),
                      expected.empty() ? 0 : 1};
  expect_messages(c, near_far_options);
}

const a_cast_case near_far_cases[] = {
    {"(int _near *)fp", "t.c(7):" CR11_3},
    {"(int *)fp", "t.c(7):" CR11_3},
    {"(char _near *)fp", "t.c(7):" CR11_3},
    {"(struct S _near *)fsp", "t.c(7):" CR11_2},
    {"(int _far *)fp", ""},
    {"(int _far *)np", ""},
    {"(char _far *)fp", ""},
    {"(struct S _far *)fsp", ""},
    {"(fn _near *)ffp", "t.c(7):" CR11_1},
    {"(fn _far *)ffp", ""},
};
INSTANTIATE_TEST_SUITE_P(NearFar2012, MisraNearFarCasts, ::testing::ValuesIn(near_far_cases));

// The essential rank of a bit field read as an lvalue is that of its width: up to 8 bits a
// character rank, up to 16 bits a short rank, wider ones keep the rank of their type.
#define CR10_3                                                                                 \
  CONV_RULE("10.3", "a value must not be assigned to a narrower essential type or another category")
#define CR10_4                                                                                 \
  CONV_RULE("10.4", "both operands of the usual arithmetic conversions must have the same category")

const char *const bit_field_declarations =
    "struct S { unsigned int b : 4; unsigned int w : 12; unsigned int x : 20; int sb : 5; } s;\n"
    "unsigned char c;\nunsigned short us;\nsigned char sc;\n";

class MisraBitFieldRank : public ::testing::TestWithParam<a_message_case> {};

TEST_P(MisraBitFieldRank, FollowsTheWidth) {
  a_message_case c = GetParam();
  std::string source = std::string(bit_field_declarations) + c.source;
  c.source = source.c_str();
  expect_messages(c, conversion_rule_options);
}

const a_message_case bit_field_rank_cases[] = {
    {"--misra2012_apply=10.3", "void f(void) { c = s.b; }\n", "", 0},
    {"--misra2012_apply=10.3", "void f(struct S *p) { c = p->b; }\n", "", 0},
    {"--misra2012_apply=10.3", "void f(void) { sc = s.sb; }\n", "", 0},
    {"--misra2012_apply=10.3", "void f(void) { us = s.w; }\n", "", 0},
    {"--misra2012_apply=10.3", "void f(void) { c = s.w; }\n", "t.c(5):" CR10_3, 1},
    {"--misra2012_apply=10.3", "void f(void) { us = s.x; }\n", "t.c(5):" CR10_3, 1},
    // The category stays: a signed bit field is still not unsigned.
    {"--misra2012_apply=10.3", "void f(void) { c = s.sb; }\n", "t.c(5):" CR10_3, 1},
    {"--misra2012_apply=10.4", "unsigned f(void) { return s.b + 1u; }\n", "", 0},
    {"--misra2012_apply=10.4", "int f(void) { return s.b + s.sb; }\n", "t.c(5):" CR10_4, 1},
};
INSTANTIATE_TEST_SUITE_P(Ranks2012, MisraBitFieldRank, ::testing::ValuesIn(bit_field_rank_cases));

#undef CR10_3
#undef CR10_4
#undef CONV_RULE
#undef CR11_1
#undef CR11_2
#undef CR11_3
#undef CR11_4
#undef CR11_5
#undef CR11_6

} // namespace
