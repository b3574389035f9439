/* VT accesses of their own form: 64-bit objects in a section of the other byte order (each
   value stored is the value read back, also through arithmetic and arrays; i386 does not
   swap the bytes of such words, so no initial value is read) and the single-bit set and
   clear of volatile one-bit fields. */
int printf(const char *format, ...);

#pragma endian big
long long big;
double dbig;
unsigned long long table[3];
#pragma endian

struct F {
  unsigned char a : 1, b : 1, c : 1, rest : 5;
};
volatile struct F flags;
struct F plain;

static void show_flags(const char *label) {
  printf("%s %02x %u%u%u %u\n", label, *(volatile unsigned char *)&flags, flags.a, flags.b, flags.c, flags.rest);
}

int main(void) {
  long long values[] = {0, 1, -1, 0x0102030405060708LL, -0x123456789abcdefLL, 0x7fffffff00000001LL};
  for (unsigned i = 0; i < sizeof values / sizeof values[0]; ++i) {
    big = values[i];
    long long back = big;
    big = big * 3 + 1;
    printf("%d %lld %lld\n", back == values[i], back, big);
  }
  dbig = 2.75;
  dbig = dbig * dbig;
  printf("%.4f\n", dbig);
  for (unsigned i = 0; i < 3; ++i)
    table[i] = 0x100000001ULL * (i + 1);
  table[1] += table[2];
  printf("%llx %llx %llx\n", table[0], table[1], table[2]);

  show_flags("start");
  flags.a = 1;
  show_flags("set a");
  flags.c = 3;
  show_flags("set c");
  flags.a = 2;
  show_flags("clear a");
  flags.rest = 21;
  flags.b = 1;
  show_flags("set b");
  flags.c = 0;
  show_flags("clear c");
  plain.b = 1;
  printf("plain %u %u\n", plain.a, plain.b);
  return 0;
}
