/*
 * Adds, subtracts, multiplies and divides IEEE 754 numbers given as raw bits, using integer
 * arithmetic only, so the result does not depend on the host's floating-point unit. The entry
 * points choose a format and lead to add, mul or div, which unpack both operands and settle NaN,
 * infinity and zero first. What remains is finite and goes through round_pack, the one place that
 * normalises, rounds and detects overflow. The value is returned through out and the status as the
 * result. Subnormals count as zero on the way in and on the way out.
 */
#include "FloatArith.h"

#include <utility>

namespace LibAsm {

namespace {

// One format: binary64 (11 exponent bits, 52 fraction bits) or binary32 (8, 23).
struct Format {
  int expBits;
  int fracBits;
  // The one pattern given for a NaN result; the payload of a NaN operand is not passed on.
  uint64_t nan;
};
const Format kDouble = {11, 52, kFixedNaN64};
const Format kSingle = {8, 23, kFixedNaN32};

enum Class { Finite, Zero, Infinite, NaN };

struct Operand {
  bool sign;
  int exp;       // biased
  uint64_t frac; // hidden bit explicit at bit fracBits
  Class cls;
};

// Splits the bits into fields. In binary32, 0x3FC00000 (1.5) gives exponent 127 and fraction
// 0xC00000, hidden bit included.
Operand unpack(uint64_t bits, const Format &f) {
  Operand o;
  int maxExp = (1 << f.expBits) - 1;
  o.sign = (bits >> (f.expBits + f.fracBits)) & 1;
  o.exp = static_cast<int>((bits >> f.fracBits) & static_cast<uint64_t>(maxExp));
  uint64_t frac = bits & ((1ull << f.fracBits) - 1);
  if (o.exp == maxExp)
    o.cls = frac ? NaN : Infinite;
  else if (o.exp == 0)
    o.cls = Zero; // subnormals read as zero
  else
    o.cls = Finite;
  // The hidden bit is set for zero, infinity and NaN as well, so callers must test cls before they
  // use frac.
  o.frac = frac | (1ull << f.fracBits);
  return o;
}

uint64_t pack_raw(bool sign, uint64_t exp, uint64_t frac, const Format &f) {
  return (static_cast<uint64_t>(sign) << (f.expBits + f.fracBits)) | (exp << f.fracBits) |
         (frac & ((1ull << f.fracBits) - 1));
}
uint64_t zero(bool sign, const Format &f) {
  return pack_raw(sign, 0, 0, f);
}
uint64_t infinity(bool sign, const Format &f) {
  return pack_raw(sign, (1u << f.expBits) - 1, 0, f);
}

// Rounds a value m * 2^(e - fracBits - 3) where m carries three extra bits (guard at bit 2,
// then two sticky-collecting bits), normalised so that the hidden bit is bit fracBits + 3,
// or zero. Returns the status.
int round_pack(bool sign, int exp, uint64_t m, const Format &f, uint64_t *out) {
  if (m == 0) {
    *out = zero(sign, f);
    return FpOk;
  }
  const int top = f.fracBits + 3;
  while (m >= (1ull << (top + 1))) {
    // The bit shifted out is kept in the lowest bit, so rounding still sees that the value was not
    // exact.
    m = (m >> 1) | (m & 1);
    ++exp;
  }
  // Needed after a subtraction that cancelled leading bits. It ends because m is not zero here.
  while (m < (1ull << top)) {
    m <<= 1;
    --exp;
  }
  bool shiftedToZero = false;
  // Below the normal range the value is shifted to where exponent 0 would have it. The limit of 60
  // keeps the shift count below the width of the type.
  if (exp <= 0) {
    int shift = 1 - exp;
    if (shift > 60) {
      m = m ? 1 : 0;
    } else {
      uint64_t lost = m & ((1ull << shift) - 1);
      m = (m >> shift) | (lost ? 1 : 0);
    }
    exp = 0;
    shiftedToZero = (m >> 3) == 0;
  }
  // Round to nearest even on the three extra bits.
  uint64_t extra = m & 7;
  m >>= 3;
  // 4 is an exact half and goes to the even neighbour: 5 and a half becomes 6, while 6 and a half
  // stays 6.
  if (extra > 4 || (extra == 4 && (m & 1)))
    ++m;
  // Rounding up an all-ones fraction carries into the next bit, so the exponent rises by one.
  if (m >= (1ull << (f.fracBits + 1))) {
    m >>= 1;
    ++exp;
  }
  int maxExp = (1 << f.expBits) - 1;
  if (exp >= maxExp) {
    *out = infinity(sign, f);
    return FpOverflow;
  }
  if (exp == 0 || !(m & (1ull << f.fracBits))) {
    // Subnormal results are flushed to zero.
    *out = zero(sign, f);
    // Underflow is reported only when no bit was left above the three extra ones before rounding.
    // In binary32 that means an exponent of -23 or less; from -22 to 0 the result is also zero,
    // but with FpOk.
    return shiftedToZero ? FpUnderflow : FpOk;
  }
  *out = pack_raw(sign, static_cast<uint64_t>(exp), m, f);
  return FpOk;
}

int add(uint64_t a, uint64_t b, const Format &f, uint64_t *out) {
  Operand x = unpack(a, f), y = unpack(b, f);
  if (x.cls == NaN || y.cls == NaN) {
    *out = f.nan;
    return FpInvalid;
  }
  if (x.cls == Infinite || y.cls == Infinite) {
    if (x.cls == Infinite && y.cls == Infinite && x.sign != y.sign) {
      *out = f.nan;
      return FpInvalid;
    }
    *out = infinity(x.cls == Infinite ? x.sign : y.sign, f);
    return FpOk;
  }
  // The sum of two zeros is negative only if both are.
  if (x.cls == Zero && y.cls == Zero) {
    *out = zero(x.sign && y.sign, f);
    return FpOk;
  }
  if (x.cls == Zero) {
    *out = b;
    return FpOk;
  }
  if (y.cls == Zero) {
    *out = a;
    return FpOk;
  }
  // With the larger magnitude in x, the subtraction below cannot go negative and the sign of x is
  // the sign of the result.
  if (x.exp < y.exp || (x.exp == y.exp && x.frac < y.frac))
    std::swap(x, y);
  uint64_t mx = x.frac << 3, my = y.frac << 3;
  int diff = x.exp - y.exp;
  // In binary64 this begins at a difference of 55, where the shift would leave just the lowest bit
  // anyway. It also keeps large differences out of the shift count.
  if (diff > f.fracBits + 2)
    my = 1; // sticky bit alone
  else if (diff > 0)
    my = (my >> diff) | ((my & ((1ull << diff) - 1)) ? 1 : 0);
  uint64_t m = x.sign == y.sign ? mx + my : mx - my;
  if (m == 0) { // exact cancellation gives +0
    *out = zero(false, f);
    return FpOk;
  }
  return round_pack(x.sign, x.exp, m, f, out);
}

int mul(uint64_t a, uint64_t b, const Format &f, uint64_t *out) {
  Operand x = unpack(a, f), y = unpack(b, f);
  bool sign = x.sign != y.sign;
  if (x.cls == NaN || y.cls == NaN || (x.cls == Zero && y.cls == Infinite) ||
      (x.cls == Infinite && y.cls == Zero)) {
    *out = f.nan;
    return FpInvalid;
  }
  if (x.cls == Infinite || y.cls == Infinite) {
    *out = infinity(sign, f);
    return FpOk;
  }
  if (x.cls == Zero || y.cls == Zero) {
    *out = zero(sign, f);
    return FpOk;
  }
  unsigned __int128 p = static_cast<unsigned __int128>(x.frac) * y.frac; // 2*fracBits+1 or +2 bits
  // Bring the product to fracBits + 3 bits below its top, collecting sticky bits.
  int shift = f.fracBits - 3;
  // The product of the hidden bits lands at bit fracBits + 3. For 1.5 * 1.5 = 2.25 the top bit is
  // one higher, and round_pack moves it down and raises the exponent.
  uint64_t m = static_cast<uint64_t>(p >> shift);
  if (p & ((static_cast<unsigned __int128>(1) << shift) - 1))
    m |= 1;
  int bias = (1 << (f.expBits - 1)) - 1;
  // Both exponents include the bias, so one of the two is taken off.
  return round_pack(sign, x.exp + y.exp - bias, m, f, out);
}

int div(uint64_t a, uint64_t b, const Format &f, uint64_t *out) {
  Operand x = unpack(a, f), y = unpack(b, f);
  bool sign = x.sign != y.sign;
  if (x.cls == NaN || y.cls == NaN || (x.cls == Zero && y.cls == Zero) ||
      (x.cls == Infinite && y.cls == Infinite)) {
    *out = f.nan;
    return FpInvalid;
  }
  // Only a finite dividend reports division by zero; infinity divided by zero is plain infinity
  // with FpOk.
  if (x.cls == Finite && y.cls == Zero) {
    *out = infinity(sign, f);
    return FpDivByZero;
  }
  if (x.cls == Infinite) {
    *out = infinity(sign, f);
    return FpOk;
  }
  if (x.cls == Zero || y.cls == Infinite) {
    *out = zero(sign, f);
    return FpOk;
  }
  // Quotient bits by shift and subtract, with a sticky bit for a non-zero remainder.
  uint64_t rem = x.frac, q = 0;
  int bits = f.fracBits + 5;
  // At the start of each round rem is less than twice y.frac, so one subtraction is enough to get
  // the next bit. The first bit is the whole part of the quotient.
  for (int i = 0; i < bits; ++i) {
    q <<= 1;
    if (rem >= y.frac) {
      rem -= y.frac;
      q |= 1;
    }
    rem <<= 1;
  }
  if (rem)
    q |= 1;
  // For 1 / 1 only the first bit is set, at fracBits + 4. The exponent starts at bias - 1, and
  // round_pack's single right shift brings it to bias, which is 1.0.
  int bias = (1 << (f.expBits - 1)) - 1;
  // q holds x/y * 2^(bits-1); round_pack expects the hidden bit at fracBits + 3.
  return round_pack(sign, x.exp - y.exp + bias - 1, q, f, out);
}

} // namespace

int fp_add_double(uint64_t a, uint64_t b, uint64_t *out) {
  return add(a, b, kDouble, out);
}
int fp_sub_double(uint64_t a, uint64_t b, uint64_t *out) {
  // Turning the sign bit of b makes this a sum, so the special cases in add serve both.
  return add(a, b ^ (1ull << 63), kDouble, out);
}
int fp_mul_double(uint64_t a, uint64_t b, uint64_t *out) {
  return mul(a, b, kDouble, out);
}
int fp_div_double(uint64_t a, uint64_t b, uint64_t *out) {
  return div(a, b, kDouble, out);
}

// The binary32 result uses the low 32 bits of r, so the cast loses nothing.
int fp_add_float(uint32_t a, uint32_t b, uint32_t *out) {
  uint64_t r;
  int status = add(a, b, kSingle, &r);
  *out = static_cast<uint32_t>(r);
  return status;
}
int fp_sub_float(uint32_t a, uint32_t b, uint32_t *out) {
  return fp_add_float(a, b ^ 0x80000000u, out);
}
int fp_mul_float(uint32_t a, uint32_t b, uint32_t *out) {
  uint64_t r;
  int status = mul(a, b, kSingle, &r);
  *out = static_cast<uint32_t>(r);
  return status;
}
int fp_div_float(uint32_t a, uint32_t b, uint32_t *out) {
  uint64_t r;
  int status = div(a, b, kSingle, &r);
  *out = static_cast<uint32_t>(r);
  return status;
}

} // namespace LibAsm
