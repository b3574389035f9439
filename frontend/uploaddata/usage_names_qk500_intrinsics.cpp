// Names counted by the usage record: the QK500 intrinsic functions. The empty name ends the table.
#include "usage_names.h"

const char *const usage_names_qk500_intrinsics[] = {
    "__nop", "__halt", "__satadd", "__satsub", "__bsh", "__bsw", "__hsw", "__mul32", "__mul32u",
    "__sch0l", "__sch0r", "__sch1l", "__sch1r", "__ldsr", "__ldsr_qk", "__stsr", "__stsr_qk",
    "__caxi", "__DI", "__EI", "__set_il_qk", "__clr1", "__set1", "__not1", "__ldlw", "__stcw",
    "__synce", "__synci", "__syncm", "__syncp", "__dbcp", "__dbpush", "__dbtag", "__clipb",
    "__clipbu", "__cliph", "__cliphu", "__ldlbu", "__ldlhu", "__stcb", "__stch", ""};
