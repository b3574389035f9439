/* Bit fields: signed and unsigned, wide, across unit boundaries, under pack pragmas. */
int printf(const char *, ...);
void *memset(void *, int, unsigned);

struct flags { unsigned a : 1; unsigned b : 3; signed c : 4; int d : 5; unsigned e : 19; };
struct wide { unsigned lo : 31; unsigned hi : 1; int s : 32; unsigned u : 32; };
struct across { unsigned char x : 5; unsigned y : 10; unsigned z : 20; short w : 9; };
struct shorty { short a : 3; unsigned short b : 13; char c : 2; unsigned char d : 7; };
/* The zero-width int field moves b to the next int boundary; the zero-width char field ends b's
   byte, so c gets its own. */
struct zero { int a : 3; int : 0; int b : 3; char : 0; char c; };
#pragma pack(1)
struct p1 { char c; unsigned a : 12; unsigned b : 12; unsigned d : 15; };
#pragma pack(2)
struct p2 { char c; int a : 17; short s; unsigned b : 20; };
#pragma pack()
struct ll { unsigned long long a : 40; unsigned long long b : 24; long long c : 33; };

int main(void) {
  struct flags f = { 1, 5, -3, -16, 0x7ffff };
  struct wide w;
  struct across x;
  struct shorty s;
  struct zero z = { -1, 2, 'q' };
  struct p1 p;
  struct p2 q;
  struct ll l;
  int i;
  /* x and p are dumped byte by byte at the end, so their padding bits need a known value before
     the fields are stored. */
  memset(&x, 0, sizeof x);
  memset(&p, 0, sizeof p);
  printf("%u %u %d %d %u %u\n", f.a, f.b, f.c, f.d, f.e, (unsigned)sizeof f);
  /* Results are cut to the field width: b is 10 & 7 = 2, c goes from -9 to 7, d from -48 to -16,
     and e wraps to 0. */
  f.b += 5; f.c -= 6; f.d = f.d * 3; f.e++; f.a ^= 1;
  printf("%u %u %d %d %u\n", f.a, f.b, f.c, f.d, f.e);
  w.lo = 0x7fffffff; w.hi = 1; w.s = -2147483647 - 1; w.u = 0xffffffffu;
  /* The carry out of lo is lost: lo becomes 0 and hi, the neighbouring top bit, must stay 1. */
  w.lo += 1; w.s += 1;
  printf("%u %u %d %u %u\n", w.lo, w.hi, w.s, w.u, (unsigned)sizeof w);
  x.x = 31; x.y = 1023; x.z = 0xfffff; x.w = -256;
  /* x and y wrap to 0 and 1, and w, whose 9 signed bits end at -256, wraps to 255. */
  x.x++; x.y += 2; x.z ^= 0x12345; x.w--;
  printf("%u %u %u %d %u\n", x.x, x.y, x.z, x.w, (unsigned)sizeof x);
  s.a = 3; s.b = 8191; s.c = 1; s.d = 127;
  /* s.a wraps from 3 to -4 before it is used, so s.b becomes 8191 - 4 = 8187. */
  s.a += 1; s.c += 1; s.d *= 2; s.b = s.b + s.a;
  printf("%d %u %d %u %u\n", s.a, s.b, s.c, s.d, (unsigned)sizeof s);
  printf("%d %d %c %u\n", z.a, z.b, z.c, (unsigned)sizeof z);
  p.c = 9; p.a = 0xabc; p.b = 0xdef; p.d = 0x7fff;
  /* 0xabc + 0xdef is 0x18ab, and 12 bits keep 0x8ab. */
  p.a = p.a + p.b;
  printf("%d %x %x %x %u\n", p.c, p.a, p.b, p.d, (unsigned)sizeof p);
  q.c = 1; q.a = -65536; q.s = 300; q.b = 0xfffff;
  /* -65536 is the lowest 17-bit value, so subtracting 1 gives 65535. */
  q.a -= 1; q.b += 2;
  printf("%d %d %d %x %u\n", q.c, q.a, q.s, q.b, (unsigned)sizeof q);
  l.a = 0xffffffffffULL; l.b = 0xabcdef; l.c = -4294967296LL;
  /* a wraps at 40 bits to 1, c at 33 bits to 4294967295, and the shift pushes the top digit out of
     b, leaving 0xbcdef0. */
  l.a += 2; l.c -= 1; l.b <<= 4;
  printf("%llx %llx %lld %u\n", (unsigned long long)l.a, (unsigned long long)l.b, (long long)l.c, (unsigned)sizeof l);
  {
    unsigned char *b = (unsigned char *)&x;
    for (i = 0; i < (int)sizeof x; i++) printf("%02x", b[i]);
    b = (unsigned char *)&p;
    printf(" ");
    for (i = 0; i < (int)sizeof p; i++) printf("%02x", b[i]);
    printf("\n");
  }
  return 0;
}
