// Folding of constant operands as the option words "rounding-mode",
// "process-denormal-as-nonzero", "convert-fptoint-by-original" and
// "enable-constfold-for-call" ask.
#pragma once

#include <llvm/ADT/ArrayRef.h>
#include <llvm/IR/InstrTypes.h>

namespace llvm {
class CallInst;
class Constant;
class Type;

namespace folding {

// A floating-point operation on two floating constants, rounded by "rounding-mode"; denormal
// operands and results count as zero unless "process-denormal-as-nonzero". Null when the
// operands are not two floating constants.
Constant *floatingBinary(unsigned opcode, Constant *left, Constant *right);

// A cast of a constant with a floating source or result. Floating-to-integer conversions
// truncate and saturate at the type's limits (NaN gives 0); with
// "convert-fptoint-by-original" a value out of range gives undef. Null: not such a cast.
Constant *castConstant(Instruction::CastOps op, Constant *value, Type *type);

// With "enable-constfold-for-call": the value of a call of a library math routine or of
// "llvm.convert.to.fp16" whose arguments are constants; null when it is not folded.
Constant *call(CallInst *call);

} // namespace folding
} // namespace llvm
