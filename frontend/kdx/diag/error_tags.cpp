// Diagnostic tags naming messages in the diagnostic-control options and pragmas, sorted by
// tag in byte order (binary search).
#include "error_msgs.h"

const a_diag_tag diag_tags[] = {
    {"C0000", 3032},
    {"C0005", 3033},
    {"C0006", 3034},
    {"C0008", 3035},
    {"C1309", 3036},
    {"C1402", 3037},
    {"C1410", 3038},
    {"C1801", 3039},
    {"C1802", 3040},
    {"C1804", 3041},
    {"C1807", 3042},
    {"C2203", 3043},
    {"C2240", 3044},
    {"C2450", 3045},
    {"C2700", 3046},
    {"C2703", 3047},
    {"C2704", 3048},
    {"C2806", 3049},
    {"C2831", 3050},
    {"C2833", 3051},
    {"C2860", 3052},
    {"C3009", 3053},
    {"cannot_be_used_in_zmcc", 3078},
    {"cannot_read_file", 3089},
    {"cl_cannot_open_rule_file", 3029},
    {"cl_invalid_cpu_name", 3000},
    {"misra2004", 3028},
    {"misra2012", 3086},
    {"no_error", 0},
    {"wide_character_not_allowed", 3128},
    {"zero_length_string", 25},
};
const int diag_tag_count = sizeof(diag_tags) / sizeof(diag_tags[0]);
