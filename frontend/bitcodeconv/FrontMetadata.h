// Type-based alias metadata in the struct-path layout: scalar type nodes under
// "omnipotent char" (which aliases everything), struct type nodes with their fields, and
// the access tags that loads and stores carry under the metadata kind "tbaa".
#pragma once

#include <cstdint>

#include "il.h"

namespace llvm {

class LLVMContext;
class MDNode;

class FrontMetadata {
public:
  explicit FrontMetadata(LLVMContext &context) : context_(context) {}
  virtual ~FrontMetadata() = default;

  // {type node of the base (or of the access type without one), type node of the access
  // type, offset}.
  MDNode *accessTag(a_type *baseType, a_type *accessType, uint64_t offset);
  MDNode *typeNode(a_type *type);

private:
  MDNode *root();
  MDNode *scalar(const char *name);
  MDNode *integerNode(a_type *type);
  MDNode *floatNode(a_type *type);
  MDNode *structNode(a_type *type);

  LLVMContext &context_;
};

} // namespace llvm
