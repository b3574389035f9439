// The address-range lists of the ".debug_ranges" pieces: read when a function whose
// entries must go is deleted, and written again without them; the references to the
// lists follow the new offsets.
#pragma once

#include "DW/DWManager.h"

#include <cstdint>
#include <utility>
#include <vector>

struct OBRelocation;
class OBSymbol;

// One entry (address pair) of a piece; without relocations the end of a list.
struct DWRanges {
  DWManager *manager = nullptr;
  uint32_t contents = 0;
  uint32_t newOffset = 0;
  OBRelocation *relocations[2] = {nullptr, nullptr};
  bool continues = true; // false on the last entry of its piece
  uint8_t status = 0;    // bit 0: deleted
  uint8_t addressSize = 0;

  bool isDeleted() const { return status & 1; }
};

class DWRangesList {
public:
  // Reads the entries of a piece once; 0 after a message.
  int createRanges(DWManager *piece);
  // The entries whose beginning address the relocation fills go; 1 when one went.
  int deleteEntries(const OBRelocation *relocation);
  // New offsets of the entries of a piece; its new size.
  uint32_t calculateSize(DWManager *piece);
  // The new offset of the entry that started at the input offset of the piece.
  uint32_t getAfterEditOffset(const DWManager *piece, uint32_t offset) const;
  // The new bytes of a piece and the new offsets of its relocations (-1 dropped).
  int writeRanges(DWManager *piece, std::vector<uint8_t> &out,
                  std::vector<std::pair<OBRelocation *, int64_t>> &moves);
  bool anyDeleted() const;
  void removeAll() { rl_entries.clear(); }

  std::vector<DWRanges> rl_entries;
};
