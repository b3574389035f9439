/* Every arithmetic, bitwise, comparison and logical operator on each integer width, floating
   operators, conversions between them, increments and compound assignments. */
int printf(const char *format, ...);

static unsigned checksum;
/* Folds the upper half into the lower so that both halves of a 64-bit value count: -3 becomes 2.
   Multiplying the running sum by 31 makes the order of calls matter, and unsigned arithmetic lets
   it wrap. */
static void mix(long long v) { checksum = checksum * 31u + (unsigned)(v ^ (v >> 32)); }

int main(void) {
  int i = 7, j = -3, k;
  unsigned u = 4000000000u, v = 3;
  signed char sc = -100;
  unsigned char uc = 200;
  short s = -30000;
  unsigned short us = 60000;
  long l = 123456789;
  long long ll = -9000000000000LL;
  unsigned long long ull = 18000000000000000000ULL;
  float f = 1.5f;
  double d = -2.25;

  /* Division truncates toward zero: 7 / -3 is -2 and the remainder is 1. */
  mix(i + j); mix(i - j); mix(i * j); mix(i / j); mix(i % j); mix(-i); mix(~i);
  mix(u + v); mix(u - v); mix(u * v); mix(u / v); mix(u % v); mix(u >> 3); mix(u << 2);
  mix(j >> 1); mix((unsigned)j << 3); mix(i & j); mix(i | j); mix(i ^ j);
  /* Narrow operands are promoted to int first, so sc * uc is -20000 rather than a wrapped byte. */
  mix(sc + uc); mix(sc * uc); mix(s + us); mix(s / 7); mix(us % 1000);
  mix(l * 3); mix(ll / 7); mix(ll % 1000); mix(ll >> 5); mix((long long)(ull >> 7));
  mix(ull / 3u); mix((long long)(ull % 1000003u));
  mix(i == j); mix(i != j); mix(i < j); mix(i > j); mix(i <= 7); mix(i >= 8);
  mix(u > (unsigned)i); mix(j < 0); mix(sc < uc); mix(ll < 0); mix(ull > 1);
  mix(!i); mix(!0); mix(i && j); mix(i && 0); mix(0 || j); mix(i || 0);
  mix(i > 3 ? 10 : 20); mix(i < 3 ? 10 : 20);
  /* The comma operators sequence the side effects: i is 8 and j is -4 before the sum, giving k =
     4. */
  k = (i++, j--, i + j); mix(k); mix(i); mix(j);
  k = i++ + j; mix(k); mix(i);
  k = ++i * 2; mix(k); k = --j; mix(k); k = j--; mix(k); mix(j);
  /* The steps run 105, 102, 714, 178, 7, 112, 56, 56, 0x139 and finally 0x16c, so one wrong
     operator changes the value mixed below. */
  k = 100; k += 5; k -= 3; k *= 7; k /= 4; k %= 9; k <<= 4; k >>= 1; k &= 0x3c; k |= 0x101; k ^= 0x55;
  mix(k);
  /* Each result is computed as int and then narrowed on the store: uc becomes 300 - 256 = 44, us
     54464 and s 30536. */
  sc += 100; mix(sc); uc += 100; mix(uc); us *= 2; mix(us); s -= 5000; mix(s);
  uc = 255; uc++; mix(uc); sc = 127; sc++; mix(sc);
  ll += 0x123456789LL; mix(ll); ull -= 1; mix((long long)ull); ll >>= 3; mix(ll);
  mix((int)(f * 4)); mix((int)(d * 100)); mix((int)(f + d)); mix((int)(f / 0.25f));
  mix((long long)(d * -1e9)); mix(f < d); mix(f > d); mix(d == -2.25); mix(f != 1.5f);
  f += 2; mix((int)(f * 10)); d *= -3; mix((int)d); d /= 2; mix((int)(d * 8)); f -= 0.5f; mix((int)f);
  f++; mix((int)f); d--; mix((int)(d * 4));
  mix((int)(unsigned char)300); mix((signed char)200); mix((short)70000); mix((unsigned short)-1);
  /* Conversion to integer drops the fraction, so -3.99 gives -3; float has 24 bits of precision,
     so 16777217 becomes 16777216. */
  mix((int)3.99); mix((int)-3.99); mix((unsigned)(double)3000000000u); mix((long long)(float)16777217);
  mix((int)(1e10 > 1)); mix((int)(char)-1);
  d = i; mix((int)(d * 3)); f = ll; mix((long long)f / 1000); d = u; mix((long long)d);
  d = ull; mix((long long)(d / 1e6));
  printf("checksum %u\n", checksum);
  printf("%d %u %d %u %ld %lld %llu\n", i, u, sc, uc, l, ll, ull);
  printf("%.3f %.3f\n", f, d);
  return 0;
}
