// Traversal of the evaluation structure of the IL (expressions, statements, constants and
// dynamic initialisations) with caller-supplied callbacks.  The traversal never changes the
// IL, keeps no visited marks and follows no declaration links; the IL entry walker that
// follows every link is walk_entry.h.
#ifndef KDX_IL_WALK_H
#define KDX_IL_WALK_H

#include "il.h"

struct an_il_walk_control;
typedef void (*an_expr_walk_callback)(an_expr_node_ptr expr, an_il_walk_control *control);
typedef int (*a_constant_walk_callback)(a_constant_ptr constant, an_il_walk_control *control);
typedef int (*a_dynamic_init_walk_callback)(a_dynamic_init_ptr init, an_il_walk_control *control);
typedef void (*a_statement_walk_callback)(a_statement_ptr statement, an_il_walk_control *control);

// Owned by the caller (normally a local); zero it with clear_walk_callbacks first.
struct an_il_walk_control {
  an_expr_walk_callback expr_pre_callback;
  an_expr_walk_callback expr_post_callback;
  a_constant_walk_callback constant_pre_callback;
  a_constant_walk_callback constant_post_callback;
  a_dynamic_init_walk_callback dynamic_init_pre_callback;
  a_dynamic_init_walk_callback dynamic_init_post_callback;
  a_statement_walk_callback statement_pre_callback;
  a_statement_walk_callback statement_post_callback;
  int stop_walk;                       // set by a callback: end the traversal
  int skip_children;                   // set by a pre-callback: skip this node's parts
  int walk_result;                     // the callbacks' answer
  int visit_constant_operands;         // traverse constants reached from other nodes
  int visit_template_param_constants;  // traverse the parts of template-parameter constants
  int in_lvalue_context;               // maintained: the current node is used as an lvalue
  long user_words[10];                 // the callbacks' own options and results
  void *user_data;
};

an_il_walk_control *clear_walk_callbacks(an_il_walk_control *control);
void traverse_expr(an_expr_node_ptr expr, an_il_walk_control *control);
void traverse_statement(a_statement_ptr statement, an_il_walk_control *control);
int traverse_constant(a_constant_ptr constant, an_il_walk_control *control);
int traverse_dynamic_init(a_dynamic_init_ptr init, an_il_walk_control *control);
void traverse_expr_list(an_expr_node_ptr list, an_il_walk_control *control);
void traverse_statement_list(a_statement_ptr list, an_il_walk_control *control);
void traverse_constant_list(a_constant_ptr list, an_il_walk_control *control);

// Calls action with the types list of every routine-local scope of the scope tree, with
// curr_routine_scope set to the routine's body scope meanwhile.
void walk_routines_of_scope(an_il_scope_ptr scope, void (*action)(a_type_ptr types));

#endif
