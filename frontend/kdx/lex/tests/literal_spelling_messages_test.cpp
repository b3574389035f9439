// Malformed numbers and empty character constants as a user sees them: 166 for an exponent
// without digits or a hexadecimal fraction without "p", 19 for text after the number, 25 for
// '' (Microsoft mode takes L'' as L'\0' with warning 1553).
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_literal_spelling_case {
  const char *name;
  a_message_case run;
};

const a_literal_spelling_case literal_spelling_cases[] = {
    {"ExponentWithoutDigits",
     {"", "double a = 1e;\ndouble b = 2.5E+;\nfloat c = 1e-f;\n",
      "t.c(1):E0520166:Invalid floating constant\n"
      "t.c(2):E0520166:Invalid floating constant\n"
      "t.c(3):E0520166:Invalid floating constant\n",
      2}},
    {"ExponentWithoutDigitsWarnsInKandR",
     {"--old_c", "double a = 1e;\n", "t.c(1):W0520166:Invalid floating constant\n", 1}},
    {"HexadecimalFloatWithoutBinaryExponent",
     {"--c99", "double a = 0x1.8;\ndouble b = 0x1p;\ndouble c = 0x.p1;\n",
      "t.c(1):E0520166:Invalid floating constant\n"
      "t.c(2):E0520166:Invalid floating constant\n"
      "t.c(3):E0520166:Invalid floating constant\n",
      2}},
    {"TextAfterAFloatingNumber",
     {"", "double a = 1.5q;\nfloat b = 1.5ff;\ndouble c = 1.2.3;\ndouble d = 1e5u;\n"
          "double e = 1.0e5e;\n",
      "t.c(1):E0520019:Extra text after expected end of number\n"
      "t.c(2):E0520019:Extra text after expected end of number\n"
      "t.c(3):E0520019:Extra text after expected end of number\n"
      "t.c(4):E0520019:Extra text after expected end of number\n"
      "t.c(5):E0520019:Extra text after expected end of number\n",
      2}},
    {"WellFormedFloatingNumbersGiveNoMessage",
     {"--c99",
      "double a = 1.5e-3f + 1. + .5 + 1e5L + 0x1.8p1 + 0X1P-2F + 3E+2;\n",
      "", 0}},
    // Hexadecimal floating constants are C99's: in C90 and K&R C the number ends after its
    // hexadecimal digits; with fixed-point constants on they are taken with 1313 at the strict
    // severity (a warning, an error under strict).
    {"HexadecimalFloatIsExtraTextInC90",
     {"", "double a = 0x1.8p1;\ndouble b = 0xAp3 + 1.5;\ndouble c = 0x.p1;\n",
      "t.c(1):E0520019:Extra text after expected end of number\n"
      "t.c(2):E0520019:Extra text after expected end of number\n"
      "t.c(3):E0520022:Invalid hexadecimal number\n",
      2}},
    {"HexadecimalFloatIsExtraTextInKandR",
     {"--old_c", "double a = 0x1p4;\n", "t.c(1):E0520019:Extra text after expected end of number\n", 2}},
    {"HexadecimalFloatWithFixedPointConstantsWarns",
     {"--fixed_point", "double a = 0x1.8p1;\nfloat b = 0x1p2f;\n",
      "t.c(1):W0521313:Hexadecimal floating-point constants are not allowed\n"
      "t.c(2):W0521313:Hexadecimal floating-point constants are not allowed\n",
      1}},
    {"HexadecimalFloatWithFixedPointConstantsIsAnErrorUnderStrict",
     {"--strict --fixed_point", "double a = 0x1p-3;\n",
      "t.c(1):E0521313:Hexadecimal floating-point constants are not allowed\n", 2}},
    {"EmptyCharacterConstant",
     {"", "int a = '';\nint b = L'';\nint c = 'a';\n",
      "t.c(1):E0520025:Quoted string should contain at least one character\n"
      "t.c(2):E0520025:Quoted string should contain at least one character\n",
      2}},
    {"EmptyWideCharacterConstantIsZeroInMicrosoftMode",
     {"--microsoft", "int b[L'' == 0 ? 1 : -1];\n",
      "t.c(1):W0521553:Nonstandard empty wide character literal treated as L'\\0'\n", 1}},
};

// C++ has hexadecimal floating constants only with the C++0x features.
const a_literal_spelling_case cplusplus_literal_spelling_cases[] = {
    {"HexadecimalFloatIsExtraTextInCplusplus",
     {"", "double a = 0x1.8p1;\n", "t.c(1):E0520019:Extra text after expected end of number\n", 2}},
    {"HexadecimalFloatIsTakenInCplusplus0x",
     {"--c++0x", "double a = 0x1.8p1;\nint b[int(0x1p3)];\nint c[sizeof b == 8 * sizeof(int) ? 1 : -1];\n", "", 0}},
};

class LiteralSpellingMessages : public ::testing::TestWithParam<a_literal_spelling_case> {};

TEST_P(LiteralSpellingMessages, ReportsAndConverts) { expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m "); }

INSTANTIATE_TEST_SUITE_P(Literals, LiteralSpellingMessages,
                         ::testing::ValuesIn(literal_spelling_cases),
                         [](const ::testing::TestParamInfo<a_literal_spelling_case> &info) {
                           return std::string(info.param.name);
                         });

class CplusplusLiteralSpellingMessages : public ::testing::TestWithParam<a_literal_spelling_case> {};

TEST_P(CplusplusLiteralSpellingMessages, ReportsAndConverts) {
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen ");
}

INSTANTIATE_TEST_SUITE_P(Literals, CplusplusLiteralSpellingMessages,
                         ::testing::ValuesIn(cplusplus_literal_spelling_cases),
                         [](const ::testing::TestParamInfo<a_literal_spelling_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
