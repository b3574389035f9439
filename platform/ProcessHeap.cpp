#include "platform/ProcessHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define QK_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_SANITIZED_HEAP 1
#endif
#endif

namespace platform {

namespace {
const size_t kLargePage = size_t(2) << 20;
const size_t kReserve = size_t(1) << 30;
const size_t kGrowthStep = size_t(64) << 20;
bool prepared;
uintptr_t advisedEnd; // the heap below this asks for large pages
} // namespace

bool heapSettingsApply() {
#ifdef QK_SANITIZED_HEAP
  return false;
#else
  return true;
#endif
}

void adviseHeapGrowth() {
  if (!prepared)
    return;
  uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
  if (end <= advisedEnd)
    return;
  madvise(reinterpret_cast<void *>(advisedEnd), end - advisedEnd, MADV_HUGEPAGE);
  advisedEnd = end;
}

void prepareHeapForLargeWorkingSet() {
  if (!heapSettingsApply() || prepared)
    return;
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
  uintptr_t start = reinterpret_cast<uintptr_t>(sbrk(0));
  // One large step reserves the address space; its pages are touched only when used. The
  // step is taken by a request larger than the free room at the top of the heap.
  mallopt(M_TOP_PAD, int(kReserve));
  size_t topRoom = mallinfo2().keepcost;
  if (topRoom < (size_t(31) << 20)) {
    void *volatile step = std::malloc(topRoom + (size_t(1) << 20)); // volatile: not elided
    std::free(step);
  }
  mallopt(M_TOP_PAD, int(kGrowthStep));
  advisedEnd = (start + kLargePage - 1) & ~(kLargePage - 1);
  prepared = true;
  adviseHeapGrowth();
}

} // namespace platform
