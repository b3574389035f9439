/* Faults first seen in csmith programs, each reduced to the few lines that show it. */
int printf(const char *format, ...);

/* The most negative 64-bit value, in code, initializers and case labels: csmith's
   overflow-checked subtraction masks with ~INT64_MAX, and a loop stepping by it never ended
   when that constant read back as 0. */
static long long checked_sub(long long a, long long b) {
  return (((a ^ b) & (((a ^ ((a ^ b) & (~9223372036854775807LL))) - b) ^ b)) < 0) ? a : a - b;
}
static long long lowest = -9223372036854775807LL - 1;
static unsigned long long top_bit[2] = {0x8000000000000000ULL, 0x8000000000000001ULL};
struct wide { char tag; long long value; };
static struct wide member = {'w', (-9223372036854775807LL - 1)};

/* The value an assignment, compound assignment, increment or decrement stores in a bit field
   narrower than int is an int, as the bit field's own value is: csmith's "g = ~(s.f = x)"
   made a 64-bit g positive. So is the value of a comma whose right operand is such a bit
   field. A bit field as wide as int stays unsigned. */
struct fields { unsigned a : 20; unsigned b : 20; unsigned w : 32; signed s : 6; };
static struct fields bits = {1, 38, 7, -3};

static const char *classify(long long v) {
  switch (v) {
  case -9223372036854775807LL - 1: return "lowest";
  case 9223372036854775807LL: return "highest";
  default: return "other";
  }
}

int main(void) {
  long long i;
  int steps = 0;
  for (i = 0; i > -11; i = checked_sub(i, 9))
    steps++;
  printf("steps %d last %lld\n", steps, i);
  printf("overflow kept %lld\n", checked_sub(lowest, 1));
  printf("lowest %lld %llx %llx\n", lowest, top_bit[0], top_bit[1]);
  printf("member %c %lld\n", member.tag, member.value);
  printf("masked %llx\n", (unsigned long long)(i & ~9223372036854775807LL));
  printf("cases %s %s %s\n", classify(lowest), classify(-lowest - 1), classify(0));
  {
    struct fields *p = &bits;
    long long v[8];
    int k;
    v[0] = ~(bits.b = 5); v[1] = ~(p->b += 1); v[2] = ~(bits.b++); v[3] = ~(--p->b);
    v[4] = ~(bits.b <<= 1); v[5] = -(bits.a = 3); v[6] = ~(bits.w = 5); v[7] = ~(bits.s = 2);
    for (k = 0; k < 8; k++)
      printf("%lld ", v[k]);
    printf("%d %lld\n", (bits.b = 1) - 2 < 0, (long long)~(k, bits.a));
  }
  return 0;
}
