/* Preprocessor: pasting, stringizing, variadic macros, guards, #if arithmetic. */
int printf(const char *, ...);
#define GUARDED_ONCE
#ifndef GUARD_H
#define GUARD_H
static int guarded = 1;
#endif
#ifndef GUARD_H
static int guarded = 2;
#endif

#define CAT(a, b) a##b
#define CAT3(a, b, c) a##b##c
#define XCAT(a, b) CAT(a, b)
#define STR(x) #x
#define XSTR(x) STR(x)
#define VERSION 3
#define LOG(fmt, ...) printf("[%s] " fmt "\n", __func__, __VA_ARGS__)
#define LOG0(...) printf(__VA_ARGS__)
/* The arguments push the descending list to the right, so the sixth position holds their number:
   COUNT(a, b) lines up a, b, 5, 4, 3, 2 and yields 2. This works for one to five arguments. */
#define COUNT(...) COUNT_(__VA_ARGS__, 5, 4, 3, 2, 1)
#define COUNT_(a, b, c, d, e, n, ...) n
/* n does not touch ## here, so it is expanded before CAT pastes it; FIELD(VERSION) therefore
   declares field_3. */
#define FIELD(n) int CAT(field_, n);
#define SQ(x) ((x) * (x))
#define EMPTY
#define APPLY(f, x) f(x)

struct fields { FIELD(1) FIELD(2) FIELD(VERSION) };

#if -1 > 0u
/* Taken, as the unsigned operand turns -1 into the largest value. */
#define UNSIGNED_COMPARE 1
#else
#define UNSIGNED_COMPARE 0
#endif
#if (0xffffffffu + 1) == 0
#define WRAPS 1
#else
/* Taken, since the sum is computed in at least 64 bits and is 0x100000000, not zero. */
#define WRAPS 0
#endif
#if (1 ? -1 : 0u) > 0
/* Taken: the unselected 0u still makes the whole conditional unsigned, so -1 becomes a large
   positive value. */
#define COND_UNSIGNED 1
#else
#define COND_UNSIGNED 0
#endif
#if defined(VERSION) && VERSION * 2 == 6 && !defined(NOPE) && (7 / 2 == 3) && (-7 % 3 == -1) && (1 << 10) == 1024
#define ARITH 1
#else
#define ARITH 0
#endif
#if 'A' == 65 && '\377' < 0
/* Requires a signed char type, in which '\377' is -1. */
#define CHARS 1
#else
#define CHARS 0
#endif
#if 0x7fffffffffffffff > 0 && -0x7fffffffffffffff - 1 < 0 && 18446744073709551615u == -1
#define WIDE 1
#else
#define WIDE 0
#endif

int main(void) {
  struct fields f;
  int CAT(my, var) = 41, xy = 2;
  f.field_1 = 1; f.field_2 = 2; f.field_3 = 3;
  printf("%d %d %d\n", guarded, myvar + 1, f.field_1 + f.field_2 + CAT(f.field_, 3));
  /* STR(VERSION) keeps the name, while XSTR(VERSION) gives "3". In the last string, # escapes the
     quotes and the backslash of the literal. */
  printf("%s %s %s %s\n", STR(a + b), XSTR(VERSION), STR(VERSION), STR("q\n" 'x'));
  printf("%d %s\n", XCAT(x, y), XSTR(CAT3(1, 2, 3)));
  LOG("%d %s", 5, "five");
  LOG0("plain\n");
  LOG0("%d %d\n", COUNT(a, b), COUNT(a, b, c, d));
  printf("%d %d %d %d %d %d\n", UNSIGNED_COMPARE, WRAPS, COND_UNSIGNED, ARITH, CHARS, WIDE);
  /* EMPTY vanishes and the blanks around it are dropped, leaving "((2) * (2))". */
  printf("%d %d %s\n", SQ(3 + 1), APPLY(SQ, 5), XSTR(EMPTY SQ(2) EMPTY));
  printf("%d %s %s\n", __LINE__, STR(  spaced    out  ), XSTR(__LINE__));
  return 0;
}
