// The IR element list of struct and union types rebuilt from the IL layout, and the
// bit-field access questions (which integer type, at which byte, at which bit).
#include <llvm/IR/DerivedTypes.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertType.h"
#include "bitcodeconv/KdxUtil.h"
#include "bitcodeconv/ObjectManage.h"
#include "bitcodeconv/StructTypeInfo.h"
#include "fe_options.h"

namespace llvm {

namespace {

LLVMContext &context() {
  return theModule()->getContext();
}

// The byte and bit (0-7, from the least significant) at which a bit field's storage
// begins, as the front end's layout gives them.
unsigned long storageByte(a_field *member) {
  return member->storage_byte_offset;
}
unsigned storageBit(a_field *member) {
  return member->storage_bit_offset;
}

// Size in bytes of the declared type behind its type references, not of the bits a bit field
// occupies.
unsigned long declaredSize(a_field *member) {
  return KdxUtil::skipTypeRefs(member->type)->size;
}

// Shared precondition check; non_zero additionally rules out zero-width bit fields.
void requireBitField(a_field *member, bool non_zero) {
  CONV_CHECK(member != nullptr, "メンバがNULL");
  CONV_CHECK(member->is_bit_field, "本関数はビットフィールドが前提");
  CONV_CHECK(!non_zero || member->bit_size != 0, "本関数は非0ビットフィールドが前提");
}

StructTypeInfo *ownerInfo(a_field *member) {
  ConvertType converter;
  return converter.layoutOf(member->owner_type);
}

unsigned long irTypeAlignment(Type *type) {
  return theModule()->getModule()->getDataLayout().getABITypeAlign(type).value();
}

// Padding is spelt as single i8 elements with a flag each, keeping elementTypes and paddingFlags
// the same length. The bytes get no elementAtByte entry, so elementAt answers 0 for them.
void addPadding(StructTypeInfo *info, unsigned long bytes) {
  for (unsigned long i = 0; i < bytes; ++i) {
    info->elementTypes.push_back(Type::getInt8Ty(context()));
    info->paddingFlags.push_back(true);
  }
  info->laidOutBytes += bytes;
}

// Adds the padding that must stand before the member. Needs the previous member already registered
// and, in a struct that is not packed, info->currentMemberType set to the member's IR type.
void padBefore(a_field *member, a_field *previous, StructTypeInfo *info) {
  if (!info->isPacked) {
    // Natural alignment places a member where the front end did, except after a gap the
    // layout left on purpose (an empty base's byte before a member of the same class), or
    // when the member's IR type aligns less than its C type (a struct with bit fields is a
    // packed IR struct): the gap is then spelt out.
    // laidOutBytes leaves out natural padding here: the previous member gives the end (a
    // struct with bit fields is packed, so none comes here).
    unsigned long end =
        previous != nullptr ? previous->offset + KdxUtil::skipTypeRefs(previous->type)->size : 0;
    unsigned long alignment = KdxUtil::skipTypeRefs(member->type)->alignment;
    unsigned long irAlignment = irTypeAlignment(info->currentMemberType);
    // Example: end 5, offset 8, C alignment 4. With IR alignment 4 the natural place is 8 and
    // nothing is added; with IR alignment 1 it is 5, so three bytes are added.
    if (irAlignment < alignment)
      alignment = irAlignment;
    if (alignment == 0)
      alignment = 1;
    unsigned long natural = (end + alignment - 1) / alignment * alignment;
    // Counted from end rather than natural, because i8 fillers need no alignment and so begin
    // right at end.
    if (member->offset > natural)
      addPadding(info, member->offset - end);
    return;
  }
  if (previous == nullptr)
    return;
  switch (target_family) {
  case tf_vt:
  case tf_gkp: {
    // These targets measure from storage unit to storage unit: a previous unit at 0 of size 1 and
    // a new unit at 4 give 3 bytes. Members sharing a unit need none, and a zero-width bit field
    // occupies no bytes.
    unsigned long previous_unit = previous->storage_unit_start;
    unsigned long unit = member->storage_unit_start;
    if (unit <= previous_unit)
      return;
    unsigned long size = previous->is_bit_field && previous->bit_size == 0 ? 0 : declaredSize(previous);
    long gap = static_cast<long>(unit) - static_cast<long>(previous_unit + size);
    CONV_CHECK(gap >= 0, "paddingSizeが負の値");
    addPadding(info, static_cast<unsigned long>(gap));
    return;
  }
  case tf_qk500:
  case tf_zm16: {
    // Here laidOutBytes is the exact end of the elements so far. A bit field may begin in a byte
    // already laid out, so a gap of zero or less is normal.
    long gap = static_cast<long>(member->offset) - static_cast<long>(info->laidOutBytes);
    if (gap > 0)
      addPadding(info, static_cast<unsigned long>(gap));
    return;
  }
  default:
    CONV_FAIL("未対応のCPU種別");
  }
}

// Opens storage for a bit field as i8 elements and returns their number. VT takes the whole
// declared type at once: a 5-bit field of a 4-byte type adds 4 bytes and leaves 27 bits for its
// successors. The others add just the bytes missing up to the field's last one.
unsigned addStorageBytes(a_field *member, StructTypeInfo *info) {
  unsigned long count;
  long remaining;
  if (target_family == tf_vt) {
    count = declaredSize(member);
    remaining = static_cast<long>(count * 8) - member->bit_size;
  } else {
    // With 1 byte laid out and the field ending in byte 2, two bytes are added.
    long n = static_cast<long>(KdxDataAnalysisUtil::lastByte(member)) -
             static_cast<long>(info->laidOutBytes) + 1;
    CONV_CHECK(n >= 1 && n <= 8, "追加バイトサイズが0以下または9以上");
    count = static_cast<unsigned long>(n);
    remaining = 0;
  }
  // The unit start moves only if the field's first byte is new. A field at bit 6 with 1 byte laid
  // out begins in old byte 0, so it keeps the earlier start and its offset from there stays
  // non-negative.
  if (info->laidOutBytes < KdxDataAnalysisUtil::bitPosition(member) / 8 + 1)
    info->unitStart = info->laidOutBytes;
  for (unsigned long i = 0; i < count; ++i) {
    info->elementTypes.push_back(Type::getInt8Ty(context()));
    info->paddingFlags.push_back(false);
    info->elementAtByte.emplace(info->laidOutBytes, static_cast<unsigned>(info->elementTypes.size() - 1));
    info->laidOutBytes += 1;
  }
  info->remainingBits = remaining;
  return static_cast<unsigned>(count);
}

// Decides whether the bit field fits storage already laid out or needs more, and returns the bytes
// added, 0 when it shares.
unsigned layoutBitField(a_field *member, a_field *previous, StructTypeInfo *info) {
  bool new_storage;
  if (target_family == tf_vt) {
    // VT shares only with a directly preceding bit field of equal declared size with enough bits
    // left: after 5 of 32 bits, a 20-bit field fits and leaves 7, and an 8-bit field then opens
    // new storage.
    new_storage = !(member->bit_size == 0 ||
                    (previous != nullptr && previous->is_bit_field &&
                     declaredSize(previous) == declaredSize(member) &&
                     info->remainingBits >= member->bit_size));
  } else if (target_family == tf_qk500 || target_family == tf_zm16) {
    if (storageBit(member) == 0)
      info->remainingBits = 0;
    // These targets go by position instead: new bytes are needed once the field's last byte lies
    // beyond those laid out.
    new_storage = member->bit_size != 0 && KdxDataAnalysisUtil::lastByte(member) >= info->laidOutBytes;
  } else {
    CONV_FAIL("未対応のCPU種別");
  }
  if (new_storage) {
    CONV_CHECK(member->bit_size != 0, "本関数は非0ビットフィールドが前提");
    padBefore(member, previous, info);
    return addStorageBytes(member, info);
  }
  // A zero-width field adds no storage of its own. It pads up to its position and clears the
  // remaining bits, so on VT the next field cannot join the old unit.
  if (member->bit_size == 0) {
    padBefore(member, previous, info);
    info->remainingBits = 0;
  } else {
    info->remainingBits -= member->bit_size;
  }
  return 0;
}

unsigned bitOffsetInUnit(a_field *member, StructTypeInfo *info) {
  CONV_CHECK(member->source_corresp.name != nullptr, "本関数は名前付きビットフィールドメンバが前提");
  long offset;
  // VT's bit_position_in_unit counts from the opposite end, so it is turned round: 5 bits at
  // position 0 of a 32-bit unit have offset 27.
  if (target_family == tf_vt)
    offset = static_cast<long>(declaredSize(member) * 8) - member->bit_size - member->bit_position_in_unit;
  else if (target_family == tf_qk500 || target_family == tf_zm16)
    offset = static_cast<long>(KdxDataAnalysisUtil::bitPosition(member)) - static_cast<long>(info->unitStart * 8);
  else
    CONV_FAIL("未対応のCPU種別");
  CONV_CHECK(offset >= 0, "bitOffsetが負の値");
  return static_cast<unsigned>(offset);
}

unsigned bitsOf(Type *type) {
  return type->getIntegerBitWidth();
}

// Rounds byte down to the boundary at which an access of that many bytes may start. VT counts from
// the storage unit: unit 4, byte 7 and 2 bytes give 6. The others count from the start of the
// struct.
unsigned long accessOffset(a_field *member, unsigned long bytes, unsigned long byte) {
  CONV_CHECK(bytes != 0, "メンバアクセスサイズが0");
  unsigned long k;
  switch (target_family) {
  case tf_vt:
    k = bytes == 8 ? 4 : bytes;
    return byte - ((byte - member->storage_unit_start) % k);
  case tf_qk500:
  case tf_zm16: {
    if (target_family == tf_qk500)
      k = bytes == 8 ? 4 : bytes;
    else
      k = bytes > 3 ? 2 : bytes;
    unsigned pack = KdxUtil::skipTypeRefs(member->owner_type)->variant.class_struct_union.pack_alignment;
    // Packing lowers the boundary: on QK500 a 4-byte access for byte 7 starts at 4, but at 6 with
    // pack 2.
    if (pack != 0 && pack < k)
      k = pack;
    return byte - (byte % k);
  }
  default:
    CONV_FAIL("未対応のCPU種別");
  }
}

} // namespace

// Appends one member to the layout and records where it went. Members must come in declaration
// order, since padding and bit sharing depend on previous and on the running counters in info. A
// union gets no elements here, and its members all use index 0.
void KdxDataAnalysisUtil::registerMember(a_field *member, a_field *previous, StructTypeInfo *info,
                                         StructMemberTypeInfo *member_info) {
  CONV_CHECK(member != nullptr && info != nullptr && member_info != nullptr, "ポインタがNULL");
  unsigned added = 0;
  if (!info->isUnion) {
    if (member->is_bit_field) {
      added = layoutBitField(member, previous, info);
    } else {
      if (target_family != tf_qk500 && target_family != tf_zm16 && target_family != tf_vt &&
          target_family != tf_gkp)
        CONV_FAIL("未対応のCPU種別");
      padBefore(member, previous, info);
      info->elementTypes.push_back(info->currentMemberType);
      info->paddingFlags.push_back(false);
      // Keyed before laidOutBytes advances, so the key is the member's first byte.
      info->elementAtByte.emplace(info->laidOutBytes, static_cast<unsigned>(info->elementTypes.size() - 1));
      info->laidOutBytes += KdxUtil::skipTypeRefs(member->type)->size;
      info->remainingBits = 0;
    }
  }
  if (member->is_bit_field) {
    member_info->addedBytes = added;
    // Must follow layoutBitField, which may have moved unitStart.
    if (member->source_corresp.name != nullptr && !info->isUnion)
      member_info->bitOffset = bitOffsetInUnit(member, info);
    member_info->elementIndex = info->isUnion ? 0 : info->elementAt(bitPosition(member) / 8);
  } else {
    member_info->elementIndex =
        info->isUnion ? 0 : static_cast<unsigned>(info->elementTypes.size() - 1);
  }
}

// Bit position from the start of the struct, the common base of the access questions below. On
// QK500 and ZM16, byte 2 bit 3 gives 19. Elsewhere the position in the unit is turned round: a
// 4-byte unit at 4 with 5 bits at position 0 gives 59. Zero width yields the start of the unit
// there.
unsigned long KdxDataAnalysisUtil::bitPosition(a_field *member) {
  requireBitField(member, false);
  if (target_family == tf_qk500 || target_family == tf_zm16)
    return storageByte(member) * 8 + storageBit(member);
  unsigned long position = member->storage_unit_start * 8;
  if (member->bit_size != 0)
    position += declaredSize(member) * 8 - member->bit_position_in_unit - member->bit_size;
  return position;
}

// Inclusive: 4 bits from bit 6 end in byte 1. Meant for a non-zero width, as width 0 at position 0
// would wrap around; layoutBitField therefore tests bit_size first.
unsigned long KdxDataAnalysisUtil::lastByte(a_field *member) {
  return (bitPosition(member) + member->bit_size - 1) / 8;
}

// Picks an integer type that covers the field once accessOffset has rounded its first byte down.
// Both must use the same alignment rules, or the access would miss the field's last byte.
Type *KdxDataAnalysisUtil::bitFieldAccessType(a_field *member) {
  requireBitField(member, true);
  Type *i8 = Type::getInt8Ty(context());
  Type *i16 = Type::getInt16Ty(context());
  Type *i32 = Type::getInt32Ty(context());
  Type *i64 = Type::getInt64Ty(context());
  unsigned long b = bitPosition(member) / 8;
  unsigned long c = lastByte(member);
  switch (target_family) {
  case tf_vt: {
    unsigned long a = member->storage_unit_start;
    if (b == c)
      return i8;
    // Bytes counted from the unit: 2 to 3 take i16, 1 to 2 need i32 because an i16 would start at
    // 1 - 1 = 0, and 3 to 4 cross a 4-byte group and need i64.
    if (c == b + 1 && (b - a) % 2 == 0)
      return i16;
    if ((b - a) / 4 != (c - a) / 4 || c < b)
      return i64;
    return i32;
  }
  case tf_qk500: {
    // First and last byte within an 8-byte group; the modulo lets a field run on into the next
    // group.
    unsigned f = b % 8, l = c % 8;
    unsigned pack = KdxUtil::skipTypeRefs(member->owner_type)->variant.class_struct_union.pack_alignment;
    if (l == f)
      return i8;
    bool even = f % 2 == 0;
    if (pack == 1 || pack == 2) {
      // With pack 2 an access starts on an even byte. Bytes 1 to 2 therefore need an i32 from 0,
      // and bytes 1 to 4 an i64; pack 1 can start at byte 1 and keeps the smaller type.
      if (l == (f + 1) % 8)
        return pack == 1 || even ? i16 : i32;
      if (l == (f + 2) % 8)
        return i32;
      if (l == (f + 3) % 8)
        return pack == 1 || even ? i32 : i64;
      return i64;
    }
    if (l == (f + 1) % 8 && even)
      return i16;
    // A result of 4 or more means the two bytes lie in different 4-byte halves: 3 and 4 give 7,
    // hence i64, while 1 and 2 give 3, hence i32.
    if ((f ^ l) >= 4)
      return i64;
    // A last byte below the first means the field wrapped into the next 8-byte group.
    return l >= f ? i32 : i64;
  }
  case tf_zm16: {
    unsigned t = storageBit(member) + member->bit_size;
    if (t <= 8)
      return i8;
    unsigned pack = KdxUtil::skipTypeRefs(member->owner_type)->variant.class_struct_union.pack_alignment;
    // From an odd byte the access begins one byte earlier, and that byte counts too: 12 bits from
    // byte 1 make 20, so i32 instead of i16.
    if (pack == 0 && storageByte(member) % 2 == 1)
      t += 8;
    if (t <= 16)
      return i16;
    return t <= 32 ? i32 : i64;
  }
  default:
    CONV_FAIL("未対応のCPU種別");
  }
}

namespace {

// Whether an access in the declared type, once aligned, would run past the end of the struct: 4
// bytes from byte 4 end at 8, too far for a struct of 6.
bool declaredAccessExceeds(a_field *member) {
  ConvertType converter;
  unsigned d = bitsOf(converter.convert(member->type));
  unsigned long offset = accessOffset(member, d / 8, KdxDataAnalysisUtil::bitPosition(member) / 8);
  return offset + d / 8 > KdxUtil::skipTypeRefs(member->owner_type)->size;
}

} // namespace

// Without check the narrow type is used throughout; with it, only where the declared type would
// not fit in the struct.
bool KdxDataAnalysisUtil::useNarrowAccess(a_field *member, bool check) {
  requireBitField(member, false);
  return !check || declaredAccessExceeds(member);
}

Type *KdxDataAnalysisUtil::accessIRType(a_field *member, bool check) {
  requireBitField(member, false);
  // Answered before bitFieldAccessType, which refuses zero width.
  if (member->bit_size == 0)
    return Type::getInt8Ty(context());
  if (useNarrowAccess(member, check))
    return bitFieldAccessType(member);
  ConvertType converter;
  return converter.convert(member->type);
}

// Type and offset must come from the same check value, because the rounding depends on the width
// of the type.
unsigned long KdxDataAnalysisUtil::accessByteOffset(a_field *member, bool check) {
  return accessOffset(member, bitsOf(accessIRType(member, check)) / 8, bitPosition(member) / 8);
}

// Access offset with the bytes of the storage unit counted from its other end.
unsigned long KdxDataAnalysisUtil::mirroredAccessByteOffset(a_field *member, bool check) {
  StructTypeInfo *info = ObjectManage::structTypeInfos.lookup(KdxUtil::skipTypeRefs(member->owner_type));
  if (info != nullptr && info->onlyZeroWidthBitField)
    return 0;
  unsigned long u = member->storage_unit_start;
  unsigned long s = declaredSize(member);
  unsigned long e = bitsOf(accessIRType(member, check));
  // An access as wide as the unit reads the same bytes in either order, so it starts at the unit.
  if (s == e / 8)
    return u;
  // The field's last byte is mirrored within the unit: unit 4 of size 4 with last byte 7 gives 4 +
  // 4 - 3 - 1 = 4, which is then rounded down.
  return accessOffset(member, e / 8, u + s - (lastByte(member) - u) - 1);
}

unsigned long KdxDataAnalysisUtil::accessByteOffsetFor(a_field *member, bool check, bool little_endian) {
  return little_endian ? accessByteOffset(member, check) : mirroredAccessByteOffset(member, check);
}

// Bits of the access the field leaves unused: 3 for 5 bits in an i8.
unsigned KdxDataAnalysisUtil::freeAccessBits(a_field *member, bool check) {
  return bitsOf(accessIRType(member, check)) - member->bit_size;
}

// Distance of the field from the lowest bit of its access. For bit position 59, an i8 at byte 7
// gives 3 and an i32 at byte 4 gives 27.
unsigned KdxDataAnalysisUtil::shiftInAccess(a_field *member, bool check) {
  long shift = static_cast<long>(bitPosition(member)) - static_cast<long>(8 * accessByteOffset(member, check));
  CONV_CHECK(shift >= 0, "bitOffsetが負の値");
  return static_cast<unsigned>(shift);
}

bool KdxDataAnalysisUtil::accessExceedsStruct(a_field *member, StructTypeInfo *info, bool check) {
  requireBitField(member, false);
  CONV_CHECK(info != nullptr, "StructTypeInfoが取得できない");
  // A zero-width field touches no data, so it matters only when the struct has nothing else.
  if (member->bit_size == 0 && !info->onlyZeroWidthBitField)
    return false;
  if (info->totalSize >= bitsOf(accessIRType(member, check)) / 8 + accessByteOffset(member, check))
    return false;
  CONV_CHECK(target_family != tf_vt, "VTで領域外アクセスが発生");
  return true;
}

// How many bytes of an overrunning access still lie inside the struct: 2 for an i32 at byte 4 of
// 6. A result of 0 means that the access fits.
unsigned long KdxDataAnalysisUtil::bytesToStructEnd(a_field *member, bool check) {
  requireBitField(member, false);
  StructTypeInfo *info = ownerInfo(member);
  if (!accessExceedsStruct(member, info, check))
    return 0;
  return info->totalSize - accessByteOffset(member, check);
}

// Finds the aggregate with pack 1 or 2 that governs the given byte, descending through nested
// members and arrays. Null when the byte is out of range or nothing around it is packed that way.
a_type *KdxDataAnalysisUtil::packedAggregateAt(a_type *type, long byte) {
  CONV_CHECK(type != nullptr, "型がNULL");
  a_type *plain = skipTypeRefs(type);
  if (byte < 0 || static_cast<unsigned long>(byte) >= plain->size)
    return nullptr;
  if (plain->kind == tk_array) {
    if (plain->variant.array.is_vector)
      return nullptr;
    // An element of size 0 must be turned away before the modulo, which maps the byte to its place
    // within one element.
    a_type *element = skipTypeRefs(plain->variant.array.element_type);
    if (element->size == 0)
      return nullptr;
    return packedAggregateAt(element, byte % static_cast<long>(element->size));
  }
  if (plain->kind != tk_struct && plain->kind != tk_union && plain->kind != tk_class)
    return nullptr;
  auto packOf = [](a_type *aggregate) {
    // Other pack values count as not packed.
    unsigned pack = aggregate->variant.class_struct_union.pack_alignment;
    return pack == 1 || pack == 2 ? pack : 0u;
  };
  a_type *current = packOf(plain) != 0 ? plain : nullptr;
  // The loop does not stop at the first match, since members of a union overlap and a later one
  // may be packed more tightly. On a tie the aggregate found first stays, which favours the outer
  // one.
  for (a_field *member = plain->variant.class_struct_union.field_list; member != nullptr; member = member->next) {
    if (member->is_bit_field && member->bit_size == 0)
      continue;
    a_type *member_type = skipTypeRefs(member->type);
    bool aggregate = member_type->kind == tk_struct || member_type->kind == tk_union ||
                     member_type->kind == tk_class || member_type->kind == tk_array;
    long offset = static_cast<long>(member->offset);
    if (!aggregate || byte < offset || byte >= offset + static_cast<long>(member_type->size))
      continue;
    a_type *inner = packedAggregateAt(member_type, byte - offset);
    if (inner == nullptr)
      continue;
    unsigned pack = packOf(inner);
    CONV_CHECK(pack != 0, "pack値が0");
    // The tighter packing governs.
    if (current == nullptr || pack < packOf(current))
      current = inner;
  }
  return current;
}

// The type follows the alignment that is guaranteed: single bytes under pack 1, two bytes under
// pack 2 and on ZM16. The remaining cases are not expected to overrun and fail.
Type *KdxDataAnalysisUtil::tailAccessType(StructTypeInfo *info) {
  CONV_CHECK(info != nullptr, "StructTypeInfoが取得できない");
  if (info->packValue == 1)
    return Type::getInt8Ty(context());
  if (info->packValue == 2 || target_family == tf_zm16)
    return Type::getInt16Ty(context());
  switch (target_family) {
  case tf_qk500:
    CONV_FAIL("pack指定以外で構造体領域を超えたアクセス");
  case tf_vt:
    CONV_FAIL("VTはここには来ない");
  default:
    CONV_FAIL("未対応のCPU種別");
  }
}

} // namespace llvm
