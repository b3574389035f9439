/* Variadic calls mixing doubles, long long, structs and floats promoted. */
#include <stdarg.h>
int printf(const char *, ...);
int vsprintf(char *, const char *, va_list);
struct pair { short a; char b; };
struct big { double d; long long l; char c[3]; };

/* Walks kinds and fetches one argument per letter, printing it at once. A letter must name the
   promoted type of its argument, as a wrong one would also misplace the fetches after it. */
static void show(const char *kinds, ...) {
  va_list ap;
  va_start(ap, kinds);
  for (; *kinds; kinds++) {
    switch (*kinds) {
    case 'i': printf("i%d ", va_arg(ap, int)); break;
    case 'd': printf("d%.3f ", va_arg(ap, double)); break;
    case 'l': printf("l%lld ", va_arg(ap, long long)); break;
    case 'u': printf("u%llu ", va_arg(ap, unsigned long long)); break;
    case 'p': { struct pair p = va_arg(ap, struct pair); printf("p%d/%d ", p.a, p.b); break; }
    case 'b': { struct big b = va_arg(ap, struct big); printf("b%.2f/%lld/%c%c ", b.d, b.l, b.c[0], b.c[2]); break; }
    case 's': printf("s%s ", va_arg(ap, char *)); break;
    }
  }
  va_end(ap);
  printf("\n");
}
/* Hands the open list to vsprintf and returns the length it wrote. out must have room for the text
   and its terminator, because no size is passed. */
static int fmt(char *out, const char *f, ...) {
  va_list ap;
  int n;
  va_start(ap, f);
  n = vsprintf(out, f, ap);
  va_end(ap);
  return n;
}
static double avg(int n, ...) {
  va_list ap, copy;
  double t = 0;
  int i;
  va_start(ap, n);
  /* Copied before anything is fetched, so the second loop reads the same n values again. */
  va_copy(copy, ap);
  for (i = 0; i < n; i++) t += va_arg(ap, double);
  for (i = 0; i < n; i++) t += va_arg(copy, double) / 2;
  va_end(copy);
  va_end(ap);
  /* The sum is one and a half times that of the arguments: 1, 2 and 4.5 give 11.25 / 3 = 3.75. n
     must not be 0. */
  return t / n;
}

int main(void) {
  struct pair p = { -5, 'z' };
  struct big b = { 2.5, -1234567890123LL, { 'x', 'y', 'w' } };
  float f = 1.25f;
  char c = -3;
  short s = 300;
  char out[100];
  show("idlupbsi", 1, 2.5, -9000000000LL, 18000000000000000000ULL, p, b, "str", 99);
  /* f and c are promoted to double and int by the call itself, but s needs its cast because 'l'
     fetches a long long. */
  show("dddlid", f, (double)c, 1e300, (long long)s, c, -0.001);
  show("bpbp", b, p, b, p);
  fmt(out, "%d|%5.2f|%lld|%s|%c", 7, 3.14159, 1LL << 40, "ok", 'q');
  printf("%s %.4f\n", out, avg(3, 1.0, 2.0, 4.5f));
  return 0;
}
