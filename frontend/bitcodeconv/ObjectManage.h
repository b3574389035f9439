// The converter-wide maps from IL entities to IR objects, and the creation of the globals of
// variables (section-operator globals, llvm.used, local statics).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bitcodeconv/ObjectDataHashMap.h"

struct a_variable;
struct a_type;
struct a_field;
struct a_routine;
struct a_constant;
struct a_label;
struct an_expr_node;
struct a_local_static_init;

namespace llvm {

class Value;
class Type;
class Constant;
class GlobalVariable;
class BasicBlock;
struct StructTypeInfo;
struct StructMemberTypeInfo;

class ObjectManage {
public:
  virtual ~ObjectManage() = default;

  Value *valueOfVariable(a_variable *variable);
  Value *localValueOf(a_variable *variable);
  Value *globalValueOf(a_variable *variable);
  GlobalVariable *globalForVariable(a_variable *variable);
  GlobalVariable *createGlobalVariable(a_variable *variable);
  GlobalVariable *sectionOperatorGlobal(a_variable *variable, const std::string &op);
  void completeLocalStatic(a_local_static_init *local);
  void emitUsedList();
  void releaseStructTypeInfos();
  void releaseStructMemberTypeInfos();

  // The maps (converter-wide; the per-routine ones are cleared by the routine walk).
  static ObjectDataHashMap<a_variable *, Value *> globalVariables;
  static ObjectDataHashMap<a_variable *, Value *> localVariables;
  static ObjectDataVector<a_type *, Value *> returnSlots;
  static ObjectDataHashMap<an_expr_node *, Value *> expressions;
  static ObjectDataHashMap<a_label *, BasicBlock *> labels;
  static ObjectDataHashMap<a_type *, Type *> types;
  static OwnedObjectDataHashMap<a_type *, StructTypeInfo> structTypeInfos;
  static OwnedObjectDataHashMap<a_field *, StructMemberTypeInfo> memberTypeInfos;
  static ObjectDataHashMap<a_routine *, std::string> routineNames;
  static ObjectDataHashMap<a_variable *, std::string> variableNames;
  static ObjectDataHashMap<a_constant *, GlobalVariable *> stringGlobals;
  // The string constants entered in stringGlobals while the current routine is converted.
  static std::vector<a_constant *> routineStringKeys;
  static ObjectDataHashMap<a_routine *, Constant *> routineConstants;
  static ObjectDataHashMap<Value *, Value *> farPointerPages;
  static std::map<std::string, GlobalVariable *> sectionOperatorGlobals;
  static std::vector<Constant *> usedList;

  // Empties every map (a new conversion; used by tests that convert more than once).
  static void resetAll();
};

// The type map's registration of a converted type. LLVM 14 has no abstract types: a struct
// is created named and its body set afterwards, so registration is a plain set.
class ResolveAbstractType {
public:
  virtual ~ResolveAbstractType() = default;
  static void registerType(a_type *type, Type *ir_type);
};

} // namespace llvm
