/*
 * One forward pass over the bits builds the tree: the cursor hands out bit fields and the parser
 * calls itself for each nested block. Abbreviation ids are looked up in the list of the block
 * being read, which starts as a copy of what block 0 has defined for that block id so far, so
 * block 0 affects just the blocks that begin after it. A failed check throws, so the caller never
 * sees a partly built tree.
 */
#include "lib/Bitcode/Reader/BitstreamReader.h"

#include <map>
#include <memory>

namespace bitcode {
namespace {

// Bounds the recursion of parseBlock, whose depth the input decides. Top-level blocks have depth
// 1, so the 65th level is refused.
constexpr unsigned kMaxDepth = 64;

// For Fixed and VBR, value is the bit width; for a literal it is the number itself, and encoding
// stays 0.
struct Operand {
  bool literal;
  unsigned encoding; // 1 Fixed, 2 VBR, 3 Array, 4 Char6
  uint64_t value;
};
using Abbrev = std::vector<Operand>;

// Keeps position_ <= bits_, which the unsigned subtractions in read and remaining rely on.
class Cursor {
public:
  Cursor(const uint8_t *data, size_t size) : data_(data), bits_(uint64_t(size) * 8) {}

  uint64_t read(unsigned width) {
    if (width > 64)
      fail("field wider than 64 bits");
    if (bits_ - position_ < width)
      fail("unexpected end of file");
    uint64_t value = 0;
    // Bits come from the low end of each byte: for the byte 0x42, read(4) gives 2 and the next
    // read(4) gives 4.
    for (unsigned i = 0; i < width; ++i, ++position_)
      value |= uint64_t((data_[position_ / 8] >> (position_ % 8)) & 1) << i;
    return value;
  }
  // The top bit of each chunk says that another follows. With width 6, the chunks 36 and 3 give 4
  // + (3 << 5) = 100.
  uint64_t readVbr(unsigned width) {
    if (width < 2 || width > 32)
      fail("invalid VBR width " + std::to_string(width));
    uint64_t value = 0;
    unsigned shift = 0;
    uint64_t high = uint64_t(1) << (width - 1);
    for (;;) {
      uint64_t chunk = read(width);
      // A shift by 64 or more is undefined, so later chunks add nothing; the limit below ends a
      // run of them.
      if (shift < 64)
        value |= (chunk & (high - 1)) << shift;
      if (!(chunk & high))
        return value;
      shift += width - 1;
      if (shift >= 64 + width)
        fail("VBR value too long");
    }
  }
  void alignToWord() {
    // Rounds up to a multiple of 32: position 33 becomes 64, and 64 stays.
    uint64_t aligned = (position_ + 31) & ~uint64_t(31);
    if (aligned > bits_)
      fail("unexpected end of file");
    position_ = aligned;
  }
  uint64_t position() const { return position_; }
  uint64_t remaining() const { return bits_ - position_; }
  bool atEnd() const { return position_ >= bits_; }
  [[noreturn]] static void fail(const std::string &message) { throw BitcodeReadError(message); }

private:
  const uint8_t *data_;
  uint64_t bits_;
  uint64_t position_ = 0;
};

class Parser {
public:
  Parser(const uint8_t *data, size_t size) : cursor_(data, size) {}

  StreamBlock parseFile() {
    // The operands of || run left to right, so these reads consume the magic in order. Low nibbles
    // come first: 0xC0 reads as 0x0, 0xC.
    if (cursor_.remaining() < 32 || cursor_.read(8) != 'B' || cursor_.read(8) != 'C' ||
        cursor_.read(4) != 0x0 || cursor_.read(4) != 0xC || cursor_.read(4) != 0xE ||
        cursor_.read(4) != 0xD)
      Cursor::fail("not a bitcode file (the magic 'BC' 0xC0DE is missing)");
    StreamBlock root;
    std::vector<std::shared_ptr<Abbrev>> none;
    while (cursor_.remaining() >= 32) {
      unsigned id = static_cast<unsigned>(cursor_.read(2));
      if (id != 1)
        Cursor::fail("top-level entry is not a block");
      // Taken before the push, so the first block is -1 and the second -2; 0 already means record
      // 0.
      root.order.push_back(-static_cast<int>(root.blocks.size()) - 1);
      root.blocks.push_back(parseBlock(1));
    }
    if (cursor_.remaining() != 0)
      Cursor::fail("file length is not a multiple of 4");
    return root;
  }

private:
  StreamBlock parseBlock(unsigned depth) {
    if (depth > kMaxDepth)
      Cursor::fail("blocks nested too deeply");
    StreamBlock block;
    block.id = static_cast<unsigned>(readVbrChecked(8, 0xFFFFFFFF));
    unsigned width = static_cast<unsigned>(readVbrChecked(4, 32));
    if (width < 2)
      Cursor::fail("invalid abbreviation width " + std::to_string(width));
    cursor_.alignToWord();
    uint64_t length = cursor_.read(32);
    // The length counts 32-bit words; a 32-bit value times 32 cannot overflow 64 bits.
    uint64_t end = cursor_.position() + length * 32;
    if (length * 32 > cursor_.remaining())
      Cursor::fail("block " + std::to_string(block.id) + " runs past the end of the file");

    // A copy, so abbreviations defined inside this block do not reach its siblings.
    std::vector<std::shared_ptr<Abbrev>> abbrevs;
    auto info = blockInfo_.find(block.id);
    if (info != blockInfo_.end())
      abbrevs = info->second;
    unsigned selected = ~0u;

    for (;;) {
      unsigned id = static_cast<unsigned>(cursor_.read(width));
      if (id == 0) { // END_BLOCK
        cursor_.alignToWord();
        if (cursor_.position() != end)
          Cursor::fail("block " + std::to_string(block.id) + " does not end where its length says");
        return block;
      }
      if (id == 1) {
        block.order.push_back(-static_cast<int>(block.blocks.size()) - 1);
        block.blocks.push_back(parseBlock(depth + 1));
        continue;
      }
      if (id == 2) {
        auto abbrev = parseAbbreviation();
        // Definitions in block 0 are for the block id named by the last SETBID, not for block 0
        // itself.
        if (block.id == 0) {
          if (selected == ~0u)
            Cursor::fail("abbreviation in the block-info block before SETBID");
          blockInfo_[selected].push_back(abbrev);
        } else {
          abbrevs.push_back(abbrev);
        }
        continue;
      }
      StreamRecord record;
      record.abbreviation = id == 3 ? 0 : id;
      if (id == 3) {
        record.code = static_cast<unsigned>(readVbrChecked(6, 0xFFFFFFFF));
        uint64_t count = cursor_.readVbr(6);
        // Each operand takes at least 6 bits, so a larger count cannot be real. Checking it first
        // keeps reserve from a huge allocation.
        if (count > cursor_.remaining())
          Cursor::fail("record longer than the file");
        record.values.reserve(static_cast<size_t>(count));
        for (uint64_t i = 0; i < count; ++i)
          record.values.push_back(cursor_.readVbr(6));
      } else {
        // Ids 0 to 3 are handled above, so id 4 is the first entry of the list.
        if (id - 4 >= abbrevs.size())
          Cursor::fail("unknown abbreviation id " + std::to_string(id));
        readAbbreviated(*abbrevs[id - 4], record);
      }
      if (block.id == 0 && record.code == 1) {
        if (record.values.size() != 1 || record.values[0] > 0xFFFFFFFF)
          Cursor::fail("malformed SETBID record");
        selected = static_cast<unsigned>(record.values[0]);
      }
      block.order.push_back(static_cast<int>(block.records.size()));
      block.records.push_back(std::move(record));
    }
  }

  uint64_t readVbrChecked(unsigned width, uint64_t max) {
    uint64_t value = cursor_.readVbr(width);
    if (value > max)
      Cursor::fail("value out of range");
    return value;
  }

  std::shared_ptr<Abbrev> parseAbbreviation() {
    auto abbrev = std::make_shared<Abbrev>();
    uint64_t count = cursor_.readVbr(5);
    if (count == 0 || count > 1024)
      Cursor::fail("invalid abbreviation operand count");
    for (uint64_t i = 0; i < count; ++i) {
      Operand op{};
      op.literal = cursor_.read(1) != 0;
      if (op.literal) {
        op.value = cursor_.readVbr(8);
      } else {
        op.encoding = static_cast<unsigned>(cursor_.read(3));
        if (op.encoding < 1 || op.encoding > 4)
          Cursor::fail("unknown abbreviation encoding " + std::to_string(op.encoding));
        if (op.encoding <= 2) {
          op.value = cursor_.readVbr(5);
          if (op.value > 64 || (op.encoding == 2 && (op.value < 2 || op.value > 32)))
            Cursor::fail("invalid abbreviation operand width");
        }
      }
      abbrev->push_back(op);
    }
    // An array must be followed by exactly one scalar operand, its element type. The size test
    // comes first, so an array in last place fails before [i + 1] is read.
    for (size_t i = 0; i < abbrev->size(); ++i)
      if (!(*abbrev)[i].literal && (*abbrev)[i].encoding == 3 &&
          (i + 2 != abbrev->size() || (*abbrev)[i + 1].literal || (*abbrev)[i + 1].encoding == 3))
        Cursor::fail("array operand is not second to last");
    if ((*abbrev)[0].literal == false && (*abbrev)[0].encoding == 3)
      Cursor::fail("abbreviation without a record code");
    return abbrev;
  }

  // Arrays never get here: parseAbbreviation refuses an array as element type, and readAbbreviated
  // handles the array operand itself.
  uint64_t readScalar(const Operand &op) {
    if (op.literal)
      return op.value;
    switch (op.encoding) {
    case 1:
      return cursor_.read(static_cast<unsigned>(op.value));
    case 2:
      return cursor_.readVbr(static_cast<unsigned>(op.value));
    default: {
      static const char table[] =
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._";
      return static_cast<unsigned char>(table[cursor_.read(6)]);
    }
    }
  }

  // The first operand is the record's code; the others go straight into the record.
  void readAbbreviated(const Abbrev &abbrev, StreamRecord &record) {
    bool haveCode = false;
    auto put = [&](uint64_t value) {
      if (haveCode) {
        record.values.push_back(value);
        return;
      }
      if (value > 0xFFFFFFFF)
        Cursor::fail("invalid record code");
      record.code = static_cast<unsigned>(value);
      haveCode = true;
    };
    for (size_t i = 0; i < abbrev.size(); ++i) {
      const Operand &op = abbrev[i];
      if (!op.literal && op.encoding == 3) {
        uint64_t count = cursor_.readVbr(6);
        // Elements may take no bits at all (a literal or Fixed 0), so running out of input would
        // not stop the loop; this bound does.
        if (count > cursor_.remaining())
          Cursor::fail("array longer than the file");
        record.values.reserve(record.values.size() + static_cast<size_t>(count));
        for (uint64_t n = 0; n < count; ++n)
          put(readScalar(abbrev[i + 1]));
        // The operand after the array was its element type and has been used up.
        break;
      }
      put(readScalar(op));
    }
    if (!haveCode)
      Cursor::fail("invalid record code");
  }

  Cursor cursor_;
  // Lives for the whole file, so definitions also serve later top-level blocks.
  std::map<unsigned, std::vector<std::shared_ptr<Abbrev>>> blockInfo_;
};

} // namespace

StreamBlock readBitstream(const uint8_t *data, size_t size) {
  return Parser(data, size).parseFile();
}

} // namespace bitcode
