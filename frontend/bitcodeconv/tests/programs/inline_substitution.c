/* Inline expansion with arguments that stand for their parameters: unmodified parameters
   and addresses substituted, values of bound temporaries carried into nested copies,
   constant operations and known conditions folded in the copy, a goto that falls into
   its label, and expression temporaries taken again by later calls. */
int printf(const char *format, ...);

static int counter;
static int table[4] = {10, 20, 30, 40};

static inline int add1(int x) { return x + 1; }
static inline int twice_plus(int y) { return add1(y * 2) * 2; }
static inline int pick(int c, int a, int b) { return c ? a : b; }
static inline int both(int a, int b) { return a && b; }
static inline int at(const int *p, int i) { return p[i]; }
static inline int nonnull(int *p) { return p != 0; }
static inline void put(int *p, int v) { *p = v; }
static inline int neg(int v) { return -v; }
static inline int shifty(int v, int n) { return (v << n) | (v >> 1); }
static inline int early(int v) {
  int r = v;
  if (v > 100)
    r = 100;
  goto done;
done:
  return r;
}
static inline int bump(void) { return ++counter; }
static inline int use_twice(int v) { return v + v; }

int mix(int a, int b) {
  return twice_plus(a) + add1(b) + pick(1, a, b) + pick(0, a, b) + both(a, 0) + both(1, b);
}

int main(void) {
  int local = 5, out = 0;
  printf("%d %d %d\n", twice_plus(3), twice_plus(local), mix(2, 7));
  printf("%d %d %d\n", at(table, 2), at(&table[1], 2), nonnull(&local));
  put(&out, add1(local));
  printf("%d %d %d\n", out, neg(4), shifty(3, 2));
  printf("%d %d\n", early(7), early(700));
  out = use_twice(bump());
  printf("%d %d\n", out, counter);
  printf("%d %d %d\n", add1(1) + add1(2), add1(add1(add1(local))), both(local, out));
  return 0;
}
