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
