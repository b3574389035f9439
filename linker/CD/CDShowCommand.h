// show (id 33): the blocks of the listing, one bit per keyword. A keyword may be
// abbreviated down to the letters given in the table; "all" selects every block.
#pragma once

#include "CD/CDBuiltinCommand.h"

class CDShowCommand : public CDBuiltinCommand {
public:
  enum : uint16_t {
    SHOW_SYMBOL = 0x001,
    SHOW_REFERENCE = 0x002,
    SHOW_SECTION = 0x004,
    SHOW_XREFERENCE = 0x008,
    SHOW_VECTOR = 0x010,
    SHOW_TOTAL_SIZE = 0x020,
    SHOW_STRUCT = 0x040,
    SHOW_RELOCATION_ATTRIBUTE = 0x080,
    SHOW_CFI = 0x100,
    SHOW_ALL = 0x7F,
  };
  CDShowCommand() : CDBuiltinCommand(33, "show") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  uint16_t getValue() const { return show_value; }
  // Without keywords: symbol and reference for the absolute forms, symbol for the
  // relocatable form and strip, symbol and section for the library forms.
  void applyDefault(int form, bool strip);

private:
  uint16_t show_value = 0;
};
