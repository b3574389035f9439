#pragma once
// The constant tables that drive instruction encoding: the instruction table (one entry per
// QK500 instruction token), the format table (operand classes, encoder and first opcode
// record of each row) and the opcode records (operand kinds, size byte, opcode bits).
#include <cstdint>

namespace LibAsm {

struct OpcodeRecord {
  uint8_t kind[4]; // operand kinds of positions 1-4, 0 for none
  uint32_t size;   // bits 0-3 length in bytes (0: always expanded), 4-7 relocatable field offset
  uint32_t opcode; // packed fields or the literal first word
  uint32_t last;   // 1 ends the chain of records of one format row

  uint32_t length() const { return size & 0xF; }
  uint32_t fieldOffset() const { return (size >> 4) & 0xF; }
};

// One encoder per layout; several format rows share an encoder.
enum class Encoder : uint8_t {
  VectorPair,
  VectorImm2,
  VectorImm1,
  ModAdd,
  MoveDoubleWord,
  VectorTriple,
  VectorCalc,
  VectorLoad2,
  VectorLoad3,
  VectorMaxMin,
  VectorShiftDw,
  VectorShiftH,
  VectorShiftW,
  VectorStore2,
  VectorStore3,
  LoadPostIndex,
  LoadDisp16,
  StorePostIndex,
  StoreDisp16,
  TwoRegisterShort,
  Imm5Short,
  ThreeRegister,
  Delegate,
  DelegateDivide,
  Imm16,
  BranchDelegate,
  Branch9,
  Branch17,
  OneRegisterShort,
  JumpDisp32,
  BitRegister,
  BitDisp16,
  MultiplyImm9,
  Dispose,
  Prepare,
  Prepare6,
  Prepare8,
  CondMoveRegister,
  CondMoveImm,
  ShortLoad,
  ShortStore,
  JumpDisp,
  JumpRegisterLink,
  ShiftRegister,
  NoOperandShort,
  LoadSystemRegister,
  StoreSystemRegister,
  Trap,
  NoOperandWord,
  CallTable,
  RegisterPairOp,
  MultiplyAccumulate,
  SetFlag,
  Move32,
  Load23,
  Store23,
  FeTrap,
  DebugTrap,
  ReservedInstruction,
  Clip,
  Literal,
  FloatPairEvenEven,
  FloatPair,
  FloatTripleEven,
  FloatMultiplyAdd,
  FloatPairEvenFirst,
  FloatPairEvenSecond,
  FloatCompare,
  FloatCompareBit,
  FloatCondMove,
  TransferFlag,
  Loop,
  LoadLinked,
  StoreConditional,
  PushPopSp,
  RotateImm,
  BitInsert,
  DebugTag,
  TlbOperation,
  LoadThreadContext,
  LoadThreadSystemRegister,
  StoreThreadContext,
  StoreThreadSystemRegister,
  CacheOperation,
  ClearLink,
  CondMoveW4,
  CompareW4,
  FloatPermute,
  LoadVectorIndexed,
  LoadVectorWide,
  ShuffleVector,
  StoreVectorIndexed,
  StoreVectorWide,
  TransferFlagVector,
  GlobalStateRegister,
  MemoryProtection,
};
const int kEncoderCount = static_cast<int>(Encoder::MemoryProtection) + 1;

struct FormatRow {
  int32_t operandClass[4]; // 0 no operand, 12 no operands at all
  Encoder encoder;
  int32_t firstRecord;
};

struct InstructionEntry {
  const FormatRow *firstFormat;
  const OpcodeRecord *records;
  uint8_t formatCount; // 0: empty entry
};

const int kFirstInstructionToken = 58;
const int kLastInstructionToken = 672;
const int kInstructionEntryCount = kLastInstructionToken - kFirstInstructionToken + 1;
const int kFormatRowCount = 160;

extern const InstructionEntry instructionTable[kInstructionEntryCount];
extern const FormatRow formatTable[kFormatRowCount];

// The entry of a token, or null outside 58-672 and for empty entries.
const InstructionEntry *instruction_entry(int token);

// The record that headers of expansions and reset records carry.
extern const OpcodeRecord emptyOpcodeRecord;

} // namespace LibAsm
