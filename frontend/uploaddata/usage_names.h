// The name tables of the usage record: each ends with an empty name.
#pragma once

extern const char *const usage_names_c90_library[];
extern const char *const usage_names_c99_library[];
extern const char *const usage_names_qk500_library[];
extern const char *const usage_names_qk500_intrinsics[];
extern const char *const usage_names_zm16_library[];
extern const char *const usage_names_zm16_intrinsics[];
extern const char *const usage_names_vt_library[];
extern const char *const usage_names_vt_intrinsics[];
