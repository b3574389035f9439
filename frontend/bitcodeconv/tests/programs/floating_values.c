/* Floating values: special values, conversions, comparisons, struct members, calls. */
int printf(const char *, ...);
struct pt { float x; double y; char c; };
/* Being volatile, the value must be read at run time, so the divisions in main can't be folded to
   constants. */
static volatile double zero = 0.0;
static double mix(float a, double b, int c, float d) { return a * b + c - d; }
static float ff(float x) { return x * x - 1.0f; }
static struct pt mid(struct pt a, struct pt b) { struct pt r; r.x = (a.x + b.x) / 2; r.y = (a.y + b.y) / 2; r.c = a.c; return r; }

int main(void) {
  double inf = 1.0 / zero, nan = zero / zero, nz = -zero;
  float f = 16777216.0f;
  double d = 0.1;
  struct pt a = { 1.5f, 2.25, 'a' }, b = { -0.5f, 1e10, 'b' }, m;
  int i;
  printf("%d %d %d %d %d\n", nan == nan, nan != nan, nan < 1, inf > 1e308, nz == 0);
  /* nz compares equal to 0, but dividing by it gives negative infinity, which reveals its sign. */
  printf("%f %f %g\n", inf, -inf, 1 / nz);
  /* 16777216 is 2 to the 24th, where neighbouring floats are 2 apart: adding 1 in float rounds
     back, while the double sum gives 16777217. */
  printf("%.1f %.1f %.1f\n", f + 1.0f, (double)f + 1.0, (float)(f + 1.0f) - f);
  printf("%.17g %.9g %.17g\n", d * 3, (float)d, (double)(float)d);
  printf("%d %d %d %d\n", (int)2.9, (int)-2.9, (int)(char)100.5, (unsigned char)255.9);
  printf("%d %u %hd\n", (signed char)-100.7, (unsigned short)65535.5, (short)-32768.0);
  printf("%.6f %.6f\n", mix(1.5f, 2.0, 3, 0.25f), (double)ff(3.0f));
  m = mid(a, b);
  printf("%.4f %.4f %c\n", m.x, m.y, m.c);
  /* 0.1 rounds differently in float and double, so the first test is false; 0.5 is exact in both. */
  printf("%d %d %d\n", 0.1f == 0.1, 0.5f == 0.5, (float)0.1 == 0.1f);
  for (i = 0; i < 5; i++) d = d * 10 + i / 3.0;
  printf("%.10g\n", d);
  {
    float acc = 0;
    double dacc = 0;
    for (i = 1; i <= 100; i++) { acc += 1.0f / i; dacc -= 1.0 / (i * (double)i); }
    printf("%.7g %.15g\n", acc, dacc);
  }
  {
    /* Both constants have 53 significant bits, so they survive the trip through double unchanged.
       As a float, big rounds up to 2 to the 63rd, which no longer fits long long; fb is therefore
       only printed. */
    long long big = 0x7ffffffffffffc00LL;
    unsigned long long ubig = 0xfffffffffffff800ULL;
    double db = big, du = ubig;
    float fb = big;
    printf("%.1f %.1f %.1f %lld %llu\n", db, du, fb, (long long)db, (unsigned long long)du);
    printf("%lld %lld %d\n", (long long)-1e18, (long long)(float)-1e18, (int)(float)-2147483648.0);
  }
  printf("%.3e %a\n", 1.17549435e-38, 1.0 / 3);
  return 0;
}
