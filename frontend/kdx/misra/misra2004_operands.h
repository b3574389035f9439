// MISRA-C:2004 operand checks: the underlying integer kind, character types, implicit
// conversions, casts and the operand rules of the operator scanners. Every routine returns
// at once when MISRA-C:2004 checking is off.
#pragma once

#include "expr_parse.h"
#include "il.h"

// The underlying kind of an integer constant from its value (int: signed char, short or
// int; unsigned int: unsigned char, unsigned short or unsigned int).
void set_constant_underlying_kind(an_operand *operand);
// The underlying kind of an operand from its type.
void set_operand_underlying_kind(an_operand *operand);
an_integer_kind larger_underlying_kind(const an_operand *left, const an_operand *right);

a_boolean is_integer_or_float_constant(const an_operand *operand);
// An lvalue, a variable, an indirection, a subscripted element, a member or a call.
a_boolean is_simple_operand(const an_operand *operand);
a_boolean is_not_simple_operand(const an_operand *operand);
a_boolean is_plain_char_type(a_type_ptr type);
a_boolean is_signed_or_unsigned_char_type(a_type_ptr type);
a_boolean is_character_constant(const an_operand *operand);

// Rules 6.1 and 6.2 for the operands of one operator (second may be null).
void check_char_operands(an_operand *operand, an_operand *second,
                         const a_source_position *position);
// Rules 6.1 and 6.2 for the two operands of an equality operator.
void check_char_operand_pair(an_operand *left, an_operand *right,
                             const a_source_position *position);
// Rules 10.1, 10.2 and 10.6 for the source converted to the target type; target_kind
// ik_none takes the target type's kind.
void check_implicit_conversion(a_type_ptr target, an_integer_kind target_kind,
                               an_operand *source, a_boolean constants_only);
// Rules 11.1 and 11.2 for a cast.
void check_pointer_conversion(a_type_ptr target, a_type_ptr source,
                              const a_source_position *position);
// Rules 10.3, 10.4 and 10.5 for a cast of an expression.
void check_misra2004_cast_of_expression(a_type_ptr target, an_operand *operand,
                                        const a_source_position *position);
// Rules 11.3, 11.4, 11.5 (MISRA-C:2004) and 11.8 (MISRA C:2012) for a cast.
void check_misra_pointer_cast(a_type_ptr target, a_type_ptr source,
                              const a_source_position *position);

// Rule 12.1: outer is the IL operator of the enclosing expression, or the assignment mark.
void misra2004_check_precedence_operand(an_operand *operand, an_expr_operator_kind outer,
                                        a_type_ptr outer_type);
// Rule 12.6: logical says whether the enclosing operator is a logical one.
void misra2004_check_boolean_operand(an_operand *operand, a_boolean logical);
// Rule 12.7.
void misra2004_check_signed_bitwise_operand(an_operand *operand);
// Rule 12.13.
void misra2004_check_incr_decr_operand(an_operand *operand);

// The shift count against the width of the left operand (MISRA-C:2004 rule 12.8 by its
// underlying kind, MISRA C:2012 rule 12.2 by its essential type); a count that is not a
// constant is reported too. Reports at the current token.
void check_misra_shift_count(an_operand *left, an_operand *right);
an_integer_kind essential_type_integer_kind(const an_operand *operand);

// The checks a binary operator asks for its two operands.
enum {
  m4c_conversion = 0x01,     // 10.1 and 10.2 against the operation type
  m4c_precedence = 0x02,     // 12.1
  m4c_not_boolean = 0x04,    // 12.6: the operands must not be essentially Boolean
  m4c_signed_bitwise = 0x08, // 12.7
  m4c_incr_decr = 0x10,      // 12.13
  m4c_left_only = 0x20       // 12.7 for the left operand only (shifts)
};
void misra2004_check_binary_operands(an_expr_operator_kind op, an_operand *left,
                                     an_operand *right, a_type_ptr operation_type,
                                     unsigned checks);
