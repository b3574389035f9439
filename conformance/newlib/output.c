/* The driver's output when it includes newlib's <stdio.h>: printf of the C library the
   program is linked with, under another name. */
#include <stdarg.h>

int vprintf(const char *, va_list);

int printf_out(const char *format, ...) {
  va_list ap;
  int n;
  va_start(ap, format);
  n = vprintf(format, ap);
  va_end(ap);
  return n;
}
