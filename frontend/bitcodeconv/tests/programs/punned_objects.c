/* Objects read and written through addresses cast to other types: the access takes the type
   the address points to (float bits of an int, halves of a word, a pointer's word), and a
   volatile one stays volatile. */
int printf(const char *, ...);
int word = 0x3f800000;
unsigned halves = 0x12345678u;
void *pointer;
float real = 2.5f;
struct pair { short lo, hi; } pair = { 3, 4 };
int flag;

static void set_flag(void) { *(volatile int *)&flag = 7; }

int main(void) {
  int local = 0x40490fdb;
  unsigned bits;
  printf("%g %g\n", *(float *)&word, *(float *)&local);
  printf("%x %x\n", *(unsigned short *)&halves, ((unsigned short *)&halves)[1]);
  *(int *)&pointer = 12345;
  printf("%d\n", (int)pointer);
  *(unsigned short *)&halves = 0xabcd;
  (*(short *)&halves)++;
  *(unsigned char *)&halves += 1;
  printf("%x\n", halves);
  bits = *(unsigned *)&real;
  *(unsigned *)&real = bits + 0x800000u;
  printf("%x %g\n", bits, real);
  *(int *)&pair = 0x00050006;
  printf("%d %d\n", pair.lo, pair.hi);
  set_flag();
  printf("%d %d\n", flag, *(volatile int *)&flag + 1);
  return 0;
}
