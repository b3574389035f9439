// The address-range sets of the ".debug_aranges" pieces and their (address, length) tuples:
// read when a symbol whose range must go is deleted, edited by code changes, and written
// again without the removed tuples.
#pragma once

#include "DW/DWManager.h"

#include <cstdint>
#include <utility>
#include <vector>

struct OBRelocation;

// One set: its 12-byte header as read.
struct DWArange {
  uint32_t length = 0;
  uint32_t infoOffset = 0; // the addend of the header's relocation
  uint16_t version = 0;
  uint8_t addressSize = 0;
  uint8_t segmentSize = 0;
  // Zero bytes between the header and the first tuple (tuples aligned to their size).
  uint8_t padding = 0;
  int32_t firstTuple = -1; // -1: the set has no tuple
  DWManager *manager = nullptr;
  int32_t infoPos = -1; // the first entry of the unit the set describes
  uint32_t contents = 0; // offset of the set in the input piece
  OBRelocation *relocation = nullptr;
  bool continues = true; // false on the last set of its piece
  uint32_t newOffset = 0;
};

// One tuple of a set.
struct DWArangeSub {
  uint32_t address = 0; // as read, unrelocated
  uint32_t size = 0;
  int32_t arange = -1;
  uint8_t status = 0; // bit 0: deleted
  bool continues = true; // false on the last tuple of its set
  OBRelocation *relocation = nullptr;
  uint32_t contents = UINT32_MAX; // offset of the tuple in the input piece

  bool isDeleted() const { return status & 1; }
  // 0 after a size past 32 bits was reported.
  int addSize(uint32_t amount);
  void subSize(uint32_t amount) { size = amount >= size ? 0 : size - amount; }
  // One code edit (mode 0 deletion, 1 insertion) at offset of the piece; 1 when it changed
  // the tuple.
  int updateSize(int mode, const OBSectionSub *piece, uint32_t offset, uint32_t size,
                 uint32_t functionOffset);
};

class DWArangeSubList {
public:
  // The tuples of one set, from *offset to the set's end; the first tuple's position or -1.
  int32_t createArange(uint32_t *offset, uint32_t end, DWManager *piece, int32_t set,
                       uint32_t width, size_t *relocation);
  // The piece's next relocation when it lies at the field's offset (*relocation moves to
  // it), else null.
  OBRelocation *takeRelocationAt(const DWManager *piece, uint32_t field, size_t *relocation);
  // A code edit applied to the first tuple it changes; that tuple's set's unit entry, or -1.
  int32_t updateObjectSize3(int mode, const OBSectionSub *piece, uint32_t functionOffset,
                            uint32_t offset, uint32_t size);
  // The first live tuple whose address relocation refers to a symbol of the piece, -1 none.
  int32_t searchSection(const OBSectionSub *piece) const;
  // The live tuple whose address the relocation fills, -1 none.
  int32_t findTuple(const OBRelocation *relocation) const;

  std::vector<DWArangeSub> al_tuples;
  // The sets the tuples belong to.
  const std::vector<DWArange> *sl_sets = nullptr;
};

class DWArangeList {
public:
  DWArangeList() { tuples.sl_sets = &al_sets; }
  DWArangeList(const DWArangeList &) = delete;
  DWArangeList &operator=(const DWArangeList &) = delete;
  // Reads the sets of a piece once; 0 after a message.
  int createArange(DWManager *piece);
  // The tuple goes with its relocation.
  void deleteTuple(int32_t tuple);
  // The new lengths of the sets and the new bytes of a piece, and the new offsets of its
  // relocations (-1 dropped).
  int writeArange(DWManager *piece, std::vector<uint8_t> &out,
                  std::vector<std::pair<OBRelocation *, int64_t>> &moves);
  bool anyDeleted() const;
  void removeAll() {
    al_sets.clear();
    tuples.al_tuples.clear();
  }
  void dump() const;

  std::vector<DWArange> al_sets;
  DWArangeSubList tuples;
};
