// The keyword rows entered per translation unit, each with the condition under which it
// is a keyword (data in keyword_table.cpp).
#pragma once

enum a_keyword_condition {
  kc_always,
  kc_not_kr,
  kc_c99,
  kc_c99_not_qk500_zm16,     // _Complex, _Imaginary
  kc_c99_not_qk500_zm16_gkp, // __I__
  kc_c99_not_gkp,            // __generic
  kc_fixed_point,
  kc_fixed_point_c99_not_gkp,
  kc_restrict,
  kc_c99_or_cpp0x,
  kc_j9,
  kc_j9_or_xq,
  kc_xq,
  kc_j9_cpu_above_9,
  kc_j9_old_j9c,
  kc_n22d,
  kc_n22d_near_far, // near, far with near_and_far_keyword
  kc_n22d_c_not_c99,
  kc_vt,
  kc_vt_c_not_c99,
  kc_vt_check_nz,
  kc_vt_check_j9cc,
  kc_qk500_c_not_c99_not_strict,
  kc_qk500_c_not_c99,
  kc_qk500_fp16,
  kc_zm16,
  kc_zm16_strict_legacy_a,      // __boolean in strict C without C99
  kc_zm16_c_not_c99_not_strict, // _Bool
  kc_zm16_c_not_c99_legacy_a,   // __boolean, boolean, bit
  kc_zm16_legacy_a,
  kc_zm16_legacy_a_not_strict,
  kc_zm16_legacy_b,
  kc_zm16_legacy_c,
  kc_gkp,
  kc_cpp,
  kc_cpp_anachronisms,
  kc_cpp_wchar_t,
  kc_cpp_bool_keyword, // bool unless bool_is_typedef
  kc_cpp_bool,
  kc_cpp_alternative_tokens,
  kc_cpp_rtti_or_reserved,
  kc_cpp_namespaces_or_reserved,
  kc_cpp_typename_or_reserved,
  kc_cpp_explicit,
  kc_cpp_export,
  kc_cpp0x,
  kc_microsoft,                  // Microsoft mode
  kc_microsoft_no_family_inline, // Microsoft __inline unless the family has its own
  kc_microsoft_cpp               // C++ in Microsoft mode
};

struct a_keyword_row {
  a_keyword_condition condition;
  int token;
  const char *text;
};
extern const a_keyword_row keyword_rows[];
extern const int keyword_row_count;
