// Software floating point of the constant folder. Both precisions share one code path
// driven by a small format record; the mantissa and guard word are handled together as
// one wide number where a step shifts or adds across them.
#include "soft_float.h"

#include <cctype>
#include <cstring>

#include "fe_options.h"

// Computes binary32 and binary64 results on stored encodings with integer operations alone.
// Addition, multiplication and division unpack their operands into class, sign, biased exponent
// and mantissa, settle zeros, infinities and NaNs through a 4 by 4 table, form the result in
// mantissa and guard, and hand it to pack, which normalises, rounds, flushes and detects overflow.
// The format record is built anew from the current option settings, so no state is kept between
// operations. Decimal text goes through 64-bit wide values and powers of ten before it meets the
// same pack.
typedef unsigned __int128 u128;

namespace {

struct a_format {
  int mantissa_bits; // 24 or 53, hidden bit included
  int max_field;     // 255 or 2047
  int bias;          // 127 or 1023
  int flush_limit;   // exponent below which a tiny result becomes zero: -24 or -53
  int align_limit;   // larger exponent differences turn the smaller operand into sticky
  a_boolean rounding;
  a_boolean denormals;
};

a_format float_format() {
  a_soft_float_settings s = current_soft_float_settings();
  return {24, 255, 127, -24, 25, s.round_float, s.denormalize_float};
}

a_format double_format() {
  a_soft_float_settings s = current_soft_float_settings();
  return {53, 2047, 1023, -53, 54, s.round_double, s.denormalize_double};
}

uint64_t hidden_bit(const a_format &f) {
  return uint64_t(1) << (f.mantissa_bits - 1);
}

// Mantissa and guard as one number: mantissa in the high part, guard in the low 32 bits.
u128 joined(const an_unpacked_float &u) {
  return (u128(u.mantissa) << 32) | u.guard;
}

void split(an_unpacked_float &u, u128 value) {
  u.mantissa = uint64_t(value >> 32);
  u.guard = uint32_t(value);
}

const uint32_t guard_round = 0x80000000u;
const uint32_t guard_sticky = 0x20000000u; // bit 29 collects sticky bits while shifting
const uint32_t guard_bit28 = 0x10000000u;

// Shift mantissa and guard right by count bits, keeping a sticky bit at bit 29.
void shift_right_sticky(an_unpacked_float &u, int count) {
  // Any bit below bit 30 is first gathered into bit 29, and after each step a bit that reached 28
  // goes back to 29. A one that has been shifted out therefore never vanishes: guard 0x20000000
  // shifted by 4 is still 0x20000000, and a tie can be told from a value just above it.
  if (u.guard & 0x3FFFFFFFu)
    u.guard |= guard_sticky;
  for (int i = 0; i < count; i++) {
    split(u, joined(u) >> 1);
    if (u.guard & guard_bit28)
      u.guard = (u.guard & ~guard_bit28) | guard_sticky;
  }
}

// Returns 0 for infinity and NaN, 1 for zero and finite values. A finite result has its hidden bit
// set, denormals included, which the aligning, multiplying and dividing code relies on.
int unpack(uint64_t bits, const a_format &f, an_unpacked_float *u) {
  int fraction_bits = f.mantissa_bits - 1;
  int total_bits = f.mantissa_bits == 24 ? 32 : 64;
  uint64_t fraction = bits & (hidden_bit(f) - 1);
  int field = int((bits >> fraction_bits) & uint64_t(f.max_field));
  u->sign = ((bits >> (total_bits - 1)) & 1) ? 0x80000000u : 0;
  u->guard = 0;
  u->spare = 0;
  u->exponent = field;
  u->mantissa = fraction;
  if (field == f.max_field) {
    u->cls = fraction == 0 ? sfc_infinity : sfc_nan;
    return 0;
  }
  if (field == 0) {
    if (fraction == 0 || !f.denormals) {
      u->cls = sfc_zero;
      u->mantissa = 0;
      u->exponent = 0;
      return 1;
    }
    u->cls = sfc_finite;
    u->exponent = 1;
    // Each shift lowers the exponent, so it may go below zero: float encoding 1 needs 23 shifts
    // and ends with exponent -22, which pack shifts back to fraction 1.
    while (!(u->mantissa & hidden_bit(f))) {
      u->mantissa <<= 1;
      u->exponent--;
    }
    return 1;
  }
  u->cls = sfc_finite;
  u->mantissa = fraction | hidden_bit(f);
  return 1;
}

uint64_t encode(const a_format &f, uint32_t sign, uint64_t field, uint64_t fraction) {
  int total_bits = f.mantissa_bits == 24 ? 32 : 64;
  uint64_t s = sign ? (uint64_t(1) << (total_bits - 1)) : 0;
  return s | (field << (f.mantissa_bits - 1)) | (fraction & (hidden_bit(f) - 1));
}

// Fraction 1 and a clear sign: 0x7F800001 for float. pack uses it for any NaN, so payload and sign
// of an operand NaN do not survive.
uint64_t nan_encoding(const a_format &f) {
  return encode(f, 0, uint64_t(f.max_field), 1);
}

// Returns 0 when a finite value overflowed to infinity and 1 otherwise, also for underflow and for
// a value that was infinite already. The mantissa must be no wider than mantissa_bits, since
// normalising only shifts left. The value in u is changed on the way.
int pack(an_unpacked_float *u, const a_format &f, uint64_t *bits) {
  switch (u->cls) {
  case sfc_nan:
    *bits = nan_encoding(f);
    return 1;
  case sfc_infinity:
    *bits = encode(f, u->sign, uint64_t(f.max_field), 0);
    return 1;
  case sfc_zero:
    *bits = encode(f, u->sign, 0, 0);
    return 1;
  default:
    break;
  }
  // An exact zero result, such as x - x, gets a plus sign whatever u->sign says.
  if (u->mantissa == 0 && u->guard == 0) {
    *bits = 0;
    return 1;
  }
  while (!(u->mantissa & hidden_bit(f))) {
    split(*u, joined(*u) << 1);
    u->exponent--;
  }
  if (u->exponent <= 0) {
    // At the limit the hidden bit ends one place below the round bit (float: exponent -24, shift
    // 25, guard bit 30), less than half of the smallest denormal. Anything smaller would round to
    // zero too, so the shift is skipped.
    if (u->exponent < f.flush_limit) {
      u->mantissa = 0;
      u->guard = 0;
    } else {
      shift_right_sticky(*u, 1 - u->exponent);
    }
    u->exponent = 0;
  }
  // Nearest even: a tie goes up just for an odd mantissa, so 0x800001 with guard 0x80000000
  // becomes 0x800002 while 0x800000 stays. With rounding off the guard is dropped.
  if (f.rounding && (u->guard & guard_round) &&
      ((u->guard & ~guard_round) != 0 || (u->mantissa & 1))) {
    u->mantissa++;
    if (u->mantissa >> f.mantissa_bits) {
      u->mantissa >>= 1;
      u->exponent++;
    } else if (u->exponent == 0 && (u->mantissa & hidden_bit(f))) {
      // The largest denormal rounded up to the smallest normal number: 0x7FFFFF + 1 sets the
      // hidden bit, which encode masks off, so the exponent field has to carry it.
      u->exponent = 1;
    }
  }
  if (u->exponent >= f.max_field) {
    *bits = encode(f, u->sign, uint64_t(f.max_field), 0);
    return 0;
  }
  if (u->exponent == 0) {
    *bits = encode(f, u->sign, 0, f.denormals ? u->mantissa : 0);
    return 1;
  }
  *bits = encode(f, u->sign, uint64_t(u->exponent), u->mantissa);
  return 1;
}

// Result classes of the special-case tables: 0 compute, 4 first operand, 5 second operand.
const int add_table[4][4] = {{0, 4, 2, 3}, {5, 1, 2, 3}, {2, 2, 3, 3}, {3, 3, 3, 3}};
// Row is the class of the first operand, column that of the second. Entries 1 to 3 are the class
// of the result: zero times infinity gives 3, NaN.
const int multiply_table[4][4] = {{0, 1, 2, 3}, {1, 1, 3, 3}, {2, 3, 2, 3}, {3, 3, 3, 3}};
const int divide_table[4][4] = {{0, 2, 1, 3}, {1, 3, 1, 3}, {2, 2, 3, 3}, {3, 3, 3, 3}};

a_boolean is_not_finite(const an_unpacked_float &u) {
  return u.cls == sfc_infinity || u.cls == sfc_nan;
}

// not_finite describes the operands: a sum of finite numbers that overflows returns infinity and
// leaves it false. Subtraction flips the sign of b before the table is read, so the later cases
// see an addition.
uint64_t add(uint64_t abits, uint64_t bbits, a_boolean subtract, const a_format &f,
             a_boolean *not_finite) {
  an_unpacked_float a, b;
  unpack(abits, f, &a);
  unpack(bbits, f, &b);
  *not_finite = is_not_finite(a) || is_not_finite(b);
  if (subtract)
    b.sign ^= 0x80000000u;
  an_unpacked_float r = a;
  uint64_t out;
  switch (add_table[a.cls][b.cls]) {
  case 4:
    return abits;
  case 5:
    if (!subtract)
      return bbits;
    pack(&b, f, &out);
    return out;
  case sfc_zero:
    r.cls = sfc_zero;
    r.sign = (a.sign && b.sign) ? 0x80000000u : 0;
    pack(&r, f, &out);
    return out;
  case sfc_infinity:
    r.cls = sfc_infinity;
    r.sign = a.cls == sfc_infinity ? a.sign : b.sign;
    pack(&r, f, &out);
    return out;
  case sfc_nan:
    // The table gives NaN for two infinities; with equal signs after the flip the sum is that
    // infinity instead.
    if (a.cls == sfc_infinity && b.cls == sfc_infinity && a.sign == b.sign) {
      r.cls = sfc_infinity;
      r.sign = a.sign;
    } else {
      r.cls = sfc_nan;
    }
    pack(&r, f, &out);
    return out;
  default:
    break;
  }
  an_unpacked_float *base = &a, *other = &b;
  if (b.exponent > a.exponent) {
    base = &b;
    other = &a;
  }
  int difference = base->exponent - other->exponent;
  // A larger gap leaves nothing but stickiness, yet it must still count: in float 1 - 2^-30 the
  // difference is 0x7FFFFF with guard 0xE0000000, normalised to 0xFFFFFF and 0xC0000000, which
  // rounds to 1 but truncates to the number just below 1.
  if (difference > f.align_limit) {
    other->mantissa = 0;
    other->guard = guard_sticky;
  } else {
    shift_right_sticky(*other, difference);
  }
  other->exponent = base->exponent;
  r = *base;
  if (base->sign == other->sign) {
    u128 sum = joined(*base) + joined(*other);
    split(r, sum);
    if (r.mantissa >> f.mantissa_bits) {
      split(r, sum >> 1);
      r.exponent++;
    }
  } else {
    u128 x = joined(*base), y = joined(*other);
    // Operands are normalised, so the one with the larger exponent is never the smaller; the other
    // branch is reached with equal exponents, and the result then takes the other sign.
    if (x >= y) {
      split(r, x - y);
    } else {
      split(r, y - x);
      r.sign = other->sign;
    }
  }
  pack(&r, f, &out);
  return out;
}

// Class-table handling shared by multiplication and division; returns 1 when the result
// is settled in out.
int settle_special(int entry, an_unpacked_float &r, const a_format &f, uint64_t *out) {
  if (entry == 0)
    return 0;
  r.cls = entry;
  pack(&r, f, out);
  return 1;
}

uint64_t multiply(uint64_t abits, uint64_t bbits, const a_format &f, a_boolean *not_finite) {
  an_unpacked_float a, b;
  unpack(abits, f, &a);
  unpack(bbits, f, &b);
  *not_finite = is_not_finite(a) || is_not_finite(b);
  an_unpacked_float r = a;
  r.sign = a.sign ^ b.sign;
  uint64_t out;
  if (settle_special(multiply_table[a.cls][b.cls], r, f, &out))
    return out;
  u128 product = u128(a.mantissa) * b.mantissa;
  int p = f.mantissa_bits;
  // The product has 2p - 1 or 2p bits, so the shift leaves p - 1 or p of them and pack moves the
  // shorter form up by one. Hence bias - 1 below: float 1 * 1 gives mantissa 0x400000 with
  // exponent 128, normalised to 0x800000 and 127.
  r.mantissa = uint64_t(product >> p);
  u128 low = product & ((u128(1) << p) - 1);
  if (p <= 32) {
    r.guard = uint32_t(low << (32 - p));
  } else {
    r.guard = uint32_t(low >> (p - 32));
    if (low & ((u128(1) << (p - 32)) - 1))
      r.guard |= 1;
  }
  r.exponent = a.exponent + b.exponent - (f.bias - 1);
  pack(&r, f, &out);
  return out;
}

uint64_t divide(uint64_t abits, uint64_t bbits, const a_format &f, a_boolean *not_finite) {
  an_unpacked_float a, b;
  unpack(abits, f, &a);
  unpack(bbits, f, &b);
  *not_finite = is_not_finite(a) || is_not_finite(b) || b.cls == sfc_zero;
  an_unpacked_float r = a;
  r.sign = a.sign ^ b.sign;
  uint64_t out;
  if (settle_special(divide_table[a.cls][b.cls], r, f, &out))
    return out;
  // Restoring division: mantissa bits plus two more quotient bits.
  int quotient_bits = f.mantissa_bits + 2;
  // The first quotient bit is the integer part, so a.mantissa < b.mantissa gives a quotient one
  // bit short and pack shifts left once. The two extra bits leave a round bit after that shift.
  // Float 1 / 3 gives 0x555555 with guard 0x60000000, then 0xAAAAAA with 0xC0000000, and rounds to
  // 0xAAAAAB.
  u128 remainder = a.mantissa, quotient = 0;
  for (int i = 0; i < quotient_bits; i++) {
    quotient <<= 1;
    if (remainder >= b.mantissa) {
      remainder -= b.mantissa;
      quotient |= 1;
    }
    remainder <<= 1;
  }
  r.mantissa = uint64_t(quotient >> 2);
  r.guard = uint32_t(quotient & 3) << 30;
  if (remainder != 0)
    r.guard |= guard_sticky;
  r.exponent = a.exponent - b.exponent + f.bias;
  pack(&r, f, &out);
  return out;
}

uint64_t negate(uint64_t abits, const a_format &f, a_boolean *not_finite) {
  an_unpacked_float a;
  unpack(abits, f, &a);
  *not_finite = is_not_finite(a);
  a.sign ^= 0x80000000u;
  uint64_t out;
  pack(&a, f, &out);
  return out;
}

// Truncates toward zero: -2.75 gives -2. A nonzero magnitude below one, like infinity and NaN,
// sets error and returns 0.
int32_t to_int(uint64_t bits, const a_format &f, a_boolean *error) {
  an_unpacked_float u;
  unpack(bits, f, &u);
  *error = false;
  if (u.cls != sfc_finite) {
    *error = u.cls != sfc_zero;
    return 0;
  }
  int fraction_bits = f.mantissa_bits - 1;
  // Above this exponent the left shift would exceed 31 and leave no bit in the low 32. Up to it
  // the result is taken modulo 2^32.
  int upper = f.bias + (f.mantissa_bits == 24 ? 54 : 83);
  if (u.exponent < f.bias || u.exponent > upper) {
    *error = true;
    return 0;
  }
  int point = f.bias + fraction_bits; // 150 or 1075
  u128 m = u.mantissa;
  m = u.exponent >= point ? (m << (u.exponent - point)) : (m >> (point - u.exponent));
  uint32_t n = uint32_t(m);
  if (u.sign)
    n = 0u - n;
  return int32_t(n);
}

} // namespace

a_soft_float_settings current_soft_float_settings(void) {
  return {round_float != 0, round_double != 0, denormalize_float != 0, denormalize_double != 0};
}

int unpack_float(uint32_t bits, an_unpacked_float *u) {
  return unpack(bits, float_format(), u);
}
int unpack_double(uint64_t bits, an_unpacked_float *u) {
  return unpack(bits, double_format(), u);
}

int pack_float(an_unpacked_float *u, uint32_t *bits) {
  uint64_t out;
  int r = pack(u, float_format(), &out);
  *bits = uint32_t(out);
  return r;
}

int pack_double(an_unpacked_float *u, uint64_t *bits) {
  return pack(u, double_format(), bits);
}

uint32_t soft_float_add(uint32_t a, uint32_t b, a_boolean subtract, a_boolean *not_finite) {
  return uint32_t(add(a, b, subtract, float_format(), not_finite));
}
uint64_t soft_double_add(uint64_t a, uint64_t b, a_boolean subtract, a_boolean *not_finite) {
  return add(a, b, subtract, double_format(), not_finite);
}
uint32_t soft_float_multiply(uint32_t a, uint32_t b, a_boolean *not_finite) {
  return uint32_t(multiply(a, b, float_format(), not_finite));
}
uint64_t soft_double_multiply(uint64_t a, uint64_t b, a_boolean *not_finite) {
  return multiply(a, b, double_format(), not_finite);
}
uint32_t soft_float_divide(uint32_t a, uint32_t b, a_boolean *not_finite) {
  return uint32_t(divide(a, b, float_format(), not_finite));
}
uint64_t soft_double_divide(uint64_t a, uint64_t b, a_boolean *not_finite) {
  return divide(a, b, double_format(), not_finite);
}
uint32_t soft_float_negate(uint32_t a, a_boolean *not_finite) {
  return uint32_t(negate(a, float_format(), not_finite));
}
uint64_t soft_double_negate(uint64_t a, a_boolean *not_finite) {
  return negate(a, double_format(), not_finite);
}

uint64_t soft_int_to_float(a_float_kind kind, uint32_t number, a_boolean is_signed) {
  a_format f = kind == fk_float ? float_format() : double_format();
  an_unpacked_float u = {sfc_zero, 0, 0, 0, 0, 0};
  if (number != 0) {
    u.cls = sfc_finite;
    if (is_signed && int32_t(number) < 0) {
      u.sign = 0x80000000u;
      number = 0u - number;
    }
    if (kind == fk_float) {
      // Exponent 158 is 127 + 31, the weight of bit 31, which number >> 8 puts at hidden bit 23;
      // the low 8 bits go to the guard for rounding. Smaller numbers are normalised by pack.
      u.exponent = 158;
      u.mantissa = number >> 8;
      u.guard = number << 24;
    } else {
      u.exponent = 1054;
      u.mantissa = uint64_t(number) << 21;
    }
  }
  uint64_t out;
  pack(&u, f, &out);
  return out;
}

int32_t soft_float_to_int(uint32_t value, a_boolean *error) {
  return to_int(value, float_format(), error);
}
int32_t soft_double_to_int(uint64_t value, a_boolean *error) {
  return to_int(value, double_format(), error);
}

uint64_t soft_float_to_double(uint32_t value, a_boolean *error) {
  an_unpacked_float u;
  unpack(value, float_format(), &u);
  *error = false;
  if (u.cls == sfc_finite) {
    u.exponent += 896;
    u.mantissa <<= 29;
  }
  uint64_t out;
  pack(&u, double_format(), &out);
  return out;
}

uint32_t soft_double_to_float(uint64_t value, a_boolean *error) {
  an_unpacked_float u;
  unpack(value, double_format(), &u);
  if (u.cls == sfc_finite) {
    u.exponent -= 896;
    // The 29 bits the float mantissa cannot hold go whole to the top of the guard, before the
    // mantissa is shifted, so pack rounds once from the exact value.
    u.guard = uint32_t(u.mantissa & ((uint64_t(1) << 29) - 1)) << 3;
    u.mantissa >>= 29;
  }
  uint64_t out;
  *error = pack(&u, float_format(), &out) == 0;
  return uint32_t(out);
}

// ---------------------------------------------------------------------------
// Decimal conversion.

const uint64_t soft_power_of_ten_mantissa[8] = {
    0xCECB8F27F4200F3Aull, 0xA70C3C40A64E6C52ull, 0xDA01EE641A708DEBull, 0xB9A74A0637CE2EE3ull,
    0x86A3364EA62C672Full, 0x8D9E89D11346BDAAull, 0x9CB00BFD6F025343ull, 0xBFCE0F5AB8A67636ull};
const int soft_power_of_ten_exponent[8] = {89, 179, 358, 717, 1435, 2870, 5740, 11480};

namespace {

// A positive number m * 2^(e - 63) with the top bit of m set.
struct a_wide_value {
  uint64_t m;
  int e;
};

int top_bit_index(u128 v) {
  int n = -1;
  while (v != 0) {
    v >>= 1;
    n++;
  }
  return n;
}

// Round a nonzero 128-bit number to a normalised 64-bit mantissa, nearest even.
a_wide_value round_to_64(u128 v, int top_exponent_of_bit0) {
  int top = top_bit_index(v);
  a_wide_value r;
  if (top <= 63) {
    r.m = uint64_t(v) << (63 - top);
    r.e = top + top_exponent_of_bit0;
    return r;
  }
  int drop = top - 63;
  u128 kept = v >> drop;
  u128 rest = v & ((u128(1) << drop) - 1);
  u128 half = u128(1) << (drop - 1);
  if (rest > half || (rest == half && (kept & 1)))
    kept++;
  r.e = top + top_exponent_of_bit0;
  if (kept >> 64) {
    kept >>= 1;
    r.e++;
  }
  r.m = uint64_t(kept);
  return r;
}

a_wide_value wide_multiply(a_wide_value a, a_wide_value b) {
  u128 p = u128(a.m) * b.m; // value p * 2^(a.e - 63 + b.e - 63)
  return round_to_64(p, a.e + b.e - 126);
}

// Writes k as 27 * q + r: 5^r, at most 5^26, fits 64 bits exactly, and each set bit i of q
// multiplies by 10^(27 * 2^i). For k = 100, q is 3 and r is 19, so the product is 10^19 * 10^27 *
// 10^54. k must not be negative.
a_wide_value power_of_ten(int k) {
  int q = k / 27, r = k % 27;
  uint64_t five = 1;
  for (int i = 0; i < r; i++)
    five *= 5;
  a_wide_value result = round_to_64(five, 0);
  result.e += r;
  for (int i = 0; i < 8; i++) {
    if (q & (1 << i)) {
      result =
          wide_multiply(result, {soft_power_of_ten_mantissa[i], soft_power_of_ten_exponent[i]});
    }
  }
  return result;
}

} // namespace

uint64_t soft_decimal_to_float(a_float_kind kind, const char *text, a_boolean *error) {
  a_format f = kind == fk_float ? float_format() : double_format();
  *error = false;
  const char *p = text;
  while (isspace((unsigned char)*p))
    p++;
  uint32_t sign = 0;
  if (*p == '+' || *p == '-')
    sign = *p++ == '-' ? 0x80000000u : 0;
  an_unpacked_float zero = {sfc_zero, sign, 0, 0, 0, 0};
  uint64_t out;
  char digits[18];
  int kept = 0, rounding_digit = -1;
  // Power of ten of the first significant digit: 123 ends at 2, and 0.001 at -3, as each zero
  // between the point and that digit lowers it.
  int decimal_exponent = -1;
  a_boolean seen_point = false, significant = false;
  for (;; p++) {
    if (*p == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (*p < '0' || *p > '9')
      break;
    if (!significant && *p == '0') {
      if (seen_point)
        decimal_exponent--;
      continue;
    }
    significant = true;
    if (!seen_point)
      decimal_exponent++;
    if (kept < 17) {
      digits[kept++] = *p;
    } else if (kept == 17 && rounding_digit < 0 && f.rounding) {
      rounding_digit = *p - '0';
    }
  }
  if (!significant) {
    // No nonzero digit was read: text without digits also gives a zero here, with no error.
    pack(&zero, f, &out);
    return out;
  }
  long exponent_part = 0;
  if (*p == 'e' || *p == 'E') {
    p++;
    a_boolean negative = false;
    if (*p == '+' || *p == '-')
      negative = *p++ == '-';
    while (*p == '0')
      p++;
    int count = 0;
    while (*p >= '0' && *p <= '9') {
      // Three digits are kept so the number cannot overflow; a longer exponent becomes 9999, well
      // beyond the limits of 1000 tested below.
      if (count < 3)
        exponent_part = exponent_part * 10 + (*p - '0');
      count++;
      p++;
    }
    if (count > 3)
      exponent_part = 9999;
    if (negative)
      exponent_part = -exponent_part;
  }
  while (kept < 17)
    digits[kept++] = '0';
  if (rounding_digit >= 5) {
    int i = 16;
    while (i >= 0 && digits[i] == '9')
      digits[i--] = '0';
    if (i >= 0) {
      digits[i]++;
    } else {
      digits[0] = '1';
      decimal_exponent++;
    }
  }
  long E = exponent_part + decimal_exponent;
  int largest = kind == fk_float ? 38 : 308;
  int smallest = kind == fk_float ? (f.denormals ? -44 : -38) : (f.denormals ? -323 : -308);
  // A test on the decimal exponent alone: such a number returns 0 with error set, whereas 5e38 as
  // a float passes here and overflows in pack to infinity, also with error set.
  if (E >= 1000 || E > largest) {
    *error = true;
    return 0;
  }
  // A far too small value is a zero of the number's sign, like any other underflow.
  if (E <= -1000 || E < smallest - 1) {
    pack(&zero, f, &out);
    return out;
  }
  int length = 17, dropped = 0;
  // Dropping trailing zeros keeps N and the power of ten small: 1.5 becomes N = 15 and power = 0 -
  // 16 + 15 = -1.
  while (length > 1 && digits[length - 1] == '0') {
    length--;
    dropped++;
  }
  uint64_t N = 0;
  for (int i = 0; i < length; i++)
    N = N * 10 + uint64_t(digits[i] - '0');
  long power = E - 16 + dropped;
  a_wide_value n = round_to_64(N, 0); // exact: N has at most 17 digits
  // The result as a 128-bit number top-aligned at bit 127, with the exponent of that bit.
  u128 result;
  int result_exponent;
  a_boolean sticky = false;
  if (power >= 0) {
    a_wide_value t = power_of_ten(int(power));
    u128 prod = u128(n.m) * t.m;
    int top = top_bit_index(prod);
    result = prod << (127 - top);
    result_exponent = n.e + t.e + (top - 126);
  } else {
    a_wide_value t = power_of_ten(int(-power));
    // Restoring division: 66 quotient bits of n.m / t.m, remainder as sticky.
    u128 remainder = n.m, quotient = 0;
    // The extra step keeps 66 significant quotient bits in both cases. For 15 / 10 both exponents
    // are 3, the mantissas give 1.5 and the result exponent is 0.
    int shift = 0;
    if (n.m < t.m)
      shift = 1; // quotient below one: start one bit lower
    for (int i = 0; i < 66 + shift; i++) {
      quotient <<= 1;
      if (remainder >= t.m) {
        remainder -= t.m;
        quotient |= 1;
      }
      remainder <<= 1;
    }
    sticky = remainder != 0;
    int top = top_bit_index(quotient);
    result = quotient << (127 - top);
    result_exponent = n.e - t.e - shift;
  }
  // Unpacked form: mantissa bits, then the round bit and one sticky bit below it.
  int pbits = f.mantissa_bits;
  an_unpacked_float u = {sfc_finite, sign, 0, 0, 0, 0};
  u.mantissa = uint64_t(result >> (128 - pbits));
  u128 below = result << pbits;
  u.guard = (below >> 127) ? guard_round : 0;
  if ((below << 1) != 0 || sticky)
    u.guard |= 0x40000000u;
  u.exponent = result_exponent + f.bias;
  if (u.exponent < f.flush_limit) {
    pack(&zero, f, &out);
    return out;
  }
  if (pack(&u, f, &out) == 0)
    *error = true;
  return out;
}
