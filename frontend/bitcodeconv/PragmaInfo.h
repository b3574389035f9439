// Which pragma records the converter writes and when: module records at set-up and after
// the walk, function records for defined and for referenced routines, variable records;
// and the per-routine conversion flags the pragmas set.
#pragma once

#include <string>

#include "il.h"

namespace llvm {
class Constant;
class Function;
class GlobalVariable;

class PragmaInfo {
public:
  virtual ~PragmaInfo() = default;
  static void createModulePragmas();
  static void setRoutineConversionFlags(a_routine *routine);
  static void createFamilyRoutinePragma(a_routine *routine, Function *function);
  static void createDefinitionPragmas(a_routine *routine, an_il_scope *scope, Function *function);
  static void createReferencePragmas(a_routine *routine, Function *function);
  static void createVariablePragmas(a_variable *variable, GlobalVariable *global);
  static void createControlFlowIntegrityList();
  // Keyword and data global of the first pragma slot; `data` must be null on entry.
  static std::string getDefinitionKeyword(a_routine *routine, an_il_scope *scope, GlobalVariable *&data);
  static std::string getReferenceKeyword(a_routine *routine, GlobalVariable *&data);
  static bool isCalltRecorded(a_routine *routine);
  static GlobalVariable *createPragmaGlobal(Constant *record, const std::string &name);
  static GlobalVariable *createFunctionRecord(const std::string &keyword, Function *function, GlobalVariable *data);
  // A new translation unit: the registries start empty.
  static void reset();
};

} // namespace llvm
