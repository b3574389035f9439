/* Bit fields read and written through units of every size, in plain, volatile and packed
   structures and in a structure inside a packed one: assignments, compound assignments,
   increments and decrements, their values used and unused; a unit reaching past the end of
   a packed structure goes through a copy of the bytes that exist. */
int printf(const char *, ...);

struct units {
  int pad;
  char c;
  unsigned char small : 4;   /* i8 unit at byte 5 */
  unsigned short mid : 12;   /* spans bytes 6 and 7 */
  unsigned wide : 20;
  int sign : 7;
  long long big : 40;
};

struct reg {
  unsigned low : 3;
  unsigned field : 10;
  unsigned high : 19;
};

#pragma pack(1)
struct packed1 { char a; unsigned b : 12; unsigned c : 9; };
struct outer1 { char a; struct reg r; };
struct tail { unsigned b : 20; };          /* 3 bytes: its 4-byte unit reaches past the end */
struct holder { struct tail t; unsigned char guard; };
#pragma pack(2)
struct packed2 { char a; unsigned b : 20; int c : 5; };
#pragma pack()

struct units u = { 1, 2, 3, 100, 5000, -9, 12345678901LL };
volatile struct reg vr = { 5, 300, 7000 };
struct packed1 p1 = { 'x', 0xABC, 300 };
struct packed2 p2 = { 'y', 0xFFFFF, -3 };
struct outer1 o1 = { 'z', { 1, 2, 3 } };
struct holder h = { { 5 }, 0xA5 };

static void show(void) {
  printf("%u %u %u %d %lld | %u %u %u | %u %u | %u %d | %u %u %u\n", u.small, u.mid, u.wide, u.sign, u.big,
         vr.low, vr.field, vr.high, p1.b, p1.c, p2.b, p2.c, o1.r.low, o1.r.field, o1.r.high);
}

int main(void) {
  struct units *pu = &u;
  volatile struct reg *pr = &vr;
  int k;
  show();
  u.small = 13;
  u.mid += 7;
  u.wide ^= 0xFFFFF;
  u.sign--;
  ++u.big;
  show();
  pr->field = 1023;
  pr->low += 4;
  k = pr->high++;
  printf("%d\n", k);
  k = --pr->field;
  printf("%d\n", k);
  show();
  p1.b = 0x123;
  p1.c *= 2;
  p2.b >>= 3;
  p2.c = p2.c - 10;
  o1.r.field = 999;
  o1.r.high |= 0x40000;
  o1.r.low = o1.r.field & 7;
  show();
  pu->small = (unsigned char)(pu->mid + pu->small);
  pu->mid = (unsigned short)(pu->wide >> 4);
  k = (pu->sign += 100);
  printf("%d %u %u\n", k, pu->small, pu->mid);
  show();
  h.t.b = 0xFFFFF;
  h.t.b -= 0x10;
  k = h.t.b++;
  printf("%d %u %u\n", k, h.t.b, h.guard);
  return 0;
}
