// Fixed-point constants (fract and accum types): layout of each kind, literals,
// conversions to and from integer, fixed-point and floating values, arithmetic and text.
// Values are the raw two's-complement pattern of the type, sign-extended to 64 bits.
#ifndef KDX_FIXED_PT_H
#define KDX_FIXED_PT_H

#include "float_pt.h"
#include "il.h"

// Layout of a fixed-point kind.
int fixed_point_size(a_fixed_point_kind kind);
int fixed_point_fractional_bits(a_fixed_point_kind kind);
int fixed_point_value_bits(a_fixed_point_kind kind);
int fixed_point_integral_bits(a_fixed_point_kind kind);
a_boolean fixed_point_kind_is_signed(a_fixed_point_kind kind);
// Largest (is_max) or smallest raw value of a kind.
void fixed_point_extreme_value(a_fixed_point_kind kind, a_boolean is_max, a_large_integer *value);
// The kind descriptor of a fixed-point type (typedefs skipped).
a_fixed_point_kind fixed_point_kind_of_type(a_type_ptr type);

// Stores a working value (0.mantissa * 2^exponent with sign) into a kind.
void store_fixed_point_value(a_hex_fp_working_value *w, a_fixed_point_kind kind,
                             a_boolean source_is_infinite, a_large_integer *value,
                             a_boolean *overflow, a_boolean *inexact);
// The working form of a raw value.
void fixed_point_working_value(const a_large_integer *value, a_fixed_point_kind kind,
                               a_hex_fp_working_value *w);

void fixed_point_from_decimal_text(a_fixed_point_kind kind, const char *text,
                                   a_large_integer *value, a_boolean *overflow);
void fixed_point_from_hex_text(a_fixed_point_kind kind, const char *text, a_large_integer *value,
                               a_boolean *overflow, a_boolean *inexact);

// Conversions; result constants carry their target type on entry.
void integer_to_fixed_point(a_constant_ptr constant, a_constant_ptr result, int *message,
                            int *severity);
void fixed_point_to_fixed_point(a_constant_ptr constant, a_constant_ptr result, int *message,
                                int *severity);
void fixed_point_to_integer(a_constant_ptr constant, a_constant_ptr result, int *message,
                            int *severity);
void fixed_point_to_float(a_constant_ptr constant, a_constant_ptr result, int *message,
                          int *severity);
void float_to_fixed_point(a_constant_ptr constant, a_constant_ptr result, int *message,
                          int *severity);

void fixed_point_add(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                     a_boolean *not_convertible, a_boolean *overflow);
void fixed_point_subtract(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                          a_boolean *not_convertible, a_boolean *overflow);
void fixed_point_multiply(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                          a_boolean *not_convertible, a_boolean *overflow);
void fixed_point_divide(a_constant_ptr a, a_constant_ptr b, a_constant_ptr result,
                        a_boolean *not_convertible, a_boolean *overflow);
void fixed_point_shift(a_constant_ptr constant, int count, a_constant_ptr result,
                       a_boolean is_right, a_boolean *overflow);
void fixed_point_negate(const a_large_integer *value, a_fixed_point_kind kind,
                        a_large_integer *result, a_fixed_point_kind result_kind,
                        a_boolean *overflow);
int fixed_point_compare(a_constant_ptr a, a_constant_ptr b);
const char *fixed_point_to_string(a_fixed_point_kind kind, const a_large_integer *value);
int fixed_point_value_as_int(const a_large_integer *value);

#endif
