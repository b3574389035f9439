// Queries of the code generator on the pragma globals of a function, a global variable or
// the module: presence by kind and the fields of the kinds' data records.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace llvm {
class DataLayout;
class Function;
class GlobalValue;
class GlobalVariable;
class Module;

class PragmaDirectiveBase {
public:
  virtual ~PragmaDirectiveBase() = default;

  static bool findSymbolPragma(const GlobalValue *value, const std::string &kind, GlobalVariable *&data);
  static bool findSymbolPragmas(const GlobalValue *value, const std::string &kind, std::vector<GlobalVariable *> &data);
  static bool findModulePragmas(Module *module, const std::string &kind, std::vector<GlobalVariable *> &data);

  static bool hasInterrupt(const GlobalValue *value);
  static bool hasInterruptBrk(const GlobalValue *value);
  static bool hasRtosInterrupt(const GlobalValue *value);
  static bool hasRtosTask(const GlobalValue *value);
  static bool hasAlmHandler(const GlobalValue *value);
  static bool hasCycHandler(const GlobalValue *value);
  static bool hasTask(const GlobalValue *value);
  static bool hasTaskException(const GlobalValue *value);
  static bool hasEntry(const GlobalValue *value);
  static bool hasCallt(const GlobalValue *value);
  static bool hasInlineAsm(const GlobalValue *value);
  static bool getInterrupt(const GlobalValue *value, GlobalVariable *&data);
  static bool getStackProtector(const GlobalValue *value, GlobalVariable *&data);

  static std::string getSectionName(const GlobalValue *value);
  // Every further record of the object naming another address is catalogue error 40400
  // ("address"); when the catalogue lets the run go on, the first address is the answer.
  static bool getAddress(const GlobalValue *value, uint32_t &address);
  static bool hasAddress(const GlobalValue *value);
  static uint32_t getAbsoluteAddress(const GlobalVariable *data);
  static bool getCFIFunctionList(Module *module, std::set<Function *> &functions);
  static bool getInlineAsmFile(const GlobalValue *value, std::string &path, uint32_t &offset);
  static bool getInlineAsmClobbers(const GlobalValue *value, uint64_t &general, uint32_t &special);
  static bool getInlineAsmUniform(const GlobalValue *value, uint32_t &uniformNum, std::vector<uint32_t> &values);
};

// The message catalogue the reader reports its diagnostics through (number, first fill-in);
// the catalogue installs itself where it is linked. Without one a report is a
// PragmaFormatError holding the message text.
using PragmaMessageReport = void (*)(int32_t number, const std::string &argument);
void setPragmaMessageReport(PragmaMessageReport report);

struct StackProtectorDirective {
  uint32_t GuardValue = 0;
  bool Selective = false;
  bool Reserved = false;
  Function *FailFunction = nullptr;

  StackProtectorDirective() = default;
  explicit StackProtectorDirective(const GlobalVariable *data);
};

// The code generator's decision for one function: set when the function has a
// stack_protector record that is not selective, or a selective one and an entry-block
// allocation larger than 8 bytes. `hasStackProtector` must be clear on entry.
void setStackProtectorFromPragma(const Function &function, const DataLayout &layout, bool &hasStackProtector);

} // namespace llvm
