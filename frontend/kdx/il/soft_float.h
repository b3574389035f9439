// Software IEEE binary32/binary64 arithmetic for constant folding when the rounding or
// denormal options ask for the target's behaviour: rounding to nearest even or truncation,
// denormals kept or flushed, a NaN of its own encoding. Values are the stored encodings
// (float in the low 32 bits of a host word, double in 64 bits).
#ifndef KDX_SOFT_FLOAT_H
#define KDX_SOFT_FLOAT_H

#include <cstdint>

#include "il.h"

// Class of an unpacked value.
enum { sfc_finite = 0, sfc_zero = 1, sfc_infinity = 2, sfc_nan = 3 };

struct an_unpacked_float {
  int cls;
  uint32_t sign;     // 0 or 0x80000000
  int exponent;      // biased; may leave the encoding range while a result is formed
  uint64_t mantissa; // float: 24 bits, hidden bit 23; double: 53 bits, hidden bit 52
  uint32_t guard;    // bit 31 round bit, bits 0-30 sticky
  uint32_t spare;
};

// The rounding and denormal settings of each precision; the front end's options set them.
struct a_soft_float_settings {
  a_boolean round_float, round_double;
  a_boolean denormalize_float, denormalize_double;
};
a_soft_float_settings current_soft_float_settings(void);

int unpack_float(uint32_t bits, an_unpacked_float *u);
int unpack_double(uint64_t bits, an_unpacked_float *u);
int pack_float(an_unpacked_float *u, uint32_t *bits);
int pack_double(an_unpacked_float *u, uint64_t *bits);

uint32_t soft_float_add(uint32_t a, uint32_t b, a_boolean subtract, a_boolean *not_finite);
uint64_t soft_double_add(uint64_t a, uint64_t b, a_boolean subtract, a_boolean *not_finite);
uint32_t soft_float_multiply(uint32_t a, uint32_t b, a_boolean *not_finite);
uint64_t soft_double_multiply(uint64_t a, uint64_t b, a_boolean *not_finite);
uint32_t soft_float_divide(uint32_t a, uint32_t b, a_boolean *not_finite);
uint64_t soft_double_divide(uint64_t a, uint64_t b, a_boolean *not_finite);
uint32_t soft_float_negate(uint32_t a, a_boolean *not_finite);
uint64_t soft_double_negate(uint64_t a, a_boolean *not_finite);

// kind 0 gives a float encoding in the low 32 bits, kinds 1 and 2 a double encoding.
uint64_t soft_int_to_float(a_float_kind kind, uint32_t number, a_boolean is_signed);
int32_t soft_float_to_int(uint32_t value, a_boolean *error);
int32_t soft_double_to_int(uint64_t value, a_boolean *error);
uint64_t soft_float_to_double(uint32_t value, a_boolean *error);
uint32_t soft_double_to_float(uint64_t value, a_boolean *error);
uint64_t soft_decimal_to_float(a_float_kind kind, const char *text, a_boolean *error);

// Decimal-conversion constants: normalised 64-bit mantissas of 10^(27 * 2^i) and the
// exponent of their top bit.
extern const uint64_t soft_power_of_ten_mantissa[8];
extern const int soft_power_of_ten_exponent[8];

#endif
