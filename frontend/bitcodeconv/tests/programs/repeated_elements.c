/* Integer and floating tables whose elements repeat, the highest values of each width among them. */
int printf(const char *, ...);

static const long long wide[] = { 1, -1, 1, -2, -1, 0, -2, 0x7fffffffffffffffLL, 1, -1 };
/* The two highest values have the same bits as -1 and -2 in wide, but must come out as
   18446744073709551615 and 18446744073709551614. */
static const unsigned long long uwide[] = { 0xffffffffffffffffULL, 0xfffffffffffffffeULL, 5,
                                            0xffffffffffffffffULL, 5, 0xfffffffffffffffeULL };
static const int ints[] = { 7, -1, 7, -2, 7, 0, -1, 3, 3, 3, 0x7fffffff, -1 };
static const unsigned uints[] = { 0xffffffffu, 0xfffffffeu, 0xffffffffu, 1, 1 };
/* Unlike the tables around it, this one is not const, so its elements need writable storage. */
static short shorts[] = { -1, 2, -1, 2, -2, 0x7fff, -1 };
static const double doubles[] = { 1.5, -1.0, 1.5, 0.0, -1.0, 2.25 };
static const float floats[] = { 0.5f, 0.5f, -3.0f, 0.5f };
/* Equal bits of other types: each element converted from its own type. */
static const long long mixed[] = { -1, 0xffffffffu, -1, 0xffffffffu, -1LL, (short)-1, (unsigned short)-1 };
static const unsigned char bytes[] = { 255, 1, 255, 1, 0, 255 };

int main(void) {
  /* Automatic arrays, filled each time the block is entered, with repeated values as in the static
     tables. */
  int local[] = { 4, 4, -1, 4, -2, -1, 9 };
  long long local_wide[] = { -1, -2, -1, 6, -2 };
  unsigned i;
  long long sum = 0;
  for (i = 0; i < sizeof wide / sizeof wide[0]; i++)
    printf("w%u=%lld\n", i, wide[i]);
  for (i = 0; i < sizeof uwide / sizeof uwide[0]; i++)
    printf("u%u=%llu\n", i, uwide[i]);
  for (i = 0; i < sizeof ints / sizeof ints[0]; i++)
    printf("i%u=%d\n", i, ints[i]);
  for (i = 0; i < sizeof uints / sizeof uints[0]; i++)
    printf("ui%u=%u\n", i, uints[i]);
  /* Each element is sign-extended when passed to printf, so the bits 0xffff print as -1; the 255
     in bytes is zero-extended and stays 255. */
  for (i = 0; i < sizeof shorts / sizeof shorts[0]; i++)
    printf("s%u=%d\n", i, shorts[i]);
  for (i = 0; i < sizeof doubles / sizeof doubles[0]; i++)
    printf("d%u=%g\n", i, doubles[i]);
  for (i = 0; i < sizeof floats / sizeof floats[0]; i++)
    printf("f%u=%g\n", i, (double)floats[i]);
  /* The type of each initialiser decides the widening: 0xffffffffu gives 4294967295, (short)-1
     gives -1 and (unsigned short)-1 gives 65535. */
  for (i = 0; i < sizeof mixed / sizeof mixed[0]; i++)
    printf("m%u=%lld\n", i, mixed[i]);
  for (i = 0; i < sizeof bytes / sizeof bytes[0]; i++)
    printf("b%u=%u\n", i, bytes[i]);
  /* Multiplying before each addition makes the result depend on the order of the elements as well
     as their values: 4, 16, 47, 145, 433, 1298, 3903. */
  for (i = 0; i < sizeof local / sizeof local[0]; i++)
    sum = sum * 3 + local[i];
  /* Carries on from 3903 without a reset, so one printed number covers both local arrays; it ends
     at 12196003. */
  for (i = 0; i < sizeof local_wide / sizeof local_wide[0]; i++)
    sum = sum * 5 + local_wide[i];
  printf("sum=%lld\n", sum);
  return 0;
}
