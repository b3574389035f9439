/* uClibc's wide printf and scanf on wide strings: swprintf and vswprintf over the
   conversions (%d, %x, %s of a narrow string, %ls, %c, %lc, %f, %e, %g, widths,
   precisions, buffers too short), swscanf over wide texts. Wide characters print as
   numbers, or as text where they are ASCII. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

static void print_wide(const wchar_t *w) {
  printf("\"");
  for (; *w; w++)
    if (*w >= 32 && *w < 127)
      printf("%c", (int)*w);
    else
      printf("\\x%lx;", (unsigned long)*w);
  printf("\"");
}

/* A wide copy of an ASCII text. */
static const wchar_t *widen(const char *s, wchar_t *buffer) {
  unsigned i;
  for (i = 0; s[i]; i++)
    buffer[i] = (unsigned char)s[i];
  buffer[i] = 0;
  return buffer;
}

static void show(const char *format, ...) {
  wchar_t wformat[128], out[128];
  va_list ap;
  int n;
  unsigned i;
  for (i = 0; i < 128; i++)
    out[i] = 0x2323;
  va_start(ap, format);
  n = vswprintf(out, 128, widen(format, wformat), ap);
  va_end(ap);
  printf("[%s]: %d ", format, n);
  if (n >= 0)
    print_wide(out);
  printf("\n");
}

int main(void) {
  static const wchar_t hello[] = {'h', 'e', 'l', 'l', 'o', 0};
  static const wchar_t high[] = {'a', 0x100, 0x7ff, 'z', 0};
  wchar_t out[16];
  wchar_t text[64];
  int n;
  show("%d %i %u %x %X %o %%", 42, -42, 42u, 255u, 255u, 8u);
  show("[%5d] [%-5d] [%05d] [%+d] [% d] [%.3d]", 42, 42, 42, 42, 42, 7);
  show("%ld %lld %llx %hd", -123456789L, -9223372036854775807LL, 0x123456789abcdefULL, 70000);
  show("[%s] [%10s] [%-6.3s]", "narrow", "right", "abcdef");
  show("[%ls] [%8ls] [%.2ls]", hello, hello, hello);
  show("[%ls]", high);
  show("[%c] [%lc] [%lc]", 'n', (wint_t)'w', (wint_t)0x100);
  show("%f %e %g %.3f %10.2e %G", 3.14159, 1e-5, 123456789.0, -0.0005, 6.02e23, 1e-10);
  show("%a %.2A", 1.0, -3.5);
  show("%2$d %1$d", 1, 2);
  n = swprintf(out, 6, widen("%s", text), "abcdefgh");
  printf("short %d\n", n);
  n = swprintf(out, 16, widen("%d-%d", text), 12, 34);
  printf("swprintf %d ", n);
  print_wide(out);
  printf("\n");
  {
    static const char *const inputs[] = {"42 -17 ff", "  3.5e2 word", "x",
                                         "",          "12abc",        "0x1f 077 9"};
    unsigned i;
    for (i = 0; i < sizeof inputs / sizeof inputs[0]; i++) {
      int a = -1, b = -1;
      unsigned c = 0;
      double d = -1;
      wchar_t w[16];
      char s[16];
      w[0] = 0;
      s[0] = 0;
      n = swscanf(widen(inputs[i], text), widen("%d %d %x", out), &a, &b, &c);
      printf("swscanf \"%s\": %d %d %d %u", inputs[i], n, a, b, c);
      n = swscanf(text, widen("%lf %15ls", out), &d, w);
      printf(" | %d %.17g ", n, d);
      print_wide(w);
      n = swscanf(text, widen("%i %15s", out), &a, s);
      printf(" | %d %d \"%s\"\n", n, a, s);
    }
  }
  return 0;
}
