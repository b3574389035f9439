// The checked accessors of the expression analysis record.
#include "bitcodeconv/ConvertNodeBase.h"

#include <llvm/IR/BasicBlock.h>

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/SoftwareTrace.h"
#include "fe_options.h"
#include "target.h"

namespace llvm {

namespace {

// Gives the accessors below a reference, so a null record stops at the check before a field is
// read. Methods that take a child and a parent check both before they change either.
AnalysisData &checked(AnalysisData *record) {
  CONV_CHECK(record != nullptr, "解析データがNULL");
  return *record;
}

// An element of one of the per-operand lists.
template <typename List> typename List::reference element(List &list, size_t n) {
  // The bound is strict, so an empty list refuses index 0 as well. The result is a reference into
  // the list, which lets the setters assign through it.
  CONV_CHECK(n < list.size(), "指定要素数が大きすぎます");
  return list[n];
}

template <typename List> typename List::reference blockElement(List &list, size_t n) {
  CONV_CHECK(n < list.size(), "指定要素がオーバー");
  return list[n];
}

// Several callers drop the returned pointer and call this only for its check, so that the trace
// tag lists are not touched while no trace is active.
SoftwareTrace *requireTrace() {
  SoftwareTrace *trace = theSoftwareTrace();
  CONV_CHECK(trace != nullptr, "ソフトウェアトレース以外では使用不可");
  return trace;
}

an_expr_operator_kind operatorOfRecord(AnalysisData &record) {
  CONV_CHECK(record.node != nullptr, "exprがNULL");
  // A leaf node yields eok_none, which matches neither the comma test nor the operator list below.
  // selectPackValue then keeps the pack value and selectVariable takes operand 0.
  if (record.node->kind != enk_operation)
    return eok_none;
  return record.node->variant.operation.kind;
}

// The operators whose object is their operand 0 (a comma's is its operand 1). A bit-field
// value that a store or an increment writes is taken as an address too.
bool takesPackValueFromOperand(an_expr_operator_kind op) {
  switch (op) {
  case eok_indirect:
  case eok_cast:
  case eok_lvalue_cast:
  case eok_address_of_temp:
  case eok_padd:
  case eok_psubtract:
  case eok_subscript_add:
  case eok_struct_assign:
  case eok_indirect_struct_assign:
  case eok_subscript:
  case eok_points_to_field:
  case eok_dot_field:
  case eok_bit_field:
  case eok_dot_bit_field:
  case eok_points_to_bit_field:
    return true;
  default:
    return false;
  }
}

} // namespace

// Values are found again by position, so they have to be pushed in operand order.
void ConvertNodeBase::pushOperandValue(AnalysisData *record, Value *value) {
  checked(record).operandValues.push_back(value);
}

// This is the record's own list, not a copy: changes through it are seen by getOperandValue, and a
// push that makes the list grow invalidates references to its elements.
SmallVectorImpl<Value *> &ConvertNodeBase::getOperandValues(AnalysisData *record) {
  return checked(record).operandValues;
}

Value *ConvertNodeBase::getOperandValue(AnalysisData *record, size_t n) {
  AnalysisData &r = checked(record);
  // The two checks tell an index well past the end from the one just after the last value. With
  // two values, n = 3 fails here and n = 2 fails on the next line.
  CONV_CHECK(n <= r.operandValues.size(), "指定要素がオーバー");
  CONV_CHECK(n != r.operandValues.size(), "見つからなかった");
  return r.operandValues[n];
}

// Returned by value: the record keeps its own list, and later additions to one do not show in the
// other.
ConvertNodeBase::InstructionList ConvertNodeBase::copyCreatedInstructions(AnalysisData *record) {
  return checked(record).createdInstructions;
}

void ConvertNodeBase::moveCreatedInstructions(AnalysisData *child, AnalysisData *parent) {
  AnalysisData &from = checked(child);
  AnalysisData &to = checked(parent);
  // splice relinks the list nodes behind the parent's own instructions and leaves the child's list
  // empty, so no instruction is held by both records. The two records must differ, since a list
  // cannot be spliced into itself.
  to.createdInstructions.splice(to.createdInstructions.end(), from.createdInstructions);
}

void ConvertNodeBase::addPendingBlock(AnalysisData *record, const InstructionList &instructions) {
  AnalysisData &r = checked(record);
  r.pendingBlockInstructions.push_back(instructions);
  // The lists are compared by content, so a copy from copyCreatedInstructions also counts as the
  // record's own list. Clearing it keeps the same instructions from being inserted twice. The push
  // above comes first because the argument may be the very list that is cleared.
  if (instructions == r.createdInstructions)
    r.createdInstructions.clear();
}

// Lets a caller probe for a block without running into the failing check of getBlock.
bool ConvertNodeBase::hasBlock(AnalysisData *record, size_t n) { return n < checked(record).blocks.size(); }

void ConvertNodeBase::addBlock(AnalysisData *record, BasicBlock *block) {
  AnalysisData &r = checked(record);
  // Both lists start with the same block and stay equally long. setCurrentBlock may later replace
  // the entry in currentBlocks, while blocks keeps the one first added.
  r.blocks.push_back(block);
  r.currentBlocks.push_back(block);
}

BasicBlock *ConvertNodeBase::getBlock(AnalysisData *record, size_t n) {
  return blockElement(checked(record).blocks, n);
}

BasicBlock *ConvertNodeBase::getCurrentBlock(AnalysisData *record, size_t n) {
  return blockElement(checked(record).currentBlocks, n);
}

void ConvertNodeBase::setCurrentBlock(AnalysisData *record, BasicBlock *block, size_t n) {
  blockElement(checked(record).currentBlocks, n) = block;
}

void ConvertNodeBase::clearBlocks(AnalysisData *record) {
  AnalysisData &r = checked(record);
  r.blocks.clear();
  r.currentBlocks.clear();
}

void ConvertNodeBase::emitPendingBlocks(AnalysisData *record) {
  AnalysisData &r = checked(record);
  // With two pending lists and three blocks, the first list goes into current block 0 and the
  // second into current block 1, and block 2 remains. There must thus be one block more than there
  // are pending lists.
  while (!r.pendingBlockInstructions.empty()) {
    CONV_CHECK(!r.currentBlocks.empty() && r.currentBlocks.front() != nullptr, "挿入するブロックがない");
    frame::insertAtEnd(r.currentBlocks.front(), r.pendingBlockInstructions.front());
    CONV_CHECK(!r.blocks.empty(), "挿入するブロックがない");
    // Both lists lose their front together, so that front() is the next block in each and the
    // indices still correspond.
    r.blocks.erase(r.blocks.begin());
    r.currentBlocks.erase(r.currentBlocks.begin());
    r.pendingBlockInstructions.pop_front();
  }
  // This also holds when nothing was pending: the record must then have exactly one block.
  CONV_CHECK(r.blocks.size() == 1 && r.currentBlocks.size() == 1, "未処理のブロック数が不正");
}

uint8_t ConvertNodeBase::getVolatileAccess(AnalysisData *record) { return checked(record).volatileAccess; }
void ConvertNodeBase::setVolatileAccess(AnalysisData *record, uint8_t value) { checked(record).volatileAccess = value; }
uint8_t ConvertNodeBase::getOperandVolatile(AnalysisData *record, size_t n) {
  return element(checked(record).operandVolatile, n);
}
void ConvertNodeBase::pushVolatileToParent(AnalysisData *child, AnalysisData *parent) {
  uint8_t value = checked(child).volatileAccess;
  // Appends one entry per call, so children have to be pushed in operand order for
  // getOperandVolatile to find them by operand number. The other push methods work the same way.
  checked(parent).operandVolatile.push_back(value);
}

uint8_t ConvertNodeBase::getEvenaccess(AnalysisData *record) { return checked(record).evenaccess; }
void ConvertNodeBase::setEvenaccess(AnalysisData *record, uint8_t value) { checked(record).evenaccess = value; }
uint8_t ConvertNodeBase::getOperandEvenaccess(AnalysisData *record, size_t n) {
  return element(checked(record).operandEvenaccess, n);
}
void ConvertNodeBase::pushEvenaccessToParent(AnalysisData *child, AnalysisData *parent) {
  uint8_t value = checked(child).evenaccess;
  checked(parent).operandEvenaccess.push_back(value);
}

int ConvertNodeBase::getPackValue(AnalysisData *record) { return checked(record).packValue; }
void ConvertNodeBase::setPackValue(AnalysisData *record, int value) { checked(record).packValue = value; }
int ConvertNodeBase::getOperandPackValue(AnalysisData *record, size_t n) {
  return element(checked(record).operandPackValues, n);
}
void ConvertNodeBase::setOperandPackValue(AnalysisData *record, size_t n, int value) {
  // Replaces an entry that a push has already made; it does not extend the list.
  element(checked(record).operandPackValues, n) = value;
}
void ConvertNodeBase::pushPackValueToParent(AnalysisData *child, AnalysisData *parent) {
  int value = checked(child).packValue;
  checked(parent).operandPackValues.push_back(value);
}

void ConvertNodeBase::selectPackValue(AnalysisData *record) {
  AnalysisData &r = checked(record);
  an_expr_operator_kind op = operatorOfRecord(r);
  // Operators outside both cases, such as eok_add, leave the pack value as it was set before.
  if (op == eok_comma)
    r.packValue = getOperandPackValue(record, 1);
  else if (takesPackValueFromOperand(op))
    r.packValue = getOperandPackValue(record, 0);
}

a_variable *ConvertNodeBase::getVariable(AnalysisData *record) { return checked(record).variable; }

void ConvertNodeBase::setVariable(AnalysisData *record, a_variable *variable) {
  AnalysisData &r = checked(record);
  r.variable = variable;
  SoftwareTrace *trace = theSoftwareTrace();
  if (trace == nullptr)
    return;
  CONV_CHECK(target_family == tf_qk500, "QKCC以外では使用不可");
  // When one of these tests fails, traceTagVariable keeps its earlier value; it is not reset to
  // null.
  if (variable == nullptr || !SoftwareTrace::isTracedVariable(variable) ||
      trace->tagOf(SoftwareTrace::Read, variable) == -1)
    return;
  // A variable that has a read tag must have a write tag too, since the same trace tag variable
  // may serve either kind of access.
  CONV_CHECK(trace->tagOf(SoftwareTrace::Write, variable) != -1, "write_tagの設定漏れ");
  r.traceTagVariable = variable;
}

a_variable *ConvertNodeBase::getOperandVariable(AnalysisData *record, size_t n) {
  return element(checked(record).operandVariables, n);
}
void ConvertNodeBase::setOperandVariable(AnalysisData *record, size_t n, a_variable *variable) {
  element(checked(record).operandVariables, n) = variable;
}

void ConvertNodeBase::pushVariableToParent(AnalysisData *child, AnalysisData *parent) {
  AnalysisData &from = checked(child);
  AnalysisData &to = checked(parent);
  to.operandVariables.push_back(from.variable);
  // The trace list grows only while a trace is active. Its indices match those of operandVariables
  // only if that was so for every push.
  if (theSoftwareTrace() != nullptr)
    to.operandTraceTagVariables.push_back(from.traceTagVariable);
}

void ConvertNodeBase::selectVariable(AnalysisData *record) {
  AnalysisData &r = checked(record);
  bool comma = operatorOfRecord(r) == eok_comma;
  // The operand entry must exist, so a comma needs two pushed variables and any other node at
  // least one.
  r.variable = getOperandVariable(record, comma ? 1 : 0);
  if (theSoftwareTrace() == nullptr)
    return;
  // Apart from the comma, the first operand that has a tag variable wins, so one that came in
  // through operand 1 is found even if operand 0 has none.
  r.traceTagVariable = comma ? getOperandTraceTagVariable(record, 1) : firstOperandTraceTagVariable(record);
}

a_variable *ConvertNodeBase::getTraceTagVariable(AnalysisData *record) {
  AnalysisData &r = checked(record);
  requireTrace();
  return r.traceTagVariable;
}

a_variable *ConvertNodeBase::getOperandTraceTagVariable(AnalysisData *record, size_t n) {
  AnalysisData &r = checked(record);
  requireTrace();
  return element(r.operandTraceTagVariables, n);
}

void ConvertNodeBase::setOperandTraceTagVariable(AnalysisData *record, size_t n, a_variable *variable) {
  AnalysisData &r = checked(record);
  requireTrace();
  element(r.operandTraceTagVariables, n) = variable;
}

a_variable *ConvertNodeBase::firstOperandTraceTagVariable(AnalysisData *record) {
  AnalysisData &r = checked(record);
  requireTrace();
  for (a_variable *variable : r.operandTraceTagVariables)
    if (variable != nullptr)
      return variable;
  return nullptr;
}

void ConvertNodeBase::clearOperandTraceTagVariables(AnalysisData *record) {
  AnalysisData &r = checked(record);
  requireTrace();
  // The entries are set to null but stay in the list, so operand indices remain valid for
  // setOperandTraceTagVariable.
  for (a_variable *&variable : r.operandTraceTagVariables)
    variable = nullptr;
}

// The caller owns the new record.
AnalysisData *ConvertNodeBase::cloneAnalysis(AnalysisData *record) { return new AnalysisData(checked(record)); }

void ConvertNodeBase::queueDeferred(AnalysisData *record, AnalysisData *deferred) {
  checked(record).deferredOperations.push_back(deferred);
}

void ConvertNodeBase::appendDeferredTo(AnalysisData *child, AnalysisData *parent) {
  AnalysisData &from = checked(child);
  AnalysisData &to = checked(parent);
  // The child's queue is empty afterwards, so an operation cannot be popped from both records. The
  // parent's earlier entries stay in front.
  to.deferredOperations.splice(to.deferredOperations.end(), from.deferredOperations);
}

AnalysisData *ConvertNodeBase::popDeferred(AnalysisData *record) {
  AnalysisData &r = checked(record);
  if (r.deferredOperations.empty())
    return nullptr;
  // First in, first out: after queueing A and then B, the calls give A, B and then null. The
  // popped record is not deleted here.
  AnalysisData *first = r.deferredOperations.front();
  r.deferredOperations.pop_front();
  return first;
}

void ConvertNodeBase::setValueUsedLater(AnalysisData *record, uint8_t value) { checked(record).valueUsedLater = value; }
uint8_t ConvertNodeBase::getValueUsedLater(AnalysisData *record) { return checked(record).valueUsedLater; }

int ConvertNodeBase::getUnalignedAccess(AnalysisData *record) { return checked(record).unalignedAccess; }
void ConvertNodeBase::setUnalignedAccess(AnalysisData *record, int value) { checked(record).unalignedAccess = value; }
int ConvertNodeBase::getOperandUnalignedAccess(AnalysisData *record, size_t n) {
  return element(checked(record).operandUnalignedAccess, n);
}
void ConvertNodeBase::pushUnalignedToParent(AnalysisData *child, AnalysisData *parent) {
  int value = checked(child).unalignedAccess;
  checked(parent).operandUnalignedAccess.push_back(value);
}

void ConvertNodeBase::inheritTbaaPath(AnalysisData *child, AnalysisData *current) {
  CONV_CHECK(child != nullptr, "childAnalysisDataがNULL");
  CONV_CHECK(current != nullptr, "currentAnalysisDataがNULL");
  // Under a comma, child 1 passes and child 0 is turned away; under another operator, child 0
  // passes and child 1 is turned away. A child turned away leaves the current path unchanged.
  if ((operatorOfRecord(*current) == eok_comma) != (child->operandIndex == 1))
    return;
  current->tbaaBaseType = child->tbaaBaseType;
  current->tbaaOffset = child->tbaaOffset;
  current->tbaaPathClosed = child->tbaaPathClosed;
}

void ConvertNodeBase::clearOperand(AnalysisData *record, size_t n) {
  AnalysisData &r = checked(record);
  // This check covers the unchecked index into operandVariables below; setOperandPackValue checks
  // its own list.
  CONV_CHECK(n < r.operandVariables.size(), "指定要素数が大きすぎます");
  setOperandPackValue(record, n, 0);
  if (theSoftwareTrace() != nullptr) {
    CONV_CHECK(target_family == tf_qk500, "CC-QK以外では使用不可");
    // Clears the tags of all operands and not just n, because firstOperandTraceTagVariable
    // searches the whole list and would otherwise pick up a stale one.
    clearOperandTraceTagVariables(record);
  }
  r.operandVariables[n] = nullptr;
  if (add_tbaa_metadata) {
    r.tbaaBaseType = nullptr;
    r.tbaaOffset = 0;
    r.tbaaPathClosed = 0;
  }
}

} // namespace llvm
