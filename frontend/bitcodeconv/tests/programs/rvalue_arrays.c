/* An array member of a structure value (a call's result, an assignment, a conditional)
   decays to a pointer into a temporary holding that value. */
int printf(const char *, ...);

struct row { int v[4]; char name[6]; };
struct holder { struct row r; int n; };

static int made;
static struct row make(int n) {
  struct row r;
  int i;
  for (i = 0; i < 4; i++)
    r.v[i] = n * 10 + i;
  for (i = 0; i < 5; i++)
    r.name[i] = (char)('a' + n + i);
  r.name[5] = 0;
  made++;
  return r;
}
static struct holder wrap(int n) {
  struct holder h;
  h.r = make(n);
  h.n = n;
  return h;
}
static int first(const int *p) { return p[0]; }

int main(void) {
  struct row a = make(1), b = make(2);
  int x = make(3).v[2];
  printf("%d %d %s\n", x, *make(4).v, make(5).name);
  printf("%d %d\n", first(make(6).v), wrap(7).r.v[3]);
  printf("%d\n", (x > 0 ? a : b).v[1]);
  printf("%c\n", (a = b).name[0]);
  printf("%d\n", made);
  return 0;
}
