// The table of intrinsics that the front end produces: the target-independent entries and
// the families' own (llvm.tq40.*, llvm.vt.*, llvm.zm16.*, llvm.gkp.*, llvm.halcy.*), each
// with its name and function type. Numbers stay inside the front end; the module carries
// only names and types.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace llvm {
class Function;
class FunctionType;
class LLVMContext;
class Module;
class Type;

// A violated expectation of the table (an unknown "llvm." name, an ID out of range).
class IntrinsicTableError : public std::runtime_error {
public:
  explicit IntrinsicTableError(const std::string &text) : std::runtime_error(text) {}
};

namespace intrinsic {

using IntrinsicID = unsigned; // 0: not an intrinsic

// Number of entries; IDs run from 1 to this.
unsigned count();
// The number of a name ("llvm." and the entry's name, with the overload suffixes of an
// overloaded entry); 0 when it is no entry's. With checks on, "llvm." alone and an "llvm."
// name that is no entry's throw.
IntrinsicID lookup(const std::string &name, bool noCheck = false);
// The entry whose base name ("llvm." and the name, without overload suffixes) this is;
// throws when there is none.
IntrinsicID entryNamed(const std::string &name);
// Base name of an entry, without overload suffixes.
const std::string &baseName(IntrinsicID id);
bool isOverloaded(IntrinsicID id);
// The full name: the base name and ".<type>" for each overload type.
std::string getName(IntrinsicID id, const std::vector<Type *> &overloads = {});
FunctionType *getType(LLVMContext &context, IntrinsicID id, const std::vector<Type *> &overloads = {});
// The module's function of that name, declared with the entry's type when it has none.
Function *getDeclaration(Module *module, IntrinsicID id, const std::vector<Type *> &overloads = {});
// Value-type name of an overload type: i8 ... i64, f32, f64, p0i8 ...
std::string valueTypeName(Type *type);

} // namespace intrinsic
} // namespace llvm
