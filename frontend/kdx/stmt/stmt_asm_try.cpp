// Assembler statements and the structured exception statements (__try with __except or
// __finally, and __leave).
#include "decl_parse.h"
#include "diag_text.h"
#include "error.h"
#include "fe_options.h"
#include "expr_parse.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "stmt_internal.h"
#include "target.h"
#include "token_cache.h"

// The VT family takes no assembler statements: 3039 or 3040, and the statement is dropped
// (in a header included with angle brackets the message is not shown).
void asm_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  if (target_family == tf_vt) {
    const int check_nz = 1;
    if (check == check_nz)
      error_at_curr_pos_with_str(3039, "asm");
    else
      error_at_curr_pos_with_str(3040, "__asm");
    asm_declaration(true, true);
    return;
  }
  a_statement_ptr statement = add_statement_at_pos(stmk_asm, &curr_token_pos);
  process_statement_pragmas(statement);
  statement->variant.asm_stmt.asm_entry = asm_declaration(true, true);
}

void microsoft_try_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  a_statement_ptr statement = add_statement_at_pos(stmk_ms_try, &curr_token_pos);
  process_statement_pragmas(statement);
  push_stmt_stack(sek_ms_try, statement, false);
  if (curr_token != kw_try_ms)
    internal_error("microsoft_try_statement: expected __try");
  get_token();
  a_try_except_supplement_ptr extra = statement->variant.ms_try.extra_info;
  extra->try_block = compound_statement(false, false, false, false);
  if (curr_token == kw_except) {
    get_token();
    expect_token(tok_lparen, 125);
    ++stop_token_stack->stop_token_array[tok_rparen];
    extra->filter = scan_switch_expression(false);
    --stop_token_stack->stop_token_array[tok_rparen];
    expect_token(tok_rparen, 18);
  } else if (curr_token == kw_finally) {
    get_token();
  } else {
    error_at_curr_pos(681);
  }
  a_stmt_stack_entry *entry = stmt_stack_top();
  if (entry->continue_label != nullptr)
    define_label_here(entry->continue_label);
  or_reachability(&entry->exit, &curr_reachability);
  entry->insert_block = nullptr;
  entry->last_statement = nullptr;
  curr_reachability = entry->saved;
  entry->flags_a |= SEA_IN_MS_HANDLER;
  extra->handler = compound_statement(false, false, false, false);
  pop_stmt_stack();
}

void leave_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  a_stmt_stack_entry *target = nullptr;
  for (int d = stmt_stack_depth(); d > 0 && target == nullptr; --d) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(d);
    if (e->kind == sek_ms_try && !(e->flags_a & SEA_IN_MS_HANDLER))
      target = e;
  }
  if (curr_token != kw_leave)
    internal_error("leave_statement: expected __leave");
  if (target == nullptr) {
    error_at_curr_pos(682);
    get_token();
    null_statement();
    return;
  }
  process_statement_pragmas(make_continue_goto(target, true));
  get_token();
  expect_token(tok_semicolon, 65);
}

// C++: "try" compound-statement, then one or more handlers "catch (type)" or
// "catch (...)" with their compound statements. A handler starts where the try block
// started; the statement ends reachable when the try block or any handler does.
void cplusplus_try_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  a_statement_ptr statement = add_statement_at_pos(stmk_try_block, &curr_token_pos);
  process_statement_pragmas(statement);
  push_stmt_stack(sek_try, statement, false);
  if (curr_token != kw_try)
    internal_error("cplusplus_try_statement: expected try");
  get_token();
  a_try_supplement_ptr extra = statement->variant.try_block.extra_info;
  extra->try_block = compound_statement(false, false, false, false);
  if (curr_token != kw_catch)
    error_at_curr_pos(530);
  a_handler_ptr *tail = &extra->handlers;
  a_boolean default_seen = false;
  while (curr_token == kw_catch) {
    a_source_position catch_position = curr_token_pos;
    get_token();
    a_stmt_stack_entry *entry = stmt_stack_top();
    or_reachability(&entry->exit, &curr_reachability);
    curr_reachability = entry->saved;
    a_handler_ptr handler = static_cast<a_handler_ptr>(alloc_in_current_region(sizeof *handler));
    handler->next = nullptr;
    handler->statement = nullptr;
    handler->parameter = nullptr;
    handler->type = nullptr;
    if (default_seen)
      warning_at_pos(532, &catch_position);
    if (expect_token(tok_lparen, 125)) {
      ++stop_token_stack->stop_token_array[tok_rparen];
      if (curr_token == tok_ellipsis) {
        get_token();
        default_seen = true;
      } else if (curr_token == tok_rparen) {
        error_at_curr_pos(531);
      } else {
        scan_type_name(&handler->type, nullptr, nullptr);
        if (curr_token == tok_identifier)
          internal_error("cplusplus_try_statement: named handler parameters are not built");
      }
      --stop_token_stack->stop_token_array[tok_rparen];
      expect_token(tok_rparen, 18);
    }
    *tail = handler;
    tail = &handler->next;
    handler->statement = compound_statement(false, false, false, false);
  }
  pop_stmt_stack();
}
