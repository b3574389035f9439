/* Half precision: loads and stores of the 16-bit pattern, conversions from and to float,
   double and integers, arithmetic done in float, increments, compound assignments,
   constants and arrays. A __fp16 is neither a parameter nor a result: values travel by
   address or as float. (gcc builds the reference with _Float16.) */
int printf(const char *format, ...);

#ifdef __GNUC__
typedef _Float16 half;
#else
typedef __fp16 half;
#endif

half table[4] = { 1.0, 0.5, -2.25, 65504.0 };
half one_third = 0.333333;
struct holder { char tag; half value; };
struct holder held = { 'h', 3.5 };

static half slot;

static unsigned bits_at(const half *h) {
  const unsigned char *b = (const unsigned char *)h;
  return b[0] | b[1] << 8;
}

static unsigned bits_of(float f) {
  slot = f;
  return bits_at(&slot);
}

static float twice(const half *h) { return *h * 2; }

int main(void) {
  half h = table[1];
  float f = h;
  double d = table[2];
  int i = table[3];
  printf("%u %u %u %u %u\n", bits_at(&table[0]), bits_at(&table[1]), bits_at(&table[2]), bits_at(&table[3]),
         bits_at(&one_third));
  printf("%g %g %d %g\n", f, d, i, (double)held.value);
  h = 1.5f;
  printf("%u %g %u\n", bits_at(&h), twice(&h), bits_of(0.1f));
  half old = h++;
  printf("post %g %g\n", (float)old, (float)h);
  half now = --h;
  printf("pre %g %g\n", (float)now, (float)h);
  h += 2;
  printf("add %g\n", (float)h);
  h *= 3;
  printf("mul %g\n", (float)h);
  h -= 0.5;
  h /= 2;
  printf("div %g %u\n", (float)h, bits_at(&h));
  half *p = &table[0];
  (*p++)++;
  printf("ptr %g %g\n", (float)table[0], (float)*p);
  half small = 0.0001;
  half sum = 0;
  for (int k = 0; k < 8; k++)
    sum += small;
  printf("small %u %u\n", bits_at(&small), bits_at(&sum));
  int n = 7;
  h = n;
  unsigned char c = h;
  printf("int %g %d %d\n", (float)h, c, h > 6.5f);
  return 0;
}
