// investigate (id 40, hidden): "KEY=number" items that switch traces and dumps on.
#pragma once

#include "CD/CDBuiltinCommand.h"

class CDInvestigateCommand : public CDBuiltinCommand {
public:
  CDInvestigateCommand() : CDBuiltinCommand(40, "investigate") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;

  // Whether the key was given with exactly that number (a key may be given several times).
  bool checkRegistrationItem(const char *key, int number) const;
  // Whether the key was given with that number or a higher one.
  bool checkRegistrationLevel(const char *key, int level) const;

private:
  struct Item {
    CMString key;
    int number;
  };
  std::vector<Item> inv_items;
};
