// The VT instruction codec of the optimiser: one instruction between its machine code and
// a decoded record (operation, size, operands with registers, values, displacements and the
// relocations that touch them), driven by a pattern table (one row per encoding), an operand
// (EA) table saying where each operand's bits lie, and per-operation lists that map a record
// back to its row. The table holds the rows the passes work on; bytes that no row matches
// decode to -1 and the callers leave that code alone.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <string>
#include <vector>

struct OBRelocation;

// One operand of a decoded instruction.
struct VTOperand {
  uint8_t type = 0, reg = 0, indexReg = 0, controlReg = 0;
  OBRelocation *relocation = nullptr; // the relocation that touches the operand
  uint8_t flag = 0;
  int32_t sValue = 0;
  uint32_t uValue = 0;
  int32_t disp = 0; // in bytes
  uint8_t opSize = 0, accumulator = 0, regCount = 0;
};

// A decoded instruction; the operand records belong to the caller.
struct PSDTBL {
  uint8_t operation = 0, size = 0, count = 0;
  VTOperand *operands[3] = {};
};

// A field of the instruction bytes: byte number (1-based, 0 none), first bit (0 the most
// significant bit of that byte) and width in bits.
struct VTField {
  uint8_t byte = 0, bit = 0, width = 0;
};

struct VTEaOperand {
  uint8_t type = 0;
  VTField data, disp;
  uint8_t setPattern = 0;
};

struct VTEaRow {
  uint8_t count = 0;
  VTEaOperand operands[3];
};

struct VTPatRow {
  int16_t index; // row number
  uint8_t name, opSize;
  int16_t alternative, ea;
  uint8_t bytes[8]; // operand fields zero
};

// Entry of an operation's list, in order of preference.
struct VTOpListEntry {
  uint8_t sizeCode;
  uint8_t operandSizes[3];
  int16_t row;
};

// Operand types the codec knows.
enum : uint8_t {
  VT_EA_SIMM8 = 7,
  VT_EA_UIMM8 = 8,
  VT_EA_SIMM16 = 10,
  VT_EA_SIMM24 = 11,
  VT_EA_IMM32 = 12,
  VT_EA_REG = 16,
  VT_EA_IND = 17,
  VT_EA_DSP8 = 19,
  VT_EA_DSP16 = 20,
};

// Operation codes.
enum : uint8_t { VT_OP_ADD = 2, VT_OP_BRA = 34, VT_OP_BSR = 37, VT_OP_MOV = 59, VT_OP_RTSD = 93 };

class OTOCChangeObjVT {
public:
  OTOCChangeObjVT();

  // The row of the instruction at the start of the bytes: its length, or -1.
  int searchPattbl(const uint8_t *bytes, uint32_t available);
  // The record of the current row's instruction (the caller clears it first).
  void objectToPsdtbl(const uint8_t *bytes, PSDTBL &record);
  // The row that encodes the record (9300 when none).
  void searchPattbl(const PSDTBL &record);
  // The current row's bytes for the record.
  void psdtblToObject(const PSDTBL &record, uint8_t *out);
  // The relocations (of one piece, in offset order) that lie inside the instruction at the
  // offset go to the operands whose fields they touch; false when one touches no operand
  // field (the bytes are not the instruction the row describes).
  bool searchVodPos(const std::vector<CMPosition> &relocations, uint32_t offset, PSDTBL &record);
  uint32_t getEa1DataPos() const;
  uint32_t getEa1DispPos() const;
  uint32_t getEa2DispPos() const;
  std::string makeInstructionString(const PSDTBL &record) const;
  std::string dumpPat() const;
  std::string dumpEa() const;

  int16_t m_sPatIdx = -1, m_sEaIdx = -1;

  const VTPatRow *row() const;
  const VTEaRow *ea() const;
  uint32_t length() const;

private:
  int32_t scale(const PSDTBL &record, const VTOperand &operand) const;
  uint32_t getImm(const uint8_t *bytes, const VTEaOperand &ea, uint8_t type) const;
  int32_t getDisp(const uint8_t *bytes, const VTEaOperand &ea, uint8_t type) const;
  void setImm(uint8_t *out, const VTEaOperand &ea, uint8_t type, uint32_t value) const;
  void setDisp(uint8_t *out, const VTEaOperand &ea, uint8_t type, uint32_t value) const;
  std::string operandText(const PSDTBL &record, int k, bool &skipComma) const;
};

// Bit fields of the instruction bytes.
uint32_t vtGetBitField(const uint8_t *bytes, const VTField &field);
void vtPutBitField(uint8_t *bytes, const VTField &field, uint32_t value);
// Every row of the table (for the round-trip test of the codec).
const std::vector<VTPatRow> &vtPatternRows();
const char *vtMnemonic(uint8_t operation);
