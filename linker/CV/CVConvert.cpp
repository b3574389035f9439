/*
 * Turns placed sections into the bytes of one output file, independently of the record format.
 * dataRecord picks a walk by the entry's kind; the walks pass piece contents to writePieceData and
 * gaps to fillEmptyArea. Both cut their range with chunkLength and hand the chunks to the virtual
 * record writers, after fixing the output base that translateLoadAddress measures from. Finished
 * text or bytes collect in cv_out, which spill moves to the staged file when it grows large, and
 * commit must come last to deliver the remainder.
 */
#include "CV/CVConvert.h"

#include "CD/CDCheckOutputRomArea.h"

#include "CD/CDCommandTree.h"
#include "CD/CDImageOptionCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "IO/IOOutputStage.h"
#include "OB/OBCrc.h"
#include "OB/OBModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t SHT_NOBITS_TYPE = 8;

// The result is inclusive, so a size of 0 would give the address before the start. The walks skip
// empty sections and pieces before they call this.
uint64_t lastAddress(const OBSectionBase &s) {
  return s.sb_address + s.sb_size - 1;
}

// A section of type NOBITS as a whole is left out, while a NOBITS piece inside another section is
// still written, as zeros.
bool takesPart(const OBSection &s) {
  return s.sb_size != 0 && s.sb_type != SHT_NOBITS_TYPE;
}

// The order of the section's own list is kept; the pointers are borrowed from it.
std::vector<OBSectionSub *> piecesOf(const OBSection &s) {
  std::vector<OBSectionSub *> out;
  for (CMPosition p = s.getHeadPosition(); p; p = p->next)
    out.push_back(static_cast<OBSectionSub *>(p->data));
  return out;
}

void putOutputOverlap(uint64_t from, uint64_t to) {
  CMString text = formatString("0x%x-0x%x", static_cast<uint32_t>(from), static_cast<uint32_t>(to));
  CMMessage::putMessage(2022, "output", text.c_str());
}
} // namespace

namespace {
// The text is written out once it reaches this size.
constexpr size_t spillSize = 8u << 20;

// The two hexadecimal digits of every byte value.
struct HexPairs {
  char digits[256][2];
  HexPairs() {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
      digits[i][0] = hex[i >> 4];
      digits[i][1] = hex[i & 15];
    }
  }
};
// Filled once during static initialization and constant afterwards, so a digit pair costs two
// array reads instead of a formatting call.
const HexPairs hexPairs;
} // namespace

// The text grows once to its exact final length and is then filled through a raw pointer. With
// start "S1", 3 head bytes and 16 data bytes that is 2 + 2 * (3 + 16 + 1) + 1 = 43 characters,
// where the inner 1 is the checksum and the last 1 the line feed.
void cvAppendRecord(std::string &text, const char *start, const uint8_t *head,
                    uint32_t headLength, const uint8_t *data, uint32_t count, CVChecksum kind) {
  size_t startLength = std::strlen(start);
  size_t at = text.size();
  text.resize(at + startLength + 2 * (headLength + count + 1) + 1);
  char *out = &text[at];
  std::memcpy(out, start, startLength);
  out += startLength;
  uint32_t sum = 0;
  // Summing here keeps the checksum in step with what is written. The start text bypasses this and
  // so does not count.
  auto put = [&](uint8_t byte) {
    sum += byte;
    out[0] = hexPairs.digits[byte][0];
    out[1] = hexPairs.digits[byte][1];
    out += 2;
  };
  for (uint32_t i = 0; i < headLength; ++i)
    put(head[i]);
  for (uint32_t i = 0; i < count; ++i)
    put(data[i]);
  // For a sum of 0x1F0 the low byte is 0xF0, which gives 0x10 for HEX and 0x0F for S-records. A
  // low byte of 0 gives 0x100 for HEX, which the cast brings back to 0.
  uint8_t check = kind == CVChecksum::Hex ? static_cast<uint8_t>(0x100 - (sum & 0xFF))
                                          : static_cast<uint8_t>(~sum & 0xFF);
  put(check);
  *out = '\n';
}

// For value 0x1234 and 2 bytes the shifts are 8 and 0, giving 12 34. The count must stay within 4,
// since a larger one would shift a 32-bit value by its full width or more.
uint32_t cvBigEndianBytes(uint8_t *out, uint32_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i)
    out[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
  return bytes;
}

CVConvert::CVConvert(CMMainFrame &frame, const CVRunOptions &options, const CDOutput &entry,
                     std::string fileName)
    : cv_frame(frame), cv_options(options), cv_entry(entry), cv_fileName(std::move(fileName)) {
  // One buffer for the whole run: it is written out (spill) before it would grow.
  cv_out.reserve(spillSize + (128u << 10));
}

// A byte count of 0 stands for the default of 255 data bytes. The static cast relies on entry 45
// of the command table being the byte count command.
uint32_t CVConvert::getMaxCnvsSize(uint64_t) {
  auto &count = static_cast<const CDByteCountCommand &>(cv_frame.commands()[45]);
  return count.getValue() ? count.getValue() : 0xFF;
}

// Starts from the smaller of the remaining bytes and the record limit, then shortens the chunk so
// that it ends at a boundary instead of crossing it. With 16 in the mask, address 0xFFF8 and 100
// bytes remaining, the threshold 0x10000 leaves 8 bytes. A chunk that starts on or past a
// threshold is not cut by it.
uint32_t CVConvert::chunkLength(uint64_t address, uint64_t remaining) {
  uint64_t n = std::min<uint64_t>(remaining, getMaxCnvsSize(address));
  for (int bit : cv_mask) {
    uint64_t threshold = uint64_t(1) << bit;
    if (address < threshold && address + n > threshold)
      n = threshold - address;
  }
  // A step of 0 means no extra cut. With a step of 0x10000, address 0x1FFF0 has its next boundary
  // at 0x20000, so at most 16 bytes fit.
  if (uint64_t step = extraBoundary(address)) {
    uint64_t next = (address / step + 1) * step;
    if (address + n > next)
      n = next - address;
  }
  return static_cast<uint32_t>(n);
}

// Two digits make one byte. Random filling and no filling count as length 1, which keeps the
// rotation in fillEmptyArea at 0.
uint32_t CVConvert::fillValueLength() const {
  if (cv_options.spaceMode != 1)
    return 1;
  return static_cast<uint32_t>(cv_options.spaceText.size() / 2);
}

// The rotation is the position in the pattern where this chunk begins, so a value carries on
// unbroken over record boundaries. Random bytes ignore it.
void CVConvert::makeFill(std::vector<uint8_t> &out, uint32_t count, uint32_t rotation) const {
  out.resize(count);
  if (cv_options.spaceMode == 2) {
    for (uint32_t i = 0; i < count; ++i)
      out[i] = static_cast<uint8_t>(std::rand() & 0xFF);
    return;
  }
  // Text "1234" gives 12 34, reversed to 34 12 for little-endian; with rotation 1 and count 3 the
  // output is 12 34 12.
  std::vector<uint8_t> value;
  if (cv_options.spaceMode == 1) {
    for (size_t i = 0; i + 1 < cv_options.spaceText.size(); i += 2)
      value.push_back(static_cast<uint8_t>(
          std::strtoul(cv_options.spaceText.substr(i, 2).c_str(), nullptr, 16)));
    if (cv_options.byteOrder == 1)
      std::reverse(value.begin(), value.end());
  }
  // Without a space value the pattern is a single zero byte, which also keeps the modulo below
  // from dividing by 0.
  if (value.empty())
    value.push_back(0);
  for (uint32_t i = 0; i < count; ++i)
    out[i] = value[(rotation + i) % value.size()];
}

bool CVConvert::translateLoadAddress(uint64_t address, uint64_t *out) {
  if (!cv_entry.loadFlag) {
    *out = address;
    return true;
  }
  // The distance from the first output address is kept: load address 0x8000, base 0x1000 and
  // address 0x1010 give 0x8010. The arithmetic is signed so that an address below the base can
  // yield a negative result, which is then rejected. cv_outputBase must be set before this runs.
  int64_t result = int64_t(cv_entry.loadAddress) + (int64_t(address) - int64_t(cv_outputBase));
  if (result < 0 || uint64_t(result) > cv_options.topAddress) {
    CMMessage::putMessage(2101, "output", formatString("%x", cv_entry.loadAddress).c_str());
    return false;
  }
  *out = uint64_t(result);
  return true;
}

CVConvert::~CVConvert() = default;

void CVConvert::appendLine(const std::string &line) {
  cv_out.append(line);
  cv_out.push_back('\n');
  if (cv_out.size() >= spillSize)
    spill();
}

void CVConvert::appendRecord(const char *start, const uint8_t *head, uint32_t headLength,
                             const uint8_t *data, uint32_t count, CVChecksum kind) {
  cvAppendRecord(cv_out, start, head, headLength, data, count, kind);
  if (cv_out.size() >= spillSize)
    spill();
}

void CVConvert::appendBytes(const uint8_t *bytes, uint32_t count) {
  cv_out.append(reinterpret_cast<const char *>(bytes), count);
  if (cv_out.size() >= spillSize)
    spill();
}

// The first call opens the staged file and later ones append to it. Once this has run, cv_out
// holds just the part not yet written, so bytes() no longer gives the whole output.
void CVConvert::spill() {
  // Opening and writing failures are fatal (F0563300, F0563302).
  if (!cv_stream && !(cv_stream = ioStageOpen(cv_fileName)))
    CMMainFrame::terminate(1);
  if (!cv_out.empty() && !cv_stream->write(cv_out.data(), cv_out.size()))
    CMMainFrame::terminate(1);
  cv_out.clear();
}

int CVConvert::commit() {
  // With no stream open nothing has been spilled, and cv_out is still the complete file, handed
  // over in one call.
  if (!cv_stream)
    return ioStageOutputFile(cv_fileName, cv_out);
  spill();
  return cv_stream->finish();
}

int CVConvert::dataRecord() {
  int result = 0;
  switch (cv_entry.kind) {
  case 0:
  case 1:
    result = cv_options.fixedAlignment ? convertFixedFormatAndAlignAllAddr() : convertAllAddr();
    break;
  case 2:
    result = cv_options.fixedAlignment ? convertFixedFormatAndAlignSpecSection()
                                       : convertSpecSection();
    break;
  case 3:
    result = cv_options.fixedAlignment ? convertFixedFormatAndAlignSpecAddr() : convertSpecAddr();
    break;
  default:
    // Other kinds write nothing and also skip the ROM area report.
    return 0;
  }
  // The records of this file outside the device's ROM areas.
  CDCheckOutputRomAreaCommand::reportOutsideRanges();
  return result;
}

void CVConvert::fillEmptyArea(uint64_t first, uint64_t last, bool inside, bool) {
  // A gap outside a section yields no records unless a space option is set; a gap inside one is
  // filled with zeros regardless.
  if (!inside && cv_options.spaceMode == 0)
    return;
  uint32_t valueLength = inside ? 1 : fillValueLength();
  uint32_t rotation = 0;
  std::vector<uint8_t> fill;
  for (uint64_t at = first; at <= last;) {
    checkInterrupt();
    uint32_t n = chunkLength(at, last - at + 1);
    // The first chunk written, fill or data, defines the base for load address translation, so
    // this must precede the record writer.
    if (!cv_baseFixed) {
      cv_baseFixed = true;
      cv_outputBase = at;
    }
    if (inside)
      fill.assign(n, 0);
    else
      makeFill(fill, n, rotation);
    writeEmptyRecord(at, fill.data(), n);
    // Carries the pattern position to the next chunk: a 4-byte value after a 255-byte record
    // continues at 255 % 4 = 3.
    rotation = (rotation + n % valueLength) % valueLength;
    at += n;
  }
  // A remainder means the area ended partway through the space value, and the message names the
  // last address filled.
  if (rotation != 0)
    CMMessage::putMessage(1141, formatString("%#x", static_cast<uint32_t>(last)).c_str());
}

void CVConvert::writePieceData(OBSectionSub &piece, uint32_t from, uint32_t to) {
  bool areas = cv_options.unfilledAreas && cv_options.form != 6;
  // Unfilled areas are gathered per piece and recorded for use outside this walk. Binary output
  // (form 6) has no such skipping, so its bytes stay contiguous.
  if (areas) {
    cv_areas.clear();
    cv_areas.collect(piece);
    cvRecordedUnfilledAreas()[&piece] = cv_areas.areas();
  }
  // The contents are read a window at a time: a large piece is never held whole.
  constexpr uint32_t windowSize = 1u << 20;
  std::vector<uint8_t> bytes;
  uint32_t windowStart = from, windowEnd = from;
  // Returns n bytes starting at the offset, reloading when the request is not wholly inside the
  // current window. The pointer is good until the next call, which may refill the buffer. The
  // caller keeps offset + n within to, so the clipped window still covers the request.
  auto window = [&](uint32_t offset, uint32_t n) {
    if (offset < windowStart || offset + n > windowEnd) {
      windowStart = offset;
      windowEnd = static_cast<uint32_t>(std::min<uint64_t>(to, uint64_t(offset) + std::max(n, windowSize)));
      bytes.assign(windowEnd - windowStart, 0);
      // Contents may be shorter than the piece or absent; the bytes past the stored size keep the
      // 0 from the assign above.
      uint32_t stored = piece.ss_contents ? piece.ss_contents->getSize() : 0;
      if (stored > windowStart) {
        uint32_t available = std::min(windowEnd, stored) - windowStart;
        if (piece.ss_contents->getAt(windowStart, available, bytes.data()) != available)
          CM_INTERNAL_ERROR(7707, "Illegal size", "CVConvert::editInputData()");
      }
    }
    return bytes.data() + (offset - windowStart);
  };
  uint32_t offset = from;
  while (offset < to) {
    checkInterrupt();
    uint64_t address = piece.sb_address + offset;
    uint64_t length = to - offset;
    if (areas) {
      // Inside an unfilled area the offset jumps to the area's end, which is exclusive, and no
      // record is written for it.
      if (const auto *area = cv_areas.findArea(static_cast<uint32_t>(address))) {
        offset = static_cast<uint32_t>(std::min<uint64_t>(to, area->end - piece.sb_address));
        continue;
      }
      // Otherwise the chunk stops just before the next unfilled area, so a record never mixes
      // filled and unfilled bytes.
      if (const auto *next = cv_areas.findNextArea(static_cast<uint32_t>(address)))
        if (next->start > address && next->start - address < length)
          length = next->start - address;
    }
    uint32_t n = chunkLength(address, length);
    if (!cv_baseFixed) {
      cv_baseFixed = true;
      cv_outputBase = address;
    }
    writeDataRecord(address, window(offset, n), n);
    offset += n;
  }
}

// lastEnd is the inclusive end of what came before. With lastEnd 0x1FF and a section at
// 0x180-0x27F the range reported is 0x180-0x1FF. The walk goes on after the message.
void CVConvert::checkOverlap(const OBSection &section, uint64_t lastEnd) {
  if (lastEnd >= section.sb_address)
    putOutputOverlap(section.sb_address, std::min(lastAddress(section), lastEnd));
}

// Two ends are tracked: highest is the furthest section end so far and serves the overlap check,
// while previousEnd is the end of the last piece written and serves the gaps.
int CVConvert::convertAllAddr() {
  bool havePrevious = false, first = true;
  uint64_t previousEnd = 0, highest = 0;
  for (OBSection *s : obSectionsByAddress()) {
    checkInterrupt();
    if (!takesPart(*s))
      continue;
    if (!first)
      checkOverlap(*s, highest);
    first = false;
    highest = std::max(highest, lastAddress(*s));
    // A gap before the section's first non-empty piece lies between sections and takes the space
    // value; later gaps are inside the section and become zeros.
    bool firstPiece = true;
    for (OBSectionSub *p : piecesOf(*s)) {
      checkInterrupt();
      if (p->sb_size == 0)
        continue;
      // A gap before the piece: between sections, or between pieces of one section.
      if (havePrevious && previousEnd + 1 < p->sb_address)
        fillEmptyArea(previousEnd + 1, p->sb_address - 1, !firstPiece, false);
      if (p->sb_type == SHT_NOBITS_TYPE)
        fillEmptyArea(p->sb_address, lastAddress(*p), true, false);
      else
        writePieceData(*p, 0, p->sb_size);
      previousEnd = lastAddress(*p);
      havePrevious = true;
      firstPiece = false;
    }
  }
  return 1;
}

int CVConvert::convertSpecAddr() {
  uint64_t start = cv_entry.rangeStart, end = cv_entry.rangeEnd;
  // Signed, so that a range starting at 0 can begin with -1 as its previous end and the gap tests
  // need no special case.
  int64_t previousEnd = int64_t(start) - 1;
  bool written = false, first = true, stoppedInside = false, done = false;
  uint64_t highest = 0, byteCount = 0;
  for (OBSection *s : obSectionsByAddress()) {
    checkInterrupt();
    if (!takesPart(*s))
      continue;
    bool overlapsRange = s->sb_address <= end && lastAddress(*s) >= start;
    if (overlapsRange && !first)
      checkOverlap(*s, highest);
    // Updated before the range test, so sections outside the range count towards the overlap check
    // too.
    highest = std::max(highest, lastAddress(*s));
    if (!overlapsRange) {
      // Sections come in address order, so the first one past the range ends the walk.
      if (s->sb_address > end)
        break;
      continue;
    }
    first = false;
    bool firstPiece = true;
    for (OBSectionSub *p : piecesOf(*s)) {
      checkInterrupt();
      if (p->sb_size == 0)
        continue;
      if (p->sb_address > end) {
        // The range ends in the space between two pieces of a section, so the tail filled after
        // the loop counts as inside and becomes zeros.
        stoppedInside = !firstPiece;
        done = true;
        break;
      }
      if (lastAddress(*p) < start) {
        // A piece wholly before the range still marks the section as begun, so a gap from the
        // range start to its next piece is an inner one.
        firstPiece = false;
        continue;
      }
      byteCount += p->sb_size;
      // Clips the piece to the range. For range 0x100-0x1FF and a piece at 0x80-0x17F, a is 0x100
      // and b is 0x17F, which gives piece offsets 0x80 up to but not including 0x100.
      uint64_t a = std::max<uint64_t>(p->sb_address, start);
      uint64_t b = std::min<uint64_t>(lastAddress(*p), end);
      if (int64_t(a) - 1 > previousEnd)
        fillEmptyArea(uint64_t(previousEnd + 1), a - 1, !firstPiece, !written);
      if (p->sb_type == SHT_NOBITS_TYPE)
        fillEmptyArea(a, b, true, false);
      else
        writePieceData(*p, static_cast<uint32_t>(a - p->sb_address),
                       static_cast<uint32_t>(b - p->sb_address + 1));
      previousEnd = int64_t(b);
      written = true;
      firstPiece = false;
    }
    if (done)
      break;
  }
  // Fills from the last piece to the end of the range, or the whole range when no piece met it.
  if (previousEnd < int64_t(end))
    fillEmptyArea(uint64_t(previousEnd + 1), end, stoppedInside, true);
  // The sum takes whole piece sizes, not clipped ones, because it is just tested for 0: no piece
  // touched the range.
  if (byteCount == 0) {
    CMString text =
        formatString("%#x-%#x", static_cast<uint32_t>(start), static_cast<uint32_t>(end));
    CMMessage::putMessage(1103, "output", text.c_str());
  }
  return 1;
}

int CVConvert::convertSpecSection() {
  auto listed = [this](const OBSection &s) {
    for (const CMString &name : cv_entry.sections)
      if (s.compareNoAster(name.c_str()) == 0)
        return true;
    return false;
  };
  bool written = false, first = true;
  uint64_t lastWritten = 0;
  for (OBSection *s : obSectionsByAddress()) {
    checkInterrupt();
    if (!listed(*s))
      continue;
    // NOBITS sections are passed over before the size test, so a listed one gets no message here.
    if (s->sb_type == SHT_NOBITS_TYPE)
      continue;
    uint64_t bytes = 0;
    for (OBSectionSub *p : piecesOf(*s))
      bytes += p->sb_size;
    // A section with a size but no bytes in its pieces is treated like an empty one.
    if (s->sb_size == 0 || bytes == 0) {
      CMMessage::putMessage(1100, s->getName(), "output");
      continue;
    }
    if (!first && written)
      checkOverlap(*s, lastWritten);
    first = false;
    bool firstPiece = true;
    for (OBSectionSub *p : piecesOf(*s)) {
      checkInterrupt();
      if (p->sb_size == 0)
        continue;
      // The gap runs from the last listed piece, so addresses of unlisted sections in between are
      // filled like any other space between sections.
      if (written && lastWritten + 1 < p->sb_address)
        fillEmptyArea(lastWritten + 1, p->sb_address - 1, !firstPiece, false);
      if (p->sb_type == SHT_NOBITS_TYPE)
        fillEmptyArea(p->sb_address, lastAddress(*p), true, false);
      else
        writePieceData(*p, 0, p->sb_size);
      lastWritten = lastAddress(*p);
      written = true;
      firstPiece = false;
    }
  }
  // Names no section has.
  for (const CMString &name : cv_entry.sections)
    if (!obModel().sections.findListNoAster(name.c_str()))
      CMMessage::putMessage(1100, name.c_str(), "output");
  return 1;
}
