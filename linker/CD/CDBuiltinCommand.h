// The option object of one option id: specified flag, name and the values given.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <vector>

struct CDCommandRow;

class CDBuiltinCommand {
public:
  CDBuiltinCommand(int id, const char *name) : cmd_id(id), cmd_name(name) {}
  virtual ~CDBuiltinCommand() = default;

  int getId() const { return cmd_id; }
  const char *getName() const { return cmd_name.c_str(); }
  bool isSpecified() const { return cmd_specified != 0; }
  uint16_t specified() const { return cmd_specified; }

  // Stores one value as written (row: the word that gave it). A list option gets its
  // comma-separated elements one by one. False after a numbered message.
  virtual bool store(const CDCommandRow &row, const CMString &value);
  // Back to "not specified".
  virtual void initialize();
  // Marks the option given, as another option's rule may imply it.
  void specify() { markSpecified(); }

  // The values in the order given (the last one for a single-valued option).
  const std::vector<CMString> &values() const { return cmd_values; }
  const char *lastValue() const { return cmd_values.empty() ? nullptr : cmd_values.back().c_str(); }

protected:
  void markSpecified() { cmd_specified = 1; }

  int cmd_id;
  CMString cmd_name;
  uint16_t cmd_specified = 0;
  std::vector<CMString> cmd_values;
};

// Splits a value at commas outside double quotes and parentheses, dropping one pair of
// enclosing quotes from each element.
std::vector<CMString> cdSplitList(const CMString &value);
// Drops one pair of enclosing double quotes.
CMString cdStripQuotes(const CMString &text);
