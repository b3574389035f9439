// MISRA C:2012 essential types of operands and the operand rules of section 10 (10.1 to
// 10.8). Every routine returns at once when MISRA C:2012 checking is off.
#pragma once

#include "expr_parse.h"
#include "il.h"

enum an_essential_category {
  ecat_none = 0,
  ecat_boolean = 1,
  ecat_character = 2,
  ecat_signed = 3,
  ecat_unsigned = 4,
  ecat_enum = 5,
  ecat_floating = 6,
  ecat_complex = 7,
  ecat_imaginary = 8
};

struct an_essential_type {
  a_byte category;
  a_byte rank;
  a_type_ptr type; // the enumeration type of the enum category
};

a_boolean is_essentially_boolean_type(a_type_ptr type);
// The essential type a type gives; with plain set, enumerations and plain char count as
// the integer kinds they are.
an_essential_type essential_type_of_type(a_type_ptr type, a_boolean plain);
// Computes the operand's essential type from its constant or its type.
void set_operand_essential_type(an_operand *operand);
// The essential type of an explicit cast: its type's.
void set_cast_essential_type(an_operand *operand);
// Computes it when the operand carries none yet (operands are made without one).
void ensure_operand_essential_type(an_operand *operand);
void copy_essential_type(const an_operand *source, an_operand *destination);
void set_constant_lowest_rank(an_operand *operand);
void essential_type_of_unary_result(an_expr_operator_kind op, an_operand *operand,
                                    an_operand *result);
void essential_type_of_binary_result(an_expr_operator_kind op, an_operand *left,
                                     an_operand *right, an_operand *result);
// Rule 10.1.
void check_essential_operand(an_expr_operator_kind op, an_operand *operand, a_boolean right);
// Rules 10.2, 10.4 and 10.7.
void check_essential_operand_pair(an_expr_operator_kind op, an_operand *left, an_operand *right,
                                  const a_source_position *position);
// Rules 10.3 and 10.6.
void check_essential_assignment(a_type_ptr target, an_operand *source, a_boolean constant,
                                const a_source_position *position);
// Rules 10.5 and 10.8.
void check_essential_cast(a_type_ptr target, an_operand *source,
                          const a_source_position *position);
a_boolean is_composite_expression(an_operand *operand);
// The operator a compound assignment applies (eok_none for other operators).
an_expr_operator_kind compound_base_operator(an_expr_operator_kind op);
// Stores in the right operand the essential type of the value a compound assignment
// combines from both operands.
void essential_type_of_compound_result(an_expr_operator_kind op, an_operand *left,
                                       an_operand *right);

// The initializer of a declaration: a lone zero for a float, plain char, Boolean or
// enumeration target is reported under rule 10.3 only when a further assignment check
// follows before the initializer ends.
void arm_misra_initializer_check();
void disarm_misra_initializer_check();
// The width of the bit-field the next assignment check stores into.
void set_misra_bit_field_width(int width);
// Notes the width when the assignment's left operand selects a bit-field.
void note_bit_field_assignment_target(an_operand *left);

// Rule 12.1: the operand's precedence level lies above the operator's level and below the
// unary operators'.
void check_misra2012_operand_precedence(int level, an_operand *operand);
// Rule 11.9: a zero integer constant converted to a pointer type.
a_boolean is_misra_integer_zero(const an_operand *operand);
void check_null_pointer_constant(a_type_ptr target, an_operand *source);
// Rule 11.9 for a zero compared with, or chosen beside, a pointer.
void check_null_pointer_comparison(an_operand *left, an_operand *right);
// A cast removes the mark of a constant written as the null pointer macro.
void clear_null_pointer_exemption(an_operand *operand);
// Rule 11.7: false for a cast between an object pointer and a type that is not an integer.
a_boolean is_allowed_pointer_arithmetic_cast(a_type_ptr target, an_operand *source);

// Rule 8.13: the variable whose objects the modified lvalue reaches (through a pointer
// variable or an array variable) gets the object-modified bit of its MISRA flags.
void note_modified_object(an_operand *lvalue);
// A pointer value stored as a pointer to a non-const object: its objects may be modified.
void note_pointer_value_escapes(a_type_ptr target, an_operand *value);

// Rule 14.3: the condition node analysed against the condition of an enclosing if, while
// or for (negated in an else part); a condition that holds a fact about a variable is
// marked for the conditions nested in it.
void check_invariant_condition(an_expr_node_ptr enclosing, a_boolean negate,
                               an_expr_node_ptr node, const a_source_position *position);
// A branch of a conditional that is itself a conditional, against the outer condition
// (negated for the third operand, branch index 1).
void check_nested_conditional_invariant(an_operand *outer, int branch_index, an_operand *branch);
// The controlling expression of an if, while, do or for statement on top of the stack.
void check_condition_invariant(a_statement_ptr statement, const a_source_position *position);
