// Values of literals from their spellings: integer literals with base and suffixes,
// floating forms, character constants and string literals with escape sequences.
#include "literals.h"

#include <cctype>
#include <utility>

#include "code_pages.h"
#include "error.h"
#include "fe_options.h"
#include "numbers.h"
#include "target.h"
#include "ucn_table.h"

// Each entry pairs a message code with an offset into the whole spelling, prefix and opening quote
// included. A scan empties the list once the literal's outer shape is accepted, so take the
// entries before scanning the next literal.
std::vector<a_literal_escape_diag> literal_escape_diags;

bool universal_character_names_enabled() { return c99 || language_mode == lm_cplusplus; }

namespace {

void note_escape(int code, size_t offset) { literal_escape_diags.push_back({code, offset}); }

// The MISRA rules of a numeric escape that started at backslash and ends before i.
void note_numeric_escape_misra(std::string_view text, size_t backslash, size_t i, size_t end,
                               bool octal) {
  // Only the exact spelling \0 is exempt: one digit puts i two past the backslash. \00 and \000
  // are noted like other octal escapes.
  bool null_escape = octal && i == backslash + 2 && text[backslash + 1] == '0';
  if (misra2004_checking && !null_escape) {
    if (octal)
      note_escape(escape_misra2004_octal, backslash);
    note_escape(escape_misra2004_escape, backslash);
  }
  // The escape counts as ended when the body stops there or another backslash follows. "\x41g" is
  // noted; "\x41" and "\x41\n" are not. Offset 0 places the note on the literal as a whole.
  if (misra2012_checking && i < end && text[i] != '\\')
    note_escape(escape_misra2012_unterminated, 0);
}

// Bits of one element: plain literals take a byte, prefixed ones their character size.
int element_width(int prefix, bool char_constant) {
  if (prefix == lpk_plain)
    return targ_char_bit > 0 ? targ_char_bit : 8;
  // A char16 constant keeps up to 32 bits of a numeric escape, so that scan_char_literal can still
  // see values above 0xFFFF or 0x10FFFF and flag them. String elements use the real character
  // size.
  if (prefix == lpk_char16 && char_constant)
    return 32;
  int size = static_cast<int>(char_kind_size[prefix]);
  // 32 means no masking in next_char_value; it also serves when the target gives no size for the
  // kind.
  return size > 0 ? size * (targ_char_bit > 0 ? targ_char_bit : 8) : 32;
}

// 99 lies above every base used here, so one comparison with the base rejects non-digits too.
int digit_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return 99;
}

// The message a complete name of value v gives, 0 when none.
int universal_character_message(uint32_t v, bool in_identifier, bool at_identifier_start) {
  if (language_mode == lm_cplusplus) {
    bool outside_basic =
        v <= 8 || (v >= 13 && v <= 31) || v == 0x24 || v == 0x40 || v == 0x60 || v >= 127;
    if (v <= 255 && !outside_basic)
      return 967;
    if (v <= 31 || (v >= 127 && v <= 159))
      return 966;
  } else if (v == 0x24) {
    if (in_identifier && dollar)
      return 967;
  } else {
    if (v <= 159 && v != 0x40 && v != 0x60)
      return 967;
    if (v >= 0xD800 && v <= 0xDFFF)
      return 966;
  }
  // In a literal the tests above are all that apply; the range table restricts identifiers only.
  if (!in_identifier)
    return 0;
  const a_ucn_range *range = find_ucn_range(v);
  if (range == nullptr)
    return 968;
  // Some listed characters may continue an identifier but not begin one, hence the separate code
  // for the first position.
  return range->cannot_begin && at_identifier_start ? 1037 : 0;
}

uint32_t escape_value(std::string_view text, size_t *i, size_t end, bool *error,
                      bool *numeric, bool *overflow);

// One escape or character at text[i]; advances i. A numeric escape whose value overflowed
// or does not fit the element's width is reported (27) and masked.
uint32_t next_char_value(std::string_view text, size_t *i, size_t end, int width,
                         bool *error) {
  // Going through unsigned char keeps bytes from 0x80 up positive instead of sign-extending them
  // into the 32-bit element.
  unsigned char c = static_cast<unsigned char>(text[*i]);
  if (c != '\\') {
    ++*i;
    return c;
  }
  size_t backslash = *i;
  bool numeric = false, overflow = false;
  uint32_t v = escape_value(text, i, end, error, &numeric, &overflow);
  // The width test also keeps the shift below 32, where it would be undefined. With width 8, \x1FF
  // leaves 0x100 outside the mask, so 27 is noted and the value becomes 0xFF. Universal character
  // names are not numeric and pass unmasked.
  if (numeric && width < 32) {
    uint32_t mask = (1u << width) - 1;
    if ((v & ~mask) != 0)
      overflow = true;
    v &= mask;
  }
  if (overflow)
    note_escape(27, backslash);
  return v;
}

// The value of the escape whose backslash is at text[i].
uint32_t escape_value(std::string_view text, size_t *i, size_t end, bool *error,
                      bool *numeric, bool *overflow) {
  size_t backslash = (*i)++;
  // A backslash as the last character of the body has nothing to escape; it is an error and stands
  // for itself.
  if (*i >= end) {
    *error = true;
    return '\\';
  }
  char e = text[(*i)++];
  // The old dialect has no alert escape, so \a is handled like an unknown escape and yields the
  // letter.
  if (e == 'a' && language_mode == lm_kr_c) {
    note_escape(192, backslash);
    if (misra2004_checking)
      note_escape(escape_misra2004_escape, backslash);
    return 'a';
  }
  switch (e) {
  case 'n':
    return '\n';
  case 't':
    return '\t';
  case 'v':
    return '\v';
  case 'b':
    return '\b';
  case 'r':
    return '\r';
  case 'f':
    return '\f';
  case 'a':
    return 7;
  case '\\':
    return '\\';
  case '\'':
    return '\'';
  case '"':
    return '"';
  case '?':
    return '?';
  case 'x': {
    uint32_t v = 0;
    int digits = 0;
    while (*i < end && digit_value(text[*i]) < 16) {
      // Tested before the next digit is added, so the limit is 31 bits: \x7FFFFFFF passes, while
      // \x80000000 has reached 0x8000000 after seven digits and overflows. Leading zeros don't
      // count. Scanning goes on regardless, so the whole escape is consumed.
      if (v > 0x7FFFFFF)
        *overflow = true;
      v = v * 16 + digit_value(text[(*i)++]);
      ++digits;
    }
    // Without digits the result is the letter x, and numeric stays false, so no mask is applied.
    // The note points just after the x.
    if (digits == 0) {
      note_escape(22, *i);
      return 'x';
    }
    note_numeric_escape_misra(text, backslash, *i, end, false);
    *numeric = true;
    return v;
  }
  case 'u':
  case 'U':
    // A universal character name (C99 and C++): exactly 4 or 8 hexadecimal digits.
    if (universal_character_names_enabled()) {
      a_ucn_message message;
      *i = backslash;
      // The scanner expects the cursor on the backslash, so it was moved back. Cutting the view at
      // end keeps the digits inside the body, and starting it at 0 keeps offsets relative to the
      // whole literal.
      uint32_t v = scan_universal_character(text.substr(0, end), i, false, false, &message);
      if (message.code != 0)
        note_escape(message.code, message.offset);
      if (misra2004_checking)
        note_escape(escape_misra2004_escape, backslash);
      return v;
    }
    note_escape(192, backslash);
    return static_cast<unsigned char>(e);
  default:
    if (e >= '0' && e <= '7') {
      uint32_t v = e - '0';
      // The first digit is already taken, so at most two more follow: \1234 gives 1, 10, 83 and
      // leaves the 4 as an ordinary character.
      for (int n = 1; n < 3 && *i < end && text[*i] >= '0' && text[*i] <= '7'; ++n)
        v = v * 8 + (text[(*i)++] - '0');
      note_numeric_escape_misra(text, backslash, *i, end, true);
      *numeric = true;
      return v;
    }
    // Unknown escapes, \8 and \9 among them, stand for the character after the backslash.
    note_escape(192, backslash);
    if (misra2004_checking)
      note_escape(escape_misra2004_escape, backslash);
    return static_cast<unsigned char>(e);
  }
}

// A multibyte character starts at a byte outside the printable ASCII range.
bool starts_multibyte_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Control characters such as a tab also count, as does 0x7F. The backslash is printable, so
  // escapes never take the multibyte path.
  return multibyte_chars && (u < 0x20 || u > 0x7E);
}

// The elements one character of the body gives: its translated bytes in a plain literal,
// its value in a wide one; escapes and other characters give one element.
void read_literal_elements(std::string_view text, size_t *i, size_t end, bool wide,
                           int width, a_literal_elements *out, bool *error) {
  if (!starts_multibyte_char(text[*i])) {
    out->push_back(next_char_value(text, i, end, width, error));
    return;
  }
  bool invalid = false;
  // A wide literal gets one element per source character, whereas a plain one gets as many as the
  // translation has bytes, which need not match the source length.
  if (wide) {
    unsigned long value = 0;
    *i += multibyte_char_value(text.data() + *i, end - *i, &value, &invalid);
    out->push_back(static_cast<uint32_t>(value));
  } else {
    std::string bytes;
    *i += translate_multibyte_char(text.data() + *i, end - *i, &bytes, &invalid);
    for (char b : bytes)
      out->push_back(static_cast<unsigned char>(b));
  }
  // The flag is only ever raised here, so one bad character marks the whole literal; the scanning
  // functions lower it at their start.
  if (invalid)
    literal_had_invalid_multibyte = true;
}

} // namespace

uint32_t scan_universal_character(std::string_view text, size_t *cursor, bool in_identifier,
                                  bool at_identifier_start, a_ucn_message *message) {
  size_t backslash = *cursor;
  if (backslash + 1 >= text.size() || text[backslash] != '\\' ||
      (text[backslash + 1] != 'u' && text[backslash + 1] != 'U'))
    assertion_failed(__FILE__, __LINE__,
                     "scan_universal_character:", "curr pos not universal character");
  int wanted = text[backslash + 1] == 'u' ? 4 : 8, digits = 0;
  size_t p = backslash + 2;
  uint32_t v = 0;
  for (; digits < wanted && p < text.size() && digit_value(text[p]) < 16; ++digits, ++p)
    v = v * 16 + digit_value(text[p]);
  *cursor = p;
  if (message != nullptr) {
    // With too few digits, 965 points at the place where the next digit was expected, and the
    // value of those read is still returned. Otherwise the offset is the backslash and the code is
    // 0 for an acceptable name.
    if (digits < wanted)
      *message = {965, p};
    else
      *message = {universal_character_message(v, in_identifier, at_identifier_start), backslash};
  }
  return v;
}

bool literal_had_invalid_multibyte = false;

bool is_floating_literal(const std::string &text) {
  // In hexadecimal an e is a digit, so 0x1e5 is an integer while 1e5 is floating; there only a dot
  // or a p exponent decides.
  bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.')
      return true;
    if (!hex && (c == 'e' || c == 'E'))
      return true;
    if (hex && (c == 'p' || c == 'P'))
      return true;
  }
  return false;
}

// False means the text does not have the form of an integer literal. True can still come with
// error_code or overflow set, so callers must check those as well.
bool scan_integer_literal(const std::string &text, an_integer_literal *out) {
  *out = an_integer_literal{0, 10, false, 0, false, -1, 0, 0};
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ||
      is_floating_literal(text))
    return false;
  auto fail = [out](int code, size_t offset) {
    // Only the first error is kept; later ones do not replace it.
    if (out->error_code == 0) {
      out->error_code = code;
      out->error_offset = offset;
    }
  };
  size_t i = 0;
  if (binary_literals && text.size() > 1 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    // Binary digits with "_" between them: any other digit, and an "_" after another one or
    // at the end of the digits, is 3014 at it.
    out->base = 2;
    size_t end = 2;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '_'))
      ++end;
    if (end == 2)
      fail(3014, 0);
    for (i = 2; i < end; ++i) {
      char c = text[i];
      if (c == '_') {
        // An "_" needs a binary digit before it and something after it: 0b_1 fails at offset 2,
        // 0b1__0 at the second "_", and 0b1_ at its end.
        if ((text[i - 1] != '0' && text[i - 1] != '1') || i + 1 == end)
          fail(3014, i);
        continue;
      }
      if (c != '0' && c != '1') {
        fail(3014, i);
        continue;
      }
      // If the top bit is set, the coming shift would lose it. The flag records this and the value
      // keeps its low 64 bits.
      if (out->value >> 63)
        out->overflow = true;
      out->value = out->value << 1 | static_cast<uint64_t>(c - '0');
    }
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    out->base = 16;
    i = 2;
  } else if (text[0] == '0') {
    out->base = 8;
  }
  // The binary branch has already moved i past its digits. For octal, i is still 0 and the leading
  // zero is read as a digit.
  for (; out->base != 2 && i < text.size(); ++i) {
    int d = digit_value(text[i]);
    // Octal lets 8 and 9 through so that they are reported as bad digits rather than taken for a
    // suffix. In the old dialect 089 is 8 * 8 + 9 = 73.
    if (d >= (out->base == 8 ? 10 : out->base))
      break;
    // The old dialect takes 8 and 9 in octal with their values.
    if (d >= out->base && language_mode != lm_kr_c)
      fail(24, i);
    uint64_t base = static_cast<uint64_t>(out->base);
    // Dividing avoids overflowing in the test itself. For 18446744073709551615 the value before
    // the last 5 equals the limit and fits; a last digit of 6 lowers the limit by one and sets the
    // flag.
    if (out->value > (UINT64_MAX - static_cast<uint64_t>(d)) / base)
      out->overflow = true;
    out->value = out->value * base + static_cast<uint64_t>(d);
  }
  size_t suffix_end = text.size();
  if (microsoft) {
    size_t at = text.find_first_of("iI", i);
    if (at != std::string::npos) {
      size_t digits_end = at + 1;
      while (digits_end < text.size() && std::isdigit(static_cast<unsigned char>(text[digits_end])))
        ++digits_end;
      if (digits_end == at + 1)
        return false;
      std::string digits = text.substr(at + 1, digits_end - at - 1);
      static const struct {
        const char *bits;
        const an_integer_kind *kind;
      } sizes[] = {{"8", &targ_int8_int_kind},
                   {"16", &targ_int16_int_kind},
                   {"32", &targ_int32_int_kind},
                   {"64", &targ_int64_int_kind}};
      // A size is accepted only if the target has a type for it; otherwise explicit_kind stays
      // negative and 886 is reported at the "i".
      for (const auto &size : sizes)
        if (digits == size.bits && *size.kind != ik_none)
          out->explicit_kind = *size.kind;
      if (out->explicit_kind < 0)
        fail(886, at);
      // Only a "u" may follow the size.
      if (digits_end < text.size()) {
        if (digits_end + 1 < text.size() || (text[digits_end] != 'u' && text[digits_end] != 'U'))
          return false;
        out->unsigned_suffix = true;
      }
      // The loop below then sees only what precedes the "i": 10ui64 gets its "u" there, while
      // 10ui64u is rejected because the "u" after the size has already been counted.
      suffix_end = at;
    }
  }
  // Read from the end, as the suffix letters are counted.
  char first_long = 0;
  for (size_t k = suffix_end; k-- > i;) {
    char c = text[k];
    if ((c == 'u' || c == 'U') && !out->unsigned_suffix) {
      out->unsigned_suffix = true;
    } else if ((c == 'l' || c == 'L') && out->long_count < 2) {
      // Since the scan runs backwards, first_long is the rightmost "l". In strict mode 1lL reports
      // 886 at offset 1, the "l" that differs from it.
      if (++out->long_count == 1)
        first_long = c;
      else if (c != first_long && strict)
        fail(886, k);
    } else {
      return false;
    }
  }
  return true;
}

int literal_prefix_kind(std::string_view text) {
  // The quote must come directly after the letter, so 'u' with its own quotes is plain.
  if (text.size() < 2 || (text[1] != '\'' && text[1] != '"'))
    return lpk_plain;
  switch (text[0]) {
  case 'L':
    return lpk_wide;
  case 'u':
    return lpk_char16;
  case 'U':
    return lpk_char32;
  default:
    return lpk_plain;
  }
}

a_char_literal scan_char_literal(const std::string &text, bool plain_char_signed) {
  a_char_literal r{0, false, 0, false, lpk_plain, false, false};
  r.prefix = literal_prefix_kind(text);
  r.wide = r.prefix != lpk_plain;
  size_t i = r.wide ? 1 : 0;
  // The size test demands two separate quotes, so a lone quote cannot serve as both opening and
  // closing.
  if (i >= text.size() || text[i] != '\'' || text.size() < i + 2 || text.back() != '\'') {
    r.error = true;
    return r;
  }
  ++i;
  size_t end = text.size() - 1;
  uint64_t value = 0;
  uint32_t first = 0, last = 0;
  int units = 0;
  literal_had_invalid_multibyte = false;
  literal_escape_diags.clear();
  int width = element_width(r.prefix, true);
  a_literal_elements elements;
  while (i < end) {
    elements.clear();
    read_literal_elements(text, &i, end, r.wide, width, &elements, &r.error);
    for (size_t k = 0; k < elements.size(); ++k) {
      last = elements[k];
      if (r.char_count == 0)
        first = last;
      // Counts UTF-16 units: a value above 0xFFFF needs a surrogate pair, so a single such
      // character already makes a char16 constant too long.
      units += last > 0xFFFF ? 2 : 1;
      if (r.prefix == lpk_char16 && last > 0x10FFFF)
        r.invalid_char16 = true;
      // Plain characters are packed with the first one highest: 'ab' gives 0x6162.
      value = r.wide ? last : (value << 8) | (last & 0xFF);
      ++r.char_count;
    }
  }
  if (r.char_count == 0) {
    r.error = true;
    return r;
  }
  if (r.prefix == lpk_char16)
    r.too_many = units > 1;
  else if (r.prefix == lpk_char32)
    r.too_many = r.char_count > 1;
  else if (r.prefix == lpk_plain)
    r.too_many = r.char_count > static_cast<int>(targ_int_size);
  if (r.wide) {
    // Only the first character of a wide constant gives its value.
    r.value = static_cast<int64_t>(first);
  } else if (r.char_count == 1) {
    // '\xFF' is -1 when plain char is signed and 255 otherwise.
    r.value = plain_char_signed ? static_cast<int64_t>(static_cast<int8_t>(last & 0xFF))
                                : static_cast<int64_t>(last & 0xFF);
  } else {
    // Only the last four characters survive, and bit 31 is the sign whatever the signedness of
    // plain char.
    r.value = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value)));
  }
  return r;
}

// Only char16 strings are converted, into UTF-16 units; other kinds return their characters as
// scanned. A value above 0x10FFFF sets invalid_char16 and adds no unit.
a_literal_elements string_literal_elements(std::string_view text, int *prefix, bool *error,
                                    bool *invalid_char16) {
  bool wide = false;
  *invalid_char16 = false;
  a_literal_elements chars = string_literal_chars(text, &wide, error);
  *prefix = literal_prefix_kind(text);
  if (*prefix != lpk_char16)
    return chars;
  a_literal_elements units;
  for (size_t k = 0; k < chars.size(); ++k) {
    uint32_t c = chars[k];
    if (c > 0x10FFFF) {
      *invalid_char16 = true;
    } else if (c > 0xFFFF) {
      // 0x1F600 gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. The low half needs no
      // subtraction because 0x10000 has its low ten bits clear.
      units.push_back(0xD800 + ((c - 0x10000) >> 10));
      units.push_back(0xDC00 + (c & 0x3FF));
    } else {
      units.push_back(c);
    }
  }
  return units;
}

// On a malformed outer shape the result is empty and error is set. A bad escape inside sets error
// too, but scanning continues to the end.
a_literal_elements string_literal_chars(std::string_view text, bool *wide, bool *error) {
  *error = false;
  a_literal_elements out;
  *wide = literal_prefix_kind(text) != lpk_plain;
  size_t i = *wide ? 1 : 0;
  if (i >= text.size() || text[i] != '"' || text.size() < i + 2 || text.back() != '"') {
    *error = true;
    return out;
  }
  ++i;
  size_t end = text.size() - 1;
  literal_had_invalid_multibyte = false;
  literal_escape_diags.clear();
  int width = element_width(literal_prefix_kind(text), false);
  // A character of the body gives one element, mostly; one more for the terminating zero
  // the string constant adds.
  out.reserve(end - i + 1);
  while (i < end)
    read_literal_elements(text, &i, end, *wide, width, &out, error);
  return out;
}

std::string string_literal_bytes(std::string_view text, bool *wide, bool *error) {
  a_literal_elements chars = string_literal_chars(text, wide, error);
  // When the elements are already held as bytes, the string is moved out without a copy; otherwise
  // each element is cut to its low 8 bits.
  if (std::string *bytes = chars.bytes())
    return std::move(*bytes);
  std::string out;
  out.reserve(chars.size());
  for (size_t k = 0; k < chars.size(); ++k)
    out += static_cast<char>(chars[k] & 0xFF);
  return out;
}

// True means the text between the quotes can be used as it stands: no prefix, escape or multibyte
// character.
bool string_literal_body_is_bytes(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"')
    return false;
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '\\' || starts_multibyte_char(text[i]))
      return false;
  // Success replaces a scan, so the results of the previous literal are cleared as a scan would
  // do. On false they stay untouched.
  literal_had_invalid_multibyte = false;
  literal_escape_diags.clear();
  return true;
}
