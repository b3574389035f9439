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
  ~BlockPool() { freeAll(); }
  BlockPool(const BlockPool &) = delete;
  BlockPool &operator=(const BlockPool &) = delete;

  // `size` bytes aligned to `alignment` (a power of two).
  void *allocate(size_t size, size_t alignment = alignof(std::max_align_t));
  // Opens a block of at least `size` bytes (the minimum block size when smaller).
  void newBlock(size_t size, size_t alignment);
  void freeAll();
  // Gives back every allocation but keeps the blocks for the next ones (unaddressable until
  // handed out again, in a build with AddressSanitizer).
  void rewind();
  // Blocks holding allocations.
  size_t blockCount() const { return inUse_; }

private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size;
  };
  size_t minimumBlockSize_;
  char *current_ = nullptr;
  char *limit_ = nullptr;
  std::vector<Block> blocks_; // the first inUse_ hold allocations, the rest are kept
  size_t inUse_ = 0;
};

} // namespace LibAsm
