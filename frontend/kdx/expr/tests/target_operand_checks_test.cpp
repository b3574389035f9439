// The families' operator and call checks as a user sees them: GKP operators refused on
// integers and long long (3098), the VT TFU option (3129) and the VT endian address
// warning (3064), through qkfront's messages and exit codes.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks that operators, runtime routines and address expressions are accepted or refused
// according to the processor family chosen on the command line. Each row is a named source with
// its options, expected lines and exit code, and the parameterized test hands it to
// expect_messages. Most refusals are paired with a row, or with lines in the same source, that
// must stay silent, so a check that reports too much fails as well as one that reports too little.
struct a_target_operand_case {
  const char *name;
  // The options in a row must name the processor, because the option string shared by the table
  // has none. This lets one table cover several families.
  a_message_case run;
};

// Exit codes follow the worst message: 0 for none, 1 for warnings alone, 2 once there is an error.
// The type in a GKP message is the one the operation is done in: in a = a - y, int a is converted
// to long long, so "long long" is expected. For x < y it is the operands' type, not the int
// result. The two TFU version rows share one source and swap the refused routine: v1 refuses
// __sinfx, v2 refuses __init_tfu. In the unreferenced row, "other" proves that the warning is
// active while the TFU routines stay silent.
const a_target_operand_case target_operand_cases[] = {
    // GKP: % on integers; every arithmetic, shift and comparison operator on long long.
    {"GkpRemainderOfIntegers",
     {"--cpu=gkp-y7b", "int a, b;\nint f(void) { return a % b; }\nvoid g(void) { a %= 3; }\n",
      "t.c(2):E0523098:\"int\" type operator \"%\" is not allowed\n"
      "t.c(3):E0523098:\"int\" type operator \"%=\" is not allowed\n",
      2}},
    {"GkpIntegerOperatorsOtherThanRemainderPass",
     {"--cpu=gkp-y7b",
      "int a, b; unsigned char c;\n"
      "int f(void) { a++; --b; a += b; a <<= 1; return -a * b / (c + 1) - (a >> 2) + (a < b) + (a == b); }\n",
      "", 0}},
    {"GkpLongLongOperators",
     {"--cpu=gkp-y7b",
      "long long x, y; unsigned long long u;\n"
      "void f(void) {\n"
      "  x = x + y;\n"     // 3
      "  x = y * 2;\n"     // 4
      "  x = -y;\n"        // 5
      "  u++;\n"           // 6
      "  --u;\n"           // 7
      "  x += 1;\n"        // 8
      "  x = u << 1;\n"    // 9
      "  x = (x < y);\n"   // 10
      "  x = (u != 0);\n"  // 11
      "}\n",
      "t.c(3):E0523098:\"long long\" type operator \"+\" is not allowed\n"
      "t.c(4):E0523098:\"long long\" type operator \"*\" is not allowed\n"
      "t.c(5):E0523098:\"long long\" type operator \"-\" is not allowed\n"
      "t.c(6):E0523098:\"unsigned long long\" type operator \"++\" is not allowed\n"
      "t.c(7):E0523098:\"unsigned long long\" type operator \"--\" is not allowed\n"
      "t.c(8):E0523098:\"long long\" type operator \"+=\" is not allowed\n"
      "t.c(9):E0523098:\"unsigned long long\" type operator \"<<\" is not allowed\n"
      "t.c(10):E0523098:\"long long\" type operator \"<\" is not allowed\n"
      "t.c(11):E0523098:\"unsigned long long\" type operator \"!=\" is not allowed\n",
      2}},
    {"GkpLongLongBitwiseAndPlainAssignmentPass",
     {"--cpu=gkp-y7b",
      "long long x, y;\nvoid f(void) { x |= 1; x &= y; x ^= y; x = y; x = x & y | ~y; }\n", "",
      0}},
    {"GkpLongLongWhenOnlyTheRightOperandIsWide",
     {"--cpu=gkp-y7b", "long long y; int a;\nvoid f(void) { a = a - y; }\n",
      "t.c(2):E0523098:\"long long\" type operator \"-\" is not allowed\n", 2}},
    {"OtherFamiliesKeepTheOperators",
     {"--cpu=qk500", "long long x; int a;\nvoid f(void) { x = x * 3 + a % 5; x %= 2; }\n", "",
      0}},

    // VT: the runtime routines that need the TFU unit.
    {"VtTfuRoutineWithoutTheOption",
     {"--cpu=vt600", "float __sincosf(float);\nfloat f(float v) { return __sincosf(v); }\n",
      "t.c(2):E0523129:\"-tfu\" option is necessary for use of \"__sincosf\"\n", 2}},
    {"VtTfuVersionTwoRoutineUnderVersionOne",
     {"--cpu=vt600 --tfu --tfu_version=v1",
      "int __sinfx(int);\nvoid __init_tfu(void);\nint f(int v) { __init_tfu(); return __sinfx(v); }\n",
      "t.c(3):E0523129:\"-tfu_version=v2\" option is necessary for use of \"__sinfx\"\n", 2}},
    {"VtTfuVersionOneRoutineUnderVersionTwo",
     {"--cpu=vt600 --tfu --tfu_version=v2",
      "int __sinfx(int);\nvoid __init_tfu(void);\nint f(int v) { __init_tfu(); return __sinfx(v); }\n",
      "t.c(3):E0523129:\"-tfu_version=v1\" option is necessary for use of \"__init_tfu\"\n", 2}},
    {"VtTfuRoutineOfEitherVersionWithTheOption",
     {"--cpu=vt600 --tfu --tfu_version=v2",
      "float __inline_sinf(float);\nfloat f(float v) { return __inline_sinf(v); }\n", "", 0}},
    {"VtTfuRoutinesAreNeverReportedUnreferenced",
     {"--cpu=vt600 --tfu",
      "static float __sincosf(float v) { return v; }\nstatic void __init_tfu(void) {}\n"
      "static int other(int v) { return v; }\n",
      "t.c(3):W0520177:Function \"other\" was declared but never referenced\n", 1}},
    {"TfuRoutinesOutsideVtAreOrdinary",
     {"--cpu=qk500", "float __sincosf(float);\nfloat f(float v) { return __sincosf(v); }\n",
      "", 0}},

    // VT: arrays and addresses of 8-byte objects in a section of the other byte order.
    {"VtEndianAddressOfWideObjects",
     {"--cpu=vt600",
      "#pragma endian big\n"
      "double d; long long a[4]; struct s { double m; int i; } s;\n"
      "#pragma endian\n"
      "double near_d;\n"
      "void *f(int n) {\n"
      "  void *p = &d;\n"           // 6: address taken
      "  p = &a[n];\n"              // 7: array
      "  p = &s.m;\n"               // 8: member's address
      "  p = &s.i;\n"               // 9: 4-byte member
      "  p = &near_d;\n"            // 10: default byte order
      "  return d + s.m > 0 ? p : 0;\n" // 11: values are read, no address
      "}\n",
      "t.c(6):W0523064:Address taken \"d\". It may cause an upset endian indirect reference\n"
      "t.c(7):W0523064:Address taken \"a\". It may cause an upset endian indirect reference\n"
      "t.c(8):W0523064:Address taken \"m\". It may cause an upset endian indirect reference\n",
      1}},
};

// The fixture holds no state, so rows do not depend on each other or on their order.
class TargetOperandChecks : public ::testing::TestWithParam<a_target_operand_case> {};

TEST_P(TargetOperandChecks, GiveTheFamilysMessagesAndExitCode) {
  // Unlike a row's own options, these apply to every family in the table. A processor option added
  // here would compete with the one each row already gives.
  expect_messages(GetParam().run, "--no_code_gen -m ");
}

// ValuesIn takes every element of the array, so a new row becomes a test without any change here.
INSTANTIATE_TEST_SUITE_P(Table, TargetOperandChecks, ::testing::ValuesIn(target_operand_cases),
                         [](const ::testing::TestParamInfo<a_target_operand_case> &info) {
                           // Row names have to be unique across all the families in the table,
                           // since they alone tell the generated tests apart. The family prefix,
                           // as in GkpLongLongOperators, helps with that and lets a test filter
                           // pick out one family.
                           return std::string(info.param.name);
                         });

} // namespace
