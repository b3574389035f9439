/* Promotions of bit fields and small types, arrays passed as pointers to arrays, structures
   returned through tables of function pointers. */
int printf(const char *, ...);
struct bf { unsigned u3 : 3; unsigned u31 : 31; unsigned u32 : 32; int s5 : 5; unsigned char uc : 4; };
struct big { int v[5]; char tag; };
typedef struct big (*maker)(int);
static struct big mk_a(int k) { struct big b = { { k, k + 1, k + 2, k + 3, k + 4 }, 'a' }; return b; }
/* Only v[0] is given; the other four elements are zero, so makers[1](2).v[4] prints 0. */
static struct big mk_b(int k) { struct big b = { { -k }, 'b' }; return b; }
static const maker makers[] = { mk_a, mk_b };
/* m points to whole rows of four, so m + 1 in the caller skips one row, and the call with two rows
   gives 70 + 110 = 180. */
static int sum_rows(int rows, int (*m)[4]) { int t = 0, i, j; for (i = 0; i < rows; i++) for (j = 0; j < 4; j++) t += m[i][j] * (j + 1); return t; }
static int total(const struct big *b) { int t = 0, i; for (i = 0; i < 5; i++) t += b->v[i]; return t + b->tag; }

int main(void) {
  struct bf s = { 2, 1, 1, -3, 9 };
  int m[3][4] = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 } };
  unsigned short us = 1;
  signed char sc = -1;
  int i;
  /* Fields whose values all fit int are promoted to int, so 2 - 5 and 1 - 2 are negative. The full
     32-bit field stays unsigned, its difference wraps, and the third result is 0. */
  printf("%d %d %d %d\n", s.u3 - 5 < 0, s.u31 - 2 < 0, s.u32 - 2 < 0, s.uc - 10 < 0);
  printf("%d %d %d\n", (int)sizeof(s.u3 + 0), s.s5 >> 1, -s.u3 > 0);
  printf("%d %d %d %d\n", us - 2 < 0, sc < 0u, (unsigned char)sc == 255, (-1 >> 1) == -1);
  printf("%d %d\n", sum_rows(3, m), sum_rows(2, m + 1));
  for (i = 0; i < 2; i++) {
    struct big b = makers[i](i + 3);
    printf("%d %c %d ", total(&b), makers[i](7).tag, makers[i](2).v[4]);
  }
  printf("\n");
  {
    /* i is 2 after the loop, so mk_a is chosen here and y copies x on the next line; both totals
       are 55 + 97 = 152. */
    struct big x = (i > 1 ? mk_a : mk_b)(9), y;
    y = i ? x : mk_a(0);
    printf("%d %d\n", total(&x), total(&y));
  }
  {
    void *p = 0;
    /* p is a variable, not a null pointer constant, so the conditional has type void * and is
       converted back on assignment. */
    const char *q = i ? "yes" : p;
    int k = -17;
    /* The right shift rounds down and the division rounds towards zero: -17 >> 2 is -5, but -17 /
       4 is -4 with remainder -1. */
    printf("%s %d %d %d %u\n", q, k >> 2, k / 4, k % 4, (unsigned)k >> 28);
  }
  return 0;
}
