// Expression nodes: the node makers, result-not-used propagation, dereferencing,
// field selections, node copies, operator classes and the side-effect tests.
#ifndef KDX_EXPR_NODES_H
#define KDX_EXPR_NODES_H

#include "il.h"

an_expr_node_ptr make_error_node(void);
an_expr_node_ptr make_node_for_constant(a_constant_ptr constant);
an_expr_node_ptr make_constant_node(a_constant_ptr constant);
an_expr_node_ptr make_integer_constant_node(long long value, an_integer_kind kind);
an_expr_node_ptr make_integer_value_node(long long value, an_integer_kind kind);
an_expr_node_ptr make_variable_node(a_variable_ptr variable);
an_expr_node_ptr make_variable_address_node(a_variable_ptr variable);
an_expr_node_ptr make_variable_address_node_marking(a_variable_ptr variable);
an_expr_node_ptr make_routine_address_node(a_routine_ptr routine, a_boolean mark);
an_expr_node_ptr make_operation_node(an_expr_operator_kind op, a_type_ptr type,
                                     an_expr_node_ptr operands);
void set_operation_node(an_expr_node_ptr node, an_expr_operator_kind op, a_type_ptr type,
                        an_expr_node_ptr operands);
an_expr_node_ptr make_comma_node(an_expr_node_ptr first, an_expr_node_ptr second);
an_expr_node_ptr make_cast_node(an_expr_node_ptr expr, a_type_ptr type);
an_expr_node_ptr add_cast_if_needed(an_expr_node_ptr expr, a_type_ptr type);

void overwrite_expr_node(an_expr_node_ptr node, an_expr_node_ptr from);
void propagate_result_not_used(an_expr_node_ptr node);
inline a_boolean result_is_not_used(an_expr_node_ptr node) {
  return (node->flags2 & ENF2_RESULT_NOT_USED) != 0;
}
an_expr_node_ptr dereference_address_expr(an_expr_node_ptr expr);
an_expr_operator_kind base_operator_of(an_expr_operator_kind op);

an_expr_node_ptr make_field_access_node(an_expr_node_ptr object_pointer, a_field_ptr field);
an_expr_node_ptr make_field_lvalue(an_expr_node_ptr object_pointer, a_field_ptr field);
void change_field_of_selection(an_expr_node_ptr selection, a_field_ptr field);
// Members reached through anonymous struct and union members: the path is the member's
// chain of anonymous-member symbols, innermost first.
void insert_intermediate_field_selections(an_expr_node_ptr selection, a_symbol_ptr path,
                                          a_boolean keep_all);
an_expr_node_ptr make_member_access_via_path(an_expr_node_ptr object_pointer, a_symbol_ptr member);
an_expr_node_ptr make_member_lvalue_via_path(an_expr_node_ptr object_pointer, a_symbol_ptr member);

an_expr_node_ptr copy_expr_node(an_expr_node_ptr node);
an_expr_node_ptr copy_expr_tree(an_expr_node_ptr expr, int options);
an_expr_node_ptr copy_expr_list(an_expr_node_ptr list, int options);
a_dynamic_init_ptr copy_dynamic_init(a_dynamic_init_ptr init, int options);
// A copy of a parameter's default argument for a call of the routine; an error node when
// the parameter has none.
an_expr_node_ptr copy_default_arg_expr(a_routine_ptr routine, a_param_type_ptr param, a_boolean flag,
                                       a_boolean flag2);
an_expr_node_ptr copy_default_arg_expr_list(a_routine_ptr routine, a_param_type_ptr first,
                                            a_boolean flag, a_boolean flag2);
// Instantiates a pending default argument (template machinery); null until installed.
extern void (*instantiate_default_argument_hook)(a_routine_ptr routine, a_param_type_ptr param);

a_statement_ptr make_expr_statement(an_expr_node_ptr expr);
a_statement_ptr make_assignment_statement(an_expr_node_ptr target, an_expr_node_ptr value);
a_statement_ptr make_indirect_assignment_statement(an_expr_node_ptr pointer, an_expr_node_ptr value);
void overwrite_statement(a_statement_ptr from, a_statement_ptr to);
void wrap_statement_in_block(a_statement_ptr statement, a_statement_ptr *new_statement);

a_boolean is_boolean_result_operator(an_expr_operator_kind op);
a_boolean is_compound_assignment_operator(an_expr_operator_kind op);
a_boolean operator_takes_lvalue_operand(an_expr_operator_kind op);
unsigned operand_lvalue_mask(an_expr_node_ptr node, a_boolean lvalue_context);

// Side-effect tests.
a_boolean expr_has_side_effects(an_expr_node_ptr expr, a_boolean *special_operator_seen);
a_boolean dynamic_init_has_side_effects(a_dynamic_init_ptr init, a_boolean *special_operator_seen);
a_boolean constant_has_side_effects(a_constant_ptr constant, a_boolean *special_operator_seen);
a_boolean statement_has_side_effects(a_statement_ptr statement);
a_boolean expr_has_side_effects_ignoring_volatile(an_expr_node_ptr expr);
a_boolean expr_has_lasting_side_effects(an_expr_node_ptr expr, a_boolean volatile_address);
a_boolean expr_has_side_effects_beyond_assignment(an_expr_node_ptr expr);
a_boolean expr_is_side_effect_free(an_expr_node_ptr expr, a_boolean quick);

// MISRA-C:2012 rule 13.2: true (and the rule reported through the hook) when an object is
// modified and also accessed without sequencing.
a_boolean check_unsequenced_side_effects(an_expr_node_ptr expr);
a_boolean check_unsequenced_side_effects_in_initializer(a_dynamic_init_ptr init);
extern void (*report_misra2012_rule_hook)(int section, int rule);
// MISRA-C:2012 rule 21.13: whether the value of an argument of a character-classification
// function is certainly representable as unsigned char or is EOF.
a_boolean expr_uses_value(an_expr_node_ptr expr, long value);
a_boolean integer_constant_in_char_range(a_constant_ptr constant);

// Whether floating-point exceptions count as side effects (a setting of the frame).
extern a_boolean track_floating_point_exceptions;

#endif
