/* Calls newlib's memory allocator (malloc, free, realloc, calloc, memalign, valloc,
   pvalloc, malloc_usable_size, mallinfo, mallopt in their reentrant forms) through a
   sequence of requests of many sizes that frees, grows and shrinks blocks; prints each
   block's offset in the arena, its usable size, whether its bytes survived, and the
   allocator's statistics. */
#include <malloc.h>
#include <reent.h>
#include <string.h>

/* Puts the allocator through 600 pseudo-random operations on 64 slots and prints a trace that does
   not depend on where the arena lies. blocks and sizes hold each slot's block and requested
   length. fill writes a pattern based on the slot number into the block a step leaves, and intact
   checks it when the slot next comes up, so overlapping blocks or a bad copy show. Page-aligned
   requests, freeing, trimming and one huge request follow. */
int printf(const char *, ...);
char *malloc_arena_start(void);

#define SLOTS 64
static unsigned char *blocks[SLOTS];
static size_t sizes[SLOTS];

/* A null block gives -1, which is how a failed request appears in the trace. */
static long offset(const void *p) { return p == 0 ? -1L : (long)((const char *)p - malloc_arena_start()); }

static void fill(unsigned char *p, size_t n, unsigned seed) {
  size_t i;
  for (i = 0; i < n; ++i)
    p[i] = (unsigned char)(seed * 31u + i * 7u);
}
/* Must use the same formula as fill: byte 3 of slot 2 is 62 + 21 = 83. A length of 0 counts as
   intact. */
static int intact(const unsigned char *p, size_t n, unsigned seed) {
  size_t i;
  for (i = 0; i < n; ++i)
    if (p[i] != (unsigned char)(seed * 31u + i * 7u))
      return 0;
  return 1;
}

static void statistics(const char *when) {
  struct mallinfo m = _mallinfo_r(_REENT);
  printf("%s: arena %d ordblks %d uordblks %d fordblks %d keepcost %d\n", when, (int)m.arena, (int)m.ordblks,
         (int)m.uordblks, (int)m.fordblks, (int)m.keepcost);
}

int main(void) {
  unsigned step, seed = 12345u;
  struct _reent *r = _REENT;
  for (step = 0; step < 600; ++step) {
    unsigned slot, kind;
    size_t n;
    seed = seed * 1103515245u + 12345u;
    slot = (seed >> 16) % SLOTS;
    kind = (seed >> 8) % 7;
    /* Sizes up to 8999 come with kind 6, which uses n only when the slot is empty and malloc fills
       it; otherwise that kind frees. */
    n = (size_t)((seed >> 4) % (kind == 6 ? 9000u : 300u));
    if (blocks[slot] != 0 && !intact(blocks[slot], sizes[slot], slot)) {
      printf("step %u: slot %u lost its bytes\n", step, slot);
      return 1;
    }
    if (kind < 2 || blocks[slot] == 0) {
      if (blocks[slot] != 0)
        _free_r(r, blocks[slot]);
      blocks[slot] = (unsigned char *)(kind == 1 ? _calloc_r(r, n, 1) : _malloc_r(r, n));
      if (kind == 1 && blocks[slot] != 0) {
        size_t i;
        for (i = 0; i < n; ++i)
          if (blocks[slot][i] != 0)
            printf("step %u: calloc left byte %lu\n", step, (unsigned long)i);
      }
      sizes[slot] = n;
      printf("step %u: %s %lu -> %ld", step, kind == 1 ? "calloc" : "malloc", (unsigned long)n, offset(blocks[slot]));
    } else if (kind < 5) {
      unsigned char *p = (unsigned char *)_realloc_r(r, blocks[slot], n);
      /* realloc preserves only the shorter of the two lengths: going from 200 to 50 bytes, 50 are
         checked. */
      size_t kept = n < sizes[slot] ? n : sizes[slot];
      printf("step %u: realloc %ld %lu -> %ld kept %d", step, offset(blocks[slot]), (unsigned long)n, offset(p),
             p ? intact(p, kept, slot) : -1);
      /* A null result for a nonzero n is a failure that leaves the old block allocated, so the
         slot keeps it. With n of 0 the slot is emptied. */
      if (p != 0 || n == 0) {
        blocks[slot] = p;
        sizes[slot] = p ? n : 0;
      }
    } else if (kind == 5) {
      /* Powers of two from 8 to 256, which is what lets the mask alignment - 1 test the address
         below. */
      size_t alignment = (size_t)8 << (seed % 6);
      _free_r(r, blocks[slot]);
      blocks[slot] = (unsigned char *)_memalign_r(r, alignment, n);
      sizes[slot] = n;
      printf("step %u: memalign %lu %lu -> %ld aligned %d", step, (unsigned long)alignment, (unsigned long)n,
             offset(blocks[slot]), ((unsigned long)blocks[slot] & (alignment - 1)) == 0);
    } else {
      _free_r(r, blocks[slot]);
      printf("step %u: free", step);
      blocks[slot] = 0;
      sizes[slot] = 0;
    }
    if (blocks[slot] != 0) {
      fill(blocks[slot], sizes[slot], slot);
      printf(" usable %lu\n", (unsigned long)_malloc_usable_size_r(r, blocks[slot]));
    } else
      printf("\n");
    if (step % 100 == 99)
      statistics("statistics");
  }
  {
    void *v = _valloc_r(r, 100), *pv = _pvalloc_r(r, 5000);
    printf("valloc %ld pvalloc %ld\n", offset(v), offset(pv));
    _free_r(r, v);
    _free_r(r, pv);
  }
  for (step = 0; step < SLOTS; ++step)
    _free_r(r, blocks[step]);
  statistics("all freed");
  printf("mallopt %d\n", _mallopt_r(r, M_TRIM_THRESHOLD, 4096));
  printf("malloc_trim %d\n", _malloc_trim_r(r, 0));
  statistics("trimmed");
  printf("huge %ld\n", offset(_malloc_r(r, 0x7fffffff)));
  return 0;
}
