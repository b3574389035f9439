// Base of the per-kind converters: an IL utility object and the conversion context handed
// down by the statement converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

#include <llvm/ADT/SmallVector.h>

#include "bitcodeconv/KdxUtil.h"

namespace llvm {

class AnalysisData; // the expression analysis record, kept by the expression conversion
class BasicBlock;
class Instruction;
class Value;
class Context;

class ConvertNodeBase {
public:
  using InstructionList = std::list<Instruction *>;

  virtual ~ConvertNodeBase() = default;
  virtual void setState(Context *state) { state_ = state; }
  Context *getState() const { return state_; }

  // Appends an instruction created detached to the record's created instructions. Defined
  // with the analysis record.
  static void queueCreatedInstruction(AnalysisData *record, Instruction *instruction);

  // The accessors of the analysis record: each checks the record and the index first (a
  // failed check is an internal error).
  static void pushOperandValue(AnalysisData *record, Value *value);
  static SmallVectorImpl<Value *> &getOperandValues(AnalysisData *record);
  static Value *getOperandValue(AnalysisData *record, size_t n);
  static InstructionList copyCreatedInstructions(AnalysisData *record);
  static void moveCreatedInstructions(AnalysisData *child, AnalysisData *parent);
  static void addPendingBlock(AnalysisData *record, const InstructionList &instructions);
  static bool hasBlock(AnalysisData *record, size_t n);
  static void addBlock(AnalysisData *record, BasicBlock *block);
  static BasicBlock *getBlock(AnalysisData *record, size_t n);
  static BasicBlock *getCurrentBlock(AnalysisData *record, size_t n);
  static void setCurrentBlock(AnalysisData *record, BasicBlock *block, size_t n);
  static void clearBlocks(AnalysisData *record);
  // Each pending list goes to the end of its current block (from the first on); then one
  // block must be left.
  static void emitPendingBlocks(AnalysisData *record);
  static uint8_t getVolatileAccess(AnalysisData *record);
  static void setVolatileAccess(AnalysisData *record, uint8_t value);
  static uint8_t getOperandVolatile(AnalysisData *record, size_t n);
  static void pushVolatileToParent(AnalysisData *child, AnalysisData *parent);
  static uint8_t getEvenaccess(AnalysisData *record);
  static void setEvenaccess(AnalysisData *record, uint8_t value);
  static uint8_t getOperandEvenaccess(AnalysisData *record, size_t n);
  static void pushEvenaccessToParent(AnalysisData *child, AnalysisData *parent);
  static int getPackValue(AnalysisData *record);
  static void setPackValue(AnalysisData *record, int value);
  static int getOperandPackValue(AnalysisData *record, size_t n);
  static void setOperandPackValue(AnalysisData *record, size_t n, int value);
  static void pushPackValueToParent(AnalysisData *child, AnalysisData *parent);
  // The node's pack value from the operand that designates its object.
  static void selectPackValue(AnalysisData *record);
  static a_variable *getVariable(AnalysisData *record);
  static void setVariable(AnalysisData *record, a_variable *variable);
  static a_variable *getOperandVariable(AnalysisData *record, size_t n);
  static void setOperandVariable(AnalysisData *record, size_t n, a_variable *variable);
  static void pushVariableToParent(AnalysisData *child, AnalysisData *parent);
  static void selectVariable(AnalysisData *record);
  // Software trace only.
  static a_variable *getTraceTagVariable(AnalysisData *record);
  static a_variable *getOperandTraceTagVariable(AnalysisData *record, size_t n);
  static void setOperandTraceTagVariable(AnalysisData *record, size_t n, a_variable *variable);
  static a_variable *firstOperandTraceTagVariable(AnalysisData *record);
  static void clearOperandTraceTagVariables(AnalysisData *record);
  static AnalysisData *cloneAnalysis(AnalysisData *record);
  static void queueDeferred(AnalysisData *record, AnalysisData *deferred);
  // The child's queued operations go to the parent, which owns them from then on.
  static void appendDeferredTo(AnalysisData *child, AnalysisData *parent);
  // The first queued operation, taken off the queue (null when there is none).
  static AnalysisData *popDeferred(AnalysisData *record);
  static void setValueUsedLater(AnalysisData *record, uint8_t value);
  static uint8_t getValueUsedLater(AnalysisData *record);
  static int getUnalignedAccess(AnalysisData *record);
  static void setUnalignedAccess(AnalysisData *record, int value);
  static int getOperandUnalignedAccess(AnalysisData *record, size_t n);
  static void pushUnalignedToParent(AnalysisData *child, AnalysisData *parent);
  // The struct path of the operand that gives the node's object: operand 1 of a comma,
  // operand 0 of any other node.
  static void inheritTbaaPath(AnalysisData *child, AnalysisData *current);
  // After operand n was loaded: its pack value, variable and trace tags and the record's
  // struct path are forgotten.
  static void clearOperand(AnalysisData *record, size_t n);

protected:
  KdxDataAnalysisUtil util_;
  Context *state_ = nullptr;
};

// A global variable's initial value and linkage.
class ConvertInit : public ConvertNodeBase {
public:
  class Constant *convertInitializer(a_variable *variable);
  static class Constant *makeIntegerConstant(class Type *type, int64_t value, bool is_signed);
};

class ConvertLinkageTypes {
public:
  virtual ~ConvertLinkageTypes() = default;
  // True for internal linkage (static), false for external.
  static bool isInternal(a_variable *variable);
};

} // namespace llvm
