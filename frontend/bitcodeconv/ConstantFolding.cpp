/*
 * Folds floating-point arithmetic, casts and library calls on constant operands under the
 * converter's options, and returns null when the operation is not folded. Operands are flushed
 * first, APFloat then computes with the chosen rounding, and floatingConstant flushes the result
 * again before it becomes an IR constant. The options are read at the time of the call, so they
 * must be set before anything is folded.
 */
#include "bitcodeconv/ConstantFolding.h"

#include <llvm/ADT/APSInt.h>
#include <llvm/ADT/Triple.h>
#include <llvm/Analysis/ConstantFolding.h>
#include <llvm/Analysis/TargetLibraryInfo.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>

#include "bitcodeconv/ConverterOptions.h"

namespace llvm {
namespace folding {

namespace {

APFloat::roundingMode roundingMode() {
  return converterOptions().roundingTowardZero ? APFloat::rmTowardZero : APFloat::rmNearestTiesToEven;
}

// A denormal counts as a zero of its sign unless the option keeps it.
APFloat flushed(APFloat value) {
  // The sign survives the flush: for float, 1e-40 becomes +0 and -1e-40 becomes -0, so a later
  // division by it still yields the infinity of the right sign.
  if (!converterOptions().denormalAsNonzero && value.isDenormal())
    return APFloat::getZero(value.getSemantics(), value.isNegative());
  return value;
}

// The IR type comes from the semantics of the value; `type` supplies just the context. The value
// must therefore already be in the format of `type`.
Constant *floatingConstant(Type *type, const APFloat &value) {
  return ConstantFP::get(type->getContext(), flushed(value));
}

} // namespace

Constant *floatingBinary(unsigned opcode, Constant *left, Constant *right) {
  auto *l = dyn_cast<ConstantFP>(left);
  auto *r = dyn_cast<ConstantFP>(right);
  // APFloat arithmetic requires both sides to have the same semantics, hence the type check.
  if (l == nullptr || r == nullptr || l->getType() != r->getType())
    return nullptr;
  APFloat value = flushed(l->getValueAPF());
  APFloat other = flushed(r->getValueAPF());
  switch (opcode) {
  case Instruction::FAdd:
    value.add(other, roundingMode());
    break;
  case Instruction::FSub:
    value.subtract(other, roundingMode());
    break;
  case Instruction::FMul:
    value.multiply(other, roundingMode());
    break;
  // The status is ignored, so 1.0 / 0.0 folds to infinity.
  case Instruction::FDiv:
    value.divide(other, roundingMode());
    break;
  case Instruction::FRem:
    // The remainder is exact and takes no rounding mode; its sign is the dividend's, so 5.5 and
    // -2.0 give 1.5.
    value.mod(other);
    break;
  default:
    return nullptr;
  }
  return floatingConstant(l->getType(), value);
}

Constant *castConstant(Instruction::CastOps op, Constant *value, Type *type) {
  bool loses = false;
  switch (op) {
  case Instruction::FPTrunc:
  case Instruction::FPExt: {
    auto *c = dyn_cast<ConstantFP>(value);
    if (c == nullptr || !type->isFloatingPointTy())
      return nullptr;
    // The source is flushed before widening: the float denormal 1e-40 is a normal double and would
    // pass the flush of the result.
    APFloat result = flushed(c->getValueAPF());
    result.convert(type->getFltSemantics(), roundingMode(), &loses);
    return floatingConstant(type, result);
  }
  case Instruction::SIToFP:
  case Instruction::UIToFP: {
    auto *c = dyn_cast<ConstantInt>(value);
    if (c == nullptr || !type->isFloatingPointTy())
      return nullptr;
    APFloat result(type->getFltSemantics());
    // Rounding shows once the mantissa is full: 16777219 to float gives 16777220 to nearest and
    // 16777218 toward zero.
    result.convertFromAPInt(c->getValue(), op == Instruction::SIToFP, roundingMode());
    return floatingConstant(type, result);
  }
  case Instruction::FPToSI:
  case Instruction::FPToUI: {
    auto *c = dyn_cast<ConstantFP>(value);
    if (c == nullptr || !type->isIntegerTy())
      return nullptr;
    APSInt result(type->getIntegerBitWidth(), op == Instruction::FPToUI);
    bool exact = false;
    // Truncates whatever the rounding option says. For a signed i8, 2.7 gives 2 and is merely
    // inexact, while 300.0 is invalid and leaves 127 in the result.
    APFloat::opStatus status = flushed(c->getValueAPF()).convertToInteger(result, APFloat::rmTowardZero, &exact);
    if (status == APFloat::opInvalidOp && converterOptions().fpToIntByOriginal)
      return UndefValue::get(type);
    return ConstantInt::get(type->getContext(), result);
  }
  default:
    return nullptr;
  }
}

Constant *call(CallInst *call) {
  if (!converterOptions().constFoldForCall)
    return nullptr;
  Function *callee = call->getCalledFunction();
  // An indirect call has no callee, and a function with a body is the program's own whatever its
  // name.
  if (callee == nullptr || !callee->isDeclaration())
    return nullptr;
  SmallVector<Constant *, 4> arguments;
  for (Value *argument : call->args()) {
    auto *c = dyn_cast<Constant>(argument);
    if (c == nullptr)
      return nullptr;
    if (auto *floating = dyn_cast<ConstantFP>(c))
      c = floatingConstant(c->getType(), floating->getValueAPF());
    arguments.push_back(c);
  }
  StringRef name = callee->getName();
  name.consume_front("qk.");
  if (name == "llvm.convert.to.fp16") {
    auto *c = arguments.size() == 1 ? dyn_cast<ConstantFP>(arguments[0]) : nullptr;
    if (c == nullptr || !call->getType()->isIntegerTy(16))
      return nullptr;
    bool loses = false;
    APFloat half = flushed(c->getValueAPF());
    half.convert(APFloat::IEEEhalf(), roundingMode(), &loses);
    // The half result is not flushed, so 2^-24 gives 1; an ordinary 1.0 gives 15360.
    return ConstantInt::get(call->getType(), half.bitcastToAPInt().getZExtValue());
  }
  if (name.startswith("llvm."))
    return nullptr;
  // The library routines the IR library's folder knows, with the target's prototypes.
  static TargetLibraryInfoImpl library{Triple(callee->getParent()->getTargetTriple())};
  TargetLibraryInfo info(library);
  if (!canConstantFoldCallTo(call, callee))
    return nullptr;
  Constant *folded = ConstantFoldCall(call, callee, arguments, &info);
  // An integer or other non-floating result is left to the call.
  if (folded == nullptr || !isa<ConstantFP>(folded))
    return nullptr;
  return floatingConstant(folded->getType(), cast<ConstantFP>(folded)->getValueAPF());
}

} // namespace folding
} // namespace llvm
