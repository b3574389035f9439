// IL constants to IR constants: scalars, strings, aggregates (with bit-field packing) and
// address constants; and the stores of initialisation statements.
#pragma once

#include <vector>

#include "bitcodeconv/ConvertNodeBase.h"

namespace llvm {

class Value;
class Constant;
class Type;

// An IL integer value extended by its integer kind.
int64_t ilIntegerValue(int kind, const a_large_integer &value);

class ConvertConstant : public ConvertNodeBase {
public:
  Value *convertConstant(Context *context, a_constant *constant, bool constant_mode,
                         bool little_endian);
  // In constant mode on ZM16 a far pointer value becomes the literal struct {i32}.
  static Value *farPointerWrap(Value *value, a_type *type, bool constant_mode);
  Constant *convertVariableInitializer(Context *context, a_variable *variable,
                                       bool constant_mode);
  void convertInitStatement(Context *context, a_statement *statement);
  Constant *convertString(a_constant *constant, a_type *type);
  static bool isCompleteAggregate(a_constant *aggregate);

private:
  Value *convertAddress(Context *context, a_constant *constant, bool constant_mode);
  Constant *convertArrayAggregate(Context *context, a_constant *aggregate, bool constant_mode,
                                  bool little_endian);
  // A GKP vector: one element per entry, zeros for the missing ones.
  Constant *convertVectorAggregate(Context *context_state, a_constant *aggregate, bool constant_mode,
                                   bool little_endian);
  Constant *convertStructAggregate(Context *context, a_constant *aggregate, bool constant_mode,
                                   bool little_endian);
  void packStorageUnit(a_field *&member, a_constant *&entry, std::vector<Constant *> &values,
                       bool little_endian);
  void packStorageByte(a_field *&member, a_constant *&entry, std::vector<Constant *> &values);
};

} // namespace llvm
