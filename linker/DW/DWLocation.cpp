/*
 * Splits the location lists of a piece into entries, marks entries as deleted, and writes the
 * remaining ones close together with new offsets for their relocations. createLocation fills the
 * shared ll_entries list and gives the piece an unbroken index range in it. deleteEntries only
 * sets a flag, and calculateSize turns the flags into new offsets. Those offsets must be current
 * before getAfterEditOffset is asked; writeLocation recalculates them itself.
 */
#include "DW/DWLocation.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DW/DWDefs.h"
#include "DW/DWTables.h"
#include "OB/OBRelocationList.h"

#include <map>

using namespace dw;

// Walks the piece entry by entry and binds each address to the relocation at its offset. A piece
// already expanded is not read again.
int DWLocationList::createLocation(DWManager *piece) {
  if (piece->isExpanded())
    return 1;
  // Holds the relocations not yet dropped, by offset. Those left at the end are the ones that no
  // entry address has used.
  std::map<uint32_t, OBRelocation *> at;
  for (OBRelocation *r : piece->dm_relocations)
    if (!(r->status & 1))
      at.emplace(r->offset(), r);
  // The lists take the address size of the module's units.
  uint32_t width = 0;
  const DWInformationList &info = dwInformation();
  if (piece->dm_info && !piece->dm_info->dm_units.empty())
    width = info.il_units[size_t(piece->dm_info->dm_units.front())].addressSize;
  if (width != 2 && width != 4)
    CM_INTERNAL_ERROR(3570, "Address size error.", "DWLocationList::createLocation()");
  Bytes b(piece->dm_bytes, DWManager::bigEndian());
  piece->dm_firstEntry = piece->dm_lastEntry = -1;
  for (uint32_t c = 0; c < b.size;) {
    checkInterrupt();
    DWLocation e;
    e.manager = piece;
    e.contents = c;
    uint32_t begin = width == 4 ? b.u32(c) : b.u16(c);
    uint32_t end = width == 4 ? b.u32(c + width) : b.u16(c + width);
    auto first = at.find(c), second = at.find(c + width);
    e.relocations[0] = first == at.end() ? nullptr : first->second;
    e.relocations[1] = second == at.end() ? nullptr : second->second;
    e.size = 2 * width;
    // Every entry but the end of a list and a base address selection carries its
    // expression.
    uint32_t largest = width == 4 ? 0xFFFFFFFFu : 0xFFFFu;
    // A first address of all ones selects a base address, but only without a relocation, since a
    // relocated field does not yet hold its final value.
    bool selection = begin == largest && !e.relocations[0];
    // For the same reason a pair of zeros ends a list only when neither address is relocated. An
    // ordinary entry with 4-byte addresses and a 3-byte expression takes 8 + 2 + 3 = 13 bytes.
    if (!selection && (begin || end || e.relocations[0] || e.relocations[1]))
      e.size += 2 + b.u16(c + 2 * width);
    if (!b.ok || uint64_t(c) + e.size > b.size)
      return dwDamaged(piece);
    ll_entries.push_back(e);
    int32_t index = int32_t(ll_entries.size() - 1);
    if (piece->dm_firstEntry < 0)
      piece->dm_firstEntry = index;
    piece->dm_lastEntry = index;
    c += e.size;
  }
  // Every relocation of the piece fills an address of an entry.
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i)
    for (OBRelocation *r : ll_entries[size_t(i)].relocations)
      if (r)
        at.erase(r->offset());
  if (!at.empty())
    CM_INTERNAL_ERROR(3090, "Cannot find relocation table", "bindRelaDebugLoc()");
  piece->dm_expanded = true;
  return 1;
}

// Looks through the entries of all pieces and compares the relocation of the first address only.
// The relocation must not be null: list ends have none and would match. The result is 1 or 0, not
// a count.
int DWLocationList::deleteEntries(const OBRelocation *relocation) {
  int deleted = 0;
  for (DWLocation &e : ll_entries)
    if (!e.isDeleted() && e.relocations[0] == relocation) {
      e.status |= 1;
      deleted = 1;
    }
  return deleted;
}

// A deleted entry gets the offset of the next kept one, so a reference to a list whose first entry
// is gone still finds the rest. With sizes 13, 13 and 8 and the first deleted, the offsets are 0,
// 0 and 13 and the result is 21.
uint32_t DWLocationList::calculateSize(DWManager *piece) {
  uint32_t running = 0;
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    DWLocation &e = ll_entries[size_t(i)];
    e.newOffset = running;
    if (!e.isDeleted())
      running += e.size;
  }
  return running;
}

// Accepts just the old start of an entry or the old end of the piece; an offset inside an entry
// ends in error 3023.
uint32_t DWLocationList::getAfterEditOffset(const DWManager *piece, uint32_t offset) const {
  if (!piece || piece->dm_firstEntry < 0)
    CM_INTERNAL_ERROR(3110, "p_posLocation is NULL.", "DWLocationList::getAfterEditOffset()");
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i)
    if (ll_entries[size_t(i)].contents == offset)
      return ll_entries[size_t(i)].newOffset;
  if (offset == piece->dm_bytes.size()) {
    const DWLocation &last = ll_entries[size_t(piece->dm_lastEntry)];
    return last.newOffset + (last.isDeleted() ? 0 : last.size);
  }
  CM_INTERNAL_ERROR(3023, "Cannot find .debug_loc entry", "chainInfo_Loc()");
  return 0;
}

// Offsets are recalculated first because both the relocation moves and the copied bytes depend on
// them. moves is added to, not cleared.
int DWLocationList::writeLocation(DWManager *piece, std::vector<uint8_t> &out,
                                  std::vector<std::pair<OBRelocation *, int64_t>> &moves) {
  out.clear();
  calculateSize(piece);
  for (OBRelocation *x : piece->dm_relocations) {
    if (x->status & 1)
      continue;
    // A relocation moves with the entry that holds it.
    int64_t to = -1;
    // The distance from the start of the entry is kept, as its bytes are copied unchanged. For a
    // deleted entry the result stays -1.
    for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
      const DWLocation &e = ll_entries[size_t(i)];
      if (!e.isDeleted() && x->offset() >= e.contents && x->offset() < e.contents + e.size)
        to = int64_t(e.newOffset) + (x->offset() - e.contents);
    }
    moves.emplace_back(x, to);
  }
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    const DWLocation &e = ll_entries[size_t(i)];
    if (!e.isDeleted())
      out.insert(out.end(), piece->dm_bytes.begin() + e.contents,
                 piece->dm_bytes.begin() + e.contents + e.size);
  }
  return 1;
}

// Covers the entries of all pieces in the list, not those of a single one.
bool DWLocationList::anyDeleted() const {
  for (const DWLocation &e : ll_entries)
    if (e.isDeleted())
      return true;
  return false;
}
