// Services shared by the modules of the expression parser (operands, conversions,
// operator back end and the operator scanners); declarations and statements use
// expr_parse.h.
#ifndef KDX_EXPR_INTERNAL_H
#define KDX_EXPR_INTERNAL_H

#include "expr_parse.h"

// Operand records and references.
a_reference_record *make_reference_record(a_symbol_ptr symbol, const a_source_position *position);

// Context queries.
inline a_boolean value_needed(void) {
  return curr_expr_stack_entry == nullptr || curr_expr_stack_entry->value_needed;
}
inline an_expr_context_kind expr_context_kind(void) {
  return curr_expr_stack_entry == nullptr ? an_expr_context_kind(eck_evaluated)
                                          : curr_expr_stack_entry->kind;
}
inline a_boolean fold_to_constant(void) {
  return curr_expr_stack_entry != nullptr && curr_expr_stack_entry->fold_to_constant;
}
// Reports the operator as not allowed in a constant context (58, 60 or 529 by context kind);
// true when it was reported.
a_boolean operator_not_allowed_in_constant(const a_source_position *position);
// Whether an expression operand has side effects (a comma chain's answer is remembered).
a_boolean operand_has_side_effects(const an_operand *operand);
// The value of an expression statement or of the left operand of a comma is discarded:
// remark 174 and MISRA C:2012 rule 2.2 when it has no effect.
void check_discarded_value(const an_operand *operand);
// Internal error for a C++-only branch reached in C mode.
[[noreturn]] void cplusplus_only(const char *what);
// The routine of the innermost function scope, or null outside functions.
a_routine_ptr routine_being_compiled();

// Conversions.
enum {
  DOC_NO_FUNCTION_TO_POINTER = 0x01,
  DOC_NO_ARRAY_TO_POINTER = 0x02,
  DOC_NO_LVALUE_TO_RVALUE = 0x04,
  DOC_NO_OVERLOAD_RESOLUTION = 0x08 // an overloaded name waits for its target type
};
void do_operand_conversions(an_operand *operand, int suppress);
a_type_ptr promoted_operand_type(an_operand *operand);
void promote_integral_operand(an_operand *operand);
void conv_array_to_pointer(an_operand *operand);
void check_non_lvalue_array_use(an_operand *operand);
void conv_function_designator_to_ptr_to_function(an_operand *operand);
void take_address_of_lvalue(an_operand *operand);
// C++: an assignment, a compound assignment, ++x and --x designate their left object. Before
// the operation is built, the address of the left lvalue is copied when it can be read
// again (no side effects; for a bit field its selection); the result then holds (operation, address),
// and a value use takes the operation back. An address with side effects is not copied: the
// result is the operation under `eok_implicit_address_138`, whose address the lowering
// computes once (`address_once`, from `lvalue_address_once`). Otherwise the result stays a
// value.
an_expr_node_ptr reusable_lvalue_address(const an_operand *operand);
a_boolean lvalue_address_once(const an_operand *operand, an_expr_node_ptr target);
void designate_assigned_object(an_operand *result, a_type_ptr object_type, an_expr_node_ptr address,
                               a_boolean address_once);
void dereference_operand(an_operand *operand);
a_boolean check_modifiable_lvalue(an_operand *operand);
// C++: an enumeration changed in place by "++", "--" or a compound assignment: 428 (an
// anachronism) when anachronisms are allowed, else error 511.
void check_enum_modified_in_place(const an_operand *operand, const a_source_position *position);
void modifying_lvalue(an_operand *operand, a_boolean also_read);
a_boolean check_arithmetic_operand(an_operand *operand);
a_boolean check_integral_operand(an_operand *operand);
a_boolean check_integral_or_fixed_operand(an_operand *operand);
a_boolean check_arithmetic_or_pointer_operand(an_operand *operand);
a_boolean check_scalar_operand(an_operand *operand);
a_boolean check_pointer_operand(an_operand *operand, int message);
a_boolean check_pointer_to_object_operand(an_operand *operand, int message);
// quiet: a conversion of the arithmetic conversions, which reports no change of value.
void cast_operand(a_type_ptr type, an_operand *operand, a_boolean implicit,
                  a_boolean quiet = false);
an_expr_node_ptr cast_node(an_expr_node_ptr node, a_type_ptr type, a_boolean implicit);
a_boolean is_conversion_node(an_expr_node_ptr node);

// The operator back end.
a_type_ptr usual_arithmetic_conversion_type(a_type_ptr t1, a_type_ptr t2);
a_type_ptr usual_arithmetic_conversion_operand_type(an_operand *left, an_operand *right);
void convert_operands_to_common_type(a_type_ptr type, an_operand *left, an_operand *right);
an_expr_operator_kind which_binary_operator(a_token_kind token, a_type_ptr type);
an_expr_node_ptr make_truth_value_test(an_expr_node_ptr node);
// The default conversions of a condition's operand: a class object keeps its place, as its
// conversion function takes its address.
void do_condition_default_conversions(an_operand *operand);
a_boolean check_boolean_controlling_expr(an_operand *operand);
// Fixed point: a fract operand added to or subtracted from an integer may overflow (1294);
// zero minus an unsigned fract value is its negation (1361).
void check_fixed_point_integer_operand(an_operand *left, an_operand *right,
                                       a_boolean subtraction);
a_boolean pointer_operand_composite_type(an_operand *left, an_operand *right,
                                         const a_source_position *position, a_boolean f1,
                                         a_boolean f2, a_boolean f3, a_boolean f4,
                                         a_type_ptr *result_type);
a_type_ptr composite_pointee_type(a_type_ptr t1, a_type_ptr t2);
// Whether a pointer to a member of class from may become one of class to, a class derived
// from it or a base of it: 916/804 through a virtual base, 286/287 for a base held twice,
// 1280 for an inaccessible base, each reported at the position.
a_boolean check_ptr_to_member_route(a_type_ptr from, a_type_ptr to,
                                    const a_source_position *position);
// Whether the classes of two pointers to members are the same or related by derivation (a
// cast between unrelated ones reinterprets the value).
a_boolean ptr_to_member_classes_related(a_type_ptr from, a_type_ptr to);
// Whether a cast may take class from to class to (pointers or references): towards a base
// 286 for a base held twice and, with check_access, 269 for an inaccessible one; towards a
// derived class 287, 288 through a virtual base and, with check_access, 1280 for an
// inaccessible base. Unrelated classes pass.
a_boolean check_cast_class_route(a_type_ptr from, a_type_ptr to, a_boolean check_access,
                                 const a_source_position *position);
// The same for the operand of a cast to target (pointer to pointer, or to a reference);
// the operand becomes the error operand when the route is refused.
void check_cast_operand_class_route(a_type_ptr target, an_operand *operand,
                                    a_boolean check_access, const a_source_position *position);
a_boolean ptr_to_member_operand_composite_type(an_operand *left, an_operand *right,
                                               const a_source_position *position,
                                               a_type_ptr *result_type);
a_type_ptr truth_value_result_type(void);
void make_binary_operation_operand(an_expr_operator_kind op, an_operand *left, an_operand *right,
                                   a_type_ptr result_type, an_operand *result,
                                   const a_source_position *position);
void make_operation_operand(an_operand *left, an_operand *right, an_expr_operator_kind op,
                            a_type_ptr result_type, an_operand *result);
void make_unary_operation_operand(an_expr_operator_kind op, an_operand *operand,
                                  a_type_ptr result_type, an_operand *result,
                                  const a_source_position *position);
void make_unary_node_operand(an_operand *operand, an_expr_operator_kind op,
                             a_type_ptr result_type, an_operand *result);
void make_conditional_result(an_operand *condition, an_operand *second, an_operand *third,
                             a_type_ptr result_type, an_operand *result);
a_boolean address_offset_in_range(an_expr_node_ptr node, a_boolean *at_end);

// Microsoft __declspec(property) members (expr_property.cpp). A property operand holds the
// object's address, the member and the indexes given so far.
a_boolean is_property_member(a_field_ptr field);
void make_property_operand(a_field_ptr field, an_expr_node_ptr object_pointer, a_type_ptr type,
                           const a_source_position *start, an_operand *result);
void append_property_subscript(an_operand *property, an_operand *index);
// The get call (right null) or the put call with *right as the value, in place; 908 to
// 911 for a missing function.
void resolve_property_operand(an_operand *operand, an_operand *right);
// A compound assignment or ++/-- of a property: the value is read into a temporary that
// the operand becomes; the put call then takes the modified value.
struct a_property_update {
  an_operand put;
  an_expr_node_ptr prelude;
};
a_boolean begin_property_update(an_operand *operand, a_property_update *update);
void finish_property_update(a_property_update *update, an_operand *value, an_operand *result);

// Scanners (one per operator family).
void scan_identifier(an_operand *result, int flags);
void scan_prefix_incr_decr(an_operand *result);
void scan_postfix_incr_decr(an_operand *operand, an_operand *result);
void scan_address_operator(an_operand *result, int flags);
void scan_indirection_operator(an_operand *result);
void scan_arith_prefix_operator(an_operand *result, int flags);
void scan_subscript_operator(an_operand *left, an_operand *result);
void scan_call_operator(an_operand *left, an_operand *result);
// flags: the scan flags of the expression (SEF_ADDRESS_OPERAND: the operand of unary &).
void scan_field_selection_operator(an_operand *left, an_operand *result, int flags = 0);
// The legacy selection of one bit of a small object ("P0.3", with legacy_corvane_syntax
// ca55q0r): whether the operand may take one, and the selection with its bit number.
a_boolean is_legacy_bit_selection_base(const an_operand *operand);
void scan_bit_selection(an_operand *left, an_operand *result);
void make_bit_selection(int bit, an_operand *operand);
// GKP: "." after a vector operand selects an element (s0, s1, ...).
void scan_vector_element_selection(an_operand *left, an_operand *result, int flags);
void scan_sizeof_operator(an_operand *result);
void scan_alignof_operator(an_operand *result);
// __uuidof ( type-name ) or __uuidof ( expression ): the const GUID of the type's uuid.
void scan_uuidof_operator(an_operand *result);
void scan_offsetof_operator(an_operand *result);
// __assume ( expression ): a void operation over the expression read as a condition,
// which is not evaluated.
void scan_assume_operator(an_operand *result);
// The type-trait keywords (C++): "__is_pod ( type-name )" and the other one-type traits,
// "__is_base_of ( type-name , type-name )" and "__is_convertible_to ( type-name ,
// type-name )": a bool constant, a template-parameter constant while an operand depends on
// a template parameter.
void scan_unary_type_trait(an_operand *result);
void scan_is_base_of(an_operand *result);
void scan_is_convertible_to(an_operand *result);
// The built-in forms (__func__ and the others).
void scan_builtin_form(an_operand *result);
// va_start, va_arg, va_end, va_copy, __INTADDR__ and __noop; false for another token.
a_boolean scan_va_or_other_builtin(an_operand *result);
// Whether a string's bytes (length counting the terminating zero) form a section name.
a_boolean is_valid_section_name(const char *text, a_targ_size_t length);
void scan_parenthesized_expression_or_cast(an_operand *result, int flags);
// An explicit conversion of the operand to the type (the checks of a cast): a C cast or a
// functional cast ("(" for both), or the conversions kw_static_cast or kw_reinterpret_cast
// allow.
void apply_cast(a_type_ptr target, an_operand *operand, const a_source_position *type_position,
                const a_source_position *cast_position, int flags,
                a_token_kind named_cast = tok_lparen);
// A target type no cast may name, reported at the position: an incomplete class (70) or, in
// C++, an abstract class (389). The caller makes the cast's operand the error operand.
a_boolean cast_target_is_refused(a_type_ptr target, const a_source_position *position);
// microsoft_bugs: a cast to an array type, ignored (1211) when the operand has that type, else 119.
void microsoft_cast_to_array(a_type_ptr target, an_operand *operand, const a_source_position *type_position);
// C++ (expr_cplusplus.cpp): "this", and static_cast, const_cast, reinterpret_cast and
// dynamic_cast.
void scan_this_operand(an_operand *result);
// A cast to a reference type (static_cast<T &> and the cast notation): an lvalue is seen
// as one of the referred type, another operand initializes a temporary.
void cast_to_reference(a_type_ptr reference_type, an_operand *operand,
                       const a_source_position *position);
void scan_named_cast(an_operand *result);
// "T(args)" with "(" current: a class temporary constructed from the arguments, the zero
// of T for "T()", or the explicit conversion of one value to T.
void scan_functional_cast(a_type_ptr type, const a_source_position *type_position,
                          an_operand *result);
// At a type keyword in an expression: the simple type it begins, then the functional
// cast.
void scan_keyword_functional_cast(an_operand *result);
// expr_new_delete.cpp: new and delete (also after "::"), throw and typeid.
void scan_new_operator(an_operand *result);
void scan_delete_operator(an_operand *result);
void scan_throw_operator(an_operand *result);
void scan_typeid_operator(an_operand *result);
void finish_parenthesized_expression(an_operand *result, const a_source_position *start);
void scan_multiplicative_operator(an_operand *left, an_operand *result);
void scan_additive_operator(an_operand *left, an_operand *result);
void scan_shift_operator(an_operand *left, an_operand *result);
void scan_relational_operator(an_operand *left, an_operand *result);
void scan_equality_operator(an_operand *left, an_operand *result);
void scan_bit_operator(an_operand *left, an_operand *result);
void scan_logical_operator(an_operand *left, an_operand *result);
void scan_conditional_operator(an_operand *left, an_operand *result);
void scan_simple_assignment_operator(an_operand *left, an_operand *result);
void scan_compound_assignment_operator(an_operand *left, an_operand *result);
void scan_comma_operator(an_operand *left, an_operand *result, int flags);
// C++: a static member (data member or the result of a static member function's call)
// selected through an object whose expression has side effects becomes (object, member):
// the object is still evaluated.
void keep_object_of_static_member(an_operand *object, an_operand *member);
void scan_pm_selection_operator(an_operand *left, an_operand *result);

// The nesting guard of the recursive scanners.
struct a_nesting_guard {
  a_nesting_guard();
  ~a_nesting_guard();
};
extern int expression_nesting_depth;

#endif
