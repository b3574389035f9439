// The call operator: hidden return pointer, arguments converted to the callee's parameter
// types (variadic ones to their own types), the callee's type fixed up when the argument
// list does not fit it, call-site attributes, and the value of the call expression.
#include <set>

#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>

#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCode.h"
#include "kdx/fe_options.h"

namespace llvm {

namespace {

std::set<const CallInst *> structReturnCalls;

using code::nthValue;

} // namespace

Value *code::structAddressOf(Value *value) {
  if (auto *call = dyn_cast_or_null<CallInst>(value))
    if (structReturnCalls.count(call) != 0)
      return call->getArgOperand(0);
  return value;
}

Value *ConvertOperation::convertCall(AnalysisData &record) {
  an_expr_node_ptr node = record.node;
  an_expr_node_ptr calleeExpr = code::operand(node, 0);
  a_type_ptr pointerType = code::skip(calleeExpr->type);
  if (pointerType == nullptr || pointerType->kind != tk_pointer ||
      code::skip(pointerType->variant.pointer.type)->kind != tk_routine)
    code::fail("eok_callの一子がおかしい?");
  a_type_ptr routineType = code::skip(pointerType->variant.pointer.type);
  Value *callee = nthValue(record, 0);
  auto *function = dyn_cast<Function>(callee);
  FunctionType *converted = frame::routineFunctionType(routineType);

  std::vector<Value *> arguments;
  bool hiddenPointer = code::returnsThroughHiddenPointer(routineType);
  if (hiddenPointer) {
    Type *resultType = frame::convertType(routineType->variant.routine.return_type);
    bool argumentOfCall = record.parentNode != nullptr && code::operatorOf(record.parentNode) == eok_call;
    if (reuse_struct_return_alloca && !argumentOfCall)
      arguments.push_back(frame::getReusableTemp(resultType, false));
    else
      arguments.push_back(frame::createAlloca(resultType));
  }
  int j = 1;
  for (an_expr_node_ptr argument = calleeExpr->next; argument != nullptr; argument = argument->next, ++j) {
    Value *value = code::structAddressOf(nthValue(record, static_cast<size_t>(j)));
    size_t i = arguments.size();
    Type *target;
    if (code::isStructOrUnion(argument->type)) {
      target = i < converted->getNumParams() ? converted->getParamType(static_cast<unsigned>(i))
                                             : PointerType::get(frame::convertType(argument->type), 0);
      if (value->getType() != target)
        value = frame::castValue(record, value, target, false, false);
    } else {
      target = i < converted->getNumParams() ? converted->getParamType(static_cast<unsigned>(i))
                                             : frame::convertType(argument->type);
      if (value->getType()->isFloatingPointTy() && target->isIntegerTy())
        code::fail("convertCall: a floating argument for an integer parameter");
      value = frame::castValue(record, value, target, code::isSignedValue(argument), false);
    }
    arguments.push_back(value);
  }

  // Callee type fix-up.
  size_t n = arguments.size();
  size_t p = converted->getNumParams();
  bool onlyHidden = p == 0 || (p == 1 && hiddenPointer);
  FunctionType *built = nullptr;
  if (n != p) {
    std::vector<Type *> types;
    if (onlyHidden) {
      if (hiddenPointer)
        types.push_back(converted->getParamType(0));
      built = FunctionType::get(converted->getReturnType(), types, true);
    } else {
      for (Value *argument : arguments)
        types.push_back(argument->getType());
      built = FunctionType::get(converted->getReturnType(), types, false);
    }
  }
  FunctionType *own = function != nullptr ? function->getFunctionType()
                                          : cast<FunctionType>(callee->getType()->getPointerElementType());
  bool differs = false;
  for (size_t k = 0; k < n && k < own->getNumParams(); ++k)
    differs = differs || arguments[k]->getType() != own->getParamType(static_cast<unsigned>(k));
  bool convert = (converted->isVarArg() && onlyHidden) ||
                 (!own->isVarArg() && n != own->getNumParams()) || n < own->getNumParams() || differs;
  FunctionType *callType = own;
  if (convert) {
    callType = built != nullptr ? built : converted;
    PointerType *target = PointerType::get(callType, callee->getType()->getPointerAddressSpace());
    if (callee->getType() != target)
      callee = frame::castValue(record, callee, target, false, false);
  }
  std::string name = callType->getReturnType()->isVoidTy() ? "" : "tmp";
  CallInst *call = CallInst::Create(callType, callee, arguments, name);
  frame::setCallAttributes(record, call, routineType, function, node);
  record.createdInstructions.push_back(call);
  if (hiddenPointer)
    structReturnCalls.insert(call);
  for (a_variable_ptr &v : record.operandTraceTagVariables)
    v = nullptr;
  return call;
}

} // namespace llvm
