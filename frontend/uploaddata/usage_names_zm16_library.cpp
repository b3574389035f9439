// Names counted by the usage record: the ZM16 target library. The empty name ends the table.
#include "usage_names.h"

// Supplies the ZM16 library names in the form the usage name set stores them. The set compares
// whole strings, so "strtof" and "_COM_strtof_ff" are two separate names and each spelling to be
// counted needs its own element. Names shared with the VT table, such as "acosf", are repeated
// here because each table stands alone.
const char *const usage_names_zm16_library[] = {
    "isascii", "toascii", "hdwinit", "stkinit", "_COM_strtoimax_ff", "_COM_strtoumax_ff", "acosf",
    "asinf", "atanf", "atan2f", "cosf", "sinf", "tanf", "coshf", "sinhf", "tanhf", "expf",
    "frexpf", "ldexpf", "logf", "log10f", "modff", "fabsf", "powf", "sqrtf", "ceilf", "floorf",
    "fmodf", "printf_tiny", "sprintf_tiny", "_COM_gets_f", "_COM_perror_f", "_COM_puts_f",
    "atoff", "strtof", "_COM_strtol_ff", "_COM_bsearch_f", "_COM_qsort_f", "_COM_atof_f",
    "_COM_atoff_f", "_COM_atoi_f", "_COM_atol_f", "_COM_strtod_ff", "_COM_strtoul_ff",
    "_COM_atoll_f", "_COM_strtoll_ff", "_COM_strtoull_ff", "_COM_strtof_ff", "_COM_strtold_ff",
    "_COM_memchr_f", "_COM_memcmp_ff", "_COM_memcpy_ff", "_COM_memmove_ff", "_COM_memset_f",
    "_COM_strcat_ff", "_COM_strchr_f", "_COM_strcmp_ff", "_COM_strcpy_ff", "_COM_strcspn_ff",
    "_COM_strlen_f", "_COM_strncat_ff", "_COM_strncmp_ff", "_COM_strncpy_ff", "_COM_strpbrk_ff",
    "_COM_strrchr_f", "_COM_strspn_ff", "_COM_strstr_ff", ""};
