// Target integer arithmetic on four 16-bit pieces. No host 64-bit integer holds a value:
// every step uses 32-bit host arithmetic, so the results do not depend on the host.
#include "const_ints.h"

#include <cstdio>
#include <cstring>

#include "error.h"
#include "target.h"
#include "types.h"

// Implements 64-bit target integer arithmetic on four pieces, with part[0] the most significant;
// the bits do not record signedness, so callers pass it in. Add, subtract and multiply work in
// place on the first operand, keep the low 64 bits and set an overflow flag. Signed multiplication
// and division run on magnitudes and put the signs back afterwards. Text conversion and the
// integer constant functions build on these primitives, the latter taking signedness from the
// constant's type. The per-kind limit arrays are filled by const_ints_init, which must run after
// the target sizes are set and before values are checked against a kind.
typedef a_large_integer LI;

static const int number_of_parts = 4;

// part[0] holds bits 63 to 48, so 0x8000 there is bit 63, the sign when the value is read as
// signed.
static a_boolean top_bit(const LI *v) {
  return (v->part[0] & 0x8000) != 0;
}

a_boolean large_int_is_zero(const LI *v) {
  return (v->part[0] | v->part[1] | v->part[2] | v->part[3]) == 0;
}

// The same pattern can answer differently: all ones is -1 when signed and 2^64-1 when unsigned.
a_boolean large_int_is_negative(const LI *v, a_boolean is_signed) {
  return is_signed && top_bit(v);
}

static void set_zero(LI *v) {
  memset(v->part, 0, sizeof v->part);
}

static void set_all_ones(LI *v) {
  for (int i = 0; i < number_of_parts; i++)
    v->part[i] = 0xFFFF;
}

// The upper two pieces repeat the sign so the 64-bit value equals the number: -2 becomes FFFF FFFF
// FFFF FFFE.
void large_int_from_signed(LI *v, int number) {
  unsigned n = unsigned(number);
  unsigned short fill = number < 0 ? 0xFFFF : 0;
  v->part[0] = fill;
  v->part[1] = fill;
  v->part[2] = (unsigned short)(n >> 16);
  v->part[3] = (unsigned short)(n & 0xFFFF);
}

void large_int_from_unsigned(LI *v, unsigned number) {
  v->part[0] = 0;
  v->part[1] = 0;
  v->part[2] = (unsigned short)(number >> 16);
  v->part[3] = (unsigned short)(number & 0xFFFF);
}

void large_int_or(LI *v, const LI *o) {
  for (int i = 0; i < number_of_parts; i++)
    v->part[i] |= o->part[i];
}

void large_int_and(LI *v, const LI *o) {
  for (int i = 0; i < number_of_parts; i++)
    v->part[i] &= o->part[i];
}

void large_int_xor(LI *v, const LI *o) {
  for (int i = 0; i < number_of_parts; i++)
    v->part[i] ^= o->part[i];
}

void large_int_complement(LI *v) {
  for (int i = 0; i < number_of_parts; i++)
    v->part[i] = (unsigned short)~v->part[i];
}

void large_int_increment(LI *v) {
  for (int i = number_of_parts - 1; i >= 0; i--) {
    v->part[i] = (unsigned short)(v->part[i] + 1);
    // A piece that is nonzero after the addition did not wrap, so the carry ends here. All ones
    // wraps to zero without a report.
    if (v->part[i] != 0)
      break;
  }
}

// Sets the low width bits and clears the rest by shifting zeros in from the top: width 20 shifts
// all ones right by 44 and leaves 0xFFFFF. A width of 64 or more keeps all ones, and zero or less
// gives zero.
void large_int_low_bits_mask(LI *v, int width) {
  set_all_ones(v);
  if (width <= 0) {
    set_zero(v);
  } else if (width < 64) {
    large_int_shift_right(v, unsigned(64 - width), false, false);
  }
}

// Takes bit width-1 as the sign and discards what lies above it. For width 8, 0x80 moves up to bit
// 63 and the arithmetic shift back spreads it, giving -128. Widths outside 1 to 63 leave the value
// alone.
void large_int_sign_extend(LI *v, int width) {
  if (width <= 0 || width >= 64)
    return;
  large_int_shift_left(v, unsigned(64 - width), nullptr);
  large_int_shift_right(v, unsigned(64 - width), true, true);
}

// Unsigned comparison of the bit patterns.
static int compare_unsigned(const LI *a, const LI *b) {
  for (int i = 0; i < number_of_parts; i++) {
    // The first differing piece from the top decides, since it outweighs all the pieces after it.
    if (a->part[i] != b->part[i])
      return a->part[i] < b->part[i] ? -1 : 1;
  }
  return 0;
}

int large_int_compare(const LI *a, a_boolean a_is_signed, const LI *b, a_boolean b_is_signed) {
  a_boolean a_neg = large_int_is_negative(a, a_is_signed);
  a_boolean b_neg = large_int_is_negative(b, b_is_signed);
  // Mixed signedness compares by mathematical value: signed -1 is below unsigned 2^64-1 although
  // both are all ones.
  if (a_neg != b_neg)
    return a_neg ? -1 : 1;
  // Same sign: the two's-complement patterns order like unsigned numbers.
  return compare_unsigned(a, b);
}

void large_int_add(LI *a, const LI *b, a_boolean is_signed, a_boolean *overflow) {
  // The loop overwrites a, so the signs needed for the overflow test are read first.
  a_boolean a_sign = top_bit(a), b_sign = top_bit(b);
  unsigned carry = 0;
  for (int i = number_of_parts - 1; i >= 0; i--) {
    unsigned sum = unsigned(a->part[i]) + b->part[i] + carry;
    a->part[i] = (unsigned short)(sum & 0xFFFF);
    carry = sum >> 16;
  }
  // Signed addition overflows when both operands share a sign and the result has the other one:
  // 2^63-1 plus 1 sets the top bit. Unsigned addition overflows when a carry leaves part[0].
  if (is_signed) {
    *overflow = a_sign == b_sign && top_bit(a) != a_sign;
  } else {
    *overflow = carry != 0;
  }
}

void large_int_subtract(LI *a, const LI *b, a_boolean is_signed, a_boolean *overflow) {
  a_boolean a_sign = top_bit(a), b_sign = top_bit(b);
  unsigned borrow = 0;
  for (int i = number_of_parts - 1; i >= 0; i--) {
    unsigned minuend = a->part[i];
    unsigned subtrahend = unsigned(b->part[i]) + borrow;
    borrow = minuend < subtrahend ? 1 : 0;
    // Adding 0x10000 keeps the difference from going below zero, even when the subtrahend is
    // 0xFFFF plus a borrow. The mask then removes it if no borrow was needed.
    a->part[i] = (unsigned short)((minuend + 0x10000 - subtrahend) & 0xFFFF);
  }
  // Signed subtraction can overflow only when the operand signs differ; the result then has the
  // opposite sign to the old a. For unsigned values a final borrow means b was larger than a.
  if (is_signed) {
    *overflow = a_sign != b_sign && top_bit(a) != a_sign;
  } else {
    *overflow = borrow != 0;
  }
}

void large_int_add_mixed(LI *a, a_boolean a_is_signed, const LI *b, a_boolean b_is_signed,
                         a_boolean *overflow) {
  LI old = *a;
  large_int_add(a, b, a_is_signed, overflow);
  if (a_is_signed != b_is_signed) {
    // Adding an unsigned b to a signed a cannot lower the exact value, so a result below the old a
    // has wrapped: 2^63-1 plus 1 becomes -2^63.
    if (a_is_signed) {
      *overflow = large_int_compare(&old, true, a, true) > 0;
    } else {
      *overflow = large_int_compare(b, true, a, false) > 0;
    }
  }
}

void large_int_subtract_mixed(LI *a, a_boolean a_is_signed, const LI *b, a_boolean b_is_signed,
                              a_boolean *overflow) {
  LI old = *a;
  large_int_subtract(a, b, a_is_signed, overflow);
  if (large_int_is_zero(b)) {
    *overflow = false;
  } else if (a_is_signed != b_is_signed) {
    // Subtracting a negative b must raise a, and a positive b must lower it; movement the other
    // way means wrapping. Unsigned 5 minus signed -3 gives 8 without overflow, while unsigned 5
    // minus signed 6 wraps to 2^64-1, above 5, and is flagged.
    if (large_int_is_negative(b, b_is_signed)) {
      *overflow = large_int_compare(&old, a_is_signed, a, a_is_signed) > 0;
    } else {
      *overflow = large_int_compare(a, a_is_signed, &old, a_is_signed) > 0;
    }
  }
}

// Treats v as signed. The smallest value has no positive counterpart, so it sets overflow and
// leaves v unchanged.
void large_int_negate(LI *v, a_boolean *overflow) {
  LI zero;
  set_zero(&zero);
  large_int_subtract(&zero, v, true, overflow);
  if (!*overflow)
    *v = zero;
}

// 0 - value with the carry discarded.
static void negate_bits(LI *v) {
  // The smallest signed value maps to its own pattern, which callers then read as the unsigned
  // magnitude 2^63.
  a_boolean ignored;
  LI zero;
  set_zero(&zero);
  large_int_subtract(&zero, v, false, &ignored);
  *v = zero;
}

void large_int_multiply(LI *a, const LI *b, a_boolean is_signed, a_boolean *overflow) {
  // Working on copies lets a and b be the same object and keeps the operands intact while signs
  // are stripped.
  LI x = *a, y = *b;
  a_boolean negative = false;
  if (is_signed) {
    if (top_bit(&x)) {
      negate_bits(&x);
      negative = !negative;
    }
    if (top_bit(&y)) {
      negate_bits(&y);
      negative = !negative;
    }
  }
  // Schoolbook product into eight pieces; index 7 is the least significant.
  unsigned product[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Each row multiplies one piece of x by all of y and adds into the columns i+1 to i+4, carrying
  // towards lower indexes.
  for (int i = number_of_parts - 1; i >= 0; i--) {
    unsigned carry = 0;
    for (int j = number_of_parts - 1; j >= 0; j--) {
      int k = i + j + 1;
      unsigned t = unsigned(x.part[i]) * y.part[j] + product[k] + carry;
      // t fits 32 bits: 0xFFFF*0xFFFF + 0xFFFF + 0xFFFF = 0xFFFFFFFF.
      product[k] = t & 0xFFFF;
      carry = t >> 16;
    }
    // Earlier rows have not reached column i, so it is still zero and simply receives the row's
    // last carry.
    product[i] += carry;
  }
  *overflow = (product[0] | product[1] | product[2] | product[3]) != 0;
  for (int i = 0; i < number_of_parts; i++)
    a->part[i] = (unsigned short)product[i + 4];
  // The product is still a magnitude here, so a set top bit is too large for a signed result,
  // except for exactly 2^63 with a negative sign. For example, 2^62 times -2 is the smallest value
  // and does not overflow.
  if (is_signed) {
    if (top_bit(a)) {
      a_boolean exactly_min =
          a->part[0] == 0x8000 && a->part[1] == 0 && a->part[2] == 0 && a->part[3] == 0;
      if (!(negative && exactly_min))
        *overflow = true;
    }
    if (negative)
      negate_bits(a);
  }
}

// Knuth's Algorithm D in base 65536 on magnitudes; the divisor is nonzero and not above
// the dividend.
static void divide_magnitudes(const LI *u_in, const LI *v_in, LI *q_out, LI *r_out) {
  // Little-endian digit arrays: index 0 least significant.
  unsigned u[5], v[4];
  for (int i = 0; i < 4; i++) {
    u[i] = u_in->part[3 - i];
    v[i] = v_in->part[3 - i];
  }
  // A fifth digit takes the carry when the dividend is scaled up below.
  u[4] = 0;
  int n = 4;
  // Leading zero digits of the divisor are dropped because the quotient estimate divides by v[n -
  // 1], which must be nonzero.
  while (n > 1 && v[n - 1] == 0)
    n--;
  unsigned q[4] = {0, 0, 0, 0};
  if (n == 1) {
    // Single-digit divisor: short division.
    unsigned rem = 0;
    for (int i = 3; i >= 0; i--) {
      // rem is below v[0], so this two-digit value fits 32 bits and its quotient fits one digit.
      unsigned cur = (rem << 16) | u[i];
      q[i] = cur / v[0];
      rem = cur % v[0];
    }
    for (int i = 0; i < 4; i++)
      q_out->part[3 - i] = (unsigned short)q[i];
    set_zero(r_out);
    r_out->part[3] = (unsigned short)rem;
    return;
  }
  // Scaling brings the divisor's top digit to at least 32768, which keeps each quotient estimate
  // at most two too high. A top digit of 1 gives d = 32768. The quotient is unaffected, but the
  // remainder grows by the factor d.
  unsigned d = 65536 / (v[n - 1] + 1);
  // Normalise: u and v times d.
  unsigned carry = 0;
  for (int i = 0; i < 5; i++) {
    unsigned t = u[i] * d + carry;
    u[i] = t & 0xFFFF;
    carry = t >> 16;
  }
  carry = 0;
  for (int i = 0; i < n; i++) {
    unsigned t = v[i] * d + carry;
    v[i] = t & 0xFFFF;
    carry = t >> 16;
  }
  int m = 4 - n;
  // Produces one quotient digit per pass, most significant first. The window u[j..j+n] has one
  // digit more than the divisor, and its top digit does not exceed v[n - 1].
  for (int j = m; j >= 0; j--) {
    unsigned qhat;
    // With equal top digits the division below would give 65536 or more, which is not a digit, so
    // the largest digit is the starting estimate.
    if (u[j + n] == v[n - 1]) {
      qhat = 0xFFFF;
    } else {
      qhat = ((u[j + n] << 16) | u[j + n - 1]) / v[n - 1];
    }
    // Lower the estimate until estimate * divisor fits the window u[j..j+n].
    for (;;) {
      // The full product is rebuilt for each estimate and compared before anything is subtracted,
      // so no add-back step is needed after the subtraction.
      unsigned prod[5] = {0, 0, 0, 0, 0};
      unsigned c = 0;
      for (int i = 0; i < n; i++) {
        unsigned t = qhat * v[i] + c;
        prod[i] = t & 0xFFFF;
        c = t >> 16;
      }
      prod[n] = c;
      int cmp = 0;
      for (int i = n; i >= 0; i--) {
        if (prod[i] != u[j + i]) {
          cmp = prod[i] > u[j + i] ? 1 : -1;
          break;
        }
      }
      if (cmp > 0) {
        qhat--;
        continue;
      }
      // The product is now no larger than the window, so the subtraction ends without a borrow and
      // leaves a partial remainder below the divisor.
      unsigned borrow = 0;
      for (int i = 0; i <= n; i++) {
        unsigned sub = prod[i] + borrow;
        borrow = u[j + i] < sub ? 1 : 0;
        u[j + i] = (u[j + i] + 0x10000 - sub) & 0xFFFF;
      }
      break;
    }
    q[j] = qhat;
  }
  for (int i = 0; i < 4; i++)
    q_out->part[3 - i] = (unsigned short)q[i];
  // Remainder: the low n digits divided by d.
  unsigned rem = 0;
  // Undoes the scaling by short division; the scaled remainder is a multiple of d, so nothing is
  // left over.
  unsigned r[4] = {0, 0, 0, 0};
  for (int i = n - 1; i >= 0; i--) {
    unsigned cur = (rem << 16) | u[i];
    r[i] = cur / d;
    rem = cur % d;
  }
  for (int i = 0; i < 4; i++)
    r_out->part[3 - i] = (unsigned short)r[i];
}

void large_int_divide_with_remainder(const LI *dividend, const LI *divisor, LI *quotient,
                                     LI *remainder, a_boolean is_signed, a_boolean *error) {
  // The inputs are copied before any output is written, so the quotient or remainder may share
  // storage with them. The original keeps the dividend's sign for the early return below.
  LI u = *dividend, v = *divisor, original = *dividend;
  a_boolean negate_quotient = false, negate_remainder = false;
  // Division truncates towards zero: the quotient is negative when the signs differ, and the
  // remainder follows the dividend. -7 by 2 divides 7 by 2 into 3 and 1, then yields -3 and -1.
  if (is_signed) {
    if (top_bit(&u)) {
      negate_bits(&u);
      negate_quotient = !negate_quotient;
      negate_remainder = true;
    }
    if (top_bit(&v)) {
      negate_bits(&v);
      negate_quotient = !negate_quotient;
    }
  }
  *error = false;
  // A zero divisor sets the error and still gives both outputs a defined value of zero.
  if (large_int_is_zero(&v)) {
    set_zero(quotient);
    set_zero(remainder);
    *error = true;
    return;
  }
  if (large_int_is_zero(&u)) {
    set_zero(quotient);
    set_zero(remainder);
    return;
  }
  // The divisor's magnitude is larger, so the quotient is zero and the remainder is the signed
  // dividend itself. This also meets the precondition of divide_magnitudes.
  if (compare_unsigned(&u, &v) < 0) {
    set_zero(quotient);
    *remainder = original;
    return;
  }
  LI q, r;
  divide_magnitudes(&u, &v, &q, &r);
  if (negate_remainder)
    negate_bits(&r);
  if (negate_quotient) {
    negate_bits(&q);
  } else if (is_signed && top_bit(&q)) {
    *error = true; // the smallest value divided by -1
  }
  *quotient = q;
  *remainder = r;
}

void large_int_divide(LI *a, const LI *b, a_boolean is_signed, a_boolean *error) {
  LI q, r;
  large_int_divide_with_remainder(a, b, &q, &r, is_signed, error);
  *a = q;
}

void large_int_remainder(LI *a, const LI *b, a_boolean is_signed, a_boolean *error) {
  // Every value leaves remainder zero when divided by -1. Handling it here avoids the error the
  // division would report for the smallest value, whose quotient does not fit.
  if (is_signed && b->part[0] == 0xFFFF && b->part[1] == 0xFFFF && b->part[2] == 0xFFFF &&
      b->part[3] == 0xFFFF) {
    set_zero(a);
    *error = false;
    return;
  }
  LI q, r;
  large_int_divide_with_remainder(a, b, &q, &r, is_signed, error);
  *a = r;
}

// Sets lost when a nonzero bit leaves the top; the pointer may be null if the caller does not
// care. A sign change alone is not reported.
void large_int_shift_left(LI *v, unsigned count, a_boolean *lost) {
  a_boolean lost_bits = false;
  if (count >= 64) {
    lost_bits = !large_int_is_zero(v);
    set_zero(v);
  } else {
    // The shift splits into whole pieces and remaining bits: 20 is one piece and 4 bits, so the
    // value 1 in part[3] becomes 0x0010 in part[2].
    unsigned pieces = count / 16, bits = count % 16;
    for (unsigned i = 0; i < pieces; i++) {
      if (v->part[i] != 0)
        lost_bits = true;
    }
    // The top bits of the first piece that survives the piece move are pushed out as well.
    if (bits != 0 && pieces < 4 && (v->part[pieces] >> (16 - bits)) != 0)
      lost_bits = true;
    LI r;
    for (int i = 0; i < number_of_parts; i++) {
      unsigned src = i + pieces;
      unsigned hi = src < 4 ? v->part[src] : 0;
      unsigned lo = src + 1 < 4 ? v->part[src + 1] : 0;
      unsigned piece = bits == 0 ? hi : ((hi << bits) | (lo >> (16 - bits)));
      r.part[i] = (unsigned short)(piece & 0xFFFF);
    }
    *v = r;
  }
  if (lost != nullptr)
    *lost = lost_bits;
}

void large_int_shift_right(LI *v, unsigned count, a_boolean is_signed, a_boolean arithmetic) {
  // Ones come in from the left only for an arithmetic shift of a negative signed value: -8 shifted
  // by 1 gives -4, whereas a logical shift brings in zeros.
  unsigned fill = (is_signed && arithmetic && top_bit(v)) ? 0xFFFF : 0;
  if (count >= 64) {
    for (int i = 0; i < number_of_parts; i++)
      v->part[i] = (unsigned short)fill;
    return;
  }
  int pieces = int(count / 16), bits = int(count % 16);
  LI r;
  for (int i = 0; i < number_of_parts; i++) {
    // Sources left of part[0] are replaced by the fill, both for whole pieces and for the bits
    // borrowed from the neighbour.
    int src = i - pieces;
    unsigned lo = src >= 0 ? v->part[src] : fill;
    unsigned hi = src - 1 >= 0 ? v->part[src - 1] : fill;
    unsigned piece = bits == 0 ? lo : ((lo >> bits) | (hi << (16 - bits)));
    r.part[i] = (unsigned short)(piece & 0xFFFF);
  }
  *v = r;
}

// Returns the low 32 bits even when lost is set. An unsigned value up to 2^32-1 counts as fitting,
// so from 2^31 upwards the returned int is negative.
int large_int_to_host_int32(const LI *v, a_boolean is_signed, a_boolean *lost) {
  unsigned low = (unsigned(v->part[2]) << 16) | v->part[3];
  unsigned short fill = large_int_is_negative(v, is_signed) ? 0xFFFF : 0;
  a_boolean fits = v->part[0] == fill && v->part[1] == fill;
  // Matching upper pieces are not enough for a signed value: 2^31 has zeros above, but its bit 31
  // would turn the int negative.
  if (is_signed && ((low >> 31) != 0) != top_bit(v))
    fits = false;
  *lost = !fits;
  return int(low);
}

int large_int_to_int(const LI *v, a_boolean is_signed, a_boolean *error) {
  int n = large_int_to_host_int32(v, is_signed, error);
  // An unsigned value from 2^31 to 2^32-1 passes the 32-bit check but has no int counterpart.
  if (!is_signed && (v->part[2] & 0x8000))
    *error = true;
  return n;
}

unsigned large_int_to_unsigned(const LI *v, a_boolean is_signed, a_boolean *error) {
  int n = large_int_to_host_int32(v, is_signed, error);
  // A small negative value such as -1 passes the 32-bit check, so its sign has to be tested
  // separately.
  if (large_int_is_negative(v, is_signed))
    *error = true;
  return unsigned(n);
}

// Room for a sign, 20 digits and the terminator. The next large_int_to_string call overwrites the
// text, so callers must copy what they want to keep.
static char decimal_text_buffer[24];

const char *large_int_to_string(const LI *value, a_boolean is_signed) {
  static LI billion;
  static a_boolean billion_made = false;
  if (!billion_made) {
    large_int_from_unsigned(&billion, 1000000000u);
    billion_made = true;
  }
  LI magnitude = *value;
  const char *prefix = "";
  if (large_int_is_negative(value, is_signed)) {
    negate_bits(&magnitude);
    prefix = "-";
  }
  long parts[3];
  int count = 0;
  // Splits off groups of nine decimal digits, lowest first, until the rest fits a 32-bit long. A
  // magnitude below 2^64 needs at most two divisions; exactly one billion is printed directly as
  // the top group.
  while (compare_unsigned(&magnitude, &billion) > 0) {
    LI q, r;
    a_boolean err;
    large_int_divide_with_remainder(&magnitude, &billion, &q, &r, false, &err);
    parts[count++] = long(r.part[3]) | (long(r.part[2]) << 16);
    magnitude = q;
  }
  long top = long(magnitude.part[3]) | (long(magnitude.part[2]) << 16);
  int len = snprintf(decimal_text_buffer, sizeof decimal_text_buffer, "%s%ld", prefix, top);
  // The groups come back in reverse order, zero-padded to nine digits so inner zeros survive:
  // 5000000007 is stored as 5 and 7 and printed as 5 followed by 000000007.
  while (count > 0) {
    len += snprintf(decimal_text_buffer + len, sizeof decimal_text_buffer - size_t(len), "%0*ld", 9,
                    parts[--count]);
  }
  return decimal_text_buffer;
}

static void multiply_by_ten(LI *v, a_boolean is_signed, a_boolean *overflow) {
  LI ten;
  large_int_from_unsigned(&ten, 10);
  a_boolean o;
  large_int_multiply(v, &ten, is_signed, &o);
  // The flag is set but not cleared, so an overflow at an earlier digit stays recorded.
  if (o)
    *overflow = true;
}

// Accepts an optional sign, digits with at most one point, and an exponent, and truncates any
// fraction: 1.5e1 gives 15 and 1.5 gives 1. Scanning stops at the first other character without an
// error, and text without digits gives zero.
void large_int_from_decimal_text(const char *text, LI *value, a_boolean is_signed,
                                 a_boolean *error) {
  *error = false;
  set_zero(value);
  const char *p = text;
  a_boolean negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  // Collect the digits and the position of the point.
  const char *digits = p;
  int integer_digits = -1, total = 0;
  while ((*p >= '0' && *p <= '9') || (*p == '.' && integer_digits < 0)) {
    if (*p == '.') {
      integer_digits = total;
    } else {
      total++;
    }
    p++;
  }
  if (integer_digits < 0)
    integer_digits = total;
  long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    p++;
    a_boolean exp_negative = false;
    if (*p == '+' || *p == '-')
      exp_negative = *p++ == '-';
    while (*p >= '0' && *p <= '9') {
      // Stops the exponent growing at six digits, so a long one cannot overflow while its
      // remaining digits are still consumed.
      if (exponent < 100000)
        exponent = exponent * 10 + (*p - '0');
      p++;
    }
    if (exp_negative)
      exponent = -exponent;
  }
  // Number of digits that belong to the integer part: 1.5e1 has 1 + 1 = 2. Zero or less means the
  // value is below one, and both loops are skipped.
  long point = integer_digits + exponent; // digits before the point after moving it
  if (negative && !is_signed)
    *error = true;
  long used = 0;
  for (const char *d = digits; d < p && used < point; d++) {
    if (*d == '.')
      continue;
    if (*d < '0' || *d > '9')
      break;
    multiply_by_ten(value, is_signed, error);
    LI digit;
    large_int_from_unsigned(&digit, unsigned(*d - '0'));
    a_boolean o;
    // A negative number is built downwards from zero, so the smallest signed value is reached
    // without first passing through 2^63, which would overflow.
    if (negative) {
      large_int_subtract(value, &digit, is_signed, &o);
    } else {
      large_int_add(value, &digit, is_signed, &o);
    }
    if (o)
      *error = true;
    used++;
  }
  // Supplies the zeros the exponent asks for beyond the written digits: 12e3 multiplies 12 by ten
  // three times. Each step adds a factor of two, so even a huge exponent wraps the value to zero
  // within 64 steps and ends the loop.
  for (long i = used; i < point; i++) {
    if (large_int_is_zero(value))
      break; // zeros stay zero
    multiply_by_ten(value, is_signed, error);
  }
}

a_boolean large_int_not_above_kind_max(const LI *value, a_boolean is_signed, an_integer_kind kind) {
  return large_int_compare(value, is_signed, &integer_kind_max_value[kind],
                           int_kind_is_signed[kind] != 0) <= 0;
}

// ---------------------------------------------------------------------------
// Integer constants.

a_boolean integer_constant_is_signed(a_constant_ptr constant) {
  // Looks through typerefs to the underlying type. A constant with no type, or with one that is
  // not an integer type, is treated as unsigned.
  a_type_ptr type = constant->type != nullptr ? f_skip_typerefs(constant->type) : nullptr;
  return type != nullptr && type->kind == tk_integer &&
         int_kind_is_signed[type->variant.integer.int_kind] != 0;
}

int integer_constant_to_int(a_constant_ptr constant, a_boolean *error) {
  return large_int_to_int(&constant->variant.integer_value, integer_constant_is_signed(constant),
                          error);
}

unsigned integer_constant_to_unsigned(a_constant_ptr constant, a_boolean *error) {
  return large_int_to_unsigned(&constant->variant.integer_value,
                               integer_constant_is_signed(constant), error);
}

int compare_integer_constants(a_constant_ptr c1, a_constant_ptr c2) {
  return large_int_compare(&c1->variant.integer_value, integer_constant_is_signed(c1),
                           &c2->variant.integer_value, integer_constant_is_signed(c2));
}

int compare_integer_constant_with_int(a_constant_ptr constant, int number) {
  LI n;
  large_int_from_signed(&n, number);
  return large_int_compare(&constant->variant.integer_value, integer_constant_is_signed(constant),
                           &n, true);
}

// Unlike the int variant, the number is zero-extended and compared as unsigned, so a negative
// constant is below it whatever its bits.
int compare_integer_constant_with_unsigned(a_constant_ptr constant, unsigned number) {
  LI n;
  large_int_from_unsigned(&n, number);
  return large_int_compare(&constant->variant.integer_value, integer_constant_is_signed(constant),
                           &n, false);
}

// Tests low against the minimum and high against the maximum only, so the answer covers the whole
// range when low is not above high.
a_boolean integer_constant_range_fits_kind(a_constant_ptr low, a_constant_ptr high,
                                           an_integer_kind kind) {
  if (low->kind != ck_integer || high->kind != ck_integer) {
    internal_error("integer_constant_range_fits_kind: constant not ck_integer");
  }
  a_boolean kind_signed = int_kind_is_signed[kind] != 0;
  return large_int_compare(&low->variant.integer_value, integer_constant_is_signed(low),
                           &integer_kind_min_value[kind], kind_signed) >= 0 &&
         large_int_compare(&high->variant.integer_value, integer_constant_is_signed(high),
                           &integer_kind_max_value[kind], kind_signed) <= 0;
}

a_boolean integer_constant_is_kind_max(a_constant_ptr constant, an_integer_kind kind) {
  return large_int_compare(&constant->variant.integer_value, integer_constant_is_signed(constant),
                           &integer_kind_max_value[kind], int_kind_is_signed[kind] != 0) == 0;
}

// Finds the smallest n for which all bits from n upwards (for a negative value, from n-1) equal
// the sign fill. Positive values count no sign bit: 5 needs 3, while -5 needs 4, as 1011. Zero and
// -1 both give 1.
int bits_needed_for_integer_constant(a_constant_ptr constant) {
  const LI *value = &constant->variant.integer_value;
  a_boolean negative = large_int_is_negative(value, integer_constant_is_signed(constant));
  LI mask, reference;
  set_all_ones(&mask);
  if (negative) {
    set_all_ones(&reference);
  } else {
    // Clearing bit 0 makes the first test look at bits 1 and up, so 0 and 1 are accepted at n = 1.
    mask.part[3] = 0xFFFE;
    set_zero(&reference);
  }
  int n = 1;
  for (;;) {
    LI masked = *value;
    large_int_and(&masked, &mask);
    if (compare_unsigned(&masked, &reference) == 0 || n >= 64)
      return n;
    large_int_shift_left(&mask, 1, nullptr);
    large_int_shift_left(&reference, 1, nullptr);
    n++;
  }
}

const char *integer_constant_to_string(a_constant_ptr constant) {
  return large_int_to_string(&constant->variant.integer_value,
                             integer_constant_is_signed(constant));
}

const char *unsigned_to_string(unsigned long number) {
  // Separate from the buffer of large_int_to_string, so the two results can be used together; a
  // second call here overwrites the first.
  static char buffer[24];
  snprintf(buffer, sizeof buffer, "%lu", number);
  return buffer;
}

// ---------------------------------------------------------------------------
// Limits.

a_large_integer integer_kind_max_value[number_of_integer_kinds];
a_large_integer integer_kind_min_value[number_of_integer_kinds];

int integer_kind_bits(an_integer_kind kind) {
  a_targ_size_t size;
  a_byte alignment;
  get_integer_size_and_alignment(kind, &size, &alignment);
  return int(size) * targ_char_bit;
}

void init_integer_limits(void) {
  for (int k = 0; k < number_of_integer_kinds; k++) {
    a_boolean is_signed = int_kind_is_signed[k] != 0;
    // Counts value bits without the sign: 15 for a signed 16-bit kind, 16 for an unsigned one. The
    // shifts below rely on kinds no wider than 64 bits.
    int w = integer_kind_bits(an_integer_kind(k)) - (is_signed ? 1 : 0);
    LI max;
    set_all_ones(&max);
    large_int_shift_right(&max, unsigned(64 - w), false, false);
    integer_kind_max_value[k] = max;
    if (is_signed) {
      // Builds -2^w from the maximum plus one. With w = 15, 0x7FFF becomes 0x8000, moves up to bit
      // 63, and the arithmetic shift back extends the sign to give -32768.
      LI min = max;
      large_int_increment(&min);
      large_int_shift_left(&min, unsigned(63 - w), nullptr);
      large_int_shift_right(&min, unsigned(63 - w), true, true);
      integer_kind_min_value[k] = min;
    } else {
      set_zero(&integer_kind_min_value[k]);
    }
  }
}

// Start of every translation unit: the limits follow the target model of the unit.
void const_ints_init() {
  init_integer_limits();
}
