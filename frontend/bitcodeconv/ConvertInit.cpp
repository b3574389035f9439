/*
 * Turns a variable's initialiser into an IR constant and decides whether the variable is internal.
 * A dynamic initialiser is first reduced to its constant, whose kind then selects the conversion;
 * variables without a stored value get a zero of their declared type. Conversions run in constant
 * mode with a null context.
 */
#include <llvm/IR/Constants.h>

#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertConstant.h"
#include "bitcodeconv/ConvertNodeBase.h"
#include "bitcodeconv/ConvertType.h"
#include "fe_options.h"

namespace llvm {

Constant *ConvertInit::convertInitializer(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "variableがNULL");
  switch (variable->init_kind) {
  case initk_constant:
  case initk_dynamic: {
    a_constant *constant = variable->initializer.constant;
    if (variable->init_kind == initk_dynamic) {
      a_dynamic_init *dynamic = variable->initializer.dynamic;
      CONV_CHECK(dynamic != nullptr, "動的初期化情報がない");
      // The break leaves the init_kind switch, so these kinds end in the zero value below.
      if (dynamic->kind == dik_zero || dynamic->kind == dik_none)
        break;
      CONV_CHECK(dynamic->kind == dik_constant || dynamic->kind == dik_nonconstant_constant,
                 "予期せぬ動的初期化");
      constant = dynamic->variant.constant;
    }
    CONV_CHECK(constant != nullptr, "初期値がない");
    ConvertConstant converter;
    Value *value = nullptr;
    switch (constant->kind) {
    case ck_integer:
    case ck_float:
      value = converter.convertConstant(nullptr, constant, true, little_endian != 0);
      break;
    case ck_string:
    // No constant is passed here; the callee reaches the initialiser through the variable.
    case ck_aggregate:
      value = converter.convertVariableInitializer(nullptr, variable, true);
      break;
    case ck_address:
      if (constant->variant.address.kind == abk_routine || constant->variant.address.kind == abk_variable)
        value = converter.convertConstant(nullptr, constant, true, little_endian != 0);
      else if (constant->variant.address.kind == abk_constant)
        value = converter.convertVariableInitializer(nullptr, variable, true);
      else
        CONV_FAIL("予期せぬ constant->variant.address.kind");
      break;
    default:
      CONV_FAIL("予期せぬ constant->kind");
    }
    return cast<Constant>(value);
  }
  // Null marks a local static and differs from a zero constant, so callers must test for it.
  case initk_local_static:
    return nullptr;
  case initk_none:
  case initk_zero:
    break;
  default:
    CONV_FAIL("予期せぬ variable->init_kind");
  }
  // Zero value of the declared type.
  ConvertType converter;
  Type *type = converter.convert(variable->type);
  // Type references are skipped only to choose the case; the constant keeps the type converted
  // from the declaration.
  a_type *plain = KdxUtil::skipTypeRefs(variable->type);
  switch (plain->kind) {
  case tk_integer:
    return makeIntegerConstant(type, 0, false);
  case tk_float:
  case tk_pointer:
  case tk_array:
  case tk_struct:
  case tk_union:
    return Constant::getNullValue(type);
  default:
    CONV_FAIL("予期せぬ type->kind");
  }
}

// A pointer cannot be the type of a ConstantInt, so the value is made as i64 and cast. Signedness
// matters beyond 64 bits: -1 as i128 gives all ones when signed, 2^64-1 otherwise.
Constant *ConvertInit::makeIntegerConstant(Type *type, int64_t value, bool is_signed) {
  if (type->isPointerTy())
    return ConstantExpr::getIntToPtr(
        ConstantInt::get(Type::getInt64Ty(type->getContext()), static_cast<uint64_t>(value), is_signed), type);
  return ConstantInt::get(type, static_cast<uint64_t>(value), is_signed);
}

bool ConvertLinkageTypes::isInternal(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "variableがNULL");
  // Tested before the storage class, so a moved sc_static variable is not internal.
  if (variable->moved_to_file_scope)
    return false;
  switch (variable->storage_class) {
  case sc_extern:
    return false;
  case sc_static:
    return true;
  case sc_unspecified:
    // A dynamic or local static initialiser fails this check; the other storage classes are not
    // tested for it.
    CONV_CHECK(variable->init_kind == initk_none || variable->init_kind == initk_constant ||
                   variable->init_kind == initk_zero,
               "予期せぬグローバル変数の初期化タイプ");
    return false;
  default:
    CONV_FAIL("予期せぬ記憶領域");
  }
}

} // namespace llvm
