#pragma once
// Bit-exact binary32/binary64 arithmetic for floating-point constants: round to nearest
// even, subnormal operands read as zero and subnormal results flushed to zero.
#include <cstdint>
#include <cstring>

namespace LibAsm {

enum FpStatus { FpOk = 0, FpInvalid = 1, FpOverflow = 2, FpUnderflow = 3, FpDivByZero = 4 };

const uint64_t kFixedNaN64 = 0x7FF0000000000001ull;
const uint32_t kFixedNaN32 = 0x7F800001u;

int fp_add_double(uint64_t a, uint64_t b, uint64_t *out);
int fp_sub_double(uint64_t a, uint64_t b, uint64_t *out);
int fp_mul_double(uint64_t a, uint64_t b, uint64_t *out);
int fp_div_double(uint64_t a, uint64_t b, uint64_t *out);
int fp_add_float(uint32_t a, uint32_t b, uint32_t *out);
int fp_sub_float(uint32_t a, uint32_t b, uint32_t *out);
int fp_mul_float(uint32_t a, uint32_t b, uint32_t *out);
int fp_div_float(uint32_t a, uint32_t b, uint32_t *out);

inline uint64_t double_bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}
inline double bits_double(uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}
inline uint32_t float_bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
inline float bits_float(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

} // namespace LibAsm
