// The call-frame records of the ".debug_frame" pieces: read when a function whose frame
// description must go is deleted, and written again without the removed records.
#pragma once

#include "DW/DWManager.h"

#include <cstdint>
#include <utility>
#include <vector>

struct OBRelocation;

// One CIE or FDE of a piece, with its length field.
struct DWFrameRecord {
  DWManager *manager = nullptr;
  uint32_t offset = 0;
  uint32_t size = 0;
  bool cie = false;
  bool deleted = false;
  uint32_t newOffset = 0;
};

class DWFrameCieList {
public:
  // Reads the records of a piece once; 0 after a message.
  int createCie(DWManager *piece);
  // The FDE whose initial location the relocation fills, -1 none.
  int32_t findFde(const DWManager *piece, const OBRelocation *relocation) const;
  // The FDE goes with its relocations.
  void deleteFde(int32_t fde);
  // The new bytes of a piece and the new offsets of its relocations (-1 dropped).
  int writeFrame(DWManager *piece, std::vector<uint8_t> &out,
                 std::vector<std::pair<OBRelocation *, int64_t>> &moves);
  // The new offset of the record that started at the old offset, -1 none.
  int64_t recordOffset(const DWManager *piece, uint32_t offset) const;
  bool anyDeleted() const;
  void removeAll() { fl_records.clear(); }

  std::vector<DWFrameRecord> fl_records;
};
