// Names counted by the usage record: the ZM16 intrinsic functions. The empty name ends the table.
#include "usage_names.h"

const char *const usage_names_zm16_intrinsics[] = {
    "__DI", "__EI", "__halt", "__stop", "__brk", "__nop", "__rolb", "__rorb", "__rolw", "__rorw",
    "__mulu", "__mului", "__mulsi", "__mulul", "__mulsl", "__divui", "__divul", "__remui",
    "__remul", "__macui", "__macsi", "__get_psw", "__set_psw", "__set1", "__clr1", "__not1", ""};
