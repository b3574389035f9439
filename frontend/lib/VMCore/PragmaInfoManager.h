// The reader side of the pragma globals (section "halcy.pragma"): the manager indexes a
// module's module, function and variable records, detaches the records' targets so that
// functions and variables can be deleted or replaced, answers which pragmas an object or
// the module has, and puts the targets back.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <llvm/IR/ValueHandle.h>

namespace llvm {
class Constant;
class GlobalValue;
class GlobalVariable;
class Module;
class StructType;
class Value;

// A violated expectation of the pragma format; the text names it, `source` the component.
class PragmaFormatError : public std::runtime_error {
public:
  PragmaFormatError(const std::string &text, const char *source) : std::runtime_error(text), source(source) {}
  const char *source;
};

class PragmaInfoManager;

class ObjectCallbackVH : public CallbackVH {
public:
  ObjectCallbackVH(Value *object, PragmaInfoManager *manager);
  void deleted() override;
  void allUsesReplacedWith(Value *replacement) override;

private:
  PragmaInfoManager *manager_;
};

using ValuePragmaList = std::vector<GlobalVariable *>;

// A view of one pragma global for one step.
class PragmaBase {
public:
  explicit PragmaBase(GlobalVariable *global) : global_(global) {}
  virtual ~PragmaBase() = default;
  GlobalVariable *getGlobal() const { return global_; }
  std::string getKind() const;
  bool matchesKind(const std::string &kind) const;
  bool isSet() const;
  // The data global, or null.
  virtual GlobalVariable *decode() const;

protected:
  const Constant *record(unsigned minimumFields) const;
  GlobalVariable *dataAt(unsigned index, unsigned minimumFields) const;
  GlobalVariable *global_;
};

class PragmaModule : public PragmaBase {
public:
  using PragmaBase::PragmaBase;
};

class PragmaSymbol : public PragmaBase {
public:
  using PragmaBase::PragmaBase;
  GlobalVariable *decode() const override;
  GlobalValue *getTarget() const;
  GlobalValue *detachTarget();
  void attachTarget(Value *object);
};

class PragmaInfoManager {
public:
  explicit PragmaInfoManager(Module *module) : module_(module) {}
  bool load(Module *module);
  void findRecordTypes();
  bool collectPragmaGlobals(Module *module);
  void addSymbolPragma(GlobalVariable *global);
  void detachTargets();
  bool restoreTargets();
  bool isModulePragma(const GlobalVariable *global) const;
  bool isFunctionPragma(const GlobalVariable *global) const;
  bool isVariablePragma(const GlobalVariable *global) const;
  const ValuePragmaList *findPragmaList(const Value *object) const;
  bool getSymbolPragma(const Value *object, const std::string &kind, GlobalVariable *&data) const;
  bool getSymbolPragmas(const Value *object, const std::string &kind, std::vector<GlobalVariable *> &data) const;
  bool getModulePragmas(const std::string &kind, std::vector<GlobalVariable *> &data) const;
  void replaceObject(Value *oldObject, Value *newObject);
  void forget(Value *object);

private:
  struct Entry {
    std::unique_ptr<ObjectCallbackVH> handle;
    ValuePragmaList list;
  };
  Module *module_;
  std::vector<GlobalVariable *> modulePragmas_;
  std::map<const Value *, Entry> objects_;
  StructType *moduleType_ = nullptr;
  StructType *functionType_ = nullptr;
  StructType *variableType_ = nullptr;
};

// The module's manager, created empty on the first request (one per module).
PragmaInfoManager *getPragmaInfoManager(Module *module);
// Drops the module's manager (before the module is destroyed).
void releasePragmaInfoManager(Module *module);
// Text of a kind or path field: the characters of a constant character array, reached
// directly or through an element address with a zero first index; empty otherwise. Ends at
// the first zero byte.
std::string pragmaTextOf(const Constant *field);

} // namespace llvm
