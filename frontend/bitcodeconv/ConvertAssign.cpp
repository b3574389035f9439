// Operators that store or make control flow: assignments, compound assignments,
// increments and decrements (postfix ones deferred to the next sequence point), !, &&, ||,
// ?: and the comma.
#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Operator.h>

#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/LLVMUtil.h"
#include "fe_options.h"
#include "target.h"
#include "types.h"

namespace llvm {

namespace {

using code::nth;
using code::nthValue;
using code::queue;

// Finds the field when the lvalue is one of the three bit-field selections, whose operand 1 is the
// field node. Null means the object is accessed as a whole.
a_field_ptr bitFieldOf(an_expr_node_ptr lvalue) {
  if (lvalue->kind != enk_operation)
    return nullptr;
  an_expr_operator_kind op = lvalue->variant.operation.kind;
  if (op != eok_bit_field && op != eok_dot_bit_field && op != eok_points_to_bit_field)
    return nullptr;
  an_expr_node_ptr field = code::operand(lvalue, 1);
  return field->kind == enk_field ? field->variant.field : nullptr;
}

// Store parameters of the object that operand 0 designates.
CodeAccess storeAccess(AnalysisData &record) {
  an_expr_node_ptr lvalue = code::operand(record.node, 0);
  CodeAccess access;
  access.type = lvalue->type;
  access.variable = nth(record.operandVariables, 0);
  access.bitField = bitFieldOf(lvalue);
  access.vector = code::vectorOfElement(lvalue);
  // The field and its unit size must be settled before the alignment query below, which receives
  // the partly filled access.
  if (access.bitField != nullptr)
    access.bitFieldExact =
        frame::bitFieldNeedsExactAccess(code::bitFieldStructType(lvalue), access.bitField, access.variable);
  if (unsigned alignment = frame::operandAccessAlignment(nth(record.operandPackValues, 0), lvalue, access, true)) {
    access.alignmentMode = 2;
    access.alignment = alignment;
  }
  // ZM16 with the unaligned-pointer option: an object not named by a variable may lie anywhere.
  if (lvalue->kind != enk_variable && nth(record.operandVolatile, 0) == 0 &&
      theLLVMUtil().takesUnalignedAccess(access.type, access.variable)) {
    // This replaces an alignment found above: with alignment 1 nothing is assumed about the
    // address. Objects named by a variable and volatile operands keep what they had.
    access.alignmentMode = 2;
    access.alignment = 1;
  }
  return access;
}

// The object's value: a load, or for a bit field the field extracted from its unit.
// A GKP vector element is read and written through its whole vector.
CodeAccess vectorAccess(const CodeAccess &element) {
  // An explicit alignment described the element's address, not the vector's, so it is dropped and
  // the vector type's own applies. Clearing `vector` makes the result an ordinary access.
  CodeAccess access = element;
  access.type = element.vector;
  access.vector = nullptr;
  if (access.alignmentMode == 2)
    access.alignmentMode = 0;
  return access;
}

// The element's index: the last index of its address.
Value *elementIndex(Value *address) {
  // The cast demands that the address be a GEP, as an instruction or as a constant expression;
  // another kind of address stops here.
  auto *gep = cast<GEPOperator>(address);
  return gep->getOperand(gep->getNumOperands() - 1);
}

// For a vector element the whole vector is loaded and the element taken out. For a bit field the
// unit is loaded first, and `bitFieldExact` must be the same for the load and the extraction,
// since it decides the unit's width.
Value *loadObject(AnalysisData &record, Value *address, const CodeAccess &access) {
  if (access.vector != nullptr) {
    Value *vector = frame::createLoad(record, code::vectorAddressOf(address), vectorAccess(access));
    return theLLVMUtil().extractVectorElement(&record, vector, elementIndex(address), "tmp");
  }
  Value *value = frame::createLoad(record, address, access);
  if (access.bitField != nullptr)
    value = frame::extractBitField(record, access.bitField, value, access.bitFieldExact);
  return value;
}

// Stores a value already converted to the object's IR type (for a bit field: to any
// integer type, it is inserted into the reloaded unit).
void storeObject(AnalysisData &record, Value *address, const CodeAccess &access, Value *value,
                 bool valueSigned) {
  // Read, modify, write: the vector is loaded again right before the store, so the other elements
  // keep their present values.
  if (access.vector != nullptr) {
    Value *vectorAddress = code::vectorAddressOf(address);
    CodeAccess whole = vectorAccess(access);
    Value *vector = frame::createLoad(record, vectorAddress, whole);
    vector = theLLVMUtil().insertVectorElement(&record, vector, value, elementIndex(address), "tmp");
    frame::createStore(record, vector, vectorAddress, whole);
    return;
  }
  if (access.bitField != nullptr) {
    // The unit is loaded anew, not taken from an earlier read, so neighbouring fields in it are
    // written back with their current bits. `valueSigned` matters in this branch alone, where it
    // decides how a value narrower than the unit is extended.
    Value *unit = frame::createLoad(record, address, access);
    value = frame::castValue(record, value, unit->getType(), valueSigned, false);
    value = frame::insertBitField(record, access.bitField, value, unit, access.bitFieldExact);
  }
  frame::createStore(record, value, address, access);
}

// A constant stored by a volatile store into a bit field of width 1 declared with a
// character type.
bool isSingleBitStore(AnalysisData &record, const CodeAccess &access, Value *value, Value *address) {
  // The caller turns a match into setClearBit, which works on an 8-bit unit; hence the demand for
  // a character type. The value must still be the plain constant, before it is cast or inserted
  // into a unit.
  a_field_ptr field = access.bitField;
  if (field == nullptr || field->bit_size != 1 || !isa<ConstantInt>(value))
    return false;
  a_type_ptr declared = code::skip(field->type);
  if (declared == nullptr || declared->kind != tk_integer ||
      (declared->variant.integer.int_kind != ik_char && declared->variant.integer.int_kind != ik_signed_char &&
       declared->variant.integer.int_kind != ik_unsigned_char))
    return false;
  if (target_family == tf_gkp)
    return false;
  // ZM16 has the bit operations on near addresses only.
  if (target_family == tf_zm16 && address->getType()->getPointerAddressSpace() != 0)
    return false;
  // Volatility may come from the operand's record or from the type and variable; either is enough.
  // A store that is not volatile takes the ordinary path through the unit.
  return nth(record.operandVolatile, 0) != 0 || frame::isVolatileAccess(access.type, access.variable);
}

// In `x = (a = 1, b = 2)` the store to a is operand 0 of the comma and counts as unused, while the
// store to b asks about the comma itself, whose parent is the outer assignment, and counts as
// used. A parent that wants just the address makes the answer false in both paths.
bool valueIsUsed(const AnalysisData &record) {
  // A comma evaluates its left operand for its effects only, and uses its right operand's
  // value only where its own is used: a volatile object stored there is not read back.
  if (record.parentNode != nullptr && record.parentAnalysis != nullptr &&
      code::operatorOf(record.parentNode) == eok_comma)
    return record.operandIndex != 0 && valueIsUsed(*record.parentAnalysis) && !record.addressOnly;
  return (record.parentNode != nullptr || record.valueNeeded) && !record.addressOnly;
}

// Once an operation yields a loaded value, the facts about the object in operand 0 no longer
// describe its result, and a parent must not apply them. Call this after the last load or store
// that needs them, and after copying a record that will still access the object.
void clearOperand0(AnalysisData &record) {
  nth(record.operandPackValues, 0) = 0;
  nth(record.operandVariables, 0) = nullptr;
  for (a_variable_ptr &v : record.operandTraceTagVariables)
    v = nullptr;
  record.tbaaBaseType = nullptr;
  record.tbaaOffset = 0;
  record.tbaaPathClosed = 0;
}

Type *objectType(an_expr_node_ptr lvalue) {
  return frame::convertType(lvalue->type);
}

// Both operands (the right one without the front end's conversions) narrower than int, so
// that the operation cannot wrap in the type it is carried out in.
bool isPromoted(a_type_ptr left, an_expr_node_ptr right) {
  // With a 4-byte int, short and short pass (2 < 4 on both sides): 32767 + 32767 = 65534 still
  // fits. An operand that is an int itself fails the test, even if its value is small.
  a_targ_size_t l = code::skip(left)->size, r = code::skip(code::stripImplicit(right)->type)->size;
  return l < targ_int_size && r < targ_int_size;
}

// The type the compound operation is carried out in.
a_type_ptr compoundCommonType(an_expr_node_ptr node, an_expr_operator_kind op) {
  // The range test relies on the order of the enumerators. A floating operand wins over an integer
  // one, so `i += 1.5` is computed in double and `f *= i` in float; of two floating types the
  // larger wins, and on equal size the left.
  if (op >= eok_fadd_assign && op <= eok_fdivide_assign) {
    a_type_ptr left = code::operand(node, 0)->type, right = code::operand(node, 1)->type;
    a_type_ptr l = code::skip(left), r = code::skip(right);
    if (l->kind != tk_float)
      return right;
    if (r->kind != tk_float)
      return left;
    return r->size > l->size ? right : left;
  }
  return compound_assignment_operation_type(node);
}

} // namespace

// Returns the address when nobody reads the value, so a caller must not take the result for a
// value without the same test. Otherwise the object is read back instead of reusing the stored
// value, which gives the value as the object holds it: 9 assigned to an unsigned 3-bit field
// yields 1.
Value *ConvertOperation::storedResult(AnalysisData &record, Value *address, const CodeAccess &access) {
  if (!valueIsUsed(record))
    return address;
  Value *value = loadObject(record, address, access);
  clearOperand0(record);
  return value;
}

Value *ConvertOperation::convertAssignment(AnalysisData &record) {
  Value *address = nthValue(record, 0);
  Value *value = nthValue(record, 1);
  an_expr_node_ptr lvalue = code::operand(record.node, 0);
  an_expr_node_ptr right = code::operand(record.node, 1);
  CodeAccess access = storeAccess(record);
  // This test comes before the cast because it needs the constant as written. The low bit decides:
  // 3 sets the field, 2 clears it.
  if (isSingleBitStore(record, access, value, address)) {
    // A constant into a volatile one-bit character field: one bit set or clear, no store.
    frame::setClearBit(record, address, access.bitField, (cast<ConstantInt>(value)->getZExtValue() & 1) == 0,
                       access.variable);
    return storedResult(record, address, access);
  }
  // A bit field skips this cast, since storeObject converts the value to the type of the access
  // unit, which may differ from the declared type.
  if (access.bitField == nullptr)
    value = frame::castValue(record, value, objectType(lvalue), code::isSignedValue(right),
                             code::isSignedType(lvalue->type));
  storeObject(record, address, access, value, code::isSignedValue(right));
  return storedResult(record, address, access);
}

Value *ConvertOperation::convertStructAssignment(AnalysisData &record) {
  an_expr_operator_kind op = code::operatorOf(record.node);
  Value *destination = nthValue(record, 0);
  Value *source = code::structAddressOf(nthValue(record, 1));
  // A GKP vector travels as a value: an ordinary store.
  if (isa<VectorType>(source->getType()))
    return convertAssignment(record);
  // In the indirect form operand 1 is a pointer, so the type copied from is what it points to; in
  // the direct form the operand's own type gives the source.
  an_expr_node_ptr lvalue = code::operand(record.node, 0);
  a_type_ptr type = op == eok_indirect_struct_assign ? code::pointedTo(code::operand(record.node, 1)->type)
                                                     : lvalue->type;
  // An rvalue's type has lost the qualifiers: the operand's record knows a volatile source.
  a_type_ptr sourceType = op == eok_indirect_struct_assign ? type : code::operand(record.node, 1)->type;
  frame::copyBlock(record, destination, source, lvalue->type, nth(record.operandVariables, 0),
                   nth(record.operandVariables, 1), sourceType, nth(record.operandVolatile, 1) != 0, true);
  // These flags describe the object that results, for whoever uses this record next. Unaligned
  // access is considered just when the object is not volatile.
  record.volatileAccess = frame::isVolatileAccess(lvalue->type, nth(record.operandVariables, 0));
  record.evenaccess = frame::isEvenaccess(lvalue->type, nth(record.operandVariables, 0));
  if (!record.volatileAccess && theLLVMUtil().takesUnalignedAccess(lvalue->type, nth(record.operandVariables, 0)))
    record.unalignedAccess = 1;
  // A structure is passed on by address, so there is no read back as for a scalar.
  return destination;
}

// Loads the object, computes in the common type and stores the converted result. For an unsigned
// char c holding 200, `c += 100` widens 200 without sign, adds in int to 300 and stores 300 cut to
// 8 bits, which is 44.
Value *ConvertOperation::convertCompoundAssignment(AnalysisData &record, an_expr_operator_kind op) {
  an_expr_node_ptr node = record.node;
  an_expr_node_ptr lvalue = code::operand(node, 0), right = code::operand(node, 1);
  Value *address = nthValue(record, 0);
  CodeAccess access = storeAccess(record);
  bool leftSigned = code::isSignedValue(lvalue);
  bool rightSigned = code::isSignedValue(right);
  Value *old = loadObject(record, address, access);
  old = frame::castValue(record, old, objectType(lvalue), leftSigned, leftSigned);
  // The right operand is first brought to its own type and then to the common type, so that its
  // extension follows its own signedness.
  Value *rhs = frame::castValue(record, nthValue(record, 1), frame::convertType(right->type), rightSigned, rightSigned);
  a_type_ptr common = compoundCommonType(node, op);
  Type *commonIR = frame::convertType(common);
  bool commonSigned = code::isSignedType(common);
  old = frame::castValue(record, old, commonIR, leftSigned, commonSigned);
  // IR shifts need a count of the same type as the shifted value. The count is extended by its own
  // sign but the target is treated as unsigned.
  if (op == eok_shiftl_assign || op == eok_shiftr_assign)
    rhs = frame::castValue(record, rhs, commonIR, rightSigned, false);
  else
    rhs = frame::castValue(record, rhs, commonIR, rightSigned, commonSigned);
  // These ranges depend on enumerator order too. A mismatch stops the conversion here, before an
  // instruction with unfit operand types is built; shifts and bitwise operators are not checked.
  bool integer = op >= eok_add_assign && op <= eok_remainder_assign;
  bool floating = op >= eok_fadd_assign && op <= eok_fdivide_assign;
  if ((integer && !commonIR->isIntegerTy()) || (floating && !commonIR->isFloatingPointTy()))
    code::fail("convertCompoundAssignment: operand types do not fit the operator");
  Instruction::BinaryOps opcode;
  switch (op) {
  case eok_add_assign: opcode = Instruction::Add; break;
  case eok_subtract_assign: opcode = Instruction::Sub; break;
  case eok_multiply_assign: opcode = Instruction::Mul; break;
  // Signedness is the common type's, not the left operand's: for an int holding -7, `i /= 2` gives
  // -3, but `i /= 2u` is an unsigned division and gives 2147483644.
  case eok_divide_assign: opcode = commonSigned ? Instruction::SDiv : Instruction::UDiv; break;
  case eok_remainder_assign: opcode = commonSigned ? Instruction::SRem : Instruction::URem; break;
  case eok_fadd_assign: opcode = Instruction::FAdd; break;
  case eok_fsubtract_assign: opcode = Instruction::FSub; break;
  case eok_fmultiply_assign: opcode = Instruction::FMul; break;
  case eok_fdivide_assign: opcode = Instruction::FDiv; break;
  case eok_shiftl_assign: opcode = Instruction::Shl; break;
  // Here the declared type of the left operand decides, not the common type: an unsigned char is
  // shifted logically although it is promoted to a signed int.
  case eok_shiftr_assign: opcode = code::isSignedType(lvalue->type) ? Instruction::AShr : Instruction::LShr; break;
  case eok_and_assign: opcode = Instruction::And; break;
  case eok_or_assign: opcode = Instruction::Or; break;
  // Whatever is not listed above becomes Xor, so a new compound operator needs its own case.
  default: opcode = Instruction::Xor; break;
  }
  BinaryOperator *result = BinaryOperator::Create(opcode, old, rhs, "tmp");
  // A no-wrap flag makes an overflowing result poison, so it may be set just where wrapping is
  // excluded or undefined. Beyond the promoted case, signed addition of at least 4 bytes alone
  // gets it, and `restrict_nsw` turns that off.
  if (op == eok_add_assign || op == eok_subtract_assign || op == eok_multiply_assign) {
    if (isPromoted(lvalue->type, right)) {
      if (commonSigned)
        result->setHasNoSignedWrap(true);
      else
        result->setHasNoUnsignedWrap(true);
    } else if (op == eok_add_assign && commonSigned && code::skip(common)->size >= 4 && !restrict_nsw) {
      result->setHasNoSignedWrap(true);
    }
  }
  // The operation must be queued before the cast below, which uses its result.
  queue(record, result);
  Value *stored = result;
  if (access.bitField == nullptr)
    stored = frame::castValue(record, result, objectType(lvalue), commonSigned, code::isSignedType(lvalue->type));
  // A bit field arrives here still in the common type, hence the common type's signedness for its
  // extension or truncation.
  storeObject(record, address, access, stored, commonSigned);
  return storedResult(record, address, access);
}

Value *ConvertOperation::convertPointerCompoundAssignment(AnalysisData &record, an_expr_operator_kind op) {
  Value *address = nthValue(record, 0);
  an_expr_node_ptr right = code::operand(record.node, 1);
  // The index is extended by the signedness of the right operand, so a negative signed offset
  // stays negative.
  Value *index = frame::castValue(record, nthValue(record, 1), code::targetIntType(), code::isSignedValue(right), true);
  // Subtraction becomes an address step by the negated index: `p -= 3` on a pointer to a 4-byte
  // type steps by -3 elements, or 12 bytes back. A constant is negated at once, a variable index
  // by an instruction 0 - n.
  if (op == eok_psubtract_assign) {
    if (auto *c = dyn_cast<Constant>(index))
      index = ConstantExpr::getNeg(c);
    else
      index = queue(record, BinaryOperator::Create(Instruction::Sub, Constant::getNullValue(index->getType()), index, "tmp"));
  }
  CodeAccess access = storeAccess(record);
  Value *pointer = frame::createLoad(record, address, access);
  // The GEP counts in elements of the pointed-to type, so the index is not scaled here. keepPage
  // receives the pointer from before the move beside the moved one.
  Value *moved = theLLVMUtil().keepPage(
      pointer, queue(record, GetElementPtrInst::Create(pointer->getType()->getPointerElementType(), pointer, {index}, "tmp")));
  frame::createStore(record, moved, address, access);
  return storedResult(record, address, access);
}

Value *ConvertOperation::steppedValue(AnalysisData &record, an_expr_operator_kind op, Value *old,
                                      a_type_ptr elementType) {
  // Lists the increments; another operator counts as a decrement, so callers must pass step
  // operators.
  bool increment = op == eok_post_incr || op == eok_pre_incr || op == eok_fpost_incr ||
                   op == eok_fpre_incr || op == eok_ppost_incr || op == eok_ppre_incr;
  Type *type = old->getType();
  if (type->isPointerTy()) {
    // The step is one element, +1 or -1 as a signed 64-bit index, whatever the size of the
    // element.
    Value *step = ConstantInt::get(Type::getInt64Ty(frame::context()), increment ? 1 : -1, true);
    return theLLVMUtil().keepPage(old, queue(record, GetElementPtrInst::Create(type->getPointerElementType(), old, {step}, "tmp")));
  }
  if (type->isFloatingPointTy())
    return queue(record, BinaryOperator::Create(increment ? Instruction::FAdd : Instruction::FSub, old,
                                                ConstantFP::get(type, 1.0), "tmp"));
  if (!type->isIntegerTy())
    code::fail("LHSVal Type should be integer or float");
  BinaryOperator *result = BinaryOperator::Create(increment ? Instruction::Add : Instruction::Sub, old,
                                                  ConstantInt::get(type, 1), "tmp");
  // Types narrower than 4 bytes get no flag: a short at 32767 is stepped in 16 bits and must wrap
  // to -32768, which the flag would turn into poison. Decrements carry no flag either.
  if (increment && !restrict_nsw && code::isSignedType(elementType) && code::skip(elementType)->size > 3)
    result->setHasNoSignedWrap(true);
  return queue(record, result);
}

Value *ConvertOperation::convertPrefixStep(AnalysisData &record, an_expr_operator_kind op) {
  Value *address = nthValue(record, 0);
  an_expr_node_ptr lvalue = code::operand(record.node, 0);
  CodeAccess access = storeAccess(record);
  Value *old = loadObject(record, address, access);
  // The step is done in the object's own type, so no cast is needed before the store.
  Value *stepped = steppedValue(record, op, old, lvalue->type);
  storeObject(record, address, access, stepped, code::isSignedValue(lvalue));
  return storedResult(record, address, access);
}

// Reads the old value now and leaves the step and the store to runDeferredOperation. What the
// later step starts from is settled here: the object read again when `valueUsedLater` is set, else
// the value kept in `postfixValues`.
Value *ConvertOperation::convertPostfixStep(AnalysisData &record, an_expr_operator_kind op) {
  Value *address = nthValue(record, 0);
  CodeAccess access = storeAccess(record);
  Value *old = loadObject(record, address, access);
  // The copy must be made before clearOperand0, because the deferred store derives its access from
  // the operand facts in it.
  AnalysisData *queued = new AnalysisData(record);
  bool pointer = op == eok_ppost_incr || op == eok_ppost_decr;
  // A pointer object that is not itself a stack slot is stepped from the value read now. For other
  // objects the object is read again if the result is used; a pointer in a stack slot is read
  // again even if it is not.
  if (!pointer || isa<AllocaInst>(address)) {
    postfixValues[record.node] = address;
    queued->valueUsedLater = valueIsUsed(record) || pointer;
  } else {
    postfixValues[record.node] = old;
    queued->valueUsedLater = 0;
  }
  // A value that nobody reads can be stepped directly, without a second load.
  if (!queued->valueUsedLater)
    postfixValues[record.node] = old;
  record.deferredOperations.push_back(queued);
  clearOperand0(record);
  // The result is the value from before the step; a parent that asks for the address gets the
  // object itself.
  return record.addressOnly ? address : old;
}

// Completes a queued postfix step: rebuilds the access from the copied record, takes the starting
// value as convertPostfixStep decided, then steps and stores it. Nothing is returned, since the
// expression's value was delivered earlier.
void ConvertOperation::runDeferredOperation(AnalysisData &queued) {
  an_expr_operator_kind op = code::operatorOf(queued.node);
  Value *address = nthValue(queued, 0);
  an_expr_node_ptr lvalue = code::operand(queued.node, 0);
  CodeAccess access = storeAccess(queued);
  Value *current;
  if (queued.valueUsedLater) {
    current = loadObject(queued, address, access);
  } else {
    // Looked up with find, so that a missing entry stops the conversion instead of adding a null
    // value to the map.
    auto found = postfixValues.find(queued.node);
    if (found == postfixValues.end())
      code::fail("runDeferredOperation: no value of the postfix operation");
    current = found->second;
  }
  Value *stepped = steppedValue(queued, op, current, lvalue->type);
  storeObject(queued, address, access, stepped, code::isSignedValue(lvalue));
}

namespace {

// Compares with zero: true when the value differs from zero.
Value *toBool(AnalysisData &record, Value *value) {
  // An i1 is already a truth value and gets no second comparison.
  if (value->getType()->isIntegerTy(1))
    return value;
  // A constant is compared without queueing an instruction. The unordered comparison makes NaN
  // true, as `x != 0` is in C, while -0.0 counts as zero.
  if (auto *c = dyn_cast<Constant>(value))
    return ConstantExpr::getCompare(value->getType()->isFloatingPointTy() ? CmpInst::FCMP_UNE : CmpInst::ICMP_NE,
                                    c, Constant::getNullValue(value->getType()));
  if (value->getType()->isFloatingPointTy())
    return queue(record, new FCmpInst(CmpInst::FCMP_UNE, value, Constant::getNullValue(value->getType()), "toBool"));
  return queue(record, new ICmpInst(CmpInst::ICMP_NE, value, Constant::getNullValue(value->getType()), "toBool"));
}

// Hands the instructions made so far over as the list of the next pending block.
void handOver(AnalysisData &record) {
  // Lists and pending blocks are matched by position, so call this exactly once when a block's
  // branch is queued, in block order. One call too many or too few shifts the later lists to the
  // wrong blocks.
  record.pendingBlockInstructions.push_back(record.createdInstructions);
  record.createdInstructions.clear();
}

BasicBlock *blockAt(AnalysisData &record, size_t n) {
  return nth(record.blocks, n);
}

// The type may carry the qualifiers of the operand it came from; `neverVolatile` keeps them from
// making accesses to the temporary volatile.
CodeAccess tempAccess(a_type_ptr type) {
  CodeAccess access;
  access.type = type;
  access.alignmentMode = 3;
  access.neverVolatile = true;
  return access;
}

} // namespace

// Block 1 is taken when the operand is nonzero and stores 0, block 2 stores 1, and both go on to
// block 3, which loads the result. For !5 the comparison is true, control goes to block 1 and the
// load gives 0.
Value *ConvertOperation::convertLogicalNot(AnalysisData &record) {
  Value *condition = toBool(record, nthValue(record, 0));
  queue(record, BranchInst::Create(blockAt(record, 1), blockAt(record, 2), condition));
  handOver(record);
  a_type_ptr intType = record.node->type;
  Type *intIR = frame::convertType(intType);
  if (!intIR->isIntegerTy())
    code::fail("convertLogicalNot: the result is not an integer");
  AllocaInst *temp = frame::getReusableTemp(intIR, false);
  CodeAccess access = tempAccess(intType);
  // No fall-through is asked for: the branch that ends the previous block is still in the record's
  // lists, and a second terminator would otherwise be added.
  frame::appendBlock(blockAt(record, 1), false);
  frame::createStore(record, ConstantInt::get(intIR, 0), temp, access);
  queue(record, BranchInst::Create(blockAt(record, 3)));
  handOver(record);
  frame::appendBlock(blockAt(record, 2), false);
  frame::createStore(record, ConstantInt::get(intIR, 1), temp, access);
  queue(record, BranchInst::Create(blockAt(record, 3)));
  handOver(record);
  frame::appendBlock(blockAt(record, 3), false);
  // This load is not handed over: it stays in the record's current list, as the start of what
  // follows in the join block.
  return frame::createLoad(record, temp, access);
}

Value *ConvertOperation::convertLogicalAndOr(AnalysisData &record, an_expr_operator_kind op) {
  Type *intIR = frame::convertType(record.node->type);
  // With one block there is no branching, and operand 1 alone gives the result. It is extended
  // without sign, so a true i1 becomes 1 and not -1.
  if (record.blocks.size() == 1)
    return frame::castValue(record, nthValue(record, 1), intIR, false, false);
  // Operand 0 ended in slot 0, operand 1 in slot 1; its code is in place already.
  Value *first = toBool(record, nthValue(record, 0));
  // The first operand either decides the result or leads to block 1, where operand 1 is evaluated.
  // For `0 && x` control goes straight to block 3 and the result is 0; for `1 || x` it goes to
  // block 2 and the result is 1. In both cases x is not evaluated.
  if (op == eok_land)
    queue(record, BranchInst::Create(blockAt(record, 1), blockAt(record, 3), first));
  else
    queue(record, BranchInst::Create(blockAt(record, 2), blockAt(record, 1), first));
  // The first comparison and its branch belong to the block where operand 0 ended, so they are
  // handed over before the second comparison is made.
  handOver(record);
  Value *second = toBool(record, nthValue(record, 1));
  // From here both operators agree: block 2 stores 1, block 3 stores 0 and block 4 loads the
  // result.
  queue(record, BranchInst::Create(blockAt(record, 2), blockAt(record, 3), second));
  handOver(record);
  if (!intIR->isIntegerTy())
    code::fail("convertLogicalAndOr: the result is not an integer");
  AllocaInst *temp = frame::getReusableTemp(intIR, false);
  CodeAccess access;
  access.type = record.node->type;
  access.alignmentMode = 2;
  access.alignment = 4;
  access.neverVolatile = true;
  frame::appendBlock(blockAt(record, 2), false);
  frame::createStore(record, ConstantInt::get(intIR, 1), temp, access);
  queue(record, BranchInst::Create(blockAt(record, 4)));
  handOver(record);
  frame::appendBlock(blockAt(record, 3), false);
  frame::createStore(record, ConstantInt::get(intIR, 0), temp, access);
  queue(record, BranchInst::Create(blockAt(record, 4)));
  handOver(record);
  frame::appendBlock(blockAt(record, 4), false);
  return frame::createLoad(record, temp, access);
}

// Both arms write their value to one temporary, which the join block reads. The temporary has the
// type of the second operand, and the third is converted to it; with a void type there is no
// temporary and the result is null.
Value *ConvertOperation::convertConditional(AnalysisData &record) {
  an_expr_node_ptr second = code::operand(record.node, 1);
  an_expr_node_ptr third = code::operand(record.node, 2);
  Value *condition = toBool(record, nthValue(record, 0));
  queue(record, BranchInst::Create(blockAt(record, 1), blockAt(record, 2), condition));
  handOver(record);
  Type *type = frame::convertType(second->type);
  AllocaInst *temp = nullptr;
  bool aggregate = code::isStructOrUnion(second->type);
  if (!type->isVoidTy())
    temp = frame::getReusableTemp(type, false);
  for (int branch = 1; branch <= 2; ++branch) {
    an_expr_node_ptr operandNode = branch == 1 ? second : third;
    if (temp != nullptr) {
      Value *value = nthValue(record, static_cast<size_t>(branch));
      // An address that differs from the value marks a call that returns its structure through a
      // hidden pointer. Pointing that call at the temporary saves a block copy; other aggregates
      // are copied.
      if (aggregate && code::structAddressOf(value) != value) {
        frame::redirectStructReturn(record, cast<CallInst>(value), temp);
      } else if (aggregate) {
        frame::copyBlock(record, temp, value, second->type, nullptr, nullptr);
      } else {
        // Extension follows the signedness of the arm's own operand, not that of the common type.
        value = frame::castValue(record, value, type, code::isSignedValue(operandNode),
                                 code::isSignedType(second->type));
        frame::createStore(record, value, temp, tempAccess(second->type));
      }
    }
    // The arm's store and its branch go into one list, for block 1 and then for block 2, which is
    // why the loop must run in this order.
    queue(record, BranchInst::Create(blockAt(record, 3)));
    handOver(record);
  }
  frame::appendBlock(blockAt(record, 3), false);
  if (temp == nullptr)
    return nullptr;
  // An aggregate or an unused result is handed on as the temporary's address, without a load.
  if (valueIsUsed(record) && code::isLoadable(type))
    return frame::createLoad(record, temp, tempAccess(second->type));
  return temp;
}

// No code is made here: both operands are converted already and the left value is dropped. The
// result is operand 1's, so its access flags are carried over with it, the unaligned one just on
// ZM16 with the option set and no volatile access.
Value *ConvertOperation::convertComma(AnalysisData &record) {
  record.volatileAccess = nth(record.operandVolatile, 1);
  record.evenaccess = nth(record.operandEvenaccess, 1);
  if (target_family == tf_zm16 && unaligned_pointer_for_ca55q0r && !record.volatileAccess)
    record.unalignedAccess = nth(record.operandUnalignedAccess, 1);
  return nth(record.operandValues, 1);
}

} // namespace llvm
