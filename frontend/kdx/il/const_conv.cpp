// Conversion of constants to another type: dispatch on the source and target kinds, the
// value-change warnings, and the non-constant-expression mark of the result.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "const_ints.h"
#include "constants.h"
#include "expr_nodes.h"
#include "error.h"
#include "fe_options.h"
#include "fixed_pt.h"
#include "float_pt.h"
#include "folding.h"
#include "il_alloc.h"
#include "target.h"
#include "types.h"

// The target's relaxed float-to-integer conversion setting (off unless a target sets it).
a_boolean targ_relaxed_float_to_int_conversion = false;

namespace {

typedef a_large_integer LI;

a_type_ptr skip(a_type_ptr t) {
  return f_skip_typerefs(t);
}

// Width in bits and signedness of an integer or pointer type.
void scalar_width(a_type_ptr type, int *width, a_boolean *is_signed) {
  a_type_ptr t = skip(type);
  if (t->kind == tk_integer) {
    *width = integer_kind_bits(t->variant.integer.int_kind);
    *is_signed = int_kind_is_signed[t->variant.integer.int_kind] != 0;
  } else {
    *width = int(t->size) * targ_char_bit;
    *is_signed = false;
  }
}

void reduce_to_width(LI *v, int width, a_boolean sign_extend) {
  if (width >= 64)
    return;
  LI mask;
  large_int_low_bits_mask(&mask, width);
  large_int_and(v, &mask);
  if (sign_extend)
    large_int_sign_extend(v, width);
}

a_boolean is_qk500_or_zm16(void) {
  return target_family == tf_qk500 || target_family == tf_zm16;
}

void start_result(a_constant_ptr result, a_constant_kind kind, a_type_ptr type) {
  clear_constant(result, kind);
  result->type = type;
}

} // namespace

void conv_integer_to_integer(a_constant_ptr constant, a_constant_ptr result,
                             a_boolean implicit_conversion, int *message, int *severity) {
  if (constant->kind != ck_integer)
    internal_error("conv_integer_to_integer: not ck_integer");
  int source_width, target_width;
  a_boolean source_signed, target_signed;
  scalar_width(constant->type, &source_width, &source_signed);
  scalar_width(result->type, &target_width, &target_signed);
  LI value = constant->variant.integer_value;
  reduce_to_width(&value, target_width, target_signed);
  a_type_ptr type = result->type;
  start_result(result, ck_integer, type);
  result->variant.integer_value = value;
  result->bit_pattern = constant->bit_pattern;
  if (!implicit_conversion || skip(constant->type)->kind == tk_pointer)
    return;
  const LI *old = &constant->variant.integer_value;
  if (large_int_compare(&value, target_signed, old, source_signed) == 0)
    return;
  if (target_width < source_width) {
    LI check = *old;
    if (large_int_is_negative(old, source_signed)) {
      LI upper;
      large_int_low_bits_mask(&upper, target_width - 1);
      large_int_complement(&upper);
      large_int_or(&check, &upper);
    } else {
      LI lower;
      large_int_low_bits_mask(&lower, target_width);
      large_int_and(&check, &lower);
    }
    if (large_int_compare(&check, false, old, false) != 0) {
      *message = 69;
      *severity = es_warning;
      return;
    }
  }
  if (!constant->bit_pattern) {
    *message = 68;
    *severity = es_warning;
  }
}

void conv_integer_to_float(a_constant_ptr constant, a_constant_ptr result, int *message,
                           int *severity) {
  a_type_ptr type = result->type;
  a_type_ptr target = skip(type);
  a_float_kind kind = target->variant.floating.float_kind;
  a_float_value value, zero;
  set_float_value_bits64(&zero, 0);
  a_boolean error = false;
  if (target->kind != tk_imaginary) {
    large_int_to_float_value(&constant->variant.integer_value, integer_constant_is_signed(constant),
                             &value, kind, &error);
    if (!error && (target->is_fp16 || is_fp16_type(type))) {
      a_boolean overflow;
      uint16_t half = float_bits_to_half(&value, &overflow);
      half_bits_to_float(half, &value);
      if (overflow)
        error = true;
    }
  }
  if (target->kind == tk_imaginary) {
    start_result(result, ck_imaginary, type);
    result->variant.float_value = zero;
  } else if (target->kind == tk_complex) {
    start_result(result, ck_complex, type);
    if (result->variant.complex_value == nullptr) {
      internal_error("conv_integer_to_float: cannot create zero");
    }
    result->variant.complex_value[0] = value;
    result->variant.complex_value[1] = zero;
  } else {
    start_result(result, ck_float, type);
    result->variant.float_value = value;
  }
  if (error) {
    *message = 220;
    *severity = es_error;
  }
}

// The exact decimal text of a finite floating value's integer part; the route for values
// outside the 32-bit range.
static a_boolean integer_part_text(a_float_kind kind, const a_float_value *value, char *text,
                                   size_t size) {
  double d = float_value_to_host_double(kind, value);
  if (!std::isfinite(d))
    return false;
  double t = std::trunc(std::fabs(d));
  if (t < 18446744073709551616.0) {
    snprintf(text, size, "%s%llu", std::signbit(d) && t != 0 ? "-" : "", (unsigned long long)t);
  } else {
    snprintf(text, size, "%s",
             host_fp_to_string(kind != fk_float, value, nullptr, nullptr, nullptr));
  }
  return true;
}

void conv_float_to_integer(a_constant_ptr constant, a_constant_ptr result,
                           a_boolean constant_context, int *message, int *severity,
                           a_boolean *not_finite) {
  a_float_kind kind = skip(constant->type)->variant.floating.float_kind;
  a_float_value value;
  if (constant->kind == ck_complex) {
    value = constant->variant.complex_value[0];
  } else if (constant->kind == ck_imaginary) {
    set_float_value_bits64(&value, 0);
  } else {
    value = constant->variant.float_value;
  }
  *not_finite = float_value_is_nan_or_infinite(kind, &value);
  int width;
  a_boolean target_signed;
  scalar_width(result->type, &width, &target_signed);
  a_boolean negative = float_value_is_negative(kind, &value);
  a_boolean failed = false, error = false, nf;
  LI number;
  if (target_signed || negative) {
    int n = 0;
    float_value_to_int(kind, &value, &n, &error, &nf);
    large_int_from_signed(&number, n);
  } else {
    unsigned n = 0;
    float_value_to_unsigned(kind, &value, &n, &error, &nf);
    large_int_from_unsigned(&number, n);
  }
  a_boolean number_signed = target_signed || negative;
  if (error || (negative && !target_signed)) {
    char text[64];
    if (!integer_part_text(kind, &value, text, sizeof text)) {
      failed = true;
    } else {
      a_boolean read_error;
      large_int_from_decimal_text(text, &number, target_signed || negative, &read_error);
      number_signed = target_signed || negative;
      failed = read_error || (negative && !target_signed && !large_int_is_zero(&number));
      if (negative && !target_signed)
        failed = true;
    }
  }
  if (failed && is_qk500_or_zm16()) {
    float_out_of_range_integer_value(kind, &value, &number, result->type);
    number_signed = target_signed;
  }
  int fit_message = 0, fit_severity = 0;
  a_type_ptr type = result->type;
  start_result(result, ck_integer, type);
  // The fitting reads the value with the target's signedness; a negative number for an
  // unsigned target is below its range either way.
  if (number_signed != target_signed && large_int_is_negative(&number, number_signed)) {
    fit_message = 61;
  }
  fit_integer_value_to_type(&number, result, !failed, is_qk500_or_zm16(), &fit_message,
                            &fit_severity);
  if (fit_severity == fold_wrap_around_severity)
    fit_message = 0;
  if (failed || fit_message != 0) {
    *message = 173;
    *severity = (language_mode != lm_cplusplus && constant_context &&
                 (microsoft || targ_relaxed_float_to_int_conversion))
                    ? es_warning
                    : es_error;
  }
}

void conv_float_to_float(a_constant_ptr constant, a_constant_ptr result, int *message,
                         int *severity, a_boolean *not_finite) {
  a_type_ptr type = result->type;
  a_type_ptr source = skip(constant->type), target = skip(type);
  a_float_kind from = source->variant.floating.float_kind, to = target->variant.floating.float_kind;
  a_float_value zero;
  set_float_value_bits64(&zero, 0);
  a_boolean error = false;
  auto convert = [&](const a_float_value &v) {
    a_float_value r;
    a_boolean e = false;
    if (float_value_is_nan_or_infinite(from, &v))
      *not_finite = true;
    convert_float_kind(&v, from, &r, to, &e, nullptr);
    if (!e && (target->is_fp16 || is_fp16_type(type))) {
      a_boolean overflow;
      half_bits_to_float(float_bits_to_half(&r, &overflow), &r);
      if (overflow)
        e = true;
    }
    if (e)
      error = true;
    return r;
  };
  a_float_value re = zero, im = zero;
  switch (constant->kind) {
  case ck_float:
    re = convert(constant->variant.float_value);
    break;
  case ck_imaginary:
    im = convert(constant->variant.float_value);
    break;
  case ck_complex:
    re = convert(constant->variant.complex_value[0]);
    im = convert(constant->variant.complex_value[1]);
    break;
  default:
    internal_error("conv_float_to_float: bad floating-point type");
  }
  switch (target->kind) {
  case tk_float:
    start_result(result, ck_float, type);
    result->variant.float_value = constant->kind == ck_imaginary ? zero : re;
    break;
  case tk_imaginary:
    start_result(result, ck_imaginary, type);
    result->variant.float_value = constant->kind == ck_float ? zero : im;
    break;
  case tk_complex:
    start_result(result, ck_complex, type);
    result->variant.complex_value[0] = re;
    result->variant.complex_value[1] = im;
    break;
  default:
    if (constant->kind == ck_float)
      internal_error("conv_float_to_float: from float to bad type");
    if (constant->kind == ck_imaginary) {
      internal_error("conv_float_to_float: from imaginary to bad type");
    }
    internal_error("conv_float_to_float: from complex to bad type");
  }
  if (error) {
    *message = 221;
    *severity = es_error;
  }
}

void conv_integer_to_pointer(a_constant_ptr constant, a_constant_ptr result,
                             a_boolean implicit_conversion, int *message, int *severity) {
  if (constant->kind != ck_integer)
    internal_error("conv_integer_to_pointer: not integer constant");
  a_boolean nonzero = !large_int_is_zero(&constant->variant.integer_value);
  if (implicit_conversion && nonzero) {
    *message = 152;
    *severity = es_warning;
  }
  a_type_ptr type = result->type;
  a_type_ptr target = skip(type);
  copy_constant(constant, result);
  result->type = type;
  result->is_cast = true;
  int width = int(target->size) * targ_char_bit;
  if (target_family == tf_zm16 && target->size == 4)
    width = 24;
  reduce_to_width(&result->variant.integer_value, width, false);
  if (target_family == tf_zm16 && (result->variant.integer_value.part[3] & 1) &&
      target->kind == tk_pointer && target->variant.pointer.type != nullptr &&
      get_type_alignment(target->variant.pointer.type) == 2 && *message == 0) {
    *message = 3082;
    *severity = es_warning;
  }
}

void conv_integer_to_ptr_to_member(a_constant_ptr constant, a_constant_ptr result) {
  if (constant->kind != ck_integer || !large_int_is_zero(&constant->variant.integer_value) ||
      constant->is_cast) {
    internal_error("conv_integer_to_ptr_to_member: bad source constant");
  }
  a_type_ptr type = result->type;
  start_result(result, ck_ptr_to_member, type);
  result->null_ptr_to_member = true;
  a_type_ptr member = skip(type)->variant.ptr_to_member.member_type;
  if (member != nullptr && skip(member)->kind == tk_routine) {
    result->variant.ptr_to_member.flags |= 2;
  }
}

static a_boolean is_arithmetic_kind(a_type_kind k) {
  return k == tk_integer || k == tk_fixed_point || k == tk_float || k == tk_imaginary ||
         k == tk_complex;
}

// A conversion that depends on a template parameter is kept as a template-parameter
// constant whose expression is the cast of the old constant (sub-kind 1).
static void make_template_param_conversion(a_constant_ptr constant, a_type_ptr type,
                                           a_boolean implicit_conversion) {
  an_expr_node_ptr cast = make_cast_node(make_constant_node(duplicate_constant(constant)), type);
  if (implicit_conversion)
    cast->flags2 |= ENF2_IMPLICIT_CONVERSION;
  a_constant_ptr next = constant->next;
  a_boolean non_constant = constant->non_constant_expression;
  clear_constant(constant, ck_template_param);
  constant->next = next;
  constant->type = type;
  constant->non_constant_expression = non_constant;
  constant->is_cast = true;
  if (!implicit_conversion)
    constant->explicit_cast = true;
  constant->variant.templ_param.kind = template_param_expression;
  constant->variant.templ_param.words[0] = cast;
}

void type_change_constant(a_constant_ptr constant, a_type_ptr type, a_boolean implicit_conversion,
                          a_boolean constant_context, a_boolean value_needed,
                          a_boolean allow_class_conversion, a_boolean reinterpret,
                          a_boolean *not_folded, const a_source_position *position) {
  *not_folded = false;
  if (constant->kind == ck_error || is_error_type(type)) {
    set_error_constant(constant);
    return;
  }
  a_type_ptr source_type = constant->type;
  if (source_type == type || f_identical_types(source_type, type, 0))
    return;
  if (language_mode == lm_cplusplus &&
      (constant->kind == ck_template_param || is_dependent_type(type))) {
    make_template_param_conversion(constant, type, implicit_conversion);
    return;
  }
  if (constant->kind == ck_template_param) {
    *not_folded = true;
    return;
  }
  a_constant scratch;
  memset(&scratch, 0, sizeof scratch);
  a_constant_ptr result = &scratch;
  clear_constant(result, ck_integer);
  result->type = type;
  result->non_constant_expression = constant->non_constant_expression;
  a_type_ptr source = skip(source_type), target = skip(type);
  int message = 0, severity = 0;
  a_boolean not_finite = false;
  if (target->kind == tk_integer && target->variant.integer.bool_kind != 0) {
    if (!constant_truth_value_is_known(constant)) {
      *not_folded = true;
      return;
    }
    large_int_from_signed(&result->variant.integer_value, is_false_constant(constant) ? 0 : 1);
  } else if (constant->kind == ck_address) {
    if ((target_family == tf_zm16 && !constant_context) ||
        (target_family == tf_gkp && target->kind == tk_array && target->variant.array.is_vector)) {
      *not_folded = true;
      return;
    }
    conv_pointer_to_whatever(constant, result, implicit_conversion, constant_context,
                             allow_class_conversion, reinterpret, not_folded, position, &message,
                             &severity);
    if (*not_folded)
      return;
  } else {
    switch (source->kind) {
    case tk_integer:
      switch (target->kind) {
      case tk_integer:
        conv_integer_to_integer(constant, result, implicit_conversion, &message, &severity);
        break;
      case tk_fixed_point:
        integer_to_fixed_point(constant, result, &message, &severity);
        break;
      case tk_float:
      case tk_imaginary:
      case tk_complex:
        conv_integer_to_float(constant, result, &message, &severity);
        break;
      case tk_pointer:
        conv_integer_to_pointer(constant, result, implicit_conversion, &message, &severity);
        break;
      case tk_ptr_to_member:
        conv_integer_to_ptr_to_member(constant, result);
        break;
      default:
        internal_error("type_change_constant: integer to bad type");
      }
      break;
    case tk_fixed_point:
      switch (target->kind) {
      case tk_integer:
        fixed_point_to_integer(constant, result, &message, &severity);
        break;
      case tk_fixed_point:
        fixed_point_to_fixed_point(constant, result, &message, &severity);
        break;
      case tk_float:
      case tk_imaginary:
      case tk_complex:
        fixed_point_to_float(constant, result, &message, &severity);
        break;
      default:
        internal_error("type_change_constant: fixed-point to bad type");
      }
      break;
    case tk_float:
    case tk_imaginary:
    case tk_complex:
      switch (target->kind) {
      case tk_integer:
        conv_float_to_integer(constant, result, constant_context, &message, &severity, &not_finite);
        break;
      case tk_fixed_point:
        float_to_fixed_point(constant, result, &message, &severity);
        break;
      case tk_float:
      case tk_imaginary:
      case tk_complex:
        conv_float_to_float(constant, result, &message, &severity, &not_finite);
        break;
      default:
        internal_error(source->kind == tk_float ? "type_change_constant: float to bad type"
                       : source->kind == tk_imaginary
                           ? "type_change_constant: imaginary to bad type"
                           : "type_change_constant: complex to bad type");
      }
      break;
    case tk_pointer:
      conv_pointer_to_whatever(constant, result, implicit_conversion, constant_context,
                               allow_class_conversion, reinterpret, not_folded, position, &message,
                               &severity);
      if (*not_folded)
        return;
      break;
    case tk_ptr_to_member:
      if (target->kind != tk_ptr_to_member)
        internal_error("type_change_constant: from bad type");
      if (constant->kind == ck_ptr_to_member) {
        conv_ptr_to_member_to_ptr_to_member(constant, result, implicit_conversion,
                                            !implicit_conversion, not_folded, position, &message,
                                            &severity);
        if (*not_folded)
          return;
      } else {
        copy_constant(constant, result);
        result->type = type;
      }
      break;
    default:
      internal_error("type_change_constant: from bad type");
    }
  }
  result->is_cast = true;
  if (!implicit_conversion)
    result->explicit_cast = true;
  // Integer values of arithmetic sources and (in C) null pointers to void stay usable in
  // constant expressions.
  a_boolean keeps_constant = (target->kind == tk_integer && is_arithmetic_kind(source->kind)) ||
                             (language_mode != lm_cplusplus &&
                              is_pointer_to_unqualified_void(type) && source->kind == tk_integer);
  if (language_mode == lm_cplusplus && microsoft && microsoft_bugs && !implicit_conversion &&
      microsoft_version < 1301) {
    result->non_constant_expression = true;
  } else if (!keeps_constant) {
    result->non_constant_expression = true;
  }
  report_folding_diagnostic(message, severity, constant_context, value_needed, not_folded, position,
                            result);
  if (severity >= es_discretionary_error)
    not_finite = false;
  if (not_finite && !constant_context)
    *not_folded = true;
  if (*not_folded)
    return;
  a_constant_ptr next = constant->next;
  *constant = *result;
  constant->next = next;
}
