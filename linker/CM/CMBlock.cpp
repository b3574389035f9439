#include "CM/CMBlock.h"

#include <cstdlib>
#include <cstring>

CMBlock::CMBlock(const CMBlock &other) {
  *this = other;
}

CMBlock &CMBlock::operator=(const CMBlock &other) {
  if (this != &other) {
    resize(other.blk_size);
    if (other.blk_size)
      std::memcpy(blk_data, other.blk_data, other.blk_size);
  }
  return *this;
}

CMBlock &CMBlock::operator=(CMBlock &&other) noexcept {
  if (this != &other) {
    release();
    blk_data = other.blk_data;
    blk_size = other.blk_size;
    other.blk_data = nullptr;
    other.blk_size = 0;
  }
  return *this;
}

CMBlock::~CMBlock() {
  release();
}

void CMBlock::release() {
  std::free(blk_data);
  blk_data = nullptr;
  blk_size = 0;
}

void CMBlock::resize(uint32_t n) {
  if (n == blk_size)
    return;
  if (n == 0) {
    release();
    return;
  }
  auto *p = static_cast<uint8_t *>(std::realloc(blk_data, n));
  if (!p)
    throw CMBlockErr{};
  if (n > blk_size)
    std::memset(p + blk_size, 0, n - blk_size);
  blk_data = p;
  blk_size = n;
}

uint32_t CMBlock::grownCapacity(uint32_t capacity, uint32_t needed) {
  uint64_t c = capacity ? capacity : 1;
  while (c <= needed)
    c = c + c / 2 + 1;
  if (c > 0xFFFFFFFFu)
    throw CMBlockErr{};
  return static_cast<uint32_t>(c);
}

void CMBlock::expand(uint32_t n) {
  if (n < blk_size)
    return;
  resize(grownCapacity(blk_size, n));
}
