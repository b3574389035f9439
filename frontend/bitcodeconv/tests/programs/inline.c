/* Inline expansion (qkfront --inlining): bodies copied at the call in expression and
   statement context, parameters bound once to their arguments (constants substituted),
   locals renamed per copy, ifs in expression context, a loop only in statement context,
   recursion expanded one level, and bodies that stay calls. */
int printf(const char *format, ...);

static int calls;
static int next(void) { return ++calls; }

static inline int sq(int x) { return x * x; }
static inline void bump(int *p, int by) { *p += by; calls++; }
static inline int clamp(int v, int lo, int hi) {
  int r = v;
  if (r < lo)
    r = lo;
  else if (r > hi)
    r = hi;
  return r;
}
static inline int sum_to(int n) {
  int s = 0, i;
  for (i = 1; i <= n; i++)
    s += i;
  return s;
}
static inline int depth(int n) { return n <= 0 ? 0 : 1 + depth(n - 1); }
static inline int ignore(int unused) { return 7; }
static inline int with_block(int n) {
  int i;
  for (i = 0; i < n; i++) {
    int twice = i * 2;
    calls += twice;
  }
  return n;
}
static inline double mix(double a, float b) { return a * b + 0.5; }
static inline void store(int *p, int v) { *p = v; }

int main(void) {
  int a = 3, t = 0, u = 0;
  bump(&t, sq(a));
  bump(&t, sq(next()));
  printf("%d %d %d\n", t, sq(a + 1), calls);
  printf("%d %d %d\n", clamp(a, 5, 9), clamp(12, 5, 9), clamp(next(), 0, 100));
  sum_to(3);
  printf("%d %d\n", sum_to(4) + 1, depth(4));
  int ignored = ignore(next());
  printf("%d %d\n", ignored, calls);
  with_block(3);
  printf("%d %g\n", calls, mix(1.5, 2.0f));
  store(&u, sq(sq(2)));
  printf("%d\n", u);
  return 0;
}
