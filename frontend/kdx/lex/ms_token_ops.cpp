// The Microsoft-mode token operators the token stream resolves before a parser sees them:
// "__identifier(name)", which makes any name (a keyword too) an ordinary identifier, and
// "__if_exists(name) { ... }" / "__if_not_exists(name) { ... }", which keep or drop the
// tokens of their block by whether the name is declared.
#include "cpp_decls.h"
#include "error.h"
#include "fe_options.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "lookup.h"
#include "pragma.h"
#include "scope_stk.h"
#include "token_cache.h"

int keyword_recognition_off = 0;

namespace {

// Whether the name at the current token is declared (1 keeps the block of __if_exists,
// 0 drops it); the name is consumed.
int if_exists_condition(bool is_if_exists) {
  if (scope_stk_top < 0)
    internal_error("if_exists_condition: scope stack is empty");
  if (qualified_name_follows() && !coalesce_qualified_name())
    return 0;
  if (curr_token != tok_identifier) {
    error_at_curr_pos(40);
    return 0;
  }
  a_locator locator = curr_token_locator;
  a_symbol *found = language_mode == lm_cplusplus ? cpp_id_lookup(&locator, 0)
                                                  : id_lookup(&locator, 0);
  if (found != nullptr && found->kind == sk_projection)
    found = resolve_projections(found);
  get_token();
  bool exists = found != nullptr;
  return exists == is_if_exists ? 1 : 0;
}

} // namespace

void scan_identifier_operator() {
  if (get_token() == tok_lparen) {
    keyword_recognition_off = 1;
    get_token();
    keyword_recognition_off = 0;
  } else {
    error_at_curr_pos(125);
  }
  ++stop_token_stack->stop_token_array[tok_rparen];
  bool failed = false;
  a_locator operand = curr_token_locator;
  a_source_position operand_pos = curr_token_pos;
  if (curr_token != tok_identifier) {
    error_at_curr_pos(40);
    failed = true;
  }
  if (curr_token != tok_rparen)
    get_token();
  if (curr_token != tok_rparen) {
    // The ")" is both the wanted token and a stop token of the recovery.
    ++stop_token_stack->stop_token_array[tok_rparen];
    error_at_curr_pos_and_skip(18);
    --stop_token_stack->stop_token_array[tok_rparen];
    failed = true;
  }
  --stop_token_stack->stop_token_array[tok_rparen];
  if (failed) {
    curr_token = tok_error;
    return;
  }
  if (operand.header == nullptr)
    internal_error("scan_identifier_operator: identifier without a name header");
  operand.header->name_flags |= NF_IDENTIFIER_KEYWORD;
  curr_token = tok_identifier;
  curr_token_locator = operand;
  curr_token_pos = operand_pos;
  curr_token_start = curr_token_end = nullptr;
  curr_token_len = 0;
  current_diag_position = curr_token_pos;
}

void process_if_exists(a_token_kind token) {
  a_pending_pragma *saved_pragmas = take_pending_pragma_list();
  if (get_token() == tok_lparen)
    get_token();
  else
    error_at_curr_pos(125);
  ++stop_token_stack->stop_token_array[tok_rparen];
  ++stop_token_stack->stop_token_array[tok_lbrace];
  int keep = if_exists_condition(token == kw_if_exists);
  expect_token(tok_rparen, 18);
  --stop_token_stack->stop_token_array[tok_rparen];
  --stop_token_stack->stop_token_array[tok_lbrace];
  if (curr_token == tok_lbrace)
    get_token();
  else
    error_at_curr_pos(130);
  a_token_cache block;
  init_token_cache(&block, 0);
  a_stop_set stop = {};
  stop[tok_rbrace] = 1;
  cache_token_stream(&block, stop);
  if (keep && block.first != nullptr) {
    if (curr_token == tok_end_of_source)
      cache_curr_token(&block);
    // The kept tokens come next; the closing "}" is left behind.
    rescan_tokens_in_front(&block);
  } else {
    clear_token_cache(&block);
    if (curr_token != tok_end_of_source)
      get_token();
  }
  restore_pending_pragma_list(saved_pragmas);
}
