/* The routines of the target's C runtime library that lowered code calls, for programs
   built by compile_and_run.sh: half-precision conversions (IEEE binary16 bit patterns in
   an unsigned short, rounded to nearest even). */
typedef union { float f; unsigned int u; } float_bits;

unsigned short __builtin_float2half(float value) {
  float_bits b;
  b.f = value;
  unsigned int sign = (b.u >> 16) & 0x8000u;
  int exponent = (int)((b.u >> 23) & 0xff);
  unsigned int mantissa = b.u & 0x7fffffu;
  if (exponent == 0xff)
    return (unsigned short)(sign | 0x7c00u | (mantissa != 0 ? 0x200u : 0));
  int e = exponent - 127 + 15;
  if (e >= 0x1f)
    return (unsigned short)(sign | 0x7c00u);
  if (e <= 0) {
    if (e < -10)
      return (unsigned short)sign;
    mantissa |= 0x800000u;
    unsigned int shift = (unsigned int)(14 - e);
    unsigned int half = mantissa >> shift;
    unsigned int rest = mantissa & ((1u << shift) - 1);
    unsigned int midpoint = 1u << (shift - 1);
    if (rest > midpoint || (rest == midpoint && (half & 1)))
      half++;
    return (unsigned short)(sign | half);
  }
  unsigned int half = ((unsigned int)e << 10) | (mantissa >> 13);
  unsigned int rest = mantissa & 0x1fffu;
  if (rest > 0x1000u || (rest == 0x1000u && (half & 1)))
    half++;
  return (unsigned short)(sign | half);
}

float __builtin_half2float(unsigned short value) {
  unsigned int sign = ((unsigned int)value & 0x8000u) << 16;
  unsigned int exponent = ((unsigned int)value >> 10) & 0x1fu;
  unsigned int mantissa = (unsigned int)value & 0x3ffu;
  float_bits b;
  if (exponent == 0x1f) {
    b.u = sign | 0x7f800000u | (mantissa << 13);
  } else if (exponent != 0) {
    b.u = sign | ((exponent - 15 + 127) << 23) | (mantissa << 13);
  } else if (mantissa == 0) {
    b.u = sign;
  } else {
    int e = -14;
    while ((mantissa & 0x400u) == 0) {
      mantissa <<= 1;
      e--;
    }
    b.u = sign | ((unsigned int)(e + 127) << 23) | ((mantissa & 0x3ffu) << 13);
  }
  return b.f;
}
