/* Calls: recursion, mutual recursion, function pointers, calls without a prototype,
   variadic calls with each promoted type, arguments of every width. */
int printf(const char *format, ...);

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
static int is_odd(unsigned n);
static int is_even(unsigned n) { return n == 0 ? 1 : is_odd(n - 1); }
static int is_odd(unsigned n) { return n == 0 ? 0 : is_even(n - 1); }
static long long power(long long base, int e) { return e == 0 ? 1 : base * power(base, e - 1); }
static unsigned char narrow(unsigned char c, signed char s, short h) { return (unsigned char)(c + s + h); }
static double mean(float a, double b) { return (a + b) / 2; }
int old_style();
static int called_before(void);
int late_old_style();
static int called_before(void) { return late_old_style(3, 'x') + late_old_style(-4, 0); }
int late_old_style(n, c)
short n;
char c;
{
  return n * 1000 + c;
}
int scaled();
int (*scaled_address)() = scaled;
int scaled(a, b)
short a;
float b;
{
  return a * 100 + (int)(b * 10);
}
int old_style(a, b)
int a, b;
{
  return a * 10 + b;
}
static int twice(int x) { return 2 * x; }
static int square(int x) { return x * x; }
static int apply(int (*fn)(int), int v) { return fn(v); }
static void nothing(void) {}
int counter;
static void bump(int *p) { (*p)++; counter++; }

int main(void) {
  int (*ops[2])(int) = {twice, square};
  int i, total = 0;
  printf("fib %d %d\n", fib(15), fib(1));
  printf("old-style promotions %d %d\n", scaled_address(3, 2.5), scaled(4, 1.5f));
  printf("called before its old-style definition %d %d\n", called_before(), late_old_style(7, 1));
  printf("parity %d %d\n", is_even(10), is_odd(7));
  printf("power %lld\n", power(3, 30));
  printf("narrow %u\n", narrow(250, -3, 10));
  printf("mean %.3f\n", mean(1.25f, 2.5));
  printf("old %d\n", old_style(3, 4));
  for (i = 0; i < 4; i++)
    total += apply(ops[i & 1], i + 1);
  printf("ops %d\n", total);
  nothing();
  bump(&total);
  bump(&counter);
  printf("bump %d %d\n", total, counter);
  printf("va %c %d %u %ld %lld %f %s %p\n", 'x', -5, 7u, 100000L, 1LL << 40, 3.5f, "str", (void *)0);
  return fib(3) - 2;
}

