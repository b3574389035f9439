#include "lib/Bitcode/Writer/IRAccess.h"

#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Metadata.h>
#include <llvm/IR/Module.h>
#include <llvm/IR/ValueSymbolTable.h>

#include <algorithm>
#include <new>

using namespace llvm;

namespace bitcode {

IRAccess::IRAccess(const Module &module, const ModuleSideTable &side)
    : module_(module), side_(side) {
  SmallVector<StringRef, 32> names;
  module.getContext().getMDKindNames(names);
  for (StringRef name : names)
    kindNumbers_.push_back(metadataKindNumber(name.data(), static_cast<unsigned>(name.size())));
}

IRAccess::OperandList IRAccess::instructionOperands(const Instruction &inst) {
  OperandList ops;
  if (auto *call = dyn_cast<CallInst>(&inst)) {
    ops.push_back(call->getCalledOperand());
    for (const Use &arg : call->args())
      ops.push_back(arg.get());
    return ops;
  }
  if (auto *invoke = dyn_cast<InvokeInst>(&inst)) {
    ops.push_back(invoke->getCalledOperand());
    ops.push_back(invoke->getNormalDest());
    ops.push_back(invoke->getUnwindDest());
    for (const Use &arg : invoke->args())
      ops.push_back(arg.get());
    return ops;
  }
  if (auto *branch = dyn_cast<BranchInst>(&inst)) {
    ops.push_back(branch->getSuccessor(0));
    if (branch->isConditional()) {
      ops.push_back(branch->getSuccessor(1));
      ops.push_back(branch->getCondition());
    }
    return ops;
  }
  if (auto *phi = dyn_cast<PHINode>(&inst)) {
    for (unsigned i = 0; i < phi->getNumIncomingValues(); ++i) {
      ops.push_back(phi->getIncomingValue(i));
      ops.push_back(phi->getIncomingBlock(i));
    }
    return ops;
  }
  if (auto *shuffle = dyn_cast<ShuffleVectorInst>(&inst)) {
    ops.push_back(shuffle->getOperand(0));
    ops.push_back(shuffle->getOperand(1));
    ops.push_back(shuffle->getShuffleMaskForBitcode());
    return ops;
  }
  for (const Use &op : inst.operands())
    ops.push_back(op.get());
  return ops;
}

void IRAccess::forEachConstantOperand(const Constant &constant,
                                      function_ref<void(const Constant *)> visit) {
  if (isa<GlobalValue>(constant))
    return;
  if (auto *data = dyn_cast<ConstantDataSequential>(&constant)) {
    for (unsigned i = 0, n = data->getNumElements(); i < n; ++i)
      visit(data->getElementAsConstant(i));
    return;
  }
  // A block address has a basic block among its operands; the record writer refuses it.
  for (const Use &op : constant.operands())
    if (auto *c = dyn_cast<Constant>(op.get()))
      visit(c);
  if (auto *expr = dyn_cast<ConstantExpr>(&constant))
    if (expr->getOpcode() == Instruction::ShuffleVector)
      visit(expr->getShuffleMaskForBitcode());
}

IRAccess::ConstantOperandList IRAccess::constantOperands(const Constant &constant) {
  ConstantOperandList ops;
  forEachConstantOperand(constant, [&](const Constant *op) { ops.push_back(op); });
  return ops;
}

bool IRAccess::isStringArray(const Constant &constant) {
  auto *type = dyn_cast<ArrayType>(constant.getType());
  if (!type || !type->getElementType()->isIntegerTy(8))
    return false;
  if (isa<ConstantDataArray>(constant))
    return true;
  if (auto *array = dyn_cast<ConstantArray>(&constant))
    return std::all_of(array->op_begin(), array->op_end(),
                       [](const Use &u) { return isa<ConstantInt>(u.get()); });
  return false;
}

std::string IRAccess::valueName(const Value &value) const {
  auto it = side_.names.find(&value);
  if (it != side_.names.end())
    return it->second;
  return value.getName().str();
}

bool IRAccess::hasValueName(const Value &value) const {
  if (!side_.names.empty()) {
    auto it = side_.names.find(&value);
    if (it != side_.names.end())
      return !it->second.empty();
  }
  return value.hasName();
}

bool IRAccess::sideName(const Value &value, std::string *name) const {
  if (side_.names.empty())
    return false;
  auto it = side_.names.find(&value);
  if (it == side_.names.end())
    return false;
  *name = it->second;
  return true;
}

const LocalNames *IRAccess::localNames(const Function &function) const {
  auto it = side_.localNames.find(&function);
  return it != side_.localNames.end() ? &it->second : nullptr;
}

namespace {
// Arguments, then each block followed by its instructions: the order of the function block's
// names.
template <class Visit> void forEachLocalValue(Function &function, Visit visit) {
  for (Argument &arg : function.args())
    visit(arg);
  for (BasicBlock &block : function) {
    visit(block);
    for (Instruction &inst : block)
      visit(inst);
  }
}
} // namespace

namespace {
void appendNumber(std::string &out, uint64_t value) {
  for (; value >= 0x80; value >>= 7)
    out.push_back(static_cast<char>(0x80 | (value & 0x7F)));
  out.push_back(static_cast<char>(value));
}
} // namespace

uint64_t LocalNamesReader::number() {
  uint64_t value = 0;
  for (unsigned shift = 0; at_ < text_.size(); shift += 7) {
    auto byte = static_cast<unsigned char>(text_[at_++]);
    value |= uint64_t(byte & 0x7F) << shift;
    if (byte < 0x80)
      return value;
  }
  QK_BC_CHECK(false, "Local names cut short");
  return value;
}

LocalNamesReader::LocalNamesReader(const LocalNames &text) : text_(text) {
  count_ = number();
  advance();
}

void LocalNamesReader::advance() {
  if (at_ >= text_.size()) {
    next_ = UINT64_MAX;
    return;
  }
  next_ += number();
  uint64_t length = number();
  QK_BC_CHECK(length <= text_.size() - at_, "Local names cut short");
  name_ = std::string_view(text_).substr(at_, length);
  at_ += length;
}

bool LocalNamesReader::take(std::string_view *name) {
  bool named = position_ == next_;
  if (named) {
    *name = name_;
    advance();
  }
  ++position_;
  return named;
}

void takeLocalNames(Function &function, ModuleSideTable &side) {
  if (side.localNames.count(&function))
    return;
  // One pass finds the named values (their entries looked up once); the packing follows.
  struct Named {
    Value *value;
    uint64_t position;
    StringRef name;
  };
  SmallVector<Named, 64> names;
  uint64_t count = 0;
  size_t length = 0;
  forEachLocalValue(function, [&](Value &value) {
    if (value.hasName()) {
      StringRef name = value.getName();
      names.push_back({&value, count, name});
      length += name.size();
    }
    ++count;
  });
  if (names.empty())
    return;
  LocalNames &taken = side.localNames[&function];
  taken.reserve(10 + 4 * names.size() + length);
  appendNumber(taken, count);
  uint64_t previous = UINT64_MAX;
  for (const Named &entry : names) {
    appendNumber(taken, entry.position - previous);
    appendNumber(taken, entry.name.size());
    taken.append(entry.name.data(), entry.name.size());
    previous = entry.position;
  }
  taken.shrink_to_fit();
  // Where every named value is in the function's symbol table (as inserted values are), each
  // lets go of its entry, which stays in the table until the table is made anew below: the
  // table frees its entries in one sweep, with no lookup by name for each of them. A symbol
  // table keeps its buckets when its names go: the emptied one is made anew, so that a
  // finished function holds no table memory for the rest of the unit.
  ValueSymbolTable *table = function.getValueSymbolTable();
  bool sweep = table != nullptr && table->size() == names.size();
  for (const Named &entry : names) {
    if (sweep)
      entry.value->setValueName(nullptr);
    else
      entry.value->setName("");
  }
  if (sweep || (table != nullptr && table->empty())) {
    table->~ValueSymbolTable();
    new (table) ValueSymbolTable();
  }
}

Linkage IRAccess::linkage(const GlobalValue &global) const {
  auto it = side_.linkages.find(&global);
  if (it != side_.linkages.end())
    return it->second;
  if (global.hasDLLImportStorageClass())
    return Linkage::DllImport;
  if (global.hasDLLExportStorageClass())
    return Linkage::DllExport;
  switch (global.getLinkage()) {
  case GlobalValue::ExternalLinkage:
    return Linkage::External;
  case GlobalValue::LinkOnceAnyLinkage:
  case GlobalValue::LinkOnceODRLinkage:
    return Linkage::LinkOnce;
  case GlobalValue::WeakAnyLinkage:
  case GlobalValue::WeakODRLinkage:
    return Linkage::Weak;
  case GlobalValue::AppendingLinkage:
    return Linkage::Appending;
  case GlobalValue::InternalLinkage:
  case GlobalValue::PrivateLinkage:
    return Linkage::Internal;
  case GlobalValue::ExternalWeakLinkage:
    return Linkage::ExternWeak;
  default:
    QK_BC_FAIL("Invalid linkage!");
  }
}

unsigned IRAccess::structAlignment(const StructType &type) const {
  auto it = side_.structAlignments.find(&type);
  return it == side_.structAlignments.end() ? 0 : it->second;
}

AccessFlags IRAccess::accessFlags(const Instruction &inst) const {
  auto it = side_.accessFlags.find(&inst);
  return it == side_.accessFlags.end() ? AccessFlags{} : it->second;
}

namespace {
uint32_t attributeWord(const AttributeSet &set) {
  uint32_t word = 0;
  static const std::pair<Attribute::AttrKind, uint32_t> kinds[] = {
      {Attribute::ZExt, ATTR_ZEROEXT},
      {Attribute::SExt, ATTR_SIGNEXT},
      {Attribute::NoReturn, ATTR_NORETURN},
      {Attribute::InReg, ATTR_INREG},
      {Attribute::StructRet, ATTR_SRET},
      {Attribute::NoUnwind, ATTR_NOUNWIND},
      {Attribute::NoAlias, ATTR_NOALIAS},
      {Attribute::ByVal, ATTR_BYVAL},
      {Attribute::Nest, ATTR_NEST},
      {Attribute::ReadNone, ATTR_READNONE},
      {Attribute::ReadOnly, ATTR_READONLY},
      {Attribute::NoInline, ATTR_NOINLINE},
      {Attribute::AlwaysInline, ATTR_ALWAYSINLINE},
  };
  for (auto [kind, bit] : kinds)
    if (set.hasAttribute(kind))
      word |= bit;
  if (MaybeAlign align = set.getAlignment())
    word |= static_cast<uint32_t>(std::min<uint64_t>(align->value(), 255)) << ATTR_ALIGNMENT_SHIFT;
  return word;
}
} // namespace

AttributeSlots IRAccess::attributeSlots(const Value &functionOrCall) const {
  auto it = side_.attributes.find(&functionOrCall);
  if (it != side_.attributes.end())
    return it->second;
  AttributeList list;
  if (auto *function = dyn_cast<Function>(&functionOrCall))
    list = function->getAttributes();
  else if (auto *call = dyn_cast<CallBase>(&functionOrCall))
    list = call->getAttributes();
  AttributeSlots slots;
  if (uint32_t word = attributeWord(list.getRetAttrs()) | attributeWord(list.getFnAttrs()))
    slots.emplace_back(0, word);
  for (unsigned i = 0; i < list.getNumAttrSets(); ++i)
    if (uint32_t word = attributeWord(list.getParamAttrs(i)))
      slots.emplace_back(i + 1, word);
  return slots;
}

std::vector<std::pair<std::string, Type *>> IRAccess::typeNames() const {
  std::vector<std::pair<std::string, Type *>> names;
  if (!side_.typeNames.empty()) {
    names.assign(side_.typeNames.begin(), side_.typeNames.end());
    return names;
  }
  for (StructType *type : module_.getIdentifiedStructTypes())
    if (type->hasName())
      names.emplace_back(type->getName().str(), type);
  std::sort(names.begin(), names.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  return names;
}

std::string IRAccess::dataLayout() const {
  return side_.dataLayout.empty() ? module_.getDataLayoutStr() : side_.dataLayout;
}

unsigned IRAccess::metadataItemKind(const Metadata &item) {
  if (auto *node = dyn_cast<MDNode>(&item)) {
    if (node->isTemporary())
      return 2;
    if (isa<MDTuple>(node))
      return 0;
    if (isa<DILocation>(node))
      return 1;
  } else if (isa<ConstantAsMetadata>(item)) {
    return 3;
  } else if (isa<MDString>(item)) {
    return 4;
  }
  QK_BC_FAIL("Invalid metadata kind");
}

std::vector<std::pair<unsigned, const MDNode *>>
IRAccess::attachments(const Instruction &inst) const {
  SmallVector<std::pair<unsigned, MDNode *>, 4> all;
  inst.getAllMetadataOtherThanDebugLoc(all);
  std::vector<std::pair<unsigned, const MDNode *>> result;
  for (auto &[id, node] : all) {
    int number = id < kindNumbers_.size() ? kindNumbers_[id] : -1;
    QK_BC_CHECK(number >= 0, "Invalid metadata kind");
    result.emplace_back(static_cast<unsigned>(number), node);
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  return result;
}

bool isFirstClassType(const Type &type) {
  switch (type.getTypeID()) {
  case Type::FloatTyID:
  case Type::DoubleTyID:
  case Type::X86_FP80TyID:
  case Type::FP128TyID:
  case Type::PPC_FP128TyID:
  case Type::LabelTyID:
  case Type::IntegerTyID:
  case Type::PointerTyID:
  case Type::FixedVectorTyID:
    return true;
  default:
    return false;
  }
}

} // namespace bitcode
