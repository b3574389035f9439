/*
 * Hands out records from one pool per rounded size, using the released chain first and then the
 * unused end of the newest block. Blocks stay with their pool, so memory freed by one size never
 * serves another. No step takes a lock.
 */
#include "CM/CMRecordPool.h"

#include <map>

#if defined(__SANITIZE_ADDRESS__)
#define CM_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CM_POOL_SANITIZED 1
#endif
#endif

namespace {
const std::size_t kBlockBytes = std::size_t(256) << 10;
const std::size_t kSmallSizes = 256;
} // namespace

CMRecordPool &CMRecordPool::ofSize(std::size_t size) {
  // Rounding makes size / 8 an exact slot number: 20 becomes 24, slot 3.
  size = (size + 7) & ~std::size_t(7);
  if (size < sizeof(FreeRecord))
    size = sizeof(FreeRecord);
  // Records of different sizes are taken in turn (a symbol, then its hash entries): the
  // small sizes are found by their size alone.
  static CMRecordPool *small[kSmallSizes / 8 + 1];
  if (size <= kSmallSizes) {
    CMRecordPool *&pool = small[size / 8];
    if (!pool)
      pool = new CMRecordPool(size);
    return *pool;
  }
  static auto &pools = *new std::map<std::size_t, CMRecordPool *>;
  CMRecordPool *&pool = pools[size];
  if (!pool)
    pool = new CMRecordPool(size);
  return *pool;
}

void *CMRecordPool::allocate() {
#ifdef CM_POOL_SANITIZED
  return ::operator new(rp_size);
#else
  if (FreeRecord *r = rp_free) {
    rp_free = r->next;
    return r;
  }
  if (!rp_left) {
    // Whole records only: size 24 gives 262144 / 24 = 10922, and the remainder is not requested.
    rp_left = kBlockBytes / rp_size;
    rp_next = static_cast<char *>(::operator new(rp_left * rp_size));
  }
  void *record = rp_next;
  rp_next += rp_size;
  --rp_left;
  return record;
#endif
}

void CMRecordPool::release(void *record) {
  if (!record)
    return;
#ifdef CM_POOL_SANITIZED
  ::operator delete(record);
#else
  // The link overwrites the record's first bytes, so its contents end here.
  auto *r = static_cast<FreeRecord *>(record);
  r->next = rp_free;
  rp_free = r;
#endif
}
