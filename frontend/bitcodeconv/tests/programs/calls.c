/* Calls: recursion, mutual recursion, function pointers, calls without a prototype,
   variadic calls with each promoted type, arguments of every width, functions called
   through pointers cast to other prototypes, a call with forty arguments. */
int printf(const char *format, ...);

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
/* is_even calls this before its definition, so the mutual recursion needs the prototype; each call
   lowers n by one until 0 decides the answer. */
static int is_odd(unsigned n);
static int is_even(unsigned n) { return n == 0 ? 1 : is_odd(n - 1); }
static int is_odd(unsigned n) { return n == 0 ? 0 : is_even(n - 1); }
static long long power(long long base, int e) { return e == 0 ? 1 : base * power(base, e - 1); }
/* The sum is formed as int and then cut to a byte: 250 - 3 + 10 = 257 returns 1. */
static unsigned char narrow(unsigned char c, signed char s, short h) { return (unsigned char)(c + s + h); }
static double mean(float a, double b) { return (a + b) / 2; }
int old_style();
static int called_before(void);
int late_old_style();
/* No prototype is in view, so the arguments travel as int and the callee converts them to short
   and char. With 'x' as 120 the sum is 3120 - 4000 = -880. */
static int called_before(void) { return late_old_style(3, 'x') + late_old_style(-4, 0); }
int late_old_style(n, c)
short n;
char c;
{
  return n * 1000 + c;
}
int scaled();
/* Calls through this pointer also lack parameter types, so a float argument is promoted to double
   and scaled converts it back; 3 and 2.5 give 325. */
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
static void bare(void) { counter += 100; }
static int add_one(int x) { return x + 1; }
static int forty(int a0, char a1, short a2, long long a3, int a4, double a5, int a6, int a7, int a8, int a9,
                 int b0, int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8, int b9,
                 int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8, int c9,
                 int d0, int d1, int d2, unsigned char d3, int d4, int d5, int d6, int d7, float d8, int d9) {
  /* The double operands a5 and d8 make the parenthesized sum floating; for the call in main it is
     4770.75 and is cut to 4770 before the remaining integers are added. a3 contributes only its
     last three digits, 12. */
  return (int)(a0 + a1 + a2 + a3 % 1000 + a4 + a5 + a6 + a7 + a8 + a9 + b0 * 2 + b9 * 3 + c0 * 5 + c9 * 7 +
               d0 * 11 + d3 * 13 + d8 + d9 * 17) + b1 + b2 + b3 + b4 + b5 + b6 + b7 + b8 + c1 + c2 + c3 + c4 +
         c5 + c6 + c7 + c8 + d1 + d2 + d4 + d5 + d6 + d7;
}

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
  /* i & 1 alternates twice and square over 1 to 4: 2 + 4 + 6 + 16 = 28. */
  for (i = 0; i < 4; i++)
    total += apply(ops[i & 1], i + 1);
  printf("ops %d\n", total);
  nothing();
  bump(&total);
  /* Here p points at counter itself, so both increments in bump hit the same object and it goes
     from 1 to 3; a value of counter held across the store through p would be stale. */
  bump(&counter);
  printf("bump %d %d\n", total, counter);
  ((long (*)(int))bare)(add_one(1));
  printf("cast calls %d %d\n", counter, ((int (*)(int, int))add_one)(41, 7));
  printf("forty %d\n", forty(1, 2, 3, 123456789012LL, 5, 6.5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                               20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 250, 35, 36, 37, 38, 39.25f,
                               40));
  /* Variadic arguments are promoted, char to int and float to double, and each must match the
     width its conversion reads. */
  printf("va %c %d %u %ld %lld %f %s %p\n", 'x', -5, 7u, 100000L, 1LL << 40, 3.5f, "str", (void *)0);
  /* fib(3) is 2, so the exit status is 0. */
  return fib(3) - 2;
}

