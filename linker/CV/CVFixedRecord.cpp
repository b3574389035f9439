// Records of one fixed length whose windows start on aligned addresses
// (fix_record_length_and_align), for the whole image, an address range or a section list:
// the bytes of the pieces go into a record window that is written whenever it is full. Without a
// space value each run of data is written as whole windows, completed with fill; with one the
// windows run without a break from the first to the last, every gap filled.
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
      : fq_writer(writer), fq_length(length), fq_top(top), fq_bytes(length),
        fq_crcWritten(writer.cv_options.crcResults.size(), false) {}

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
      // A CRC result whose first or last byte the record holds is written.
      const auto &results = fq_writer.cv_options.crcResults;
      for (size_t i = 0; i < results.size(); ++i) {
        uint64_t first = results[i].first,
                 last = first + (results[i].second ? results[i].second - 1 : 0);
        if ((first >= fq_start && first <= fq_lastEnd) || (last >= fq_start && last <= fq_lastEnd))
          fq_crcWritten[i] = true;
      }
    }
    fq_used = 0;
    fq_open = false;
  }
  // Skips whole windows without writing them (an empty window inside an unfilled area).
  void skipWindows(uint64_t count) { fq_start += count * fq_length; }
  // No CRC value was made, or one of them is in no record written.
  bool crcNotWritten() const {
    if (!fq_writer.cv_options.crcGenerated)
      return true;
    for (bool written : fq_crcWritten)
      if (!written)
        return true;
    return false;
  }

private:
  CVConvert &fq_writer;
  uint64_t fq_length, fq_top;
  std::vector<uint8_t> fq_bytes;
  uint64_t fq_start = 0;
  uint32_t fq_used = 0;
  bool fq_open = false, fq_written = false;
  uint64_t fq_lastEnd = 0;
  std::vector<bool> fq_crcWritten;
};

namespace {
bool takesPartFixed(const OBSection &s) {
  return s.sb_size != 0 && s.sb_type != SHT_NOBITS_FIXED;
}
uint64_t lastOf(const OBSectionBase &s) {
  return s.sb_address + s.sb_size - 1;
}
} // namespace

int CVConvert::convertFixedFormatAndAlignAllAddr() {
  std::vector<OBSection *> sections;
  uint64_t lowest = UINT64_MAX, highest = 0;
  for (OBSection *s : obSectionsByAddress())
    if (takesPartFixed(*s)) {
      sections.push_back(s);
      lowest = std::min<uint64_t>(lowest, s->sb_address);
      highest = std::max<uint64_t>(highest, lastOf(*s));
    }
  if (sections.empty())
    return 1;
  uint64_t alignment = cv_options.fixedAlignment;
  fixedWalk(sections, 0, UINT64_MAX, lowest / alignment * alignment, getMaxCnvsSize(highest), false,
            false);
  return 1;
}

int CVConvert::convertFixedFormatAndAlignSpecAddr() {
  uint64_t start = cv_entry.rangeStart, end = cv_entry.rangeEnd;
  if (end < start)
    CM_INTERNAL_ERROR(7705, "Illegal address", "CVConvert::convertFixedFormatAndAlignSpecAddr()");
  std::vector<OBSection *> sections;
  for (OBSection *s : obSectionsByAddress())
    if (takesPartFixed(*s) && s->sb_address <= end && lastOf(*s) >= start)
      sections.push_back(s);
  uint64_t alignment = cv_options.fixedAlignment;
  uint64_t bytes = fixedWalk(sections, start, end, start / alignment * alignment,
                             getMaxCnvsSize(end), true, true);
  if (bytes == 0) {
    CMString text =
        formatString("%#x-%#x", static_cast<uint32_t>(start), static_cast<uint32_t>(end));
    CMMessage::putMessage(1103, "output", text.c_str());
  }
  return 1;
}

int CVConvert::convertFixedFormatAndAlignSpecSection() {
  std::vector<OBSection *> sections;
  uint64_t lowest = UINT64_MAX, highest = 0;
  for (OBSection *s : obSectionsByAddress()) {
    bool listed = false;
    for (const CMString &name : cv_entry.sections)
      listed = listed || s->compareNoAster(name.c_str()) == 0;
    if (!listed || s->sb_type == SHT_NOBITS_FIXED)
      continue;
    uint64_t bytes = 0;
    for (CMPosition p = s->getHeadPosition(); p; p = p->next)
      bytes += static_cast<OBSectionSub *>(p->data)->sb_size;
    if (s->sb_size == 0 || bytes == 0) {
      CMMessage::putMessage(1100, s->getName(), "output");
      continue;
    }
    sections.push_back(s);
    lowest = std::min<uint64_t>(lowest, s->sb_address);
    highest = std::max<uint64_t>(highest, lastOf(*s));
  }
  if (!sections.empty()) {
    uint64_t alignment = cv_options.fixedAlignment;
    fixedWalk(sections, 0, UINT64_MAX, lowest / alignment * alignment, getMaxCnvsSize(highest),
              false, true);
  }
  // Names no section has.
  for (const CMString &name : cv_entry.sections)
    if (!obModel().sections.findListNoAster(name.c_str()))
      CMMessage::putMessage(1100, name.c_str(), "output");
  return 1;
}

uint64_t CVConvert::fixedWalk(const std::vector<OBSection *> &sections, uint64_t low, uint64_t high,
                              uint64_t firstWindow, uint32_t length, bool rangeFill,
                              bool crcCheck) {
  uint64_t alignment = cv_options.fixedAlignment;
  cv_baseFixed = true;
  cv_outputBase = firstWindow;
  CVFixedRecordQueue queue(*this, length, cv_options.topAddress);
  bool spaced = cv_options.spaceMode != 0;
  bool areas = cv_options.unfilledAreas;

  // Fill of [first, last]: 0x00 inside a section; between sections the space value (the
  // pattern starting afresh every record length), else 0xFF with CRCs, else 0x00.
  std::vector<uint8_t> fill;
  auto pushFill = [&](uint64_t first, uint64_t last, bool inside) {
    for (uint64_t at = first; at <= last && queue.isOpen();) {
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
  // Opens the window of data at an address: with a space value the windows run on from
  // the first one; else at the address rounded down, never inside a window written.
  auto openAt = [&](uint64_t address, bool inside) {
    uint64_t window = spaced && !queue.written() ? firstWindow : address / alignment * alignment;
    window = std::max(window, firstWindow);
    if (queue.written() && queue.lastWrittenEnd() >= window)
      window = queue.lastWrittenEnd() + 1;
    queue.open(window);
    if (window < address)
      pushFill(window, address - 1, inside);
  };

  uint64_t pieceBytes = 0;
  bool havePrevious = false, first = true, done = false;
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
    highestSeen = std::max<uint64_t>(highestSeen, lastOf(*s));
    bool firstPiece = true;
    for (CMPosition pp = s->getHeadPosition(); pp && !done; pp = pp->next) {
      checkInterrupt();
      auto *piece = static_cast<OBSectionSub *>(pp->data);
      if (piece->sb_size == 0)
        continue;
      if (piece->sb_address > high) {
        done = true;
        break;
      }
      if (lastOf(*piece) < low) {
        firstPiece = false;
        continue;
      }
      pieceBytes += piece->sb_size;
      uint64_t start = std::max<uint64_t>(piece->sb_address, low);
      uint64_t last = std::min<uint64_t>(lastOf(*piece), high);
      bool inside = !firstPiece;
      if (havePrevious && previousEnd >= start) {
        queue.flush();
      } else if (queue.isOpen()) {
        if (spaced || start <= queue.windowEnd()) {
          if (start > queue.next())
            pushFill(queue.next(), start - 1, inside);
        } else {
          pushFill(queue.next(), queue.windowEnd(), inside);
          queue.flush();
        }
      }
      if (!queue.isOpen())
        openAt(start, inside);
      if (piece->sb_type == SHT_NOBITS_FIXED) {
        pushFill(start, last, true);
      } else {
        if (areas) {
          cv_areas.clear();
          cv_areas.collect(*piece);
          cvRecordedUnfilledAreas()[piece] = cv_areas.areas();
        }
        uint32_t from = static_cast<uint32_t>(start - piece->sb_address);
        std::vector<uint8_t> bytes(last - start + 1, 0);
        if (piece->ss_contents && piece->ss_contents->getSize() > from) {
          uint32_t available = static_cast<uint32_t>(
              std::min<uint64_t>(bytes.size(), piece->ss_contents->getSize() - from));
          if (piece->ss_contents->getAt(from, available, bytes.data()) != available)
            CM_INTERNAL_ERROR(7707, "Illegal size", "CVConvert::pushPiece()");
        }
        uint64_t offset = 0;
        while (offset < bytes.size() && queue.isOpen()) {
          checkInterrupt();
          uint64_t address = start + offset;
          // A window of nothing but an unfilled area is not written.
          if (areas && !queue.holdsBytes() && queue.next() == address)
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
          uint64_t n =
              std::min<uint64_t>(bytes.size() - offset, queue.windowEnd() - queue.next() + 1);
          queue.push(bytes.data() + offset, n);
          offset += n;
        }
      }
      previousEnd = last;
      havePrevious = true;
      firstPiece = false;
      // Without a space value a window that the piece filled exactly stays closed.
      if (!spaced && queue.isOpen() && !queue.holdsBytes())
        queue.flush();
    }
    if (done)
      break;
  }
  // A range with a space value is filled up to its end.
  if (rangeFill && spaced) {
    if (!queue.isOpen()) {
      uint64_t from = havePrevious ? previousEnd + 1 : low;
      if (from <= high)
        openAt(from, false);
    }
    if (queue.isOpen() && queue.next() <= high)
      pushFill(queue.next(), high, false);
  }
  // The last window is completed, also beyond the end of a range.
  if (queue.holdsBytes()) {
    pushFill(queue.next(), queue.windowEnd(), false);
    queue.flush();
  }
  if (crcCheck && queue.crcNotWritten())
    CMMessage::putMessage(1181, "CRC Code");
  return pieceBytes;
}
