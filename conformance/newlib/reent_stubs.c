/* What newlib's routines ask of its reentrancy layer and memory allocator, passed on to
   the C library the program is linked with. */
#include <reent.h>
#include <stdlib.h>

int printf(const char *, ...);

void *_malloc_r(struct _reent *r, size_t n) {
  (void)r;
  return malloc(n);
}

void *_calloc_r(struct _reent *r, size_t count, size_t n) {
  (void)r;
  return calloc(count, n);
}

void *_realloc_r(struct _reent *r, void *p, size_t n) {
  (void)r;
  return realloc(p, n);
}

void _free_r(struct _reent *r, void *p) {
  (void)r;
  free(p);
}

/* A failed assertion of newlib's: its own routine prints through newlib's stdio. */
void __assert_func(const char *file, int line, const char *routine, const char *expression) {
  printf("assertion \"%s\" failed: file \"%s\", line %d%s%s\n", expression, file, line, routine ? ", function: " : "",
         routine ? routine : "");
  abort();
}
