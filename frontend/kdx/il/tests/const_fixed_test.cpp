// Fixed-point constants: layout, literals, conversions with their messages, arithmetic
// and text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "il_test_support.h"
#include "const_ints.h"
#include "constants.h"
#include "fixed_pt.h"
#include "float_pt.h"
#include "folding.h"

namespace {

int64_t raw(const a_large_integer &v) {
  uint64_t r = 0;
  for (int i = 0; i < 4; i++)
    r = (r << 16) | v.part[i];
  return int64_t(r);
}

a_large_integer from_raw(int64_t v) {
  a_large_integer r;
  for (int i = 0; i < 4; i++)
    r.part[i] = uint16_t(uint64_t(v) >> (48 - 16 * i));
  return r;
}

// Kind codes: size class 0 short, 1 plain, 2 long.
a_fixed_point_kind kind(int size_class, bool fract, bool is_unsigned = false, bool sat = false) {
  return fixed_point_kind_code(size_class, is_unsigned, fract, sat, false);
}

class FixedPoint : public IlTest {
protected:
  void SetUp() override {
    IlTest::SetUp();
    init_integer_limits();
  }
  a_constant fixed(int64_t raw_value, a_fixed_point_kind k) {
    a_constant c;
    clear_constant(&c, ck_fixed_point);
    c.type = fixed_point_type(k);
    c.variant.fixed_point_value = from_raw(raw_value);
    return c;
  }
  a_constant real(double v) {
    a_constant c;
    clear_constant(&c, ck_float);
    c.type = float_type(fk_double);
    host_double_to_float_value(fk_double, v, &c.variant.float_value);
    return c;
  }
  struct a_conversion {
    int64_t value;
    int message, severity;
  };
  a_conversion from_float(double v, a_fixed_point_kind k) {
    a_constant c = real(v), r;
    r.type = fixed_point_type(k);
    a_conversion out;
    float_to_fixed_point(&c, &r, &out.message, &out.severity);
    out.value = raw(r.variant.fixed_point_value);
    return out;
  }
  a_conversion from_integer(long long v, a_fixed_point_kind k) {
    a_constant c, r;
    make_integer_constant(&c, v, ik_int);
    r.type = fixed_point_type(k);
    a_conversion out;
    integer_to_fixed_point(&c, &r, &out.message, &out.severity);
    out.value = raw(r.variant.fixed_point_value);
    return out;
  }
};

TEST_F(FixedPoint, LayoutTable) {
  struct {
    int size_class;
    bool fract, is_unsigned;
    int size, fractional, integral;
  } rows[] = {
      {0, false, false, 2, 7, 9}, {0, true, false, 1, 7, 1},    {1, false, false, 4, 15, 17},
      {1, true, false, 2, 15, 1}, {2, false, false, 8, 31, 33}, {2, true, false, 4, 31, 1},
      {0, false, true, 2, 8, 8},  {0, true, true, 1, 8, 0},     {1, false, true, 4, 16, 16},
      {1, true, true, 2, 16, 0},  {2, false, true, 8, 32, 32},  {2, true, true, 4, 32, 0}};
  EXPECT_EQ(sizeof rows / sizeof rows[0], 12u);
  for (auto &row : rows) {
    a_fixed_point_kind k = kind(row.size_class, row.fract, row.is_unsigned);
    EXPECT_EQ(fixed_point_size(k), row.size);
    EXPECT_EQ(fixed_point_fractional_bits(k), row.fractional);
    EXPECT_EQ(fixed_point_integral_bits(k), row.integral);
    EXPECT_EQ(fixed_point_value_bits(k), 8 * row.size - (row.is_unsigned ? 0 : 1));
  }
  a_large_integer v;
  fixed_point_extreme_value(kind(1, true), true, &v);
  EXPECT_EQ(raw(v), 32767);
  fixed_point_extreme_value(kind(1, true), false, &v);
  EXPECT_EQ(raw(v), -32768);
  fixed_point_extreme_value(kind(2, false, true), true, &v);
  EXPECT_EQ(raw(v), -1); // all 64 bits
}

TEST_F(FixedPoint, FloatingToSignedFract) {
  a_fixed_point_kind fract = kind(1, true);
  struct {
    double v;
    int64_t raw;
    int message;
  } rows[] = {{0.5, 0x4000, 0},     {-1.0, -32768, 0},      {1.0, 32767, 0},   {1.5, 32767, 1315},
              {-1.5, -32768, 1315}, {0.1, 3277, 1316},      {-0.25, -8192, 0}, {0.0, 0, 0},
              {-0.0, 0, 0},         {0.99999, 32767, 1315}, {1e-9, 0, 1316}};
  for (auto &row : rows) {
    a_conversion c = from_float(row.v, fract);
    EXPECT_EQ(c.value, row.raw) << row.v;
    EXPECT_EQ(c.message, row.message) << row.v;
    if (row.message != 0) {
      EXPECT_EQ(c.severity, row.message == 1316 ? es_warning : es_error);
    }
  }
  a_conversion c = from_float(-0.5, kind(1, true, true));
  EXPECT_EQ(c.value, 0);
  EXPECT_EQ(c.message, 1317);
  c = from_float(INFINITY, kind(1, true, false, true));
  EXPECT_EQ(c.value, 32767);
  EXPECT_EQ(c.message, 0);
  c = from_float(INFINITY, fract);
  EXPECT_EQ(c.message, 1315);
  c = from_float(-INFINITY, kind(1, true, false, true));
  EXPECT_EQ(c.value, -32768);
}

TEST_F(FixedPoint, IntegerToAccum) {
  a_fixed_point_kind short_accum = kind(0, false);
  a_conversion c = from_integer(300, short_accum);
  EXPECT_EQ(c.value, 0x7FFF);
  EXPECT_EQ(c.message, 1318);
  c = from_integer(300, kind(0, false, false, true));
  EXPECT_EQ(c.value, 0x7FFF);
  EXPECT_EQ(c.message, 0);
  c = from_integer(256, short_accum);
  EXPECT_EQ(c.value, 0x7FFF);
  EXPECT_EQ(c.message, 0);
  c = from_integer(-256, short_accum);
  EXPECT_EQ(c.value, -32768);
  EXPECT_EQ(c.message, 0);
  c = from_integer(3, short_accum);
  EXPECT_EQ(c.value, 3 << 7);
  c = from_integer(-3, kind(1, false));
  EXPECT_EQ(c.value, -(3 << 15));
  c = from_integer(-3, kind(1, false, true));
  EXPECT_EQ(c.message, 1317);
  c = from_integer(2000000000, kind(2, false));
  EXPECT_EQ(c.value, int64_t(2000000000) << 31);
  EXPECT_EQ(c.message, 0);
}

TEST_F(FixedPoint, FixedToOtherKinds) {
  a_fixed_point_kind fract = kind(1, true), short_fract = kind(0, true), accum = kind(1, false);
  a_constant half = fixed(0x4000, fract), r;
  int message, severity;
  r.type = fixed_point_type(short_fract);
  fixed_point_to_fixed_point(&half, &r, &message, &severity);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 0x40);
  EXPECT_EQ(message, 0);
  a_constant big = fixed(100 << 15, accum);
  r.type = fixed_point_type(fract);
  fixed_point_to_fixed_point(&big, &r, &message, &severity);
  EXPECT_EQ(message, 1327);
  a_constant minus = fixed(-0x4000, fract);
  r.type = fixed_point_type(kind(1, true, true));
  fixed_point_to_fixed_point(&minus, &r, &message, &severity);
  EXPECT_EQ(message, 1317);

  a_constant value = fixed(-((7 << 15) + (1 << 14)), accum); // -7.5
  r.type = integer_type(ik_int);
  fixed_point_to_integer(&value, &r, &message, &severity);
  EXPECT_EQ(raw(r.variant.integer_value), -7);
  EXPECT_EQ(message, 0);
  r.type = integer_type(ik_unsigned_int);
  fixed_point_to_integer(&value, &r, &message, &severity);
  EXPECT_EQ(message, 1326);
  a_constant large = fixed(int64_t(300) << 31, kind(2, false));
  r.type = integer_type(ik_signed_char);
  fixed_point_to_integer(&large, &r, &message, &severity);
  EXPECT_EQ(message, 1326);

  r.type = float_type(fk_double);
  fixed_point_to_float(&value, &r, &message, &severity);
  EXPECT_EQ(r.kind, ck_float);
  EXPECT_EQ(float_value_to_host_double(fk_double, &r.variant.float_value), -7.5);
  r.type = float_type(fk_float);
  fixed_point_to_float(&half, &r, &message, &severity);
  EXPECT_EQ(float_value_bits32(&r.variant.float_value), 0x3F000000u);
  r.type = complex_type(fk_double);
  fixed_point_to_float(&half, &r, &message, &severity);
  EXPECT_EQ(r.kind, ck_complex);
  EXPECT_EQ(float_value_to_host_double(fk_double, &r.variant.complex_value[0]), 0.5);
}

TEST_F(FixedPoint, Literals) {
  a_large_integer v;
  a_boolean overflow, inexact;
  fixed_point_from_decimal_text(kind(1, true), "0.5", &v, &overflow);
  EXPECT_EQ(raw(v), 0x4000);
  EXPECT_FALSE(overflow);
  fixed_point_from_decimal_text(kind(1, true), "2.0", &v, &overflow);
  EXPECT_TRUE(overflow);
  fixed_point_from_decimal_text(kind(0, false), "255.5", &v, &overflow);
  EXPECT_EQ(raw(v), (255 << 7) + 64);
  fixed_point_from_hex_text(kind(1, true), "0x0.8p0", &v, &overflow, &inexact);
  EXPECT_EQ(raw(v), 0x4000);
  EXPECT_FALSE(inexact);
  // A value below the last bit of the type rounds to zero and is inexact.
  fixed_point_from_hex_text(kind(0, true), "0x0.0001p0", &v, &overflow, &inexact);
  EXPECT_EQ(raw(v), 0);
  EXPECT_TRUE(inexact);
  EXPECT_FALSE(overflow);
}

TEST_F(FixedPoint, ArithmeticAndComparison) {
  a_fixed_point_kind fract = kind(1, true), sat_fract = kind(1, true, false, true);
  a_constant a = fixed(0x2000, fract), b = fixed(0x4000, fract), r; // 0.25, 0.5
  r.type = fixed_point_type(fract);
  a_boolean not_convertible, overflow;
  fixed_point_add(&a, &b, &r, &not_convertible, &overflow);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 0x6000);
  EXPECT_FALSE(overflow);
  a_constant c = fixed(0x6000, fract);
  fixed_point_add(&c, &b, &r, &not_convertible, &overflow);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 32767);
  r.type = fixed_point_type(sat_fract);
  fixed_point_add(&c, &b, &r, &not_convertible, &overflow);
  EXPECT_FALSE(overflow);
  r.type = fixed_point_type(fract);
  fixed_point_multiply(&b, &b, &r, &not_convertible, &overflow);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 0x2000);
  fixed_point_divide(&a, &b, &r, &not_convertible, &overflow);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 0x4000);
  a_constant three;
  make_integer_constant(&three, 3, ik_int);
  r.type = fixed_point_type(kind(1, false));
  fixed_point_multiply(&b, &three, &r, &not_convertible, &overflow);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 3 << 14); // 1.5 as an accum
  a_constant str;
  clear_constant(&str, ck_string);
  fixed_point_add(&a, &str, &r, &not_convertible, &overflow);
  EXPECT_TRUE(not_convertible);
  fixed_point_shift(&a, 1, &r, false, &overflow);
  r.type = fixed_point_type(fract);
  fixed_point_shift(&a, 1, &r, false, &overflow);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 0x4000);
  fixed_point_shift(&a, 3, &r, false, &overflow);
  EXPECT_TRUE(overflow);
  fixed_point_shift(&a, 2, &r, true, &overflow);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 0x800);

  a_large_integer minus_one = from_raw(-32768), negated;
  fixed_point_negate(&minus_one, fract, &negated, fract, &overflow);
  EXPECT_EQ(raw(negated), 32767);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(fixed_point_compare(&a, &b), -1);
  EXPECT_EQ(fixed_point_compare(&b, &b), 0);
  EXPECT_EQ(fixed_point_compare(&three, &b), 1);
}

TEST_F(FixedPoint, Text) {
  a_large_integer half = from_raw(0x4000), two = from_raw(int64_t(2) << 31);
  EXPECT_EQ(std::string(fixed_point_to_string(kind(1, true), &half)), "5.0000000000000000e-01r");
  EXPECT_EQ(std::string(fixed_point_to_string(kind(2, false), &two)), "2.0000000000000000e+00A");
  a_large_integer minus = from_raw(-64);
  EXPECT_EQ(std::string(fixed_point_to_string(kind(0, false), &minus)), "-5.0000000000000000e-01a");
  EXPECT_EQ(std::string(fixed_point_to_string(kind(2, true), &half)).back(), 'R');
  EXPECT_EQ(fixed_point_value_as_int(&minus), -64);
}

// Through the folding entry points: messages and their severities.
TEST_F(FixedPoint, FoldingOfFixedPointOperators) {
  FILE *out = std::tmpfile();
  error_output = out;
  a_fixed_point_kind fract = kind(1, true);
  a_constant a = fixed(0x6000, fract), b = fixed(0x4000, fract), r;
  a_boolean not_folded, dependent;
  a_source_position pos = {0, 1};
  binary_operation(eok_fixed_add, &a, &b, fixed_point_type(fract), &r, true, true, &not_folded,
                   &dependent, &pos);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 32767);
  a_constant zero = fixed(0, fract);
  binary_operation(eok_fixed_divide, &a, &zero, fixed_point_type(fract), &r, true, true,
                   &not_folded, &dependent, &pos);
  EXPECT_EQ(r.kind, ck_error);
  binary_operation(eok_fixed_lt, &a, &b, integer_type(ik_int), &r, true, true, &not_folded,
                   &dependent, &pos);
  EXPECT_EQ(raw(r.variant.integer_value), 0);
  a_constant minus_one = fixed(-32768, fract);
  unary_operation(eok_fixed_negate, &minus_one, fixed_point_type(fract), &r, true, true,
                  &not_folded, &dependent, &pos);
  EXPECT_EQ(raw(r.variant.fixed_point_value), 32767);
  // Conversions through the dispatcher report with their severities.
  a_constant three_hundred;
  make_integer_constant(&three_hundred, 300, ik_int);
  type_change_constant(&three_hundred, fixed_point_type(kind(0, false)), true, true, true, false,
                       false, &not_folded, &pos);
  EXPECT_EQ(three_hundred.kind, ck_error);
  a_constant tenth = real(0.1);
  type_change_constant(&tenth, fixed_point_type(fract), true, true, true, false, false, &not_folded,
                       &pos);
  EXPECT_EQ(tenth.kind, ck_fixed_point);
  EXPECT_EQ(raw(tenth.variant.fixed_point_value), 3277);
  a_constant back = tenth;
  type_change_constant(&back, float_type(fk_double), false, true, true, false, false, &not_folded,
                       &pos);
  EXPECT_EQ(float_value_to_host_double(fk_double, &back.variant.float_value), 3277.0 / 32768.0);
  std::fflush(out);
  std::rewind(out);
  char text[512] = {0};
  size_t n = std::fread(text, 1, sizeof text - 1, out);
  text[n] = 0;
  std::string d(text);
  EXPECT_NE(d.find("W0521319"), std::string::npos) << d;
  EXPECT_NE(d.find("E0520039"), std::string::npos) << d;
  EXPECT_NE(d.find("E0521318"), std::string::npos) << d;
  EXPECT_NE(d.find("W0521316"), std::string::npos) << d;
  error_output = stderr;
  std::fclose(out);
}

} // namespace
