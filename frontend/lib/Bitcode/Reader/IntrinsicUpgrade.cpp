// The dialect's memory intrinsics in their LLVM 14 forms, as LLVM's own upgrade of old
// bitcode makes them: llvm.memcpy.i32(i8*, i8*, i32, i32 align, i1 volatile) becomes
// llvm.memcpy.p0i8.p0i8.i32(i8*, i8*, i32, i1) with the alignment as parameter attributes;
// llvm.abs(iN) becomes llvm.abs.iN(iN, i1 false), whose minimum stays itself as in C.
#include "lib/Bitcode/Reader/BitcodeReader.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/IntrinsicInst.h>
#include <llvm/IR/Intrinsics.h>
#include <llvm/IR/Module.h>

#include <vector>

using namespace llvm;

namespace bitcode {
namespace {

// The memory intrinsic a dialect name stands for: the base name followed by the length
// type ("llvm.memset.i16"), never LLVM 14's own mangled names.
Intrinsic::ID dialectMemoryIntrinsic(const Function &function) {
  StringRef name = function.getName();
  for (auto [base, id] : {std::pair<StringRef, Intrinsic::ID>{"llvm.memcpy.", Intrinsic::memcpy},
                          {"llvm.memmove.", Intrinsic::memmove},
                          {"llvm.memset.", Intrinsic::memset}}) {
    if (!name.startswith(base))
      continue;
    StringRef length = name.drop_front(base.size());
    return length == "i16" || length == "i32" || length == "i64" ? id : Intrinsic::not_intrinsic;
  }
  return Intrinsic::not_intrinsic;
}

// An alignment operand LLVM can carry as an attribute: 0 (none) or a power of two.
bool isAlignment(const Value *operand) {
  auto *constant = dyn_cast<ConstantInt>(operand);
  if (constant == nullptr || constant->getValue().getActiveBits() > 30)
    return false;
  uint64_t value = constant->getZExtValue();
  return value == 0 || isPowerOf2_64(value);
}

// (destination, source or value, length, alignment, volatile) with the dialect's types.
bool hasDialectOperands(const CallInst &call, Intrinsic::ID id) {
  if (call.arg_size() != 5)
    return false;
  Type *destination = call.getArgOperand(0)->getType();
  Type *second = call.getArgOperand(1)->getType();
  return destination->isPointerTy() &&
         (id == Intrinsic::memset ? second->isIntegerTy(8) : second->isPointerTy()) &&
         call.getArgOperand(2)->getType()->isIntegerTy() && isAlignment(call.getArgOperand(3)) &&
         call.getArgOperand(4)->getType()->isIntegerTy(1);
}

void upgradeCalls(Module &module, Function &old, Intrinsic::ID id, PrintNotes &notes) {
  std::vector<CallInst *> calls;
  for (User *user : old.users()) {
    auto *call = dyn_cast<CallInst>(user);
    if (call == nullptr || call->getCalledOperand() != &old || !hasDialectOperands(*call, id))
      return; // a use LLVM's form cannot take: left as it is
    calls.push_back(call);
  }
  for (CallInst *call : calls) {
    Value *destination = call->getArgOperand(0);
    Value *second = call->getArgOperand(1);
    Value *length = call->getArgOperand(2);
    std::vector<Type *> overloads{destination->getType()};
    if (id != Intrinsic::memset)
      overloads.push_back(second->getType());
    overloads.push_back(length->getType());
    Function *upgraded = Intrinsic::getDeclaration(&module, id, overloads);
    auto *replacement = CallInst::Create(upgraded, {destination, second, length, call->getArgOperand(4)}, "", call);
    replacement->setDebugLoc(call->getDebugLoc());
    MaybeAlign alignment(cast<ConstantInt>(call->getArgOperand(3))->getZExtValue());
    auto *memory = cast<MemIntrinsic>(replacement);
    memory->setDestAlignment(alignment);
    if (auto *transfer = dyn_cast<MemTransferInst>(memory))
      transfer->setSourceAlignment(alignment);
    auto words = notes.attributes.find(call);
    if (words != notes.attributes.end()) {
      notes.attributes[replacement] = words->second;
      notes.attributes.erase(call);
    }
    call->eraseFromParent();
  }
  notes.attributes.erase(&old);
  notes.linkageCodes.erase(&old);
  old.eraseFromParent();
}

// The dialect's integer absolute value: "llvm.abs" of one integer operand.
bool isDialectAbs(const Function &function) {
  FunctionType *type = function.getFunctionType();
  return function.getName() == "llvm.abs" && type->getNumParams() == 1 && type->getReturnType()->isIntegerTy() &&
         type->getParamType(0) == type->getReturnType() && !type->isVarArg();
}

void upgradeAbs(Module &module, Function &old, PrintNotes &notes) {
  std::vector<CallInst *> calls;
  for (User *user : old.users()) {
    auto *call = dyn_cast<CallInst>(user);
    if (call == nullptr || call->getCalledOperand() != &old || call->arg_size() != 1)
      return; // a use LLVM's form cannot take: left as it is
    calls.push_back(call);
  }
  Function *upgraded = Intrinsic::getDeclaration(&module, Intrinsic::abs, {old.getReturnType()});
  for (CallInst *call : calls) {
    auto *replacement = CallInst::Create(
        upgraded, {call->getArgOperand(0), ConstantInt::getFalse(module.getContext())}, "", call);
    replacement->takeName(call);
    replacement->setDebugLoc(call->getDebugLoc());
    call->replaceAllUsesWith(replacement);
    auto words = notes.attributes.find(call);
    if (words != notes.attributes.end()) {
      notes.attributes[replacement] = words->second;
      notes.attributes.erase(call);
    }
    call->eraseFromParent();
  }
  notes.attributes.erase(&old);
  notes.linkageCodes.erase(&old);
  old.eraseFromParent();
}

} // namespace

void upgradeIntrinsics(Module &module, PrintNotes &notes) {
  std::vector<std::pair<Function *, Intrinsic::ID>> dialect;
  for (Function &function : module)
    if (function.isDeclaration())
      if (Intrinsic::ID id = dialectMemoryIntrinsic(function))
        dialect.emplace_back(&function, id);
  for (auto [function, id] : dialect)
    upgradeCalls(module, *function, id, notes);
  if (Function *abs = module.getFunction("llvm.abs"))
    if (abs->isDeclaration() && isDialectAbs(*abs))
      upgradeAbs(module, *abs, notes);
}

} // namespace bitcode
