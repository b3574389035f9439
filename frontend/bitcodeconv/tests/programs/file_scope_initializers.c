/* File-scope initializers: addresses inside strings and arrays, casts between pointer types,
   unions initialized through later members, arrays of unions, compound literals. */
int printf(const char *, ...);
union val { char c; short s; int i; float f; double d; unsigned char b[8]; };
struct tagged { int kind; union val v; };
struct pair { const char *k; int *v; };
static int data[8] = { 10, 11, 12, 13, 14, 15, 16, 17 };
static const char *p1 = &"abcdef"[2];
/* The offset counts bytes, so with a 4-byte int it reaches data[2], which holds 12. */
static int *p2 = (int *)((char *)data + 8);
static char *p3 = (char *)&data[1] + 1;
/* The gap before [3] leaves uv[2] zero. The plain { 7 } continues at index 4 and sets the union's
   first member, c, so the array has six elements. */
static const union val uv[] = { { .i = 0x01020304 }, { .d = 2.5 }, [3] = { .b = { 1, 2, 3 } }, { 7 }, { .s = -2 } };
static const struct tagged tg[] = { { 1, { .f = 1.5f } }, { .v.s = 300, .kind = 2 }, { 3, .v.b[5] = 9 } };
/* main walks this table until a null k, so the zero entry must stay last. */
static struct pair pairs[] = { { "one", &data[1] }, { "three", data + 3 }, { 0, 0 } };
static int *lit = (int[]){ 5, 6, 7 };
/* Compound literals at file scope have static storage, so both the pair and the array it points to
   last for the whole run. */
static struct pair *lp = &(struct pair){ "lit", (int[]){ 42 } };
/* The designator makes four rows of 6 bytes, 24 in total, with rows 1 and 2 empty. */
static const char names[][6] = { "ab", [3] = "xyz" };
static const char *const pick = names[3] + 1;

int main(void) {
  int i;
  struct pair *p;
  printf("%s %d %d\n", p1, *p2, *p3);
  printf("%x %.1f %d %d %d %d\n", uv[0].i, uv[1].d, uv[2].i, uv[3].b[2], uv[4].c, uv[5].s);
  printf("%u\n", (unsigned)(sizeof uv / sizeof uv[0]));
  for (i = 0; i < 3; i++) printf("%d:%d:%d:%d ", tg[i].kind, tg[i].v.s, tg[i].v.b[5], tg[i].v.b[0]);
  printf("%.1f\n", tg[0].v.f);
  for (p = pairs; p->k; p++) printf("%s=%d ", p->k, *p->v);
  printf("%d %d %s %d\n", lit[2], *lp->v, lp->k, (int)sizeof names);
  printf("%s %s %d %s\n", names[0], names[3], names[1][0], pick);
  return 0;
}
