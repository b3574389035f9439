// Conversion of routine bodies: statements into blocks and branches, expressions into
// IR values, with one analysis record per expression node.
#pragma once

#include <iterator>
#include <list>
#include <map>
#include <string>

#include "bitcodeconv/AnalysisData.h"
#include "il.h"

namespace llvm {
class BasicBlock;
class BranchInst;
class Instruction;
class Type;
class Value;

// One operation node whose operands have been converted: operators, assignments, control
// operators and calls.
class ConvertOperation {
public:
  virtual ~ConvertOperation() = default;
  Value *convertOperation(AnalysisData &record);
  // After an operand of && or ||: when operand 0 decided the result, pushes it.
  bool foldShortCircuit(AnalysisData &record);
  // Carries out one queued postfix increment or decrement.
  void runDeferredOperation(AnalysisData &queued);

private:
  Value *convertUnary(AnalysisData &record, an_expr_operator_kind op);
  Value *convertCast(AnalysisData &record);
  Value *convertBinary(AnalysisData &record, an_expr_operator_kind op);
  Value *convertComparison(AnalysisData &record, an_expr_operator_kind op);
  Value *convertPointerOffset(AnalysisData &record, an_expr_operator_kind op);
  Value *convertSubscript(AnalysisData &record, an_expr_operator_kind op);
  Value *convertPointerDifference(AnalysisData &record);
  Value *convertIndirection(AnalysisData &record);
  Value *convertMemberSelection(AnalysisData &record, an_expr_operator_kind op);
  Value *convertBitFieldSelection(AnalysisData &record, an_expr_operator_kind op);

  Value *convertAssignment(AnalysisData &record);
  Value *convertStructAssignment(AnalysisData &record);
  Value *convertCompoundAssignment(AnalysisData &record, an_expr_operator_kind op);
  Value *convertPointerCompoundAssignment(AnalysisData &record, an_expr_operator_kind op);
  Value *convertPrefixStep(AnalysisData &record, an_expr_operator_kind op);
  Value *convertPostfixStep(AnalysisData &record, an_expr_operator_kind op);
  Value *convertLogicalNot(AnalysisData &record);
  Value *convertLogicalAndOr(AnalysisData &record, an_expr_operator_kind op);
  Value *convertConditional(AnalysisData &record);
  Value *convertComma(AnalysisData &record);
  Value *convertCall(AnalysisData &record);
  Value *convertIntrinsicCall(AnalysisData &record, const std::string &name, class Function *callee);
  Value *convertVariableArgument(AnalysisData &record, an_expr_operator_kind op);

  Value *storedResult(AnalysisData &record, Value *address, const struct CodeAccess &access);
  Value *steppedValue(AnalysisData &record, an_expr_operator_kind op, Value *old,
                      a_type_ptr elementType);

  // Values of postfix operations, kept for their deferred second half.
  std::map<an_expr_node_ptr, Value *> postfixValues;
};

// One expression tree, bottom-up, left to right.
class ConvertExpr {
public:
  Value *convertExpr(AnalysisData &record);
  void convertOperands(AnalysisData &parent);
  void runDeferredOperations(AnalysisData &record);

private:
  Value *convertVariable(AnalysisData &record);
  Value *convertField(AnalysisData &record);
  ConvertOperation operation;
  int depth_ = 0;
};

// The statements of one routine body.
class ConvertStatement {
public:
  BasicBlock *convertStatement(a_statement_ptr statement, BasicBlock *continueBlock,
                               bool newBlock);
  // Converts an expression as the root of its tree; returns its value.
  Value *convertRootExpr(an_expr_node_ptr expr, a_source_position position, bool valueNeeded);

private:
  void dispatch(a_statement_ptr statement);
  void convertIf(a_statement_ptr statement);
  void convertWhile(a_statement_ptr statement);
  void convertDo(a_statement_ptr statement);
  void convertFor(a_statement_ptr statement);
  void convertGoto(a_statement_ptr statement);
  void convertLabel(a_statement_ptr statement);
  void convertReturn(a_statement_ptr statement);
  void convertBlock(a_statement_ptr statement);
  void convertSwitch(a_statement_ptr statement);
  void convertInit(a_statement_ptr statement);
  // `pack`: the packing (1 or 2) of a structure the object lies in, 0 without one.
  void storeEntries(Value *address, a_type_ptr type, a_constant_ptr entry, a_variable_ptr variable,
                    a_source_position position, int pack = 0);
  void storeStringElements(Value *address, a_variable_ptr variable, a_constant_ptr string,
                           a_source_position position);
  Value *entryValue(a_constant_ptr entry, a_type_ptr type, a_source_position position);
  Value *toBool(Value *condition, bool equal);
  BasicBlock *labelBlock(a_label_ptr label);

  ConvertExpr expr_;
  std::map<a_label_ptr, BasicBlock *> labelBlocks;
};

// IL facts the operators read.
namespace code {
[[noreturn]] void fail(const char *text);
a_type_ptr skip(a_type_ptr type);
bool isSignedType(a_type_ptr type);
// Signedness of an expression: a bit-field selection takes the bit field's own flag.
bool isSignedValue(an_expr_node_ptr expr);
an_expr_node_ptr operand(an_expr_node_ptr node, int n);
// A cast the front end inserted, looked through.
an_expr_node_ptr stripImplicit(an_expr_node_ptr e);
an_expr_operator_kind operatorOf(an_expr_node_ptr node);
// GKP: the vector type whose element a subscript of `base` selects (the vector's address
// converted to its element pointer, or the address of a vector variable); null otherwise.
a_type_ptr selectedVector(an_expr_node_ptr base);
// GKP: the vector type whose element the lvalue designates, null otherwise.
a_type_ptr vectorOfElement(an_expr_node_ptr lvalue);
// The vector a selected element's address points into (the element address without its
// last index).
Value *vectorAddressOf(Value *elementAddress);
a_type_ptr pointedTo(a_type_ptr type);
// The structure type of a bit-field selection (134, 135, 136).
a_type_ptr bitFieldStructType(an_expr_node_ptr selection);
bool isStructOrUnion(a_type_ptr type);
bool isLoadable(Type *type);
// A call that returns its structure through a hidden pointer stands for that pointer.
Value *structAddressOf(Value *value);
bool returnsThroughHiddenPointer(a_type_ptr routineType);
Type *targetIntType();
// The loop's unroll request on its back edge: a distinct llvm.loop node that refers to
// itself and holds the count, or the plain enable request when the count is 0.
void setUnrollMetadata(BranchInst *branch, a_statement_ptr statement);
// Assignments, compound assignments, increments and decrements.
bool storesIntoOperand0(an_expr_operator_kind op);
// The variable-argument operations, whose va_list operands are wanted as addresses.
bool takesListAddress(an_expr_operator_kind op, int operand);
// The record's n-th converted operand value; a missing one is an internal error.
Value *nthValue(AnalysisData &record, size_t n);
// Queues an instruction on the record and returns it.
Instruction *queue(AnalysisData &record, Instruction *instruction);
// The n-th element of one of the record's lists; a missing one is an internal error.
template <typename Container> typename Container::reference nth(Container &list, size_t n) {
  if (n >= list.size())
    fail("analysis record: element index out of range");
  return *std::next(list.begin(), static_cast<typename Container::difference_type>(n));
}
} // namespace code

} // namespace llvm
