/* What newlib's routines ask of its reentrancy layer and memory allocator, passed on to
   the C library the program is linked with. */
#include <reent.h>
#include <stdlib.h>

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
