/* Local structures with bit fields initialised from lists, in plain, packed and volatile
   structures and in a structure inside a packed one, with constant and computed values;
   the bytes around each field keep their values. */
int printf(const char *, ...);

struct plain { short h; unsigned m : 12; unsigned n : 3; char tail; };
struct reg { unsigned low : 3; unsigned field : 10; unsigned high : 19; };

#pragma pack(1)
struct packed1 { char a; unsigned b : 12; unsigned c : 9; int i; short s[2]; };
struct outer1 { char a; struct reg r; char z; };
struct tail { unsigned b : 20; };
struct holder { struct tail t; unsigned char guard; };
#pragma pack(2)
struct packed2 { char a; unsigned b : 4; unsigned c : 20; char z; };
#pragma pack()

static int twice(int k) { return 2 * k; }

static void run(int k) {
  struct plain p = { -5, 0xABC, 5, 'q' };
  struct plain q = { (short)k, (unsigned)twice(k), (unsigned)k, 'r' };
  volatile struct reg v = { 6, (unsigned)k, 0x7FFFF };
  struct packed1 p1 = { 'x', (unsigned)(k * 100), 300, -k, { (short)k, 7 } };
  struct outer1 o1 = { 'y', { 1, (unsigned)k, 3 }, 'z' };
  struct holder h = { { (unsigned)(k * 4096 + 1) }, 0xA5 };
  struct packed2 p2 = { 'w', (unsigned)k, 0xFFFFF, 'v' };
  printf("%d %u %u %c | %d %u %u %c\n", p.h, p.m, p.n, p.tail, q.h, q.m, q.n, q.tail);
  printf("%u %u %u\n", v.low, v.field, v.high);
  printf("%c %u %u %d %d %d\n", p1.a, p1.b, p1.c, p1.i, p1.s[0], p1.s[1]);
  printf("%c %u %u %u %c\n", o1.a, o1.r.low, o1.r.field, o1.r.high, o1.z);
  printf("%u %u\n", h.t.b, h.guard);
  printf("%c %u %u %c\n", p2.a, p2.b, p2.c, p2.z);
}

int main(void) {
  run(3);
  run(11);
  return 0;
}
