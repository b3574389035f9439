// Reads the bitstream container back into a tree of blocks and records: the inverse of
// BitstreamWriter, with every length, width and abbreviation checked against the input.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bitcode {

// A malformed file: the reader's only failure.
class BitcodeReadError : public std::runtime_error {
public:
  explicit BitcodeReadError(const std::string &message) : std::runtime_error(message) {}
};

struct StreamRecord {
  unsigned code = 0;
  unsigned abbreviation = 0; // 0: unabbreviated
  std::vector<uint64_t> values;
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
