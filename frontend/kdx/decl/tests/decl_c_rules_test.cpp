// C declaration rules with a message each: the linkage conflict of an object (a remark that
// leaves the object external when a declaration without storage class is among them),
// declarations without a prototype, a qualified void result, "inline" after a call or
// after a pragma, and a dynamic initialization that cannot be reached.
#include <gtest/gtest.h>

#include <string>

#include "bitcodeconv/tests/conv_support.h"
#include "fe_run.h"

namespace {

struct a_c_rule_case {
  const char *name;
  a_message_case c;
};

class CDeclarationRules : public ::testing::TestWithParam<a_c_rule_case> {};

TEST_P(CDeclarationRules, GiveTheirMessage) { expect_messages(GetParam().c, "--cpu=qk500 -m "); }

#define LINKAGE_CONFLICT(letter) \
  "t.c(2):" letter "0520172:External/internal linkage conflict with previous declaration\n"

const a_c_rule_case c_rule_cases[] = {
    // 172 is a remark, a warning under strict_warnings and an error under strict.
    {"LinkageConflictIsARemark", {"--remarks", "static int s;\nint s;\n", LINKAGE_CONFLICT("M"), 0}},
    {"LinkageConflictUnderStrictWarnings",
     {"--strict_warnings", "static int s;\nint s;\n", LINKAGE_CONFLICT("W"), 1}},
    {"LinkageConflictUnderStrict", {"--strict", "static int s;\nint s;\n", LINKAGE_CONFLICT("E"), 2}},
    {"ExternAfterStaticIsNoConflict",
     {"--remarks", "static int s;\nextern int s;\nint f(void) { return s; }\n", "", 0}},
    // Declarations without a prototype.
    {"DeclarationWithoutPrototype",
     {"--remarks", "int f();\nint g(void);\nint h(int a);\n",
      "t.c(1):M0523076:Function declarations should have prototype\n", 0}},
    {"OldStyleDefinition",
     {"--remarks", "int f(a) int a; { return a; }\n",
      "t.c(1):M0523076:Function declarations should have prototype\n", 0}},
    {"ImplicitDeclarationIsNoPrototypeRemark",
     {"--remarks --no_c99", "int g(void) { return h(); }\n",
      "t.c(1):M0520223:Function \"h\" declared implicitly\n"
      "t.c(1):M0523077:Called function should have prototype\n", 0}},
    // A typedef of a qualified void as the result, under strict.
    {"QualifiedVoidResultUnderStrict",
     {"--strict", "typedef const void CV;\nCV f(void);\nvoid g(void);\n",
      "t.c(2):E0521158:Void return type cannot be qualified\n", 2}},
    {"QualifiedVoidResultOutsideStrict",
     {"", "typedef const void CV;\nCV f(void);\n", "", 0}},
    // "inline" on a routine already called, and on one a pragma made inline already.
    {"InlineAfterCall",
     {"--remarks", "int k(void);\nint use(void) { return k(); }\ninline int k(void) { return 1; }\n",
      "t.c(3):M0520479:Function \"k\" redeclared \"inline\" after being called\n", 0}},
    {"InlineBeforeCall",
     {"--remarks", "int k(void);\ninline int k(void) { return 1; }\nint use(void) { return k(); }\n",
      "", 0}},
    {"InlineAfterPragma",
     {"", "#pragma inline p\nint p(void);\ninline int p(void) { return 2; }\n",
      "t.c(3):E0523006:\"p\" has already been specified by other pragma\n", 2}},
    // An asm function is nonstandard under strict.
    {"AsmFunctionUnderStrict",
     {"--strict --cpu=n22d", "asm int f(void)\n{\n mov r1, r2\n}\n",
      "t.c(1):E0520667:\"asm\" function is nonstandard\n", 2}},
    {"AsmFunctionOutsideStrict", {"--cpu=n22d", "asm int f(void)\n{\n mov r1, r2\n}\n", "", 0}},
    // A dynamic initialization after a return, once for the stretch.
    {"DynamicInitializationInUnreachableCode",
     {"--remarks", "int q(int a) {\n  return a;\n  {\n    int b = a, c = a;\n    return b + c;\n  }\n}\n",
      "t.c(4):M0520185:Dynamic initialization in unreachable code\n", 0}},
    {"ReachableDynamicInitialization",
     {"--remarks", "int q(int a) {\n  int b = a;\n  return b;\n}\n", "", 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, CDeclarationRules, ::testing::ValuesIn(c_rule_cases),
                         [](const ::testing::TestParamInfo<a_c_rule_case> &info) {
                           return std::string(info.param.name);
                         });

// The declarations without storage class make the object external: the unit defines it
// for the others.
TEST(CDeclarationLinkage, StaticThenPlainObjectIsExternal) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, "static int s;\nint s;\nstatic int t;\nextern int t;\n"
                                             "int use(void) { return s + t; }\n");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  expect_ir_patterns(result.ir, {R"(@s = global i32 0)", R"(@t(\.\d+)? = internal global i32 0)"},
                     {R"(@s = internal)"});
}

} // namespace
