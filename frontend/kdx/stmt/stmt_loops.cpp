// The if statement and the while, do and for loops.
#include "cpp_statement_decls.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "misra.h"
#include "misra_essential.h"
#include "scope_stk.h"
#include "stmt_internal.h"
#include "symbol_ref.h"
#include "token_cache.h"

namespace {

// The common opening: the unreachable remark, the C99 block, the statement and its entry.
a_statement_ptr open_statement(a_statement_kind kind, a_stmt_stack_entry_kind entry_kind,
                               int unreachable_message, a_token_kind keyword,
                               const char *keyword_error) {
  // The keyword is still the current token here, so the remark and the statement both take its
  // position. It is checked but not consumed: each caller does its own get_token. On return the
  // new entry is on top of the statement stack.
  report_unreachable_statement(unreachable_message, &curr_token_pos);
  open_c99_statement_block();
  a_statement_ptr statement = add_statement_at_pos(kind, &curr_token_pos);
  process_statement_pragmas(statement);
  push_stmt_stack(entry_kind, statement, false);
  // Callers must arrive with their keyword current. A mismatch is an error in the front end, not
  // in the user's source, hence internal_error.
  if (curr_token != keyword)
    internal_error(keyword_error);
  return statement;
}

// Undoes open_statement in reverse: the entry was pushed inside the C99 block, so it is popped
// before that block closes.
void close_statement(void) {
  pop_stmt_stack();
  close_c99_statement_block();
}

// "(" condition ")" into the statement's expression; true when a C++ condition
// declaration pushed its scope (closed by close_condition_scope after the statement).
a_boolean parenthesized_condition(a_statement_ptr statement, a_boolean declaration_allowed) {
  expect_token(tok_lparen, 125);
  // Stop tokens are counted, not flagged, so a nested construct that raises and lowers the same
  // token leaves the outer request in force. Each increment needs its matching decrement.
  ++stop_token_stack->stop_token_array[tok_rparen];
  a_source_position position = curr_token_pos;
  a_boolean scope_pushed = false;
  if (declaration_allowed)
    scope_pushed = scan_condition(statement, false);
  else
    statement->expr = scan_controlling_expression(false);
  check_condition_invariant(statement, &position);
  --stop_token_stack->stop_token_array[tok_rparen];
  expect_token(tok_rparen, 18);
  return scope_pushed;
}

void define_continue_label(a_stmt_stack_entry *entry) {
  // Call this after the body while the loop's entry is still on top, so that a continue lands
  // behind the body. A null label means there is nothing to define.
  if (entry->continue_label != nullptr)
    define_label_here(entry->continue_label);
}

// MISRA C:2012 rule 15.4: the gotos after the mark that leave the loop count as exits.
void count_misra_loop_gotos(int mark) {
  // Adds to the exits already recorded instead of replacing them. It reads the top entry, so it
  // must run before close_statement pops the loop.
  if (misra2012_checking)
    stmt_stack_top()->misra_loop_exits += count_gotos_leaving(mark);
}

} // namespace

a_boolean scan_condition(a_statement_ptr statement, a_boolean is_for) {
  if (language_mode == lm_cplusplus && cpp_declaration_starts_here()) {
    // The scope is pushed before the declaration is scanned so that the declared name goes into
    // it. It stays open on return, letting the controlled statement see the name; the caller must
    // pass the result to close_condition_scope.
    push_scope(ssk_condition, -1, nullptr, nullptr);
    cf_block_begin(nullptr);
    statement->expr = scan_condition_declaration(statement->kind == stmk_switch);
    return true;
  }
  statement->expr = statement->kind == stmk_switch ? scan_switch_expression(true)
                                                   : scan_controlling_expression(is_for);
  return false;
}

void close_condition_scope(a_boolean scope_pushed) {
  if (!scope_pushed)
    return;
  // Ends the control flow block before popping the scope, the reverse of how both were opened. The
  // init scope of a for loop is opened in the same order and closes here too.
  cf_block_end();
  pop_scope();
}

void if_statement(void) {
  a_statement_ptr statement =
      open_statement(stmk_if, sek_if, 111, kw_if, "if_statement: expected if");
  get_token();
  a_boolean condition_scope = parenthesized_condition(statement, true);
  a_source_position body_position = curr_token_pos;
  // While the first branch is parsed, else is a stop token, so that skipping after a syntax error
  // does not run past this statement's own else.
  ++stop_token_stack->stop_token_array[kw_else];
  dependent_statement();
  --stop_token_stack->stop_token_array[kw_else];
  check_misra_if_body(statement->variant.if_stmt.then_statement, &body_position, false);
  if (curr_token == kw_else) {
    // Taken before get_token moves past else, so the final else check can compare against the
    // count at that point.
    int comments_before_else = comment_count;
    get_token();
    body_position = curr_token_pos;
    a_stmt_stack_entry *entry = stmt_stack_top();
    // The end of the first branch flows to the exit of the if, while the else branch restarts from
    // the state saved in the entry. In "if (c) return; else f();" the return must not make f()
    // look unreachable.
    or_reachability(&entry->exit, &curr_reachability);
    entry->flags_a |= SEA_IN_ELSE;
    // Clearing the insertion point keeps the else branch from being appended to the statements of
    // the first one.
    entry->insert_block = nullptr;
    entry->last_statement = nullptr;
    curr_reachability = entry->saved;
    dependent_statement();
    entry = stmt_stack_top();
    // A missing else statement is tolerated only outside C++ and after an earlier error; otherwise
    // it is an internal error.
    if (statement->variant.if_stmt.else_statement == nullptr &&
        !(statement->flags & SF_HAS_ELSE)) {
      if (language_mode != lm_cplusplus && total_error_count() != 0)
        statement->flags |= SF_HAS_ELSE;
      else
        internal_error("if_statement: else part without statement");
    }
    statement->flags |= SF_HAS_ELSE;
    check_misra_if_body(statement->variant.if_stmt.else_statement, &body_position, true);
    check_misra_final_else(statement, &body_position, comments_before_else);
  } else {
    check_misra_else_if_end();
  }
  // Closed only after both branches, because a variable declared in the condition is visible in
  // the else branch as well.
  close_condition_scope(condition_scope);
  close_statement();
}

void while_statement(void) {
  a_statement_ptr statement = open_statement(stmk_while, sek_while, 128, kw_while,
                                             "while_statement: expected while");
  get_token();
  a_boolean condition_scope = parenthesized_condition(statement, true);
  // Marked after the condition, so the count covers gotos from the body onwards.
  int mark = cf_descr_mark();
  a_source_position body_position = curr_token_pos;
  dependent_statement();
  check_misra_loop_body(statement->variant.loop.body, &body_position);
  define_continue_label(stmt_stack_top());
  close_condition_scope(condition_scope);
  count_misra_loop_gotos(mark);
  close_statement();
}

void do_statement(void) {
  a_statement_ptr statement =
      open_statement(stmk_do, sek_do, 128, kw_do, "do_statement: expected do");
  get_token();
  int mark = cf_descr_mark();
  a_source_position body_position = curr_token_pos;
  ++stop_token_stack->stop_token_array[kw_while];
  dependent_statement();
  --stop_token_stack->stop_token_array[kw_while];
  check_misra_loop_body(statement->variant.loop.body, &body_position);
  // Defined before the condition is parsed, because continue in a do loop goes on to the test, not
  // back to the top of the body.
  define_continue_label(stmt_stack_top());
  expect_token(kw_while, 112);
  ++stop_token_stack->stop_token_array[tok_semicolon];
  // With declarations disallowed no scope can be pushed, so the result needs no matching close.
  parenthesized_condition(statement, false);
  --stop_token_stack->stop_token_array[tok_semicolon];
  expect_token(tok_semicolon, 65);
  count_misra_loop_gotos(mark);
  close_statement();
}

// MISRA C:2012 rule 14.2 after the header: an empty header is not tracked; a loop with a
// counter, a condition without side effects and an increment that does something has its
// body watched; anything else is not well formed.
static void check_misra_for_loop_header(a_stmt_stack_entry *entry, a_boolean header_empty,
                                        an_expr_node_ptr condition, an_expr_node_ptr increment) {
  // Phase 0 means the loop is not tracked, and a loop already marked as not well formed needs no
  // second verdict.
  if (entry->misra_loop_phase == 0 || (entry->misra_loop_flags & MLF_NOT_WELL_FORMED))
    return;
  a_boolean special = false;
  // Tested first because an empty header would fail the counter test. With i recorded as the
  // counter, "for (i = 0; i < n; ++i)" reaches phase 4, "for (;;)" drops to 0, and "for (i = 0; i
  // < n;)" is flagged for its missing increment. A missing condition alone is accepted.
  if (header_empty)
    entry->misra_loop_phase = 0;
  else if (entry->misra_loop_counter != nullptr &&
           (condition == nullptr || !expr_has_side_effects(condition, &special)) &&
           increment != nullptr && expr_has_side_effects(increment, &special))
    entry->misra_loop_phase = 4;
  else
    entry->misra_loop_flags |= MLF_NOT_WELL_FORMED;
}

void for_statement(void) {
  a_statement_ptr statement =
      open_statement(stmk_for, sek_for, 128, kw_for, "for_statement: expected for");
  a_for_loop_supplement_ptr extra = statement->variant.for_loop.extra_info;
  get_token();
  expect_token(tok_lparen, 125);
  ++stop_token_stack->stop_token_array[tok_rparen];
  ++stop_token_stack->stop_token_array[tok_semicolon];
  // The init clause: its statements go to the supplement's init slot.
  a_stmt_stack_entry *entry = stmt_stack_top();
  entry->flags_a |= SEA_IN_FOR_INIT;
  a_source_position for_position = statement->position;
  // The phase follows the clause being scanned: 1 init, 2 condition, 3 increment, 4 body. Later
  // steps raise it only when it is nonzero, so an untracked loop stays at 0.
  if (misra2012_checking)
    entry->misra_loop_phase = 1;
  if (curr_token == tok_semicolon)
    entry->misra_loop_flags |= MLF_INIT_EMPTY;
  // C99 and C++: the init clause may declare. C99 declares into the statement's own block;
  // C++ (unless old_for_init) into a scope of its own that ends with the loop.
  // In C++ the init clause decides as a statement does ("n::T i = 0" declares).
  a_boolean init_scope = false;
  a_boolean declares = language_mode == lm_cplusplus
                           ? cpp_declaration_starts_here()
                           : c99 && token_can_start_declaration(dsh_type_id | dsh_named_declarators);
  if (declares) {
    if (language_mode == lm_cplusplus && !c99 && !old_for_init) {
      extra->init_scope = push_for_init_block_scope();
      cf_block_begin(nullptr);
      init_scope = true;
    }
    a_pointers_block *symbols = pointers_block_of_entry(innermost_scope());
    // Remembers the last symbol so that only newly declared ones are marked below. If the scope
    // holds a and b, "for (int i = 0, j = 1; ...)" marks i and j; if it was empty, the walk starts
    // at its first symbol.
    a_symbol *before = symbols->last_symbol;
    // The declaration consumes its own semicolon; only the expression branch expects one
    // explicitly.
    block_scope_declaration();
    // Declared into the enclosing scope: the Microsoft mode lets a later variable hide them.
    if (language_mode == lm_cplusplus && !init_scope)
      for (a_symbol *s = before != nullptr ? before->next_in_scope : symbols->first_symbol;
           s != nullptr; s = s->next_in_scope)
        if (s->kind == sk_variable)
          s->flags4 |= SF4_FOR_INIT_VARIABLE;
  } else {
    if (curr_token != tok_semicolon) {
      a_statement_ptr init = add_statement_at_pos(stmk_expr, &curr_token_pos);
      init->expr = scan_statement_expression(true, false, false);
    }
    expect_token(tok_semicolon, 65);
  }
  entry = stmt_stack_top();
  entry->flags_a &= static_cast<a_byte>(~SEA_IN_FOR_INIT);
  // Resets the insertion point so that the body does not continue the list of init statements.
  entry->insert_block = nullptr;
  entry->last_statement = nullptr;
  // In "for (;;)" the current token is now the second semicolon. This result is provisional: an
  // increment clears it further down.
  a_boolean header_empty = (entry->misra_loop_flags & MLF_INIT_EMPTY) && curr_token == tok_semicolon;
  a_boolean condition_scope = false;
  if (curr_token != tok_semicolon) {
    if (stmt_stack_top()->misra_loop_phase != 0)
      stmt_stack_top()->misra_loop_phase = 2;
    a_source_position position = curr_token_pos;
    condition_scope = scan_condition(statement, true);
    check_condition_invariant(statement, &position);
  }
  expect_token(tok_semicolon, 65);
  --stop_token_stack->stop_token_array[tok_semicolon];
  if (curr_token != tok_rparen) {
    // The increment is parsed before the body but runs after it. It is therefore scanned as
    // reachable and without use-before-set warnings: in "for (; p; p = next) next = p->next;" the
    // body sets next first. Both settings are restored so the body starts from the state after the
    // condition.
    a_reachability saved = curr_reachability;
    int saved_setting = no_use_before_set_warnings;
    set_reachability(1, 1, 0);
    no_use_before_set_warnings = 1;
    header_empty = false;
    if (stmt_stack_top()->misra_loop_phase != 0)
      stmt_stack_top()->misra_loop_phase = 3;
    extra->increment = scan_statement_expression(true, false, false);
    no_use_before_set_warnings = saved_setting;
    curr_reachability = saved;
  }
  --stop_token_stack->stop_token_array[tok_rparen];
  expect_token(tok_rparen, 18);
  check_misra_for_loop_header(stmt_stack_top(), header_empty, statement->expr, extra->increment);
  int mark = cf_descr_mark();
  a_source_position body_position = curr_token_pos;
  dependent_statement();
  check_misra_loop_body(statement->variant.for_loop.body, &body_position);
  // Tested after the body, so one report at the for keyword's position covers a flag set by the
  // header or while the body was scanned.
  entry = stmt_stack_top();
  if (entry->misra_loop_flags & MLF_NOT_WELL_FORMED)
    report_misra2012_rule_at_pos(14, 2, &for_position);
  entry->misra_loop_phase = 0;
  define_continue_label(entry);
  // The condition scope was opened inside the init scope, so it must close first.
  close_condition_scope(condition_scope);
  close_condition_scope(init_scope);
  count_misra_loop_gotos(mark);
  close_statement();
}
