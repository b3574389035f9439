// Options of the image writers: byte_count (id 45) and space (id 44), and the checks of
// those options and of s9 and record once the process of a link is known.
#pragma once

#include "CD/CDBuiltinCommand.h"
#include "CM/CMLongLong.h"

class CDCommandTree;

// byte_count=<hex>: the data bytes of one record, 1 to 0xFF.
class CDByteCountCommand : public CDBuiltinCommand {
public:
  CDByteCountCommand() : CDBuiltinCommand(45, "byte_count") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  uint8_t getValue() const { return bc_value; }
  void setValue(uint8_t value) { bc_value = value; }

private:
  uint8_t bc_value = 0;
};

// space=<hex>|random: the fill of the gaps of an image. The value text is kept with 2, 4
// or 8 hexadecimal digits.
class CDSpaceCommand : public CDBuiltinCommand {
public:
  enum Mode { MODE_NONE, MODE_VALUE, MODE_RANDOM };
  CDSpaceCommand() : CDBuiltinCommand(44, "space") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;
  Mode getMode() const { return sp_mode; }
  const CMString &getText() const { return sp_text; }
  int getDigits() const { return sp_text.length(); }
  CMLongLong getLongLong() const { return sp_value; }

private:
  Mode sp_mode = MODE_NONE;
  CMString sp_text;
  CMLongLong sp_value;
};

// Checks the image options against the form and the process of the link: s9 needs
// form=stype (W1002), byte_count gets its default, is refused for a merge (E2005) and is
// at most 0xFC for S-records (E2012); space needs range or section outputs or the
// fix_record_length_and_align option (E2006); record takes S values with form=stype and H
// values with form=hexadecimal (E2011). An option refused here is reset. show without
// keywords gets the default of the form.
void cdCheckImageOptions(CDCommandTree &commands, int process);
