// qkfront: compiles one C source into bitcode and side files.
#include "fe_init.h"
#include "pch_heap.h"
#include "platform/ProcessHeap.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <new>

// The program's C++ heap: while the headers of a unit that may write a precompiled header are
// read, allocations come from the file's fixed-address blocks (pch_heap.h); a release of such
// an allocation goes back there.
namespace {

void *heap_allocate(std::size_t size) {
  if (pch_heap_taking())
    return pch_heap_take(size);
  for (;;) {
    if (void *p = std::malloc(size == 0 ? 1 : size))
      return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr)
      throw std::bad_alloc();
    handler();
  }
}

void *heap_allocate_aligned(std::size_t size, std::align_val_t alignment) {
  std::size_t align = static_cast<std::size_t>(alignment);
  if (align <= 16)
    return heap_allocate(size);
  for (;;) {
    if (void *p = std::aligned_alloc(align, (size + align - 1) / align * align))
      return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr)
      throw std::bad_alloc();
    handler();
  }
}

void heap_release(void *p) noexcept {
  if (in_pch_heap(p))
    pch_heap_give_back(p);
  else
    std::free(p);
}

} // namespace

void *operator new(std::size_t size) { return heap_allocate(size); }
void *operator new[](std::size_t size) { return heap_allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return heap_allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return heap_allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new(std::size_t size, std::align_val_t align) { return heap_allocate_aligned(size, align); }
void *operator new[](std::size_t size, std::align_val_t align) { return heap_allocate_aligned(size, align); }
void operator delete(void *p) noexcept { heap_release(p); }
void operator delete[](void *p) noexcept { heap_release(p); }
void operator delete(void *p, std::size_t) noexcept { heap_release(p); }
void operator delete[](void *p, std::size_t) noexcept { heap_release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { heap_release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { heap_release(p); }
void operator delete(void *p, std::align_val_t) noexcept { heap_release(p); }
void operator delete[](void *p, std::align_val_t) noexcept { heap_release(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { heap_release(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { heap_release(p); }

namespace {

// Long left-deep expression chains are walked recursively by the parser, the IL walkers and
// the converter, each bounded by its own depth limit; this stack holds the deepest walk the
// limits allow. Pages are only touched as deep as a source actually nests.
constexpr size_t kFrontEndStack = size_t(512) << 20;

struct FrontEndArgs {
  int argc;
  char **argv;
};

void *runFrontEnd(void *raw) {
  auto *args = static_cast<FrontEndArgs *>(raw);
  front_end_main(args->argc, args->argv);
  std::exit(3); // not reached: the main sequence always ends through exit_with_status
}

} // namespace

int main(int argc, char **argv) {
  FrontEndArgs args{argc, argv};
  platform::prepareHeapForLargeWorkingSet();
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kFrontEndStack) != 0 ||
      pthread_create(&thread, &attr, runFrontEnd, &args) != 0) {
    // No room for the large stack: compile on the main thread's own.
    front_end_main(argc, argv);
    return 3;
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  return 3; // not reached: the front end ends the process itself
}
