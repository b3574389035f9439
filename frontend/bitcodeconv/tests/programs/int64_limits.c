/* 64-bit arithmetic at its edges and floating conversions at the limits. */
int printf(const char *, ...);

/* The last element multiplies two primes just above 10^9 at compile time; the product, about
   1.0e18, still fits in 63 bits. */
static volatile long long vll[] = { 0x7fffffffffffffffLL, -0x7fffffffffffffffLL - 1, -1, 1, 3, -3, 7,
                                    0x100000000LL, -0x100000001LL, 1000000007LL * 1000000009LL };
static volatile unsigned long long vull[] = { 0xffffffffffffffffULL, 0x8000000000000000ULL, 1, 3,
                                              0xffffffffULL, 0x100000000ULL, 12345678901234567ULL };
/* Counts on both sides of 32: a 64-bit shift made from two 32-bit halves meets a zero count, a
   count of exactly one half, and counts beyond it. All stay below 64, the bound for a defined
   shift. */
static volatile int sh[] = { 0, 1, 31, 32, 33, 63 };

int main(void) {
  int i, j;
  unsigned k;
  for (i = 0; i < 10; i++)
    for (j = 0; j < 10; j++) {
      long long a = vll[i], b = vll[j];
      /* The minimum divided by -1 would be 2^63, one above the largest long long, so that pair
         (vll[1] by vll[2]) must be skipped for / and % alike. */
      if (b == 0 || (b == -1 && a == -0x7fffffffffffffffLL - 1)) continue;
      printf("%lld %lld|", a / b, a % b);
    }
  printf("\n");
  for (i = 0; i < 7; i++)
    for (j = 0; j < 7; j++) {
      unsigned long long a = vull[i], b = vull[j];
      /* The product is kept modulo 2^64: the maximum times itself gives 1, and 2^63 times 2^32
         gives 0. */
      printf("%llu %llu %llu|", a / b, a % b, a * b);
    }
  printf("\n");
  for (i = 0; i < 6; i++) {
    int s = sh[i];
    /* The unsigned shift brings in zeros and the signed one copies the sign: for s = 63, vull[0]
       >> s is 1 but vll[1] >> s prints as ffffffffffffffff. */
    printf("%llx %llx %llx %llx|", vull[0] >> s, vull[6] << s, (unsigned long long)(vll[1] >> s),
           (unsigned long long)(vll[2] << s));
  }
  printf("\n");
  {
    unsigned int u = 0xffffffffu; int x = 0x7fffffff;
    unsigned long long w = 0;
    printf("%u %u %u %d\n", u + 1, u * u, 0u - 5u, (int)((unsigned)x + 1u == 0x80000000u));
    w -= 1; printf("%llu %llu\n", w, w + 2);
    printf("%d %d %u\n", 1 << 31 >> 31, -1 >> 31, 1u << 31 >> 31);
    printf("%lld %lld\n", (long long)(int)0x80000000u * 2, (long long)0xffffffffu * 0xffffffffu);
  }
  {
    /* 16777217 is 2^24 + 1, half way between two floats, and is stored as the even neighbour
       16777216. 4294967040 is the largest float below 2^32, so all six elements fit unsigned int. */
    volatile float f[] = { 0.0f, 1.5f, 2147483648.0f, 3000000000.0f, 4294967040.0f, 16777217.0f };
    volatile double d[] = { 0.0, -1.5, 9.2233720368547748e18 / 2, -9.2233720368547758e18,
                            9.2233720368547748e18 * 0.999, 4294967295.0, 18446744073709549568.0 };
    for (k = 0; k < 6; k++) printf("%u ", (unsigned)f[k]);
    printf("\n");
    for (k = 0; k < 6; k++) printf("%llu ", (unsigned long long)f[k]);
    printf("\n");
    /* Stops before d[5]: the last two elements are converted to unsigned types below, and d[6],
       which is 2^64 - 2048, is too large for long long. */
    for (k = 0; k < 5; k++) printf("%lld ", (long long)d[k]);
    printf("%u %llu\n", (unsigned)d[5], (unsigned long long)d[6]);
    /* A double has 53 significant bits, so the two maxima round up, to 2^64 and 2^63, while the
       powers of two convert exactly. */
    printf("%.1f %.1f %.1f %.1f\n", (double)vull[0], (double)vull[1], (double)vll[0], (double)vll[1]);
    printf("%.1f %.1f %.9g\n", (float)vull[0], (float)vull[6], (float)vll[9]);
    printf("%.1f %.1f\n", (double)(unsigned)0xffffffffu, (float)0x80000001u);
    printf("%d %d %d\n", (int)-2147483648.0, (int)2147483647.0, (int)-0.99);
  }
  return 0;
}
