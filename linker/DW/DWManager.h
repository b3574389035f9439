// A debug piece: what one input object contributed to one debug section, with what the
// debug tables need to find its records again and to turn its old ".debug_info" offsets
// into new ones.
#pragma once

#include "OB/OBSection.h"

#include <cstdint>
#include <map>
#include <vector>

struct OBRelocation;

// One revise entry: from Range on, offsets of the piece move down by value; an entry that
// was merged away names the kept entry (an index of the information list, -1 none).
struct DWReviseEntry {
  uint32_t value = 0;
  int32_t mergeInfo = -1;
};

class DWManager : public OBSectionSub {
public:
  DWManager() = default;
  explicit DWManager(const OBSectionParam *param)
      : OBSectionSub(param), dw_nodeParams{50, 8, 4, 48, 24} {}
  ~DWManager() override = default;

  uint32_t dw_nodeParams[5] = {};

  // Set when the piece was read into its table (the piece is expanded).
  bool isExpanded() const { return dm_expanded; }
  // The input file of the piece, for messages.
  const char *fileName() const;
  // The piece's byte order is the target's.
  static bool bigEndian();

  // Revise lookup: the new offset of old offset x of this ".debug_info" piece. For the
  // start of an entry merged away, *mergeTarget is the kept entry and *flag 1.
  uint32_t reviseValue(uint32_t x, int32_t *mergeTarget, bool *flag) const;
  // The bytes that the piece lost before old offset x (0 without revise entries below it).
  uint32_t findRevise(uint32_t x) const;
  // The entry (information list index) that starts exactly at the input offset; internal
  // error 3312 otherwise.
  int32_t searchBlockEntry(uint32_t offset) const;
  // The entry whose input bytes hold the offset, -1 none.
  int32_t findEntryHolding(uint32_t offset) const;
  void dumpReviseList() const;

  int dm_kind = -1;
  bool dm_expanded = false;
  // The ".debug_info" manager of the same module (other kinds).
  DWManager *dm_info = nullptr;
  // The input bytes as read at expansion.
  std::vector<uint8_t> dm_bytes;
  // Per table or unit its first record (an index of the kind's list).
  std::vector<int32_t> dm_unitStarts;
  // First and last record of the piece in its kind's list (-1 none).
  int32_t dm_firstEntry = -1;
  int32_t dm_lastEntry = -1;
  // ".debug_info": its units (indexes of the unit list) in input order.
  std::vector<int32_t> dm_units;
  // ".debug_info": input start offset -> entry, ordered by offset.
  std::vector<std::pair<uint32_t, int32_t>> dm_blockIndex;
  // ".debug_info": Range -> revise entry.
  std::map<uint32_t, DWReviseEntry> dm_reviseList;
  // The debug relocations of the piece in offset order.
  std::vector<OBRelocation *> dm_relocations;
  // Cursor of the next abbreviation table handed to a unit (cuurentAbbrevPos).
  size_t dm_abbrevCursor = 0;
  // ".debug_info": the size its entries take when written again.
  uint32_t dm_newSize = 0;
  // Set once the table's new bytes replaced the piece contents.
  bool dm_rewritten = false;
};
