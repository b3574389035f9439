// binary (id 2): files whose bytes become one section each,
// "<file>(<section>[:<alignment>][/<attribute>][,<symbol>])".
#pragma once

#include "CD/CDBuiltinCommand.h"

class CDInputCommand;

class CDBinaryCommand : public CDBuiltinCommand {
public:
  explicit CDBinaryCommand(CDInputCommand &input) : CDBuiltinCommand(2, "binary"), bc_input(input) {}
  bool store(const CDCommandRow &row, const CMString &value) override;

  // The attribute code of a name ("code" 1 ... "secur_id" 12), -1 for an unknown name.
  static int attributeCode(const CMString &name);

private:
  CDInputCommand &bc_input;
};
