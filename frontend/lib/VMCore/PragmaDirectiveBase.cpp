// Reading the data records of the pragma kinds.
#include "lib/VMCore/PragmaDirectiveBase.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DataLayout.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>

#include "lib/VMCore/PragmaInfoManager.h"

namespace llvm {

namespace {

// Default origin attached to the format errors thrown from here.
const char *const kSource = "lib/VMCore/PragmaDirectiveBase";

// Throws, so code after a failed check can use the checked value without a further test.
[[noreturn]] void fail(const char *text, const char *source = kSource) { throw PragmaFormatError(text, source); }

// The manager belongs to the module that holds the value. The const_cast is needed because its
// lookup takes a non-const module.
PragmaInfoManager *managerOf(const GlobalValue *value) {
  PragmaInfoManager *manager = getPragmaInfoManager(const_cast<Module *>(value->getParent()));
  if (manager == nullptr)
    fail("PragmaInfoManager is null");
  return manager;
}

// Answers presence alone; the record found is dropped without being examined, so a malformed one
// still counts as present.
bool has(const GlobalValue *value, const char *kind) {
  GlobalVariable *data = nullptr;
  return PragmaDirectiveBase::findSymbolPragma(value, kind, data);
}

// Null covers a missing global, a missing initializer and one of another form. LLVM represents an
// all-zero struct as ConstantAggregateZero, not ConstantStruct, so such a record also gives null
// and callers that accept it must test for it themselves.
const ConstantStruct *structOf(const GlobalVariable *data) {
  return data != nullptr && data->hasInitializer() ? dyn_cast<ConstantStruct>(data->getInitializer()) : nullptr;
}

// Null when the field is not an integer constant. The caller must have checked the operand count
// first, as the index is not tested here.
const ConstantInt *integerField(const ConstantStruct *record, unsigned index) {
  return dyn_cast<ConstantInt>(record->getOperand(index));
}

// Process-wide hook, null until setPragmaMessageReport installs one.
PragmaMessageReport messageReport = nullptr;

// Can return when a hook is installed, so callers need a sensible result to go on with. Without a
// hook it throws.
void reportMessage(int32_t number, const std::string &argument) {
  if (messageReport != nullptr) {
    messageReport(number, argument);
    return;
  }
  // 40400 is the reader's one diagnostic.
  fail(("Different parameters are set for the same #pramga \"" + argument + "\".").c_str());
}

} // namespace

// Passing null brings back the throwing behaviour.
void setPragmaMessageReport(PragmaMessageReport report) { messageReport = report; }

bool PragmaDirectiveBase::findSymbolPragma(const GlobalValue *value, const std::string &kind, GlobalVariable *&data) {
  return managerOf(value)->getSymbolPragma(value, kind, data);
}

bool PragmaDirectiveBase::findSymbolPragmas(const GlobalValue *value, const std::string &kind,
                                            std::vector<GlobalVariable *> &data) {
  return managerOf(value)->getSymbolPragmas(value, kind, data);
}

bool PragmaDirectiveBase::findModulePragmas(Module *module, const std::string &kind, std::vector<GlobalVariable *> &data) {
  // Starts from a module and not a value, so managerOf cannot be used and the null check is
  // repeated.
  PragmaInfoManager *manager = getPragmaInfoManager(module);
  if (manager == nullptr)
    fail("PragmaInfoManager is null");
  return manager->getModulePragmas(kind, data);
}

bool PragmaDirectiveBase::hasInterrupt(const GlobalValue *v) { return has(v, "interrupt"); }
bool PragmaDirectiveBase::hasInterruptBrk(const GlobalValue *v) { return has(v, "interrupt_brk"); }
bool PragmaDirectiveBase::hasRtosInterrupt(const GlobalValue *v) { return has(v, "rtos_interrupt"); }
bool PragmaDirectiveBase::hasRtosTask(const GlobalValue *v) { return has(v, "rtos_task"); }
bool PragmaDirectiveBase::hasAlmHandler(const GlobalValue *v) { return has(v, "almhandler"); }
bool PragmaDirectiveBase::hasCycHandler(const GlobalValue *v) { return has(v, "cychandler"); }
bool PragmaDirectiveBase::hasTask(const GlobalValue *v) { return has(v, "task"); }
bool PragmaDirectiveBase::hasTaskException(const GlobalValue *v) { return has(v, "taskexception"); }
bool PragmaDirectiveBase::hasEntry(const GlobalValue *v) { return has(v, "entry"); }
bool PragmaDirectiveBase::hasCallt(const GlobalValue *v) { return has(v, "callt"); }
bool PragmaDirectiveBase::hasInlineAsm(const GlobalValue *v) { return has(v, "inline_asm"); }

bool PragmaDirectiveBase::getInterrupt(const GlobalValue *value, GlobalVariable *&data) {
  return findSymbolPragma(value, "interrupt", data);
}

bool PragmaDirectiveBase::getStackProtector(const GlobalValue *value, GlobalVariable *&data) {
  return findSymbolPragma(value, "stack_protector", data);
}

// An empty result means the value has no section record. A record that exists but is not a struct
// with exactly one string is an error, not an empty name.
std::string PragmaDirectiveBase::getSectionName(const GlobalValue *value) {
  GlobalVariable *data = nullptr;
  if (!findSymbolPragma(value, "section", data) || data == nullptr)
    return std::string();
  const ConstantStruct *record = structOf(data);
  if (record == nullptr)
    fail("#pragma sectionの情報が不正");
  if (record->getNumOperands() != 1)
    fail("1つのはず");
  auto *text = dyn_cast<ConstantDataArray>(record->getOperand(0));
  if (text == nullptr || !text->isString())
    fail("#pragma sectionの情報が不正");
  // The whole array is taken, so a terminating NUL stored in it would be part of the result.
  return text->getAsString().str();
}

// Reads the first field of an address record, cut to 32 bits. Further fields are allowed and
// ignored.
uint32_t PragmaDirectiveBase::getAbsoluteAddress(const GlobalVariable *data) {
  const Constant *init = data != nullptr && data->hasInitializer() ? data->getInitializer() : nullptr;
  if (auto *record = dyn_cast_or_null<ConstantStruct>(init)) {
    if (record->getNumOperands() < 1)
      fail("Operand is few!");
    const ConstantInt *address = integerField(record, 0);
    if (address == nullptr)
      fail("Cannot get absolute address.");
    return static_cast<uint32_t>(address->getZExtValue());
  }
  // A record whose fields are all zero arrives in this form instead of as a struct, and it means
  // address 0, not a missing address.
  if (init != nullptr && isa<ConstantAggregateZero>(init))
    return 0;
  fail("unknown Initializer");
}

// Returns false and leaves the address alone when there is no record.
bool PragmaDirectiveBase::getAddress(const GlobalValue *value, uint32_t &address) {
  std::vector<GlobalVariable *> data;
  if (!findSymbolPragmas(value, "address", data))
    return false;
  if (data.empty())
    fail("pragma directives empty");
  address = getAbsoluteAddress(data[0]);
  // Each record is compared with the first, not with its neighbour. Addresses 0x1000, 0x1000,
  // 0x2000 cause one report, for the third, and the answer stays 0x1000.
  for (size_t i = 1; i < data.size(); ++i)
    if (getAbsoluteAddress(data[i]) != address)
      reportMessage(40400, "address");
  return true;
}

// Decodes the records to find out, so conflicting or malformed ones are reported or thrown from
// here as well.
bool PragmaDirectiveBase::hasAddress(const GlobalValue *value) {
  uint32_t address = 0;
  return getAddress(value, address);
}

// Merges the functions of all list records into the caller's set, keeping what it already holds; a
// function listed twice appears once. Returns true when records exist, even if they name no
// function.
bool PragmaDirectiveBase::getCFIFunctionList(Module *module, std::set<Function *> &functions) {
  std::vector<GlobalVariable *> data;
  if (!findModulePragmas(module, "CFI_function_list", data))
    return false;
  for (GlobalVariable *global : data) {
    const Constant *init = global->getInitializer();
    // A record holding nothing but null pointers collapses to a zero aggregate and contributes
    // nothing.
    if (isa<ConstantAggregateZero>(init))
      continue;
    auto *record = dyn_cast<ConstantStruct>(init);
    if (record == nullptr || record->getNumOperands() != 1)
      fail("unknown Initializer");
    auto *list = dyn_cast<ConstantArray>(record->getOperand(0));
    if (list == nullptr) {
      // The same collapse can happen to the array alone when the struct around it is kept.
      if (isa<ConstantAggregateZero>(record->getOperand(0)))
        continue;
      fail("unknown Initializer");
    }
    for (const Use &element : list->operands()) {
      // Null entries are skipped; each remaining one must be a bitcast of a function, and a bare
      // function or another expression is refused.
      if (isa<ConstantPointerNull>(element.get()))
        continue;
      auto *bitcast = dyn_cast<ConstantExpr>(element.get());
      if (bitcast == nullptr || bitcast->getOpcode() != Instruction::BitCast || !isa<Function>(bitcast->getOperand(0)))
        fail("unknown Initializer");
      functions.insert(cast<Function>(bitcast->getOperand(0)));
    }
  }
  return true;
}

// Uses the first two fields of the inline_asm record and accepts longer ones, whereas the clobber
// and uniform queries insist on nine. Without a record it returns false and leaves both outputs
// untouched.
bool PragmaDirectiveBase::getInlineAsmFile(const GlobalValue *value, std::string &path, uint32_t &offset) {
  GlobalVariable *data = nullptr;
  if (!findSymbolPragma(value, "inline_asm", data))
    return false;
  const ConstantStruct *record = structOf(data);
  if (record == nullptr)
    fail("Initializer is null!");
  if (record->getNumOperands() < 2)
    fail("Operand is few!");
  path = pragmaTextOf(record->getOperand(0));
  // An empty path is treated as an unreadable field.
  if (path.empty())
    fail("Cannot get asl file path.");
  const ConstantInt *at = integerField(record, 1);
  if (at == nullptr)
    fail("Cannot get offset value.");
  offset = static_cast<uint32_t>(at->getZExtValue());
  return true;
}

namespace {
// Null means there is no inline_asm record. Otherwise the result has exactly nine operands, which
// is what lets the callers use indexes up to 8 unchecked.
const ConstantStruct *gkpInlineAsm(const GlobalValue *value) {
  GlobalVariable *data = nullptr;
  if (!PragmaDirectiveBase::findSymbolPragma(value, "inline_asm", data))
    return nullptr;
  const ConstantStruct *record = structOf(data);
  if (record == nullptr)
    fail("#pragma inline_asmの情報が不正");
  if (record->getNumOperands() != 9)
    fail("9つのはず");
  return record;
}

// The caller supplies the error text, so the message can name the field that was wrong.
uint64_t requiredInteger(const ConstantStruct *record, unsigned index, const char *text) {
  const ConstantInt *field = integerField(record, index);
  if (field == nullptr)
    fail(text);
  return field->getZExtValue();
}
} // namespace

// Field 2 tells whether clobbers are present; when it is 0 the function returns false without
// reading the masks. Field 3 keeps its 64 bits, field 4 is cut to 32.
bool PragmaDirectiveBase::getInlineAsmClobbers(const GlobalValue *value, uint64_t &general, uint32_t &special) {
  const ConstantStruct *record = gkpInlineAsm(value);
  if (record == nullptr || requiredInteger(record, 2, "#pragma inline_asmの情報が不正") == 0)
    return false;
  general = requiredInteger(record, 3, "#pragma inline_asm(汎用レジスタのclobbers)の情報が不正");
  special = static_cast<uint32_t>(requiredInteger(record, 4, "#pragma inline_asm(特殊レジスタのclobbers)の情報が不正"));
  return true;
}

// Field 5 says whether there is uniform data, field 6 holds the number, field 7 says whether a
// value list follows and field 8 is that list. True with empty values therefore means a number
// without a list.
bool PragmaDirectiveBase::getInlineAsmUniform(const GlobalValue *value, uint32_t &uniformNum,
                                              std::vector<uint32_t> &values) {
  // Values are appended, so leftovers from an earlier query would mix with the new ones.
  if (!values.empty())
    fail("Not supposed.");
  const ConstantStruct *record = gkpInlineAsm(value);
  const char *bad = "#pragma inline_asmの情報が不正";
  if (record == nullptr || requiredInteger(record, 5, bad) == 0)
    return false;
  uniformNum = static_cast<uint32_t>(requiredInteger(record, 6, bad));
  if (requiredInteger(record, 7, bad) == 0)
    return true;
  const Constant *list = record->getOperand(8);
  // An all-zero list carries no separate elements in this form and is answered with a single 0.
  if (isa<ConstantAggregateZero>(list)) {
    values.push_back(0);
    return true;
  }
  // LLVM packs arrays of plain integers of common widths into this form, so a list such as 3, 5
  // normally arrives here. The element type is tested because getElementAsInteger is not valid for
  // floating-point data.
  auto *elements = dyn_cast<ConstantDataSequential>(list);
  if (elements != nullptr && elements->getElementType()->isIntegerTy()) {
    for (unsigned i = 0; i < elements->getNumElements(); ++i)
      values.push_back(static_cast<uint32_t>(elements->getElementAsInteger(i)));
    return true;
  }
  // Arrays that cannot be packed keep one operand per element, and each must be an integer
  // constant.
  auto *array = dyn_cast<ConstantArray>(list);
  if (array == nullptr)
    fail(bad);
  for (const Use &element : array->operands()) {
    auto *integer = dyn_cast<ConstantInt>(element.get());
    if (integer == nullptr)
      fail(bad);
    values.push_back(static_cast<uint32_t>(integer->getZExtValue()));
  }
  return true;
}

// Expects three integers and a bitcast of a function. Everything is checked before the first
// member is set. An all-zero record is refused, since structOf gives null for it.
StackProtectorDirective::StackProtectorDirective(const GlobalVariable *data) {
  const ConstantStruct *record = structOf(data);
  if (record == nullptr || record->getNumOperands() != 4)
    fail("Not supposed.");
  const ConstantInt *guard = integerField(record, 0);
  const ConstantInt *selective = integerField(record, 1);
  const ConstantInt *reserved = integerField(record, 2);
  auto *failFunction = dyn_cast<ConstantExpr>(record->getOperand(3));
  if (guard == nullptr || selective == nullptr || reserved == nullptr || failFunction == nullptr ||
      failFunction->getOpcode() != Instruction::BitCast || !isa<Function>(failFunction->getOperand(0)))
    fail("Invalid operand");
  GuardValue = static_cast<uint32_t>(guard->getZExtValue());
  // Any nonzero value counts as true.
  Selective = !selective->isZero();
  Reserved = !reserved->isZero();
  FailFunction = cast<Function>(failFunction->getOperand(0));
}

void setStackProtectorFromPragma(const Function &function, const DataLayout &layout, bool &hasStackProtector) {
  // The flag is only ever set here, never cleared, so a value left from before would hide the
  // decision. The error names the code generator as its origin because the flag belongs to the
  // caller.
  if (hasStackProtector)
    fail("HasStackProtector already set", "lib/CodeGen/MachineFunction");
  GlobalVariable *data = nullptr;
  if (!PragmaDirectiveBase::getStackProtector(&function, data) || data == nullptr)
    return;
  StackProtectorDirective directive(data);
  // A record that is not selective decides at once, without looking at the function's body.
  if (!directive.Selective) {
    hasStackProtector = true;
    return;
  }
  // A declaration has no entry block to scan, and getEntryBlock needs one.
  if (function.empty())
    return;
  // Scans the entry block until the first large enough slot. The size includes padding and must
  // exceed 8: an array of 8 bytes does not count, one of 9 does.
  for (const Instruction &instruction : function.getEntryBlock())
    if (auto *slot = dyn_cast<AllocaInst>(&instruction))
      if (layout.getTypeAllocSize(slot->getAllocatedType()) > 8) {
        hasStackProtector = true;
        return;
      }
}

} // namespace llvm
