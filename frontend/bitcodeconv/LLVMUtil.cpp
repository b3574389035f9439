/*
 * Builds LLVM instructions, constants and globals for the converter and settles the differences
 * between the target families. Loads and stores enter through createLoad and createStore, which
 * deal with tracing, bit-field units and byte order before a core step picks a plain, uniform or
 * far access. Instructions pass through place, which queues them on an AnalysisData record or
 * inserts them at the builder. A ZM16 far pointer is split: the LLVM value holds the offset and
 * ObjectManage::farPointerPages the page, so casts and address steps have to carry that entry
 * along. Access flags and call attributes go to the module's side table.
 */
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/ConstantFolding.h"

#include <algorithm>

#include <llvm/IR/Constants.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Intrinsics.h>

#include "bitcodeconv/AnalysisData.h"
#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "bitcodeconv/ConvertType.h"
#include "bitcodeconv/FrontSectionInfo.h"
#include "bitcodeconv/ObjectManage.h"
#include "bitcodeconv/SoftwareTrace.h"
#include "bitcodeconv/StructTypeInfo.h"
#include "fe_options.h"
#include "lib/VMCore/SectionInfo.h"
#include "lib/VMCore/TargetIntrinsics.h"
#include "target.h"

namespace llvm {

namespace {

// theModule() must already return the module being built; the types and constants of the helpers
// below are made in its context.
LLVMContext &context() {
  return theModule()->getContext();
}

// Structs and arrays answer false, which sends them to the far-pair, memberwise or block-copy
// paths.
bool isFirstClass(Type *type) {
  return type->isFloatingPointTy() || type->isIntegerTy() || type->isPointerTy() || type->isVectorTy();
}

void requireFamily(bool supported, const char *what) {
  if (!supported)
    CONV_FAIL(what);
}

// The unit counter of the names of unnamed constants (VT "C.n.m").
unsigned unnamedFirst = 0;
// Advances together with unnamedFirst, once for each VT constant: the first name is C.0.1080, the
// next C.1.1081.
unsigned unnamedSecond = 1080;

} // namespace

LLVMUtil &theLLVMUtil() {
  static LLVMUtil util;
  return util;
}

// For accesses with no IL type at hand. Alignment mode 3 makes plainLoad and plainStore take the
// ABI alignment of the LLVM type, and mode 3 of the other two settings turns volatility and
// evenaccess off without asking a type.
LoadStoreInstParams LoadStoreInstParams::untyped() {
  LoadStoreInstParams params;
  params.alignmentMode = 3;
  params.volatileMode = 3;
  params.evenaccessMode = 3;
  return params;
}

// Alignment comes from the IL type, but volatility and evenaccess are off even if the type is
// qualified. A caller that wants them taken from the type changes the mode afterwards, as
// zeroInitLocals does with volatileMode.
LoadStoreInstParams LoadStoreInstParams::typed(a_type *type) {
  LoadStoreInstParams params;
  params.accessType = type;
  params.alignmentMode = 0;
  params.volatileMode = 3;
  params.evenaccessMode = 3;
  return params;
}

// A traced access is made volatile (mode 2), and setVolatileMode then refuses any other mode. So
// fillLoadStoreParams has to run before the tag variable is set, unless it would choose mode 2
// itself. Passing null clears the variable but leaves volatileMode as it was.
void LoadStoreInstParams::setTraceTagVariable(a_variable *variable) {
  CONV_CHECK(theSoftwareTrace() != nullptr, "ソフトウェアトレースが無効");
  requireFamily(target_family == tf_qk500, "ソフトウェアトレースはQK500専用");
  traceTagVariable = variable;
  if (variable != nullptr)
    volatileMode = 2;
}

void LoadStoreInstParams::setVolatileMode(int mode) {
  if (theSoftwareTrace() != nullptr && traceTagVariable != nullptr)
    CONV_CHECK(mode == 2, "tag情報がある変数にVOLATILE以外は設定不可");
  volatileMode = mode;
}

// Constants, arguments and instructions that already have a parent come back untouched, so callers
// may wrap any result in this. With a record the new instruction is queued on it; with a null
// record it goes straight to the builder's insertion point. Keep one sequence on one of the two
// ways, or a use could end up ahead of its operand.
Value *LLVMUtil::place(AnalysisData *record, Value *value) {
  auto *instruction = dyn_cast_or_null<Instruction>(value);
  if (instruction == nullptr || instruction->getParent() != nullptr)
    return value;
  if (record != nullptr)
    ConvertNodeBase::queueCreatedInstruction(record, instruction);
  else
    theModule()->builder().Insert(instruction);
  return value;
}

// ---------------------------------------------------------------------------------------
// Access flags and alignment

bool LLVMUtil::isVolatileAccess(a_type *type, int mode, a_variable *variable) {
  // Mode 0 asks the type itself, mode 1 the type it points to, mode 2 means volatile and mode 3
  // not volatile. A null type counts as not volatile in modes 0 and 1.
  CONV_CHECK(mode >= 0 && mode <= 3, "volatileモードが不正");
  // The volatile option outranks the mode: even mode 3 gives a volatile access for a variable that
  // is not local, auto or register. Local statics are left out through is_local.
  if (volatile_option && variable != nullptr && !variable->source_corresp.is_local &&
      variable->storage_class != sc_auto && variable->storage_class != sc_register)
    return true;
  switch (mode) {
  case 0:
    return type != nullptr && KdxUtil::isVolatileQualified(type);
  case 1: {
    if (type == nullptr)
      return false;
    // Type references are stripped from the pointer but not from its pointee, because the
    // pointee's volatile qualifier sits on its typeref.
    a_type *plain = KdxUtil::skipTypeRefs(type);
    CONV_CHECK(plain->kind == tk_pointer, "ポインタ型以外");
    return KdxUtil::isVolatileQualified(plain->variant.pointer.type);
  }
  case 2:
    return true;
  default:
    return false;
  }
}

bool LLVMUtil::isVolatileAccess(const LoadStoreInstParams &params) {
  return isVolatileAccess(params.accessType, params.volatileMode, params.variable);
}

// The mode numbers are those of isVolatileAccess, but modes 0 and 1 insist on a type here instead
// of reading null as no.
bool LLVMUtil::isEvenAccess(a_type *type, int mode) {
  CONV_CHECK(mode >= 0 && mode <= 3, "evenaccessモードが不正");
  switch (mode) {
  case 0:
    CONV_CHECK(type != nullptr, "型がNULL");
    return KdxUtil::isEvenaccessQualified(type);
  case 1: {
    CONV_CHECK(type != nullptr, "型がNULL");
    a_type *plain = KdxUtil::skipTypeRefs(type);
    CONV_CHECK(plain->kind == tk_pointer, "ポインタ型以外");
    return KdxUtil::isEvenaccessQualified(plain->variant.pointer.type);
  }
  case 2:
    return true;
  default:
    return false;
  }
}

// The result goes into accessFlags and also takes part in choosing the unit of a bit field. On
// QK500, ZM16 and GKP it equals volatility. On VT it follows the evenaccess qualifier, and
// volatility as well when type_size_access_to_volatile is set.
bool LLVMUtil::evenaccessBit(const LoadStoreInstParams &params) {
  switch (target_family) {
  case tf_qk500:
  case tf_zm16:
  case tf_gkp:
    return isVolatileAccess(params);
  case tf_vt:
    return isEvenAccess(params.accessType, params.evenaccessMode) ||
           (type_size_access_to_volatile && isVolatileAccess(params));
  default:
    CONV_FAIL("サポートしていないCPU");
  }
}

// One qualified side is enough: a plain member of a volatile struct and a volatile member of a
// plain struct both give true on QK500 and ZM16. VT looks at evenaccess first and counts volatile
// under type_size_access_to_volatile. GKP answers false.
bool LLVMUtil::memberNeedsExactAccess(a_type *struct_type, a_type *member_type, a_variable *variable) {
  CONV_CHECK(struct_type != nullptr && member_type != nullptr, "型がNULL");
  a_type *plain = KdxUtil::skipTypeRefs(struct_type);
  CONV_CHECK(plain->kind == tk_struct || plain->kind == tk_union, "構造体/共用体型以外");
  auto qk500Rule = [&] {
    return isVolatileAccess(struct_type, 0, variable) || KdxUtil::isVolatileQualified(member_type);
  };
  switch (target_family) {
  case tf_qk500:
  case tf_zm16:
    return qk500Rule();
  case tf_vt:
    if (KdxUtil::isEvenaccessQualified(struct_type) || KdxUtil::isEvenaccessQualified(member_type))
      return true;
    return type_size_access_to_volatile && qk500Rule();
  case tf_gkp:
    return false;
  default:
    CONV_FAIL("サポートしていないCPU");
  }
}

// Mode 3 is refused here; plainLoad, plainStore and farAlignment test for it first and use the ABI
// alignment instead. In mode 2 a zero is an error, because an LLVM Align cannot be 0.
unsigned LLVMUtil::accessAlignment(const LoadStoreInstParams &params) {
  switch (params.alignmentMode) {
  case 0:
    CONV_CHECK(params.accessType != nullptr, "型がNULL");
    return KdxUtil::skipTypeRefs(params.accessType)->alignment;
  case 1: {
    CONV_CHECK(params.accessType != nullptr, "型がNULL");
    a_type *plain = KdxUtil::skipTypeRefs(params.accessType);
    CONV_CHECK(plain->kind == tk_pointer, "ポインタ型以外");
    return KdxUtil::skipTypeRefs(plain->variant.pointer.type)->alignment;
  }
  case 2:
    CONV_CHECK(params.alignment != 0, "alignment値が指定されていない");
    return params.alignment;
  default:
    CONV_FAIL("alignmentモードが不正");
  }
}

// A unit as wide as the declared type takes the declared alignment. Otherwise QK500 and VT use the
// unit's width, cut to 4 for an 8-byte unit, and ZM16 uses 2 from 32 bits up. A 4-byte int field
// read through an i8 unit gives 1. GKP has no rule for differing widths and fails.
unsigned LLVMUtil::bitFieldAccessAlignment(a_field *member, const LoadStoreInstParams &params) {
  CONV_CHECK(member != nullptr && member->is_bit_field, "本関数はビットフィールドが前提");
  // The unit has to be chosen with the same flag as in containerBytesInStruct, or the alignment
  // and the byte count would describe two different units.
  Type *container = KdxDataAnalysisUtil::accessIRType(member, params.containerAccess || evenaccessBit(params));
  unsigned width = container->getIntegerBitWidth() / 8;
  a_type *declared = KdxUtil::skipTypeRefs(member->type);
  unsigned result;
  if (width == declared->size)
    result = declared->alignment;
  else if (target_family == tf_qk500 || target_family == tf_vt)
    result = width == 8 ? 4 : width;
  else if (target_family == tf_zm16)
    result = container->getIntegerBitWidth() > 31 ? 2 : width;
  else
    CONV_FAIL("サポートしていないCPU");
  CONV_CHECK(result != 0, "alignValueが0");
  return result;
}

// A result of 0 means no special alignment: the operand is neither governed by a pack value nor a
// bit field. Any other result is the alignment in bytes.
unsigned LLVMUtil::operandAccessAlignment(int pack, an_expr_node *node, const LoadStoreInstParams &params,
                                          bool address_form) {
  CONV_CHECK(node != nullptr, "ノードがNULL");
  an_expr_operator_kind op = eok_none;
  if (node->kind == enk_operation)
    op = static_cast<an_expr_operator_kind>(node->variant.operation.kind);
  // In a member selection the second operand is the enk_field node, which names the member and
  // supplies its type.
  an_expr_node *second = node->kind == enk_operation && node->variant.operation.operands != nullptr
                             ? node->variant.operation.operands->next
                             : nullptr;
  // The object a store writes is the selection itself here (typed as the member), not the
  // unit's address: its value forms count as address forms too.
  bool bitField = op == eok_dot_bit_field || op == eok_points_to_bit_field || (address_form && op == eok_bit_field);
  if (bitField)
    CONV_CHECK(second != nullptr && second->kind == enk_field, "ビットフィールドノードの二子がenk_field以外");
  if (pack == 0)
    return bitField ? bitFieldAccessAlignment(second->variant.field, params) : 0;
  // A store's left operand is typed as the object it designates.
  a_type *type = address_form ? node->type : (second != nullptr ? second->type : nullptr);
  CONV_CHECK(type != nullptr, "型ノードがnull");
  // With pack 2, an int aligned to 4 gives min(2, 4) = 2 and a char min(2, 1) = 1.
  unsigned result = std::min<unsigned>(static_cast<unsigned>(pack), KdxUtil::skipTypeRefs(type)->alignment);
  // A unit narrower than the declared type may start at an offset that only its own width
  // divides (the byte unit at byte 1 of a structure packed by 2).
  if (bitField)
    result = std::min(result, bitFieldAccessAlignment(second->variant.field, params));
  return result;
}

// Mode 0 examines the type, mode 1 the type it points to. Pack values other than 1 and 2 are
// reported as 0, so a struct packed by 4 looks the same to callers as an unpacked one or a scalar.
int LLVMUtil::packValueOf(a_type *type, int mode) {
  CONV_CHECK(mode == 0 || mode == 1, "モードが不正");
  a_type *plain = KdxUtil::skipTypeRefs(type);
  if (mode == 1) {
    CONV_CHECK(plain->kind == tk_pointer, "ポインタ型以外");
    plain = KdxUtil::skipTypeRefs(plain->variant.pointer.type);
  }
  if (plain->kind == tk_struct || plain->kind == tk_union) {
    unsigned pack = plain->variant.class_struct_union.pack_alignment;
    if (pack == 1 || pack == 2)
      return static_cast<int>(pack);
  }
  return 0;
}

// Expects a pack value as packValueOf returns it, with 0 passed on as not packed. Packing can
// lower an alignment but not raise it: pack 2 on a type aligned to 1 stays 1.
unsigned LLVMUtil::packedAlignment(a_type *type, int pack, bool through_pointer) {
  CONV_CHECK(type != nullptr, "型がNULL");
  if (pack == 0)
    return 0;
  a_type *plain = KdxUtil::skipTypeRefs(type);
  if (through_pointer) {
    CONV_CHECK(plain->kind == tk_pointer, "ポインタ型以外");
    plain = KdxUtil::skipTypeRefs(plain->variant.pointer.type);
  }
  return std::min<unsigned>(static_cast<unsigned>(pack), plain->alignment);
}

// With fixed set, volatility and evenaccess become final answers, mode 2 or 3. Without it a
// negative answer is left as mode 0 and worked out again from accessType at the access. accessType
// is not filled in here, so the caller must provide it when alignmentMode ends as 0.
void LLVMUtil::fillLoadStoreParams(LoadStoreInstParams &params, AnalysisData *record, int selector,
                                   a_type *type, a_variable *variable, bool fixed) {
  CONV_CHECK(type != nullptr, "型がNULL");
  CONV_CHECK(record == nullptr || selector != -1, "オペランド指定が不正");
  // The record's facts of the operand are read by the expression conversion before it
  // calls; here the type and the variable decide.
  params.variable = variable;
  bool is_volatile = isVolatileAccess(type, 0, variable);
  params.setVolatileMode(is_volatile ? 2 : (fixed ? 3 : 0));
  bool even = isEvenAccess(type, 0);
  params.evenaccessMode = even ? 2 : (fixed ? 3 : 0);
  int pack = packValueOf(type, 0);
  params.alignment = pack != 0 ? std::min<unsigned>(static_cast<unsigned>(pack),
                                                      KdxUtil::skipTypeRefs(type)->alignment)
                               : 0;
  params.alignmentMode = pack != 0 ? 2 : 0;
  // This comes last because it replaces the alignment and mode set just above. Volatile accesses
  // are kept out and retain their natural or packed alignment.
  if (record != nullptr && !is_volatile)
    applyUnalignedAccess(params, record, selector);
}

// These are the conditions under which fillLoadStoreParams lets the record lower the alignment;
// change the two together.
bool LLVMUtil::takesUnalignedAccess(a_type *type, a_variable *variable) {
  return target_family == tf_zm16 && unaligned_pointer_for_ca55q0r && !isVolatileAccess(type, 0, variable);
}

void LLVMUtil::applyUnalignedAccess(LoadStoreInstParams &params, AnalysisData *record, int selector) {
  if (target_family != tf_zm16 || !unaligned_pointer_for_ca55q0r || record == nullptr)
    return;
  CONV_CHECK(selector != -1, "オペランド指定が不正");
  // Selector -2 reads the figure of the record itself, other values index its operands. An index
  // outside the vector counts as 0, which leaves the params alone.
  int unaligned = selector == -2 ? record->unalignedAccess
                  : static_cast<size_t>(selector) < record->operandUnalignedAccess.size()
                      ? record->operandUnalignedAccess[static_cast<size_t>(selector)]
                      : 0;
  if (unaligned != 0) {
    params.alignment = static_cast<unsigned>(unaligned);
    params.alignmentMode = 2;
  }
}

// ---------------------------------------------------------------------------------------
// Loads and stores

namespace {

// True when a bit field is accessed through a unit of another size than its declared type: an i8
// unit for a 4-byte int compares 1 with 4. Accesses without a bitFieldMember answer false.
bool typeChanged(Value *address, const LoadStoreInstParams &params) {
  if (params.bitFieldMember == nullptr)
    return false;
  CONV_CHECK(params.accessType != nullptr, "型がNULL");
  Type *pointee = address->getType()->getPointerElementType();
  unsigned bytes = pointee->getPrimitiveSizeInBits() / 8;
  return bytes != KdxUtil::skipTypeRefs(params.accessType)->size;
}

} // namespace

// 0 tells createLoad and createStore that no detour is needed, and it also covers accesses that
// are not to a bit field. A non-zero count sends them through a temporary.
unsigned long LLVMUtil::containerBytesInStruct(const LoadStoreInstParams &params) {
  if (params.bitFieldMember == nullptr)
    return 0;
  return KdxDataAnalysisUtil::bytesToStructEnd(params.bitFieldMember, params.containerAccess || evenaccessBit(params));
}

// Moves just the given number of bytes, in pieces of tailAccessType, so that nothing past the
// structure's end is touched. The count should be a multiple of the piece size, since the division
// drops a remainder. With 3 bytes and an i8 piece there are three load and store pairs.
void LLVMUtil::copyContainerBytes(AnalysisData *record, Value *source, Value *destination, a_field *member,
                                  unsigned long bytes, const std::string &name) {
  StructTypeInfo *info = ConvertType().layoutOf(member->owner_type);
  CONV_CHECK(info != nullptr, "StructTypeInfoが取得できない");
  Type *unit = KdxDataAnalysisUtil::tailAccessType(info);
  unsigned size = unit->getIntegerBitWidth() / 8;
  Value *from = createBitCast(record, source, PointerType::get(unit, source->getType()->getPointerAddressSpace()), name);
  Value *to = createBitCast(record, destination, PointerType::get(unit, destination->getType()->getPointerAddressSpace()), name);
  LoadStoreInstParams access = LoadStoreInstParams::untyped();
  // Each piece is accessed with its own width as alignment, 2 for an i16 piece, instead of the
  // alignment of the whole unit.
  access.alignmentMode = 2;
  access.alignment = size;
  for (unsigned long i = 0; i < bytes / size; ++i) {
    Constant *index = ConstantInt::get(Type::getInt32Ty(context()), i);
    Value *value = loadCore(record, elementAddress(record, from, index, name), access, name);
    storeCore(record, value, elementAddress(record, to, index, name), access);
  }
}

// The trace tag goes out first so that it precedes the access. The result has the pointee type of
// the address, except that a ZM16 far-pointer pair yields its pointer, with the page recorded for
// it.
Value *LLVMUtil::createLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                            const std::string &name) {
  CONV_CHECK(address != nullptr, "アドレスがNULL");
  CONV_CHECK(address->getType()->isPointerTy(), "アドレスがポインタ型以外");
  if (params.traceTagVariable != nullptr)
    traceCall(record, theSoftwareTrace()->tagOf(SoftwareTrace::Read, params.traceTagVariable));
  // A container reaching past its structure's end is read from a copy of the bytes that exist.
  if (unsigned long bytes = containerBytesInStruct(params)) {
    // The temporary has the type of the full unit, so the load that follows may read all of it.
    // Its bytes beyond the copied ones lie outside the structure and belong to no member.
    AllocaInst *temp = theModule()->getReusableTemp(address->getType()->getPointerElementType(), true);
    copyContainerBytes(record, address, temp, params.bitFieldMember, bytes, name);
    address = temp;
  } else if (isSwappedByteOrderAddress(address)) {
    requireFamily(target_family == tf_vt, "VT以外でバイト順の異なるアクセス");
    return swappedLoad(record, address, params, name);
  }
  return loadCore(record, address, params, name);
}

// Takes an address that needs no detour through a temporary. The ZM16 test stands before the
// first-class check because a far-pointer pair is a struct and would fail it.
Value *LLVMUtil::loadCore(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                          const std::string &name) {
  Type *type = address->getType()->getPointerElementType();
  if (target_family == tf_zm16 && (isFarPointerType(address->getType()) || isFarPointerPair(type, nullptr)))
    return loadZm16(record, address, params, name);
  CONV_CHECK(isFirstClass(type), "上記以外のloadはない");
  // The uniform load reads one word: wider objects and vectors are read as they are.
  if (target_family == tf_gkp && !type->isVectorTy() && type->getPrimitiveSizeInBits() <= 32 &&
      liesInConstantSection(address))
    return uniformLoad(record, address, params, name);
  return plainLoad(record, address, params, name, typeChanged(address, params));
}

// changed says that the access width is not that of the declared type; the word accesses of the
// swapped paths pass true. It is kept with the evenaccess bit in accessFlags under the
// instruction, since an LLVM load has no field for either.
LoadInst *LLVMUtil::plainLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                              const std::string &name, bool changed) {
  Type *type = address->getType()->getPointerElementType();
  bool even = evenaccessBit(params);
  // The alignment of 1 given to the constructor is replaced in both branches that follow.
  auto *load = new LoadInst(type, address, name, isVolatileAccess(params), Align(1));
  if (params.alignmentMode != 3)
    load->setAlignment(Align(accessAlignment(params)));
  else
    load->setAlignment(theModule()->getModule()->getDataLayout().getABITypeAlign(type));
  if (even || changed)
    theModule()->sideTable().accessFlags[load] = {even, changed};
  if (params.tbaaNode != nullptr)
    load->setMetadata(LLVMContext::MD_tbaa, params.tbaaNode);
  place(record, load);
  return load;
}

// The write tag comes after the access, unlike the read tag. The result is not necessarily a store
// to address: for a unit passing its structure's end and for swapped words it is the store into
// the temporary, and for a ZM16 far address it is null.
StoreInst *LLVMUtil::createStore(AnalysisData *record, Value *value, Value *address,
                                 const LoadStoreInstParams &params) {
  CONV_CHECK(value != nullptr && address != nullptr, "Val and Ptr in Store operation should not be Null Value!");
  StoreInst *store;
  // A container reaching past its structure's end is stored into a temporary, and the bytes
  // that exist are copied back.
  if (unsigned long bytes = containerBytesInStruct(params)) {
    AllocaInst *temp = theModule()->getReusableTemp(address->getType()->getPointerElementType(), true);
    // The temporary is not filled from memory first, so value must hold the whole unit,
    // neighbouring fields included, as insertBitField builds it.
    store = storeCore(record, value, temp, params);
    copyContainerBytes(record, temp, address, params.bitFieldMember, bytes, "tmp");
  } else if (isSwappedByteOrderAddress(address)) {
    requireFamily(target_family == tf_vt, "VT以外でバイト順の異なるアクセス");
    store = swappedStore(record, value, address, params);
  } else {
    store = storeCore(record, value, address, params);
  }
  if (params.traceTagVariable != nullptr)
    traceCall(record, theSoftwareTrace()->tagOf(SoftwareTrace::Write, params.traceTagVariable));
  return store;
}

// Far-pointer pairs have to leave before the type checks: the pointee is then the pair struct,
// while value is a single pointer.
StoreInst *LLVMUtil::storeCore(AnalysisData *record, Value *value, Value *address, const LoadStoreInstParams &params) {
  Type *type = address->getType()->getPointerElementType();
  if (target_family == tf_zm16 && (isFarPointerType(address->getType()) || isFarPointerPair(type, nullptr)))
    return storeZm16(record, value, address, params);
  CONV_CHECK(isFirstClass(type), "上記以外のstoreはない");
  return plainStore(record, value, address, params, typeChanged(address, params));
}

StoreInst *LLVMUtil::plainStore(AnalysisData *record, Value *value, Value *address, const LoadStoreInstParams &params,
                                bool changed) {
  Type *type = address->getType()->getPointerElementType();
  // No cast is made here. The caller brings the value to exactly the pointee type, with castValue
  // for example.
  CONV_CHECK(value->getType() == type, "値の型とstore先の型が異なる");
  bool even = evenaccessBit(params);
  auto *store = new StoreInst(value, address, isVolatileAccess(params), Align(1));
  if (params.alignmentMode != 3)
    store->setAlignment(Align(accessAlignment(params)));
  else
    store->setAlignment(theModule()->getModule()->getDataLayout().getABITypeAlign(type));
  if (even || changed)
    theModule()->sideTable().accessFlags[store] = {even, changed};
  if (params.tbaaNode != nullptr)
    store->setMetadata(LLVMContext::MD_tbaa, params.tbaaNode);
  place(record, store);
  return store;
}

// ---------------------------------------------------------------------------------------
// VT data of the other byte order: the code generator swaps the bytes of each 32-bit word,
// so a 64-bit value is accessed as its two words, exchanged, through a temporary.

bool LLVMUtil::isSwappedByteOrderAddress(Value *address) {
  // Narrower objects fit in one 32-bit word and have nothing to exchange, so i64 and double are
  // the types of interest.
  Type *type = address->getType()->getPointerElementType();
  if (!type->isIntegerTy(64) && !type->isDoubleTy())
    return false;
  // The base object decides, so an element or a cast of a global is judged by that global's
  // section. Locals, pointers read from memory and globals without a section count as being in the
  // target's order.
  auto *global = dyn_cast<GlobalVariable>(baseObjectOf(address));
  if (global == nullptr || !global->hasSection())
    return false;
  std::string section = global->getSection().str();
  // An X as third character means the target's own order, the same reading as in
  // isLittleEndianAccess.
  if (section.size() < 3 || section[2] == 'X')
    return false;
  // On a little-endian target an L section gives false and a section of the other order true; on a
  // big-endian target it is the reverse.
  bool little = FrontSectionInfo::parseEndian(section.substr(2, 1)) == 'L';
  return little != (targ_little_endian != 0);
}

namespace {

// words must be an i32 pointer as asWords returns it, so that index 1 lies 4 bytes on.
Value *wordAddress(LLVMUtil &util, AnalysisData *record, Value *words, unsigned index, const std::string &name) {
  return util.elementAddress(record, words, ConstantInt::get(Type::getInt32Ty(context()), index), name);
}

// The address space is kept, so the words are reached the same way as the whole object.
Value *asWords(LLVMUtil &util, AnalysisData *record, Value *address, const std::string &name) {
  return util.createBitCast(record, address,
                            PointerType::get(Type::getInt32Ty(context()), address->getType()->getPointerAddressSpace()),
                            name);
}

} // namespace

// Memory words A, B are copied to a temporary as B, A, and the temporary is then read as one
// value. The word accesses are marked changed because i32 is not the 64-bit type of the object.
Value *LLVMUtil::swappedLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                             const std::string &name) {
  Type *type = address->getType()->getPointerElementType();
  AllocaInst *temp = theModule()->getReusableTemp(type, false);
  Value *from = asWords(*this, record, address, name);
  Value *to = asWords(*this, record, temp, name);
  for (unsigned word = 0; word < 2; ++word) {
    Value *value = plainLoad(record, wordAddress(*this, record, from, word, name), params, name, true);
    plainStore(record, value, wordAddress(*this, record, to, 1 - word, name), params, true);
  }
  return plainLoad(record, temp, params, name, typeChanged(temp, params));
}

// The value is stored whole into a temporary, and its words A, B are then written out as B, A. The
// returned store is the first one, into the temporary, not one of the word stores.
StoreInst *LLVMUtil::swappedStore(AnalysisData *record, Value *value, Value *address,
                                  const LoadStoreInstParams &params) {
  Type *type = address->getType()->getPointerElementType();
  AllocaInst *temp = theModule()->getReusableTemp(type, false);
  StoreInst *whole = plainStore(record, value, temp, params, typeChanged(temp, params));
  Value *from = asWords(*this, record, temp, "tmp");
  Value *to = asWords(*this, record, address, "tmp");
  for (unsigned word = 0; word < 2; ++word) {
    Value *part = plainLoad(record, wordAddress(*this, record, from, word, "tmp"), params, "tmp", true);
    plainStore(record, part, wordAddress(*this, record, to, 1 - word, "tmp"), params, true);
  }
  return whole;
}

// ---------------------------------------------------------------------------------------
// GKP: loads from a constant section read the uniform memory.

bool LLVMUtil::liesInConstantSection(Value *address) {
  // Walks back to the object behind the address. A cast is followed if it keeps the element type,
  // as from [4 x i32]* to i32*; one from i32* to i8* ends the walk with false, and the object is
  // then read by a plain load. A base that is no global gives false as well.
  Value *value = address;
  while (true) {
    if (auto *gep = dyn_cast<GEPOperator>(value)) {
      value = gep->getPointerOperand();
    } else if (auto *cast = dyn_cast<BitCastOperator>(value)) {
      Type *from = cast->getOperand(0)->getType();
      CONV_CHECK(from->isPointerTy() && cast->getType()->isPointerTy(), "ポインタ型以外が出現");
      Type *element = from->getPointerElementType();
      if (auto *array = dyn_cast<ArrayType>(element))
        element = array->getElementType();
      if (cast->getType()->getPointerElementType() != element)
        return false;
      value = cast->getOperand(0);
    } else {
      break;
    }
  }
  auto *global = dyn_cast<GlobalVariable>(value);
  return global != nullptr && SectionInfo().sectionClassOf(global) == SectionInfo::Constant;
}

// The intrinsics return a 32-bit word, so a float uses the f32 form and the other types pass
// through i32 and are converted back. Volatility becomes an argument because a call has no
// volatile flag.
Value *LLVMUtil::uniformLoad(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                             const std::string &name) {
  Type *type = address->getType()->getPointerElementType();
  Type *i32 = Type::getInt32Ty(context());
  Function *function =
      frame::intrinsicDeclaration(intrinsic::entryNamed(type->isFloatTy() ? "llvm.gkp.uniform_load_f32" : "llvm.gkp.uniform_load_i32"));
  Value *bytes = createBitCast(record, address, Type::getInt8PtrTy(context(), address->getType()->getPointerAddressSpace()), name);
  Value *arguments[] = {bytes, ConstantInt::get(i32, 4), ConstantInt::get(i32, isVolatileAccess(params) ? 1 : 0)};
  CallInst *call = CallInst::Create(function->getFunctionType(), function, arguments, name);
  call->setAttributes(function->getAttributes());
  place(record, call);
  // Pointers get this far because LLVM reports a primitive size of 0 for them, which passes the
  // 32-bit limit in loadCore.
  if (type->isPointerTy())
    return createIntToPointer(record, call, type, name);
  // A narrower integer is the low part of the word read.
  if (type->isIntegerTy() && type != i32)
    return place(record, CastInst::CreateTruncOrBitCast(call, type, name));
  return call;
}

// ---------------------------------------------------------------------------------------
// ZM16 far accesses: through a far address by the family's far load and store intrinsics
// with the address's page; a far pointer held in memory is its pair {offset, page}.

namespace {

// accessAlignment refuses mode 3, so untyped params take the ABI alignment of the type here before
// the number is passed to an intrinsic.
unsigned farAlignment(LLVMUtil &util, const LoadStoreInstParams &params, Type *type) {
  if (params.alignmentMode == 3)
    return theModule()->getModule()->getDataLayout().getABITypeAlign(type).value();
  return util.accessAlignment(params);
}

} // namespace

// Reached for a far address, for a far-pointer pair in memory, or for both at once. A pair comes
// back as its pointer alone, and the page goes into the page map under that pointer.
Value *LLVMUtil::loadZm16(AnalysisData *record, Value *address, const LoadStoreInstParams &params,
                          const std::string &name) {
  Type *type = address->getType()->getPointerElementType();
  bool far = isFarPointerType(address->getType());
  bool pair = isFarPointerPair(type, nullptr);
  // A near address gets here just for a pair, so its two elements can be read by ordinary loads.
  if (!far) {
    Value *pointer = createLoad(record, structElementAddress(record, address, 0, "tmp"), params, name);
    LoadStoreInstParams page_params = params;
    // The page element is read with alignment 1, whatever the pointer element needs. Untyped
    // params stay as they are and use the ABI alignment.
    if (page_params.alignmentMode != 3) {
      page_params.alignmentMode = 2;
      page_params.alignment = 1;
    }
    recordPage(pointer, createLoad(record, structElementAddress(record, address, 1, "tmp"), page_params, "tmp"));
    return pointer;
  }
  // A far address cannot be used without its page entry. The cast and address helpers carry the
  // entry along, so a miss here points to a step that made a new value and did not record its
  // page.
  Value *page = pageOf(address);
  CONV_CHECK(page != nullptr, "PagenoVがNULL");
  bool is_volatile = isVolatileAccess(params);
  if (pair) {
    Value *element = structElementAddress(record, address, 0, "tmp");
    Value *pointer = farLoad(record, element, page, farAlignment(*this, params, element->getType()->getPointerElementType()),
                             is_volatile);
    recordPage(pointer, farLoad(record, structElementAddress(record, address, 1, "tmp"), page, 1, is_volatile));
    return pointer;
  }
  CONV_CHECK(isFirstClass(type), "上記以外のloadはない");
  return farLoad(record, address, page, farAlignment(*this, params, type), is_volatile);
}

// For a pair, value is the far pointer itself, and its page is fetched from the page map and
// stored as the second element. Stores through a far address are intrinsic calls and return null;
// a near pair returns the store of its pointer part.
StoreInst *LLVMUtil::storeZm16(AnalysisData *record, Value *value, Value *address, const LoadStoreInstParams &params) {
  Type *type = address->getType()->getPointerElementType();
  bool far = isFarPointerType(address->getType());
  bool pair = isFarPointerPair(type, nullptr);
  if (pair) {
    // Checked before anything is emitted: a far pointer without a recorded page cannot be stored
    // as a pair.
    Value *value_page = pageOf(value);
    CONV_CHECK(value_page != nullptr, "値のPagenoVがNULL");
    Value *element = structElementAddress(record, address, 0, "tmp");
    Value *page_element = structElementAddress(record, address, 1, "tmp");
    if (!far) {
      StoreInst *first = createStore(record, value, element, params);
      LoadStoreInstParams page_params = params;
      if (page_params.alignmentMode != 3) {
        page_params.alignmentMode = 2;
        page_params.alignment = 1;
      }
      createStore(record, value_page, page_element, page_params);
      return first;
    }
    Value *page = pageOf(address);
    CONV_CHECK(page != nullptr, "PagenoVがNULL");
    bool is_volatile = isVolatileAccess(params);
    StoreInst *first = nullptr;
    farStore(record, value, element, page, farAlignment(*this, params, value->getType()), is_volatile);
    farStore(record, value_page, page_element, page, 1, is_volatile);
    return first;
  }
  // No pair is involved here, so it was the far address that brought the store this way, and the
  // address must have its page.
  Value *page = pageOf(address);
  CONV_CHECK(page != nullptr, "PagenoVがNULL");
  CONV_CHECK(isFirstClass(type), "上記以外のstoreはない");
  farStore(record, value, address, page, farAlignment(*this, params, type), isVolatileAccess(params));
  return nullptr;
}

// A float travels as i32, a double as i64 and a pointer as its 16-bit offset; the result is
// converted back afterwards. For a pointer this restores the offset alone, and loadZm16 records
// the page that belongs to it.
Value *LLVMUtil::farLoad(AnalysisData *record, Value *offset, Value *page, unsigned alignment, bool is_volatile) {
  CONV_CHECK(offset->getType()->isPointerTy(), "OffsetVの型がポインタ型以外");
  Type *type = offset->getType()->getPointerElementType();
  Type *carried = type->isFloatTy()    ? Type::getInt32Ty(context())
                  : type->isDoubleTy() ? Type::getInt64Ty(context())
                  : type->isPointerTy() ? Type::getInt16Ty(context())
                                        : type;
  // The address enters the call in two arguments, the 16-bit offset and the page.
  Value *word = createPointerToInt(record, offset, Type::getInt16Ty(context()), "tmp");
  Function *intrinsic = frame::intrinsicDeclaration(
      intrinsic::entryNamed(is_volatile ? "llvm.zm16.farptr.volatile.load" : "llvm.zm16.farptr.load"), {carried});
  CallInst *call = CallInst::Create(intrinsic->getFunctionType(), intrinsic,
                                    {word, page, ConstantInt::get(Type::getInt8Ty(context()), alignment)}, "tmp");
  theModule()->sideTable().attributes[call] = {{1, 0x2000000u}, {2, 0x1000001u}};
  place(record, call);
  if (type->isPointerTy())
    return createIntToPointer(record, call, type, "tmp");
  return carried == type ? static_cast<Value *>(call) : createBitCast(record, call, type, "tmp");
}

// Uses the same integer carriers as farLoad. A record is required, so a far store cannot be placed
// directly at the builder.
void LLVMUtil::farStore(AnalysisData *record, Value *value, Value *offset, Value *page, unsigned alignment,
                        bool is_volatile) {
  CONV_CHECK(record != nullptr, "analysisDataがNULL");
  CONV_CHECK(alignment != 0, "srcAlignmentが0");
  // This comparison has to come before the conversions below, after which value no longer has its
  // own type.
  CONV_CHECK(offset->getType()->isPointerTy() && offset->getType()->getPointerElementType() == value->getType(),
             "値の型とstore先の型が異なる");
  Type *type = value->getType();
  if (type->isFloatTy())
    value = createBitCast(record, value, Type::getInt32Ty(context()), "tmp");
  else if (type->isDoubleTy())
    value = createBitCast(record, value, Type::getInt64Ty(context()), "tmp");
  else if (type->isPointerTy())
    value = createPointerToInt(record, value, Type::getInt16Ty(context()), "tmp");
  Value *word = createPointerToInt(record, offset, Type::getInt16Ty(context()), "tmp");
  Function *intrinsic = frame::intrinsicDeclaration(
      intrinsic::entryNamed(is_volatile ? "llvm.zm16.farptr.volatile.store" : "llvm.zm16.farptr.store"),
      {value->getType()});
  Type *i8 = Type::getInt8Ty(context());
  CallInst *call = CallInst::Create(intrinsic->getFunctionType(), intrinsic,
                                    {value, word, page, ConstantInt::get(i8, alignment)}, "");
  theModule()->sideTable().attributes[call] = {{1, (alignment << 24)}, {2, 0x2000000u}, {3, 0x1000001u}};
  place(record, call);
}

// Shifts the field to the top of the unit and back down, so the right shift also extends the sign
// of a signed field. For a 3-bit field at bit 5 of an i32 unit, left is 32 - 3 - 5 = 24 and right
// is 32 - 3 = 29. The result keeps the type of the container.
Value *LLVMUtil::extractBitField(AnalysisData *record, a_field *member, Value *container, bool check) {
  CONV_CHECK(member != nullptr && member->is_bit_field, "本関数はビットフィールドが前提");
  CONV_CHECK(container != nullptr, "値がNULL");
  Type *type = container->getType();
  unsigned width = type->getIntegerBitWidth();
  unsigned p = KdxDataAnalysisUtil::shiftInAccess(member, check);
  long left = static_cast<long>(width) - member->bit_size - p;
  long right = static_cast<long>(width) - member->bit_size;
  CONV_CHECK(left >= 0 && right >= 0, "bitOffsetが負の値");
  Value *value = container;
  // Shifts by 0 are left out, so a field that fills its unit comes back as the container itself.
  if (left != 0)
    value = place(record, BinaryOperator::CreateShl(value, ConstantInt::get(type, left), "tmp"));
  if (right != 0) {
    Constant *amount = ConstantInt::get(type, right);
    value = place(record, member->is_signed_bit_field ? BinaryOperator::CreateAShr(value, amount, "tmp")
                                                       : BinaryOperator::CreateLShr(value, amount, "tmp"));
  }
  return value;
}

// Returns a new unit value and stores nothing. For a 3-bit field at bit 5 the mask is 7 << 5 =
// 0xE0. Inserting 9 gives 0x120, which the mask cuts to 0x20, so the field holds 1.
Value *LLVMUtil::insertBitField(AnalysisData *record, a_field *member, Value *value, Value *container,
                                bool check) {
  CONV_CHECK(member != nullptr && member->is_bit_field, "本関数はビットフィールドが前提");
  CONV_CHECK(value != nullptr && container != nullptr, "値がNULL");
  Type *type = container->getType();
  unsigned p = KdxDataAnalysisUtil::shiftInAccess(member, check);
  // The signedness of this cast does not matter, because the mask removes any extension bits.
  value = castValue(record, value, false, type, false, false);
  if (p != 0)
    value = place(record, BinaryOperator::CreateShl(value, ConstantInt::get(type, p), "tmp"));
  // A shift by 64 is undefined in C++, hence the separate case for a field of 64 bits.
  uint64_t mask = member->bit_size >= 64 ? ~0ull : ((1ull << member->bit_size) - 1);
  Constant *field_mask = ConstantInt::get(type, mask << p);
  value = place(record, BinaryOperator::CreateAnd(value, field_mask, "tmp"));
  // The container supplies the bits of the neighbouring fields, so it has to be the current
  // content of the unit, read with the same check flag.
  Value *cleared = place(record, BinaryOperator::CreateAnd(container, ConstantExpr::getNot(field_mask), "tmp"));
  return place(record, BinaryOperator::CreateOr(cleared, value, "tmp"));
}

// ---------------------------------------------------------------------------------------
// Casts and addresses

Value *LLVMUtil::castValue(AnalysisData *record, Value *value, bool source_signed, Type *type,
                           bool destination_signed, bool constant_mode) {
  CONV_CHECK(value != nullptr && type != nullptr, "値または型がNULL");
  if (target_family == tf_zm16)
    return castValueZm16(record, value, source_signed, type, destination_signed, constant_mode);
  Type *source = value->getType();
  Type *i32 = Type::getInt32Ty(context());
  // LLVM has no direct cast between floating point and pointer, so both directions pass through an
  // i32.
  if (source->isFloatingPointTy() && type->isPointerTy())
    return castValue(record, castValue(record, value, source_signed, i32, destination_signed, constant_mode),
                     source_signed, type, destination_signed, constant_mode);
  if (source->isPointerTy() && type->isFloatingPointTy())
    return castValue(record, castValue(record, value, source_signed, i32, destination_signed, constant_mode),
                     source_signed, type, destination_signed, constant_mode);
  if (source == type || type->isVoidTy())
    return value;
  // The pointer first becomes an i32 and is then treated as unsigned: 0x80000000 widens to
  // 0x0000000080000000 in an i64, without sign extension.
  if (source->isPointerTy() && type->isIntegerTy() && !type->isIntegerTy(32))
    return castValue(record, castValue(record, value, source_signed, i32, false, constant_mode), false, type,
                     destination_signed, constant_mode);
  return commonCast(record, value, source_signed, type, destination_signed, constant_mode);
}

// Casts to void and casts with a struct or array on either side return the value unchanged, so the
// result does not necessarily have the requested type.
Value *LLVMUtil::commonCast(AnalysisData *record, Value *value, bool source_signed, Type *type,
                            bool destination_signed, bool constant_mode) {
  Type *source = value->getType();
  if (source == type || type->isVoidTy())
    return value;
  if (!isFirstClass(source) || !isFirstClass(type))
    return value;
  Instruction::CastOps op = CastInst::getCastOpcode(value, source_signed, type, destination_signed);
  auto *constant = dyn_cast<Constant>(value);
  // castConstant may decline by returning null; the constant expressions below then take over.
  if (constant != nullptr)
    if (Constant *folded = folding::castConstant(op, constant, type))
      return folded;
  if (constant != nullptr && (!isa<ConstantExpr>(constant) || constant_mode))
    return ConstantExpr::getCast(op, constant, type);
  if (constant != nullptr)
    return ConstantExpr::getCast(op, constant, type);
  return place(record, CastInst::Create(op, value, type, value->hasName() ? value->getName() : "tmp"));
}

// ZM16: near pointers are 16-bit offsets in address space 0; far pointers are 16-bit offsets
// in address space 1 whose page (bits 16-23 of the address) travels in the page map.
Value *LLVMUtil::castValueZm16(AnalysisData *record, Value *value, bool source_signed, Type *type,
                               bool destination_signed, bool constant_mode) {
  // A destination given as the pair struct is replaced by the far pointer inside it, because a far
  // pointer in use is one value with a page entry and not a struct.
  Type *element = nullptr;
  if (isFarPointerPair(type, &element))
    type = element;
  Type *source = value->getType();
  Type *i8 = Type::getInt8Ty(context());
  Type *i16 = Type::getInt16Ty(context());
  Type *i32 = Type::getInt32Ty(context());
  if ((source->isFloatingPointTy() && type->isPointerTy()) || (source->isPointerTy() && type->isFloatingPointTy()))
    CONV_FAIL("浮動小数点型<->ポインタ型はエラー");
  bool source_far = isFarPointerType(source);
  bool target_far = isFarPointerType(type);
  bool integer_to_pointer = source->isIntegerTy() && type->isPointerTy();
  bool pointer_to_integer = source->isPointerTy() && type->isIntegerTy();
  // Constant mode yields a single word and records no page. An integer bound for a far pointer
  // comes back as an i32 holding page and offset together, not as a pointer. Conversions with near
  // pointers pass through i16.
  if (constant_mode && (integer_to_pointer || pointer_to_integer)) {
    Value *word = commonCast(record, value, source_signed, source_far || target_far ? i32 : i16, false, true);
    if (integer_to_pointer && target_far)
      return word;
    return commonCast(record, word, false, type, false, true);
  }
  if (integer_to_pointer) {
    if (!target_far)
      return commonCast(record, commonCast(record, value, source_signed, i16, false, false), false, type, false,
                        false);
    // The address 0x123456 is split into the offset 0x3456, which becomes the pointer, and the
    // page 0x12, which is recorded for it.
    Value *address = commonCast(record, value, source_signed, i32, false, false);
    Value *result = commonCast(record, commonCast(record, address, false, i16, false, false), false, type, false, false);
    Value *page = binary(record, Instruction::LShr, address, ConstantInt::get(i32, 16));
    recordPage(result, commonCast(record, page, false, i8, false, false));
    return result;
  }
  if (pointer_to_integer) {
    Value *offset = combineBlocker(record, commonCast(record, value, false, i16, false, false));
    // Below 24 bits there is no room for a page, so an i16 or i8 receives just the offset.
    if (type->getIntegerBitWidth() < 24)
      return commonCast(record, offset, false, type, false, false);
    // A wide enough integer gets the whole address: page 0x0F and offset 0x1234 give 0x0F1234. A
    // near pointer has no page entry, so its page is worked out on the spot.
    Value *page = source_far ? pageOf(value) : pageOfNearPointer(record, value);
    CONV_CHECK(page != nullptr, "PagenoVがNULL");
    Value *high = binary(record, Instruction::Shl, commonCast(record, page, false, i32, false, false),
                         ConstantInt::get(i32, 16));
    Value *address = binary(record, Instruction::Or, high, commonCast(record, offset, false, i32, false, false));
    return commonCast(record, address, false, type, false, false);
  }
  if (source->isPointerTy() && type->isPointerTy()) {
    // Near to far adds a page and far to far copies it, while far to near lets go of it. The entry
    // must be made for the result, which is usually another value than the source.
    Value *result = commonCast(record, value, false, type, false, constant_mode);
    if (target_far)
      recordPage(result, source_far ? pageOf(value) : pageOfNearPointer(record, value));
    return result;
  }
  return commonCast(record, value, source_signed, type, destination_signed, constant_mode);
}

// Two constants fold without an instruction: floatingBinary is tried first, and when it returns
// null LLVM's constant expression is used. If either side is not constant, an instruction is made.
Value *LLVMUtil::binary(AnalysisData *record, unsigned opcode, Value *left, Value *right) {
  auto op = static_cast<Instruction::BinaryOps>(opcode);
  auto *l = dyn_cast<Constant>(left);
  auto *r = dyn_cast<Constant>(right);
  if (l != nullptr && r != nullptr) {
    if (Constant *folded = folding::floatingBinary(op, l, r))
      return folded;
    return ConstantExpr::get(op, l, r);
  }
  return place(record, BinaryOperator::Create(op, left, right, "tmp"));
}

// Null means that no page is recorded for exactly this value. A cast or element address of a far
// pointer is a value of its own and needs its own entry.
Value *LLVMUtil::pageOf(Value *pointer) {
  return ObjectManage::farPointerPages.lookup(pointer);
}

// A null page is ignored, so an unknown page does not wipe an entry that exists.
void LLVMUtil::recordPage(Value *pointer, Value *page) {
  if (page != nullptr)
    ObjectManage::farPointerPages.set(pointer, page);
}

// Fits an address whose i32 form carries the page above bit 15, as used for named variables and
// routines: 0x0F1234 gives 0x0F. For other far pointers the page comes from the page map through
// pageOf.
Value *LLVMUtil::pageOfAddress(AnalysisData *record, Value *address) {
  Type *i32 = Type::getInt32Ty(context());
  Value *word = createPointerToInt(record, address, i32, "tmp");
  Value *high = binary(record, Instruction::LShr, word, ConstantInt::get(i32, 16));
  return commonCast(record, high, false, Type::getInt8Ty(context()), false, false);
}

// A near pointer widened to far: code and named objects lie in page 15; a computed pointer
// keeps the null page when it is null.
Value *LLVMUtil::pageOfNearPointer(AnalysisData *record, Value *pointer) {
  Type *i8 = Type::getInt8Ty(context());
  // A pointer to a function type gets page 0. This is decided by the pointee type, before the base
  // object is looked at.
  if (pointer->getType()->getPointerElementType()->isFunctionTy())
    return ConstantInt::get(i8, 0);
  // With one of these bases the page is a constant and no instruction is needed, so record may be
  // null. Past this point a record is required.
  Value *base = baseObjectOf(pointer);
  if (isa<Function>(base) || isa<GlobalAlias>(base) || isa<GlobalVariable>(base) || isa<AllocaInst>(base) ||
      isa<Argument>(base))
    return ConstantInt::get(i8, 15);
  CONV_CHECK(record != nullptr, "analysisDataがNULL");
  Value *offset = createPointerToInt(record, pointer, Type::getInt16Ty(context()), "tmp");
  // Null has to stay null in its far form: offset 0 selects page 0, while offset 0x1234 selects
  // page 15 and so means 0x0F1234.
  Value *non_null = place(record, new ICmpInst(CmpInst::ICMP_NE, offset, ConstantInt::get(offset->getType(), 0),
                                               "toBool"));
  return place(record, SelectInst::Create(non_null, ConstantInt::get(i8, 15), ConstantInt::get(i8, 0), "tmp"));
}

// Meant for values derived from a pointer without leaving its page. Near sources pass through with
// no effect.
Value *LLVMUtil::keepPage(Value *from, Value *to) {
  if (isFarPointerType(from->getType()))
    recordPage(to, pageOf(from));
  return to;
}

// On the other families address space 1 has no far meaning, so the answer there is false.
bool LLVMUtil::isFarPointerType(Type *type) {
  return target_family == tf_zm16 && type->isPointerTy() && type->getPointerAddressSpace() == 1;
}

// Judges by the first element alone: a struct that begins with a pointer in address space 1
// counts. Opaque and empty structs are ruled out first, since they have no element 0 to ask for.
// element is written just when the answer is true.
bool LLVMUtil::isFarPointerPair(Type *type, Type **element) {
  auto *structure = dyn_cast<StructType>(type);
  if (structure == nullptr || structure->isOpaque() || structure->getNumElements() == 0 ||
      !structure->getElementType(0)->isPointerTy() || structure->getElementType(0)->getPointerAddressSpace() != 1)
    return false;
  if (element != nullptr)
    *element = structure->getElementType(0);
  return true;
}

// castValueZm16 puts this call on the 16-bit offset when a pointer becomes an integer; other
// widths are refused.
Value *LLVMUtil::combineBlocker(AnalysisData *record, Value *value) {
  CONV_CHECK(value->getType()->isIntegerTy(16), "Srvの型がi16以外の型");
  Function *blocker = frame::intrinsicDeclaration(intrinsic::entryNamed("llvm.halcy.combine_blocker.i16"));
  return place(record, CallInst::Create(blocker->getFunctionType(), blocker, {value}, "tmp"));
}

// The value is read with the signedness of the target type: an i8 of 0xFF becomes -1 in a signed
// 32-bit type and 255 in an unsigned one.
Value *LLVMUtil::castToILType(AnalysisData *record, Value *value, a_type *type) {
  ConvertType converter;
  bool is_signed = KdxUtil::isSignedIntegerType(type);
  return castValue(record, value, is_signed, converter.convert(type), is_signed, false);
}

// Returns the value itself when the types agree. A cast to a far pointer type takes over the page
// entry of its source, because the page map goes by value.
Value *LLVMUtil::createBitCast(AnalysisData *record, Value *value, Type *type, const std::string &name) {
  CONV_CHECK(value != nullptr && type != nullptr, "値または型がNULL");
  if (value->getType() == type)
    return value;
  Value *result = isa<Constant>(value) ? ConstantExpr::getBitCast(cast<Constant>(value), type)
                                       : place(record, new BitCastInst(value, type, name));
  return isFarPointerType(type) ? keepPage(value, result) : result;
}

// The page map is not consulted. A caller that needs a whole far address has to add the page
// itself, as castValueZm16 does.
Value *LLVMUtil::createPointerToInt(AnalysisData *record, Value *value, Type *type, const std::string &name) {
  CONV_CHECK(value != nullptr && type != nullptr, "値または型がNULL");
  if (auto *constant = dyn_cast<Constant>(value))
    return ConstantExpr::getPtrToInt(constant, type);
  return place(record, new PtrToIntInst(value, type, name));
}

// A far pointer made here has no page yet; the caller records one, as loadZm16 does after farLoad.
Value *LLVMUtil::createIntToPointer(AnalysisData *record, Value *value, Type *type, const std::string &name) {
  CONV_CHECK(value != nullptr && type != nullptr, "値または型がNULL");
  if (auto *constant = dyn_cast<Constant>(value))
    return ConstantExpr::getIntToPtr(constant, type);
  return place(record, new IntToPtrInst(value, type, name));
}

// For a bit field the result is an i8 pointer to the start of its unit, which the caller casts to
// the unit's type as memberwise does. Other members use the element index of the converted struct,
// which need not equal their position in the source.
Value *LLVMUtil::memberAddress(AnalysisData *record, Value *pointer, a_field *member, const std::string &name) {
  CONV_CHECK(pointer != nullptr && member != nullptr, "ポインタがNULL");
  if (member->is_bit_field) {
    unsigned space = pointer->getType()->getPointerAddressSpace();
    Type *i8 = Type::getInt8Ty(context());
    Value *bytes = createBitCast(record, pointer, PointerType::get(i8, space), name);
    // The byte offset of the unit depends on the byte order of the object, which may come from its
    // section instead of the target.
    unsigned long offset = KdxDataAnalysisUtil::accessByteOffsetFor(member, true, isLittleEndianAccess(bytes));
    return elementAddress(record, bytes, ConstantInt::get(Type::getInt32Ty(context()), offset), name);
  }
  StructMemberTypeInfo *info = ConvertType().memberLayoutOf(member);
  CONV_CHECK(info != nullptr, "StructMemberTypeInfoが取得できない");
  return structElementAddress(record, pointer, info->elementIndex, name);
}

bool LLVMUtil::isLittleEndianAccess(Value *address) {
  // A global's section overrides the target's order when its third character is not X. Locals,
  // computed pointers and globals without a section follow targ_little_endian.
  auto *global = dyn_cast<GlobalVariable>(baseObjectOf(address));
  if (global != nullptr && global->hasSection()) {
    std::string section = global->getSection().str();
    if (section.size() > 2 && section[2] != 'X')
      return FrontSectionInfo::parseEndian(section.substr(2, 1)) == 'L';
  }
  return targ_little_endian != 0;
}

// The leading index 0 stays on the object itself and the second picks the element. This works for
// arrays too, which memberwise relies on.
Value *LLVMUtil::structElementAddress(AnalysisData *record, Value *pointer, unsigned index, const std::string &name) {
  Type *i32 = Type::getInt32Ty(context());
  return elementAddress2(record, pointer, ConstantInt::get(i32, 0), ConstantInt::get(i32, index), name);
}

// Steps in whole pointee objects: on an i32 pointer, index 2 lies 8 bytes on. To reach inside a
// struct or array use elementAddress2 or structElementAddress.
Value *LLVMUtil::elementAddress(AnalysisData *record, Value *pointer, Value *index, const std::string &name) {
  CONV_CHECK(pointer != nullptr && index != nullptr, "indexがnull");
  Type *element = pointer->getType()->getPointerElementType();
  Value *result = nullptr;
  auto *constant = dyn_cast<Constant>(pointer);
  auto *constant_index = dyn_cast<Constant>(index);
  // Pointer and index must both be constant to fold; a constant pointer with a computed index
  // still needs an instruction.
  if (constant != nullptr && constant_index != nullptr)
    result = ConstantExpr::getGetElementPtr(element, constant, constant_index);
  else
    result = place(record, GetElementPtrInst::Create(element, pointer, {index}, name));
  return keepPage(pointer, result);
}

Value *LLVMUtil::elementAddress2(AnalysisData *record, Value *pointer, Value *index1, Value *index2,
                                 const std::string &name) {
  CONV_CHECK(pointer != nullptr && index1 != nullptr && index2 != nullptr, "indexがnull");
  Type *element = pointer->getType()->getPointerElementType();
  auto *constant = dyn_cast<Constant>(pointer);
  auto *first = dyn_cast<Constant>(index1);
  auto *second = dyn_cast<Constant>(index2);
  Value *result = nullptr;
  if (constant != nullptr && first != nullptr && second != nullptr) {
    Constant *indices[] = {first, second};
    result = ConstantExpr::getGetElementPtr(element, constant, indices);
  } else {
    result = place(record, GetElementPtrInst::Create(element, pointer, {index1, index2}, name));
  }
  // The page is taken over unchanged, since an element address alters just the offset.
  return keepPage(pointer, result);
}

// Outside ZM16, and for objects of size 0, the stored value is returned as it is. On ZM16 it is
// cast to the variable's converted type, and in address space 1 its page is recorded. With no_page
// set the result has no page from this call, so a far access through it would fail.
Value *LLVMUtil::variableAddress(AnalysisData *record, a_variable *variable, bool no_page) {
  Value *value = ObjectManage().valueOfVariable(variable);
  if (target_family != tf_zm16 || KdxUtil::skipTypeRefs(variable->type)->size == 0)
    return value;
  unsigned space = value->getType()->getPointerAddressSpace();
  ConvertType converter;
  Value *address = createBitCast(record, value, PointerType::get(converter.convert(variable->type), space), "tmp");
  if (space == 1 && !no_page)
    recordPage(address, pageOfAddress(record, address));
  return address;
}

// Finds the function by its IR name and declares it if the module has none yet. A function that is
// already there is used with the type and section it has.
Value *LLVMUtil::routineAddress(AnalysisData *record, a_routine *routine, bool no_page) {
  std::string name = KdxDataAnalysisUtil::routineIRName(routine);
  Module *module = theModule()->getModule();
  Function *function = module->getFunction(name);
  if (function == nullptr) {
    ConvertType converter;
    // LLVM does not accept a module in which a function with internal linkage has no body, so a
    // static routine declared here needs its definition later.
    function = Function::Create(converter.convertRoutineType(routine->type, false),
                                routine->storage_class == sc_static ? GlobalValue::InternalLinkage
                                                                     : GlobalValue::ExternalLinkage,
                                name, module);
    if (target_family == tf_zm16)
      function->setSection(FrontSectionInfo::routineSection(routine));
  }
  if (target_family != tf_zm16)
    return function;
  // Code pointers follow the near or far property of the routine type, and a far one needs its
  // page recorded like a far data address.
  unsigned space = KdxUtil::isNearAccess(routine->type) ? 0 : 1;
  Value *address = createBitCast(record, function, PointerType::get(function->getFunctionType(), space), "tmp");
  if (space == 1 && !no_page)
    recordPage(address, pageOfAddress(record, address));
  return address;
}

// On QK500 and VT integers up to 16 bits become i32, while a float becomes a double on QK500 and
// stays a float on VT. GKP has no rule here and fails.
Type *LLVMUtil::promoteParameterType(Type *type) {
  CONV_CHECK(type != nullptr, "型がNULL");
  LLVMContext &ctx = type->getContext();
  switch (target_family) {
  case tf_qk500:
    if (type->isIntegerTy() && type->getIntegerBitWidth() <= 16)
      return Type::getInt32Ty(ctx);
    if (type->isFloatTy())
      return Type::getDoubleTy(ctx);
    return type;
  case tf_vt:
    if (type->isIntegerTy() && type->getIntegerBitWidth() <= 16)
      return Type::getInt32Ty(ctx);
    return type;
  case tf_zm16:
    // Integers to int (16 bits), float to double unless doubles are floats, and a near
    // pointer to (the address of) the pair of a far pointer to the same type.
    if (type->isIntegerTy() && type->getIntegerBitWidth() <= 16)
      return Type::getInt16Ty(ctx);
    if (type->isFloatTy())
      return float_kind_for_double == fk_float ? type : Type::getDoubleTy(ctx);
    if (auto *pointer = dyn_cast<PointerType>(type))
      if (pointer->getAddressSpace() == 0)
        return PointerType::get(ConvertType().farPointerStruct(PointerType::get(pointer->getPointerElementType(), 1)), 0);
    return type;
  default:
    CONV_FAIL("サポートしていないCPU");
  }
}

// The Operator classes match instructions and constant expressions alike, so constant addresses
// are followed too. Anything else, such as an address-space cast or a load, stops the walk and is
// returned as the base.
Value *LLVMUtil::baseObjectOf(Value *value) {
  CONV_CHECK(value != nullptr, "値がNULL");
  while (true) {
    if (auto *gep = dyn_cast<GEPOperator>(value))
      value = gep->getPointerOperand();
    else if (auto *cast = dyn_cast<BitCastOperator>(value))
      value = cast->getOperand(0);
    else
      return value;
  }
}

// Tells which objects one createLoad or createStore can move. On ZM16 a far-pointer pair counts
// although it is a struct, because load and store split it themselves.
bool LLVMUtil::isValueType(Type *type) {
  switch (target_family) {
  case tf_qk500:
  case tf_vt:
  case tf_gkp:
    return isFirstClass(type);
  case tf_zm16:
    return isFirstClass(type) || isFarPointerPair(type, nullptr);
  default:
    CONV_FAIL("サポートしていないCPU");
  }
}

// ---------------------------------------------------------------------------------------
// Copies, fills and globals

namespace {

Function *memoryIntrinsic(const char *name) {
  return frame::intrinsicDeclaration(intrinsic::entryNamed(name));
}

} // namespace

namespace {

// A vector is an array in the IL but a single value in LLVM, so it does not count as an aggregate.
bool isAggregateKind(a_type *type) {
  a_type *plain = KdxUtil::skipTypeRefs(type);
  return plain->kind == tk_struct || plain->kind == tk_union || plain->kind == tk_class ||
         (plain->kind == tk_array && !plain->variant.array.is_vector);
}

// A struct, union or array that holds another aggregate.
bool containsAggregate(a_type *type) {
  a_type *plain = KdxUtil::skipTypeRefs(type);
  CONV_CHECK(!(plain->kind == tk_array && plain->variant.array.is_vector), "ベクタ型は未対応");
  if (plain->kind == tk_array)
    return isAggregateKind(plain->variant.array.element_type);
  // Looking one level down is enough, because a deeper aggregate lies inside one that is a direct
  // member or element.
  CONV_CHECK(plain->kind == tk_struct || plain->kind == tk_union || plain->kind == tk_class,
             "型種別が構造体又は共用体又は配列以外");
  for (a_field *member = plain->variant.class_struct_union.field_list; member != nullptr; member = member->next)
    if (isAggregateKind(member->type))
      return true;
  return false;
}

// Small flat objects are copied and zeroed member by member.
bool takesMemberwisePath(a_type *type, Type *element) {
  // All three limits must hold. A size of 63 bytes passes and 64 does not; a leaf count of 8
  // passes and 9 does not. A struct with an array member is out regardless of its size.
  a_type *plain = KdxUtil::skipTypeRefs(type);
  return !containsAggregate(plain) && plain->size < 64 && ConvertType::countValueLeaves(element) <= 8;
}

// The params of a member of a struct or union of the given type.
LoadStoreInstParams memberParams(const LoadStoreInstParams &params, a_type *owner, a_field *member) {
  // The bit-field and alignment settings are rebuilt for the member, while volatility, trace tag
  // and TBAA node are taken from the whole object. Pack 1 with a member aligned to 4 gives
  // alignment 1. Unpacked members use mode 0, which reads the accessType that the leaf step sets.
  LoadStoreInstParams result = params;
  a_type *plain = KdxUtil::skipTypeRefs(owner);
  unsigned pack = plain->variant.class_struct_union.pack_alignment;
  bool packed = pack == 1 || pack == 2;
  result.bitFieldMember = member->is_bit_field ? member : nullptr;
  result.containerAccess = member->is_bit_field;
  result.alignmentMode = packed ? 2 : 0;
  result.alignment = packed ? std::min<unsigned>(pack, KdxUtil::skipTypeRefs(member->type)->alignment) : 0;
  return result;
}

// A zero-width bit field holds no data and is passed over, unless onlyZeroWidthBitField is set for
// the layout.
bool copiedMember(a_field *member, const StructTypeInfo *layout) {
  return !(member->is_bit_field && member->bit_size == 0) || layout->onlyZeroWidthBitField;
}

} // namespace

// Copies (source != null) or zeroes the object at destination member by member; T and U are
// the IL types of the two sides, P and Q their params.
void LLVMUtil::memberwise(AnalysisData *record, Value *destination, Value *source, a_type *dest_type,
                          a_type *source_type, const LoadStoreInstParams &dest_params,
                          const LoadStoreInstParams &source_params) {
  // Follows the LLVM type and the IL types in step, down to parts that one access can move; there
  // leaf makes a load and a store, or a store of zero. source_type is read even when source is
  // null, so fillZero passes the same type for both sides.
  Type *element = destination->getType()->getPointerElementType();
  auto leaf = [&](Value *to, Value *from, a_type *to_type, a_type *from_type, const LoadStoreInstParams &p,
                  const LoadStoreInstParams &q) {
    // accessType is set for each leaf, because accessAlignment reads it in mode 0 and the params
    // were made for the enclosing object.
    LoadStoreInstParams store = p;
    store.accessType = to_type;
    Value *value;
    if (from != nullptr) {
      LoadStoreInstParams load = q;
      load.accessType = from_type;
      value = createLoad(record, from, load, "tmp");
    } else {
      Type *pointer = nullptr;
      if (isFarPointerPair(to->getType()->getPointerElementType(), &pointer)) {
        // A far pointer in memory is cleared to the null far pointer with the zero page.
        value = Constant::getNullValue(pointer);
        // createStore looks the page up under the value it is given, so the entry has to exist
        // before the store. LLVM keeps one null constant per type, so the entry is shared by the
        // other nulls of that pointer type.
        recordPage(value, ConstantInt::get(Type::getInt8Ty(context()), 0));
      } else {
        value = Constant::getNullValue(to->getType()->getPointerElementType());
      }
    }
    createStore(record, value, to, store);
  };
  if (isValueType(element)) {
    leaf(destination, source, dest_type, source_type, dest_params, source_params);
    return;
  }
  a_type *to_plain = KdxUtil::skipTypeRefs(dest_type);
  a_type *from_plain = KdxUtil::skipTypeRefs(source_type);
  if (auto *structure = dyn_cast<StructType>(element)) {
    if (to_plain->kind != tk_struct && to_plain->kind != tk_class && to_plain->kind != tk_union)
      CONV_FAIL("lhsType is not struct/union type ??");
    StructTypeInfo *layout = ConvertType().layoutOf(to_plain);
    // A member's two addresses, cast to the bit field's container when it is one.
    auto member = [&](a_field *field, unsigned *index) {
      // With an index the element number is used directly, as the union case needs; without one
      // the address follows the layout of the field.
      Value *to = index != nullptr ? structElementAddress(record, destination, *index, "tmp")
                                   : memberAddress(record, destination, field, "tmp");
      Value *from = source == nullptr ? nullptr
                    : index != nullptr ? structElementAddress(record, source, *index, "tmp")
                                       : memberAddress(record, source, field, "tmp");
      if (field->is_bit_field) {
        // The whole unit is moved for a bit field, with its neighbours, so no shifting or masking
        // is needed. The access flag true matches the containerAccess that memberParams sets.
        Type *container = KdxDataAnalysisUtil::accessIRType(field, true);
        to = createBitCast(record, to, PointerType::get(container, to->getType()->getPointerAddressSpace()), "tmp");
        if (from != nullptr)
          from = createBitCast(record, from, PointerType::get(container, from->getType()->getPointerAddressSpace()),
                               "tmp");
      }
      memberwise(record, to, from, field->type, field->type, memberParams(dest_params, to_plain, field),
                 memberParams(source_params, from_plain, field));
    };
    a_field *first = to_plain->variant.class_struct_union.field_list;
    // A struct without members still has an element 0 in its converted type, and that is moved as
    // one leaf under the IL type of the struct itself.
    if (first == nullptr) {
      unsigned zero = 0;
      Value *to = structElementAddress(record, destination, zero, "tmp");
      Value *from = source == nullptr ? nullptr : structElementAddress(record, source, zero, "tmp");
      leaf(to, from, dest_type, source_type, dest_params, source_params);
      return;
    }
    if (to_plain->kind != tk_union) {
      // When both sides are of the same kind, the walk follows the source's member list, and the
      // field found there gives both addresses. The two lists therefore have to describe the same
      // layout.
      a_field *from_member = from_plain->kind == to_plain->kind ? from_plain->variant.class_struct_union.field_list
                                                               : nullptr;
      for (a_field *field = first; field != nullptr; field = field->next) {
        a_field *walked = from_member != nullptr ? from_member : field;
        if (copiedMember(walked, layout))
          member(walked, nullptr);
        if (from_member != nullptr)
          from_member = from_member->next;
      }
      return;
    }
    // A union is moved through one member, the one its layout names or else the first, which is
    // taken as element 0 of the converted struct.
    a_field *chosen = layout->representativeMember != nullptr ? layout->representativeMember : first;
    unsigned zero = 0;
    member(chosen, &zero);
    // The elements after 0 hold the part of the union that the chosen member does not reach. No IL
    // member describes them, so the alignment is their own size, 4 for an i32, and at least 1.
    for (unsigned i = 1; i < structure->getNumElements(); ++i) {
      Type *part = structure->getElementType(i);
      LoadStoreInstParams p = dest_params, q = source_params;
      p.bitFieldMember = q.bitFieldMember = nullptr;
      p.containerAccess = q.containerAccess = false;
      p.alignmentMode = q.alignmentMode = 2;
      p.alignment = q.alignment = std::max<unsigned>(1, static_cast<unsigned>(part->getPrimitiveSizeInBits() / 8));
      Value *to = structElementAddress(record, destination, i, "tmp");
      Value *from = source == nullptr ? nullptr : structElementAddress(record, source, i, "tmp");
      leaf(to, from, dest_type, source_type, p, q);
    }
    return;
  }
  if (to_plain->kind != tk_array)
    CONV_FAIL("lhsType is not array type ??");
  if (source != nullptr && from_plain->kind != tk_array)
    CONV_FAIL("rhsType is not array type ??");
  CONV_CHECK(!to_plain->variant.array.is_vector, "ベクタ型は未対応");
  auto *array = dyn_cast<ArrayType>(element);
  CONV_CHECK(array != nullptr, "配列型以外");
  a_type *to_element = to_plain->variant.array.element_type;
  a_type *from_element = source != nullptr ? from_plain->variant.array.element_type : to_element;
  // The elements get the params of the whole array. In alignment mode 0 a scalar element takes the
  // alignment of its own type through leaf, and a struct element has its members set up again by
  // memberParams.
  for (unsigned i = 0; i < array->getNumElements(); ++i) {
    Value *to = structElementAddress(record, destination, i, "tmp");
    Value *from = source == nullptr ? nullptr : structElementAddress(record, source, i, "tmp");
    memberwise(record, to, from, to_element, from_element, dest_params, source_params);
  }
}

// There are three ways: member by member for small flat objects on VT or with a far side, the
// routine of farCopy for the other far copies, and the memcpy intrinsic for the rest.
void LLVMUtil::copyBlock(AnalysisData *record, Value *destination, Value *source, a_type *dest_type,
                         a_type *source_type, const LoadStoreInstParams &dest_params,
                         const LoadStoreInstParams &source_params) {
  CONV_CHECK(destination != nullptr && source != nullptr, "Dest or Src Value object should not be null !!");
  CONV_CHECK(dest_type != nullptr && source_type != nullptr, "Dest or Src type_ptr should not be null !!");
  CONV_CHECK(source->getType()->isPointerTy(), "Src Value object should be PointerType !!");
  CONV_CHECK(destination->getType()->isPointerTy(), "Dest Value object should be PointerType !!");
  bool far = isFarPointerType(source->getType()) || isFarPointerType(destination->getType());
  requireFamily(target_family == tf_qk500 || target_family == tf_gkp || target_family == tf_vt ||
                    target_family == tf_zm16,
                "未サポートの機種");
  Type *sourceElement = source->getType()->getPointerElementType();
  Type *destElement = destination->getType()->getPointerElementType();
  // Both sides must show the same LLVM type, because memberwise walks a single element type for
  // the two addresses.
  if (sourceElement != destElement)
    source = createBitCast(record, source, PointerType::get(destElement, source->getType()->getPointerAddressSpace()),
                           "tmp");
  // This path returns ahead of the trace calls below, since its loads and stores go through
  // createLoad and createStore, which issue the tags themselves.
  if ((target_family == tf_vt || far) && takesMemberwisePath(dest_type, sourceElement)) {
    memberwise(record, destination, source, dest_type, source_type, dest_params, source_params);
    return;
  }
  if (source_params.traceTagVariable != nullptr)
    traceCall(record, theSoftwareTrace()->tagOf(SoftwareTrace::Read, source_params.traceTagVariable));
  if (far)
    farCopy(record, destination, source, KdxUtil::skipTypeRefs(dest_type)->size);
  else
    memoryCopy(record, destination, source, dest_type, source_type, dest_params, source_params);
  if (dest_params.traceTagVariable != nullptr)
    traceCall(record, theSoftwareTrace()->tagOf(SoftwareTrace::Write, dest_params.traceTagVariable));
}

// The near copy: the memory-copy intrinsic of the family.
void LLVMUtil::memoryCopy(AnalysisData *record, Value *destination, Value *source, a_type *dest_type,
                          a_type *source_type, const LoadStoreInstParams &dest_params,
                          const LoadStoreInstParams &source_params) {
  bool zm16 = target_family == tf_zm16;
  Type *i8p = Type::getInt8PtrTy(context());
  Type *i32 = Type::getInt32Ty(context());
  Type *sizeType = zm16 ? Type::getInt16Ty(context()) : i32;
  Type *i1 = Type::getInt1Ty(context());
  Function *memcpy = memoryIntrinsic(zm16 ? "llvm.memcpy.i16" : "llvm.memcpy.i32");
  // accessAlignment reads the IL type in modes 0 and 1, so the object types are put into copies of
  // the params. It refuses mode 3, so untyped params do not fit this copy.
  LoadStoreInstParams to = dest_params, from = source_params;
  to.accessType = dest_type;
  from.accessType = source_type;
  a_type *plain = KdxUtil::skipTypeRefs(dest_type);
  // The intrinsic has one alignment for both sides, so the smaller is passed: 4 and 2 give 2. In
  // the same way one volatile side makes the whole copy volatile.
  unsigned alignment = std::min(accessAlignment(to), accessAlignment(from));
  bool is_volatile = isVolatileAccess(to) || isVolatileAccess(from);
  Value *target = createBitCast(record, destination, i8p, "tmp");
  Value *origin = createBitCast(record, source, i8p, "tmp");
  Value *arguments[] = {target, origin, ConstantInt::get(sizeType, plain->size), ConstantInt::get(i32, alignment),
                        ConstantInt::get(i1, is_volatile)};
  place(record, CallInst::Create(memcpy->getFunctionType(), memcpy, arguments, ""));
}

// A ZM16 copy with a far side: the far copy routine with both addresses as far pointers in
// pairs of their own.
void LLVMUtil::farCopy(AnalysisData *record, Value *destination, Value *source, unsigned long size) {
  Module *module = theModule()->getModule();
  Function *routine = module->getFunction("_COM_memcpy_ff");
  // The declaration is made on first use; later copies find it by name.
  if (routine == nullptr) {
    StructType *pair = ConvertType().farPointerStruct(PointerType::get(Type::getInt8Ty(context()), 1));
    PointerType *pairPointer = PointerType::get(pair, 0);
    FunctionType *type = FunctionType::get(
        Type::getVoidTy(context()),
        {pairPointer, Type::getInt8Ty(context()), pairPointer, pairPointer, Type::getInt16Ty(context())}, false);
    routine = Function::Create(type, GlobalValue::ExternalLinkage, "_COM_memcpy_ff", module);
    routine->setSection(FrontSectionInfo::farTextSectionDescriptor());
    ConvertParameterAttribute::apply(routine, farCopyAttributes());
  }
  // The slot and pointer types are read back from the declaration, so the slots fit whichever
  // declaration the module holds.
  Type *pair = routine->getFunctionType()->getParamType(0)->getPointerElementType();
  Type *pointer = cast<StructType>(pair)->getElementType(0);
  // The cast gives a near side its far form and a recorded page. Without that page the stores into
  // the slots below would fail.
  Value *to = castValue(record, destination, false, pointer, false, false);
  Value *from = castValue(record, source, false, pointer, false, false);
  // The signature asks for a result slot as first argument; its content is not read here.
  Value *result = reuse_struct_return_alloca ? static_cast<Value *>(frame::getReusableTemp(pair, false))
                                             : frame::createAlloca(pair);
  Value *toSlot = frame::createAlloca(pair);
  Value *fromSlot = frame::createAlloca(pair);
  LoadStoreInstParams untyped = LoadStoreInstParams::untyped();
  // Each slot is a pair, so one createStore writes the pointer and its page as two near stores.
  createStore(record, to, toSlot, untyped);
  createStore(record, from, fromSlot, untyped);
  Value *arguments[] = {result, pageOfAddress(record, routine), toSlot, fromSlot,
                        ConstantInt::get(Type::getInt16Ty(context()), size)};
  CallInst *call = CallInst::Create(routine->getFunctionType(), routine, arguments, "");
  ConvertParameterAttribute::apply(call, farCopyAttributes());
  place(record, call);
}

// The declaration and the call both take their attributes from here, so the two stay equal.
bitcode::AttributeSlots LLVMUtil::farCopyAttributes() {
  return {{0, 0x20u}, {1, 0x10u}, {2, 0x20000u}, {3, 0x2000080u}, {4, 0x2000080u}, {5, 0x2000000u}};
}

void LLVMUtil::fillZero(AnalysisData *record, Value *address, a_type *type, const LoadStoreInstParams &params) {
  CONV_CHECK(address != nullptr && type != nullptr, "値がNULL");
  requireFamily(target_family == tf_qk500 || target_family == tf_vt || target_family == tf_gkp ||
                    target_family == tf_zm16,
                "未サポートの機種");
  // A far object has no memory-set intrinsic: its members are cleared through the far stores.
  if (target_family == tf_gkp || (target_family == tf_zm16 && isFarPointerType(address->getType())) ||
      (target_family == tf_vt && takesMemberwisePath(type, address->getType()->getPointerElementType()))) {
    // A null source makes memberwise store zeros; the type and the params are passed for both
    // sides because it takes them in pairs.
    memberwise(record, address, nullptr, type, type, params, params);
    return;
  }
  Type *i8 = Type::getInt8Ty(context());
  Type *i8p = Type::getInt8PtrTy(context());
  Type *i32 = Type::getInt32Ty(context());
  Type *i1 = Type::getInt1Ty(context());
  bool zm16 = target_family == tf_zm16;
  Function *memset = memoryIntrinsic(zm16 ? "llvm.memset.i16" : "llvm.memset.i32");
  a_type *plain = KdxUtil::skipTypeRefs(type);
  Value *to = createBitCast(record, address, i8p, address->hasName() ? address->getName().str() : "tmp");
  // The length is an i16 on ZM16 and an i32 elsewhere, matching the intrinsic chosen above.
  Value *arguments[] = {to, ConstantInt::get(i8, 0), ConstantInt::get(zm16 ? Type::getInt16Ty(context()) : i32, plain->size),
                        ConstantInt::get(i32, plain->alignment), ConstantInt::get(i1, isVolatileAccess(params))};
  place(record, CallInst::Create(memset->getFunctionType(), memset, arguments, ""));
}

// The storage of each initk_zero variable must already be in ObjectManage::localVariables. The
// null record sends the stores straight to the builder, which has to stand where the variables
// come into use.
void LLVMUtil::zeroInitLocals(a_variable *first) {
  for (a_variable *variable = first; variable != nullptr; variable = variable->next) {
    if (variable->init_kind != initk_zero)
      continue;
    Value *address = ObjectManage::localVariables.lookup(variable);
    CONV_CHECK(address != nullptr, "ローカル変数の領域がない");
    LoadStoreInstParams params = LoadStoreInstParams::typed(variable->type);
    // typed() turns volatility off; mode 0 takes it from the type again, so a volatile local is
    // cleared by a volatile access.
    params.volatileMode = 0;
    Type *type = address->getType()->getPointerElementType();
    if (isValueType(type))
      createStore(nullptr, Constant::getNullValue(type), address, params);
    else
      fillZero(nullptr, address, variable->type, params);
  }
}

// Lets the call write its struct result directly to destination, which saves a copy. The first
// argument must still be the temporary's alloca. That slot is released for reuse, so nothing may
// read the result from it afterwards.
void LLVMUtil::redirectStructReturn(AnalysisData *, CallInst *call, Value *destination) {
  CONV_CHECK(call != nullptr, "CallInstオブジェクトがNULL");
  CONV_CHECK(destination != nullptr, "格納先がNULL");
  auto *slot = dyn_cast<AllocaInst>(call->getArgOperand(0));
  CONV_CHECK(slot != nullptr, "構造体戻り値がAllocaInst以外");
  call->setArgOperand(0, castValue(nullptr, destination, false, slot->getType(), false, false));
  theModule()->releaseReusableTemp(slot);
}

// uniqueGlobalName may change the name, so use the returned global and do not look it up by the
// name passed in. A null initializer makes a declaration, which LLVM accepts with external linkage
// but not with internal.
GlobalVariable *LLVMUtil::newGlobalVariable(Type *type, bool is_constant, bool internal, Constant *initializer,
                                            const std::string &name, unsigned address_space) {
  CONV_CHECK(type != nullptr && !type->isVoidTy(), "global variable type should not be VoidTy");
  CONV_CHECK(initializer == nullptr || initializer->getType() == type,
             "both type of global variable and initializer should be same.");
  Module *module = theModule()->getModule();
  std::string unique = theModule()->uniqueGlobalName(name);
  auto *global = new GlobalVariable(*module, type, is_constant,
                                    internal ? GlobalValue::InternalLinkage : GlobalValue::ExternalLinkage,
                                    initializer, unique, nullptr, GlobalValue::NotThreadLocal, address_space);
  return global;
}

// Tags from 0 to 1023 are accepted. The position of the call carries meaning: reads place it
// before the access and writes after it.
void LLVMUtil::traceCall(AnalysisData *record, int tag) {
  CONV_CHECK(tag >= 0 && tag <= 1023, "トレースタグが範囲外");
  requireFamily(target_family == tf_qk500, "ソフトウェアトレースはQK500専用");
  Function *function = frame::intrinsicDeclaration(intrinsic::entryNamed("llvm.tq40.dbtag"));
  Value *arguments[] = {ConstantInt::get(Type::getInt32Ty(context()), static_cast<uint64_t>(tag))};
  CallInst *call = CallInst::Create(function->getFunctionType(), function, arguments, "");
  theModule()->sideTable().attributes[call] = {{1, 0x4000000u}};
  place(record, call);
}

// A constant vector with a constant index folds and adds no instruction, yet a record is required
// in either case.
Value *LLVMUtil::extractVectorElement(AnalysisData *record, Value *vector, Value *index, const char *name) {
  requireFamily(target_family == tf_gkp, "ベクタ要素はGKP専用");
  CONV_CHECK(record != nullptr && vector != nullptr && index != nullptr && name != nullptr, "引数がNULL");
  CONV_CHECK(vector->getType()->isVectorTy(), "ベクタ型以外");
  if (auto *constant = dyn_cast<Constant>(vector))
    if (auto *at = dyn_cast<Constant>(index))
      return ConstantExpr::getExtractElement(constant, at);
  return place(record, ExtractElementInst::Create(vector, index, name));
}

// The given vector is not changed; the caller has to go on with the returned one.
Value *LLVMUtil::insertVectorElement(AnalysisData *record, Value *vector, Value *value, Value *index,
                                     const char *name) {
  requireFamily(target_family == tf_gkp, "ベクタ要素はGKP専用");
  CONV_CHECK(record != nullptr && vector != nullptr && value != nullptr && index != nullptr && name != nullptr,
             "引数がNULL");
  CONV_CHECK(vector->getType()->isVectorTy(), "ベクタ型以外");
  return place(record, InsertElementInst::Create(vector, value, index, name));
}

// Changes one bit through a single intrinsic call instead of a load, a mask and a store. It
// expects an i8 pointer, a bit from 0 to 7 and a record whose node is an eok_iassign operation.
void LLVMUtil::setClearBit(AnalysisData *record, Value *address, unsigned bit, bool clear,
                           a_variable *traced) {
  CONV_CHECK(record != nullptr, "解析データがNULL");
  CONV_CHECK(bit <= 7, "ビット位置が7を超える");
  CONV_CHECK(address->getType()->isPointerTy() && address->getType()->getPointerElementType()->isIntegerTy(8),
             "アクセス先の型がi8*以外");
  CONV_CHECK(record->node != nullptr && record->node->kind == enk_operation &&
                 record->node->variant.operation.kind == eok_iassign,
             "代入以外からの呼び出し");
  const char *name;
  bitcode::AttributeSlots attributes;
  switch (target_family) {
  case tf_vt:
    name = clear ? "llvm.vt.bclr" : "llvm.vt.bset";
    attributes = {{1, 0x4000000u}, {2, 0x4000000u}};
    break;
  case tf_qk500:
    name = clear ? "llvm.tq40.clr1" : "llvm.tq40.set1";
    attributes = {{1, 0x4000000u}, {2, 0x4000000u}};
    break;
  case tf_zm16:
    name = clear ? "llvm.zm16.clr1" : "llvm.zm16.set1";
    attributes = {{1, 0x2000000u}, {2, 0x1000001u}};
    break;
  default:
    CONV_FAIL("この機種のビット操作はない");
  }
  // The operation both reads and writes the byte, so a traced variable gets a read tag before it
  // and a write tag after it. traceCall accepts QK500 alone, so traced has to be null on the other
  // families.
  if (traced != nullptr)
    traceCall(record, theSoftwareTrace()->tagOf(SoftwareTrace::Read, traced));
  Function *function = frame::intrinsicDeclaration(intrinsic::entryNamed(name));
  // The bit number takes the type of the intrinsic's second parameter, whatever that is on the
  // family.
  Value *arguments[] = {address, ConstantInt::get(function->getFunctionType()->getParamType(1), bit)};
  CallInst *call = CallInst::Create(function->getFunctionType(), function, arguments, "");
  theModule()->sideTable().attributes[call] = attributes;
  place(record, call);
  if (traced != nullptr)
    traceCall(record, theSoftwareTrace()->tagOf(SoftwareTrace::Write, traced));
}

// The global is an internal constant, and LLVM requires an initializer for internal linkage, so
// null is refused.
GlobalVariable *LLVMUtil::pragmaGlobal(Type *type, Constant *initializer, const std::string &name) {
  CONV_CHECK(type != nullptr && !type->isVoidTy(), "global variable type should not be VoidTy");
  CONV_CHECK(initializer != nullptr && initializer->getType() == type,
             "both type of global variable and initializer should be same.");
  auto *global = new GlobalVariable(*theModule()->getModule(), type, true, GlobalValue::InternalLinkage, initializer,
                                    theModule()->uniqueGlobalName(name));
  global->setSection("halcy.pragma");
  return global;
}

// Go on with the returned pointer. When the type of the initializer differs, the old global is
// erased, and pointers to it kept elsewhere become invalid; when it agrees, the same global comes
// back.
GlobalVariable *LLVMUtil::replaceGlobal(GlobalVariable *global, Constant *initializer) {
  CONV_CHECK(global != nullptr, "GlobalVariableオブジェクトがnull");
  CONV_CHECK(initializer != nullptr, "Constantオブジェクトがnull");
  if (initializer->getType() == global->getValueType()) {
    global->setInitializer(initializer);
    return global;
  }
  Module *module = theModule()->getModule();
  // The replacement starts without a name because the old global still holds it. The name is set
  // after the erase; set earlier, LLVM would add a suffix to keep the two apart.
  auto *replacement = new GlobalVariable(*module, initializer->getType(), global->isConstant(),
                                         global->getLinkage(), initializer, "", global,
                                         GlobalValue::NotThreadLocal, global->getAddressSpace());
  replacement->setSection(global->getSection());
  replacement->setAlignment(global->getAlign());
  // Existing users expect a pointer to the old type, so they get the new global through a bitcast.
  global->replaceAllUsesWith(ConstantExpr::getBitCast(replacement, global->getType()));
  std::string name = global->getName().str();
  // The table goes by the global's address, so the entry has to move to the replacement before the
  // old global is erased.
  auto written = theModule()->sideTable().names.find(global);
  if (written != theModule()->sideTable().names.end()) {
    theModule()->sideTable().names[replacement] = written->second;
    theModule()->sideTable().names.erase(written);
  }
  global->eraseFromParent();
  replacement->setName(name);
  return replacement;
}

// The section depends on the IL constant as well as on no_core, so both the IL constant and the
// converted value are needed.
GlobalVariable *LLVMUtil::constantGlobal(Constant *value, a_constant *constant, const std::string &name,
                                         bool no_core) {
  CONV_CHECK(value != nullptr && constant != nullptr, "定数がNULL");
  GlobalVariable *global = newGlobalVariable(value->getType(), true, true, value, name, 0);
  global->setSection(FrontSectionInfo::constantSection(constant, no_core));
  return global;
}

GlobalVariable *LLVMUtil::stringLiteralGlobal(Constant *value, a_constant *constant, bool no_core) {
  CONV_CHECK(constant != nullptr, "constantがNULL");
  CONV_CHECK(constant->kind == ck_string, "ck_string以外");
  CONV_CHECK(value != nullptr, "CがNULL");
  std::string name;
  // The base name is the same for each literal of a family, and uniqueGlobalName in
  // newGlobalVariable keeps them apart. LLVM reads a leading \x01 byte as a request to emit the
  // name without a target prefix.
  switch (target_family) {
  case tf_vt:
    name = ".str";
    break;
  case tf_qk500:
    name = "\x01.STR.1";
    break;
  case tf_zm16:
    name = "\x01.STR@1";
    break;
  default:
    CONV_FAIL("未サポートの機種");
  }
  // merge_string has the same effect on the section choice as a caller passing no_core.
  GlobalVariable *global = constantGlobal(value, constant, name, no_core || merge_string);
  a_type *plain = KdxUtil::skipTypeRefs(constant->type);
  // With inlining_library set a string is aligned to 4 whatever its type says. Otherwise the type
  // decides, with 1 as the least value, because an Align of 0 is not allowed.
  global->setAlignment(Align(inlining_library ? 4 : std::max<unsigned>(1, plain->alignment)));
  return global;
}

GlobalVariable *LLVMUtil::unnamedConstantGlobal(Constant *value, a_constant *constant) {
  std::string name;
  switch (target_family) {
  case tf_vt:
    name = "C." + std::to_string(unnamedFirst++) + "." + std::to_string(unnamedSecond++);
    break;
  case tf_qk500:
    name = "\x01.STR.1";
    break;
  case tf_zm16:
    name = "\x01.STR@1";
    break;
  default:
    CONV_FAIL("未サポートの機種");
  }
  // no_core is fixed to true here, while string literals leave it to the caller.
  GlobalVariable *global = constantGlobal(value, constant, name, true);
  a_type *plain = KdxUtil::skipTypeRefs(constant->type);
  // The alignment of 4 under inlining_library applies to arrays; other constants keep the
  // alignment of their type.
  global->setAlignment(Align(inlining_library && plain->kind == tk_array ? 4 : std::max<unsigned>(1, plain->alignment)));
  return global;
}

// The overloads complete the name and the type of an overloaded entry, as farLoad does with the
// integer type it carries. Errors from the intrinsic table end in CONV_FAIL, so the caller gets a
// usable declaration or none at all.
Function *frame::intrinsicDeclaration(unsigned id, const std::vector<Type *> &overloads) {
  Module *module = theModule()->getModule();
  std::string name;
  FunctionType *type;
  try {
    name = intrinsic::getName(id, overloads);
    type = intrinsic::getType(module->getContext(), id, overloads);
  } catch (const IntrinsicTableError &error) {
    CONV_FAIL(error.what());
  }
  // A name LLVM 14 reads as one of its own intrinsics with another type is declared under
  // a private name and written under the table's.
  bool own = false;
  // Suppose the table gives llvm.memcpy.i32 with the five parameters that memoryCopy passes. LLVM
  // 14 recognises the name as its own memcpy, which has four, so the signatures differ and the
  // function is declared as qk.llvm.memcpy.i32.
  if (Intrinsic::ID known = Function::lookupIntrinsicID(name)) {
    SmallVector<Intrinsic::IITDescriptor, 8> table;
    Intrinsic::getIntrinsicInfoTableEntries(known, table);
    ArrayRef<Intrinsic::IITDescriptor> rest = table;
    SmallVector<Type *, 4> types;
    // The order matters: matchIntrinsicSignature fills types, which getName needs to rebuild
    // LLVM's own spelling. A matching signature under another spelling still counts as a clash.
    own = Intrinsic::matchIntrinsicSignature(type, rest, types) != Intrinsic::MatchIntrinsicTypes_Match ||
          Intrinsic::getName(known, types, module, type) != name;
  }
  std::string local = own ? "qk." + name : name;
  // The search uses the local name, so a second request for a clashing intrinsic finds the renamed
  // declaration instead of adding another.
  if (Function *existing = module->getFunction(local))
    return existing;
  Function *function = Function::Create(type, GlobalValue::ExternalLinkage, local, module);
  if (own)
    theModule()->sideTable().names[function] = name;
  return function;
}

} // namespace llvm
