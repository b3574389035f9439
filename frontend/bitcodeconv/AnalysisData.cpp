/*
 * Creates, copies and destroys the record of one expression node. A new record gets one start
 * block and takes the rest from its arguments or from default values. A copy has lists of its own,
 * but shares the IL nodes, IR values, blocks and parent records they point to. Queued operations
 * are the exception: a record owns them, so copying clones them and destruction deletes them.
 */
#include "bitcodeconv/AnalysisData.h"

namespace llvm {

// The start block heads both block lists, so neither is empty on a new record. The parent pointers
// are borrowed and may be null, as in softwareTraceExit.
AnalysisData::AnalysisData(BasicBlock *startBlock, OperandList<Value *> *parentOperandValues,
                           an_expr_node_ptr outerNode, an_expr_node_ptr parentNode,
                           an_expr_node_ptr node, a_source_position statementPosition,
                           int operandIndex, bool valueNeeded, bool addressOnly,
                           AnalysisData *parentAnalysis)
    : outerNode(outerNode), parentNode(parentNode), node(node),
      parentOperandValues(parentOperandValues), statementPosition(statementPosition),
      operandIndex(operandIndex), valueNeeded(valueNeeded), addressOnly(addressOnly),
      parentAnalysis(parentAnalysis) {
  blocks.push_back(startBlock);
  currentBlocks.push_back(startBlock);
}

// A member added to the class must be listed here as well; left out, it would silently get its
// default in each copy.
AnalysisData::AnalysisData(const AnalysisData &other)
    : outerNode(other.outerNode), parentNode(other.parentNode), node(other.node),
      parentOperandValues(other.parentOperandValues), operandValues(other.operandValues),
      createdInstructions(other.createdInstructions),
      pendingBlockInstructions(other.pendingBlockInstructions), blocks(other.blocks),
      currentBlocks(other.currentBlocks), volatileAccess(other.volatileAccess),
      operandVolatile(other.operandVolatile), evenaccess(other.evenaccess),
      operandEvenaccess(other.operandEvenaccess), packValue(other.packValue),
      operandPackValues(other.operandPackValues), variable(other.variable),
      operandVariables(other.operandVariables), traceTagVariable(other.traceTagVariable),
      operandTraceTagVariables(other.operandTraceTagVariables),
      valueUsedLater(other.valueUsedLater), statementPosition(other.statementPosition),
      operandIndex(other.operandIndex), valueNeeded(other.valueNeeded),
      addressOnly(other.addressOnly), unalignedAccess(other.unalignedAccess),
      operandUnalignedAccess(other.operandUnalignedAccess),
      parentAnalysis(other.parentAnalysis), tbaaBaseType(other.tbaaBaseType),
      tbaaOffset(other.tbaaOffset), tbaaPathClosed(other.tbaaPathClosed), intrinsicAsked(other.intrinsicAsked),
      intrinsicCallee(other.intrinsicCallee) {
  // Queued operations are owned: the copy gets copies of its own.
  for (AnalysisData *queued : other.deferredOperations)
    deferredOperations.push_back(new AnalysisData(*queued));
}

// Works down through nested queues, since each deleted record frees its own. Whoever takes an
// entry off the list must delete it.
AnalysisData::~AnalysisData() {
  for (AnalysisData *queued : deferredOperations)
    delete queued;
}

} // namespace llvm
