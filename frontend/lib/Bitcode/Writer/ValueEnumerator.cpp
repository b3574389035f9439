#include "lib/Bitcode/Writer/ValueEnumerator.h"

#include "lib/Bitcode/BitcodeInternalError.h"

#include <cstdint>

#include <llvm/ADT/DenseMap.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/InlineAsm.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Metadata.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/raw_ostream.h>

#include <algorithm>

using namespace llvm;

namespace bitcode {

ValueEnumerator::ValueEnumerator(const IRAccess &ir) : ir_(ir) {
  const Module &module = ir.module();
  typeMap_.reserve(64);
  valueMap_.reserve(64);
  metadataMap_.reserve(64);
  instructionMap_.reserve(64);

  for (const GlobalVariable &global : module.globals())
    addValue(&global);
  for (const Function &function : module)
    addValue(&function), addAttributeList(ir.attributeSlots(function));
  for (const GlobalAlias &alias : module.aliases())
    addValue(&alias);
  size_t firstConstant = values_.size();
  for (const GlobalVariable &global : module.globals())
    if (global.hasInitializer())
      addValue(global.getInitializer());
  for (const GlobalAlias &alias : module.aliases())
    addValue(alias.getAliasee());

  for (auto &[name, type] : ir.typeNames())
    addType(type);
  for (const GlobalValue &global : module.global_values())
    if (ir.hasValueName(global))
      addValue(&global);
  for (const NamedMDNode &named : module.named_metadata())
    for (const MDNode *node : named.operands())
      addMetadata(node);

  for (const Function &function : module) {
    for (const Argument &arg : function.args())
      addType(arg.getType());
    for (const BasicBlock &block : function)
      for (const Instruction &inst : block) {
        for (const Value *op : IRAccess::instructionOperands(inst))
          addOperandTypes(op);
        addType(inst.getType());
        if (auto *call = dyn_cast<CallBase>(&inst))
          addAttributeList(ir.attributeSlots(*call));
        if (inst.hasMetadataOtherThanDebugLoc())
          for (auto &[kind, node] : ir.attachments(inst))
            addMetadata(node);
        if (const DILocation *location = inst.getDebugLoc().get()) {
          QK_BC_CHECK(location->getRawScope(), "Expected valid scope");
          addMetadata(location->getRawScope());
          if (Metadata *inlinedAt = location->getRawInlinedAt())
            addMetadata(inlinedAt);
        }
      }
  }

  sortConstants(firstConstant, values_.size());

  std::stable_sort(types_.begin(), types_.end(),
                   [](const auto &a, const auto &b) { return a.second > b.second; });
  twoEndedPartition(types_.begin(), types_.end(),
                    [](const auto &entry) { return isFirstClassType(*entry.first); });
  for (size_t i = 0; i < types_.size(); ++i)
    typeMap_[types_[i].first] = static_cast<unsigned>(i + 1);
}

unsigned ValueEnumerator::typeId(const Type *type) const {
  auto it = typeMap_.find(type);
  QK_BC_CHECK(it != typeMap_.end() && it->second != 0, "Type not in ValueEnumerator!");
  return it->second - 1;
}

unsigned ValueEnumerator::moduleSlot(const Value *value) const {
  auto it = valueMap_.find(value);
  if (it == valueMap_.end())
    return 0;
  // An entry left behind by dropTrailingAggregates no longer names this value's slot.
  unsigned slot = it->second;
  return slot != 0 && slot <= values_.size() && values_[slot - 1].first == value ? slot : 0;
}

unsigned ValueEnumerator::valueId(const Value *value) const {
  unsigned slot = 0;
  if (inFunction_) {
    auto it = localMap_.find(value);
    if (it != localMap_.end())
      slot = it->second;
  }
  if (slot == 0) {
    auto it = valueMap_.find(value);
    if (it != valueMap_.end())
      slot = it->second;
  }
  QK_BC_CHECK(slot != 0, "Value not in slotcalculator!");
  if (!isa<BasicBlock>(value))
    QK_BC_CHECK(slot <= values_.size() && values_[slot - 1].first == value,
                "Value not in slotcalculator!");
  return slot - 1;
}

unsigned ValueEnumerator::metadataId(const Metadata *item) const {
  auto it = metadataMap_.find(item);
  QK_BC_CHECK(it != metadataMap_.end() && it->second != 0, "Metadata not in slotcalculator!");
  return it->second - 1;
}

unsigned ValueEnumerator::attributeListId(const AttributeSlots &slots) const {
  if (slots.empty())
    return 0;
  auto it = attributeMap_.find(slots);
  QK_BC_CHECK(it != attributeMap_.end(), "ParamAttr not in ValueEnumerator!");
  return it->second;
}

void ValueEnumerator::assignInstructionId(const Instruction *inst) {
  instructionMap_[inst] = instructionCount_++;
}

unsigned ValueEnumerator::instructionId(const Instruction *inst) const {
  auto it = instructionMap_.find(inst);
  QK_BC_CHECK(it != instructionMap_.end(), "Instruction is not mapped!");
  return it->second;
}

void ValueEnumerator::addType(const Type *type, unsigned uses) {
  auto it = typeMap_.find(type);
  if (it != typeMap_.end()) {
    types_[it->second - 1].second += uses;
    return;
  }
  types_.emplace_back(type, uses);
  typeMap_[type] = static_cast<unsigned>(types_.size());
  if (auto *pointer = dyn_cast<PointerType>(type)) {
    if (!pointer->isOpaque())
      addType(pointer->getNonOpaquePointerElementType());
    return;
  }
  for (const Type *contained : type->subtypes())
    addType(contained);
}

void ValueEnumerator::addOperandTypes(const Value *operand) {
  addType(operand->getType());
  auto *constant = dyn_cast<Constant>(operand);
  if (!constant || valueMap_.count(operand))
    return;
  // Every element of a data array is a use of its element type: counted at once, without
  // visiting the elements.
  if (auto *data = dyn_cast<ConstantDataSequential>(constant)) {
    addType(data->getElementType(), data->getNumElements());
    return;
  }
  IRAccess::forEachConstantOperand(*constant, [&](const Constant *op) { addOperandTypes(op); });
}

void ValueEnumerator::addValue(const Value *value) {
  QK_BC_CHECK(!value->getType()->isVoidTy(), "Can't insert void values!");
  unsigned slot = moduleSlot(value);
  if (slot == 0 && inFunction_) {
    auto it = localMap_.find(value);
    if (it != localMap_.end() && it->second <= values_.size() &&
        values_[it->second - 1].first == value)
      slot = it->second;
  }
  if (slot != 0) {
    ++values_[slot - 1].second;
    return;
  }
  addType(value->getType());
  if (auto *constant = dyn_cast<Constant>(value)) {
    auto *data = dyn_cast<ConstantDataSequential>(constant);
    if (data != nullptr && data->getElementType()->isIntegerTy() &&
        !IRAccess::isStringArray(*constant)) {
      // Equal elements are one constant: each value's constant is made once (the two
      // highest values are the map's own marks, and are made each time).
      DenseMap<uint64_t, const Constant *> made;
      for (unsigned i = 0, n = data->getNumElements(); i < n; ++i) {
        uint64_t bits = data->getElementAsInteger(i);
        if (bits >= UINT64_MAX - 1) {
          addValue(data->getElementAsConstant(i));
          continue;
        }
        const Constant *&element = made[bits];
        if (element == nullptr)
          element = data->getElementAsConstant(i);
        addValue(element);
      }
    } else if (!isa<GlobalValue>(constant) && !IRAccess::isStringArray(*constant)) {
      IRAccess::forEachConstantOperand(*constant, [&](const Constant *op) { addValue(op); });
    }
  }
  values_.emplace_back(value, 1);
  (inFunction_ ? localMap_ : valueMap_)[value] = static_cast<unsigned>(values_.size());
}

void ValueEnumerator::addAttributeList(const AttributeSlots &slots) {
  if (slots.empty() || attributeMap_.count(slots))
    return;
  attributeLists_.push_back(slots);
  attributeMap_[slots] = static_cast<unsigned>(attributeLists_.size());
}

void ValueEnumerator::addMetadata(const Metadata *item) {
  unsigned kind = IRAccess::metadataItemKind(*item);
  if (metadataMap_.count(item))
    return;
  metadataMap_[item] = 0;
  if (auto *node = dyn_cast<MDNode>(item)) {
    for (const MDOperand &op : node->operands())
      if (op.get())
        addMetadata(op.get());
  } else if (auto *constant = dyn_cast<ConstantAsMetadata>(item)) {
    addValue(constant->getValue());
  }
  if (kind == 4)
    hasMetadataString_ = true;
  if (kind == 1)
    hasLocationNode_ = true;
  metadataList_.push_back(item);
  metadataMap_[item] = static_cast<unsigned>(metadataList_.size());
}

void ValueEnumerator::renumberValues(size_t first, size_t end) {
  auto &map = inFunction_ ? localMap_ : valueMap_;
  for (size_t i = first; i < end; ++i)
    map[values_[i].first] = static_cast<unsigned>(i + 1);
}

void ValueEnumerator::sortConstants(size_t first, size_t end) {
  if (end - first < 2)
    return;
  // By type number, then by use count (more uses first); the type numbers are looked up once
  // per value, not once per comparison.
  struct Keyed {
    unsigned type;
    std::pair<const Value *, unsigned> entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(end - first);
  const Type *lastType = nullptr;
  unsigned lastNumber = 0;
  for (size_t i = first; i < end; ++i) {
    const Type *type = values_[i].first->getType();
    if (type != lastType) {
      auto it = typeMap_.find(type);
      QK_BC_CHECK(it != typeMap_.end(), "Type not in ValueEnumerator!");
      lastType = type, lastNumber = it->second;
    }
    keyed.push_back({lastNumber, values_[i]});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
    if (a.type != b.type)
      return a.type < b.type;
    return a.entry.second > b.entry.second;
  });
  for (size_t i = first; i < end; ++i)
    values_[i] = keyed[i - first].entry;
  twoEndedPartition(values_.begin() + first, values_.begin() + end,
                    [](const auto &entry) { return entry.first->getType()->isIntegerTy(); });
  renumberValues(first, end);
}

int ValueEnumerator::dropTrailingAggregates() {
  if (values_.empty() || isFirstClassType(*values_.back().first->getType()))
    return -1;
  while (!values_.empty() && !isFirstClassType(*values_.back().first->getType()))
    values_.pop_back();
  return static_cast<int>(values_.size());
}

void ValueEnumerator::enterFunction(const Function &function) {
  instructionCount_ = 0;
  inFunction_ = true;
  moduleValueCount_ = static_cast<unsigned>(values_.size());
  moduleMetadataCount_ = static_cast<unsigned>(metadataList_.size());
  for (const Argument &arg : function.args())
    addLocalValue(&arg);
  firstFunctionConstant_ = static_cast<unsigned>(values_.size());
  for (const BasicBlock &block : function) {
    for (const Instruction &inst : block)
      for (const Value *op : IRAccess::instructionOperands(inst))
        if ((isa<Constant>(op) && !isa<GlobalValue>(op)) || isa<InlineAsm>(op))
          addValue(op);
    blocks_.push_back(&block);
    localMap_[&block] = static_cast<unsigned>(blocks_.size());
  }
  sortConstants(firstFunctionConstant_, values_.size());
  addAttributeList(ir_.attributeSlots(function));
  firstInstruction_ = static_cast<unsigned>(values_.size());
  for (const BasicBlock &block : function)
    for (const Instruction &inst : block)
      if (!inst.getType()->isVoidTy())
        addLocalValue(&inst);
}

void ValueEnumerator::addLocalValue(const Value *value) {
  // An argument or instruction: never a module-level value, and met once per function.
  addType(value->getType());
  values_.emplace_back(value, 1);
  auto [it, added] = localMap_.try_emplace(value, static_cast<unsigned>(values_.size()));
  QK_BC_CHECK(added, "Value numbered twice in a function");
}

void ValueEnumerator::leaveFunction() {
  QK_BC_CHECK(metadataList_.size() == moduleMetadataCount_,
              "function-local metadata\x82\xcd\x96\xa2\x83T\x83|\x81[\x83g");
  localMap_.clear();
  inFunction_ = false;
  values_.resize(moduleValueCount_);
  blocks_.clear();
  // Instruction numbers start again in every function.
  instructionMap_.clear();
}

void ValueEnumerator::dump(raw_ostream &out) const {
  out << "Map Name: Default\n";
  out << "Size: " << valueMap_.size() + localMap_.size() << "\n";
  std::vector<std::pair<const Value *, unsigned>> entries(valueMap_.begin(), valueMap_.end());
  entries.insert(entries.end(), localMap_.begin(), localMap_.end());
  for (auto &[value, slot] : entries) {
    if (value->hasName())
      out << "Value: " << value->getName();
    else
      out << "Value: [null]\n";
    value->print(out);
    out << " Uses(" << value->getNumUses() << "):";
    bool first = true;
    for (const User *user : value->users()) {
      out << (first ? "" : ",");
      first = false;
      if (user->hasName())
        out << " " << user->getName();
      else
        out << " [null]";
    }
    out << "\n\n";
  }
  out << "\n";
  out << "Map Name: MetaData\n";
  out << "Size: " << metadataMap_.size() << "\n";
  for (auto &[item, slot] : metadataMap_) {
    out << "Metadata: slot = " << slot << "\n";
    if (auto *node = dyn_cast<MDNode>(item); node && node->isTemporary())
      out << "<MDNodeFwdDecl>\n";
    else
      item->print(out, &ir_.module());
  }
  out << "\n";
}

} // namespace bitcode
