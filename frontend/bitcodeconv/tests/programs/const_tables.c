/* Const tables of functions and strings, switches sparse and dense, recursion, goto into loops. */
int printf(const char *, ...);

typedef int (*op_fn)(int, int);
static int add(int a, int b) { return a + b; }
static int sub(int a, int b) { return a - b; }
static int mul(int a, int b) { return a * b; }
static inline int twice(int a) { return a * 2; }
static inline int max3(int a, int b, int c) { int m = a > b ? a : b; return m > c ? m : c; }

struct cmd { const char *name; op_fn fn; int arg; };
/* The zero entry ends the table: main stops at a null name, so a new command must go before it.
   With 10 as first operand the rows give 15, 3 and -30. */
static const struct cmd commands[] = { { "add", add, 5 }, { "sub", sub, 7 }, { "mul", mul, -3 }, { 0, 0, 0 } };
static const op_fn ops[] = { add, sub, mul };
static const char *const names[] = { "zero", "one", "two", "three" };
static const char *const *const name_table = names;
static const char messages[][8] = { "ok", "warn", "error" };

static const char *sparse(unsigned v) {
  switch (v) {
  case 0: return "zero";
  case 7: return "seven";
  case 100: return "hundred";
  case 1000: return "thousand";
  case 0x7fffffff: return "intmax";
  case 0x80000000u: return "intmin";
  case 0xffffffffu: return "all";
  case 65536: return "64k";
  default: return "other";
  }
}
/* No case covers 7, so dense(7) leaves the switch and returns -1, as do values below -3 or above
   9. */
static int dense(int v) {
  switch (v) {
  case -3: return 30; case -2: return 20; case -1: return 10; case 0: return 0;
  case 1: return 11; case 2: return 22; case 3: return 33; case 4: return 44;
  case 5: case 6: return 56; case 8: return 88; case 9: return 99;
  }
  return -1;
}
static int ranges(long long v) {
  switch (v) {
  /* The low 32 bits of this label and the next are zero; only the upper half tells them from each
     other and from 0, so the comparison must use the full 64 bits. */
  case 0x100000000LL: return 1;
  case -0x100000000LL: return 2;
  case 5: return 3;
  case 0x7fffffffffffffffLL: return 4;
  default: return 0;
  }
}
static int chars(char c) {
  /* The label -128 can match only where plain char is signed. */
  switch (c) { case 'a': return 1; case '\xff': return 2; case -128: return 3; case 127: return 4; default: return 0; }
}
/* The recursive result is 64 bits wide, so n is widened before the multiplication. fact(20) is
   2432902008176640000 and still fits; fact(21) would wrap. */
static unsigned long long fact(unsigned n) { return n <= 1 ? 1 : n * fact(n - 1); }
static int ack(int m, int n) { return m == 0 ? n + 1 : n == 0 ? ack(m - 1, 1) : ack(m - 1, ack(m, n - 1)); }
/* odd calls even before its body appears, hence this declaration. Each call lowers n by one until
   it reaches 0, so n must not start negative. */
static int even(int n);
static int odd(int n) { return n == 0 ? 0 : even(n - 1); }
static int even(int n) { return n == 0 ? 1 : odd(n - 1); }

static int jump_in(int n) {
  int i = 0, total = 0;
  /* The jump skips both i = 0 and the first test, so i must already be set at its declaration. For
     n = 5 the first pass adds only 0, then i = 1 to 4 add 101 to 104, giving 410; n = 2 takes the
     normal path and gives 201. */
  if (n > 3) goto inside;
  for (i = 0; i < n; i++) {
    total += 100;
  inside:
    total += i;
  }
  return total;
}
static int while_jump(int n) {
  int t = 0;
  /* Entering at the test makes the do loop behave like a while loop: n <= 0 returns 0, and 4 gives
     4 + 3 + 2 + 1 = 10. */
  goto check;
  do {
    t += n;
    n--;
  check:;
  } while (n > 0);
  return t;
}

int main(void) {
  const struct cmd *c;
  int i;
  for (c = commands; c->name; c++) printf("%s=%d ", c->name, c->fn(10, c->arg));
  for (i = 0; i < 3; i++) printf("%d ", ops[i](i, 4));
  printf("\n%s %s %s %c\n", names[2], name_table[3], messages[2], *names[1]);
  printf("%s %s %s %s %s %s %s %s %s\n", sparse(0), sparse(7), sparse(100), sparse(1000), sparse(0x7fffffff),
         sparse(0x80000000u), sparse(0xffffffffu), sparse(65536), sparse(8));
  for (i = -5; i < 12; i++) printf("%d ", dense(i));
  printf("\n%d %d %d %d %d\n", ranges(0x100000000LL), ranges(-0x100000000LL), ranges(5), ranges(0x7fffffffffffffffLL), ranges(0));
  printf("%d %d %d %d %d\n", chars('a'), chars((char)0xff), chars((char)0x80), chars(127), chars(0));
  printf("%llu %d %d %d\n", fact(20), ack(2, 3), even(10), odd(7));
  printf("%d %d %d %d\n", jump_in(2), jump_in(5), while_jump(4), twice(max3(3, 9, 2)));
  return 0;
}
