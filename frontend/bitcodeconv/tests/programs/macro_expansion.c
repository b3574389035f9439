/* Preprocessor: rescanning, self-reference, empty arguments, stringizing of quotes and
   backslashes, pasting operators, conditional chains, #line. */
int printf(const char *, ...);
/* A macro is not expanded again inside its own expansion, so foo stays an ordinary identifier and
   bar reads the local variable: 3 + 1. */
#define foo foo
#define bar (foo + 1)
#define F(x) [x]
#define G(x, y) x##y
#define H() 7
#define PASTE_OP(a, b) a##b
#define STR(x) #x
#define XSTR(x) STR(x)
#define CALL(f, ...) f(__VA_ARGS__)
#define ID(x) x
#define TWO(a, b) (a - b)
#define NEST(x) ID(ID(ID(x)))
#define REC(x) x + REC
/* f and g name each other, but f(2) stops at 2*g because no parenthesis follows g. */
#define f(a) a*g
#define g(a) f(a)
#define A 1
#if defined A && defined(A) && !defined B
#define R1 1
#elif 1
#define R1 2
#else
#define R1 3
#endif
#if (A ? 2 : 3) == 2 && '\n' == 10 && '\x41' == 65 && ~0u == 0xffffffff && (-1 < 0u) == 0
#define R2 1
#else
/* This branch is taken: #if computes in at least 64 bits, so ~0u has its upper bits set too and
   differs from 0xffffffff. */
#define R2 0
#endif
#if 0
#error not reached
#elif A == 2
#define R3 2
#elif A + 1 == 2
#define R3 1
#endif
#undef A
#ifdef A
#define R4 0
#else
#define R4 1
#endif

int main(void) {
  int foo = 3, xy = 5;
  int arr[3] = { 1, 2, 3 };
  int *p = arr;
  printf("%d %d %d %d\n", foo, bar, G(x, y), H());
  /* # takes its argument unexpanded, giving "F()" and "F(a b)"; the extra level in XSTR lets F
     expand first and gives "[(1, 2)]". */
  printf("%s %s %s\n", STR(F()), STR(F(a b)), XSTR(F((1, 2))));
  printf("%s|%s|%s\n", STR("a\"b\\c"), STR('\''), STR(a  "x y"   b));
  /* Pasting yields the single token +=, so p moves on to arr[1]. */
  p PASTE_OP(+, =) 1;
  xy PASTE_OP(<<, =) 2;
  printf("%d %d %d\n", *p, xy, CALL(TWO, 10, 3));
  printf("%d %d\n", ID(TWO(8, 2)) + 0 * 0, NEST(11));
  printf("%s %s\n", XSTR(REC(1)), XSTR(f(2)));
  printf("%d %d %d %d\n", R1, R2, R3, R4);
#line 500 "renamed.c"
  printf("%d %s %s\n", __LINE__, __FILE__, XSTR(__LINE__));
  return 0;
}
