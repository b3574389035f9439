/* Where bit fields go: a field stays at the next free bit when it fits in the bytes of its
   type counted from the last boundary of its alignment (long long: 8 bytes on a 4-byte
   boundary), the pack value lowering that alignment; values read back through the fields. */
int printf(const char *, ...);

struct spans { long long a : 33; unsigned long long b : 40; int c : 5; long long d : 63; };
struct after_int { int c : 5; long long d : 63; };
struct after_char { char x; long long d : 63; };
struct after_short { short a; long long b : 50; char c; };
#pragma pack(1)
struct p1 { char a; int b : 31; };
struct p1_two { char a; int b : 4; int c : 30; };
#pragma pack(2)
struct p2 { char a; int b : 31; };
struct p2_long { char a; long long b : 60; };
#pragma pack()
struct plain { char a; int b : 31; };

int main(void) {
  struct spans s = { -5000000000LL, 0xFFFFFFFFFFULL, 15, -1 };
  struct after_int ai = { 3, 0x123456789ABCDLL };
  struct after_short as = { 4, 999999999999LL, 5 };
  struct p1 q1 = { 1, -5 };
  struct p1_two q2 = { 2, 3, 123456789 };
  struct p2_long q4 = { 3, -77777777777LL };
  printf("%d %d %d %d\n", (int)sizeof(struct spans), (int)sizeof(struct after_int),
         (int)sizeof(struct after_char), (int)sizeof(struct after_short));
  printf("%d %d %d %d %d\n", (int)sizeof(struct p1), (int)sizeof(struct p1_two),
         (int)sizeof(struct p2), (int)sizeof(struct p2_long), (int)sizeof(struct plain));
  printf("%lld %llu %d %lld\n", s.a, s.b, s.c, s.d);
  s.b++;
  s.a *= 2;
  s.d -= 2;
  printf("%lld %llu %d %lld\n", s.a, s.b, s.c, s.d);
  printf("%d %lld %d %lld %d\n", ai.c, ai.d, as.a, as.b, as.c);
  q1.b--;
  q2.c += q2.b;
  printf("%d %d %d %d %d %lld\n", q1.a, q1.b, q2.a, q2.b, q2.c, q4.b);
  return 0;
}
