/* Structures, unions, bit fields, arrays and pointers: member access, structure assignment,
   parameters and results, pointer arithmetic and differences, initializers. */
int printf(const char *format, ...);

struct point { int x, y; };
struct rect { struct point a, b; char tag; };
union word { unsigned int u; unsigned char bytes[4]; short halves[2]; };
/* The first three fields take 9 bits; the unnamed zero-width field closes that unit, so d starts
   in the next one. */
struct flags { unsigned a : 3; signed b : 5; unsigned c : 1; unsigned : 0; unsigned d : 12; int e : 7; };
struct mixed { char c; double d; short s[3]; long long ll; };

struct point origin = {0, 0};
struct rect screen = {{1, 2}, {640, 480}, 'S'};
int table[10] = {1, 1, 2, 3, 5, 8, 13, 0, 0, 55};
const char *names[] = {"zero", "one", "two"};
char text[] = "hello";
struct mixed m = {'m', 2.5, {1, 2, 3}, 1234567890123LL};
static struct flags gf = {5, -3, 1, 1000, -20};

static struct point add(struct point p, struct point q) {
  struct point r;
  r.x = p.x + q.x;
  r.y = p.y + q.y;
  return r;
}

static struct rect grow(struct rect r, int by) {
  /* r is the callee's own copy, so the caller's structure keeps its values: screen still has area
     639 * 478 = 305442 after grow returns the enlarged copy. */
  r.a.x -= by;
  r.a.y -= by;
  r.b.x += by;
  r.b.y += by;
  return r;
}

static int area(const struct rect *r) { return (r->b.x - r->a.x) * (r->b.y - r->a.y); }

int main(void) {
  struct point p = {3, 4}, q;
  struct rect r;
  union word w;
  struct flags f;
  int local[5] = {10, 20, 30};
  int *ip, *jp;
  struct point pts[3] = {{1, 2}, {3, 4}, {5, 6}};
  struct point *pp = pts;
  char *cp = text;
  int i;

  q = p;
  q.x += 10;
  printf("%d %d %d %d\n", p.x, p.y, q.x, q.y);
  q = add(p, q);
  printf("add %d %d\n", q.x, q.y);
  r = grow(screen, 5);
  printf("grow %d %d %d %d %c %d\n", r.a.x, r.a.y, r.b.x, r.b.y, r.tag, area(&r));
  printf("area %d\n", area(&screen));
  w.u = 0x11223344u;
  /* The result depends on byte order: little-endian gives 44, 11 and 1122. */
  printf("union %x %x %x\n", w.bytes[0], w.bytes[3], (unsigned short)w.halves[1]);
  f.a = 6; f.b = -7; f.c = 1; f.d = 4095; f.e = 33;
  f.a++;
  f.b += 2;
  printf("bits %u %d %u %u %d\n", f.a, f.b, f.c, f.d, f.e);
  printf("gbits %u %d %u %u %d\n", gf.a, gf.b, gf.c, gf.d, gf.e);
  gf.d = gf.d * 3;
  /* Three bits hold only 9 & 7 = 1, and the store must leave b at -3 and d at 3000. */
  gf.a = 9;
  printf("gbits2 %u %u %d\n", gf.a, gf.d, gf.b);
  for (i = 0; i < 10; i++)
    printf("%d ", table[i]);
  printf("\n%s %s %s %c %d\n", names[0], names[2], text, *(cp + 1), (int)sizeof text);
  ip = local;
  jp = &local[4];
  *ip++ = 7;
  *++ip = 9;
  /* The postfix store hits local[0] and leaves ip at 1; the prefix store moves ip to 2 first, so
     local[1] keeps 20 and jp - ip is 2. */
  printf("ptr %d %d %d %d %d\n", local[0], local[1], local[2], (int)(jp - ip), (int)(ip < jp));
  ip += 2;
  *ip = 44;
  ip -= 1;
  /* ip went to local[4] for the store of 44 and back to local[3], which is 0 because the
     initializer list stops after three values. */
  printf("ptr2 %d %d %d\n", *ip, ip[1], local[3]);
  pp++;
  pp->x = 33;
  (pp + 1)->y = 66;
  /* pp stays at pts[1], since pp + 1 only addressed pts[2]; both differences are 1. */
  printf("pts %d %d %d %d\n", pts[1].x, pts[2].y, (int)(pp - pts), (int)(&pts[2] - pp));
  printf("mixed %c %.2f %d %lld\n", m.c, m.d, m.s[2], m.ll);
  m.s[1] += m.s[2] * 10;
  printf("m.s %d origin %d\n", m.s[1], origin.x + origin.y);
  {
    /* Initialized once before the program runs, not on entry to the block, so the single pass
       prints 7. */
    static int counter = 5;
    counter += 2;
    printf("static %d\n", counter);
  }
  return 0;
}
