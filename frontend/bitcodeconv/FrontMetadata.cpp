/*
 * Builds the LLVM metadata nodes that describe C types for alias analysis. accessTag is the entry
 * for loads and stores; it asks typeNode for the base and the access type, and typeNode picks a
 * builder by type kind. Struct nodes call typeNode again for their fields, and scalar nodes chain
 * up to one common root. Nothing is cached here.
 */
#include "bitcodeconv/FrontMetadata.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/Metadata.h>
#include <llvm/IR/Type.h>

#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/KdxUtil.h"
#include "bitcodeconv/ObjectManage.h"
#include "fe_options.h"

namespace llvm {

// Every node is asked of the IR library anew: uniquing makes equal requests the same node.
MDNode *FrontMetadata::root() { return MDNode::get(context_, {MDString::get(context_, "Simple C/C++ TBAA")}); }

MDNode *FrontMetadata::scalar(const char *name) {
  Metadata *zero = ConstantAsMetadata::get(ConstantInt::get(Type::getInt64Ty(context_), 0));
  // This name ends the recursion: its parent is the root, while other scalars have it as parent.
  // "int" thus becomes {"int", {"omnipotent char", root, 0}, 0}.
  if (std::string(name) == "omnipotent char")
    return MDNode::get(context_, {MDString::get(context_, name), root(), zero});
  return MDNode::get(context_, {MDString::get(context_, name), scalar("omnipotent char"), zero});
}

MDNode *FrontMetadata::integerNode(a_type *type) {
  CONV_CHECK(type->kind == tk_integer, "整数型以外");
  // Must come before the switch, where ik_char would give a bool the node that aliases everything.
  if (type->variant.integer.bool_kind != 0 && type->variant.integer.int_kind == ik_char)
    return scalar(language_mode == lm_cplusplus ? "bool" : "_Bool");
  // Signed and unsigned forms share a node because C and C++ let either access the other's object.
  switch (type->variant.integer.int_kind) {
  case ik_char:
  case ik_signed_char:
  case ik_unsigned_char:
    return scalar("omnipotent char");
  case ik_short:
  case ik_unsigned_short:
    return scalar("short");
  case ik_int:
  case ik_unsigned_int:
    return scalar("int");
  case ik_long:
  case ik_unsigned_long:
    return scalar("long");
  case ik_long_long:
  case ik_unsigned_long_long:
    return scalar("long long");
  default:
    CONV_FAIL("未対応の型");
  }
}

MDNode *FrontMetadata::floatNode(a_type *type) {
  CONV_CHECK(type->kind == tk_float, "浮動小数点型以外");
  switch (type->variant.floating.float_kind) {
  case 0:
    return scalar("float");
  case 1:
    return scalar("double");
  case 2:
    return scalar("long double");
  default:
    CONV_FAIL("未対応の型");
  }
}

MDNode *FrontMetadata::structNode(a_type *type) {
  CONV_CHECK(type->kind == tk_struct, "構造体型以外");
  // The struct must already be registered in ObjectManage::types.
  CONV_CHECK(ObjectManage::types.lookup(type) != nullptr, "構造体情報を取得できない");
  Type *i64 = Type::getInt64Ty(context_);
  std::vector<Metadata *> operands{
      MDString::get(context_, type->source_corresp.name != nullptr ? type->source_corresp.name : "")};
  // Appends a type and offset pair for each field, in declaration order. With int a at 0 and
  // double b at 8, struct S gives {"S", int, 0, double, 8}. A self-referential struct ends here,
  // since a pointer field yields "any pointer" without visiting its target.
  for (a_field *field = type->variant.class_struct_union.field_list; field != nullptr; field = field->next) {
    uint64_t offset = field->is_bit_field ? field->storage_byte_offset : field->offset;
    operands.push_back(typeNode(field->type));
    operands.push_back(ConstantAsMetadata::get(ConstantInt::get(i64, offset)));
  }
  return MDNode::get(context_, operands);
}

MDNode *FrontMetadata::typeNode(a_type *type) {
  CONV_CHECK(type != nullptr, "typeがNULL");
  a_type *plain = KdxUtil::skipTypeRefs(type);
  switch (plain->kind) {
  case tk_integer:
    return integerNode(plain);
  case tk_float:
    return floatNode(plain);
  case tk_pointer:
    return scalar("any pointer");
  case tk_struct:
    return structNode(plain);
  default:
    // Arrays and other kinds without a case fall back to the node that may alias everything, which
    // costs optimisation but not correctness.
    return scalar("omnipotent char");
  }
}

MDNode *FrontMetadata::accessTag(a_type *baseType, a_type *accessType, uint64_t offset) {
  CONV_CHECK(accessType != nullptr, "access_typeがNULL");
  Metadata *at = ConstantAsMetadata::get(ConstantInt::get(Type::getInt64Ty(context_), offset));
  return MDNode::get(context_, {typeNode(baseType != nullptr ? baseType : accessType), typeNode(accessType), at});
}

} // namespace llvm
