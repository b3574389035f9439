// Reads the bitstream container back into a tree of blocks and records: the inverse of
// BitstreamWriter, with every length, width and abbreviation checked against the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace bitcode {

// A malformed file: the reader's only failure.
class BitcodeReadError : public std::runtime_error {
public:
  explicit BitcodeReadError(const std::string &message) : std::runtime_error(message) {}
};

// The operands of a record, one byte each while every operand fits a byte (a string's
// bytes) and eight bytes each from the first one that does not: a large string costs its
// bytes.
class RecordValues {
public:
  class const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = uint64_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = uint64_t;
    const_iterator(const RecordValues *values, size_t at) : values_(values), at_(at) {}
    uint64_t operator*() const { return (*values_)[at_]; }
    const_iterator &operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator+(difference_type n) const { return {values_, at_ + n}; }
    difference_type operator-(const const_iterator &o) const {
      return static_cast<difference_type>(at_) - static_cast<difference_type>(o.at_);
    }
    bool operator==(const const_iterator &o) const { return at_ == o.at_; }
    bool operator!=(const const_iterator &o) const { return at_ != o.at_; }

  private:
    const RecordValues *values_;
    size_t at_;
  };

  void push_back(uint64_t value) {
    if (!wide_ && value <= 0xFF) {
      bytes_.push_back(static_cast<uint8_t>(value));
      return;
    }
    if (!wide_) {
      words_.assign(bytes_.begin(), bytes_.end());
      std::vector<uint8_t>().swap(bytes_);
      wide_ = true;
    }
    words_.push_back(value);
  }
  void reserve(size_t count) {
    if (!wide_)
      bytes_.reserve(count);
  }
  size_t size() const { return wide_ ? words_.size() : bytes_.size(); }
  bool empty() const { return size() == 0; }
  uint64_t operator[](size_t i) const { return wide_ ? words_[i] : bytes_[i]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  // The operands as bytes when every one fits a byte, else null.
  const std::vector<uint8_t> *bytes() const { return wide_ ? nullptr : &bytes_; }

private:
  std::vector<uint8_t> bytes_;
  std::vector<uint64_t> words_;
  bool wide_ = false;
};

struct StreamRecord {
  unsigned code = 0;
  unsigned abbreviation = 0; // 0: unabbreviated
  RecordValues values;
};

struct StreamBlock {
  unsigned id = 0;
  // Records and sub-blocks in file order: an entry below 0 is sub-block -(entry + 1),
  // otherwise a record index.
  std::vector<int> order;
  std::vector<StreamRecord> records;
  std::vector<StreamBlock> blocks;
};

// Parses a whole file: the magic 'BC' 0xC0DE and one or more top-level blocks.
StreamBlock readBitstream(const uint8_t *data, size_t size);

} // namespace bitcode
