/*
 * Turns a section kind token into a space-padded name, using its distance from the first token as
 * the array index.
 */
#include "SectionKindNames.h"

namespace LibAsm {

// Section kind tokens 759-796 in order, 9 characters each.
const char *const sectionKindNames[kSectionKindNameCount] = {
    "TEXT     ", "ZCONST   ", "ZCONST23 ", "CONST    ", "SCONST   ", "SCONST23 ", "SCONST32 ",
    "SDATA    ", "SBSS     ", "SDATA23  ", "SBSS23   ", "SDATA32  ", "SBSS32   ", "TDATA    ",
    "TDATA4   ", "TBSS4    ", "TDATA5   ", "TBSS5    ", "TDATA7   ", "TBSS7    ", "TDATA8   ",
    "TBSS8    ", "EDATA    ", "EBSS     ", "EDATA23  ", "EBSS23   ", "ZDATA    ", "ZBSS     ",
    "ZDATA23  ", "ZBSS23   ", "DATA     ", "BSS      ", "PCTEXT   ", "PCCONST32", "PCCONST23",
    "PCCONST16", "EDATA32  ", "EBSS32   ",
};

const char *section_kind_name(uint32_t token) {
  // The lower bound keeps the unsigned subtraction from wrapping. Token 796 gives index 37, the
  // last name; 797 is already outside.
  if (token >= 759 && token < 759 + kSectionKindNameCount)
    return sectionKindNames[token - 759];
  return "";
}

} // namespace LibAsm
