// Target floating-point values (8 bytes: a binary32 in the first 4 bytes or a binary64,
// host byte order) and the arithmetic, comparisons and conversions constant folding
// applies to them: host IEEE double arithmetic narrowed to the kind by default, the
// software emulation when a rounding or denormal option was given.
#ifndef KDX_FLOAT_PT_H
#define KDX_FLOAT_PT_H

#include <cstdint>

#include "il.h"

// Software mode is on when any of "round", "no_round", "denormalize", "no_denormalize"
// was given.
a_boolean soft_float_mode(void);

// Raw access to a stored value.
uint32_t float_value_bits32(const a_float_value *value);
uint64_t float_value_bits64(const a_float_value *value);
void set_float_value_bits32(a_float_value *value, uint32_t bits);
void set_float_value_bits64(a_float_value *value, uint64_t bits);
// The value widened to a host double (kind 0 read as a float).
double float_value_to_host_double(a_float_kind kind, const a_float_value *value);
// Stores a host double in the kind without range checks (float by host narrowing).
void host_double_to_float_value(a_float_kind kind, double d, a_float_value *value);

void decimal_text_to_float_value(a_float_kind kind, const char *text, a_float_value *value,
                                 a_boolean *error);
void hex_text_to_float_value(a_float_kind kind, const char *text, a_float_value *value,
                             a_boolean *error, a_boolean *inexact);

void float_value_add(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                     a_float_value *result, a_boolean *error, a_boolean *not_finite);
void float_value_subtract(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                          a_float_value *result, a_boolean *error, a_boolean *not_finite);
void float_value_multiply(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                          a_float_value *result, a_boolean *error, a_boolean *not_finite);
void float_value_divide(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                        a_float_value *result, a_boolean *error, a_boolean *not_finite);
void float_value_negate(a_float_kind kind, const a_float_value *a, a_float_value *result,
                        a_boolean *error, a_boolean *not_finite);
int float_value_compare(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                        a_boolean *unordered);
a_boolean float_value_is_zero(a_float_kind kind, const a_float_value *value);
a_boolean float_value_is_negative(a_float_kind kind, const a_float_value *value);
a_boolean float_value_is_nan_or_infinite(a_float_kind kind, const a_float_value *value);

void convert_float_kind(const a_float_value *value, a_float_kind from_kind, a_float_value *result,
                        a_float_kind to_kind, a_boolean *error, a_boolean *flag);
void int_to_float_value(a_float_kind kind, int number, a_float_value *value, a_boolean *error);
void unsigned_to_float_value(a_float_kind kind, unsigned number, a_float_value *value,
                             a_boolean *error);
void large_int_to_float_value(const a_large_integer *number, a_boolean is_signed,
                              a_float_value *value, a_float_kind kind, a_boolean *error);
int float_value_to_int(a_float_kind kind, const a_float_value *value, int *number, a_boolean *error,
                       a_boolean *not_finite);
int float_value_to_unsigned(a_float_kind kind, const a_float_value *value, unsigned *number,
                            a_boolean *error, a_boolean *not_finite);
void float_out_of_range_integer_value(a_float_kind kind, const a_float_value *value,
                                      a_large_integer *result, a_type_ptr integer_type);

int make_nan_value(a_float_value *value, a_float_kind kind);
int make_infinity_value(a_float_value *value, a_float_kind kind);

const char *host_fp_to_string(a_boolean is_double, const a_float_value *value,
                              a_boolean *plus_infinity, a_boolean *minus_infinity, a_boolean *nan);

uint16_t float_bits_to_half(const a_float_value *value, a_boolean *overflow);
void half_bits_to_float(uint16_t pattern, a_float_value *value);

a_boolean float_values_identical(const a_float_value *a, const a_float_value *b);
unsigned long float_value_hash(const a_float_value *value);

// The working form of the hexadecimal-constant machinery: 0.mantissa * 2^exponent, the
// mantissa as four 32-bit words (most significant first) plus a sticky word.
struct a_hex_fp_working_value {
  uint32_t mantissa[4];
  uint32_t sticky;
  int exponent;
  a_boolean negative;
  a_boolean exponent_too_large;
};
void load_hex_fp_value(const a_float_value *value, a_float_kind kind, uint32_t mantissa[4],
                       int *exponent, int *sign, a_boolean add_hidden_bit);
// Rounds, denormalises and stores a working value in the kind (both modes).
void store_hex_fp_working_value(a_float_kind kind, a_hex_fp_working_value *w, a_float_value *value,
                                a_boolean *error, a_boolean *inexact);
// Parses the text of a hexadecimal floating constant into the working form.
void parse_hex_fp_text(const char *text, a_hex_fp_working_value *w);

void conv_host_fp_to_float(double d, a_boolean *error, float *result);

// Mantissa bits and exponent range of a kind from the target model.
void float_kind_parameters(a_float_kind kind, int *mantissa_bits, int *min_exponent,
                           int *max_exponent);

// Start-up of the floating-point arithmetic.
void float_pt_init(void);

#endif
