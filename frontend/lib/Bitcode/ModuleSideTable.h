// What the converter knows of a module that LLVM 14's IR cannot hold, kept next to the
// module and read by the bitcode writer. The converter fills it while it builds the module;
// every entry is optional: without one the writer takes the value from the IR itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace llvm {
class Function;
class GlobalValue;
class Instruction;
class StructType;
class Type;
class Value;
} // namespace llvm

namespace bitcode {

// Linkages of the file's IR, in its own numbering; mapped to record codes by linkageCode.
enum class Linkage : uint8_t {
  External = 0,
  LinkOnce = 1,
  Weak = 2,
  Appending = 3,
  Internal = 4,
  DllImport = 5,
  DllExport = 6,
  ExternWeak = 7,
  Ghost = 8,
};

// The two access flags of loads and stores besides volatile (which LLVM 14 holds).
struct AccessFlags {
  bool evenAccess = false;
  bool typeChanged = false;
};

// Attribute list of a function or call: ordered slots (index, attribute word); index 0 is
// the result and the function itself, index i the i-th parameter.
using AttributeSlots = std::vector<std::pair<uint32_t, uint32_t>>;

// Attribute-word bits.
enum AttributeBit : uint32_t {
  ATTR_ZEROEXT = 1u << 0,
  ATTR_SIGNEXT = 1u << 1,
  ATTR_NORETURN = 1u << 2,
  ATTR_INREG = 1u << 3,
  ATTR_SRET = 1u << 4,
  ATTR_NOUNWIND = 1u << 5,
  ATTR_NOALIAS = 1u << 6,
  ATTR_BYVAL = 1u << 7,
  ATTR_NEST = 1u << 8,
  ATTR_READNONE = 1u << 9,
  ATTR_READONLY = 1u << 10,
  ATTR_NOINLINE = 1u << 11,
  ATTR_ALWAYSINLINE = 1u << 12,
  ATTR_INLINEASM = 1u << 13,
  ATTR_NOUNIONREF = 1u << 14,
  ATTR_SUPPRESSBODY = 1u << 15,
  ATTR_VOLATILE = 1u << 16,
  ATTR_PAGENO = 1u << 17,
  ATTR_ALIGNMENT_SHIFT = 24, // bits 24-31: alignment in bytes, 0 = none
};

// Structs hold structs by value (directly or in arrays) at most this many levels deep: the
// converter writes no deeper ones and the reader refuses them, as LLVM's own type queries
// recurse once per level.
constexpr unsigned kMaxStructNesting = 10000;

// The names of a finished function's arguments, blocks and instructions, taken out of the
// IR (takeLocalNames), packed in one string: the count of values the function block lists
// (arguments, then each block followed by its instructions), then for each named value the
// distance from the previous named one in that order (the first's from -1) and the name's
// length, both as 7-bit groups low first, and the name's bytes.
using LocalNames = std::string;

struct ModuleSideTable {
  // The data-layout string written to the file, verbatim; LLVM 14 refuses some of them.
  // Empty: the module's own data layout.
  std::string dataLayout;
  // Dependent-library names, in order.
  std::vector<std::string> dependentLibraries;
  // Linkages LLVM 14 has no form for (ghost, dllimport, dllexport) or that must not be
  // taken from the IR's own linkage.
  std::map<const llvm::GlobalValue *, Linkage> linkages;
  // Names written to the symbol tables in place of the IR's names: LLVM 14 renames a
  // second ".str" to ".str.1" where the file wants ".str1", and gives intrinsic names
  // meanings of its own.
  std::map<const llvm::Value *, std::string> names;
  // Local names of the functions whose bodies are complete; the IR holds none of them.
  std::unordered_map<const llvm::Function *, LocalNames> localNames;
  // Alignment in bytes of the C struct or union that a struct type stands for (the type
  // record's alignment field); absent: 0.
  std::map<const llvm::StructType *, unsigned> structAlignments;
  // Flags of loads and stores.
  std::map<const llvm::Instruction *, AccessFlags> accessFlags;
  // Attribute words of functions and calls; absent: derived from the IR's attributes.
  std::map<const llvm::Value *, AttributeSlots> attributes;
  // The module's named types (the type symbol table). Empty: the named struct types of the
  // module.
  std::map<std::string, llvm::Type *> typeNames;
  // Converter option use-llvm-gcc: struct records carry no alignment field.
  bool useLlvmGcc = false;
};

// Moves the local names of a function whose body is complete into the side table: a name
// in the IR costs a symbol-table entry and a context map entry for as long as the module
// lives, the side table a few bytes. Nothing may add, remove or rename the function's
// values afterwards; the writer checks that the values are still there in their order.
void takeLocalNames(llvm::Function &function, ModuleSideTable &side);

} // namespace bitcode
