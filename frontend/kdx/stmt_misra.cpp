// The MISRA-C rules on the bodies of if statements, loops and switches and on the cases of
// a switch (MISRA-C:2004 14.8, 14.9, 14.10 and 15.5, MISRA-C:2012 15.6 and 15.7).
#include "fe_options.h"
#include "misra.h"
#include "stmt_internal.h"

namespace {

// A block the compiler made: the implicit block of a C99 statement or sub-statement, or the
// block that holds several statements put into one slot.
a_boolean is_unwritten_block(a_statement_ptr s) {
  return s != nullptr && s->kind == stmk_block && s->position.seq == 0;
}

a_boolean is_if(a_statement_ptr s) { return s != nullptr && s->kind == stmk_if; }

} // namespace

void check_misra_if_body(a_statement_ptr body, const a_source_position *position,
                         a_boolean in_else) {
  if (misra2004_checking && (body == nullptr || body->kind != stmk_block) &&
      !(in_else && is_if(body)))
    report_misra2004_rule_at_pos(14, 9, position);
  if (!misra2012_checking)
    return;
  a_boolean reported;
  if (!c99) {
    if (body != nullptr && body->kind == stmk_block)
      reported = is_unwritten_block(body) && body->variant.block.statements != nullptr;
    else
      reported = !(in_else && is_if(body));
  } else {
    // C99: a written body has a position; an else if is an implicit block holding the
    // implicit block of the inner if.
    reported = body == nullptr || body->position.seq == 0;
    if (reported && in_else && is_unwritten_block(body)) {
      a_statement_ptr first = body->variant.block.statements;
      if (is_unwritten_block(first) && is_if(first->variant.block.statements))
        reported = false;
    }
  }
  if (reported)
    report_misra2012_rule_at_pos(15, 6, position);
}

void check_misra_loop_body(a_statement_ptr body, const a_source_position *position) {
  if (misra2004_checking && (body == nullptr || body->kind != stmk_block))
    report_misra2004_rule_at_pos(14, 8, position);
  if (!misra2012_checking)
    return;
  a_boolean reported;
  if (!c99)
    reported = body == nullptr || body->kind != stmk_block ||
               (is_unwritten_block(body) && body->variant.block.statements != nullptr);
  else
    reported = body == nullptr || body->position.seq == 0;
  if (reported)
    report_misra2012_rule_at_pos(15, 6, position);
}

// A switch without any case label with a value.
void check_misra_switch_cases(a_statement_ptr switch_statement) {
  if (!misra2004_checking)
    return;
  for (a_switch_clause_ptr clause = switch_statement->variant.switch_stmt.clauses; clause != nullptr;
       clause = clause->next)
    for (a_case_entry_ptr entry = clause->cases; entry != nullptr; entry = entry->next)
      if (entry->value != nullptr)
        return;
  report_misra2004_rule_at_pos(15, 5, &switch_statement->position);
}

void check_misra_else_if_end(void) {
  if (!misra2004_checking && !misra2012_checking)
    return;
  // The entry below the if's own, C99 implicit blocks skipped.
  for (int d = stmt_stack_depth() - 1; d >= 0; --d) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(d);
    if (e->kind == sek_block && is_unwritten_block(e->statement))
      continue;
    if (e->kind == sek_if && (e->flags_a & SEA_IN_ELSE)) {
      report_misra2004_rule(14, 10);
      report_misra2012_rule(15, 7);
    }
    return;
  }
}
