// Numeric literals: the extent and form of the number that starts a preprocessing number,
// its messages at the characters they concern, and its constant.
#include "numbers.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "const_ints.h"
#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "float_pt.h"
#include "fixed_pt.h"
#include "il_alloc.h"
#include "literals.h"
#include "misra.h"
#include "srcpos.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

enum { nf_decimal, nf_octal, nf_hexadecimal, nf_binary, nf_fixed_point, nf_floating };

struct a_number_message {
  a_diag_severity severity;
  an_error_code code;
  size_t offset;
};

// The number at the start of a spelling as the scanner reads it.
struct a_number_form {
  int form = nf_decimal;
  size_t length = 0;           // characters of the number proper, suffix included
  bool suppress_extra = false; // a more specific message than 19 was given
  bool microsoft_dot_digit_dot = false; // ".5.3" in old Microsoft modes: the value of ".5"
  std::vector<a_number_message> messages;
};

bool is_decimal_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

a_number_form read_number_form(const std::string &s) {
  a_number_form f;
  bool kr = language_mode == lm_kr_c;
  auto at = [&s](size_t k) { return k < s.size() ? s[k] : '\0'; };
  auto note = [&f](a_diag_severity severity, an_error_code code, size_t offset) {
    f.messages.push_back({severity, code, offset});
  };
  auto digits_from = [&](size_t k, bool hex) {
    while (k < s.size() &&
           (hex ? std::isxdigit(static_cast<unsigned char>(s[k])) : is_decimal_digit(s[k])))
      ++k;
    return k;
  };
  // The exponent letter at k: an optional sign and digits.
  auto exponent_from = [&](size_t k) {
    ++k;
    if (at(k) == '+' || at(k) == '-')
      ++k;
    if (!is_decimal_digit(at(k))) {
      note(kr ? es_warning : es_error, 166, k);
      f.suppress_extra = true;
      return k;
    }
    return digits_from(k, false);
  };
  size_t i = 0;
  bool suffix_taken = false; // a floating or integer suffix letter
  if (binary_literals && at(0) == '0' && (at(1) == 'b' || at(1) == 'B')) {
    // Any decimal digit and "_" belong to the number; the conversion checks them.
    f.form = nf_binary;
    i = 2;
    while (is_decimal_digit(at(i)) || at(i) == '_')
      ++i;
    if (i == 2)
      f.suppress_extra = true; // 3014 from the conversion
  } else if (at(0) == '0' && (at(1) == 'x' || at(1) == 'X')) {
    f.form = nf_hexadecimal;
    i = digits_from(2, true);
    bool any_digit = i > 2;
    if (hex_floats_enabled() || fixed_point) {
      bool reported = false;
      if (at(i) == '.') {
        size_t after = digits_from(i + 1, true);
        if (!any_digit && after == i + 1) {
          note(es_error, 166, after);
          reported = true;
        }
        any_digit = any_digit || after > i + 1;
        i = after;
        f.form = nf_floating;
        if (at(i) != 'p' && at(i) != 'P') {
          if (!reported)
            note(es_error, 166, i);
          f.suppress_extra = true;
        }
      }
      if (at(i) == 'p' || at(i) == 'P') {
        if (!any_digit && !reported)
          note(es_error, 166, i);
        f.form = nf_floating;
        i = exponent_from(i);
      }
    }
    if (f.form == nf_hexadecimal && !any_digit) {
      note(kr ? es_warning : es_error, 22, 0);
      f.suppress_extra = true;
    }
  } else {
    if (at(0) != '.') {
      f.form = at(0) == '0' ? nf_octal : nf_decimal;
      i = digits_from(0, false);
    } else if (microsoft_bugs && microsoft_version <= 1200 && is_decimal_digit(at(1)) &&
               at(2) == '.') {
      // Old Microsoft compilers took ".5.3" as one number: the second "." goes on the fraction.
      note(es_warning, 19, 2);
      f.microsoft_dot_digit_dot = true;
      i = 2;
    }
    if (at(i) == '.') {
      i = digits_from(i + 1, false);
      f.form = nf_floating;
    }
    if (at(i) == 'e' || at(i) == 'E') {
      f.form = nf_floating;
      i = exponent_from(i);
    }
  }
  if (f.form == nf_floating) {
    if (at(i) == 'f' || at(i) == 'F' || at(i) == 'l' || at(i) == 'L') {
      ++i;
      suffix_taken = true;
    }
  } else {
    bool u = false, size_suffix = false;
    int longs = 0;
    for (;;) {
      char c = at(i);
      if ((c == 'u' || c == 'U') && !u) {
        u = true;
        ++i;
      } else if ((c == 'l' || c == 'L') && longs < 2 && !size_suffix) {
        ++longs;
        ++i;
      } else if (microsoft && longs == 0 && !size_suffix && (c == 'i' || c == 'I') &&
                 is_decimal_digit(at(i + 1))) {
        size_suffix = true;
        i = digits_from(i + 1, false);
      } else {
        break;
      }
    }
    if (strict && !long_long && longs == 2)
      note(strict_discretionary_severity, 450, 0);
    suffix_taken = u || longs != 0 || size_suffix;
  }
  // A fixed-point literal: "a" (accum) or "r" (fract) after a number without other suffix.
  if (fixed_point && !suffix_taken && f.form != nf_binary &&
      (at(i) == 'a' || at(i) == 'A' || at(i) == 'r' || at(i) == 'R')) {
    f.form = nf_fixed_point;
    ++i;
  }
  f.length = i;
  return f;
}

// Strict mode swallows the rest of a preprocessing number as extra text of its number
// (outside the K&R dialect); otherwise the rest forms the tokens that follow.
bool rest_is_extra_text() { return strict && language_mode != lm_kr_c; }

a_source_position position_at(const a_pp_token &t, size_t offset) {
  a_source_position at = t.pos;
  at.column = static_cast<unsigned short>(at.column + offset);
  return at;
}

void add_to_vector(const a_pp_token &t, void *data) {
  static_cast<std::vector<a_pp_token> *>(data)->push_back(t);
}

bool fits(uint64_t value, an_integer_kind kind) {
  int bits = integer_kind_bits(kind) - (int_kind_is_signed[kind] ? 1 : 0);
  return bits >= 64 || (value >> bits) == 0;
}

// The type of an integer literal: the first kind of its list that holds the value. A decimal
// literal without "u" skips the unsigned kinds, except unsigned long and unsigned long long
// where long long is not part of the language (C90, C++98), and unsigned long in C for the VT
// and N22D families. The long long kinds are out of reach only under strict mode without long
// long and without an "ll" suffix.
void make_integer_literal_constant(const an_integer_literal &lit, const a_source_position *pos) {
  if (lit.explicit_kind >= 0) {
    // A Microsoft size suffix names the kind: a value too large for it is cut to its width.
    an_integer_kind kind = static_cast<an_integer_kind>(lit.explicit_kind);
    if (lit.unsigned_suffix)
      kind = static_cast<an_integer_kind>(unsigned_int_kind_of[kind]);
    int bits = integer_kind_bits(kind);
    uint64_t mask = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    if (lit.overflow || !fits(lit.value, kind))
      warning_at_pos(23, pos);
    uint64_t value = lit.value & mask;
    if (int_kind_is_signed[kind] && bits < 64 && (value >> (bits - 1)) != 0)
      value |= ~mask;
    if (int_kind_is_signed[kind])
      make_integer_constant(&curr_token_constant, static_cast<long long>(value), kind);
    else
      make_unsigned_integer_constant(&curr_token_constant, value, kind);
    if (microsoft_version == 1200)
      curr_token_constant.type = microsoft_sized_integer_type(kind);
    return;
  }
  bool decimal = lit.base == 10;
  bool c99_decimals = c99 || long_long;
  bool has_long_long = !strict || c99_decimals || lit.long_count == 2;
  static const an_integer_kind all[] = {ik_int,       ik_unsigned_int,  ik_long,
                                        ik_unsigned_long, ik_long_long, ik_unsigned_long_long};
  int first = lit.long_count == 0 ? 0 : lit.long_count == 1 ? 2 : 4;
  for (int i = first; i < 6; ++i) {
    an_integer_kind kind = all[i];
    bool is_unsigned = !int_kind_is_signed[kind];
    if (lit.unsigned_suffix && !is_unsigned)
      continue;
    if (decimal && !lit.unsigned_suffix && is_unsigned && (c99_decimals || kind == ik_unsigned_int))
      continue;
    if (kind == ik_unsigned_long && decimal && !lit.unsigned_suffix &&
        language_mode != lm_cplusplus) {
      // A decimal literal beyond long: the VT and N22D families give it long long; the
      // compatibility checks say so.
      bool to_long_long = target_family == tf_vt || target_family == tf_n22d;
      if (target_family == tf_vt && check == 2)
        warning_at_pos_with_str(3040, pos, "constant larger long");
      else if (target_family == tf_qk500 && check == 3 && !c99)
        warning_at_pos_with_str(3042, pos, "constant larger long");
      if (to_long_long)
        continue;
    }
    if (i >= 4 && !has_long_long)
      break;
    if (!lit.overflow && fits(lit.value, kind)) {
      make_unsigned_integer_constant(&curr_token_constant, lit.value, kind);
      if (is_unsigned && !lit.unsigned_suffix)
        curr_token_constant.flags3 |= ccf3_unsigned_without_suffix;
      return;
    }
  }
  // C99: a decimal literal beyond long long that fits unsigned long long takes it.
  if (c99 && decimal && !lit.overflow && fits(lit.value, ik_unsigned_long_long)) {
    warning_at_pos(1297, pos);
    make_unsigned_integer_constant(&curr_token_constant, lit.value, ik_unsigned_long_long);
    curr_token_constant.flags3 |= ccf3_unsigned_without_suffix;
    return;
  }
  // Too large for every kind of its list.
  error_at_pos(23, pos);
  make_unsigned_integer_constant(&curr_token_constant, lit.value,
                                 has_long_long ? ik_unsigned_long_long : ik_unsigned_long);
}

void make_float_literal_constant(std::string digits, bool hex, const a_source_position *pos) {
  a_float_kind kind = fk_double;
  char last = digits.empty() ? '\0' : digits.back();
  if (last == 'f' || last == 'F') {
    kind = fk_float;
    digits.pop_back();
  } else if (last == 'l' || last == 'L') {
    kind = fk_long_double;
    digits.pop_back();
  }
  a_float_value value;
  std::memset(&value, 0, sizeof value);
  a_boolean error = false, inexact = false;
  if (hex)
    hex_text_to_float_value(kind, digits.c_str(), &value, &error, &inexact);
  else
    decimal_text_to_float_value(kind, digits.c_str(), &value, &error);
  std::memset(static_cast<void *>(&curr_token_constant), 0, sizeof curr_token_constant);
  if (error) {
    error_at_pos(30, pos);
    curr_token_constant.kind = ck_error;
    curr_token_constant.type = error_type();
    return;
  }
  if (inexact)
    warning_at_pos(1046, pos);
  curr_token_constant.kind = ck_float;
  curr_token_constant.type = float_type(kind);
  curr_token_constant.variant.float_value = value;
}

// The fixed-point constant of a spelling that ends in its "r"/"R" (fract) or "a"/"A" (accum)
// letter: lower case the plain size, upper case long; "h", "l" and "u" letters before it
// make it short, long or unsigned.
void make_fixed_point_literal_constant(const std::string &number, bool hex,
                                       const a_source_position *pos) {
  size_t end = number.size() - 1;
  char last = number[end];
  a_fixed_point_kind kind = (last == 'r' || last == 'R') ? fpk_fract : 0;
  int size = (last == 'R' || last == 'A') ? 2 : 1;
  while (end > 0) {
    char c = number[end - 1];
    if (c == 'h' || c == 'H')
      size = 0;
    else if (c == 'l' || c == 'L')
      size = 2;
    else if (c == 'u' || c == 'U')
      kind |= fpk_unsigned;
    else
      break;
    --end;
  }
  kind = static_cast<a_fixed_point_kind>(kind | size);
  std::string digits = number.substr(0, end);
  a_large_integer value;
  std::memset(&value, 0, sizeof value);
  a_boolean overflow = false, inexact = false;
  if (hex)
    fixed_point_from_hex_text(kind, digits.c_str(), &value, &overflow, &inexact);
  else
    fixed_point_from_decimal_text(kind, digits.c_str(), &value, &overflow);
  if (overflow) {
    error_at_pos(1295, pos);
    set_error_constant(&curr_token_constant);
    return;
  }
  if (hex && inexact)
    warning_at_pos(1296, pos);
  clear_constant(&curr_token_constant, ck_fixed_point);
  curr_token_constant.type = fixed_point_type(kind);
  curr_token_constant.variant.fixed_point_value = value;
}

// MISRA rules of an integer literal's spelling and type: an octal literal other than "0"
// (2004 7.1, 2012 7.1), an unsigned type without "u" (2012 7.2), a lower-case "l" (2012
// 7.3). MISRA-C:2004 10.6 is the operand check's, where the constant meets its unsigned
// target: reported here too it would give its line twice.
void check_integer_literal_misra(const std::string &number, const an_integer_literal &lit,
                                 const a_source_position *pos) {
  if (lit.base == 8 && number.size() > 1 && !lit.overflow &&
      std::isdigit(static_cast<unsigned char>(number[1]))) {
    report_misra2004_rule_at_pos(7, 1, pos);
    report_misra2012_rule_at_pos(7, 1, pos);
  }
  if (curr_token_constant.kind != ck_integer)
    return;
  if ((curr_token_constant.flags3 & ccf3_unsigned_without_suffix) != 0)
    report_misra2012_rule_at_pos(7, 2, pos);
  if (number.find('l') != std::string::npos)
    report_misra2012_rule_at_pos(7, 3, pos);
}

} // namespace

bool cut_number_token(a_pp_token *t, std::vector<a_pp_token> *rest) {
  if (t->kind != tok_pp_number || rest_is_extra_text())
    return false;
  size_t length = read_number_form(t->text).length;
  if (length == 0 || length >= t->text.size())
    return false;
  std::string text = t->text;
  split_text_into_pp_tokens(text.substr(length), nullptr, add_to_vector, rest);
  size_t offset = length;
  for (a_pp_token &r : *rest) {
    offset += r.ws.size();
    r.pos = position_at(*t, offset);
    r.line_seq = t->line_seq;
    r.context = t->context;
    offset += r.text.size();
  }
  t->text = text.substr(0, length);
  return true;
}

void cut_number_tokens(std::vector<a_pp_token> *tokens) {
  std::vector<a_pp_token> rest;
  for (size_t i = 0; i < tokens->size(); ++i) {
    rest.clear();
    // The rest is cut again in its turn.
    if (cut_number_token(&(*tokens)[i], &rest))
      tokens->insert(tokens->begin() + static_cast<std::ptrdiff_t>(i) + 1, rest.begin(), rest.end());
  }
}

a_token_kind scan_number(const a_pp_token &t) {
  a_number_form f = read_number_form(t.text);
  bool quiet = pp_token_mode != 0;
  if (!quiet) {
    for (const a_number_message &m : f.messages) {
      a_source_position at = position_at(t, m.offset);
      diag_at_pos(m.severity, m.code, &at);
    }
    if (f.length < t.text.size() && !f.suppress_extra) {
      a_source_position at = position_at(t, f.length);
      error_at_pos(19, &at);
    }
  }
  std::string number = t.text.substr(0, f.length);
  bool hex = f.form == nf_hexadecimal ||
             (number.size() > 1 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X'));
  if (f.form == nf_fixed_point) {
    if (check == 3 && !quiet)
      error_at_pos_with_str(3042, &t.pos, "fixed point");
    make_fixed_point_literal_constant(number, hex, &t.pos);
    return tok_fixed_point_constant;
  }
  if (f.form == nf_floating) {
    if (hex && !hex_floats_enabled() && !quiet)
      diag_at_pos(strict_severity, 1313, &t.pos);
    make_float_literal_constant(f.microsoft_dot_digit_dot ? number.substr(0, 2) : number, hex,
                                &t.pos);
    if (legacy_syntax_a && (number.size() == 2 || number.size() == 3) && number[0] == '.' &&
        std::isdigit(static_cast<unsigned char>(number[1])) &&
        std::isdigit(static_cast<unsigned char>(number.back()))) {
      int bit = std::atoi(number.c_str() + 1);
      if (bit < 32)
        curr_token_constant.flags4 = static_cast<a_byte>(CF4_POSSIBLE_BIT_NUMBER | bit);
    }
    return tok_float_constant;
  }
  an_integer_literal lit;
  if (!scan_integer_literal(number, &lit))
    internal_error("scan_number: bad kind");
  if (lit.error_code != 0) {
    if (!quiet) {
      a_source_position at = position_at(t, lit.error_offset);
      error_at_pos(lit.error_code, &at);
    }
    set_error_constant(&curr_token_constant);
    return tok_int_constant;
  }
  make_integer_literal_constant(lit, &t.pos);
  if (!quiet)
    check_integer_literal_misra(number, lit, &t.pos);
  return tok_int_constant;
}

bool binary_literals = false;
