/* The integer-only formatting and scanning routines of newlib's stdio that its time
   routines use, passed on to those of the C library the program is linked with. */
#include <stdarg.h>
#include <stddef.h>

int vsprintf(char *, const char *, va_list);
int vsnprintf(char *, size_t, const char *, va_list);
int vsscanf(const char *, const char *, va_list);

int siprintf(char *s, const char *format, ...) {
  va_list ap;
  int n;
  va_start(ap, format);
  n = vsprintf(s, format, ap);
  va_end(ap);
  return n;
}

int sniprintf(char *s, size_t size, const char *format, ...) {
  va_list ap;
  int n;
  va_start(ap, format);
  n = vsnprintf(s, size, format, ap);
  va_end(ap);
  return n;
}

int siscanf(const char *s, const char *format, ...) {
  va_list ap;
  int n;
  va_start(ap, format);
  n = vsscanf(s, format, ap);
  va_end(ap);
  return n;
}
