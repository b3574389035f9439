/*
 * Keeps the process-wide maps from the front end's entities to their IR counterparts and creates
 * module globals on demand. valueOfVariable sends automatic variables to a plain lookup and the
 * others to globalValueOf, which builds a missing global through globalForVariable. A global may
 * be replaced when its initializer has another type, so the map, not an older pointer, holds the
 * current one. Local statics take their value from a separate record in completeLocalStatic.
 * emitUsedList belongs after the last global is created.
 */
#include "bitcodeconv/ObjectManage.h"
#include "bitcodeconv/PragmaInfo.h"

#include <cstring>

#include <llvm/IR/Constants.h>
#include <llvm/IR/GlobalVariable.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertConstant.h"
#include "bitcodeconv/ConvertType.h"
#include "bitcodeconv/DebugInfoData.h"
#include "bitcodeconv/FrontSectionInfo.h"
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/StructTypeInfo.h"
#include "fe_options.h"

namespace llvm {

ObjectDataHashMap<a_variable *, Value *> ObjectManage::globalVariables;
ObjectDataHashMap<a_variable *, Value *> ObjectManage::localVariables;
ObjectDataVector<a_type *, Value *> ObjectManage::returnSlots;
ObjectDataHashMap<an_expr_node *, Value *> ObjectManage::expressions;
ObjectDataHashMap<a_label *, BasicBlock *> ObjectManage::labels;
ObjectDataHashMap<a_type *, Type *> ObjectManage::types;
OwnedObjectDataHashMap<a_type *, StructTypeInfo> ObjectManage::structTypeInfos;
OwnedObjectDataHashMap<a_field *, StructMemberTypeInfo> ObjectManage::memberTypeInfos;
ObjectDataHashMap<a_routine *, std::string> ObjectManage::routineNames;
ObjectDataHashMap<a_variable *, std::string> ObjectManage::variableNames;
ObjectDataHashMap<a_constant *, GlobalVariable *> ObjectManage::stringGlobals;
std::vector<a_constant *> ObjectManage::routineStringKeys;
ObjectDataHashMap<a_routine *, Constant *> ObjectManage::routineConstants;
ObjectDataHashMap<Value *, Value *> ObjectManage::farPointerPages;
std::map<std::string, GlobalVariable *> ObjectManage::sectionOperatorGlobals;
std::vector<Constant *> ObjectManage::usedList;

// Clearing the two struct-info maps drops their pointers without deleting them, so the release
// methods have to run first. Entries left in the other maps would answer later lookups with stale
// IR pointers.
void ObjectManage::resetAll() {
  globalVariables.clear();
  localVariables.clear();
  returnSlots.clear();
  expressions.clear();
  labels.clear();
  types.clear();
  structTypeInfos.clear();
  memberTypeInfos.clear();
  routineNames.clear();
  variableNames.clear();
  stringGlobals.clear();
  routineStringKeys.clear();
  routineConstants.clear();
  farPointerPages.clear();
  sectionOperatorGlobals.clear();
  usedList.clear();
}

// A later type replaces an earlier one for the same key, but a null ir_type leaves an existing
// entry alone, because set then falls back to add.
void ResolveAbstractType::registerType(a_type *type, Type *ir_type) {
  ObjectManage::types.set(type, ir_type);
}

Value *ObjectManage::valueOfVariable(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "予期せぬ処理(variableが存在しない)");
  Value *value = nullptr;
  switch (variable->storage_class) {
  case sc_auto:
  case sc_register:
    value = localValueOf(variable);
    break;
  case sc_extern:
  case sc_static:
  case sc_unspecified:
    value = globalValueOf(variable);
    break;
  default:
    CONV_FAIL("予期せぬ記憶領域");
  }
  CONV_CHECK(value != nullptr, "valueがnull");
  return value;
}

Value *ObjectManage::localValueOf(a_variable *variable) {
  return localVariables.lookup(variable);
}

Value *ObjectManage::globalValueOf(a_variable *variable) {
  Value *value = globalVariables.lookup(variable);
  return value != nullptr ? value : globalForVariable(variable);
}

GlobalVariable *ObjectManage::globalForVariable(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "変数ノードポインタがnull");
  const char *name = variable->source_corresp.name;
  if (name != nullptr) {
    // Names with these prefixes are not entered in globalVariables here; sectionOperatorGlobals
    // caches them by name, so globalValueOf comes through this test on repeated use too.
    if (std::strncmp(name, "#top", 4) == 0)
      return sectionOperatorGlobal(variable, "top");
    if (std::strncmp(name, "#end", 4) == 0)
      return sectionOperatorGlobal(variable, "end");
    if (std::strncmp(name, "#size", 5) == 0)
      return sectionOperatorGlobal(variable, "size");
  }
  return createGlobalVariable(variable);
}

GlobalVariable *ObjectManage::sectionOperatorGlobal(a_variable *variable, const std::string &op) {
  CONV_CHECK(variable != nullptr, "変数ノードポインタがnull");
  CONV_CHECK(!op.empty(), "演算子がない");
  std::string variable_name = variable->source_corresp.name;
  // Keyed by the full name, so separate variables with one name share a global, and the first of
  // them fixes its address space.
  auto found = sectionOperatorGlobals.find(variable_name);
  if (found != sectionOperatorGlobals.end())
    return found->second;
  // Skips the '#' and the operator: for "#topP", 1 + 3 characters go, "P" remains, and the global
  // is named ".info_section_address_operator.top.P".
  std::string section = variable_name.substr(1 + op.size());
  std::string name = ".info_section_address_operator." + op + "." + section;
  unsigned address_space = 0;
  if (target_family == tf_zm16)
    address_space = KdxUtil::isNearAccess(variable->type) ? 0 : 1;
  GlobalVariable *global = theLLVMUtil().newGlobalVariable(
      Type::getInt32Ty(theModule()->getContext()), false, false, nullptr, name, address_space);
  sectionOperatorGlobals[variable_name] = global;
  return global;
}

GlobalVariable *ObjectManage::createGlobalVariable(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "変数ノードポインタがnull");
  LLVMContext &context = theModule()->getContext();
  LLVMUtil &util = theLLVMUtil();
  ConvertType converter;
  Type *type;
  a_type *plain = KdxUtil::skipTypeRefs(variable->type);
  // An incomplete type has no layout to convert, so after a warning the object is declared as a
  // single i8; arrays are excepted and go through the converter.
  if (plain->incomplete && plain->kind != tk_array) {
    ConvertCommonFunc::warning(70, variable->source_corresp.decl_position.seq, nullptr);
    type = Type::getInt8Ty(context);
  } else {
    type = converter.convert(variable->type);
  }
  // LLVM may fold loads from a constant global and treats stores to it as undefined, so a volatile
  // object or one that needs writable storage must not be marked constant.
  bool is_constant = KdxUtil::isConstNotVolatile(variable->type) &&
                     variable->init_kind != initk_zero && !KdxUtil::needsWritableStorage(variable);
  bool internal = ConvertLinkageTypes::isInternal(variable);
  std::string name = KdxDataAnalysisUtil::variableIRName(variable);
  unsigned address_space = 0;
  if (target_family == tf_zm16)
    address_space = KdxUtil::isNearAccess(variable->type) ? 0 : 1;
  GlobalVariable *global = util.newGlobalVariable(type, is_constant, internal, nullptr, name, address_space);
  // Each unit that uses it defines it; the link keeps one.
  if (variable->moved_to_file_scope)
    global->setLinkage(GlobalValue::LinkOnceAnyLinkage);
  global->setSection(FrontSectionInfo::variableSection(variable));
  if (inlining_library && plain->kind == tk_array) {
    CONV_CHECK(target_family == tf_qk500, "inlining_libraryはQK500専用");
    global->setAlignment(Align(4));
  } else {
    unsigned alignment = variable->pragma_kind == 45 ? 1 : plain->alignment;
    global->setAlignment(MaybeAlign(alignment));
  }
  // Entered before the initializer is converted, so that looking up this variable meanwhile, as
  // for void *p = &p, finds this global rather than creating a second.
  globalVariables.add(variable, global);

  // An extern declaration gets no initializer; one that carries a constant initialiser
  // ("extern int x = 1;", or a declaration completed by a later definition) is a definition.
  if (variable->storage_class != sc_extern || variable->init_kind == initk_constant) {
    ConvertInit init;
    Constant *initializer = init.convertInitializer(variable);
    if (initializer != nullptr) {
      if (LLVMUtil::isValueType(initializer->getType()) && LLVMUtil::isValueType(type))
        initializer = cast<Constant>(util.castValue(nullptr, initializer,
                                                    KdxUtil::isSignedIntegerType(variable->type),
                                                    type, KdxUtil::isSignedIntegerType(variable->type), true));
      if (initializer->getType() != type) {
        global = util.replaceGlobal(global, initializer);
        globalVariables.set(variable, global);
      } else {
        global->setInitializer(initializer);
      }
    }
  }
  PragmaInfo::createVariablePragmas(variable, global);
  // Being listed in llvm.used keeps the object from being dropped even if nothing refers to it.
  if (name == "__link")
    usedList.push_back(ConstantExpr::getBitCast(global, Type::getInt8PtrTy(context)));
  DebugInfoData *debug = theDebugInfo();
  if (debug != nullptr && debug->fullDebug())
    debug->describeGlobalVariable(global, variable);
  return global;
}

void ObjectManage::completeLocalStatic(a_local_static_init *local) {
  CONV_CHECK(local != nullptr, "localがNULL");
  a_variable *variable = local->variable;
  auto *global = dyn_cast_or_null<GlobalVariable>(globalVariables.lookup(variable));
  if (global == nullptr) {
    // A static that nothing refers to and that has no global yet is left out altogether; a
    // referenced one is created now.
    if (!variable->source_corresp.referenced)
      return;
    global = globalForVariable(variable);
    global = dyn_cast_or_null<GlobalVariable>(globalVariables.lookup(variable));
  }
  Constant *initializer = nullptr;
  if (local->kind == initk_constant) {
    ConvertConstant converter;
    a_constant *constant = local->initializer.constant;
    bool little = FrontSectionInfo::isLittleEndianSection(variable);
    if (constant->kind == ck_string || constant->kind == ck_aggregate) {
      // convertVariableInitializer takes the value from a variable, so a local copy carries the
      // constant and the original node stays unchanged.
      a_variable copy = *variable;
      copy.init_kind = initk_constant;
      copy.initializer.constant = constant;
      initializer = converter.convertVariableInitializer(nullptr, &copy, true);
    } else {
      initializer = dyn_cast_or_null<Constant>(converter.convertConstant(nullptr, constant, true, little));
      if (initializer != nullptr && initializer->getType() != global->getValueType() &&
          LLVMUtil::isValueType(initializer->getType()) && LLVMUtil::isValueType(global->getValueType()))
        initializer = cast<Constant>(theLLVMUtil().castValue(
            nullptr, initializer, KdxUtil::isSignedIntegerType(constant->type), global->getValueType(),
            KdxUtil::isSignedIntegerType(variable->type), true));
    }
    CONV_CHECK(initializer != nullptr, "定数情報が取得できない");
  } else if (local->kind == initk_dynamic && local->initializer.dynamic != nullptr &&
             local->initializer.dynamic->kind == dik_none) {
    // The dik_none kind gives no value to convert, so the object is zero filled; a null value
    // exists for scalars and aggregates alike.
    initializer = Constant::getNullValue(global->getValueType());
  } else {
    CONV_FAIL("予期せぬ local->init_kind");
  }
  // replaceGlobal can hand back a different global, so the map must be updated or later lookups
  // would return the former one.
  global = theLLVMUtil().replaceGlobal(global, initializer);
  globalVariables.set(variable, global);
}

void ObjectManage::emitUsedList() {
  if (usedList.empty())
    return;
  LLVMContext &context = theModule()->getContext();
  // The array is sized from the list as it stands, so entries pushed afterwards do not reach it.
  ArrayType *type = ArrayType::get(Type::getInt8PtrTy(context), usedList.size());
  Constant *initializer = ConstantArray::get(type, usedList);
  // LLVM recognises the name llvm.used: appending linkage joins the arrays of linked modules, and
  // the llvm.metadata section keeps the array itself out of the object file. The module owns the
  // global once it is constructed.
  GlobalVariable *global = new GlobalVariable(*theModule()->getModule(), type, false,
                                              GlobalValue::AppendingLinkage, initializer, "llvm.used");
  global->setSection("llvm.metadata");
}

void ObjectManage::releaseStructTypeInfos() {
  for (auto &entry : structTypeInfos.entries()) {
    delete entry.second;
    // The map's destructor deletes whatever is still held; a null is harmless there, while the old
    // pointer would be deleted twice. Lookups read the null as absent.
    entry.second = nullptr;
  }
}

void ObjectManage::releaseStructMemberTypeInfos() {
  for (auto &entry : memberTypeInfos.entries()) {
    delete entry.second;
    entry.second = nullptr;
  }
}

} // namespace llvm
