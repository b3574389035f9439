// The assembler's option table, in search order.
#include "OptionManager.h"

namespace LibAsm {

using namespace option_handlers;

const OptionTableRow optionTable[] = {
    {'V', "", 2, 2, 0, banner},
    {0, "version", 2, 2, 0, version},
    {'h', "", 2, 2, 0, help},
    {'h', "", 2, 2, 1, fullHelp},
    {'o', "", 0, 0, 0, output},
    {0, "Xobj_path", 2, 1, 0, objPath},
    {0, "Xprn_path", 2, 1, 0, prnPath},
    {0, "g", 2, 2, 0, debug},
    {0, "Xcommon", 2, 0, 0, common},
    {0, "Xcpu", 2, 0, 0, cpu},
    {0, "Xmsg_lang", 2, 0, 0, messageLanguage},
    {'D', "", 3, 0, 0, define},
    {'U', "", 3, 0, 0, undefine},
    {'I', "", 3, 0, 0, include},
    {0, "Xcharacter_set", 2, 0, 0, characterSet},
    {0, "Xreg_mode", 1, 1, 0, regMode},
    {0, "Xasm_far_jump", 2, 2, 0, farJump},
    {0, "Xerror_file", 2, 0, 0, errorFile},
    {0, "Xwarning", 2, 1, 0, warning},
    {0, "Xno_warning", 2, 1, 0, noWarning},
    {0, "Xasm_option", 2, 0, 0, asmOption},
    {0, "Xep", 1, 1, 0, ep},
    {0, "Xreserve_r2", 2, 2, 0, reserveR2},
    {0, "MM", 2, 2, 0, dependencyOnly},
    {0, "MP", 2, 2, 0, dependencyPhony},
    {0, "MT", 2, 0, 0, dependencyTarget},
    {0, "MF", 2, 0, 0, dependencyFile},
    {0, "pic", 2, 2, 0, pic},
    {0, "pirod", 2, 2, 0, pirod},
    {0, "pid", 2, 2, 0, pid},
    {0, "gdb_compatible", 2, 2, 0, gdbCompatible},
    {0, "MAKEUD", 2, 1, 0, makeUsageData},
    {0, "PARTICULAR", 2, 2, 0, particular},
    {0, "", 0, 0, 0, nullptr},
};

size_t option_table_size() {
  return sizeof optionTable / sizeof optionTable[0] - 1;
}

} // namespace LibAsm
