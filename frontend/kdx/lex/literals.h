// Values of numeric, character and string literals from their spellings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
int literal_prefix_kind(std::string_view text);
a_char_literal scan_char_literal(const std::string &text, bool plain_char_signed);
// The element values of a literal, kept one byte each while every value fits a byte and
// four bytes each from the first one that does not: a large plain literal costs its bytes.
class a_literal_elements {
public:
  void push_back(uint32_t value) {
    if (!widened_ && value <= 0xFF) {
      bytes_ += static_cast<char>(value);
      return;
    }
    if (!widened_) {
      values_.assign(bytes_.begin(), bytes_.end());
      for (uint32_t &v : values_)
        v &= 0xFF;
      std::string().swap(bytes_);
      widened_ = true;
    }
    values_.push_back(value);
  }
  void reserve(size_t count) {
    if (!widened_)
      bytes_.reserve(count);
  }
  // Appends bytes, each one element.
  void append_bytes(std::string_view bytes) {
    if (!widened_) {
      bytes_.append(bytes.data(), bytes.size());
      return;
    }
    for (char b : bytes)
      values_.push_back(static_cast<unsigned char>(b));
  }
  // Appends the values of another literal's elements.
  void append(const a_literal_elements &other) {
    if (!widened_ && !other.widened_) {
      bytes_ += other.bytes_;
      return;
    }
    for (size_t i = 0, n = other.size(); i < n; ++i)
      push_back(other[i]);
  }
  size_t size() const { return widened_ ? values_.size() : bytes_.size(); }
  uint32_t operator[](size_t i) const {
    return widened_ ? values_[i] : static_cast<unsigned char>(bytes_[i]);
  }
  // The values as bytes when every one fits a byte, else null.
  std::string *bytes() { return widened_ ? nullptr : &bytes_; }
  void clear() {
    bytes_.clear();
    values_.clear();
    widened_ = false;
  }

private:
  std::string bytes_;
  std::vector<uint32_t> values_;
  bool widened_ = false;
};

// The bytes of a string literal's body with escapes converted.
std::string string_literal_bytes(std::string_view text, bool *wide, bool *error);
// The character values of a string literal's body (escapes not cut to a byte).
a_literal_elements string_literal_chars(std::string_view text, bool *wide, bool *error);
// The elements of a string literal by its prefix: u literals as UTF-16 units (code points
// above 0x10FFFF set invalid_char16 and are left out).
a_literal_elements string_literal_elements(std::string_view text, int *prefix, bool *error,
                                           bool *invalid_char16);
// True for a plain string literal whose body holds no escape and no multibyte character:
// its elements are the bytes of its body, and there is nothing to report (the escape
// diagnostics and the multibyte flag are cleared as a conversion would leave them).
bool string_literal_body_is_bytes(std::string_view text);

// Universal character names exist in C99 and C++.
bool universal_character_names_enabled();

// The universal character name at text[*cursor] ("\\u" and 4 or "\\U" and 8 hexadecimal
// digits): advances the cursor past it and returns its code point. With message, the name
// is checked: 965 at the first missing digit; for a complete name at its backslash 967 for
// a character of the basic set, 966 for one no name may designate, and inside an identifier
// 968 for a character outside the identifier set, 1037 for one that cannot begin an
// identifier (digits) at its start; code 0 when it is valid.
struct a_ucn_message {
  int code;
  size_t offset;
};
uint32_t scan_universal_character(std::string_view text, size_t *cursor, bool in_identifier,
                                  bool at_identifier_start, a_ucn_message *message);

// With multibyte characters on: set when the last character constant or string literal
// converted held an invalid multibyte sequence (the caller reports it).
extern bool literal_had_invalid_multibyte;

// The escape diagnostics of the last character constant or string literal converted:
// 22 (\x without digits), 192 (unknown escape), 27 (value out of range) and 965 (short
// universal character name), each with its offset in the literal's text. The caller
// reports them.
// With MISRA checking on, the rules of the escapes come in the same list with these codes:
// an octal escape other than "\0" (2004 7.1), an octal, hexadecimal or universal-character
// escape other than "\0" or an unknown one (2004 4.1), an octal or hexadecimal escape that
// neither a backslash nor the closing quote follows (2012 4.1, at the token's start).
enum {
  escape_misra2004_octal = -1,
  escape_misra2004_escape = -2,
  escape_misra2012_unterminated = -3
};
struct a_literal_escape_diag {
  int code;
  size_t offset;
};
extern std::vector<a_literal_escape_diag> literal_escape_diags;
