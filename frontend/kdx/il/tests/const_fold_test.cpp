// Folding of operators and conversions of constants on a QK500 C unit: results in every
// integer width against __int128 arithmetic, and the diagnostics of constant and run-time
// contexts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "const_test_support.h"
#include "il_test_support.h"
#include "const_ints.h"
#include "constants.h"
#include "fixed_pt.h"
#include "float_pt.h"
#include "folding.h"
#include "stubs.h"

namespace {

// Wide enough to hold exact results before any wrapping: the largest signed 64-bit product, 2^63 *
// 2^63 = 2^126, still fits, so overflow can be seen by plain comparison.
typedef __int128 i128;

// Fixture that sends diagnostics to a temporary file and wraps the folding entry points in short
// helpers. A test folds something through binary, unary or convert, then calls diags() to take the
// text written so far. Text stays pending until it is taken, so a message not consumed after one
// step shows up in the check of a later one.
class Folding : public IlTest {
protected:
  void SetUp() override {
    IlTest::SetUp();
    init_integer_limits();
    out_ = std::tmpfile();
    error_output = out_;
    // The defaults the expectations rest on: overflow is a warning, and right shifts copy the
    // sign. They are set again before each test, so a test may leave strict_severity changed. The
    // other globals the tests touch (microsoft, misra2004_checking, target_family) are not set
    // here, which is why those tests put them back themselves.
    strict_severity = es_warning;
    targ_right_shift_is_arithmetic = true;
  }
  void TearDown() override {
    // The global stream is pointed back at stderr before the file is closed, so nothing can write
    // to a closed stream after the test.
    error_output = stderr;
    std::fclose(out_);
  }
  // Diagnostics written since the last call.
  std::string diags() {
    // The flush pushes pending output into the file, and ftell then gives the end of what was
    // written. The bytes from read_ up to there are the new ones.
    std::fflush(out_);
    long end = std::ftell(out_);
    std::string text(size_t(end - read_), '\0');
    // The C library requires a reposition when an update stream turns from writing to reading, and
    // another before it is written again. The second seek, to end, therefore also ensures that the
    // next diagnostic is appended after the text just read.
    std::fseek(out_, read_, SEEK_SET);
    size_t n = std::fread(&text[0], 1, text.size(), out_);
    text.resize(n);
    read_ = end;
    std::fseek(out_, end, SEEK_SET);
    return text;
  }
  // v is a bit carrier as much as a number: callers with unsigned 64-bit values cast them to long
  // long, so 2^64 - 1 arrives as -1 with the same 64 bits.
  a_constant integer(long long v, an_integer_kind kind) {
    a_constant c;
    make_integer_constant(&c, v, kind);
    return c;
  }
  // The value is converted in the representation of the given kind, so real(10.0, fk_float) holds
  // a float and not a double that is merely labelled as one.
  a_constant real(double v, a_float_kind kind = fk_double) {
    a_constant c;
    clear_constant(&c, ck_float);
    c.type = float_type(kind);
    host_double_to_float_value(kind, v, &c.variant.float_value);
    return c;
  }
  // Tests look either at result or at not_folded being set; once a fold is refused, they do not
  // read result.
  struct a_fold {
    a_constant result;
    a_boolean not_folded;
  };
  // Operands are taken by value, so a caller can use one constant in several folds. The defaults
  // describe a constant expression whose value is needed. Passing false for constant_context gives
  // run-time rules, and false for value_needed an unevaluated operand.
  a_fold binary(an_expr_operator_kind op, a_constant l, a_constant r, a_type_ptr type,
                bool constant_context = true, bool value_needed = true) {
    a_fold f;
    a_boolean dependent;
    binary_operation(op, &l, &r, type, &f.result, constant_context, value_needed, &f.not_folded,
                     &dependent, &pos_);
    return f;
  }
  a_fold unary(an_expr_operator_kind op, a_constant c, a_type_ptr type,
               bool constant_context = true) {
    a_fold f;
    a_boolean dependent;
    unary_operation(op, &c, type, &f.result, constant_context, true, &f.not_folded, &dependent,
                    &pos_);
    return f;
  }
  a_fold convert(a_constant c, a_type_ptr type, bool implicit, bool constant_context = true) {
    a_fold f;
    // The conversion works in place on the local copy, which is then stored as the result. The
    // caller's constant stays as it was.
    type_change_constant(&c, type, implicit, constant_context, true, false, false, &f.not_folded,
                         &pos_);
    f.result = c;
    return f;
  }
  FILE *out_ = nullptr;
  // File offset of the first byte diags() has not returned yet. It starts at 0 to match the fresh
  // temporary file.
  long read_ = 0;
  a_source_position pos_ = {0, 1};
};

// ---------------------------------------------------------------------------
// Integer operators in every width.

struct a_width_case {
  an_integer_kind kind;
  // Size in bits on the target, not on the host: ik_long is 32 bits in the table below, whatever
  // the host's long is.
  int width;
  bool is_signed;
};

// Reduces v modulo 2^width, then reads the top bit as a sign for signed kinds. For 8 bits, 300
// becomes 300 - 256 = 44, and 200 becomes 44 short of a signed zero crossing, that is 200 - 256 =
// -56. The mask is built in 128 bits, so width 64 needs no special case.
i128 wrap(i128 v, const a_width_case &k) {
  unsigned __int128 m = (unsigned __int128)v & ((((unsigned __int128)1) << k.width) - 1);
  if (k.is_signed && (m >> (k.width - 1)) & 1)
    return i128(m) - (i128(1) << k.width);
  return i128(m);
}

// Runs pairs of edge and random values through the operators and compares both the stored bits and
// the presence of the overflow warning with results computed in 128 bits.
TEST_F(Folding, IntegerOperatorsInEveryWidthAgainstWideArithmetic) {
  const a_width_case kinds[] = {{ik_signed_char, 8, true},
                                {ik_unsigned_char, 8, false},
                                {ik_short, 16, true},
                                {ik_unsigned_short, 16, false},
                                {ik_int, 32, true},
                                {ik_unsigned_int, 32, false},
                                {ik_long, 32, true},
                                {ik_long_long, 64, true},
                                {ik_unsigned_long_long, 64, false}};
  const an_expr_operator_kind ops[] = {eok_add,       eok_subtract, eok_multiply, eok_divide,
                                       eok_remainder, eok_and,      eok_or,       eok_xor};
  // The fixed seed gives the same generator sequence on each run, so a failing pair can be
  // reproduced.
  std::mt19937_64 gen(5);
  for (const a_width_case &k : kinds) {
    i128 lo = k.is_signed ? -(i128(1) << (k.width - 1)) : 0;
    i128 hi = k.is_signed ? (i128(1) << (k.width - 1)) - 1 : (i128(1) << k.width) - 1;
    // The range limits, their neighbours and small values of both signs. Negative entries do not
    // fit unsigned kinds; the wrap at the top of the loops turns -7 into 249 for unsigned char.
    // Duplicates that arise this way do no harm.
    std::vector<i128> values = {lo, hi, 0, 1, 2, -1, 7, -7, lo + 1, hi - 1};
    for (int i = 0; i < 12; i++)
      values.push_back(wrap(i128(gen()), k));
    a_type_ptr type = integer_type(k.kind);
    for (i128 a : values) {
      a = wrap(a, k);
      for (i128 b : values) {
        b = wrap(b, k);
        for (an_expr_operator_kind op : ops) {
          // Division by zero has no exact value to compare with and would be undefined in the host
          // arithmetic below. DivisionShiftsAndWrapAround covers it.
          if ((op == eok_divide || op == eok_remainder) && b == 0)
            continue;
          a_fold f =
              binary(op, integer((long long)a, k.kind), integer((long long)b, k.kind), type, false);
          i128 exact;
          switch (op) {
          case eok_add:
            exact = a + b;
            break;
          case eok_subtract:
            exact = a - b;
            break;
          case eok_multiply:
            // Unsigned 64-bit products may exceed __int128; only their low bits matter.
            exact = k.is_signed ? a * b : i128((unsigned __int128)a * (unsigned __int128)b);
            break;
          case eok_divide:
            // For signed kinds the lowest value divided by -1 leaves the range: -128 / -1 is 128
            // in signed char, so a warning and the wrapped -128 are expected.
            exact = a / b;
            break;
          case eok_remainder:
            // A remainder by -1 is 0 for any dividend, so unlike the matching division it must not
            // produce an overflow warning, even for the lowest value.
            exact = (k.is_signed && b == -1) ? 0 : a % b;
            break;
          case eok_and:
            exact = a & b;
            break;
          case eok_or:
            exact = a | b;
            break;
          default:
            exact = a ^ b;
            break;
          }
          // Read after each fold, so that a warning is charged to the operation that caused it.
          std::string d = diags();
          bool out_of_range = exact < lo || exact > hi;
          ASSERT_FALSE(f.not_folded);
          // The comparison covers all 64 bits, not just the low width bits: a signed char -1 must
          // be stored sign-extended as 0xFFFFFFFFFFFFFFFF, and an unsigned char 255 zero-extended.
          EXPECT_EQ(bits(f.result.variant.integer_value), uint64_t(wrap(exact, k)))
              << int(k.kind) << " op " << int(op) << " " << (long long)a << " " << (long long)b;
          bool warned = d.find("W0520061") != std::string::npos;
          bool bitwise = op == eok_and || op == eok_or || op == eok_xor;
          // The range is that of the result type itself, with no promotion to int: 127 + 1 in
          // signed char must warn. Unsigned results outside the range, such as 0 - 1, wrap
          // silently.
          EXPECT_EQ(warned, k.is_signed && out_of_range && !bitwise)
              << int(k.kind) << " op " << int(op) << " " << (long long)a << " " << (long long)b;
          if (!k.is_signed || bitwise) {
            EXPECT_EQ(d, "");
          }
        }
        // Only counts below the width are used, and width - 1 is the largest legal one. Counts
        // outside that range are errors and have their own checks.
        for (unsigned n : {0u, 1u, 3u, unsigned(k.width - 1)}) {
          a_fold l = binary(eok_shiftl, integer((long long)a, k.kind), integer(n, ik_int), type);
          // The expected value uses a multiplication because a may be negative. The largest case,
          // (2^64 - 1) * 2^63, still fits in i128. Bits lost on the left are not reported: -128 <<
          // 1 in signed char is 0 without a message.
          EXPECT_EQ(bits(l.result.variant.integer_value), uint64_t(wrap(a * (i128(1) << n), k)));
          a_fold r = binary(eok_shiftr, integer((long long)a, k.kind), integer(n, ik_int), type);
          // The wide shift of a negative a copies the sign, for example -7 >> 1 is -4. This agrees
          // with the folder only while targ_right_shift_is_arithmetic is true.
          EXPECT_EQ(bits(r.result.variant.integer_value), uint64_t(wrap(a >> n, k)));
          EXPECT_EQ(diags(), "");
        }
        // Operands keep their own kind while the result is int. For unsigned long long, 2^64 - 1
        // is passed as -1, yet it must not compare less than 1.
        a_fold c = binary(eok_lt, integer((long long)a, k.kind), integer((long long)b, k.kind),
                          integer_type(ik_int));
        EXPECT_EQ(bits(c.result.variant.integer_value), uint64_t(a < b ? 1 : 0));
      }
    }
  }
}

TEST_F(Folding, SignedOverflowUnderStrictMode) {
  a_type_ptr int_type = integer_type(ik_int);
  // Without "strict": a warning and the wrapped value.
  a_fold f = binary(eok_add, integer(2147483647, ik_int), integer(1, ik_int), int_type);
  // The letter before the number gives the severity, W or E, while the number names the message.
  // Matching both is how these tests tell a warning from an error for the same condition.
  EXPECT_NE(diags().find("W0520061"), std::string::npos);
  EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), INT32_MIN);
  // Under "strict": an error and the error constant in a constant context.
  strict_severity = es_error;
  f = binary(eok_add, integer(2147483647, ik_int), integer(1, ik_int), int_type);
  EXPECT_NE(diags().find("E0520061"), std::string::npos);
  EXPECT_EQ(f.result.kind, ck_error);
  // ... and a warning with the operation left for run time elsewhere.
  f = binary(eok_add, integer(2147483647, ik_int), integer(1, ik_int), int_type, false);
  // In a run-time context the message stays a warning even though strict_severity is es_error; the
  // strict setting shows in the refusal to fold instead.
  EXPECT_NE(diags().find("W0520061"), std::string::npos);
  EXPECT_TRUE(f.not_folded);
  // In an unevaluated operand only the fold is refused.
  f = binary(eok_add, integer(2147483647, ik_int), integer(1, ik_int), int_type, true, false);
  // No message appears although the context is still constant: value_needed being false takes
  // precedence over the error seen above.
  EXPECT_EQ(diags(), "");
  EXPECT_TRUE(f.not_folded);
}

TEST_F(Folding, DivisionShiftsAndWrapAround) {
  a_type_ptr int_type = integer_type(ik_int), uint_type = integer_type(ik_unsigned_int);
  a_fold f = binary(eok_divide, integer(1, ik_int), integer(0, ik_int), int_type);
  // Division and remainder by zero report different numbers, 39 and 179. In a constant context
  // both are errors.
  EXPECT_NE(diags().find("E0520039"), std::string::npos);
  EXPECT_EQ(f.result.kind, ck_error);
  f = binary(eok_remainder, integer(1, ik_int), integer(0, ik_int), int_type);
  EXPECT_NE(diags().find("E0520179"), std::string::npos);
  f = binary(eok_divide, integer(1, ik_int), integer(0, ik_int), int_type, false);
  EXPECT_NE(diags().find("W0520039"), std::string::npos);
  EXPECT_TRUE(f.not_folded);
  // The smallest int divided by -1: the 64-bit division is fine, the fitting reports.
  f = binary(eok_divide, integer(INT32_MIN, ik_int), integer(-1, ik_int), int_type);
  EXPECT_NE(diags().find("W0520061"), std::string::npos);
  EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), INT32_MIN);

  // 32 is the first count too large for a 32-bit int. A negative count is reported under a
  // separate number, 62 instead of 63.
  f = binary(eok_shiftl, integer(1, ik_int), integer(32, ik_int), int_type);
  EXPECT_NE(diags().find("E0520063"), std::string::npos);
  EXPECT_EQ(f.result.kind, ck_error);
  f = binary(eok_shiftl, integer(1, ik_int), integer(-1, ik_int), int_type);
  EXPECT_NE(diags().find("E0520062"), std::string::npos);
  f = binary(eok_shiftr, integer(-1, ik_int), integer(1, ik_int), int_type);
  EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), -1);
  targ_right_shift_is_arithmetic = false;
  f = binary(eok_shiftr, integer(-1, ik_int), integer(1, ik_int), int_type);
  // A logical shift must work on the 32-bit pattern: 0xFFFFFFFF >> 1 is 0x7FFFFFFF, or 2147483647.
  // Shifting the sign-extended 64-bit value would bring ones into the upper half.
  EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), 2147483647);
  // Needed before the Microsoft checks below, where -8 >> 40 gives -1 only if the sign is copied.
  targ_right_shift_is_arithmetic = true;
  // Microsoft mode: a too-large count is a warning and shifts everything out.
  microsoft = 1;
  f = binary(eok_shiftl, integer(1, ik_int), integer(40, ik_int), int_type);
  EXPECT_NE(diags().find("W0520063"), std::string::npos);
  EXPECT_EQ(bits(f.result.variant.integer_value), 0u);
  f = binary(eok_shiftr, integer(-8, ik_int), integer(40, ik_int), int_type);
  EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), -1);
  microsoft = 0;
  // Discards the message of the preceding shift, so that the following check for silence sees the
  // unsigned subtraction alone.
  diags();

  // Unsigned wrap-around: no message of its own, a MISRA-C report when checking is on.
  f = binary(eok_subtract, integer(0, ik_unsigned_int), integer(1, ik_unsigned_int), uint_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 4294967295u);
  EXPECT_EQ(diags(), "");
  misra2004_checking = 1;
  set_misra2004_rule_enabled(12, 11, 1);
  f = binary(eok_subtract, integer(0, ik_unsigned_int), integer(1, ik_unsigned_int), uint_type);
  // Matched without a severity letter, so the check holds whichever severity the rule is reported
  // with.
  EXPECT_NE(diags().find("0523028"), std::string::npos);
  misra2004_checking = 0;
}

TEST_F(Folding, BitPatternsAndNegation) {
  a_type_ptr uint_type = integer_type(ik_unsigned_int), int_type = integer_type(ik_int);
  a_fold f = unary(eok_complement, integer(0, ik_unsigned_int), uint_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 4294967295u);
  // The complement marks its result as a bit pattern. The conversion below relies on this:
  // 4294967295 to int changes sign, which otherwise draws W0520068 when implicit, as in
  // IntegerConversionWarnings.
  EXPECT_TRUE(f.result.bit_pattern);
  EXPECT_EQ(diags(), "");
  // ~0u converted to int: no change-of-sign warning.
  a_fold c = convert(f.result, int_type, true);
  EXPECT_EQ(int64_t(bits(c.result.variant.integer_value)), -1);
  EXPECT_EQ(diags(), "");
  f = unary(eok_negate, integer(INT32_MIN, ik_int), int_type);
  // Negating the lowest int gives 2147483648, one more than int can hold, so it counts as signed
  // overflow.
  EXPECT_NE(diags().find("W0520061"), std::string::npos);
  f = unary(eok_negate, integer(5, ik_unsigned_int), uint_type);
  // Unsigned negation is taken modulo 2^32: 4294967296 - 5 = 4294967291. It carries the bit
  // pattern mark as the complement does.
  EXPECT_EQ(bits(f.result.variant.integer_value), 4294967291u);
  EXPECT_TRUE(f.result.bit_pattern);
  f = unary(eok_not, integer(0, ik_int), int_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 1u);
  f = unary(eok_unary_plus, integer(9, ik_int), int_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 9u);
}

TEST_F(Folding, FloatingOperators) {
  a_type_ptr dtype = float_type(fk_double), int_type = integer_type(ik_int);
  // The same division has three outcomes: infinity in a constant context, no fold at run time, and
  // error 39 in Microsoft mode.
  a_fold f = binary(eok_fdivide, real(1.0), real(0.0), dtype);
  EXPECT_FALSE(f.not_folded);
  EXPECT_TRUE(std::isinf(float_value_to_host_double(fk_double, &f.result.variant.float_value)));
  f = binary(eok_fdivide, real(1.0), real(0.0), dtype, false);
  EXPECT_TRUE(f.not_folded);
  microsoft = 1;
  f = binary(eok_fdivide, real(1.0), real(0.0), dtype);
  EXPECT_NE(diags().find("E0520039"), std::string::npos);
  microsoft = 0;
  a_constant nan = real(NAN);
  // A NaN is unequal even to itself, so == gives 0 and != gives 1. Outside a constant context the
  // comparison is left alone.
  f = binary(eok_feq, nan, nan, int_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 0u);
  f = binary(eok_fne, nan, nan, int_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 1u);
  f = binary(eok_fne, nan, nan, int_type, false);
  EXPECT_TRUE(f.not_folded);
  f = binary(eok_fle, real(1.0), real(2.0), int_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 1u);
  // A float result that does not fit float is error 222.
  a_type_ptr ftype = float_type(fk_float);
  // 3e38 is a valid float, but the product 3e39 is above the largest float, about 3.4e38.
  f = binary(eok_fmultiply, real(3e38, fk_float), real(10.0, fk_float), ftype);
  EXPECT_NE(diags().find("E0520222"), std::string::npos);
  f = binary(eok_fmultiply, real(1.5, fk_float), real(2.0, fk_float), ftype);
  // 0x40400000 is the single-precision pattern of 3.0, so the stored format is checked along with
  // the value.
  EXPECT_EQ(float_value_bits32(&f.result.variant.float_value), 0x40400000u);
  // A non-finite operand is left for run time outside constant contexts.
  f = unary(eok_not, nan, int_type, false);
  EXPECT_TRUE(f.not_folded);
  f = unary(eok_not, nan, int_type);
  // NaN does not compare equal to zero and so counts as true, which makes its logical negation 0.
  EXPECT_EQ(bits(f.result.variant.integer_value), 0u);
  f = unary(eok_fnegate, real(2.5), dtype);
  EXPECT_EQ(float_value_to_host_double(fk_double, &f.result.variant.float_value), -2.5);
}

TEST_F(Folding, ComplexOperators) {
  a_type_ptr ctype = complex_type(fk_double), itype = imaginary_type(fk_double);
  // Builds a complex constant with the real part at index 0 and the imaginary part at index 1;
  // part reads them back in the same order.
  auto cplx = [&](double re, double im) {
    a_constant c;
    clear_constant(&c, ck_complex);
    c.type = ctype;
    host_double_to_float_value(fk_double, re, &c.variant.complex_value[0]);
    host_double_to_float_value(fk_double, im, &c.variant.complex_value[1]);
    return c;
  };
  auto part = [](const a_constant &c, int i) {
    return float_value_to_host_double(fk_double, &c.variant.complex_value[i]);
  };
  // (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i = -5 + 10i. The division that follows undoes it, and all
  // values are exact in double, so plain equality is sufficient.
  a_fold f = binary(eok_cmultiply, cplx(1, 2), cplx(3, 4), ctype);
  EXPECT_EQ(part(f.result, 0), -5.0);
  EXPECT_EQ(part(f.result, 1), 10.0);
  f = binary(eok_cdivide, cplx(-5, 10), cplx(3, 4), ctype);
  EXPECT_EQ(part(f.result, 0), 1.0);
  EXPECT_EQ(part(f.result, 1), 2.0);
  f = binary(eok_ceq, cplx(1, 2), cplx(1, 2), integer_type(ik_int));
  EXPECT_EQ(bits(f.result.variant.integer_value), 1u);
  a_constant i3 = real(3.0), i4 = real(4.0);
  // An imaginary constant keeps its single value in float_value, like a real one, and differs by
  // kind and type. The product 3i * 4i is -12 and must come back as a real constant.
  clear_constant(&i3, ck_imaginary);
  i3.type = itype;
  host_double_to_float_value(fk_double, 3.0, &i3.variant.float_value);
  i4 = i3;
  host_double_to_float_value(fk_double, 4.0, &i4.variant.float_value);
  f = binary(eok_imag_multiply_imag, i3, i4, float_type(fk_double));
  EXPECT_EQ(f.result.kind, ck_float);
  EXPECT_EQ(float_value_to_host_double(fk_double, &f.result.variant.float_value), -12.0);
  f = binary(eok_real_subtract_imag, real(1.0), i4, ctype);
  EXPECT_EQ(part(f.result, 0), 1.0);
  EXPECT_EQ(part(f.result, 1), -4.0);
  f = unary(eok_cnegate, cplx(1, -2), ctype);
  EXPECT_EQ(part(f.result, 0), -1.0);
  EXPECT_EQ(part(f.result, 1), 2.0);
}

TEST_F(Folding, LogicalOperatorsAndUnknownTruth) {
  a_type_ptr int_type = integer_type(ik_int);
  a_variable v = {};
  v.type = int_type;
  a_constant address;
  make_variable_address_constant(&v, &address, false);
  // The truth of the address is not known to the folder here. A left operand of 0 for && or 1 for
  // || settles the result without it, but with the address on the left nothing is folded.
  a_fold f = binary(eok_land, integer(0, ik_int), address, int_type);
  EXPECT_FALSE(f.not_folded);
  EXPECT_EQ(bits(f.result.variant.integer_value), 0u);
  f = binary(eok_lor, integer(1, ik_int), address, int_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 1u);
  f = binary(eok_land, address, integer(1, ik_int), int_type);
  EXPECT_TRUE(f.not_folded);
  f = binary(eok_land, integer(2, ik_int), integer(3, ik_int), int_type);
  // The result is a truth value: 2 && 3 is 1, where a bitwise and would give 2.
  EXPECT_EQ(bits(f.result.variant.integer_value), 1u);
  f = binary(eok_lor, integer(0, ik_int), integer(0, ik_int), int_type);
  EXPECT_EQ(bits(f.result.variant.integer_value), 0u);
  // A fixed-point operand with a non-fixed-point operator is not folded.
  a_constant fx;
  clear_constant(&fx, ck_fixed_point);
  fx.type = fixed_point_type(fixed_point_kind_code(1, false, true, false, false));
  f = binary(eok_add, fx, integer(1, ik_int), int_type);
  EXPECT_TRUE(f.not_folded);
}

// ---------------------------------------------------------------------------
// Conversions.

TEST_F(Folding, IntegerConversionWarnings) {
  // Each row gives the value left after reduction to the target width and the message expected
  // when the conversion is implicit. Message 69 goes with lost bits: 300 keeps 300 - 256 = 44.
  // Message 68 goes with a change of sign: 255 fits in 8 bits but reads as -1 in signed char.
  struct {
    long long value;
    an_integer_kind from, to;
    long long result;
    const char *warning;
  } rows[] = {
      {300, ik_int, ik_unsigned_char, 44, "W0520069"},
      {255, ik_int, ik_signed_char, -1, "W0520068"},
      {-1, ik_int, ik_unsigned_int, 4294967295ll, "W0520068"},
      {-1, ik_int, ik_long_long, -1, ""},
      {127, ik_int, ik_signed_char, 127, ""},
      {-129, ik_int, ik_signed_char, 127, "W0520069"},
      {-1, ik_long_long, ik_unsigned_short, 65535, "W0520068"},
      {65536, ik_int, ik_unsigned_short, 0, "W0520069"},
  };
  for (auto &row : rows) {
    for (bool implicit : {true, false}) {
      a_fold f = convert(integer(row.value, row.from), integer_type(row.to), implicit);
      EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), row.result) << row.value;
      std::string d = diags();
      if (implicit && row.warning[0] != 0) {
        EXPECT_NE(d.find(row.warning), std::string::npos) << row.value << " " << d;
      } else {
        EXPECT_EQ(d, "") << row.value;
      }
      // is_cast is set for both forms of conversion; only explicit_cast tells them apart.
      EXPECT_TRUE(f.result.is_cast);
      EXPECT_EQ(bool(f.result.explicit_cast), !implicit);
      EXPECT_FALSE(f.result.non_constant_expression);
    }
  }
}

TEST_F(Folding, FloatingToIntegerConversions) {
  a_type_ptr int_type = integer_type(ik_int), uint_type = integer_type(ik_unsigned_int);
  a_fold f = convert(real(3.9), int_type, false);
  EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), 3);
  f = convert(real(-3.9), int_type, false);
  EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), -3);
  EXPECT_EQ(diags(), "");
  // Unlike an integer -1, which wraps to 4294967295, a floating -1.0 is out of range for unsigned
  // int and is an error even with an explicit cast.
  f = convert(real(-1.0), uint_type, false);
  EXPECT_NE(diags().find("E0520173"), std::string::npos);
  f = convert(real(1e10), int_type, false);
  EXPECT_NE(diags().find("E0520173"), std::string::npos);
  EXPECT_EQ(f.result.kind, ck_error); // an error in a constant context
  f = convert(real(1e10), int_type, false, false);
  EXPECT_TRUE(f.not_folded);
  EXPECT_NE(diags().find("W0520173"), std::string::npos);
  // Outside constant contexts the value is still computed: saturated in this family.
  a_constant c = real(1e10);
  int message = 0, severity = 0;
  a_boolean not_finite;
  a_constant r;
  // The type of r is an input that selects the target integer type, so it is set before each call.
  // The message number and severity come back through pointers.
  r.type = int_type;
  conv_float_to_integer(&c, &r, true, &message, &severity, &not_finite);
  EXPECT_EQ(int64_t(bits(r.variant.integer_value)), 2147483647);
  EXPECT_EQ(message, 173);
  c = real(NAN);
  r.type = int_type;
  conv_float_to_integer(&c, &r, true, &message, &severity, &not_finite);
  EXPECT_EQ(int64_t(bits(r.variant.integer_value)), INT32_MIN);
  EXPECT_TRUE(not_finite);
  // Other families reduce the value to the width.
  target_family = tf_vt;
  c = real(1e10);
  r.type = int_type;
  conv_float_to_integer(&c, &r, true, &message, &severity, &not_finite);
  // 10000000000 - 2 * 4294967296 = 1410065408, the low 32 bits of the value, where the QK500
  // setting saturates to 2147483647.
  EXPECT_EQ(int64_t(bits(r.variant.integer_value)), 1410065408);
  target_family = tf_qk500;
  // Large values convert exactly, not through a rounded text.
  f = convert(real(4611686018427387904.0), integer_type(ik_long_long), false);
  EXPECT_EQ(bits(f.result.variant.integer_value), 4611686018427387904ull);
  EXPECT_EQ(diags(), "");
  f = convert(real(1.8446744073709550e19), integer_type(ik_unsigned_long_long), false);
  // The literal becomes 2^64 - 2048, the largest double below 2^64. It is above the signed 64-bit
  // range, so a route through long long would fail.
  EXPECT_EQ(bits(f.result.variant.integer_value), 18446744073709549568ull);
  EXPECT_EQ(diags(), "");
  f = convert(real(3.0e9, fk_float), uint_type, false);
  // 3000000000 is a multiple of 256, the spacing of floats between 2^31 and 2^32, so the float
  // holds it exactly.
  EXPECT_EQ(bits(f.result.variant.integer_value), 3000000000ull);
  EXPECT_EQ(diags(), "");
}

// Conversions between integers and doubles in every width against the host's own.
TEST_F(Folding, ArithmeticConversionsAgainstHostConversions) {
  std::mt19937_64 gen(9);
  a_type_ptr dtype = float_type(fk_double), ftype = float_type(fk_float);
  for (int i = 0; i < 2000; i++) {
    // Shifting by a random 0 to 63 bits spreads the values over all magnitudes; unshifted 64-bit
    // numbers would nearly all be huge.
    uint64_t r = gen() >> (gen() % 64);
    // Integer to floating: the exact value rounded once.
    a_constant s;
    make_integer_constant(&s, (long long)r, ik_long_long);
    a_fold f = convert(s, dtype, false);
    EXPECT_EQ(float_value_to_host_double(fk_double, &f.result.variant.float_value),
              double((long long)r));
    make_unsigned_integer_constant(&s, r, ik_unsigned_long_long);
    f = convert(s, dtype, false);
    EXPECT_EQ(float_value_to_host_double(fk_double, &f.result.variant.float_value), double(r));
    make_integer_constant(&s, (int)r, ik_int);
    f = convert(s, ftype, false);
    EXPECT_EQ(float_value_bits32(&f.result.variant.float_value), [&] {
      float x = float(int(r));
      uint32_t b;
      memcpy(&b, &x, 4);
      return b;
    }());
    // Floating to integer: truncation toward zero where the value fits.
    double d = double((long long)r) / double(1 + (gen() % 1000));
    f = convert(real(d), integer_type(ik_long_long), false);
    ASSERT_FALSE(f.not_folded) << d;
    EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), (long long)d) << d;
    // Beyond this limit the host's own cast to int could be undefined, and the fold would report
    // message 173 instead of giving a value.
    if (std::fabs(d) < 2147483647.0) {
      f = convert(real(d), integer_type(ik_int), false);
      EXPECT_EQ(int64_t(bits(f.result.variant.integer_value)), (int)d) << d;
    }
  }
  // Nothing is read inside the loop, so this one check covers the messages of all the conversions
  // above.
  EXPECT_EQ(diags(), "");
}

TEST_F(Folding, IntegerAndFloatingConversions) {
  a_fold f = convert(integer(16777217, ik_int), float_type(fk_float), false);
  // 16777217 is 2^24 + 1, halfway between two floats. Rounding to even gives 16777216, whose
  // pattern is 0x4B800000.
  EXPECT_EQ(float_value_bits32(&f.result.variant.float_value), 0x4B800000u);
  f = convert(real(1e40), float_type(fk_float), false);
  // A conversion that does not fit float reports 221, while an arithmetic result that does not fit
  // reports 222.
  EXPECT_NE(diags().find("E0520221"), std::string::npos);
  f = convert(real(2.5), imaginary_type(fk_double), false);
  EXPECT_EQ(f.result.kind, ck_imaginary);
  // A real value has no imaginary part, so 2.5 becomes an imaginary zero rather than 2.5i.
  EXPECT_TRUE(float_value_is_zero(fk_double, &f.result.variant.float_value));
  f = convert(integer(7, ik_int), complex_type(fk_double), false);
  EXPECT_EQ(f.result.kind, ck_complex);
  EXPECT_EQ(float_value_to_host_double(fk_double, &f.result.variant.complex_value[0]), 7.0);
  EXPECT_EQ(float_value_to_host_double(fk_double, &f.result.variant.complex_value[1]), 0.0);
  a_constant big;
  make_unsigned_integer_constant(&big, 18446744073709551615ull, ik_unsigned_long_long);
  f = convert(big, float_type(fk_double), false);
  EXPECT_EQ(float_value_to_host_double(fk_double, &f.result.variant.float_value),
            18446744073709551615.0);
  // A real value converted to a double keeps the source's non-constant mark rules.
  f = convert(integer(1, ik_int), float_type(fk_double), true);
  // Both conversions here are implicit, so the direction alone makes the difference: integer to
  // floating sets the mark, floating to integer does not.
  EXPECT_TRUE(f.result.non_constant_expression);
  f = convert(real(1.0), integer_type(ik_int), true);
  EXPECT_FALSE(f.result.non_constant_expression);
}

TEST_F(Folding, IntegerToPointerConversions) {
  a_type_ptr char_ptr = make_pointer_type(integer_type(ik_char), 0);
  a_fold f = convert(integer(0, ik_int), char_ptr, true);
  EXPECT_EQ(diags(), "");
  EXPECT_TRUE(f.result.non_constant_expression); // (char *)0
  f = convert(integer(1, ik_int), char_ptr, true);
  // Only a nonzero integer converted implicitly draws the warning; zero, or an explicit cast, is
  // silent.
  EXPECT_NE(diags().find("W0520152"), std::string::npos);
  f = convert(integer(1, ik_int), char_ptr, false);
  EXPECT_EQ(diags(), "");
  f = convert(integer(0, ik_int), void_pointer_type(), false);
  EXPECT_FALSE(f.result.non_constant_expression); // (void *)0 stays a null pointer constant
  EXPECT_TRUE(is_null_pointer_constant_value(&f.result));
  a_constant zero = integer(0, ik_int);
  EXPECT_TRUE(is_null_pointer_constant_value(&zero));
  // The mark alone disqualifies the constant: its value is still 0, but it no longer counts as a
  // null pointer constant.
  zero.non_constant_expression = true;
  EXPECT_FALSE(is_null_pointer_constant_value(&zero));
  f = convert(integer(5, ik_int), bool_type(), false);
  // Conversion to bool tests against zero instead of truncating, so 5 becomes 1.
  EXPECT_EQ(bits(f.result.variant.integer_value), 1u);
  f = convert(real(0.0), bool_type(), false);
  EXPECT_EQ(bits(f.result.variant.integer_value), 0u);
}

} // namespace
