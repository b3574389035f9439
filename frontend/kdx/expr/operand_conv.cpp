// Conversion of operands to a destination type: initializers, return values, assignments
// and call arguments.
#include "misra2004_operands.h"
#include "misra_essential.h"
#include "operand_conv.h"

#include "conversion_checks.h"
#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "implicit_conv.h"
#include "misra.h"
#include "types.h"

int prep_conversion_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                            a_boolean check, int context_message,
                            const a_source_position *position) {
  (void)conversion_flags;
  (void)check;
  if (is_reference_type(dest_type))
    internal_error("prep_conversion_operand: dest_type is reference");
  a_boolean was_lvalue = operand->value_category == vcat_lvalue;
  a_boolean rule_6_1 = false, rule_6_2 = false;
  if (operand->kind != opk_error && !is_error_type(dest_type))
    char_operand_pair_violations(dest_type, operand, &rule_6_1, &rule_6_2);
  do_operand_default_conversions(operand);
  if (operand->kind == opk_error || is_error_type(dest_type))
    return 0;
  warn_short_constant_range(dest_type, operand);
  check_essential_assignment(dest_type, operand, operand->kind == opk_constant, position);
  check_null_pointer_constant(dest_type, operand);
  check_implicit_conversion(dest_type, ik_none, operand, false);
  note_pointer_value_escapes(dest_type, operand);
  an_implicit_conversion conversion;
  a_constant_ptr constant = operand->kind == opk_constant ? &operand->value.constant : nullptr;
  if (!analyze_implicit_conversion(operand->type, constant != nullptr, constant, dest_type, false,
                                   false, context_message, &conversion)) {
    // Some context messages (120) name no types.
    error_at_pos_with_types_if_used(context_message, &operand->start_position, operand->type,
                                    dest_type);
    change_to_error_operand(operand);
    return 0;
  }
  vt_conversion_remarks(operand, was_lvalue, dest_type, context_message);
  check_string_literal_conversion_misra(operand, dest_type);
  if (conversion.message != 0)
    warning_at_pos_with_types_if_used(conversion.message, &operand->start_position,
                                      operand->type, dest_type);
  if (!is_class_struct_union_type(dest_type) &&
      (!f_identical_types(operand->type, dest_type, TC_IGNORE_TOP_QUALIFIERS) ||
       operand->kind == opk_constant))
    cast_operand(dest_type, operand, true, conversion.message != 0);
  if (operand->kind == opk_error || is_error_type(operand->type))
    return 0;
  if (rule_6_1)
    report_misra2004_rule_at_pos(6, 1, position);
  if (rule_6_2)
    report_misra2004_rule_at_pos(6, 2, position);
  return warn_packed_member_address(operand);
}

void prep_initializer_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                              a_boolean is_return_value, a_boolean extends_lifetime,
                              a_boolean check, int context_message) {
  if (is_reference_type(dest_type)) {
    prep_reference_init_operand(operand, dest_type, is_return_value, extends_lifetime, false,
                                false, context_message);
    return;
  }
  if (microsoft_bugs && (is_return_value || extends_lifetime))
    check = false;
  prep_conversion_operand(operand, dest_type, conversion_flags, check, context_message,
                          &operand->start_position);
}

// MISRA C:2012 rule 17.5: an argument for a parameter declared as an array of known size
// designates an array of the same element type with at least as many elements.
static void check_array_parameter_argument(an_operand *operand, a_param_type_ptr param) {
  a_type_ptr declared = param->declared_type;
  if (declared == nullptr || !is_array_type(declared) || is_array_of_unknown_bound(declared) ||
      is_variable_length_array_type(declared) || operand->kind == opk_error)
    return;
  a_type_ptr given = operand->type;
  if (is_pointer_type(given) && is_array_type(type_pointed_to(given)))
    given = type_pointed_to(given);
  a_boolean fits = is_array_type(given) && !is_array_of_unknown_bound(given) &&
                   f_types_are_compatible(array_element_type(given), array_element_type(declared),
                                          TC_IGNORE_TOP_QUALIFIERS) &&
                   num_array_elements(given) >= num_array_elements(declared);
  if (!fits)
    report_misra2012_rule_at_pos(17, 5, &operand->start_position);
}

void prep_argument_operand(an_operand *operand, a_param_type_ptr param, int context_message) {
  if (misra2012_checking)
    check_array_parameter_argument(operand, param);
  if (is_reference_type(param->type)) {
    prep_reference_init_operand(operand, param->type, false, false, false, false,
                                context_message);
    return;
  }
  prep_conversion_operand(operand, param->type, CVF_COPY_INIT, true, context_message,
                          &operand->start_position);
}

void prep_assignment_operand(an_operand *operand, a_type_ptr dest_type, int context_message,
                             const a_source_position *position) {
  prep_conversion_operand(operand, dest_type, CVF_COPY_INIT, true, context_message, position);
}

void prep_reference_init_operand(an_operand *operand, a_type_ptr reference_type,
                                 a_boolean is_return_value, a_boolean extends_lifetime,
                                 a_boolean lifetime_kind, a_boolean class_assignment,
                                 int context_message) {
  (void)operand;
  (void)reference_type;
  (void)is_return_value;
  (void)extends_lifetime;
  (void)lifetime_kind;
  (void)class_assignment;
  (void)context_message;
  cplusplus_only("prep_reference_init_operand");
}

// The older name of the assignment-like conversion.
void convert_operand_for_assignment(an_operand *operand, a_type_ptr type, int message) {
  prep_conversion_operand(operand, type, CVF_COPY_INIT, true, message, &operand->start_position);
}
