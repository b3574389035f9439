/* Calls newlib's sprintf and snprintf (its vfprintf writing to a string) with each
   conversion, flag, width, precision and length over edge values, floating values with
   the dtoa code behind them, positional arguments and short buffers; and its sscanf
   (vfscanf reading a string). Prints each text and count. */
#include <limits.h>
#include <stdio.h>
#include <string.h>

/* The program's output goes through the C library it is linked with. */
int printf_out(const char *, ...);

typedef unsigned long long bits64;

/* Builds the double from its bit pattern, so no decimal conversion takes part in making the test
   value. */
static double from64(bits64 b) {
  union { bits64 b; double d; } u;
  u.b = b;
  return u.d;
}

/* Pairs every format with every value. The count is printed beside the text because the two can
   disagree: %c with 0 returns 1, yet the text shows as empty, since the stored character ends the
   string. */
static void integers(void) {
  static const char *const formats[] = {"%d", "%i", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%.0d", "%8.3d",
                                        "%-+8.3d|", "%u", "%x", "%#x", "%X", "%#X", "%o", "%#o", "%#.0o", "%hd",
                                        "%hhd", "%hu", "%hhx", "%c", "%%%d%%"};
  static const int values[] = {0, 1, -1, 42, -42, 255, 65535, 65536, INT_MAX, INT_MIN};
  unsigned i, j;
  for (i = 0; i < sizeof formats / sizeof formats[0]; ++i)
    for (j = 0; j < sizeof values / sizeof values[0]; ++j) {
      char buf[80];
      int n = sprintf(buf, formats[i], values[j]);
      printf_out("\"%s\" %d: %d \"%s\"\n", formats[i], values[j], n, buf);
    }
  {
    static const long long wide[] = {0, -1, 4294967296LL, LLONG_MAX, LLONG_MIN};
    for (j = 0; j < sizeof wide / sizeof wide[0]; ++j) {
      char buf[200];
      int n = sprintf(buf, "%lld %llu %llx %#llo %ld %lu %jd %zu %td", wide[j], (unsigned long long)wide[j],
                      (unsigned long long)wide[j], (unsigned long long)wide[j], (long)wide[j], (unsigned long)wide[j],
                      (long long)wide[j], (size_t)wide[j], (int)wide[j]);
      printf_out("long long %d: \"%s\"\n", n, buf);
    }
  }
}

static void strings_and_others(void) {
  char buf[120];
  int n, count = -1;
  /* Each * takes its number from the argument list ahead of the string: 6 is a width for "ab", and
     1 is a precision that cuts "xyz" to "x". */
  n = sprintf(buf, "[%s] [%10s] [%-10s] [%.2s] [%10.2s] [%*s] [%-*s] [%.*s]", "abc", "abc", "abc", "abc", "abc",
              6, "ab", 6, "ab", 1, "xyz");
  printf_out("%d \"%s\"\n", n, buf);
  n = sprintf(buf, "[%c%c%c] [%5c] [%-3c]", 'a', 0x80 + 1, '\t', 'z', 'y');
  printf_out("%d \"%s\"\n", n, buf);
  /* %n stores the characters written so far, so count becomes 2 and consumes no output. */
  n = sprintf(buf, "ab%ncd %s", &count, "");
  printf_out("%d \"%s\" %d\n", n, buf, count);
  /* Numbered arguments can be reused and taken out of order; the result is "two 7 two c", 11
     characters. */
  n = sprintf(buf, "%2$s %1$d %2$s %3$c", 7, "two", 'c');
  printf_out("%d \"%s\"\n", n, buf);
  /* Value and width are both chosen by number: 42 in a field of 6, right-aligned and then
     left-aligned. */
  n = sprintf(buf, "%1$*2$d|%1$-*2$d|", 42, 6);
  printf_out("%d \"%s\"\n", n, buf);
  n = sprintf(buf, "%p %p", (void *)0, (void *)0x1234);
  printf_out("%d \"%s\"\n", n, buf);
  {
    static const unsigned sizes[] = {0, 1, 2, 5, 6, 7, 100};
    unsigned i;
    for (i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
      /* With size 0 snprintf writes nothing, so the buffer would hold only '#'. In each case the
         return value is the full length, 11, while size 6 stores "hello" and size 7 stores
         "hello-". */
      memset(buf, '#', 20);
      n = snprintf(buf, sizes[i], "%s-%d", "hello", 12345);
      buf[19] = 0;
      printf_out("snprintf %u: %d \"%s\"\n", sizes[i], n, sizes[i] ? buf : "(none)");
    }
  }
}

static void reals(void) {
  static const char *const formats[] = {"%f", "%.0f", "%.1f", "%.20f", "%#.0f", "%e", "%.0e", "%.3E", "%#.0e",
                                        "%g", "%.0g", "%.1g", "%.17g", "%#g", "%G", "%a", "%.0a", "%.3A", "%+010.2f",
                                        "%-12.4e|", "% g", "%012.3g"};
  static const bits64 values[] = {
    0x0000000000000000ULL, 0x8000000000000000ULL, 0x0000000000000001ULL, 0x000fffffffffffffULL,
    0x0010000000000000ULL, 0x3fb999999999999aULL, 0x3fe0000000000000ULL, 0x3fe8000000000000ULL,
    0x3ff0000000000000ULL, 0xbff8000000000000ULL, 0x4004000000000000ULL, 0x400c000000000000ULL,
    0x400921fb54442d18ULL, 0x4059000000000000ULL, 0x40c81c8000000000ULL, 0x4330000000000000ULL,
    0x4340000000000001ULL, 0x4480f0cf064dd592ULL, 0x3f50624dd2f1a9fcULL, 0x3eb0c6f7a0b5ed8dULL,
    0x7fefffffffffffffULL, 0x7ff0000000000000ULL, 0xfff0000000000000ULL, 0x7ff8000000000000ULL,
  };
  unsigned i, j;
  for (i = 0; i < sizeof formats / sizeof formats[0]; ++i)
    for (j = 0; j < sizeof values / sizeof values[0]; ++j) {
      /* The longest text is the largest finite double under "%.20f": 309 digits, the point and 20
         more, which fits. */
      char buf[400];
      int n = sprintf(buf, formats[i], from64(values[j]));
      printf_out("\"%s\" %08x%08x: %d \"%s\"\n", formats[i], (unsigned)(values[j] >> 32), (unsigned)values[j], n,
                 buf);
    }
}

/* Every conversion reads the input again from its start. The targets begin with marker values, so
   one that sscanf did not store into is recognisable in the output. */
static void scanning(void) {
  static const char *const inputs[] = {"42", "  -17 rest", "0x1F", "077", "abc", "", "3.25e2x", "-inf", "nan",
                                       "12,34", "2147483648", "  hello world", "1e400"};
  unsigned i;
  for (i = 0; i < sizeof inputs / sizeof inputs[0]; ++i) {
    int a = -1, b = -1, n = -1, k;
    unsigned u = 0;
    double d = -1;
    float f = -1;
    char word[20] = "-", rest[20] = "-";
    /* %n is not included in the returned count: "  -17 rest" gives 1, the value -17 and n = 5. If
       %d fails, as for "abc", n stays -1. */
    k = sscanf(inputs[i], "%d%n", &a, &n);
    printf_out("sscanf \"%s\" %%d: %d %d %d", inputs[i], k, a, n);
    /* %i takes the base from the prefix, so "0x1F" is 31 and "077" is 63, where %d reads 0 and 77. */
    k = sscanf(inputs[i], "%i", &b);
    printf_out(" %%i: %d %d", k, b);
    k = sscanf(inputs[i], "%x", &u);
    printf_out(" %%x: %d %u", k, u);
    k = sscanf(inputs[i], "%lf", &d);
    /* 17 significant digits identify a double exactly, as 9 do for the float below. */
    printf_out(" %%lf: %d %.17g", k, d);
    k = sscanf(inputs[i], "%f", &f);
    printf_out(" %%f: %d %.9g", k, (double)f);
    /* The width of 19 leaves room for the terminating zero in the 20-byte arrays. */
    k = sscanf(inputs[i], "%19s %19[a-z]", word, rest);
    printf_out(" %%s: %d \"%s\" \"%s\"", k, word, rest);
    /* a and b still hold what the earlier calls stored. "12,34" gives 2 12 34, but "42" stops
       after the first number and prints the b left by %i. */
    k = sscanf(inputs[i], "%2d,%d", &a, &b);
    printf_out(" pair: %d %d %d\n", k, a, b);
  }
}

int main(void) {
  integers();
  strings_and_others();
  reals();
  scanning();
  return 0;
}
