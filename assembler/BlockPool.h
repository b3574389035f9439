#pragma once
// Bump allocator for small, long-lived allocations: nothing is freed singly, releasing the
// arena frees every block.
#include <cstddef>
#include <memory>
#include <vector>

namespace LibAsm {

class BlockPool {
public:
  explicit BlockPool(size_t minimumBlockSize) : minimumBlockSize_(minimumBlockSize) {}

  // `size` bytes aligned to `alignment` (a power of two).
  void *allocate(size_t size, size_t alignment = alignof(std::max_align_t));
  // Opens a block of at least `size` bytes (the minimum block size when smaller).
  void newBlock(size_t size, size_t alignment);
  void freeAll();
  size_t blockCount() const { return blocks_.size(); }

private:
  size_t minimumBlockSize_;
  char *current_ = nullptr;
  char *limit_ = nullptr;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

} // namespace LibAsm
