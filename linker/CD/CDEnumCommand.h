// Options whose value is one word of a fixed set (form, memory, record, end_record, weak_solver).
#pragma once

#include "CD/CDBuiltinCommand.h"

#include <initializer_list>

class CDEnumCommand : public CDBuiltinCommand {
public:
  // choices[i] is value i; a value matches a choice exactly or as its unique prefix, ignoring case.
  CDEnumCommand(int id, const char *name, std::initializer_list<const char *> choices,
                int defaultValue);
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  int getValue() const { return enum_value; }

protected:
  // Index of the choice a word names, -1 when none or ambiguous.
  int match(const CMString &word) const;

  std::vector<const char *> enum_choices;
  int enum_default;
  int enum_value;
};

// form (id 21): 0 absolute, 1 relocate, 2 object, 3 library, 4 hexadecimal, 5 stype,
// 6 binary, 7 abs_update; "library=S" or "library=U" gives the library sub-value.
class CDFormCommand : public CDEnumCommand {
public:
  CDFormCommand();
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  int getLibraryKind() const { return form_libraryKind; }

private:
  int form_libraryKind = 0;
};
