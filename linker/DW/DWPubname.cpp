/*
 * Reads public-name pieces into sets of entry offsets and names, flags the names whose symbol or
 * entry has gone, and builds the new bytes of a piece. Reading ties a set to the unit it
 * describes, so the units of the info pieces must be in their list first. Deleting only sets a
 * flag; writing then leaves flagged names out and turns the remaining entry offsets into new ones.
 * Writing takes the new starts and lengths from the units, so those must be calculated beforehand.
 */
#include "DW/DWTables.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBRelocationList.h"

#include <cstdio>

using namespace dw;

int DWPubnameList::createPubname(DWManager *piece, const DWInformationList &info) {
  Bytes b(piece->dm_bytes, DWManager::bigEndian());
  uint32_t o = 0;
  piece->dm_firstEntry = -1;
  while (o < b.size) {
    checkInterrupt();
    DWPubname set;
    set.manager = piece;
    set.inputOffset = o;
    set.length = b.u32(o);
    set.version = uint16_t(b.u16(o + 4));
    set.infoOffset = b.u32(o + 6);
    set.infoSize = b.u32(o + 10);
    // The length does not count its own 4 bytes, so the 14-byte header needs at least 10. The sum
    // is made in 64 bits because a huge length would wrap and pass the test.
    if (!b.ok || set.length < 10 || uint64_t(o) + 4 + set.length > b.size)
      return dwDamaged(piece);
    for (OBRelocation *r : piece->dm_relocations)
      if (r->offset() == o + 6)
        set.relocation = r;
    // The unit's offset is the addend of the set's relocation.
    if (!set.relocation)
      CM_INTERNAL_ERROR(3090, "Cannot find relocation table", "sizeofDebugInfo(POSITION, POSITION&)");
    int64_t target = set.infoOffset;
    set.infoPiece = piece->dm_info;
    if (set.relocation) {
      DWManager *p = nullptr;
      if (dwRelocationTarget(set.relocation, &p, &target))
        set.infoPiece = p;
    }
    // Units are matched by their input start, so a target that is no unit's start leaves the set
    // without a unit.
    if (set.infoPiece)
      for (int32_t u : set.infoPiece->dm_units)
        if (int64_t(info.il_units[size_t(u)].inputStart) == target)
          set.unit = u;
    uint32_t end = o + 4 + set.length;
    uint32_t p = o + 14;
    for (;;) {
      checkInterrupt();
      uint32_t die = b.u32(p);
      if (!b.ok || p + 4 > end)
        return dwDamaged(piece);
      p += 4;
      if (die == 0)
        break;
      uint32_t length = 0;
      const char *name = b.str(p, &length);
      if (!name || p + length + 1 > end)
        return dwDamaged(piece);
      set.names.push_back({die, std::string(name, length), false});
      p += length + 1;
    }
    pl_sets.push_back(std::move(set));
    if (piece->dm_firstEntry < 0)
      piece->dm_firstEntry = int32_t(pl_sets.size() - 1);
    piece->dm_lastEntry = int32_t(pl_sets.size() - 1);
    // Continues from the stated length, so bytes between the zero offset and the end of the set
    // are skipped.
    o = end;
  }
  piece->dm_expanded = true;
  return 1;
}

// A negative unit matches the sets of every unit. The result is 1 even when no name matched; only
// a null name gives 0.
int DWPubnameList::deletePubnames1(int32_t unit, const char *name) {
  if (!name)
    return 0;
  for (DWPubname &set : pl_sets)
    if (unit < 0 || set.unit == unit)
      for (DWPubname::Name &n : set.names)
        if (n.name == name)
          n.deleted = true;
  return 1;
}

int DWPubnameList::deletePubnames2(const char *name, const OBSectionSub *module) {
  if (!name || !module)
    return 0;
  for (DWPubname &set : pl_sets)
    if (set.manager->ss_module == module->ss_module)
      for (DWPubname::Name &n : set.names)
        if (n.name == name)
          n.deleted = true;
  return 1;
}

void DWPubnameList::removeDeclarations(const DWInformationList &info) {
  for (DWPubname &set : pl_sets) {
    if (set.unit < 0)
      continue;
    const DWUnit &u = info.il_units[size_t(set.unit)];
    for (DWPubname::Name &n : set.names) {
      // Names hold offsets relative to their unit, while the lookup wants piece offsets: a unit at
      // 0x100 and a name at 0x2d give 0x12d. A name for which no entry is found stays.
      int32_t e = u.manager->findEntryHolding(u.inputStart + n.dieOffset);
      if (e >= 0 && info.il_entries[size_t(e)].isDeleted())
        n.deleted = true;
    }
  }
}

int DWPubnameList::writePiece(DWManager *piece, const DWInformationList &info,
                              std::vector<uint8_t> &out,
                              std::vector<std::pair<OBRelocation *, int64_t>> &moves) {
  bool big = DWManager::bigEndian();
  out.clear();
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    DWPubname &set = pl_sets[size_t(i)];
    const DWUnit *u = set.unit >= 0 ? &info.il_units[size_t(set.unit)] : nullptr;
    // A set goes with its unit, which counts as gone when it has no entries or its first one is
    // deleted. A set without a known unit is kept.
    bool unitKept =
        !u || (u->firstEntry >= 0 && !info.il_entries[size_t(u->firstEntry)].isDeleted());
    if (!unitKept) {
      if (set.relocation)
        moves.emplace_back(set.relocation, -1);
      continue;
    }
    set.newOffset = uint32_t(out.size());
    append32(out, 0, big);
    append16(out, set.version, big);
    uint32_t infoOffset = set.infoOffset;
    // With a relocation the old field is copied, as the relocation supplies the offset at its new
    // place; without one the unit's new start must be written here.
    if (!set.relocation && u)
      infoOffset = u->newStart;
    append32(out, infoOffset, big);
    append32(out, u && u->manager->isExpanded() ? u->newLength + 4 : set.infoSize, big);
    if (set.relocation)
      moves.emplace_back(set.relocation, set.newOffset + 6);
    for (const DWPubname::Name &n : set.names) {
      uint32_t die = n.dieOffset;
      if (u && u->manager->isExpanded()) {
        if (n.deleted)
          continue;
        // A public name stays only with its entry; a type's name goes with a merged type.
        int32_t e = u->manager->findEntryHolding(u->inputStart + n.dieOffset);
        // The names of deleted entries must have been flagged before this point, or the link stops
        // with an internal error.
        if (piece->dm_kind == KIND_PUBNAMES && e >= 0 && info.il_entries[size_t(e)].isDeleted())
          CM_INTERNAL_ERROR(3050, "Different symbol (.debug_info - .debug_pubnames)",
                            "calculateAfterSize()");
        int64_t mapped = info.mapOffset(u->manager, u->inputStart + n.dieOffset);
        if (mapped < 0)
          continue;
        // The mapped offset counts from the start of the piece and is made relative to the unit
        // again: 0x90 in a unit now at 0x80 is written as 0x10.
        die = uint32_t(mapped) - u->newStart;
      } else if (n.deleted) {
        continue;
      }
      append32(out, die, big);
      out.insert(out.end(), n.name.begin(), n.name.end());
      out.push_back(0);
    }
    append32(out, 0, big);
    // Fills in the length written as 0 above, now that the names are known. One name "main" gives
    // 14 + 9 + 4 = 27 bytes, so the length is 23.
    put32(out, set.newOffset, uint32_t(out.size()) - set.newOffset - 4, big);
  }
  return 1;
}

void DWPubnameList::dump() const {
  for (size_t i = 0; i < pl_sets.size(); ++i) {
    const DWPubname &s = pl_sets[i];
    std::printf("debug_pubnames(%d) : length=%#x version=%u info=%#x size=%#x\n", int(i), s.length,
                s.version, s.infoOffset, s.infoSize);
    for (const DWPubname::Name &n : s.names)
      std::printf("  %#010x %s%s\n", n.dieOffset, n.name.c_str(), n.deleted ? " (deleted)" : "");
  }
}
