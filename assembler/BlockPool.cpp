#include "BlockPool.h"

#include <cstdint>

namespace LibAsm {

namespace {
char *align_up(char *p, size_t alignment) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<char *>((v + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1));
}
} // namespace

void BlockPool::newBlock(size_t size, size_t alignment) {
  if (size < minimumBlockSize_)
    size = minimumBlockSize_;
  if (alignment < 1)
    alignment = 1;
  blocks_.emplace_back(new char[size + alignment]);
  current_ = align_up(blocks_.back().get(), alignment);
  limit_ = current_ + size;
}

void *BlockPool::allocate(size_t size, size_t alignment) {
  char *start = current_ ? align_up(current_, alignment) : nullptr;
  if (!start || start + size > limit_) {
    newBlock(size, alignment);
    start = current_;
  }
  current_ = start + size;
  return start;
}

void BlockPool::freeAll() {
  blocks_.clear();
  current_ = limit_ = nullptr;
}

} // namespace LibAsm
