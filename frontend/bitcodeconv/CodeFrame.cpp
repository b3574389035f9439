// The code conversion's view of the frame, on the frame's own classes.
#include "bitcodeconv/CodeFrame.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCode.h"
#include "bitcodeconv/ConvertConstant.h"
#include "bitcodeconv/ConvertControl.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "bitcodeconv/ConvertType.h"
#include "bitcodeconv/FrontMetadata.h"
#include "bitcodeconv/KdxUtil.h"
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/ObjectManage.h"
#include "bitcodeconv/RoutineBody.h"
#include "bitcodeconv/SoftwareTrace.h"
#include "bitcodeconv/StructTypeInfo.h"
#include "fe_options.h"
#include "target.h"

namespace llvm {

// The instruction belongs to no block yet: it waits in the record until its list is placed, for
// instance by insertAtEnd.
void ConvertNodeBase::queueCreatedInstruction(AnalysisData *record, Instruction *instruction) {
  CONV_CHECK(record != nullptr, "解析データがNULL");
  record->createdInstructions.push_back(instruction);
}

namespace {

// Set only while convertRoutineBody runs, null otherwise. The constant conversions and
// structReturnParameter read it.
Context *routineContext = nullptr;

BitcodeControlData &control() {
  BitcodeControlData *module = theModule();
  CONV_CHECK(module != nullptr, "BitcodeControlDataがNULL");
  return *module;
}

} // namespace

// Gives back the variable when tracing is on and it has a read tag, else null, so callers can pass
// the result on untested. The tag -1 means none, and a read tag without a write tag is an error.
a_variable_ptr frame::tracedVariable(a_variable_ptr variable) {
  SoftwareTrace *trace = theSoftwareTrace();
  if (trace == nullptr || variable == nullptr || !SoftwareTrace::isTracedVariable(variable) ||
      trace->tagOf(SoftwareTrace::Read, variable) == -1)
    return nullptr;
  CONV_CHECK(trace->tagOf(SoftwareTrace::Write, variable) != -1, "書き込みタグがない");
  return variable;
}

namespace {

// Volatile and evenaccess come from the accessed type and variable; the operators decide
// the alignment (the packing of the structure a member belongs to).
LoadStoreInstParams paramsOf(const CodeAccess &access) {
  LoadStoreInstParams params = LoadStoreInstParams::typed(access.type);
  // Type and variable set the modes first; the fields of access come after and so win. The two
  // explicit flags can only force a mode to 2, never switch it off, and they hold even with
  // neverVolatile, which leaves out just the derived modes and the trace tag.
  if (!access.neverVolatile && access.type != nullptr)
    theLLVMUtil().fillLoadStoreParams(params, nullptr, 0, access.type, access.variable, false);
  params.alignmentMode = access.alignmentMode;
  params.alignment = access.alignment;
  params.variable = access.variable;
  if (access.volatileAccess)
    params.volatileMode = 2;
  if (access.evenaccessAccess)
    params.evenaccessMode = 2;
  if (theSoftwareTrace() != nullptr && !access.neverVolatile)
    params.setTraceTagVariable(frame::tracedVariable(access.variable));
  params.bitFieldMember = access.bitField;
  params.containerAccess = access.bitFieldExact;
  return params;
}

// The type-based alias tag of an access, or null when it gets none.
bool pathReaches(a_type *base, uint64_t offset, a_type *access, int depth = 0) {
  // Tells whether a member of the accessed type starts exactly at offset within base, descending
  // with the remainder into nested structures. With an int at 0 and, at 4, a struct of a short at
  // 0 and an int at 4, offset 8 leads to the inner struct with remainder 4, whose int matches.
  // Arrays, unions and classes are not descended into.
  a_type *plain = KdxUtil::skipTypeRefs(base);
  if (depth > 64 || plain->kind != tk_struct)
    return false;
  a_field *found = nullptr;
  // Relies on the fields being listed by rising offset. Bit-fields are left out, as their accesses
  // get no tag.
  for (a_field *field = plain->variant.class_struct_union.field_list; field != nullptr; field = field->next)
    if (!field->is_bit_field && field->offset <= offset)
      found = field;
  if (found == nullptr)
    return false;
  a_type *fieldType = KdxUtil::skipTypeRefs(found->type);
  if (found->offset == offset && fieldType == KdxUtil::skipTypeRefs(access))
    return true;
  return pathReaches(fieldType, offset - found->offset, access, depth + 1);
}

// A bit_order of 0 at this level or in a nested member settles it. Members that are arrays or
// pointers are not followed.
bool hasLeftBitOrder(a_type *type, int depth = 0) {
  a_type *plain = KdxUtil::skipTypeRefs(type);
  if (depth > 64 || (plain->kind != tk_struct && plain->kind != tk_union && plain->kind != tk_class))
    return false;
  if (plain->variant.class_struct_union.bit_order == 0)
    return true;
  for (a_field *field = plain->variant.class_struct_union.field_list; field != nullptr; field = field->next)
    if (hasLeftBitOrder(field->type, depth + 1))
      return true;
  return false;
}

// Null means an access without alias information, which is the cautious answer. Otherwise the tag
// names either the structure and offset collected in the record or, without a usable path, the
// accessed type alone.
MDNode *tbaaTag(const AnalysisData &record, const CodeAccess &access) {
  if (!add_tbaa_metadata || access.type == nullptr || access.neverVolatile || access.bitField != nullptr)
    return nullptr;
  a_variable *variable = access.variable;
  // Automatic locals and parameters get no tag; a local with static or extern storage still may.
  if (variable != nullptr && (variable->is_parameter || variable->source_corresp.is_local) &&
      variable->storage_class != sc_static && variable->storage_class != sc_extern)
    return nullptr;
  // A closed path counts as no path, so the access falls back to its own type.
  a_type *base = record.tbaaPathClosed ? nullptr : record.tbaaBaseType;
  if (base != nullptr && hasLeftBitOrder(base))
    return nullptr;
  if (target_family == tf_qk500 && KdxUtil::skipTypeRefs(access.type)->is_fp16)
    return nullptr;
  uint64_t offset = record.tbaaOffset;
  // A path that does not lead to the accessed member (an address taken inside a selection and
  // cast) would describe another object: the access is tagged by its own type then.
  if (base != nullptr && !pathReaches(base, offset, access.type)) {
    base = nullptr;
    offset = 0;
  }
  FrontMetadata *metadata = control().frontMetadata();
  CONV_CHECK(metadata != nullptr, "FMDがNULL");
  // An offset means something only with a base; a closed path may have left one in the record.
  return metadata->accessTag(base, access.type, base != nullptr ? offset : 0);
}

} // namespace

// Frame functions called from the statement walk find the context through routineContext, so it is
// set before and cleared after. An earlier value is not restored, so calls cannot nest.
void convertRoutineBody(Context *context, LexicalBlockManage *) {
  CONV_CHECK(context != nullptr && context->getNode() != nullptr, "ContextがNULL");
  routineContext = context;
  ConvertStatement statements;
  statements.convertStatement(context->getNode()->block_statement, nullptr, false);
  routineContext = nullptr;
}

namespace frame {

LLVMContext &context() { return control().getContext(); }
Module &module() { return *control().getModule(); }
Function *currentFunction() { return control().currentFunction(); }
BasicBlock *currentBlock() { return control().builder().GetInsertBlock(); }
void setCurrentBlock(BasicBlock *block) { control().builder().SetInsertPoint(block); }

// With fallThrough an unterminated current block gets a branch to block; without it the two are
// not joined. In both cases block becomes the current one.
void appendBlock(BasicBlock *block, bool fallThrough) {
  if (fallThrough)
    control().enterBlock(block);
  else
    control().appendBlock(block);
}

// Moves the waiting instructions into the block in order. The list is emptied so that a later
// flush cannot insert the same instructions again.
void insertAtEnd(BasicBlock *block, AnalysisData::InstructionList &instructions) {
  CONV_CHECK(block != nullptr, "挿入するブロックがない");
  for (Instruction *instruction : instructions)
    block->getInstList().push_back(instruction);
  instructions.clear();
}

AllocaInst *createAlloca(Type *type) { return control().createAlloca(type); }
AllocaInst *getReusableTemp(Type *type, bool forceShared) {
  return control().getReusableTemp(type, forceShared);
}

// With fewer than two returns a return jumps straight to the return block, otherwise to bb, where
// finishFunction copies the result. beginFunction creates bb by the same count, so the count must
// not change after it.
BasicBlock *returnBlock() {
  BitcodeControlData &module = control();
  return module.returnCount() < 2 ? module.getReturnBlock() : module.getMultiReturnBlock();
}

// Uses the same limit as returnBlock, so slot and target match: position 1 goes with bb, position
// 0 with return. Null means that no such slot was pushed, as in a void function.
Value *returnSlot() {
  size_t slot = control().returnCount() < 2 ? 0 : 1;
  if (ObjectManage::returnSlots.size() <= slot)
    return nullptr;
  return ObjectManage::returnSlots.at(slot).second;
}

// The hidden result pointer is argument 0, ahead of the declared parameters. Null for a routine
// that returns its result otherwise.
Value *structReturnParameter() {
  CONV_CHECK(routineContext != nullptr && routineContext->getRoutine() != nullptr, "ルーチンがNULL");
  if (!code::returnsThroughHiddenPointer(routineContext->getRoutine()->type))
    return nullptr;
  Function *function = currentFunction();
  CONV_CHECK(function != nullptr && function->arg_size() > 0, "Cannot find Struct Object!");
  return function->getArg(0);
}

Type *convertType(a_type_ptr type) { return ConvertType().convert(type); }
FunctionType *routineFunctionType(a_type_ptr routineType) {
  return ConvertType().convertRoutineType(routineType, true);
}
Value *variableAddress(a_variable_ptr variable) {
  return theLLVMUtil().variableAddress(nullptr, variable, false);
}
Value *routineFunction(a_routine_ptr routine) {
  return theLLVMUtil().routineAddress(nullptr, routine, false);
}
Value *convertConstant(a_constant_ptr constant) {
  // ZM16 converts in instruction mode: a far pointer constant is a pointer with its page.
  return ConvertConstant().convertConstant(routineContext, constant, target_family != tf_zm16, targ_little_endian);
}
bool isVolatileAccess(a_type_ptr type, a_variable_ptr variable) {
  return theLLVMUtil().isVolatileAccess(type, 0, variable);
}
bool isEvenaccess(a_type_ptr type, a_variable_ptr) { return theLLVMUtil().isEvenAccess(type, 0); }

// Equal types return early, so no cast is made and the sign flags play no part.
Value *castValue(AnalysisData &record, Value *value, Type *target, bool sourceSigned, bool targetSigned) {
  if (value->getType() == target)
    return value;
  return theLLVMUtil().castValue(&record, value, sourceSigned, target, targetSigned, isa<Constant>(value));
}

Value *createLoad(AnalysisData &record, Value *address, const CodeAccess &access) {
  LoadStoreInstParams params = paramsOf(access);
  params.tbaaNode = tbaaTag(record, access);
  return theLLVMUtil().createLoad(&record, address, params, "tmp");
}

void createStore(AnalysisData &record, Value *value, Value *address, const CodeAccess &access) {
  LoadStoreInstParams params = paramsOf(access);
  params.tbaaNode = tbaaTag(record, access);
  theLLVMUtil().createStore(&record, value, address, params);
}

// Copies a whole object. A null sourceType means the destination's type. The source is volatile by
// the caller's flag, while the destination starts as not volatile. With fromOperands, operand 0 of
// the record is the destination and operand 1 the source.
void copyBlock(AnalysisData &record, Value *destination, Value *source, a_type_ptr type,
               a_variable_ptr destinationVariable, a_variable_ptr sourceVariable, a_type_ptr sourceType,
               bool sourceVolatile, bool fromOperands) {
  if (sourceType == nullptr)
    sourceType = type;
  LoadStoreInstParams to = LoadStoreInstParams::typed(type);
  to.variable = destinationVariable;
  to.volatileMode = 0;
  LoadStoreInstParams from = LoadStoreInstParams::typed(sourceType);
  from.variable = sourceVariable;
  from.volatileMode = sourceVolatile ? 2 : 0;
  if (theSoftwareTrace() != nullptr) {
    to.setTraceTagVariable(tracedVariable(destinationVariable));
    from.setTraceTagVariable(tracedVariable(sourceVariable));
  }
  if (fromOperands) {
    if (!theLLVMUtil().isVolatileAccess(to))
      theLLVMUtil().applyUnalignedAccess(to, &record, 0);
    if (!theLLVMUtil().isVolatileAccess(from))
      theLLVMUtil().applyUnalignedAccess(from, &record, 1);
  }
  theLLVMUtil().copyBlock(&record, destination, source, type, sourceType, to, from);
}

void fillZero(AnalysisData &record, Value *address, a_type_ptr type) {
  theLLVMUtil().fillZero(&record, address, type, LoadStoreInstParams::typed(type));
}

// Gives a constant an address by placing it in an unnamed global. cast<Constant> insists on a
// constant, so the third argument is true for all families here, unlike in convertConstant.
Value *constantObject(a_constant_ptr constant, a_type_ptr type) {
  ConvertConstant converter;
  Constant *value = constant->kind == ck_string
                        ? converter.convertString(constant, type)
                        : cast<Constant>(converter.convertConstant(routineContext, constant, true, targ_little_endian));
  return theLLVMUtil().unnamedConstantGlobal(value, constant);
}

void redirectStructReturn(AnalysisData &record, CallInst *call, Value *destination) {
  theLLVMUtil().redirectStructReturn(&record, call, destination);
}

unsigned memberIndex(a_field_ptr field) {
  StructMemberTypeInfo *info = ConvertType().memberLayoutOf(field);
  CONV_CHECK(info != nullptr, "StructMemberTypeInfoが取得できない");
  return info->elementIndex;
}

BitFieldUnit bitFieldUnit(a_field_ptr field, bool exact) {
  return {KdxDataAnalysisUtil::accessByteOffset(field, exact), KdxDataAnalysisUtil::accessIRType(field, exact)};
}

// Like bitFieldUnit, but the byte offset follows the byte order of the given address; the unit's
// type does not depend on it.
BitFieldUnit bitFieldUnitAt(a_field_ptr field, Value *address, bool exact) {
  bool little = LLVMUtil::isLittleEndianAccess(address);
  return {KdxDataAnalysisUtil::accessByteOffsetFor(field, exact, little), KdxDataAnalysisUtil::accessIRType(field, exact)};
}

bool bitFieldNeedsExactAccess(a_type_ptr structType, a_field_ptr field, a_variable_ptr variable) {
  return theLLVMUtil().memberNeedsExactAccess(structType, field->type, variable);
}

Value *extractBitField(AnalysisData &record, a_field_ptr field, Value *unit, bool exact) {
  return theLLVMUtil().extractBitField(&record, field, unit, exact);
}

Value *insertBitField(AnalysisData &record, a_field_ptr field, Value *newValue, Value *unit, bool exact) {
  return theLLVMUtil().insertBitField(&record, field, newValue, unit, exact);
}

unsigned operandAccessAlignment(int pack, an_expr_node_ptr node, const CodeAccess &access, bool addressForm) {
  return theLLVMUtil().operandAccessAlignment(pack, node, paramsOf(access), addressForm);
}

unsigned bitFieldAccessAlignment(const CodeAccess &access) {
  return theLLVMUtil().bitFieldAccessAlignment(access.bitField, paramsOf(access));
}

// Marks the exit in the current block when tracing is on and there is an exit tag; a negative tag
// means none.
void softwareTraceExit() {
  SoftwareTrace *trace = theSoftwareTrace();
  if (trace == nullptr || trace->currentExitTag < 0)
    return;
  AnalysisData::InstructionList marks;
  // There is no expression here, so a temporary record collects what traceCall creates until it is
  // placed in the block below.
  AnalysisData record(currentBlock(), nullptr, nullptr, nullptr, nullptr, a_source_position{}, 0, false, false,
                      nullptr);
  theLLVMUtil().traceCall(&record, trace->currentExitTag);
  insertAtEnd(currentBlock(), record.createdInstructions);
}

// Sets or clears a one-bit field through its byte, so the exact access unit has to be 8 bits wide.
void setClearBit(AnalysisData &record, Value *unitAddress, a_field_ptr field, bool clear, a_variable_ptr variable) {
  CONV_CHECK(bitFieldUnit(field, true).unitType->isIntegerTy(8), "1ビットのビットフィールドのアクセス単位が8ビット以外");
  // VT numbers the bits of the declared type from its top; the others from the byte's bit 0.
  long bit = target_family == tf_vt
                 ? static_cast<long>(KdxUtil::skipTypeRefs(field->type)->size * 8) - field->bit_position_in_unit - 1
                 : static_cast<long>(KdxDataAnalysisUtil::shiftInAccess(field, true));
  // On VT a one-byte type gives 8 - 0 - 1 = 7 for position 0 and 0 for position 7. A two-byte type
  // gives 15 for position 0, which does not fit the byte and stops here.
  CONV_CHECK(bit >= 0 && bit <= 7, "ビット位置が7を超える");
  theLLVMUtil().setClearBit(&record, unitAddress, static_cast<unsigned>(bit), clear, frame::tracedVariable(variable));
}

// The routine type gives the words of the result and the declared parameters; each further
// (variadic) argument gets the alignment of its own type, and byval for a structure, which
// is passed by address.
void setCallAttributes(AnalysisData &record, CallInst *call, a_type_ptr routineType, Function *,
                       an_expr_node_ptr callNode) {
  ConvertParameterAttribute attributes;
  bitcode::AttributeSlots slots;
  attributes.fromRoutineType(routineType, slots);
  a_type_ptr routine = KdxUtil::skipTypeRefs(routineType);
  // Ends up as the first position after the declared parameters. For f(int, ...) called with two
  // arguments it is 2: the first argument, at 1, is skipped and the second gets its word. A hidden
  // result pointer takes position 1 and shifts everything by one.
  uint32_t index = code::returnsThroughHiddenPointer(routine) ? 2 : 1;
  for (a_param_type_ptr param = routine->variant.routine.extra_info->param_type_list; param != nullptr;
       param = param->next)
    ++index;
  an_expr_node_ptr argument = code::operand(callNode, 0)->next;
  uint32_t position = code::returnsThroughHiddenPointer(routine) ? 2 : 1;
  // Counts operands, not positions, so a hidden pointer does not shift it: operand 0 is the called
  // function and the first argument is operand 1.
  size_t operandIndex = 1;
  for (; argument != nullptr; argument = argument->next, ++position, ++operandIndex) {
    if (position < index)
      continue;
    a_type_ptr type = KdxUtil::skipTypeRefs(argument->type);
    uint32_t word = static_cast<uint32_t>(type->alignment) << bitcode::ATTR_ALIGNMENT_SHIFT;
    if (code::isStructOrUnion(type)) {
      word |= bitcode::ATTR_BYVAL;
      // The volatile list may be shorter than the argument list, hence the bounds test.
      if (operandIndex < record.operandVolatile.size() && record.operandVolatile[operandIndex])
        word |= bitcode::ATTR_VOLATILE;
    }
    ConvertParameterAttribute::addBits(slots, position, word);
  }
  ConvertParameterAttribute::addBits(slots, 0, bitcode::ATTR_NOUNWIND);
  ConvertParameterAttribute::apply(call, slots);
}

void zeroInitLocals(a_variable_ptr first) { theLLVMUtil().zeroInitLocals(first); }

// Uses the context of the running body, so it belongs within convertRoutineBody.
void convertInitStatement(a_statement_ptr statement) {
  ConvertConstant().convertInitStatement(routineContext, statement);
}

} // namespace frame
} // namespace llvm
