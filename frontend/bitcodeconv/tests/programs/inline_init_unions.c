/* Automatic unions initialised through another member than their first, stored entry by
   entry (--enable_inline_init): alone, in arrays, inside structures, with a structure or
   a bit-field as the chosen member. */
int printf(const char *, ...);

union ptr_or_int { char *r; int i; };
struct point { short x, y; };
union shape { long long wide; struct point p; unsigned char bytes[8]; };
union bits { char *r; unsigned b : 5; };
struct holder { int kind; union ptr_or_int v[3]; union shape s; };

int main(void)
{
  union ptr_or_int one = { .i = 111 };
  union ptr_or_int many[] = { { .i = 1 }, { .i = -2 }, { 0 }, { .i = 4 } };
  union shape s = { .p = { 7, -8 } };
  union shape t = { .bytes = { 1, 2, 3 } };
  union bits b = { .b = 37 };
  struct holder h = { 5, { { .i = 9 }, { .i = 10 } }, { .p = { .y = 12 } } };
  int k;
  printf("%d\n", one.i);
  for (k = 0; k < 4; ++k)
    printf("%d ", many[k].i);
  printf("\n%d %d %d %d %d\n", s.p.x, s.p.y, t.bytes[0], t.bytes[2], t.bytes[7]);
  printf("%u\n", b.b);
  printf("%d %d %d %d %d %d\n", h.kind, h.v[0].i, h.v[1].i, h.v[2].i, h.s.p.x, h.s.p.y);
  return 0;
}
