/* Variadic function definitions: int, double, long long, pointer, structure and union
   arguments fetched with va_arg, lists copied with va_copy and passed on as va_list,
   va_arg of a type that promotion widens. */
#include <stdarg.h>
int printf(const char *format, ...);

struct s7 { int a; char b; double c; };
struct small { char c; };
struct odd { char c[5]; short s; };
union u { int i; float f; char c[6]; };

/* n must equal the number of int arguments that follow; with 0 nothing is fetched and the result
   is 0. */
static int sum_ints(int n, ...) {
  va_list ap;
  int total = 0;
  va_start(ap, n);
  while (n-- > 0)
    total += va_arg(ap, int);
  va_end(ap);
  return total;
}

static double sum_doubles(int n, ...) {
  va_list ap;
  double total = 0;
  va_start(ap, n);
  while (n-- > 0)
    total += va_arg(ap, double);
  va_end(ap);
  return total;
}

/* Each letter of kinds names the type of the next argument, so letters and arguments must agree in
   number and order. Multiplying by 3 before each addition makes the result depend on order as well
   as on the values. */
static long long mixed(const char *kinds, ...) {
  va_list ap;
  long long total = 0;
  va_start(ap, kinds);
  for (; *kinds; kinds++) {
    switch (*kinds) {
    case 'i': total = total * 3 + va_arg(ap, int); break;
    /* The unsigned value is widened to long long, so 4000000000 stays positive: after -7 the total
       is 3999999979. */
    case 'u': total = total * 3 + va_arg(ap, unsigned); break;
    case 'l': total = total * 3 + va_arg(ap, long); break;
    case 'L': total = total * 3 + va_arg(ap, long long); break;
    /* Scaling by 4 before the cast keeps quarters: 2.75 adds 11. */
    case 'd': total = total * 3 + (long long)(va_arg(ap, double) * 4); break;
    case 'p': total = total * 3 + *va_arg(ap, int *); break;
    case 's': total = total * 3 + va_arg(ap, const char *)[1]; break;
    case 'S': {
      struct s7 s = va_arg(ap, struct s7);
      total = total * 3 + s.a + s.b + (long long)s.c;
      break;
    }
    case 'c': total = total * 3 + va_arg(ap, struct small).c; break;
    case 'o': {
      struct odd o = va_arg(ap, struct odd);
      /* With "abcd" and 300 this adds 97, the terminating 0 and 300. */
      total = total * 3 + o.c[0] + o.c[4] + o.s;
      break;
    }
    case 'U': {
      union u v = va_arg(ap, union u);
      total = total * 3 + v.c[5];
      break;
    }
    }
  }
  va_end(ap);
  return total;
}

/* A va_list handed on, and copied halfway through. */
static int vsum(int n, va_list ap) {
  int total = 0;
  while (n-- > 0)
    total = total * 10 + va_arg(ap, int);
  return total;
}

static void twice(int n, ...) {
  va_list ap, again;
  int first;
  va_start(ap, n);
  first = va_arg(ap, int);
  /* Copied after the first fetch, so again also starts at the second argument. */
  va_copy(again, ap);
  /* Each call uses up its own list, so their order does not matter; both give 678 for 6, 7, 8.
     After that ap may only be ended, not read. */
  printf("twice %d %d %d\n", first, vsum(n - 1, ap), vsum(n - 1, again));
  va_end(again);
  va_end(ap);
}

/* A narrow type is fetched as what it was promoted to. */
static int narrow(int n, ...) {
  va_list ap;
  int c, total = 0;
  va_start(ap, n);
  for (c = 0; c < n; c++)
    total = total * 7 + (char)va_arg(ap, int) + (int)va_arg(ap, double);
  va_end(ap);
  return total;
}

int main(void) {
  int x = 42;
  struct s7 s = { 1, 2, 3.5 };
  struct small sm = { 'q' };
  struct odd o = { "abcd", 300 };
  union u un;
  /* The 'U' case reads just this byte, so the rest of the union can stay unset. */
  un.c[5] = 9;
  printf("ints %d %d\n", sum_ints(0), sum_ints(5, 1, -2, 3, -4, 5));
  printf("doubles %.3f\n", sum_doubles(3, 1.25, 2.5, (double)3.0f));
  printf("mixed %lld\n", mixed("iulLdpsScoUi", -7, 4000000000u, 123456L, 1LL << 40, 2.75, &x, "xyz", s, sm, o,
                               un, 11));
  twice(4, 5, 6, 7, 8);
  printf("narrow %d\n", narrow(2, 'a', 1.5f, -3, 2.0));
  return 0;
}
