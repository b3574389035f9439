// Relocation records of the link as the loader reads them from RELA and REL sections.
// The family calculations work on these records; the loader only fills and trims them.
#pragma once

#include "CM/CMList.h"

#include <cstdint>

struct OBElfSectionHeader;

struct OBRelocation {
  CMPosition module = nullptr;
  CMPosition piece = nullptr; // the target piece (program or debug list)
  CMPosition symbol = nullptr;
  uint32_t offset = 0;      // r_offset inside the piece
  uint32_t type = 0;        // ELF32_R_TYPE
  uint32_t symbolIndex = 0; // ELF32_R_SYM
  int32_t addend = 0;
  uint8_t hasAddend = 0;
  uint8_t deleted = 0;
};

class OBRelocationList : public CMList<OBRelocation> {
public:
  explicit OBRelocationList(bool debug) : CMList<OBRelocation>(100), rl_debug(debug) {}
  ~OBRelocationList() override { deleteAll(); }

  static OBRelocation *at(CMPosition pos) { return getAt(pos); }

  // Reads count entries of entrySize bytes at offset of the buffer (kind 2 with addends,
  // 3 without). 1, or 2200 when an entry lies outside the buffer, names a symbol the module
  // does not have or a place outside the target piece of pieceSize bytes.
  int makeRelocationTable(CMPosition module, CMPosition piece, uint32_t pieceSize,
                          uint32_t entrySize, uint32_t count, int kind, const uint8_t *buffer,
                          uint64_t bufferSize, uint64_t offset, uint32_t symbolCount);
  // Computes every relocation of the list into the placed pieces' contents (absolute
  // forms; the others leave relocations unsolved). 1 when walked, 0 on failure.
  int solveRelocationList();
  // Deletes count records from the position on.
  void removeRange(CMPosition position, uint32_t count);
  bool isDebug() const { return rl_debug; }

private:
  bool rl_debug;
};
