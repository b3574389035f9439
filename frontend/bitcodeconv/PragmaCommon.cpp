// Building the pragma globals.
#include "bitcodeconv/PragmaCommon.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/Module.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/LLVMUtil.h"
#include "fe_options.h"

namespace llvm {

namespace {

// Every type and constant below comes from the current module's context, so the current module
// must be set before any of these helpers runs.
LLVMContext &context() { return theModule()->getContext(); }

// The record types are named structures, one per kind and module.
StructType *recordType(const char *name, std::vector<Type *> fields) {
  // The lookup by name makes repeated calls return the same structure. Creating it again under a
  // taken name would give LLVM's renamed copy with a suffix, a distinct type. When the name is
  // known, the passed fields are not compared with it.
  if (StructType *known = StructType::getTypeByName(context(), name))
    return known;
  return StructType::create(context(), fields, name);
}

} // namespace

IntegerType *PragmaCommon::getInt1Type() { return Type::getInt1Ty(context()); }
IntegerType *PragmaCommon::getInt8Type() { return Type::getInt8Ty(context()); }
IntegerType *PragmaCommon::getInt16Type() { return Type::getInt16Ty(context()); }
IntegerType *PragmaCommon::getInt32Type() { return Type::getInt32Ty(context()); }
IntegerType *PragmaCommon::getInt64Type() { return Type::getInt64Ty(context()); }
PointerType *PragmaCommon::getTextPointerType() { return Type::getInt8PtrTy(context()); }
// The literal structure with no fields, in address space 0. Functions, variables and data globals
// are all cast to this one pointer type, so a record type does not depend on what it points to.
PointerType *PragmaCommon::getGenericPointerType() { return PointerType::get(StructType::get(context()), 0); }
// The integer helpers keep only the low bits that fit the width: getInt1(2) gives 0,
// getInt8(0x123) gives 0x23.
Constant *PragmaCommon::getInt1(uint64_t value) { return ConstantInt::get(getInt1Type(), value & 1); }
Constant *PragmaCommon::getInt8(uint64_t value) { return ConstantInt::get(getInt8Type(), value & 0xff); }
Constant *PragmaCommon::getInt16(uint64_t value) { return ConstantInt::get(getInt16Type(), value & 0xffff); }
Constant *PragmaCommon::getInt32(uint64_t value) { return ConstantInt::get(getInt32Type(), value & 0xffffffffu); }
Constant *PragmaCommon::getInt64(uint32_t low, uint32_t high) {
  // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // Low 1 and high 2 give 0x200000001.
  return ConstantInt::get(getInt64Type(), (static_cast<uint64_t>(high) << 32) | low);
}
Constant *PragmaCommon::getNullGenericPointer() { return ConstantPointerNull::get(getGenericPointerType()); }

Constant *PragmaCommon::createTextGlobal(const std::string &text, const std::string &name) {
  // The false argument leaves out the terminating zero, so the length is known only from the array
  // type: "callt" becomes [5 x i8].
  Constant *bytes = ConstantDataArray::getString(context(), text, false);
  GlobalVariable *global = theLLVMUtil().pragmaGlobal(bytes->getType(), bytes, name);
  Constant *zero = getInt32(0);
  // The first index steps through the pointer to the array, the second selects its first
  // character, which turns the array pointer into an i8*.
  Constant *indices[] = {zero, zero};
  return ConstantExpr::getGetElementPtr(bytes->getType(), global, indices);
}

Constant *PragmaCommon::genericPointerTo(Constant *object) {
  return ConstantExpr::getBitCast(object, getGenericPointerType());
}

GlobalVariable *PragmaOptionDataBase::createOptionGlobal(StructType *type, const std::vector<Constant *> &fields) {
  CONV_CHECK(type != nullptr, "構造体型がNULL");
  const char *name = nullptr;
  switch (target_family) {
  case tf_qk500:
  case tf_vt:
    name = "vt.pragma.option";
    break;
  case tf_zm16:
    name = "zm16.pragma.option";
    break;
  case tf_gkp:
    name = "gkp.pragma.option";
    break;
  default:
    CONV_FAIL("サポートしていないCPU");
  }
  // The field constants must match the structure's members in number, order and type. Callers
  // therefore derive the type from the fields or keep the two in step by hand.
  Constant *value = ConstantStruct::get(type, fields);
  return theLLVMUtil().pragmaGlobal(type, value, name);
}

StructType *PragmaFunctionData::getType() {
  // Member order is the set flag, the keyword text, the function and the data global. The
  // constants listed in create must follow the same order.
  return recordType("halcy.pragma.function.type", {PragmaCommon::getInt1Type(), PragmaCommon::getTextPointerType(),
                                                   PragmaCommon::getGenericPointerType(),
                                                   PragmaCommon::getGenericPointerType()});
}

StructType *PragmaVariableData::getType() {
  return recordType("halcy.pragma.variable.type",
                    {PragmaCommon::getInt1Type(), PragmaCommon::getTextPointerType(),
                     PragmaCommon::getGenericPointerType(), PragmaCommon::getGenericPointerType(),
                     PragmaCommon::getInt1Type()});
}

StructType *PragmaModuleData::getType() {
  return recordType("halcy.pragma.module.type", {PragmaCommon::getInt1Type(), PragmaCommon::getTextPointerType(),
                                                 PragmaCommon::getGenericPointerType()});
}

namespace {
Constant *dataField(GlobalVariable *data) {
  return data != nullptr ? PragmaCommon::genericPointerTo(data) : PragmaCommon::getNullGenericPointer();
}
} // namespace

Constant *PragmaFunctionData::create(const std::string &keyword, Function *function, GlobalVariable *data) {
  CONV_CHECK(!keyword.empty(), "キーワードが空");
  CONV_CHECK(function != nullptr, "関数がNULL");
  Constant *set = PragmaCommon::getInt1(1);
  Constant *text = PragmaCommon::createTextGlobal(keyword, "halcy.pragma.keyword");
  return ConstantStruct::get(getType(), {set, text, PragmaCommon::genericPointerTo(function), dataField(data)});
}

Constant *PragmaVariableData::create(const std::string &keyword, GlobalVariable *variable, GlobalVariable *data) {
  CONV_CHECK(!keyword.empty(), "キーワードが空");
  CONV_CHECK(variable != nullptr, "変数がNULL");
  Constant *set = PragmaCommon::getInt1(1);
  Constant *text = PragmaCommon::createTextGlobal(keyword, "halcy.pragma.keyword");
  // The trailing i1 exists only in variable records and is written as 0 here.
  return ConstantStruct::get(getType(), {set, text, PragmaCommon::genericPointerTo(variable), dataField(data),
                                         PragmaCommon::getInt1(0)});
}

Constant *PragmaModuleData::create(const std::string &keyword, GlobalVariable *data) {
  CONV_CHECK(!keyword.empty(), "キーワードが空");
  Constant *set = PragmaCommon::getInt1(1);
  Constant *text = PragmaCommon::createTextGlobal(keyword, "halcy.pragma.keyword");
  return ConstantStruct::get(getType(), {set, text, dataField(data)});
}

} // namespace llvm
