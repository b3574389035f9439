// Asm declarations and the assembler-statement service: "__asm" and "__naked_asm" take the
// block text the lexer captured (Microsoft mode), "asm" a parenthesised string literal.
#include <cstring>

#include "decl_parse.h"
#include "expr_parse.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "pragma.h"
#include "target.h"
#include "token_cache.h"

namespace {

const char *copy_in_current_region(const char *text, size_t length) {
  char *copy = static_cast<char *>(alloc_in_current_region(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Statements of the VT ISA-1 cores may give two operand lists after the string.
a_boolean asm_operands_allowed(a_boolean inline_assembly) {
  return inline_assembly && target_family == tf_vt && target_cpu_value == 1;
}

// "(" string-literal ["," operands ["," operands]] ")" ";" with messages 125, 194, 18 and
// 65; the text is null after an error (or when operands stand without a string).
const char *scan_parenthesized_asm_string(a_boolean operands_allowed, an_expr_node_ptr operands[2]) {
  const char *text = nullptr;
  ++stop_token_stack->stop_token_array[tok_semicolon];
  if (expect_token(tok_lparen, 125)) {
    ++stop_token_stack->stop_token_array[tok_rparen];
    a_boolean ok = true;
    if (curr_token == tok_string_literal && curr_token_constant.kind == ck_string &&
        curr_token_constant.string_char_kind == 0) {
      a_targ_size_t length = curr_token_constant.variant.string.length;
      text = copy_in_current_region(curr_token_constant.variant.string.value,
                                    length > 0 ? static_cast<size_t>(length - 1) : 0);
      get_token();
    } else if (!(operands_allowed && (curr_token == tok_rparen || curr_token == tok_comma))) {
      error_at_curr_pos(194);
      skip_to_curr_stop_token();
      ok = false;
    }
    if (ok && operands_allowed) {
      ++stop_token_stack->stop_token_array[tok_comma];
      for (int i = 0; i < 2 && curr_token == tok_comma; ++i) {
        get_token();
        operands[i] = scan_expression_to_node();
      }
      --stop_token_stack->stop_token_array[tok_comma];
    }
    --stop_token_stack->stop_token_array[tok_rparen];
    // After a missing ")" the rest of the statement is passed over.
    if (!expect_token(tok_rparen, 18)) {
      int depth = 0;
      while (curr_token != tok_end_of_source && curr_token != tok_semicolon && curr_token != tok_rbrace &&
             !(curr_token == tok_rparen && depth == 0)) {
        depth += curr_token == tok_lparen ? 1 : curr_token == tok_rparen ? -1 : 0;
        get_token();
      }
      if (curr_token == tok_rparen)
        get_token();
    }
  } else {
    skip_to_curr_stop_token();
  }
  --stop_token_stack->stop_token_array[tok_semicolon];
  expect_token(tok_semicolon, 65);
  return text;
}

} // namespace

an_asm_entry_ptr asm_declaration(a_boolean allowed, a_boolean inline_assembly) {
  if (curr_token != kw_asm2 && curr_token != kw_naked_asm && curr_token != kw_asm)
    internal_error("asm_declaration: expected asm");
  a_source_position position = curr_token_pos;
  if (!allowed) {
    error_at_curr_pos(412);
    free_curr_construct_pragmas();
  } else {
    // Nothing is declared: the pragmas before it have nothing to bind to.
    free_pragma_list(take_curr_construct_pragmas());
  }
  const char *text;
  an_expr_node_ptr operands[2] = {nullptr, nullptr};
  a_boolean naked = curr_token == kw_naked_asm;
  if (curr_token != kw_asm && curr_token_asm_text != nullptr) {
    // The block the lexer captured with the keyword.
    text = curr_token_asm_text;
    curr_token_asm_text = nullptr;
    get_token();
  } else {
    get_token();
    text = scan_parenthesized_asm_string(asm_operands_allowed(inline_assembly), operands);
  }
  if (!allowed)
    return nullptr;
  an_asm_entry_ptr entry = alloc_asm_entry();
  entry->position = position;
  entry->text = text != nullptr ? text : copy_in_current_region("", 0);
  entry->operands[0] = operands[0];
  entry->operands[1] = operands[1];
  entry->naked = naked;
  if (target_family != tf_vt && !inline_assembly)
    add_to_asm_entries_list(entry);
  return entry;
}
