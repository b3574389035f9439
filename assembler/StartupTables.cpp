// Name tables filled before the assembler starts: operand-kind names of both families,
// ZM16 register names, debug section names of the compiler debug input and the names of
// device-setting sources.

#include "StartupTables.h"

#include <cstring>

namespace LibAsm {

// Entries stand in groups of six, and the number after a group's last entry is the index of its
// first: "No Operand" opens the group marked 42 and is kind 42. The encoders compare these indexes
// as plain numbers, so inserting or moving an entry would give later kinds wrong names. Several
// kinds share one text, such as "disp16[reg]" for 106 to 112, so a kind cannot be found again from
// its name.
const char *const QK500OperandKindNames[130] = {
    " ",
    "reg",
    "",
    "[reg]",
    "",
    "", // 0
    "",
    "",
    "",
    "",
    "",
    "", // 6
    "",
    "",
    "",
    "sfr",
    "control-reg",
    "", // 12
    "disp",
    "",
    "",
    "",
    "",
    "", // 18
    "",
    "imm32",
    "",
    "disp[reg]",
    "",
    "", // 24
    "",
    "",
    "",
    "",
    "",
    "", // 30
    "",
    "",
    "",
    "",
    "",
    "", // 36
    "No Operand",
    "reg",
    "reg",
    "reg",
    "reg",
    "reg", // 42
    "",
    "",
    "",
    "",
    "",
    "", // 48
    "SP",
    "PSW",
    "",
    "",
    "",
    "", // 54
    "",
    "imm8",
    "imm16",
    "imm17",
    "",
    "imm32", // 60
    "imm64",
    "",
    "reg",
    "reg",
    "reg",
    "reg", // 66
    "vreg",
    "wreg",
    "[reg]",
    "[reg]+",
    "[reg]-",
    "[reg]!", // 72
    "[reg]%",
    "imm1",
    "imm2",
    "imm3",
    "imm4",
    "imm5", // 78
    "imm5",
    "imm6",
    "imm7",
    "imm9",
    "imm9",
    "imm10", // 84
    "imm12",
    "imm16",
    "imm16",
    "imm32",
    "imm32",
    "disp9", // 90
    "disp16",
    "disp17",
    "disp22",
    "disp32",
    "disp4[ep]",
    "disp5[ep]", // 96
    "disp7[ep]",
    "disp8[ep]",
    "disp8[ep]",
    "disp8[reg]",
    "disp16[reg]",
    "disp16[reg]", // 102
    "disp16[reg]",
    "disp16[reg]",
    "disp16[reg]",
    "disp16[reg]",
    "disp16[reg]",
    "disp23[reg]", // 108
    "disp23[reg]",
    "disp32[reg]",
    "regID",
    "selID",
    "vector4",
    "vector5", // 114
    "vector8",
    "bit#3",
    "cccc",
    "cacheop",
    "prepop",
    "rh-rt", // 120
    "list12",
    "fcbit",
    "fcond",
    "-", // 126
};

// Grouped by six like the table above, with "No Operand" at 42 here too. Texts repeat: "!addr16"
// stands at 18, 59 and 67. Kinds 68 to 112 have no name, and "-" closes the table at 113.
const char *const ZM16OperandKindNames[114] = {
    " ",
    "r",
    "rp",
    "[r]",
    "[rp]",
    "[r+r]", // 0
    "[rp+r]",
    "[r+byte]",
    "[rp+byte]",
    "ES:[r]",
    "ES:[rp]",
    "ES:[r+r]", // 6
    "ES:[rp+r]",
    "ES:[r+byte]",
    "ES:[rp+byte]",
    "SFR",
    "CR",
    "[SP+byte]", // 12
    "!addr16",
    "ES:!addr16",
    "!!addr20",
    "$addr20",
    "$!addr20",
    "saddr", // 18
    "saddrp",
    "#byte",
    "#word",
    "word[r]",
    "word[rp]",
    "ES:word[r]", // 24
    "ES:word[rp]",
    "CY",
    "NUM",
    "r.n",
    "sfr.n",
    "PSW.n", // 30
    "[rp].n",
    "ES:[rp].n",
    "!addr16.n",
    "ES:!addr16.n",
    "saddr.n",
    "addr5", // 36
    "No Operand",
    "A",
    "X",
    "C or B",
    "E or D",
    "L or H", // 42
    "AX",
    "BC",
    "DE",
    "HL",
    "!SFR",
    "!2ndSFR", // 48
    "SP",
    "PSW",
    "CS",
    "ES",
    "RBn",
    "!addr16", // 54
    "ES:!addr16",
    "data(8bit)",
    "data(16bit)",
    "data(17bit)",
    "data(20bit)",
    "data(32bit)", // 60
    "data(64bit)",
    "!addr16",
    "",
    "",
    "",
    "", // 66
    "",
    "",
    "",
    "",
    "",
    "", // 72
    "",
    "",
    "",
    "",
    "",
    "", // 78
    "",
    "",
    "",
    "",
    "",
    "", // 84
    "",
    "",
    "",
    "",
    "",
    "", // 90
    "",
    "",
    "",
    "",
    "",
    "", // 96
    "",
    "",
    "",
    "",
    "",
    "", // 102
    "",
    "",
    "",
    "",
    "",
    "-", // 108
};

// Here the number after a row is the index of its first entry. The single registers take 0 to 7,
// the pairs the even numbers from 16 to 22, and the banks 44 to 47. "ES" is listed under both 32
// and 38.
const char *const ZM16RegisterNames[48] = {
    "X(R0)",   "A(R1)", "C(R2)",   "B(R3)", "E(R4)",   "D(R5)", // 0
    "L(R6)",   "H(R7)", "???",     "???",   "???",     "???",   // 6
    "???",     "???",   "???",     "???",   "AX(RP0)", "???",   // 12
    "BC(RP1)", "???",   "DE(RP2)", "???",   "HL(RP3)", "???",   // 18
    "???",     "???",   "???",     "???",   "???",     "???",   // 24
    "???",     "???",   "ES",      "SP",    "SPL",     "SPH",   // 30
    "PSW",     "CS",    "ES",      "CY",    "???",     "???",   // 36
    "???",     "???",   "RB0",     "RB1",   "RB2",     "RB3",   // 42
};

// The order is part of the numbering: debug_section_number returns the position plus 1, and
// is_debug_relocation_section lists the numbers of the ".rela" entries by hand. A change of order
// must be made in both places.
const char *const DebugSectionNames[12] = {
    ".debug_info",     ".rela.debug_info",     ".debug_abbrev",   ".debug_loc",
    ".rela.debug_loc", ".rela.debug_frame",    ".debug_ranges",   ".rela.debug_ranges",
    ".debug_pubtypes", ".rela.debug_pubtypes", ".debug_pubnames", ".rela.debug_pubnames",
};

const char *const SettingSourceNames[4] = {"Default", "Assembler Option", "Compiler Option",
                                           "Device File"};

// Position 0 is returned as 1, which leaves 0 free for a null or unknown name. ".debug_loc" at
// index 3 gives 4, and ".rela.debug_loc" gives 5.
int debug_section_number(const char *name) {
  if (!name)
    return 0;
  for (int i = 0; i < 12; ++i)
    if (std::strcmp(name, DebugSectionNames[i]) == 0)
      return i + 1;
  return 0;
}

bool is_debug_relocation_section(int number) {
  // These are the ".rela" names of the table counted from 1; 5 and 6 are neighbours because
  // ".rela.debug_frame" has no plain ".debug_frame" entry before it.
  return number == 2 || number == 5 || number == 6 || number == 8 || number == 10 || number == 12;
}

} // namespace LibAsm
