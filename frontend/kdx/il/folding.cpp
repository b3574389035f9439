// Folding of unary and binary operators on constant operands and the rule that turns a
// failed or doubtful fold into an error, a warning or a run-time operation.
#include "folding.h"
#include "misra.h"

#include <cstring>

#include "const_ints.h"
#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "fixed_pt.h"
#include "float_pt.h"
#include "il_alloc.h"
#include "target.h"
#include "types.h"

// Target settings of shifts that the target model does not hold yet.
a_boolean targ_right_shift_is_arithmetic = true;
// Read by fold_shift for oversized counts in Microsoft mode. When true, the count is taken modulo
// the width, so 35 on a 32-bit operand shifts by 3; when false, such a count shifts by the full
// width.
a_boolean targ_shift_count_is_reduced = false;

// Floating division by zero is allowed in constants except in Microsoft mode.
a_boolean float_division_by_zero_allowed(void) {
  // When this is false, real and complex divisions test the divisor themselves and note message 39
  // instead of dividing.
  return !microsoft;
}

namespace {

typedef a_large_integer LI;

// Integer kind, width and signedness of an integer type.
void get_integer_attributes(a_type_ptr type, an_integer_kind *kind, int *width,
                            a_boolean *is_signed) {
  // Typerefs are stripped first, so a typedef of an integer type is accepted; a type that is still
  // not tk_integer is an internal error, so callers must have settled the type class.
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind != tk_integer)
    internal_error("get_integer_attributes: not integral type");
  *kind = t->variant.integer.int_kind;
  *width = integer_kind_bits(*kind);
  // The width serves later as a mask size and as a modulus, and zero would break both uses.
  if (*width == 0)
    internal_error("get_integer_attributes: zero-sized integer");
  *is_signed = int_kind_is_signed[*kind] != 0;
}

// Unlike get_integer_attributes, this accepts a type of any class and answers false for one that
// is not an integer.
a_boolean type_is_signed_integer(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_integer && int_kind_is_signed[t->variant.integer.int_kind] != 0;
}

// Reads the floating variant of the type without testing the type's kind, so it may only be called
// for a constant known to have a floating, imaginary or complex type.
a_float_kind float_kind_of(a_constant_ptr c) {
  return f_skip_typerefs(c->type)->variant.floating.float_kind;
}

// Stores a small integer, in practice a truth value, without fitting it to the type. The type must
// already be set on the result: it is saved here and put back after clear_constant.
void set_int_result(a_constant_ptr result, int value) {
  a_type_ptr type = result->type;
  clear_constant(result, ck_integer);
  result->type = type;
  large_int_from_signed(&result->variant.integer_value, value);
}

// Turns a three-way comparison code into a truth value. The index is the operator's distance from
// the first of its family, so each family of enumerators must run eq, ne, gt, lt, ge, le without
// gaps. For example, eok_ge - eok_eq is 4, which tests rc >= 0.
int comparison_result(int op_index, int rc) {
  switch (op_index) {
  case 0:
    return rc == 0;
  case 1:
    return rc != 0;
  case 2:
    return rc > 0;
  case 3:
    return rc < 0;
  case 4:
    return rc >= 0;
  default:
    return rc <= 0;
  }
}

int strict_mode_severity(void) {
  return strict_severity;
}

// Sets a message unless one is pending.
void note_message(int *message, int *severity, int n, int s) {
  // Zero means that nothing is pending. Because the first message wins, a folder must note the
  // specific cause first: a division by zero noted as 39 is not replaced by a range message found
  // while fitting the value.
  if (*message == 0) {
    *message = n;
    *severity = s;
  }
}

// Works in two stages: the operation runs on large integers with the signedness of the left
// operand, then the value is fitted to the result type. Each stage can find an overflow of its
// own.
void fold_integer_arithmetic(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                             a_constant_ptr result, int *message, int *severity) {
  a_boolean is_signed = type_is_signed_integer(left->type);
  // The large-integer routines leave their result in the first argument, so they work on a copy
  // and the left operand stays intact.
  LI value = left->variant.integer_value;
  const LI *r = &right->variant.integer_value;
  a_boolean error = false;
  switch (op) {
  case eok_add:
    large_int_add(&value, r, is_signed, &error);
    break;
  case eok_subtract:
    large_int_subtract(&value, r, is_signed, &error);
    break;
  case eok_multiply:
    large_int_multiply(&value, r, is_signed, &error);
    break;
  case eok_divide:
  case eok_remainder:
    if (op == eok_divide) {
      large_int_divide(&value, r, is_signed, &error);
    } else {
      large_int_remainder(&value, r, is_signed, &error);
    }
    // A zero divisor has its own message, 39 for division and 179 for remainder. Clearing the flag
    // keeps the case out of the overflow handling below; a division error with a nonzero divisor
    // still goes there.
    if (error && large_int_is_zero(r)) {
      note_message(message, severity, op == eok_divide ? 39 : 179, es_error);
      error = false;
    }
    break;
  default:
    internal_error("fold_integer_arithmetic: bad operator");
  }
  // Signed overflow takes the strict-mode severity. Unsigned overflow carries the special
  // wrap-around severity, which report_folding_diagnostic turns into MISRA reports and not into an
  // ordinary diagnostic.
  if (error) {
    if (is_signed) {
      note_message(message, severity, 61, strict_mode_severity());
    } else {
      note_message(message, severity, fold_wrap_around_message, fold_wrap_around_severity);
    }
  }
  // The overflow check is requested only for a signed result type; for an unsigned one the fitting
  // notes the wrap-around by itself.
  fit_integer_value_to_type(&value, result, type_is_signed_integer(result->type), false, message,
                            severity);
}

// The count is checked against the left operand's type first, and that outcome decides whether the
// value is shifted, shifted with a warning, or left unshifted because of an error.
void fold_shift(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                a_constant_ptr result, int *message, int *severity) {
  int count_message;
  check_shift_count(right, left->type, &count_message);
  an_integer_kind kind;
  int width;
  a_boolean is_signed;
  get_integer_attributes(left->type, &kind, &width, &is_signed);
  LI value = left->variant.integer_value;
  a_boolean count_in_range = count_message == 0;
  unsigned count = 0;
  int extra_shift = 0;
  if (count_message == 62) {
    note_message(message, severity, 62, es_error);
  } else if (count_message == 63) {
    // An oversized count is only a warning here and still gives a value; in the other modes it is
    // an error and the shift below is skipped.
    if (microsoft && target_family != tf_vt) {
      note_message(message, severity, 63, es_warning);
      a_boolean e;
      unsigned n = integer_constant_to_unsigned(right, &e);
      // A count that does not convert to unsigned is replaced by the width, which the reduction
      // below turns into a shift by 0.
      if (e)
        n = unsigned(width);
      if (targ_shift_count_is_reduced) {
        count = n % unsigned(width);
      } else {
        // The shift is done as width - 1 and then 1 more, so the total is the width whatever the
        // count was. A count of 40 on a 32-bit operand shifts by 31 and 1: an arithmetic right
        // shift of -8 ends as -1.
        count = unsigned(width - 1);
        extra_shift = 1;
      }
    } else {
      note_message(message, severity, 63, es_error);
    }
  } else {
    a_boolean e;
    // The count has passed the check, so it is not negative and is below the operand's size in
    // bits; the conversion flag therefore needs no test.
    count = integer_constant_to_unsigned(right, &e);
  }
  // A pending warning does not stop the shift, but an error does, and the unshifted value is then
  // fitted only to leave a well-formed integer constant in the result.
  if (*message == 0 || *severity < es_discretionary_error) {
    if (op == eok_shiftl) {
      a_boolean lost;
      large_int_shift_left(&value, count, &lost);
      if (extra_shift)
        large_int_shift_left(&value, 1, nullptr);
      // This applies only to unsigned operands with a valid count; an oversized count has already
      // been given its own message.
      if ((misra2004_checking || misra2012_checking) && count_in_range && lost && !is_signed) {
        note_message(message, severity, fold_wrap_around_message, fold_wrap_around_severity);
      }
    } else {
      // A negative value has sign bits above the type's width, and a logical shift would bring
      // them down into the result. Masking removes them: an 8-bit -2 becomes 0xFE, and shifting by
      // 1 then gives 0x7F.
      if (is_signed && !targ_right_shift_is_arithmetic) {
        LI mask;
        large_int_low_bits_mask(&mask, width);
        large_int_and(&value, &mask);
      }
      large_int_shift_right(&value, count, is_signed, targ_right_shift_is_arithmetic);
      if (extra_shift)
        large_int_shift_right(&value, 1, is_signed, targ_right_shift_is_arithmetic);
    }
  }
  // Shifts report no overflow when the value is fitted.
  int fit_message = 0, fit_severity = 0;
  fit_integer_value_to_type(&value, result, false, false, &fit_message, &fit_severity);
}

// The value is stored without fitting: two operands sign-extended from the same width combine into
// a value that is sign-extended too. The default case stands for xor, so the caller must pass only
// the three bitwise operators.
void fold_bitwise(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                  a_constant_ptr result) {
  LI value = left->variant.integer_value;
  switch (op) {
  case eok_and:
    large_int_and(&value, &right->variant.integer_value);
    break;
  case eok_or:
    large_int_or(&value, &right->variant.integer_value);
    break;
  default:
    large_int_xor(&value, &right->variant.integer_value);
    break;
  }
  a_type_ptr type = result->type;
  clear_constant(result, ck_integer);
  result->type = type;
  result->variant.integer_value = value;
  // The mark outlives this fold: fit_integer_value_to_type preserves it on a result that already
  // has it, and the negation in unary_operation consults it in K&R mode.
  result->bit_pattern = true;
}

// Floating arithmetic on real and imaginary operands.
void fold_float_arithmetic(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                           a_constant_ptr result, int *message, int *severity,
                           a_boolean *not_finite) {
  // Sums keep the common kind of their operands. Products and quotients are imaginary when exactly
  // one operand is, so 6i / 2i gives the real 3. Imaginary times imaginary and real divided by
  // imaginary need a sign change and have their own operators in fold_complex.
  a_constant_kind result_kind;
  if (op == eok_fadd || op == eok_fsubtract) {
    if (left->kind != right->kind)
      internal_error("fold_float_arithmetic: operand kinds differ");
    result_kind = left->kind;
  } else {
    result_kind =
        (left->kind == ck_imaginary) != (right->kind == ck_imaginary) ? ck_imaginary : ck_float;
  }
  // The left operand's kind is used for both operands and for the result, so the two must already
  // have been converted to the same floating kind.
  a_float_kind kind = float_kind_of(left);
  a_type_ptr type = result->type;
  // The result is cleared before the operand values are read, which works only because
  // binary_operation passes copies of the operands and never the result itself.
  clear_constant(result, result_kind);
  result->type = type;
  const a_float_value *a = &left->variant.float_value, *b = &right->variant.float_value;
  a_float_value *r = &result->variant.float_value;
  a_boolean error = false;
  // Returning here leaves the result as a cleared constant with no quotient; the pending error
  // then makes the caller either replace it with an error constant or leave the operation
  // unfolded.
  if (op == eok_fdivide && float_value_is_zero(kind, b) && !float_division_by_zero_allowed()) {
    note_message(message, severity, 39, es_error);
    return;
  }
  switch (op) {
  case eok_fadd:
    float_value_add(kind, a, b, r, &error, not_finite);
    break;
  case eok_fsubtract:
    float_value_subtract(kind, a, b, r, &error, not_finite);
    break;
  case eok_fmultiply:
    float_value_multiply(kind, a, b, r, &error, not_finite);
    break;
  default:
    float_value_divide(kind, a, b, r, &error, not_finite);
    break;
  }
  if (error)
    note_message(message, severity, 222, es_error);
}

// One step of complex arithmetic; errors and non-finite flags accumulate.
struct a_complex_step {
  a_float_kind kind;
  a_boolean error;
  a_boolean not_finite;
};

// The codes are 0 add, 1 subtract, 2 multiply and 3 divide. Returning by value lets steps be
// nested as arguments, whose evaluation order C++ leaves open; that does no harm, as the flags are
// only ever or-ed into the shared state.
a_float_value cstep(a_complex_step &s, int op, const a_float_value &a, const a_float_value &b) {
  a_float_value r;
  a_boolean e = false, nf = false;
  switch (op) {
  case 0:
    float_value_add(s.kind, &a, &b, &r, &e, &nf);
    break;
  case 1:
    float_value_subtract(s.kind, &a, &b, &r, &e, &nf);
    break;
  case 2:
    float_value_multiply(s.kind, &a, &b, &r, &e, &nf);
    break;
  default:
    float_value_divide(s.kind, &a, &b, &r, &e, &nf);
    break;
  }
  s.error |= e;
  s.not_finite |= nf;
  return r;
}

a_float_value cneg(a_complex_step &s, const a_float_value &a) {
  a_float_value r;
  a_boolean e = false, nf = false;
  float_value_negate(s.kind, &a, &r, &e, &nf);
  s.error |= e;
  s.not_finite |= nf;
  return r;
}

// Real and imaginary parts of a real, imaginary or complex operand.
void complex_parts(a_constant_ptr c, a_float_value *re, a_float_value *im) {
  // With all eight bytes zero the value reads as +0 both as a binary32 and as a binary64, so no
  // kind is needed to build the missing part.
  a_float_value zero;
  set_float_value_bits64(&zero, 0);
  if (c->kind == ck_complex) {
    *re = c->variant.complex_value[0];
    *im = c->variant.complex_value[1];
  } else if (c->kind == ck_imaginary) {
    *re = zero;
    *im = c->variant.float_value;
  } else {
    *re = c->variant.float_value;
    *im = zero;
  }
}

// The result is cleared before the two parts are copied in, so neither reference may point into
// the result. Callers pass temporaries or values from the operand copies.
void make_complex_result(a_constant_ptr result, const a_float_value &re, const a_float_value &im) {
  a_type_ptr type = result->type;
  clear_constant(result, ck_complex);
  result->type = type;
  result->variant.complex_value[0] = re;
  result->variant.complex_value[1] = im;
}

// The same restriction holds here: the value must not live inside the result, which is cleared
// first.
void make_float_result(a_constant_ptr result, a_constant_kind kind, const a_float_value &v) {
  a_type_ptr type = result->type;
  clear_constant(result, kind);
  result->type = type;
  result->variant.float_value = v;
}

// Both operands are split into parts, a + bi on the left and c + di on the right, and each formula
// is built from cstep and cneg calls that share one state. Its flags are turned into a message and
// a not-finite mark once, at the end.
void fold_complex(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                  a_constant_ptr result, int *message, int *severity, a_boolean *not_finite) {
  a_complex_step s = {float_kind_of(left), false, false};
  a_float_value a, b, c, d;
  complex_parts(left, &a, &b);
  complex_parts(right, &c, &d);
  switch (op) {
  case eok_cadd:
    make_complex_result(result, cstep(s, 0, a, c), cstep(s, 0, b, d));
    break;
  case eok_csubtract:
    make_complex_result(result, cstep(s, 1, a, c), cstep(s, 1, b, d));
    break;
  // The product is (ac - bd) + (ad + bc)i. For (1 + 2i)(3 + 4i) the real part is 3 - 8 = -5 and
  // the imaginary part is 4 + 6 = 10.
  case eok_cmultiply: {
    a_float_value re = cstep(s, 1, cstep(s, 2, a, c), cstep(s, 2, b, d));
    a_float_value im = cstep(s, 0, cstep(s, 2, a, d), cstep(s, 2, b, c));
    make_complex_result(result, re, im);
    break;
  }
  // The quotient is taken over cc + dd: real part ac + bd, imaginary part bc - ad. For (1 + 2i) /
  // (3 + 4i) the denominator is 25 and the parts are 11 / 25 = 0.44 and 2 / 25 = 0.08.
  case eok_cdivide: {
    a_float_value denominator = cstep(s, 0, cstep(s, 2, c, c), cstep(s, 2, d, d));
    if (float_value_is_zero(s.kind, &denominator) && !float_division_by_zero_allowed()) {
      note_message(message, severity, 39, es_error);
      return;
    }
    a_float_value re = cstep(s, 0, cstep(s, 2, a, c), cstep(s, 2, b, d));
    a_float_value im = cstep(s, 1, cstep(s, 2, b, c), cstep(s, 2, a, d));
    make_complex_result(result, cstep(s, 3, re, denominator), cstep(s, 3, im, denominator));
    break;
  }
  case eok_ceq:
  // Operands are equal only if both parts are. An unordered part counts as a difference, so with a
  // NaN in either operand eok_ceq gives 0 and eok_cne gives 1, and the fold is also marked as not
  // finite.
  case eok_cne: {
    a_boolean unordered_re, unordered_im;
    int rc_re = float_value_compare(s.kind, &a, &c, &unordered_re);
    int rc_im = float_value_compare(s.kind, &b, &d, &unordered_im);
    a_boolean differ = rc_re != 0 || unordered_re || rc_im != 0 || unordered_im;
    if (unordered_re || unordered_im)
      s.not_finite = true;
    set_int_result(result, op == eok_ceq ? !differ : differ);
    break;
  }
  // The square of i is -1, so the product of the two values is negated: 2i * 3i gives the real -6.
  case eok_imag_multiply_imag:
    make_float_result(result, ck_float,
                      cneg(s, cstep(s, 2, left->variant.float_value, right->variant.float_value)));
    break;
  // Dividing by i equals multiplying by -i, so 6 / 2i gives -3i. The operands are used directly
  // and not through the split parts.
  case eok_real_divide_imag:
    if (float_value_is_zero(s.kind, &right->variant.float_value) &&
        !float_division_by_zero_allowed()) {
      note_message(message, severity, 39, es_error);
      return;
    }
    make_float_result(result, ck_imaginary,
                      cneg(s, cstep(s, 3, left->variant.float_value, right->variant.float_value)));
    break;
  // Nothing is computed here: the real operand becomes the first part and the imaginary operand
  // the second. The mixed subtractions below do the same but negate the right operand.
  case eok_real_add_imag:
    make_complex_result(result, left->variant.float_value, right->variant.float_value);
    break;
  case eok_imag_add_real:
    make_complex_result(result, right->variant.float_value, left->variant.float_value);
    break;
  case eok_real_subtract_imag:
    make_complex_result(result, left->variant.float_value, cneg(s, right->variant.float_value));
    break;
  case eok_imag_subtract_real:
    make_complex_result(result, cneg(s, right->variant.float_value), left->variant.float_value);
    break;
  default:
    internal_error("fold_complex: bad operator");
  }
  // A failure in any step gives one message for the whole operation, however many steps failed.
  if (s.error)
    note_message(message, severity, 1047, es_error);
  *not_finite |= s.not_finite;
}

void fold_fixed_point(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                      a_constant_ptr result, int *message, int *severity, a_boolean *not_folded) {
  a_boolean not_convertible = false, overflow = false;
  // The range test and the index both depend on the six fixed-point comparison enumerators being
  // adjacent and in the order comparison_result expects.
  if (op >= eok_fixed_eq && op <= eok_fixed_le) {
    set_int_result(result, comparison_result(op - eok_fixed_eq, fixed_point_compare(left, right)));
    return;
  }
  // The right operand of a shift is an integer constant, not a fixed-point one. A bad count is an
  // error in every mode here, with no Microsoft exception as in fold_shift.
  if (op == eok_fixed_shiftl || op == eok_fixed_shiftr) {
    int count_message;
    check_shift_count(right, left->type, &count_message);
    if (count_message != 0) {
      note_message(message, severity, count_message, es_error);
      return;
    }
    a_boolean e;
    int count = integer_constant_to_int(right, &e);
    fixed_point_shift(left, count, result, op == eok_fixed_shiftr, &overflow);
    // Overflow in a shift is an error, while the same message for the arithmetic operators below
    // is only a warning, so their value can still be used.
    if (overflow)
      note_message(message, severity, 1319, es_error);
    return;
  }
  switch (op) {
  case eok_fixed_add:
    fixed_point_add(left, right, result, &not_convertible, &overflow);
    break;
  case eok_fixed_subtract:
    fixed_point_subtract(left, right, result, &not_convertible, &overflow);
    break;
  case eok_fixed_multiply:
    fixed_point_multiply(left, right, result, &not_convertible, &overflow);
    break;
  default:
    // The divisor is tested before the division routine is called, and the result is left without
    // a quotient.
    if (is_zero_constant(right)) {
      note_message(message, severity, 39, es_error);
      return;
    }
    fixed_point_divide(left, right, result, &not_convertible, &overflow);
    break;
  }
  // Once the operation is marked as not folded, binary_operation returns before reporting, so an
  // overflow noted alongside is dropped.
  if (not_convertible)
    *not_folded = true;
  if (overflow)
    note_message(message, severity, 1319, es_warning);
}

// The logical operators and the truth of operands.
void fold_logical(an_expr_operator_kind op, a_constant_ptr left, a_constant_ptr right,
                  a_constant_ptr result, a_boolean *not_folded) {
  // The left operand is always needed. If its truth is unknown the fold is given up, even when the
  // right operand alone would decide the result.
  if (!constant_truth_value_is_known(left)) {
    *not_folded = true;
    return;
  }
  a_boolean left_true = !is_false_constant(left);
  // A false left operand settles && and a true one settles ||, and the right operand is not
  // examined. So 0 && &x folds to 0 although the truth of &x is not known. The short_circuit mark
  // records that the result came about this way.
  if (op == eok_land ? !left_true : left_true) {
    set_int_result(result, left_true ? 1 : 0);
    result->short_circuit = true;
    return;
  }
  if (!constant_truth_value_is_known(right)) {
    *not_folded = true;
    return;
  }
  // The left operand has not settled the result, so for both operators it is simply the truth of
  // the right one.
  set_int_result(result, is_false_constant(right) ? 0 : 1);
}

// Matches constants such as (long)&x: still an address, but with an integer type given by a cast.
// They have no integer value to read, so they must be caught before the integer folders see them.
a_boolean address_cast_to_integer(a_constant_ptr c) {
  return c->kind == ck_address && c->is_cast && f_skip_typerefs(c->type)->kind == tk_integer;
}

// Must stay in step with the switch in binary_operation: an operator missing here is an internal
// error on entry, and one listed here without a case there reaches that switch's default.
a_boolean is_binary_folded_operator(an_expr_operator_kind op) {
  switch (op) {
  case eok_add:
  case eok_subtract:
  case eok_multiply:
  case eok_divide:
  case eok_eq:
  case eok_ne:
  case eok_gt:
  case eok_lt:
  case eok_ge:
  case eok_le:
  case eok_fixed_add:
  case eok_fixed_subtract:
  case eok_fixed_multiply:
  case eok_fixed_divide:
  case eok_fixed_shiftl:
  case eok_fixed_shiftr:
  case eok_fixed_eq:
  case eok_fixed_ne:
  case eok_fixed_gt:
  case eok_fixed_lt:
  case eok_fixed_ge:
  case eok_fixed_le:
  case eok_fadd:
  case eok_fsubtract:
  case eok_fmultiply:
  case eok_fdivide:
  case eok_feq:
  case eok_fne:
  case eok_fgt:
  case eok_flt:
  case eok_fge:
  case eok_fle:
  case eok_padd:
  case eok_psubtract:
  case eok_cadd:
  case eok_csubtract:
  case eok_cmultiply:
  case eok_cdivide:
  case eok_ceq:
  case eok_cne:
  case eok_imag_multiply_imag:
  case eok_real_divide_imag:
  case eok_real_add_imag:
  case eok_imag_add_real:
  case eok_real_subtract_imag:
  case eok_imag_subtract_real:
  case eok_remainder:
  case eok_subscript_add:
  case eok_pdiff:
  case eok_peq:
  case eok_pne:
  case eok_pgt:
  case eok_plt:
  case eok_pge:
  case eok_ple:
  case eok_pm_eq:
  case eok_pm_ne:
  case eok_shiftl:
  case eok_shiftr:
  case eok_and:
  case eok_or:
  case eok_xor:
  case eok_land:
  case eok_lor:
    return true;
  default:
    return false;
  }
}

// Pointer-to-member comparison.
int ptr_to_member_equal(a_constant_ptr a, a_constant_ptr b) {
  // Null pointers are settled before the variant is looked at: two nulls are equal, and a null
  // never equals a non-null.
  if (a->null_ptr_to_member || b->null_ptr_to_member) {
    return a->null_ptr_to_member && b->null_ptr_to_member;
  }
  // Bit 2 of the flags tells a member routine from a data member, and thus which variant field may
  // be read.
  a_boolean a_routine = (a->variant.ptr_to_member.flags & 2) != 0;
  a_boolean b_routine = (b->variant.ptr_to_member.flags & 2) != 0;
  if (a_routine != b_routine)
    return 0;
  if (a_routine)
    return a->variant.ptr_to_member.member_routine == b->variant.ptr_to_member.member_routine;
  if (a->variant.ptr_to_member.member == b->variant.ptr_to_member.member)
    return 1;
  // Different fields still compare equal when they occupy the same place, such as two ordinary
  // members of one union, both at offset 0. Bit-fields must also agree in their bit offset.
  a_field_ptr fa = static_cast<a_field_ptr>(a->variant.ptr_to_member.member);
  a_field_ptr fb = static_cast<a_field_ptr>(b->variant.ptr_to_member.member);
  return fa != nullptr && fb != nullptr && fa->offset == fb->offset &&
         fa->is_bit_field == fb->is_bit_field && fa->bit_offset == fb->bit_offset;
}

// The non-constant-expression mark of a result from its operands.
a_boolean operand_makes_non_constant(a_constant_ptr c) {
  // Only an unmarked integer constant without a cast leaves the result unmarked. So 1.0 < 2.0
  // folds to the integer 1 but is still marked, because its operands are floating.
  return c->non_constant_expression || c->kind != ck_integer || c->is_cast;
}

} // namespace

// ---------------------------------------------------------------------------

void check_shift_count(a_constant_ptr count, a_type_ptr operand_type, int *message) {
  *message = 0;
  // Callers must have made sure that the count is an integer constant; a count of another kind is
  // an internal error, not a diagnostic.
  if (count->kind != ck_integer)
    internal_error("check_shift_count: shift count not ck_integer");
  a_type_ptr t = f_skip_typerefs(operand_type);
  if (t->kind != tk_integer && t->kind != tk_fixed_point) {
    internal_error("check_shift_count: operand_type not integer");
  }
  if (t->size == 0)
    internal_error("check_shift_count: integer type has size 0");
  // The sign is tested first, since a negative count has its own message. The limit is the
  // operand's storage size in bits: for 4 bytes of 8 bits, -1 gives 62, 32 gives 63 and 31 is
  // accepted.
  if (large_int_is_negative(&count->variant.integer_value, integer_constant_is_signed(count))) {
    *message = 62;
  } else if (compare_integer_constant_with_unsigned(count, unsigned(t->size) *
                                                               unsigned(targ_char_bit)) >= 0) {
    *message = 63;
  }
}

// Must be asked before is_false_constant, which treats an unknown truth value as an internal
// error.
a_boolean constant_truth_value_is_known(a_constant_ptr c) {
  if (c->kind == ck_template_param)
    return false;
  if (c->kind == ck_address) {
    // No variable or routine carries a known-non-null mark in the IL: their addresses
    // may be null (weak definitions), so their truth is left to run time.
    if (c->variant.address.kind == abk_routine || c->variant.address.kind == abk_variable) {
      return false;
    }
    // Addresses of the remaining kinds count as known, and is_false_constant then takes them as
    // true.
    return true;
  }
  return true;
}

// Precondition: the truth value is known. An address that gets past the check is therefore
// non-null, and the answer for it is false.
a_boolean is_false_constant(a_constant_ptr c) {
  if (!constant_truth_value_is_known(c))
    internal_error("is_false_constant: link-time constant");
  if (c->kind == ck_address)
    return false;
  if (c->kind == ck_ptr_to_member)
    return c->null_ptr_to_member;
  if (c->kind == ck_integer && c->is_cast)
    return large_int_is_zero(&c->variant.integer_value);
  return is_zero_constant(c);
}

// Only relabels the constant: the value is neither converted nor fitted to the new type. The
// is_cast mark matters elsewhere, as it makes results non-constant expressions and identifies
// addresses cast to integers.
void force_constant_type(a_constant_ptr constant, a_type_ptr type) {
  constant->type = type;
  constant->is_cast = true;
  clear_source_corresp(&constant->source_corresp);
}

// Brings a large integer into the range of the result's type, which must already be set on the
// result. An out-of-range value is either clamped or reduced to the type's width, and a message is
// noted unless the type is signed and no check was asked for.
void fit_integer_value_to_type(const a_large_integer *value, a_constant_ptr result,
                               a_boolean check_overflow, a_boolean saturate, int *message,
                               int *severity) {
  an_integer_kind kind;
  int width;
  a_boolean is_signed;
  get_integer_attributes(result->type, &kind, &width, &is_signed);
  a_type_ptr type = result->type;
  // Clearing the constant would lose this mark, so a caller that sets it on the result beforehand,
  // as the unsigned negation does, finds it kept.
  a_boolean keep_bit_pattern = result->kind == ck_integer && result->bit_pattern;
  clear_constant(result, ck_integer);
  result->type = type;
  result->bit_pattern = keep_bit_pattern;
  // The value is read after the result has been cleared, so the pointer must not refer to the
  // result's own integer value.
  LI v = *value;
  // The value is read with the signedness of the target type. For an unsigned type, a large
  // integer with all bits set, as from ~0, is thus huge and not -1; it counts as above the maximum
  // and is masked to the type's width.
  a_boolean above = large_int_compare(&v, is_signed, &integer_kind_max_value[kind], is_signed) > 0;
  a_boolean below = large_int_compare(&v, is_signed, &integer_kind_min_value[kind], is_signed) < 0;
  if (above || below) {
    if (check_overflow) {
      note_message(message, severity, 61, strict_mode_severity());
    } else if (!is_signed) {
      note_message(message, severity, fold_wrap_around_message, fold_wrap_around_severity);
    }
    if (saturate) {
      v = above ? integer_kind_max_value[kind] : integer_kind_min_value[kind];
    } else {
      // Keeping the low bits gives the value modulo 2^width. For a signed 8-bit type, 200 exceeds
      // 127, the mask keeps 0xC8, and the sign extension below turns that into -56; with
      // saturation the result would be 127.
      LI mask;
      large_int_low_bits_mask(&mask, width);
      large_int_and(&v, &mask);
    }
  }
  // The upper words must repeat the sign bit, because comparisons and later folds read the whole
  // large integer. After masking, a negative value would otherwise look positive.
  if (is_signed)
    large_int_sign_extend(&v, width);
  result->variant.integer_value = v;
}

void report_folding_diagnostic(int message, int severity, a_boolean constant_context,
                               a_boolean value_needed, a_boolean *not_folded,
                               const a_source_position *position, a_constant_ptr result) {
  if (message == 0)
    return;
  // This severity only marks a wrap-around and is never handed to diag_at_pos. The wrapped value
  // is kept if it is needed; otherwise the operation is left unfolded.
  if (severity == fold_wrap_around_severity) {
    report_misra2004_rule_at_pos(12, 11, position);
    if (value_needed) {
      report_misra2012_rule_at_pos(12, 4, position);
    } else {
      *not_folded = true;
    }
    return;
  }
  // With no need for the value, the operation is left unfolded without a diagnostic, whether the
  // message was an error or a warning.
  if (!value_needed) {
    *not_folded = true;
    return;
  }
  a_boolean is_error = severity >= es_discretionary_error;
  // In a constant context an error is issued at its own severity and the result becomes an error
  // constant, while a milder message keeps the value. Elsewhere an error is lowered to a warning
  // and the operation is left for run time, so 1 / 0 in ordinary code warns and stays a division.
  if (constant_context) {
    if (is_error) {
      diag_at_pos(severity, message, position);
      set_error_constant(result);
    } else {
      diag_at_pos(es_warning, message, position);
    }
  } else {
    diag_at_pos(es_warning, message, position);
    if (is_error)
      *not_folded = true;
  }
}

// Screens out error and dependent operands, folds on copies, then lets report_folding_diagnostic
// decide what a noted message means. The caller must test not_folded before using the result; an
// error constant is returned with not_folded false.
void binary_operation(an_expr_operator_kind op, a_constant_ptr left_in, a_constant_ptr right_in,
                      a_type_ptr result_type, a_constant_ptr result, a_boolean constant_context,
                      a_boolean value_needed, a_boolean *not_folded, a_boolean *dependent,
                      const a_source_position *position) {
  *not_folded = false;
  *dependent = false;
  if (!is_binary_folded_operator(op))
    internal_error("binary_operation: bad binary operator");
  // An error operand makes the result an error constant without a new message, so one mistake does
  // not cause a chain of diagnostics.
  if (left_in->kind == ck_error || right_in->kind == ck_error) {
    set_error_constant(result);
    return;
  }
  if (left_in->kind == ck_template_param || right_in->kind == ck_template_param ||
      (result_type != nullptr && is_dependent_type(result_type))) {
    *not_folded = true;
    *dependent = true;
    return;
  }
  // The result may be one of the operands.
  a_constant left = *left_in, right = *right_in;
  clear_constant(result, ck_integer);
  // The type has to be in place before dispatch: the folders read it to fit their value and carry
  // it across their own clear_constant calls.
  result->type = result_type;
  a_boolean left_fixed = left.kind == ck_fixed_point, right_fixed = right.kind == ck_fixed_point;
  // Mixing a fixed-point and another operand is accepted only for the operators from eok_fixed_add
  // to eok_fixed_shiftr, whose shifts take an integer count. The test relies on those enumerators
  // being adjacent.
  if (left_fixed != right_fixed && !(op >= eok_fixed_add && op <= eok_fixed_shiftr)) {
    *not_folded = true;
    return;
  }
  int message = 0, severity = 0;
  a_boolean not_finite = false;
  // An address cast to an integer type folds only as an offset change.
  if (address_cast_to_integer(&left) || address_cast_to_integer(&right)) {
    // For the tf_zm16 family, such an address is folded only where a constant is required.
    a_boolean allowed = (target_family != tf_zm16 || constant_context);
    // Two addresses cast to integers ("(long)&x - (long)&y") have no folded value.
    if (left.kind == ck_address && right.kind == ck_address) {
      *not_folded = true;
      return;
    }
    // (long)&x + 4 and (long)&x - 4 become an address with a changed offset. With the address on
    // the right only addition qualifies, since 4 - (long)&x is not an offset from x.
    if (allowed && (op == eok_add || op == eok_subtract) && address_cast_to_integer(&left)) {
      if (right.kind == ck_address)
        internal_error("binary_operation: address constant +- non-integer");
      if (right.kind != ck_integer) {
        *not_folded = true;
        return;
      }
      do_padd(&left, op, &right, result, &message, &severity);
    } else if (allowed && op == eok_add && address_cast_to_integer(&right)) {
      if (left.kind == ck_address)
        internal_error("binary_operation: non-integer + address constant");
      if (left.kind != ck_integer) {
        *not_folded = true;
        return;
      }
      do_padd(&right, op, &left, result, &message, &severity);
    } else {
      *not_folded = true;
      return;
    }
  } else {
    switch (op) {
    case eok_add:
    case eok_subtract:
    case eok_multiply:
    case eok_divide:
    case eok_remainder:
      fold_integer_arithmetic(op, &left, &right, result, &message, &severity);
      break;
    case eok_eq:
    case eok_ne:
    case eok_gt:
    case eok_lt:
    case eok_ge:
    case eok_le:
      set_int_result(result,
                     comparison_result(op - eok_eq, compare_integer_constants(&left, &right)));
      break;
    case eok_shiftl:
    case eok_shiftr:
      fold_shift(op, &left, &right, result, &message, &severity);
      break;
    case eok_and:
    case eok_or:
    case eok_xor:
      fold_bitwise(op, &left, &right, result);
      break;
    case eok_land:
    case eok_lor:
      fold_logical(op, &left, &right, result, not_folded);
      break;
    case eok_fadd:
    case eok_fsubtract:
    case eok_fmultiply:
    case eok_fdivide:
      fold_float_arithmetic(op, &left, &right, result, &message, &severity, &not_finite);
      break;
    case eok_feq:
    case eok_fne:
    case eok_fgt:
    case eok_flt:
    case eok_fge:
    case eok_fle: {
      a_boolean unordered;
      int rc = float_value_compare(float_kind_of(&left), &left.variant.float_value,
                                   &right.variant.float_value, &unordered);
      // An unordered comparison is false for every operator except !=, so with a NaN operand ==
      // gives 0 and != gives 1. Outside constant contexts that result is not used, because
      // not_finite is set as well.
      set_int_result(result, unordered ? (op == eok_fne) : comparison_result(op - eok_feq, rc));
      if (unordered)
        not_finite = true;
      break;
    }
    case eok_cadd:
    case eok_csubtract:
    case eok_cmultiply:
    case eok_cdivide:
    case eok_ceq:
    case eok_cne:
    case eok_imag_multiply_imag:
    case eok_real_divide_imag:
    case eok_real_add_imag:
    case eok_imag_add_real:
    case eok_real_subtract_imag:
    case eok_imag_subtract_real:
      fold_complex(op, &left, &right, result, &message, &severity, &not_finite);
      break;
    case eok_fixed_add:
    case eok_fixed_subtract:
    case eok_fixed_multiply:
    case eok_fixed_divide:
    case eok_fixed_shiftl:
    case eok_fixed_shiftr:
    case eok_fixed_eq:
    case eok_fixed_ne:
    case eok_fixed_gt:
    case eok_fixed_lt:
    case eok_fixed_ge:
    case eok_fixed_le:
      fold_fixed_point(op, &left, &right, result, &message, &severity, not_folded);
      break;
    case eok_padd:
    case eok_psubtract:
    case eok_subscript_add:
      // For 3 + p the operands are swapped so that do_padd gets the pointer first. The type is
      // tested along with the kind because a pointer may itself be held as an integer constant, as
      // in (char *)16.
      if (left.kind == ck_integer && f_skip_typerefs(left.type)->kind == tk_integer) {
        do_padd(&right, op, &left, result, &message, &severity);
      } else {
        do_padd(&left, op, &right, result, &message, &severity);
      }
      break;
    case eok_pdiff:
      do_pdiff(&left, &right, result, not_folded, &message, &severity);
      break;
    case eok_peq:
    case eok_pne:
    case eok_pgt:
    case eok_plt:
    case eok_pge:
    case eok_ple:
      do_pcompare(&left, op, &right, result, not_folded);
      break;
    case eok_pm_eq:
    case eok_pm_ne: {
      int equal = ptr_to_member_equal(&left, &right);
      // Equality of member pointers has no unknown outcome here, so the result for != is simply
      // the opposite.
      set_int_result(result, op == eok_pm_eq ? equal : !equal);
      break;
    }
    default:
      internal_error("binary_operation: bad binary operator");
    }
  }
  // A folder that gave up ends the operation here, and any message it noted is dropped without a
  // report.
  if (*not_folded)
    return;
  report_folding_diagnostic(message, severity, constant_context, value_needed, not_folded, position,
                            result);
  // An error has already had its outcome settled by the report, so the not-finite rule below must
  // not apply on top of it.
  if (severity >= es_discretionary_error)
    not_finite = false;
  // A fold flagged as infinite or NaN is kept where a constant is required; elsewhere the
  // operation stays for run time.
  if (not_finite && !constant_context)
    *not_folded = true;
  if (result->kind != ck_error &&
      (operand_makes_non_constant(&left) || operand_makes_non_constant(&right))) {
    result->non_constant_expression = true;
  }
}

// Follows the same course as binary_operation, from the screening of operands and the copy to the
// report and the final marking, but takes the not-finite state from the operand and not from the
// computed result.
void unary_operation(an_expr_operator_kind op, a_constant_ptr operand_in, a_type_ptr result_type,
                     a_constant_ptr result, a_boolean constant_context, a_boolean value_needed,
                     a_boolean *not_folded, a_boolean *dependent,
                     const a_source_position *position) {
  *not_folded = false;
  *dependent = false;
  if (operand_in->kind == ck_error) {
    set_error_constant(result);
    return;
  }
  if (operand_in->kind == ck_template_param ||
      (result_type != nullptr && is_dependent_type(result_type))) {
    *not_folded = true;
    *dependent = true;
    return;
  }
  a_constant operand = *operand_in;
  // An address cast to an integer type is refused for every unary operator, even + and !, because
  // no integer value is available to work on.
  if (operand.kind == ck_address && operand.is_cast &&
      f_skip_typerefs(operand.type)->kind == tk_integer) {
    *not_folded = true;
    return;
  }
  clear_constant(result, ck_integer);
  result->type = result_type;
  int message = 0, severity = 0;
  // A non-finite floating operand is left for run time outside constant contexts.
  a_boolean not_finite = false;
  if (operand.kind == ck_float || operand.kind == ck_imaginary) {
    not_finite =
        float_value_is_nan_or_infinite(float_kind_of(&operand), &operand.variant.float_value);
  } else if (operand.kind == ck_complex) {
    a_float_kind kind = float_kind_of(&operand);
    not_finite = float_value_is_nan_or_infinite(kind, &operand.variant.complex_value[0]) ||
                 float_value_is_nan_or_infinite(kind, &operand.variant.complex_value[1]);
  }
  switch (op) {
  // Computed as 0 - value. For an unsigned type the mark is set before fitting, which preserves
  // it, and a wrap-around is noted unless the operand is 0: with 32 bits, -1u gives 4294967295.
  case eok_negate: {
    a_boolean is_signed = type_is_signed_integer(operand.type);
    LI value = operand.variant.integer_value;
    LI zero = {{0, 0, 0, 0}};
    a_boolean overflow;
    large_int_subtract(&zero, &value, is_signed, &overflow);
    if (!is_signed) {
      result->bit_pattern = true;
      if (!large_int_is_zero(&value)) {
        note_message(&message, &severity, fold_wrap_around_message, fold_wrap_around_severity);
      }
    } else if (overflow && !(language_mode == lm_kr_c && operand.bit_pattern)) {
      note_message(&message, &severity, 61, strict_mode_severity());
    }
    // For a signed type the check catches the one value whose negative does not fit: with 32 bits,
    // -(-2147483648) is 2147483648, which draws message 61 and wraps back to -2147483648.
    fit_integer_value_to_type(&zero, result, is_signed, false, &message, &severity);
    break;
  }
  case eok_fixed_negate: {
    a_boolean overflow;
    LI value;
    fixed_point_negate(&operand.variant.fixed_point_value, fixed_point_kind_of_type(operand.type),
                       &value, fixed_point_kind_of_type(result_type), &overflow);
    // The negated value is held in a local until the result has been changed from an integer to a
    // fixed-point constant.
    clear_constant(result, ck_fixed_point);
    result->type = result_type;
    result->variant.fixed_point_value = value;
    if (overflow)
      note_message(&message, &severity, 1319, es_warning);
    break;
  }
  case eok_fnegate: {
    a_boolean error;
    a_float_kind kind = float_kind_of(&operand);
    // Keeping the operand's kind means that the negative of an imaginary constant stays imaginary.
    clear_constant(result, operand.kind);
    result->type = result_type;
    a_boolean operand_not_finite;
    // The flag received here is not used further: not_finite has already been set from the
    // operand.
    float_value_negate(kind, &operand.variant.float_value, &result->variant.float_value, &error,
                       &operand_not_finite);
    if (error)
      note_message(&message, &severity, 222, es_error);
    break;
  }
  case eok_unary_plus:
    // Copying the whole constant keeps its kind, value and marks; only the type changes, and the
    // value is not fitted to it.
    copy_constant(&operand, result);
    result->type = result_type;
    break;
  case eok_not:
    // The truth must be known before is_false_constant may be called, so !&x for a variable x is
    // left for run time.
    if (!constant_truth_value_is_known(&operand)) {
      *not_folded = true;
      return;
    }
    set_int_result(result, is_false_constant(&operand) ? 1 : 0);
    break;
  case eok_complement: {
    LI value = operand.variant.integer_value;
    large_int_complement(&value);
    int m = 0, s = 0;
    // Messages go to throwaway variables because leaving the range is normal here: for a 32-bit
    // unsigned 5 the complement has all the upper bits set, and masking gives 4294967290 with
    // nothing to report.
    fit_integer_value_to_type(&value, result, false, false, &m, &s);
    result->bit_pattern = true;
    break;
  }
  case eok_cnegate: {
    a_complex_step s = {float_kind_of(&operand), false, false};
    a_float_value re, im;
    complex_parts(&operand, &re, &im);
    // Both parts are negated, and a failure in either is reported once through the shared state.
    make_complex_result(result, cneg(s, re), cneg(s, im));
    if (s.error)
      note_message(&message, &severity, 1047, es_error);
    break;
  }
  default:
    internal_error("unary_operation: bad unary operator");
  }
  report_folding_diagnostic(message, severity, constant_context, value_needed, not_folded, position,
                            result);
  if (severity >= es_discretionary_error)
    not_finite = false;
  if (not_finite && !constant_context)
    *not_folded = true;
  // An error constant is left unmarked. Any other result is marked when the operand was not a
  // plain integer constant, so -1.5 and !1.5 both are.
  if (result->kind != ck_error && operand_makes_non_constant(&operand)) {
    result->non_constant_expression = true;
  }
}
