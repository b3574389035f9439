// The binary operators: arithmetic, shift, relational, equality, bitwise and logical
// operators, the conditional operator, assignments and the comma operator.
#include "access_check.h"
#include "constants.h"
#include "class_decl.h"
#include "conversion_checks.h"
#include "cpp_decls.h"
#include "error.h"
#include "expr_internal.h"
#include "overload.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "folding.h"
#include "implicit_conv.h"
#include "misra.h"
#include "misra2004_operands.h"
#include "mem.h"
#include "misra_essential.h"
#include "operand_conv.h"
#include "target.h"
#include "target_operand_checks.h"
#include "token_cache.h"
#include "types.h"

namespace {

// The frame shared by the binary operator scanners: the operator token is consumed and
// the right operand scanned with the operator's level.
struct a_binary_frame {
  a_token_kind token;
  a_source_position position;
  an_operand right;
};

// Must be called while the operator is still the current token: its kind and position are saved
// before get_token moves on. The right operand is scanned with the operator's own level, and then
// both operands are checked against that level for the MISRA precedence rule. The left operand is
// already scanned.
void start_binary(int level, an_operand *left, a_binary_frame *frame) {
  frame->token = curr_token;
  frame->position = curr_token_pos;
  get_token();
  // The frame is a local without an initialiser, and scanners such as scan_comparison add bits to
  // flags_c with |=, so the field has to start from zero.
  frame->right.flags_c = 0;
  scan_expr_full(&frame->right, nullptr, level, 0);
  check_misra2012_operand_precedence(level, left);
  check_misra2012_operand_precedence(level, &frame->right);
}

void finish_binary(an_operand *left, an_operand *result, int level);

// C++: an operand of class or enumeration type may select an operator function, whose
// call becomes the result (true).
a_boolean overloaded_binary_operator(an_operand *left, a_binary_frame *frame,
                                     an_operand *result, int level) {
  // True means that result is complete and finish_binary has run, so the scanner must return at
  // once. False leaves the operands to the built-in operator, which is the path C takes in every
  // case.
  if (language_mode != lm_cplusplus)
    return false;
  int kind = operator_kind_of_token(frame->token);
  if (!check_for_operator_overloading(kind, left, &frame->right, &frame->position, result))
    return false;
  finish_binary(left, result, level);
  return true;
}

// Closes successful and error results alike. Flags that described a bare name or a plain
// designator are cleared, since the result is a composite expression. The start position comes
// from the left operand, so a scanner that needs another start has to set it after this call.
void finish_binary(an_operand *left, an_operand *result, int level) {
  result->precedence_level = level;
  result->start_position = left->start_position;
  result->flags_b &= ~OPB_PLAIN_DESIGNATOR;
  result->flags_b &= ~OPB_NOT_COMPOSITE;
  result->flags_a &= ~OPA_BARE_IDENTIFIER;
  current_diag_position = left->start_position;
}

// The message for an operand that is neither arithmetic nor a pointer (C++ names enums).
int arithmetic_or_pointer_message() { return language_mode == lm_cplusplus ? 849 : 41; }

a_boolean is_zero_integer_constant(an_operand *operand) {
  return operand->kind == opk_constant && operand->value.constant.kind == ck_integer &&
         is_zero_constant(&operand->value.constant);
}

// Under check=xqc in C89: unsigned int meeting long gives unsigned long here, where the
// older compiler kept long (3042).
void check_unsigned_long_extension(const an_operand *left, const an_operand *right,
                                   const a_source_position *position) {
  if (check != check_xqc || language_mode == lm_cplusplus || c99)
    return;
  if (!is_integral_type(left->type) || !is_integral_type(right->type))
    return;
  an_integer_kind l = f_skip_typerefs(left->type)->variant.integer.int_kind;
  an_integer_kind r = f_skip_typerefs(right->type)->variant.integer.int_kind;
  if ((l == ik_unsigned_int && r == ik_long) || (l == ik_long && r == ik_unsigned_int))
    warning_at_pos_with_str(3042, position, "unsigned long extension");
}

// A comparison whose one operand is a constant and whose other has an unsigned integer
// type (before the usual conversions): the constant operand, or null.
an_operand *pointless_comparison_constant(an_operand *left, an_operand *right) {
  // Must be called before the usual conversions, while the other operand still has its own
  // unsigned type; check_pointless_comparison uses the returned pointer after them. Exactly one
  // operand has to be a constant: with two or none the answer is null.
  if (!value_needed() || !is_arithmetic_type(right->type) ||
      (left->kind == opk_constant) == (right->kind == opk_constant))
    return nullptr;
  an_operand *constant = right->kind == opk_constant ? right : left;
  an_operand *other = constant == right ? left : right;
  if (!is_integral_type(other->type) || is_signed_integer_type(other->type))
    return nullptr;
  return constant;
}

// After the conversions: 514 for a negative constant, and for the relational operators
// 186 when the comparison with zero always has the same result.
void check_pointless_comparison(an_operand *constant, an_operand *right, a_token_kind token,
                                a_boolean equality, const a_source_position *position) {
  if (constant == nullptr || constant->kind != opk_constant ||
      constant->value.constant.kind != ck_integer || !is_integral_type(constant->type))
    return;
  a_constant *value = &constant->value.constant;
  a_targ_size_t size = f_skip_typerefs(constant->type)->size;
  unsigned long long bits = integer_constant_bits(value);
  // Tests the sign bit of the converted constant. For an unsigned char compared with -1 the common
  // type is int, and with 4 bytes bit 4 * 8 - 1 = 31 is set, so 514 follows. With an unsigned int
  // the common type is unsigned and the test is false. The size limits keep the shift count
  // between 7 and 63.
  a_boolean negative = is_signed_integer_type(constant->type) && size > 0 && size <= 8 &&
                       ((bits >> (size * 8 - 1)) & 1) != 0;
  if (negative) {
    warning_at_pos(514, position);
    return;
  }
  if (equality || !is_zero_constant(value))
    return;
  // The side is found by comparing addresses, so right must be the same object that was given to
  // pointless_comparison_constant. With u unsigned, u < 0 is never true and u >= 0 always is; 0 >
  // u and 0 <= u are the same tests mirrored.
  a_boolean zero_right = constant == right;
  if ((zero_right && (token == tok_lt || token == tok_ge)) ||
      (!zero_right && (token == tok_gt || token == tok_le)))
    warning_at_pos(186, position);
}

// MISRA-C:2004 checks of the arithmetic, bitwise and comparison operators.
const unsigned arithmetic_2004_checks =
    m4c_conversion | m4c_precedence | m4c_not_boolean | m4c_incr_decr;
const unsigned bitwise_2004_checks = arithmetic_2004_checks | m4c_signed_bitwise;
const unsigned comparison_2004_checks = m4c_conversion | m4c_precedence | m4c_incr_decr;

// Builds the operation in the common type; both operands are converted to it.
void arithmetic_operation(a_binary_frame *frame, an_operand *left, a_type_ptr type,
                          a_type_ptr result_type, an_operand *result,
                          unsigned misra2004_checks = arithmetic_2004_checks) {
  an_expr_operator_kind op = which_binary_operator(frame->token, type);
  // The MISRA check comes before the conversion, because convert_operands_to_common_type gives
  // both operands the common type and the check needs their own types. type is what the
  // calculation is done in and result_type what it yields; they differ for a product of two
  // imaginary values.
  misra2004_check_binary_operands(op, left, &frame->right, type, misra2004_checks);
  convert_operands_to_common_type(type, left, &frame->right);
  op = which_binary_operator(frame->token, type);
  make_binary_operation_operand(op, left, &frame->right, result_type, result, &frame->position);
}

} // namespace

void scan_multiplicative_operator(an_operand *left, an_operand *result) {
  a_binary_frame frame;
  start_binary(prec_multiplicative, left, &frame);
  if (overloaded_binary_operator(left, &frame, result, prec_multiplicative))
    return;
  an_operand *right = &frame.right;
  do_operand_default_conversions(left);
  do_operand_default_conversions(right);
  a_boolean ok;
  if (frame.token == tok_percent) {
    ok = check_integral_operand(left);
    // The right operand's check stands first in the && so that it runs even when the left one has
    // failed, and both operands get their diagnostics. The shift and bitwise scanners use the same
    // order.
    ok = check_integral_operand(right) && ok;
  } else {
    ok = check_arithmetic_operand(left);
    ok = check_arithmetic_operand(right) && ok;
  }
  if (ok && gkp_operator_refused(frame.token, left, right, &frame.position))
    ok = false;
  if (!ok) {
    make_error_operand(result);
  } else {
    // A zero divisor is warned about here when the left operand is not a constant and the value is
    // needed. x / 0 gives 39 and x % 0 gives 179; x / 0.0 is not matched, because the test asks
    // for an integer constant.
    if ((frame.token == tok_slash || frame.token == tok_percent) && value_needed() &&
        left->kind != opk_constant && is_zero_integer_constant(right)) {
      if (frame.token == tok_slash)
        warning_at_pos(39, &right->start_position);
      else
        warning_at_pos(179, &right->start_position);
    }
    check_unsigned_long_extension(left, right, &frame.position);
    check_char_operands(left, right, &frame.position);
    a_type_ptr type = usual_arithmetic_conversion_operand_type(left, right);
    // The product of two imaginary values is real, as 2i * 3i = -6, so the result gets the real
    // floating type of the same kind while the operands are still converted to the imaginary type.
    if (frame.token == tok_star && is_imaginary_type(left->type) && is_imaginary_type(right->type))
      arithmetic_operation(&frame, left, type,
                           float_type(f_skip_typerefs(type)->variant.floating.float_kind), result);
    else
      arithmetic_operation(&frame, left, type, type, result);
  }
  finish_binary(left, result, prec_multiplicative);
}

// MISRA C:2012 rule 18.4: pointer arithmetic with + or -.
static a_boolean is_misra_pointer_or_array_operand(const an_operand *operand) {
  return is_pointer_type(operand->type) || is_array_type(operand->type);
}

void scan_additive_operator(an_operand *left, an_operand *result) {
  a_binary_frame frame;
  start_binary(prec_additive, left, &frame);
  if (overloaded_binary_operator(left, &frame, result, prec_additive))
    return;
  an_operand *right = &frame.right;
  // Tested before the default conversions, so arrays are seen as well as pointers. a + 1, p - 1
  // and 1 + p are reported; p - q is not, since its right operand is not integral.
  if (misra2012_checking && left->kind != opk_error && right->kind != opk_error) {
    a_boolean left_pointer = is_misra_pointer_or_array_operand(left);
    a_boolean right_pointer = is_misra_pointer_or_array_operand(right);
    if ((left_pointer && is_integral_type(right->type)) ||
        (frame.token == tok_plus && right_pointer && is_integral_type(left->type)))
      report_misra2012_rule(18, 4);
  }
  do_operand_default_conversions(left);
  do_operand_default_conversions(right);
  // start holds the position the result finally gets. The branch for integer plus pointer replaces
  // it, and it is stored after finish_binary, which would otherwise impose the left operand's
  // position.
  a_source_position start = left->start_position;
  // The order of the branches matters: errors, a left operand that is neither arithmetic nor a
  // pointer, a pointer on the left, integer plus pointer, then plain arithmetic. The last branch
  // can therefore take the left operand as arithmetic and checks only the right one.
  if (left->kind == opk_error || right->kind == opk_error ||
      gkp_operator_refused(frame.token, left, right, &frame.position)) {
    make_error_operand(result);
  } else if (!is_arithmetic_type(left->type) && !check_pointer_operand(left, arithmetic_or_pointer_message())) {
    make_error_operand(result);
  } else if (is_pointer_type(left->type)) {
    // An enumeration offset is promoted as an integer is.
    if (is_integer_type(right->type)) {
      if (check_pointer_to_object_operand(left, 142)) {
        promote_integral_operand(right);
        an_expr_operator_kind op = frame.token == tok_plus ? eok_padd : eok_psubtract;
        a_type_ptr type = left->type;
        misra2004_check_binary_operands(op, left, right, type,
                                        m4c_precedence | m4c_not_boolean | m4c_incr_decr);
        make_binary_operation_operand(op, left, right, type, result, &frame.position);
      } else {
        make_error_operand(result);
      }
    } else if (frame.token == tok_minus && is_pointer_type(right->type)) {
      a_type_ptr p = type_pointed_to(left->type), q = type_pointed_to(right->type);
      // For a difference of pointers the pointed types are compared without top-level qualifiers,
      // so const int * minus int * needs no composite type. Otherwise a composite type must be
      // found, and the subtraction is then reported with 993.
      a_boolean compatible =
          f_types_are_compatible(p, q, TC_ERROR_COMPATIBLE | TC_IGNORE_TOP_QUALIFIERS);
      a_type_ptr type = left->type;
      a_boolean ok = true;
      if (!compatible)
        ok = pointer_operand_composite_type(left, right, &frame.position, false, false, false,
                                            false, &type);
      ok = ok && check_pointer_to_object_operand(left, 142);
      ok = ok && check_pointer_to_object_operand(right, 142);
      if (ok && !compatible) {
        // 993 is an error when strict is set with at least error severity, and a warning
        // otherwise. ok is not changed in either case, so the operation is still built.
        if (strict && strict_severity >= es_error)
          error_at_pos_with_types(993, &frame.position, left->type, right->type);
        else
          warning_at_pos_with_types(993, &frame.position, left->type, right->type);
      }
      if (!ok) {
        make_error_operand(result);
      } else {
        a_type_ptr result_type = integer_type(targ_ptrdiff_t_int_kind);
        convert_operands_to_common_type(type, left, right);
        make_binary_operation_operand(eok_pdiff, left, right, result_type, result,
                                      &frame.position);
      }
    } else {
      // Reached for a pointer on the left with an unsuitable right operand, such as p + q or p -
      // 1.5. The message is placed on the right operand.
      error_operand_with_message(language_mode == lm_cplusplus ? 847 : 31, right);
      make_error_operand(result);
    }
  } else if (frame.token == tok_plus && is_integer_type(left->type) &&
             is_pointer_type(right->type)) {
    if (check_pointer_to_object_operand(right, 142)) {
      promote_integral_operand(left);
      a_type_ptr type = right->type;
      // For 1 + p the pointer is passed as the first operand of eok_padd, where walks such as
      // address_of_packed_member expect it. The result also starts at the pointer's position
      // instead of the integer's.
      start = right->start_position;
      make_binary_operation_operand(eok_padd, right, left, type, result, &frame.position);
    } else {
      make_error_operand(result);
    }
  } else if (check_arithmetic_operand(right)) {
    check_unsigned_long_extension(left, right, &frame.position);
    check_char_operands(left, right, &frame.position);
    check_fixed_point_integer_operand(left, right, frame.token == tok_minus);
    a_type_ptr type = usual_arithmetic_conversion_operand_type(left, right);
    arithmetic_operation(&frame, left, type, type, result);
  } else {
    make_error_operand(result);
  }
  finish_binary(left, result, prec_additive);
  result->start_position = start;
}

void scan_shift_operator(an_operand *left, an_operand *result) {
  a_binary_frame frame;
  start_binary(prec_shift, left, &frame);
  if (overloaded_binary_operator(left, &frame, result, prec_shift))
    return;
  an_operand *right = &frame.right;
  do_operand_default_conversions(left);
  do_operand_default_conversions(right);
  a_boolean ok = check_integral_or_fixed_operand(left);
  ok = check_integral_operand(right) && ok;
  if (ok && gkp_operator_refused(frame.token, left, right, &frame.position))
    ok = false;
  if (!ok) {
    make_error_operand(result);
  } else {
    check_char_operands(left, right, &frame.position);
    // A constant of type unsigned int whose underlying kind is smaller is raised to unsigned int.
    // This has to happen before the underlying kind is read below, since that value is handed on
    // to the result.
    if (misra2004_checking && left->kind == opk_constant && is_integer_type(left->type) &&
        f_skip_typerefs(left->type)->variant.integer.int_kind == ik_unsigned_int &&
        left->underlying_int_kind < ik_unsigned_int)
      left->underlying_int_kind = ik_unsigned_int;
    a_type_ptr type;
    // K&R mode brings both operands to a common type and then casts the count to int, so the
    // count's type can change the result: int << long gives long. In the other modes the operands
    // are promoted separately and the result has the left operand's promoted type, so int << long
    // stays int.
    if (language_mode == lm_kr_c) {
      type = usual_arithmetic_conversion_operand_type(left, right);
      convert_operands_to_common_type(type, left, right);
      cast_operand(integer_type(ik_int), right, true);
    } else {
      if (is_integral_type(left->type))
        promote_integral_operand(left);
      promote_integral_operand(right);
      type = left->type;
    }
    // check_shift_count is given the type after promotion, so a char operand is judged as an int.
    // A message of 0 means that there is nothing to report.
    if (value_needed() && right->kind == opk_constant &&
        right->value.constant.kind == ck_integer && left->kind != opk_constant) {
      int message = 0;
      check_shift_count(&right->value.constant, left->type, &message);
      if (message != 0)
        warning_at_pos(message, &right->start_position);
    }
    // The result takes the left operand's underlying kind, because the value of a shift follows
    // its left operand and not its count. The kind is read before the checks and the building of
    // the operation.
    an_integer_kind underlying = left->underlying_int_kind;
    an_expr_operator_kind op = which_binary_operator(frame.token, type);
    misra2004_check_binary_operands(op, left, right, type,
                                    m4c_precedence | m4c_not_boolean | m4c_incr_decr |
                                        m4c_signed_bitwise | m4c_left_only);
    if (expr_context_kind() != eck_preprocessing)
      check_misra_shift_count(left, right);
    make_binary_operation_operand(op, left, right, type, result, &frame.position);
    result->underlying_int_kind = underlying;
  }
  finish_binary(left, result, prec_shift);
}

// Relational (level 11) and equality (level 10) operators.
static void scan_comparison(an_operand *left, an_operand *result, int level) {
  a_binary_frame frame;
  start_binary(level, left, &frame);
  if (overloaded_binary_operator(left, &frame, result, level))
    return;
  an_operand *right = &frame.right;
  do_operand_default_conversions(left);
  do_operand_default_conversions(right);
  a_boolean equality = level == prec_equality;
  a_type_ptr type = nullptr;
  a_boolean ok = true;
  an_operand *pointless = nullptr;
  if (left->kind == opk_error || right->kind == opk_error ||
      gkp_operator_refused(frame.token, left, right, &frame.position)) {
    ok = false;
  } else if (equality && (is_ptr_to_member_type(left->type) || is_ptr_to_member_type(right->type))) {
    // Pointers to members are taken first because they are neither arithmetic nor ordinary
    // pointers, and the next branch would put them through check_pointer_operand. Relational
    // operators do not enter here, so they leave such operands to that check.
    ok = ptr_to_member_operand_composite_type(left, right, &frame.position, &type);
  } else if (!is_arithmetic_type(left->type) && !check_pointer_operand(left, arithmetic_or_pointer_message())) {
    ok = false;
  } else if (!equality && (is_complex_or_imaginary_type(left->type) ||
                           is_complex_or_imaginary_type(right->type))) {
    // Complex and imaginary values have no order, so the relational operators give 1044 on the
    // first such operand. Equality operators do not enter this branch and go on to the arithmetic
    // case.
    error_operand_with_message(1044, is_complex_or_imaginary_type(left->type) ? left : right);
    ok = false;
  } else if (is_pointer_type(left->type) || is_pointer_type(right->type)) {
    ok = pointer_operand_composite_type(left, right, &frame.position, equality, equality, !equality,
                                        equality, &type);
  } else if (!check_arithmetic_operand(right)) {
    ok = false;
  } else {
    pointless = pointless_comparison_constant(left, right);
    if (equality) {
      check_char_operand_pair(left, right, &frame.position);
    } else {
      check_unsigned_long_extension(left, right, &frame.position);
      check_char_operands(left, right, &frame.position);
    }
    type = usual_arithmetic_conversion_operand_type(left, right);
  }
  if (!ok || type == nullptr || is_error_type(type)) {
    make_error_operand(result);
  } else {
    // An assignment used as an operand, as in (a = b) == c, breaks rule 13.1. It is recognised by
    // the marker that assign_operands leaves in last_operator.
    for (an_operand *operand : {left, right})
      if (operand->last_operator == eok_assignment_marker)
        report_misra2004_rule_at_pos(13, 1, &operand->start_position);
    if (is_ptr_to_member_type(type)) {
      convert_operands_to_common_type(type, left, right);
    } else if (is_pointer_type(type)) {
      if (equality)
        check_null_pointer_comparison(left, right);
      // Null pointer constants and integers meet the pointer type.
      if (!is_pointer_type(left->type))
        cast_operand(type, left, true);
      if (!is_pointer_type(right->type))
        cast_operand(type, right, true);
      convert_operands_to_common_type(type, left, right);
    } else {
      misra2004_check_binary_operands(which_binary_operator(frame.token, type), left, right, type,
                                      comparison_2004_checks);
      if (misra2004_checking && equality && is_floating_type(type))
        report_misra2004_rule_at_pos(13, 3, &frame.position);
      convert_operands_to_common_type(type, left, right);
      check_pointless_comparison(pointless, right, frame.token, equality, &frame.position);
    }
    an_expr_operator_kind op = which_binary_operator(frame.token, type);
    make_binary_operation_operand(op, left, right, truth_value_result_type(), result,
                                  &frame.position);
    result->underlying_int_kind = ik_int;
  }
  finish_binary(left, result, level);
  // The flag is added after finish_binary and also on an error result. An overloaded operator has
  // returned earlier, so its result is not marked Boolean. assign_operands reads the flag for rule
  // 12.6.
  result->flags_c |= OPC_ESSENTIALLY_BOOLEAN;
}

void scan_relational_operator(an_operand *left, an_operand *result) {
  scan_comparison(left, result, prec_relational);
}

void scan_equality_operator(an_operand *left, an_operand *result) {
  scan_comparison(left, result, prec_equality);
}

void scan_bit_operator(an_operand *left, an_operand *result) {
  int level;
  // The level must be picked here, while curr_token is still the operator: start_binary needs the
  // level for the right operand's scan and consumes the token.
  switch (curr_token) {
  case tok_and: level = prec_bit_and; break;
  case tok_caret: level = prec_bit_xor; break;
  case tok_bar: level = prec_bit_or; break;
  default: internal_error("scan_bit_operator: bad operator");
  }
  a_binary_frame frame;
  start_binary(level, left, &frame);
  if (overloaded_binary_operator(left, &frame, result, level))
    return;
  an_operand *right = &frame.right;
  do_operand_default_conversions(left);
  do_operand_default_conversions(right);
  a_boolean ok = check_integral_operand(left);
  ok = check_integral_operand(right) && ok;
  if (!ok) {
    make_error_operand(result);
  } else {
    check_unsigned_long_extension(left, right, &frame.position);
    check_char_operands(left, right, &frame.position);
    a_type_ptr type = usual_arithmetic_conversion_operand_type(left, right);
    arithmetic_operation(&frame, left, type, type, result, bitwise_2004_checks);
  }
  finish_binary(left, result, level);
}

// The logical operators: the right operand is evaluated only under a condition, and is not
// needed at all when a constant left operand decides the result.
void scan_logical_operator(an_operand *left, an_operand *result) {
  // start_binary is not used, because the left operand must be converted and tested for truth
  // before the right one is scanned: in 0 && x the right operand is then scanned with value_needed
  // cleared. The function therefore saves the token and position and makes the precedence checks
  // itself.
  a_boolean is_and = curr_token == tok_and_and;
  int level = is_and ? prec_logical_and : prec_logical_or;
  a_token_kind token = curr_token;
  a_source_position position = curr_token_pos;
  get_token();
  an_operand right;
  right.flags_c = 0;
  // C++: a class operand may select an operator function; both operands are then read
  // before the left one is converted.
  a_boolean right_scanned = false;
  if (language_mode == lm_cplusplus && left->kind != opk_error &&
      is_class_struct_union_type(left->type)) {
    // For a class on the left the right operand must be scanned before it is known whether an
    // operator function applies. It is marked as conditionally evaluated, but value_needed is left
    // alone. right_scanned prevents a second scan later, as the tokens are already consumed.
    an_expr_stack_entry *entry = curr_expr_stack_entry;
    a_byte saved_conditional = entry != nullptr ? entry->conditionally_evaluated : 0;
    if (entry != nullptr)
      entry->conditionally_evaluated = 1;
    scan_expr_full(&right, nullptr, level, 0);
    if (entry != nullptr)
      entry->conditionally_evaluated = saved_conditional;
    right_scanned = true;
    if (check_for_operator_overloading(operator_kind_of_token(token), left, &right, &position,
                                       result)) {
      finish_binary(left, result, level);
      return;
    }
  }
  do_condition_default_conversions(left);
  check_essential_operand(is_and ? eok_land : eok_lor, left, false);
  a_boolean left_ok = check_boolean_controlling_expr(left);
  // 0 && x and 1 || x are decided by the left operand; 1 && x and 0 || x are not and become
  // operations. A left operand that failed its check never decides.
  a_boolean decided = left_ok && left->kind == opk_constant &&
                      (is_and ? is_false_constant(&left->value.constant)
                              : !is_false_constant(&left->value.constant));
  an_expr_stack_entry *entry = curr_expr_stack_entry;
  // The stack entry can be null, and then nothing is saved, changed or restored. Otherwise both
  // fields must be put back after the right operand, or the rest of the enclosing expression would
  // be handled as conditional or unneeded.
  a_byte saved_needed = entry != nullptr ? entry->value_needed : 1;
  a_byte saved_conditional = entry != nullptr ? entry->conditionally_evaluated : 0;
  if (entry != nullptr) {
    entry->conditionally_evaluated = 1;
    if (decided)
      entry->value_needed = 0;
  }
  if (!right_scanned)
    scan_expr_full(&right, nullptr, level, 0);
  check_misra2012_operand_precedence(level, left);
  check_misra2012_operand_precedence(level, &right);
  do_condition_default_conversions(&right);
  check_essential_operand(is_and ? eok_land : eok_lor, &right, true);
  a_boolean right_ok = check_boolean_controlling_expr(&right);
  if (entry != nullptr) {
    entry->value_needed = saved_needed;
    entry->conditionally_evaluated = saved_conditional;
  }
  if (misra2012_checking && right.kind == opk_expression &&
      expr_has_side_effects(right.value.expr, nullptr))
    report_misra2012_rule_at_pos(13, 5, &right.start_position);
  a_type_ptr type = truth_value_result_type();
  if (misra2004_checking && left_ok && right_ok) {
    an_expr_operator_kind op = is_and ? eok_land : eok_lor;
    misra2004_check_precedence_operand(left, op, nullptr);
    // In a && b && c the left operand a && b ends in the same operator and is excused from rule
    // 12.5, whereas a || b on the left of && is reported. The right operand below has no such
    // exception.
    if (!(left->flags_b & OPB_PLAIN_DESIGNATOR) && left->last_operator != op)
      report_misra2004_rule_at_pos(12, 5, &left->start_position);
    misra2004_check_precedence_operand(&right, op, nullptr);
    misra2004_check_boolean_operand(left, true);
    if (right.kind == opk_expression && expr_has_side_effects(right.value.expr, nullptr))
      report_misra2004_rule_at_pos(12, 4, &right.start_position);
    if (!(right.flags_b & OPB_PLAIN_DESIGNATOR))
      report_misra2004_rule_at_pos(12, 5, &right.start_position);
    misra2004_check_boolean_operand(&right, true);
  }
  if (!left_ok || !right_ok) {
    make_error_operand(result);
  } else if (decided) {
    // A decided result is a constant, yet the references of both operands are joined and kept, so
    // the names used in the dropped right operand stay on record. 0 && x gives 0 and 1 || x gives
    // 1, in the truth value type.
    a_reference_record *references = append_to_chain(left->references, right.references);
    make_int_constant_operand(is_and ? 0 : 1, result);
    result->type = type;
    result->value.constant.type = type;
    result->references = references;
  } else {
    an_expr_operator_kind op = is_and ? eok_land : eok_lor;
    make_binary_operation_operand(op, left, &right, type, result, &position);
  }
  result->underlying_int_kind = ik_int;
  finish_binary(left, result, level);
  result->flags_c |= OPC_ESSENTIALLY_BOOLEAN;
}

static a_boolean is_throw_operand(const an_operand *operand) {
  return operand->kind == opk_expression && operand->value.expr->kind == enk_operation &&
         operand->value.expr->variant.operation.kind == eok_throw;
}

// C++: when one branch of "?:" is a throw expression, the result has the other branch's
// type; the throw branch becomes (throw, 0) of that type.
static void give_throw_branch_the_other_type(an_operand *second, an_operand *third) {
  // When both branches throw, other is itself a throw operand and the function returns with both
  // unchanged. A void branch beside the throw is left alone too, since it is neither arithmetic, a
  // pointer nor a class.
  an_operand *thrown = is_throw_operand(second) ? second : is_throw_operand(third) ? third : nullptr;
  an_operand *other = thrown == second ? third : second;
  if (thrown == nullptr || other->kind == opk_error || is_throw_operand(other) ||
      !(is_arithmetic_type(other->type) || is_pointer_type(other->type) ||
        is_class_struct_union_type(other->type)))
    return;
  a_type_ptr type = other->type;
  if (is_class_struct_union_type(type)) {
    // A class: the value is an rvalue (an object the other branch designates is copied);
    // the throw branch becomes (throw, *(T *)0), whose object is never reached.
    type = rvalue_type(other->type);
    an_expr_node_ptr null = make_cast_node(make_integer_value_node(0, ik_int), make_pointer_type(type, 0));
    an_expr_node_ptr object = dereference_address_expr(null);
    object->type = type;
    an_expr_node_ptr both = make_comma_node(make_node_from_operand(thrown), object);
    a_reference_record *references = thrown->references;
    make_expression_operand(both, type, thrown);
    thrown->references = references;
    return;
  }
  // For c ? throw e : 1.5 the throw branch becomes (throw e, (double)0), so the type selection
  // that follows sees two arithmetic operands of one type. The comma evaluates the throw first and
  // the zero is never reached.
  an_expr_node_ptr zero = make_cast_node(make_integer_value_node(0, ik_int), type);
  an_expr_node_ptr both = make_comma_node(make_node_from_operand(thrown), zero);
  a_reference_record *references = thrown->references;
  make_expression_operand(both, type, thrown);
  thrown->references = references;
}

// A branch of an lvalue conditional as the address of its object; a bit field keeps its
// selection (a bit-field lvalue, typed as a pointer to the field's type).
static void lvalue_branch_address(an_operand *branch) {
  if (!operand_is_bit_field_selection(branch)) {
    take_address_of_lvalue(branch);
    return;
  }
  branch->type = make_pointer_type(branch->type, 0);
  branch->value_category = vcat_rvalue;
  branch->value.expr->type = branch->type;
}

// C++: branches of a conditional of which one is a class and the other of another type. An
// lvalue of a class derived from the other branch's class (no less qualified) becomes an
// lvalue of that base; otherwise the branch that converts implicitly to the other's type is
// converted to it, and both converting is 979.
static void convert_class_branches(an_operand *second, an_operand *third,
                                   const a_source_position *position) {
  // The types are compared without typedefs and qualifiers, and the qualifiers are read separately
  // from the branches' own types. The function changes the operands in place and must run before
  // lvalues are loaded, since several cases depend on the value categories.
  a_type_ptr t2 = skip_typedefs(unqualified_type(second->type));
  a_type_ptr t3 = skip_typedefs(unqualified_type(third->type));
  if (second->value_category == vcat_lvalue && third->value_category == vcat_lvalue &&
      is_class_struct_union_type(t2) && !is_dependent_type(t2) && !is_dependent_type(t3) &&
      (t2 == t3 || f_identical_types(t2, t3, TC_IGNORE_TOP_QUALIFIERS))) {
    // Lvalues of one class that differ in qualifiers: the less qualified one becomes an
    // lvalue of the other's type, and the result is an lvalue.
    a_type_qualifier_set q2 = get_type_qualifiers(second->type, false) & TQ_CV;
    a_type_qualifier_set q3 = get_type_qualifiers(third->type, false) & TQ_CV;
    // A mask of 0 means that one qualifier set is contained in the other. For A and const A the
    // second branch becomes a const A lvalue. For const A and volatile A neither set contains the
    // other, and both branches stay as they are.
    if (q2 != q3 && (q2 & ~q3) == 0)
      cast_to_reference(make_reference_type(third->type), second, position);
    else if (q2 != q3 && (q3 & ~q2) == 0)
      cast_to_reference(make_reference_type(second->type), third, position);
    return;
  }
  // Nothing is converted when neither branch is a class, when both have the same type, or when one
  // is dependent, erroneous or void. A throw branch has type void and is handled later by
  // give_throw_branch_the_other_type.
  if ((!is_class_struct_union_type(t2) && !is_class_struct_union_type(t3)) || t2 == t3 ||
      f_identical_types(t2, t3, TC_IGNORE_TOP_QUALIFIERS) || is_dependent_type(t2) ||
      is_dependent_type(t3) || is_error_type(t2) || is_error_type(t3) || is_void_type(t2) ||
      is_void_type(t3))
    return;
  if (second->value_category == vcat_lvalue && third->value_category == vcat_lvalue &&
      is_class_struct_union_type(t2) && is_class_struct_union_type(t3)) {
    a_type_qualifier_set q2 = get_type_qualifiers(second->type, false) & TQ_CV;
    a_type_qualifier_set q3 = get_type_qualifiers(third->type, false) & TQ_CV;
    // The target must be a base and no less qualified than the source. Derived beside const Base
    // gives a const Base lvalue. const Derived beside plain Base fails the mask here, and the same
    // qualifier test in converts refuses it again below.
    if (find_base_class_of(t2, t3) != nullptr && (q2 & ~q3) == 0) {
      cast_to_reference(make_reference_type(third->type), second, position);
      return;
    }
    if (find_base_class_of(t3, t2) != nullptr && (q3 & ~q2) == 0) {
      cast_to_reference(make_reference_type(second->type), third, position);
      return;
    }
  }
  // A class branch whose conversion function yields an lvalue of the other branch's
  // (non-class) type, that branch being an lvalue, becomes that lvalue.
  for (int i = 0; i < 2; ++i) {
    // Both directions are tried, with the second branch as the source first. The first unambiguous
    // conversion function that returns a reference is applied and ends the search.
    an_operand *from = i == 0 ? second : third, *to = i == 0 ? third : second;
    if (!is_class_struct_union_type(from->type) || is_class_struct_union_type(to->type) ||
        to->value_category != vcat_lvalue)
      continue;
    a_user_conversion_result found;
    if (find_conversion_function_to_type(from, to->type, true, &found) && !found.ambiguous &&
        found.result_is_reference) {
      apply_user_conversion(from, &found, to->type);
      return;
    }
  }
  // The tests run on copies, since implicit_conversion_exists takes a modifiable operand and both
  // directions have to be judged from the unconverted branches. The real operands change only
  // after one direction has been chosen.
  an_operand copy2 = *second, copy3 = *third;
  a_type_ptr to2 = rvalue_type(second->type), to3 = rvalue_type(third->type);
  // Between classes related by derivation only the derived class's branch converts, and
  // only to a base no less qualified.
  auto converts = [&](an_operand *from, a_type_ptr from_class, a_type_ptr to_class, a_type_ptr from_type,
                      a_type_ptr to_type, a_type_ptr to) -> a_boolean {
    if (is_class_struct_union_type(from_class) && is_class_struct_union_type(to_class)) {
      if (find_base_class_of(from_class, to_class) != nullptr)
        return (get_type_qualifiers(from_type, false) & TQ_CV &
                ~get_type_qualifiers(to_type, false)) == 0;
      // A base class is refused as the source for its derived class without asking
      // implicit_conversion_exists, so a converting constructor in the derived class does not
      // count.
      if (find_base_class_of(to_class, from_class) != nullptr)
        return false;
    }
    return implicit_conversion_exists(from, to);
  };
  a_boolean second_converts = converts(&copy2, t2, t3, second->type, third->type, to3);
  a_boolean third_converts = converts(&copy3, t3, t2, third->type, second->type, to2);
  if (second_converts && third_converts) {
    error_at_pos_with_types(979, position, second->type, third->type);
    // One error operand is enough: scan_conditional_operator gives an error result when either
    // branch is in error.
    change_to_error_operand(second);
  } else if (second_converts) {
    prep_initializer_operand(second, to3, CVF_COPY_INIT, false, false, true, ocm_initializer);
  } else if (third_converts) {
    prep_initializer_operand(third, to2, CVF_COPY_INIT, false, false, true, ocm_initializer);
  } else {
    // Neither converts: the built-in candidates of "?:" choose common arithmetic, pointer
    // or pointer-to-member types.
    resolve_conditional_class_branches(second, third, position);
  }
}

// A bool branch beside a pointer (or pointer-to-member) branch: the older compiler
// converted the pointer to bool. True when one branch was so converted.
static a_boolean bool_and_pointer_branches(an_operand *second, an_operand *third) {
  // Both orders are tried, and bool beside bool is no match. The pointer branch is the one warned
  // about and converted, so both branches are bool afterwards and the caller can use bool_type()
  // as the result type.
  for (int i = 0; i < 2; ++i) {
    an_operand *boolean = i == 0 ? second : third;
    an_operand *other = i == 0 ? third : second;
    if (!is_bool_type(boolean->type) || is_bool_type(other->type))
      continue;
    a_boolean member = language_mode == lm_cplusplus && is_ptr_to_member_type(other->type);
    if (!member && !is_pointer_type(other->type))
      continue;
    warning_at_pos(member ? 1385 : 1384, &other->start_position);
    a_source_position start = other->start_position;
    a_reference_record *references = other->references;
    an_expr_node_ptr node = cast_node(make_node_from_operand(other), bool_type(), true);
    make_expression_operand(node, node->type, other);
    other->start_position = start;
    other->references = references;
    return true;
  }
  return false;
}

void scan_conditional_operator(an_operand *left, an_operand *result) {
  a_source_position position = curr_token_pos;
  get_token();
  do_condition_default_conversions(left);
  check_essential_operand(eok_question, left, false);
  a_boolean condition_ok = check_boolean_controlling_expr(left);
  a_boolean known = condition_ok && left->kind == opk_constant;
  if (misra2012_checking && condition_ok && expr_context_kind() != eck_preprocessing) {
    if (known)
      report_misra2012_rule_at_pos(14, 3, &curr_token_pos);
    else if (left->kind == opk_expression)
      check_invariant_condition(nullptr, false, left->value.expr, &left->start_position);
  }
  // A constant condition selects one branch, but the other is still parsed and checked, with
  // value_needed cleared. For 1 ? a : b that is the third operand, for 0 ? a : b the second.
  a_boolean take_second = known && !is_false_constant(&left->value.constant);
  an_expr_stack_entry *entry = curr_expr_stack_entry;
  a_byte saved_needed = entry != nullptr ? entry->value_needed : 1;
  a_byte saved_conditional = entry != nullptr ? entry->conditionally_evaluated : 0;
  if (entry != nullptr) {
    entry->conditionally_evaluated = 1;
    if (known && !take_second)
      entry->value_needed = 0;
  }
  an_operand second, third;
  second.flags_c = third.flags_c = 0;
  scan_expr_full(&second, nullptr, 0, SEF_CONDITIONAL_OPERAND);
  // value_needed is set afresh for the third operand: cleared when the second was chosen,
  // otherwise put back to the saved value, which also undoes the clearing done for a false
  // condition.
  if (entry != nullptr)
    entry->value_needed = known && take_second ? 0 : saved_needed;
  a_source_position colon_position = curr_token_pos;
  expect_token(tok_colon, 53);
  // The third operand is an assignment expression in C++ ("c ? x = 1 : y = 2"), a
  // conditional one in C and the cfront modes.
  scan_expr_full(&third, nullptr,
                 language_mode == lm_cplusplus && !cfront_2_1 && !cfront_3_0 ? prec_assignment : prec_conditional,
                 SEF_CONDITIONAL_OPERAND);
  if (entry != nullptr) {
    entry->value_needed = saved_needed;
    entry->conditionally_evaluated = saved_conditional;
  }
  for (an_operand *operand : {left, &second, &third})
    check_misra2012_operand_precedence(prec_conditional, operand);
  // Runs before the default conversions further down, while the branches still have the value
  // categories that this step and the lvalue case after it depend on.
  if (language_mode == lm_cplusplus && condition_ok && second.kind != opk_error &&
      third.kind != opk_error)
    convert_class_branches(&second, &third, &colon_position);
  // c ? a : b over lvalues becomes *(c ? &a : &b), so (c ? a : b) = 1 has an object to store into.
  // The types must be identical with their qualifiers; int beside const int falls through to the
  // value path.
  if (language_mode == lm_cplusplus && condition_ok && second.kind != opk_error &&
      third.kind != opk_error && second.value_category == vcat_lvalue &&
      third.value_category == vcat_lvalue && !is_error_type(second.type) &&
      f_identical_types(second.type, third.type, 0)) {
    // C++: two lvalues of one type give an lvalue: the choice is made between addresses (a
    // bit field's selection, which the lowering pushes the operation into).
    a_source_position start = left->start_position;
    lvalue_branch_address(&second);
    lvalue_branch_address(&third);
    make_conditional_result(left, &second, &third, second.type, result);
    dereference_operand(result);
    result->start_position = start;
    result->last_operator = eok_question;
    finish_binary(left, result, prec_conditional);
    return;
  }
  if (language_mode == lm_cplusplus && condition_ok && second.kind != opk_error &&
      third.kind != opk_error && !is_dependent_type(second.type) && !is_dependent_type(third.type) &&
      ((is_class_struct_union_type(second.type) && is_class_struct_union_type(third.type) &&
        f_types_are_compatible(second.type, third.type, TC_IGNORE_TOP_QUALIFIERS)) ||
       (is_throw_operand(&second) && is_class_struct_union_type(third.type)) ||
       (is_throw_operand(&third) && is_class_struct_union_type(second.type)))) {
    // C++: the value is a class rvalue; a branch that designates an object gives a copy,
    // made (and destroyed) only when the branch is taken.
    if (entry != nullptr)
      entry->conditionally_evaluated = 1;
    // One branch that is not an lvalue is enough to send both through
    // copy_class_lvalue_into_temporary; two lvalues are not copied here. The conditional mark set
    // around the calls ties the temporaries to their branch.
    if (second.value_category != vcat_lvalue || third.value_category != vcat_lvalue) {
      copy_class_lvalue_into_temporary(&second);
      copy_class_lvalue_into_temporary(&third);
    }
    if (entry != nullptr)
      entry->conditionally_evaluated = saved_conditional;
  }
  // From here on the branches are values, with arrays turned into pointers. The throw handling has
  // to follow this step, since it gives the throw branch the other branch's final type.
  do_operand_default_conversions(&second);
  do_operand_default_conversions(&third);
  if (language_mode == lm_cplusplus && condition_ok) {
    if (entry != nullptr)
      entry->conditionally_evaluated = 1;
    give_throw_branch_the_other_type(&second, &third);
    if (entry != nullptr)
      entry->conditionally_evaluated = saved_conditional;
  }
  if (misra2004_checking && condition_ok) {
    for (an_operand *operand : {left, &second, &third})
      if (operand->last_operator != eok_question)
        misra2004_check_precedence_operand(operand, eok_question, nullptr);
  }
  a_type_ptr type = nullptr;
  // The order of the cases matters. Errors come first, and two operands of one enumeration type
  // are caught ahead of the arithmetic case, which would convert them to a common arithmetic type.
  // The microsoft_bugs case comes before the pointer case, which would otherwise take a bool
  // beside a pointer.
  if (second.kind == opk_error || third.kind == opk_error || !condition_ok) {
    type = error_type();
  } else if (language_mode == lm_cplusplus && is_enum_type(second.type) &&
             f_identical_types(second.type, third.type, TC_IGNORE_TOP_QUALIFIERS)) {
    // Two operands of one enumeration type: the result has that type.
    type = f_skip_typerefs(second.type);
  } else if (is_arithmetic_type(second.type) && is_arithmetic_type(third.type)) {
    type = usual_arithmetic_conversion_operand_type(&second, &third);
    check_implicit_conversion(type, ik_none, &second, false);
    check_implicit_conversion(type, ik_none, &third, false);
    convert_operands_to_common_type(type, &second, &third);
  } else if (is_void_type(second.type) && is_void_type(third.type)) {
    type = void_type();
  } else if (microsoft_bugs && bool_and_pointer_branches(&second, &third)) {
    type = bool_type();
  } else if (is_pointer_type(second.type) || is_pointer_type(third.type)) {
    check_null_pointer_comparison(&second, &third);
    if (pointer_operand_composite_type(&second, &third, &position, true, true, true, true, &type)) {
      // A branch that already has exactly the composite type is not cast. In c ? p : 0 the zero is
      // cast to the pointer type and p stays as it is.
      if (!is_pointer_type(second.type) || !f_identical_types(second.type, type, 0))
        cast_operand(type, &second, true);
      if (!is_pointer_type(third.type) || !f_identical_types(third.type, type, 0))
        cast_operand(type, &third, true);
    }
  } else if (language_mode == lm_cplusplus &&
             (is_ptr_to_member_type(second.type) || is_ptr_to_member_type(third.type))) {
    if (ptr_to_member_operand_composite_type(&second, &third, &position, &type))
      convert_operands_to_common_type(type, &second, &third);
  } else if (is_class_struct_union_type(second.type) &&
             f_types_are_compatible(second.type, third.type,
                                    TC_ERROR_COMPATIBLE | TC_IGNORE_TOP_QUALIFIERS)) {
    type = rvalue_type(second.type);
  } else {
    error_at_pos_with_types(42, &position, second.type, third.type);
    type = error_type();
  }
  a_source_position start = left->start_position;
  check_nested_conditional_invariant(left, 0, &second);
  check_nested_conditional_invariant(left, 1, &third);
  an_integer_kind branch_kind = larger_underlying_kind(&second, &third);
  make_conditional_result(left, &second, &third, type, result);
  result->start_position = start;
  result->last_operator = eok_question;
  // The larger underlying kind of the branches was read before the result was built. It is stored
  // for an expression result only, so a result that came out as a constant keeps its own kind.
  if (misra2004_checking && result->kind == opk_expression)
    result->underlying_int_kind = branch_kind;
  finish_binary(left, result, prec_conditional);
}

// "this = p": the older language let a constructor place its object by assigning to
// `this`. Reported with the anachronism severity; when that is a warning the assignment
// stores into the `this` variable itself.
static a_boolean check_assignment_to_this(an_operand *left) {
  // `this` is recognised as an rvalue whose node names the current this variable. Another left
  // operand returns false and goes through the ordinary modifiable-lvalue check.
  if (left->kind != opk_expression || left->value_category != vcat_rvalue)
    return false;
  a_variable_ptr this_variable = current_this_variable();
  an_expr_node_ptr node = left->value.expr;
  if (this_variable == nullptr || node == nullptr || node->kind != enk_variable ||
      node->variant.variable != this_variable)
    return false;
  // After the diagnostic there are two outcomes. With error severity the left operand becomes an
  // error and assign_operands stops. Otherwise it is turned into the variable, and the true result
  // makes assign_operands skip check_modifiable_lvalue.
  diag_at_pos(static_cast<a_diag_severity>(anachronism_severity), 361, &left->start_position);
  if (anachronism_severity == es_error) {
    change_to_error_operand(left);
  } else {
    // The variable itself, as an lvalue (its address), in place of its value.
    a_source_position start = left->start_position;
    make_variable_operand(this_variable, left, left->references);
    left->start_position = start;
  }
  return true;
}

// The assignment of the right operand to the left one, both scanned.
static void assign_operands(an_operand *left, a_token_kind token, const a_source_position *at,
                            an_operand *right_operand, an_operand *result, a_boolean compound) {
  a_source_position position = *at;
  an_operand right = *right_operand;
  a_source_position start = left->start_position;
  if (language_mode == lm_cplusplus &&
      check_for_operator_overloading(operator_kind_of_token(token), left, &right, &position,
                                     result)) {
    result->start_position = start;
    return;
  }
  // The left operand stays an lvalue and keeps an array type: it names the place to store into,
  // and loading it would leave just its value.
  do_operand_conversions(left, DOC_NO_ARRAY_TO_POINTER | DOC_NO_LVALUE_TO_RVALUE);
  if (language_mode == lm_cplusplus && !compound && left->kind == opk_expression &&
      left->value_category == vcat_rvalue && is_class_struct_union_type(left->type)) {
    // "g() = A()": the class's copy assignment is a member function, which a class rvalue
    // may call: the value is held in a temporary that is assigned.
    take_address_of_lvalue(left);
    dereference_operand(left);
  }
  if (compound && left->kind != opk_error)
    check_enum_modified_in_place(left, &left->start_position);
  a_boolean this_assigned =
      language_mode == lm_cplusplus && !compound && check_assignment_to_this(left);
  if (left->kind == opk_error || (!this_assigned && !check_modifiable_lvalue(left))) {
    do_operand_default_conversions(&right);
    make_error_operand(result);
    result->start_position = start;
    return;
  }
  a_type_ptr target = rvalue_type(left->type);
  an_expr_operator_kind op;
  if (misra2004_checking && right.kind != opk_error) {
    if (compound)
      check_char_operands(left, &right, &position);
    misra2004_check_precedence_operand(&right, eok_assignment_marker, nullptr);
    a_boolean right_boolean = (right.flags_c & OPC_ESSENTIALLY_BOOLEAN) != 0 ||
                              is_essentially_boolean_type(right.type);
    // For a compound assignment a Boolean right operand breaks rule 12.6; for a simple one, a
    // Boolean on exactly one side does. With a Boolean flag, flag = 5 is reported and flag = (a <
    // b) is not, because scan_comparison has marked the right operand.
    if (compound ? right_boolean
                 : right_boolean != ((left->flags_c & OPC_ESSENTIALLY_BOOLEAN) != 0 ||
                                     is_essentially_boolean_type(left->type)))
      report_misra2004_rule_at_pos(12, 6, &right.start_position);
    misra2004_check_incr_decr_operand(&right);
  }
  if (!compound) {
    note_bit_field_assignment_target(left);
    // The right operand is converted to the unqualified type of the target in assignment context.
    // A failure can leave an error operand, which is tested after this if and else.
    prep_assignment_operand(&right, target, ocm_assignment, &position);
    op = which_binary_operator(tok_assign, target);
  } else {
    do_operand_default_conversions(&right);
    a_boolean ok = true;
    a_token_kind base = token;
    switch (token) {
    case tok_star_assign:
    case tok_slash_assign:
      // In these cases the right operand is checked only after the left one has passed, so one bad
      // operand hides the other's message, unlike in the binary scanners above.
      ok = check_arithmetic_operand(left) && check_arithmetic_operand(&right);
      break;
    case tok_percent_assign:
    case tok_and_assign:
    case tok_caret_assign:
    case tok_bar_assign:
      ok = check_integral_operand(left) && check_integral_operand(&right);
      break;
    case tok_shift_left_assign:
    case tok_shift_right_assign:
      ok = check_integral_or_fixed_operand(left) && check_integral_operand(&right);
      break;
    case tok_plus_assign:
    case tok_minus_assign:
      if (is_pointer_type(target)) {
        ok = check_pointer_to_object_operand(left, 142) && check_integral_operand(&right);
      } else if (!is_arithmetic_type(left->type) && left->kind != opk_error) {
        ok = check_pointer_operand(left, arithmetic_or_pointer_message());
      } else {
        ok = check_arithmetic_operand(left) && check_arithmetic_operand(&right);
        if (ok)
          check_fixed_point_integer_operand(left, &right, false);
      }
      break;
    default:
      internal_error("scan_compound_assignment_operator: bad operator");
    }
    (void)base;
    if (ok && right.kind != opk_error && gkp_operator_refused(token, left, &right, &position))
      ok = false;
    if (!ok || right.kind == opk_error) {
      make_error_operand(result);
      result->start_position = start;
      return;
    }
    if (misra2004_checking) {
      if (token == tok_shift_left_assign || token == tok_shift_right_assign) {
        misra2004_check_signed_bitwise_operand(left);
      } else if (token == tok_and_assign || token == tok_caret_assign || token == tok_bar_assign) {
        misra2004_check_signed_bitwise_operand(left);
        misra2004_check_signed_bitwise_operand(&right);
      }
      if (!is_pointer_type(target) && token != tok_shift_left_assign &&
          token != tok_shift_right_assign)
        check_implicit_conversion(target, ik_none, &right, false);
    }
    if (token == tok_shift_left_assign || token == tok_shift_right_assign)
      check_misra_shift_count(left, &right);
    // An imaginary object times or by a real value stays imaginary: the real operand scales
    // the underlying value.
    a_boolean imaginary_by_real = (token == tok_star_assign || token == tok_slash_assign) &&
                                  is_imaginary_type(target) && !is_complex_or_imaginary_type(right.type);
    a_type_ptr imaginary_common = nullptr;
    if (is_pointer_type(target)) {
      promote_integral_operand(&right);
    } else if (token == tok_shift_left_assign || token == tok_shift_right_assign) {
      promote_integral_operand(&right);
    } else if (imaginary_by_real) {
      // The wider of the two floating kinds is used: a float imaginary object scaled by a double
      // is calculated in double, while an integer right operand leaves the target's kind and is
      // cast to it.
      a_float_kind kind = f_skip_typerefs(target)->variant.floating.float_kind;
      if (is_floating_type(right.type) && f_skip_typerefs(right.type)->variant.floating.float_kind > kind)
        kind = f_skip_typerefs(right.type)->variant.floating.float_kind;
      imaginary_common = imaginary_type(kind);
      if (!f_identical_types(right.type, float_type(kind), 0))
        cast_operand(float_type(kind), &right, true);
    } else {
      // Only the right operand is cast, because the left one is the object that will be stored
      // into. For int i in i += 2.5f the common type is float: the operator is chosen for float,
      // while the resulting node has type int.
      a_type_ptr common = usual_arithmetic_conversion_type(target, right.type);
      if (!f_identical_types(right.type, common, 0))
        cast_operand(common, &right, true);
    }
    // After this step the right operand is (right, 0) in its own imaginary type, so multiplying by
    // it leaves zero in the object while the effects of the right operand are kept.
    if (token == tok_star_assign && is_imaginary_type(target) && is_imaginary_type(right.type)) {
      // The product of two imaginary values is real: the imaginary object gets zero, after
      // the right operand is evaluated.
      warning_at_pos(1050, &position);
      a_reference_record *references = right.references;
      a_source_position right_start = right.start_position;
      a_type_ptr right_type = right.type;
      a_constant zero;
      make_zero_constant_of_type(right_type, &zero);
      an_expr_node_ptr value = make_comma_node(make_node_from_operand(&right),
                                               make_constant_node(alloc_shareable_constant(&zero)));
      make_expression_operand(value, right_type, &right);
      right.references = references;
      right.start_position = right_start;
    }
    // The operator depends on the type in which the calculation is done: the wider imaginary type
    // for scaling, the target's type for pointers and shifts, and the common type otherwise. The
    // right operand has been cast by now, so the common type is derived from its converted type.
    op = which_binary_operator(
        token, imaginary_by_real ? imaginary_common
               : is_pointer_type(target)
                   ? target
                   : (token == tok_shift_left_assign || token == tok_shift_right_assign
                          ? target
                          : usual_arithmetic_conversion_type(target, right.type)));
    an_expr_operator_kind applied = compound_base_operator(op);
    if (misra2012_checking && applied != eok_none && right.kind != opk_error) {
      check_essential_operand(applied, left, false);
      check_essential_operand(applied, &right, true);
      check_essential_operand_pair(applied, left, &right, &position);
      // combined is a copy, because essential_type_of_compound_result adjusts it to describe the
      // result of the operation, while right itself is still needed for the assignment node.
      an_operand combined = right;
      essential_type_of_compound_result(op, left, &combined);
      note_bit_field_assignment_target(left);
      check_essential_assignment(target, &combined, combined.kind == opk_constant, &position);
    }
  }
  // This catches a simple assignment whose conversion failed in prep_assignment_operand. The
  // compound branch has already tested its right operand for errors.
  if (right.kind == opk_error) {
    make_error_operand(result);
    result->start_position = start;
    return;
  }
  if (compound && misra2012_checking && (token == tok_plus_assign || token == tok_minus_assign) &&
      is_pointer_type(target))
    report_misra2012_rule(18, 4);
  check_misra_assignment_target(left);
  modifying_lvalue(left, compound);
  // The reusable address is asked for before the left operand's node is turned into the target of
  // the operation. lvalue_address_once is tried only when there is none, and
  // designate_assigned_object receives both answers.
  an_expr_node_ptr object_address = reusable_lvalue_address(left);
  an_expr_node_ptr target_node;
  if (left->kind == opk_constant) {
    // A constant lvalue, as *(int *)16 gives, is held as its address. The node made from it is
    // typed as a pointer to the object so that it can be dereferenced like an address expression.
    target_node = make_node_for_constant(&left->value.constant);
    target_node->type = make_pointer_type(left->type, 0);
  } else {
    target_node = left->value.expr;
  }
  target_node = dereference_address_expr(target_node);
  target_node->type = left->type;
  a_boolean address_once = object_address == nullptr && lvalue_address_once(left, target_node);
  an_expr_node_ptr value = make_node_from_operand(&right);
  target_node->next = value;
  value->next = nullptr;
  make_expression_operand(make_operation_node(op, target, target_node), target, result);
  designate_assigned_object(result, left->type, object_address, address_once);
  result->references = append_to_chain(left->references, right.references);
  result->last_operator = eok_assignment_marker;
  result->flags_b |= OPB_HAS_EFFECT;
  finish_binary(left, result, prec_assignment);
  result->start_position = start;
}

static void assignment(an_operand *left, an_operand *result, a_boolean compound) {
  a_token_kind token = curr_token;
  a_source_position position = curr_token_pos;
  a_boolean refused = false;
  // An assignment is an error in a constant context, but the right operand is still scanned, so
  // the parser moves past the whole expression. The error operand is made after that.
  if (in_constant_context()) {
    error_at_pos(expr_context_kind() == eck_preprocessing ? 58 : 57, &position);
    refused = true;
  }
  get_token();
  an_operand right;
  right.flags_c = 0;
  scan_expr_full(&right, nullptr, prec_assignment, 0);
  a_source_position start = left->start_position;
  if (refused) {
    if (left->kind == opk_property)
      change_to_error_operand(left);
    make_error_operand(result);
    result->start_position = start;
    return;
  }
  if (left->kind == opk_property) {
    // For p.x = v the result starts as a copy of the property operand, and
    // resolve_property_operand receives the right operand as the value to store. The assignment
    // ends here without going through assign_operands.
    if (!compound) {
      *result = *left;
      resolve_property_operand(result, &right);
      result->flags_b |= OPB_HAS_EFFECT;
      result->start_position = start;
      return;
    }
    // "p.x op= v": put(t op= v) after t = get().
    a_property_update update;
    // The three steps must keep this order: begin_property_update prepares left, assign_operands
    // applies the compound operator to it and fills changed, and finish_property_update makes
    // result from that. If the first step fails, the other two are skipped and the result is an
    // error operand.
    if (!begin_property_update(left, &update)) {
      make_error_operand(result);
      result->start_position = start;
      return;
    }
    an_operand changed;
    changed.flags_c = 0;
    assign_operands(left, token, &position, &right, &changed, true);
    finish_property_update(&update, &changed, result);
    result->start_position = start;
    return;
  }
  assign_operands(left, token, &position, &right, result, compound);
}

void scan_simple_assignment_operator(an_operand *left, an_operand *result) {
  assignment(left, result, false);
}

void scan_compound_assignment_operator(an_operand *left, an_operand *result) {
  assignment(left, result, true);
}

// C++: (a, b) of an lvalue b designates b: the node ends in b's address.
static void make_lvalue_comma_operand(an_operand *left, an_operand *right, an_operand *result) {
  an_expr_node_ptr first = make_node_from_operand(left);
  an_expr_node_ptr address;
  if (right->kind == opk_constant) {
    a_constant object = right->value.constant;
    object.type = make_pointer_type(right->type, 0);
    address = make_node_for_constant(&object);
  } else {
    address = right->value.expr;
  }
  // The right operand's node is the address of its object, so it is typed as a pointer. The result
  // operand has the object's own type and the lvalue category, the form in which other lvalue
  // expressions are held here.
  address->type = make_pointer_type(right->type, 0);
  an_expr_node_ptr both = make_comma_node(first, address);
  both->flags2 |= ENF2_LVALUE_COMMA;
  a_reference_record *references = append_to_chain(left->references, right->references);
  make_expression_operand(both, right->type, result);
  result->value_category = vcat_lvalue;
  result->references = references;
}

// (a, b) as a value.
static void make_value_comma_operand(an_operand *left, an_operand *right, an_operand *result) {
  an_expr_node_ptr first = make_node_from_operand(left);
  an_expr_node_ptr second = make_node_from_operand(right);
  // Side effects in either operand are enough. The answer is stored together with the node it was
  // worked out for, so it can be matched to that node later.
  a_boolean effects = (left->kind == opk_expression ? operand_has_side_effects(left)
                                                    : expr_has_side_effects(first, nullptr)) ||
                      expr_has_side_effects(second, nullptr);
  a_reference_record *references = append_to_chain(left->references, right->references);
  make_expression_operand(make_comma_node(first, second), right->type, result);
  result->effects_known_expr = result->value.expr;
  result->effects_known = effects;
  result->references = references;
}

// In f().s with a static member s the member needs no object, but f() must still run, so the
// member is rewritten as (f(), s). Nothing changes when the object is null or has no side effects,
// when either operand is in error, or in a constant or unevaluated context. member must not be
// null.
void keep_object_of_static_member(an_operand *object, an_operand *member) {
  if (object == nullptr || object->kind == opk_error || member->kind == opk_error ||
      in_constant_context() || !operand_has_side_effects(object) ||
      (curr_expr_stack_entry != nullptr && !curr_expr_stack_entry->evaluated))
    return;
  // The object is evaluated for its effects only: an lvalue as its address, never loaded.
  an_operand evaluated = *object;
  if (evaluated.value_category == vcat_lvalue && !is_pointer_type(evaluated.type))
    take_address_of_lvalue(&evaluated);
  else
    do_operand_default_conversions(&evaluated);
  if (evaluated.kind == opk_error)
    return;
  // The references are dropped from the copy, so the chain joined by the comma builders holds just
  // the member's own.
  evaluated.references = nullptr;
  a_source_position start = object->start_position;
  an_operand value = *member;
  // An lvalue member stays an lvalue through the comma, so f().s = 1 still has an object to store
  // into. Arrays and bit-field selections take the value form instead.
  if (member->value_category == vcat_lvalue && !is_array_type(member->type) &&
      !operand_is_bit_field_selection(member)) {
    make_lvalue_comma_operand(&evaluated, &value, member);
  } else {
    // An array member is used through its first element's address.
    do_operand_default_conversions(&value);
    make_value_comma_operand(&evaluated, &value, member);
  }
  member->start_position = start;
}

void scan_comma_operator(an_operand *left, an_operand *result, int flags) {
  (void)flags;
  a_source_position position = curr_token_pos;
  a_boolean refused = false;
  an_expr_context_kind kind = expr_context_kind();
  // The comparison relies on the order of the context kinds: those up to eck_integral_constant
  // refuse the comma outright, while eck_general_constant goes on and is settled near the end of
  // the function.
  if (kind <= eck_integral_constant) {
    error_at_pos(kind == eck_preprocessing ? 58 : 60, &position);
    refused = true;
  }
  if (!refused && !in_constant_context()) {
    report_misra2004_rule_at_pos(12, 10, &position);
    report_misra2012_rule_at_pos(12, 3, &position);
  }
  get_token();
  an_operand right;
  right.flags_c = 0;
  scan_expr_full(&right, nullptr, prec_comma, 0);
  // C++: an operand of class or enumeration type may select an operator function.
  if (!refused && language_mode == lm_cplusplus && left->kind != opk_error && right.kind != opk_error &&
      check_for_operator_overloading(operator_kind_of_token(tok_comma), left, &right, &position,
                                     result)) {
    a_source_position start = left->start_position;
    finish_binary(left, result, prec_comma);
    result->start_position = start;
    return;
  }
  do_operand_default_conversions(left);
  if (!refused)
    check_discarded_value(left);
  // C++: the comma of an lvalue is an lvalue (the node then ends in the object's address; a
  // constant lvalue's is an object's address or an integer one, as "*(T *)0" gives).
  a_boolean lvalue_result = language_mode == lm_cplusplus && !refused && right.kind != opk_error &&
                            right.value_category == vcat_lvalue &&
                            (right.kind == opk_expression ||
                             (right.kind == opk_constant && (right.value.constant.kind == ck_address ||
                                                             right.value.constant.kind == ck_integer)));
  // The right operand's conversion has to wait until lvalue_result is known, because loading the
  // value would lose the object that the comma is to designate.
  if (!lvalue_result)
    do_operand_default_conversions(&right);
  a_source_position start = left->start_position;
  if (misra2004_checking && !refused) {
    // In a, b, c the left operand is itself a comma expression and is not checked again; its
    // last_operator was set at the end of this function.
    for (an_operand *operand : {left, &right})
      if (operand->last_operator != eok_comma)
        misra2004_check_precedence_operand(operand, eok_comma, nullptr);
  }
  if (refused || left->kind == opk_error || right.kind == opk_error) {
    make_error_operand(result);
  } else if (lvalue_result && !in_constant_context()) {
    make_lvalue_comma_operand(left, &right, result);
  } else if (left->kind == opk_constant && right.kind == opk_constant &&
             kind == eck_general_constant) {
    *result = right;
    // In a general constant context the comma of two constants, such as (1, 2), takes the right
    // value 2, but the constant is marked as not being a constant expression.
    result->value.constant.non_constant_expression = 1;
  } else if (in_constant_context() && value_needed()) {
    // In a constant context whose value is needed, the remaining combinations are errors. Where
    // the value is not needed, the comma is built as an ordinary value below.
    error_at_pos(28, &position);
    make_error_operand(result);
  } else {
    make_value_comma_operand(left, &right, result);
  }
  finish_binary(left, result, prec_comma);
  result->start_position = start;
  result->last_operator = eok_comma;
}

// C++ ".*" and "->*": the object (a class lvalue, or a pointer to one) and a pointer to a
// member of its class or of a base; a data member gives the member's lvalue.
void scan_pm_selection_operator(an_operand *left, an_operand *result) {
  a_binary_frame frame;
  a_boolean arrow = curr_token == tok_arrow_star;
  start_binary(prec_pm_selection, left, &frame);
  // C++ lets ->* be overloaded but not .*, so the lookup is made for the arrow form only.
  if (arrow && overloaded_binary_operator(left, &frame, result, prec_pm_selection))
    return;
  an_operand *right = &frame.right;
  // For ->* the left operand becomes a pointer value. For .* it is not loaded, because its address
  // is taken further down.
  if (arrow)
    do_operand_default_conversions(left);
  else
    do_operand_conversions(left, DOC_NO_LVALUE_TO_RVALUE);
  do_operand_default_conversions(right);
  a_type_ptr object = nullptr;
  if (left->kind != opk_error) {
    if (arrow) {
      if (is_pointer_type(left->type) && is_class_struct_union_type(type_pointed_to(left->type)))
        object = type_pointed_to(left->type);
      else
        error_operand_with_message(153, left);
    } else if (is_class_struct_union_type(left->type)) {
      object = left->type;
    } else {
      error_operand_with_message(131, left);
    }
  }
  a_type_ptr member_class = nullptr, member_type = nullptr;
  if (right->kind != opk_error) {
    a_type_ptr pm = f_skip_typerefs(right->type);
    if (pm->kind != tk_ptr_to_member) {
      error_operand_with_message(380, right);
    } else {
      member_class = pm->variant.ptr_to_member.class_type;
      member_type = pm->variant.ptr_to_member.member_type;
    }
  }
  if (object != nullptr && member_class != nullptr) {
    // Both classes are stripped of typedefs and qualifiers, so that comparing the two pointers
    // compares the classes themselves. When they are equal, base stays null and no test of the
    // derivation applies.
    a_type_ptr from = f_skip_typerefs(unqualified_type(f_skip_typerefs(object)));
    a_type_ptr to = f_skip_typerefs(unqualified_type(f_skip_typerefs(member_class)));
    a_base_class_ptr base = from != to ? find_base_class_of(from, to) : nullptr;
    // Three tests follow in order: the classes are unrelated, the base is ambiguous, or the base
    // is not accessible. Each sets object to null, which leads to the common error exit below,
    // where operands already in error arrive too.
    if (from != to && base == nullptr) {
      error_at_pos(521, &frame.position);
      object = nullptr;
    } else if (base != nullptr && base->duplicate_indirect) {
      // The member's class is held twice: no one subobject to select from.
      error_at_pos_with_type(286, &frame.position, member_class);
      object = nullptr;
    } else if (base != nullptr && !derivation_is_accessible(from, to)) {
      error_at_pos_with_type(269, &frame.position, member_class);
      object = nullptr;
    }
  }
  if (object == nullptr || member_class == nullptr) {
    make_error_operand(result);
    finish_binary(left, result, prec_pm_selection);
    return;
  }
  // ".*" on a class rvalue (a call's result) selects an rvalue.
  a_boolean rvalue_object = !arrow && left->value_category != vcat_lvalue;
  // rvalue_object has been read first, since the category tested there describes the object and
  // not its address. From here on .* and ->* share one path, both with a pointer to the object.
  if (!arrow)
    take_address_of_lvalue(left);
  an_expr_node_ptr pointer = make_node_from_operand(left);
  a_type_ptr to = f_skip_typerefs(unqualified_type(f_skip_typerefs(member_class)));
  // If the member belongs to a base, the pointer is first converted to that base, because a
  // pointer to member is relative to the class it names. With B derived from A, a B * used with an
  // int A::* becomes an A *.
  if (f_skip_typerefs(unqualified_type(f_skip_typerefs(object))) != to)
    pointer = make_operation_node(eok_base_class_cast, make_pointer_type(member_class, 0), pointer);
  if (is_routine_type(member_type)) {
    // A member function bound to its object: only a call may follow.
    an_operand *bound = static_cast<an_operand *>(alloc_general(sizeof(an_operand)));
    // The bound object is allocated and not a local, since result keeps a pointer to it after this
    // function returns. The result itself holds the member function pointer, with the category
    // vcat_function.
    make_expression_operand(pointer, pointer->type, bound);
    a_source_position start = left->start_position;
    make_expression_operand(make_node_from_operand(right), right->type, result);
    result->value_category = vcat_function;
    result->bound_function_object = bound;
    result->start_position = start;
    cpp_entities_declared = true;
    finish_binary(left, result, prec_pm_selection);
    return;
  }
  pointer->next = make_node_from_operand(right);
  // The object's const and volatile are added to the member's type: for a const object and an int
  // A::* the selected member is const int. Without this a store into a const object would look
  // permitted.
  a_type_qualifier_set q = get_type_qualifiers(object, false) & TQ_CV;
  a_type_ptr type = q != 0 ? f_make_qualified_type(member_type, q) : member_type;
  an_expr_node_ptr node = make_operation_node(eok_pm_field, make_pointer_type(type, 0), pointer);
  make_expression_operand(node, type, result);
  result->value_category = vcat_lvalue;
  // A member of a class rvalue that is not itself a class is loaded at once and becomes an rvalue,
  // so it cannot be assigned to. A member of class type keeps the lvalue category set just above.
  if (rvalue_object && !is_class_struct_union_type(type))
    conv_lvalue_to_rvalue(result);
  cpp_entities_declared = true;
  finish_binary(left, result, prec_pm_selection);
}
