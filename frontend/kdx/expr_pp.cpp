// The preprocessing-expression scanner: recursive descent over the tokens of an #if
// line with C's operator precedence, evaluated in the target's widest preprocessing
// integer types. Operators that may not appear there give message 58.
#include "expr_pp.h"

#include <string>

#include "error.h"
#include "fe_options.h"
#include "literals.h"
#include "target.h"

namespace {

struct a_scanner {
  const std::vector<a_pp_token> *tokens;
  size_t pos;
  bool failed;
  int bits;
  int depth; // nesting of parentheses and conditional operators
};

uint64_t mask_of(int bits) {
  return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

int64_t signed_of(const a_pp_value &v, int bits) {
  uint64_t m = mask_of(bits);
  uint64_t x = v.bits & m;
  if (bits < 64 && (x >> (bits - 1)) & 1)
    x |= ~m;
  return static_cast<int64_t>(x);
}

a_pp_value make_value(uint64_t bits, bool is_unsigned, int width) {
  return a_pp_value{bits & mask_of(width), is_unsigned};
}

const a_pp_token *peek(a_scanner *s) {
  return s->pos < s->tokens->size() ? &(*s->tokens)[s->pos] : nullptr;
}

a_token_kind peek_kind(a_scanner *s) {
  const a_pp_token *t = peek(s);
  return t == nullptr ? tok_newline : t->kind;
}

const a_source_position *error_position(a_scanner *s) {
  const a_pp_token *t = peek(s);
  if (t != nullptr)
    return &t->pos;
  if (!s->tokens->empty())
    return &s->tokens->back().pos;
  return &curr_token_pos;
}

void fail(a_scanner *s, int message) {
  if (!s->failed)
    error_at_pos(message, error_position(s));
  s->failed = true;
}

a_pp_value conditional(a_scanner *s, bool evaluate);

a_pp_value primary(a_scanner *s, bool evaluate) {
  const a_pp_token *t = peek(s);
  a_pp_value zero{0, false};
  if (t == nullptr) {
    fail(s, 29);
    return zero;
  }
  switch (t->kind) {
  case tok_pp_number:
  case tok_int_constant: {
    an_integer_literal lit;
    if (!scan_integer_literal(t->text, &lit)) {
      fail(s, is_floating_literal(t->text) ? 29 : 19);
      ++s->pos;
      return zero;
    }
    ++s->pos;
    uint64_t max_signed = mask_of(s->bits) >> 1;
    if (lit.overflow || (lit.value & ~mask_of(s->bits)) != 0) {
      error_at_pos(23, &t->pos);
      return make_value(lit.value, true, s->bits);
    }
    return make_value(lit.value, lit.unsigned_suffix || lit.value > max_signed, s->bits);
  }
  case tok_char_constant: {
    a_char_literal c = scan_char_literal(t->text, targ_plain_char_is_signed);
    if (c.error)
      fail(s, 26);
    ++s->pos;
    return make_value(static_cast<uint64_t>(c.value), false, s->bits);
  }
  case tok_identifier:
    ++s->pos;
    if (language_mode == lm_cplusplus && t->text == "true")
      return a_pp_value{1, false};
    return zero;
  case tok_lparen: {
    ++s->pos;
    a_pp_value v = conditional(s, evaluate);
    if (peek_kind(s) == tok_comma || peek_kind(s) == tok_assign)
      fail(s, 58);
    else if (peek_kind(s) != tok_rparen)
      fail(s, 18);
    else
      ++s->pos;
    return v;
  }
  case tok_string_literal:
  case tok_float_constant:
    fail(s, 29);
    ++s->pos;
    return zero;
  default:
    if (t->kind == tok_assign || (t->kind >= 44 && t->kind <= 53) || t->kind == tok_plus_plus ||
        t->kind == tok_minus_minus || t->kind == tok_comma || t->kind == tok_lbracket ||
        t->kind == tok_dot || t->kind == tok_arrow || t->kind == tok_lbrace)
      fail(s, 58);
    else
      fail(s, 29);
    return zero;
  }
}

// Prefix operators are collected first and applied innermost first, so a long chain of
// them takes no stack.
a_pp_value unary(a_scanner *s, bool evaluate) {
  std::vector<a_token_kind> prefixes;
  for (;;) {
    a_token_kind k = peek_kind(s);
    if (k == tok_plus || k == tok_minus || k == tok_tilde || k == tok_exclam) {
      prefixes.push_back(k);
    } else if (k == tok_plus_plus || k == tok_minus_minus || k == tok_star || k == tok_and) {
      fail(s, 58);
    } else {
      break;
    }
    ++s->pos;
  }
  a_pp_value v = primary(s, evaluate);
  for (auto k = prefixes.rbegin(); k != prefixes.rend(); ++k) {
    switch (*k) {
    case tok_plus:
      break;
    case tok_minus:
      v = make_value(0 - v.bits, v.is_unsigned, s->bits);
      break;
    case tok_tilde:
      v = make_value(~v.bits, v.is_unsigned, s->bits);
      break;
    default:
      v = a_pp_value{v.bits == 0 ? 1u : 0u, false};
      break;
    }
  }
  return v;
}

int precedence(a_token_kind k) {
  switch (k) {
  case tok_star:
  case tok_slash:
  case tok_percent:
    return 10;
  case tok_plus:
  case tok_minus:
    return 9;
  case tok_shift_left:
  case tok_shift_right:
    return 8;
  case tok_lt:
  case tok_gt:
  case tok_le:
  case tok_ge:
    return 7;
  case tok_eq:
  case tok_ne:
    return 6;
  case tok_and:
    return 5;
  case tok_caret:
    return 4;
  case tok_bar:
    return 3;
  case tok_and_and:
    return 2;
  case tok_bar_bar:
    return 1;
  default:
    return 0;
  }
}

a_pp_value apply(a_scanner *s, a_token_kind op, a_pp_value l, a_pp_value r, bool evaluate,
                 const a_source_position *pos) {
  int bits = s->bits;
  bool u = l.is_unsigned || r.is_unsigned;
  int64_t ls = signed_of(l, bits), rs = signed_of(r, bits);
  uint64_t lu = l.bits, ru = r.bits;
  auto result = [&](uint64_t v, bool is_u) { return make_value(v, is_u, bits); };
  auto truth = [](bool b) { return a_pp_value{b ? 1u : 0u, false}; };
  switch (op) {
  case tok_star:
    return result(lu * ru, u);
  case tok_slash:
  case tok_percent:
    if (ru == 0) {
      if (evaluate)
        error_at_pos(39, pos);
      if (evaluate)
        s->failed = true;
      return result(0, u);
    }
    if (u)
      return result(op == tok_slash ? lu / ru : lu % ru, true);
    if (rs == -1)
      return result(op == tok_slash ? 0 - lu : 0, false);
    return result(static_cast<uint64_t>(op == tok_slash ? ls / rs : ls % rs), false);
  case tok_plus:
    return result(lu + ru, u);
  case tok_minus:
    return result(lu - ru, u);
  case tok_shift_left:
  case tok_shift_right: {
    int64_t count = r.is_unsigned ? static_cast<int64_t>(ru) : rs;
    if (count < 0 || count >= bits) {
      if (evaluate)
        warning_at_pos(63, pos);
      return result(0, l.is_unsigned);
    }
    if (op == tok_shift_left)
      return result(lu << count, l.is_unsigned);
    if (l.is_unsigned)
      return result(lu >> count, true);
    return result(static_cast<uint64_t>(ls >> count), false);
  }
  case tok_lt:
    return truth(u ? lu < ru : ls < rs);
  case tok_gt:
    return truth(u ? lu > ru : ls > rs);
  case tok_le:
    return truth(u ? lu <= ru : ls <= rs);
  case tok_ge:
    return truth(u ? lu >= ru : ls >= rs);
  case tok_eq:
    return truth(lu == ru);
  case tok_ne:
    return truth(lu != ru);
  case tok_and:
    return result(lu & ru, u);
  case tok_caret:
    return result(lu ^ ru, u);
  case tok_bar:
    return result(lu | ru, u);
  default:
    return result(0, false);
  }
}

a_pp_value binary(a_scanner *s, int min_prec, bool evaluate) {
  a_pp_value left = unary(s, evaluate);
  for (;;) {
    a_token_kind op = peek_kind(s);
    int prec = precedence(op);
    if (prec == 0 || prec < min_prec || s->failed)
      return left;
    const a_source_position *pos = &(*s->tokens)[s->pos].pos;
    ++s->pos;
    if (op == tok_and_and || op == tok_bar_bar) {
      bool left_true = left.bits != 0;
      bool eval_right = evaluate && (op == tok_and_and ? left_true : !left_true);
      a_pp_value right = binary(s, prec + 1, eval_right);
      bool value = op == tok_and_and ? left_true && right.bits != 0 : left_true || right.bits != 0;
      left = a_pp_value{value ? 1u : 0u, false};
      continue;
    }
    a_pp_value right = binary(s, prec + 1, evaluate);
    left = apply(s, op, left, right, evaluate, pos);
  }
}

a_pp_value conditional(a_scanner *s, bool evaluate) {
  struct a_depth_guard {
    int *depth;
    ~a_depth_guard() { --*depth; }
  } guard{&s->depth};
  if (++s->depth > pp_expression_nesting_limit)
    catastrophic_error_at_pos_with_str(1672, error_position(s),
                                       std::to_string(pp_expression_nesting_limit).c_str());
  a_pp_value c = binary(s, 1, evaluate);
  if (peek_kind(s) != tok_question)
    return c;
  ++s->pos;
  bool take_first = c.bits != 0;
  a_pp_value a = conditional(s, evaluate && take_first);
  if (peek_kind(s) != tok_colon) {
    fail(s, 29);
    return a;
  }
  ++s->pos;
  a_pp_value b = conditional(s, evaluate && !take_first);
  bool u = a.is_unsigned || b.is_unsigned;
  return a_pp_value{take_first ? a.bits : b.bits, u};
}

} // namespace

int pp_arithmetic_bits() {
  int bytes =
      c99 || long_long ? static_cast<int>(targ_long_long_size) : static_cast<int>(targ_long_size);
  if (c99)
    bytes = static_cast<int>(targ_long_long_size);
  else
    bytes = static_cast<int>(targ_long_size);
  int bits = bytes * 8;
  return bits <= 0 || bits > 64 ? 64 : bits;
}

bool scan_pp_constant_expression(const std::vector<a_pp_token> &tokens, a_pp_value *result) {
  a_scanner s{&tokens, 0, false, pp_arithmetic_bits(), 0};
  *result = a_pp_value{0, false};
  if (tokens.empty()) {
    fail(&s, 29);
    return false;
  }
  a_pp_value v = conditional(&s, true);
  if (!s.failed && s.pos < tokens.size()) {
    a_token_kind k = tokens[s.pos].kind;
    fail(&s, k == tok_comma || k == tok_assign || (k >= 44 && k <= 53) ? 58 : 14);
  }
  *result = v;
  return !s.failed;
}
