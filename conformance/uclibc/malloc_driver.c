/* uClibc's allocator (libc/stdlib/malloc-standard) over an arena of ours: sequences of
   malloc, free, realloc, calloc and memalign whose blocks print as offsets into the arena
   (so the two builds must place every block alike), with their usable sizes and the
   contents realloc keeps, mallinfo after each phase, mallopt and malloc_trim. */
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Takes the allocator through fixed phases of allocation, release, resizing and alignment, then a
   pseudo-random mix and the tuning calls, printing placements as it goes. The blocks table carries
   live pointers from one phase to the next, so each phase starts from the heap the previous one
   left and reordering them changes the later output. Pointers are reduced to offsets from this
   function's result, and the allocator's counters are printed between phases. */
char *uc_arena_base(void);

/* NULL gives -1 and an address outside the arena gives -2, so neither can be taken for an offset.
   The 4 MiB here must stay equal to ARENA_SIZE in sbrk_stub.c; the end is exclusive. */
static long at(const void *p) {
  const char *base = uc_arena_base();
  if (p == NULL)
    return -1;
  if ((const char *)p < base || (const char *)p >= base + 4 * 1024 * 1024)
    return -2; /* outside the arena: a mapped block */
  return (long)((const char *)p - base);
}

static void info(const char *label) {
  struct mallinfo m = mallinfo();
  printf("%s: arena %d ordblks %d smblks %d hblks %d hblkhd %d fsmblks %d uordblks %d fordblks %d "
         "keepcost %d\n",
         label, m.arena, m.ordblks, m.smblks, m.hblks, m.hblkhd, m.fsmblks, m.uordblks, m.fordblks,
         m.keepcost);
}

int main(void) {
  /* Static storage starts every slot as NULL. The mix reads NULL as an empty slot, and the last
     loop relies on it to pass unused slots to free. */
  static void *blocks[64];
  static const unsigned sizes[] = {1,   8,   13,  24,  40,   64,   100,  127,  128,
                                   200, 256, 511, 512, 1000, 1024, 4000, 5000, 9000};
  unsigned i, round;
  unsigned long seed = 12345;
  for (i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    blocks[i] = malloc(sizes[i]);
    memset(blocks[i], (int)i, sizes[i]);
    printf("malloc %u: %ld usable %u\n", sizes[i], at(blocks[i]),
           (unsigned)malloc_usable_size(blocks[i]));
  }
  info("after malloc");
  /* Freeing every second block leaves a live neighbour between the holes, so they cannot merge
     with one another. */
  for (i = 0; i < sizeof sizes / sizeof sizes[0]; i += 2)
    free(blocks[i]);
  info("after free");
  for (i = 0; i < sizeof sizes / sizeof sizes[0]; i += 2) {
    blocks[i] = malloc(sizes[i] / 2 + 1);
    printf("again %u: %ld\n", sizes[i] / 2 + 1, at(blocks[i]));
  }
  for (i = 1; i < sizeof sizes / sizeof sizes[0]; i += 3) {
    unsigned char *r = realloc(blocks[i], sizes[i] * 3 + 7);
    unsigned k, same = 1;
    for (k = 0; k < sizes[i]; k++)
      if (r[k] != (unsigned char)i)
        same = 0;
    printf("realloc %u->%u: %ld -> %ld kept %d\n", sizes[i], sizes[i] * 3 + 7, at(blocks[i]), at(r),
           same);
    blocks[i] = r;
  }
  for (i = 2; i < 8; i++) {
    unsigned char *r = realloc(blocks[i], 4);
    printf("shrink %u: %ld -> %ld\n", i, at(blocks[i]), at(r));
    blocks[i] = r;
  }
  info("after realloc");
  {
    unsigned char *c = calloc(37, 11);
    unsigned k, zero = 1;
    for (k = 0; k < 37 * 11; k++)
      if (c[k])
        zero = 0;
    /* Three times half the largest size_t wraps round, so calloc must refuse it instead of handing
       out a small block; the refusal prints -1. */
    printf("calloc: %ld zero %d overflow %ld\n", at(c), zero, at(calloc((size_t)-1 / 2, 3)));
    free(c);
  }
  for (i = 0; i < 6; i++) {
    static const size_t aligns[] = {8, 16, 64, 256, 4096, 32};
    void *p = memalign(aligns[i], 100 + i * 50);
    /* The mask test works because each alignment is a power of two: for 64 it checks that the low
       six bits are zero. */
    printf("memalign %u: %ld aligned %d\n", (unsigned)aligns[i], at(p),
           ((unsigned long)p & (aligns[i] - 1)) == 0);
    blocks[32 + i] = p;
  }
  /* A pseudo-random mix of allocations and frees. */
  for (round = 0; round < 400; round++) {
    unsigned slot, size;
    seed = seed * 1103515245 + 12345;
    /* Slots 40 to 63 lie clear of the sized blocks in 0 to 17 and the aligned ones in 32 to 37. A
       chosen slot toggles: a live block is freed, an empty slot is filled, possibly with a request
       of zero bytes. */
    slot = 40 + (unsigned)(seed >> 16) % 24;
    seed = seed * 1103515245 + 12345;
    size = (unsigned)(seed >> 16) % 3000;
    if (blocks[slot]) {
      free(blocks[slot]);
      /* Clearing the slot marks it empty; otherwise the next visit, or the final loop, would free
         the block twice. */
      blocks[slot] = NULL;
    } else {
      blocks[slot] = malloc(size);
      if (round % 40 == 0)
        printf("mix %u: %u at %ld\n", round, size, at(blocks[slot]));
    }
  }
  info("after mix");
  {
    void *big = malloc(512 * 1024);
    printf("big: %ld\n", at(big));
    info("with big");
    free(big);
    /* With no mapped blocks allowed, the same 512 KiB request must now come from the arena, where
       it prints an offset instead of -2. */
    printf("mallopt %d %d\n", mallopt(M_MMAP_MAX, 0), mallopt(M_TRIM_THRESHOLD, 64 * 1024));
    big = malloc(512 * 1024);
    printf("big without mmap: %ld\n", at(big));
    free(big);
  }
  for (i = 0; i < 64; i++)
    free(blocks[i]);
  info("all freed");
  printf("trim %d\n", malloc_trim(0));
  info("trimmed");
  printf("free NULL ok, malloc 0: %ld\n", (free(NULL), at(malloc(0))));
  return 0;
}
