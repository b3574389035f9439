// Questions the converter asks of the IL: qualifiers, signedness, names; the IR names of
// routines and variables; the layout and bit-field queries of struct members.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "il.h"

namespace llvm {

struct StructTypeInfo;
struct StructMemberTypeInfo;
class Type;
class Value;

class KdxUtil {
public:
  virtual ~KdxUtil();

  static a_type *skipTypeRefs(a_type *type);
  static a_type *pointedToBase(a_type *type);
  static bool isConstQualified(a_type *type);
  static bool isVolatileQualified(a_type *type);
  static bool isConstNotVolatile(a_type *type);
  static bool isRestrictQualified(a_type *type);
  static bool isEvenaccessQualified(a_type *type);
  static bool isNearAccess(a_type *type);
  static bool isSignedIntegerKind(int kind);
  static bool isSignedIntegerType(a_type *type);
  // The entity's name, or "__T" and its unique number when it has none.
  static std::string irBaseName(const a_source_correspondence &entity, const void *key);
  static bool needsWritableStorage(a_variable *variable);
  // The path normalised the way the module information globals and labels compare it.
  const char *normalizeFilePath(const char *path);

private:
  std::list<std::string> paths_;
};

class KdxDataAnalysisUtil : public KdxUtil {
public:
  // IR names (static naming rules of the families); computed once per entity.
  static std::string variableIRName(a_variable *variable);
  static std::string routineIRName(a_routine *routine);

  // Struct layout and bit-field access (the layout of the converted struct types).
  static void registerMember(a_field *member, a_field *previous, StructTypeInfo *info,
                             StructMemberTypeInfo *member_info);
  static unsigned long bitPosition(a_field *member);
  static unsigned long lastByte(a_field *member);
  static Type *bitFieldAccessType(a_field *member);
  static bool useNarrowAccess(a_field *member, bool check);
  static Type *accessIRType(a_field *member, bool check);
  static unsigned long accessByteOffset(a_field *member, bool check);
  // The container's byte in a big-endian object: the storage unit read from its other end.
  static unsigned long mirroredAccessByteOffset(a_field *member, bool check);
  static unsigned long accessByteOffsetFor(a_field *member, bool check, bool little_endian);
  static unsigned freeAccessBits(a_field *member, bool check);
  static unsigned shiftInAccess(a_field *member, bool check);
  // The unit reaches past the end of its structure (only where the structure's packing
  // allows: never on VT); then the bytes from the unit's start to that end.
  static bool accessExceedsStruct(a_field *member, StructTypeInfo *info, bool check);
  static unsigned long bytesToStructEnd(a_field *member, bool check);
  // The packed struct or union (pack value 1 or 2) that governs the byte of an object of the
  // type, the tightest where packed aggregates nest; null when none does.
  static a_type *packedAggregateAt(a_type *type, long byte);
  // The unit in which the existing bytes of a container reaching past its structure's end
  // are copied.
  static Type *tailAccessType(StructTypeInfo *info);
};

} // namespace llvm
