// Destination of the output writers: an open output file, a staged output file or a
// growable memory buffer.
#pragma once

#include "IO/IOBuffer.h"
#include "IO/IOFile.h"
#include "IO/IOOutputStage.h"

#include <algorithm>
#include <cstdint>

class IOOutputTarget {
public:
  virtual ~IOOutputTarget() = default;
  // 1 when every byte was written, 0 after message 3302 (or 3320 for memory).
  virtual int write(const void *data, uint32_t length) = 0;
  // A run of zero bytes (padding, gaps); a file may leave it as a hole.
  virtual int writeZeros(uint64_t count) {
    static const uint8_t zeros[4096] = {};
    while (count) {
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, sizeof zeros));
      if (!write(zeros, n))
        return 0;
      count -= n;
    }
    return 1;
  }
  // The output will be this long (a buffer sizes itself once).
  virtual void reserve(uint64_t) {}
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

// A file of the link's outputs (IOOutputStage): zero runs become holes, so a large gap
// costs neither memory nor disk.
class IOOutputStagedTarget : public IOOutputTarget {
public:
  explicit IOOutputStagedTarget(IOStagedFile &file) : target_file(file) {}
  int write(const void *data, uint32_t length) override {
    return length == 0 ? 1 : target_file.write(data, length);
  }
  int writeZeros(uint64_t count) override { return target_file.skipZeros(count); }

private:
  IOStagedFile &target_file;
};

class IOOutputMemoryTarget : public IOOutputTarget {
public:
  int write(const void *data, uint32_t length) override {
    return target_buffer.addData(data, length);
  }
  const IOBuffer &buffer() const { return target_buffer; }
  IOBuffer &buffer() { return target_buffer; }
  // Sizes the buffer once for an output of known length, so that appending up to it never
  // moves the bytes written so far (growing to exactly each new end is quadratic).
  void reserve(uint64_t size) override {
    if (size <= 0xFFFFFFFFu && size > target_buffer.size())
      target_buffer.resize(static_cast<uint32_t>(size));
  }

private:
  IOBuffer target_buffer;
};
