// The variable-argument operations va_start, va_arg, va_end and va_copy. Their va_list
// operands arrive as addresses (of the list objects); start, end and copy become calls of
// llvm.va_start, llvm.va_end and llvm.va_copy with those addresses as i8*, va_arg of a
// scalar the va_arg instruction. A structure or union is fetched where it lies among the
// arguments: the list pointer is its address and moves past it, rounded up to whole words.
#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>

#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "lib/VMCore/TargetIntrinsics.h"

namespace llvm {

namespace {

using code::nthValue;

// The address of a va_list object as the intrinsics take it.
Value *listAddress(AnalysisData &record, size_t operand) {
  Value *address = nthValue(record, operand);
  if (!address->getType()->isPointerTy())
    code::fail("va_list operand is not an address");
  return frame::castValue(record, address, Type::getInt8PtrTy(frame::context()), false, false);
}

Value *callIntrinsic(AnalysisData &record, const char *name, std::vector<Value *> lists) {
  Function *function = frame::intrinsicDeclaration(intrinsic::entryNamed(name));
  CallInst *call = CallInst::Create(function->getFunctionType(), function, lists, "");
  bitcode::AttributeSlots slots;
  ConvertParameterAttribute::addBits(slots, 0, bitcode::ATTR_NOUNWIND);
  ConvertParameterAttribute::apply(call, slots);
  code::queue(record, call);
  return call;
}

// A structure or union: the list pointer is the argument's address, then moves past the
// argument's words.
Value *fetchAggregate(AnalysisData &record, Value *list, a_type_ptr type) {
  LLVMContext &context = frame::context();
  Type *i8 = Type::getInt8Ty(context);
  Type *i8p = Type::getInt8PtrTy(context);
  Type *i32 = Type::getInt32Ty(context);
  Value *slot = frame::castValue(record, list, PointerType::get(i8p, 0), false, false);
  auto *argument = cast<Instruction>(code::queue(record, new LoadInst(i8p, slot, "tmp", false, Align(4))));
  a_type_ptr plain = code::skip(type);
  uint64_t words = (plain->size + 3) / 4;
  Value *next = code::queue(
      record, GetElementPtrInst::Create(i8, argument, {ConstantInt::get(i32, words * 4)}, "tmp"));
  code::queue(record, new StoreInst(next, slot, false, Align(4)));
  return frame::castValue(record, argument, PointerType::get(frame::convertType(type), 0), false, false);
}

} // namespace

Value *ConvertOperation::convertVariableArgument(AnalysisData &record, an_expr_operator_kind op) {
  switch (op) {
  case eok_va_start:
  case eok_builtin_va_start:
    return callIntrinsic(record, "llvm.va_start", {listAddress(record, 0)});
  case eok_va_end:
    return callIntrinsic(record, "llvm.va_end", {listAddress(record, 0)});
  case eok_va_copy:
    return callIntrinsic(record, "llvm.va_copy", {listAddress(record, 0), listAddress(record, 1)});
  case eok_va_arg: {
    Value *list = listAddress(record, 0);
    a_type_ptr type = record.node->type;
    if (code::isStructOrUnion(type))
      return fetchAggregate(record, list, type);
    return code::queue(record, new VAArgInst(list, frame::convertType(type), "tmp"));
  }
  default:
    code::fail("convertVariableArgument: not a variable-argument operation");
  }
}

} // namespace llvm
