/*
 * Turns front-end type nodes into LLVM types and, for structs and unions, records the byte layout
 * that goes with them. ConvertType::convert strips typedefs, looks the node up in
 * ObjectManage::types and, on a miss, builds the type by kind, recursing through pointees,
 * elements, parameters and members. Structs and unions also fill a StructTypeInfo and one
 * StructMemberTypeInfo per member, which layoutOf and memberLayoutOf hand out, converting first if
 * need be. Target differences hang on target_family: the width of int, far pointers and an extra
 * routine parameter.
 */
#include "bitcodeconv/ConvertType.h"

#include <algorithm>

#include <llvm/IR/DerivedTypes.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/ObjectManage.h"
#include "bitcodeconv/StructTypeInfo.h"
#include "fe_options.h"
#include "lib/Bitcode/ModuleSideTable.h"

namespace llvm {

namespace {

// Module-wide counters of the type names.
unsigned localStructCounter = 0;
unsigned farPointerCounter = 0;

LLVMContext &context() {
  return theModule()->getContext();
}

// Signed and unsigned kinds share one IR type, because LLVM integers carry no sign; signedness has
// to be taken from the front-end type. Only int varies by target: 16 bits on tf_zm16, 32 on the
// other three, while long stays at 32 everywhere.
Type *integerType(int kind) {
  switch (kind) {
  case ik_char:
  case ik_signed_char:
  case ik_unsigned_char:
    return Type::getInt8Ty(context());
  case ik_short:
  case ik_unsigned_short:
    return Type::getInt16Ty(context());
  case ik_int:
  case ik_unsigned_int:
    switch (target_family) {
    case tf_qk500:
    case tf_vt:
    case tf_gkp:
      return Type::getInt32Ty(context());
    case tf_zm16:
      return Type::getInt16Ty(context());
    default:
      CONV_FAIL("未対応のCPU種別");
    }
  case ik_long:
  case ik_unsigned_long:
    return Type::getInt32Ty(context());
  case ik_long_long:
  case ik_unsigned_long_long:
    return Type::getInt64Ty(context());
  default:
    CONV_FAIL(" *** unsupported type ***");
  }
}

// Recognises a far pointer by shape, not by name: two elements, the first a pointer in address
// space 1. It must stay in step with what farPointerStruct builds.
bool isFarPointerStruct(Type *type) {
  auto *structure = dyn_cast<StructType>(type);
  return structure != nullptr && structure->getNumElements() == 2 &&
         structure->getElementType(0)->isPointerTy() &&
         structure->getElementType(0)->getPointerAddressSpace() == 1;
}

// "struct." [".N" for a block-scope type] tag.
std::string structName(a_type *type, a_type *through) {
  std::string name = "struct.";
  // The number keeps equal tags from different blocks apart. With the counter at 3, a block-scope
  // tag S gives "struct." + ".3" + "S".
  if (type->source_corresp.is_local)
    name += "." + std::to_string(localStructCounter++);
  // A typedef name wins over the tag. Since the result is cached, the route by which a struct is
  // first reached settles its name: typedef struct S T, met first through T, is named after T.
  if (through != nullptr && through->kind == tk_typeref && through->source_corresp.name != nullptr &&
      through->source_corresp.name[0] != '\0')
    name += through->source_corresp.name;
  else if (type->source_corresp.name != nullptr && type->source_corresp.name[0] != '\0')
    name += type->source_corresp.name;
  else
    name += "anon";
  return name;
}

} // namespace

Type *ConvertType::convert(a_type *type) {
  CONV_CHECK(type != nullptr, "*** p = NULL ***");
  a_type *r = KdxUtil::skipTypeRefs(type);
  // The key is the typedef-stripped node, so every typedef of a type yields the same IR type.
  if (Type *known = ObjectManage::types.lookup(r))
    return known;
  Type *result = nullptr;
  switch (r->kind) {
  case tk_void:
    result = Type::getVoidTy(context());
    break;
  case tk_integer:
    result = integerType(r->variant.integer.int_kind);
    break;
  case tk_float:
    switch (r->variant.floating.float_kind) {
    case fk_float:
      result = Type::getFloatTy(context());
      break;
    case fk_double:
    // long double is given the same 64-bit IR type as double.
    case fk_long_double:
      result = Type::getDoubleTy(context());
      break;
    default:
      CONV_FAIL(" *** unsupported type ***");
    }
    break;
  case tk_pointer: {
    a_type *pointee = r->variant.pointer.type;
    // LLVM has no pointer to void, so void * becomes a pointer to i8.
    Type *target = KdxUtil::skipTypeRefs(pointee)->kind == tk_void ? Type::getInt8Ty(context())
                                                                    : convert(pointee);
    // A pointer met inside its own pointee's conversion is already recorded.
    if (Type *known = ObjectManage::types.lookup(r))
      return known;
    // On tf_zm16 a pointer of size 4 is far: it goes into address space 1 and is wrapped in a
    // struct, so code receiving a converted pointer type may get a StructType instead of a
    // PointerType.
    bool far = target_family == tf_zm16 && r->size == 4;
    if (target->isVoidTy())
      target = Type::getInt8Ty(context());
    PointerType *pointer = PointerType::get(target, far ? 1 : 0);
    result = far ? static_cast<Type *>(farPointerStruct(pointer)) : pointer;
    break;
  }
  case tk_routine:
    result = convertRoutine(r, false);
    break;
  case tk_array: {
    Type *element = convert(r->variant.array.element_type);
    bool vector = r->variant.array.is_vector;
    CONV_CHECK(!vector || target_family == tf_gkp, "ベクタ型は未対応");
    if (vector)
      result = FixedVectorType::get(element, r->variant.array.number_of_elements);
    else
      result = ArrayType::get(element, r->variant.array.number_of_elements);
    break;
  }
  case tk_struct:
  case tk_union:
    // Passes the unstripped type so that the typedef name is still there for naming, and returns
    // directly because the callee does its own registration.
    return convertStructOrUnion(type);
  default:
    CONV_FAIL(" *** unsupported type ***");
  }
  ResolveAbstractType::registerType(r, result);
  return result;
}

// A struct or union is created named and registered before its members are converted, so
// pointers to it inside its members (and mutually referencing structs) find it.
Type *ConvertType::convertStructOrUnion(a_type *through) {
  a_type *type = KdxUtil::skipTypeRefs(through);
  BitcodeControlData *module = theModule();
  std::string name = structName(type, through);
  StructType *result = StructType::create(context());
  // If addTypeName returns false the name is set on the LLVM type itself, where LLVM adds a suffix
  // should the name be taken.
  if (!module->addTypeName(name, result))
    result->setName(name);
  ResolveAbstractType::registerType(type, result);
  auto *info = new StructTypeInfo();
  // Recorded before the members are converted, so a layoutOf call for this type made meanwhile
  // would find this record, still partly filled.
  ObjectManage::structTypeInfos.set(type, info);

  bool is_union = type->kind == tk_union;
  a_field *first = type->variant.class_struct_union.field_list;
  if (first != nullptr && !type->incomplete) {
    unsigned pack = type->variant.class_struct_union.pack_alignment;
    if (pack == 1 || pack == 2) {
      info->packValue = pack;
      info->isPacked = true;
    }
    // One bit field is enough to make the whole struct packed. A packed IR struct has no implicit
    // padding, so every gap then has to appear as an element of its own.
    for (a_field *member = first; member != nullptr; member = member->next)
      if (member->is_bit_field)
        info->isPacked = true;
    info->onlyZeroWidthBitField = first->is_bit_field && first->bit_size == 0 && first->next == nullptr;
    info->totalSize = type->size;
  }
  info->isUnion = is_union;

  std::vector<Type *> elements;
  if (!is_union) {
    a_field *previous = nullptr;
    for (a_field *member = first; member != nullptr && !type->incomplete; member = member->next) {
      // registerMember is not passed the IR type; it is left in currentMemberType beforehand, so
      // the conversion has to come first.
      info->currentMemberType = convert(member->type);
      auto *member_info = new StructMemberTypeInfo();
      ObjectManage::memberTypeInfos.set(member, member_info);
      KdxDataAnalysisUtil::registerMember(member, previous, info, member_info);
      previous = member;
    }
    if (info->isPacked) {
      // Guards the unsigned subtraction below, which would otherwise wrap to a huge padding count.
      // With totalSize 8 and laidOutBytes 5, three i8 elements are added.
      CONV_CHECK(info->laidOutBytes <= info->totalSize,
                 "構造体全体サイズよりも追加済みTypeサイズのほうが大きい");
      unsigned long tail = info->totalSize - info->laidOutBytes;
      for (unsigned long i = 0; i < tail; ++i) {
        // paddingFlags runs parallel to elementTypes, so each push to one needs a push to the
        // other.
        info->elementTypes.push_back(Type::getInt8Ty(context()));
        info->paddingFlags.push_back(true);
      }
      info->laidOutBytes += tail;
    } else if (!type->incomplete) {
      // The IR struct ends where its elements' IR alignments put it: when a member's IR type
      // aligns less than its C type (a struct with bit fields), the tail padding is spelt out.
      const DataLayout &layout = module->getModule()->getDataLayout();
      uint64_t end = 0, alignment = 1;
      for (Type *element : info->elementTypes) {
        uint64_t element_alignment = layout.getABITypeAlign(element).value();
        end = alignTo(end, element_alignment) + layout.getTypeAllocSize(element);
        alignment = std::max(alignment, element_alignment);
      }
      // Elements {i32, i8} end at 5 and round up to 8, so a C size of 8 needs nothing. Elements
      // {i8, i8} with a C size of 4 end at 2 with alignment 1, so two i8 are added.
      if (alignTo(end, alignment) < info->totalSize)
        for (; end < info->totalSize; ++end) {
          info->elementTypes.push_back(Type::getInt8Ty(context()));
          info->paddingFlags.push_back(true);
        }
    }
  } else {
    a_field *representative = nullptr;
    Type *representative_type = nullptr;
    unsigned long best_size = 0;
    unsigned best_alignment = 0;
    for (a_field *member = first; member != nullptr && !type->incomplete; member = member->next) {
      Type *member_type;
      unsigned long size;
      unsigned alignment;
      // A bit field counts as a single byte of alignment 1, so it represents the union only if no
      // member is larger or more strictly aligned, or if it comes first among equals.
      if (member->is_bit_field) {
        member_type = Type::getInt8Ty(context());
        size = 1;
        alignment = 1;
      } else {
        member_type = convert(member->type);
        a_type *plain = KdxUtil::skipTypeRefs(member->type);
        size = plain->size;
        alignment = plain->alignment;
      }
      info->currentMemberType = member_type;
      auto *member_info = new StructMemberTypeInfo();
      ObjectManage::memberTypeInfos.set(member, member_info);
      // No previous member is passed, since union members do not follow one another in memory.
      KdxDataAnalysisUtil::registerMember(member, nullptr, info, member_info);
      // Alignment decides before size, so that the IR union is aligned like its strictest member.
      // For union { char c[6]; int i; } with 32-bit int and size 8, i wins and four i8 elements
      // fill bytes 4 to 7. On a full tie the earlier member stays.
      if (representative == nullptr || alignment > best_alignment ||
          (alignment == best_alignment && size > best_size)) {
        representative = member;
        representative_type = member_type;
        best_size = size;
        best_alignment = alignment;
      }
    }
    if (representative != nullptr) {
      CONV_CHECK(best_size <= type->size, "共用体全体サイズよりも最大メンバ型サイズのほうが大きい");
      info->elementTypes.push_back(representative_type);
      info->paddingFlags.push_back(false);
      for (unsigned long i = best_size; i < type->size; ++i) {
        info->elementTypes.push_back(Type::getInt8Ty(context()));
        info->paddingFlags.push_back(true);
      }
      info->representativeMember = representative;
    }
  }
  // Incomplete and memberless types end up here. A single i8 gives them a body of nonzero size.
  if (info->elementTypes.empty()) {
    info->elementTypes.push_back(Type::getInt8Ty(context()));
    info->paddingFlags.push_back(false);
  }
  for (a_field *member = first; member != nullptr && !type->incomplete; member = member->next) {
    // Looks through typedefs and array dimensions but not pointers, so a self-referencing list
    // node adds no depth. A member that is an array of structs with nesting 2 raises this one to
    // at least 3.
    a_type *held = KdxUtil::skipTypeRefs(member->type);
    while (held->kind == tk_array)
      held = KdxUtil::skipTypeRefs(held->variant.array.element_type);
    if (StructTypeInfo *inner = ObjectManage::structTypeInfos.lookup(held))
      info->nesting = std::max(info->nesting, inner->nesting + 1);
  }
  if (info->nesting > bitcode::kMaxStructNesting)
    ConvertCommonFunc::catastrophicErrorAt(143, type->source_corresp.decl_position, nullptr);
  elements = info->elementTypes;
  // Until this call the struct is opaque, which is enough for pointers to it but not for its size.
  result->setBody(elements, info->isPacked);
  // Kept separately because the IR type cannot be relied on for it: a packed struct has ABI
  // alignment 1 whatever the C type requires.
  module->sideTable().structAlignments[result] = type->alignment;
  return result;
}

// Goes past the cache on purpose: the table is keyed by type alone, while the call-site form of an
// old-style routine can differ from the cached definition form.
FunctionType *ConvertType::convertRoutineType(a_type *type, bool call_site) {
  return cast<FunctionType>(convertRoutine(KdxUtil::skipTypeRefs(type), call_site));
}

Type *ConvertType::convertRoutine(a_type *type, bool call_site) {
  CONV_CHECK(type->kind == tk_routine, "tk_routineであることが前提");
  Type *result = convert(type->variant.routine.return_type);
  std::vector<Type *> parameters;
  // An aggregate result, far pointers included, is returned through a hidden first pointer
  // parameter. On tf_zm16 an i8 parameter comes next, so struct S f(int) becomes void (S*, i8,
  // i16); code that indexes arguments must allow for both.
  if (result->isStructTy()) {
    parameters.push_back(PointerType::get(result, 0));
    result = Type::getVoidTy(context());
  }
  if (target_family == tf_zm16)
    parameters.push_back(Type::getInt8Ty(context()));
  else if (target_family != tf_qk500 && target_family != tf_vt && target_family != tf_gkp)
    CONV_FAIL("未対応のCPU種別");
  a_routine_type_supplement *extra = type->variant.routine.extra_info;
  bool ellipsis = extra != nullptr && extra->has_ellipsis;
  bool prototyped = extra != nullptr && extra->prototyped;
  bool old_style = extra != nullptr && extra->old_style_definition;
  bool second_word = extra != nullptr && extra->call_check_word != nullptr;
  // A call through an old-style definition without prototype lists no declared parameters and is
  // variadic, so int f(a) char a; is called as i32 (...) where int is 32 bits. A type without
  // extra_info is variadic as well.
  bool variadic = ellipsis || (!prototyped && !second_word) || (call_site && old_style && !prototyped);
  bool add_parameters = !(call_site && old_style && !prototyped);
  if (add_parameters && extra != nullptr) {
    for (a_param_type *parameter = extra->param_type_list; parameter != nullptr;
         parameter = parameter->next) {
      Type *ir = convert(parameter->type);
      // Old-style callers pass arguments after the default promotions, so the parameter has to
      // have the promoted type.
      if (old_style)
        ir = LLVMUtil::promoteParameterType(ir);
      a_type *plain = KdxUtil::skipTypeRefs(parameter->type);
      // Structs, unions and far pointers are passed by address. This has to precede the check
      // below, which rejects aggregates.
      if (plain->kind == tk_struct || plain->kind == tk_union || isFarPointerStruct(ir))
        ir = PointerType::get(ir, 0);
      CONV_CHECK(ir->isFloatingPointTy() || ir->isIntegerTy() || ir->isPointerTy() || ir->isVectorTy(),
                 "routine arg type must be value type");
      parameters.push_back(ir);
    }
  }
  return FunctionType::get(result, parameters, variadic);
}

// Each call creates a new numbered struct, starting at "struct.farptr.1", so two far pointer nodes
// get distinct types even with the same pointee.
StructType *ConvertType::farPointerStruct(PointerType *pointer) {
  CONV_CHECK(pointer != nullptr, "ポインタがNULL");
  std::string name = "struct.farptr." + std::to_string(++farPointerCounter);
  StructType *result = StructType::create(context(), {pointer, Type::getInt8Ty(context())}, name);
  theModule()->addTypeName(name, result);
  return result;
}

// Counts the scalar values left when structs and arrays are flattened. If i32 and float are value
// types, [3 x {i32, float}] gives 3 * 2 = 6. Empty structs and zero-length arrays give 0.
unsigned ConvertType::countValueLeaves(Type *type) {
  if (LLVMUtil::isValueType(type))
    return 1;
  if (auto *structure = dyn_cast<StructType>(type)) {
    unsigned count = 0;
    for (Type *element : structure->elements())
      count += countValueLeaves(element);
    return count;
  }
  if (auto *array = dyn_cast<ArrayType>(type))
    return static_cast<unsigned>(array->getNumElements()) * countValueLeaves(array->getElementType());
  return 0;
}

// Converts on demand, then looks again. A type that is neither struct nor union gets no record
// from the conversion and fails the check.
StructTypeInfo *ConvertType::layoutOf(a_type *type) {
  a_type *r = KdxUtil::skipTypeRefs(type);
  if (ObjectManage::structTypeInfos.lookup(r) == nullptr)
    convert(type);
  StructTypeInfo *info = ObjectManage::structTypeInfos.lookup(r);
  CONV_CHECK(info != nullptr, "構造体情報がない");
  return info;
}

StructMemberTypeInfo *ConvertType::memberLayoutOf(a_field *member) {
  CONV_CHECK(member != nullptr, "メンバがNULL");
  // Member records are made only while the owner is converted, so the whole owner is laid out to
  // get one. An incomplete owner yields none, and the check below fails.
  if (ObjectManage::memberTypeInfos.lookup(member) == nullptr)
    layoutOf(member->owner_type);
  StructMemberTypeInfo *info = ObjectManage::memberTypeInfos.lookup(member);
  CONV_CHECK(info != nullptr, "メンバ情報がない");
  return info;
}

} // namespace llvm
