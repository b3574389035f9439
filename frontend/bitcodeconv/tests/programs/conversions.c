/* Conversions between every pair of arithmetic kinds, pointer and integer casts, and the
   operators the other programs leave out: sizeof, unary plus, address and indirection,
   pointer compound assignments and comparisons, conditionals of pointers and structures,
   bit fields through pointers and in unions, structures returned through pointers to
   functions. */
int printf(const char *format, ...);

static unsigned checksum;
static void mix(long long v) { checksum = checksum * 33u + (unsigned)(v ^ (v >> 29)); }

struct pair { short a; long long b; };
struct bits { unsigned lo : 5; int mid : 11; unsigned hi : 16; };
union view { struct bits b; unsigned u; };

static struct pair make(int k) {
  struct pair p;
  p.a = (short)(k * 3);
  p.b = k * 34359738368LL;
  return p;
}

static struct pair (*maker)(int) = make;
static int table[4];
static struct pair held;

static int widths(signed char sc, unsigned char uc, short s, unsigned short us, int i, unsigned u,
                  long long ll, unsigned long long ull) {
  return (int)((unsigned)sc + uc + (unsigned)s + us + (unsigned)i + u + (unsigned)ll + (unsigned)ull);
}

int main(void) {
  signed char sc = -7;
  unsigned char uc = 250;
  short s = -1234;
  unsigned short us = 54321;
  int i = -100000;
  unsigned u = 3000000000u;
  long long ll = -123456789012LL;
  unsigned long long ull = 0xF000000000000001ULL;
  float f = -3.75f;
  double d = 1e12;
  _Bool b;
  int arr[6] = {1, 2, 3, 4, 5, 6};
  int *p = arr + 2, *q;
  char *cp;
  struct pair pa, pb;
  struct bits bf = {3, -5, 40000};
  struct bits *bp = &bf;
  union view v;

  /* Integer to integer, every width both ways. */
  mix((signed char)uc); mix((unsigned char)sc); mix((short)us); mix((unsigned short)s);
  mix((short)i); mix((unsigned short)i); mix((signed char)i); mix((int)u); mix((unsigned)i);
  mix((int)ll); mix((unsigned)ll); mix((long long)u); mix((long long)i); mix((unsigned long long)i);
  mix((long long)ull); mix((short)ull); mix((unsigned char)ll); mix((unsigned long long)sc);
  /* Integer and floating, both ways and at the edges of unsigned. */
  mix((long long)(float)sc); mix((long long)(double)uc); mix((long long)(float)us); mix((long long)(double)i);
  mix((long long)(double)u); mix((long long)(float)u); mix((long long)(double)ll); mix((long long)((double)ull / 4));
  mix((long long)((float)ull / 4)); mix((int)f); mix((unsigned)(f + 10)); mix((short)f); mix((signed char)f);
  mix((long long)d); mix((unsigned)(d / 1000)); mix((unsigned long long)(d * 1000)); mix((unsigned char)(f + 20));
  mix((unsigned long long)3.5e18); mix((unsigned)3.9e9f); mix((long long)(float)d);
  /* Floating to floating. */
  mix((long long)((double)f * 1e6)); mix((long long)((float)d / 1e3f)); mix((long long)((float)(d / 3) * 100));
  /* To _Bool from every kind. */
  b = sc; mix(b); b = (unsigned char)0; mix(b); b = ll; mix(b); b = 0.25; mix(b); b = f * 0; mix(b);
  b = p; mix(b); b = (int *)0; mix(b); b = ull >> 63; mix(b);
  /* Usual arithmetic conversions in mixed expressions. */
  mix(sc * us); mix(uc - 300); mix(s + u); mix(i < u); mix(ll < u); mix(u + ll); mix(ull > ll);
  mix((long long)(i * f)); mix((long long)(u * 0.5)); mix((long long)(ll + f)); mix(sc / 2 + uc % 7);
  mix(widths(sc, uc, s, us, i, u, ll, ull)); mix(widths(uc, sc, us, s, u, i, ull, ll));
  mix(widths(300, -1, 70000, -2, 4000000000u, -3, 1.5e10, -1));
  /* Pointers: casts, arithmetic, comparisons, compound assignments. */
  cp = (char *)p;
  mix(*(int *)(cp + sizeof(int))); mix((int)((unsigned)(cp + 8) - (unsigned)cp));
  q = p; q += 3; mix(*q); q -= 4; mix(*q); mix(q[2]); mix(p[-2]); mix(*&arr[5]); mix(-1[p + 1]);
  mix(q < p); mix(q >= p); mix(q == arr + 1); mix(p != 0); mix((int)(p - q)); mix(q - arr);
  mix(*(arr + 4) + *p++); mix(*--p); mix(sizeof arr + sizeof(struct pair) + sizeof ll + sizeof(char));
  mix(+i); mix(-+-i); mix(-u); mix(~ull >> 1); mix(!p); mix(&arr[4] - &arr[1]);
  q = i > 0 ? p : arr; mix(*q); q = i < 0 ? p : arr; mix(*q);
  /* The addresses of static objects cast to integers are integers in the arithmetic. */
  mix((unsigned)(us * 3 + (int)table) - (unsigned)table); mix(((long)table + 8) - (long)&table[2]);
  mix((long)table & 0); mix((unsigned)&held - (unsigned)(char *)&held + 1);
  /* Conditionals of structures and structures returned through a pointer to a function. */
  pa = maker(5); pb = make(-2);
  mix(pa.a); mix(pa.b >> 30); mix((i < 0 ? pa : pb).a); mix((i > 0 ? pa : pb).b);
  mix(maker(7).a + make(1).b);
  /* Bit fields through pointers, compound assignments, in unions. */
  bp->lo += 30; bp->mid -= 1100; bp->hi *= 3; mix(bf.lo); mix(bf.mid); mix(bf.hi);
  bp->mid = bp->lo++ - bp->hi; mix(bf.mid); mix(bf.lo); mix(--bp->hi); mix(bp->mid >> 2);
  v.u = 0xDEADBEEFu; mix(v.b.lo); mix(v.b.mid); mix(v.b.hi);
  v.b.mid = -1; mix((long long)v.u); v.b.hi ^= 0xFFFF; mix((long long)v.u);
  printf("checksum %u\n", checksum);
  printf("%d %d %u %u %.2f %d\n", pa.a, bf.mid, bf.hi, v.u, f, (int)sizeof(union view));
  return 0;
}
