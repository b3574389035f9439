/* Structures of odd sizes passed and returned by value, packed and natural. */
int printf(const char *, ...);

struct s3 { char a, b, c; };
struct s5 { char a[5]; };
struct s6 { short a; char b[4]; };
struct s7 { char a[7]; };
#pragma pack(1)
/* With packing to one byte i sits at offset 1 and the size is 5; the natural layout would take 8. */
struct p5 { char c; int i; };
struct p7 { short s; char c; int i; };
struct p3 { char c; short s; };
#pragma pack()
/* Declared after packing is reset, yet free of padding, because all its members have an alignment
   of one byte: 3 + 5 + 1 = 9. */
struct mixed { struct s3 x; struct p5 y; char z; };

static struct s3 mk3(int v) { struct s3 r; r.a = v; r.b = v + 1; r.c = v + 2; return r; }
static struct s5 mk5(int v) { struct s5 r; int i; for (i = 0; i < 5; i++) r.a[i] = v * i; return r; }
/* The initialiser clears b[0] to b[2], which are not assigned afterwards but travel with the copy. */
static struct s6 mk6(int v) { struct s6 r = { 0 }; r.a = v * 100; r.b[3] = v; return r; }
static struct s7 mk7(int v) { struct s7 r; int i; for (i = 0; i < 7; i++) r.a[i] = v ^ i; return r; }
static struct p5 mkp5(int v) { struct p5 r; r.c = v; r.i = v * 1000003; return r; }
/* s and c cancel out in sump7 when both arrive intact: for v = 12 they add -12 and 12, leaving i,
   which is 12582912. */
static struct p7 mkp7(int v) { struct p7 r; r.s = -v; r.c = v; r.i = v << 20; return r; }
static struct p3 mkp3(int v) { struct p3 r = { (char)v, (short)(v * 7) }; return r; }

static int sum3(struct s3 s) { return s.a + s.b * 3 + s.c * 5; }
/* Weights each byte by its position, so swapped or shifted bytes change the result. mk5(3) holds 0
   3 6 9 12, and t runs through 0, 3, 15, 54 and 174. */
static int sum5(struct s5 s) { int t = 0, i; for (i = 0; i < 5; i++) t = t * 3 + s.a[i]; return t; }
/* The structure stands between two scalars, so a wrong idea of its size in the argument list would
   also spoil after. */
static int sum6(int k, struct s6 s, char after) { return k + s.a + s.b[3] + after; }
static int sum7(struct s7 a, struct s7 b) { int t = 0, i; for (i = 0; i < 7; i++) t += a.a[i] * b.a[i]; return t; }
static int sump5(struct p5 s, struct p3 t) { return s.c + s.i + t.c + t.s; }
static int sump7(char c, struct p7 s, short d) { return c + s.s + s.c + s.i + d; }
/* Changes its own copy and returns it; the caller's m keeps its values, and n receives 2 2 3 4 7
   9. */
static struct mixed pass_mixed(struct mixed m) { m.x.a += 1; m.y.i += 2; m.z += 3; return m; }
static struct s5 choose(int w, struct s5 a, struct s5 b) { return w ? a : b; }

struct s3 g3 = { 7, 8, 9 };
struct p7 gp7 = { 1, 2, 3 };

int main(void) {
  struct s3 a3 = mk3(10);
  struct s5 a5 = mk5(3), b5;
  struct s6 a6 = mk6(4);
  struct s7 a7 = mk7(5), b7 = mk7(9);
  struct p5 ap5 = mkp5(11);
  struct p7 ap7 = mkp7(12);
  struct p3 ap3 = mkp3(13);
  struct mixed m = { { 1, 2, 3 }, { 4, 5 }, 6 }, n;
  struct s3 arr[4];
  int i;
  printf("%d %d %d sizes %u %u %u %u %u %u %u %u\n", a3.a, a3.b, a3.c, (unsigned)sizeof(struct s3),
         (unsigned)sizeof(struct s5), (unsigned)sizeof(struct s6), (unsigned)sizeof(struct s7),
         (unsigned)sizeof(struct p5), (unsigned)sizeof(struct p7), (unsigned)sizeof(struct p3),
         (unsigned)sizeof(struct mixed));
  /* mk3(-4) stores negative bytes, so the expected -4 - 9 - 10 = -23 relies on plain char being
     signed. */
  printf("%d %d %d %d\n", sum3(a3), sum3(g3), sum3(mk3(-4)), sum5(a5));
  printf("%d %d\n", sum6(1, a6, 2), sum6(3, mk6(-2), -1));
  printf("%d %d\n", sum7(a7, b7), sum7(mk7(1), mk7(2)));
  printf("%d %d %d\n", sump5(ap5, ap3), sump7(1, ap7, 2), sump7(-1, gp7, -2));
  n = pass_mixed(m);
  printf("%d %d %d %d %d %d\n", n.x.a, n.x.b, n.x.c, n.y.c, n.y.i, n.z);
  b5 = choose(0, a5, mk5(2));
  printf("%d %d\n", sum5(b5), sum5(choose(1, a5, b5)));
  for (i = 0; i < 4; i++) arr[i] = mk3(i * 10);
  /* Elements lie three bytes apart, so the copy must write exactly three bytes; a full word stored
     at arr[2] would run into arr[3]. */
  arr[2] = arr[3];
  for (i = 0; i < 4; i++) printf("%d,%d,%d ", arr[i].a, arr[i].b, arr[i].c);
  /* Reads members straight from returned values that have no named object: 5 + 2097152 + 16. */
  printf("\n%d\n", mk7(3).a[6] + mkp7(2).i + mk5(4).a[4]);
  return 0;
}
