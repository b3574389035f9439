/* Struct values inside brace lists, wide strings into arrays of the wide character type,
   bit fields of enumeration types with negative enumerators, members of anonymous structs
   and unions, and range designators. */
int printf(const char *format, ...);

/* Must be the same type as the compiler's own wide characters, otherwise the L strings could not
   initialise the arrays below. */
typedef unsigned short wchar_t;

struct pair { int a; char b; };
struct trio { char c; struct pair p; int d; };
struct nest { struct trio t; int e; };
struct cell { int n[2]; int m; };
struct box { struct cell c; int last; };

enum sign { MINUS = -1, ZERO, PLUS };
enum level { LOW, MID, HIGH, TOP };
/* s needs a sign bit for MINUS to read back as -1, whereas l can hold TOP, which is 3, in two bits
   only if the field is unsigned. */
struct flags { enum sign s : 2; enum level l : 2; enum level w : 3; int tail : 4; };

struct shape { int kind; union { int side; float radius; }; };
struct deep { int x; struct { int y; union { int z; char w; }; }; };

wchar_t wide[] = L"xyz";
wchar_t sized[5] = L"ab";
int range[8] = { [2 ... 5] = 1 };
/* An element without a designator continues after the end of the range, so 9 goes to index 4. The
   array is 0 7 7 7 9 0 4. */
int ranged_then[7] = { [1 ... 3] = 7, 9, [6] = 4 };
/* z is reached through two unnamed levels, and the designators run against the order of
   declaration; y is not named and becomes zero. */
struct deep designated = { .z = 11, .x = 3 };

static struct pair make_pair(int a, int b) {
  struct pair p = { a, (char)b };
  return p;
}

static struct shape make_shape(int side) {
  struct shape s;
  s.kind = 1;
  s.side = side;
  return s;
}

int main(void) {
  struct pair lp = { 1, 2 };
  struct trio t = { 3, lp, 4 };
  struct trio u = { 5, make_pair(6, 7), 8 };
  /* With the inner braces left out, lp fills the whole of t.p instead of only its first member, so
     10 goes to t.d and 11 to e. */
  struct nest n = { 9, lp, 10, 11 };
  struct nest m = { { 12, lp, 13 }, 14 };
  /* The first two elements each take one structure value; 17 and 18 are then spread over the two
     members of list[2]. */
  struct pair list[3] = { lp, make_pair(15, 16), 17, 18 };
  struct box bx = { 19, 20, 21, 22 };
  printf("t %d %d %d %d\n", t.c, t.p.a, t.p.b, t.d);
  printf("u %d %d %d %d\n", u.c, u.p.a, u.p.b, u.d);
  printf("n %d %d %d %d %d\n", n.t.c, n.t.p.a, n.t.p.b, n.t.d, n.e);
  printf("m %d %d %d %d %d\n", m.t.c, m.t.p.a, m.t.p.b, m.t.d, m.e);
  printf("list %d %d %d %d %d %d\n", list[0].a, list[0].b, list[1].a, list[1].b, list[2].a,
         list[2].b);
  printf("bx %d %d %d %d\n", bx.c.n[0], bx.c.n[1], bx.c.m, bx.last);

  wchar_t local[] = L"ab";
  /* Three characters and the terminator, two bytes each, make a size of 8; wide[3] is the
     terminator. */
  printf("wide %d %d %d %d\n", (int)sizeof wide, wide[0], wide[2], wide[3]);
  printf("sized %d %d %d %d\n", (int)sizeof sized, sized[1], sized[2], sized[4]);
  printf("local %d %d %d %d\n", (int)sizeof local, local[0], local[1], local[2]);

  struct flags f;
  f.s = MINUS;
  f.l = TOP;
  f.w = HIGH;
  f.tail = -3;
  printf("flags %d %d %d %d %d\n", (int)f.s, (int)f.l, (int)f.w, f.tail, f.s == MINUS);
  f.s = PLUS;
  printf("flags %d %d\n", (int)f.s, f.s < ZERO);

  struct shape sh;
  struct shape *sp = &sh;
  sh.kind = 2;
  sh.side = 5;
  sp->side += 1;
  printf("shape %d %d %d\n", sh.kind, sh.side, make_shape(8).side);
  /* Overwrites side, which shares its storage, and leaves kind alone. */
  sh.radius = 1.5f;
  printf("radius %d\n", (int)(sp->radius * 2));
  struct deep d;
  struct deep *dp = &d;
  d.x = 1;
  d.y = 2;
  d.z = 3;
  /* Replaces one byte of z. On a little-endian target that is the lowest one, so the masked value
     printed below changes from 3 to 4. */
  dp->w = 4;
  printf("deep %d %d %d %d\n", d.x, dp->y, d.z & 0xff, (int)sizeof d);
  printf("designated %d %d %d\n", designated.x, designated.y, designated.z);

  for (int i = 0; i < 8; i++)
    printf(" %d", range[i]);
  for (int i = 0; i < 7; i++)
    printf(" %d", ranged_then[i]);
  int local_range[5] = { [0 ... 1] = 3, [3 ... 4] = 6 };
  for (int i = 0; i < 5; i++)
    printf(" %d", local_range[i]);
  printf("\n");
  return 0;
}
