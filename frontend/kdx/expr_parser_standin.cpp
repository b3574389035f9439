// Stand-in for the expression parser's entry points that declarations call: integer and
// character literals with unary + - ~ and parentheses, and sizeof of a parenthesised type
// name, and enumeration constants. Anything else is reported as not built yet and gives the error constant.
#include "constants.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_parse.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "token_cache.h"
#include "target.h"
#include "types.h"

namespace {

const int max_standin_depth = 256;

a_boolean scan_literal_operand(a_constant_ptr result, int depth) {
  if (depth > max_standin_depth)
    catastrophic_error_at_curr_pos(143);
  switch (curr_token) {
  case tok_int_constant:
  case tok_char_constant:
    copy_constant(&curr_token_constant, result);
    get_token();
    return result->kind == ck_integer;
  case tok_identifier: {
    // An enumeration constant.
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    locator.flags = 0;
    locator.qual_flags = 0;
    a_symbol *symbol = locator.header != nullptr ? id_lookup(&locator, 0) : nullptr;
    if (symbol == nullptr || symbol->kind != sk_constant || symbol->kind_data.constant == nullptr)
      break;
    copy_constant(symbol->kind_data.constant, result);
    get_token();
    return result->kind == ck_integer;
  }
  case tok_plus:
  case tok_minus:
  case tok_tilde: {
    a_token_kind op = curr_token;
    get_token();
    if (!scan_literal_operand(result, depth + 1))
      return false;
    unsigned long long bits = integer_constant_bits(result);
    if (op == tok_minus)
      bits = 0 - bits;
    else if (op == tok_tilde)
      bits = ~bits;
    set_integer_constant_bits(result, bits);
    return true;
  }
  case tok_lparen: {
    get_token();
    if (declaration_starts_here(dsh_type_id))
      break;
    ++stop_token_stack->stop_token_array[tok_rparen];
    a_boolean ok = scan_literal_operand(result, depth + 1);
    --stop_token_stack->stop_token_array[tok_rparen];
    if (ok && !expect_token(tok_rparen, 18))
      ok = false;
    return ok;
  }
  case kw_sizeof: {
    get_token();
    if (curr_token != tok_lparen)
      break;
    get_token();
    if (!declaration_starts_here(dsh_type_id))
      break;
    ++stop_token_stack->stop_token_array[tok_rparen];
    a_type_ptr type = scan_type_name(nullptr, nullptr, nullptr);
    --stop_token_stack->stop_token_array[tok_rparen];
    if (!expect_token(tok_rparen, 18))
      return false;
    if (is_error_type(type))
      return false;
    a_type_ptr plain = skip_typedefs(type);
    if (plain->kind == tk_routine || plain->kind == tk_void || plain->incomplete) {
      error_at_curr_pos(70);
      return false;
    }
    make_unsigned_integer_constant(result, plain->size, targ_size_t_int_kind);
    return true;
  }
  default:
    break;
  }
  error_at_curr_pos_with_str(1538, "only constants are accepted here until the expression "
                                   "parser is built");
  skip_to_curr_stop_token_quietly();
  return false;
}

void scan_standin_expression(a_constant_ptr result) {
  a_source_position start = curr_token_pos;
  if (!scan_literal_operand(result, 0)) {
    set_error_constant(result);
    return;
  }
  if (curr_token != tok_comma && curr_token != tok_semicolon && curr_token != tok_rbrace &&
      curr_token != tok_rbracket && curr_token != tok_rparen && curr_token != tok_colon &&
      curr_token != tok_end_of_source) {
    error_at_pos_with_str(1538, &start,
                          "only constants are accepted here until the expression parser is "
                          "built");
    skip_to_curr_stop_token_quietly();
    set_error_constant(result);
  }
}

} // namespace

void scan_constant_expression(a_constant_ptr result) {
  scan_standin_expression(result);
}

an_expr_node_ptr scan_initializer_expression(a_type_ptr type, a_boolean static_storage,
                                             a_boolean *not_constant, a_constant_ptr constant) {
  (void)static_storage;
  if (not_constant != nullptr)
    *not_constant = false;
  if (curr_token == tok_string_literal) {
    copy_constant(&curr_token_constant, constant);
    get_token();
    return nullptr;
  }
  scan_standin_expression(constant);
  if (constant->kind == ck_integer && type != nullptr) {
    a_type_ptr plain = skip_typedefs(type);
    if (plain->kind == tk_integer) {
      unsigned long long bits = integer_constant_bits(constant);
      make_integer_constant(constant, static_cast<long long>(bits), plain->variant.integer.int_kind);
      constant->type = type;
    }
  }
  return nullptr;
}
