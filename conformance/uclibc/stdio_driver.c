/* uClibc's printf and scanf on strings: snprintf, sprintf and vsnprintf over its
   conversions, flags, widths, precisions and lengths (with floating values, and
   positional arguments, which the configuration refuses), snprintf into buffers too
   short (not a null one: uClibc then copies nothing to it with memcpy, which C leaves
   undefined), and sscanf over texts; results print through the C library the program is
   linked with. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Formats values through the string printf calls and prints the returned length beside the text,
   then parses fixed texts with sscanf. Most rows of main pass through show, which hands its
   arguments on as one va_list; the short-buffer and sscanf rows call the routines directly.
   Buffers and variables get a known fill first, so a row also shows what a call left untouched. */
static void show(const char *label, const char *format, ...) {
  char buffer[256];
  va_list ap;
  int n;
  va_start(ap, format);
  memset(buffer, '#', sizeof buffer);
  /* n is the length the whole text needs, not what was stored: the largest double under %.10f
     needs 309 + 1 + 10 = 320 characters, so its row shows 320 beside 255 characters. */
  n = vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  printf("%s [%s]: %d \"%s\"\n", label, format, n, buffer);
}

int main(void) {
  /* The denormals come from their bits: the QK500 model makes a denormal constant zero. */
  static const unsigned long long denormals[] = {0x0000000000000001ULL, 0x000fffffffffffffULL,
                                                 0x8000000000000400ULL};
  /* Fifteen of the 18 slots are listed; the last three stay zero until the loop below copies the
     denormal bits into slots 15 to 17. Adding a constant means moving that base index too. */
  double doubles[18] = {0.0,  -0.0,          1.0,         -1.5,     3.14159265358979,
                        1e-5, 123456789.125, 1e100,       2.5e-308, 1.7976931348623157e308,
                        0.1,  999999.5,      0.000123456, 1e21,     2.2250738585072014e-308};
  static const char *const double_formats[] = {"%f", "%.0f",  "%.10f", "%e",       "%.3E",
                                               "%g", "%.12g", "%#g",   "%+010.2f", "% -12.4e|",
                                               "%a", "%.2A",  "%#.0f", "%G"};
  unsigned i, k;
  for (i = 0; i < 3; i++)
    memcpy(&doubles[15 + i], &denormals[i], sizeof denormals[i]);
  show("int", "%d %i %u %x %X %o %c %%", 42, -42, 42u, 255u, 255u, 8u, 'q');
  show("flags", "[%5d] [%-5d] [%05d] [%+d] [% d] [%+5d] [%-+5d]", 42, 42, 42, 42, 42, -42, 42);
  show("alt", "%#x %#X %#o %#o %#x", 255u, 255u, 8u, 0u, 0u);
  /* For integers precision is a least digit count: 7 gives 007, and 0 under %.0d gives no
     characters. For strings it is a cap: %10.3s gives seven spaces and abc. */
  show("prec", "[%.3d] [%.0d] [%8.3d] [%-8.3x] [%.5s] [%.0s] [%10.3s]", 7, 0, -7, 10u, "abcdefgh",
       "abc", "abcdef");
  /* Star arguments come before their value, width first, then precision. The last width, -6, means
     left-justified in 6. */
  show("star", "[%*d] [%-*d] [%.*d] [%*.*s] [%*d]", 6, 1, 6, 2, 4, 3, 8, 2, "xyz", -6, 9);
  show("long", "%ld %lu %lx %lld %llu %llx %lli", -123456789L, 4000000000UL, 0xdeadbeefUL,
       -9223372036854775807LL - 1, 18446744073709551615ULL, 0x123456789abcdefULL, 1234567890123LL);
  /* The length modifier narrows the int arguments: 70000 - 65536 = 4464 and 300 - 256 = 44. */
  show("short", "%hd %hu %hx %hhd %hhu %hhx", 70000, 70000, 70000, 300, 300, 300);
  show("size", "%zu %zd %td %jd %ju", (size_t)12345, (size_t)-1, (int)-5, (long long)-77,
       (unsigned long long)77);
  show("str", "[%s] [%10s] [%-10s] [%c%c%c]", "hi", "right", "left", 'a', 0x62, 'c');
  show("null", "[%s]", (const char *)0);
  show("ptr", "%p %p", (void *)0x1234, (void *)0);
  show("pos", "%2$s %1$s %3$d %2$s", "world", "hello", 7);
  show("pos2", "%1$*2$d|%1$-*2$d|%3$.*4$f", 42, 6, 3.14159, 2);
  for (i = 0; i < sizeof doubles / sizeof doubles[0]; i++)
    for (k = 0; k < sizeof double_formats / sizeof double_formats[0]; k++) {
      char label[16];
      sprintf(label, "d%u", i);
      show(label, double_formats[k], doubles[i]);
    }
  show("float", "%f %e %g", (double)1.5f, (double)-2.25e10f, (double)3.0e-7f);
  {
    char small[8];
    int n;
    memset(small, '#', sizeof small);
    /* The text needs 12 characters, so n is 12 while small keeps "abcdef-" and a terminator. */
    n = snprintf(small, sizeof small, "%s-%d", "abcdef", 12345);
    printf("short %d \"%s\"\n", n, small);
    n = snprintf(small, 1, "%d", 99);
    printf("one %d %d\n", n, small[0]);
    n = sprintf(small, "%c%c", 'o', 'k');
    printf("sprintf %d \"%s\"\n", n, small);
  }
  {
    static const char *const texts[] = {"42 -17 0x1f 017",
                                        "  3.25e2 abc",
                                        "12abc 7",
                                        "-",
                                        "",
                                        "1,2,3",
                                        "9999999999999999999 5",
                                        "x=5 y=hello",
                                        "3.0 inf nan -0x1p4",
                                        "[abc]def ghi",
                                        "%5"};
    for (i = 0; i < sizeof texts / sizeof texts[0]; i++) {
      /* The -1 values mark what a call did not assign. a is shared by three calls below, so a
         failed one prints the value left by an earlier one. */
      int a = -1, b = -1, c = -1, d = -1, n, consumed = -1;
      double x = -1, y = -1;
      char word[16] = "", word2[16] = "";
      long long big = -1;
      unsigned u = 0;
      n = sscanf(texts[i], "%d %i %x %o", &a, &b, &c, &d);
      printf("sscanf \"%s\": dixo %d %d %d %d %d", texts[i], n, a, b, c, d);
      n = sscanf(texts[i], "%lf %8s%n", &x, word, &consumed);
      printf(" | fs %d %.17g \"%s\" %d", n, x, word, consumed);
      n = sscanf(texts[i], "%lld %u", &big, &u);
      printf(" | lld %d %lld %u", n, big, u);
      n = sscanf(texts[i], "x=%d y=%15s", &a, word2);
      printf(" | lit %d %d \"%s\"", n, a, word2);
      word[0] = word2[0] = 0;
      /* %3c stores no terminator, hence the zero put at word2[3]. "[abc]def ghi" gives abc and
         def, then fails at %lg, so n is 2. */
      n = sscanf(texts[i], "[%[a-c]]%3c %lg", word, word2, &y);
      word2[3] = 0;
      printf(" | set %d \"%s\" \"%s\" %.17g", n, word, word2, y);
      n = sscanf(texts[i], "%*d %d%%", &a);
      printf(" | skip %d %d\n", n, a);
    }
  }
  return 0;
}
