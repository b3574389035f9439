/* Expressions: side effects in compound assignments, promotions, struct values in expressions. */
int printf(const char *, ...);

struct v2 { int x, y; };
struct fv { float a; float b; };
struct dl { double d; long long l; };
union pun { float f; unsigned u; unsigned char c[4]; struct { unsigned short lo, hi; } h; };
/* GREEN follows RED and is -1. */
enum color { RED = -2, GREEN, BLUE = 0x7fffffff };
typedef struct v2 (*maker)(int);

static struct v2 mkv(int a) { struct v2 r = { a, -a }; return r; }
static struct fv mkf(float a) { struct fv r = { a, a / 4 }; return r; }
static struct dl mkd(int a) { struct dl r = { a * 0.5, (long long)a << 33 }; return r; }
static float halve(float f) { return f / 2; }
/* The cast applies to the first factor, and the product groups from the left, so each
   multiplication is done in 64 bits: 1000 gives 1000000000000. */
static long long ll_of(int a) { return (long long)a * a * a * a; }
static const maker makers[2] = { mkv, 0 };
static int counter;
static int *next(int *p) { counter++; return p + 1; }
/* depth is shared by the nested calls and is back at its old value when an inner call returns, so
   the addition sees this call's own level. rec(5) sums 5 + 4 + 3 + 2 + 1 = 15. */
static int rec(int n) { static int depth; int r; depth++; r = n ? rec(n - 1) + depth : 0; depth--; return r; }

int main(void) {
  int a[6] = { 1, 2, 3, 4, 5, 6 }, i = 0, *p = a;
  unsigned short us = 65535;
  unsigned char uc = 200;
  signed char sc = -100;
  char c = (char)0x80;
  struct v2 v, w;
  union pun u;
  /* pa views the six ints as two rows of three, so pa[1][0] is a[3] and pa[1][2] is a[5]. */
  int (*pa)[3] = (int (*)[3])a;
  /* a[0] becomes 11 and i 1, then a[1] becomes 2 * 11 = 22. The separate statements fix the order
     of these steps. */
  a[i++] += 10; a[i] *= a[i - 1]; i++;
  *p++ |= 0x100; *++p ^= 3;
  *next(p) += 7;
  printf("%d %d %d %d %d %d %d %d\n", a[0], a[1], a[2], a[3], a[4], a[5], i, counter);
  printf("%d %u %d %d %d\n", us * us, (unsigned)(us * us), uc + uc, (unsigned char)~uc, sc * 3);
  printf("%d %d %d %d %d\n", c, c >> 2, (unsigned char)c >> 2, uc << 24 < 0, (sc & 0xff) == 156);
  printf("%d %d %d\n", (int)sizeof(us + us), (int)sizeof(c, 1LL), (int)sizeof(enum color));
  printf("%d %d %d %d\n", RED, GREEN, BLUE, GREEN < RED);
  v = w = mkv(3);
  /* Only x changes, to 3 + (-4) = -1; w keeps its own copy with x = 3. */
  v.x += mkv(4).y;
  printf("%d %d %d %d %d\n", v.x, v.y, w.x, makers[0](9).y, (i > 1 ? mkv(5) : w).x);
  printf("%.3f %.3f %.3f %lld\n", mkf(3).b, halve(mkf(2).a), mkd(7).d, mkd(-3).l);
  printf("%lld %lld\n", ll_of(1000), ll_of(-70000) / ll_of(3));
  u.f = -1.5f;
  printf("%x %x %d %x\n", u.u, u.h.hi, u.c[3], u.h.lo);
  /* This is the bit pattern of positive infinity, so the comparison below holds. */
  u.u = 0x7f800000;
  printf("%f %d\n", u.f, u.f > 1e38f);
  printf("%d %d %d\n", pa[1][0], (int)(&pa[1][2] - &a[0]), (int)(sizeof *pa));
  printf("%d %d\n", rec(5), (i = 3, i + 4));
  {
    int x = 5, y = 0;
    y = x++ + 1; ++x;
    x = x - 1 - --x;
    { int z = (x = 7) && (y = 0) || (y = 9); printf("%d %d %d\n", y, x, z); }
  }
  {
    long long m = -7;
    unsigned int uu = 5;
    /* m is 64 bits wide, so uu converts to it and -7 < 5 is true. -1 is an int and converts to
       unsigned instead, becoming 4294967295, so the second comparison is false. */
    printf("%d %d %lld %lld\n", m < uu, -1 < uu, m / uu, m % (long long)uu);
    printf("%u %d\n", -7 / uu, (int)(-7 % (int)uu));
  }
  return 0;
}
