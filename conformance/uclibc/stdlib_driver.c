/* uClibc's stdlib conversions: strtol, strtoul, strtoll, strtoull and strtoimax over
   bases and texts (with errno and the end), strtod, strtof and atof (decimal and
   hexadecimal, overflow and underflow), atol, atoll, qsort, qsort_r and bsearch, a64l and
   l64a, div, ldiv, lldiv, the rand48 family and the BSD random generator. Doubles print as their
   bits and in %.17g. */
#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs tables of texts and numbers through the conversion, sorting, division and random routines
   and prints what they return. Integer texts are crossed with the table of bases, while floating
   texts go through strtod, strtof and atof and print by way of print_double. The later blocks of
   main are independent of the tables but not free in their own order: bsearch needs the array
   qsort has sorted, and the random generators keep hidden state that each call advances. */
static const char *const integers[] = {
    "0",
    "42",
    "-42",
    "+7",
    "  \t12",
    "0x1f",
    "0X1F",
    "017",
    "08",
    "z",
    "Z9",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "-1",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "18446744073709551615",
    "18446744073709551616",
    "0x",
    "-0x10",
    "123abc",
    "",
    "-",
    "  +",
    "1e5",
    "0b101",
    "777777777777777777777777",
};
/* Base 0 picks 8, 10 or 16 from the prefix; 1 and 37 lie just outside the valid range of 2 to 36. */
static const int bases[] = {0, 10, 16, 8, 2, 36, 1, 37};
/* Many entries sit on a rounding edge. 2.4e-324 is under half the smallest denormal, about
   4.9e-324, and so rounds to zero; 3.5e38 fits a double but overflows a float. */
static const char *const reals[] = {
    "0",
    "-0",
    "1",
    "3.14159265358979323846",
    "1e308",
    "1.8e308",
    "-1e309",
    "4.9e-324",
    "2.4e-324",
    "1e-400",
    "2.2250738585072014e-308",
    "0x1p-1074",
    "0x1.fffffffffffffp1023",
    "0x1.8p1",
    "0X.8P+2",
    "0x",
    "inf",
    "-Infinity",
    "nan",
    "NAN(123)",
    ".5",
    "5.",
    ".",
    "e5",
    "1e",
    "1e+",
    "  -12.5e-1x",
    "123456789012345678901234567890",
    "0.000000000000000000000000000001",
    "3.4028235e38",
    "3.5e38",
    "1.17549435e-38",
    "1e-46",
    "0x1p-149",
    "1,5",
};

/* The bits tell -0 from 0 and show the last place. A NaN, the one value unequal to itself, prints
   as a bare word, so its sign and payload do not reach the output. */
static void print_double(double d) {
  unsigned long long bits;
  memcpy(&bits, &d, sizeof bits);
  if (d != d)
    printf("nan");
  else
    printf("%016llx %.17g", bits, d);
}

/* A plain x - y would overflow for the sorted array, which holds both the largest and the smallest
   int. */
static int compare_int(const void *a, const void *b) {
  int x = *(const int *)a, y = *(const int *)b;
  return (x > y) - (x < y);
}
/* Elements are indices into the key table passed as arg, so they must stay within that table. */
static int compare_by_key(const void *a, const void *b, void *arg) {
  const int *key = arg;
  int x = key[*(const int *)a], y = key[*(const int *)b];
  return (x > y) - (x < y);
}
struct pair {
  int key;
  char name[6];
};
/* The key takes no part in the order; printed beside the name, it shows that the whole element
   moved. */
static int compare_pair(const void *a, const void *b) {
  return strcmp(((const struct pair *)a)->name, ((const struct pair *)b)->name);
}

int main(void) {
  unsigned i, k;
  for (i = 0; i < sizeof integers / sizeof integers[0]; i++) {
    const char *s = integers[i];
    printf("\"%s\":", s);
    for (k = 0; k < sizeof bases / sizeof bases[0]; k++) {
      char *end;
      long l;
      unsigned long ul;
      long long ll;
      unsigned long long ull;
      /* A successful conversion leaves errno alone, so without this reset an earlier range error
         would show up in later rows. */
      errno = 0;
      /* The result is stored first because printf's arguments have no fixed evaluation order, and
         errno and end must be read after the call. "0x1f" gives 31 with end at 4 in base 0, but 0
         with end at 1 in base 10. */
      l = strtol(s, &end, bases[k]);
      printf(" b%d [%ld %d %d", bases[k], l, errno, (int)(end - s));
      errno = 0;
      ul = strtoul(s, &end, bases[k]);
      printf(" %lu %d %d", ul, errno, (int)(end - s));
      errno = 0;
      ll = strtoll(s, &end, bases[k]);
      printf(" %lld %d %d", ll, errno, (int)(end - s));
      errno = 0;
      ull = strtoull(s, &end, bases[k]);
      printf(" %llu %d %d]", ull, errno, (int)(end - s));
    }
    {
      long long m;
      errno = 0;
      m = (long long)strtoimax(s, NULL, 0);
      printf(" imax %lld %d", m, errno);
    }
    printf(" atol %ld atoll %lld\n", atol(s), atoll(s));
  }
  for (i = 0; i < sizeof reals / sizeof reals[0]; i++) {
    const char *s = reals[i];
    char *end;
    double d;
    float f;
    errno = 0;
    d = strtod(s, &end);
    printf("strtod \"%s\": ", s);
    print_double(d);
    printf(" %d %d", errno, (int)(end - s));
    errno = 0;
    f = strtof(s, &end);
    printf(" strtof ");
    /* Widening to double is exact, so this shows the float's own value: 3.1415927410125732 for the
       digits of pi. */
    print_double(f);
    printf(" %d %d atof ", errno, (int)(end - s));
    print_double(atof(s));
    printf("\n");
  }
  {
    int values[] = {5,  -3, 9, 0, 5, 2147483647, -2147483647 - 1, 7, 7, 1, -1, 100,
                    42, 3,  8, 6, 4, 2};
    int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int keys[] = {30, 10, 50, 20, 40, 0, 90, 70, 60, 80};
    struct pair pairs[] = {{1, "pear"}, {2, "apple"}, {3, "fig"},
                           {4, "kiwi"}, {5, "date"},  {6, "lime"}};
    unsigned n = sizeof values / sizeof values[0];
    int probe;
    qsort(values, n, sizeof values[0], compare_int);
    printf("qsort:");
    for (i = 0; i < n; i++)
      printf(" %d", values[i]);
    printf("\n");
    /* The probes are -2, 1, 4 and 7. -2 is absent and prints -1, 1 is at index 4, and 7 occurs
       twice, so index 11 or 12 would be a correct answer. */
    for (probe = -2; probe <= 9; probe += 3) {
      const int *at = bsearch(&probe, values, n, sizeof values[0], compare_int);
      printf("bsearch %d: %d\n", probe, at ? (int)(at - values) : -1);
    }
    qsort_r(order, 10, sizeof order[0], compare_by_key, (void *)keys);
    printf("qsort_r:");
    for (i = 0; i < 10; i++)
      printf(" %d", order[i]);
    qsort(pairs, 6, sizeof pairs[0], compare_pair);
    printf("\nqsort pairs:");
    for (i = 0; i < 6; i++)
      printf(" %d %s", pairs[i].key, pairs[i].name);
    qsort(values, 1, sizeof values[0], compare_int);
    qsort(values, 0, sizeof values[0], compare_int);
    printf("\n");
  }
  {
    static const long numbers[] = {0, 1, 63, 64, 4095, 123456789, 2147483647, -1, -2147483647 - 1};
    static const char *const texts[] = {"", ".", "/", "z", "zzzzzz", "zzzzzzz", "1/", "a.b", "!"};
    for (i = 0; i < sizeof numbers / sizeof numbers[0]; i++) {
      /* The text may live in a static buffer that the next l64a call overwrites, so it is used up
         within this round. */
      char *t = l64a(numbers[i]);
      printf("l64a %ld: \"%s\" a64l %ld\n", numbers[i], t, a64l(t));
    }
    for (i = 0; i < sizeof texts / sizeof texts[0]; i++)
      printf("a64l \"%s\": %ld\n", texts[i], a64l(texts[i]));
  }
  {
    static const int nums[][2] = {{7, 2}, {-7, 2},         {7, -2},          {-7, -2},
                                  {0, 5}, {2147483647, 1}, {-2147483647, 10}};
    for (i = 0; i < sizeof nums / sizeof nums[0]; i++) {
      div_t d = div(nums[i][0], nums[i][1]);
      ldiv_t l = ldiv(nums[i][0], nums[i][1]);
      /* The factor pushes most numerators past 32 bits, as 7 becomes 7000000049, yet the largest
         product, about 2.1e18, still fits a long long. */
      lldiv_t ll = lldiv((long long)nums[i][0] * 1000000007LL, nums[i][1]);
      printf("div %d %d: %d %d %ld %ld %lld %lld\n", nums[i][0], nums[i][1], d.quot, d.rem, l.quot,
             l.rem, ll.quot, ll.rem);
    }
  }
  {
    unsigned short xsubi[3] = {1, 2, 3};
    unsigned short seed[3] = {0x1234, 0x5678, 0x9abc};
    unsigned short params[7] = {1, 2, 3, 0xe66d, 0xdeec, 0x5, 0xb};
    unsigned short *old;
    struct drand48_data data;
    double d;
    long l;
    srand48(12345);
    printf("rand48:");
    for (i = 0; i < 3; i++) {
      printf(" ");
      print_double(drand48());
      /* lrand48 and mrand48 advance the same state, so calling both inside one printf would leave
         their order open. */
      l = lrand48();
      printf(" %ld %ld", l, mrand48());
    }
    printf("\n  x:");
    for (i = 0; i < 3; i++) {
      printf(" ");
      print_double(erand48(xsubi));
      l = nrand48(xsubi);
      printf(" %ld %ld", l, jrand48(xsubi));
    }
    /* seed48 returns the state it replaces, low word first. */
    old = seed48(seed);
    printf("\n  seed48 %04x %04x %04x: %ld", old[0], old[1], old[2], lrand48());
    lcong48(params);
    l = lrand48();
    printf(" lcong48 %ld %ld\n", l, mrand48());
    srand48_r(99, &data);
    drand48_r(&data, &d);
    lrand48_r(&data, &l);
    printf("  _r ");
    print_double(d);
    printf(" %ld\n", l);
  }
  {
    /* The BSD random generator: its default state, states of each size initstate takes,
       setstate back and forth, and the _r forms. */
    static char small[8], state32[32], state64[64], state128[128], state256[256];
    /* initstate keeps using the array it is given, so these are static and outlive the block. */
    static char *const states[] = {small, state32, state64, state128, state256};
    static const size_t lengths[] = {8, 32, 64, 128, 256};
    struct random_data data;
    static char rstate[64];
    int32_t r;
    char *old;
    printf("random:");
    for (i = 0; i < 4; i++)
      printf(" %ld", random());
    /* An unseeded generator behaves as if seeded with 1, so the next value repeats the first one
       printed above. */
    srandom(1);
    printf(" | %ld", random());
    srandom(42);
    printf(" %ld\n", random());
    for (k = 0; k < 5; k++) {
      old = initstate(7 + k, states[k], lengths[k]);
      printf("initstate %u:", (unsigned)lengths[k]);
      for (i = 0; i < 3; i++)
        printf(" %ld", random());
      printf("%s\n", old ? "" : " (null)");
    }
    /* Switching back resumes a sequence where it stopped: three values were drawn from this state,
       so its fourth comes next. */
    setstate(state64);
    printf("setstate 64: %ld", random());
    setstate(state256);
    printf(" 256: %ld\n", random());
    /* initstate_r looks at the state pointer already in data, which must be null on first use. */
    memset(&data, 0, sizeof data);
    printf("initstate_r %d", initstate_r(99, rstate, sizeof rstate, &data));
    for (i = 0; i < 3; i++) {
      random_r(&data, &r);
      printf(" %ld", (long)r);
    }
    srandom_r(5, &data);
    random_r(&data, &r);
    printf(" | %ld\n", (long)r);
  }
  return 0;
}
