// The relocation solver: the entry being solved and the values fetched for it, a stack of
// signed 32-bit values on which the relocation expressions are computed, and the
// description of the field the object-code edit writes. The families add the dispatcher.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <vector>

class OBSectionSub;
class OBSectionSubList;

class OBVodInformation {
public:
  // Each fetch returns 1, or ends the link with an internal error.
  int editSymbolValue();
  int editLocationCounter();
  int editSectionAddr();
  int editSectionAddr2();
  int editSectionSize();
  int editSectionName();
  int editModuleName();
  // 1 when the reference is allowed, 0 after message 2311.
  int checkSymbolOverLaySymbol(CMPosition symbol);

  uint8_t vi_type = 0;
  CMPosition vi_symbol = nullptr;
  int32_t vi_addend = 0;
  uint32_t vi_offset = 0;
  CMPosition vi_piece = nullptr;
  CMPosition vi_module = nullptr;
  uint32_t vi_place = 0;  // P
  uint32_t vi_pcBase = 0; // the address a PC-relative type subtracts
  int32_t vi_symbolValue = 0; // S
  uint8_t vi_symbolOther = 0;
  uint32_t vi_sectionAddress = 0;
  uint32_t vi_sectionSize = 0;
  const char *vi_sectionName = nullptr;
  const char *vi_moduleName = nullptr;
  const OBSectionSubList *vi_pieces = nullptr;

protected:
  OBSectionSub *currentPiece(const char *function) const;
};

// Values are two's complement; +, -, * and negation wrap, nothing traps.
class CMCalculatorLong32 {
public:
  void push(int32_t value);
  // The top value, removed; 0 on an empty stack.
  int32_t pop();
  bool isEmpty() const { return cs_count == 0; }
  int32_t top() const { return cs_count ? cs_items[cs_count - 1] : 0; }
  void setTop(int32_t value);
  uint32_t getCount() const { return cs_count; }
  uint32_t capacity() const { return static_cast<uint32_t>(cs_items.size()); }
  void clearStack() { cs_count = 0; }

  int add();
  int subtract();
  int bitAnd();
  // 0 (and 0 pushed) for a zero divisor.
  int divide();
  int modulo();
  int shiftLeft();
  int shiftRight();

private:
  std::vector<int32_t> cs_items = std::vector<int32_t>(100);
  uint32_t cs_count = 0;
};

class OBVodEdit {
public:
  uint32_t ve_size = 0;
  uint32_t ve_width = 0;
  uint32_t ve_shift = 0;
  uint8_t ve_bitMode = 0;
  uint32_t ve_bitPosition = 0;
  uint32_t ve_mask = 0;
};

class OBVodSolve : public OBVodInformation, public CMCalculatorLong32, public OBVodEdit {
public:
  virtual ~OBVodSolve() = default;
  // 1 for a type that is accepted although nothing is computed or written for it.
  virtual int isIgnoredType(uint8_t type) const;

  // Clears the relocation's members, the stack depth and the field description.
  void reset();

  int opSym();
  int opAdd() { return add(); }
  int opSub() { return subtract(); }
  int opMul();
  int opDiv();
  int opMod();
  int opNeg();
  int opNot();
  int opAnd() { return bitAnd(); }
  int opOr();
  int opXor();
  int opSctsize();
  int opScttop();

  // Checks of the value on top of the stack (skipped on an empty stack); they only report.
  void checkSignedRange(int32_t low, int32_t high);
  void checkUnsignedRange(uint32_t maximum);
  void checkAlignment(uint32_t alignment);

  // Message 2330, 2331 or 2332 with the module, section and offset of the relocation.
  void putMessage(int id);
};

// The first piece of the piece's section that its module contributed, or null.
OBSectionSub *getTopSubInVod(const OBSectionSub *piece);
// The address of a piece: the RAM piece's for the ROM image of a ROM-to-RAM pair.
const OBSectionSub *obPlacedPiece(const OBSectionSub *piece);
