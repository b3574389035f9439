// The line programs of the ".debug_line" pieces: decoded into rows so that the rows of a
// deleted function can be dropped, and encoded again for the output.
#pragma once

#include "DW/DWTables.h"

#include <cstdint>
#include <vector>

struct OBRelocation;
class OBSymbol;

enum : uint8_t {
  DW_ROW_DELETED = 0x01,
  DW_ROW_SUPPRESSED = 0x04,
  DW_ROW_END_SEQUENCE = 0x08,
  DW_ROW_LAST = 0x10,
};

// One row (or position) of a line program.
struct DWlnOpcode {
  uint32_t address = 0; // relative to the relocation's target when the sequence has one
  uint32_t line = 1;
  uint32_t file = 1;
  int32_t program = -1;
  uint8_t status = 0;
  bool setAddr = false;
  OBRelocation *relocation = nullptr; // of the set_address operand before the row
  int64_t setAddrOffset = -1;
  int64_t editOffset = -1;
  bool showSource = false;
};

struct DWLine {
  uint32_t totalLength = 0;
  uint16_t version = 0;
  uint32_t prologueLength = 0;
  uint8_t minInstLength = 1;
  uint8_t defaultIsStmt = 1;
  int8_t lineBase = 0;
  uint8_t lineRange = 1;
  uint8_t opcodeBase = 1;
  uint32_t topOffset = 0;
  uint32_t opcodeOffset = 0;
  int32_t firstRow = -1;
  int32_t lastRow = -1;
  DWManager *manager = nullptr;
  uint8_t addressSize = 4;
  uint32_t newOffset = 0;
};

class DWLineList {
public:
  // Reads the programs of a ".debug_line" piece once; 0 after a message.
  int createLine(DWManager *piece, const DWInformationList &info);
  // The row whose set_address operand the relocation fills, -1 none.
  int32_t searchLine(const DWManager *piece, const OBRelocation *relocation) const;
  // Rows of the sequence from row on move or go for code deleted (mode 0) or inserted
  // (mode 1) at address for size bytes; whole: the function is removed.
  int updateLine(int mode, bool whole, const OBSymbol *symbol, int32_t row, uint32_t address,
                 uint32_t size);
  // The new bytes of a piece, the new offsets of its relocations (-1 dropped) and of its
  // programs.
  int writeLine(DWManager *piece, std::vector<uint8_t> &out,
                std::vector<std::pair<OBRelocation *, int64_t>> &moves);
  // The new offset of the program that started at the old offset of the piece.
  int64_t programOffset(const DWManager *piece, uint32_t offset) const;
  // File entry file1 of the program at offset1 of piece line1 against file2 of the other
  // program: 0 when they name the same file (same name; the same directory when both name
  // one), else -1 or 1. -2 when an entry cannot be read.
  static int compareFileEntry(const DWManager *line1, uint32_t offset1, uint32_t file1,
                              const DWManager *line2, uint32_t offset2, uint32_t file2);
  void removeAll() {
    ll_lines.clear();
    ll_rows.clear();
  }
  void dump() const;

  std::vector<DWLine> ll_lines;
  std::vector<DWlnOpcode> ll_rows;

private:
  // A row moves behind inserted code; internal error 3695 past 32 bits.
  static void addAddress(DWlnOpcode &row, uint32_t size);
  int encodeProgram(const DWLine &program, std::vector<uint8_t> &out);
};
