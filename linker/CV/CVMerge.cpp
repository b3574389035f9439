/*
 * Merges in two passes over the inputs. The first classifies each line through the format's
 * subclass, joins adjoining data lines into blocks, and enters these together with overlaps and
 * entry addresses. The second walks the blocks in address order, reopens each block's file at the
 * stored position and passes the lines to a visitor that writes them. Because lines are classified
 * again in the second pass, startFile() has to reset the format's state before each file or block,
 * and the inputs must not change in between.
 */
#include "CV/CVMerge.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {
// Not owned; the destructor clears it only when it still points to the merger being destroyed.
CVMerge *s_currentMerge = nullptr;

std::string hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}
} // namespace

CVMerge *cvCurrentMerge() {
  return s_currentMerge;
}

void cvSetCurrentMerge(CVMerge *merge) {
  s_currentMerge = merge;
}

CVMerge::CVMerge(std::vector<CMString> inputs, std::string output, bool s9)
    : mg_inputs(std::move(inputs)), mg_output(std::move(output)), mg_s9(s9) {}

CVMerge::~CVMerge() {
  if (s_currentMerge == this)
    s_currentMerge = nullptr;
}

// The pointers belong to mg_blocks and are valid as long as the merger lives.
std::vector<const CVMerge::Block *> CVMerge::blocks() const {
  std::vector<const Block *> out;
  for (const auto &b : mg_blocks)
    out.push_back(b.second.get());
  return out;
}

std::vector<const CVMerge::Overlap *> CVMerge::overlaps() const {
  std::vector<const Overlap *> out;
  for (const auto &o : mg_overlaps)
    out.push_back(o.second.get());
  return out;
}

int CVMerge::mergeFiles() {
  if (createMergeInfo() < 0)
    return 0;
  // Reported between the passes: every input has been read, but no record has been written yet.
  if (mg_overlapStored)
    CMMessage::putMessage(2420, mg_stored[0].c_str(), mg_stored[1].c_str(), mg_stored[2].c_str());
  return outputMergeData() < 0 ? 0 : 1;
}

// For a refused S-record type the second character of the line goes into the name, so a line
// starting with "S6" in a.mot would give "a.mot[S6]".
void CVMerge::reportIllegalLine(const CMString &file, int result, const std::string &text) {
  if (result == CV_PARSE_REFUSED_S) {
    CMString name = formatString("%s[S%c]", file.c_str(), text[1]);
    CMMessage::putMessage(3003, name.c_str());
  } else {
    CMMessage::putMessage(3003, file.c_str());
  }
}

int CVMerge::createMergeInfo() {
  struct stat out {};
  // Device and inode are compared instead of names, so another spelling of the path or a link to
  // the same file is recognised too. An output that does not exist yet cannot be an input.
  bool outputExists = ::stat(mg_output.c_str(), &out) == 0 && S_ISREG(out.st_mode);
  for (const CMString &file : mg_inputs) {
    checkInterrupt();
    if (mg_io.openReadFile(file.c_str()) < 0)
      return -1;
    // The output would replace an input that is still to be read again.
    struct stat in {};
    if (outputExists && ::fstat(fileno(mg_io.readFile()), &in) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
      CMMessage::putMessage(3300, mg_output.c_str());
      return -1;
    }
    startFile();
    bool open = false;
    uint32_t start = 0, length = 0, first = 0, last = 0;
    uint64_t openPosition = 0, position = 0;
    std::string text;
    bool tooLong;
    for (uint32_t number = 1;; ++number) {
      checkInterrupt();
      // Kept before readRecord advances position: a block needs the offset where its first line
      // begins, since readBlock seeks there.
      uint64_t lineStart = position;
      int read = mg_io.readRecord(text, tooLong, position);
      if (read < 0)
        return -1;
      if (read > 0)
        break;
      Line line;
      int result = tooLong ? CV_PARSE_ILLEGAL : classify(text, line);
      if (result != CV_PARSE_OK) {
        reportIllegalLine(file, result, text);
        return -1;
      }
      switch (line.kind) {
      case Line::DATA:
        // A line extends the block only if it starts right after it: with start 0x1000 and length
        // 0x10, address 0x1010 joins and 0x1020 opens a new block. The 64-bit sum keeps a block
        // that ends at 0xFFFFFFFF from appearing to continue at 0.
        if (open && line.address == uint64_t(start) + length) {
          length += line.length;
          last = number;
          break;
        }
        if (open)
          setRecordInfo(file, start, length, first, last, openPosition);
        open = true;
        start = static_cast<uint32_t>(line.address);
        length = line.length;
        first = last = number;
        openPosition = lineStart;
        break;
      case Line::CLOSE:
      case Line::ENTRY:
        if (open)
          setRecordInfo(file, start, length, first, last, openPosition);
        open = false;
        if (line.kind == Line::ENTRY)
          setEntryAddress(static_cast<uint32_t>(line.address), file);
        break;
      // These lines leave the block open, so a HEX block can run on across an address record. They
      // then lie between its first and last line numbers, and the visitors have to skip them.
      case Line::UPPER:
      case Line::SKIP:
        break;
      }
    }
    // A block still open at the end of the file (no end or termination record) is not
    // entered.
  }
  return 0;
}

// Enters one finished block: checks it against the earlier ones, adds it to the covered ranges and
// stores it. The length is at least 1, because only lines with data bytes open a block.
void CVMerge::setRecordInfo(const CMString &file, uint32_t start, uint32_t length, uint32_t first,
                            uint32_t last, uint64_t position) {
  auto block = std::make_unique<Block>();
  block->file = file;
  block->start = start;
  block->length = length;
  // The end is inclusive, so start 0x1000 with length 0x20 gives 0x101F, and a block reaching
  // 0xFFFFFFFF still fits 32 bits.
  block->end = start + length - 1;
  block->firstRecord = first;
  block->lastRecord = last;
  block->position = position;
  if (block->end < block->start)
    CM_INTERNAL_ERROR(7732, "Illegal input parameter(checkOverlap)", "CVMerge::setRecordInfo()");
  const Block &b = *block;
  // Only a block that meets the covered addresses is compared with the blocks before it.
  auto next = mg_covered.upper_bound(b.end);
  // The ranges are disjoint and sorted, so the last one starting at or before b.end also has the
  // highest end of those, and testing it alone is enough. With 1000-10FF and 3000-30FF covered,
  // block 1080-117F is tested against 1000-10FF and meets it.
  bool meets = next != mg_covered.begin() && std::prev(next)->second >= b.start;
  bool stop = CMMessage::isStopMessage(2420);
  if (meets && !(stop && mg_overlapStored)) {
    for (const Block *earlier : mg_entered) {
      checkInterrupt();
      uint64_t from, to;
      uint32_t size;
      int result = getOverlapRange(earlier->start, earlier->end, b.start, b.end, &from, &to, &size);
      if (result == 3)
        CM_INTERNAL_ERROR(7733, "Illegal return code(checkOverlap)", "CVMerge::setRecordInfo()");
      // Only result 0 means that the two blocks share addresses and that from, to and size
      // describe the common range.
      if (result != 0)
        continue;
      auto overlap = std::make_unique<Overlap>();
      overlap->start = static_cast<uint32_t>(from);
      overlap->end = static_cast<uint32_t>(to);
      overlap->size = size;
      overlap->first = earlier->file;
      overlap->second = b.file;
      std::string at = hex8(overlap->start);
      // Where 2420 ends the run, the first overlap is reported once every input was read
      // and is the only one listed.
      if (stop) {
        mg_overlapStored = true;
        mg_stored[0] = earlier->file.str();
        mg_stored[1] = b.file.str();
        mg_stored[2] = at;
        mg_overlaps.emplace(overlap->start, std::move(overlap));
        break;
      }
      CMMessage::putMessage(2420, earlier->file.c_str(), b.file.c_str(), at.c_str());
      mg_overlaps.emplace(overlap->start, std::move(overlap));
    }
  }
  // The covered ranges absorb the block.
  uint32_t from = b.start, to = b.end;
  auto it = mg_covered.upper_bound(to);
  // Walks down from the highest range that starts within or below the block and absorbs each one
  // that overlaps or directly precedes it: 1000-10FF and block 1100-11FF become 1000-11FF. Erasing
  // a map element leaves "it" valid, so std::prev finds the next lower range.
  while (it != mg_covered.begin()) {
    auto before = std::prev(it);
    if (before->second < from && (from == 0 || before->second < from - 1))
      break;
    from = std::min(from, before->first);
    to = std::max(to, before->second);
    mg_covered.erase(before);
  }
  mg_covered[from] = to;
  // The raw pointer has to be taken before block is moved into mg_blocks. It stays valid because
  // the multimap takes over the same heap object and no entry is removed.
  mg_entered.push_back(block.get());
  // Before the blocks of the same start entered earlier.
  mg_blocks.emplace_hint(mg_blocks.lower_bound(b.start), b.start, std::move(block));
}

// Address 0 counts as no entry, and the first other address wins. At the first conflict the winner
// is reported as well: 1000 from a, 1000 from b, 2000 from c and 3000 from d give messages for a,
// c and d.
void CVMerge::setEntryAddress(uint32_t address, const CMString &file) {
  if (address == 0)
    return;
  if (mg_entry == 0) {
    mg_entry = address;
    mg_entryFile = file;
    return;
  }
  if (address == mg_entry)
    return;
  if (!mg_entryConflict) {
    mg_entryConflict = true;
    CMMessage::putMessage(1305, mg_entryFile.c_str(), hex8(mg_entry).c_str());
  }
  CMMessage::putMessage(1305, file.c_str(), hex8(address).c_str());
}

// Reading starts in the middle of the file with the upper address reset to 0, so for HEX lines
// line.address may lack the upper part in force there. A visitor that needs the real address has
// to count on from block.start.
template <class Visit> int CVMerge::readBlock(const Block &block, Visit visit) {
  if (mg_io.openReadFile(block.file.c_str()) < 0 ||
      mg_io.seekRead(static_cast<long>(block.position)) < 0)
    return -1;
  startFile();
  std::string text;
  bool tooLong;
  uint64_t consumed = 0;
  uint64_t bytes = 0;
  for (uint32_t number = block.firstRecord; number <= block.lastRecord; ++number) {
    checkInterrupt();
    int read = mg_io.readRecord(text, tooLong, consumed);
    if (read < 0)
      return -1;
    Line line;
    // The block's lines were all present in the first pass, so reaching the end of the file here
    // is treated like an illegal line.
    int result = read > 0 ? CV_PARSE_ILLEGAL : tooLong ? CV_PARSE_ILLEGAL : classify(text, line);
    if (result != CV_PARSE_OK) {
      reportIllegalLine(block.file, result, text);
      return -1;
    }
    uint32_t count = line.kind == Line::DATA ? line.length : 0;
    if (visit(text, line, count) < 0)
      return -1;
    bytes += count;
    // With lastRecord at UINT32_MAX the increment would wrap to 0 and the loop would never end.
    if (number == UINT32_MAX)
      break;
  }
  // The file changed since it was read.
  if (bytes != block.length) {
    CMMessage::putMessage(3303, block.file.c_str());
    return -1;
  }
  return 0;
}

int CVMergeHex::classify(const std::string &text, Line &line) {
  CVHexLine record;
  int result = cvParseHexRecord(text.data(), text.size(), record);
  if (result != CV_PARSE_OK)
    return result;
  switch (record.type) {
  case 0:
    // Added in 64 bits so that the limit check below sees a carry: 0xFFFFFFF0 with 16 bytes gives
    // exactly 0x100000000 and is accepted, one byte more is refused.
    line.address = uint64_t(hx_upper) + record.value;
    line.length = record.count;
    line.kind = record.count ? Line::DATA : Line::SKIP;
    // Image addresses have 32 bits.
    if (line.address + record.count > 0x100000000ull)
      return CV_PARSE_ILLEGAL;
    break;
  case 1:
    line.kind = Line::CLOSE;
    break;
  case 2:
  case 4:
    line.kind = Line::UPPER;
    // Stays in force for the following data lines until the next address record or startFile().
    hx_upper = record.value;
    line.address = record.value;
    break;
  default:
    line.kind = Line::ENTRY;
    line.address = record.value;
    break;
  }
  return CV_PARSE_OK;
}

int CVMergeStype::classify(const std::string &text, Line &line) {
  CVStypeLine record;
  int result = cvParseStypeRecord(text.data(), text.size(), record);
  if (result != CV_PARSE_OK)
    return result;
  switch (record.type) {
  case 0:
    line.kind = Line::SKIP;
    break;
  case 1:
  case 2:
  case 3:
    line.address = record.address;
    line.length = record.dataLength;
    line.kind = record.dataLength ? Line::DATA : Line::SKIP;
    if (line.address + record.dataLength > 0x100000000ull)
      return CV_PARSE_ILLEGAL;
    break;
  // Any type the parser accepts beyond 0 to 3 is taken as a termination record, which also closes
  // the open block.
  default:
    line.kind = Line::ENTRY;
    line.address = record.address;
    break;
  }
  return CV_PARSE_OK;
}

namespace {
// Appends the two checksum digits to a line complete up to that point: ":020000040001" sums to 07
// and gets "F9".
std::string withHexChecksum(std::string line) {
  CVCmnFunc::toHex(line, CVCmnFuncHex::calcCheckSum(line), 2);
  return line;
}

std::string withStypeChecksum(std::string line) {
  CVCmnFunc::toHex(line, CVCmnFuncStype::calcCheckSum(line), 2);
  return line;
}
} // namespace

int CVMergeHex::outputMergeData() {
  const char *name = mg_output.c_str();
  uint32_t previousStartBank = 0;
  // Starts at 0 because a HEX file begins without an upper address; an output that stays below
  // 0x10000 therefore needs no address record.
  uint32_t inForce = 0; // the bank of the last address record written
  for (const Block *block : blocks()) {
    checkInterrupt();
    // Counted up by the data bytes of each line, as readBlock does not restore the upper address.
    uint64_t address = block->start;
    uint32_t blockBank = block->start >> 16;
    uint32_t number = block->firstRecord;
    int result = readBlock(*block, [&](const std::string &text, const Line &line, uint32_t count) {
      bool firstLine = number++ == block->firstRecord;
      // Address records are made anew; a record without data bytes is left out.
      if (line.kind != Line::DATA)
        return 0;
      uint32_t bank = static_cast<uint32_t>(address >> 16);
      // Later lines are compared with the bank of the block's start, not with the line before. A
      // block starting at 0x1FFF0 therefore gets an address record before each of its lines from
      // 0x20000 on.
      uint32_t reference = firstLine ? previousStartBank : blockBank;
      // The bank in force must be the line's also where the blocks overlap.
      if ((address >= 0x10000 && bank != reference) || bank != inForce) {
        // Below 0x100000 a segment record is written: address 0x12345 has bank 1 and gives segment
        // 1000. From there on it is a linear record: 0x123456 gives 0012.
        std::string record = address >= 0x100000 ? ":02000004" : ":02000002";
        CVCmnFunc::toHex(record, address >= 0x100000 ? bank : bank * 0x1000, 4);
        if (mg_io.writeRecord(name, withHexChecksum(record)) < 0)
          return -1;
        inForce = bank;
      }
      // A line read under an upper address that is no multiple of 0x10000 (a segment
      // address record) gets its offset in the new bank.
      std::string copy = text;
      uint32_t offset = static_cast<uint32_t>(address & 0xFFFF);
      CVHexLine record;
      cvParseHexRecord(text.data(), text.size(), record);
      // With upper address 0x12340 and record offset 0x0010 the byte lies at 0x12350, so the line
      // is rewritten with offset 2350. Length, type and data are kept; the old offset and the
      // checksum, the last two digits, are replaced.
      if (record.value != offset) {
        for (char &c : copy)
          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string moved = copy.substr(0, 3);
        CVCmnFunc::toHex(moved, offset, 4);
        moved.append(copy, 7, copy.size() - 9);
        copy = withHexChecksum(moved);
      }
      if (mg_io.writeRecord(name, copy) < 0)
        return -1;
      address += count;
      return 0;
    });
    if (result < 0)
      return -1;
    previousStartBank = blockBank;
  }
  uint32_t e = entryAddress();
  if (e != 0) {
    std::string record = e < 0x100000 ? ":04000003" : ":04000005";
    // Below 0x100000 the entry is written as segment and offset: 0x12345 becomes 10002345, which
    // is segment 1000 with offset 2345. Entry 0 writes no start record.
    CVCmnFunc::toHex(record, e < 0x100000 ? (e / 0x10000) * 0x10000000 + (e & 0xFFFF) : e, 8);
    if (mg_io.writeRecord(name, withHexChecksum(record)) < 0)
      return -1;
  }
  if (mg_io.writeRecord(name, withHexChecksum(":00000001")) < 0)
    return -1;
  return mg_io.commitWrite();
}

int CVMergeStype::outputMergeData() {
  const char *name = mg_output.c_str();
  CMString folder, base, extension;
  splitPath(name, folder, base, extension);
  std::string title = base.str().substr(0, 8);
  title.resize(8, ' ');
  // Skips the dot. Name and extension are cut or padded to 8 and 3 characters, because the fixed
  // count 0E covers 2 address bytes, these 11 characters and the checksum.
  std::string ext = extension.isEmpty() ? std::string() : extension.str().substr(1, 3);
  ext.resize(3, ' ');
  std::string header = "S00E0000";
  for (char c : title + ext)
    CVCmnFunc::toHex(header, static_cast<uint8_t>(c), 2);
  if (mg_io.writeRecord(name, withStypeChecksum(header)) < 0)
    return -1;
  for (const Block *block : blocks()) {
    checkInterrupt();
    int result = readBlock(*block, [&](const std::string &text, const Line &line, uint32_t) {
      // Headers and records without data bytes inside a block are left out.
      if (line.kind != Line::DATA)
        return 0;
      // S-records carry their full address, so the lines can be copied unchanged, without address
      // records between blocks.
      return mg_io.writeRecord(name, text);
    });
    if (result < 0)
      return -1;
  }
  // The record type follows the size of the entry address: 0x12345 gives "S804012345" and checksum
  // "92". Unlike in the HEX output, entry 0 is written too, as "S9030000FC".
  uint32_t e = entryAddress();
  std::string end = e <= 0xFFFF ? "S903" : e <= 0xFFFFFF ? "S804" : "S705";
  CVCmnFunc::toHex(end, e, e <= 0xFFFF ? 4 : e <= 0xFFFFFF ? 6 : 8);
  if (mg_io.writeRecord(name, withStypeChecksum(end)) < 0)
    return -1;
  if (e > 0xFFFF && mg_s9 && mg_io.writeRecord(name, "S9030000FC") < 0)
    return -1;
  return mg_io.commitWrite();
}
