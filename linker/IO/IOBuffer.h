// Growable byte buffer with bounds-checked 1-, 2- and 4-byte access in the current byte order.
#pragma once

#include "CM/CMBlock.h"

class IOBuffer : public CMBlock {
public:
  IOBuffer() = default;
  explicit IOBuffer(uint32_t size) : CMBlock(size) {}

  // Appends at the used length, growing the buffer to exactly used + length when needed.
  int addData(const void *data, uint32_t length);
  // Copies to offset 0, growing to exactly length when smaller; the used length stays.
  int setData(const void *data, uint32_t length);

  uint32_t get1(uint32_t index) const;
  uint32_t get2(uint32_t index) const;
  uint32_t get4(uint32_t index) const;
  int set1(uint32_t index, uint32_t value);
  int set2(uint32_t index, uint32_t value);
  int set4(uint32_t index, uint32_t value);

  uint32_t getUsed() const { return buf_used; }
  void setUsed(uint32_t used) { buf_used = used; }

private:
  uint32_t buf_used = 0;
};
