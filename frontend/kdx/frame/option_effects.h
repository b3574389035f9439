// Effects of the front end's option ids and the language-mode rules applied after the
// last option.
#pragma once

void apply_option(int id, int value, const char *arg);
void check_language_mode_compatibility();
void apply_c_mode_adjustments();
void apply_cplusplus_adjustments();
void apply_cfront_adjustments();
void apply_strict_mode_adjustments();
void apply_microsoft_adjustments();
void check_pack_alignment();
void apply_feature_dependencies();
void apply_message_severity_list(const char *arg, int code);
