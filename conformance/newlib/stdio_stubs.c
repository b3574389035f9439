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

/* The read routine of a string that newlib's sscanf gives its stream: the end of the
   string is the end of the input (newlib's stdio.c has it beside the file routines). */
int __seofread(void *reent, void *cookie, char *buf, int len) {
  (void)reent;
  (void)cookie;
  (void)buf;
  (void)len;
  return 0;
}

void abort(void);
int printf(const char *, ...);

/* Growing the push-back buffer of a stream (newlib's ungetc.c, which needs the file
   machinery): a string stream of sscanf needs no more than its reserve; a run that does
   ends here, loudly. */
int __submore(void *reent, void *stream) {
  (void)reent;
  (void)stream;
  printf("stdio_stubs: __submore (growing a push-back buffer) is not built\n");
  abort();
  return -1;
}
