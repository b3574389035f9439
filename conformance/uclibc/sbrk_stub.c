/* The break that uClibc's allocator grows (its MORECORE, sbrk, under the name
   uclibc_names.h gives it): an arena of ours whose start is rounded up to a page, so that
   the allocator's addresses print as the same offsets into it in both builds (the two
   compilers align the array itself differently). */
#include <errno.h>
#include <stddef.h>
#include <stdint.h>

#define ARENA_SIZE (4 * 1024 * 1024)
#define PAGE 4096

static char arena[ARENA_SIZE + PAGE];
static size_t used;

char *uc_arena_base(void) {
  return arena + (PAGE - (uintptr_t)arena % PAGE) % PAGE;
}

void *sbrk(intptr_t increment) {
  char *old = uc_arena_base() + used;
  if (increment < 0 ? (size_t)-increment > used : (size_t)increment > ARENA_SIZE - used) {
    errno = ENOMEM;
    return (void *)-1;
  }
  used += (size_t)increment;
  return old;
}
