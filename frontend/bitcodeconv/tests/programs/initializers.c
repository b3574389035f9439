/* Initializers computed at run time and compound literals: constant parts with computed
   elements, elements left out, strings in character arrays inside structures (padding,
   exact fit without the terminating zero, single characters over a string), large arrays
   whose zero runs the converter writes as one zero array. */
int printf(const char *format, ...);

struct point { int x, y; };
struct named { int id; char tag[6]; int n; };
struct box { struct point a, b; int list[4]; };
union number { int i; float f; };

static int counter;
static char big[1000000] = { 1, 2 };
/* The 8 follows the designated element and lands at index 251. */
int middle[300] = { [0] = 5, [250] = 7, 8 };
/* A negative zero has its sign bit set, so its bytes aren't all zero and it can't be merged into a
   run of zeros. Summing raw bytes shows the difference, which a comparison with 0.0 would miss. */
double doubles[100] = { 0.0, -0.0, 1.5, [98] = -0.0 };
struct point points[200] = { { 1, 2 }, [150] = { 3, 4 } };
char strings[80][3] = { "a", [70] = "bc" };

static long sum_bytes(const unsigned char *p, long n) {
  long sum = 0, i;
  for (i = 0; i < n; i++)
    sum = sum * 31 + p[i];
  return sum;
}
/* Returns 10, 20, 30 and so on. The shared counter makes a skipped or repeated evaluation of an
   initializer visible in later values. */
static int next(void) { return ++counter * 10; }

struct named fixed = { 1, "abc", 3 };
/* The six letters fill tag and leave no room for a terminating zero. */
struct named exact = { 2, "abcdef", 4 };
/* The character replaces only tag[0], so the text becomes "xbcde". */
struct named over = { 3, "abcde", 5, .tag = 'x' };
struct named arr[2] = { { 1, "x", 2 }, [1] = { .tag = "yz", .n = 7 } };
int *static_list = (int[]){ 5, 6, 7 };
struct point *static_point = &(struct point){ 8, 9 };

static void show(const char *label, const struct named *v) {
  /* The precision of 6 keeps the print within tag when it has no terminating zero. */
  printf("%s %d [%.6s] %d %d %d\n", label, v->id, v->tag, v->tag[4], v->tag[5], v->n);
}

static int sum(const int *p, int n) {
  int s = 0;
  for (int i = 0; i < n; i++)
    s += p[i];
  return s;
}

static int area(struct point p) { return p.x * p.y; }

int main(void) {
  int k = 4;
  printf("zero runs %ld %ld %ld %ld %ld\n", sum_bytes((unsigned char *)big, sizeof big),
         sum_bytes((unsigned char *)middle, sizeof middle), sum_bytes((unsigned char *)doubles, sizeof doubles),
         sum_bytes((unsigned char *)points, sizeof points), sum_bytes((unsigned char *)strings, sizeof strings));
  show("fixed", &fixed);
  show("exact", &exact);
  show("over", &over);
  show("arr0", &arr[0]);
  show("arr1", &arr[1]);
  printf("statics %d %d %d\n", sum(static_list, 3), static_point->x, static_point->y);

  struct named a = { k, "hi", k * 2 };
  show("a", &a);
  struct named b = { next(), "q", next() };
  show("b", &b);
  struct box c = { { k, 1 }, { 2, k + 1 }, { next(), 0, k } };
  printf("c %d %d %d %d %d %d %d %d\n", c.a.x, c.a.y, c.b.x, c.b.y, c.list[0], c.list[1], c.list[2], c.list[3]);
  /* Members not named are still zeroed at run time: a and the other list entries are 0. This is
     the fourth call of next, so list[2] is 40. */
  struct box d = { .b = { k, k }, .list = { [2] = next() } };
  printf("d %d %d %d %d %d %d\n", d.a.x, d.a.y, d.b.x, d.list[0], d.list[2], d.list[3]);
  /* The second call follows the designator, so its value goes to row[4]; row[1], row[2] and row[5]
     are zero. */
  int row[6] = { next(), [3] = k, next() };
  printf("row %d %d %d %d %d %d\n", row[0], row[1], row[2], row[3], row[4], row[5]);
  union number u = { .i = k + 1 };
  printf("u %d\n", u.i);
  struct point only_computed = { next(), next() };
  printf("only %d %d\n", only_computed.x, only_computed.y);
  struct box computed_first = { { next() } };
  printf("first %d %d %d %d\n", computed_first.a.x, computed_first.a.y, computed_first.b.y, computed_first.list[3]);

  struct point *p = &(struct point){ k, 2 };
  printf("literal %d %d\n", p->x, p->y);
  printf("scalar %d\n", (int){ k + 1 } * 2);
  printf("area %d %d\n", area((struct point){ k, k + 3 }), area((struct point){ 3, 5 }));
  /* The designator at index 5 sets the length to six, which must match the count passed. The sum
     is 4 + 100 + 3 + 0 + 0 + 1 = 108. */
  printf("array %d\n", sum((int[]){ k, next(), 3, [5] = 1 }, 6));
  int total = 0;
  for (int i = 0; i < 3; i++) {
    /* The literal is initialized again on each pass, so q[2] is back to 0 despite the store of 100
       below. The passes add 0, 3 and 6, giving 9; a reused array would give more. */
    int *q = (int[3]){ i, i * 2 };
    total += q[0] + q[1] + q[2];
    q[2] = 100;
  }
  printf("loop %d\n", total);
  /* The designators are out of member order, and id, which isn't named, is 0. */
  struct named *n = &(struct named){ .n = k, .tag = "lit" };
  show("n", n);
  /* The exit code is the number of calls to next, 10 for a full run, so it also checks that each
     initializer ran once. */
  return counter;
}
