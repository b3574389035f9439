// Constant folding: operators on constant operands, conversions of constants to other
// types, and the arithmetic of address constants.
#ifndef KDX_FOLDING_H
#define KDX_FOLDING_H

#include "il.h"
#include "il_ops.h"

// Folding outcome severities besides the diagnostic ones: the unsigned wrap-around
// marker stands for a MISRA-C report and carries no message of its own.
enum { fold_wrap_around_severity = 5, fold_wrap_around_message = 3028 };

// Target settings the folding reads (see folding.cpp for their defaults).
extern a_boolean targ_right_shift_is_arithmetic;
extern a_boolean targ_shift_count_is_reduced;
a_boolean float_division_by_zero_allowed(void);

// ---------------------------------------------------------------------------
// Operators.

void binary_operation(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                      a_type_ptr result_type, a_constant_ptr result, a_boolean constant_context,
                      a_boolean value_needed, a_boolean *not_folded, a_boolean *dependent,
                      const a_source_position *position);
void unary_operation(an_expr_operator_kind op, a_constant_ptr operand, a_type_ptr result_type,
                     a_constant_ptr result, a_boolean constant_context, a_boolean value_needed,
                     a_boolean *not_folded, a_boolean *dependent,
                     const a_source_position *position);
// 0, 62 (negative) or 63 (too large).
void check_shift_count(a_constant_ptr count, a_type_ptr operand_type, int *message);
a_boolean is_false_constant(a_constant_ptr constant);
a_boolean constant_truth_value_is_known(a_constant_ptr constant);
void force_constant_type(a_constant_ptr constant, a_type_ptr type);

// Fits a value to the integer type of the result constant (its type is set on entry).
void fit_integer_value_to_type(const a_large_integer *value, a_constant_ptr result,
                               a_boolean check_overflow, a_boolean saturate, int *message,
                               int *severity);
// Issues a folding message by the rules of constant and run-time contexts; may turn the
// result into the error constant or set not_folded.
void report_folding_diagnostic(int message, int severity, a_boolean constant_context,
                               a_boolean value_needed, a_boolean *not_folded,
                               const a_source_position *position, a_constant_ptr result);

// ---------------------------------------------------------------------------
// Conversions.

// Sub-kind of a template-parameter constant that holds an expression (words[0]).
enum { template_param_nontype_reference = 0, template_param_expression = 1 };
void type_change_constant(a_constant_ptr constant, a_type_ptr type, a_boolean implicit_conversion,
                          a_boolean constant_context, a_boolean value_needed,
                          a_boolean allow_class_conversion, a_boolean reinterpret,
                          a_boolean *not_folded, const a_source_position *position);
void conv_integer_to_integer(a_constant_ptr constant, a_constant_ptr result,
                             a_boolean implicit_conversion, int *message, int *severity);
void conv_integer_to_float(a_constant_ptr constant, a_constant_ptr result, int *message,
                           int *severity);
void conv_float_to_integer(a_constant_ptr constant, a_constant_ptr result,
                           a_boolean constant_context, int *message, int *severity,
                           a_boolean *not_finite);
void conv_float_to_float(a_constant_ptr constant, a_constant_ptr result, int *message,
                         int *severity, a_boolean *not_finite);
void conv_integer_to_pointer(a_constant_ptr constant, a_constant_ptr result,
                             a_boolean implicit_conversion, int *message, int *severity);
void conv_integer_to_ptr_to_member(a_constant_ptr constant, a_constant_ptr result);

// ---------------------------------------------------------------------------
// Address constants and pointer arithmetic.

void get_pointer_offset(a_constant_ptr pointer, a_constant_ptr offset);
void set_pointer_offset(a_constant_ptr pointer, a_constant_ptr offset, a_boolean *error);
void *base_object(a_constant_ptr pointer);
a_boolean valid_address_constant(a_constant_ptr constant, a_boolean *at_end);
void do_padd(a_constant_ptr pointer, an_expr_operator_kind op, a_constant_ptr integer,
             a_constant_ptr result, int *message, int *severity);
void do_pdiff(a_constant_ptr left, a_constant_ptr right, a_constant_ptr result,
              a_boolean *not_folded, int *message, int *severity);
void do_pcompare(a_constant_ptr left, an_expr_operator_kind op, a_constant_ptr right,
                 a_constant_ptr result, a_boolean *not_folded);
// The member path lists the members from the outermost to the selected one.
void fold_field_selection_address(a_constant_ptr address, a_field_ptr const *member_path,
                                  int path_length, a_type_ptr member_type, a_constant_ptr result,
                                  a_boolean *not_folded);
void conv_pointer_to_whatever(a_constant_ptr source, a_constant_ptr result,
                              a_boolean implicit_conversion, a_boolean constant_context,
                              a_boolean allow_class_conversion, a_boolean reinterpret,
                              a_boolean *not_folded, const a_source_position *position,
                              int *message, int *severity);
// Pointer to member to pointer to member of a related class (C++). A converted constant
// whose member belongs to another class than its own names the base-class record relating
// the two in ptr_to_member.word (flag PMF_THROUGH_BASE; PMF_FROM_DERIVED when the member's
// class is derived from the constant's class).
enum { PMF_THROUGH_BASE = 0x01, PMF_MEMBER_ROUTINE = 0x02, PMF_FROM_DERIVED = 0x04 };
void conv_ptr_to_member_to_ptr_to_member(a_constant_ptr source, a_constant_ptr result,
                                         a_boolean implicit_conversion,
                                         a_boolean explicit_conversion, a_boolean *not_folded,
                                         const a_source_position *position, int *message,
                                         int *severity);
a_boolean is_null_pointer_constant_value(a_constant_ptr constant);
// The same for a template argument, where a template-parameter constant of integer or
// template-parameter type may still turn out to be a null pointer, unless it merely names a
// non-type template parameter.
a_boolean is_template_arg_null_pointer_constant_value(a_constant_ptr constant);
// offsetof: folds the member designator (selections, constant subscripts and casts down to
// a constant base) into the result constant, whose type is size_t on entry; false when the
// designator holds something else. An overflow is error 1255. A type-trait node (a builtin
// operation on type operands) is answered by fold_type_trait into the result's type (bool),
// or kept as a template-parameter constant while an operand depends on a parameter.
a_boolean fold_offsetof_or_type_trait(an_expr_node_ptr designator, a_constant_ptr result,
                                      const a_source_position *position);

// Type traits (C++): the trait numbers of the trait keywords.
enum a_type_trait_kind {
  ttk_has_assign = 1,
  ttk_has_copy = 2,
  ttk_has_nothrow_assign = 3,
  ttk_has_nothrow_constructor = 4,
  ttk_has_nothrow_copy = 5,
  ttk_has_trivial_assign = 6,
  ttk_has_trivial_constructor = 7,
  ttk_has_trivial_copy = 8,
  ttk_has_trivial_destructor = 9,
  ttk_has_user_destructor = 10,
  ttk_has_virtual_destructor = 11,
  ttk_is_abstract = 12,
  ttk_is_base_of = 13,
  ttk_is_class = 14,
  ttk_is_convertible_to = 15,
  ttk_is_empty = 16,
  ttk_is_enum = 17,
  ttk_is_pod = 18,
  ttk_is_polymorphic = 19,
  ttk_is_union = 20
};
// Answers a trait on its type operands (second only for the two-operand traits) as the
// constant 0 or 1 of the result's type (set on entry). A trait that needs a complete class
// on an incomplete one is error 1440 and gives the error constant.
void fold_type_trait(int trait, a_type_ptr first, a_type_ptr second, a_constant_ptr result,
                     const a_source_position *position);
// Whether a type is a POD (C++98): a scalar, or an aggregate class without a copy
// assignment or destructor of its own whose members are PODs; arrays of these too.
a_boolean is_pod(a_type_ptr t);

#endif
