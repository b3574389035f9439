/*
 * Builds index-sorted lists of attribute words for routines and calls, then transfers them to LLVM
 * objects. Slot 0 holds result and routine-wide bits, and slot 1 is the first parameter, hidden
 * ones included. fromRoutineType numbers the slots from the signature and fromRoutine adds inline
 * control to slot 0; both merge through addBits, so either may run first on the same list. apply
 * keeps the complete list in the module's side table and rebuilds the LLVM attribute list through
 * withSlot, which passes on only part of each word. The signature rules depend on the global
 * target_family.
 */
#include "bitcodeconv/ConvertParameterAttribute.h"

#include <algorithm>

#include <llvm/IR/Function.h>
#include <llvm/IR/Instructions.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "fe_options.h"

namespace llvm {

namespace {

using namespace bitcode;

// Pragma kinds that set function attributes.
enum : a_byte {
  pragma_inline = 33,
  pragma_inline_asm = 34,
  pragma_noinline = 113,
  pragma_block_interrupt = 127,
  pragma_gwm_write_only = 193,
};

// __declspec(noinline) in the routine's Microsoft modifier bits.
constexpr unsigned long declspec_noinline = 0x400;

// Yields a bit for char and short kinds only; other integers and all non-integers give 0. The
// target is tested after the integer check, so an unsupported one fails here only for integer
// types.
uint32_t extensionKind(a_type *type) {
  a_type *plain = KdxUtil::skipTypeRefs(type);
  if (plain->kind != tk_integer)
    return 0;
  bool zm16 = target_family == tf_zm16;
  if (!zm16 && target_family != tf_qk500 && target_family != tf_vt && target_family != tf_gkp)
    CONV_FAIL("サポートしていないCPU");
  switch (plain->variant.integer.int_kind) {
  // Plain char has no fixed signedness in C, so it is looked up, while the explicitly signed and
  // unsigned kinds are settled by their name.
  case ik_char:
    return KdxUtil::isSignedIntegerKind(ik_char) ? ATTR_SIGNEXT : ATTR_ZEROEXT;
  case ik_signed_char:
    return ATTR_SIGNEXT;
  case ik_unsigned_char:
    return ATTR_ZEROEXT;
  case ik_short:
    return zm16 ? 0u : uint32_t(ATTR_SIGNEXT);
  case ik_unsigned_short:
    return zm16 ? 0u : uint32_t(ATTR_ZEROEXT);
  default:
    return 0;
  }
}

uint32_t alignWord(unsigned alignment) {
  return static_cast<uint32_t>(alignment & 0xFF) << ATTR_ALIGNMENT_SHIFT;
}

uint32_t parameterWord(a_type *type, bool operand_volatile, bool old_style) {
  a_type *plain = KdxUtil::skipTypeRefs(type);
  uint32_t word = alignWord(plain->alignment);
  switch (plain->kind) {
  case tk_integer: {
    uint32_t extension = extensionKind(type);
    // Arguments of an old-style definition arrive promoted to int, so the word takes the promoted
    // alignment instead of the declared one. A signed char on tf_qk500 gives ATTR_SIGNEXT with
    // alignment 4, not 1. On tf_zm16 a short has no extension bit and so keeps its declared
    // alignment.
    if (old_style && extension != 0) {
      if (target_family == tf_qk500 || target_family == tf_vt)
        return extension | alignWord(4);
      if (target_family == tf_zm16)
        return extension | alignWord(2);
      CONV_FAIL("サポートしていないCPU");
    }
    return word | extension;
  }
  case tk_pointer:
    if (target_family == tf_zm16 && (plain->size == 4 || old_style))
      return word | ATTR_BYVAL;
    if (KdxUtil::isRestrictQualified(type))
      word |= ATTR_NOALIAS;
    return word;
  case tk_struct:
  case tk_union:
    return word | ATTR_BYVAL | (operand_volatile ? uint32_t(ATTR_VOLATILE) : 0u);
  default:
    return word;
  }
}

// Puts the attributes LLVM 14 can hold on one slot (the words themselves go to the side
// table): extension, sret and byval with their pointee, noalias, alignment of byval.
AttributeList withSlot(LLVMContext &context, AttributeList list, uint32_t index, uint32_t word, Type *type) {
  AttrBuilder builder(context);
  // Slot 0 is split in two: inline, unwind and return control become function attributes, while
  // the extension bits become attributes of the return value.
  if (index == 0) {
    if (word & ATTR_NOUNWIND)
      builder.addAttribute(Attribute::NoUnwind);
    if (word & ATTR_NORETURN)
      builder.addAttribute(Attribute::NoReturn);
    if (word & ATTR_NOINLINE)
      builder.addAttribute(Attribute::NoInline);
    // LLVM rejects a function that is both noinline and alwaysinline, and fromRoutine can set both
    // bits, so noinline takes precedence here.
    if ((word & ATTR_ALWAYSINLINE) && !(word & ATTR_NOINLINE))
      builder.addAttribute(Attribute::AlwaysInline);
    if (!builder.hasAttributes() && !(word & (ATTR_ZEROEXT | ATTR_SIGNEXT)))
      return list;
    list = list.addFnAttributes(context, builder);
    AttrBuilder result(context);
    if (word & ATTR_ZEROEXT)
      result.addAttribute(Attribute::ZExt);
    else if (word & ATTR_SIGNEXT)
      result.addAttribute(Attribute::SExt);
    return result.hasAttributes() ? list.addRetAttributes(context, result) : list;
  }
  if (type == nullptr)
    return list;
  if (type->isIntegerTy()) {
    if (word & ATTR_ZEROEXT)
      builder.addAttribute(Attribute::ZExt);
    else if (word & ATTR_SIGNEXT)
      builder.addAttribute(Attribute::SExt);
  } else if (type->isPointerTy()) {
    Type *pointee = type->getPointerElementType();
    if (word & ATTR_SRET)
      builder.addStructRetAttr(pointee);
    if (word & ATTR_BYVAL) {
      builder.addByValAttr(pointee);
      // The alignment occupies the top of the word, so a plain shift recovers it. Zero means none
      // was recorded, and then no alignment attribute is added.
      unsigned alignment = word >> ATTR_ALIGNMENT_SHIFT;
      if (alignment != 0)
        builder.addAlignmentAttr(alignment);
    }
    if (word & ATTR_NOALIAS)
      builder.addAttribute(Attribute::NoAlias);
  }
  if (!builder.hasAttributes())
    return list;
  // Slots count parameters from 1, LLVM counts them from 0.
  return list.addParamAttributes(context, index - 1, builder);
}

} // namespace

void ConvertParameterAttribute::addBits(AttributeSlots &slots, uint32_t index, uint32_t bits) {
  if (bits == 0)
    return;
  // Finds the first slot not below the index, which is either the slot to merge into or the
  // insertion point. With slots 0 and 3 present, adding index 1 inserts before 3 and the order
  // holds.
  auto at = std::find_if(slots.begin(), slots.end(), [&](const auto &slot) { return slot.first >= index; });
  if (at != slots.end() && at->first == index)
    at->second |= bits;
  else
    slots.insert(at, {index, bits});
}

void ConvertParameterAttribute::fromRoutineType(a_type *routine_type, AttributeSlots &slots) {
  a_type *plain = KdxUtil::skipTypeRefs(routine_type);
  CONV_CHECK(plain->kind == tk_routine, "tk_routineであることが前提");
  uint32_t index = 1;
  a_type *result = KdxUtil::skipTypeRefs(plain->variant.routine.return_type);
  if (result->kind == tk_integer && target_family != tf_zm16)
    addBits(slots, 0, extensionKind(result));
  // Hidden parameters take the first numbers, sret before pageno. A struct result on tf_zm16 gives
  // sret slot 1, pageno slot 2 and the first declared parameter slot 3.
  if (result->kind == tk_struct || result->kind == tk_union ||
      (target_family == tf_zm16 && result->kind == tk_pointer && result->size == 4))
    addBits(slots, index++, ATTR_SRET);
  if (target_family == tf_zm16)
    addBits(slots, index++, ATTR_PAGENO);
  a_routine_type_supplement *extra = plain->variant.routine.extra_info;
  if (extra == nullptr)
    return;
  bool old_style = extra->old_style_definition;
  // The index advances even when the word is 0 and addBits creates no slot, so later parameters
  // keep their right numbers.
  for (a_param_type *parameter = extra->param_type_list; parameter != nullptr; parameter = parameter->next)
    addBits(slots, index++, parameterWord(parameter->type, false, old_style));
}

void ConvertParameterAttribute::fromRoutine(a_routine *routine, AttributeSlots &slots) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  // __declspec(noinline) is what the user asked for: it wins over the inline flag (a member
  // function defined in its class is inline without being asked).
  bool declared_noinline = (routine->decl_modifiers & declspec_noinline) != 0;
  // A suppressed body excludes the automatic always-inline bit, because the two are alternatives
  // of one choice. C99 mode also turns that bit off.
  if (routine->is_inline) {
    if (routine->suppressed_body)
      addBits(slots, 0, ATTR_SUPPRESSBODY);
    else if ((target_family == tf_qk500 || target_family == tf_zm16) && !c99 && !declared_noinline)
      addBits(slots, 0, ATTR_ALWAYSINLINE);
  }
  if ((routine->is_callt && !enable_inline_with_callt) || declared_noinline)
    addBits(slots, 0, ATTR_NOINLINE);
  for (const a_routine_pragma_slot &slot : routine->pragma_slots) {
    switch (slot.pragma_kind) {
    case pragma_inline:
      addBits(slots, 0, ATTR_ALWAYSINLINE);
      break;
    case pragma_inline_asm:
      addBits(slots, 0, ATTR_NOINLINE | ATTR_INLINEASM);
      break;
    case pragma_noinline:
    case pragma_block_interrupt:
      addBits(slots, 0, ATTR_NOINLINE);
      break;
    case pragma_gwm_write_only:
      CONV_CHECK(target_family == tf_gkp, "gwm_write_onlyはGKP専用");
      addBits(slots, 0, ATTR_NOINLINE);
      break;
    default:
      break;
    }
  }
  // The name may be null, and building a std::string from null is undefined, hence the test before
  // the comparison.
  const char *name = routine->source_corresp.name;
  if (name != nullptr && std::string(name) == "__stack_chk_fail")
    addBits(slots, 0, ATTR_NORETURN);
}

void ConvertParameterAttribute::apply(Function *function, const AttributeSlots &slots) {
  CONV_CHECK(function != nullptr, "FunctionがNULL");
  theModule()->sideTable().attributes[function] = slots;
  LLVMContext &context = function->getContext();
  AttributeList list;
  for (const auto &slot : slots) {
    // A slot without a matching argument gets a null type, for which withSlot returns the list
    // unchanged. Its word still stays in the side table.
    Type *type = slot.first == 0 || slot.first > function->arg_size() ? nullptr
                                                                       : function->getArg(slot.first - 1)->getType();
    list = withSlot(context, list, slot.first, slot.second, type);
  }
  function->setAttributes(list);
}

void ConvertParameterAttribute::apply(CallInst *call, const AttributeSlots &slots) {
  CONV_CHECK(call != nullptr, "CallInstがNULL");
  theModule()->sideTable().attributes[call] = slots;
  LLVMContext &context = call->getContext();
  AttributeList list;
  for (const auto &slot : slots) {
    Type *type = slot.first == 0 || slot.first > call->arg_size() ? nullptr
                                                                   : call->getArgOperand(slot.first - 1)->getType();
    list = withSlot(context, list, slot.first, slot.second, type);
  }
  // Replaces whatever attributes the call had, since the list was built from an empty one.
  call->setAttributes(list);
}

} // namespace llvm
