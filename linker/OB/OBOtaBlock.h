// Update blocks of a QK500 absolute update. For each updated function the block of the
// old image that holds its entry is copied into the replace section, and a jump to the
// function's new code is written over the entry inside the copy. The conversion table
// lists each block's old start and the address of its copy, ended by two words
// 0xFFFFFFFF; the table-entry section holds the table's address.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <vector>

class OBSectionSub;

struct OTACopyRange {
  uint32_t start = 0, end = 0; // inclusive
  CMPosition piece = nullptr;
  uint16_t copied = 0;
};

struct OTAFunctionEntry {
  uint32_t address = 0, size = 0;
  CMPosition oldSymbol = nullptr;
  CMPosition newSymbol = nullptr;
};

struct OTABlockTable {
  uint32_t start = 0, end = 0; // inclusive
  std::vector<OTACopyRange> ranges;
  std::vector<OTAFunctionEntry> functions;
};

class OTABlockManage {
public:
  virtual ~OTABlockManage() = default;

  // The block size (0x2000 ... 0x20000) and the three section names.
  void setup(uint32_t blockSize, const char *replace, const char *table, const char *entry);
  uint32_t blockSize() const { return ob_blockSize; }
  const std::vector<OTABlockTable> &blocks() const { return ob_blocks; }

  // Adds the block [start, end], or the function entry to the block of that start;
  // `address` -1 adds no entry.
  void addBlock(uint32_t start, uint32_t end, int64_t address, uint32_t size,
                CMPosition oldSymbol);
  // Every piece of every section is collected into the blocks, then copied.
  void forEachSectionSub();
  void collectSectionSub(CMPosition piece);
  void sortCopyRanges();
  void copySection();
  int createTableSection();
  int createTableEntrySection();
  // The first function entry of the symbol's name gets the new definition.
  void setNewSymbolPosition(CMPosition symbol);
  virtual void storeJMPInstruction() {}
  virtual uint32_t getJMPInstructionSize() const { return 0; }
  void setConversionTable();
  void setConversionTableAddress();
  uint32_t getTotalBlockSize() const;

protected:
  CMPosition createSection(const char *name, uint32_t size);
  int prepareReplaceSection();

  std::vector<OTABlockTable> ob_blocks;
  uint32_t ob_blockSize = 0;
  CMString ob_replaceName, ob_tableEntryName, ob_tableName;
  CMPosition ob_replacePiece = nullptr;
  CMPosition ob_tablePiece = nullptr;
  CMPosition ob_tableEntryPiece = nullptr;
};

class OTABlockManage_QK : public OTABlockManage {
public:
  // Six bytes 02 E0 00 00 00 00 at each function's entry in the copy, with an
  // R_TQ40_PC32 relocation at their third byte against the new function.
  void storeJMPInstruction() override;
  uint32_t getJMPInstructionSize() const override { return 6; }
};
