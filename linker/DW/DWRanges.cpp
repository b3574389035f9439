/*
 * Keeps one record per address pair of the range pieces, flags the pairs of deleted functions and
 * writes a piece without them. A pair is recognised by the relocation that fills its beginning
 * address, not by its bytes. Flagged records stay in the table, so the first and last index held
 * by a piece remain valid. New offsets can be looked up only after the sizes were calculated,
 * which writing does itself.
 */
#include "DW/DWRanges.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DW/DWDefs.h"
#include "DW/DWTables.h"
#include "OB/OBRelocationList.h"

#include <map>

using namespace dw;

int DWRangesList::createRanges(DWManager *piece) {
  if (piece->isExpanded())
    return 1;
  const std::vector<OBRelocation *> &all = piece->dm_relocations;
  // Relocations with status bit 0 set are left out here and again when the piece is written, so
  // the two steps see the same ones.
  std::map<uint32_t, OBRelocation *> at;
  for (OBRelocation *r : all)
    if (!(r->status & 1))
      at.emplace(r->offset(), r);
  uint32_t n = uint32_t(piece->dm_bytes.size());
  piece->dm_firstEntry = piece->dm_lastEntry = -1;
  if (n == 0) {
    piece->dm_expanded = true;
    return 1;
  }
  if (at.empty() || at.begin()->first != 0)
    CM_INTERNAL_ERROR(3110, "Relocation is not found.", "DWRangesList::createRanges()");
  // The lists take the address size of the module's units.
  uint32_t width = 0;
  const DWInformationList &info = dwInformation();
  // The width comes from the first unit of the module, so its info piece must have been read
  // before.
  if (piece->dm_info && !piece->dm_info->dm_units.empty())
    width = info.il_units[size_t(piece->dm_info->dm_units.front())].addressSize;
  if (width != 2 && width != 4)
    CM_INTERNAL_ERROR(3570, "Address size error.", "DWRangesList::createRanges()");
  if (n % (2 * width))
    return dwDamaged(piece);
  for (uint32_t c = 0; c < n; c += 2 * width) {
    checkInterrupt();
    DWRanges e;
    e.manager = piece;
    e.contents = c;
    e.addressSize = uint8_t(width);
    auto begin = at.find(c);
    if (begin != at.end()) {
      // A relocated beginning needs a relocated end: with width 4, a pair at 8 must have
      // relocations at 8 and 12.
      auto end = at.find(c + width);
      if (end == at.end())
        CM_INTERNAL_ERROR(3110, "Relocation is not found.", "DWRangesList::createRanges()");
      e.relocations[0] = begin->second;
      e.relocations[1] = end->second;
    }
    rl_entries.push_back(e);
    int32_t index = int32_t(rl_entries.size() - 1);
    if (piece->dm_firstEntry < 0)
      piece->dm_firstEntry = index;
    piece->dm_lastEntry = index;
  }
  rl_entries.back().continues = false;
  piece->dm_expanded = true;
  return 1;
}

int DWRangesList::deleteEntries(const OBRelocation *relocation) {
  int deleted = 0;
  // Searches the records of every piece. End-of-list entries hold null here, so the argument must
  // not be null.
  for (DWRanges &e : rl_entries)
    if (!e.isDeleted() && e.relocations[0] == relocation) {
      e.status |= 1;
      deleted = 1;
    }
  return deleted;
}

uint32_t DWRangesList::calculateSize(DWManager *piece) {
  uint32_t running = 0;
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    DWRanges &e = rl_entries[size_t(i)];
    // A deleted entry takes the offset of the next kept one. With 8-byte entries at 0, 8 and 16
    // and the middle one deleted, the new offsets are 0, 8 and 8 and the size is 16.
    e.newOffset = running;
    if (!e.isDeleted())
      running += 2u * e.addressSize;
  }
  return running;
}

uint32_t DWRangesList::getAfterEditOffset(const DWManager *piece, uint32_t offset) const {
  if (!piece || piece->dm_firstEntry < 0)
    CM_INTERNAL_ERROR(3110, "p_posRanges is NULL.", "DWRangesList::getAfterEditOffset()");
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i)
    if (rl_entries[size_t(i)].contents == offset)
      return rl_entries[size_t(i)].newOffset;
  // The end of the piece: what follows its last entry.
  if (offset == piece->dm_bytes.size()) {
    const DWRanges &last = rl_entries[size_t(piece->dm_lastEntry)];
    return last.newOffset + (last.isDeleted() ? 0 : 2u * last.addressSize);
  }
  CM_INTERNAL_ERROR(3110, "Offset is not found.", "DWRangesList::getAfterEditOffset()");
  return 0;
}

int DWRangesList::writeRanges(DWManager *piece, std::vector<uint8_t> &out,
                              std::vector<std::pair<OBRelocation *, int64_t>> &moves) {
  out.clear();
  calculateSize(piece);
  std::map<const OBRelocation *, int64_t> placed;
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    const DWRanges &e = rl_entries[size_t(i)];
    if (e.isDeleted())
      continue;
    uint32_t width = e.addressSize;
    for (int k = 0; k < 2; ++k)
      if (e.relocations[k])
        placed[e.relocations[k]] = int64_t(out.size()) + k * width;
    out.insert(out.end(), piece->dm_bytes.begin() + e.contents,
               piece->dm_bytes.begin() + e.contents + 2 * width);
  }
  for (OBRelocation *x : piece->dm_relocations) {
    if (x->status & 1)
      continue;
    auto found = placed.find(x);
    // A relocation whose entry was deleted was not placed and is reported with -1. In the example
    // of three entries, the one at 20 moves to 12.
    moves.emplace_back(x, found == placed.end() ? -1 : found->second);
  }
  return 1;
}

bool DWRangesList::anyDeleted() const {
  for (const DWRanges &e : rl_entries)
    if (e.isDeleted())
      return true;
  return false;
}
