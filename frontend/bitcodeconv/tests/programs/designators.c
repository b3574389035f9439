/* Designator chains into nested members and elements: ".a[1].t", "[1].t", ".s.x", the
   positional values that follow a chain, a member given twice, unions, unknown bounds,
   automatic objects with values computed at run time or stored entry by entry (a union's
   member named), strings overridden character by character. */
int printf(const char *format, ...);

struct inner { int t, u; };
struct outer { int k; struct inner a[3]; int z; };
struct point { int x, y; };
struct shape { struct point s; struct point e; int tag; };
union value { int i; struct point p; };
struct holder { int kind; union value v; };

/* After a designator chain, the next plain value goes to the following member at the innermost
   level, so 4 lands in a[1].u. */
struct outer o1 = { .a[1].t = 3, 4, .z = 9 };
/* Later entries override earlier ones member by member: a[0] starts as 5, 6 and ends as 5, 8,
   while a[2].u keeps 7. */
struct outer o2 = { 1, { [2].u = 7 }, .a[0] = { 5, 6 }, .a[0].u = 8 };
/* The 6 follows the last member of list[2], so it moves on to list[3].t. */
struct inner list[4] = { [1].t = 4, [2].u = 5, 6 };
/* The highest designated index sets the bound, giving three elements with the first two zero. */
struct inner open[] = { [2].u = 1 };
struct shape sh = { .s.x = 1, 2, 3, .e.y = 5, .tag = 6 };
struct holder h = { .v.p.y = 12, .kind = 2 };
/* The 6 continues row 1 at [1][2]. The rows become 0 0 1, 0 5 6 and 7 0 0. */
int grid[3][3] = { [1][1] = 5, 6, [0][2] = 1, [2] = { 7 } };
char words[2][4] = { [1] = "abc", [0][1] = 'q' };
struct text { char t[8]; int n; };
/* Overriding one character keeps the rest of the string: row 0 reads "abxdef". In row 1 the 'z'
   sits beyond the terminating zero of "gh". */
char names[2][8] = { "abcdef", [0][2] = 'x', [1] = "gh", [1][4] = 'z' };
struct text tx = { .t = "abcdef", .t[2] = 'x', .n = 5 };
/* The plain 7 goes to n, since the string has initialized t as a whole; the designators then
   return to t and change bytes 5 and 7. */
struct text ty = { "abcdef", 7, .t[5] = 'y', .t[7] = '!' };

/* Printing each byte as a number shows what lies after a terminating zero, where %s would stop. */
static void show_bytes(const char *label, const char *p, int n) {
  printf("%s", label);
  for (int i = 0; i < n; i++)
    printf(" %d", p[i]);
  printf("\n");
}

static void show_outer(const char *label, const struct outer *o) {
  printf("%s %d", label, o->k);
  for (int i = 0; i < 3; i++)
    printf(" (%d %d)", o->a[i].t, o->a[i].u);
  printf(" %d\n", o->z);
}

static int twice(int v) { return v * 2; }

int main(void) {
  show_outer("o1", &o1);
  show_outer("o2", &o2);
  for (int i = 0; i < 4; i++)
    printf("list%d %d %d\n", i, list[i].t, list[i].u);
  printf("open %d %d %d\n", (int)(sizeof open / sizeof open[0]), open[2].u, open[0].t);
  printf("sh %d %d %d %d %d\n", sh.s.x, sh.s.y, sh.e.x, sh.e.y, sh.tag);
  printf("h %d %d %d\n", h.kind, h.v.p.x, h.v.p.y);
  for (int i = 0; i < 3; i++)
    printf("grid%d %d %d %d\n", i, grid[i][0], grid[i][1], grid[i][2]);
  printf("words [%s] %d %d\n", words[1], words[0][0], words[0][1]);
  show_bytes("names0", names[0], 8);
  show_bytes("names1", names[1], 8);
  show_bytes("tx", tx.t, 8);
  printf("tx.n %d\n", tx.n);
  show_bytes("ty", ty.t, 8);
  printf("ty.n %d\n", ty.n);

  int n = 21;
  /* The n after .a[2].u leaves the finished array and sets z. The result is a[0].t = 22, a[2].u =
     42 and z = 21, with the rest zero. */
  struct outer lo = { .a[2].u = twice(n), n, .a[0].t = n + 1 };
  show_outer("lo", &lo);
  struct shape ls = { .e.x = n, twice(3), .s.y = 4 };
  printf("ls %d %d %d %d %d\n", ls.s.x, ls.s.y, ls.e.x, ls.e.y, ls.tag);
  struct inner la[3] = { [2].t = n, [0].u = twice(n) };
  for (int i = 0; i < 3; i++)
    printf("la%d %d %d\n", i, la[i].t, la[i].u);
  /* n % 26 is 21, so the computed character is 'V' and the text becomes "aVcdef". */
  struct text lt = { .t = "abcdef", .n = n, .t[1] = (char)('A' + n % 26) };
  show_bytes("lt", lt.t, 8);
  printf("lt.n %d\n", lt.n);
  /* Local lists of constants whose unions name their member. */
  struct holder lh = { 3, { .p = { 8, 9 } } };
  union value lu[2] = { { .i = 555 }, { .p = { 6, 7 } } };
  printf("lh %d %d %d\n", lh.kind, lh.v.p.x, lh.v.p.y);
  printf("lu %d %d %d\n", lu[0].i, lu[1].p.x, lu[1].p.y);
  return 0;
}
