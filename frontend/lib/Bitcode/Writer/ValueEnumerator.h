// Numbers the types, values, metadata items, attribute lists, blocks and instructions of
// one module for the bitcode writer. The orders and tie-breaks are part of the file.
#pragma once

#include "lib/Bitcode/ModuleSideTable.h"
#include "lib/Bitcode/Writer/IRAccess.h"

#include <llvm/ADT/DenseMap.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace llvm {
class BasicBlock;
class Function;
class Instruction;
class Metadata;
class Module;
class raw_ostream;
class Type;
class Value;
} // namespace llvm

namespace bitcode {

class ValueEnumerator {
public:
  using TypeList = std::vector<std::pair<const llvm::Type *, unsigned>>;
  using ValueList = std::vector<std::pair<const llvm::Value *, unsigned>>;

  explicit ValueEnumerator(const IRAccess &ir);

  unsigned typeId(const llvm::Type *type) const;
  unsigned valueId(const llvm::Value *value) const;
  unsigned metadataId(const llvm::Metadata *item) const;
  // 0 for no attributes, else the 1-based list number.
  unsigned attributeListId(const AttributeSlots &slots) const;
  void assignInstructionId(const llvm::Instruction *inst);
  // Gives the instruction its number without recording it: for instructions that
  // instructionId is never asked about (those without attachments).
  void skipInstructionId() { ++instructionCount_; }
  unsigned instructionId(const llvm::Instruction *inst) const;

  int dropTrailingAggregates();
  void enterFunction(const llvm::Function &function);
  void leaveFunction();
  std::pair<unsigned, unsigned> functionConstantRange() const {
    return {firstFunctionConstant_, firstInstruction_};
  }
  unsigned firstInstruction() const { return firstInstruction_; }

  const TypeList &types() const { return types_; }
  const ValueList &values() const { return values_; }
  const std::vector<const llvm::Metadata *> &metadataList() const { return metadataList_; }
  const std::vector<AttributeSlots> &attributeLists() const { return attributeLists_; }
  const std::vector<const llvm::BasicBlock *> &blocks() const { return blocks_; }
  bool hasMetadataString() const { return hasMetadataString_; }
  bool hasLocationNode() const { return hasLocationNode_; }
  const IRAccess &ir() const { return ir_; }
  // Diagnostic print of the value and metadata maps; the writer never calls it.
  void dump(llvm::raw_ostream &out) const;

private:
  void addType(const llvm::Type *type, unsigned uses = 1);
  void addOperandTypes(const llvm::Value *operand);
  void addValue(const llvm::Value *value);
  void addLocalValue(const llvm::Value *value);
  void addAttributeList(const AttributeSlots &slots);
  void addMetadata(const llvm::Metadata *item);
  void sortConstants(size_t first, size_t end);
  void renumberValues(size_t first, size_t end);
  // The slot (1-based) of a module-level value when valid, else the value is not numbered.
  unsigned moduleSlot(const llvm::Value *value) const;

  const IRAccess &ir_;
  llvm::DenseMap<const llvm::Type *, unsigned> typeMap_;
  TypeList types_;
  // Module-level values; the current function's arguments, constants, blocks and
  // instructions are in localMap_, which is emptied when the function is left.
  llvm::DenseMap<const llvm::Value *, unsigned> valueMap_;
  llvm::DenseMap<const llvm::Value *, unsigned> localMap_;
  bool inFunction_ = false;
  ValueList values_;
  std::vector<const llvm::Metadata *> metadataList_;
  std::unordered_map<const llvm::Metadata *, unsigned> metadataMap_;
  bool hasMetadataString_ = false;
  bool hasLocationNode_ = false;
  std::map<AttributeSlots, unsigned> attributeMap_;
  std::vector<AttributeSlots> attributeLists_;
  llvm::DenseMap<const llvm::Instruction *, unsigned> instructionMap_;
  unsigned instructionCount_ = 0;
  std::vector<const llvm::BasicBlock *> blocks_;
  unsigned moduleValueCount_ = 0;
  unsigned moduleMetadataCount_ = 0;
  unsigned firstFunctionConstant_ = 0;
  unsigned firstInstruction_ = 0;
};

// Two-ended partition of [first, last): elements passing `test` to the front. The order
// within the two groups is not kept.
template <typename Iterator, typename Test>
void twoEndedPartition(Iterator first, Iterator last, Test test) {
  Iterator left = first, right = last;
  for (;;) {
    while (left != right && test(*left))
      ++left;
    if (left == right)
      return;
    do {
      --right;
      if (right == left)
        return;
    } while (!test(*right));
    std::iter_swap(left, right);
    ++left;
  }
}

} // namespace bitcode
