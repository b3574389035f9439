/*
 * Keeps a record for each object file, made of a block of header bytes and links to section
 * pieces, and measures, writes and prints these records. A link sits in two lists at once, the
 * file's of_links, which owns it, and the piece's own chain, so both must change together. The
 * size methods and writeRecord share one layout and have to be changed in step. Once addresses are
 * assigned, updateLinkOffsets turns the piece-relative link offsets into placed ones and, for form
 * 1, also assigns the gaps between code pieces.
 */
#include "OB/OBObjectFile.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DW/DWMain.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBSectionList.h"
#include "OB/OBString.h"
#include "OB/OBSymbolList.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Stores the piece without taking ownership; a null piece is an internal error because later code
// follows the pointer unchecked.
OBObjectSectionSub::OBObjectSectionSub(OBSectionSub *p, uint32_t off, uint32_t sz)
    : piece(p), offset(off), size(sz) {
  if (!p)
    CM_INTERNAL_ERROR(7030, "piece is null", "OBObjectSectionSub::OBObjectSectionSub()");
}

// The linked pieces must still exist at this point, since each link is taken out of its piece's
// chain through link->piece. Destroying the pieces first would leave that pointer dangling.
OBObjectFile::~OBObjectFile() {
  for (CMPosition p = of_links.getHeadPosition(); p; p = p->next) {
    OBObjectSectionSub *link = CMList<OBObjectSectionSub>::getAt(p);
    // Unchain the link from its piece before it goes.
    CMList<OBObjectSectionSub> &chain = link->piece->objectFileChain();
    chain.removeAt(chain.findData(link));
    delete link;
  }
  of_links.removeAll();
}

// Enters the new link at the tail of both lists, so each keeps the order of the calls. The
// returned position belongs to of_links, not to the piece's chain.
CMPosition OBObjectFile::setSectSub(OBSectionSub *piece, uint32_t offset, uint32_t size) {
  if (!piece)
    CM_INTERNAL_ERROR(7032, "piece is null", "OBObjectFile::setSectSub()");
  auto *link = new OBObjectSectionSub(piece, offset, size);
  piece->objectFileChain().addTail(link);
  return of_links.addTail(link);
}

// Opens a hole in the header block and returns the start of the whole block, not of the inserted
// bytes. The source must not lie inside the block, whose bytes are moved before the copy.
const uint8_t *OBObjectFile::insertData(uint32_t offset, uint32_t length, const void *bytes) {
  if (!bytes)
    CM_INTERNAL_ERROR(7034, "bytes are null", "OBObjectFile::insertData()");
  // The offset must name an existing byte, so neither appending at the end nor inserting into an
  // empty block is accepted.
  if (offset >= of_header.size())
    CM_INTERNAL_ERROR(7035, "insert offset out of range", "OBObjectFile::insertData()");
  uint32_t old = of_header.size();
  of_header.resize(old + length);
  uint8_t *d = of_header.data();
  // The ranges can overlap, which memmove allows and memcpy does not. Inserting 3 bytes at offset
  // 4 of a 10-byte block moves bytes 4..9 to 7..12 and frees 4..6.
  std::memmove(d + offset + length, d + offset, old - offset);
  std::memcpy(d + offset, bytes, length);
  return d;
}

OBObjectFile *OBObjectFileList::addObjectFile(uint32_t fileNameIndex) {
  auto *f = new OBObjectFile(fileNameIndex);
  addTail(f);
  return f;
}

// Deletes up to count files starting at position and stops early at the end of the list.
void OBObjectFileList::removeRange(CMPosition position, uint32_t count) {
  if (!position)
    CM_INTERNAL_ERROR(7033, "position is null", "OBObjectFileList::removeRange()");
  for (CMPosition p = position; p && count > 0; --count) {
    // The successor is read first because p can't be followed once it is removed; the file is
    // deleted while p still leads to it.
    CMPosition next = p->next;
    delete getAt(p);
    removeAt(p);
    p = next;
  }
}

// Changes each file's name index from the symbolNames table to outputNames. It must run once: a
// second run would look up output indices in the old table. When adding a name fails it returns 0,
// with the earlier files already converted.
int OBObjectFileList::moveFileNames(OBString &symbolNames, OBString &outputNames) {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBObjectFile *f = getAt(p);
    int64_t index = outputNames.addString(symbolNames.getStringPtr(f->of_fileNameIndex));
    if (index < 0)
      return 0;
    f->of_fileNameIndex = static_cast<uint32_t>(index);
  }
  return 1;
}

// Applies to every file record of the symbol's module, as several records can carry the same
// module. An unknown symbol changes nothing.
void OBObjectFileList::setOptimizeKind(CMPosition symbol, uint16_t kind) {
  OBSymbol *s = OBSymbolList::at(symbol);
  if (!s)
    return;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (getAt(p)->of_module == s->sy_module)
      getAt(p)->of_optimizeKind = kind;
}

// Only OB_GOPTIMIZE counts; a file marked OB_GOPTIMIZE_DELETE is treated as having no information.
int OBObjectFileList::hasOptimizeInfo(CMPosition module) const {
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (getAt(p)->of_module == module && getAt(p)->of_optimizeKind == OB_GOPTIMIZE)
      return 1;
  return 0;
}

// Returns the module of the first file marked OB_GOPTIMIZE, not the position of the file in this
// list.
CMPosition OBObjectFileList::findFileWithIopInfo() const {
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (getAt(p)->of_optimizeKind == OB_GOPTIMIZE)
      return getAt(p)->of_module;
  return nullptr;
}

int OBObjectFileList::hasOptimiserRecord() const {
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    if (getAt(p)->of_optimiserRecord && !getAt(p)->of_optimiserRecord->isEmpty())
      return 1;
  return 0;
}

uint32_t OBObjectFileList::getRecordSize(const OBObjectFile &record) {
  // Twelve bytes of head, twelve for each link, then the header bytes: 2 links and 20 header bytes
  // give 12 + 24 + 20 = 56. This value is also stored in the record itself.
  return 12 + 12 * record.of_links.getCount() + record.of_header.size();
}

// Sums what writeModuleRecords emits for the same module. The found pointer may be null; otherwise
// it is set to 0 or 1 on every call.
uint32_t OBObjectFileList::getModuleRecordsSize(CMPosition module, int *found) const {
  uint32_t total = 0;
  if (found)
    *found = 0;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    if (getAt(p)->of_module != module)
      continue;
    total += getRecordSize(*getAt(p));
    if (found)
      *found = 1;
  }
  return total;
}

uint32_t OBObjectFileList::getTotalRecordsSize() const {
  uint32_t total = 0;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    total += getRecordSize(*getAt(p));
  return total;
}

// The head holds the record size at 0, the name index at 4, the optimize kind at 8 and the link
// count at 10, the last two in 16 bits. The links follow, then the header bytes. A failed write
// returns 0 and can leave part of a record in the output.
int OBObjectFileList::writeRecord(IOOutputTarget &output, const OBObjectFile &f) {
  uint8_t head[12];
  cm_set4(head, getRecordSize(f));
  cm_set4(head + 4, f.of_fileNameIndex);
  cm_set2(head + 8, f.of_optimizeKind);
  cm_set2(head + 10, f.of_links.getCount());
  if (!output.write(head, 12))
    return 0;
  for (CMPosition p = f.of_links.getHeadPosition(); p; p = p->next) {
    const OBObjectSectionSub *l = CMList<OBObjectSectionSub>::getAt(p);
    uint8_t item[12];
    cm_set4(item, l->sectionNameIndex);
    cm_set4(item + 4, l->offset);
    cm_set4(item + 8, l->size);
    if (!output.write(item, 12))
      return 0;
  }
  // An empty header block counts as written, without a call to the output.
  return f.of_header.size() == 0 || output.write(f.of_header.data(), f.of_header.size());
}

int OBObjectFileList::writeRecords(IOOutputTarget &output) const {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (!writeRecord(output, *getAt(p)))
      return 0;
  }
  return 1;
}

int OBObjectFileList::writeModuleRecords(IOOutputTarget &output, CMPosition module) const {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (getAt(p)->of_module == module && !writeRecord(output, *getAt(p)))
      return 0;
  }
  return 1;
}

void OBObjectFileList::updateLinkOffsets(OBSectionList &sections, OBSymbolList &symbols, int form) {
  for (CMPosition s = sections.getHeadPosition(); s; s = s->next) {
    OBSection *section = OBSectionList::at(s);
    for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      auto *piece = static_cast<OBSectionSub *>(p->data);
      for (CMPosition l = piece->objectFileLinks().getHeadPosition(); l; l = l->next) {
        OBObjectSectionSub *link = CMList<OBObjectSectionSub>::getAt(l);
        // The address is added to the stored offset, so a second run would count it twice. Offset
        // 0x10 in a piece at 0x2100 becomes 0x2110; with form 1 and a section at 0x2000 it becomes
        // 0x110.
        link->offset += static_cast<uint32_t>(piece->sb_address);
        if (form == 1)
          link->offset -= static_cast<uint32_t>(section->sb_address);
      }
    }
  }
  if (form != 1)
    return;
  // A gap between two code pieces goes to the earlier file's last link and function.
  for (CMPosition s = sections.getHeadPosition(); s; s = s->next) {
    OBSection *section = OBSectionList::at(s);
    OBSectionSub *previous = nullptr;
    OBObjectSectionSub *kept = nullptr;
    for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      auto *piece = static_cast<OBSectionSub *>(p->data);
      OBObjectSectionSub *first = piece->objectFileLinks().getHead();
      // A piece without flag 4 or without links breaks the run: clearing kept means that the gap
      // after it is given to no one.
      if (!(piece->sb_flags & 4) || !first) {
        kept = nullptr;
        previous = piece;
        continue;
      }
      uint32_t pieceAddress = static_cast<uint32_t>(piece->sb_address);
      if (kept && previous && first->offset == pieceAddress) {
        uint32_t prevAddress = static_cast<uint32_t>(previous->sb_address);
        uint32_t distance = pieceAddress - prevAddress;
        // The sums are made in 64 bits so that an end near the top of the address range can't wrap
        // and pass the test wrongly. The kept link must reach the end of the previous piece to
        // receive the gap.
        if (uint64_t(kept->offset) + kept->size >= uint64_t(prevAddress) + previous->sb_size &&
            distance > previous->sb_size) {
          // With the previous piece at 0x100, 0x0E bytes long, and this one at 0x110, the distance
          // is 0x10 and the gap 2 bytes.
          uint32_t gap = distance - previous->sb_size;
          kept->size += gap;
          CMPosition prevPos = sections.pieces().find(previous);
          CMPosition symPos = nullptr;
          if (OBSymbol *fn = symbols.findLastFunctionSymbol(prevPos, nullptr, &symPos)) {
            // The old size is saved because the debug information update takes the size before and
            // after the growth. If no function is found, only the link grows.
            uint32_t before = fn->sy_size;
            fn->sy_size += gap;
            // The function's start in its piece.
            uint32_t start = fn->sy_valueLow >= prevAddress ? fn->sy_valueLow - prevAddress : 0;
            DWMain::instance().optChangeForVod(previous, fn, start, start, before, fn->sy_size);
          }
        }
      }
      kept = piece->objectFileLinks().getTail();
      previous = piece;
    }
  }
}

void OBObjectFileList::dump(const OBString &names) const {
  std::printf("OBJECT FILE LIST\n");
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    const OBObjectFile *f = getAt(p);
    // An index beyond the name table prints as an empty name instead of reading past the table.
    std::printf("  %s\n", f->of_fileNameIndex < names.getSize()
                              ? names.getStringPtr(f->of_fileNameIndex)
                              : "");
    std::printf("    Cpu kind = %#x\n    Fpu kind = %#x\n    Dsp kind = %#x\n"
                "    Module information = %#x\n    module = %p\n",
                f->of_cpuKind, f->of_fpuKind, f->of_dspKind, f->of_moduleInfo,
                static_cast<void *>(f->of_module));
    static const char *const kinds[] = {"NO GOPTIMIZE", "GOPTIMIZE", "DELETE"};
    std::printf("    Optimize kind = %s\n",
                f->of_optimizeKind <= 2 ? kinds[f->of_optimizeKind] : "?");
    std::printf("    address .01.02.03.04.05.06.07.08.09.0a.0b.0c.0d.0e.0f");
    for (uint32_t i = 0; i < f->of_header.size(); ++i) {
      // Starts a new row, headed by its offset, at every sixteenth byte, including the first.
      if (i % 16 == 0)
        std::printf("\n    %08x", i);
      std::printf(" %02x", f->of_header.data()[i]);
    }
    std::printf("\n");
    for (CMPosition l = f->of_links.getHeadPosition(); l; l = l->next) {
      const OBObjectSectionSub *link = CMList<OBObjectSectionSub>::getAt(l);
      std::printf("    piece %p %s offset %#x size %#x\n", static_cast<void *>(link->piece),
                  link->piece->getName(), link->offset, link->size);
    }
  }
}
