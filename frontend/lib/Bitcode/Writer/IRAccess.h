// How the writer reads the LLVM 14 IR as the IR of the file's dialect: operands in the
// dialect's order, constant elements, attribute words, linkages, names and metadata kinds,
// with the converter's side table taking precedence over the IR.
#pragma once

#include "lib/Bitcode/ModuleSideTable.h"

#include <llvm/ADT/STLFunctionalExtras.h>
#include <llvm/ADT/SmallVector.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace llvm {
class Constant;
class Function;
class Instruction;
class LLVMContext;
class MDNode;
class Metadata;
class Module;
class Type;
class Value;
} // namespace llvm

namespace bitcode {

// Reads the names takeLocalNames packed, value by value in the function block's order.
class LocalNamesReader {
public:
  explicit LocalNamesReader(const LocalNames &text);
  // How many values the function had when its names were taken.
  uint64_t valueCount() const { return count_; }
  // The next value's taken name, if it had one; the view is into the packed text.
  bool take(std::string_view *name);
  // Whether every value was read and the function has as many values as when its names were
  // taken.
  bool complete() const { return position_ == count_ && next_ == UINT64_MAX; }

private:
  uint64_t number();
  void advance();

  const LocalNames &text_;
  size_t at_ = 0;
  uint64_t count_ = 0, position_ = 0, next_ = UINT64_MAX;
  std::string_view name_;
};

class IRAccess {
public:
  // Held inline up to a size most instructions and constants fit.
  using OperandList = llvm::SmallVector<const llvm::Value *, 8>;
  using ConstantOperandList = llvm::SmallVector<const llvm::Constant *, 8>;

  IRAccess(const llvm::Module &module, const ModuleSideTable &side);

  const llvm::Module &module() const { return module_; }
  const ModuleSideTable &side() const { return side_; }

  // Operands of an instruction in the dialect's order: a call's callee comes first, an
  // invoke's callee and its two targets before the arguments, a conditional branch lists
  // its targets before the condition, a phi alternates values and blocks, a shuffle has
  // its mask as third operand.
  static OperandList instructionOperands(const llvm::Instruction &inst);
  // Operands of a constant: the elements of data arrays and vectors, the operands of
  // expressions (with a shuffle's mask) and aggregates; none for global values.
  static ConstantOperandList constantOperands(const llvm::Constant &constant);
  // The same operands one at a time, without a list (a data array may be very large).
  static void forEachConstantOperand(const llvm::Constant &constant,
                                     llvm::function_ref<void(const llvm::Constant *)> visit);
  // A constant array whose element type is i8 and whose elements are all integers.
  static bool isStringArray(const llvm::Constant &constant);

  // Name in the symbol tables (the side table's, else the IR's).
  std::string valueName(const llvm::Value &value) const;
  // Whether valueName is not empty, without making the name.
  bool hasValueName(const llvm::Value &value) const;
  // Whether the side table names the value, and its name there.
  bool sideName(const llvm::Value &value, std::string *name) const;
  // The local names taken out of the function's IR, or null.
  const LocalNames *localNames(const llvm::Function &function) const;
  Linkage linkage(const llvm::GlobalValue &global) const;
  unsigned structAlignment(const llvm::StructType &type) const;
  AccessFlags accessFlags(const llvm::Instruction &inst) const;
  // Attribute slots of a function or call (empty: no attributes).
  AttributeSlots attributeSlots(const llvm::Value &functionOrCall) const;
  // Named types in ascending byte order of their names.
  std::vector<std::pair<std::string, llvm::Type *>> typeNames() const;
  std::string dataLayout() const;

  // Metadata item kind: 0 tuple, 1 location, 2 forward declaration, 3 constant, 4 string;
  // anything else is an internal error.
  static unsigned metadataItemKind(const llvm::Metadata &item);
  // Attachments other than the debug location, as (kind number, node) in ascending kind
  // number.
  std::vector<std::pair<unsigned, const llvm::MDNode *>>
  attachments(const llvm::Instruction &inst) const;

private:
  const llvm::Module &module_;
  const ModuleSideTable &side_;
  std::vector<int> kindNumbers_; // LLVM kind id -> kind number of the file, or -1
};

// Types the dialect counts as first-class.
bool isFirstClassType(const llvm::Type &type);

} // namespace bitcode
