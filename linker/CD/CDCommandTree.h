// The option registry: one option object per id 0-102, looked up by id.
#pragma once

#include "CD/CDBuiltinCommand.h"
#include "CD/CDCommandTable.h"

#include <memory>

class CDInputCommand;
class CDOutputCommand;
class CDFormCommand;
class CDEnumCommand;
class CDInvestigateCommand;

class CDCommandTree {
public:
  CDCommandTree();
  // The option object of an id; an id above 102 is internal error 0001, an id without
  // object internal error 0002.
  CDBuiltinCommand &operator[](int id) const;
  CDBuiltinCommand &getCommand(int id) const { return (*this)[id]; }
  bool has(int id) const;

  CDInputCommand &input() const;
  CDOutputCommand &output() const;
  CDFormCommand &form() const;
  CDEnumCommand &memory() const;
  CDInvestigateCommand &investigate() const;

  // Every option back to "not specified" (a new run, tests).
  void initialize();

private:
  std::unique_ptr<CDBuiltinCommand> tree_commands[CD_MAX_COMMAND_ID + 1];
};
