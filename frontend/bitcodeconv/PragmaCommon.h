// The constant pragma globals of section "halcy.pragma" that carry the target pragmas to
// the code generator: record globals (module, function, variable), text globals (no
// terminating zero) and data globals (an anonymous structure per pragma kind, named by
// family).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace llvm {
class Constant;
class Function;
class GlobalVariable;
class IntegerType;
class PointerType;
class StructType;
class Type;

class PragmaCommon {
public:
  virtual ~PragmaCommon() = default;
  static IntegerType *getInt1Type();
  static IntegerType *getInt8Type();
  static IntegerType *getInt16Type();
  static IntegerType *getInt32Type();
  static IntegerType *getInt64Type();
  static PointerType *getTextPointerType();
  // {}*: the pointer to the structure type with no fields.
  static PointerType *getGenericPointerType();
  static Constant *getInt1(uint64_t value);
  static Constant *getInt8(uint64_t value);
  static Constant *getInt16(uint64_t value);
  static Constant *getInt32(uint64_t value);
  static Constant *getInt64(uint32_t low, uint32_t high);
  static Constant *getNullGenericPointer();
  // A text global of that name holding the text; the i8* to its first character.
  static Constant *createTextGlobal(const std::string &text, const std::string &name);
  // Constant bitcast to {}*.
  static Constant *genericPointerTo(Constant *object);
};

class PragmaOptionDataBase {
public:
  virtual ~PragmaOptionDataBase() = default;
  // The data global of a record: the structure of the field constants, named by family.
  static GlobalVariable *createOptionGlobal(StructType *type, const std::vector<Constant *> &fields);
};

class PragmaFunctionData {
public:
  virtual ~PragmaFunctionData() = default;
  static Constant *create(const std::string &keyword, Function *function, GlobalVariable *data);
  static StructType *getType();
};

class PragmaVariableData {
public:
  virtual ~PragmaVariableData() = default;
  static Constant *create(const std::string &keyword, GlobalVariable *variable, GlobalVariable *data);
  static StructType *getType();
};

class PragmaModuleData {
public:
  virtual ~PragmaModuleData() = default;
  static Constant *create(const std::string &keyword, GlobalVariable *data);
  static StructType *getType();
};

} // namespace llvm
