// Literal scanning: every integer base and suffix, floating forms, character constants
// with escapes and several characters, wide forms, and string bodies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fe_options.h"
#include "literals.h"

namespace {

// Feeds single literal spellings straight to the scanning functions, with no token stream in
// between, and compares the fields that come back. Integer and character spellings sit in tables
// that a loop walks row by row, while floating and string forms are written out inside their
// tests. The table loops leave out fields that mean nothing once a row expects refusal, an error
// or overflow, so those columns make no claim. The last string test also changes the global c99
// and has to put it back.
struct an_integer_case {
  const char *text;
  bool ok;
  uint64_t value;
  int base;
  bool is_unsigned;
  int longs;
  bool overflow;
  int error = 0;           // the conversion's error code, 0 for none
  size_t error_offset = 0; // of the character it concerns
};

// Rows that stop after the overflow column get error 0 and offset 0 from the member initializers.
// "052" is 5*8+2 = 42. "1lul" counts both l letters although a u stands between them.
// 18446744073709551616 is 2^64, one more than 64 bits hold. In "01238u" the 8 is no octal digit
// and stands at offset 4, and the suffix after it is still read.
const an_integer_case integer_cases[] = {
    {"0", true, 0, 8, false, 0, false},
    {"42", true, 42, 10, false, 0, false},
    {"052", true, 42, 8, false, 0, false},
    {"0x2A", true, 42, 16, false, 0, false},
    {"0X2a", true, 42, 16, false, 0, false},
    {"42u", true, 42, 10, true, 0, false},
    {"42U", true, 42, 10, true, 0, false},
    {"42l", true, 42, 10, false, 1, false},
    {"42L", true, 42, 10, false, 1, false},
    {"42ul", true, 42, 10, true, 1, false},
    {"42LU", true, 42, 10, true, 1, false},
    {"42ll", true, 42, 10, false, 2, false},
    {"42LL", true, 42, 10, false, 2, false},
    {"42ull", true, 42, 10, true, 2, false},
    {"42LLU", true, 42, 10, true, 2, false},
    {"0xffffffffffffffff", true, UINT64_MAX, 16, false, 0, false},
    {"18446744073709551616", true, 0, 10, false, 0, true},
    {"42lL", true, 42, 10, false, 2, false},
    {"1lul", true, 1, 10, true, 2, false},
    {"42uu", false, 0, 0, false, 0, false},
    {"42x", false, 0, 0, false, 0, false},
    // No digit after "0x": the scanner reports it (22), the value is 0.
    {"0x", true, 0, 16, false, 0, false},
    {"09", true, 0, 8, false, 0, false, 24, 1},
    {"01238u", true, 0, 8, true, 0, false, 24, 4},
    {"1.0", false, 0, 0, false, 0, false},
    {"1e5", false, 0, 0, false, 0, false},
};

TEST(IntegerLiterals, BasesSuffixesAndOverflow) {
  for (const an_integer_case &c : integer_cases) {
    an_integer_literal lit;
    bool ok = scan_integer_literal(c.text, &lit);
    // A wrong result ends the whole test, because the other columns only describe a literal that
    // was accepted or refused as expected.
    ASSERT_EQ(ok, c.ok) << c.text;
    if (!ok)
      continue;
    EXPECT_EQ(lit.error_code, c.error) << c.text;
    if (c.error != 0) {
      EXPECT_EQ(lit.error_offset, c.error_offset) << c.text;
    }
    EXPECT_EQ(lit.overflow, c.overflow) << c.text;
    // The value column counts only for a clean conversion: the 0 in the rows for 2^64 and "09" is
    // not a claim about what the scanner leaves there.
    if (!c.overflow && c.error == 0) {
      EXPECT_EQ(lit.value, c.value) << c.text;
    }
    // Base and suffixes are compared even after an error: "01238u" must still report base 8 and
    // unsigned.
    EXPECT_EQ(lit.base, c.base) << c.text;
    EXPECT_EQ(lit.unsigned_suffix, c.is_unsigned) << c.text;
    EXPECT_EQ(lit.long_count, c.longs) << c.text;
  }
}

TEST(FloatingLiterals, DecimalAndHexadecimalForms) {
  const char *floats[] = {"1.0", ".5", "1.", "1e10", "1E-3", "1.5e+2f", "0x1p3", "0x1.8P-2", "3.L"};
  for (const char *f : floats)
    EXPECT_TRUE(is_floating_literal(f)) << f;
  // After 0x the letter e is a digit, not an exponent: 0x1e is 30 and 0xE5 is 229. A hexadecimal
  // floating form needs p or P.
  const char *integers[] = {"10", "0x1e", "0xE5", "017"};
  for (const char *i : integers)
    EXPECT_FALSE(is_floating_literal(i)) << i;
}

struct a_char_case {
  const char *text;
  bool plain_signed;
  int64_t value;
  bool wide;
  bool error;
};

// '\377' is 3*64+7*8+7 = 255, which becomes 255-256 = -1 when plain char is signed. 'ab' packs the
// first character into the higher byte, 0x61*256+0x62, whereas L'ab' keeps just the first. An
// unknown escape yields its letter, and so does \x without digits.
const a_char_case char_cases[] = {
    {"'a'", true, 'a', false, false},          {"'\\n'", true, 10, false, false},
    {"'\\t'", true, 9, false, false},          {"'\\v'", true, 11, false, false},
    {"'\\b'", true, 8, false, false},          {"'\\r'", true, 13, false, false},
    {"'\\f'", true, 12, false, false},         {"'\\a'", true, 7, false, false},
    {"'\\\\'", true, '\\', false, false},      {"'\\''", true, '\'', false, false},
    {"'\\\"'", true, '"', false, false},       {"'\\?'", true, '?', false, false},
    {"'\\0'", true, 0, false, false},          {"'\\101'", true, 65, false, false},
    {"'\\x41'", true, 65, false, false},       {"'\\377'", true, -1, false, false},
    {"'\\377'", false, 255, false, false},     {"'\\xff'", true, -1, false, false},
    {"'ab'", true, 0x6162, false, false},      {"L'a'", true, 'a', true, false},
    {"L'\\x1234'", true, 0x1234, true, false}, {"''", true, 0, false, true},
    {"L'ab'", true, 'a', true, false},
    {"'\\q'", true, 'q', false, false},        {"'\\x'", true, 'x', false, false},
};

TEST(CharacterConstants, EscapesSignednessAndWideForms) {
  for (const a_char_case &c : char_cases) {
    a_char_literal r = scan_char_literal(c.text, c.plain_signed);
    EXPECT_EQ(r.error, c.error) << c.text;
    if (c.error)
      continue;
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.wide, c.wide) << c.text;
  }
}

TEST(StringLiterals, BodiesWithEscapes) {
  bool wide = false, error = false;
  // Both \x41 (4*16+1) and \101 (64+1) are 65, hence the two A's.
  EXPECT_EQ(string_literal_bytes("\"a\\tb\\x41\\101\\\"\"", &wide, &error), "a\tbAA\"");
  EXPECT_FALSE(wide);
  EXPECT_FALSE(error);
  EXPECT_EQ(string_literal_bytes("L\"w\"", &wide, &error), "w");
  EXPECT_TRUE(wide);
  EXPECT_EQ(string_literal_bytes("\"\xE6\x97\xA5\"", &wide, &error), "\xE6\x97\xA5");
  string_literal_bytes("\"open", &wide, &error);
  EXPECT_TRUE(error);
}

// Elements are kept as bytes until one needs more: the bytes read before it keep their
// values (0xC8 stays 0xC8), and the bytes of a plain body come back as they were read.
TEST(StringLiterals, ElementsKeepTheirValuesAfterOneAboveAByte) {
  bool wide = false, error = false;
  auto saved = c99;
  c99 = 1;
  a_literal_elements e = string_literal_chars("\"\\xC8\\u0101a\"", &wide, &error);
  std::string bytes = string_literal_bytes("\"\\xC8\\u0101a\"", &wide, &error);
  c99 = saved;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], 0xC8u);
  EXPECT_EQ(e[1], 0x101u);
  EXPECT_EQ(e[2], uint32_t('a'));
  // One element above 255 is enough to make the byte form unavailable, so a caller must check for
  // null before using it.
  EXPECT_EQ(e.bytes(), nullptr);
  // The byte string keeps the low byte of 0x101, which is 0x01. The expected text is split in two
  // because "\x01a" would be read as one longer hexadecimal escape.
  EXPECT_EQ(bytes, "\xC8\x01" "a");
  a_literal_elements plain = string_literal_chars("\"\\xC8z\"", &wide, &error);
  ASSERT_NE(plain.bytes(), nullptr);
  EXPECT_EQ(*plain.bytes(), "\xC8z");
}

} // namespace
