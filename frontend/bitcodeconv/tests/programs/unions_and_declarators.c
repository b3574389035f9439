/* Unions and bit fields by value, declarators of function pointers, _Bool, constant division. */
int printf(const char *, ...);

union word { unsigned int u; struct { unsigned lo : 12, mid : 8, hi : 12; } f; unsigned char b[4]; };
struct bools { _Bool a : 1; _Bool b; unsigned char n : 3; };
struct with_union { char tag; union { short s; char c[3]; } v; };
typedef int (*unary)(int);
enum op { OP_NEG, OP_SQ, OP_INC, OP_COUNT };

static int neg(int x) { return -x; }
static int sq(int x) { return x * x; }
static int inc(int x) { return x + 1; }
/* Designators place each entry at its enum value, whatever the written order, so main can index by
   number and prints -5, 36 and 8. */
static const struct { enum op code; const char *name; unary fn; } op_table[OP_COUNT] = {
    [OP_SQ] = { OP_SQ, "sq", sq }, [OP_NEG] = { OP_NEG, "neg", neg }, [OP_INC] = { OP_INC, "inc", inc } };
static int (*pick(int k))(int) { return k ? sq : neg; }
/* Takes nothing and returns the address of pick, which in turn returns a routine: picker()(0)(7)
   calls neg and yields -7. */
static int (*(*picker(void))(int))(int) { return pick; }
static union word flip(union word w) { w.f.lo ^= 0xfff; w.f.hi++; return w; }
/* c[2] lies beyond the two bytes of s, so raising s afterwards leaves the copied tag intact. */
static struct with_union wrap(struct with_union x) { x.v.c[2] = x.tag; x.v.s += 1; return x; }
static inline int counted(void) { static int calls; return ++calls; }

int main(void) {
  union word w = { 0x12345678 }, r;
  struct bools b = { 0 };
  struct with_union wu = { 'k', { 0x4142 } }, wv;
  int i, x;
  long long ll;
  r = flip(w);
  printf("%x %x %x %x %x\n", r.u, r.f.lo, r.f.mid, r.f.hi, r.b[3]);
  /* Conversion to _Bool gives 1 for anything nonzero, even 0.25, whereas the three-bit n keeps 9
     modulo 8, which is 1. */
  b.a = 5; b.b = 0.25; b.n = 9;
  printf("%d %d %d %d %d\n", b.a, b.b, b.n, (_Bool)0.0, (_Bool)&b);
  b.a = !b.a; b.b += 1; b.b += 1;
  printf("%d %d %u\n", b.a, b.b, (unsigned)sizeof b);
  wv = wrap(wu);
  printf("%c %x %c %u\n", wv.tag, (unsigned)wv.v.s & 0xffff, wv.v.c[2], (unsigned)sizeof wv);
  for (i = 0; i < OP_COUNT; i++) printf("%s:%d ", op_table[i].name, op_table[i].fn(i + 5));
  printf("%d %d %d\n", pick(1)(7), picker()(0)(7), (*picker())(1)(-3));
  for (x = -20; x <= 20; x += 7)
    printf("%d,%d,%d,%d,%u,%u ", x / 7, x % 7, x / -3, x % -3, (unsigned)x / 16, (unsigned)x % 10);
  printf("\n");
  ll = -1000000000000LL;
  /* Division truncates toward zero while an arithmetic right shift rounds down, so the last two
     values are 15258789 and -15258790. */
  printf("%lld %lld %lld %lld\n", ll / 7, ll % 7, ll / -65536, ll >> 16);
  counted(); counted();
  printf("%d\n", counted());
  for (i = 0, x = 0; i < 20; i++) {
    switch (i % 5) {
    case 0: continue;
    case 1: x += 1;
    case 2: x += 10; break;
    /* For i = 3 and 8 continue skips x++; for 13 and 18 break reaches it. Over all twenty turns x
       ends at 4298. */
    case 3: if (i > 10) break; x += 100; continue;
    default: x += 1000;
    }
    x++;
  }
  printf("%d\n", x);
  {
    unsigned long long v = 0xf0f0f0f0f0f0f0f0ULL;
    int pop = 0, s;
    /* The mask turns the shift by 64 at s = 0, which would be undefined, into a shift by 0. */
    for (s = 0; s < 64; s += 9) printf("%llx ", (v << s) | (v >> ((64 - s) & 63)));
    /* Each turn clears the lowest set bit, so pop counts the set bits: 32. */
    while (v) { v &= v - 1; pop++; }
    printf("%d\n", pop);
  }
  {
    int a = -5; unsigned b2 = 3; short sh = -1; unsigned short ush = 1;
    /* a is converted to unsigned and becomes huge, so the comparison is false and m is 2. */
    long long m = a < b2 ? 1 : 2;
    printf("%lld %d %d %d\n", m, sh < ush, (a < 0 ? b2 : a) > 10, (int)(1 ? sh : ush));
    printf("%lld %llu\n", (long long)(1 ? -1 : 0u), (unsigned long long)(0 ? 1LL : -1));
  }
  return 0;
}
