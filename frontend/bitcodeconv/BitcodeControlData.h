// The module under construction: the LLVM module with its side table, the frame of the
// function being built (entry block, alloca point, return blocks, temporaries) and the
// writing of the bitcode file. One instance per conversion, reached through theModule().
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <llvm/IR/IRBuilder.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include "lib/Bitcode/ModuleSideTable.h"

struct a_routine;

namespace llvm {

class DebugInfoData;
class FrontMetadata;
class IntrinsicFunction;
struct FunctionConversionInfo;
struct VariableConversionInfo;

class BitcodeControlData {
public:
  BitcodeControlData();
  virtual ~BitcodeControlData();

  void resetAllocaPoint() { allocaPoint_ = nullptr; }
  void createModule();
  void setDataLayout();
  // Writes the module to `file_name` (temporary name, renamed on success) and deletes it.
  void writeBitcode(const char *file_name);
  void releaseModule();

  Module *getModule() const { return module_.get(); }
  LLVMContext &getContext() { return context_; }
  bitcode::ModuleSideTable &sideTable() { return side_; }
  FrontMetadata *frontMetadata() const { return metadata_.get(); }
  // The family's intrinsic lowering (null for a family that has none yet).
  IntrinsicFunction *intrinsics() const { return intrinsics_.get(); }
  // The data-layout string written to the file (LLVM 14 holds a parseable variant).
  const std::string &dataLayoutText() const { return side_.dataLayout; }
  // Registers a named type; true when the name was already taken (the first keeps it).
  bool addTypeName(const std::string &name, Type *type);

  // Functions and blocks.
  void beginFunction(FunctionConversionInfo *info, std::vector<VariableConversionInfo> *locals);
  Instruction *finishFunction();
  BasicBlock *getReturnBlock() const { return returnBlock_; }
  BasicBlock *getMultiReturnBlock() const { return multiReturnBlock_; }
  Instruction *enterBlock(BasicBlock *block);
  void appendBlock(BasicBlock *block);
  Function *currentFunction() const { return currentFunction_; }
  IRBuilder<> &builder() { return builder_; }
  int returnCount() const { return returnCount_; }
  void setReturnCount(int count) { returnCount_ = count; }
  void countReturn() { ++returnCount_; }

  // Stack slots.
  AllocaInst *createAlloca(Type *type);
  AllocaInst *getReusableTemp(Type *type, bool force_shared);
  void releaseReusableTemp(AllocaInst *slot);
  void clearReusableTemps() { reusableTemps_.clear(); }

  // Inserts detached instructions at the builder's position, in order.
  void flushPendingInstructions(std::vector<Instruction *> instructions);

  // Per-routine flags set by the pragma records.
  bool hookRequested = false;
  bool hookArgumentGiven = false;
  unsigned hookArgument = 0;
  bool inlineAsmRoutine = false;
  bool writeOnlyRoutine = false;
  void clearRoutineFlags();

  // Global names the way the file wants them unique (name, then a counter).
  std::string uniqueGlobalName(const std::string &name);

private:
  // The context is on the heap: a written unit hands it, with its module, to the end of the
  // process (writeBitcode).
  std::unique_ptr<LLVMContext> ownedContext_;
  LLVMContext &context_;
  std::unique_ptr<Module> module_;
  bitcode::ModuleSideTable side_;
  std::unique_ptr<DebugInfoData> debugInfo_; // null when the module gets no debug information
  std::unique_ptr<FrontMetadata> metadata_;  // type-based alias metadata, with add_tbaa_metadata
  std::unique_ptr<IntrinsicFunction> intrinsics_;
  IRBuilder<> builder_;
  BasicBlock *returnBlock_ = nullptr;
  BasicBlock *multiReturnBlock_ = nullptr;
  Instruction *allocaPoint_ = nullptr;
  int returnCount_ = 0;
  std::map<Type *, AllocaInst *> reusableTemps_;
  Function *currentFunction_ = nullptr;
  Function *previousFunction_ = nullptr;
  // VT interrupt hooks: the declared routines _ENTER_ISR and _LEAVE_ISR, found on demand.
  a_routine *entryHookRoutine_ = nullptr;
  a_routine *exitHookRoutine_ = nullptr;
  Function *hookFunction(bool entry);
};

// The module of the running conversion (installed by the routine walk).
BitcodeControlData *theModule();
void setTheModule(BitcodeControlData *module);

} // namespace llvm
