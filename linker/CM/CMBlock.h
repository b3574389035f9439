// Growable byte buffers of the linker.
#pragma once

#include <cstddef>
#include <cstdint>

// Thrown when a buffer cannot grow; carries the message id of "Memory overflow".
struct CMBlockErr {
  int messageId = 3320;
};

// Growable byte buffer {data, size}. The size is the number of addressable bytes.
class CMBlock {
public:
  CMBlock() = default;
  explicit CMBlock(uint32_t size) { resize(size); }
  CMBlock(const CMBlock &other);
  CMBlock &operator=(const CMBlock &other);
  CMBlock(CMBlock &&other) noexcept : blk_data(other.blk_data), blk_size(other.blk_size) {
    other.blk_data = nullptr;
    other.blk_size = 0;
  }
  CMBlock &operator=(CMBlock &&other) noexcept;
  virtual ~CMBlock();

  // Keeps the contents and makes the size exactly n (new bytes are zero).
  void resize(uint32_t n);
  // Grows the size from the old size (or 1) by half plus one until it exceeds n.
  void expand(uint32_t n);
  void release();

  uint8_t *data() { return blk_data; }
  const uint8_t *data() const { return blk_data; }
  uint32_t size() const { return blk_size; }

  // Growth rule alone, for containers that keep their own element counts.
  static uint32_t grownCapacity(uint32_t capacity, uint32_t needed);

protected:
  uint8_t *blk_data = nullptr;
  uint32_t blk_size = 0;
};
