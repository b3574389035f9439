// Expression trees: operands first, each in its own analysis record, then the operator;
// instructions are made detached and placed when their node is finished.
#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/IntrinsicFunction.h"
#include "bitcodeconv/KdxUtil.h"
#include "bitcodeconv/PragmaInfo.h"
#include "bitcodeconv/PragmaOptions.h"
#include "fe_options.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertCode.h"
#include "types.h"

namespace llvm {

namespace {

bool isControlOperator(an_expr_operator_kind op) {
  return op == eok_not || op == eok_land || op == eok_lor || op == eok_question;
}

int blocksOfControlOperator(an_expr_operator_kind op) {
  switch (op) {
  case eok_not:
  case eok_question:
    return 3;
  case eok_land:
  case eok_lor:
    return 4;
  default:
    return 0;
  }
}

bool runsDeferredBelow(an_expr_operator_kind op) {
  return op == eok_comma || op == eok_land || op == eok_lor || op == eok_question ||
         op == eok_call;
}

// Operator levels of one expression tree the converter walks (a flat chain of n binary
// operators is n levels deep). Each level takes under 1 KB of the front end's 512 MB stack.
constexpr int kMaxConvertDepth = 200000;

} // namespace

Value *ConvertExpr::convertExpr(AnalysisData &record) {
  an_expr_node_ptr node = record.node;
  if (node == nullptr)
    code::fail("convertExpr: no node");
  switch (node->kind) {
  case enk_operation: {
    if (++depth_ > kMaxConvertDepth)
      ConvertCommonFunc::catastrophicErrorAt(1672, record.statementPosition, "200000");
    convertOperands(record);
    --depth_;
    an_expr_operator_kind op = code::operatorOf(node);
    Value *value = operation.convertOperation(record);
    if (record.blocks.size() > 1) {
      if (!isControlOperator(op))
        code::fail("convertExpr: blocks left after an operator");
      ConvertNodeBase::emitPendingBlocks(&record);
    }
    bool outerRuns = record.outerNode != nullptr && runsDeferredBelow(code::operatorOf(record.outerNode));
    bool rootRuns = record.outerNode == nullptr && op != eok_cast;
    if (outerRuns || rootRuns)
      runDeferredOperations(record);
    ConvertNodeBase::selectPackValue(&record);
    // A short-circuit operator folded on its first operand has converted no other.
    if (!record.operandVariables.empty())
      ConvertNodeBase::selectVariable(&record);
    return value;
  }
  case enk_constant: {
    a_constant_ptr constant = node->variant.constant;
    switch (constant->kind) {
    case ck_integer:
    case ck_float:
    case ck_address: {
      Value *value = frame::convertConstant(constant);
      // A variable's address names the accessed object; a byte inside a packed struct or
      // union is accessed with that aggregate's packing.
      if (constant->kind == ck_address && constant->variant.address.kind == abk_variable) {
        a_variable_ptr variable = constant->variant.address.entity.variable;
        ConvertNodeBase::setVariable(&record, variable);
        long offset = constant->variant.address.offset;
        if (a_type_ptr packed = KdxDataAnalysisUtil::packedAggregateAt(variable->type, offset))
          ConvertNodeBase::setPackValue(&record, packed->variant.class_struct_union.pack_alignment);
      }
      // The node's type may differ from the constant's own (an array's address taken as
      // its first element's); routines stay functions so that calls see them.
      Type *wanted = frame::convertType(node->type);
      if (value->getType() != wanted && !isa<Function>(value) && !wanted->isVoidTy())
        value = frame::castValue(record, value, wanted, code::isSignedType(constant->type),
                                 code::isSignedType(node->type));
      return value;
    }
    default:
      code::fail("*** unsupported constant kind ***");
    }
  }
  case enk_variable:
    return convertVariable(record);
  case enk_variable_address:
    record.variable = node->variant.variable;
    return frame::variableAddress(node->variant.variable);
  case enk_field:
    return convertField(record);
  case enk_routine_address: {
    Value *value = frame::routineFunction(node->variant.routine);
    if (auto *function = dyn_cast<Function>(value->stripPointerCasts())) {
      PragmaInfo::createReferencePragmas(node->variant.routine, function);
      // An address that is not the callee of a call may be called indirectly.
      bool callee = record.parentNode != nullptr && code::operatorOf(record.parentNode) == eok_call &&
                    record.operandIndex == 0;
      if (control_flow_integrity && !callee)
        PragmaControlFlowIntegrityOption::addFunction(function);
    }
    return value;
  }
  default:
    code::fail("*** unsupported expr kind ***");
  }
}

Value *ConvertExpr::convertVariable(AnalysisData &record) {
  a_variable_ptr variable = record.node->variant.variable;
  Value *address = frame::variableAddress(variable);
  Type *type = frame::convertType(variable->type);
  if (!code::isLoadable(type) || record.addressOnly) {
    record.variable = variable;
    record.volatileAccess = frame::isVolatileAccess(variable->type, variable);
    record.evenaccess = frame::isEvenaccess(variable->type, variable);
    return address;
  }
  CodeAccess access;
  access.type = variable->type;
  access.variable = variable;
  return frame::createLoad(record, address, access);
}

Value *ConvertExpr::convertField(AnalysisData &record) {
  a_field_ptr field = record.node->variant.field;
  LLVMContext &context = frame::context();
  if (field->is_bit_field) {
    if (record.parentNode == nullptr || record.parentAnalysis == nullptr)
      code::fail("convertField: bit field without a selection");
    a_variable_ptr variable = code::nth(record.parentAnalysis->operandVariables, 0);
    bool exact = frame::bitFieldNeedsExactAccess(code::bitFieldStructType(record.parentNode), field, variable);
    return ConstantInt::get(Type::getInt32Ty(context), frame::bitFieldUnit(field, exact).byteOffset);
  }
  return ConstantInt::get(Type::getInt32Ty(context), frame::memberIndex(field));
}

void ConvertExpr::convertOperands(AnalysisData &parent) {
  an_expr_node_ptr node = parent.node;
  an_expr_operator_kind op = code::operatorOf(node);
  bool control = isControlOperator(op);
  for (int i = 0; i < blocksOfControlOperator(op); ++i) {
    BasicBlock *block = BasicBlock::Create(frame::context(), "bb");
    parent.blocks.push_back(block);
    parent.currentBlocks.push_back(block);
  }
  bool passesThrough = op == eok_cast || op == eok_indirect;
  an_expr_node_ptr outer = passesThrough ? parent.outerNode : node;
  bool valueNeeded = passesThrough ? parent.valueNeeded != 0 : false;
  // The object operand of a store or an increment, and the va_list operands of the
  // variable-argument operations, are wanted as their addresses.
  bool storesIntoOperand0 = code::storesIntoOperand0(op);
  // A direct call: the family decides before the arguments whether it becomes an intrinsic
  // (its diagnostics come first); the arguments of llvm.va_start are wanted as addresses.
  bool argumentAddresses = false;
  if (op == eok_call && !parent.intrinsicAsked) {
    parent.intrinsicAsked = true;
    std::string name = intrinsic_il::calleeName(node);
    IntrinsicFunction *family = theModule()->intrinsics();
    if (!name.empty() && family != nullptr)
      parent.intrinsicCallee = family->createIntrinsicCall(name, node, &parent);
    argumentAddresses = parent.intrinsicCallee != nullptr && parent.intrinsicCallee->getName() == "llvm.va_start";
  }
  int index = 0;
  for (an_expr_node_ptr child = node->variant.operation.operands; child != nullptr;
       child = child->next, ++index) {
    size_t slot = control ? static_cast<size_t>(index) : 0;
    if (control && index > 0) {
      if (slot >= parent.blocks.size())
        code::fail("convertOperands: no block for an operand");
      frame::appendBlock(code::nth(parent.blocks, slot), false);
    }
    bool addressOnly = (op == eok_cast && parent.addressOnly) || (index == 0 && storesIntoOperand0) ||
                       code::takesListAddress(op, index) ||
                       (argumentAddresses && index > 0);
    AnalysisData record(code::nth(parent.currentBlocks, slot), &parent.operandValues, outer, node,
                        child, parent.statementPosition, index, valueNeeded, addressOnly, &parent);
    Value *value = convertExpr(record);
    ConvertNodeBase::pushVolatileToParent(&record, &parent);
    ConvertNodeBase::pushEvenaccessToParent(&record, &parent);
    ConvertNodeBase::pushPackValueToParent(&record, &parent);
    ConvertNodeBase::pushVariableToParent(&record, &parent);
    ConvertNodeBase::pushUnalignedToParent(&record, &parent);
    ConvertNodeBase::appendDeferredTo(&record, &parent);
    ConvertNodeBase::inheritTbaaPath(&record, &parent);
    ConvertNodeBase::pushOperandValue(&parent, value);
    BasicBlock *last = record.currentBlocks.front();
    frame::setCurrentBlock(last);
    frame::insertAtEnd(last, record.createdInstructions);
    code::nth(parent.currentBlocks, slot) = last;
    if ((op == eok_land || op == eok_lor) && index == 0 && operation.foldShortCircuit(parent)) {
      while (parent.blocks.size() > 1) {
        BasicBlock *unused = parent.blocks.back();
        parent.blocks.pop_back();
        parent.currentBlocks.pop_back();
        delete unused;
      }
      return;
    }
  }
}

void ConvertExpr::runDeferredOperations(AnalysisData &record) {
  while (AnalysisData *queued = ConvertNodeBase::popDeferred(&record)) {
    queued->createdInstructions.clear();
    operation.runDeferredOperation(*queued);
    record.createdInstructions.splice(record.createdInstructions.end(), queued->createdInstructions);
    delete queued;
  }
}

} // namespace llvm
