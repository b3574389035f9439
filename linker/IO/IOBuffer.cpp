#include "IO/IOBuffer.h"

#include "CM/CMByteOrder.h"
#include "CM/CMMessage.h"

#include <cstring>

int IOBuffer::addData(const void *data, uint32_t length) {
  if (!data)
    CM_INTERNAL_ERROR(5001, "data is null", "IOBuffer::addData()");
  uint64_t end = uint64_t(buf_used) + length;
  if (end > 0xFFFFFFFFu) {
    CMMessage::putMessage(3320);
    return 0;
  }
  if (end > size())
    resize(static_cast<uint32_t>(end));
  if (length)
    std::memcpy(blk_data + buf_used, data, length);
  buf_used = static_cast<uint32_t>(end);
  return 1;
}

int IOBuffer::setData(const void *data, uint32_t length) {
  if (!data)
    CM_INTERNAL_ERROR(5000, "data is null", "IOBuffer::setData()");
  if (size() < length)
    resize(length);
  if (length)
    std::memcpy(blk_data, data, length);
  return 1;
}

// index + width <= size, computed without overflow.
static bool fits(uint32_t index, uint32_t width, uint32_t size) {
  return size >= width && index <= size - width;
}

uint32_t IOBuffer::get1(uint32_t index) const {
  if (!fits(index, 1, size()))
    CM_INTERNAL_ERROR(5065, "index out of range", "IOBuffer::get1()");
  return blk_data[index];
}

uint32_t IOBuffer::get2(uint32_t index) const {
  if (!fits(index, 2, size()))
    CM_INTERNAL_ERROR(5067, "index out of range", "IOBuffer::get2()");
  return cm_get2(blk_data + index);
}

uint32_t IOBuffer::get4(uint32_t index) const {
  if (!fits(index, 4, size()))
    CM_INTERNAL_ERROR(5069, "index out of range", "IOBuffer::get4()");
  return cm_get4(blk_data + index);
}

int IOBuffer::set1(uint32_t index, uint32_t value) {
  if (!fits(index, 1, size()))
    CM_INTERNAL_ERROR(5066, "index out of range", "IOBuffer::set1()");
  blk_data[index] = static_cast<uint8_t>(value);
  return 1;
}

int IOBuffer::set2(uint32_t index, uint32_t value) {
  if (!fits(index, 2, size()))
    CM_INTERNAL_ERROR(5068, "index out of range", "IOBuffer::set2()");
  cm_set2(blk_data + index, value);
  return 1;
}

int IOBuffer::set4(uint32_t index, uint32_t value) {
  if (!fits(index, 4, size()))
    CM_INTERNAL_ERROR(5070, "index out of range", "IOBuffer::set4()");
  cm_set4(blk_data + index, value);
  return 1;
}
