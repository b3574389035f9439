// The switch statement, its case and default labels, the clause lists in source order and
// in value order, and the breaks that end a clause.
#include "constants.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "folding.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "stmt_internal.h"
#include "token_cache.h"
#include "types.h"

namespace {

// Parses switch statements with their case and default labels and files each label under a clause
// of the enclosing switch. switch_statement pushes a stack entry and parses the body; labels met
// there look that entry up, convert their value to the switch type and pass it to
// add_switch_clause, which extends the current clause or opens a new one. Each clause keeps its
// entries on two lists, one by source order and one by value. The stack entry holds what the
// labels share: the highest value so far, the current and last clause, the cached list tails and
// the saved reachability.
a_boolean value_is_signed(a_constant_ptr value) {
  return value->type != nullptr && is_signed_integer_type(value->type);
}

// Compares two integer case values of the same (promoted) type.
int compare_values(a_constant_ptr a, a_constant_ptr b) {
  // Only the type of a decides the signedness, so mixed types would give an unreliable order.
  // All-ones bits of a signed type read as -1 and sort below 1; in an unsigned type they sort
  // above it.
  unsigned long long x = integer_constant_bits(a), y = integer_constant_bits(b);
  if (value_is_signed(a)) {
    long long sx = static_cast<long long>(x), sy = static_cast<long long>(y);
    return sx < sy ? -1 : sx > sy;
  }
  return x < y ? -1 : x > y;
}

// Takes the place of a duplicate label's value. The label keeps its entry and its clause, but an
// error constant is not ck_integer, so it never matches in the uniqueness check nor joins the
// ascending values.
a_constant_ptr error_constant(void) {
  a_constant_ptr value = alloc_constant(ck_error);
  set_error_constant(value);
  value->type = error_type();
  return value;
}

// The case value converted to the controlling expression's type, or null after an error.
a_constant_ptr scan_case_value(a_stmt_stack_entry *switch_entry) {
  // Taken before the scan moves past the value, so the conversion below is given the start of the
  // expression.
  a_source_position position = curr_token_pos;
  a_constant value;
  if (microsoft)
    scan_case_label_value(&value);
  else
    scan_constant_expression(&value);
  if (value.kind == ck_error)
    return nullptr;
  if (value.kind != ck_integer && value.kind != ck_float && value.kind != ck_template_param)
    internal_error("case_label: case value not int");
  // Outside a switch, or when the controlling expression has no usable type, the value stays
  // unconverted; its tokens have been consumed all the same.
  if (switch_entry != nullptr && switch_entry->switch_type != nullptr &&
      !is_error_type(switch_entry->switch_type)) {
    a_boolean not_folded = false;
    type_change_constant(&value, switch_entry->switch_type, true, true, true, false, false,
                         &not_folded, &position);
    if (not_folded)
      internal_error("case_label: case value conversion not folded");
  }
  return duplicate_constant(&value);
}

// Whether a value (null: default) already has a label in this switch; reports it.
a_boolean check_case_value_unique(a_constant_ptr value, a_stmt_stack_entry *switch_entry,
                                  const a_source_position *position) {
  // Walks all labels of the switch, so the cost grows with their number; add_switch_clause avoids
  // the call for values above the highest one seen.
  for (a_switch_clause_ptr clause = switch_entry->statement->variant.switch_stmt.clauses;
       clause != nullptr; clause = clause->next)
    for (a_case_entry_ptr entry = clause->cases; entry != nullptr; entry = entry->next) {
      if (value == nullptr) {
        if (entry->value == nullptr) {
          error_at_pos(124, position);
          return false;
        }
      } else if (entry->value != nullptr && entry->value->kind == ck_integer &&
                 value->kind == ck_integer && compare_values(entry->value, value) == 0) {
        diag_at_pos_with_pos(es_error, 1578, position, &entry->value_end_position);
        return false;
      }
    }
  return true;
}

// Entries for which this is false (default, error values, template parameters) form the head of
// the value list, ahead of the integers.
a_boolean is_ordered_value(a_case_entry_ptr entry) {
  return entry->value != nullptr && entry->value->kind == ck_integer;
}

// Adds one entry to both lists of a clause and keeps the cached tails in step. Uniqueness is the
// caller's concern: a duplicate must already have been replaced by an error constant.
void insert_case_entry(a_stmt_stack_entry *switch_entry, a_switch_clause_ptr clause,
                       a_constant_ptr value, const a_source_position *case_position,
                       const a_source_position *value_position) {
  a_case_entry_ptr entry = alloc_case_entry();
  entry->value = value;
  entry->position = *case_position;
  entry->value_end_position = *value_position;
  // The two list tails of the clause last added to are kept, so that a long run of labels
  // in one clause (or in ascending order) takes linear time.
  if (switch_entry->tail_clause != clause) {
    // The cache describes one clause at a time. Changing clause means walking both lists to their
    // ends; for a new clause both are empty and the tails become null.
    switch_entry->tail_clause = clause;
    switch_entry->tail_case = clause->cases;
    while (switch_entry->tail_case != nullptr && switch_entry->tail_case->next != nullptr)
      switch_entry->tail_case = switch_entry->tail_case->next;
    switch_entry->tail_case_by_value = clause->cases_by_value;
    while (switch_entry->tail_case_by_value != nullptr &&
           switch_entry->tail_case_by_value->next_by_value != nullptr)
      switch_entry->tail_case_by_value = switch_entry->tail_case_by_value->next_by_value;
  }
  if (switch_entry->tail_case == nullptr)
    clause->cases = entry;
  else
    switch_entry->tail_case->next = entry;
  switch_entry->tail_case = entry;
  if (value == nullptr) {
    clause->has_default = 1;
    clause->default_position = case_position->seq;
  }
  // Value order: the default first, then error values, then the integers ascending.
  a_case_entry_ptr *slot = &clause->cases_by_value;
  // With default, 1, 5 in the list, 7 goes straight after the tail 5. For 3 the tail is too large,
  // so the walk skips the default, passes 1 and stops before 5. An error value stops before 1, and
  // a default takes the head.
  a_case_entry_ptr tail = switch_entry->tail_case_by_value;
  if (value != nullptr && value->kind == ck_integer && tail != nullptr &&
      is_ordered_value(tail) && compare_values(tail->value, value) <= 0) {
    slot = &tail->next_by_value;
  } else if (value != nullptr) {
    while (*slot != nullptr && !is_ordered_value(*slot))
      slot = &(*slot)->next_by_value;
    if (value->kind == ck_integer)
      while (*slot != nullptr && compare_values((*slot)->value, value) <= 0)
        slot = &(*slot)->next_by_value;
  }
  // slot points at the link to change, so inserting at the head, in the middle and at the end need
  // no separate cases.
  entry->next_by_value = *slot;
  *slot = entry;
  // Only an entry with nothing after it becomes the new tail; an insertion further up leaves the
  // cached tail valid.
  if (entry->next_by_value == nullptr)
    switch_entry->tail_case_by_value = entry;
  switch_entry->last_case = entry;
  if (entry->next_by_value == nullptr)
    switch_entry->last_case_by_value = entry;
}

// Only labels (or nothing) in a statement list.
a_boolean only_labels(a_statement_ptr list) {
  for (; list != nullptr; list = list->next)
    if (list->kind != stmk_label)
      return false;
  return true;
}

// Attaches a label to a clause and sets the reachability of what follows. A null value means
// default, and SEA_DEFAULT_SEEN must be set before the call.
void add_switch_clause(a_stmt_stack_entry *switch_entry, a_constant_ptr value,
                       const a_source_position *case_position,
                       const a_source_position *value_position) {
  a_stmt_stack_entry *top = stmt_stack_top();
  top->flags_a |= SEA_STATEMENT_ADDED;
  // Saved before anything changes it: this is the state of code running into the label from above,
  // merged in at the end.
  a_reachability before = curr_reachability;
  if (value == nullptr || value->kind == ck_integer) {
    // high_value is the largest integer label so far, so anything greater cannot be a duplicate.
    // For 1, 5, 3 the first two skip the search; 3 is searched for and high_value stays 5.
    a_boolean in_order = value != nullptr && (switch_entry->high_value == nullptr ||
                                              compare_values(value, switch_entry->high_value) > 0);
    if (in_order)
      switch_entry->high_value = value;
    else if (!check_case_value_unique(value, switch_entry, value_position))
      value = error_constant();
    if (value == nullptr && !(switch_entry->flags_a & SEA_DEFAULT_SEEN))
      internal_error("add_switch_clause: default not marked");
  }
  a_statement_ptr switch_statement = switch_entry->statement;
  // True when the label stands at the top level of the switch body, whether that body is a block
  // or a single statement; false inside a nested statement such as a loop.
  a_boolean direct = top == switch_entry ||
                     (top->kind == sek_block &&
                      switch_statement->variant.switch_stmt.body == top->statement);
  a_switch_clause_ptr clause = nullptr;
  if (direct) {
    a_switch_clause_ptr current = switch_entry->curr_clause;
    if (current != nullptr && only_labels(current->statements))
      clause = current;
  } else {
    // A nested clause already holds its jump, so only_labels would reject it. Adjacent labels are
    // recognised by the last statement of the enclosing block instead.
    a_switch_clause_ptr current = top->curr_clause;
    if (current != nullptr && top->last_statement != nullptr &&
        top->last_statement->kind == stmk_label)
      clause = current;
  }
  if (clause != nullptr) {
    insert_case_entry(switch_entry, clause, value, case_position, value_position);
    cf_case_label(case_position);
    return;
  }
  clause = alloc_switch_clause();
  if (switch_entry->last_clause == nullptr)
    switch_statement->variant.switch_stmt.clauses = clause;
  else
    switch_entry->last_clause->next = clause;
  switch_entry->last_clause = clause;
  if (switch_entry->first_clause == nullptr)
    switch_entry->first_clause = clause;
  switch_entry->last_case = nullptr;
  switch_entry->last_case_by_value = nullptr;
  insert_case_entry(switch_entry, clause, value, case_position, value_position);
  a_label_ptr label = nullptr;
  // A label is needed when the code can be entered other than by the switch itself: by
  // fall-through, or because it stays inside a nested statement. A direct clause after unreachable
  // code needs none.
  if (!direct || curr_reachability.reachable) {
    label = make_compiler_label(LBL_SWITCH_CLAUSE);
    if (direct) {
      // The previous clause falls through into this one.
      a_statement_ptr fall_through = add_statement_at_pos(stmk_goto, &null_source_position);
      fall_through->variant.goto_stmt.label = label;
      note_goto_lifetime(fall_through, nullptr);
    } else {
      // The nested code stays where it was written; the clause holds just a jump to the label
      // defined there.
      a_statement_ptr jump = new_statement_at(stmk_goto, &null_source_position);
      jump->variant.goto_stmt.label = label;
      note_goto_lifetime(jump, switch_entry->lifetime);
      clause->statements = jump;
    }
  }
  top->curr_clause = clause;
  if (direct) {
    switch_entry->curr_clause = clause;
    // No insertion state of the previous clause may carry over, and the fall-through goto above
    // had to be added before this point.
    switch_entry->insert_block = nullptr;
    switch_entry->last_statement = nullptr;
  }
  cf_case_label(case_position);
  curr_reachability = switch_entry->saved;
  if (label != nullptr) {
    define_label_here(label);
    // Set again after define_label_here, so the result is exactly the switch's saved state merged
    // with the state before the label.
    curr_reachability = switch_entry->saved;
    or_reachability(&curr_reachability, &before);
  }
  if (direct)
    open_lifetime_after_label(iek_switch_clause, clause);
  else if (label != nullptr)
    open_lifetime_after_label(iek_statement, label->statement);
}

} // namespace

// Turns the break noted in ends_with_break into an explicit goto. The clause is made current again
// first, and it must still be the last one, so call this before another clause is added.
void emit_clause_break(a_stmt_stack_entry *switch_entry) {
  a_switch_clause_ptr clause = switch_entry->last_clause;
  if (clause == nullptr || !clause->ends_with_break)
    internal_error("emit_clause_break: no clause ended by a break");
  clause->ends_with_break = 0;
  switch_entry->curr_clause = clause;
  switch_entry->last_statement = nullptr;
  a_statement_ptr jump = make_break_goto(switch_entry, &switch_entry->break_position);
  (void)jump;
}

void switch_statement(void) {
  report_unreachable_statement(111, &curr_token_pos);
  open_c99_statement_block();
  a_statement_ptr statement = add_statement_at_pos(stmk_switch, &curr_token_pos);
  process_statement_pragmas(statement);
  push_stmt_stack(sek_switch, statement, false);
  cf_block_begin(statement);
  if (curr_token != kw_switch)
    internal_error("switch_statement: expected switch");
  get_token();
  expect_token(tok_lparen, 125);
  // The array holds counts, not flags, so nested uses add up and each increment needs its matching
  // decrement.
  ++stop_token_stack->stop_token_array[tok_rparen];
  a_boolean condition_scope = scan_condition(statement, false);
  cf_switch_body_begins();
  --stop_token_stack->stop_token_array[tok_rparen];
  a_stmt_stack_entry *entry = stmt_stack_top();
  entry->switch_type = statement->expr != nullptr ? statement->expr->type : nullptr;
  expect_token(tok_rparen, 18);
  // Nothing runs into the body from the top; code in it becomes reachable through a label, which
  // restores the entry's saved state.
  set_reachability(0, 0, 0);
  a_source_position body_position = curr_token_pos;
  dependent_statement();
  check_misra_loop_body(statement->variant.switch_stmt.body, &body_position);
  // Looked up again after the body has been parsed instead of relying on the earlier pointer.
  entry = stmt_stack_top();
  check_misra_switch_end(entry);
  // A last clause that runs off the end, as in "default: x = 1; }", leaves the switch just as a
  // break would and is marked that way. Without any label curr_clause is null and nothing is
  // marked.
  if (entry->curr_clause != nullptr && curr_reachability.reachable) {
    entry->curr_clause->ends_with_break = 1;
    a_statement_ptr body = statement->variant.switch_stmt.body;
    if (body != nullptr && body->kind == stmk_block)
      body->variant.block.extra_info->end_reachable = 0;
  }
  cf_block_end();
  close_condition_scope(condition_scope);
  pop_stmt_stack();
  close_c99_statement_block();
}

// A case outside a switch is reported, but its value and colon are still parsed and the code after
// it counts as reachable.
void case_label(void) {
  ++stop_token_stack->stop_token_array[tok_colon];
  a_stmt_stack_entry *switch_entry = find_enclosing_stmt_entry(true, false);
  if (switch_entry == nullptr) {
    error_at_curr_pos(121);
  } else {
    switch_entry->flags_b &= static_cast<a_byte>(~SEB_CLAUSE_CLOSED_BY_BREAK);
    check_misra_label_placement(&curr_token_pos);
  }
  if (curr_token != kw_case)
    internal_error("case_label: expected case");
  a_source_position case_position = curr_token_pos;
  get_token();
  a_source_position value_position = curr_token_pos;
  a_constant_ptr value = scan_case_value(switch_entry);
  if (switch_entry != nullptr) {
    // A value in error adds no clause, yet the statements after the label are treated as reachable
    // from the switch.
    if (value != nullptr)
      add_switch_clause(switch_entry, value, &case_position, &value_position);
    else
      curr_reachability = switch_entry->saved;
  } else {
    set_reachability(1, 1, 0);
  }
  expect_token(tok_colon, 53);
  --stop_token_stack->stop_token_array[tok_colon];
}

void default_label(void) {
  start_misra_default_clause();
  a_source_position position = curr_token_pos;
  if (curr_token != kw_default)
    internal_error("default_label: expected default");
  get_token();
  a_stmt_stack_entry *switch_entry = find_enclosing_stmt_entry(true, false);
  if (switch_entry == nullptr) {
    error_at_pos(122, &position);
    set_reachability(1, 1, 0);
  } else {
    switch_entry->flags_b &= static_cast<a_byte>(~SEB_CLAUSE_CLOSED_BY_BREAK);
    a_boolean first_default = !(switch_entry->flags_a & SEA_DEFAULT_SEEN);
    // Must precede add_switch_clause, which raises an internal error for a default that is not
    // marked.
    switch_entry->flags_a |= SEA_DEFAULT_SEEN;
    if (first_default) {
      add_switch_clause(switch_entry, nullptr, &position, &position);
    } else {
      // A repeated default is entered as an error value, so its statements still get a clause
      // while has_default and default_position are not set a second time.
      error_at_pos(124, &position);
      add_switch_clause(switch_entry, error_constant(), &position, &position);
    }
    check_misra_label_placement(&position);
  }
  expect_token(tok_colon, 53);
}
