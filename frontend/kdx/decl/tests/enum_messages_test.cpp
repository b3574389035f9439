// Enumerations as a user sees them: the integer kind of packed enumerations, the MISRA
// rules of enumerator lists and the NZ compatibility warning, through qkfront's messages
// and exit code on small units.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_enum_message_case {
  const char *name;
  a_message_case run;
};

// Packed enumerations take the first of plain char, signed char, unsigned char, short
// and unsigned short that holds their values; the arrays fail to compile otherwise.
#define PACKED_KINDS                                                                               \
  "enum E { E1, E2 };\nenum A { A1 = -1, A2 = 100 };\nenum B { B1 = 200 };\n"                      \
  "enum C { C1 = -1, C2 = 200 };\nenum D { D1 = 40000 };\n"                                        \
  "int a[(enum A)-1 < 0 && sizeof(enum A) == 1 ? 1 : -1];\n"                                       \
  "int b[(enum B)-1 > 0 && sizeof(enum B) == 1 ? 1 : -1];\n"                                       \
  "int c[(enum C)-1 < 0 && sizeof(enum C) == 2 ? 1 : -1];\n"                                       \
  "int d[(enum D)-1 > 0 && sizeof(enum D) == 2 ? 1 : -1];\n"

const an_enum_message_case enum_message_cases[] = {
    {"PackedWithUnsignedPlainChar",
     {"--unsigned_chars --byteenum",
      PACKED_KINDS "int e[(enum E)-1 > 0 && sizeof(enum E) == 1 ? 1 : -1];\n", "", 0}},
    {"PackedWithSignedPlainChar",
     {"--signed_chars --byteenum",
      PACKED_KINDS "int e[(enum E)-1 < 0 && sizeof(enum E) == 1 ? 1 : -1];\n", "", 0}},
    {"Misra2004ExplicitValues",
     {"--misra2004_all",
      "enum A { A1, A2 = 5, A3 };\nenum B { B1 = 1, B2, B3 };\nenum C { C1 = 1, C2 = 2 };\n"
      "enum D { D1, D2 };\n",
      "t.c(1):M0523028:Rule 9.3: in an enumerator list '=' must be used on the first member "
      "only, or on all\n",
      1}},
    {"Misra2012ImplicitDuplicates",
     {"--misra2012_all",
      "enum A { A1 = 1, A2 = 0, A3 };\nenum B { B1 = 1, B2 = 1 };\nenum C { C1, C2, C3 = 5 };\n"
      "enum D { D1 = 2, D2 = 1, D3, D4 };\n",
      "t.c(1):M0523086:Rule 8.12: implicitly valued enumerators must be unique in their "
      "enumeration\n"
      "t.c(4):M0523086:Rule 8.12: implicitly valued enumerators must be unique in their "
      "enumeration\n",
      1}},
    {"CheckNz",
     {"--check=nz", "enum A { A1 };\nenum A a;\n",
      "t.c(1):W0523039:Using \"enum\" function at influence the code generation of \"NZ\" "
      "compiler\n",
      1}},
};
#undef PACKED_KINDS

class EnumMessages : public ::testing::TestWithParam<an_enum_message_case> {};

TEST_P(EnumMessages, FrontEndGivesTheLinesAndExitCode) {
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m ");
}

INSTANTIATE_TEST_SUITE_P(Cases, EnumMessages, ::testing::ValuesIn(enum_message_cases),
                         [](const ::testing::TestParamInfo<an_enum_message_case> &info) {
                           return std::string(info.param.name);
                         });

// C++: an enumeration takes the first of int, unsigned int, long, unsigned long, long long
// and unsigned long long that holds its values (the arrays fail to compile otherwise);
// negative values beside unsigned long long ones fit none of them.
TEST(CxxEnumerationKinds, FirstKindHoldingEveryValue) {
  expect_cpp_snippet("kinds",
                     "enum A { A1 = -1, A2 = 0x7fffffff };\n"
                     "enum B { B1, B2 = 0x80000000u };\n"
                     "enum C { C1 = -1, C2 = 0x80000000u };\n"
                     "enum D { D1, D2 = 0xF000000000000000ull, D3 };\n"
                     "int a[(A)-1 < 0 && sizeof(A) == 4 ? 1 : -1];\n"
                     "int b[(B)-1 > 0 && B2 > B1 && sizeof(B) == 4 ? 1 : -1];\n"
                     "int c[(C)-1 < 0 && C2 > 0 && sizeof(C) == 8 ? 1 : -1];\n"
                     "int d[D3 > D2 && D2 > D1 && sizeof(D) == 8 ? 1 : -1];\n"
                     "unsigned long x = B2;\n",
                     "", 0);
  expect_cpp_snippet("none holds them", "enum E { E1 = -1, E2 = 0xF000000000000000ull };\n",
                     "t.cpp(1):W0521420:Some enumerator values cannot be represented by the integral "
                     "type underlying the enum type\n",
                     1);
  expect_cpp_snippet("past unsigned long long", "enum F { F1 = 0xFFFFFFFFFFFFFFFFull, F2 };\n",
                     "t.cpp(1):E0520066:Enumeration value is out of \"int\" range\n", 2);
}

} // namespace
