// Value-producing operators: unary operators, casts, arithmetic with its signedness and
// wrap rules, comparisons, pointer arithmetic, indirection, subscripts and member selection.
#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Operator.h>

#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConstantFolding.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/LLVMUtil.h"
#include "error.h"
#include "fe_options.h"
#include "target.h"
#include "types.h"

namespace llvm {

namespace code {

// The checks in this file rely on this not returning: operand(), for one, reads through the node
// right after testing it for null.
void fail(const char *text) {
  internal_error(text);
}

// Null passes through, so callers can test the result once instead of testing both the argument
// and the result.
a_type_ptr skip(a_type_ptr type) {
  return type == nullptr ? nullptr : f_skip_typerefs(type);
}

// Null, floating and pointer types all count as unsigned here.
bool isSignedType(a_type_ptr type) {
  a_type_ptr t = skip(type);
  return t != nullptr && t->kind == tk_integer && is_signed_integer_type(t);
}

// Operands form a linked list, with n = 0 as its head. Asking for more operands than the node has
// is an internal error, so callers need no null test.
an_expr_node_ptr operand(an_expr_node_ptr node, int n) {
  if (node == nullptr || node->kind != enk_operation)
    fail("operand: not an operation node");
  an_expr_node_ptr e = node->variant.operation.operands;
  for (int i = 0; i < n && e != nullptr; ++i)
    e = e->next;
  if (e == nullptr)
    fail("operand: missing operand");
  return e;
}

an_expr_operator_kind operatorOf(an_expr_node_ptr node) {
  if (node == nullptr || node->kind != enk_operation)
    fail("operatorOf: not an operation node");
  return node->variant.operation.kind;
}

bool isSignedValue(an_expr_node_ptr expr) {
  if (expr->kind == enk_operation) {
    an_expr_operator_kind op = expr->variant.operation.kind;
    // Relies on the selection operators being adjacent in the enumeration, from
    // eok_points_to_field to eok_points_to_bit_field. For a bit-field, the member's own signedness
    // decides and not the type of the expression, so an unsigned bit-field counts as unsigned even
    // in an expression of signed type.
    if (op >= eok_points_to_field && op <= eok_points_to_bit_field) {
      an_expr_node_ptr field = operand(expr, 1);
      if (field->kind == enk_field && field->variant.field->is_bit_field)
        return field->variant.field->is_signed_bit_field;
    }
  }
  return isSignedType(expr->type);
}

// Only the pointer type itself is stripped of typerefs; the result may still be one, so callers
// that look at its kind have to skip again.
a_type_ptr pointedTo(a_type_ptr type) {
  a_type_ptr t = skip(type);
  if (t == nullptr || t->kind != tk_pointer)
    fail("pointedTo: not a pointer type");
  return t->variant.pointer.type;
}

a_type_ptr bitFieldStructType(an_expr_node_ptr selection) {
  a_type_ptr type = operand(selection, 0)->type;
  // The dot form has the structure itself as operand 0, while the other forms have a pointer to
  // it.
  return operatorOf(selection) == eok_dot_bit_field ? type : pointedTo(type);
}

bool isStructOrUnion(a_type_ptr type) {
  a_type_ptr t = skip(type);
  return t != nullptr && (t->kind == tk_struct || t->kind == tk_union || t->kind == tk_class);
}

// Structures and arrays are not loadable and are handled by address. The exception is the ZM16 far
// pointer pair, which is loaded as one value.
bool isLoadable(Type *type) {
  return type->isFloatingPointTy() || type->isIntegerTy() || type->isPointerTy() ||
         type->isVectorTy() || (target_family == tf_zm16 && LLVMUtil::isFarPointerPair(type, nullptr));
}

bool returnsThroughHiddenPointer(a_type_ptr routineType) {
  a_type_ptr t = skip(routineType);
  if (t == nullptr || t->kind != tk_routine)
    fail("returnsThroughHiddenPointer: not a routine type");
  a_type_ptr result = skip(t->variant.routine.return_type);
  // A ZM16 far pointer is returned as its pair {offset, page}.
  return isStructOrUnion(result) || (target_family == tf_zm16 && result->kind == tk_pointer && result->size == 4);
}

Type *targetIntType() {
  return Type::getInt32Ty(frame::context());
}

bool storesIntoOperand0(an_expr_operator_kind op) {
  // The range tests depend on the order of the enumeration. eok_pm_assign lies inside the last
  // range and is taken out by name.
  return (op >= eok_post_incr && op <= eok_ppre_decr) || op == eok_iassign ||
         op == eok_fassign || op == eok_passign ||
         (op >= eok_struct_assign && op <= eok_xor_assign && op != eok_pm_assign);
}

// Tells for which operands a va operator needs the list's address: operand 0 for most of them, but
// both operands of eok_va_copy, since it names two lists.
bool takesListAddress(an_expr_operator_kind op, int operand) {
  switch (op) {
  case eok_va_start:
  case eok_va_arg:
  case eok_va_end:
  case eok_builtin_va_start:
    return operand == 0;
  case eok_va_copy:
    return operand <= 1;
  default:
    return false;
  }
}

// getOperandValue rejects an index with no entry; this adds the case of an entry that was pushed
// as null.
Value *nthValue(AnalysisData &record, size_t n) {
  Value *value = ConvertNodeBase::getOperandValue(&record, n);
  if (value == nullptr)
    fail("operand value is null");
  return value;
}

// The list order is the order of execution, so an instruction must be queued after those whose
// results it uses. Returning it lets callers create and queue in one expression.
Instruction *queue(AnalysisData &record, Instruction *instruction) {
  record.createdInstructions.push_back(instruction);
  return instruction;
}

// Stops at the first explicit cast. For a char operand widened to int by the front end this yields
// the char expression, but for (int)c it yields the cast.
an_expr_node_ptr stripImplicit(an_expr_node_ptr e) {
  while (e->kind == enk_operation && e->variant.operation.kind == eok_cast &&
         (e->flags2 & ENF2_IMPLICIT_CONVERSION) != 0)
    e = e->variant.operation.operands;
  return e;
}

// Returns the vector type when the base of a subscript is the address of a whole GKP vector, and
// null otherwise. The array test looks through typerefs, but the type returned is the one as
// declared.
a_type_ptr selectedVector(an_expr_node_ptr base) {
  if (target_family != tf_gkp || base == nullptr)
    return nullptr;
  auto vectorType = [](a_type_ptr type) -> a_type_ptr {
    a_type_ptr plain = skip(type);
    return plain->kind == tk_array && plain->variant.array.is_vector ? type : nullptr;
  };
  if (base->kind == enk_operation && base->variant.operation.kind == eok_cast &&
      (base->flags2 & ENF2_IMPLICIT_CONVERSION) != 0) {
    // Looks below the implicit conversion from pointer to vector into pointer to element, where
    // the vector type can still be seen. A cast from anything but a pointer gives null.
    a_type_ptr from = skip(base->variant.operation.operands->type);
    return from->kind == tk_pointer ? vectorType(from->variant.pointer.type) : nullptr;
  }
  if (base->kind == enk_variable_address)
    return vectorType(base->variant.variable->type);
  // An address constant qualifies only at offset 0; with another offset it points inside the
  // variable and not at the vector's start.
  if (base->kind == enk_constant && base->variant.constant->kind == ck_address &&
      base->variant.constant->variant.address.kind == abk_variable &&
      base->variant.constant->variant.address.offset == 0)
    return vectorType(base->variant.constant->variant.address.entity.variable->type);
  return nullptr;
}

a_type_ptr vectorOfElement(an_expr_node_ptr lvalue) {
  // Indirections around the element are peeled off first, so the element's value and its address
  // lead to the same subscript node.
  while (lvalue != nullptr && lvalue->kind == enk_operation && lvalue->variant.operation.kind == eok_indirect)
    lvalue = lvalue->variant.operation.operands;
  if (lvalue == nullptr || lvalue->kind != enk_operation)
    return nullptr;
  an_expr_operator_kind op = lvalue->variant.operation.kind;
  if (op != eok_subscript_add && op != eok_subscript)
    return nullptr;
  return selectedVector(lvalue->variant.operation.operands);
}

// Undoes what elementAddress built for a vector element, giving back the address of the whole
// vector.
Value *vectorAddressOf(Value *elementAddress) {
  auto *gep = dyn_cast<GEPOperator>(elementAddress);
  if (gep == nullptr || !gep->getSourceElementType()->isVectorTy())
    fail("a vector element not addressed by getelementptr");
  if (gep->getNumIndices() == 2) {
    // For the indices {0, i} the pointer operand already is the vector's address, so no new
    // instruction is needed.
    auto *first = dyn_cast<ConstantInt>(gep->getOperand(1));
    if (first != nullptr && first->isZero())
      return gep->getPointerOperand();
  }
  // The same address computation without its last index.
  SmallVector<Value *, 4> indices(gep->idx_begin(), gep->idx_end() - 1);
  Type *source = gep->getSourceElementType();
  if (auto *c = dyn_cast<Constant>(gep->getPointerOperand())) {
    SmallVector<Constant *, 4> constants;
    for (Value *i : indices)
      if (auto *ci = dyn_cast<Constant>(i))
        constants.push_back(ci);
    // The counts differ when some index is not a constant; the address then has to be computed by
    // an instruction.
    if (constants.size() == indices.size())
      return ConstantExpr::getGetElementPtr(source, c, constants);
  }
  // An element address that is itself a constant expression has only constant operands and has
  // returned above, so this is an instruction. The new one goes right before it and thereby
  // follows its operands; the element address must already be in a block.
  auto *instruction = cast<Instruction>(elementAddress);
  return GetElementPtrInst::Create(source, gep->getPointerOperand(), indices, "tmp", instruction);
}

} // namespace code

namespace {

using code::nth;
using code::nthValue;
using code::queue;

// Converts a value to the IR type of a front-end type, with that type's signedness.
Value *toFrontType(AnalysisData &record, Value *value, a_type_ptr type) {
  // The value is taken as already having this type's signedness, so a widening extends the sign
  // exactly when the type is signed.
  bool s = code::isSignedType(type);
  return frame::castValue(record, value, frame::convertType(type), s, s);
}

a_targ_size_t sizeOf(a_type_ptr type) {
  a_type_ptr t = code::skip(type);
  return t == nullptr ? 0 : t->size;
}

// Size of the usual arithmetic type of two operand types.
a_targ_size_t commonSize(a_type_ptr a, a_type_ptr b) {
  a_type_ptr ta = code::skip(a), tb = code::skip(b);
  a_targ_size_t sa = sizeOf(ta), sb = sizeOf(tb);
  bool floating = (ta != nullptr && ta->kind == tk_float) || (tb != nullptr && tb->kind == tk_float);
  a_targ_size_t larger = sa > sb ? sa : sb;
  // Floating operands are not raised to the size of int, whereas smaller integers are. With a
  // 4-byte int, char and short give 4, and float with double gives 8.
  if (floating)
    return larger;
  return larger < targ_int_size ? targ_int_size : larger;
}

Value *makeBinary(AnalysisData &record, Instruction::BinaryOps opcode, Value *a, Value *b,
                  bool nsw, bool nuw, bool fold) {
  // Without fold, two constants still become an instruction. With it, floatingBinary gets the
  // first try and a null from it means the generic constant expression is used.
  if (fold) {
    if (auto *ca = dyn_cast<Constant>(a))
      if (auto *cb = dyn_cast<Constant>(b)) {
        if (Constant *folded = folding::floatingBinary(opcode, ca, cb))
          return folded;
        return ConstantExpr::get(opcode, ca, cb, (nuw ? OverflowingBinaryOperator::NoUnsignedWrap : 0) |
                                                     (nsw ? OverflowingBinaryOperator::NoSignedWrap : 0));
      }
  }
  BinaryOperator *instruction = BinaryOperator::Create(opcode, a, b, "tmp");
  if (nsw)
    instruction->setHasNoSignedWrap(true);
  if (nuw)
    instruction->setHasNoUnsignedWrap(true);
  return queue(record, instruction);
}

// Integer negation only, as 0 - v. A constant gives a constant and queues nothing.
Value *negate(AnalysisData &record, Value *v) {
  if (auto *c = dyn_cast<Constant>(v))
    return ConstantExpr::getNeg(c);
  return queue(record, BinaryOperator::Create(Instruction::Sub, Constant::getNullValue(v->getType()), v, "tmp"));
}

// A single index steps over whole elements of the base's pointee type; a leading 0 stays at the
// base and lets the next index select inside an aggregate or vector.
Value *elementAddress(AnalysisData &record, Value *base, ArrayRef<Value *> indices) {
  Type *element = base->getType()->getPointerElementType();
  if (auto *c = dyn_cast<Constant>(base)) {
    bool allConstant = true;
    for (Value *i : indices)
      allConstant = allConstant && isa<Constant>(i);
    // Base and indices must all be constant for a constant expression. One variable index is
    // enough to need a queued instruction.
    if (allConstant) {
      SmallVector<Constant *, 2> constants;
      for (Value *i : indices)
        constants.push_back(cast<Constant>(i));
      return theLLVMUtil().keepPage(base, ConstantExpr::getGetElementPtr(element, c, constants));
    }
  }
  return theLLVMUtil().keepPage(base, queue(record, GetElementPtrInst::Create(element, base, indices, "tmp")));
}

// The pointer as a pointer to the element type, in its own address space.
Value *pointerTo(AnalysisData &record, Value *pointer, Type *element) {
  if (!pointer->getType()->isPointerTy())
    code::fail("pointerTo: not a pointer");
  // LLVM's typed pointers cannot point to void, so such a request keeps the pointer's type. A
  // pointer that already fits is returned without a cast.
  if (element->isVoidTy() || element->isFunctionTy() || pointer->getType()->getPointerElementType() == element)
    return pointer;
  return frame::castValue(record, pointer, PointerType::get(element, pointer->getType()->getPointerAddressSpace()),
                          false, false);
}

// Access parameters of a load through operand 0.
CodeAccess accessThroughOperand0(AnalysisData &record, a_type_ptr elementType) {
  CodeAccess access;
  access.type = elementType;
  access.variable = nth(record.operandVariables, 0);
  int pack = nth(record.operandPackValues, 0);
  // A pack value of 0 means no packing. Packing can only lower the alignment: with a natural
  // alignment of 4, pack 2 gives 2 and pack 8 stays at 4.
  if (pack != 0) {
    a_targ_size_t natural = code::skip(elementType)->alignment;
    access.alignmentMode = 2;
    access.alignment = static_cast<unsigned>(static_cast<a_targ_size_t>(pack) < natural ? pack : natural);
  }
  // Tested after the packing because alignment 1 has to override whatever was chosen there. The
  // mark on the record tells the nodes above about the unaligned access.
  if (theLLVMUtil().takesUnalignedAccess(elementType, access.variable)) {
    access.alignmentMode = 2;
    access.alignment = 1;
    record.unalignedAccess = 1;
  }
  return access;
}

// Call this after the load: accessThroughOperand0 reads the same entries to describe the access.
// Once loaded, the value is no longer an object in memory, so the nodes above must not inherit its
// packing, variable or struct path.
void clearOperand(AnalysisData &record, size_t n) {
  nth(record.operandPackValues, n) = 0;
  nth(record.operandVariables, n) = nullptr;
  for (a_variable_ptr &v : record.operandTraceTagVariables)
    v = nullptr;
  record.tbaaBaseType = nullptr;
  record.tbaaOffset = 0;
  record.tbaaPathClosed = 0;
}

// The no-load rule: aggregates and address-only nodes stay addresses.
bool noLoad(AnalysisData &record, Type *elementType, a_type_ptr type) {
  if (code::isLoadable(elementType) && !record.addressOnly)
    return false;
  // The access that would have carried these properties is not made here, so they are stored in
  // the record for whoever uses the address later. Callers must therefore ask only when they would
  // really load.
  record.volatileAccess = frame::isVolatileAccess(type, nth(record.operandVariables, 0));
  record.evenaccess = frame::isEvenaccess(type, nullptr);
  if (theLLVMUtil().takesUnalignedAccess(type, nth(record.operandVariables, 0)))
    record.unalignedAccess = 1;
  return true;
}

bool valueUsed(const AnalysisData &record) {
  return record.parentNode != nullptr || record.valueNeeded;
}

} // namespace

// Picks the converter by the operator of the record's node. The operand values must already be in
// the record, in operand order, since the converters fetch them by index.
Value *ConvertOperation::convertOperation(AnalysisData &record) {
  an_expr_operator_kind op = code::operatorOf(record.node);
  switch (op) {
  case eok_indirect:
    return convertIndirection(record);
  case eok_negate:
  case eok_fnegate:
  case eok_complement:
    return convertUnary(record, op);
  case eok_not:
    return convertLogicalNot(record);
  case eok_cast:
  case eok_lvalue_cast:
    return convertCast(record);
  case eok_post_incr:
  case eok_post_decr:
  case eok_fpost_incr:
  case eok_fpost_decr:
  case eok_ppost_incr:
  case eok_ppost_decr:
    return convertPostfixStep(record, op);
  case eok_pre_incr:
  case eok_pre_decr:
  case eok_fpre_incr:
  case eok_fpre_decr:
  case eok_ppre_incr:
  case eok_ppre_decr:
    return convertPrefixStep(record, op);
  // The operand's value already is the address of the temporary, so no instruction is made.
  case eok_address_of_temp:
    return nthValue(record, 0);
  case eok_add:
  case eok_subtract:
  case eok_multiply:
  case eok_divide:
  case eok_fadd:
  case eok_fsubtract:
  case eok_fmultiply:
  case eok_fdivide:
  case eok_remainder:
  case eok_shiftl:
  case eok_shiftr:
  case eok_and:
  case eok_or:
  case eok_xor:
    return convertBinary(record, op);
  case eok_eq:
  case eok_ne:
  case eok_gt:
  case eok_lt:
  case eok_ge:
  case eok_le:
  case eok_feq:
  case eok_fne:
  case eok_fgt:
  case eok_flt:
  case eok_fge:
  case eok_fle:
  case eok_peq:
  case eok_pne:
  case eok_pgt:
  case eok_plt:
  case eok_pge:
  case eok_ple:
    return convertComparison(record, op);
  case eok_iassign:
  case eok_fassign:
  case eok_passign:
    return convertAssignment(record);
  case eok_padd:
  case eok_psubtract:
    return convertPointerOffset(record, op);
  case eok_subscript_add:
  case eok_subscript:
    return convertSubscript(record, op);
  case eok_pdiff:
    return convertPointerDifference(record);
  case eok_struct_assign:
  case eok_indirect_struct_assign:
    return convertStructAssignment(record);
  case eok_add_assign:
  case eok_subtract_assign:
  case eok_multiply_assign:
  case eok_divide_assign:
  case eok_remainder_assign:
  case eok_fadd_assign:
  case eok_fsubtract_assign:
  case eok_fmultiply_assign:
  case eok_fdivide_assign:
  case eok_shiftl_assign:
  case eok_shiftr_assign:
  case eok_and_assign:
  case eok_or_assign:
  case eok_xor_assign:
    return convertCompoundAssignment(record, op);
  case eok_padd_assign:
  case eok_psubtract_assign:
    return convertPointerCompoundAssignment(record, op);
  case eok_points_to_field:
  case eok_dot_field:
    return convertMemberSelection(record, op);
  case eok_bit_field:
  case eok_dot_bit_field:
  case eok_points_to_bit_field:
    return convertBitFieldSelection(record, op);
  case eok_comma:
    return convertComma(record);
  case eok_land:
  case eok_lor:
    return convertLogicalAndOr(record, op);
  case eok_question:
    return convertConditional(record);
  case eok_call:
    return convertCall(record);
  case eok_va_start:
  case eok_va_arg:
  case eok_va_end:
  case eok_va_copy:
  case eok_builtin_va_start:
    return convertVariableArgument(record, op);
  case eok_assume:
    // An assumption computes nothing: its operand has no side effects.
    return nthValue(record, 0);
  default:
    code::fail("*** unsupported operation kind ***");
  }
}

Value *ConvertOperation::convertUnary(AnalysisData &record, an_expr_operator_kind op) {
  // Brings the value to the operand's declared type first, so that the constants built below get
  // the right width.
  Value *v = toFrontType(record, nthValue(record, 0), code::operand(record.node, 0)->type);
  if (op == eok_complement) {
    // The result name is derived from the operand's: x becomes xnot.
    std::string name = v->hasName() ? v->getName().str() + "not" : "not";
    return queue(record, BinaryOperator::Create(Instruction::Xor, v, Constant::getAllOnesValue(v->getType()), name));
  }
  // Subtracts from -0.0 and not from 0.0 because of the sign of zero: 0.0 - 0.0 is +0.0, but
  // negating 0.0 must give -0.0. The IR type decides here, not the operator.
  if (v->getType()->isFloatingPointTy())
    return queue(record, BinaryOperator::Create(Instruction::FSub, ConstantFP::getNegativeZero(v->getType()), v, "tmp"));
  return queue(record, BinaryOperator::Create(Instruction::Sub, Constant::getNullValue(v->getType()), v, "tmp"));
}

Value *ConvertOperation::convertCast(AnalysisData &record) {
  an_expr_node_ptr node = record.node;
  an_expr_node_ptr source = code::operand(node, 0);
  Value *value = nthValue(record, 0);
  // The node above wants the object's address, so converting the value would be wrong; this must
  // come before any cast is built.
  if (record.addressOnly)
    return value;
  Type *target = frame::convertType(node->type);
  bool targetSigned = code::isSignedType(node->type);
  bool sourceSigned = code::isSignedValue(source);
  if (target->isVoidTy())
    return value;
  // A conversion to _Bool is a comparison with zero.
  if (is_bool_type(node->type) && !value->getType()->isIntegerTy(1)) {
    Constant *zero = Constant::getNullValue(value->getType());
    Value *test;
    // The floating test is "unordered or not equal", so a NaN converts to true, as C requires. An
    // i1 value skips this block, since it is already a truth value.
    bool floating = value->getType()->isFloatingPointTy();
    if (auto *c = dyn_cast<Constant>(value))
      test = ConstantExpr::getCompare(floating ? CmpInst::FCMP_UNE : CmpInst::ICMP_NE, c, zero);
    else if (floating)
      test = queue(record, new FCmpInst(CmpInst::FCMP_UNE, value, zero, "toBool"));
    else
      test = queue(record, new ICmpInst(CmpInst::ICMP_NE, value, zero, "toBool"));
    // The i1 is widened as unsigned, so that true becomes 1 and not -1.
    return frame::castValue(record, test, target, false, false);
  }
  Value *result;
  Type *i32 = code::targetIntType();
  // Goes to the pointer by way of a 32-bit integer, so a narrower source is first widened
  // according to its own signedness: a signed char -1 becomes 0xFFFFFFFF.
  if (target->isPointerTy() && value->getType()->isIntegerTy()) {
    result = frame::castValue(record, value, i32, sourceSigned, true);
    result = frame::castValue(record, result, target, sourceSigned, targetSigned);
  } else if (target->isIntegerTy() && value->getType()->isPointerTy()) {
    // The pointer becomes a 32-bit integer first; the second cast then shortens or widens that to
    // the target type.
    result = frame::castValue(record, value, i32, sourceSigned, targetSigned);
    result = frame::castValue(record, result, target, sourceSigned, targetSigned);
  } else {
    result = frame::castValue(record, value, target, sourceSigned, targetSigned);
  }
  if (result == nullptr)
    code::fail("convertCast: no result");
  return result;
}

Value *ConvertOperation::convertBinary(AnalysisData &record, an_expr_operator_kind op) {
  an_expr_node_ptr node = record.node;
  an_expr_node_ptr left = code::operand(node, 0), right = code::operand(node, 1);
  Value *a = toFrontType(record, nthValue(record, 0), left->type);
  Value *b = toFrontType(record, nthValue(record, 1), right->type);
  bool nodeSigned = code::isSignedType(node->type);
  // LLVM wants both operands in one type, which C does not ask of shifts: in a 64-bit value
  // shifted by an int, the count is widened here. The left operand is not adjusted, so it must
  // already have the node's type or the check below fails.
  b = frame::castValue(record, b, frame::convertType(node->type), code::isSignedValue(right), nodeSigned);
  Instruction::BinaryOps opcode;
  switch (op) {
  case eok_add: opcode = Instruction::Add; break;
  case eok_subtract: opcode = Instruction::Sub; break;
  case eok_multiply: opcode = Instruction::Mul; break;
  // LLVM integers carry no sign, so the node's type selects the operation. It matters for
  // division, remainder and right shift: -8 >> 1 gives -4 only with the arithmetic shift.
  case eok_divide: opcode = nodeSigned ? Instruction::SDiv : Instruction::UDiv; break;
  case eok_fadd: opcode = Instruction::FAdd; break;
  case eok_fsubtract: opcode = Instruction::FSub; break;
  case eok_fmultiply: opcode = Instruction::FMul; break;
  case eok_fdivide: opcode = Instruction::FDiv; break;
  case eok_remainder: opcode = nodeSigned ? Instruction::SRem : Instruction::URem; break;
  case eok_shiftl: opcode = Instruction::Shl; break;
  case eok_shiftr: opcode = nodeSigned ? Instruction::AShr : Instruction::LShr; break;
  case eok_and: opcode = Instruction::And; break;
  case eok_or: opcode = Instruction::Or; break;
  // Of the operators that convertOperation sends here, only eok_xor is left.
  default: opcode = Instruction::Xor; break;
  }
  bool nsw = false, nuw = false, fold = false;
  if (op == eok_add || op == eok_subtract || op == eok_multiply) {
    // Looks at the operands as they were before the front end's implicit promotions, because their
    // real widths decide which flags can be set.
    an_expr_node_ptr l = code::stripImplicit(left), r = code::stripImplicit(right);
    a_targ_size_t common = commonSize(l->type, r->type);
    if (common == 0)
      code::fail("オペランドの型サイズが0");
    // True when both operands were narrower than the type of the calculation. With a 4-byte int,
    // char + short qualifies (1 and 2 against 4), but char + 1 does not, as the literal is already
    // an int.
    bool promoted = sizeOf(l->type) < common && sizeOf(r->type) < common;
    if (promoted) {
      nsw = nodeSigned;
      nuw = !nodeSigned;
      // Constant pairs are folded only in this case; elsewhere they still produce an instruction.
      fold = true;
    } else if (op == eok_add && nodeSigned && commonSize(left->type, right->type) >= 4 && !restrict_nsw) {
      nsw = true;
    }
  }
  // LLVM requires identical operand types, so a mismatch is reported here and not left to the
  // instruction's constructor.
  if (a->getType() != b->getType())
    code::fail("both type of LHS/RHS in binary operator should be same type.");
  return makeBinary(record, opcode, a, b, nsw, nuw, fold);
}

Value *ConvertOperation::convertComparison(AnalysisData &record, an_expr_operator_kind op) {
  an_expr_node_ptr left = code::operand(record.node, 0), right = code::operand(record.node, 1);
  Value *a = toFrontType(record, nthValue(record, 0), left->type);
  Value *b = toFrontType(record, nthValue(record, 1), right->type);
  bool leftSigned = code::isSignedValue(left), rightSigned = code::isSignedValue(right);
  // Relies on the floating comparisons being adjacent in the enumeration, from eok_feq to eok_fle.
  bool floating = op >= eok_feq && op <= eok_fle;
  if (floating) {
    // An integer operand takes the floating type of the other side, because FCmp accepts no
    // integers.
    if (a->getType()->isIntegerTy())
      a = frame::castValue(record, a, b->getType(), leftSigned, rightSigned);
    else if (b->getType()->isIntegerTy())
      b = frame::castValue(record, b, a->getType(), rightSigned, leftSigned);
  }
  // The order of the cases matters: a constant adapts to the other side first, then the smaller
  // front-end type is widened to the larger, so a short against an int is widened. Pointers to
  // different types are brought to one type last. Any difference left over fails the check before
  // the comparison is built.
  if (a->getType() != b->getType()) {
    if (isa<Constant>(a))
      a = frame::castValue(record, a, b->getType(), false, rightSigned);
    else if (isa<Constant>(b))
      b = frame::castValue(record, b, a->getType(), false, leftSigned);
    else if (sizeOf(left->type) < sizeOf(right->type))
      a = frame::castValue(record, a, b->getType(), leftSigned, rightSigned);
    else if (sizeOf(right->type) < sizeOf(left->type))
      b = frame::castValue(record, b, a->getType(), rightSigned, leftSigned);
    else if (a->getType()->isPointerTy() && b->getType()->isPointerTy())
      b = frame::castValue(record, b, a->getType(), false, false);
  }
  // Equality of pointers outside address space 0 is tested on their 32-bit integer values.
  // Ordering comparisons keep the pointer type.
  if ((op == eok_peq || op == eok_pne) && a->getType()->isPointerTy() &&
      a->getType()->getPointerAddressSpace() != 0) {
    a = frame::castValue(record, a, code::targetIntType(), false, false);
    b = frame::castValue(record, b, code::targetIntType(), false, false);
  }
  // As in C's usual conversions, one unsigned operand makes the comparison unsigned: -1 < 1u
  // compares 0xFFFFFFFF with 1 and is false.
  bool bothSigned = leftSigned && rightSigned;
  CmpInst::Predicate predicate;
  switch (op) {
  case eok_eq: case eok_peq: predicate = CmpInst::ICMP_EQ; break;
  case eok_ne: case eok_pne: predicate = CmpInst::ICMP_NE; break;
  case eok_gt: predicate = bothSigned ? CmpInst::ICMP_SGT : CmpInst::ICMP_UGT; break;
  case eok_lt: predicate = bothSigned ? CmpInst::ICMP_SLT : CmpInst::ICMP_ULT; break;
  case eok_ge: predicate = bothSigned ? CmpInst::ICMP_SGE : CmpInst::ICMP_UGE; break;
  case eok_le: predicate = bothSigned ? CmpInst::ICMP_SLE : CmpInst::ICMP_ULE; break;
  case eok_pgt: predicate = CmpInst::ICMP_UGT; break;
  case eok_plt: predicate = CmpInst::ICMP_ULT; break;
  case eok_pge: predicate = CmpInst::ICMP_UGE; break;
  case eok_ple: predicate = CmpInst::ICMP_ULE; break;
  case eok_feq: predicate = CmpInst::FCMP_OEQ; break;
  // Not-equal is the only unordered predicate, so a NaN differs from everything, itself included.
  // The other floating predicates are ordered and give false for a NaN.
  case eok_fne: predicate = CmpInst::FCMP_UNE; break;
  case eok_fgt: predicate = CmpInst::FCMP_OGT; break;
  case eok_flt: predicate = CmpInst::FCMP_OLT; break;
  case eok_fge: predicate = CmpInst::FCMP_OGE; break;
  default: predicate = CmpInst::FCMP_OLE; break;
  }
  if (a->getType() != b->getType())
    code::fail(floating ? "both type of LHS/RHS in FCmp should be same type."
                        : "both type of LHS/RHS in ICmp should be same type.");
  Value *compare;
  auto *ca = dyn_cast<Constant>(a);
  auto *cb = dyn_cast<Constant>(b);
  // Two constants give a constant expression, and nothing is queued.
  if (ca != nullptr && cb != nullptr)
    compare = ConstantExpr::getCompare(predicate, ca, cb);
  else if (floating)
    compare = queue(record, new FCmpInst(predicate, a, b, "tmp"));
  else
    compare = queue(record, new ICmpInst(predicate, a, b, "tmp"));
  // The comparison yields an i1. It is widened to the node's type when the value is used, and only
  // to i8 when it is not.
  Type *resultType = valueUsed(record) ? frame::convertType(record.node->type)
                                       : Type::getInt8Ty(frame::context());
  if (!resultType->isIntegerTy())
    code::fail("convertComparison: the result is not an integer");
  // Extended as unsigned, so that a true comparison is 1.
  return frame::castValue(record, compare, resultType, false, false);
}

Value *ConvertOperation::convertPointerOffset(AnalysisData &record, an_expr_operator_kind op) {
  Value *base = nthValue(record, 0);
  Value *index = nthValue(record, 1);
  Type *i32 = code::targetIntType();
  // Widening has to come before the negation below. An unsigned char index of 3 becomes 32-bit 3
  // and then -3; negated in 8 bits it would be 253.
  if (index->getType() != i32)
    index = frame::castValue(record, index, i32, code::isSignedValue(code::operand(record.node, 1)), true);
  if (op == eok_psubtract)
    index = negate(record, index);
  // getelementptr scales by the pointee type, so the base must point to the node's element type.
  // With 4-byte elements, an index of -3 moves the address back by 12 bytes.
  base = pointerTo(record, base, frame::convertType(code::pointedTo(record.node->type)));
  return elementAddress(record, base, {index});
}

Value *ConvertOperation::convertSubscript(AnalysisData &record, an_expr_operator_kind op) {
  an_expr_node_ptr node = record.node;
  Value *base = nthValue(record, 0);
  if (!base->getType()->isPointerTy())
    code::fail("convertSubscript: the base is not a pointer");
  an_expr_node_ptr indexExpr = code::operand(node, 1);
  // The index is widened to 32 bits by its own signedness, so a negative signed index stays
  // negative.
  Value *index = frame::castValue(record, nthValue(record, 1), code::targetIntType(),
                                  code::isSignedType(indexExpr->type), true);
  // The element type is the node's: a base that is still the address of the whole array
  // is taken as the address of its first element.
  a_type_ptr elementType = op == eok_subscript_add ? code::pointedTo(node->type) : node->type;
  if (a_type_ptr vector = code::selectedVector(code::operand(node, 0))) {
    // A GKP vector's element: its address within the vector, or the vector loaded and the
    // element taken out.
    Type *vectorIR = frame::convertType(vector);
    // Drops the cast from vector to element pointer, so that the address is again formed from the
    // vector itself.
    if (auto *cast = dyn_cast<BitCastOperator>(base))
      base = cast->getOperand(0);
    base = pointerTo(record, base, vectorIR);
    // For eok_subscript_add the first test already decides, and noLoad, which writes access
    // properties into the record, is not called. The leading index 0 stays at this vector and the
    // second selects the element.
    if (op == eok_subscript_add || noLoad(record, frame::convertType(elementType), elementType))
      return elementAddress(record, base, {ConstantInt::get(code::targetIntType(), 0), index});
    // The access is described by the vector type, because the whole vector is read and the element
    // is extracted from the loaded value.
    CodeAccess access = accessThroughOperand0(record, vector);
    Value *loaded = frame::createLoad(record, base, access);
    clearOperand(record, 0);
    return theLLVMUtil().extractVectorElement(&record, loaded, index, "tmp");
  }
  // Here one index is enough: the base is made a pointer to the element, and the index steps over
  // elements.
  base = pointerTo(record, base, frame::convertType(elementType));
  Value *address = elementAddress(record, base, {index});
  // The address alone was asked for, so this returns before noLoad can change the record.
  if (op == eok_subscript_add)
    return address;
  if (noLoad(record, address->getType()->getPointerElementType(), elementType))
    return address;
  CodeAccess access = accessThroughOperand0(record, elementType);
  Value *value = frame::createLoad(record, address, access);
  clearOperand(record, 0);
  return value;
}

Value *ConvertOperation::convertPointerDifference(AnalysisData &record) {
  Type *intType = code::targetIntType();
  auto toInt = [&](Value *v) -> Value * {
    std::string name = v->hasName() ? v->getName().str() : "tmp";
    if (auto *c = dyn_cast<Constant>(v))
      return ConstantExpr::getPtrToInt(c, intType);
    return queue(record, new PtrToIntInst(v, intType, name));
  };
  Value *a = toInt(nthValue(record, 0));
  Value *b = toInt(nthValue(record, 1));
  // The difference in bytes; the steps below turn it into a count of elements.
  Value *difference = makeBinary(record, Instruction::Sub, a, b, false, false, true);
  a_targ_size_t size = sizeOf(code::pointedTo(code::operand(record.node, 0)->type));
  // An element without a size would lead to a division by zero below.
  if (size == 0)
    code::fail("convertPointerDifference: element size 0");
  if (size == 1)
    return difference;
  // True for powers of two, which have a single bit set. Size 8 gives shift 3, and a difference of
  // -16 bytes becomes -2 elements, since the arithmetic shift keeps the sign.
  if ((size & (size - 1)) == 0) {
    unsigned shift = 0;
    while ((a_targ_size_t(1) << shift) != size)
      ++shift;
    return makeBinary(record, Instruction::AShr, difference, ConstantInt::get(intType, shift), false, false, true);
  }
  // For other sizes a signed division is needed: 36 bytes with 12-byte elements give 3.
  return makeBinary(record, Instruction::SDiv, difference, ConstantInt::get(intType, size), false, false, true);
}

Value *ConvertOperation::convertIndirection(AnalysisData &record) {
  Value *address = nthValue(record, 0);
  // The element type comes from the operand's front-end type and not from the IR pointer, which
  // may still point to another type.
  a_type_ptr elementType = code::pointedTo(code::operand(record.node, 0)->type);
  if (!address->getType()->isPointerTy())
    code::fail("convertIndirection: the operand is not a pointer");
  Type *irElement = frame::convertType(elementType);
  // *pv of a void pointer designates no object: the address stays as it is, unloaded.
  address = pointerTo(record, address, irElement);
  // A structure or array, or a node of which only the address is wanted, leaves here with the
  // address as its value.
  if (noLoad(record, irElement, elementType))
    return address;
  // Three steps in fixed order: describe the access from operand 0's entries, load, then clear
  // those entries so that the loaded value does not carry them upward.
  CodeAccess access = accessThroughOperand0(record, elementType);
  Value *value = frame::createLoad(record, address, access);
  clearOperand(record, 0);
  return value;
}

Value *ConvertOperation::convertMemberSelection(AnalysisData &record, an_expr_operator_kind op) {
  an_expr_node_ptr node = record.node;
  Value *base = code::structAddressOf(nthValue(record, 0));
  // The arrow form has a pointer to the structure as operand 0, the dot form the structure itself.
  a_type_ptr structType = op == eok_points_to_field ? code::pointedTo(code::operand(node, 0)->type)
                                                   : code::operand(node, 0)->type;
  an_expr_node_ptr fieldNode = code::operand(node, 1);
  if (fieldNode->kind != enk_field)
    code::fail("convertMemberSelection: no field node");
  a_field_ptr field = fieldNode->variant.field;
  a_type_ptr owner = code::skip(structType);
  bool isUnion = owner->kind == tk_union;
  // Once a union has closed the path, the selections above it leave the path alone.
  if (add_tbaa_metadata && !record.tbaaPathClosed) {
    // The struct path of the type-based alias tag: a union ends it, an array member restarts it.
    if (isUnion || code::skip(field->type)->kind == tk_array) {
      record.tbaaBaseType = nullptr;
      record.tbaaOffset = 0;
      record.tbaaPathClosed = isUnion;
    } else if (record.tbaaBaseType == nullptr) {
      // The first selection fixes the outermost structure as the base, and later ones only add
      // offsets. For s.a.b with a at 8 and b at 4 inside a, the path ends as the type of s with
      // offset 12.
      record.tbaaBaseType = structType;
      record.tbaaOffset = field->offset;
    } else {
      record.tbaaOffset += field->offset;
    }
  }
  Type *structIR = frame::convertType(structType);
  if (base->getType()->getPointerElementType() != structIR)
    base = frame::castValue(record, base, PointerType::get(structIR, base->getType()->getPointerAddressSpace()), false, false);
  LLVMContext &context = frame::context();
  // All union members start at the same place, so index 0 is used and the address is cast to the
  // member's type below. For a structure, operand 1's value is the IR index of the member.
  Value *index = isUnion ? ConstantInt::get(Type::getInt32Ty(context), 0) : nthValue(record, 1);
  Value *address = elementAddress(record, base, {ConstantInt::get(Type::getInt32Ty(context), 0), index});
  Type *memberIR = frame::convertType(field->type);
  if (address->getType()->getPointerElementType() != memberIR)
    address = frame::castValue(record, address, PointerType::get(memberIR, address->getType()->getPointerAddressSpace()), false, false);
  int pack = owner->variant.class_struct_union.pack_alignment;
  // Only a packing of 1 or 2 replaces the entry. Otherwise the value from operand 0 stays, so a
  // plain structure inside a packed one is still accessed as packed.
  if (pack == 1 || pack == 2)
    nth(record.operandPackValues, 0) = pack;
  if (op == eok_points_to_field)
    return address;
  // In a.b.c the inner selection a.b stays an address, because the outer one needs it to find c. A
  // load happens when the outer operator is something other than a dot selection, or when the
  // value itself is needed.
  bool load = (record.outerNode != nullptr && code::operatorOf(record.outerNode) != eok_dot_field &&
               code::operatorOf(record.outerNode) != eok_dot_bit_field) ||
              record.valueNeeded;
  // noLoad is asked only if a load is due, because it writes access properties into the record.
  if (!load || noLoad(record, memberIR, field->type))
    return address;
  CodeAccess access = accessThroughOperand0(record, field->type);
  Value *value = frame::createLoad(record, address, access);
  clearOperand(record, 0);
  return value;
}

Value *ConvertOperation::convertBitFieldSelection(AnalysisData &record, an_expr_operator_kind op) {
  an_expr_node_ptr node = record.node;
  an_expr_node_ptr fieldNode = code::operand(node, 1);
  if (fieldNode->kind != enk_field)
    code::fail("convertBitFieldSelection: no field node");
  a_field_ptr field = fieldNode->variant.field;
  LLVMContext &context = frame::context();
  a_type_ptr structType = code::bitFieldStructType(node);
  a_variable_ptr variable = nth(record.operandVariables, 0);
  // The same exact flag goes to bitFieldUnitAt, to the access and to extractBitField. They must
  // agree, or the bits would be taken from a unit other than the one loaded.
  bool exact = frame::bitFieldNeedsExactAccess(structType, field, variable);
  Value *base = code::structAddressOf(nthValue(record, 0));
  unsigned space = base->getType()->getPointerAddressSpace();
  // The base becomes a byte pointer so that unit.byteOffset can serve as the index: an offset of 4
  // moves the address by exactly 4 bytes. The next cast turns the result into a pointer to the
  // unit's type.
  Value *bytes = frame::castValue(record, base, PointerType::get(Type::getInt8Ty(context), space), false, false);
  frame::BitFieldUnit unit = frame::bitFieldUnitAt(field, bytes, exact);
  Value *unitAddress = elementAddress(record, bytes, {ConstantInt::get(Type::getInt32Ty(context), unit.byteOffset)});
  unitAddress = frame::castValue(record, unitAddress, PointerType::get(unit.unitType, space), false, false);
  a_type_ptr owner = code::skip(structType);
  // A structure inside a packed one keeps the packing of the outer one.
  int own = owner->variant.class_struct_union.pack_alignment;
  // Written before pack is read below, so that the structure's own packing of 1 or 2 also governs
  // this access.
  if (own == 1 || own == 2)
    nth(record.operandPackValues, 0) = own;
  int pack = nth(record.operandPackValues, 0);
  // These cases want the address of the storage unit, so nothing is loaded and operand 0's entries
  // stay as they are for the node above.
  if (op == eok_bit_field || record.addressOnly)
    return unitAddress;
  if (op == eok_dot_bit_field && record.outerNode != nullptr &&
      (code::operatorOf(record.outerNode) == eok_dot_field || code::operatorOf(record.outerNode) == eok_dot_bit_field))
    code::fail("convertBitFieldSelection: bit-field value below a selection");
  // Volatile and evenaccess as the structure or the member is; typechanged against the
  // member's declared size.
  CodeAccess access;
  access.type = field->type;
  access.variable = variable;
  access.volatileAccess = nth(record.operandVolatile, 0) != 0 || frame::isVolatileAccess(structType, variable);
  access.evenaccessAccess = frame::isEvenaccess(structType, variable);
  access.bitField = field;
  access.bitFieldExact = exact;
  // An alignment of 0 leaves the access at its default.
  if (unsigned alignment = frame::operandAccessAlignment(pack, node, access, false)) {
    access.alignmentMode = 2;
    access.alignment = alignment;
  }
  // Volatile accesses are left out, so they keep the alignment chosen above. For the others,
  // alignment 1 overrides it.
  if (!access.volatileAccess && theLLVMUtil().takesUnalignedAccess(structType, variable)) {
    access.alignmentMode = 2;
    access.alignment = 1;
    record.unalignedAccess = 1;
  }
  // The whole unit is loaded, and extractBitField then takes the member's bits out of it. operand
  // 0's entries are cleared in between, as after any load.
  Value *unitValue = frame::createLoad(record, unitAddress, access);
  clearOperand(record, 0);
  return frame::extractBitField(record, field, unitValue, exact);
}

// Decides && and || from a constant left operand and returns true if the right one does not
// matter. The result is pushed as the next operand value, so it stands in for the right operand
// when only the left has been converted.
bool ConvertOperation::foldShortCircuit(AnalysisData &record) {
  an_expr_operator_kind op = code::operatorOf(record.node);
  if (op != eok_land && op != eok_lor)
    return false;
  auto *constant = dyn_cast<ConstantInt>(nthValue(record, 0));
  if (constant == nullptr)
    return false;
  Type *i32 = Type::getInt32Ty(frame::context());
  // 0 && x is 0 whatever x is, and 5 || x below is 1: the result is the truth value and not the
  // constant itself.
  if (op == eok_land && constant->isZero()) {
    record.operandValues.push_back(ConstantInt::get(i32, 0));
    return true;
  }
  if (op == eok_lor && !constant->isZero()) {
    record.operandValues.push_back(ConstantInt::get(i32, 1));
    return true;
  }
  // A constant that does not settle the result, as in 1 && x, leaves the record unchanged, and the
  // right operand must still be converted.
  return false;
}

} // namespace llvm
