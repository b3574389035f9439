// The MISRA-C rules on the bodies of if statements, loops and switches and on the labels and
// clauses of a switch (MISRA-C:2004 14.8-14.10 and 15.1-15.5, MISRA C:2012 15.6, 15.7 and
// 16.1-16.6).
#include "expr_nodes.h"
#include "fe_options.h"
#include "lexical.h"
#include "misra.h"
#include "stmt_internal.h"

namespace {

// A block the compiler made: the implicit block of a C99 statement or sub-statement, or the
// block that holds several statements put into one slot.
a_boolean is_unwritten_block(a_statement_ptr s) {
  // A position whose seq is 0 is the mark of a block that nobody wrote. The kind is tested before
  // the position, and a null statement gives false, so callers may pass an empty slot.
  return s != nullptr && s->kind == stmk_block && s->position.seq == 0;
}

a_boolean is_if(a_statement_ptr s) { return s != nullptr && s->kind == stmk_if; }

} // namespace

// An absent body counts as a body without braces under both rule sets. The one unbraced form
// accepted is an if directly after else, which is why the caller must say whether the body belongs
// to the else.
void check_misra_if_body(a_statement_ptr body, const a_source_position *position,
                         a_boolean in_else) {
  if (misra2004_checking && (body == nullptr || body->kind != stmk_block) &&
      !(in_else && is_if(body)))
    report_misra2004_rule_at_pos(14, 9, position);
  if (!misra2012_checking)
    return;
  a_boolean reported;
  // Outside C99 a body without braces sits in the slot as it is, so its kind tells. The exception
  // is a slot that received several statements and was turned into a block: it is unwritten but
  // not empty, and is reported too.
  if (!c99) {
    if (body != nullptr && body->kind == stmk_block)
      reported = is_unwritten_block(body) && body->variant.block.statements != nullptr;
    else
      reported = !(in_else && is_if(body));
  } else {
    // C99: a written body has a position; an else if is an implicit block holding the
    // implicit block of the inner if.
    reported = body == nullptr || body->position.seq == 0;
    // For "else if (b) ..." the slot holds block { block { if } }, both blocks unwritten. For
    // "else { if (b) ... }" the outer block has a position, so it was not marked as reported and
    // needs no look inside.
    if (reported && in_else && is_unwritten_block(body)) {
      a_statement_ptr first = body->variant.block.statements;
      // The call proves that first is a non-null block before its block variant is read; for
      // another statement kind that member would be meaningless.
      if (is_unwritten_block(first) && is_if(first->variant.block.statements))
        reported = false;
    }
  }
  if (reported)
    report_misra2012_rule_at_pos(15, 6, position);
}

// Uses the same tests as check_misra_if_body, but without the else-if exception, since a loop body
// may not be a bare statement of any kind.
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

// ---------------------------------------------------------------------------
// Switches.

namespace {

// A bit in the flags of a case entry. It is set by mark_misra_null_statement_in_switch while the
// switch is parsed, and read at its end by the clause-ending and clause-count checks.
const a_byte case_followed_by_null_statement = 0x01;

// The flag is set when the entry is pushed and the checks here only take it away, so they may run
// in any order as long as rule 16.1 is decided after them.
void clear_well_formed(a_stmt_stack_entry *entry) {
  entry->flags_b &= static_cast<a_byte>(~SEB_WELL_FORMED);
}

a_boolean is_compiler_label_statement(a_statement_ptr s) {
  return s != nullptr && s->kind == stmk_label && s->variant.label_stmt.label != nullptr &&
         s->variant.label_stmt.label->source_corresp.symbol == nullptr;
}

// The goto that the compiler adds at the end of a clause that falls into the next one.
a_boolean is_fall_through_goto(a_statement_ptr s) {
  // A goto from the source has a position and is not matched, even if it leads to a clause label.
  // The statement must not be null.
  return s->kind == stmk_goto && s->position.seq == 0 && s->variant.goto_stmt.label != nullptr &&
         (s->variant.goto_stmt.label->label_flags & LBL_SWITCH_CLAUSE);
}

// Comparing the target label, not just the kind, keeps a goto that leaves an inner loop or an
// inner switch from passing as the break of this one. While the switch has no break label, nothing
// matches.
a_boolean is_break_of(a_statement_ptr s, const a_stmt_stack_entry *switch_entry) {
  return s != nullptr && s->kind == stmk_goto && switch_entry->break_label != nullptr &&
         s->variant.goto_stmt.label == switch_entry->break_label;
}

// The last statement of a list that the compiler did not add to fall into the next clause.
a_statement_ptr last_written_statement(a_statement_ptr list) {
  // For a list "a; b; goto next clause" the result is b; for a list that holds only that goto, or
  // for an empty one, it is null.
  a_statement_ptr last = nullptr;
  for (; list != nullptr; list = list->next) {
    if (is_fall_through_goto(list))
      break;
    last = list;
  }
  return last;
}

a_case_entry_ptr last_case_of(a_switch_clause_ptr clause) {
  a_case_entry_ptr entry = clause->cases;
  while (entry != nullptr && entry->next != nullptr)
    entry = entry->next;
  return entry;
}

// Every clause must end with a break of its own switch (MISRA-C:2004 15.2, MISRA C:2012
// 16.3); a case label followed by a null statement hides a fall-through.
void check_clause_endings(a_stmt_stack_entry *switch_entry) {
  // Each clause is reduced to its last written statement, which must be a break of this switch.
  // Failures are reported and also make the switch not well formed, which check_misra_switch_end
  // turns into rule 16.1.
  for (a_switch_clause_ptr clause = switch_entry->statement->variant.switch_stmt.clauses;
       clause != nullptr; clause = clause->next) {
    a_case_entry_ptr last_case = last_case_of(clause);
    // In "case 1: ; case 2: break;" both labels share one clause, so the fall-through from case 1
    // shows only in its flag. The last label is left out because the clause's own ending is
    // examined below.
    if (misra2012_checking)
      for (a_case_entry_ptr entry = clause->cases; entry != last_case; entry = entry->next)
        if (entry->flags & case_followed_by_null_statement) {
          report_misra2012_rule_at_pos(16, 3, &entry->position);
          clear_well_formed(switch_entry);
        }
    if (clause->ends_with_break)
      continue;
    a_statement_ptr list = clause->statements;
    // Labels with nothing after them, as in "case 3: }", have no statement to inspect, so the
    // report goes to the last label.
    if (list == nullptr) {
      report_misra2012_rule_at_pos(16, 3, &last_case->position);
      clear_well_formed(switch_entry);
      continue;
    }
    // A clause whose label lies in a nested block jumps there.
    if (list->kind == stmk_goto && list->next == nullptr && list->variant.goto_stmt.label != nullptr &&
        list->variant.goto_stmt.label->source_corresp.symbol == nullptr &&
        list->variant.goto_stmt.label->statement != nullptr)
      list = list->variant.goto_stmt.label->statement;
    // The compiler's own label is not part of what was written; if nothing follows it, the clause
    // is treated as empty.
    if (is_compiler_label_statement(list))
      list = list->next;
    if (list == nullptr) {
      report_misra2012_rule_at_pos(16, 3, &clause->cases->position);
      clear_well_formed(switch_entry);
      continue;
    }
    a_statement_ptr first = list;
    a_statement_ptr last = last_written_statement(list);
    // Looks for the break inside trailing blocks. In "case 1: { x(); break; }" the block is the
    // whole clause and the switch stays well formed. In "case 1: x(); { break; }" the break is
    // still found, so 16.3 is satisfied, but the block is not the first statement and the switch
    // loses its well-formed state.
    while (last != nullptr && last->kind == stmk_block) {
      if (last != first)
        clear_well_formed(switch_entry);
      a_statement_ptr inner = last_written_statement(last->variant.block.statements);
      // An empty block, or one holding only a fall-through goto, ends the descent with the block
      // itself as the last statement, which then fails the break test.
      if (inner == nullptr)
        break;
      last = inner;
    }
    if (is_break_of(last, switch_entry))
      continue;
    clear_well_formed(switch_entry);
    // A compiler-made statement has no usable position, so the last case label stands in for it.
    const a_source_position *position =
        last != nullptr && last->position.seq != 0 ? &last->position : &last_case->position;
    report_misra2004_rule_at_pos(15, 2, position);
    report_misra2012_rule_at_pos(16, 3, &last_case->position);
  }
}

// MISRA-C:2004 15.3: the default clause must be the last one.
void check_final_default(a_statement_ptr switch_statement, a_switch_clause_ptr last_clause) {
  // A switch without clauses has no default either, and no label to point at.
  if (last_clause == nullptr) {
    report_misra2004_rule_at_pos(15, 3, &switch_statement->position);
    return;
  }
  if (last_clause->has_default) {
    // Being in the last clause is not enough: the default must also be its last label. "default:
    // case 3: break;" is reported at the end of the value 3.
    a_boolean after_default = false;
    for (a_case_entry_ptr entry = last_clause->cases; entry != nullptr; entry = entry->next) {
      if (entry->value == nullptr)
        after_default = true;
      else if (after_default)
        report_misra2004_rule_at_pos(15, 3, entry->value->kind == ck_error
                                                ? &curr_token_pos
                                                : &entry->value_end_position);
    }
    a_case_entry_ptr last_case = last_case_of(last_clause);
    // A default that closes the switch with neither a statement nor a break after it is reported
    // as well.
    if (last_case->value == nullptr && last_clause->statements == nullptr &&
        last_clause->break_position == 0)
      report_misra2004_rule_at_pos(15, 3, &last_case->position);
    return;
  }
  // Here the last clause has no default. The report goes to its first label with a usable value;
  // if they are all errors, the current token has to serve.
  for (a_case_entry_ptr entry = last_clause->cases; entry != nullptr; entry = entry->next)
    if (entry->value != nullptr && entry->value->kind != ck_error) {
      report_misra2004_rule_at_pos(15, 3, &entry->value_end_position);
      return;
    }
  report_misra2004_rule_at_pos(15, 3, &curr_token_pos);
}

// MISRA-C:2004 15.5: at least one case label with a value.
void check_some_case(a_statement_ptr switch_statement) {
  // A null value marks a default label, so the first non-null value settles the question and
  // "switch (x) { default: break; }" is reported.
  for (a_switch_clause_ptr clause = switch_statement->variant.switch_stmt.clauses; clause != nullptr;
       clause = clause->next)
    for (a_case_entry_ptr entry = clause->cases; entry != nullptr; entry = entry->next)
      if (entry->value != nullptr)
        return;
  report_misra2004_rule_at_pos(15, 5, &switch_statement->position);
}

// MISRA C:2012 16.5 (the default label first or last), 16.6 (two clauses at least) and what
// they mean for a well-formed switch (16.1).
void check_default_and_clause_count(a_stmt_stack_entry *switch_entry) {
  a_statement_ptr switch_statement = switch_entry->statement;
  a_switch_clause_ptr first_clause = switch_statement->variant.switch_stmt.clauses;
  a_switch_clause_ptr last_clause = switch_entry->last_clause;
  a_boolean default_seen = (switch_entry->flags_a & SEA_DEFAULT_SEEN) != 0;
  // A default label may share its clause with case labels, so first means the first label of the
  // first clause, and last means the last label of the last clause.
  a_boolean default_first = first_clause != nullptr && first_clause->cases != nullptr &&
                            first_clause->cases->value == nullptr;
  a_boolean default_last = false;
  int clause_count = 0;
  for (a_switch_clause_ptr clause = first_clause; clause != nullptr; clause = clause->next) {
    ++clause_count;
    for (a_case_entry_ptr entry = clause->cases; entry != nullptr; entry = entry->next) {
      if (entry->value != nullptr)
        continue;
      default_last = clause == last_clause && entry->next == nullptr;
      if (!default_first && !default_last)
        report_misra2012_rule_at_pos(16, 5, &entry->position);
    }
  }
  // A switch "case 1: break; default: break;" has two clauses and its default at the end, so it
  // passes. Dropping the default, leaving one clause or moving the default to the middle each
  // clears the flag.
  if (!default_seen || !(clause_count >= 2 && (default_first || default_last)))
    clear_well_formed(switch_entry);
  a_boolean single = clause_count == 0;
  // "case 1: case 2: break;" is one clause and is reported. "case 1: ; case 2: break;" is one
  // clause in the tree too, but the null statement after case 1 makes it count as two, so 16.6
  // stays silent.
  if (clause_count == 1) {
    single = true;
    for (a_case_entry_ptr entry = first_clause->cases; entry != nullptr && entry->next != nullptr;
         entry = entry->next)
      if (entry->flags & case_followed_by_null_statement)
        single = false;
  }
  if (single)
    report_misra2012_rule_at_pos(16, 6, &switch_statement->position);
}

} // namespace

void check_misra_label_placement(const a_source_position *position) {
  if (!misra2004_checking && !misra2012_checking)
    return;
  a_stmt_stack_entry *top = stmt_stack_top();
  if (misra2004_checking && top->kind == sek_switch)
    return;
  a_stmt_stack_entry *below = stmt_stack_entry_at(stmt_stack_depth() - 1);
  // The label is well placed when the innermost entry is the block directly on the switch. In C99
  // that block must also have a position, because an implicit block is there even when no braces
  // were written.
  if (top->kind == sek_block && below != nullptr && below->kind == sek_switch &&
      (!c99 || top->statement->position.seq != 0))
    return;
  report_misra2004_rule_at_pos(15, 1, position);
  report_misra2012_rule_at_pos(16, 2, position);
  clear_well_formed(top);
}

// Needs the complete clause list and the flags gathered during parsing, so it belongs at the end
// of the switch, while its stack entry still exists.
void check_misra_switch_end(a_stmt_stack_entry *switch_entry) {
  if (!misra2004_checking && !misra2012_checking)
    return;
  a_statement_ptr switch_statement = switch_entry->statement;
  if (misra2012_checking) {
    // Something before the first case label, or no body at all.
    a_statement_ptr body = switch_statement->variant.switch_stmt.body;
    // add_statement_list moves whatever follows the first label into a clause, so a statement
    // still in the block's own list must have come before that label.
    if (body == nullptr || (body->kind == stmk_block && body->variant.block.statements != nullptr))
      clear_well_formed(switch_entry);
  }
  check_clause_endings(switch_entry);
  if (misra2004_checking) {
    check_final_default(switch_statement, switch_entry->last_clause);
    check_some_case(switch_statement);
  }
  if (!misra2012_checking)
    return;
  check_default_and_clause_count(switch_entry);
  // Has to stay behind the other checks, since each of them may still clear the flag.
  if (!(switch_entry->flags_b & SEB_WELL_FORMED))
    report_misra2012_rule_at_pos(16, 1, &switch_statement->position);
  if (!(switch_entry->flags_a & SEA_DEFAULT_SEEN))
    report_misra2012_rule_at_pos(16, 4, &switch_statement->position);
}

// Begins a watch on the top entry for what follows a default label. Old evidence is dropped and
// the comment flag reset, so a comment before the label does not excuse an empty clause.
void start_misra_default_clause(void) {
  if (!misra2012_checking)
    return;
  a_stmt_stack_entry *top = stmt_stack_top();
  if (top != nullptr)
    top->flags_b = static_cast<a_byte>(
        (top->flags_b & ~(SEB_DEFAULT_HAS_STATEMENT | SEB_DEFAULT_COMMENT)) | SEB_AFTER_DEFAULT);
  misra_comment_seen = 0;
}

// Adds evidence to the watch; without a started watch on the top entry it does nothing. Statement
// and comment are noted separately and neither is ever taken back here.
void track_misra_default_clause(a_boolean statement_follows) {
  if (!misra2012_checking)
    return;
  a_stmt_stack_entry *top = stmt_stack_top();
  if (top == nullptr || !(top->flags_b & SEB_AFTER_DEFAULT))
    return;
  if (statement_follows)
    top->flags_b |= SEB_DEFAULT_HAS_STATEMENT;
  if (misra_comment_seen)
    top->flags_b |= SEB_DEFAULT_COMMENT;
}

void report_misra_empty_default_clause(void) {
  a_stmt_stack_entry *top = stmt_stack_top();
  if (!misra2012_checking || top == nullptr || !(top->flags_b & SEB_AFTER_DEFAULT))
    return;
  // Either a statement or a comment is enough to satisfy the rule. The watch then ends, so a
  // second call reports nothing until another default label starts one.
  if (!(top->flags_b & (SEB_DEFAULT_HAS_STATEMENT | SEB_DEFAULT_COMMENT)))
    report_misra2012_rule(16, 4);
  top->flags_b &= static_cast<a_byte>(~SEB_AFTER_DEFAULT);
}

void mark_misra_null_statement_in_switch(void) {
  if (!misra2012_checking)
    return;
  a_stmt_stack_entry *switch_entry = find_enclosing_stmt_entry(true, false);
  if (switch_entry == nullptr)
    return;
  // The null statement is charged to the latest case label. Before the first label there is none
  // to charge, so the switch itself stops being well formed.
  if (switch_entry->last_case != nullptr)
    switch_entry->last_case->flags |= case_followed_by_null_statement;
  else
    clear_well_formed(switch_entry);
}

// The if on top of the stack is the else part of an enclosing if (C99 implicit blocks
// skipped).
static a_boolean if_ends_else_if_chain(void) {
  // Starts one below the top, which is the if in question. The first entry that is not an
  // unwritten block decides: an if in its else part means a chain, while a written block, as in
  // "else { if (b) ... }", ends the search with false.
  for (int d = stmt_stack_depth() - 1; d >= 0; --d) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(d);
    if (e->kind == sek_block && is_unwritten_block(e->statement))
      continue;
    return e->kind == sek_if && (e->flags_a & SEA_IN_ELSE);
  }
  return false;
}

void check_misra_else_if_end(void) {
  if ((misra2004_checking || misra2012_checking) && if_ends_else_if_chain()) {
    report_misra2004_rule(14, 10);
    report_misra2012_rule(15, 7);
  }
}

// A final else must do something or hold a comment. The caller takes comments_before_else from
// comment_count ahead of the else, so any difference afterwards means that a comment was read in
// between.
void check_misra_final_else(a_statement_ptr if_statement, const a_source_position *position,
                            int comments_before_else) {
  if (!misra2012_checking || !if_ends_else_if_chain())
    return;
  a_statement_ptr last = if_statement->variant.if_stmt.else_statement;
  // Strips the C99 implicit blocks to reach what was written. An empty one leaves last null, which
  // ends the loop and is reported below.
  while (is_unwritten_block(last))
    last = last->variant.block.statements;
  // If another if follows the else, the chain goes on and this else is not the final one.
  if (is_if(last) || comment_count != comments_before_else)
    return;
  if (last == nullptr || !statement_has_side_effects(last))
    report_misra2012_rule_at_pos(15, 7, position);
}
