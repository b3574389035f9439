/* Copies and zero fills of small flat objects, which some families make member by member:
   structures with bit fields and padding, unions, arrays, through pointers and as results;
   local initializer lists that are incomplete, with runs of one value. */
int printf(const char *format, ...);

struct three { int a, b, c; };
struct bits { unsigned x : 3; unsigned y : 5; char c; unsigned short z : 9; signed s : 4; };
union word { int i; short h[2]; };
struct mixed { char c; double d; short s; };
struct nested { struct three t; char tag; };

struct three g1, g2 = {1, 2, 3};
struct bits b1, b2 = {5, 17, 'q', 300, -3};
union word w1, w2;
struct mixed m1, m2 = {'a', 2.5, -7};
struct nested n1, n2 = {{4, 5, 6}, 'n'};
volatile struct three vg;

struct mixed zeroed(void) {
  struct mixed z = {0};
  return z;
}

void copy_through(struct three *to, const struct three *from) { *to = *from; }

int main(void) {
  struct three l = {7};
  struct bits lb = {0};
  union word lw = {0};
  int arr[6] = {1, 2};
  int runs[7] = {[1 ... 2] = 4, [5] = 9};
  struct three list[3] = {{1}, [2] = {8, 9}};
  w2.i = 0x12345678;
  g1 = g2;
  b1 = b2;
  w1 = w2;
  m1 = m2;
  n1 = n2;
  lw = w1;
  vg = g2;
  printf("%d %d %d\n", g1.a, g1.b, g1.c);
  printf("%u %u %c %u %d\n", b1.x, b1.y, b1.c, b1.z, b1.s);
  printf("%x %x %d\n", w1.i, lw.i, lw.h[1]);
  printf("%c %g %d\n", m1.c, m1.d, m1.s);
  printf("%d %d %c\n", n1.t.a, n1.t.c, n1.tag);
  printf("%d %d %d\n", l.a, l.b, l.c);
  printf("%u %u %d %u %d\n", lb.x, lb.y, lb.c, lb.z, lb.s);
  printf("%d %d %d %d\n", arr[0], arr[1], arr[2], arr[5]);
  for (int i = 0; i < 7; i++)
    printf(" %d", runs[i]);
  printf("\n%d %d %d %d %d\n", list[0].a, list[0].b, list[1].c, list[2].a, list[2].b);
  lb = b2;
  l = g2;
  printf("%u %u %c %u %d %d\n", lb.x, lb.y, lb.c, lb.z, lb.s, l.c);
  m1 = zeroed();
  printf("%d %g %d\n", m1.c, m1.d, m1.s);
  copy_through(&g1, &l);
  g1.b += vg.c;
  printf("%d %d %d\n", g1.a, g1.b, g1.c);
  return 0;
}
