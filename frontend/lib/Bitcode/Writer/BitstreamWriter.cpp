/*
 * Turns records, blocks and abbreviation definitions into a stream of 32-bit little-endian words.
 * Records pass through emitFields, which picks an encoding per field and hands the bits to the
 * fixed and VBR emitters; full words are appended to the caller's BitcodeBytes. Entering a block
 * saves the abbreviation width and list on a scope stack, and leaving it restores them and fills
 * in the length word reserved at entry. Enter and exit calls must therefore pair up, and the
 * stream must end on a word boundary before the writer is destroyed.
 */
#include "lib/Bitcode/Writer/BitstreamWriter.h"

#include "lib/Bitcode/BitcodeInternalError.h"

namespace bitcode {

void AbbreviationOperand::misread() const {
  if (!isLiteral_)
    hasWidth(encoding_); // an unknown encoding fails here with its own text
  QK_BC_FAIL("");
}

// Encodings built by AbbreviationOperand::encoded may hold a number without an enumerator; such a
// value falls past the switch and fails.
bool AbbreviationOperand::hasWidth(Encoding encoding) {
  switch (encoding) {
  case Encoding::Fixed:
  case Encoding::VBR:
    return true;
  case Encoding::Array:
  case Encoding::Char6:
    return false;
  }
  QK_BC_FAIL("Unknown encoding");
}

// The new bytes are uninitialised. appendWord asks for a piece only when the size is a multiple of
// pieceSize, so readers must stop at pieceLength and not at pieceSize.
uint8_t *BitcodeBytes::newPiece() {
  pieces_.emplace_back(new uint8_t[pieceSize]);
  return pieces_.back().get();
}

void BitcodeBytes::setWord(size_t at, uint32_t word) {
  // Only words already appended can be replaced; the stream never grows here.
  QK_BC_CHECK(at % 4 == 0 && at + 4 <= size_, "Word outside the written stream");
  uint8_t *bytes = pieces_[at / pieceSize].get() + at % pieceSize;
  bytes[0] = static_cast<uint8_t>(word);
  bytes[1] = static_cast<uint8_t>(word >> 8);
  bytes[2] = static_cast<uint8_t>(word >> 16);
  bytes[3] = static_cast<uint8_t>(word >> 24);
}

size_t BitcodeBytes::pieceLength(size_t index) const {
  // Every piece but the last is full. With 20000 bytes written, piece 0 has 16384 and piece 1 has
  // 20000 - 16384 = 3616.
  return index + 1 < pieces_.size() ? pieceSize : size_ - index * pieceSize;
}

std::vector<uint8_t> BitcodeBytes::toVector() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(size_);
  for (size_t i = 0; i < pieces_.size(); ++i)
    bytes.insert(bytes.end(), pieceData(i), pieceData(i) + pieceLength(i));
  return bytes;
}

BitstreamWriter::BitstreamWriter(BitcodeBytes &output) : out_(output) {}

// Destructors are noexcept by default, so without noexcept(false) a failed check below would end
// the program instead of reaching the caller.
BitstreamWriter::~BitstreamWriter() noexcept(false) {
  // An exception already on its way out (a failed check) must not be replaced.
  if (std::uncaught_exceptions() > 0)
    return;
  // A partly filled word is not flushed here; exitBlock or alignToWord must have done so.
  QK_BC_CHECK(currentBit_ == 0, "Unflused data remaining");
  QK_BC_CHECK(scopes_.empty() && current_.empty(), "Block imbalance");
}

// Slow path of emitFixed: repeats its tests one by one to choose the message. A width of 0 or 32
// skips the shift, since shifting a 32-bit value by 32 is undefined.
void BitstreamWriter::badFixedField(uint32_t value, unsigned width) {
  QK_BC_CHECK(width <= 32, "Invalid value size!");
  QK_BC_CHECK(width == 0 || width == 32 || (value >> width) == 0, "High bits set!");
  QK_BC_FAIL("Bad fixed field");
}

// Each chunk holds chunkWidth - 1 value bits, lowest first, and its top bit says that more follow.
// With width 6, 100 becomes 36 (4 plus the flag 32) and then 3, as 3 * 32 + 4 = 100.
void BitstreamWriter::emitVbrChunks(uint32_t value, unsigned chunkWidth) {
  uint32_t threshold = 1u << (chunkWidth - 1);
  while (value >= threshold) {
    emitFixed((value & (threshold - 1)) | threshold, chunkWidth);
    value >>= chunkWidth - 1;
  }
  emitFixed(value, chunkWidth);
}

// Same chunks as emitVbrChunks, for values that need more than 32 bits; the arithmetic stays in 64
// bits until one chunk has been cut out.
void BitstreamWriter::emitWideVbr64(uint64_t value, unsigned chunkWidth) {
  uint64_t threshold = uint64_t(1) << (chunkWidth - 1);
  while (value >= threshold) {
    emitFixed(static_cast<uint32_t>((value & (threshold - 1)) | threshold), chunkWidth);
    value >>= chunkWidth - 1;
  }
  emitFixed(static_cast<uint32_t>(value), chunkWidth);
}

// Pads the current word with zero bits. On a boundary it writes nothing, so calling it twice adds
// no empty word.
void BitstreamWriter::alignToWord() {
  if (currentBit_ == 0)
    return;
  writeWord(currentWord_);
  currentBit_ = 0;
  currentWord_ = 0;
}

// Tries the newest entry first, as consecutive definitions tend to target the same block. The
// returned pointer is good only until blockInfo_ grows.
BitstreamWriter::BlockInfo *BitstreamWriter::findBlockInfo(unsigned blockId) {
  if (!blockInfo_.empty() && blockInfo_.back().blockId == blockId)
    return &blockInfo_.back();
  for (BlockInfo &info : blockInfo_)
    if (info.blockId == blockId)
      return &info;
  return nullptr;
}

void BitstreamWriter::enterBlock(unsigned blockId, unsigned abbreviationWidth) {
  // The block header still uses the outer block's abbreviation width; width_ changes only after
  // the header is complete.
  emitFixed(ENTER_SUBBLOCK, width_);
  emitVbr(blockId, 8);
  emitVbr(abbreviationWidth, 4);
  alignToWord();
  // Position of the length word, counted in words. It must be taken after the alignment and before
  // the placeholder zero goes out.
  size_t lengthWord = out_.size() / 4;
  emitFixed(0, 32);
  scopes_.push_back(Scope{width_, lengthWord, std::move(current_)});
  current_.clear();
  width_ = abbreviationWidth;
  // Abbreviations registered for this block id come first in the list and so take ids from 4
  // upwards; those defined inside the block are numbered after them.
  if (BlockInfo *info = findBlockInfo(blockId))
    current_.insert(current_.end(), info->abbreviations.begin(), info->abbreviations.end());
}

void BitstreamWriter::exitBlock() {
  QK_BC_CHECK(!scopes_.empty(), "Block scope imbalance!");
  current_.clear();
  // END_BLOCK is written with the inner width, so width_ may be restored only afterwards.
  emitFixed(END_BLOCK, width_);
  alignToWord();
  Scope &scope = scopes_.back();
  // The length excludes the length word itself. If that is word 5 and the stream now has 9 words,
  // the block's length is 9 - 5 - 1 = 3.
  uint32_t length = static_cast<uint32_t>(out_.size() / 4 - scope.lengthWordPosition - 1);
  out_.setWord(scope.lengthWordPosition * 4, length);
  width_ = scope.previousWidth;
  current_ = std::move(scope.previousAbbreviations);
  scopes_.pop_back();
}

void BitstreamWriter::emitAbbreviationDefinition(const Abbreviation &abbreviation) {
  emitFixed(DEFINE_ABBREV, width_);
  // An array and its element type count as two operands here.
  emitVbr(static_cast<uint32_t>(abbreviation.operands.size()), 5);
  for (const AbbreviationOperand &op : abbreviation.operands) {
    if (op.isLiteral()) {
      // A leading 1 bit marks a literal, followed by its value; a 0 bit marks an encoding.
      // Fixed(7) is written as 0, then 1 in three bits, then 7 as VBR5.
      emitFixed(1, 1);
      emitVbr64(op.literalValue(), 8);
      continue;
    }
    emitFixed(0, 1);
    emitFixed(static_cast<uint32_t>(op.encoding()), 3);
    if (AbbreviationOperand::hasWidth(op.encoding()))
      emitVbr64(op.width(), 5);
  }
}

// The id is the position in the current list plus 4, so it depends on how many abbreviations the
// block already has and ends with the block.
unsigned BitstreamWriter::defineAbbreviation(AbbreviationRef abbreviation) {
  emitAbbreviationDefinition(*abbreviation);
  current_.push_back(std::move(abbreviation));
  return static_cast<unsigned>(current_.size()) - 1 + FIRST_APPLICATION_ABBREV;
}

unsigned BitstreamWriter::defineBlockInfoAbbreviation(unsigned blockId,
                                                      AbbreviationRef abbreviation) {
  // SETBID goes out only when the target block changes; definitions that follow in the stream
  // apply to the last one selected.
  if (selectedBlockInfoId_ != blockId) {
    std::vector<uint32_t> values{blockId};
    emitRecord(1 /* SETBID */, values);
    selectedBlockInfoId_ = blockId;
  }
  emitAbbreviationDefinition(*abbreviation);
  // The definition is also kept in memory so that enterBlock can install it. The returned id is
  // valid inside blocks of blockId, not in the block being written now.
  BlockInfo *info = findBlockInfo(blockId);
  if (!info) {
    blockInfo_.push_back(BlockInfo{blockId, {}});
    info = &blockInfo_.back();
  }
  info->abbreviations.push_back(std::move(abbreviation));
  return static_cast<unsigned>(info->abbreviations.size()) - 1 + FIRST_APPLICATION_ABBREV;
}

void BitstreamWriter::emitScalarOperand(const AbbreviationOperand &op, uint64_t value) {
  if (op.isLiteral()) {
    // A literal takes no bits in the record, so a differing value would be lost silently without
    // this check.
    QK_BC_CHECK(value == op.literalValue(), "Invalid abbrev for record!");
    return;
  }
  switch (op.encoding()) {
  case Encoding::Fixed:
    emitFixed(static_cast<uint32_t>(value), static_cast<unsigned>(op.width()));
    return;
  case Encoding::VBR:
    emitVbr64(value, static_cast<unsigned>(op.width()));
    return;
  case Encoding::Char6:
    emitFixed(char6Code(static_cast<char>(value & 0xFF)), 6);
    return;
  default:
    QK_BC_FAIL("Unknown encoding!");
  }
}

// The record's fields are the code (field 0) and count - 1 operands, field(r) giving field r:
// operands are read where they lie, never gathered into one list.
template <typename Field>
void BitstreamWriter::emitFields(unsigned code, size_t count, Field field,
                                 unsigned abbreviationId) {
  if (abbreviationId == 0) {
    emitFixed(UNABBREV_RECORD, width_);
    emitVbr(code, 6);
    // count includes the code, which has just been written, so only count - 1 operands are
    // announced.
    emitVbr(static_cast<uint32_t>(count - 1), 6);
    for (size_t r = 1; r < count; ++r)
      emitVbr64(field(r), 6);
    return;
  }
  unsigned position = abbreviationId - FIRST_APPLICATION_ABBREV;
  QK_BC_CHECK(position < current_.size(), "Invalid abbrev #!");
  const Abbreviation &abbreviation = *current_[position];
  emitFixed(abbreviationId, width_);
  size_t r = 0;
  // Field 0 is the code, so an abbreviation's first operand describes the code; field itself is
  // never asked for 0.
  auto fieldOrCode = [&](size_t at) -> uint64_t { return at == 0 ? code : field(at); };
  const auto &ops = abbreviation.operands;
  for (size_t i = 0; i < ops.size(); ++i) {
    const AbbreviationOperand &op = ops[i];
    if (op.isLiteral() || op.encoding() != Encoding::Array) {
      QK_BC_CHECK(r < count, "Invalid abbrev/record");
      emitScalarOperand(op, fieldOrCode(r++));
      continue;
    }
    // An array takes all remaining fields, so nothing but its element type may follow it.
    QK_BC_CHECK(i + 2 == ops.size(), "array op not second to last?");
    const AbbreviationOperand &element = ops[++i];
    // For the operands literal, array, Fixed(7) and the text "hi", count is 3 and the literal has
    // used the code, so the length written is 2.
    emitVbr(static_cast<uint32_t>(count - r), 6);
    // The element's encoding is the same for the whole array: decided once.
    if (element.isLiteral()) {
      for (; r < count; ++r)
        emitScalarOperand(element, fieldOrCode(r));
    } else if (element.encoding() == Encoding::Fixed) {
      unsigned width = static_cast<unsigned>(element.width());
      for (; r < count; ++r)
        emitFixed(static_cast<uint32_t>(fieldOrCode(r)), width);
    } else if (element.encoding() == Encoding::VBR) {
      unsigned width = static_cast<unsigned>(element.width());
      for (; r < count; ++r)
        emitVbr64(fieldOrCode(r), width);
    } else if (element.encoding() == Encoding::Char6) {
      for (; r < count; ++r)
        emitFixed(char6Code(static_cast<char>(fieldOrCode(r) & 0xFF)), 6);
    } else {
      for (; r < count; ++r)
        emitScalarOperand(element, fieldOrCode(r));
    }
  }
  // Catches a record with more fields than an abbreviation without an array can hold.
  QK_BC_CHECK(r == count, "Not all record operands emitted!");
}

template <typename T>
void BitstreamWriter::emitRecordImpl(unsigned code, std::vector<T> &values,
                                     unsigned abbreviationId) {
  emitFields(
      code, values.size() + 1, [&](size_t r) -> uint64_t { return values[r - 1]; },
      abbreviationId);
}

void BitstreamWriter::emitRecordWithText(unsigned code, std::vector<uint64_t> &values,
                                         std::string_view text, unsigned abbreviationId) {
  size_t scalars = values.size();
  emitFields(
      code, scalars + text.size() + 1,
      [&](size_t r) -> uint64_t {
        // Operands start at r = 1. With two values and the text "ab", r = 1 and 2 read the values,
        // and r = 3 and 4 read text[0] and text[1].
        return r <= scalars ? values[r - 1] : static_cast<unsigned char>(text[r - 1 - scalars]);
      },
      abbreviationId);
}

// element is called once per operand, in ascending order, while the record is half written; it
// must not write to this stream.
void BitstreamWriter::emitRecordWithElements(unsigned code, size_t count,
                                             llvm::function_ref<uint64_t(size_t)> element,
                                             unsigned abbreviationId) {
  emitFields(
      code, count + 1, [&](size_t r) { return element(r - 1); }, abbreviationId);
}

void BitstreamWriter::emitRecord(unsigned code, std::vector<uint64_t> &values,
                                 unsigned abbreviationId) {
  emitRecordImpl(code, values, abbreviationId);
}

void BitstreamWriter::emitRecord(unsigned code, std::vector<uint32_t> &values,
                                 unsigned abbreviationId) {
  emitRecordImpl(code, values, abbreviationId);
}

void BitstreamWriter::notChar6() {
  QK_BC_FAIL("Not a value Char6 character!");
}

} // namespace bitcode
