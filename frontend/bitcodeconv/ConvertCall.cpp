// The call operator: hidden return pointer, arguments converted to the callee's parameter
// types (variadic ones to their own types), the callee's type fixed up when the argument
// list does not fit it, call-site attributes, and the value of the call expression.
#include <set>

#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConstantFolding.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "bitcodeconv/IntrinsicFunction.h"
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/SoftwareTrace.h"
#include "fe_options.h"

namespace llvm {

namespace {

// Calls whose struct result was written through a hidden pointer. convertCall adds to the set and
// code::structAddressOf reads it, so that a user of such a call gets the address of the result
// instead of the call instruction. The lookup relies on the hidden pointer being argument 0, which
// convertCall ensures by pushing it before anything else.
std::set<const CallInst *> structReturnCalls;

using code::nthValue;

// The name the file gives a declaration (intrinsics LLVM 14 knows otherwise are declared
// under private names).
std::string fileName(Function *function) {
  // A function missing from the side table goes by its own LLVM name, so intrinsic::lookup gets a
  // usable key in both cases.
  auto &names = theModule()->sideTable().names;
  auto it = names.find(function);
  return it != names.end() ? it->second : function->getName().str();
}

bool isOneOf(IntrinsicID id, std::initializer_list<const char *> names) {
  for (const char *name : names)
    if (id == intrinsic::entryNamed(name))
      return true;
  return false;
}

// Alignment a memory or string intrinsic gets for an argument's object: 4 for a string
// literal, the element alignment of an array variable whose address is taken, else 1.
unsigned knownSourceAlignment(an_expr_node_ptr argument) {
  if (intrinsic_il::stringLiteralLength(argument) != 0)
    return 4;
  // The address of an array comes in two forms, a variable-address node or an address constant,
  // and each keeps the variable in a different place.
  if (intrinsic_il::isArrayAddressExpr(argument)) {
    an_expr_node_ptr e = code::stripImplicit(argument);
    a_variable_ptr variable = e->kind == enk_variable_address ? e->variant.variable
                                                             : e->variant.constant->variant.address.entity.variable;
    // Peels every dimension, so for int a[3][4] the alignment is that of int, not of a row. A
    // recorded alignment of 0 counts as 1.
    a_type_ptr array = code::skip(variable->type);
    while (array->kind == tk_array)
      array = code::skip(array->variant.array.element_type);
    return array->alignment != 0 ? array->alignment : 1;
  }
  return 1;
}

} // namespace

// Builds the call to an intrinsic callee that convertCall has obtained: convert the source
// arguments, append the operands the source does not spell out, try to fold, then queue the call
// and cast its result to the type of the expression. Operand order and count must match the
// callee's function type exactly.
Value *ConvertOperation::convertIntrinsicCall(AnalysisData &record, const std::string &name, Function *callee) {
  an_expr_node_ptr node = record.node;
  IntrinsicFunction *family = theModule()->intrinsics();
  LLVMContext &context = frame::context();
  Type *i32 = Type::getInt32Ty(context);
  FunctionType *type = callee->getFunctionType();
  IntrinsicID id = intrinsic::lookup(fileName(callee), true);
  std::vector<an_expr_node_ptr> args = intrinsic_il::arguments(node);
  std::vector<Value *> operands;
  for (size_t j = 1; j <= args.size(); ++j) {
    // Operand 0 of the node is the callee, so source arguments are numbered from 1 while args is
    // indexed from 0.
    Value *value = code::structAddressOf(nthValue(record, j));
    an_expr_node_ptr argument = args[j - 1];
    if (id == 0) {
      // __tracestring: the string's address.
      value = frame::castValue(record, value, type->getParamType(0), false, false);
    } else if (id == intrinsic::entryNamed("llvm.tq40.traceivalue")) {
      // The traced value travels as 32 raw bits. A double is first narrowed to float and then
      // falls into the float test below, so 1.0 is passed as the bit pattern 0x3F800000. Other
      // values are cast to i32 using their own signedness.
      if (value->getType()->isDoubleTy())
        value = frame::castValue(record, value, Type::getFloatTy(context), true, true);
      if (value->getType()->isFloatTy())
        value = code::queue(record, new BitCastInst(value, i32, "tmp"));
      else
        value = frame::castValue(record, value, i32, code::isSignedValue(argument), true);
    } else {
      // The zero goes in ahead of the second source argument, so from here on operands.size() runs
      // one ahead of j - 1. That is why the parameter type is looked up by operands.size(), while
      // the signedness is asked for by the source position j.
      if (name == "__ldsr" && j == 2)
        operands.push_back(ConstantInt::get(i32, 0));
      // Must come before getParamType, which may not be indexed past the last parameter.
      if (operands.size() >= type->getNumParams())
        code::fail("convertIntrinsicCall: more arguments than the intrinsic takes");
      value = frame::castValue(record, value, type->getParamType(static_cast<unsigned>(operands.size())),
                               code::isSignedValue(argument), family->isArgumentSigned(name, static_cast<unsigned>(j)));
    }
    operands.push_back(value);
  }
  if (name == "__stsr")
    operands.push_back(ConstantInt::get(i32, 0));
  // The string's length follows its address, and is 0 when there is no argument.
  if (id == 0)
    operands.push_back(ConstantInt::get(i32, args.empty() ? 0 : intrinsic_il::stringLiteralLength(args[0])));
  // For these, the value of the expression is the first source argument rather than what the call
  // instruction yields.
  bool returnsDestination = isOneOf(id, {"llvm.memcpy.i32", "llvm.memmove.i32", "llvm.memset.i32", "llvm.strcat",
                                         "llvm.strcpy", "llvm.strncat.i32", "llvm.strncpy.i32"});
  // These intrinsics take an alignment as an extra operand after the source arguments.
  if (id != 0 && isOneOf(id, {"llvm.memchr.i32", "llvm.memcmp.i32", "llvm.memcpy.i32", "llvm.memmove.i32",
                              "llvm.memset.i32", "llvm.strcat", "llvm.strcmp", "llvm.strcpy", "llvm.strlen",
                              "llvm.strncat.i32", "llvm.strncmp.i32", "llvm.strncpy.i32"})) {
    unsigned alignment;
    if (inlining_library) {
      if (id == intrinsic::entryNamed("llvm.strcpy")) {
        alignment = 4;
      } else {
        // The result has to hold for both objects, so the smaller one wins: copying from a string
        // literal (4) into a char array of alignment 1 gives 1. The second argument of memset is a
        // fill value, not an address, so it is left out.
        alignment = knownSourceAlignment(args[0]);
        if (id != intrinsic::entryNamed("llvm.memset.i32") && args.size() > 1)
          alignment = std::min(alignment, knownSourceAlignment(args[1]));
      }
    } else {
      // Outside library inlining, the alignment comes from the type the first argument points to,
      // with 0 again read as 1.
      a_type_ptr base = KdxUtil::pointedToBase(args[0]->type);
      alignment = base->alignment != 0 ? base->alignment : 1;
    }
    operands.push_back(ConstantInt::get(i32, alignment));
    // The last operand is the volatile flag. A memcpy thus ends up with five operands:
    // destination, source, size, alignment and false.
    if (isOneOf(id, {"llvm.memcpy.i32", "llvm.memmove.i32", "llvm.memset.i32"}))
      operands.push_back(ConstantInt::getFalse(context));
  }
  if (operands.size() != type->getNumParams())
    code::fail("convertIntrinsicCall: operand count differs from the intrinsic's");
  // Software trace: the variable at the address operand is read before and written after the
  // intrinsics that access it.
  a_variable_ptr traced = nullptr;
  if (theSoftwareTrace() != nullptr && id != 0 && !args.empty())
    traced = frame::tracedVariable(code::nth(record.operandVariables, 1));
  // Intrinsics that both read and modify memory, such as llvm.tq40.set1, are in this list and in
  // the one after the call; plain loads are only here and plain stores only there. This trace has
  // to be issued before the call is queued to precede it.
  if (traced != nullptr && isOneOf(id, {"llvm.atomic.lcs", "llvm.tq40.clr1", "llvm.tq40.ldlbu", "llvm.tq40.ldlhu",
                                        "llvm.tq40.ldlw", "llvm.tq40.not1", "llvm.tq40.set1"}))
    theLLVMUtil().traceCall(&record, theSoftwareTrace()->tagOf(SoftwareTrace::Read, traced));
  CallInst *call = CallInst::Create(type, callee, operands, type->getReturnType()->isVoidTy() ? "" : "tmp");
  // The call is still detached from any block here, so the folder can inspect it and it can be
  // deleted when a constant replaces it. The constant gets the same final cast as a real result.
  if (Constant *folded = folding::call(call)) {
    call->deleteValue();
    return frame::castValue(record, folded, frame::convertType(node->type), family->isResultSigned(name),
                            code::isSignedType(node->type));
  }
  bitcode::AttributeSlots slots;
  ConvertParameterAttribute::addBits(slots, 0, bitcode::ATTR_NOUNWIND);
  ConvertParameterAttribute::apply(call, slots);
  code::queue(record, call);
  if (traced != nullptr && isOneOf(id, {"llvm.atomic.lcs", "llvm.tq40.clr1", "llvm.tq40.not1", "llvm.tq40.set1",
                                        "llvm.tq40.stcb", "llvm.tq40.stch", "llvm.tq40.stcw"}))
    theLLVMUtil().traceCall(&record, theSoftwareTrace()->tagOf(SoftwareTrace::Write, traced));
  for (a_variable_ptr &v : record.operandTraceTagVariables)
    v = nullptr;
  a_type_ptr result = code::skip(node->type);
  // A void expression has nothing to cast, so the call itself stands as its value.
  if (result == nullptr || result->kind == tk_void)
    return call;
  Value *value = returnsDestination ? nthValue(record, 1) : static_cast<Value *>(call);
  bool sourceSigned = id == 0 ? false : family->isResultSigned(name);
  return frame::castValue(record, value, frame::convertType(node->type), sourceSigned, code::isSignedType(node->type));
}

// Maps a struct-returning call to the storage holding its result. Null and every other value pass
// through unchanged, including the load that convertCall returns for a far pointer pair.
Value *code::structAddressOf(Value *value) {
  if (auto *call = dyn_cast_or_null<CallInst>(value))
    if (structReturnCalls.count(call) != 0)
      return call->getArgOperand(0);
  return value;
}

// Intrinsics are tried first and leave early. Otherwise the argument list is built in the order
// hidden pointer, page, source arguments; then the function type is settled against that list, and
// only then is the call created, folded or recorded.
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
  std::string calleeName = intrinsic_il::calleeName(node);
  IntrinsicFunction *family = theModule()->intrinsics();
  if (!calleeName.empty() && family != nullptr) {
    // A non-null result means the whole call has been lowered, so no call instruction is built
    // here.
    if (Value *whole = family->lowerCall(calleeName, record))
      return whole;
    // The flag makes createIntrinsicCall run at most once per record. A null answer is remembered
    // as well, so converting the same record again does not repeat the request.
    if (!record.intrinsicAsked) {
      record.intrinsicAsked = true;
      record.intrinsicCallee = family->createIntrinsicCall(calleeName, node, &record);
    }
    if (record.intrinsicCallee != nullptr)
      return convertIntrinsicCall(record, calleeName, record.intrinsicCallee);
    // A write-only GKP routine may call target intrinsics only.
    if (target_family == tf_gkp && theModule()->writeOnlyRoutine)
      ConvertCommonFunc::catastrophicErrorAt(3132, record.statementPosition, nullptr);
  }
  FunctionType *converted = frame::routineFunctionType(routineType);

  std::vector<Value *> arguments;
  bool hiddenPointer = code::returnsThroughHiddenPointer(routineType);
  if (hiddenPointer) {
    Type *resultType = frame::convertType(routineType->variant.routine.return_type);
    // A result that feeds another call gets storage of its own. In f(g(1), g(2)) both results must
    // be alive together when f is called, and a shared temporary would let the second overwrite
    // the first.
    bool argumentOfCall = record.parentNode != nullptr && code::operatorOf(record.parentNode) == eok_call;
    if (reuse_struct_return_alloca && !argumentOfCall)
      arguments.push_back(frame::getReusableTemp(resultType, false));
    else
      arguments.push_back(frame::createAlloca(resultType));
  }
  if (target_family == tf_zm16) {
    // The callee's page: the one recorded for a far callee, 0 for a near one.
    Value *page = nullptr;
    // A nonzero address space marks a far callee. If no page is found for it, the operand still
    // has to be present and is 0.
    if (callee->getType()->getPointerAddressSpace() != 0)
      page = theLLVMUtil().pageOf(callee);
    arguments.push_back(page != nullptr ? page : ConstantInt::get(Type::getInt8Ty(frame::context()), 0));
  }
  // j counts source operands, while i below counts the arguments already pushed. The first source
  // argument has j = 1 but i = 0, 1 or 2, depending on whether a hidden pointer and a page precede
  // it; parameter types must be looked up by i.
  int j = 1;
  for (an_expr_node_ptr argument = calleeExpr->next; argument != nullptr; argument = argument->next, ++j) {
    Value *value = code::structAddressOf(nthValue(record, static_cast<size_t>(j)));
    size_t i = arguments.size();
    Type *target;
    if (code::isStructOrUnion(argument->type)) {
      // Structs and unions are passed by address. One beyond the declared parameters gets a
      // pointer to its own type in address space 0.
      target = i < converted->getNumParams() ? converted->getParamType(static_cast<unsigned>(i))
                                             : PointerType::get(frame::convertType(argument->type), 0);
      if (value->getType() != target)
        value = frame::castValue(record, value, target, false, false);
    } else {
      target = i < converted->getNumParams() ? converted->getParamType(static_cast<unsigned>(i))
                                             : frame::convertType(argument->type);
      // Such a conversion must already be explicit in the operand; it is not made here.
      if (value->getType()->isFloatingPointTy() && target->isIntegerTy())
        code::fail("convertCall: a floating argument for an integer parameter");
      // A callee that takes a far pointer's pair by value (ZM16 old-style definitions)
      // gets the pair whatever the call's own type says.
      if (target_family == tf_zm16 && function != nullptr && i < function->arg_size() &&
          function->hasParamAttribute(static_cast<unsigned>(i), Attribute::ByVal)) {
        Type *declared = function->getFunctionType()->getParamType(static_cast<unsigned>(i));
        if (declared->isPointerTy() && LLVMUtil::isFarPointerPair(declared->getPointerElementType(), nullptr))
          target = declared;
      }
      Type *pair = target->isPointerTy() ? target->getPointerElementType() : nullptr;
      if (target_family == tf_zm16 && pair != nullptr && LLVMUtil::isFarPointerPair(pair, nullptr)) {
        // A far pointer is passed in a pair of its own.
        value = frame::castValue(record, value, pair, false, false);
        // The callee receives the address of this fresh slot, so the pair must be stored before
        // the call is recorded.
        Value *slot = frame::createAlloca(pair);
        LoadStoreInstParams access = LoadStoreInstParams::untyped();
        theLLVMUtil().createStore(&record, value, slot, access);
        value = slot;
      } else {
        value = frame::castValue(record, value, target, code::isSignedValue(argument), false);
      }
    }
    arguments.push_back(value);
  }

  // Callee type fix-up.
  size_t n = arguments.size();
  size_t p = converted->getNumParams();
  // True when the type declares no source parameters, as with an unprototyped f().
  bool onlyHidden = p == 0 || (p == 1 && hiddenPointer);
  FunctionType *built = nullptr;
  // Only a candidate type, used further down if the callee needs converting. For int f() called as
  // f(1, 2), n is 2 and p is 0, giving a variadic type with no fixed parameters. With two declared
  // parameters and three arguments, it is a fixed type made of the three argument types.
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
  // A callee that is the address of an object cast to a function pointer ((*(B)&a)(1)) is
  // viewed as a pointer to the call's function type.
  if (function == nullptr && !callee->getType()->getPointerElementType()->isFunctionTy())
    callee = frame::castValue(record, callee, PointerType::get(converted, callee->getType()->getPointerAddressSpace()),
                              false, false);
  // The type the callee has by itself, which can differ from the one the call expression declares.
  FunctionType *own = function != nullptr ? function->getFunctionType()
                                          : cast<FunctionType>(callee->getType()->getPointerElementType());
  bool differs = false;
  // Compares only the positions both lists have; a difference in length is judged separately
  // below.
  for (size_t k = 0; k < n && k < own->getNumParams(); ++k)
    differs = differs || arguments[k]->getType() != own->getParamType(static_cast<unsigned>(k));
  // A variadic callee with extra arguments keeps its own type: with one fixed parameter and three
  // arguments, n exceeds the parameter count but the function is variadic, so nothing converts
  // unless a fixed argument differs. A call without declared parameters converts even if the
  // definition would fit.
  bool convert = (converted->isVarArg() && onlyHidden) ||
                 (!own->isVarArg() && n != own->getNumParams()) || n < own->getNumParams() || differs;
  FunctionType *callType = own;
  if (convert) {
    // With no built type the counts agree, so the declared type fits the list. The address space
    // is kept, so a far callee stays far.
    callType = built != nullptr ? built : converted;
    PointerType *target = PointerType::get(callType, callee->getType()->getPointerAddressSpace());
    if (callee->getType() != target)
      callee = frame::castValue(record, callee, target, false, false);
  }
  // LLVM does not allow a name on a void value.
  std::string name = callType->getReturnType()->isVoidTy() ? "" : "tmp";
  CallInst *call = CallInst::Create(callType, callee, arguments, name);
  // A call with a hidden pointer delivers its result through memory, so a constant could not stand
  // in for it.
  if (!hiddenPointer)
    if (Constant *folded = folding::call(call)) {
      call->deleteValue();
      return folded;
    }
  // Done after folding, so a discarded call costs no attribute work. function is null for an
  // indirect callee.
  frame::setCallAttributes(record, call, routineType, function, node);
  // The call is recorded before the load below is created, because that load reads what the call
  // has written.
  record.createdInstructions.push_back(call);
  if (hiddenPointer)
    structReturnCalls.insert(call);
  for (a_variable_ptr &v : record.operandTraceTagVariables)
    v = nullptr;
  // Here the caller gets the loaded pair itself. For other hidden-pointer results it gets the
  // call, and structAddressOf turns that into the address.
  if (hiddenPointer && LLVMUtil::isFarPointerPair(arguments[0]->getType()->getPointerElementType(), nullptr)) {
    // A far pointer result comes back in its pair.
    LoadStoreInstParams access = LoadStoreInstParams::untyped();
    access.alignmentMode = 2;
    access.alignment = 2;
    return theLLVMUtil().createLoad(&record, arguments[0], access, "tmp");
  }
  return call;
}

} // namespace llvm
