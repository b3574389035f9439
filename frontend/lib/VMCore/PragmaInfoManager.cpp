// Indexing the pragma globals of a module.
#include "lib/VMCore/PragmaInfoManager.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/Module.h>
#include <llvm/IR/Operator.h>

namespace llvm {

namespace {

const char *const kSource = "lib/VMCore/PragmaInfoManager";

[[noreturn]] void fail(const char *text) { throw PragmaFormatError(text, kSource); }

std::map<const Module *, std::unique_ptr<PragmaInfoManager>> &managers() {
  static std::map<const Module *, std::unique_ptr<PragmaInfoManager>> all;
  return all;
}

const Value *stripOneStep(const Value *value) {
  if (auto *op = dyn_cast<Operator>(value))
    if (op->getOpcode() == Instruction::BitCast || op->getOpcode() == Instruction::GetElementPtr)
      return op->getOperand(0);
  return value;
}

} // namespace

std::string pragmaTextOf(const Constant *field) {
  const Constant *base = field;
  uint64_t offset = 0;
  if (auto *gep = dyn_cast<GEPOperator>(field)) {
    if (gep->getNumOperands() != 3)
      return std::string();
    auto *first = dyn_cast<ConstantInt>(gep->getOperand(1));
    auto *second = dyn_cast<ConstantInt>(gep->getOperand(2));
    if (first == nullptr || !first->isZero() || second == nullptr)
      return std::string();
    base = cast<Constant>(gep->getOperand(0));
    offset = second->getZExtValue();
  }
  auto *global = dyn_cast<GlobalVariable>(base);
  if (global == nullptr || !global->hasInitializer())
    return std::string();
  const Constant *init = global->getInitializer();
  std::string text;
  if (auto *data = dyn_cast<ConstantDataSequential>(init)) {
    if (!data->isString())
      return std::string();
    text = data->getAsString().str();
  } else if (!isa<ConstantAggregateZero>(init) || !init->getType()->isArrayTy()) {
    return std::string();
  }
  if (offset > text.size())
    return std::string();
  text = text.substr(offset);
  size_t zero = text.find('\0');
  return zero == std::string::npos ? text : text.substr(0, zero);
}

ObjectCallbackVH::ObjectCallbackVH(Value *object, PragmaInfoManager *manager) : CallbackVH(object), manager_(manager) {}

void ObjectCallbackVH::deleted() {
  Value *object = getValPtr();
  if (object == nullptr)
    fail("logical error");
  manager_->forget(object); // destroys this handle
}

void ObjectCallbackVH::allUsesReplacedWith(Value *replacement) {
  Value *object = getValPtr();
  if (object == nullptr || object == replacement)
    fail("logical error");
  manager_->replaceObject(object, replacement);
}

const Constant *PragmaBase::record(unsigned minimumFields) const {
  if (global_ == nullptr)
    fail("GV is null!");
  auto *init = global_->hasInitializer() ? dyn_cast<ConstantStruct>(global_->getInitializer()) : nullptr;
  if (init == nullptr)
    fail("Initializer is null!");
  if (init->getNumOperands() < minimumFields)
    fail("Operand is few!");
  return init;
}

std::string PragmaBase::getKind() const { return pragmaTextOf(record(2)->getAggregateElement(1u)); }

bool PragmaBase::matchesKind(const std::string &kind) const {
  std::string own = getKind();
  std::string wanted = kind.substr(0, kind.find('\0'));
  return !own.empty() && !wanted.empty() && own == wanted;
}

bool PragmaBase::isSet() const {
  const Constant *field = record(1)->getAggregateElement(0u);
  return !field->isNullValue();
}

GlobalVariable *PragmaBase::dataAt(unsigned index, unsigned minimumFields) const {
  const Value *data = stripOneStep(record(minimumFields)->getAggregateElement(index));
  return const_cast<GlobalVariable *>(dyn_cast<GlobalVariable>(data));
}

GlobalVariable *PragmaBase::decode() const { return dataAt(2, 3); }

GlobalVariable *PragmaSymbol::decode() const { return dataAt(3, 4); }

GlobalValue *PragmaSymbol::getTarget() const {
  auto *field = dyn_cast<ConstantExpr>(record(3)->getAggregateElement(2u));
  if (field == nullptr || field->getOpcode() != Instruction::BitCast)
    return nullptr;
  Value *target = field->getOperand(0);
  if (isa<Function>(target) || isa<GlobalVariable>(target))
    return cast<GlobalValue>(target);
  return nullptr;
}

namespace {
Constant *replaceRecordField(const Constant *record, Constant *value, unsigned index) {
  auto *type = cast<StructType>(record->getType());
  std::vector<Constant *> fields;
  for (unsigned i = 0; i < type->getNumElements(); ++i)
    fields.push_back(i == index ? value : record->getAggregateElement(i));
  return ConstantStruct::get(type, fields);
}
} // namespace

GlobalValue *PragmaSymbol::detachTarget() {
  const Constant *init = record(3);
  GlobalValue *target = getTarget();
  if (target == nullptr)
    return nullptr;
  auto *pointer = dyn_cast<PointerType>(init->getAggregateElement(2u)->getType());
  if (pointer == nullptr)
    fail("Invalid pointer type");
  global_->setInitializer(replaceRecordField(init, ConstantPointerNull::get(pointer), 2));
  target->removeDeadConstantUsers();
  return target;
}

void PragmaSymbol::attachTarget(Value *object) {
  const Constant *init = record(3);
  auto *value = dyn_cast<GlobalValue>(object);
  if (value == nullptr)
    fail("Invalid parameter");
  Constant *cast = ConstantExpr::getBitCast(value, init->getAggregateElement(2u)->getType());
  global_->setInitializer(replaceRecordField(init, cast, 2));
}

bool PragmaInfoManager::load(Module *module) {
  if (!modulePragmas_.empty() || !objects_.empty())
    return false;
  findRecordTypes();
  if (!collectPragmaGlobals(module))
    return false;
  detachTargets();
  return true;
}

void PragmaInfoManager::findRecordTypes() {
  LLVMContext &context = module_->getContext();
  moduleType_ = StructType::getTypeByName(context, "halcy.pragma.module.type");
  functionType_ = StructType::getTypeByName(context, "halcy.pragma.function.type");
  variableType_ = StructType::getTypeByName(context, "halcy.pragma.variable.type");
}

bool PragmaInfoManager::collectPragmaGlobals(Module *module) {
  bool any = false;
  for (GlobalVariable &global : module->globals()) {
    if (global.getSection() != "halcy.pragma")
      continue;
    if (isModulePragma(&global)) {
      modulePragmas_.push_back(&global);
      any = true;
    } else if (isFunctionPragma(&global) || isVariablePragma(&global)) {
      addSymbolPragma(&global);
      any = true;
    }
  }
  return any;
}

void PragmaInfoManager::addSymbolPragma(GlobalVariable *global) {
  if (!isFunctionPragma(global) && !isVariablePragma(global))
    fail("Invalid Parameter");
  GlobalValue *target = PragmaSymbol(global).getTarget();
  if (target == nullptr)
    return;
  Entry &entry = objects_[target];
  if (!entry.handle)
    entry.handle = std::make_unique<ObjectCallbackVH>(target, this);
  entry.list.push_back(global);
}

void PragmaInfoManager::detachTargets() {
  for (auto &[object, entry] : objects_)
    for (GlobalVariable *global : entry.list) {
      if (object == nullptr || global == nullptr)
        fail("failed create ValuePragmaList.");
      PragmaSymbol(global).detachTarget();
    }
}

bool PragmaInfoManager::restoreTargets() {
  if (objects_.empty()) {
    modulePragmas_.clear();
    return false;
  }
  for (auto &[object, entry] : objects_) {
    if (object == nullptr)
      fail("Invalid key");
    for (GlobalVariable *global : entry.list)
      PragmaSymbol(global).attachTarget(const_cast<Value *>(object));
  }
  objects_.clear();
  modulePragmas_.clear();
  return true;
}

namespace {
bool hasRecordType(const GlobalVariable *global, StructType *type) {
  if (global == nullptr)
    fail("G is null!");
  if (type == nullptr)
    return false;
  if (global->getType() == nullptr)
    fail("Invalid pointer type");
  return global->getValueType() == type;
}
} // namespace

bool PragmaInfoManager::isModulePragma(const GlobalVariable *global) const { return hasRecordType(global, moduleType_); }
bool PragmaInfoManager::isFunctionPragma(const GlobalVariable *global) const {
  return hasRecordType(global, functionType_);
}
bool PragmaInfoManager::isVariablePragma(const GlobalVariable *global) const {
  return hasRecordType(global, variableType_);
}

const ValuePragmaList *PragmaInfoManager::findPragmaList(const Value *object) const {
  auto it = objects_.find(object);
  return it == objects_.end() ? nullptr : &it->second.list;
}

bool PragmaInfoManager::getSymbolPragma(const Value *object, const std::string &kind, GlobalVariable *&data) const {
  const ValuePragmaList *list = findPragmaList(object);
  if (list == nullptr)
    return false;
  for (GlobalVariable *global : *list) {
    PragmaSymbol view(global);
    if (view.matchesKind(kind)) {
      data = view.decode();
      return true;
    }
  }
  return false;
}

bool PragmaInfoManager::getSymbolPragmas(const Value *object, const std::string &kind,
                                         std::vector<GlobalVariable *> &data) const {
  const ValuePragmaList *list = findPragmaList(object);
  if (list == nullptr)
    return false;
  bool any = false;
  for (GlobalVariable *global : *list) {
    PragmaSymbol view(global);
    if (!view.matchesKind(kind))
      continue;
    if (GlobalVariable *found = view.decode()) {
      data.push_back(found);
      any = true;
    }
  }
  return any;
}

bool PragmaInfoManager::getModulePragmas(const std::string &kind, std::vector<GlobalVariable *> &data) const {
  bool any = false;
  for (GlobalVariable *global : modulePragmas_) {
    PragmaModule view(global);
    if (!view.matchesKind(kind))
      continue;
    any = true;
    if (GlobalVariable *found = view.decode())
      data.push_back(found);
  }
  return any;
}

void PragmaInfoManager::replaceObject(Value *oldObject, Value *newObject) {
  bool functions = isa<Function>(oldObject) && isa<Function>(newObject);
  bool variables = isa<GlobalVariable>(oldObject) && isa<GlobalVariable>(newObject);
  if (!functions && !variables)
    fail("Invalid parameter");
  auto old = objects_.find(oldObject);
  if (old == objects_.end())
    return;
  if (objects_.count(newObject) != 0)
    fail("Why New Func has entry?");
  ValuePragmaList list = old->second.list;
  objects_.erase(old);
  Entry &entry = objects_[newObject];
  entry.handle = std::make_unique<ObjectCallbackVH>(newObject, this);
  entry.list = list;
}

void PragmaInfoManager::forget(Value *object) { objects_.erase(object); }

PragmaInfoManager *getPragmaInfoManager(Module *module) {
  std::unique_ptr<PragmaInfoManager> &manager = managers()[module];
  if (!manager)
    manager = std::make_unique<PragmaInfoManager>(module);
  return manager.get();
}

void releasePragmaInfoManager(Module *module) { managers().erase(module); }

} // namespace llvm
