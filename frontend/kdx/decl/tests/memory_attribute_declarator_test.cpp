// Near and far memory attributes inside declarators (ZM16 spellings "__near" and
// "__far"): before "*" they qualify what the pointer points to, after it the pointer
// itself; the messages for conflicts, repeats and misplaced attributes.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_memory_attribute_case {
  const char *name;
  a_message_case run;
};

const a_memory_attribute_case memory_attribute_cases[] = {
    {"BeforeTheStarOfANestedDeclarator",
     {"", "int (__far *fp)(int);\nint (__far *ap)[3];\nint __far (*fq)(int);\n", "", 0}},
    {"AfterTheStar", {"", "int * __far p;\nchar __far * __near q;\n", "", 0}},
    {"FarReturnTypeMovesOntoTheFunction", {"", "int __far f(int x) { return x; }\n", "", 0}},
    {"NearWithFarBeforeTheStar",
     {"", "int (__near __far *p);\n",
      "t.c(1):E0520744:Incompatible memory attributes specified\n", 2}},
    {"RepeatedBeforeTheStar",
     {"", "int (__far __far *p);\n",
      "t.c(1):W0520747:Memory attribute specified more than once\n", 1}},
    {"FollowedByANestedDeclarator",
     {"", "int * __far (*p);\n",
      "t.c(1):E0520746:Memory attribute may not be followed by a nested declarator\n", 2}},
};

class MemoryAttributesInDeclarators
    : public ::testing::TestWithParam<a_memory_attribute_case> {};

TEST_P(MemoryAttributesInDeclarators, GiveTheLinesAndExitCode) {
  expect_messages(GetParam().run, "--cpu=zm16_s1 --no_code_gen -m ");
}

INSTANTIATE_TEST_SUITE_P(Zm16, MemoryAttributesInDeclarators,
                         ::testing::ValuesIn(memory_attribute_cases),
                         [](const ::testing::TestParamInfo<a_memory_attribute_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
