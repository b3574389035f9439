// Bitstream container writer: packs fixed and VBR fields, blocks with length words,
// abbreviation definitions and records into a byte buffer that the caller owns.
#pragma once

#include <llvm/ADT/STLFunctionalExtras.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace bitcode {

// Operand encodings of an abbreviation.
enum class Encoding : uint8_t { Fixed = 1, VBR = 2, Array = 3, Char6 = 4 };

class AbbreviationOperand {
public:
  static AbbreviationOperand literal(uint64_t value) {
    return AbbreviationOperand(value, true, Encoding::Fixed);
  }
  static AbbreviationOperand fixed(uint64_t width) {
    return AbbreviationOperand(width, false, Encoding::Fixed);
  }
  static AbbreviationOperand vbr(uint64_t width) {
    return AbbreviationOperand(width, false, Encoding::VBR);
  }
  static AbbreviationOperand array() { return AbbreviationOperand(0, false, Encoding::Array); }
  static AbbreviationOperand char6() { return AbbreviationOperand(0, false, Encoding::Char6); }
  // An operand read back from a definition; the encoding number is checked by hasWidth.
  static AbbreviationOperand encoded(unsigned encodingNumber, uint64_t value) {
    return AbbreviationOperand(value, false, static_cast<Encoding>(encodingNumber));
  }

  bool isLiteral() const { return isLiteral_; }
  bool isEncoding() const { return !isLiteral_; }
  // Read once per operand of every abbreviated record: the checked paths are inline.
  uint64_t literalValue() const {
    if (!isLiteral_)
      misread();
    return value_;
  }
  Encoding encoding() const {
    if (isLiteral_)
      misread();
    return encoding_;
  }
  uint64_t width() const {
    if (isLiteral_ || (encoding_ != Encoding::Fixed && encoding_ != Encoding::VBR))
      misread();
    return value_;
  }
  // Fixed and VBR carry a width; an encoding outside 1 to 4 is an internal error.
  static bool hasWidth(Encoding encoding);

private:
  // A literal read as an encoding, or the other way round, or a width asked of an encoding
  // without one.
  [[noreturn]] void misread() const;

  AbbreviationOperand(uint64_t value, bool literal, Encoding encoding)
      : value_(value), isLiteral_(literal), encoding_(encoding) {}
  uint64_t value_;
  bool isLiteral_;
  Encoding encoding_;
};

struct Abbreviation {
  std::vector<AbbreviationOperand> operands;
  Abbreviation() { operands.reserve(8); }
  Abbreviation(std::initializer_list<AbbreviationOperand> list) : operands(list) {}
  Abbreviation &add(AbbreviationOperand operand) {
    operands.push_back(operand);
    return *this;
  }
};
using AbbreviationRef = std::shared_ptr<Abbreviation>;

// Abbreviation ids every block knows.
enum StandardAbbreviationId : unsigned {
  END_BLOCK = 0,
  ENTER_SUBBLOCK = 1,
  DEFINE_ABBREV = 2,
  UNABBREV_RECORD = 3,
  FIRST_APPLICATION_ABBREV = 4,
};

// The written stream, held in pieces of one size: it grows without copying what it holds
// (a unit's bitcode is written while its whole module is still in memory), and no word
// straddles two pieces. Pieces are small enough to be carved from the memory of function
// bodies released while the stream grows.
class BitcodeBytes {
public:
  static constexpr size_t pieceSize = size_t(1) << 14;

  void appendWord(uint32_t word) {
    size_t offset = size_ % pieceSize;
    uint8_t *at = offset == 0 ? newPiece() : pieces_.back().get() + offset;
    at[0] = static_cast<uint8_t>(word);
    at[1] = static_cast<uint8_t>(word >> 8);
    at[2] = static_cast<uint8_t>(word >> 16);
    at[3] = static_cast<uint8_t>(word >> 24);
    size_ += 4;
  }
  // Replaces the word at a byte offset that is a multiple of 4.
  void setWord(size_t at, uint32_t word);
  size_t size() const { return size_; }
  size_t pieceCount() const { return pieces_.size(); }
  const uint8_t *pieceData(size_t index) const { return pieces_[index].get(); }
  size_t pieceLength(size_t index) const;
  std::vector<uint8_t> toVector() const;

private:
  uint8_t *newPiece();

  std::vector<std::unique_ptr<uint8_t[]>> pieces_;
  size_t size_ = 0;
};

class BitstreamWriter {
public:
  explicit BitstreamWriter(BitcodeBytes &output);
  ~BitstreamWriter() noexcept(false);
  BitstreamWriter(const BitstreamWriter &) = delete;
  BitstreamWriter &operator=(const BitstreamWriter &) = delete;

  // Fields are written once per operand of every record: the common paths are inline.
  void emitFixed(uint32_t value, unsigned width) {
    if (width > 32 || (width != 0 && width != 32 && (value >> width) != 0))
      badFixedField(value, width);
    if (width == 0)
      return;
    currentWord_ |= currentBit_ < 32 ? value << currentBit_ : 0;
    if (currentBit_ + width < 32) {
      currentBit_ += width;
      return;
    }
    writeWord(currentWord_);
    currentWord_ = currentBit_ ? value >> (32 - currentBit_) : 0;
    currentBit_ = (currentBit_ + width) & 31;
  }
  void emitVbr(uint32_t value, unsigned chunkWidth) {
    if (value < (1u << (chunkWidth - 1)))
      emitFixed(value, chunkWidth);
    else
      emitVbrChunks(value, chunkWidth);
  }
  void emitVbr64(uint64_t value, unsigned chunkWidth) {
    if (static_cast<uint32_t>(value) == value)
      emitVbr(static_cast<uint32_t>(value), chunkWidth);
    else
      emitWideVbr64(value, chunkWidth);
  }
  void alignToWord();

  void enterBlock(unsigned blockId, unsigned abbreviationWidth);
  void exitBlock();

  unsigned defineAbbreviation(AbbreviationRef abbreviation);
  unsigned defineBlockInfoAbbreviation(unsigned blockId, AbbreviationRef abbreviation);
  // The block-info writer selects "no block" when it opens the block-info block.
  void selectNoBlockInfoTarget() { selectedBlockInfoId_ = ~0u; }

  void emitRecord(unsigned code, std::vector<uint64_t> &values, unsigned abbreviationId = 0);
  void emitRecord(unsigned code, std::vector<uint32_t> &values, unsigned abbreviationId = 0);
  // The record of emitRecord with values followed by the bytes of text (each as an unsigned
  // value); the bytes are not copied.
  void emitRecordWithText(unsigned code, std::vector<uint64_t> &values, std::string_view text,
                          unsigned abbreviationId);
  // A record of count operands, operand i being element(i): a large array is written
  // without a list of its operands.
  void emitRecordWithElements(unsigned code, size_t count,
                              llvm::function_ref<uint64_t(size_t)> element,
                              unsigned abbreviationId);

  static unsigned char6Code(char c) {
    if (c >= 'a' && c <= 'z')
      return c - 'a';
    if (c >= 'A' && c <= 'Z')
      return c - 'A' + 26;
    if (c >= '0' && c <= '9')
      return c - '0' + 52;
    if (c == '.')
      return 62;
    if (c == '_')
      return 63;
    notChar6();
  }
  static bool isChar6(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_';
  }

  unsigned currentBit() const { return currentBit_; }
  unsigned abbreviationWidth() const { return width_; }

private:
  struct Scope {
    unsigned previousWidth;
    size_t lengthWordPosition;
    std::vector<AbbreviationRef> previousAbbreviations;
  };
  struct BlockInfo {
    unsigned blockId;
    std::vector<AbbreviationRef> abbreviations;
  };

  void writeWord(uint32_t word) { out_.appendWord(word); }
  [[noreturn]] static void badFixedField(uint32_t value, unsigned width);
  [[noreturn]] static void notChar6();
  void emitVbrChunks(uint32_t value, unsigned chunkWidth);
  void emitWideVbr64(uint64_t value, unsigned chunkWidth);
  void emitAbbreviationDefinition(const Abbreviation &abbreviation);
  void emitScalarOperand(const AbbreviationOperand &operand, uint64_t value);
  template <typename Field>
  void emitFields(unsigned code, size_t count, Field field, unsigned abbreviationId);
  template <typename T>
  void emitRecordImpl(unsigned code, std::vector<T> &values, unsigned abbreviationId);
  BlockInfo *findBlockInfo(unsigned blockId);

  BitcodeBytes &out_;
  unsigned currentBit_ = 0;
  uint32_t currentWord_ = 0;
  unsigned width_ = 2;
  unsigned selectedBlockInfoId_ = ~0u;
  std::vector<AbbreviationRef> current_;
  std::vector<Scope> scopes_;
  std::vector<BlockInfo> blockInfo_;
};

} // namespace bitcode
