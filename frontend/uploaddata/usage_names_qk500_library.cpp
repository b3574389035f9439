// Names counted by the usage record: the QK500 target library. The empty name ends the table.
#include "usage_names.h"

const char *const usage_names_qk500_library[] = {
    "isascii", "hdwinit", "_INITSCT_QK", "acosf", "asinf", "atanf", "atan2f", "cosf", "sinf",
    "tanf", "coshf", "sinhf", "tanhf", "expf", "frexpf", "ldexpf", "logf", "log10f", "modff",
    "fabsf", "powf", "sqrtf", "ceilf", "floorf", "fmodf", "atoll", "atoff", "strtodf", "strtoll",
    "strtoull", "llabs", "lldiv", ""};
