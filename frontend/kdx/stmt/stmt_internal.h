// What the statement modules share: blocks, labels and gotos, the statement routines the
// dispatcher calls and the control-flow descriptors.
#ifndef KDX_STMT_INTERNAL_H
#define KDX_STMT_INTERNAL_H

#include "statements.h"

// Compiler-made label kinds (label flag bits).
enum {
  LBL_FALL_THROUGH = 0x01,
  LBL_BREAK = 0x02,
  LBL_SWITCH_BREAK = 0x04,
  LBL_CONTINUE = 0x08,
  LBL_LEAVE = 0x10,
  LBL_SWITCH_CLAUSE = 0x20
};

// Reachability.
void set_reachability(int reachable, int return_reachable, int unreachable_reported);
void or_reachability(a_reachability *into, const a_reachability *from);
a_boolean condition_is_constant_true(an_expr_node_ptr condition);

// Blocks.
a_statement_ptr make_block_statement(a_boolean implicit, a_boolean in_statement_expression);
void end_block_statement(a_statement_ptr block);
void open_c99_statement_block(void);
void close_c99_statement_block(void);
a_statement_ptr new_statement_at(a_statement_kind kind, const a_source_position *position);
void null_statement(void);

// Construct pragmas: those waiting for a statement just added are bound to it; a statement
// of kind stmk_empty carries the ones that no statement takes (labels, null statements,
// the end of a block).
void process_statement_pragmas(a_statement_ptr statement);
void pending_pragma_statement(void);

// Labels and jumps.
a_label_ptr make_compiler_label(a_byte flags);
void make_label_statement(a_label_ptr label);
// C++: the rest of the block after a label or a switch clause is a lifetime of its own
// (olk_block_after_label, bound to the label's statement or to the clause), so that a jump
// back to the label destroys what was constructed after it; the block's end closes it.
void open_lifetime_after_label(an_il_entry_kind kind, void *entity);
void define_label_here(a_label_ptr label);
// C++: a goto's lifetime word starts as the innermost block lifetime here (or `from`) and
// becomes the nearest lifetime enclosing its label's once that is defined; the words follow
// lifetimes dissolved at block ends (install_goto_lifetime_tracking, once per run).
void note_goto_lifetime(a_statement_ptr goto_statement, an_object_lifetime_ptr from);
void note_label_lifetime(a_label_ptr label);
void install_goto_lifetime_tracking(void);
an_object_lifetime_ptr innermost_block_lifetime_here(void);
a_statement_ptr make_break_goto(a_stmt_stack_entry *entry, const a_source_position *position);
a_statement_ptr make_continue_goto(a_stmt_stack_entry *entry, a_boolean is_leave);
an_expr_node_ptr check_void_return_okay(a_boolean at_end);
void label_definition(void);
void goto_statement(void);
void break_statement(void);
void continue_statement(void);
void return_statement(void);

// Control statements.
void if_statement(void);
void while_statement(void);
void do_statement(void);
void for_statement(void);
// MISRA-C reports on the bodies of ifs and loops and on an else-if chain without else.
void check_misra_if_body(a_statement_ptr body, const a_source_position *position,
                         a_boolean in_else);
void check_misra_loop_body(a_statement_ptr body, const a_source_position *position);
void check_misra_else_if_end(void);
// MISRA C:2012 15.7: the final else of an else-if chain must do something or say why not
// (a comment since the else).
void check_misra_final_else(a_statement_ptr if_statement, const a_source_position *position,
                            int comments_before_else);
// MISRA-C rules of a switch: a case or default label outside the switch's own compound
// statement; the clause endings and the labels of the whole switch once its body is parsed.
void check_misra_label_placement(const a_source_position *position);
void check_misra_switch_end(a_stmt_stack_entry *switch_entry);
// MISRA C:2012 rule 16.4: a default clause must hold a statement or a comment. A default
// label starts the tracking on the top entry; it is updated after each label and statement
// and reported by a break that ends the clause and by the end of the block.
void start_misra_default_clause(void);
void track_misra_default_clause(a_boolean statement_follows);
void report_misra_empty_default_clause(void);
// A null statement in a switch: its last case label is followed by it.
void mark_misra_null_statement_in_switch(void);
// MISRA C:2012 rule 15.4: the gotos from the descriptors after mark on that leave the loop.
int cf_descr_mark(void);
int count_gotos_leaving(int mark);
void switch_statement(void);
void case_label(void);
void default_label(void);
void emit_clause_break(a_stmt_stack_entry *switch_entry);
void asm_statement(void);
void microsoft_try_statement(void);
void leave_statement(void);
// C++ try block with its handlers, at "try".
void try_statement(void);
// The controlling expression of if, while, for or switch into the statement, or in C++ a
// condition declaration in a condition scope of its own: true when that scope was pushed.
a_boolean scan_condition(a_statement_ptr statement, a_boolean is_for);
void close_condition_scope(a_boolean scope_pushed);

// Control-flow descriptors of the current function.
void cf_descrs_start_function(void);
// What a block is for the jumps into it: a handler, a try block, a statement expression.
enum a_protected_block_kind { pbk_none, pbk_handler, pbk_try, pbk_statement_expression };
// The switch's own condition is behind it: its case labels bypass only what follows.
void cf_switch_body_begins(void);
void cf_block_begin(a_statement_ptr switch_statement,
                    a_protected_block_kind protection = pbk_none);
void cf_block_end(void);
void cf_goto(a_statement_ptr goto_statement, a_label_ptr label, a_boolean label_defined);
void cf_label(a_label_ptr label);
void cf_case_label(const a_source_position *position);

#endif
