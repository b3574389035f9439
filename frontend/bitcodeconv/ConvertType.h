// IL types to IR types, converted once each and kept in the type map.
#pragma once

#include "bitcodeconv/ConvertNodeBase.h"

namespace llvm {

class Type;
class FunctionType;
class PointerType;
class StructType;

class ConvertType : public ConvertNodeBase {
public:
  Type *convert(a_type *type);
  FunctionType *convertRoutineType(a_type *type, bool call_site);
  // ZM16: the far-pointer pair {far pointer, i8 page} around a pointer type.
  StructType *farPointerStruct(PointerType *pointer);
  static unsigned countValueLeaves(Type *type);
  // The layout of a converted struct or union type (converting it first when needed).
  StructTypeInfo *layoutOf(a_type *type);
  StructMemberTypeInfo *memberLayoutOf(a_field *member);

private:
  Type *convertStructOrUnion(a_type *type);
  Type *convertRoutine(a_type *type, bool call_site);
};

} // namespace llvm
