// The C++ heap of a precompiled header's state: while the headers of a unit that may write a
// file are read, the program's C++ allocations (operator new) come from fixed-address blocks,
// so that the containers of the modules (the template module's templates, instances and held
// bodies among them) are saved with the file and mapped back with it. qkfront's operators new
// and delete call in here; a program without them keeps its containers on the C library heap,
// and a file whose state points there is replayed instead.
#ifndef KDX_FRAME_PCH_HEAP_H
#define KDX_FRAME_PCH_HEAP_H

#include <cstddef>
#include <cstdint>

// Set while allocations come from the blocks; paused around what the file does not keep (the
// replay record, the block table).
extern bool pch_heap_on;
extern int pch_heap_paused;
// The addresses of the blocks that hold or held allocations of this heap: a release of such
// an address gives the memory to the heap's free lists while it is on, and is a no-op after
// (the blocks stay mapped to the end of the run).
extern uintptr_t pch_heap_low, pch_heap_high;

void *pch_heap_take(size_t size);
void pch_heap_give_back(void *address);

inline bool pch_heap_taking() {
  return pch_heap_on && pch_heap_paused == 0;
}
inline bool in_pch_heap(const void *address) {
  uintptr_t at = reinterpret_cast<uintptr_t>(address);
  return at - pch_heap_low < pch_heap_high - pch_heap_low;
}

// The heap takes allocations from now on (a unit whose file may be written is at its primary
// source); it stops when the file is written or none will be.
void start_pch_heap();
void stop_pch_heap();
// A unit that mapped a file's blocks back: the blocks between low and high may hold the
// heap's allocations, which stay where they are.
void adopt_pch_heap_blocks(uintptr_t low, uintptr_t high);

// What the file does not keep is allocated on the C library heap while one of these lives.
struct a_pch_heap_pause {
  a_pch_heap_pause() { ++pch_heap_paused; }
  ~a_pch_heap_pause() { --pch_heap_paused; }
  a_pch_heap_pause(const a_pch_heap_pause &) = delete;
  a_pch_heap_pause &operator=(const a_pch_heap_pause &) = delete;
};

#endif
