// VT code in a big-endian image is kept in whole 4-byte words: what the placement asks of
// sections and pieces, and the zero bytes added after optimisation, run by run from the last
// section to the first (where -padding also completes sections to their padding alignment).
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"

#include <new>
#include <vector>

namespace {
OBSectionSub *pieceAt(CMPosition p) {
  return static_cast<OBSectionSub *>(p->data);
}

bool isAddressForm(int form) {
  return form == 0 || (form >= 4 && form <= 7);
}

bool vtBigEndian() {
  const OBElf32Header &h = obElfHeader().header();
  return h.e_machine == EM_VT && h.dataEncoding() == 2;
}

// A RAM piece asks its ROM partner.
bool holdsCode(const OBSectionSub *piece) {
  if (!piece)
    return false;
  if (piece->checkRomRam(1) && piece->sb_romPartner)
    piece = static_cast<const OBSectionSub *>(piece->sb_romPartner);
  return piece->isInstructions();
}
} // namespace

const OBSection &OBSection::codeSource() const {
  if (checkRomRam(1) && sb_romPartner)
    return *static_cast<const OBSection *>(sb_romPartner);
  return *this;
}

bool OBSection::firstPieceHoldsCode() const {
  CMPosition p = getHeadPosition();
  return p && holdsCode(pieceAt(p));
}

bool OBSection::lastPieceHoldsCode() const {
  CMPosition p = getTailPosition();
  return p && holdsCode(pieceAt(p));
}

int OBSectionSub::extend(uint32_t n) {
  if (n == 0)
    return 0;
  if (obElfHeader().header().e_machine == EM_QK500 && sb_type == 8 && sb_size)
    return 0;
  if (uint64_t(sb_address) + sb_size + n > 0x100000000ull || (sb_address >> 32) != 0) {
    CMMessage::putMessage(3100, getName());
    return -1;
  }
  std::vector<uint8_t> zeros(n, 0);
  if (!ss_contents) {
    ss_contents.reset(new OBObject(n, zeros.data(), OB_ENDIAN_LITTLE));
    sb_type = 1;
  } else {
    uint32_t at = ss_contents->getSize();
    ss_contents->setAt(at, n, zeros.data());
    ss_contents->setEndianList(at, n, OB_ENDIAN_LITTLE);
    sb_type = 1;
  }
  sb_size += n;
  return 0;
}

bool OBSectionSub::chgNobitsSub(uint8_t fill) {
  if (sb_type != 8)
    CM_INTERNAL_ERROR(7555, "Illegal section type", "OBSectionSub::chgNobitsSub()");
  if (!ss_section)
    CM_INTERNAL_ERROR(7554, "Illegal pointer", "OBSectionSub::chgNobitsSub()");
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(sb_size);
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320);
    return false;
  }
  for (uint8_t &b : bytes) {
    checkInterrupt();
    b = fill;
  }
  OBObject *contents = new (std::nothrow) OBObject(sb_size, bytes.data(), OB_ENDIAN_ELF_HEADER);
  if (!contents) {
    CMMessage::putMessage(3320);
    return false;
  }
  ss_contents.reset(contents);
  sb_type = 1;
  ss_section->sc_objectSize += sb_size;
  return true;
}

// The RAM side follows its ROM side's growth: its pieces, its size and its start-group entry.
void OBSection::syncRamSideSize() {
  if (!checkRomRam(0) || !sb_ramPartner)
    return;
  auto *ram = static_cast<OBSection *>(sb_ramPartner);
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSectionSub *rom = pieceAt(p);
    if (rom->sb_ramPartner)
      rom->sb_ramPartner->sb_size = rom->sb_size;
  }
  uint32_t before = ram->sb_size;
  ram->sb_size = sb_size;
  OBStartManage *group = nullptr;
  size_t entry = 0;
  if (!obModel().startList.findSection(ram, &group, &entry))
    return;
  uint32_t grown = ram->sb_size - before;
  group->entries[entry]->size += grown;
  if (entry == 0)
    group->size += grown;
}

int OBSection::fillGapsAndPadding(const OBSection *next) {
  if (checkRomRam(1))
    return 0;
  bool vtRule = vtBigEndian();
  bool padding = obPaddingGiven() && isPaddable() && sc_paddingAlignment > 1;
  int64_t limit = next ? static_cast<int64_t>(next->sb_address) - 1 : 0xFFFFFFFFll;
  CMPosition last = getTailPosition();
  uint32_t added = 0;
  for (CMPosition p = last; p; p = vtRule ? p->prev : nullptr) {
    checkInterrupt();
    OBSectionSub *piece = pieceAt(p);
    uint64_t end = piece->sb_address + piece->sb_size;
    uint32_t n = 0;
    if (vtRule && piece->isInstructions() && !(piece->sb_flags & 0x80000000u) && end % 4) {
      uint64_t wordEnd = (end + 3) & ~uint64_t(3);
      if (static_cast<int64_t>(wordEnd) - 1 <= limit)
        n = static_cast<uint32_t>(wordEnd - end);
    }
    // The section's size (after the code word) becomes a multiple of its padding alignment.
    if (padding && p == last) {
      uint32_t rest = static_cast<uint32_t>((uint64_t(sb_size) + n) % sc_paddingAlignment);
      if (rest)
        n += sc_paddingAlignment - rest;
    }
    if (n) {
      bool wasNobits = sb_type == 8;
      uint32_t before = piece->sb_size;
      if (piece->extend(n) < 0)
        return -1;
      // A QK500 NOBITS piece with a size takes no bytes.
      uint32_t grown = piece->sb_size - before;
      if (grown && wasNobits && !(obElfHeader().header().e_machine == EM_QK500 && sb_size))
        sb_type = 1;
      if (p == last)
        added = grown;
    }
    limit = static_cast<int64_t>(piece->sb_address) - 1;
  }
  if (added) {
    sb_size += added;
    sc_objectSize += added;
    syncRamSideSize();
  }
  return 0;
}

int OBStartList::fillGapsAfterOptimize(int form) {
  if (!(vtBigEndian() || obPaddingGiven()) || !isAddressForm(form))
    return 0;
  for (const auto &group : st_groups)
    if (fillGaps(*group) < 0)
      return -1;
  return 0;
}

int OBStartList::fillGaps(OBStartManage &group) {
  for (size_t i = group.entries.size(); i-- > 0;) {
    checkInterrupt();
    OBStartSection &e = *group.entries[i];
    if (!e.section)
      continue;
    const OBSection *next = i + 1 < group.entries.size() ? group.entries[i + 1]->section : nullptr;
    if (e.section->fillGapsAndPadding(next) < 0)
      return -1;
    e.size = e.section->sb_size;
  }
  if (!group.entries.empty() && group.entries.back()->section) {
    const OBSection *tail = group.entries.back()->section;
    group.size = static_cast<uint32_t>(tail->sb_address + tail->sb_size - group.start);
  }
  return 0;
}
