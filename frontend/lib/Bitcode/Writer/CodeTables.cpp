// Record codes of linkages, visibilities, casts and binary operations.
#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/WriterParts.h"

#include <llvm/IR/Instruction.h>
#include <llvm/IR/Operator.h>

using namespace llvm;

namespace bitcode {

// External and Ghost share code 0, so the record alone does not tell them apart.
unsigned linkageCode(Linkage linkage) {
  switch (linkage) {
  case Linkage::External:
  case Linkage::Ghost:
    return 0;
  case Linkage::Weak:
    return 1;
  case Linkage::Appending:
    return 2;
  case Linkage::Internal:
    return 3;
  case Linkage::LinkOnce:
    return 4;
  case Linkage::DllImport:
    return 5;
  case Linkage::DllExport:
    return 6;
  case Linkage::ExternWeak:
    return 7;
  }
  // Reached only when the value matches no enumerator, for example after a cast from a bad number.
  QK_BC_FAIL("Invalid linkage!");
}

unsigned visibilityCode(unsigned visibility) {
  QK_BC_CHECK(visibility <= 2, "Invalid visibility!");
  return visibility;
}

// Takes LLVM's in-memory opcode number and returns the file's own code, so the two numberings can
// differ freely.
unsigned castCode(unsigned opcode) {
  switch (opcode) {
  case Instruction::Trunc:
    return CAST_TRUNC;
  case Instruction::ZExt:
    return CAST_ZEXT;
  case Instruction::SExt:
    return CAST_SEXT;
  case Instruction::FPToUI:
    return CAST_FPTOUI;
  case Instruction::FPToSI:
    return CAST_FPTOSI;
  case Instruction::UIToFP:
    return CAST_UITOFP;
  case Instruction::SIToFP:
    return CAST_SITOFP;
  case Instruction::FPTrunc:
    return CAST_FPTRUNC;
  case Instruction::FPExt:
    return CAST_FPEXT;
  case Instruction::PtrToInt:
    return CAST_PTRTOINT;
  case Instruction::IntToPtr:
    return CAST_INTTOPTR;
  case Instruction::BitCast:
  case Instruction::AddrSpaceCast: // the file's bitcast also changes a pointer's address space
    return CAST_BITCAST;
  default:
    QK_BC_FAIL("Unknown cast instruction!");
  }
}

// The IR of the file has one add, subtract and multiply for integers and floating point;
// floating-point division and remainder share the codes of their signed integer forms.
unsigned binaryOpCode(unsigned opcode) {
  switch (opcode) {
  case Instruction::Add:
  case Instruction::FAdd:
    return BINOP_ADD;
  case Instruction::Sub:
  case Instruction::FSub:
    return BINOP_SUB;
  case Instruction::Mul:
  case Instruction::FMul:
    return BINOP_MUL;
  case Instruction::UDiv:
    return BINOP_UDIV;
  case Instruction::SDiv:
  case Instruction::FDiv:
    return BINOP_SDIV;
  case Instruction::URem:
    return BINOP_UREM;
  case Instruction::SRem:
  case Instruction::FRem:
    return BINOP_SREM;
  case Instruction::Shl:
    return BINOP_SHL;
  case Instruction::LShr:
    return BINOP_LSHR;
  case Instruction::AShr:
    return BINOP_ASHR;
  case Instruction::And:
    return BINOP_AND;
  case Instruction::Or:
    return BINOP_OR;
  case Instruction::Xor:
    return BINOP_XOR;
  default:
    QK_BC_FAIL("Unknown binary instruction!");
  }
}

// Accepts instructions and constant expressions alike, since both count as Operator. A result of 0
// means there is nothing to record; constantExpressionRecord then leaves the operand out.
uint64_t optimisationFlags(const Value &operation) {
  auto *op = dyn_cast<Operator>(&operation);
  if (!op)
    return 0;
  unsigned opcode = op->getOpcode();
  if (opcode == Instruction::Add || opcode == Instruction::Sub || opcode == Instruction::Mul) {
    auto *overflowing = cast<OverflowingBinaryOperator>(op);
    // Bit 0 is no-unsigned-wrap and bit 1 no-signed-wrap: an add with both gives 3.
    return (overflowing->hasNoUnsignedWrap() ? 1 : 0) | (overflowing->hasNoSignedWrap() ? 2 : 0);
  }
  // Bit 0 has another meaning here, exact division, so the flags can be read only together with
  // the opcode.
  if (opcode == Instruction::SDiv)
    return cast<PossiblyExactOperator>(op)->isExact() ? 1 : 0;
  // Every other opcode reports no flags, shifts, UDiv and floating-point operations included.
  return 0;
}

// Moves the sign to bit 0 so that small negative numbers stay short in VBR: 5 becomes 10 and -5
// becomes 11. Negating the unsigned copy avoids signed overflow for the lowest int64_t, whose
// magnitude bit is shifted out, leaving 1.
uint64_t signedOperand(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  return value >= 0 ? v << 1 : ((0 - v) << 1) | 1;
}

// Number of bits needed to hold value: 0 gives 0, 7 gives 3, 8 gives 4. Passing the largest value
// that must fit gives a sufficient fixed width.
unsigned bitLength(uint64_t value) {
  unsigned length = 0;
  for (; value; value >>= 1)
    ++length;
  return length;
}

} // namespace bitcode
