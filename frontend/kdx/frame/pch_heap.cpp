// The C++ heap of a precompiled header's state: chunks of powers of two (a 16-byte header
// holding the size class before each), carved from 256 KB fixed-address blocks or, from
// 256 KB up, a block each. A chunk given back is cleared (the blocks are scanned for pointers when
// the file is written, and a freed chunk keeps none) and goes on its class's free list.
#include "pch_heap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pch_memory.h"
#include "precompiled_header.h"

bool pch_heap_on;
int pch_heap_paused;
uintptr_t pch_heap_low, pch_heap_high;

namespace {

const size_t chunk_header_size = 16;
const int smallest_class = 5;
const int slab_class = 18;
const int class_count = 48;

struct a_free_chunk {
  a_free_chunk *next;
};
a_free_chunk *free_chunks[class_count];
char *slab_next;
char *slab_end;

// What the heap keeps of its own is of the run that writes the file: a unit that maps the
// file back takes its allocations from the C library.
const a_pch_rebuilt_variables heap_state = {
    PCH_REBUILT(pch_heap_on),   PCH_REBUILT(pch_heap_paused), PCH_REBUILT(pch_heap_low),
    PCH_REBUILT(pch_heap_high), PCH_REBUILT(free_chunks),     PCH_REBUILT(slab_next),
    PCH_REBUILT(slab_end)};

int class_of(size_t size) {
  size_t total = size + chunk_header_size;
  if (total <= (size_t(1) << smallest_class))
    return smallest_class;
  return static_cast<int>(sizeof(unsigned long long) * 8) - __builtin_clzll(total - 1);
}

char *new_heap_block(size_t size) {
  // The block table grows on the C library heap.
  a_pch_heap_pause pause;
  char *p = static_cast<char *>(alloc_pch_memory_block(size));
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  if (pch_heap_low == pch_heap_high) {
    pch_heap_low = at;
    pch_heap_high = at + size;
  } else {
    pch_heap_low = std::min(pch_heap_low, at);
    pch_heap_high = std::max(pch_heap_high, at + size);
  }
  return p;
}

} // namespace

void *pch_heap_take(size_t size) {
  if (size > (size_t(1) << 40))
    throw std::bad_alloc();
  int c = class_of(size);
  size_t chunk_size = size_t(1) << c;
  char *chunk;
  if (free_chunks[c] != nullptr) {
    a_free_chunk *f = free_chunks[c];
    free_chunks[c] = f->next;
    f->next = nullptr;
    chunk = reinterpret_cast<char *>(f) - chunk_header_size;
  } else if (c >= slab_class) {
    chunk = new_heap_block(chunk_size);
  } else {
    if (slab_next == nullptr || static_cast<size_t>(slab_end - slab_next) < chunk_size) {
      slab_next = new_heap_block(size_t(1) << slab_class);
      slab_end = slab_next + (size_t(1) << slab_class);
    }
    chunk = slab_next;
    slab_next += chunk_size;
  }
  uint64_t header = static_cast<uint64_t>(c);
  std::memcpy(chunk, &header, sizeof header);
  return chunk + chunk_header_size;
}

void pch_heap_give_back(void *address) {
  // Once the file is written (or none will be) its chunks stay as they are: the blocks are
  // kept to the end of the run.
  if (!pch_heap_on)
    return;
  char *chunk = static_cast<char *>(address) - chunk_header_size;
  uint64_t header = 0;
  std::memcpy(&header, chunk, sizeof header);
  int c = static_cast<int>(header);
  std::memset(address, 0, (size_t(1) << c) - chunk_header_size);
  auto *f = static_cast<a_free_chunk *>(address);
  f->next = free_chunks[c];
  free_chunks[c] = f;
}

void start_pch_heap() {
  for (a_free_chunk *&f : free_chunks)
    f = nullptr;
  slab_next = slab_end = nullptr;
  pch_heap_paused = 0;
  pch_heap_on = true;
}

void stop_pch_heap() {
  pch_heap_on = false;
}

void adopt_pch_heap_blocks(uintptr_t low, uintptr_t high) {
  pch_heap_on = false;
  pch_heap_low = low;
  pch_heap_high = high;
}
