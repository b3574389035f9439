#pragma once

namespace LibAsm {

// Printable operand-kind names, indexed by operand kind; "" where a kind has no name.
extern const char *const QK500OperandKindNames[130];
extern const char *const ZM16OperandKindNames[114];
// ZM16 register names by register number; "???" for numbers without a register.
extern const char *const ZM16RegisterNames[48];
// Sections of the compiler debug input, numbered 1 to 12 in table order.
extern const char *const DebugSectionNames[12];
// Sources of device settings: 0 default, 1 assembler option, 2 compiler option, 3 device file.
extern const char *const SettingSourceNames[4];

// Number of a debug section name (whole, case-sensitive), 0 for any other name.
int debug_section_number(const char *name);
// True for the relocation sections among the numbered debug sections.
bool is_debug_relocation_section(int number);

} // namespace LibAsm
