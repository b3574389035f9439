/* Calls newlib's double and float routines over a table of inputs and prints each result
   as its bits, with the errno the call left. */
#include <errno.h>
#include <math.h>

/* Runs fixed and generated bit patterns through tables of function pointers, one table per
   signature, and prints results as hexadecimal bits so that two builds can be compared exactly.
   Inputs are stored as integers and become floating values only at the call. main has to call
   make_spread first, because doubles_of_one and floats_of_one read the arrays it fills and would
   otherwise see only zeros. Routines whose signatures fit no table are called one by one in mixed.
   The output follows table order, so a new row shifts all the text after it. */
int printf(const char *, ...);
/* Routines of newlib's that its header does not declare. */
double significand(double);
float significandf(float);
double scalb(double, double);
float scalbf(float, float);

#include "float_bits.h"

/* Reinterprets the four bytes and does not convert the number: 0x3f800000 gives 1.0f, not
   1065353216.0f. It is the inverse of to32. */
static float from32(bits32 b) {
  union { bits32 b; float f; } u;
  u.b = b;
  return u.f;
}
/* A NaN result prints as "nan": C leaves its sign and payload open, and the i386 build
   of our route folds a constant 0.0/0.0 (LLVM gives a positive NaN) where gcc -m32
   divides at run time (the processor gives a negative one). */
static void print64(bits64 b) {
  /* With the sign cleared, infinity is exactly 0x7ff0000000000000 and any larger value has a
     nonzero fraction, which makes it a NaN. So 0xfff8000000000000 prints as nan, while minus
     infinity still prints its bits. */
  if ((b & 0x7fffffffffffffffULL) > 0x7ff0000000000000ULL)
    printf("nan");
  else
    printf("%08x%08x", (bits32)(b >> 32), (bits32)b);
}
static void print32(bits32 b) {
  /* The same test in single precision, where infinity is 0x7f800000: 0xffc00000 prints as nan and
     0xff800000 as itself. */
  if ((b & 0x7fffffff) > 0x7f800000)
    printf("nan");
  else
    printf("%08x", b);
}

/* Zeros, subnormals, the smallest normal, halves and near-halves, values near the
   ends of exp's range, huge and tiny values, infinities and NaNs. */
static const bits64 doubles[] = {
  0x0000000000000000ULL, 0x8000000000000000ULL, 0x0000000000000001ULL, 0x800fffffffffffffULL,
  0x0010000000000000ULL, 0x01a56e1fc2f8f359ULL, 0x3ca0000000000000ULL, 0x3e45798ee2308c3aULL,
  0x3fb999999999999aULL, 0x3fd0000000000000ULL, 0x3fe0000000000000ULL, 0xbfe0000000000000ULL,
  0x3fe0000000000001ULL, 0x3fe8000000000000ULL, 0x3fe921fb54442d18ULL, 0x3fefffffffffffffULL,
  0x3ff0000000000000ULL, 0xbff0000000000000ULL, 0x3ff0000000000001ULL, 0x3ff8000000000000ULL,
  0xbff8000000000000ULL, 0x3ff921fb54442d18ULL, 0x4000000000000000ULL, 0xc000000000000000ULL,
  0x4004000000000000ULL, 0xc004000000000000ULL, 0x4005bf0a8b145769ULL, 0x4008000000000000ULL,
  0x400921fb54442d18ULL, 0x400c000000000000ULL, 0xc00c000000000000ULL, 0x4024000000000000ULL,
  0x403e000000000000ULL, 0x4059000000000000ULL, 0x4085e00000000000ULL, 0x40862e3d70a3d70aULL,
  0x4086300000000000ULL, 0xc087480000000000ULL, 0xc087500000000000ULL, 0x412e848000000000ULL,
  0x4202a05f20000000ULL, 0x432fffffffffffffULL, 0x4330000000000000ULL, 0xc340000000000001ULL,
  0x4480f0cf064dd592ULL, 0x7e37e43c8800759cULL, 0x7fefffffffffffffULL, 0xffefffffffffffffULL,
  0x7ff0000000000000ULL, 0xfff0000000000000ULL, 0x7ff8000000000000ULL, 0xfff8000000000000ULL,
};
#define N_DOUBLES (sizeof doubles / sizeof doubles[0])

/* The pairs of the routines of two operands come from a shorter list. */
static const bits64 pair_doubles[] = {
  0x0000000000000000ULL, 0x8000000000000000ULL, 0x0000000000000001ULL, 0x0010000000000000ULL,
  0x3fe0000000000000ULL, 0xbfe0000000000000ULL, 0x3ff0000000000000ULL, 0xbff0000000000000ULL,
  0x3ff8000000000000ULL, 0x4004000000000000ULL, 0xc00c000000000000ULL, 0x400921fb54442d18ULL,
  0x4059000000000000ULL, 0x4330000000000000ULL, 0x7fefffffffffffffULL, 0x7ff0000000000000ULL,
  0xfff0000000000000ULL, 0x7ff8000000000000ULL,
};
/* Every ordered pair is tried, so the length counts squared: 18 values make 324 calls for each
   routine, and one more value would make 361. */
#define N_PAIR_DOUBLES (sizeof pair_doubles / sizeof pair_doubles[0])

/* Written as bits so that no compiler has to round a decimal literal; 0x3dcccccd, for example, is
   the float nearest to 0.1. */
static const bits32 floats[] = {
  0x00000000, 0x80000000, 0x00000001, 0x807fffff, 0x00800000, 0x0da24260, 0x33800000, 0x38d1b717,
  0x3dcccccd, 0x3e800000, 0x3f000000, 0xbf000000, 0x3f000001, 0x3f400000, 0x3f490fdb, 0x3f7fffff,
  0x3f800000, 0xbf800000, 0x3f800001, 0x3fc00000, 0xbfc00000, 0x3fc90fdb, 0x40000000, 0xc0000000,
  0x40200000, 0xc0200000, 0x402df854, 0x40400000, 0x40490fdb, 0x40600000, 0xc0600000, 0x41200000,
  0x41f00000, 0x42b00000, 0x42b16666, 0x42b20000, 0xc2ce0000, 0xc2d00000, 0x42c80000, 0x47c35000,
  0x4affffff, 0x4b000000, 0xcb800001, 0x501502f9, 0x7149f2ca, 0x7f7fffff, 0xff7fffff, 0x7f800000,
  0xff800000, 0x7fc00000, 0xffc00000,
};
#define N_FLOATS (sizeof floats / sizeof floats[0])

static const bits32 pair_floats[] = {
  0x00000000, 0x80000000, 0x00000001, 0x00800000, 0x3f000000, 0xbf000000, 0x3f800000, 0xbf800000,
  0x3fc00000, 0x40200000, 0xc0600000, 0x40490fdb, 0x42c80000, 0x4b000000, 0x7f7fffff, 0x7f800000,
  0xff800000, 0x7fc00000,
};
#define N_PAIR_FLOATS (sizeof pair_floats / sizeof pair_floats[0])

/* Starting from 1.0, 1023 gives the largest power of two a double holds and 1024 overflows; -1074
   gives the smallest subnormal, and -1075 lies halfway between that and zero. The last entry is
   spelled as a subtraction because 0x80000000 is an unsigned constant when int has 32 bits. */
static const int exponents[] = {0, 1, -1, 52, -1074, -1075, 1023, 1024, 2000, -2000, 0x7fffffff, -0x7fffffff - 1};
#define N_EXPONENTS (sizeof exponents / sizeof exponents[0])

/* A row pairs the routine with the name printed beside its results. There are four row types
   because calling through a pointer of the wrong signature is undefined. */
struct unary { const char *name; double (*f)(double); };
struct binary { const char *name; double (*f)(double, double); };
struct unary_f { const char *name; float (*f)(float); };
struct binary_f { const char *name; float (*f)(float, float); };

/* log2 is a macro of newlib's header too: the routine is named without it. */
static const struct unary unaries[] = {
  {"acos", acos}, {"asin", asin}, {"atan", atan}, {"cos", cos}, {"sin", sin}, {"tan", tan},
  {"cosh", cosh}, {"sinh", sinh}, {"tanh", tanh}, {"exp", exp}, {"exp2", exp2}, {"expm1", expm1},
  {"log", log}, {"log10", log10}, {"log1p", log1p}, {"log2", (log2)}, {"logb", logb},
  {"sqrt", sqrt}, {"cbrt", cbrt}, {"ceil", ceil}, {"floor", floor}, {"fabs", fabs},
  {"rint", rint}, {"nearbyint", nearbyint}, {"round", round}, {"trunc", trunc},
  {"acosh", acosh}, {"asinh", asinh}, {"atanh", atanh}, {"erf", erf}, {"erfc", erfc},
  {"lgamma", lgamma}, {"tgamma", tgamma}, {"gamma", gamma}, {"j0", j0}, {"j1", j1}, {"y0", y0},
  {"y1", y1}, {"exp10", exp10}, {"significand", significand},
};
static const struct binary binaries[] = {
  {"atan2", atan2}, {"pow", pow}, {"fmod", fmod}, {"hypot", hypot}, {"remainder", remainder},
  {"drem", drem}, {"nextafter", nextafter}, {"copysign", copysign}, {"fdim", fdim}, {"fmax", fmax},
  {"fmin", fmin}, {"scalb", scalb},
};
static const struct unary_f unaries_f[] = {
  {"acosf", acosf}, {"asinf", asinf}, {"atanf", atanf}, {"cosf", cosf}, {"sinf", sinf},
  {"tanf", tanf}, {"coshf", coshf}, {"sinhf", sinhf}, {"tanhf", tanhf}, {"expf", expf},
  {"exp2f", exp2f}, {"expm1f", expm1f}, {"logf", logf}, {"log10f", log10f}, {"log1pf", log1pf},
  {"log2f", (log2f)}, {"logbf", logbf}, {"sqrtf", sqrtf}, {"cbrtf", cbrtf}, {"ceilf", ceilf},
  {"floorf", floorf}, {"fabsf", fabsf}, {"rintf", rintf}, {"nearbyintf", nearbyintf},
  {"roundf", roundf}, {"truncf", truncf}, {"acoshf", acoshf}, {"asinhf", asinhf},
  {"atanhf", atanhf}, {"erff", erff}, {"erfcf", erfcf}, {"lgammaf", lgammaf}, {"tgammaf", tgammaf},
  {"gammaf", gammaf}, {"j0f", j0f}, {"j1f", j1f}, {"y0f", y0f}, {"y1f", y1f}, {"exp10f", exp10f},
  {"significandf", significandf},
};
static const struct binary_f binaries_f[] = {
  {"atan2f", atan2f}, {"powf", powf}, {"fmodf", fmodf}, {"hypotf", hypotf},
  {"remainderf", remainderf}, {"dremf", dremf}, {"nextafterf", nextafterf},
  {"copysignf", copysignf}, {"fdimf", fdimf}, {"fmaxf", fmaxf}, {"fminf", fminf}, {"scalbf", scalbf},
};
/* Works only on a true array; given a pointer it would divide the pointer's size by the element's. */
#define COUNT(a) (sizeof a / sizeof a[0])

/* Further inputs of every magnitude and sign, the same in each build: an xorshift
   generator's bits with the exponent drawn from a narrower range around 1. */
#define N_SPREAD 48
static bits64 spread_doubles[N_SPREAD];
static bits32 spread_floats[N_SPREAD];
static void make_spread(void) {
  /* The start value must not be zero: the three shift and xor steps would then yield zero for
     ever. */
  bits64 x = 88172645463325252ULL;
  unsigned i;
  for (i = 0; i < N_SPREAD; ++i) {
    bits64 exponent;
    /* Each step uses the x left by the one before, so their order and shift counts fix the
       sequence. The type is unsigned, so bits shifted out at the top are simply dropped. */
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    /* The biased exponent runs from 983 to 1072, giving magnitudes from 2^-40 to just under 2^50.
       It never reaches 0 or 2047, so no zero, subnormal, infinity or NaN arises here. */
    exponent = 1023 - 40 + (x >> 20) % 90;
    /* The mask keeps the sign and the 52 fraction bits and clears the exponent field, which the
       new exponent then fills. The shift binds tighter than the or. */
    spread_doubles[i] = (x & 0x800fffffffffffffULL) | exponent << 52;
    /* The float takes its sign and fraction from the upper half of x. Its biased exponent runs
       from 107 to 151, so magnitudes go from 2^-20 to just under 2^25. */
    spread_floats[i] = (bits32)(x >> 32 & 0x807fffff) | (bits32)(127 - 20 + x % 45) << 23;
  }
}

/* Goes through the whole table twice, first with the 48 generated inputs and then with the 52
   fixed ones: 100 lines for each routine. */
static void doubles_of_one(void) {
  unsigned i, k;
  for (k = 0; k < COUNT(unaries); ++k)
    for (i = 0; i < N_SPREAD; ++i) {
      double r;
      /* Library routines never reset errno to zero, so without this an earlier failure would be
         reported against later calls too. */
      errno = 0;
      r = unaries[k].f(from64(spread_doubles[i]));
      printf("%s ", unaries[k].name);
      print64(spread_doubles[i]);
      printf(" = ");
      print64(to64(r));
      printf(" errno %d\n", errno);
    }
  for (k = 0; k < COUNT(unaries); ++k)
    for (i = 0; i < N_DOUBLES; ++i) {
      double r;
      errno = 0;
      r = unaries[k].f(from64(doubles[i]));
      printf("%s ", unaries[k].name);
      /* print64 is used for the input as well, so the two NaN inputs, which differ in sign, give
         lines that begin alike. */
      print64(doubles[i]);
      printf(" = ");
      print64(to64(r));
      printf(" errno %d\n", errno);
    }
}

static void doubles_of_two(void) {
  unsigned i, j, k;
  /* Both orders of a pair are covered, which matters for routines such as pow, atan2 and fmod,
     where swapping the operands changes the result. */
  for (k = 0; k < COUNT(binaries); ++k)
    for (i = 0; i < N_PAIR_DOUBLES; ++i)
      for (j = 0; j < N_PAIR_DOUBLES; ++j) {
        double r;
        errno = 0;
        r = binaries[k].f(from64(pair_doubles[i]), from64(pair_doubles[j]));
        printf("%s ", binaries[k].name);
        print64(pair_doubles[i]);
        printf(" ");
        print64(pair_doubles[j]);
        printf(" = ");
        print64(to64(r));
        printf(" errno %d\n", errno);
      }
}

/* The float counterpart of doubles_of_one, except that the input is printed as raw bits: a NaN
   operand keeps its pattern in the text and only a NaN result is reduced to nan. */
static void floats_of_one(void) {
  unsigned i, k;
  for (k = 0; k < COUNT(unaries_f); ++k)
    for (i = 0; i < N_SPREAD; ++i) {
      float r;
      errno = 0;
      r = unaries_f[k].f(from32(spread_floats[i]));
      printf("%s %08x = ", unaries_f[k].name, spread_floats[i]);
      print32(to32(r));
      printf(" errno %d\n", errno);
    }
  for (k = 0; k < COUNT(unaries_f); ++k)
    for (i = 0; i < N_FLOATS; ++i) {
      float r;
      errno = 0;
      r = unaries_f[k].f(from32(floats[i]));
      printf("%s %08x = ", unaries_f[k].name, floats[i]);
      print32(to32(r));
      printf(" errno %d\n", errno);
    }
}

static void floats_of_two(void) {
  unsigned i, j, k;
  for (k = 0; k < COUNT(binaries_f); ++k)
    for (i = 0; i < N_PAIR_FLOATS; ++i)
      for (j = 0; j < N_PAIR_FLOATS; ++j) {
        float r;
        errno = 0;
        r = binaries_f[k].f(from32(pair_floats[i]), from32(pair_floats[j]));
        printf("%s %08x %08x = ", binaries_f[k].name, pair_floats[i], pair_floats[j]);
        print32(to32(r));
        printf(" errno %d\n", errno);
      }
}

/* The routines with integer operands or results, or with results through pointers. */
static void mixed(void) {
  unsigned i, j;
  for (i = 0; i < N_DOUBLES; ++i) {
    double x = from64(doubles[i]), part;
    /* A recognisable start value: should frexp store no exponent, 12345 appears in the output
       instead of an indeterminate number. For 10.0 the result is 0.625 with exponent 4. */
    int e = 12345;
    double m = frexp(x, &e);
    printf("frexp ");
    print64(doubles[i]);
    printf(" = ");
    print64(to64(m));
    printf(" %d\n", e);
    /* Both parts carry the sign of x: -3.5 splits into -0.5 and -3.0. */
    m = modf(x, &part);
    printf("modf ");
    print64(doubles[i]);
    printf(" = ");
    print64(to64(m));
    printf(" ");
    print64(to64(part));
    printf("\n");
    errno = 0;
    e = ilogb(x);
    printf("ilogb ");
    print64(doubles[i]);
    printf(" = %d errno %d\n", e, errno);
    printf("finite ");
    print64(doubles[i]);
    /* The classification tests promise only a nonzero value for true, so comparing with 0 makes
       the output the same whichever value a build returns. */
    printf(" = %d fpclassify %d isnan %d isinf %d signbit %d\n", finite(x), fpclassify(x), isnan(x) != 0,
           isinf(x) != 0, signbit(x) != 0);
    /* The long results only of operands in range: out of range they are unspecified. */
    if (fabs(x) < 2147483647.0) {
      /* A NaN fails the comparison above and an infinity is too large, so neither gets here. The
         table's 1e10 is left out as well, since it does not fit a 32-bit long. */
      printf("lround ");
      print64(doubles[i]);
      printf(" = %ld lrint %ld llround %lld llrint %lld\n", lround(x), lrint(x), llround(x), llrint(x));
    }
    for (j = 0; j < N_EXPONENTS; ++j) {
      errno = 0;
      m = ldexp(x, exponents[j]);
      printf("ldexp ");
      print64(doubles[i]);
      printf(" %d = ", exponents[j]);
      print64(to64(m));
      /* Printed before scalbn and scalbln run, so this errno belongs to ldexp alone. With a binary
         radix all three do the same scaling, so their results can be compared along the line. */
      printf(" errno %d scalbn ", errno);
      print64(to64(scalbn(x, exponents[j])));
      printf(" scalbln ");
      print64(to64(scalbln(x, exponents[j])));
      printf("\n");
    }
    for (j = 0; j < 4; ++j) {
      /* Order -3 exercises the reflection for negative orders, under which an odd order changes
         the sign of the result for order 3. */
      static const int orders[] = {0, 1, 2, -3};
      printf("jn %d ", orders[j]);
      print64(doubles[i]);
      printf(" = ");
      print64(to64(jn(orders[j], x)));
      printf(" yn ");
      print64(to64(yn(orders[j], x)));
      printf("\n");
    }
  }
  for (i = 0; i < N_PAIR_DOUBLES; ++i)
    for (j = 0; j < N_PAIR_DOUBLES; ++j) {
      double x = from64(pair_doubles[i]), y = from64(pair_doubles[j]);
      int q = 12345;
      /* The quotient is rounded to nearest, ties to even: 2.5 by 1.0 takes quotient 2 and returns
         0.5. */
      double r = remquo(x, y, &q);
      printf("remquo ");
      print64(pair_doubles[i]);
      printf(" ");
      print64(pair_doubles[j]);
      printf(" = ");
      print64(to64(r));
      /* When the remainder is a NaN the stored quotient is unspecified, so 0 is printed to keep
         builds comparable. */
      printf(" %d fma ", isnan(r) ? 0 : q);
      print64(to64(fma(x, y, 0.5)));
      printf("\n");
    }
  for (i = 0; i < N_FLOATS; ++i) {
    float x = from32(floats[i]), part;
    int e = 12345;
    float m = frexpf(x, &e);
    printf("frexpf %08x = ", floats[i]);
    print32(to32(m));
    printf(" %d modff ", e);
    m = modff(x, &part);
    print32(to32(m));
    printf(" ");
    print32(to32(part));
    printf(" ilogbf %d finitef %d\n", ilogbf(x), finitef(x));
    /* This is the largest float below 2^31. The bound used for doubles, 2147483647, has no exact
       float and would round up to 2^31. */
    if (fabsf(x) < 2147483520.0f)
      printf("lroundf %08x = %ld lrintf %ld llroundf %lld llrintf %lld\n", floats[i], lroundf(x), lrintf(x),
             llroundf(x), llrintf(x));
    for (j = 0; j < N_EXPONENTS; ++j) {
      printf("ldexpf %08x %d = ", floats[i], exponents[j]);
      print32(to32(ldexpf(x, exponents[j])));
      printf(" scalbnf ");
      print32(to32(scalbnf(x, exponents[j])));
      printf("\n");
    }
  }
  {
    double s, c;
    float sf, cf;
    for (i = 0; i < N_DOUBLES; ++i) {
      sincos(from64(doubles[i]), &s, &c);
      printf("sincos ");
      print64(doubles[i]);
      printf(" = ");
      print64(to64(s));
      printf(" ");
      print64(to64(c));
      printf("\n");
    }
    for (i = 0; i < N_FLOATS; ++i) {
      sincosf(from32(floats[i]), &sf, &cf);
      printf("sincosf %08x = ", floats[i]);
      print32(to32(sf));
      printf(" ");
      print32(to32(cf));
      printf("\n");
    }
  }
  /* nan("") is the quiet NaN of the routine's own constant: its bits are exact. */
  printf("nan %08x%08x", (bits32)(to64(nan("")) >> 32), (bits32)to64(nan("")));
  /* Infinities pass the NaN test in print64 and print32, so their exact bits are shown as well. */
  printf(" nanf %08x infinity ", to32(nanf("")));
  print64(to64(infinity()));
  printf(" infinityf %08x\n", to32(infinityf()));
}

int main(void) {
  make_spread();
  doubles_of_one();
  doubles_of_two();
  floats_of_one();
  floats_of_two();
  mixed();
  return 0;
}
