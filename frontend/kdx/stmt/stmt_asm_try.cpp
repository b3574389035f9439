// Assembler statements, the structured exception statements (__try with __except or
// __finally, and __leave) and C++ try blocks.
#include "cpp_statement_decls.h"
#include "decl_parse.h"
#include "diag_text.h"
#include "error.h"
#include "fe_options.h"
#include "object_lifetimes.h"
#include "expr_parse.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "pragma.h"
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
    // The assembler text is still parsed so that its tokens are consumed, but the result is
    // dropped and no statement is added.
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
    // While the filter is scanned, ")" counts as a stop token, so error recovery inside it halts
    // at the closing parenthesis; the count must be taken back afterwards. For __finally the
    // filter is not assigned.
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
  // The label exists if a __leave in the guarded block made it through make_continue_goto. It has
  // to be defined before curr_reachability is replaced below, because make_label_statement reads
  // that to set LBL_FALL_THROUGH.
  if (entry->continue_label != nullptr)
    define_label_here(entry->continue_label);
  // How the guarded block ends is merged into the exit first. The handler then starts from the
  // saved reachability, so a guarded block that ends in a return does not by itself make the
  // handler unreachable.
  or_reachability(&entry->exit, &curr_reachability);
  entry->insert_block = nullptr;
  entry->last_statement = nullptr;
  curr_reachability = entry->saved;
  // From here on leave_statement passes over this entry, so a __leave in the handler goes to an
  // enclosing __try.
  entry->flags_a |= SEA_IN_MS_HANDLER;
  extra->handler = compound_statement(false, false, false, false);
  pop_stmt_stack();
}

namespace {

// The opening of a try block at "try": its stack entry and the exception-handling checks.
void start_try_statement(a_statement_ptr statement) {
  if (curr_token != kw_try)
    internal_error("start_try_statement: expected try");
  process_statement_pragmas(statement);
  push_stmt_stack(sek_try, statement, false);
  // The try block and its handlers destroy what they construct when an exception leaves.
  if (language_mode == lm_cplusplus && curr_object_lifetime != nullptr &&
      curr_object_lifetime->kind != olk_expr_temporary)
    push_object_lifetime(iek_try_supplement, statement->variant.try_block.extra_info,
                         olk_try_block);
  if (!exceptions)
    error_at_curr_pos(540);
  else if (embedded_cpp)
    diag_at_curr_pos(es_discretionary_error, 876);
  get_token();
}

// The try block and its handlers; the try entry is popped.
void finish_try_statement(a_statement_ptr statement, a_boolean explicit_return_type) {
  a_try_supplement_ptr extra = statement->variant.try_block.extra_info;
  extra->try_block = compound_statement(false, explicit_return_type, false, false);
  discard_curr_construct_pragmas();
  if (curr_token != kw_catch)
    error_at_curr_pos(530);
  // Handlers are appended in source order. Each is linked after scan_handler returns, so the list
  // passed to that call holds just the earlier handlers.
  a_handler_ptr *tail = &extra->handlers;
  while (curr_token == kw_catch) {
    a_stmt_stack_entry *entry = stmt_stack_top();
    // The first round merges the end of the try block, each later round the end of the handler
    // before it. The end of the last handler is still in curr_reachability when the loop finishes.
    or_reachability(&entry->exit, &curr_reachability);
    entry->insert_block = nullptr;
    entry->last_statement = nullptr;
    curr_reachability = entry->saved;
    entry->flags_a |= SEA_HANDLER;
    a_handler_ptr handler = scan_handler(extra->handlers, extra->function_try_block);
    *tail = handler;
    tail = &handler->next;
  }
  if (extra->lifetime != nullptr) {
    // Lifetimes opened after labels may still lie on top of the try block's own and must be closed
    // before it.
    while (curr_object_lifetime != extra->lifetime &&
           curr_object_lifetime->kind == olk_block_after_label)
      pop_object_lifetime();
    pop_object_lifetime();
  }
  pop_stmt_stack();
}

} // namespace

void try_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  a_statement_ptr statement = add_statement_at_pos(stmk_try_block, &curr_token_pos);
  start_try_statement(statement);
  finish_try_statement(statement, false);
}

a_statement_ptr start_function_try_block(void) {
  set_reachability(1, 1, 0);
  cf_descrs_start_function();
  // The body block is returned to the caller instead of being added to a statement list. It stays
  // on the stack at depth 0 with the try entry at depth 1, which is the shape function_try_block
  // checks for.
  a_statement_ptr body = new_statement_at(stmk_block, &curr_token_pos);
  body->variant.block.extra_info->end_reachable = 0;
  push_stmt_stack(sek_block, body, false);
  a_statement_ptr statement = add_statement_at_pos(stmk_try_block, &curr_token_pos);
  statement->variant.try_block.extra_info->function_try_block = 1;
  start_try_statement(statement);
  return body;
}

void function_try_block(a_statement_ptr body, a_boolean explicit_return_type) {
  a_stmt_stack_entry *entry = stmt_stack_top();
  if (entry->kind != sek_try || stmt_stack_depth() != 1)
    internal_error("function_try_block: bad statement stack");
  finish_try_statement(entry->statement, explicit_return_type);
  // The try entry is popped by now, so this implicit return lands in the body block, after the try
  // statement.
  if (curr_reachability.reachable) {
    an_expr_node_ptr value = check_void_return_okay(true);
    a_statement_ptr ret = add_statement_at_pos(stmk_return, &null_source_position);
    ret->expr = value;
    set_reachability(0, 0, 0);
  }
  body->variant.block.extra_info->end_reachable = 0;
  pop_stmt_stack();
}

void leave_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  a_stmt_stack_entry *target = nullptr;
  for (int d = stmt_stack_depth(); d > 0 && target == nullptr; --d) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(d);
    // In "__try { __try { } __except (1) { __leave; } } __finally { }" the inner entry is already
    // in its handler, so the outer one is the target.
    if (e->kind == sek_ms_try && !(e->flags_a & SEA_IN_MS_HANDLER))
      target = e;
  }
  if (curr_token != kw_leave)
    internal_error("leave_statement: expected __leave");
  // Without a target no goto is made; null_statement takes the semicolon if it comes next.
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

