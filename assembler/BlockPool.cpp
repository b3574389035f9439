/*
 * Hands out memory by moving current_ forward through the newest block and opens another when the
 * rest up to limit_ is too short. The first inUse_ entries of blocks_ hold allocations; rewind()
 * resets that count, so newBlock() takes the kept blocks again in order. The mark calls follow
 * each range as it is handed out or given back.
 */
#include "BlockPool.h"

#include "MemoryPoison.h"
#include "platform/ProcessHeap.h"

#include <cstdint>

namespace LibAsm {

namespace {
char *align_up(char *p, size_t alignment) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  // The mask needs a power of two: 0x1003 with alignment 16 gives 0x1010.
  return reinterpret_cast<char *>((v + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1));
}
} // namespace

void BlockPool::newBlock(size_t size, size_t alignment) {
  if (size < minimumBlockSize_)
    size = minimumBlockSize_;
  if (alignment < 1)
    alignment = 1;
  // The extra bytes cover what align_up() may skip at the start of the block.
  size_t bytes = size + alignment;
  // A kept block that is too small stays behind the new one for later. Moving entries does not
  // move their byte arrays, so pointers already handed out stay valid.
  if (inUse_ == blocks_.size() || blocks_[inUse_].size < bytes)
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(inUse_),
                   Block{std::unique_ptr<char[]>(new char[bytes]), bytes});
  platform::adviseHeapGrowth();
  Block &block = blocks_[inUse_++];
  // Unused until handed out (a kept block may still hold a former file's data).
  mark_unused(block.bytes.get(), block.size);
  current_ = align_up(block.bytes.get(), alignment);
  limit_ = block.bytes.get() + block.size;
}

void *BlockPool::allocate(size_t size, size_t alignment) {
  char *start = current_ ? align_up(current_, alignment) : nullptr;
  if (!start || start + size > limit_) {
    newBlock(size, alignment);
    start = current_;
  }
  current_ = start + size;
  mark_used(start, size);
  return start;
}

void BlockPool::freeAll() {
  for (const Block &block : blocks_)
    mark_used(block.bytes.get(), block.size);
  blocks_.clear();
  inUse_ = 0;
  current_ = limit_ = nullptr;
}

void BlockPool::rewind() {
  for (const Block &block : blocks_)
    mark_unused(block.bytes.get(), block.size);
  inUse_ = 0;
  current_ = limit_ = nullptr;
}

} // namespace LibAsm
