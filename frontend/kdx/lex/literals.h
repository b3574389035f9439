// Values of numeric, character and string literals from their spellings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Integer literals: base 8, 10 or 16, suffixes u, l, ll (any case and order; "lL" is an
// error only in strict mode) and in Microsoft mode the size suffixes i8, i16, i32, i64. The
// value is the literal's value as an unsigned 64-bit number; overflow when it does not fit.
struct an_integer_literal {
  uint64_t value;
  int base;
  bool unsigned_suffix;
  int long_count; // 0, 1 ("l") or 2 ("ll")
  bool overflow;
  int explicit_kind;   // the integer kind a Microsoft size suffix names, or -1
  int error_code;      // 24 (digit 8 or 9 in octal), 886 (suffix); 0 when none
  size_t error_offset; // of the character the error concerns
};
// False when the text is not an integer literal (a float form, or letters that are no
// suffix). A literal whose value cannot be formed sets error_code.
bool scan_integer_literal(const std::string &text, an_integer_literal *out);
// Whether a pp-number spells a floating constant (decimal or hexadecimal form).
bool is_floating_literal(const std::string &text);

// Character constants: the value as the target's int (plain char signedness for one
// character, bytes combined most significant first for several). Error when empty or bad.
struct a_char_literal {
  int64_t value;
  bool wide; // any prefix
  int char_count;
  bool error;
  int prefix;          // lpk_ value
  bool too_many;       // plain: more characters than an int holds; u: more than one UTF-16
                       // unit; U: more than one character
  bool invalid_char16; // u: a code point above 0x10FFFF
};
// Prefix kinds of character and string literals (also a string constant's char kind).
enum { lpk_plain = 0, lpk_wide = 1, lpk_char16 = 2, lpk_char32 = 3 };
int literal_prefix_kind(const std::string &text);
a_char_literal scan_char_literal(const std::string &text, bool plain_char_signed);
// The bytes of a string literal's body with escapes converted.
std::string string_literal_bytes(const std::string &text, bool *wide, bool *error);
// The character values of a string literal's body (escapes not cut to a byte).
std::vector<uint32_t> string_literal_chars(const std::string &text, bool *wide, bool *error);
// The elements of a string literal by its prefix: u literals as UTF-16 units (code points
// above 0x10FFFF set invalid_char16 and are left out).
std::vector<uint32_t> string_literal_elements(const std::string &text, int *prefix, bool *error,
                                              bool *invalid_char16);

// With multibyte characters on: set when the last character constant or string literal
// converted held an invalid multibyte sequence (the caller reports it).
extern bool literal_had_invalid_multibyte;

// The escape diagnostics of the last character constant or string literal converted:
// 22 (\x without digits), 192 (unknown escape), 27 (value out of range) and 965 (short
// universal character name), each with its offset in the literal's text. The caller
// reports them.
struct a_literal_escape_diag {
  int code;
  size_t offset;
};
extern std::vector<a_literal_escape_diag> literal_escape_diags;
