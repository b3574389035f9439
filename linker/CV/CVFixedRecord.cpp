// Records of one fixed length whose windows start on aligned addresses
// (fix_record_length_and_align), for the whole image: the bytes of the pieces go into a
// record window that is written whenever it is full. Without a space value each run of data
// is written as whole windows, completed with fill; with one the windows run without a break
// from the first to the last, every gap filled.
#include "CV/CVConvert.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBCrc.h"
#include "OB/OBModel.h"

#include <algorithm>

namespace {
constexpr uint32_t SHT_NOBITS_FIXED = 8;
} // namespace

// The record window: N bytes from the window start W (fewer at the top address).
class CVFixedRecordQueue {
public:
  CVFixedRecordQueue(CVConvert &writer, uint32_t length, uint64_t top)
      : fq_writer(writer), fq_length(length), fq_top(top), fq_bytes(length) {}

  bool isOpen() const { return fq_open; }
  bool holdsBytes() const { return fq_open && fq_used > 0; }
  uint64_t windowStart() const { return fq_start; }
  uint64_t windowEnd() const { return std::min(fq_start + fq_length - 1, fq_top); }
  // The address of the next byte of the window.
  uint64_t next() const { return fq_start + fq_used; }
  // The end of the last window written, when one was.
  bool written() const { return fq_written; }
  uint64_t lastWrittenEnd() const { return fq_lastEnd; }

  void open(uint64_t start) {
    fq_open = true;
    fq_start = start;
    fq_used = 0;
  }
  // Bytes at next(); a full window is written and the next one opens behind it.
  void push(const uint8_t *bytes, uint64_t count) {
    while (count) {
      checkInterrupt();
      uint64_t room = windowEnd() - next() + 1;
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(room, count));
      std::copy(bytes, bytes + n, fq_bytes.begin() + fq_used);
      fq_used += n;
      bytes += n;
      count -= n;
      if (next() > windowEnd()) {
        uint64_t end = windowEnd();
        flush();
        if (end >= fq_top) {
          fq_open = false;
          return;
        }
        open(end + 1);
      }
    }
  }
  // Writes the window as it stands and closes it.
  void flush() {
    if (fq_used) {
      fq_writer.writeDataRecord(fq_start, fq_bytes.data(), fq_used);
      fq_written = true;
      fq_lastEnd = fq_start + fq_used - 1;
    }
    fq_used = 0;
    fq_open = false;
  }
  // Skips whole windows without writing them (an empty window inside an unfilled area).
  void skipWindows(uint64_t count) { fq_start += count * fq_length; }

private:
  CVConvert &fq_writer;
  uint64_t fq_length, fq_top;
  std::vector<uint8_t> fq_bytes;
  uint64_t fq_start = 0;
  uint32_t fq_used = 0;
  bool fq_open = false, fq_written = false;
  uint64_t fq_lastEnd = 0;
};

int CVConvert::convertFixedFormatAndAlignAllAddr() {
  uint64_t alignment = cv_options.fixedAlignment;
  std::vector<OBSection *> sections;
  uint64_t lowest = UINT64_MAX, highest = 0;
  for (OBSection *s : obSectionsByAddress())
    if (s->sb_size != 0 && s->sb_type != SHT_NOBITS_FIXED) {
      sections.push_back(s);
      lowest = std::min<uint64_t>(lowest, s->sb_address);
      highest = std::max<uint64_t>(highest, s->sb_address + s->sb_size - 1);
    }
  if (sections.empty())
    return 1;
  cv_baseFixed = true;
  cv_outputBase = lowest / alignment * alignment;
  uint32_t length = getMaxCnvsSize(highest);
  CVFixedRecordQueue queue(*this, length, cv_options.topAddress);
  bool spaced = cv_options.spaceMode != 0;
  bool areas = cv_options.unfilledAreas;

  // Fill of [first, last]: 0x00 inside a section; between sections the space value (the
  // pattern starting afresh every N bytes), else 0xFF with CRCs, else 0x00.
  std::vector<uint8_t> fill;
  auto pushFill = [&](uint64_t first, uint64_t last, bool inside) {
    for (uint64_t at = first; at <= last;) {
      checkInterrupt();
      uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(last - at + 1, length));
      if (inside || !spaced)
        fill.assign(n, inside || !cv_options.crcGiven ? 0x00 : 0xFF);
      else
        makeFill(fill, n, 0);
      queue.push(fill.data(), n);
      at += n;
    }
  };

  bool havePrevious = false, first = true;
  uint64_t previousEnd = 0, highestSeen = 0;
  for (OBSection *s : sections) {
    checkInterrupt();
    if (!first && highestSeen >= s->sb_address) {
      checkOverlap(*s, highestSeen);
      // The window goes out as it stands.
      queue.flush();
      havePrevious = false;
    }
    first = false;
    highestSeen = std::max<uint64_t>(highestSeen, s->sb_address + s->sb_size - 1);
    bool firstPiece = true;
    for (CMPosition pp = s->getHeadPosition(); pp; pp = pp->next) {
      checkInterrupt();
      auto *piece = static_cast<OBSectionSub *>(pp->data);
      if (piece->sb_size == 0)
        continue;
      uint64_t start = piece->sb_address, last = start + piece->sb_size - 1;
      bool inside = !firstPiece;
      if (havePrevious && previousEnd >= start) {
        queue.flush();
      } else if (queue.isOpen()) {
        if (spaced || start <= queue.windowEnd()) {
          pushFill(queue.next(), start - 1, inside);
        } else {
          pushFill(queue.next(), queue.windowEnd(), inside);
          queue.flush();
        }
      }
      if (!queue.isOpen()) {
        uint64_t window = start / alignment * alignment;
        // A window never starts inside one already written.
        if (queue.written() && queue.lastWrittenEnd() >= window)
          window = queue.lastWrittenEnd() + 1;
        queue.open(window);
        if (window < start)
          pushFill(window, start - 1, inside);
      }
      if (piece->sb_type == SHT_NOBITS_FIXED) {
        pushFill(start, last, true);
      } else {
        if (areas) {
          cv_areas.clear();
          cv_areas.collect(*piece);
          cvRecordedUnfilledAreas()[piece] = cv_areas.areas();
        }
        std::vector<uint8_t> bytes(piece->sb_size, 0);
        if (piece->ss_contents && piece->ss_contents->getSize() > 0) {
          uint32_t available = std::min(piece->sb_size, piece->ss_contents->getSize());
          if (piece->ss_contents->getAt(0, available, bytes.data()) != available)
            CM_INTERNAL_ERROR(7707, "Illegal size", "CVConvert::pushPiece()");
        }
        uint64_t offset = 0;
        while (offset < bytes.size()) {
          checkInterrupt();
          uint64_t address = start + offset;
          // A window of nothing but an unfilled area is not written.
          if (areas && queue.isOpen() && !queue.holdsBytes() && queue.next() == address)
            if (const auto *area = cv_areas.findArea(static_cast<uint32_t>(address)))
              if (area->end > queue.windowStart() + length) {
                uint64_t skip = (area->end - queue.windowStart()) / length;
                skip = std::min<uint64_t>(skip, (bytes.size() - offset) / length);
                if (skip) {
                  queue.skipWindows(skip);
                  offset += skip * length;
                  continue;
                }
              }
          uint64_t n = std::min<uint64_t>(bytes.size() - offset,
                                          queue.windowEnd() - queue.next() + 1);
          queue.push(bytes.data() + offset, n);
          offset += n;
          if (!queue.isOpen() && offset < bytes.size())
            queue.open(start + offset);
        }
      }
      previousEnd = last;
      havePrevious = true;
      firstPiece = false;
      // Without a space value a window that the piece filled exactly stays closed.
      if (!spaced && queue.isOpen() && !queue.holdsBytes())
        queue.flush();
    }
  }
  if (queue.holdsBytes()) {
    pushFill(queue.next(), queue.windowEnd(), false);
    queue.flush();
  }
  return 1;
}
