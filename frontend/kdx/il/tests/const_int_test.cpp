// Target integer arithmetic against __int128 reference results, the kind limits and the
// operations on integer constants.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "const_test_support.h"
#include "il_test_support.h"
#include "const_ints.h"
#include "constants.h"

namespace {

// Products of two 64-bit values reach nearly 2^128 unsigned and 2^126 signed, so these types hold
// each reference result exactly and overflow can be read off the exact value.
typedef __int128 i128;
typedef unsigned __int128 u128;

// Splits v into four 16-bit parts, most significant first: 0x10000 gives shifts of 48, 32, 16 and
// 0 and so the parts 0, 0, 1, 0. Negative operands are passed as their two's complement bit
// pattern.
a_large_integer li(uint64_t v) {
  a_large_integer r;
  for (int i = 0; i < 4; i++)
    r.part[i] = uint16_t(v >> (48 - 16 * i));
  return r;
}

// A value that lives until the end of the full expression.
struct a_held_value {
  a_large_integer v;
  operator const a_large_integer *() const { return &v; }
};
// The holder converts itself to a pointer to its own member. Pass the result straight to a call; a
// pointer kept in a variable would dangle after the statement.
a_held_value ptr(uint64_t v) {
  return {li(v)};
}

// The one 64-bit signed value whose negation, and whose quotient by -1, leaves the signed range.
const int64_t kMin = INT64_MIN;

// Operands that stress carries, signs and Knuth's correction steps.
std::vector<uint64_t> operands() {
  std::vector<uint64_t> v = {0,
                             1,
                             2,
                             3,
                             7,
                             10,
                             0xFFFF,
                             0x10000,
                             0x7FFFFFFF,
                             0x80000000,
                             0xFFFFFFFF,
                             0x100000000ull,
                             0x7FFFFFFFFFFFFFFFull,
                             0x8000000000000000ull,
                             0xFFFFFFFFFFFFFFFFull,
                             0xFFFFFFFFFFFFFFFEull,
                             0x4000000000000000ull,
                             0x800000000000FFFFull,
                             0x0000FFFF0000FFFFull,
                             0x7FFF800000000000ull,
                             0x0001000000000001ull,
                             1000000000,
                             1000000001,
                             uint64_t(-7),
                             uint64_t(-2)};
  // The seed is fixed, so each call returns the same list. The nested loops below therefore pair
  // every operand with itself as well as with the others, and a failure can be repeated.
  std::mt19937_64 gen(12345);
  for (int i = 0; i < 60; i++) {
    uint64_t x = gen();
    // The shift count runs from 0 to 63, so the values range from full 64-bit ones down to a
    // single bit or zero. Unshifted draws would nearly all be close to 2^64 in size.
    v.push_back(x >> (gen() % 64)); // varied magnitudes
  }
  return v;
}

TEST(ConstInts, AddSubtractMultiplyAgainstWideReference) {
  for (uint64_t a : operands()) {
    for (uint64_t b : operands()) {
      for (a_boolean is_signed : {false, true}) {
        a_boolean o;
        a_large_integer x = li(a), y = li(b);
        // The result replaces the first operand, which is why x is loaded again before each
        // operation. y is loaded once and must come through all three operations unchanged.
        large_int_add(&x, &y, is_signed, &o);
        // The same bits are widened by sign or by zero: all ones becomes -1 when signed and 2^64 -
        // 1 when unsigned.
        i128 sa = is_signed ? i128(int64_t(a)) : i128(a),
             sb = is_signed ? i128(int64_t(b)) : i128(b);
        EXPECT_EQ(bits(x), uint64_t(a + b));
        i128 sum = sa + sb;
        // Unsigned overflow is a carry out of bit 63: 0xFFFFFFFFFFFFFFFF + 1 is exactly 2^64,
        // whose upper half is 1. The stored bits are the wrapped sum in both readings, so only the
        // flag depends on signedness.
        a_boolean expect =
            is_signed ? (sum < INT64_MIN || sum > INT64_MAX) : (u128(sum) >> 64) != 0;
        EXPECT_EQ(o, expect) << a << " + " << b << " signed " << is_signed;

        x = li(a);
        large_int_subtract(&x, &y, is_signed, &o);
        EXPECT_EQ(bits(x), uint64_t(a - b));
        i128 diff = sa - sb;
        // An unsigned difference overflows when it borrows: 2 - 3 wraps to 2^64 - 1.
        expect = is_signed ? (diff < INT64_MIN || diff > INT64_MAX) : (b > a);
        EXPECT_EQ(o, expect) << a << " - " << b;

        x = li(a);
        large_int_multiply(&x, &y, is_signed, &o);
        EXPECT_EQ(bits(x), uint64_t(a * b)) << a << " * " << b;
        if (is_signed) {
          // Overflow iff the exact product leaves the signed range.
          i128 p;
          bool ovf = __builtin_mul_overflow(int64_t(a), int64_t(b), (int64_t *)&p);
          EXPECT_EQ(o, ovf) << a << " * " << b;
        } else {
          // The unsigned product needs the unsigned wide type, since (2^64 - 1) squared is above
          // the i128 maximum. 2^32 * 2^32 gives an upper half of 1 and stored bits of 0, so a zero
          // result can still be an overflow.
          u128 p = u128(a) * u128(b);
          EXPECT_EQ(o, (p >> 64) != 0) << a << " * " << b;
        }
      }
    }
  }
}

TEST(ConstInts, DivisionAgainstWideReference) {
  for (uint64_t a : operands()) {
    for (uint64_t b : operands()) {
      // The reference uses the host's own division, which is undefined for a zero divisor.
      // DivisionEdgeCases covers that input.
      if (b == 0)
        continue;
      for (a_boolean is_signed : {false, true}) {
        a_large_integer x = li(a), y = li(b), q, r;
        a_boolean error;
        large_int_divide_with_remainder(&x, &y, &q, &r, is_signed, &error);
        if (is_signed) {
          // The quotient 2^63 does not fit, and the host division below would be undefined, so
          // this pair has to leave the loop body first. The error is reported and the quotient
          // keeps the wrapped bits, which are the minimum again.
          if (int64_t(a) == kMin && int64_t(b) == -1) {
            EXPECT_TRUE(error);
            EXPECT_EQ(bits(q), uint64_t(kMin));
            continue;
          }
          // C++ division truncates toward zero and the remainder takes the sign of the dividend,
          // so the tested routine must do the same: -7 / 2 is -3 with remainder -1.
          EXPECT_EQ(int64_t(bits(q)), int64_t(a) / int64_t(b)) << int64_t(a) << "/" << int64_t(b);
          EXPECT_EQ(int64_t(bits(r)), int64_t(a) % int64_t(b)) << int64_t(a) << "%" << int64_t(b);
        } else {
          EXPECT_EQ(bits(q), a / b) << a << "/" << b;
          EXPECT_EQ(bits(r), a % b) << a << "%" << b;
        }
        EXPECT_FALSE(error);
      }
    }
  }
}

TEST(ConstInts, DivisionEdgeCases) {
  a_boolean error;
  a_large_integer x = li(uint64_t(kMin)), y = li(uint64_t(-1));
  // Unlike the quotient, the remainder of the minimum by -1 is representable. It is 0, so no error
  // may be reported here.
  large_int_remainder(&x, &y, true, &error);
  EXPECT_EQ(bits(x), 0u);
  EXPECT_FALSE(error);
  x = li(uint64_t(kMin));
  // Read as unsigned, the operands are 2^63 and 2^64 - 1. The dividend is the smaller one and the
  // quotient is 0.
  large_int_divide(&x, &y, false, &error); // unsigned: no error
  EXPECT_FALSE(error);
  EXPECT_EQ(bits(x), 0u);

  struct {
    int64_t a, b, q, r;
  } rows[] = {{7, -2, -3, 1}, {-7, 2, -3, -1}, {-7, -2, 3, -1}, {5, 7, 0, 5}, {-5, 7, 0, -5}};
  for (auto &row : rows) {
    // The dividend is loaded twice because each of the two calls overwrites its first operand.
    a_large_integer q = li(uint64_t(row.a)), r = li(uint64_t(row.a)), d = li(uint64_t(row.b));
    large_int_divide(&q, &d, true, &error);
    large_int_remainder(&r, &d, true, &error);
    EXPECT_EQ(int64_t(bits(q)), row.q);
    EXPECT_EQ(int64_t(bits(r)), row.r);
  }
  // Division by zero leaves zero and reports.
  for (int64_t a : {5, 0}) {
    // 0 / 0 is reported just like 5 / 0; a zero dividend gets no shortcut past the check.
    a_large_integer q = li(uint64_t(a)), r = li(uint64_t(a)), zero = li(0);
    large_int_divide(&q, &zero, true, &error);
    EXPECT_TRUE(error);
    EXPECT_EQ(bits(q), 0u);
    large_int_remainder(&r, &zero, true, &error);
    EXPECT_TRUE(error);
    EXPECT_EQ(bits(r), 0u);
  }
  // Outputs may be the dividend itself.
  a_large_integer d = li(17), v = li(5);
  // Here the remainder also lands in the divisor's object, so both inputs must be read in full
  // before either output is stored. 17 / 5 leaves 3 in d and 2 in v.
  large_int_divide_with_remainder(&d, &v, &d, &v, false, &error);
  EXPECT_EQ(bits(d), 3u);
  EXPECT_EQ(bits(v), 2u);
  a_large_integer small = li(3), big = li(5);
  // With a dividend below the divisor the remainder is the old dividend. Storing the quotient 0
  // into small first would lose the 3 that big has to receive.
  large_int_divide_with_remainder(&small, &big, &small, &big, false, &error);
  EXPECT_EQ(bits(small), 0u);
  EXPECT_EQ(bits(big), 3u);
}

TEST(ConstInts, MixedSignednessAndNegate) {
  a_boolean o;
  // Signed -1 plus unsigned 1: no overflow; signed max plus unsigned 1 overflows.
  a_large_integer a = li(uint64_t(-1)), b = li(1);
  // Each operand's flag follows its pointer. The bit patterns do carry out of bit 63 here, but
  // with a signed first operand a carry is not an overflow: -1 + 1 is 0.
  large_int_add_mixed(&a, true, &b, false, &o);
  EXPECT_FALSE(o);
  EXPECT_EQ(bits(a), 0u);
  a = li(INT64_MAX);
  large_int_add_mixed(&a, true, &b, false, &o);
  EXPECT_TRUE(o);
  // Unsigned 5 plus signed -3 is 2 without overflow; an unsigned first operand only
  // overflows when the signed second operand exceeds the result (an upward wrap).
  a = li(5);
  b = li(uint64_t(-3));
  large_int_add_mixed(&a, false, &b, true, &o);
  EXPECT_FALSE(o);
  EXPECT_EQ(bits(a), 2u);
  a = li(UINT64_MAX);
  b = li(1);
  // The sum wraps to 0, and the second operand 1 is greater than that result, which marks the
  // wrap. In the case before, -3 is not greater than 2.
  large_int_add_mixed(&a, false, &b, true, &o);
  EXPECT_TRUE(o);
  b = li(uint64_t(-3));
  // Unsigned 2 minus signed -3 is 5; unsigned 2 minus signed 3 wraps; minus zero never.
  a = li(2);
  large_int_subtract_mixed(&a, false, &b, true, &o);
  EXPECT_FALSE(o);
  EXPECT_EQ(bits(a), 5u);
  a = li(2);
  b = li(3);
  large_int_subtract_mixed(&a, false, &b, true, &o);
  EXPECT_TRUE(o);
  a = li(0);
  b = li(0);
  large_int_subtract_mixed(&a, false, &b, true, &o);
  EXPECT_FALSE(o);

  a = li(5);
  large_int_negate(&a, &o);
  EXPECT_EQ(int64_t(bits(a)), -5);
  EXPECT_FALSE(o);
  a = li(uint64_t(kMin));
  // 2^63 has no signed representation. Inverting the bits and adding one gives the same pattern
  // back, so the value is unchanged and only the flag tells.
  large_int_negate(&a, &o);
  EXPECT_TRUE(o);
  EXPECT_EQ(bits(a), uint64_t(kMin));
}

TEST(ConstInts, MultiplyEdgeCases) {
  a_boolean o;
  a_large_integer a = li(0x4000000000000000ull), two = li(2);
  // 2^62 * 2 is 2^63, one above the signed maximum. The same product fits when unsigned, as the
  // next call shows.
  large_int_multiply(&a, &two, true, &o);
  EXPECT_TRUE(o);
  a = li(0x4000000000000000ull);
  large_int_multiply(&a, &two, false, &o);
  EXPECT_FALSE(o);
  EXPECT_EQ(bits(a), 0x8000000000000000ull);
  // -2^62 * 2 is exactly the signed minimum. The negative side reaches one further than the
  // positive side, so this must not count as overflow.
  a = li(uint64_t(-4611686018427387904ll));
  large_int_multiply(&a, &two, true, &o);
  EXPECT_FALSE(o);
  EXPECT_EQ(bits(a), uint64_t(kMin));
}

TEST(ConstInts, Shifts) {
  for (uint64_t a : operands()) {
    // Counts of 64 and more are included on purpose. The host's shift operators are undefined
    // there, so each reference expression below handles them separately.
    for (unsigned n = 0; n <= 70; n++) {
      a_large_integer x = li(a);
      a_boolean lost;
      large_int_shift_left(&x, n, &lost);
      uint64_t expect = n >= 64 ? 0 : a << n;
      EXPECT_EQ(bits(x), expect);
      // The flag reports a 1 bit pushed out at the top, whatever the signedness. The test for n >
      // 0 keeps the reference from shifting right by 64.
      a_boolean expect_lost = n >= 64 ? a != 0 : (n > 0 && (a >> (64 - n)) != 0);
      EXPECT_EQ(lost, expect_lost) << a << " << " << n;
      for (int mode = 0; mode < 3; mode++) {
        // Mode 0 is unsigned and logical, mode 1 signed but logical, mode 2 signed and arithmetic.
        a_boolean is_signed = mode != 0, arithmetic = mode == 2;
        x = li(a);
        large_int_shift_right(&x, n, is_signed, arithmetic);
        uint64_t r;
        if (arithmetic) {
          // From 64 on only copies of the sign bit remain, which gives all zeros or all ones.
          r = n >= 64 ? uint64_t(int64_t(a) >> 63) : uint64_t(int64_t(a) >> n);
        } else {
          r = n >= 64 ? 0 : a >> n;
        }
        EXPECT_EQ(bits(x), r) << a << " >> " << n << " mode " << mode;
      }
    }
  }
  a_large_integer one = li(1), three = li(3);
  a_boolean lost;
  large_int_shift_left(&one, 63, &lost);
  EXPECT_FALSE(lost);
  large_int_shift_left(&three, 63, &lost);
  EXPECT_TRUE(lost);
  a_large_integer m16 = li(uint64_t(-16));
  // The signed flag alone does not bring in sign bits. Without the arithmetic flag the two vacated
  // top bits are zero, so -16 becomes a large positive value instead of -4.
  large_int_shift_right(&m16, 2, true, false);
  EXPECT_EQ(bits(m16), 0x3FFFFFFFFFFFFFFCull);
}

TEST(ConstInts, HostConversionsAndMasks) {
  a_boolean error;
  EXPECT_EQ(large_int_to_int(ptr(0x80000000), false, &error), INT32_MIN);
  EXPECT_TRUE(error);
  // Bit 31 is not the sign bit of a 64-bit value, so this is +2^31 in the signed reading too and
  // is still out of range for int.
  large_int_to_int(ptr(0x80000000), true, &error);
  EXPECT_TRUE(error);
  EXPECT_EQ(large_int_to_int(ptr(uint64_t(-1)), true, &error), -1);
  EXPECT_FALSE(error);
  large_int_to_unsigned(ptr(uint64_t(-1)), true, &error);
  EXPECT_TRUE(error);
  EXPECT_EQ(large_int_to_unsigned(ptr(0xFFFFFFFF), false, &error), 0xFFFFFFFFu);
  EXPECT_FALSE(error);

  a_large_integer v;
  large_int_low_bits_mask(&v, 12);
  EXPECT_EQ(bits(v), 0xFFFu);
  v = li(0x80);
  // Bit 7 is the sign bit of an 8-bit value and is copied upward: 0x80 becomes -128.
  large_int_sign_extend(&v, 8);
  EXPECT_EQ(int64_t(bits(v)), -128);
  large_int_from_signed(&v, -2);
  EXPECT_EQ(int64_t(bits(v)), -2);
  large_int_from_unsigned(&v, 0xFFFFFFFE);
  EXPECT_EQ(bits(v), 0xFFFFFFFEu);
  v = li(0xFFFFFFFFFFFFFFFFull);
  // The carry runs through all four parts and is dropped at the top.
  large_int_increment(&v);
  EXPECT_EQ(bits(v), 0u);
}

TEST(ConstInts, DecimalText) {
  struct {
    uint64_t v;
    bool is_signed;
    const char *text;
  } rows[] = {{0, true, "0"},
              {1000000000, true, "1000000000"},
              {1000000001, true, "1000000001"},
              {uint64_t(kMin), true, "-9223372036854775808"},
              {UINT64_MAX, false, "18446744073709551615"},
              {UINT64_MAX, true, "-1"},
              {1000000000000000000ull, false, "1000000000000000000"},
              {123000000456ull, false, "123000000456"}};
  // The minimum has a magnitude that does not fit the signed type, and values such as 123000000456
  // check that zeros inside the number are not lost.
  for (auto &row : rows) {
    a_large_integer v = li(row.v);
    EXPECT_EQ(std::string(large_int_to_string(&v, row.is_signed)), row.text);
  }
  struct {
    const char *text;
    bool is_signed;
    int64_t value;
    bool error;
  } reads[] = {{"1.9E1", true, 19, false},
               {"-2.5", true, -2, false},
               {"-2.5", false, 0, true},
               {"1.5E-3", true, 0, false},
               {"25E2", true, 2500, false},
               {"9223372036854775807", true, INT64_MAX, false},
               {"9223372036854775808", true, 0, true},
               {"-9223372036854775808", true, kMin, false},
               {"18446744073709551615", false, -1, false},
               {"1e30", false, 0, true},
               {"+7.", true, 7, false}};
  // The exponent is applied before the fraction is cut off, toward zero: 1.9E1 is 19 and -2.5 is
  // -2. Losing a fraction is no error; leaving the range of the chosen signedness is. The unsigned
  // maximum appears as -1 because the value column is signed.
  for (auto &row : reads) {
    a_large_integer v;
    a_boolean error;
    large_int_from_decimal_text(row.text, &v, row.is_signed, &error);
    EXPECT_EQ(error, row.error) << row.text;
    // The value column means nothing in rows that expect an error.
    if (!row.error) {
      EXPECT_EQ(int64_t(bits(v)), row.value) << row.text;
    }
  }
}

class ConstIntsUnit : public IlTest {};

TEST_F(ConstIntsUnit, LimitTablesFollowTheTargetModel) {
  init_integer_limits();
  struct {
    an_integer_kind kind;
    int64_t max, min;
  } rows[] = {{ik_char, 127, -128},
              {ik_signed_char, 127, -128},
              {ik_unsigned_char, 255, 0},
              {ik_short, 32767, -32768},
              {ik_unsigned_short, 65535, 0},
              {ik_int, INT32_MAX, INT32_MIN},
              {ik_unsigned_int, UINT32_MAX, 0},
              {ik_long, INT32_MAX, INT32_MIN},
              {ik_unsigned_long, UINT32_MAX, 0},
              {ik_long_long, INT64_MAX, kMin},
              {ik_unsigned_long_long, -1, 0}};
  // Limits are compared as bit patterns, so the -1 in the last row stands for 2^64 - 1. Both long
  // kinds are 32 bits wide on the target, whatever the host's long is.
  for (auto &row : rows) {
    EXPECT_EQ(int64_t(bits(integer_kind_max_value[row.kind])), row.max) << int(row.kind);
    EXPECT_EQ(int64_t(bits(integer_kind_min_value[row.kind])), row.min) << int(row.kind);
  }
  a_large_integer v = li(255);
  // The limit itself is accepted: 255 passes and 256 is the first value refused.
  EXPECT_TRUE(large_int_not_above_kind_max(&v, false, ik_unsigned_char));
  v = li(256);
  EXPECT_FALSE(large_int_not_above_kind_max(&v, false, ik_unsigned_char));
}

TEST_F(ConstIntsUnit, IntegerConstants) {
  init_integer_limits();
  a_constant a, b;
  make_integer_constant(&a, -1, ik_int);
  make_unsigned_integer_constant(&b, 0xFFFFFFFFFFFFFFFFull, ik_unsigned_long_long);
  EXPECT_TRUE(integer_constant_is_signed(&a));
  EXPECT_FALSE(integer_constant_is_signed(&b));
  // Both constants have all 64 bits set if -1 is sign-extended, so comparing bits would call them
  // equal. The signedness of each kind decides: -1 is below 2^64 - 1.
  EXPECT_EQ(compare_integer_constants(&a, &b), -1);
  EXPECT_EQ(compare_integer_constant_with_unsigned(&a, 0), -1);
  EXPECT_EQ(compare_integer_constant_with_int(&b, -1), 1);
  EXPECT_EQ(std::string(integer_constant_to_string(&a)), "-1");
  EXPECT_EQ(std::string(integer_constant_to_string(&b)), "18446744073709551615");
  a_boolean error;
  EXPECT_EQ(integer_constant_to_int(&a, &error), -1);
  EXPECT_FALSE(error);
  integer_constant_to_unsigned(&a, &error);
  EXPECT_TRUE(error);

  struct {
    long long value;
    an_integer_kind kind;
    int bits;
  } needed[] = {{0, ik_int, 1},
                {1, ik_int, 1},
                {2, ik_int, 2},
                {-1, ik_int, 1},
                {-2, ik_int, 2},
                {-3, ik_int, 3},
                {255, ik_unsigned_int, 8},
                {-1, ik_unsigned_long_long, 64}};
  // Zero still needs one bit. A negative value of a signed kind counts its shortest two's
  // complement form: -2 is 10 and takes 2 bits, -3 is 101 and takes 3. In the 64-bit unsigned
  // kind, -1 is all ones and takes 64.
  for (auto &row : needed) {
    make_integer_constant(&a, row.value, row.kind);
    EXPECT_EQ(bits_needed_for_integer_constant(&a), row.bits) << row.value;
  }

  make_integer_constant(&a, -128, ik_int);
  make_integer_constant(&b, 127, ik_int);
  EXPECT_TRUE(integer_constant_range_fits_kind(&a, &b, ik_signed_char));
  // The lower bound -128 rules the kind out even though 127 would fit.
  EXPECT_FALSE(integer_constant_range_fits_kind(&a, &b, ik_unsigned_char));
  make_integer_constant(&b, 65535, ik_int);
  // The value decides, not the constant's own kind, which is int here.
  EXPECT_TRUE(integer_constant_is_kind_max(&b, ik_unsigned_short));
  EXPECT_EQ(std::string(unsigned_to_string(4294967295ul)), "4294967295");
}

} // namespace
