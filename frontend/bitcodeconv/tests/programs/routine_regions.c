/* Routines converted one after another: string literals of the same text in several
   routines, local statics with and without initializers (in the routine's block and in
   nested blocks), static routines defined after their callers, locals of one name in
   every routine, and a routine between two that keep local statics. */
extern int printf(const char *, ...);
extern int strcmp(const char *, const char *);

static int later(int k);

static const char *name_of(int k) {
  switch (k) {
  case 0: return "zero";
  case 1: return "one";
  default: return "many";
  }
}

static int counter(void) {
  static int calls = 10;
  static const char *tag = "counter";
  {
    static int inner[3] = {1, 2, 3};
    inner[calls % 3] += calls;
    printf("%s %d %d\n", tag, calls, inner[0] + inner[1] + inner[2]);
  }
  return ++calls;
}

static int plain(int a) {
  int s = 0;
  const char *p = "zero";
  for (int i = 0; i < a; ++i) {
    const char *q = "one";
    s += (int)(p[i % 4] ^ q[i % 3]);
  }
  return s + later(a);
}

static int table(int k) {
  static const int squares[] = {0, 1, 4, 9, 16, 25};
  static char text[8];
  text[0] = (char)('a' + k);
  text[1] = 0;
  printf("table %s %d\n", text, squares[k % 6]);
  return squares[k % 6];
}

static int later(int k) {
  int s = k;
  const char *p = "many";
  while (*p) s += *p++;
  return s;
}

int main(void) {
  int t = 0;
  for (int i = 0; i < 4; ++i) {
    int s = i;
    t += counter() + plain(i) + table(i) + s;
    printf("%d %s %d\n", i, name_of(i), strcmp(name_of(i), "one"));
  }
  printf("total %d\n", t);
  return 0;
}
