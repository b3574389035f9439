// Floating values: host mode bit-exact with the host's IEEE arithmetic, the narrowing
// rule of float results, decimal and hexadecimal constants, text and half precision;
// the software emulation in its four rounding/denormal settings.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <llvm/ADT/APFloat.h>
#include <llvm/Support/Error.h>

#include "fe_options.h"
#include "float_pt.h"
#include "soft_float.h"
#include "target.h"

namespace {

uint32_t fbits(float f) {
  uint32_t b;
  memcpy(&b, &f, 4);
  return b;
}
float ffrom(uint32_t b) {
  float f;
  memcpy(&f, &b, 4);
  return f;
}
uint64_t dbits(double d) {
  uint64_t b;
  memcpy(&b, &d, 8);
  return b;
}
double dfrom(uint64_t b) {
  double d;
  memcpy(&d, &b, 8);
  return d;
}
a_float_value fv(float f) {
  a_float_value v;
  set_float_value_bits32(&v, fbits(f));
  return v;
}
a_float_value dv(double d) {
  a_float_value v;
  set_float_value_bits64(&v, dbits(d));
  return v;
}

// Selects host or software mode with the given settings for one test.
struct FloatMode : public ::testing::Test {
  void SetUp() override {
    set_option_defaults();
    set_target_defaults();
    microsoft = 0;
    host_mode();
  }
  void TearDown() override { host_mode(); }
  static void host_mode() {
    floating_options_given = 0;
    round_float = round_double = denormalize_float = denormalize_double = 0;
  }
  static void soft_mode(bool round, bool denormals) {
    floating_options_given = 1;
    round_float = round_double = round;
    denormalize_float = denormalize_double = denormals;
  }
};

std::vector<float> float_operands() {
  std::vector<float> v = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          3.0f,
                          0.1f,
                          1.5f,
                          FLT_MAX,
                          -FLT_MAX,
                          FLT_MIN,
                          -FLT_MIN,
                          std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::denorm_min(),
                          ffrom(0x007FFFFF),
                          ffrom(0x00400001),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          16777216.0f,
                          16777215.0f,
                          1e-20f,
                          1e20f,
                          3.4e38f,
                          0.5f,
                          2.0f};
  std::mt19937 gen(7);
  for (int i = 0; i < 60; i++) {
    uint32_t b = gen();
    if (((b >> 23) & 0xFF) == 0xFF)
      continue;
    v.push_back(ffrom(b));
  }
  return v;
}

std::vector<double> double_operands() {
  std::vector<double> v = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           3.0,
                           0.1,
                           DBL_MAX,
                           -DBL_MAX,
                           DBL_MIN,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           dfrom(0x000FFFFFFFFFFFFFull),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           9007199254740993.0,
                           1e300,
                           1e-300,
                           0.5};
  std::mt19937_64 gen(11);
  for (int i = 0; i < 60; i++) {
    uint64_t b = gen();
    if (((b >> 52) & 0x7FF) == 0x7FF)
      continue;
    v.push_back(dfrom(b));
  }
  return v;
}

typedef void (*a_float_op)(a_float_kind, const a_float_value *, const a_float_value *,
                           a_float_value *, a_boolean *, a_boolean *);
const a_float_op ops[4] = {float_value_add, float_value_subtract, float_value_multiply,
                           float_value_divide};

template <typename T> T host_op(int op, T x, T y) {
  switch (op) {
  case 0:
    return x + y;
  case 1:
    return x - y;
  case 2:
    return x * y;
  default:
    return x / y;
  }
}

class HostFloat : public FloatMode {};

TEST_F(HostFloat, FloatArithmeticMatchesHostWithTheNarrowingRule) {
  for (float x : float_operands()) {
    for (float y : float_operands()) {
      for (int op = 0; op < 4; op++) {
        a_float_value a = fv(x), b = fv(y), r;
        a_boolean error, not_finite;
        ops[op](fk_float, &a, &b, &r, &error, &not_finite);
        double wide = host_op<double>(op, x, y);
        float expect = host_op<float>(op, x, y);
        bool expect_error =
            (std::isfinite(wide) && std::isinf(expect)) || (expect == 0.0f && wide != 0.0);
        EXPECT_EQ(error, expect_error) << x << " op" << op << " " << y;
        bool expect_not_finite = !std::isfinite(x) || !std::isfinite(y) || (op == 3 && y == 0.0f);
        EXPECT_EQ(not_finite, expect_not_finite) << x << " op" << op << " " << y;
        if (expect_error)
          continue;
        if (std::isnan(expect)) {
          EXPECT_TRUE(std::isnan(ffrom(float_value_bits32(&r))));
        } else {
          EXPECT_EQ(float_value_bits32(&r), fbits(expect)) << x << " op" << op << " " << y;
        }
      }
    }
  }
}

TEST_F(HostFloat, DoubleArithmeticMatchesHost) {
  for (double x : double_operands()) {
    for (double y : double_operands()) {
      for (int op = 0; op < 4; op++) {
        for (a_float_kind kind : {fk_double, fk_long_double}) {
          a_float_value a = dv(x), b = dv(y), r;
          a_boolean error, not_finite;
          ops[op](kind, &a, &b, &r, &error, &not_finite);
          double expect = host_op<double>(op, x, y);
          EXPECT_FALSE(error);
          if (std::isnan(expect)) {
            EXPECT_TRUE(std::isnan(dfrom(float_value_bits64(&r))));
          } else {
            EXPECT_EQ(float_value_bits64(&r), dbits(expect)) << x << " op" << op << " " << y;
          }
        }
      }
    }
  }
  a_float_value a = dv(1.0), r;
  a_boolean error, not_finite;
  float_value_negate(fk_double, &a, &r, &error, &not_finite);
  EXPECT_EQ(float_value_bits64(&r), dbits(-1.0));
  a_boolean unordered;
  a_float_value nan = dv(NAN);
  EXPECT_EQ(float_value_compare(fk_double, &nan, &nan, &unordered), 0);
  EXPECT_TRUE(unordered);
  a_float_value two = dv(2.0);
  EXPECT_EQ(float_value_compare(fk_double, &a, &two, &unordered), -1);
  EXPECT_FALSE(unordered);
}

TEST_F(HostFloat, DecimalConstants) {
  struct {
    a_float_kind kind;
    const char *text;
    bool error;
  } rows[] = {{fk_float, "3.4028235e38", false}, {fk_float, "3.5e38", true},
              {fk_float, "1e-50", true},         {fk_float, "1e-40", false},
              {fk_double, "1e-310", false},      {fk_double, "1e-400", true},
              {fk_double, "1e309", true},        {fk_float, "0.1", false}};
  for (auto &row : rows) {
    a_float_value v;
    a_boolean error;
    decimal_text_to_float_value(row.kind, row.text, &v, &error);
    EXPECT_EQ(error, row.error) << row.text;
    if (!row.error) {
      if (row.kind == fk_float) {
        EXPECT_EQ(float_value_bits32(&v), fbits(strtof(row.text, nullptr))) << row.text;
      } else {
        EXPECT_EQ(float_value_bits64(&v), dbits(strtod(row.text, nullptr))) << row.text;
      }
    }
  }
  microsoft = 1;
  a_float_value v;
  a_boolean error;
  decimal_text_to_float_value(fk_double, "1e-400", &v, &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(float_value_bits64(&v), 0u);
}

TEST_F(HostFloat, HexadecimalConstants) {
  struct {
    a_float_kind kind;
    const char *text;
    bool error, inexact;
    uint64_t bits;
  } rows[] = {
      {fk_float, "0x1p-149", false, false, 0x00000001},
      {fk_float, "0x1.8p-149", true, false, 0},
      {fk_float, "0x1p128", true, false, 0},
      {fk_float, "0x1.000001p0", false, true, 0x3F800000},
      {fk_float, "0x1.0000018p0", false, true, 0x3F800001},
      {fk_float, "0x1.fffffep127", false, false, 0x7F7FFFFF},
      {fk_float, "0x1p-126", false, false, 0x00800000},
      {fk_float, "0x0.8p-126", false, false, 0x00400000},
      {fk_float, "0x.0001p4", false, false, 0x39800000},
      {fk_float, "0x0p0", false, false, 0},
      {fk_double, "0x1p-1074", false, false, 1},
      {fk_double, "0x1.fffffffffffffp1023", false, false, 0x7FEFFFFFFFFFFFFFull},
      {fk_double, "0x1p1024", true, false, 0},
      {fk_double, "0x1.8p1", false, false, 0x4008000000000000ull},
      {fk_double, "0xA.Bp0", false, false, 0x4025600000000000ull},
      {fk_double, "0x1p99999", true, false, 0},
      // More than 32 significant digits: a dropped nonzero digit is inexact.
      {fk_double, "0x1.00000000000000000000000000000001p0", false, true, 0x3FF0000000000000ull},
      {fk_double, "0x1.00000000000000000000000000000000p0", false, false, 0x3FF0000000000000ull},
  };
  for (auto &row : rows) {
    a_float_value v;
    a_boolean error, inexact;
    hex_text_to_float_value(row.kind, row.text, &v, &error, &inexact);
    EXPECT_EQ(error, row.error) << row.text;
    EXPECT_EQ(inexact, row.inexact) << row.text;
    if (!row.error) {
      uint64_t b = row.kind == fk_float ? float_value_bits32(&v) : float_value_bits64(&v);
      EXPECT_EQ(b, row.bits) << row.text;
    }
  }
}

// Hexadecimal constants in the normal range round like LLVM's IEEE conversion.
TEST_F(HostFloat, HexadecimalConstantsMatchLlvmConversion) {
  std::mt19937_64 gen(21);
  const char *digits = "0123456789abcdef";
  for (int i = 0; i < 4000; i++) {
    bool single = i % 2 == 0;
    std::string text = "0x";
    text += digits[1 + gen() % 15];
    text += '.';
    int n = 1 + int(gen() % 24);
    for (int d = 0; d < n; d++)
      text += digits[gen() % 16];
    int range = single ? 120 : 1000;
    text += "p" + std::to_string(int(gen() % (2 * range)) - range);
    a_float_value v;
    a_boolean error, inexact;
    hex_text_to_float_value(single ? fk_float : fk_double, text.c_str(), &v, &error, &inexact);
    llvm::APFloat reference(single ? llvm::APFloat::IEEEsingle() : llvm::APFloat::IEEEdouble());
    auto status = reference.convertFromString(text, llvm::APFloat::rmNearestTiesToEven);
    if (!status) {
      llvm::consumeError(status.takeError());
      FAIL() << text;
    }
    uint64_t expect = reference.bitcastToAPInt().getZExtValue();
    ASSERT_FALSE(error) << text;
    EXPECT_EQ(single ? float_value_bits32(&v) : float_value_bits64(&v), expect) << text;
    EXPECT_EQ(bool(inexact), (*status & llvm::APFloat::opInexact) != 0) << text;
  }
}

TEST_F(HostFloat, TextForms) {
  a_float_value one_f = fv(1.0f), one_d = dv(1.0), mz = dv(-0.0), mzf = fv(-0.0f);
  a_float_value inf = dv(INFINITY), minf = dv(-INFINITY), nan = dv(NAN), big = fv(1e10f);
  EXPECT_STREQ(host_fp_to_string(false, &one_f, nullptr, nullptr, nullptr), "1.0");
  EXPECT_STREQ(host_fp_to_string(true, &one_d, nullptr, nullptr, nullptr),
               "1.0000000000000000e+00");
  EXPECT_STREQ(host_fp_to_string(true, &mz, nullptr, nullptr, nullptr), "-0.0");
  EXPECT_STREQ(host_fp_to_string(false, &mzf, nullptr, nullptr, nullptr), "-0.0");
  EXPECT_STREQ(host_fp_to_string(false, &big, nullptr, nullptr, nullptr), "1e+10");
  a_boolean plus = false, minus = false, is_nan = false;
  EXPECT_STREQ(host_fp_to_string(true, &inf, &plus, &minus, &is_nan), "+Infinity");
  EXPECT_TRUE(plus);
  EXPECT_STREQ(host_fp_to_string(true, &minf, &plus, &minus, &is_nan), "-Infinity");
  EXPECT_TRUE(minus);
  EXPECT_STREQ(host_fp_to_string(true, &nan, &plus, &minus, &is_nan), "NaN");
  EXPECT_TRUE(is_nan);
}

TEST_F(HostFloat, HalfPrecision) {
  struct {
    float f;
    uint16_t half;
    bool overflow;
  } rows[] = {
      {65520.0f, 0x7C00, true},       {65504.0f, 0x7BFF, false}, {1.0e-5f, 0, false},
      {1.0f, 0x3C00, false},          {-2.0f, 0xC000, false},    {-0.0f, 0x8000, false},
      {INFINITY, 0x7C00, false},      {NAN, 0x7C01, false},      {1.0009765625f, 0x3C01, false},
      {6.1035156e-05f, 0x0400, false}};
  for (auto &row : rows) {
    a_float_value v = fv(row.f);
    a_boolean overflow;
    EXPECT_EQ(float_bits_to_half(&v, &overflow), row.half) << row.f;
    EXPECT_EQ(overflow, row.overflow) << row.f;
  }
  a_float_value v;
  half_bits_to_float(0x3C00, &v);
  EXPECT_EQ(float_value_bits32(&v), fbits(1.0f));
  half_bits_to_float(0x7BFF, &v);
  EXPECT_EQ(float_value_bits32(&v), fbits(65504.0f));
  half_bits_to_float(0x0001, &v); // half denormals are flushed
  EXPECT_EQ(float_value_bits32(&v), 0u);
  half_bits_to_float(0x7C01, &v);
  EXPECT_EQ(float_value_bits32(&v), 0x7F800001u);
  half_bits_to_float(0xFC00, &v);
  EXPECT_EQ(float_value_bits32(&v), fbits(-INFINITY));
}

TEST_F(HostFloat, IntegerConversionsAndKinds) {
  a_float_value v;
  a_boolean error, not_finite;
  int_to_float_value(fk_float, 16777217, &v, &error);
  EXPECT_EQ(float_value_bits32(&v), fbits(16777216.0f));
  unsigned_to_float_value(fk_double, 0xFFFFFFFFu, &v, &error);
  EXPECT_EQ(float_value_bits64(&v), dbits(4294967295.0));
  a_large_integer big = {{0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF}};
  large_int_to_float_value(&big, true, &v, fk_double, &error);
  EXPECT_EQ(float_value_bits64(&v), dbits(9223372036854775807.0));
  a_large_integer huge = {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}};
  large_int_to_float_value(&huge, false, &v, fk_float, &error);
  EXPECT_EQ(float_value_bits32(&v), fbits(18446744073709551615.0f));

  int n;
  a_float_value x = dv(-3.9);
  float_value_to_int(fk_double, &x, &n, &error, &not_finite);
  EXPECT_EQ(n, -3);
  EXPECT_FALSE(error);
  x = dv(2147483648.0);
  float_value_to_int(fk_double, &x, &n, &error, &not_finite);
  EXPECT_TRUE(error);
  unsigned u;
  x = dv(4294967295.0);
  float_value_to_unsigned(fk_double, &x, &u, &error, &not_finite);
  EXPECT_FALSE(error);
  EXPECT_EQ(u, 4294967295u);
  x = dv(INFINITY);
  float_value_to_int(fk_double, &x, &n, &error, &not_finite);
  EXPECT_TRUE(error);
  EXPECT_TRUE(not_finite);

  a_float_value d = dv(1e40), f;
  convert_float_kind(&d, fk_double, &f, fk_float, &error, nullptr);
  EXPECT_TRUE(error);
  d = dv(0.1);
  convert_float_kind(&d, fk_double, &f, fk_float, &error, nullptr);
  EXPECT_FALSE(error);
  EXPECT_EQ(float_value_bits32(&f), fbits(0.1f));

  EXPECT_EQ(make_nan_value(&v, fk_float), 1);
  EXPECT_TRUE(std::isnan(ffrom(float_value_bits32(&v))));
  EXPECT_EQ(make_infinity_value(&v, fk_double), 1);
  EXPECT_EQ(float_value_bits64(&v), dbits(INFINITY));
  a_float_value one = fv(1.0f);
  EXPECT_EQ(float_value_hash(&one), 0x80u + 0x3Fu);
}

// ---------------------------------------------------------------------------
// Software mode.

class SoftFloat : public FloatMode {};

uint32_t soft_f(int op, float x, float y) {
  a_boolean nf;
  switch (op) {
  case 0:
    return soft_float_add(fbits(x), fbits(y), false, &nf);
  case 1:
    return soft_float_add(fbits(x), fbits(y), true, &nf);
  case 2:
    return soft_float_multiply(fbits(x), fbits(y), &nf);
  default:
    return soft_float_divide(fbits(x), fbits(y), &nf);
  }
}

uint64_t soft_d(int op, double x, double y) {
  a_boolean nf;
  switch (op) {
  case 0:
    return soft_double_add(dbits(x), dbits(y), false, &nf);
  case 1:
    return soft_double_add(dbits(x), dbits(y), true, &nf);
  case 2:
    return soft_double_multiply(dbits(x), dbits(y), &nf);
  default:
    return soft_double_divide(dbits(x), dbits(y), &nf);
  }
}

// With rounding and denormals on, the emulation is IEEE arithmetic: it must agree with
// the host on every operand pair, apart from its own NaN encoding.
TEST_F(SoftFloat, RoundingWithDenormalsIsIeeeArithmetic) {
  soft_mode(true, true);
  for (float x : float_operands()) {
    for (float y : float_operands()) {
      for (int op = 0; op < 4; op++) {
        float expect = host_op<float>(op, x, y);
        uint32_t got = soft_f(op, x, y);
        if (std::isnan(expect)) {
          EXPECT_EQ(got, 0x7F800001u);
        } else {
          EXPECT_EQ(got, fbits(expect)) << x << " op" << op << " " << y;
        }
      }
    }
  }
  for (double x : double_operands()) {
    for (double y : double_operands()) {
      for (int op = 0; op < 4; op++) {
        double expect = host_op<double>(op, x, y);
        uint64_t got = soft_d(op, x, y);
        if (std::isnan(expect)) {
          EXPECT_EQ(got, 0x7FF0000000000001ull);
        } else {
          EXPECT_EQ(got, dbits(expect)) << x << " op" << op << " " << y;
        }
      }
    }
  }
}

// Without rounding every finite result is the exact result truncated toward zero: never
// above the exact value in magnitude, and less than one unit below it.
TEST_F(SoftFloat, TruncationWhenRoundingIsOff) {
  soft_mode(false, true);
  for (float x : float_operands()) {
    for (float y : float_operands()) {
      for (int op = 0; op < 4; op++) {
        double exact = host_op<double>(op, x, y);
        if (!std::isfinite(exact) || op == 3 || std::fabs(exact) > FLT_MAX)
          continue;
        // Sums of floats are exact in double only when their exponents are close.
        int ex, ey;
        std::frexp(x, &ex);
        std::frexp(y, &ey);
        if (op < 2 && x != 0.0f && y != 0.0f && std::abs(ex - ey) > 28)
          continue;
        float got = ffrom(soft_f(op, x, y));
        float toward_zero = float(exact);
        if (std::fabs(double(toward_zero)) > std::fabs(exact)) {
          toward_zero = std::nextafter(toward_zero, 0.0f);
        }
        if (exact == 0.0)
          continue; // sign of an exact zero is checked below
        EXPECT_EQ(fbits(got), fbits(toward_zero)) << x << " op" << op << " " << y;
      }
    }
  }
  a_boolean nf;
  EXPECT_EQ(soft_float_divide(fbits(1.0f), fbits(3.0f), &nf), 0x3EAAAAAAu);
  soft_mode(true, true);
  EXPECT_EQ(soft_float_divide(fbits(1.0f), fbits(3.0f), &nf), 0x3EAAAAABu);
}

TEST_F(SoftFloat, SpecialValues) {
  for (bool round : {false, true}) {
    for (bool denormals : {false, true}) {
      soft_mode(round, denormals);
      a_boolean nf;
      EXPECT_EQ(soft_float_add(0x7F7FFFFF, 0x7F7FFFFF, false, &nf), 0x7F800000u);
      EXPECT_FALSE(nf);
      uint32_t inf = 0x7F800000;
      EXPECT_EQ(soft_float_add(inf, inf, true, &nf), 0x7F800001u);
      EXPECT_TRUE(nf);
      EXPECT_EQ(soft_float_add(inf, inf, false, &nf), inf);
      EXPECT_EQ(soft_float_add(fbits(-0.0f), fbits(-0.0f), false, &nf), fbits(-0.0f));
      EXPECT_EQ(soft_float_add(fbits(1.0f), fbits(-1.0f), false, &nf), 0u);
      EXPECT_EQ(soft_float_add(fbits(1.0f), fbits(1.0f), true, &nf), 0u);
      EXPECT_EQ(soft_float_add(fbits(0.0f), fbits(2.0f), true, &nf), fbits(-2.0f));
      EXPECT_EQ(soft_double_add(dbits(0.0), dbits(2.0), true, &nf), dbits(-2.0));
      EXPECT_EQ(soft_float_multiply(fbits(0.0f), inf, &nf), 0x7F800001u);
      EXPECT_EQ(soft_float_multiply(fbits(-2.0f), fbits(3.0f), &nf), fbits(-6.0f));
      EXPECT_EQ(soft_float_divide(fbits(1.0f), fbits(0.0f), &nf), inf);
      EXPECT_TRUE(nf);
      EXPECT_EQ(soft_float_divide(fbits(0.0f), fbits(0.0f), &nf), 0x7F800001u);
      EXPECT_EQ(soft_float_divide(fbits(1.0f), inf, &nf), 0u);
      EXPECT_EQ(soft_double_divide(dbits(1.0), dbits(0.0), &nf), dbits(INFINITY));
      EXPECT_EQ(soft_double_negate(dbits(NAN), &nf), 0x7FF0000000000001ull);
      EXPECT_EQ(soft_float_negate(fbits(1.5f), &nf), fbits(-1.5f));
      EXPECT_FALSE(nf);
      // A denormal operand counts as a signed zero when denormals are off.
      uint32_t tiny = 0x00000010, minus_tiny = 0x80000010;
      EXPECT_EQ(soft_float_multiply(tiny, fbits(2.0f), &nf), denormals ? 0x00000020u : 0u);
      EXPECT_EQ(soft_float_multiply(minus_tiny, fbits(2.0f), &nf),
                denormals ? 0x80000020u : 0x80000000u);
      // A denormal result becomes a zero of its sign when denormals are off.
      EXPECT_EQ(soft_float_multiply(fbits(FLT_MIN), fbits(-0.5f), &nf),
                denormals ? 0x80400000u : 0x80000000u);
    }
  }
}

// The packing rules at the bottom of the range in the four settings.
TEST_F(SoftFloat, DenormalAndRoundingRules) {
  const uint32_t largest_denormal = 0x007FFFFF;
  const uint32_t just_above_one = fbits(1.0000001192092896f); // 1 + 2^-23
  struct {
    bool round, denormals;
    uint32_t product;   // largest denormal * (1 + 2^-23)
    uint32_t half_min;  // FLT_MIN * 0.5
    uint32_t tiny_plus; // smallest denormal + 1.0
    uint64_t dbl_half_min;
  } rows[] = {
      // Rounding up from the largest denormal reaches the smallest normal number.
      {true, true, 0x00800000, 0x00400000, 0x3F800000, 0x0008000000000000ull},
      {false, true, 0x007FFFFF, 0x00400000, 0x3F800000, 0x0008000000000000ull},
      // Flushed: a denormal operand is zero, a denormal result becomes zero.
      {true, false, 0, 0, 0x3F800000, 0},
      {false, false, 0, 0, 0x3F800000, 0},
  };
  for (auto &row : rows) {
    soft_mode(row.round, row.denormals);
    a_boolean nf;
    EXPECT_EQ(soft_float_multiply(largest_denormal, just_above_one, &nf), row.product)
        << row.round << row.denormals;
    EXPECT_EQ(soft_float_multiply(fbits(FLT_MIN), fbits(0.5f), &nf), row.half_min)
        << row.round << row.denormals;
    EXPECT_EQ(soft_float_add(0x00000001, fbits(1.0f), false, &nf), row.tiny_plus);
    EXPECT_EQ(soft_double_multiply(dbits(DBL_MIN), dbits(0.5), &nf), row.dbl_half_min);
    // Below half the smallest denormal everything is zero of the result's sign.
    EXPECT_EQ(soft_float_multiply(fbits(-FLT_MIN), fbits(1e-10f), &nf), 0x80000000u);
  }
  // Truncation of a subtraction that borrows from a far smaller operand.
  soft_mode(false, true);
  a_boolean nf;
  EXPECT_EQ(soft_float_add(fbits(1.0f), 0x00000001, true, &nf), 0x3F7FFFFFu);
  soft_mode(true, true);
  EXPECT_EQ(soft_float_add(fbits(1.0f), 0x00000001, true, &nf), 0x3F800000u);
  // Decimal constants at the bottom of the range.
  a_boolean error;
  EXPECT_EQ(soft_decimal_to_float(fk_float, "1e-45", &error), 1u);
  soft_mode(false, true);
  EXPECT_EQ(soft_decimal_to_float(fk_float, "1e-45", &error), 0u);
  EXPECT_EQ(soft_decimal_to_float(fk_float, "1.0000001", &error), 0x3F800000u);
  soft_mode(true, true);
  EXPECT_EQ(soft_decimal_to_float(fk_float, "1.0000001", &error), 0x3F800001u);
}

TEST_F(SoftFloat, Conversions) {
  for (bool round : {false, true}) {
    soft_mode(round, true);
    a_boolean error;
    EXPECT_EQ(soft_float_to_int(fbits(1.5f), &error), 1);
    EXPECT_FALSE(error);
    EXPECT_EQ(soft_float_to_int(fbits(-1.5f), &error), -1);
    soft_float_to_int(fbits(0.5f), &error);
    EXPECT_TRUE(error);
    soft_float_to_int(0x7F800000, &error);
    EXPECT_TRUE(error);
    EXPECT_EQ(soft_float_to_int(0, &error), 0);
    EXPECT_FALSE(error);
    EXPECT_EQ(soft_double_to_int(dbits(-2147483648.0), &error), INT32_MIN);
    EXPECT_EQ(soft_double_to_int(dbits(123456.75), &error), 123456);
    EXPECT_EQ(soft_int_to_float(fk_double, uint32_t(-5), true), dbits(-5.0));
    EXPECT_EQ(soft_int_to_float(fk_double, 0xFFFFFFFFu, false), dbits(4294967295.0));
    EXPECT_EQ(soft_int_to_float(fk_float, 16777217, true),
              round ? fbits(16777216.0f) : fbits(16777216.0f));
    EXPECT_EQ(soft_int_to_float(fk_float, 16777219, true),
              round ? fbits(16777220.0f) : fbits(16777218.0f));
    EXPECT_EQ(soft_float_to_double(fbits(0.1f), &error), dbits(double(0.1f)));
    EXPECT_EQ(soft_double_to_float(dbits(0.1), &error), round ? fbits(0.1f) : 0x3DCCCCCCu);
    EXPECT_FALSE(error);
    soft_double_to_float(dbits(1e40), &error);
    EXPECT_TRUE(error);
    EXPECT_EQ(soft_float_to_double(0x7F800001, &error), 0x7FF0000000000001ull);
  }
}

TEST_F(SoftFloat, DecimalConversion) {
  struct {
    bool round, denormals;
    a_float_kind kind;
    const char *text;
    bool error;
    uint64_t bits;
  } rows[] = {
      {true, true, fk_float, "1e-40", false, fbits(1e-40f)},
      {true, false, fk_float, "1e-40", false, 0},
      {true, true, fk_float, "-1e-50", false, 0x80000000u},
      {true, true, fk_float, "3.5e38", true, 0},
      {true, true, fk_float, "3.4028234e38", false, 0x7F7FFFFF},
      {true, true, fk_double, "0.1", false, dbits(0.1)},
      {false, true, fk_double, "0.1", false, dbits(0.1) - 1},
      {true, true, fk_double, "1.7976931348623157e308", false, dbits(DBL_MAX)},
      {true, true, fk_double, "1.8e308", true, 0},
      {true, true, fk_double, "4.9406564584124654e-324", false, 1},
      {true, true, fk_double, "1e1000", true, 0},
      // Far below the range: a zero of the number's sign in every case.
      {true, true, fk_double, "-1e-1000", false, 0x8000000000000000ull},
      {true, true, fk_double, "-1e-400", false, 0x8000000000000000ull},
      {true, true, fk_double, "1e-1000", false, 0},
      {true, true, fk_double, "-0.0", false, 0x8000000000000000ull},
      {true, true, fk_double, "  +12.5e+0001", false, dbits(125.0)},
      {true, true, fk_double, "0.000123", false, dbits(0.000123)},
      {true, true, fk_double, "123456789012345678901", false, dbits(1.2345678901234568e20)},
      {false, true, fk_double, "123456789012345678901", false, dbits(1.2345678901234567e20)},
      {true, true, fk_double, "99999999999999999999", false, dbits(1e20)},
      {true, true, fk_double, "1e22", false, dbits(1e22)},
      {true, true, fk_double, "1e23", false, dbits(1e23)},
      {true, true, fk_double, "8.98846567431158e307", false, dbits(8.98846567431158e307)},
      {true, true, fk_float, "1e10000", true, 0},
  };
  for (auto &row : rows) {
    soft_mode(row.round, row.denormals);
    a_boolean error;
    uint64_t bits = soft_decimal_to_float(row.kind, row.text, &error);
    EXPECT_EQ(error, row.error) << row.text;
    if (!row.error) {
      EXPECT_EQ(bits, row.bits) << row.text << " round " << row.round;
    }
  }
}

// With rounding on, decimal constants of up to 17 digits read exactly like the host's
// correctly rounded conversion.
TEST_F(SoftFloat, DecimalConversionMatchesHostWhenRounding) {
  soft_mode(true, true);
  std::mt19937_64 gen(3);
  for (int i = 0; i < 3000; i++) {
    double d = dfrom(gen() & 0x7FFFFFFFFFFFFFFFull);
    if (!std::isfinite(d))
      continue;
    char text[64];
    snprintf(text, sizeof text, "%.16e", d);
    a_boolean error;
    uint64_t bits = soft_decimal_to_float(fk_double, text, &error);
    double host = strtod(text, nullptr);
    if (std::fabs(host) < 1e-307 || error)
      continue;
    EXPECT_EQ(bits, dbits(host)) << text;
    snprintf(text, sizeof text, "%.8e", double(float(d)));
    float hf = strtof(text, nullptr);
    if (!std::isfinite(hf) || std::fabs(hf) < FLT_MIN)
      continue;
    EXPECT_EQ(uint32_t(soft_decimal_to_float(fk_float, text, &error)), fbits(hf)) << text;
  }
}

TEST_F(SoftFloat, PowerOfTenTable) {
  // Each entry is the square of the previous one rounded to nearest 64 bits.
  for (int i = 1; i < 8; i++) {
    unsigned __int128 sq =
        (unsigned __int128)soft_power_of_ten_mantissa[i - 1] * soft_power_of_ten_mantissa[i - 1];
    int shift = (sq >> 127) ? 64 : 63;
    unsigned __int128 kept = sq >> shift;
    unsigned __int128 rest = sq & (((unsigned __int128)1 << shift) - 1);
    unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
    if (rest > half || (rest == half && (kept & 1)))
      kept++;
    EXPECT_EQ(uint64_t(kept), soft_power_of_ten_mantissa[i]) << i;
    EXPECT_EQ(soft_power_of_ten_exponent[i],
              2 * soft_power_of_ten_exponent[i - 1] + (shift == 64 ? 1 : 0))
        << i;
  }
}

TEST_F(SoftFloat, FloatValueLayerUsesTheEmulation) {
  soft_mode(false, true);
  a_float_value one = fv(1.0f), three = fv(3.0f), r;
  a_boolean error, not_finite;
  float_value_divide(fk_float, &one, &three, &r, &error, &not_finite);
  EXPECT_EQ(float_value_bits32(&r), 0x3EAAAAAAu);
  a_float_value zero = fv(0.0f);
  float_value_divide(fk_float, &one, &zero, &r, &error, &not_finite);
  EXPECT_TRUE(not_finite);
  EXPECT_FALSE(error);
  int n;
  a_float_value half = fv(0.5f);
  float_value_to_int(fk_float, &half, &n, &error, &not_finite);
  EXPECT_TRUE(error); // the folding falls back on the decimal route
  a_float_value d;
  decimal_text_to_float_value(fk_float, "1e-50", &d, &error);
  EXPECT_FALSE(error); // software mode reports no decimal underflow
  EXPECT_EQ(float_value_bits32(&d), 0u);
  // Double and long double are one kind in software mode.
  a_float_value x = dv(0.1), y;
  convert_float_kind(&x, fk_double, &y, fk_long_double, &error, nullptr);
  EXPECT_EQ(float_value_bits64(&y), dbits(0.1));
}

} // namespace
