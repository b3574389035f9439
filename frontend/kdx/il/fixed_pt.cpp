// Fixed-point constant arithmetic. Conversions go through the working form of the
// hexadecimal-constant machinery; arithmetic goes through double values.
#include "fixed_pt.h"

#include <cstdio>
#include <cstring>

#include "const_ints.h"
#include "error.h"
#include "il_alloc.h"
#include "target.h"
#include "types.h"

// Converts and computes fixed-point constants, which are stored as scaled integers sign-extended
// or zero-extended to 64 bits. Conversions pass through a working form: a sign, a 128-bit mantissa
// read as a fraction below 1, a binary exponent and a sticky flag for lost bits.
// store_fixed_point_value is the common exit, where rounding, saturation and the overflow and
// inexact flags are settled. Arithmetic and comparison turn both operands into doubles first, and
// arithmetic results return through the same exit. In conversions and arithmetic on constants the
// result record must already carry its target type, since the type selects the layout.
typedef unsigned __int128 u128;

namespace {

// Size in bytes and fractional bits, indexed by fract + 2 * (size class + 3 * unsigned).
const struct {
  int size, fractional_bits;
} fixed_point_layout[12] = {
    {2, 7}, {1, 7}, {4, 15}, {2, 15}, {8, 31}, {4, 31}, // signed
    {2, 8}, {1, 8}, {4, 16}, {2, 16}, {8, 32}, {4, 32}, // unsigned
};

// An unsigned fract of size class 1 gives 1 + 2 * (1 + 3) = 9, the entry with 2 bytes and 16
// fractional bits.
int layout_index(a_fixed_point_kind kind) {
  int size_class = kind & 0xFF;
  if (size_class > 2)
    internal_error("fixed-point kind: bad size class");
  int is_fract = (kind & fpk_fract) ? 1 : 0;
  int is_unsigned = (kind & fpk_unsigned) ? 1 : 0;
  return is_fract + 2 * (size_class + 3 * is_unsigned);
}

// Word 0 is the most significant, as set_working_mantissa writes it.
u128 working_mantissa(const a_hex_fp_working_value *w) {
  return (u128(w->mantissa[0]) << 96) | (u128(w->mantissa[1]) << 64) |
         (u128(w->mantissa[2]) << 32) | u128(w->mantissa[3]);
}

void set_working_mantissa(a_hex_fp_working_value *w, u128 m) {
  w->mantissa[0] = uint32_t(m >> 96);
  w->mantissa[1] = uint32_t(m >> 64);
  w->mantissa[2] = uint32_t(m >> 32);
  w->mantissa[3] = uint32_t(m);
}

uint64_t raw_bits(const a_large_integer *v) {
  uint64_t r = 0;
  for (int i = 0; i < 4; i++)
    r = (r << 16) | v->part[i];
  return r;
}

void set_raw_bits(a_large_integer *v, uint64_t bits) {
  for (int i = 0; i < 4; i++)
    v->part[i] = uint16_t(bits >> (48 - 16 * i));
}

} // namespace

int fixed_point_size(a_fixed_point_kind kind) {
  return fixed_point_layout[layout_index(kind)].size;
}

int fixed_point_fractional_bits(a_fixed_point_kind kind) {
  return fixed_point_layout[layout_index(kind)].fractional_bits;
}

a_boolean fixed_point_kind_is_signed(a_fixed_point_kind kind) {
  return !(kind & fpk_unsigned);
}

// The sign bit is left out here but counted in fixed_point_integral_bits. A 2-byte signed accum
// with 7 fractional bits has 15 value bits and 9 integral bits.
int fixed_point_value_bits(a_fixed_point_kind kind) {
  return 8 * fixed_point_size(kind) - (fixed_point_kind_is_signed(kind) ? 1 : 0);
}

int fixed_point_integral_bits(a_fixed_point_kind kind) {
  return 8 * fixed_point_size(kind) - fixed_point_fractional_bits(kind);
}

void fixed_point_extreme_value(a_fixed_point_kind kind, a_boolean is_max, a_large_integer *value) {
  int bits = fixed_point_value_bits(kind);
  if (is_max) {
    // The 8-byte unsigned accum has 64 value bits, and shifting a 64-bit one by 64 is undefined,
    // hence the separate case.
    set_raw_bits(value, bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1);
  } else if (fixed_point_kind_is_signed(kind)) {
    // The minimum is sign-extended to 64 bits: a 1-byte signed fract has 7 value bits and gets
    // -128, against a maximum of 127.
    set_raw_bits(value, uint64_t(0) - (uint64_t(1) << bits));
  } else {
    set_raw_bits(value, 0);
  }
}

a_fixed_point_kind fixed_point_kind_of_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind != tk_fixed_point)
    internal_error("fixed-point operation on a non-fixed-point type");
  return t->variant.fixed_point.fixed_point_kind;
}

// Scales the working value to the kind, rounds the magnitude and applies the sign last. A value
// out of range becomes the nearest limit, with overflow set unless the kind saturates or the
// source was exactly at the limit. The flags in w may be changed: sticky is set when bits are
// shifted out.
void store_fixed_point_value(a_hex_fp_working_value *w, a_fixed_point_kind kind,
                             a_boolean source_is_infinite, a_large_integer *value,
                             a_boolean *overflow, a_boolean *inexact) {
  *overflow = false;
  *inexact = false;
  set_raw_bits(value, 0);
  a_boolean is_signed = fixed_point_kind_is_signed(kind);
  a_boolean saturating = (kind & fpk_saturating) != 0;
  int size_bits = 8 * fixed_point_size(kind);
  int integral = fixed_point_integral_bits(kind);
  int value_bits = fixed_point_value_bits(kind);
  a_boolean negative = w->negative;
  u128 m = working_mantissa(w);
  int e = w->exponent;
  a_boolean exact_limit = false;
  if (!source_is_infinite) {
    if (negative && !is_signed)
      return; // zero; the callers report the change of sign
    if (m == 0) {
      // The mantissa is zero but nonzero bits were lost earlier, so the stored zero is not exact.
      if (w->sticky)
        *inexact = true;
      return;
    }
    // Brings the leading one to bit 127, so that the exponent alone gives the magnitude. The zero
    // test above guarantees that this loop and the next one end.
    while (!(m >> 127)) {
      m <<= 1;
      e--;
    }
    // Counts the bits from the leading one down to the lowest set bit; a power of two gives 1.
    int significant = 128;
    while (!((m >> (128 - significant)) & 1))
      significant--;
    if (significant > value_bits)
      *inexact = true;
    // Exactly 1.0 for a fract kind, exactly 2^(integral bits - 1) for an accum kind.
    exact_limit = significant == 1 && w->sticky == 0 && e == ((kind & fpk_fract) ? 1 : integral);
    // The distance by which the mantissa must move right to line up its binary point with that of
    // the type. A negative distance means the value is too large.
    int k = integral - e;
    a_boolean fits;
    // Everything falls below the last bit. This is handled apart because shifting a 128-bit value
    // by 128 or more is undefined.
    if (k >= 128) {
      if (m != 0)
        w->sticky = 1;
      m = 0;
      fits = true;
    } else {
      if (k > 0) {
        // Bits shifted out are remembered in sticky, so the result is reported as inexact even if
        // no rounding follows.
        u128 lost = m & ((u128(1) << k) - 1);
        if (lost != 0)
          w->sticky = 1;
        m >>= k;
      }
      // Round at the width of the type, ties away from zero.
      if (k >= 0) {
        // The result is the top size_bits of the mantissa and the round bit lies just below them.
        // For a 1-byte signed fract, 129/256 scales to 64.5 and is rounded up to 65. The sign is
        // still apart, so a negative tie moves away from zero too.
        u128 round_bit = u128(1) << (127 - size_bits);
        u128 unit = round_bit << 1;
        if (m & round_bit) {
          u128 rounded = (m & ~(unit - 1)) + unit;
          // A carry past the old leading bit doubles the magnitude class and may push the value
          // out of range. In a 1-byte signed fract, 255/256 scales to 127.5, rounds to 128, raises
          // the exponent to 1 and then fails the test below.
          if (rounded < m || (k > 0 && (rounded >> (128 - k)) != 0))
            e++; // carry
          m = rounded;
          *inexact = true;
        }
        // Nonzero bits below the type's last bit are lost as well.
        if (m & (unit - 1))
          *inexact = true;
        m &= ~(unit - 1);
      }
      // Must follow the rounding, which can raise the exponent. A signed kind needs one free bit
      // at the top for the sign.
      fits = is_signed ? integral - e >= 1 : integral - e >= 0;
    }
    if (fits) {
      uint64_t raw = uint64_t(m >> (128 - size_bits));
      if (negative) {
        a_large_integer v;
        set_raw_bits(&v, raw);
        a_boolean o;
        // Negating the 64-bit value also sign-extends it, which the readers of narrow kinds rely
        // on.
        large_int_negate(&v, &o);
        if (o)
          *overflow = true;
        *value = v;
      } else {
        set_raw_bits(value, raw);
      }
      if (w->sticky)
        *inexact = true;
      return;
    }
  }
  // Saturation.
  fixed_point_extreme_value(kind, !negative, value);
  // The exact limit is not an overflow: for a signed fract -1.0 is the minimum itself, and 1.0
  // becomes the maximum without a report. An infinite source does overflow unless the kind
  // saturates.
  if (!saturating && (source_is_infinite || !exact_limit))
    *overflow = true;
  if (w->sticky)
    *inexact = true;
}

// The inverse of the store, without rounding, since at most 64 bits go into a 128-bit mantissa.
void fixed_point_working_value(const a_large_integer *value, a_fixed_point_kind kind,
                               a_hex_fp_working_value *w) {
  memset(w, 0, sizeof *w);
  a_large_integer magnitude = *value;
  // The top bit of the 64-bit form is the sign for narrow kinds as well, because stored values are
  // sign-extended.
  if (fixed_point_kind_is_signed(kind) && (value->part[0] & 0x8000)) {
    a_boolean o;
    large_int_negate(&magnitude, &o);
    w->negative = true;
  }
  int size_bits = 8 * fixed_point_size(kind);
  uint64_t raw = raw_bits(&magnitude);
  if (size_bits < 64)
    raw &= (uint64_t(1) << size_bits) - 1;
  // Left-aligning the raw bits makes them a fraction that the exponent scales back. In a 1-byte
  // signed fract raw 64 is 64/256, and exponent 1 turns that into 0.5.
  set_working_mantissa(w, u128(raw) << (128 - size_bits));
  w->exponent = fixed_point_integral_bits(kind);
}

// The working form of a stored floating value; a negative zero counts as positive.
static void float_working_value(a_float_kind kind, const a_float_value *value,
                                a_hex_fp_working_value *w) {
  memset(w, 0, sizeof *w);
  int sign;
  a_boolean has_hidden_bit;
  // A zero exponent field means zero or a subnormal, which have no implicit leading one. Kinds
  // other than fk_float are read in the 64-bit layout.
  if (kind == fk_float) {
    has_hidden_bit = ((float_value_bits32(value) >> 23) & 0xFF) != 0;
  } else {
    has_hidden_bit = ((float_value_bits64(value) >> 52) & 0x7FF) != 0;
  }
  load_hex_fp_value(value, kind, w->mantissa, &w->exponent, &sign, has_hidden_bit);
  w->negative = sign != 0;
}

// The text is first rounded to a floating value, unlike hexadecimal text, which goes straight into
// the working form.
void fixed_point_from_decimal_text(a_fixed_point_kind kind, const char *text,
                                   a_large_integer *value, a_boolean *overflow) {
  a_float_value d;
  a_boolean error, inexact;
  decimal_text_to_float_value(fk_long_double, text, &d, &error);
  a_hex_fp_working_value w;
  float_working_value(fk_long_double, &d, &w);
  store_fixed_point_value(&w, kind, float_value_is_nan_or_infinite(fk_double, &d), value, overflow,
                          &inexact);
  // Must come after the store, which resets the overflow flag on entry.
  if (error)
    *overflow = true;
}

void fixed_point_from_hex_text(a_fixed_point_kind kind, const char *text, a_large_integer *value,
                               a_boolean *overflow, a_boolean *inexact) {
  a_hex_fp_working_value w;
  parse_hex_fp_text(text, &w);
  store_fixed_point_value(&w, kind, false, value, overflow, inexact);
  // An exponent out of range matters only for a nonzero mantissa; zero stays zero. The flag is set
  // after the store, which would clear it.
  if (w.exponent_too_large && working_mantissa(&w) != 0)
    *overflow = true;
}

// ---------------------------------------------------------------------------
// Conversions.

static void make_fixed_point_result(a_constant_ptr result, const a_large_integer *value) {
  // The type is saved because clearing the record comes before the new value is written.
  a_type_ptr type = result->type;
  clear_constant(result, ck_fixed_point);
  result->type = type;
  result->variant.fixed_point_value = *value;
}

void integer_to_fixed_point(a_constant_ptr constant, a_constant_ptr result, int *message,
                            int *severity) {
  *message = 0;
  *severity = 0;
  a_fixed_point_kind kind = fixed_point_kind_of_type(result->type);
  a_hex_fp_working_value w;
  memset(&w, 0, sizeof w);
  a_large_integer magnitude = constant->variant.integer_value;
  if (large_int_is_negative(&magnitude, integer_constant_is_signed(constant))) {
    a_boolean o;
    // The overflow flag is ignored: the lowest 64-bit value is its own two's complement negation,
    // and its pattern read as unsigned is the right magnitude, 2^63.
    large_int_negate(&magnitude, &o);
    w.negative = true;
  }
  // With the integer in the upper half and exponent 64, the working value equals the integer. A 3
  // stored in a 2-byte signed accum ends up as 3 * 128 = 384.
  set_working_mantissa(&w, u128(raw_bits(&magnitude)) << 64);
  w.exponent = 64;
  a_large_integer value;
  a_boolean overflow, inexact;
  store_fixed_point_value(&w, kind, false, &value, &overflow, &inexact);
  make_fixed_point_result(result, &value);
  // Only one message is given, the most serious first. A negative source for an unsigned kind has
  // been stored as zero without overflow, so it is recognised by the sign left in w.
  if (overflow) {
    *message = 1318;
    *severity = es_error;
  } else if (w.negative && !fixed_point_kind_is_signed(kind)) {
    *message = 1317;
    *severity = es_error;
  } else if (inexact) {
    *message = 1316;
    *severity = es_warning;
  }
}

void fixed_point_to_fixed_point(a_constant_ptr constant, a_constant_ptr result, int *message,
                                int *severity) {
  *message = 0;
  *severity = 0;
  a_fixed_point_kind from = fixed_point_kind_of_type(constant->type);
  a_fixed_point_kind to = fixed_point_kind_of_type(result->type);
  a_hex_fp_working_value w;
  fixed_point_working_value(&constant->variant.fixed_point_value, from, &w);
  a_large_integer value;
  a_boolean overflow, inexact;
  store_fixed_point_value(&w, to, false, &value, &overflow, &inexact);
  make_fixed_point_result(result, &value);
  // Unlike a conversion from an integer, a loss of low bits is not reported here.
  if (overflow) {
    *message = 1327;
    *severity = es_error;
  } else if (w.negative && !fixed_point_kind_is_signed(to)) {
    *message = 1317;
    *severity = es_error;
  }
}

// Truncates toward zero, because the fraction is cut from the magnitude before the sign is
// applied. In a 2-byte signed accum -2.5 is raw -320; 320 >> 7 is 2, and the result is -2. The
// result is written even when the conversion fails.
void fixed_point_to_integer(a_constant_ptr constant, a_constant_ptr result, int *message,
                            int *severity) {
  *message = 0;
  *severity = 0;
  a_fixed_point_kind from = fixed_point_kind_of_type(constant->type);
  a_hex_fp_working_value w;
  fixed_point_working_value(&constant->variant.fixed_point_value, from, &w);
  a_type_ptr type = result->type;
  a_type_ptr target = f_skip_typerefs(type);
  an_integer_kind ik = target->variant.integer.int_kind;
  a_boolean target_signed = int_kind_is_signed[ik] != 0;
  a_boolean failed = w.exponent > 64;
  u128 m = working_mantissa(&w);
  uint64_t magnitude = 0;
  // An unsigned fract has exponent 0; its integer part is zero, and the shift by 128 would be
  // undefined.
  if (!failed && w.exponent > 0)
    magnitude = uint64_t(m >> (128 - w.exponent));
  a_large_integer value;
  set_raw_bits(&value, magnitude);
  if (w.negative) {
    a_boolean o;
    large_int_negate(&value, &o);
    // A negative value that truncates to zero, such as -0.5, is accepted for an unsigned target.
    if (!target_signed && magnitude != 0)
      failed = true;
  }
  if (!failed) {
    a_boolean value_signed = w.negative || target_signed;
    // Relies on the limit tables, so init_integer_limits must have run before.
    if (large_int_compare(&value, value_signed, &integer_kind_max_value[ik], target_signed) > 0 ||
        large_int_compare(&value, value_signed, &integer_kind_min_value[ik], target_signed) < 0) {
      failed = true;
    }
  }
  clear_constant(result, ck_integer);
  result->type = type;
  result->variant.integer_value = value;
  if (failed) {
    *message = 1326;
    *severity = es_error;
  }
}

void fixed_point_to_float(a_constant_ptr constant, a_constant_ptr result, int *message,
                          int *severity) {
  *message = 0;
  *severity = 0;
  a_fixed_point_kind from = fixed_point_kind_of_type(constant->type);
  a_type_ptr type = result->type;
  a_type_ptr target = f_skip_typerefs(type);
  a_float_kind fk = target->variant.floating.float_kind;
  a_hex_fp_working_value w;
  fixed_point_working_value(&constant->variant.fixed_point_value, from, &w);
  a_float_value converted;
  a_boolean error, inexact;
  store_hex_fp_working_value(fk, &w, &converted, &error, &inexact);
  a_float_value zero;
  set_float_value_bits64(&zero, 0);
  // An imaginary target gets zero whatever the source, so an error from the conversion no longer
  // matters. A complex target takes the value as its real part.
  if (target->kind == tk_imaginary) {
    clear_constant(result, ck_imaginary);
    result->variant.float_value = zero;
    error = false;
  } else if (target->kind == tk_complex) {
    clear_constant(result, ck_complex);
    result->variant.complex_value[0] = converted;
    result->variant.complex_value[1] = zero;
  } else {
    clear_constant(result, ck_float);
    result->variant.float_value = converted;
  }
  result->type = type;
  if (error) {
    *message = 1325;
    *severity = es_error;
  }
}

void float_to_fixed_point(a_constant_ptr constant, a_constant_ptr result, int *message,
                          int *severity) {
  *message = 0;
  *severity = 0;
  a_type_ptr source = f_skip_typerefs(constant->type);
  a_float_kind fk = source->variant.floating.float_kind;
  a_float_value value;
  // Only the real part is converted: it is element 0 of a complex constant and zero for an
  // imaginary one.
  if (constant->kind == ck_complex) {
    value = constant->variant.complex_value[0];
  } else if (constant->kind == ck_imaginary) {
    set_float_value_bits64(&value, 0);
  } else {
    value = constant->variant.float_value;
  }
  a_fixed_point_kind to = fixed_point_kind_of_type(result->type);
  a_hex_fp_working_value w;
  float_working_value(fk, &value, &w);
  a_boolean infinite = float_value_is_nan_or_infinite(fk, &value);
  // A NaN is the one value that differs from itself. Dropping its sign sends it to the maximum and
  // also keeps the change-of-sign message from being chosen.
  if (infinite &&
      float_value_to_host_double(fk, &value) != float_value_to_host_double(fk, &value)) {
    w.negative = false; // a NaN saturates upward
  }
  a_large_integer raw;
  a_boolean overflow, inexact;
  store_fixed_point_value(&w, to, infinite, &raw, &overflow, &inexact);
  make_fixed_point_result(result, &raw);
  if (overflow) {
    *message = 1315;
    *severity = es_error;
  } else if (w.negative && !fixed_point_kind_is_signed(to)) {
    *message = 1317;
    *severity = es_error;
  } else if (inexact) {
    *message = 1316;
    *severity = es_warning;
  }
}

// ---------------------------------------------------------------------------
// Arithmetic through double values.

// The operand as a double; false for a constant of another kind.
static a_boolean operand_as_double(a_constant_ptr c, a_float_value *d) {
  a_boolean error, inexact;
  if (c->kind == ck_integer) {
    // A double holds 53 significant bits, so large 64-bit integers are rounded before the
    // operation; the 8-byte accum kinds are affected in the same way below.
    large_int_to_float_value(&c->variant.integer_value, integer_constant_is_signed(c), d, fk_double,
                             &error);
    return true;
  }
  if (c->kind == ck_fixed_point) {
    a_hex_fp_working_value w;
    fixed_point_working_value(&c->variant.fixed_point_value, fixed_point_kind_of_type(c->type), &w);
    store_hex_fp_working_value(fk_double, &w, d, &error, &inexact);
    return true;
  }
  return false;
}

static void store_double_in_fixed_point(const a_float_value *d, a_fixed_point_kind kind,
                                        a_large_integer *value, a_boolean *overflow) {
  a_hex_fp_working_value w;
  float_working_value(fk_double, d, &w);
  // An infinity or NaN is passed on as infinite, so the store goes directly to a limit of the
  // kind.
  a_boolean infinite = float_value_is_nan_or_infinite(fk_double, d);
  a_boolean inexact;
  store_fixed_point_value(&w, kind, infinite, value, overflow, &inexact);
}

typedef void (*a_double_op)(a_float_kind, const a_float_value *, const a_float_value *,
                            a_float_value *, a_boolean *, a_boolean *);

static void fixed_point_operation(a_double_op op, a_boolean is_divide, a_constant_ptr a,
                                  a_constant_ptr b, a_constant_ptr result,
                                  a_boolean *not_convertible, a_boolean *overflow) {
  *not_convertible = false;
  *overflow = false;
  a_float_value x, y, r;
  if (!operand_as_double(a, &x) || !operand_as_double(b, &y)) {
    *not_convertible = true;
    return;
  }
  a_boolean error, not_finite;
  op(fk_double, &x, &y, &r, &error, &not_finite);
  // Only division stops on an error. For the other operations a result that is not finite reaches
  // the store, where a saturating kind accepts it without overflow.
  if (is_divide && error) {
    *overflow = true;
    return;
  }
  a_large_integer value;
  store_double_in_fixed_point(&r, fixed_point_kind_of_type(result->type), &value, overflow);
  make_fixed_point_result(result, &value);
}

void fixed_point_add(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                     a_boolean *not_convertible, a_boolean *overflow) {
  fixed_point_operation(float_value_add, false, a, b, result, not_convertible, overflow);
}

void fixed_point_subtract(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                          a_boolean *not_convertible, a_boolean *overflow) {
  fixed_point_operation(float_value_subtract, false, a, b, result, not_convertible, overflow);
}

void fixed_point_multiply(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                          a_boolean *not_convertible, a_boolean *overflow) {
  fixed_point_operation(float_value_multiply, false, a, b, result, not_convertible, overflow);
}

void fixed_point_divide(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                        a_boolean *not_convertible, a_boolean *overflow) {
  fixed_point_operation(float_value_divide, true, a, b, result, not_convertible, overflow);
}

void fixed_point_shift(a_constant_ptr constant, int count, a_constant_ptr result,
                       a_boolean is_right, a_boolean *overflow) {
  a_hex_fp_working_value w;
  fixed_point_working_value(&constant->variant.fixed_point_value,
                            fixed_point_kind_of_type(constant->type), &w);
  // Shifting changes only the exponent, so nothing is lost before the store. A right shift
  // therefore rounds: raw 3 shifted by one is 1.5 and becomes 2, not 1.
  w.exponent += is_right ? -count : count;
  a_large_integer value;
  a_boolean inexact;
  store_fixed_point_value(&w, fixed_point_kind_of_type(result->type), false, &value, overflow,
                          &inexact);
  make_fixed_point_result(result, &value);
}

// The value goes through a double and is then fitted to result_kind, which may differ from kind.
// In a 1-byte signed fract raw -128 becomes 1.0 and is stored as 127 without overflow.
void fixed_point_negate(const a_large_integer *value, a_fixed_point_kind kind,
                        a_large_integer *result, a_fixed_point_kind result_kind,
                        a_boolean *overflow) {
  a_hex_fp_working_value w;
  fixed_point_working_value(value, kind, &w);
  a_float_value d, negated;
  a_boolean error, inexact, not_finite;
  store_hex_fp_working_value(fk_double, &w, &d, &error, &inexact);
  float_value_negate(fk_double, &d, &negated, &error, &not_finite);
  store_double_in_fixed_point(&negated, result_kind, result, overflow);
}

// Operands of different kinds are compared by value, not by raw bits, since both become doubles.
// Both must be integer or fixed-point constants.
int fixed_point_compare(a_constant_ptr a, a_constant_ptr b) {
  a_float_value x, y;
  if (!operand_as_double(a, &x) || !operand_as_double(b, &y)) {
    internal_error("fixed_point_compare: operand not convertible");
  }
  a_boolean unordered;
  int rc = float_value_compare(fk_double, &x, &y, &unordered);
  if (unordered)
    internal_error("fixed_point_compare: unordered comparison");
  return rc;
}

const char *fixed_point_to_string(a_fixed_point_kind kind, const a_large_integer *value) {
  // The text stays valid only until the next call, so a caller that needs two texts at once must
  // copy the first.
  static char buffer[96];
  a_boolean is_signed = fixed_point_kind_is_signed(kind);
  uint64_t raw = raw_bits(value);
  // The 64-bit form can be read directly for narrow kinds because it is already extended. Raw 64
  // with 7 fractional bits gives 64 / 128 = 0.5.
  double d = is_signed ? double(int64_t(raw)) : double(raw);
  d /= double(uint64_t(1) << fixed_point_fractional_bits(kind));
  a_float_value v;
  host_double_to_float_value(fk_double, d, &v);
  const char *text = host_fp_to_string(true, &v, nullptr, nullptr, nullptr);
  a_boolean is_long = (kind & 0xFF) == 2;
  // The letter is r for a fract and a for an accum, in upper case for size class 2.
  const char *suffix = (kind & fpk_fract) ? (is_long ? "R" : "r") : (is_long ? "A" : "a");
  int n = snprintf(buffer, sizeof buffer, "%s%s", text, suffix);
  if (n < 0 || n >= int(sizeof buffer) - 1)
    internal_error("fixed_point_to_string: text too long");
  return buffer;
}

// Returns the low 32 raw bits without scaling, so 0.5 in a 1-byte signed fract gives 64.
int fixed_point_value_as_int(const a_large_integer *value) {
  return int(uint32_t(raw_bits(value)));
}
