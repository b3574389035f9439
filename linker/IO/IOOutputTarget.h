// Destination of the output writers: an open output file or a growable memory buffer.
#pragma once

#include "IO/IOBuffer.h"
#include "IO/IOFile.h"

#include <cstdint>

class IOOutputTarget {
public:
  virtual ~IOOutputTarget() = default;
  // 1 when every byte was written, 0 after message 3302 (or 3320 for memory).
  virtual int write(const void *data, uint32_t length) = 0;
};

class IOOutputFileTarget : public IOOutputTarget {
public:
  explicit IOOutputFileTarget(IOFileWithErrorHandler &file) : target_file(file) {}
  int write(const void *data, uint32_t length) override {
    return length == 0 ? 1 : target_file.ioWrite(data, length);
  }

private:
  IOFileWithErrorHandler &target_file;
};

class IOOutputMemoryTarget : public IOOutputTarget {
public:
  int write(const void *data, uint32_t length) override {
    return target_buffer.addData(data, length);
  }
  const IOBuffer &buffer() const { return target_buffer; }
  // Sizes the buffer once for an output of known length, so that appending up to it never
  // moves the bytes written so far (growing to exactly each new end is quadratic).
  void reserve(uint32_t size) {
    if (size > target_buffer.size())
      target_buffer.resize(size);
  }

private:
  IOBuffer target_buffer;
};
