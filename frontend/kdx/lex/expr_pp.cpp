// The expressions of #if and #elif lines. The expanded tokens of the line become source
// tokens (integer constants widened to the preprocessing arithmetic, identifiers left
// after expansion the constant 0) and are scanned by the expression parser through its
// preprocessing entry point; the parser's current token is saved around the scan.
#include "expr_pp.h"

#include <utility>

#include "constants.h"
#include "error.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "numbers.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

// The identifiers of the line being evaluated that stand as 0, by token number.
std::vector<std::pair<unsigned long, const a_pp_token *>> undefined_identifiers;

// The integer kind of the preprocessing arithmetic: long and unsigned long, the largest
// kinds in C99 mode.
an_integer_kind widened_kind(an_integer_kind kind) {
  bool is_signed = int_kind_is_signed[kind] != 0;
  if (c99) {
    if (kind == targ_intmax_int_kind || kind == targ_uintmax_int_kind)
      return kind;
    return is_signed ? targ_intmax_int_kind : targ_uintmax_int_kind;
  }
  if (kind == ik_long || kind == ik_unsigned_long || kind == ik_long_long ||
      kind == ik_unsigned_long_long)
    return kind;
  return is_signed ? ik_long : ik_unsigned_long;
}

a_cached_token *undefined_identifier_zero(const a_pp_token &name, unsigned long tsn) {
  long long value = 0;
  a_constant zero;
  make_integer_constant(&zero, 0, widened_kind(ik_long));
  if (language_mode == lm_cplusplus && (name.text == "true" || name.text == "false")) {
    value = name.text == "true" ? 1 : 0;
    make_integer_constant(&zero, value, widened_kind(ik_long));
  } else {
    zero.flags3 |= ccf3_undefined_identifier;
    undefined_identifiers.emplace_back(tsn, &name);
  }
  return make_constant_cached_token(tok_int_constant, tsn, &name.pos, zero);
}

a_cached_token *if_line_token(const a_pp_token &token, unsigned long tsn) {
  if (token.kind == tok_identifier)
    return undefined_identifier_zero(token, tsn);
  a_cached_token *t = make_pragma_source_token(token, tsn);
  if (t->code == tok_int_constant && t->extra_kind == ctk_constant &&
      t->extra.constant->kind == ck_integer) {
    a_type_ptr type = f_skip_typerefs(t->extra.constant->type);
    if (type != nullptr && type->kind == tk_integer)
      t->extra.constant->type = integer_type(widened_kind(type->variant.integer.int_kind));
  }
  return t;
}

} // namespace

const char *pp_undefined_identifier_name(unsigned long tsn) {
  for (const auto &entry : undefined_identifiers)
    if (entry.first == tsn)
      return entry.second->text.c_str();
  return "";
}

bool scan_pp_constant_expression(const a_pp_token *first, const a_pp_token *end,
                                 const a_source_position &line_end, a_constant_ptr result) {
  a_token_cache cache;
  init_token_cache(&cache, 1);
  undefined_identifiers.clear();
  // Messages of the line's literals count as well.
  unsigned long saved_errors = error_count;
  // The tokens stay until the scan is over: undefined_identifiers points into them.
  std::vector<a_pp_token> tokens(first, end);
  cut_number_tokens(&tokens);
  for (const a_pp_token &token : tokens) {
    last_tsn += 2;
    append_cached_token(&cache, if_line_token(token, last_tsn));
  }
  a_source_position end_position = first == end ? line_end : end[-1].pos;
  append_cached_token(&cache, make_cached_token(tok_end_of_source, 0, &end_position));
  // The parser's current token is cached in front of the line and read again after it.
  rescan_reusable_token_cache(&cache);
  scan_preprocessing_expression(result);
  bool extra_text = curr_token != tok_end_of_source;
  if (extra_text) {
    if (error_count == saved_errors)
      error_at_curr_pos(14);
    while (curr_token != tok_end_of_source)
      get_token();
  }
  get_token();
  clear_token_cache(&cache);
  undefined_identifiers.clear();
  // A line whose scan reported an error is false, whatever value came out.
  return !extra_text && error_count == saved_errors && result->kind == ck_integer;
}
