/* Block-scope extern declarations and redeclarations: one object or routine behind every
   declaration of a name with linkage, whether the file-scope declaration comes before or
   after the block, is hidden by a local name, is static, or is nowhere in the unit. */
int printf(const char *format, ...);

int before = 5;
static int hidden_static = 7;
static int helper(int x);
extern int tentative;
int tentative;

static int read_before(void) {
  extern int before;
  before += 1;
  return before;
}

static int read_later(void) {
  extern int later;
  int twice(int);
  later += 10;
  return twice(later);
}

static int shadowed(void) {
  int before = 100;
  {
    extern int before;
    return before + helper(1);
  }
}

static int through_static(void) {
  extern int hidden_static;
  hidden_static *= 3;
  return hidden_static;
}

static int count(void) {
  extern int counter[];
  return ++counter[1];
}

/* Declared in a block alone: the library's routine and object. */
static int from_library(void) {
  extern int abs(int);
  extern char **environ;
  return abs(-7) + (environ != 0);
}

int later = 2;
int counter[3] = { 0, 40, 0 };
int twice(int v) { return v * 2; }
static int helper(int x) { return x + 1000; }

int main(void) {
  int a = read_before();
  int b = read_before();
  printf("before %d %d %d\n", a, b, before);
  a = read_later();
  printf("later %d %d\n", a, later);
  printf("shadowed %d\n", shadowed());
  a = through_static();
  printf("static %d %d\n", a, hidden_static);
  a = count();
  b = count();
  printf("count %d %d %d\n", a, b, counter[1]);
  tentative = 4;
  printf("tentative %d\n", tentative);
  printf("library %d\n", from_library());
  return 0;
}
