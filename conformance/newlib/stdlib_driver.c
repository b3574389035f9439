/* Calls newlib's number conversions (strtol and its kin, strtod and strtof with the dtoa
   and mprec code behind them, ecvt, fcvt and gcvt, the atoX routines, itoa and l64a) over
   edge inputs, and its integer and random-number routines; prints each result exactly
   (floating values as bits), with the end of the text read and errno. */
#include <errno.h>
#include <inttypes.h>
#include <reent.h>
#include <stdlib.h>

/* Feeds fixed tables of texts, bit patterns and numbers through the conversion routines, in five
   groups that main runs one after another. Floating results are split into 32-bit halves and
   printed in hexadecimal, so signed zeros, NaNs and last-bit differences stay visible. Calls that
   report through errno or output pointers are completed before a printf reads those results,
   because the order in which arguments are evaluated is not fixed. The random sequences start from
   constant seeds and depend on the order of the calls. */
int printf(const char *, ...);
/* newlib's own conversion of a double to its decimal digits (mprec.h declares it). */
char *_dtoa_r(struct _reent *, double, int, int, int *, int *, char **);

#include "float_bits.h"

static const char *const integers[] = {
  "", " ", "0", "-0", "+7", "  -42xyz", "2147483647", "2147483648", "-2147483648", "-2147483649",
  "4294967295", "4294967296", "-1", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
  "-9223372036854775809", "18446744073709551615", "18446744073709551616", "0x1f", "0X", "0x", "077",
  "08", "z", "Zz", "1_000", "\t\n\v\f\r 12", "+-1", "-+1", "00000000000000000000000000000000001",
};
/* 0 lets the prefix choose the base; 1 and 37 lie just outside what C allows, which is 0 and 2 to
   36. */
static const int bases[] = {0, 2, 8, 10, 16, 36, 1, 37};

static void integer_conversions(void) {
  unsigned i, j;
  for (i = 0; i < sizeof integers / sizeof integers[0]; ++i)
    for (j = 0; j < sizeof bases / sizeof bases[0]; ++j) {
      const char *s = integers[i];
      char *end;
      long l;
      unsigned long ul;
      long long ll;
      unsigned long long ull;
      intmax_t im;
      uintmax_t um;
      int b = bases[j];
      /* A successful call leaves errno as it was, so without this reset an earlier range error
         would be printed for this call too. */
      errno = 0;
      l = strtol(s, &end, b);
      printf("\"%s\" base %d: strtol %ld end %ld errno %d", s, b, l, (long)(end - s), errno);
      errno = 0;
      /* A minus sign is accepted here and the value is negated in the unsigned type, so "-1" in
         base 10 gives the largest unsigned long with no range error. */
      ul = strtoul(s, &end, b);
      printf(" strtoul %lu end %ld errno %d", ul, (long)(end - s), errno);
      errno = 0;
      ll = strtoll(s, &end, b);
      /* end - s counts the characters used, leading blanks and sign included: "  -42xyz" in base
         10 gives 5. With no digits to convert, end is s and the offset is 0. */
      printf(" strtoll %lld end %ld errno %d", ll, (long)(end - s), errno);
      errno = 0;
      ull = strtoull(s, &end, b);
      printf(" strtoull %llu end %ld errno %d", ull, (long)(end - s), errno);
      errno = 0;
      im = strtoimax(s, &end, b);
      printf(" strtoimax %lld end %ld errno %d", (long long)im, (long)(end - s), errno);
      errno = 0;
      um = strtoumax(s, &end, b);
      printf(" strtoumax %llu end %ld errno %d\n", (unsigned long long)um, (long)(end - s), errno);
    }
  /* atoi and its kin only of texts whose values fit: out of range they are undefined. */
  for (i = 0; i < 8; ++i)
    printf("\"%s\": atoi %d atol %ld atoll %lld\n", integers[i], atoi(integers[i]), atol(integers[i]),
           atoll(integers[i]));
}

/* Many entries sit on or beside a rounding boundary. 9007199254740993 is halfway between two
   doubles and rounds to the even one, ...992, while the same number with .0000000001 added must go
   up to ...994. */
static const char *const reals[] = {
  "", "x", ".", "-", "0", "-0", "+0.0e+99", "1", "-1.5", "  12.5e+2x", "1e", "1e+", "1.e5", ".5",
  "0.1", "0.3", "3.14159265358979323846264338327950288", "123456789012345678901234567890",
  "9007199254740993", "9007199254740993.0000000001", "9007199254740995", "4.9e-324", "5e-324",
  /* Not below half the smallest subnormal (such as 1e-400): there newlib's strtod shifts a
     32-bit word by 63 bits, which C leaves undefined. */
  "2.4703282292062328e-324", "2.2250738585072011e-308",
  "2.2250738585072014e-308", "1.7976931348623157e308", "1.7976931348623158e308",
  "1.7976931348623159e308", "1e309", "-1e309", "inf", "-INF", "infinity", "Infinityx", "infin", "nan",
  "-nan", "nan(123)", "nan(", "NaN(0x7ff)", "0x1p0", "0x1.8p1", "-0x.8p-1074", "0x1.fffffffffffffp1023",
  "0x1p1024", "0x1.000000000000080000001p0", "0X", "0x.p1", "1e-5000000000", "1e5000000000",
  "0.000000000000000000000000000000000000000000000000000000000000000000000000000001e80",
  "1.00000000000000011102230246251565404236316680908203125", "1.00000000000000011102230246251565404236316680908203124",
  "3.4028235677973366e38", "3.4028235677973367e38", "1.1754942107e-38", "1.4e-45", "7e-46", "0.1e-10",
};

static void real_conversions(void) {
  unsigned i;
  for (i = 0; i < sizeof reals / sizeof reals[0]; ++i) {
    const char *s = reals[i];
    char *end;
    double d;
    float f;
    bits64 b;
    errno = 0;
    d = strtod(s, &end);
    b = to64(d);
    printf("\"%s\": strtod %08x%08x end %ld errno %d", s, (bits32)(b >> 32), (bits32)b, (long)(end - s), errno);
    errno = 0;
    /* Converts the text afresh instead of narrowing d, which would round twice and would not show
       strtof's own range checks. */
    f = strtof(s, &end);
    printf(" strtof %08x end %ld errno %d", to32(f), (long)(end - s), errno);
    b = to64(atof(s));
    printf(" atof %08x%08x\n", (bits32)(b >> 32), (bits32)b);
  }
}

static const bits64 values[] = {
  0x0000000000000000ULL, 0x8000000000000000ULL, 0x0000000000000001ULL, 0x000fffffffffffffULL,
  0x0010000000000000ULL, 0x3fb999999999999aULL, 0x3fe0000000000000ULL, 0x3ff0000000000000ULL,
  0xbff8000000000000ULL, 0x3ff0000000000001ULL, 0x4004000000000000ULL, 0x400921fb54442d18ULL,
  0x4059000000000000ULL, 0x40c81c8000000000ULL, 0x4330000000000000ULL, 0x4340000000000001ULL,
  0x4480f0cf064dd592ULL, 0x7e37e43c8800759cULL, 0x7fefffffffffffffULL, 0x3f50624dd2f1a9fcULL,
  0x44b52d02c7e14af6ULL, 0x7ff0000000000000ULL, 0xfff0000000000000ULL, 0x7ff8000000000000ULL,
};

static void digits(void) {
  unsigned i, m;
  /* Pairs of mode and digit count for _dtoa_r. Mode 0 asks for the shortest digits that read back
     as the same value, mode 2 for that many significant digits, and mode 3 for that many places
     after the point; -2 therefore rounds to hundreds. */
  static const int modes[][2] = {{0, 0}, {1, 0}, {2, 1}, {2, 5}, {2, 17}, {2, 30}, {3, 0}, {3, 2}, {3, -2}, {3, 20}};
  for (i = 0; i < sizeof values / sizeof values[0]; ++i) {
    double x = from64(values[i]);
    printf("%08x%08x:", (bits32)(values[i] >> 32), (bits32)values[i]);
    for (m = 0; m < sizeof modes / sizeof modes[0]; ++m) {
      int decpt = 0, sign = 0;
      /* The digits come without point or sign: 100 gives "1" with decpt 3, the point belonging
         after the third place. Each string is printed before the next call, which may reuse its
         storage. */
      char *end = 0, *d = _dtoa_r(_REENT, x, modes[m][0], modes[m][1], &decpt, &sign, &end);
      printf(" [%d,%d: %s %d %d %ld]", modes[m][0], modes[m][1], d, decpt, sign, (long)(end - d));
    }
    printf("\n");
    /* x == x drops NaN, and x - x == 0 drops the infinities, whose difference is NaN. The 1e30
       limit keeps the text of fcvt short. */
    if (x == x && x - x == 0 && (x < 0 ? -x : x) < 1e30) {
      char buf[400];
      int decpt, sign;
      /* decpt and sign are printed by a separate call, since as arguments of this one they could
         be read before ecvt has stored them. */
      printf("  ecvt %s", ecvt(x, 8, &decpt, &sign));
      printf(" %d %d", decpt, sign);
      printf(" fcvt %s", fcvt(x, 3, &decpt, &sign));
      printf(" %d %d", decpt, sign);
      printf(" gcvt %s", gcvt(x, 6, buf));
      printf(" %s\n", gcvt(x, 17, buf));
    }
  }
}

/* Doubles of every exponent from an xorshift generator: each one's shortest digits
   (_dtoa_r mode 0), 17 digits (mode 2), and the value strtod reads back from them. */
static void round_trips(void) {
  /* The state must not be zero, because the shifts and exclusive-ors would then yield zero for
     ever. Each step is reversible, so a nonzero state never becomes zero. */
  bits64 x = 88172645463325252ULL;
  unsigned i;
  for (i = 0; i < 300; ++i) {
    double d;
    int decpt, sign;
    char *end, *digits, text[64];
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    /* Clears the lowest exponent bit, so the exponent field cannot be all ones and d is never an
       infinity or a NaN. Only the copy is masked; the generator keeps its full state. */
    d = from64(x & 0xffefffffffffffffULL);
    digits = _dtoa_r(_REENT, d, 0, 0, &decpt, &sign, &end);
    printf("%08x%08x: %s%s e%d", (bits32)(to64(d) >> 32), (bits32)to64(d), sign ? "-" : "", digits, decpt);
    /* The digits mean 0.digits times ten to the power decpt, so the text is sign, point, digits
       and exponent: "1" with decpt 3 becomes "+.1e3". */
    text[0] = sign ? '-' : '+';
    text[1] = '.';
    {
      unsigned n = 0;
      /* At most 40 digits are copied, which leaves room in text for the 'e', the exponent and the
         terminating zero. */
      while (digits[n] && n < 40) {
        text[2 + n] = digits[n];
        ++n;
      }
      text[2 + n] = 'e';
      itoa(decpt, text + 3 + n, 10);
    }
    {
      /* These bits match the ones printed first on the line when the shortest digits identify the
         double. */
      bits64 back = to64(strtod(text, &end));
      printf(" back %08x%08x", (bits32)(back >> 32), (bits32)back);
    }
    digits = _dtoa_r(_REENT, d, 2, 17, &decpt, &sign, &end);
    printf(" %s\n", digits);
  }
}

static void integers_and_random(void) {
  /* The smallest values are written as a subtraction because the literal 2147483648 does not fit
     an int, nor 9223372036854775808 a long long. */
  static const long long numbers[] = {0, 1, -1, 7, -7, 2147483647, -2147483647 - 1, 9223372036854775807LL,
                                      -9223372036854775807LL - 1};
  static const long divisors[] = {1, -1, 2, -2, 7, -7, 2147483647};
  unsigned i, j;
  char buf[40];
  for (i = 0; i < sizeof numbers / sizeof numbers[0]; ++i) {
    int n = (int)numbers[i];
    long long v = numbers[i];
    /* The smallest int has no positive counterpart, so abs is not called on it; the next test does
       the same for long long. */
    if (n != -2147483647 - 1)
      printf("abs %d = %d labs %ld", n, abs(n), labs((long)n));
    if (v != -9223372036854775807LL - 1)
      printf(" llabs %lld imaxabs %lld", llabs(v), (long long)imaxabs(v));
    printf(" itoa10 %s", itoa(n, buf, 10));
    printf(" itoa16 %s", itoa(n, buf, 16));
    printf(" itoa2 %s", itoa(n, buf, 2));
    printf(" utoa36 %s", utoa((unsigned)n, buf, 36));
    printf(" l64a %s", l64a((long)n));
    /* Encodes again in a call of its own, because l64a may return the same static buffer each
       time. */
    printf(" a64l %ld\n", a64l(l64a((long)n)));
    for (j = 0; j < sizeof divisors / sizeof divisors[0]; ++j) {
      div_t d;
      ldiv_t ld;
      lldiv_t lld;
      imaxdiv_t imd;
      /* Dividing the smallest int by -1 overflows, so this pair is left out altogether. */
      if (n == -2147483647 - 1 && divisors[j] == -1)
        continue;
      d = div(n, (int)divisors[j]);
      ld = ldiv((long)n, divisors[j]);
      printf("  div %d %ld = %d %d ldiv %ld %ld", n, divisors[j], d.quot, d.rem, ld.quot, ld.rem);
      /* The smallest long long needs its own test: its low half, n, is 0, so the check above lets
         it through. */
      if (!(v == -9223372036854775807LL - 1 && divisors[j] == -1)) {
        lld = lldiv(v, divisors[j]);
        imd = imaxdiv(v, divisors[j]);
        printf(" lldiv %lld %lld imaxdiv %lld %lld", lld.quot, lld.rem, (long long)imd.quot, (long long)imd.rem);
      }
      printf("\n");
    }
  }
  {
    /* State of the caller's own for erand48, nrand48 and jrand48. Each call advances it, apart
       from the shared state that srand48 sets. */
    unsigned short xsubi[3] = {1, 2, 3};
    unsigned short seed[3] = {0x1234, 0x5678, 0x9abc};
    unsigned short param[7] = {1, 2, 3, 5, 6, 7, 11};
    srand(1);
    for (i = 0; i < 5; ++i)
      printf("rand %d\n", rand());
    srand48(42);
    for (i = 0; i < 5; ++i) {
      /* drand48, lrand48 and mrand48 take turns on the shared state, so moving or dropping one
         call changes the numbers after it. */
      bits64 b = to64(drand48());
      printf("drand48 %08x%08x", (bits32)(b >> 32), (bits32)b);
      printf(" lrand48 %ld", lrand48());
      printf(" mrand48 %ld", mrand48());
      b = to64(erand48(xsubi));
      printf(" erand48 %08x%08x", (bits32)(b >> 32), (bits32)b);
      printf(" nrand48 %ld", nrand48(xsubi));
      printf(" jrand48 %ld\n", jrand48(xsubi));
    }
    seed48(seed);
    printf("seed48 lrand48 %ld\n", lrand48());
    /* The first three elements replace the state, the next three the multiplier, lowest 16 bits
       first in both, and the last the addend. */
    lcong48(param);
    printf("lcong48 lrand48 %ld\n", lrand48());
    {
      unsigned state = 7;
      for (i = 0; i < 3; ++i)
        printf("rand_r %d\n", rand_r(&state));
    }
  }
}

int main(void) {
  integer_conversions();
  real_conversions();
  digits();
  round_trips();
  integers_and_random();
  return 0;
}
