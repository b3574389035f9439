// The location lists of the ".debug_loc" pieces: read when a function whose entries must
// go is deleted, and written again without them; the references to the lists follow the
// new offsets.
#pragma once

#include "DW/DWManager.h"

#include <cstdint>
#include <utility>
#include <vector>

struct OBRelocation;

// One entry of a piece: an address pair and its expression, or the end of a list (no
// relocations, no expression).
struct DWLocation {
  DWManager *manager = nullptr;
  uint32_t contents = 0;
  uint32_t size = 0; // in the input, with the expression and its length
  uint32_t newOffset = 0;
  OBRelocation *relocations[2] = {nullptr, nullptr};
  uint8_t status = 0; // bit 0: deleted

  bool isDeleted() const { return status & 1; }
};

class DWLocationList {
public:
  // Reads the entries of a piece once; 0 after a message.
  int createLocation(DWManager *piece);
  // The entries whose beginning address the relocation fills go; 1 when one went.
  int deleteEntries(const OBRelocation *relocation);
  // New offsets of the entries of a piece; its new size.
  uint32_t calculateSize(DWManager *piece);
  // The new offset of the entry that started at the input offset of the piece.
  uint32_t getAfterEditOffset(const DWManager *piece, uint32_t offset) const;
  // The new bytes of a piece and the new offsets of its relocations (-1 dropped).
  int writeLocation(DWManager *piece, std::vector<uint8_t> &out,
                    std::vector<std::pair<OBRelocation *, int64_t>> &moves);
  bool anyDeleted() const;
  void removeAll() { ll_entries.clear(); }

  std::vector<DWLocation> ll_entries;
};
