// Numbers and character constants as a user sees them: 166 for an exponent without digits
// or a hexadecimal fraction without "p", 19 for text after the number under strict mode
// (otherwise that text forms the next tokens), 24 for 8 or 9 in an octal number, 22 for "0x"
// without digits, 450 and 886 for long-long suffixes under strict mode, 25 for '' (Microsoft
// mode takes L'' as L'\0' with warning 1553), 1422 and 26 for constants of several characters;
// each at the character it concerns.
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
    {"TextAfterAFloatingNumberIsExtraTextUnderStrict",
     {"--strict", "double a = 1.5q;\nfloat b = 1.5ff;\ndouble c = 1.2.3;\ndouble d = 1e5u;\n"
                  "double e = 1.0e5e;\n",
      "t.c(1):E0520019:Extra text after expected end of number\n"
      "t.c(2):E0520019:Extra text after expected end of number\n"
      "t.c(3):E0520019:Extra text after expected end of number\n"
      "t.c(4):E0520019:Extra text after expected end of number\n"
      "t.c(5):E0520019:Extra text after expected end of number\n",
      2}},
    // Outside strict mode the number ends where its spelling stops being one: the rest is
    // the next token (q, f, .3, u, e), which the declaration does not expect.
    {"TextAfterANumberIsTheNextTokenOutsideStrictMode",
     {"", "double a = 1.5q;\nfloat b = 1.5ff;\ndouble c = 1.2.3;\ndouble d = 1e5u;\n"
          "double e = 1.0e5e;\nint f = 12abc;\n",
      "t.c(1):E0520065:Expected a \";\"\n"
      "t.c(2):E0520065:Expected a \";\"\n"
      "t.c(3):E0520065:Expected a \";\"\n"
      "t.c(4):E0520065:Expected a \";\"\n"
      "t.c(5):E0520065:Expected a \";\"\n"
      "t.c(6):E0520065:Expected a \";\"\n",
      2}},
    {"OctalDigitEightOrNineIsError24",
     {"", "int a = 09;\nint b = 0128u;\nint c = 0;\nint d = 0777;\n",
      "t.c(1):E0520024:Invalid octal digit\n"
      "t.c(2):E0520024:Invalid octal digit\n",
      2}},
    {"OctalDigitEightOrNineHasItsValueInKandR",
     {"--old_c", "int a[09 == 9 && 018 == 16 ? 1 : -1];\n", "", 0}},
    {"HexadecimalPrefixWithoutDigitsIs22",
     {"", "int a = 0x;\nint b = 0Xu;\n",
      "t.c(1):E0520022:Invalid hexadecimal number\n"
      "t.c(2):E0520022:Invalid hexadecimal number\n",
      2}},
    {"HexadecimalPrefixWithoutDigitsWarnsInKandR",
     {"--old_c", "int a = 0x;\n", "t.c(1):W0520022:Invalid hexadecimal number\n", 1}},
    {"LongLettersOfEitherCaseAndOrderMakeLongLong",
     {"", "int a[sizeof(1lL) == sizeof(long long) && sizeof(2Ll) == sizeof(long long) ? 1 : -1];\n"
          "int b[(1lul > 0 && -1lul > 0 && sizeof(1lul) == sizeof(long long)) ? 1 : -1];\n",
      "", 0}},
    // Under strict mode "ll" is nonstandard in C90 (450) and two different letters are 886 at
    // the one read second from the end.
    {"LongLongSuffixesUnderStrict",
     {"--strict", "int a = sizeof(1ll);\nint b = sizeof(1lL);\nint c = sizeof(1Ll);\n",
      "t.c(1):E0520450:The type \"long long\" is nonstandard\n"
      "t.c(2):E0520450:The type \"long long\" is nonstandard\n"
      "t.c(2):E0520886:Invalid suffix on integral constant\n"
      "t.c(3):E0520450:The type \"long long\" is nonstandard\n"
      "t.c(3):E0520886:Invalid suffix on integral constant\n",
      2}},
    {"LongLongSuffixesWarnUnderStrictWarnings",
     {"--strict_warnings", "int a = sizeof(1ll);\n",
      "t.c(1):W0520450:The type \"long long\" is nonstandard\n", 1}},
    {"WellFormedFloatingNumbersGiveNoMessage",
     {"--c99",
      "double a = 1.5e-3f + 1. + .5 + 1e5L + 0x1.8p1 + 0X1P-2F + 3E+2;\n",
      "", 0}},
    // Hexadecimal floating constants are C99's: in C90 and K&R C the number ends after its
    // hexadecimal digits; with fixed-point constants on they are taken with 1313 at the strict
    // severity (a warning, an error under strict).
    {"HexadecimalFloatIsExtraTextInC90UnderStrict",
     {"--strict", "double a = 0x1.8p1;\ndouble b = 0xAp3 + 1.5;\ndouble c = 0x.p1;\n",
      "t.c(1):E0520019:Extra text after expected end of number\n"
      "t.c(2):E0520019:Extra text after expected end of number\n"
      "t.c(3):E0520022:Invalid hexadecimal number\n",
      2}},
    {"HexadecimalFloatEndsAfterItsDigitsInC90",
     {"", "double a = 0x1.8p1;\ndouble c = 0x.p1;\n",
      "t.c(1):E0520065:Expected a \";\"\n"
      "t.c(2):E0520022:Invalid hexadecimal number\n"
      "t.c(2):E0520154:Expression must have struct or union type\n",
      2}},
    // The old dialect swallows no extra text, under strict mode neither.
    {"HexadecimalFloatEndsAfterItsDigitsInKandR",
     {"--old_c", "double a = 0x1p4;\n", "t.c(1):E0520065:Expected a \";\"\n", 2}},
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
    // Up to the size of int the characters combine, the first most significant; one more is
    // error 26.
    {"PlainConstantOfSeveralCharactersWarns",
     {"", "int a['ab' == 0x6162 ? 1 : -1];\nint b['abcd' == 0x61626364 ? 1 : -1];\n",
      "t.c(1):W0521422:Multicharacter character literal (potential portability problem)\n"
      "t.c(2):W0521422:Multicharacter character literal (potential portability problem)\n",
      1}},
    {"PlainConstantOfMoreCharactersThanAnIntHoldsIs26",
     {"", "int a = 'abcde';\nint b = '\\x41\\102CDE';\n",
      "t.c(1):E0520026:Too many characters in character constant\n"
      "t.c(2):E0520026:Too many characters in character constant\n",
      2}},
    {"WideConstantOfSeveralCharactersTakesTheFirst",
     {"", "int a[L'ab' == 'a' ? 1 : -1];\n",
      "t.c(1):W0520026:Too many characters in character constant\n", 1}},
    // With fixed-point constants on, "r" makes a fract and "a" an accum constant (upper case
    // long) of a number without other suffix: 1295 when the value is out of the type's range,
    // 1296 when a hexadecimal spelling is not exact.
    {"FixedPointConstantsTakeTheirLetter",
     {"--fixed_point", "__fixed a = 0.5r;\n__accum b = 1.5a;\nlong __accum c = 2.25A;\n"
                       "__fixed d = 0x0.8p0r;\n__fixed e = .125r + 1r * 0r;\n",
      "", 0}},
    {"FixedPointConstantOutOfRangeIs1295",
     {"--fixed_point", "__fixed a = 1.5r;\n__fixed b = 0.5r;\n__accum c = 99999999.0a;\n",
      "t.c(1):E0521295:Fixed-point constant is out of range\n"
      "t.c(3):E0521295:Fixed-point constant is out of range\n",
      2}},
    {"InexactHexadecimalFixedPointConstantWarns1296",
     {"--fixed_point", "__fixed a = 0x1.0000001p-2r;\n__fixed b = 0x1p-2r;\n",
      "t.c(1):W0521296:Fixed-point value cannot be represented exactly\n", 1}},
    // A suffix letter of another kind keeps the number what it was: the letter after it is
    // extra text.
    {"FixedPointLetterAfterAnotherSuffixIsExtraText",
     {"--fixed_point --strict", "double a = 0.5fr;\nlong b = 1lr;\n",
      "t.c(1):E0520019:Extra text after expected end of number\n"
      "t.c(2):E0520019:Extra text after expected end of number\n",
      2}},
    {"FixedPointLetterWithoutTheOptionIsExtraTextUnderStrict",
     {"--strict", "double a = 1.5r;\n", "t.c(1):E0520019:Extra text after expected end of number\n", 2}},
    {"FixedPointLetterWithoutTheOptionIsTheNextToken",
     {"", "double a = 1.5r;\n", "t.c(1):E0520065:Expected a \";\"\n", 2}},
    {"FixedPointConstantUnderTheCompatibilityCheckIs3042",
     {"--fixed_point --check=xqc", "int a = sizeof 0.5r;\n",
      "t.c(1):E0523042:Using \"fixed point\" function at influence the code generation of \"Lumora\" compiler\n",
      2}},
    // MISRA: an octal constant other than 0 (rule 7.1 of both), an unsigned constant without
    // "u" (2012 7.2), a lower-case "l" (2012 7.3).
    {"OctalConstantIsMisra2004Rule7_1",
     {"--misra2004_all", "int a = 010;\nint b = 0;\nint c = 0x10;\nint d = 10;\n",
      "t.c(1):M0523028:Rule 7.1: octal constants other than zero and octal escapes must not be used\n", 1}},
    {"OctalConstantIsMisra2012Rule7_1",
     {"--misra2012_all --misra2012_ignore=8.4", "int a = 010;\nint b = 0;\n",
      "t.c(1):M0523086:Rule 7.1: octal constants must not be used\n", 1}},
    {"UnsignedConstantWithoutSuffixAndLowerCaseLAreMisra2012Rules7_2And7_3",
     {"--misra2012_all --misra2012_ignore=8.4",
      "unsigned a = 0xFFFFFFFF;\nunsigned b = 0xFFFFFFFFu;\nlong c = 5l;\nlong d = 5L;\n",
      "t.c(1):M0523086:Rule 7.2: a constant of unsigned type must have the suffix u or U\n"
      "t.c(3):M0523086:Rule 7.3: the suffix l must not be written in lower case\n",
      1}},
    // The escapes under MISRA-C:2004: an octal one other than '\0' is rule 7.1, and it, a
    // hexadecimal and an unknown one rule 4.1, at the backslash.
    {"EscapesAreMisra2004Rules7_1And4_1",
     {"--misra2004_all",
      "char a = '\\0';\nchar b = '\\01';\nconst char *c = \"\\x41\";\nconst char *d = \"\\q\";\n"
      "const char *e = \"a\\101\\n\";\n",
      "t.c(2):M0523028:Rule 7.1: octal constants other than zero and octal escapes must not be used\n"
      "t.c(2):M0523028:Rule 4.1: only escape sequences defined by the C standard may be used\n"
      "t.c(3):M0523028:Rule 4.1: only escape sequences defined by the C standard may be used\n"
      "t.c(4):W0520192:Unrecognized character escape sequence\n"
      "t.c(4):M0523028:Rule 4.1: only escape sequences defined by the C standard may be used\n"
      "t.c(5):M0523028:Rule 7.1: octal constants other than zero and octal escapes must not be used\n"
      "t.c(5):M0523028:Rule 4.1: only escape sequences defined by the C standard may be used\n",
      1}},
    // Under MISRA C:2012 an octal or hexadecimal escape ends at a backslash or the closing
    // quote (rule 4.1).
    {"UnterminatedNumericEscapeIsMisra2012Rule4_1",
     {"--misra2012_all --misra2012_ignore=8.4",
      "const char *a = \"\\x41g\";\nconst char *b = \"\\x41\\n\";\nconst char *c = \"a\\101\";\n"
      "const char *d = \"\\7g\";\n",
      "t.c(1):M0523086:Rule 4.1: octal and hexadecimal escapes must be terminated\n"
      "t.c(4):M0523086:Rule 4.1: octal and hexadecimal escapes must be terminated\n",
      1}},
    // A universal character name in a C99 literal: a character of the basic set is 967, a
    // surrogate 966, each at the strict severity at the backslash; "$", "@" and "`" may be named.
    {"UniversalCharacterNamesOfTheBasicSetOrSurrogatesInC99Literals",
     {"--c99",
      "const char *a = \"\\u0041\";\nconst char *b = \"\\u00C0\";\nconst char *c = \"\\uD800\";\n"
      "const char *d = \"\\u0024\\u0040\\u0060\";\n",
      "t.c(1):W0520967:A universal character name cannot designate a character in the basic character set\n"
      "t.c(3):W0520966:Universal character name specifies an invalid character\n",
      1}},
    {"UniversalCharacterNamesInC99LiteralsUnderStrict",
     {"--c99 --strict", "const char *a = \"x\\U00000041\";\n",
      "t.c(1):E0520967:A universal character name cannot designate a character in the basic character set\n",
      2}},
};

// C++ has hexadecimal floating constants only with the C++0x features.
const a_literal_spelling_case cplusplus_literal_spelling_cases[] = {
    {"HexadecimalFloatIsExtraTextInCplusplusUnderStrict",
     {"--strict", "double a = 0x1.8p1;\n",
      "t.c(1):E0520019:Extra text after expected end of number\n", 2}},
    {"HexadecimalFloatEndsAfterItsDigitsInCplusplus",
     {"", "double a = 0x1.8p1;\n", "t.c(1):E0520065:Expected a \";\"\n", 2}},
    {"OctalDigitAndHexadecimalPrefixInCplusplus",
     {"", "int a = 08;\nint b = 0x;\n",
      "t.c(1):E0520024:Invalid octal digit\nt.c(2):E0520022:Invalid hexadecimal number\n", 2}},
    {"CharacterConstantsOfSeveralCharactersInCplusplus",
     {"", "int a['ab' == 0x6162 ? 1 : -1];\nint b = 'abcde';\n",
      "t.c(1):W0521422:Multicharacter character literal (potential portability problem)\n"
      "t.c(2):E0520026:Too many characters in character constant\n",
      2}},
    // In C++ a character of the basic set is 967 and another control 966; surrogates are no
    // concern of this rule.
    {"UniversalCharacterNamesInCplusplusLiterals",
     {"", "const char *a = \"\\u0041\";\nconst char *b = \"\\u0007\\u0085\";\nconst char *c = \"\\u00C0\\uD800\";\n",
      "t.c(1):W0520967:A universal character name cannot designate a character in the basic character set\n"
      "t.c(2):W0520966:Universal character name specifies an invalid character\n"
      "t.c(2):W0520966:Universal character name specifies an invalid character\n",
      1}},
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

// With the source line shown, each message's caret stands at the character it concerns: the
// octal digit, the start of "0x", the place of the missing exponent digits, the first
// character of extra text, the second long letter read from the end, the start of a
// constant with too many characters.
TEST(LiteralMessagePlaces, EachMessageAtTheCharacterItConcerns) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int a = 0129;\nint b = 0x;\ndouble c = 1e+;\nint d = 12abc;\n"
                                   "int e = sizeof(1lL);\nint f = 'abcde';\n");
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 --no_code_gen -m --strict --no_brief_diagnostics t.c");
  EXPECT_EQ(run.err, "t.c(1):E0520024:Invalid octal digit\n"
                     "  int a = 0129;\n"
                     "             ^\n\n"
                     "t.c(2):E0520022:Invalid hexadecimal number\n"
                     "  int b = 0x;\n"
                     "          ^\n\n"
                     "t.c(3):E0520166:Invalid floating constant\n"
                     "  double c = 1e+;\n"
                     "                ^\n\n"
                     "t.c(4):E0520019:Extra text after expected end of number\n"
                     "  int d = 12abc;\n"
                     "            ^\n\n"
                     "t.c(5):E0520450:The type \"long long\" is nonstandard\n"
                     "  int e = sizeof(1lL);\n"
                     "                 ^\n\n"
                     "t.c(5):E0520886:Invalid suffix on integral constant\n"
                     "  int e = sizeof(1lL);\n"
                     "                  ^\n\n"
                     "t.c(6):E0520026:Too many characters in character constant\n"
                     "  int f = 'abcde';\n"
                     "          ^\n\n");
  EXPECT_EQ(run.exit_code, 2);
  // Outside strict mode the extra text is the next token, where the parser stops.
  write_file_text(dir.file("t.c"), "int d = 12abc;\n");
  run = run_front_end(dir, "--cpu=qk500 --no_code_gen -m --no_brief_diagnostics t.c");
  EXPECT_EQ(run.err, "t.c(1):E0520065:Expected a \";\"\n"
                     "  int d = 12abc;\n"
                     "            ^\n\n");
}

// Microsoft mode: "i" and 8, 16, 32 or 64 bits name the sized kind (a "u" before it the
// unsigned one); a value too large for it warns (23) and is cut; any other size is 886.
TEST(MicrosoftSizeSuffixes, NameTheSizedKindOrAre886) {
  expect_messages({"",
                   "int a[sizeof(1i64) == 8 && sizeof(2I32) == 4 ? 1 : -1];\n"
                   "int b[sizeof(1ui8) == 1 && sizeof(3i16u) == 2 && 255ui8 > 0 ? 1 : -1];\n"
                   "int c = 1i7;\nint d = 1i128;\nint e[300i8 == 44 ? 1 : -1];\n",
                   "t.c(3):E0520886:Invalid suffix on integral constant\n"
                   "t.c(4):E0520886:Invalid suffix on integral constant\n"
                   "t.c(5):W0520023:Integer constant is too large\n",
                   2},
                  "--cpu=vt200 --microsoft --no_code_gen -m ");
  // Without Microsoft mode the suffix is the next token.
  expect_messages({"", "int a = 1i64;\n", "t.c(1):E0520065:Expected a \";\"\n", 2},
                  "--cpu=qk500 --no_code_gen -m ");
}

// A decimal literal beyond long: unsigned long in C90, but long long for the VT and N22D
// families; the compatibility checks with the older compilers say so (3040, 3042).
TEST(DecimalLiteralsBeyondLong, TakeTheFamilysKindAndTheCompatibilityWarning) {
  const char *long_long = "int a[sizeof(2147483648) == sizeof(long long) ? 1 : -1];\n";
  const char *unsigned_long =
      "int a[sizeof(2147483648) == sizeof(unsigned long) && -2147483648 > 0 ? 1 : -1];\n";
  expect_messages({"", long_long, "", 0}, "--cpu=vt200 --no_code_gen -m ");
  expect_messages({"", long_long, "", 0}, "--cpu=n22d --no_code_gen -m ");
  expect_messages({"", unsigned_long, "", 0}, "--cpu=qk500 --no_code_gen -m ");
  expect_messages({"", long_long,
                   "t.c(1):W0523040:Using \"constant larger long\" function at influence the code "
                   "generation of \"J9\" compiler\n",
                   1},
                  "--cpu=vt200 --check=j9cc --no_code_gen -m ");
  expect_messages({"", unsigned_long,
                   "t.c(1):W0523042:Using \"constant larger long\" function at influence the code "
                   "generation of \"Lumora\" compiler\n"
                   "t.c(1):W0523042:Using \"constant larger long\" function at influence the code "
                   "generation of \"Lumora\" compiler\n",
                   1},
                  "--cpu=qk500 --check=xqc --no_code_gen -m ");
  // C++ keeps the unsigned long of C++98.
  expect_messages({"", unsigned_long, "", 0}, "--cpu=vt200 --no_code_gen ");
}

} // namespace

// A fixed-point constant holds the raw pattern of its type: 15 fraction bits for the plain
// fract and accum, 31 for the long accum; a hexadecimal spelling gives the same value.
TEST(FixedPointConstants, CTextHoldsTheTypesRawPatterns) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "__fixed a = 0.5r;\n__accum b = 1.5a;\nlong __accum c = 2.25A;\n"
                                   "__fixed d = 0x0.8p0r;\n__fixed e = -0.25r;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m --fixed_point t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.int.c"));
  for (const char *line : {"__fixed a = (16384);", "__accum b = (49152);", "long __accum c = (4831838208);",
                           "__fixed d = (16384);", "__fixed e = (-8192);"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// The VT family takes a string literal of up to 32767 bytes with its terminator, joined
// pieces counted together; one byte more ends the compilation with 3053. Other families
// take it.
TEST(StringLiteralLength, VtFamilyEndsTheCompilationBeyond32767Bytes) {
  struct {
    const char *cpu;
    int extra; // characters beyond the 32766 that VT takes
    const char *message;
    int exit_code;
  } cases[] = {
      {"vt200", 0, "", 0},
      {"vt200", 1, "t.c(1):F0523053:String literal too long\n", 3},
      {"qk500", 1, "", 0},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    std::string first(32700, 'x'), second(66 + c.extra, 'y');
    write_file_text(dir.file("t.c"), "char a[] = \"" + first + "\" \"" + second + "\";\n"
                                     "char b[] = \"" + first + second + "\";\n");
    a_front_end_run run = run_front_end(dir, std::string("--cpu=") + c.cpu + " -m -n t.c");
    EXPECT_EQ(run.err, c.message) << c.cpu << " +" << c.extra;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.cpu << " +" << c.extra;
  }
}
