// Target floating-point values: host-mode and software-mode arithmetic, conversions,
// hexadecimal constants, text and half-precision forms.
#include "float_pt.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "const_ints.h"
#include "error.h"
#include "fe_options.h"
#include "soft_float.h"
#include "target.h"
#include "types.h"

// Holds the four 32-bit mantissa words of a working value as one number, so normalising, rounding
// and denormalising become plain shifts and additions.
typedef unsigned __int128 u128;

// Arithmetic, negation and the conversions branch on this. Comparison and the zero, sign and
// finiteness tests use the host double in both modes.
a_boolean soft_float_mode(void) {
  return floating_options_given != 0;
}

// Values are in host byte order; the host is little-endian, so a float sits in the first
// four bytes and a double fills all eight.
uint32_t float_value_bits32(const a_float_value *v) {
  uint32_t b;
  memcpy(&b, v->bytes, 4);
  return b;
}

uint64_t float_value_bits64(const a_float_value *v) {
  uint64_t b;
  memcpy(&b, v->bytes, 8);
  return b;
}

// Clears the upper bytes as well, because float_values_identical and float_value_hash look at
// eight bytes even for a float; leftovers there would make equal floats differ.
void set_float_value_bits32(a_float_value *v, uint32_t bits) {
  memset(v->bytes, 0, sizeof v->bytes);
  memcpy(v->bytes, &bits, 4);
}

void set_float_value_bits64(a_float_value *v, uint64_t bits) {
  memcpy(v->bytes, &bits, 8);
}

// Double and long double both answer false and so share the eight-byte path everywhere. The range
// test relies on fk_long_double being the last valid kind.
static a_boolean is_single(a_float_kind kind) {
  if (kind > fk_long_double)
    internal_error("bad float kind");
  return kind == fk_float;
}

// Widening a float to double is exact, so callers can compare, classify and take the sign of
// either kind in double without losing anything.
double float_value_to_host_double(a_float_kind kind, const a_float_value *v) {
  if (is_single(kind)) {
    float f;
    memcpy(&f, v->bytes, 4);
    return double(f);
  }
  double d;
  memcpy(&d, v->bytes, 8);
  return d;
}

// The narrowing is a bare cast with no error report; store_host_result is the variant that checks
// the range.
void host_double_to_float_value(a_float_kind kind, double d, a_float_value *v) {
  memset(v->bytes, 0, sizeof v->bytes);
  if (is_single(kind)) {
    float f = float(d);
    memcpy(v->bytes, &f, 4);
  } else {
    memcpy(v->bytes, &d, 8);
  }
}

// store_hex_fp_working_value takes the mantissa count to include the hidden bit, and the exponents
// to belong to a mantissa in [0.5, 1). That is why it compares a 1.fraction exponent with min - 1
// and max - 1.
void float_kind_parameters(a_float_kind kind, int *mantissa_bits, int *min_exponent,
                           int *max_exponent) {
  if (is_single(kind)) {
    *mantissa_bits = targ_float_mantissa_bits;
    *min_exponent = targ_float_min_exponent;
    *max_exponent = targ_float_max_exponent;
  } else {
    // Long double has the representation of double on every target.
    *mantissa_bits = targ_double_mantissa_bits;
    *min_exponent = targ_double_min_exponent;
    *max_exponent = targ_double_max_exponent;
  }
}

// ---------------------------------------------------------------------------
// Narrowing to float in host mode.

static a_boolean flt_max_read = false;
// Valid only once flt_max_read is set; conv_host_fp_to_float sees to that before using either
// value.
static double flt_max_double;
static float flt_max_float;

static void read_flt_max(void) {
  const char *text = "3.402823466e+38F";
  char buffer[64];
  if (strncmp(text, "((float)", 8) == 0) {
    text += 8;
    size_t n = strlen(text);
    if (n == 0 || n >= sizeof buffer || !(text[0] >= '0' && text[0] <= '9') || text[n - 1] != ')') {
      internal_error("conv_host_fp_to_float: bad FLT_MAX definition");
    }
    memcpy(buffer, text, n - 1);
    buffer[n - 1] = 0;
    text = buffer;
  }
  errno = 0;
  char *end;
  // Parsing stops at the F suffix, so text left over is normal and only an empty parse or a range
  // error counts as failure.
  flt_max_double = strtod(text, &end);
  if (errno != 0 || end == text)
    internal_error("error on conversion of FLT_MAX");
  flt_max_float = float(flt_max_double);
  flt_max_read = true;
}

// Range-checked narrowing. When the value is too large, *error is set and *result is left
// unwritten, so a caller that uses the result anyway must initialise it. Infinity and NaN skip the
// range test and narrow without an error.
void conv_host_fp_to_float(double d, a_boolean *error, float *result) {
  *error = false;
  if (!flt_max_read)
    read_flt_max();
  if (std::isfinite(d) && std::fabs(d) > flt_max_double) {
    float f = float(d);
    float limit = d < 0 ? -flt_max_float : flt_max_float;
    // The parsed limit, 3.402823466e+38, lies slightly below the exact largest float, about
    // 3.40282346639e+38. The largest float itself therefore gets here, as do values that round
    // down to it; they narrow to the limit and are accepted, while anything that rounds beyond it
    // is an error.
    if (f != limit) {
      *error = true;
      return;
    }
    *result = f;
    return;
  }
  float f = float(d);
  *result = f;
  // A non-zero value that vanishes, such as 1e-60, is an error, though *result has been written as
  // zero. One that becomes a float denormal, such as 1e-40, passes.
  if (f == 0.0f && d != 0.0)
    *error = true;
}

// Stores a host double result in the kind; float results go through the range check.
static void store_host_result(a_float_kind kind, double d, a_float_value *result,
                              a_boolean *error) {
  // If the narrowing fails, the result bytes keep their old contents. A double is stored as it
  // stands, with no check at this point.
  if (is_single(kind)) {
    float f;
    conv_host_fp_to_float(d, error, &f);
    if (!*error) {
      set_float_value_bits32(result, 0);
      memcpy(result->bytes, &f, 4);
    }
  } else {
    memcpy(result->bytes, &d, 8);
  }
}

// ---------------------------------------------------------------------------
// Arithmetic.

enum an_fp_op { fpo_add, fpo_subtract, fpo_multiply, fpo_divide };

// Common body of the four operations. Both operands are read before the result is written, so
// result may be the same object as a or b. In software mode the soft routines report through
// not_finite and *error stays false; in host mode *error comes from narrowing to float.
static void float_value_operation(an_fp_op op, a_float_kind kind, const a_float_value *a,
                                  const a_float_value *b, a_float_value *result, a_boolean *error,
                                  a_boolean *not_finite) {
  *error = false;
  *not_finite = false;
  if (soft_float_mode()) {
    if (is_single(kind)) {
      uint32_t x = float_value_bits32(a), y = float_value_bits32(b), r = 0;
      switch (op) {
      // Addition and subtraction share one soft routine; its third argument selects subtraction.
      case fpo_add:
        r = soft_float_add(x, y, false, not_finite);
        break;
      case fpo_subtract:
        r = soft_float_add(x, y, true, not_finite);
        break;
      case fpo_multiply:
        r = soft_float_multiply(x, y, not_finite);
        break;
      case fpo_divide:
        r = soft_float_divide(x, y, not_finite);
        break;
      }
      set_float_value_bits32(result, r);
    } else {
      uint64_t x = float_value_bits64(a), y = float_value_bits64(b), r = 0;
      switch (op) {
      case fpo_add:
        r = soft_double_add(x, y, false, not_finite);
        break;
      case fpo_subtract:
        r = soft_double_add(x, y, true, not_finite);
        break;
      case fpo_multiply:
        r = soft_double_multiply(x, y, not_finite);
        break;
      case fpo_divide:
        r = soft_double_divide(x, y, not_finite);
        break;
      }
      set_float_value_bits64(result, r);
    }
    return;
  }
  // Float operands are also computed in double and then narrowed. With 53 bits against 24, this
  // second rounding gives the same answer as direct float arithmetic for results in the normal
  // range.
  double x = float_value_to_host_double(kind, a), y = float_value_to_host_double(kind, b), r = 0;
  switch (op) {
  case fpo_add:
    r = x + y;
    break;
  case fpo_subtract:
    r = x - y;
    break;
  case fpo_multiply:
    r = x * y;
    break;
  case fpo_divide:
    r = x / y;
    break;
  }
  store_host_result(kind, r, result, error);
  *not_finite = !std::isfinite(x) || !std::isfinite(y) || (op == fpo_divide && y == 0.0);
}

void float_value_add(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                     a_float_value *result, a_boolean *error, a_boolean *not_finite) {
  float_value_operation(fpo_add, kind, a, b, result, error, not_finite);
}

void float_value_subtract(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                          a_float_value *result, a_boolean *error, a_boolean *not_finite) {
  float_value_operation(fpo_subtract, kind, a, b, result, error, not_finite);
}

void float_value_multiply(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                          a_float_value *result, a_boolean *error, a_boolean *not_finite) {
  float_value_operation(fpo_multiply, kind, a, b, result, error, not_finite);
}

void float_value_divide(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                        a_float_value *result, a_boolean *error, a_boolean *not_finite) {
  float_value_operation(fpo_divide, kind, a, b, result, error, not_finite);
}

void float_value_negate(a_float_kind kind, const a_float_value *a, a_float_value *result,
                        a_boolean *error, a_boolean *not_finite) {
  *error = false;
  *not_finite = false;
  if (soft_float_mode()) {
    if (is_single(kind)) {
      set_float_value_bits32(result, soft_float_negate(float_value_bits32(a), not_finite));
    } else {
      set_float_value_bits64(result, soft_double_negate(float_value_bits64(a), not_finite));
    }
    return;
  }
  double x = float_value_to_host_double(kind, a);
  // Negating, rather than subtracting from zero, turns +0.0 into -0.0; 0.0 - 0.0 would give +0.0.
  store_host_result(kind, -x, result, error);
  *not_finite = !std::isfinite(x);
}

// Returns -1, 0 or 1. Zero is also the answer when either side is a NaN, so test *unordered before
// reading 0 as equality. The two signed zeros compare equal.
int float_value_compare(a_float_kind kind, const a_float_value *a, const a_float_value *b,
                        a_boolean *unordered) {
  double x = float_value_to_host_double(kind, a), y = float_value_to_host_double(kind, b);
  *unordered = std::isnan(x) || std::isnan(y);
  if (*unordered || x == y)
    return 0;
  return x < y ? -1 : 1;
}

// True for -0.0 as well as +0.0, false for a NaN.
a_boolean float_value_is_zero(a_float_kind kind, const a_float_value *v) {
  return float_value_to_host_double(kind, v) == 0.0;
}

// Goes by the sign bit, so -0.0 counts as negative; a NaN does not, whatever its sign bit.
a_boolean float_value_is_negative(a_float_kind kind, const a_float_value *v) {
  double d = float_value_to_host_double(kind, v);
  return !std::isnan(d) && std::signbit(d);
}

a_boolean float_value_is_nan_or_infinite(a_float_kind kind, const a_float_value *v) {
  return !std::isfinite(float_value_to_host_double(kind, v));
}

// ---------------------------------------------------------------------------
// Conversions.

void convert_float_kind(const a_float_value *value, a_float_kind from_kind, a_float_value *result,
                        a_float_kind to_kind, a_boolean *error, a_boolean *flag) {
  *error = false;
  // The flag is optional; make_nan_value and make_infinity_value pass null.
  if (flag != nullptr)
    *flag = false;
  // Working from a copy lets value and result be the same object.
  a_float_value source = *value;
  if (soft_float_mode()) {
    a_boolean from_single = is_single(from_kind), to_single = is_single(to_kind);
    // Double and long double have the same layout, so converting between them is a byte copy.
    if (from_single == to_single) {
      *result = source;
    } else if (from_single) {
      set_float_value_bits64(result, soft_float_to_double(float_value_bits32(&source), error));
    } else {
      set_float_value_bits32(result, soft_double_to_float(float_value_bits64(&source), error));
    }
    return;
  }
  if (from_kind == to_kind) {
    *result = source;
    return;
  }
  store_host_result(to_kind, float_value_to_host_double(from_kind, &source), result, error);
}

void int_to_float_value(a_float_kind kind, int number, a_float_value *value, a_boolean *error) {
  *error = false;
  if (soft_float_mode()) {
    // The soft routine receives the 32-bit pattern, and the last argument tells it to read the
    // pattern as signed.
    uint64_t bits = soft_int_to_float(kind, uint32_t(number), true);
    if (is_single(kind)) {
      set_float_value_bits32(value, uint32_t(bits));
    } else {
      set_float_value_bits64(value, bits);
    }
    return;
  }
  store_host_result(kind, double(number), value, error);
}

void unsigned_to_float_value(a_float_kind kind, unsigned number, a_float_value *value,
                             a_boolean *error) {
  *error = false;
  if (soft_float_mode()) {
    uint64_t bits = soft_int_to_float(kind, number, false);
    if (is_single(kind)) {
      set_float_value_bits32(value, uint32_t(bits));
    } else {
      set_float_value_bits64(value, bits);
    }
    return;
  }
  // The signed reading of a number with the top bit set is 2^32 too small, so that is added back:
  // 0xFFFFFFFF reads as -1, and -1 + 4294967296 gives 4294967295. Both steps are exact in double.
  double d = (number & 0x80000000u) ? double(int(number)) + 4294967296.0 : double(int(number));
  store_host_result(kind, d, value, error);
}

void large_int_to_float_value(const a_large_integer *number, a_boolean is_signed,
                              a_float_value *value, a_float_kind kind, a_boolean *error) {
  a_boolean lost;
  // Numbers that fit in 32 bits take the direct integer paths. For an unsigned number n carries
  // just the bit pattern, which the cast to unsigned below restores.
  int n = large_int_to_host_int32(number, is_signed, &lost);
  if (!lost && is_signed) {
    int_to_float_value(kind, n, value, error);
  } else if (!lost && !is_signed) {
    unsigned_to_float_value(kind, unsigned(n), value, error);
  } else {
    // Rounded once, from the exact decimal value (a float too: through a double it would be
    // rounded twice).
    char text[32];
    snprintf(text, sizeof text, "%s", large_int_to_string(number, is_signed));
    if (is_single(kind) && !soft_float_mode()) {
      *error = false;
      // Take 2^60 + 2^36 + 1, where floats are 2^37 apart. A double would drop the 1 and leave an
      // exact tie, which goes to even and gives 2^60; read directly, the number is above the
      // midpoint and gives 2^60 + 2^37.
      float f = std::strtof(text, nullptr);
      set_float_value_bits32(value, 0);
      memcpy(value->bytes, &f, 4);
      return;
    }
    decimal_text_to_float_value(kind, text, value, error);
  }
}

// Shared by the signed and unsigned conversions; long long holds both ranges. Returns 1 exactly
// when *error is false. *number is written on every path, and in host mode it is 0 for NaN,
// infinity and values far outside the range.
static int float_value_to_host_number(a_float_kind kind, const a_float_value *value,
                                      a_boolean to_unsigned, long long *number, a_boolean *error,
                                      a_boolean *not_finite) {
  *error = false;
  double d = float_value_to_host_double(kind, value);
  *not_finite = !std::isfinite(d);
  // Both limits are whole numbers that a double represents exactly, so the comparisons with them
  // involve no rounding.
  double low = to_unsigned ? 0.0 : -2147483648.0;
  double high = to_unsigned ? 4294967295.0 : 2147483647.0;
  if (soft_float_mode()) {
    int32_t n = is_single(kind) ? soft_float_to_int(float_value_bits32(value), error)
                                : soft_double_to_int(float_value_bits64(value), error);
    *number = to_unsigned ? (long long)uint32_t(n) : (long long)n;
  } else if (!*not_finite && d >= low - 1.0 && d <= high + 1.0) {
    *number = (long long)std::trunc(d);
  } else {
    *number = 0;
  }
  if (*not_finite || d < low || d > high)
    *error = true;
  return !*error;
}

int float_value_to_int(a_float_kind kind, const a_float_value *value, int *number, a_boolean *error,
                       a_boolean *not_finite) {
  long long n;
  int ok = float_value_to_host_number(kind, value, false, &n, error, not_finite);
  *number = int(n);
  return ok;
}

int float_value_to_unsigned(a_float_kind kind, const a_float_value *value, unsigned *number,
                            a_boolean *error, a_boolean *not_finite) {
  // The wide intermediate keeps values above 2147483647, such as 4000000000, intact until the cast
  // to unsigned.
  long long n;
  int ok = float_value_to_host_number(kind, value, true, &n, error, not_finite);
  *number = unsigned(n);
  return ok;
}

// Saturates: a negative value, including -infinity, gives the minimum of the integer kind and the
// rest give the maximum. A NaN is not negative here and so gives the maximum, except on the two
// target families tested, where it gives the minimum.
void float_out_of_range_integer_value(a_float_kind kind, const a_float_value *value,
                                      a_large_integer *result, a_type_ptr integer_type) {
  // The integer kind sits in the underlying type, so typedefs must be skipped before the variant
  // is read.
  a_type_ptr t = f_skip_typerefs(integer_type);
  an_integer_kind ik = t->variant.integer.int_kind;
  double d = float_value_to_host_double(kind, value);
  if (std::isnan(d) && (target_family == tf_qk500 || target_family == tf_zm16)) {
    *result = integer_kind_min_value[ik];
  } else if (float_value_is_negative(kind, value)) {
    *result = integer_kind_min_value[ik];
  } else {
    *result = integer_kind_max_value[ik];
  }
}

int make_nan_value(a_float_value *value, a_float_kind kind) {
  // The volatile operand makes the division happen at run time instead of being folded by the host
  // compiler.
  volatile double zero = 0.0;
  double nan = zero / zero;
  a_float_value host;
  set_float_value_bits64(&host, 0);
  memcpy(host.bytes, &nan, 8);
  a_boolean error;
  // Going through the normal conversion gives the right layout for each kind in both modes. In
  // host mode a NaN passes the narrowing check, which applies only to finite values. The function
  // returns 1 on success.
  convert_float_kind(&host, fk_double, value, kind, &error, nullptr);
  return error ? 0 : 1;
}

// Works like make_nan_value; in host mode an infinity too is exempt from the largest-float check,
// so narrowing it is not an error.
int make_infinity_value(a_float_value *value, a_float_kind kind) {
  volatile double zero = 0.0;
  double inf = 1.0 / zero;
  a_float_value host;
  memcpy(host.bytes, &inf, 8);
  a_boolean error;
  convert_float_kind(&host, fk_double, value, kind, &error, nullptr);
  return error ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Decimal and hexadecimal constants.

void decimal_text_to_float_value(a_float_kind kind, const char *text, a_float_value *value,
                                 a_boolean *error) {
  *error = false;
  set_float_value_bits64(value, 0);
  if (soft_float_mode()) {
    uint64_t bits = soft_decimal_to_float(kind, text, error);
    if (is_single(kind)) {
      set_float_value_bits32(value, uint32_t(bits));
    } else {
      set_float_value_bits64(value, bits);
    }
    return;
  }
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  double d = strtod(text, nullptr);
  if (errno == ERANGE) {
    // ERANGE covers both ends of the range, and the size of d tells them apart. 1e400 is an error;
    // 1e-310 may raise ERANGE but is kept as a denormal; 1e-400 becomes 0 and is an error unless
    // microsoft is set.
    a_boolean denormal = d != 0.0 && std::fabs(d) < 1.0;
    if (!(denormal || (d == 0.0 && microsoft)))
      *error = true;
  }
  if (is_single(kind)) {
    a_boolean narrow_error;
    // Starts at zero because the narrowing leaves f unwritten on overflow; a float constant that
    // is too large is thus stored as 0 with *error set.
    float f = 0.0f;
    conv_host_fp_to_float(d, &narrow_error, &f);
    if (narrow_error)
      *error = true;
    set_float_value_bits32(value, 0);
    memcpy(value->bytes, &f, 4);
  } else {
    memcpy(value->bytes, &d, 8);
  }
}

// Word 0 is the most significant. The mantissa is a pure fraction, so bit 127 is worth one half.
static u128 working_mantissa(const a_hex_fp_working_value *w) {
  return (u128(w->mantissa[0]) << 96) | (u128(w->mantissa[1]) << 64) |
         (u128(w->mantissa[2]) << 32) | u128(w->mantissa[3]);
}

static void set_working_mantissa(a_hex_fp_working_value *w, u128 m) {
  w->mantissa[0] = uint32_t(m >> 96);
  w->mantissa[1] = uint32_t(m >> 64);
  w->mantissa[2] = uint32_t(m >> 32);
  w->mantissa[3] = uint32_t(m);
}

// Returns -1 for any other character, including the terminating null, which is what ends the digit
// loop.
static int hex_digit_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Produces 0.mantissa * 2^exponent. For 0x1.8p1 the digit before the point sets the exponent to 4
// and the digits 1 and 8 fill the top eight bits, a fraction of 0.09375; the suffix raises the
// exponent to 5, and 0.09375 * 32 is 3. No sign is read, so w->negative stays false.
void parse_hex_fp_text(const char *text, a_hex_fp_working_value *w) {
  memset(w, 0, sizeof *w);
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    internal_error("hex_text_to_float_value: not a hexadecimal constant");
  }
  const char *p = text + 2;
  u128 m = 0;
  int stored = 0;
  a_boolean seen_point = false, nonzero_seen = false;
  for (;; p++) {
    if (*p == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    int d = hex_digit_value(*p);
    if (d < 0)
      break;
    // Leading zeros take no mantissa space; after the point each lowers the exponent by one digit.
    // In 0x0.01 the exponent becomes -4 and the stored 1 is worth 1/16, giving 1/256.
    if (!nonzero_seen && d == 0) {
      if (seen_point)
        w->exponent -= 4;
      continue;
    }
    nonzero_seen = true;
    // Integer digits count towards the exponent even when the mantissa is full, since they still
    // scale the value.
    if (!seen_point)
      w->exponent += 4;
    if (stored < 32) {
      // The first digit lands in bits 127 to 124 and the thirty-second in bits 3 to 0. Later
      // non-zero digits survive only as the sticky mark, which rounding needs to tell a tie from a
      // value just above it.
      m |= u128(unsigned(d)) << (124 - 4 * stored);
      stored++;
    } else if (d != 0) {
      w->sticky = 1;
    }
  }
  set_working_mantissa(w, m);
  if (*p == 'p' || *p == 'P') {
    p++;
    a_boolean negative = false;
    if (*p == '+' || *p == '-')
      negative = *p++ == '-';
    long e = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
      // Stops e from growing without bound. p9999 still yields 9999 and is left to the range check
      // in the store step; the fifth digit of p99999 sets the flag instead.
      if (e > 1024) {
        w->exponent_too_large = true;
      } else {
        e = e * 10 + (*p - '0');
      }
    }
    w->exponent += int(negative ? -e : e);
  }
}

void store_hex_fp_working_value(a_float_kind kind, a_hex_fp_working_value *w, a_float_value *value,
                                a_boolean *error, a_boolean *inexact) {
  *error = false;
  *inexact = false;
  // The value stays zero whenever *error is set, because the encoding below is skipped.
  set_float_value_bits64(value, 0);
  int p, emin, emax;
  float_kind_parameters(kind, &p, &emin, &emax);
  u128 m = working_mantissa(w);
  int exponent = w->exponent;
  // Must come first: the normalising loop would not end on zero. It also means that a zero with a
  // huge exponent, such as 0x0p99999, is accepted.
  if (m == 0) {
    if (w->sticky)
      *inexact = true;
    return; // +0
  }
  // Each left shift doubles the fraction and the exponent drops by one to match; afterwards the
  // fraction lies in [0.5, 1).
  while (!(m >> 127)) {
    m <<= 1;
    exponent--;
  }
  // Round to p bits: ties to even; the round bit alone decides nothing when clear.
  u128 unit = u128(1) << (128 - p);
  u128 round_bit = unit >> 1;
  u128 below_round = round_bit - 1;
  // When the value rounds down, the low bits stay in m: the later test on s finds them and sets
  // *inexact, and the encoding shifts drop them.
  if (m & round_bit) {
    if ((m & below_round) != 0 || w->sticky != 0 || (m & unit)) {
      u128 kept = m & ~(unit - 1);
      u128 sum = kept + unit;
      // With all kept bits set, adding the unit wraps to zero; the true result is the next power
      // of two, stored as one half with the exponent raised by one.
      if (sum < kept) { // carry out of the top
        sum = u128(1) << 127;
        exponent++;
      }
      m = sum;
      *inexact = true;
    }
  }
  // Drop the hidden bit: the value is now 1.fraction * 2^exponent.
  u128 fraction = m << 1;
  // 0.1f * 2^e in binary equals 1.f * 2^(e-1).
  exponent--;
  if (w->exponent_too_large)
    *error = true;
  // Position of the lowest set fraction bit, counted from the top (0 for none).
  int s = 0;
  if (fraction != 0) {
    s = 128;
    while (!((fraction >> (128 - s)) & 1))
      s--;
  }
  a_boolean denormalised = false;
  // A value below the normal range is accepted only if its significant bits all fit after
  // shifting. With p = 24 and emin = -125, 0x1p-149 has s = 0 and a shift of 23, so 24 bits fit
  // and the encoded pattern is 1. 0x1p-150 would need 25, so it is left as is and becomes an
  // error.
  if (exponent < emin - 1 && s + (emin - 1 - exponent) + 1 <= p) {
    int shift = emin - 1 - exponent;
    // Makes the hidden bit explicit, since a denormal has none. The exponent set next cancels the
    // bias in the encoding, leaving an exponent field of zero.
    fraction = (fraction >> 1) | (u128(1) << 127);
    fraction >>= shift - 1;
    exponent = emin - 2;
    denormalised = true;
  }
  if (s + 1 > p)
    *inexact = true;
  if ((exponent < emin - 1 && !denormalised) || exponent > emax - 1)
    *error = true;
  if (!*error) {
    if (is_single(kind)) {
      // The bias is added as a constant and unsigned wraparound takes care of negative exponents.
      // For 1.5 the exponent is 0 and the fraction 0x400000, giving 0x3FC00000; for 0.5 the
      // exponent -1 gives 0x3F000000.
      uint32_t bits = ((uint32_t(exponent) << 23) | uint32_t(fraction >> (128 - 23))) + 0x3F800000u;
      if (w->negative)
        bits |= 0x80000000u;
      set_float_value_bits32(value, bits);
    } else {
      // The high word takes the top 20 fraction bits; the cast on the low word keeps the remaining
      // 32 of the 52.
      uint32_t high = ((uint32_t(exponent) << 20) | uint32_t(fraction >> (128 - 20))) + 0x3FF00000u;
      uint32_t low = uint32_t(fraction >> (128 - 52));
      if (w->negative)
        high |= 0x80000000u;
      set_float_value_bits64(value, (uint64_t(high) << 32) | low);
    }
  }
  if (w->sticky)
    *inexact = true;
}

void hex_text_to_float_value(a_float_kind kind, const char *text, a_float_value *value,
                             a_boolean *error, a_boolean *inexact) {
  a_hex_fp_working_value w;
  parse_hex_fp_text(text, &w);
  store_hex_fp_working_value(kind, &w, value, error, inexact);
}

// Splits a stored value back into the working form. With the hidden bit, float 1.5 gives a
// mantissa of 0.75 and an exponent of 1. Without it the mantissa holds just the fraction bits, but
// the exponent is still raised by one.
void load_hex_fp_value(const a_float_value *value, a_float_kind kind, uint32_t mantissa[4],
                       int *exponent, int *sign, a_boolean add_hidden_bit) {
  if (kind > fk_long_double)
    internal_error("load_hex_fp_value: bad float kind");
  u128 m;
  if (kind == fk_float) {
    uint32_t b = float_value_bits32(value);
    m = u128(b & 0x7FFFFF) << (128 - 23);
    *exponent = int((b >> 23) & 0xFF) - 127;
    *sign = int(b >> 31);
    // Both zeros are treated alike here, so -0.0 loses its sign.
    if ((b & 0x7FFFFFFF) == 0)
      *exponent = 0, *sign = 0;
  } else {
    uint64_t b = float_value_bits64(value);
    m = u128(b & 0xFFFFFFFFFFFFFull) << (128 - 52);
    *exponent = int((b >> 52) & 0x7FF) - 1023;
    *sign = int(b >> 63);
    if ((b & 0x7FFFFFFFFFFFFFFFull) == 0)
      *exponent = 0, *sign = 0;
  }
  if (add_hidden_bit)
    m = (m >> 1) | (u128(1) << 127);
  *exponent += 1;
  mantissa[0] = uint32_t(m >> 96);
  mantissa[1] = uint32_t(m >> 64);
  mantissa[2] = uint32_t(m >> 32);
  mantissa[3] = uint32_t(m);
}

// ---------------------------------------------------------------------------
// Text, half precision, identity.

const char *host_fp_to_string(a_boolean is_double, const a_float_value *value,
                              a_boolean *plus_infinity, a_boolean *minus_infinity, a_boolean *nan) {
  // Finite results share this buffer, so a later call overwrites the text; copy it if it must
  // last. The three flags may be null and are only ever set, so the caller has to clear them
  // beforehand.
  static char buffer[64];
  double d = float_value_to_host_double(is_double ? fk_double : fk_float, value);
  if (std::isnan(d)) {
    if (nan != nullptr)
      *nan = true;
    return "NaN";
  }
  if (std::isinf(d)) {
    if (d > 0) {
      if (plus_infinity != nullptr)
        *plus_infinity = true;
      return "+Infinity";
    }
    if (minus_infinity != nullptr)
      *minus_infinity = true;
    return "-Infinity";
  }
  if (d == 0.0 && std::signbit(d))
    return "-0.0";
  // Seventeen significant digits identify a double uniquely, and ten are more than the nine a
  // float needs.
  snprintf(buffer, sizeof buffer, is_double ? "%.16e" : "%.10g", d);
  // %.10g prints a whole number such as 3 without a point; adding .0 keeps the text recognisable
  // as floating.
  if (strchr(buffer, '.') == nullptr && strchr(buffer, 'e') == nullptr) {
    strncat(buffer, ".0", sizeof buffer - strlen(buffer) - 1);
  }
  return buffer;
}

uint16_t float_bits_to_half(const a_float_value *value, a_boolean *overflow) {
  *overflow = false;
  uint32_t b = float_value_bits32(value);
  uint16_t sign = uint16_t((b >> 16) & 0x8000);
  uint32_t field = (b >> 23) & 0xFF;
  uint32_t fraction = b & 0x7FFFFF;
  // Float zeros and float denormals are far below the half range and become a zero of the same
  // sign.
  if (field == 0)
    return sign;
  // Every NaN maps to one fixed pattern, dropping its sign and payload; infinity keeps its sign.
  if (field == 255)
    return fraction != 0 ? 0x7C01 : uint16_t(sign | 0x7C00);
  // Rebiases the exponent from 127 to 15, a difference of 112.
  int e = int(field) - 112;
  uint32_t m = (fraction | 0x800000) << 3; // 24-bit mantissa placed 3 bits up
  // Keep 11 bits (bits 26..16); round to nearest even on bit 15 and below.
  uint32_t kept = m >> 16, rest = m & 0xFFFF;
  // Rounding can carry out of the 11 bits, which the next step undoes by halving and raising e.
  // For 65520, kept is 0x7FF with an exact tie; being odd it rounds up to 0x800, becomes 0x400
  // with e = 31, and is reported as overflow. 65504 needs no rounding and gives 0x7BFF.
  if (rest > 0x8000 || (rest == 0x8000 && (kept & 1)))
    kept++;
  if (kept >> 11) {
    kept >>= 1;
    e++;
  }
  if (e >= 31) {
    *overflow = true;
    return uint16_t(sign | 0x7C00);
  }
  if (e >= 1)
    return uint16_t(sign | (e << 10) | (kept & 0x3FF));
  // Half denormals are not produced: 2^-15 has e = 0 and a zero fraction, so it also ends as a
  // signed zero below.
  if (e < 0)
    return sign;
  // Exactly at the bottom of the range: only values that round to 2^-14 survive.
  return (fraction >> 13) == 0x3FF ? uint16_t(sign | 0x0400) : sign;
}

void half_bits_to_float(uint16_t pattern, a_float_value *value) {
  uint32_t sign = uint32_t(pattern & 0x8000) << 16;
  uint32_t field = (pattern >> 10) & 0x1F;
  uint32_t bits;
  // Half denormals are read as a signed zero, matching float_bits_to_half, which does not create
  // them.
  if (field == 0) {
    bits = sign;
  } else if (field == 31) {
    bits = (pattern & 0x3FF) ? 0x7F800001u : (sign | 0x7F800000u);
  } else {
    // Exponent and fraction move up together, and the constant adds 112 to the exponent field. For
    // 0x3C00 the shift gives 0x07800000 and the sum is 0x3F800000, which is 1.0.
    bits = sign | ((uint32_t(pattern & 0x7FFF) << 13) + 0x38000000u);
  }
  set_float_value_bits32(value, bits);
}

// Bytes of a floating value that identity and hashing look at; set for each unit.
static size_t float_value_byte_size = sizeof(a_float_value);

// Compares representation, not value: +0.0 and -0.0 differ, while NaNs with the same bits are
// identical, unlike in float_value_compare.
a_boolean float_values_identical(const a_float_value *a, const a_float_value *b) {
  return memcmp(a->bytes, b->bytes, float_value_byte_size) == 0;
}

// Sums the same bytes that float_values_identical compares, so identical values hash alike. Keep
// the two on the same byte count.
unsigned long float_value_hash(const a_float_value *value) {
  unsigned long sum = 0;
  for (size_t i = 0; i < float_value_byte_size; i++)
    sum += value->bytes[i];
  return sum;
}

// Start of every translation unit; the largest-float text is read on the first narrowing.
void float_pt_init() {
  // Eight bytes cover a double completely; for a float this depends on the upper four having been
  // cleared when it was stored.
  float_value_byte_size = 8;
}
