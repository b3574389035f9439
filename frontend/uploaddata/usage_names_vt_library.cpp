// Names counted by the usage record: the VT target library. The empty name ends the table.
#include "usage_names.h"

// Supplies the VT library names as a flat list for load_usage_name_table, which gets a bare
// pointer and no length, so new names go before the final empty one. A missing comma would
// silently join two neighbouring literals into one name.
const char *const usage_names_vt_library[] = {
    "feclearexcept", "fegetexceptflag", "feraiseexcept", "fesetexceptflag", "fetestexcept",
    "fegetround", "fesetround", "fegetenv", "feholdexcept", "fesetenv", "feupdateenv", "imaxabs",
    "imaxdiv", "strtoimax", "strtoumax", "wcstoimax", "wcstoumax", "acosf", "acosl", "asinf",
    "asinl", "atanf", "atanl", "atan2f", "atan2l", "cosf", "cosl", "sinf", "sinl", "tanf", "tanl",
    "coshf", "coshl", "sinhf", "sinhl", "tanhf", "tanhl", "expf", "expl", "frexpf", "frexpl",
    "ldexpf", "ldexpl", "logf", "logl", "log10f", "log10l", "modff", "modfl", "fabsf", "fabsl",
    "powf", "powl", "sqrtf", "sqrtl", "ceilf", "ceill", "floorf", "floorl", "fmodf", "fmodl",
    "atoll", "strtoll", "strtoull", "llabs", "lldiv", "wcstof", "wcstold", ""};
