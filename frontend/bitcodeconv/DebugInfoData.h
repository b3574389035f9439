// Debug information in the bitcode: stop points, function starts, region ends and declares
// (calls of the "llvm.dbg.*" routines of the version-6 debug format), the descriptors they
// name (constant globals in section "llvm.metadata"), and a symbol-id descriptor for every
// described function and variable, whose number is also patched into the front end's
// debug-information file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "il.h"

namespace llvm {

class BasicBlock;
class Constant;
class Function;
class GlobalVariable;
class LLVMContext;
class Module;
class StructType;
class Type;
class Value;

class DebugInfoData {
public:
  DebugInfoData();
  virtual ~DebugInfoData();

  // Whether the module gets debug information at all; sets the full-debug flag.
  bool isNeeded();
  bool fullDebug() const { return fullDebug_; }

  void setModule(Module *module);
  void setMainSourceFile(a_source_file *file) { mainFile_ = file; }
  void serializeCompileUnits();
  // The routine about to be converted.
  void setRoutine(a_routine *routine, a_source_position bodyEnd);

  void emitStopPoint(a_source_position position, BasicBlock *current);
  // The label-bound markers requested for the position's line, after its line marker.
  void insertLabels(a_source_position position, BasicBlock *block);
  void beginFunction(BasicBlock *entry);
  void endFunction(BasicBlock *current);
  void declareLocalVariable(Value *storage, a_variable *variable, BasicBlock *current);
  void describeGlobalVariable(GlobalVariable *global, a_variable *variable);

private:
  bool described(const a_source_correspondence &entity) const;
  Constant *compileUnitFor(a_source_file *file);
  Constant *compileUnitAt(a_source_position position, unsigned long *line);
  Constant *typeDescFor(a_type *type, Constant *unit);
  Constant *typeFields(a_type *type, Constant *unit, unsigned tag);
  Constant *anchor(const char *name, unsigned anchoredTag);
  Constant *text(const std::string &value);
  Constant *descriptor(const char *name, const char *typeName, std::vector<Constant *> fields,
                       GlobalVariable *into = nullptr);
  GlobalVariable *placeholder(const char *name);
  Constant *asDesc(Constant *global);
  Function *intrinsic(const char *name, std::vector<Type *> parameters);
  void db1SymbolId(Constant *symbol, unsigned long offset);
  std::string typeName(a_type *type);

  Module *module_ = nullptr;
  a_routine *routine_ = nullptr;
  a_source_position bodyEnd_{};
  bool fullDebug_ = false;
  a_source_file *mainFile_ = nullptr;
  Constant *lastUnit_ = nullptr;
  unsigned long lastLine_ = 0;
  std::map<a_source_file *, Constant *> units_;
  std::map<a_type *, Constant *> types_;
  std::map<std::string, Constant *> anchors_;
  std::vector<Constant *> contextStack_;
  Constant *currentSubprogram_ = nullptr;
};

// The conversion's debug information, or null when the module gets none.
DebugInfoData *theDebugInfo();
void setTheDebugInfo(DebugInfoData *debug);

class LexicalBlockManage;
// The lexical-block recorder of the running conversion, or null when it records nothing.
void setTheLexicalBlocks(LexicalBlockManage *blocks);
// The debug work around one statement of a routine body: its stop point and its
// lexical-block events.
void debugBeforeStatement(a_statement *statement, BasicBlock *current);
void debugAfterStatement(a_statement *statement);

} // namespace llvm
