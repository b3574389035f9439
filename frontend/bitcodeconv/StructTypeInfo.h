// The IR layout of a converted struct or union: its elements (padding marked), where each
// byte and member lies, and the bit-field storage units.
#pragma once

#include <unordered_map>
#include <vector>

#include "il.h"

namespace llvm {

class Type;

struct StructTypeInfo {
  virtual ~StructTypeInfo() = default;
  std::vector<bool> paddingFlags; // one per element; true = padding
  std::vector<Type *> elementTypes;
  Type *currentMemberType = nullptr;
  long remainingBits = 0;
  a_field *representativeMember = nullptr; // union: the member whose type is element 0
  unsigned packValue = 0;
  bool isPacked = false;
  bool isUnion = false;
  bool onlyZeroWidthBitField = false;
  unsigned long laidOutBytes = 0;
  unsigned long totalSize = 0;
  unsigned long unitStart = 0;
  unsigned nesting = 1; // levels of structs held by value, this one included
  std::unordered_map<unsigned long, unsigned> elementAtByte; // absent bytes read as 0
  unsigned elementAt(unsigned long byte) const {
    auto found = elementAtByte.find(byte);
    return found == elementAtByte.end() ? 0 : found->second;
  }
};

struct StructMemberTypeInfo {
  virtual ~StructMemberTypeInfo() = default;
  unsigned elementIndex = 0; // always 0 in a union
  unsigned addedBytes = 0;   // bit field that opened a storage unit: bytes added for it
  unsigned bitOffset = 0;    // named bit field: bit offset in its storage unit
};

} // namespace llvm
