// Names counted by the usage record: the VT intrinsic functions. The empty name ends the table.
#include "usage_names.h"

// Lists many intrinsics under two spellings, first with leading underscores and then, from "max"
// on, without them. Each spelling is a key of its own, so uses of "__brk" and "brk" are counted
// separately. The group from "__bclr" to "__hypotfx" has only the underscored form. Lookup
// compares spelling alone, so a program's own "max" or "wait" is counted as well when its use is
// reported.
const char *const usage_names_vt_intrinsics[] = {
    "__max", "__min", "__revl", "__revw", "__xchg", "__rmpab", "__rmpaw", "__rmpal", "__rolc",
    "__rorc", "__rotl", "__rotr", "__brk", "__int_exception", "__wait", "__nop", "__set_ipl",
    "__get_ipl", "__set_psw", "__get_psw", "__set_fpsw", "__get_fpsw", "__set_usp", "__get_usp",
    "__set_isp", "__get_isp", "__set_intb", "__get_intb", "__set_bpsw", "__get_bpsw", "__set_bpc",
    "__get_bpc", "__set_fintv", "__get_fintv", "__emul", "__emulu", "__macw1", "__macw2",
    "__macl", "__chg_pmusr", "__set_acc", "__get_acc", "__setpsw_i", "__clrpsw_i", "__set_extb",
    "__get_extb", "__bclr", "__bnot", "__bset", "__set_dpsw", "__get_dpsw", "__set_decnt",
    "__get_decnt", "__get_depc", "__init_tfu", "__sincosf", "__atan2hypotf", "__sincosfx",
    "__sinfx", "__cosfx", "__atan2hypotfx", "__atan2fx", "__hypotfx", "max", "min", "revl",
    "revw", "xchg", "rmpab", "rmpaw", "rmpal", "rolc", "rorc", "rotl", "rotr", "brk",
    "int_exception", "wait", "nop", "set_ipl", "get_ipl", "set_psw", "get_psw", "set_fpsw",
    "get_fpsw", "set_usp", "get_usp", "set_isp", "get_isp", "set_intb", "get_intb", "set_bpsw",
    "get_bpsw", "set_bpc", "get_bpc", "set_fintv", "get_fintv", "emul", "emulu", "macw1", "macw2",
    "macl", "chg_pmusr", "set_acc", "get_acc", "setpsw_i", "clrpsw_i", "set_extb", "get_extb", ""};
