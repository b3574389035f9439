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
    {"EmptyCharacterConstant",
     {"", "int a = '';\nint b = L'';\nint c = 'a';\n",
      "t.c(1):E0520025:Quoted string should contain at least one character\n"
      "t.c(2):E0520025:Quoted string should contain at least one character\n",
      2}},
    {"EmptyWideCharacterConstantIsZeroInMicrosoftMode",
     {"--microsoft", "int b[L'' == 0 ? 1 : -1];\n",
      "t.c(1):W0521553:Nonstandard empty wide character literal treated as L'\\0'\n", 1}},
};

class LiteralSpellingMessages : public ::testing::TestWithParam<a_literal_spelling_case> {};

TEST_P(LiteralSpellingMessages, ReportsAndConverts) { expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m "); }

INSTANTIATE_TEST_SUITE_P(Literals, LiteralSpellingMessages,
                         ::testing::ValuesIn(literal_spelling_cases),
                         [](const ::testing::TestParamInfo<a_literal_spelling_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
