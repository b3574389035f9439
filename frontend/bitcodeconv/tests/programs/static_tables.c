/* Static bit-field tables, self-referring initializers, exact-size strings, odd structs through varargs. */
#include <stdarg.h>
int printf(const char *, ...);
int memcmp(const void *, const void *, unsigned long);

/* The widths add up to 32 bits, so the fields can fill one unsigned exactly; those of reg below
   add up to 64. */
struct flags { unsigned a : 1; unsigned b : 3; signed c : 4; int d : 5; unsigned e : 19; };
struct reg { unsigned long long lo : 20, mid : 30, hi : 14; };
struct node { struct node *next; const char *name; int v; };
#pragma pack(1)
/* Packing removes the padding: s3 takes 3 bytes and s7 takes 7, with their short members at odd
   offsets. */
struct s3 { char a; short b; };
struct s7 { int a; char b; short c; };
#pragma pack()
struct s5 { char c[5]; };

static struct flags fl = { .e = 5, .c = -1, .a = 1 };
/* The [3] designator sets the length to four; element 2 is named nowhere and is all zero. */
static const struct flags table[] = { { 1, 2, 3, 4, 5 }, { .d = -7 }, [3] = { .b = 7, .e = 0x7ffff } };
static const struct reg regs[2] = { { 0xfffff, 0x3fffffff, 0x3fff }, { .mid = 12345 } };
static struct node n3 = { 0, "three", 3 }, n2 = { &n3, "two", 2 }, n1 = { &n2, "one", 1 };
static struct node self = { &self, "self", 0 };
/* "abcd" fills its row with no terminator, so rows must be printed with a precision of 4. */
static char tab[][4] = { "ab", "abc", "abcd" };
static const char embedded[] = "a\0b\0";
static const char escapes[] = "\x41\101\7\x7f\377";

/* Each of the n rounds fetches an s3, an s7 and an s5, so callers must pass complete triples in
   that order. */
static int take(int n, ...) {
  va_list ap;
  int t = 0, i;
  va_start(ap, n);
  for (i = 0; i < n; i++) {
    struct s3 a = va_arg(ap, struct s3);
    struct s7 b = va_arg(ap, struct s7);
    struct s5 c = va_arg(ap, struct s5);
    t += a.a + a.b + b.a + b.b + b.c + c.c[0] + c.c[4];
  }
  va_end(ap);
  return t;
}
/* Both structures are built before the choice. For k = -4 the result is y, whose a is 4. */
static struct s7 pick7(int k) { struct s7 x = { k, (char)k, (short)-k }, y = { -k, 0, 0 }; return k > 0 ? x : y; }

int main(void) {
  struct node *p;
  struct s3 a = { 1, 1000 };
  struct s7 b = { 100000, 2, -3 };
  struct s5 c = { "vwxyz" };
  volatile struct flags vf = { 0 };
  unsigned char uc;
  int i, count = 0;
  printf("%u %u %d %d %u\n", fl.a, fl.b, fl.c, fl.d, fl.e);
  for (i = 0; i < 4; i++) printf("%u,%u,%d,%d,%u ", table[i].a, table[i].b, table[i].c, table[i].d, table[i].e);
  printf("%u\n", (unsigned)(sizeof table / sizeof table[0]));
  printf("%llx %llx %llx %llx\n", (unsigned long long)regs[0].lo, (unsigned long long)regs[0].mid,
         (unsigned long long)regs[0].hi, (unsigned long long)regs[1].mid);
  for (p = &n1; p; p = p->next) printf("%s=%d ", p->name, p->v);
  printf("%s %d\n", self.next->next->name, self.next == &self);
  printf("%.4s|%.4s|%.4s %u %u %u\n", tab[0], tab[1], tab[2], (unsigned)sizeof tab, (unsigned)sizeof embedded,
         (unsigned)sizeof escapes);
  for (i = 0; i < (int)sizeof escapes; i++) printf("%d ", escapes[i]);
  printf("%d %d\n", embedded[2], 'ab');
  printf("%d %d\n", take(2, a, b, c, a, pick7(5), c), pick7(-4).a + pick7(3).c);
  /* Each field wraps at its own width: b gains 120 in total and ends at 0 modulo 8, e gains 780000
     and ends at 255712 modulo 2 to the 19th. */
  for (i = 0; i < 40; i++) { vf.b += 3; vf.c -= 1; vf.e += i * 1000; vf.d ^= i; }
  printf("%u %d %u %d\n", vf.b, vf.c, vf.e, vf.d);
  /* uc wraps from 255 to 0, so the loop runs ten times: 250 to 255, then 0 to 3. */
  for (uc = 250; uc != 4; uc++) count++;
  printf("%d\n", count);
  {
    struct s7 x = pick7(9), y = pick7(9);
    /* Comparing raw bytes is valid because the packed s7 has no padding. */
    printf("%d %d\n", memcmp(&x, &y, sizeof x) == 0, (int)sizeof(struct s7));
  }
  return 0;
}
