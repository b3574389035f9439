// The call-frame records of the ".debug_frame" pieces: read when a function whose frame
// description must go is deleted, and written again without the removed records.
#pragma once

#include "DW/DWManager.h"

#include <cstdint>
#include <functional>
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
  std::vector<uint8_t> replacement; // the record's new bytes when its instructions changed
};

// The code alignment factor of a CIE (offset in the bytes); 0 when the CIE has an
// augmentation or cannot be read.
uint32_t dwCieCodeAlignment(const std::vector<uint8_t> &bytes, uint32_t cie, bool big);

// The FDE at `fde` (32-bit format, 4-byte addresses) with its advance instructions re-encoded
// after the code moved: `moved` gives the new place of an old code offset (false: it cannot
// be given). The initial location's old offset is `start`. Each advance becomes the distance
// between the new places in its shortest form, and the record is padded with DW_CFA_nop to
// a multiple of 4. False when an instruction cannot be walked (DW_CFA_set_loc, an unknown
// opcode, a distance that is no multiple of the factor): the record is left as it is, and
// *rejected (when given) is the opcode that could not be walked.
bool dwReencodeAdvances(const std::vector<uint8_t> &bytes, uint32_t fde, uint32_t size,
                        uint32_t codeAlignment, bool big, uint32_t start,
                        const std::function<bool(uint32_t, uint32_t &)> &moved,
                        std::vector<uint8_t> &out, int *rejected = nullptr);

class DWFrameCieList {
public:
  // Reads the records of a piece once; 0 after a message.
  int createCie(DWManager *piece);
  // The FDE whose initial location the relocation fills, -1 none.
  int32_t findFde(const DWManager *piece, const OBRelocation *relocation) const;
  // The CIE an FDE uses: the last one before it in its piece, -1 none.
  int32_t cieOf(int32_t fde) const;
  // The FDE goes with its relocations.
  void deleteFde(int32_t fde);
  // Code of `size` bytes inserted (insert) or removed at `at` bytes behind the FDE's initial
  // location: its address range follows, and its advances are encoded again for the new
  // distances (an advance that spans the place grows or shrinks, the others stay). 1, or 0
  // when an instruction cannot be walked (only the range changed then).
  int editFde(int32_t fde, bool insert, uint32_t at, uint32_t size);
  // The new bytes of a piece and the new offsets of its relocations (-1 dropped).
  int writeFrame(DWManager *piece, std::vector<uint8_t> &out,
                 std::vector<std::pair<OBRelocation *, int64_t>> &moves);
  // The new offset of the record that started at the old offset, -1 none.
  int64_t recordOffset(const DWManager *piece, uint32_t offset) const;
  bool anyDeleted() const;
  void removeAll() { fl_records.clear(); }
  // With log the positions print as "XXXXXXXX".
  void dump(bool log = false) const;

  std::vector<DWFrameRecord> fl_records;
};
