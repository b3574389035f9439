// The statement stack: which statements enclose the current point, the list or slot into
// which the next statement goes, and the reachability state at the current point.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "lexical.h"
#include "misra.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "stmt_internal.h"

// Describes the point where the next statement would go. Entries copy it when pushed and merge it
// back when popped, so parsing code must keep it current between the two.
a_reachability curr_reachability;

namespace {

// One array serves a function and the functions nested in it; each uses the part that starts at
// struct_stmt_stack. Growing may move the array, so a pointer to an entry must not be kept across
// a push.
a_stmt_stack_entry *stack_base;  // the array
int stack_capacity;              // in entries
int struct_stmt_stack;           // container position: where this function's stack starts
int depth_stmt_stack = -1;       // top, relative to the container (-1: empty)
const int stack_growth = 30;
// The stack is empty between declarations: each run grows an array of its own.
const a_pch_rebuilt_variables stack_array = {PCH_REBUILT(stack_base), PCH_REBUILT(stack_capacity)};
// Statements nested deeper than this end the compilation (message 143) before the host
// stack can run out in the parser or in the later walks over the body; a C99 if takes
// three entries (its block, itself and the block of its sub-statement), so an else-if
// chain of 33,000 branches fits. The deepest walk, the lowering, takes about 180 bytes
// of stack per entry (600 under AddressSanitizer): well inside the front end's stack.
const int max_stmt_nesting = 100000;

// Adds 30 entries at first and doubles after that: 0, 30, 60, 120. On the first call the base is
// null and realloc allocates afresh.
void grow_stack(void) {
  int capacity = stack_capacity + std::max(stack_growth, stack_capacity);
  void *grown = std::realloc(static_cast<void *>(stack_base),
                             static_cast<size_t>(capacity) * sizeof(a_stmt_stack_entry));
  if (grown == nullptr)
    catastrophic_error_at_curr_pos(4); // out of memory
  stack_base = static_cast<a_stmt_stack_entry *>(grown);
  stack_capacity = capacity;
}

// The last statement of a list (the remembered one when it is known).
a_statement_ptr last_of_list(a_statement_ptr first) {
  a_statement_ptr last = first;
  while (last != nullptr && last->next != nullptr)
    last = last->next;
  return last;
}

// Joins a whole chain, not just one statement, and remembers its end in the entry so that long
// lists are not walked again for each addition.
void append_to_list(a_statement_ptr *head, a_stmt_stack_entry *entry, a_statement_ptr statements) {
  if (*head == nullptr) {
    *head = statements;
  } else {
    a_statement_ptr last = entry->last_statement;
    // The remembered statement is trusted only while nothing follows it; otherwise the end is
    // searched from the head, so that statements linked in by other means are not cut off.
    if (last == nullptr || last->next != nullptr)
      last = last_of_list(*head);
    last->next = statements;
  }
  entry->last_statement = last_of_list(statements);
}

// A single-statement slot that receives a second statement or a chain becomes a block.
void add_to_slot(a_statement_ptr *slot, a_stmt_stack_entry *entry, a_statement_ptr statements,
                 a_boolean reachable) {
  // The usual case of one statement for an empty slot needs no block.
  if (*slot == nullptr && statements->next == nullptr) {
    *slot = statements;
    entry->last_statement = statements;
    return;
  }
  a_statement_ptr block = *slot;
  // An existing block is reused only if it has neither a scope nor a lifetime of its own;
  // otherwise the new statements would wrongly become part of that scope, so a block is put around
  // both.
  if (block != nullptr && block->kind == stmk_block && block->variant.block.extra_info->scope == nullptr &&
      block->variant.block.extra_info->lifetime == nullptr) {
    if (reachable)
      block->variant.block.extra_info->end_reachable = 1;
  } else {
    a_statement_ptr made = alloc_statement(stmk_block);
    made->variant.block.extra_info->compiler_made = 1;
    // The old content must be moved into the new block before the slot is overwritten. It may be
    // null when a chain arrives at an empty slot.
    made->variant.block.statements = *slot;
    *slot = made;
    block = made;
  }
  // From now on add_statement_list appends straight to this block and does not come back to the
  // slot.
  entry->insert_block = block;
  // The remembered statement may be the block itself, standing in the slot. Keeping it would link
  // the new statements behind the block instead of inside it.
  entry->last_statement = nullptr;
  append_to_list(&block->variant.block.statements, entry, statements);
}

} // namespace

// ---------------------------------------------------------------------------
// Reachability.

void set_reachability(int reachable, int return_reachable, int unreachable_reported) {
  curr_reachability.reachable = reachable;
  curr_reachability.return_reachable = return_reachable;
  curr_reachability.unreachable_reported = unreachable_reported;
}

// Paths that meet are combined with or: the joined point is reachable if one of them reaches it,
// and an unreachable report made on either is not repeated.
void or_reachability(a_reachability *into, const a_reachability *from) {
  into->reachable |= from->reachable;
  into->return_reachable |= from->return_reachable;
  into->unreachable_reported |= from->unreachable_reported;
}

// A missing condition, as in "for (;;)", counts as true. Only a non-zero integer constant does so
// otherwise; every other expression is taken as possibly false, which keeps the code after it
// reachable.
a_boolean condition_is_constant_true(an_expr_node_ptr condition) {
  if (condition == nullptr)
    return true;
  if (condition->kind != enk_constant || condition->variant.constant == nullptr)
    return false;
  a_constant_ptr value = condition->variant.constant;
  if (value->kind == ck_integer)
    return integer_constant_bits(value) != 0;
  return false;
}

void report_unreachable_statement(int message, const a_source_position *position) {
  // One remark is enough for a stretch of unreachable code; the flag stays set until the
  // reachability is set anew.
  if (curr_reachability.reachable || curr_reachability.unreachable_reported)
    return;
  remark_at_pos(message, position);
  curr_reachability.unreachable_reported = 1;
}

// ---------------------------------------------------------------------------
// The stack.

int stmt_stack_depth(void) { return depth_stmt_stack; }

a_boolean statement_parser_active(void) { return depth_stmt_stack >= 0; }

// Depths count from the start of the current function's part, so entries of an enclosing function
// cannot be reached. Out-of-range depths give null, which makes the top of an empty stack null as
// well.
a_stmt_stack_entry *stmt_stack_entry_at(int depth) {
  if (depth < 0 || depth > depth_stmt_stack)
    return nullptr;
  return &stack_base[struct_stmt_stack + depth];
}

a_stmt_stack_entry *stmt_stack_top(void) { return stmt_stack_entry_at(depth_stmt_stack); }

void push_stmt_stack(a_stmt_stack_entry_kind kind, a_statement_ptr statement,
                     a_boolean in_statement_expression) {
  if (depth_stmt_stack + 1 >= max_stmt_nesting)
    catastrophic_error_at_curr_pos(143);
  if (struct_stmt_stack + depth_stmt_stack + 1 >= stack_capacity)
    grow_stack();
  // Taken after a possible grow_stack, which would have left an earlier pointer dangling.
  a_stmt_stack_entry *enclosing = stmt_stack_top();
  ++depth_stmt_stack;
  a_stmt_stack_entry *e = stmt_stack_top();
  std::memset(static_cast<void *>(e), 0, sizeof *e);
  e->kind = kind;
  e->statement = statement;
  e->flags_b = SEB_WELL_FORMED;
  if (in_statement_expression || (enclosing != nullptr &&
                                  (enclosing->flags_b & SEB_IN_STATEMENT_EXPRESSION)))
    e->flags_b |= SEB_IN_STATEMENT_EXPRESSION;
  // -1 stands for an entry without a scope of its own. Such an entry takes over
  // SEA_STATEMENT_ADDED from the enclosing one and hands it back in pop_stmt_stack; a block with
  // its own scope keeps the flag to itself.
  e->scope_index = -1;
  a_boolean own_scope = kind == sek_block && statement != nullptr &&
                        statement->variant.block.extra_info->lifetime == nullptr;
  if (own_scope)
    e->scope_index = scope_stk_top;
  else if (enclosing != nullptr)
    e->flags_a |= enclosing->flags_a & SEA_STATEMENT_ADDED;
  // A running total: a __try inside another __try has the count 2, and entries nested in it
  // inherit that count.
  e->ms_try_count = (enclosing != nullptr ? enclosing->ms_try_count : 0) + (kind == sek_ms_try);
  e->saved = curr_reachability;
  e->lifetime = innermost_block_lifetime_here();
  if (kind == sek_block) {
    a_protected_block_kind protection = pbk_none;
    if (in_statement_expression)
      protection = pbk_statement_expression;
    else if (enclosing != nullptr && enclosing->kind == sek_try)
      protection = (enclosing->flags_a & SEA_HANDLER) ? pbk_handler : pbk_try;
    // Every block entry opens a control-flow block that pop_stmt_stack closes, so pushes and pops
    // must stay paired.
    cf_block_begin(nullptr, protection);
  }
  // A loop body can be entered again from its end, so it starts as reachable. The state before the
  // loop has already been stored in saved, and swapping the two steps would lose it.
  if (kind == sek_while || kind == sek_do || kind == sek_for)
    set_reachability(1, 1, 0);
}

void pop_stmt_stack(void) {
  a_stmt_stack_entry *e = stmt_stack_top();
  if (e == nullptr)
    internal_error("pop_stmt_stack: struct_stmt_stack is empty");
  // With no open clause in a switch, the current state belongs to no path that leaves through a
  // clause, so it is not merged.
  if (!(e->kind == sek_switch && e->curr_clause == nullptr))
    or_reachability(&e->exit, &curr_reachability);
  e->insert_block = nullptr;
  e->last_statement = nullptr;
  switch (e->kind) {
  case sek_while:
  case sek_for:
  case sek_do:
    // A loop whose condition is always true does not end by itself; only a break can make the code
    // after it reachable. Otherwise a while or for may run zero times, so the state before it
    // flows on, while a do runs its body at least once and keeps the state at the body's end.
    if (condition_is_constant_true(e->statement->expr))
      set_reachability(0, 0, 0);
    else if (e->kind != sek_do)
      or_reachability(&curr_reachability, &e->saved);
    if (e->misra_loop_exits >= 2)
      report_misra2012_rule_at_pos(15, 4, &e->statement->position);
    break;
  case sek_switch:
    // Without a default no label may match, so control can pass the switch by. For "switch (x) {}"
    // the result is simply the state before it.
    if (!(e->flags_a & SEA_DEFAULT_SEEN))
      or_reachability(&e->exit, &e->saved);
    curr_reachability = e->exit;
    break;
  case sek_if:
    // "if (x) return;" stays reachable afterwards through the false condition, whereas "if (1)
    // return;" does not.
    if (!(e->statement->flags & SF_HAS_ELSE) && !condition_is_constant_true(e->statement->expr))
      or_reachability(&e->exit, &e->saved);
    curr_reachability = e->exit;
    break;
  default:
    curr_reachability = e->exit;
    break;
  }
  a_stmt_stack_entry *enclosing = stmt_stack_entry_at(depth_stmt_stack - 1);
  if (enclosing != nullptr && e->scope_index == -1)
    enclosing->flags_a |= e->flags_a & SEA_STATEMENT_ADDED;
  if (e->kind == sek_block)
    cf_block_end();
  // Read while the entry still exists, but defined only after the pop, so that the label lands
  // behind the finished statement in the enclosing list and not inside it.
  a_label_ptr break_label = e->break_label;
  --depth_stmt_stack;
  if (break_label != nullptr)
    define_label_here(break_label);
}

a_boolean inside_statement_expression(void) {
  a_stmt_stack_entry *top = stmt_stack_top();
  return top != nullptr && (top->flags_b & SEB_IN_STATEMENT_EXPRESSION) != 0;
}

// Returns the innermost entry of a wanted kind, or null. The entry at depth 0 is not examined.
a_stmt_stack_entry *find_enclosing_stmt_entry(a_boolean want_switch, a_boolean want_loop) {
  for (int d = depth_stmt_stack; d > 0; --d) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(d);
    if (want_switch && e->kind == sek_switch)
      return e;
    if (want_loop && (e->kind == sek_while || e->kind == sek_do || e->kind == sek_for))
      return e;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Statement lists.

void add_statement_list(a_statement_ptr statements, a_boolean reachable) {
  a_stmt_stack_entry *target = stmt_stack_top();
  if (target == nullptr)
    internal_error("add_statement_list: struct_stmt_stack is empty");
  // The body block of a switch hands its statements to the switch's clauses; what comes
  // before the first case label stays in the block.
  a_stmt_stack_entry *switch_entry = target->kind == sek_switch ? target : nullptr;
  if (target->kind == sek_block && depth_stmt_stack > 0) {
    a_stmt_stack_entry *below = stmt_stack_entry_at(depth_stmt_stack - 1);
    if (below->kind == sek_switch && below->statement->variant.switch_stmt.body == target->statement)
      switch_entry = below;
  }
  // A break that closed the clause is held back until something follows. A label only clears the
  // flag; another statement first gets the break. The flag is cleared before the call, so
  // statements added during it do not trigger a second one.
  if (switch_entry != nullptr && (switch_entry->flags_b & SEB_CLAUSE_CLOSED_BY_BREAK)) {
    switch_entry->flags_b &= static_cast<a_byte>(~SEB_CLAUSE_CLOSED_BY_BREAK);
    if (statements->kind != stmk_label)
      emit_clause_break(switch_entry);
  }
  if (switch_entry != nullptr && switch_entry->curr_clause != nullptr) {
    // The list end is remembered in the switch entry, not in the body block's, because the clause
    // list belongs to the switch.
    append_to_list(&switch_entry->curr_clause->statements, switch_entry, statements);
    return;
  }
  if (target->insert_block != nullptr) {
    append_to_list(&target->insert_block->variant.block.statements, target, statements);
    return;
  }
  a_statement_ptr statement = target->statement;
  switch (statement->kind) {
  case stmk_block:
    append_to_list(&statement->variant.block.statements, target, statements);
    break;
  case stmk_if:
    add_to_slot((target->flags_a & SEA_IN_ELSE) ? &statement->variant.if_stmt.else_statement
                                                : &statement->variant.if_stmt.then_statement,
                target, statements, reachable);
    break;
  case stmk_while:
  case stmk_do:
    add_to_slot(&statement->variant.loop.body, target, statements, reachable);
    break;
  case stmk_for:
    add_to_slot((target->flags_a & SEA_IN_FOR_INIT)
                    ? &statement->variant.for_loop.extra_info->init_statement
                    : &statement->variant.for_loop.body,
                target, statements, reachable);
    break;
  case stmk_switch:
    add_to_slot(&statement->variant.switch_stmt.body, target, statements, reachable);
    break;
  case stmk_ms_try: {
    a_try_except_supplement_ptr extra = statement->variant.ms_try.extra_info;
    add_to_slot((target->flags_a & SEA_IN_MS_HANDLER) ? &extra->handler : &extra->try_block,
                target, statements, reachable);
    break;
  }
  case stmk_try_block: {
    // The try block fills its slot; each handler binds its own body.
    a_try_supplement_ptr extra = statement->variant.try_block.extra_info;
    if (extra->try_block == nullptr && extra->handlers == nullptr)
      add_to_slot(&extra->try_block, target, statements, reachable);
    else
      target->last_statement = statements;
    break;
  }
  default:
    internal_error("add_statement_list: bad stmt kind in struct stmt stack");
  }
}

a_statement_ptr new_statement_at(a_statement_kind kind, const a_source_position *position) {
  a_statement_ptr statement = alloc_statement(kind);
  statement->position = position != nullptr ? *position : null_source_position;
  return statement;
}

a_statement_ptr add_statement_at_pos(a_statement_kind kind, const a_source_position *position) {
  // A label may be reached by a jump, so the state is raised before the statement is added. A goto
  // or return lowers it only afterwards, since the jump itself still has the old state.
  if (kind == stmk_label)
    set_reachability(1, 1, 0);
  a_statement_ptr statement = new_statement_at(kind, position);
  add_statement_list(statement, curr_reachability.reachable);
  if (kind == stmk_goto || kind == stmk_return)
    set_reachability(0, 0, 0);
  // Declarations and initializations do not count as statements for this flag.
  if (kind != stmk_init && kind != stmk_vla_decl && kind != stmk_decl)
    stmt_stack_top()->flags_a |= SEA_STATEMENT_ADDED;
  return statement;
}

// ---------------------------------------------------------------------------
// Nested function definitions.

extern void *cf_list_head_for_save(void **tail, void **deferred);
extern void cf_list_restore(void *head, void *tail, void *deferred);

// Sets the enclosing function's stack aside without copying it. With a start of 0 and a depth of
// 4, the nested function starts at 5 with an empty stack. The start is kept as an index, so it
// stays valid if the array moves.
void save_struct_stmt_stack(a_saved_stmt_stack *saved) {
  if (depth_stmt_stack + 1 >= max_stmt_nesting)
    catastrophic_error_at_curr_pos(143);
  if (struct_stmt_stack + depth_stmt_stack + 1 >= stack_capacity)
    grow_stack();
  saved->container_pos = struct_stmt_stack;
  saved->depth = depth_stmt_stack;
  saved->reachability = curr_reachability;
  saved->descr_head = cf_list_head_for_save(&saved->descr_tail, &saved->deferred);
  struct_stmt_stack = struct_stmt_stack + depth_stmt_stack + 1;
  depth_stmt_stack = -1;
}

// Undoes the matching save, so nested saves must be restored in reverse order. The positions are
// checked against the capacity before they are used to index the array.
void restore_struct_stmt_stack(a_saved_stmt_stack *saved) {
  if (saved->container_pos < 0 || saved->container_pos > stack_capacity)
    internal_error("restore_struct_stmt_stack: saved container_pos out of range");
  if (saved->container_pos + saved->depth > stack_capacity)
    internal_error("restore_struct_stmt_stack: saved depth_stmt_stack out of range");
  struct_stmt_stack = saved->container_pos;
  depth_stmt_stack = saved->depth;
  curr_reachability = saved->reachability;
  cf_list_restore(saved->descr_head, saved->descr_tail, saved->deferred);
}

// ---------------------------------------------------------------------------
// Start-up.

// What reachability a function body left behind is kept with the headers' state.
void statements_one_time_init(void) {
  static const a_pch_saved_variable saved[] = {
      {&curr_reachability, sizeof curr_reachability, false}, {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
}

// Gives the array back; with a capacity of 0 the first push allocates a new one.
void statements_init(void) {
  std::free(stack_base);
  stack_base = nullptr;
  stack_capacity = 0;
  struct_stmt_stack = 0;
  depth_stmt_stack = -1;
  set_reachability(1, 1, 0);
  init_control_flow_descr_free_list();
  install_goto_lifetime_tracking();
}

// Resets the same state as statements_init but keeps the array, so the next unit reuses its
// capacity.
void statements_unit_init(void) {
  struct_stmt_stack = 0;
  depth_stmt_stack = -1;
  set_reachability(1, 1, 0);
  init_control_flow_descr_free_list();
  install_goto_lifetime_tracking();
}
