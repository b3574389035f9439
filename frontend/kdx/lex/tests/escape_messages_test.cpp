// Escape sequences in character constants and string literals as a user sees them:
// 22 for "\x" without digits, 192 for an unknown escape, 27 for a value that does not fit,
// 965 for a short universal character name, and the values the constants then take.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct an_escape_case {
  const char *name;
  a_message_case run;
};

const an_escape_case escape_cases[] = {
    {"HexEscapeWithoutDigitsIsAnError",
     {"", "int b = '\\x';\n", "t.c(1):E0520022:Invalid hexadecimal number\n", 2}},
    {"HexEscapeWithoutDigitsIsTheLetterXInKandR",
     {"--old_c", "int b[('\\x' == 'x') ? 1 : -1];\n",
      "t.c(1):W0520022:Invalid hexadecimal number\n", 1}},
    {"UnknownEscapeWarnsAndKeepsTheCharacter",
     {"", "char s[] = \"a\\qb\";\nint a[sizeof s == 4 && '\\q' == 'q' ? 1 : -1];\n",
      "t.c(1):W0520192:Unrecognized character escape sequence\n"
      "t.c(2):W0520192:Unrecognized character escape sequence\n",
      1}},
    {"BellEscapeIsUnknownInKandR",
     {"--old_c", "int k = '\\a';\n",
      "t.c(1):W0520192:Unrecognized character escape sequence\n", 1}},
    {"OctalEscapeOutOfRangeIsMasked",
     {"", "int a[(unsigned char)'\\777' == 0xFF ? 1 : -1];\n",
      "t.c(1):W0520027:Character value is out of range\n", 1}},
    {"HexEscapeOutOfRangeInAString",
     {"", "char s[] = \"\\x1ff\";\nint a[sizeof s == 2 ? 1 : -1];\n",
      "t.c(1):W0520027:Character value is out of range\n", 1}},
    {"HexEscapeOverflowingThirtyTwoBits",
     {"", "int w = L'\\x123456789';\n", "t.c(1):W0520027:Character value is out of range\n", 1}},
    {"ShortUniversalCharacterName",
     {"", "int u = '\\u12';\n",
      "t.c(1):E0520965:Incorrectly formed universal character name\n", 2}},
    {"EscapesThatFitGiveNoMessage",
     {"", "char s[] = \"\\x7f\\377\\a\\?\\0\";\nint w = L'\\x7fff';\n", "", 0}},
};

class EscapeMessages : public ::testing::TestWithParam<an_escape_case> {};

TEST_P(EscapeMessages, ReportsAndConverts) { expect_messages(GetParam().run, ""); }

INSTANTIATE_TEST_SUITE_P(Literals, EscapeMessages, ::testing::ValuesIn(escape_cases),
                         [](const ::testing::TestParamInfo<an_escape_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
