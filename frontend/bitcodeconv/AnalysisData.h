// The record that the expression conversion keeps for every expression node: the values of
// the node's converted operands, its detached instructions and blocks, what it knows of the
// lvalue it designates, the queue of postfix operations deferred to the next sequence point
// and the struct path of type-based alias tags.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include <llvm/ADT/SmallVector.h>

#include "il.h"

namespace llvm {
class BasicBlock;
class Instruction;
class Value;

class AnalysisData {
public:
  using InstructionList = std::list<Instruction *>;
  // A record is made for every expression node: its per-operand lists and blocks are held
  // inline up to the sizes most nodes need.
  template <typename T> using OperandList = SmallVector<T, 2>;
  using BlockList = SmallVector<BasicBlock *, 2>;

  AnalysisData(BasicBlock *startBlock, OperandList<Value *> *parentOperandValues,
               an_expr_node_ptr outerNode, an_expr_node_ptr parentNode, an_expr_node_ptr node,
               a_source_position statementPosition, int operandIndex, bool valueNeeded,
               bool addressOnly, AnalysisData *parentAnalysis);
  // Copies every member; the lists are the copy's own. Used for queued postfix operations.
  AnalysisData(const AnalysisData &other);
  AnalysisData &operator=(const AnalysisData &) = delete;
  // Frees the queued copies it still owns, never the IL, IR values, blocks or instructions.
  virtual ~AnalysisData();

  an_expr_node_ptr outerNode;
  an_expr_node_ptr parentNode;
  an_expr_node_ptr node;
  OperandList<Value *> *parentOperandValues;
  OperandList<Value *> operandValues;
  InstructionList createdInstructions;
  std::list<InstructionList> pendingBlockInstructions;
  BlockList blocks;
  BlockList currentBlocks;
  uint8_t volatileAccess = 0;
  OperandList<uint8_t> operandVolatile;
  uint8_t evenaccess = 0;
  OperandList<uint8_t> operandEvenaccess;
  int packValue = 0;
  OperandList<int> operandPackValues;
  a_variable_ptr variable = nullptr;
  OperandList<a_variable_ptr> operandVariables;
  a_variable_ptr traceTagVariable = nullptr;
  OperandList<a_variable_ptr> operandTraceTagVariables;
  std::list<AnalysisData *> deferredOperations;
  uint8_t valueUsedLater = 0;
  a_source_position statementPosition;
  int operandIndex;
  uint8_t valueNeeded;
  uint8_t addressOnly;
  int unalignedAccess = 0;
  OperandList<int> operandUnalignedAccess;
  AnalysisData *parentAnalysis;
  a_type_ptr tbaaBaseType = nullptr;
  uint64_t tbaaOffset = 0;
  uint8_t tbaaPathClosed = 0;
  // A direct call: whether the family's intrinsic lowering was asked, and the IR function
  // it gave (null: an ordinary call).
  bool intrinsicAsked = false;
  class Function *intrinsicCallee = nullptr;
};

} // namespace llvm
