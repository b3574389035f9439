// Floating-point constant arithmetic against the host's IEEE arithmetic, and the cases the
// host does differently (fixed NaN, flush to zero, status codes).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "FloatArith.h"

using namespace LibAsm;

namespace {

uint64_t d(double v) {
  return double_bits(v);
}
uint32_t f(float v) {
  return float_bits(v);
}

TEST(FloatArith, OrdinaryResultsMatchIeeeRounding) {
  const double values[] = {1.0,
                           -1.0,
                           0.1,
                           3.0,
                           1e300,
                           -2.5e-300,
                           7.25,
                           1.0 / 3.0,
                           123456.789,
                           -0.0078125,
                           4503599627370497.0,
                           1e-10};
  for (double a : values)
    for (double b : values) {
      uint64_t r;
      EXPECT_EQ(fp_add_double(d(a), d(b), &r), FpOk);
      EXPECT_EQ(r, d(a + b)) << a << " + " << b;
      fp_sub_double(d(a), d(b), &r);
      EXPECT_EQ(r, d(a - b)) << a << " - " << b;
      int status = fp_mul_double(d(a), d(b), &r);
      if (std::fabs(a * b) >= DBL_MIN && std::isfinite(a * b)) {
        EXPECT_EQ(status, FpOk);
        EXPECT_EQ(r, d(a * b)) << a << " * " << b;
      }
      status = fp_div_double(d(a), d(b), &r);
      if (std::fabs(a / b) >= DBL_MIN && std::isfinite(a / b))
        EXPECT_EQ(r, d(a / b)) << a << " / " << b;
    }
  const float floats[] = {1.0f, -1.5f, 0.1f, 3.0f, 1e30f, 7.25f, 1.0f / 3.0f, 16777217.0f};
  for (float a : floats)
    for (float b : floats) {
      uint32_t r;
      fp_add_float(f(a), f(b), &r);
      EXPECT_EQ(r, f(a + b)) << a << " + " << b;
      fp_mul_float(f(a), f(b), &r);
      if (std::isfinite(a * b) && std::fabs(a * b) >= FLT_MIN)
        EXPECT_EQ(r, f(a * b)) << a << " * " << b;
      fp_div_float(f(a), f(b), &r);
      EXPECT_EQ(r, f(a / b)) << a << " / " << b;
    }
}

TEST(FloatArith, SpecialOperandsAndStatus) {
  uint64_t r;
  const uint64_t inf = d(std::numeric_limits<double>::infinity());
  EXPECT_EQ(fp_add_double(d(1.0), d(-1.0), &r), FpOk);
  EXPECT_EQ(r, d(0.0));
  fp_add_double(d(-0.0), d(-0.0), &r);
  EXPECT_EQ(r, d(-0.0));
  fp_add_double(d(0.0), d(-0.0), &r);
  EXPECT_EQ(r, d(0.0));
  EXPECT_EQ(fp_sub_double(inf, inf, &r), FpInvalid);
  EXPECT_EQ(r, kFixedNaN64);
  EXPECT_EQ(fp_add_double(d(std::nan("")), d(1.0), &r), FpInvalid);
  EXPECT_EQ(r, kFixedNaN64);
  EXPECT_EQ(fp_div_double(d(1.0), d(0.0), &r), FpDivByZero);
  EXPECT_EQ(r, inf);
  EXPECT_EQ(fp_div_double(d(0.0), d(0.0), &r), FpInvalid);
  EXPECT_EQ(r, kFixedNaN64);
  EXPECT_EQ(fp_mul_double(d(DBL_MAX), d(2.0), &r), FpOverflow);
  EXPECT_EQ(r, inf);
  EXPECT_EQ(fp_mul_double(d(-DBL_MAX), d(2.0), &r), FpOverflow);
  EXPECT_EQ(r, d(-std::numeric_limits<double>::infinity()));
  // Below the smallest normal value: zero (flushed, or all bits lost).
  fp_mul_double(d(DBL_MIN), d(0.5), &r);
  EXPECT_EQ(r, d(0.0));
  EXPECT_EQ(fp_mul_double(d(DBL_MIN), d(1e-300), &r), FpUnderflow);
  EXPECT_EQ(r, d(0.0));
  // Subnormal operands are read as zero.
  fp_add_double(d(4.9e-324), d(0.0), &r);
  EXPECT_EQ(r, d(0.0));
  uint32_t s;
  EXPECT_EQ(fp_mul_float(f(0.0f), f(std::numeric_limits<float>::infinity()), &s), FpInvalid);
  EXPECT_EQ(s, kFixedNaN32);
  EXPECT_EQ(fp_mul_float(f(FLT_MAX), f(FLT_MAX), &s), FpOverflow);
}

} // namespace
