/* The memory newlib's malloc takes through _sbrk_r: a fixed arena of the program's own,
   its start rounded up to a page (malloc sizes its requests by the page the top of its
   memory is in; memalign goes by the address), so that each build gets the same addresses
   relative to that start (the two builds may place and align the array differently). */
#include <errno.h>
#include <reent.h>
#include <stddef.h>

static char arena[(1 << 20) + 4096];
static size_t used;

char *malloc_arena_start(void) { return arena + (4096 - (size_t)arena % 4096) % 4096; }

void *_sbrk_r(struct _reent *r, ptrdiff_t increment) {
  char *start = malloc_arena_start();
  size_t size = sizeof arena - (size_t)(start - arena);
  char *p = start + used;
  if (increment < 0 ? (size_t)-increment > used : (size_t)increment > size - used) {
    r->_errno = ENOMEM;
    return (void *)-1;
  }
  used += increment;
  return p;
}
