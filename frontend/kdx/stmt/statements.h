// The statement parser: function bodies as IL statements, the statement stack with its
// statement lists and reachability, and the control-flow checks of one function.
#ifndef KDX_STATEMENTS_H
#define KDX_STATEMENTS_H

#include "il.h"

// Kinds of statement-stack entries (the scope stack's kinds are another numbering).
enum a_stmt_stack_entry_kind {
  sek_block = 0,
  sek_if = 1,
  sek_switch = 2,
  sek_while = 3,
  sek_do = 4,
  sek_for = 5,
  sek_ms_try = 6,
  sek_try = 7
};

// Bits of flags byte A.
enum {
  SEA_IN_ELSE = 0x01,
  SEA_IN_FOR_INIT = 0x02,
  SEA_HANDLER = 0x04,
  SEA_IN_MS_HANDLER = 0x08,
  SEA_DEFAULT_SEEN = 0x20,
  SEA_EXPLICIT_RETURN_TYPE = 0x40,
  SEA_STATEMENT_ADDED = 0x80
};
// Bits of flags byte B.
enum {
  // MISRA C:2012 default clause (rule 16.4): it has a statement; just after the label; a
  // comment followed the label.
  SEB_DEFAULT_HAS_STATEMENT = 0x01,
  SEB_AFTER_DEFAULT = 0x02,
  SEB_DEFAULT_COMMENT = 0x04,
  SEB_IN_STATEMENT_EXPRESSION = 0x20,
  SEB_CLAUSE_CLOSED_BY_BREAK = 0x40,
  SEB_WELL_FORMED = 0x80
};

// Control can reach the current point; control can fall off the end here; the unreachable
// remark was given for this stretch.
struct a_reachability {
  int reachable;
  int return_reachable;
  int unreachable_reported;
};

struct a_stmt_stack_entry {
  a_stmt_stack_entry_kind kind;
  a_byte flags_a;
  a_byte flags_b;
  a_byte flags_c;
  a_statement_ptr statement;
  a_switch_clause_ptr curr_clause;
  a_switch_clause_ptr last_clause;
  a_switch_clause_ptr first_clause;
  a_constant_ptr high_value;
  a_case_entry_ptr last_case;
  a_case_entry_ptr last_case_by_value;
  a_switch_clause_ptr tail_clause;      // the clause whose list tails are kept below
  a_case_entry_ptr tail_case;           // last entry of tail_clause in source order
  a_case_entry_ptr tail_case_by_value;  // last entry of tail_clause in value order
  a_statement_ptr insert_block;         // compiler-made block that now holds the slot
  a_statement_ptr last_statement;       // last statement of the current list (null: walk)
  a_label_ptr break_label;
  a_label_ptr continue_label;
  a_type_ptr switch_type;
  a_reachability saved;                 // at push
  a_reachability exit;                  // OR of the states at the construct's exits
  int scope_index;                      // scope-stack index of a block's own scope, or -1
  unsigned long ms_try_count;
  a_source_position break_position;     // of the break that closed the current clause
  // MISRA C:2012 for-loop data (rule 14.2), filled by the reference recording.
  a_byte misra_loop_phase;              // 0 none, 1 init, 2 condition, 3 increment, 4 body
  a_byte misra_loop_flags;              // MLF_*
  a_variable_ptr misra_loop_counter;
  a_variable_ptr misra_loop_control_flag;
  struct a_misra_variable_list *misra_set_in_init;
  struct a_misra_variable_list *misra_read_in_condition;
  struct a_misra_variable_list *misra_used_in_increment;
  // MISRA C:2012 rule 15.4: breaks and gotos that leave the loop.
  int misra_loop_exits;
  // C++: the innermost block lifetime when the construct began (a switch's clause jumps
  // start there).
  an_object_lifetime_ptr lifetime;
};
enum { MLF_NOT_WELL_FORMED = 0x1, MLF_INIT_EMPTY = 0x2 };
struct a_misra_variable_list {
  a_misra_variable_list *next;
  a_variable_ptr variable;
};

extern a_reachability curr_reachability;

// Entry of the statement parser: the body of a function at "{"; the closing brace is left
// for the caller. function_body is 1 for a function body.
a_statement_ptr compound_statement(a_boolean function_body, a_boolean explicit_return_type,
                                   a_boolean handler_body, a_boolean in_statement_expression);
// A C++ function try block at "try": the function's body block, begun, and its try
// statement, started (a constructor's initializers come next); then the try block and its
// handlers, which end the body.
a_statement_ptr start_function_try_block(void);
void function_try_block(a_statement_ptr body, a_boolean explicit_return_type);
// Set when a C90 function body ended at a declaration in column 1 (its "}" is assumed).
extern a_boolean function_body_brace_assumed;
void statement(a_boolean dependent, a_boolean extension_seen);
void dependent_statement(void);

// The statement stack.
void push_stmt_stack(a_stmt_stack_entry_kind kind, a_statement_ptr statement,
                     a_boolean in_statement_expression);
void pop_stmt_stack(void);
a_stmt_stack_entry *stmt_stack_top(void);
a_stmt_stack_entry *stmt_stack_entry_at(int depth);
int stmt_stack_depth(void);
void add_statement_list(a_statement_ptr statements, a_boolean reachable);
a_statement_ptr add_statement_at_pos(a_statement_kind kind, const a_source_position *position);
a_boolean inside_statement_expression(void);
a_stmt_stack_entry *find_enclosing_stmt_entry(a_boolean want_switch, a_boolean want_loop);
void report_unreachable_statement(int message, const a_source_position *position);
a_boolean statement_parser_active(void);

// Around a function definition nested in another one.
struct a_saved_stmt_stack {
  int container_pos;
  int depth;
  a_reachability reachability;
  void *descr_head;
  void *descr_tail;
  void *deferred;
};
void save_struct_stmt_stack(a_saved_stmt_stack *saved);
void restore_struct_stmt_stack(a_saved_stmt_stack *saved);

// Declarations in blocks: the descriptor of a declaring statement (stmk_init, stmk_decl,
// stmk_vla_decl) for the jump checks.
void add_declaration_control_flow_descr(a_statement_ptr statement);
// The variable a condition declares, which a jump into the condition's scope bypasses.
void add_condition_control_flow_descr(a_variable_ptr variable, const a_source_position *position);

void statements_one_time_init(void);
void statements_init(void);
void statements_unit_init(void);
void init_control_flow_descr_free_list(void);

#endif
