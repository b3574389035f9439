// Records of one size carved from large blocks: no allocator header per record, and a
// released record is taken again by the next request of its size. The link keeps hundreds
// of thousands of symbols, hash entries and optimiser records; each would otherwise cost
// a malloc chunk rounded up to 16 bytes with its header.
// Under AddressSanitizer each record is an allocation of its own, so that a use after
// release is still reported.
#pragma once

#include <cstddef>
#include <new>

class CMRecordPool {
public:
  // The pool of records of `size` bytes (rounded up to 8): one per size, for the program's
  // whole run (never destroyed, so a record released during static destruction is safe).
  static CMRecordPool &ofSize(std::size_t size);

  void *allocate();
  void release(void *record);

private:
  explicit CMRecordPool(std::size_t size) : rp_size(size) {}
  struct FreeRecord {
    FreeRecord *next;
  };
  std::size_t rp_size;
  FreeRecord *rp_free = nullptr;
  char *rp_next = nullptr; // unused room of the newest block
  std::size_t rp_left = 0; // records that still fit there
};

// Allocation through the pool of sizeof(T), for one record at a time; arrays go to the
// global allocator. Stateless, so containers using it move and swap as with std::allocator.
template <class T> struct CMPoolAllocator {
  using value_type = T;
  CMPoolAllocator() = default;
  template <class U> CMPoolAllocator(const CMPoolAllocator<U> &) {}
  static_assert(alignof(T) <= alignof(void *), "pooled records are pointer-aligned");
  T *allocate(std::size_t n) {
    if (n == 1)
      return static_cast<T *>(CMRecordPool::ofSize(sizeof(T)).allocate());
    return static_cast<T *>(::operator new(n * sizeof(T)));
  }
  void deallocate(T *p, std::size_t n) {
    if (n == 1)
      CMRecordPool::ofSize(sizeof(T)).release(p);
    else
      ::operator delete(p);
  }
  template <class U> bool operator==(const CMPoolAllocator<U> &) const { return true; }
  template <class U> bool operator!=(const CMPoolAllocator<U> &) const { return false; }
};
