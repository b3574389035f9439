/* Struct layout under #pragma pack: sizes, member offsets and member access. */
int printf(const char *, ...);

struct natural { char c; int i; short s; };

#pragma pack(1)
struct p1 { char c; int i; short s; };
/* Packing does not reach into a structure that is already laid out: n keeps its 12 bytes with
   inner padding, starting at offset 1, so d is at 13 and the size is 14. */
struct p1_nested { char c; struct natural n; char d; };
struct p1_array { char c; short a[3]; int *p; };
#pragma pack(2)
struct p2 { char c; int i; char d; short s; };
/* Five bytes rounded up to the capped alignment of 2 give a size of 6. */
union p2_union { char c[5]; int i; };
#pragma pack(4)
struct p4 { char c; short s; int i; };
#pragma pack()
struct after_reset { char c; int i; };

struct p1 g1 = { 1, 0x12345678, 7 };

/* Takes addresses only, so x needs no value. The braces give each use its own x, which lets
   several stand on one line. */
#define SHOW(t, m) \
  { struct t x; printf("%s.%s %d\n", #t, #m, (int)((char *)&x.m - (char *)&x)); }

int main(void) {
  struct p1 local;
  struct p2 two;
  printf("natural %d p1 %d p1_nested %d p1_array %d\n", (int)sizeof(struct natural),
         (int)sizeof(struct p1), (int)sizeof(struct p1_nested), (int)sizeof(struct p1_array));
  printf("p2 %d p2_union %d p4 %d after_reset %d\n", (int)sizeof(struct p2),
         (int)sizeof(union p2_union), (int)sizeof(struct p4), (int)sizeof(struct after_reset));
  SHOW(p1, i); SHOW(p1, s); SHOW(p1_nested, n); SHOW(p1_nested, d);
  SHOW(p1_array, a); SHOW(p1_array, p); SHOW(p2, i); SHOW(p2, d); SHOW(p2, s);
  SHOW(p4, s); SHOW(p4, i); SHOW(after_reset, i);
  local = g1;
  local.i += 1;
  local.s = (short)(local.s * 3);
  /* Copied member by member because the offsets differ: i is at 1 in p1 but at 2 in p2. */
  two.c = 1; two.i = local.i; two.d = 2; two.s = local.s;
  printf("%x %d %x %d\n", (unsigned)local.i, local.s, (unsigned)two.i, two.s + two.c + two.d);
  return 0;
}
