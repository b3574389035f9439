// Conversion of operands to a destination type: initializers, return values, assignments
// and call arguments.
#include "operand_conv.h"

#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "implicit_conv.h"
#include "types.h"

// Converts an operand in place to the type of whatever it initializes, is assigned to or is passed
// to. The initializer, argument and assignment entry points all end in prep_conversion_operand;
// the first two send a reference destination to prep_reference_init_operand before getting there.
// The shared routine applies the default conversions, asks analyze_implicit_conversion whether the
// destination can be reached, reports a failure or a warning, and casts last. An operand that
// cannot be converted draws the caller's context message and is not cast.
int prep_conversion_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                            a_boolean check, int context_message,
                            const a_source_position *position) {
  (void)conversion_flags;
  (void)check;
  (void)position;
  if (is_reference_type(dest_type))
    internal_error("prep_conversion_operand: dest_type is reference");
  // The operand's type is read only after this call, so the analysis, the messages and the
  // identity test below all see the operand as the default conversions leave it.
  do_operand_default_conversions(operand);
  // An operand or destination already in error is left alone, so one mistake does not lead to a
  // second message here.
  if (operand->kind == opk_error || is_error_type(dest_type))
    return 0;
  an_implicit_conversion conversion;
  a_constant_ptr constant = operand->kind == opk_constant ? &operand->value.constant : nullptr;
  if (!analyze_implicit_conversion(operand->type, constant != nullptr, constant, dest_type, false,
                                   false, context_message, &conversion)) {
    error_operand_with_message_and_types(context_message, operand->type, dest_type, operand);
    return 0;
  }
  // A nonzero message goes with a conversion that is allowed, so this warns and carries on to the
  // cast.
  if (conversion.message != 0)
    warning_at_pos_with_types(conversion.message, &operand->start_position, operand->type,
                              dest_type);
  // A class destination gets no cast: once the analysis accepts the operand, it keeps its own
  // type.
  if (is_class_struct_union_type(dest_type))
    return 0;
  // Types that differ only in top-level qualifiers need no cast, so an int variable going to const
  // int stays as it is. A constant is cast even then.
  if (!f_identical_types(operand->type, dest_type, TC_IGNORE_TOP_QUALIFIERS) ||
      operand->kind == opk_constant)
    cast_operand(dest_type, operand, true, conversion.message != 0);
  return 0;
}

void prep_initializer_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                              a_boolean is_return_value, a_boolean extends_lifetime,
                              a_boolean check, int context_message) {
  if (is_reference_type(dest_type)) {
    // References must leave here, since prep_conversion_operand treats a reference destination as
    // an internal error.
    prep_reference_init_operand(operand, dest_type, is_return_value, extends_lifetime, false,
                                false, context_message);
    return;
  }
  if (microsoft_bugs && (is_return_value || extends_lifetime))
    check = false;
  prep_conversion_operand(operand, dest_type, conversion_flags, check, context_message,
                          &operand->start_position);
}

void prep_argument_operand(an_operand *operand, a_param_type_ptr param, int context_message) {
  if (is_reference_type(param->type)) {
    prep_reference_init_operand(operand, param->type, false, false, false, false,
                                context_message);
    return;
  }
  prep_conversion_operand(operand, param->type, CVF_COPY_INIT, true, context_message,
                          &operand->start_position);
}

// Nothing here diverts a reference, so the caller must pass the referred-to type as dest_type.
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
