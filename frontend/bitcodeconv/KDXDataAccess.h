// The walk over the lowered IL of one translation unit: module set-up, the file-scope
// globals, then every routine scope (signature, frame, body through the statement
// conversion, finish), the local statics, and the writing of the bitcode.
#pragma once

#include <memory>

#include <map>
#include <utility>
#include <vector>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConversionInfo.h"
#include "bitcodeconv/ObjectManage.h"
#include "il.h"
#include "mem.h"

namespace llvm {
class SoftwareTrace;
class IntrinsicWithLabelInserter;

class LexicalBlockManage;

class KDXDataAccess {
public:
  KDXDataAccess();
  virtual ~KDXDataAccess();
  void initialize(LexicalBlockManage *blocks);
  void setUpModule();
  void convertRoutines();
  void writeBitcode(const char *file_name);
  void finish();
  void registerStaticVariables(a_variable *first);
  Type *convertType(a_type *type);
  BitcodeControlData &module() { return module_; }

private:
  void convertRoutinePrologue(an_il_scope *scope);
  void convertSignature(an_il_scope *scope, FunctionConversionInfo *info);
  void collectVariables(a_variable *first, std::vector<VariableConversionInfo> *target);
  void collectLocals(an_il_scope *scope, std::vector<VariableConversionInfo> *list);
  void prescanStatement(a_statement *statement, std::vector<VariableConversionInfo> *list);
  void prescanBlock(a_statement *statement, std::vector<VariableConversionInfo> *list);
  void openScopeLocals(an_il_scope *scope, std::vector<VariableConversionInfo> *list);
  void closeScopeLocals(an_il_scope *scope);
  std::vector<a_variable *> *findFreeArray(Type *type, a_variable *variable);
  void releaseArray(a_variable *variable);
  void convertBody(an_il_scope *scope);
  bool routineRegionsReleasable() const;
  void releaseRoutineRegion(a_region_number region, size_t first);

  an_il_header *header_;
  BitcodeControlData module_;
  LexicalBlockManage *blocks_ = nullptr;
  std::unique_ptr<SoftwareTrace> trace_; // with the tag file (QK500)
  std::unique_ptr<IntrinsicWithLabelInserter> labels_; // with the label file
  void markRoutineEntry(a_routine *routine);
  ObjectManage maps_;
  std::vector<an_il_scope *> blockScopes_;
  bool reuseArrays_ = false;
  std::map<std::pair<Type *, bool>, std::vector<a_variable *>> freeArrays_;
};

} // namespace llvm
