// CPU selection ("cpu", "common") and the target-family defaults applied after the last
// option.
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd_line.h"
#include "error.h"
#include "fe_options.h"
#include "target.h"

a_target_family target_family;
int target_cpu_value;
int j9_address_width;
int j9_m_flag;
int j9_d_flag;
int non_j9_family;
int zm16_common_core;
int cpu_selected;
int old_j9c_switches[4];
int far_constants;

// Family values the other subsystems read (their names are this module's).
int data_offset_int_kind; // integer kind of a data offset
int code_offset_int_kind; // integer kind of a code offset
int il_pointer_size;      // the IL's two pointer-size values
int family_size_value;    // 4 for XQ, VT, QK500 and GKP, 2 otherwise
int ptrdiff_t_kind_for_converter;
int jmp_buf_element_count;
int jmp_buf_element_kind;
int n22d_target_value; // 240 for N22D
int qk500_layout_switch = 1;

namespace {

struct a_j9_cpu {
  const char *name;
  int value;
  int far_data;
  int far_code;
  int width;
  int allowed[4]; // widths allowed after ":" (0 ends the list)
};

const a_j9_cpu j9_cpus[] = {
    {"470m", 0, 0, 0, 16, {0}},
    {"470", 1, 0, 0, 16, {0}},
    {"470kn", 2, 0, 0, 16, {0}},
    {"470ka", 3, 1, 1, 24, {20, 24, 0}},
    {"4900n", 4, 0, 0, 16, {0}},
    {"4900a", 5, 1, 1, 24, {20, 24, 28, 32}},
    {"5200n", 6, 0, 0, 16, {0}},
    {"5200a", 7, 1, 1, 24, {20, 24, 28, 32}},
    {"j9sxn", 10, 0, 0, 16, {0}},
    {"j9sxm", 11, 0, 1, 24, {20, 24, 0}},
    {"j9sxa", 12, 1, 1, 24, {20, 24, 28, 32}},
    {"j9sxx", 13, 1, 1, 32, {28, 32, 0}},
    {"lb3", 14, 1, 1, 24, {0}},
    {"kw6", 8, 1, 1, 24, {0}},
};

struct a_family_cpu {
  const char *name;
  a_target_family family;
  int value;
};

const a_family_cpu family_cpus[] = {
    {"xq1", tf_xq, 0},           {"xqdsp", tf_xq, 1},         {"xq2", tf_xq, 2},
    {"xq2a", tf_xq, 3},          {"xq2afpu", tf_xq, 4},       {"xq2e", tf_xq, 5},
    {"xq2dsp", tf_xq, 6},        {"xq3", tf_xq, 7},           {"xq3dsp", tf_xq, 8},
    {"xq4", tf_xq, 9},           {"xq4a", tf_xq, 10},         {"xq4al", tf_xq, 11},
    {"xq4aldsp", tf_xq, 12},     {"xq5m", tf_xq, 13},         {"xq5c", tf_xq, 14},
    {"n22d", tf_n22d, 0},        {"t5e", tf_n22d, 1},         {"t5ee", tf_n22d, 2},
    {"vt200", tf_vt, 0},         {"vt600", tf_vt, 1},         {"vt_v2", tf_vt, 2},
    {"vt_v3", tf_vt, 3},         {"qk500", tf_qk500, 0},      {"qk500_c1a", tf_qk500, 1},
    {"qk500_c1ah", tf_qk500, 2}, {"qk500_c1bh", tf_qk500, 3}, {"qk500_c2bh", tf_qk500, 4},
    {"qk500_c2ah", tf_qk500, 5}, {"zm16_s1", tf_zm16, 0},     {"zm16_s2", tf_zm16, 1},
    {"zm16_s3", tf_zm16, 2},     {"zm16_cmn", tf_zm16, 3},    {"gkp-y7b", tf_gkp, 0},
    {"gkp-y7f", tf_gkp, 1},      {"gkp-y8b", tf_gkp, 2},
};

[[noreturn]] void refuse_cpu(const char *arg) {
  catastrophic_error_no_pos_with_str(3000, arg);
}

bool select_j9(const char *arg) {
  const char *colon = std::strchr(arg, ':');
  size_t length = colon != nullptr ? static_cast<size_t>(colon - arg) : std::strlen(arg);
  const a_j9_cpu *cpu = nullptr;
  for (const a_j9_cpu &c : j9_cpus)
    if (std::strlen(c.name) == length && std::strncmp(c.name, arg, length) == 0)
      cpu = &c;
  if (cpu == nullptr)
    return false;
  target_family = tf_j9;
  target_cpu_value = cpu->value;
  j9_address_width = cpu->width;
  far_data_pointers = cpu->far_data;
  far_code_pointers = cpu->far_code;
  j9_m_flag = j9_d_flag = 0;
  const char *rest = arg + length;
  if (cpu->width > 16 && rest[0] == ':' && (rest[1] == '2' || rest[1] == '3') && rest[2] != '\0' &&
      rest[2] >= '0' && rest[2] <= '9') {
    int width = (rest[1] - '0') * 10 + (rest[2] - '0');
    if (width != 20 && width != 24 && width != 28 && width != 32)
      refuse_cpu(arg);
    bool allowed = false;
    for (int w : cpu->allowed)
      if (w == width)
        allowed = true;
    if (!allowed)
      refuse_cpu(arg);
    j9_address_width = width;
    rest += 3;
  }
  if (cpu->value >= 10 && rest[0] == ':') {
    ++rest;
    if (*rest == 'm') {
      j9_m_flag = 1;
      ++rest;
    }
    if (*rest == 'd') {
      j9_d_flag = 1;
      ++rest;
    }
  } else if (cpu->value == 8 && rest[0] == ':') {
    ++rest;
    if (*rest == 'm') {
      target_cpu_value = 9;
      j9_m_flag = 1;
      ++rest;
    }
  }
  if (*rest != '\0')
    refuse_cpu(arg);
  if (target_cpu_value == 4 || target_cpu_value == 5 || target_cpu_value == 14)
    j9_m_flag = 1;
  return true;
}

} // namespace

const char *selected_cpu_name() {
  for (const a_j9_cpu &c : j9_cpus)
    if (target_family == tf_j9 && (c.value == target_cpu_value || (c.value == 8 && target_cpu_value == 9)))
      return c.name;
  for (const a_family_cpu &c : family_cpus)
    if (c.family == target_family && c.value == target_cpu_value)
      return c.name;
  return "";
}

void select_cpu(const char *arg) {
  non_j9_family = 0;
  if (select_j9(arg)) {
    cpu_selected = 1;
    return;
  }
  const a_family_cpu *cpu = nullptr;
  for (const a_family_cpu &c : family_cpus)
    if (std::strcmp(c.name, arg) == 0)
      cpu = &c;
  if (cpu == nullptr)
    refuse_cpu(arg);
  target_family = cpu->family;
  target_cpu_value = cpu->value;
  zm16_common_core = 0;
  switch (cpu->family) {
  case tf_n22d:
    if (!far_data && !(was_given(62)))
      far_data_pointers = 0;
    break;
  case tf_qk500:
    non_j9_family = 1;
    microsoft = microsoft_bugs = 0;
    break;
  case tf_zm16:
    if (cpu->value == 3) {
      target_cpu_value = 0;
      zm16_common_core = 1;
    }
    non_j9_family = 1;
    microsoft = microsoft_bugs = 0;
    if (!far_data && !was_given(62))
      far_data_pointers = 0;
    if (!was_given(63))
      far_code_pointers = 0;
    break;
  case tf_gkp:
    dwarf3_switch = 1;
    non_j9_family = 1;
    microsoft = microsoft_bugs = 0;
    break;
  default:
    break;
  }
  cpu_selected = 1;
}

namespace {

bool is(a_target_family f) {
  return target_family == f;
}

void set_section_defaults(const char *program, const char *constant, const char *data,
                          const char *bss) {
  if (!section_name_given[0])
    section_names.program = program;
  if (!section_name_given[1])
    section_names.constant = constant;
  if (!section_name_given[2])
    section_names.data = data;
  if (!section_name_given[3])
    section_names.bss = bss;
}

} // namespace

void apply_target_family_defaults() {
  // 1. J9 far data pointers.
  if (is(tf_j9) && !far_data_pointers && !old_j9c_switches[0] && j9_address_width > 16)
    far_data_pointers = 1;
  // 2. Offset kinds.
  data_offset_int_kind = ((is(tf_j9) && !far_data_pointers) || is(tf_n22d)) ? ik_short : ik_long;
  code_offset_int_kind = (is(tf_j9) || is(tf_n22d)) ? ik_short : ik_long;
  // 3. Far constants.
  if (is(tf_n22d)) {
    if (target_cpu_value == 1) {
      far_data = far_data_pointers = far_const_data = far_const_data_pointers =
          far_string_literals = 0;
    } else if (!memory_attribute_from_const) {
      far_const_data = far_data;
      far_const_data_pointers = far_data_pointers;
    }
    far_constants = 1;
  } else if (is(tf_zm16)) {
    far_constants = 1;
    if (!memory_attribute_from_const) {
      far_const_data = far_data;
      far_const_data_pointers = far_data_pointers;
    }
  }
  // 4. bool typedef and wchar_t keyword.
  if (!was_given(166))
    bool_is_typedef = is(tf_xq);
  if (language_mode == lm_cplusplus && !was_given(64))
    wchar_t_keyword = 1;
  // 5. Byte order.
  if (!was_given(168))
    little_endian = !(is(tf_j9) || is(tf_xq));
  targ_little_endian = little_endian != 0;
  // 6. Debug version.
  if (!was_given(167) && is(tf_j9))
    debug_version = "7.00.00";
  // 7. Plain char.
  if (!was_given(14))
    signed_chars = !(is(tf_n22d) || is(tf_vt) || is(tf_zm16));
  targ_plain_char_is_signed = signed_chars != 0;
  // 8. Integer and pointer sizes and alignments.
  bool n22d = is(tf_n22d);
  bool small_int = is(tf_j9) || is(tf_zm16);
  targ_short_size = 2;
  targ_short_alignment = n22d ? 1 : 2;
  targ_int_size = (small_int || n22d) ? 2 : 4;
  targ_int_alignment = small_int ? 2 : n22d ? 1 : 4;
  targ_long_size = 4;
  targ_long_alignment = small_int ? 2 : n22d ? 1 : 4;
  targ_long_long_size = 8;
  targ_long_long_alignment = targ_long_alignment;
  targ_pointer_size = 4;
  targ_far_pointer_size = 4;
  targ_near_pointer_size = 2;
  targ_pointer_alignment = targ_int_alignment;
  targ_far_pointer_alignment = targ_int_alignment;
  targ_near_pointer_alignment = targ_short_alignment;
  targ_float_alignment = targ_double_alignment = targ_long_double_alignment = targ_int_alignment;
  targ_near_far_model = is(tf_j9) || n22d || is(tf_zm16);
  // 9. Data and code pointer sizes.
  int data_pointer_size = small_int ? (far_data_pointers ? 4 : 2) : 4;
  int code_pointer_size = small_int ? (far_code_pointers ? 4 : 2) : 4;
  // 10. size_t and ptrdiff_t.
  if (n22d) {
    if (!was_given(192)) {
      targ_size_t_int_kind = ik_unsigned_long;
      targ_size_t_max = 4294967295UL;
    }
    if (!was_given(193)) {
      targ_ptrdiff_t_int_kind = ik_long;
      targ_ptrdiff_t_min = -2147483647L - 1;
      targ_ptrdiff_t_max = 2147483647L;
    }
  } else if (is(tf_zm16) || data_pointer_size != 4) {
    targ_size_t_int_kind = ik_unsigned_int;
    targ_size_t_max = 65535;
    targ_ptrdiff_t_int_kind = ik_int;
    targ_ptrdiff_t_min = -32768;
    targ_ptrdiff_t_max = 32767;
  } else {
    targ_size_t_int_kind = ik_unsigned_long;
    targ_size_t_max = 4294967295UL;
    targ_ptrdiff_t_int_kind = is(tf_vt) ? ik_long : targ_int_size == 4 ? ik_int : ik_long;
    targ_ptrdiff_t_min = -2147483647L - 1;
    targ_ptrdiff_t_max = 2147483647L;
  }
  ptrdiff_t_kind_for_converter = targ_ptrdiff_t_int_kind;
  // 11. Index and delta kinds, pointers to members and the other run-time pointers.
  targ_virtual_function_index_int_kind = (is(tf_j9) || n22d) ? ik_short : ik_long;
  targ_delta_int_kind = (is(tf_j9) && !far_data_pointers) || n22d ? ik_short : ik_long;
  bool short_delta = targ_delta_int_kind == ik_short;
  targ_ptr_to_data_member_size = short_delta ? 2 : 4;
  targ_ptr_to_data_member_alignment = short_delta ? targ_short_alignment : targ_int_alignment;
  targ_ptr_to_member_function_size =
      (targ_virtual_function_index_int_kind == ik_short ? 2 : 4) + targ_ptr_to_data_member_size +
      code_pointer_size;
  targ_ptr_to_member_function_alignment = targ_int_alignment;
  targ_virtual_function_info_pointer_size = targ_pointer_size;
  targ_virtual_function_info_pointer_alignment = targ_pointer_alignment;
  targ_virtual_base_pointer_size = targ_pointer_size;
  targ_virtual_base_pointer_alignment = targ_pointer_alignment;
  targ_elem_count_param_int_kind = targ_ptrdiff_t_int_kind;
  il_pointer_size = n22d ? (far_constants ? 4 : 2) : data_pointer_size;
  family_size_value = (is(tf_xq) || is(tf_vt) || is(tf_qk500) || is(tf_gkp)) ? 4 : 2;
  // Packing, bit-field containers, wchar_t and bool kinds.
  targ_maximum_pack_alignment = (is(tf_xq) || is(tf_vt) || is(tf_qk500) || is(tf_gkp)) ? 4 : 2;
  targ_zero_width_bit_field_alignment = n22d ? 0 : -1;
  targ_bit_fields_use_containers = !(is(tf_qk500) || is(tf_zm16) || is(tf_gkp));
  targ_wchar_t_int_kind = ik_unsigned_short;
  targ_bool_int_kind = is(tf_xq) ? ik_int : ik_char;
  // 12. Plain bit-fields.
  if (!was_given(140) && !was_given(141))
    unsigned_bit_fields = n22d || is(tf_vt) || is(tf_zm16);
  // 13. jmp_buf.
  jmp_buf_element_kind = ik_int;
  n22d_target_value = 0;
  switch (target_family) {
  case tf_j9:
    if (target_cpu_value == 1) {
      jmp_buf_element_count = 9;
    } else if (target_cpu_value < 10) {
      jmp_buf_element_count = 17;
    } else {
      jmp_buf_element_count = 8;
      jmp_buf_element_kind = ik_long;
    }
    break;
  case tf_xq:
    if (target_cpu_value == 13) {
      jmp_buf_element_count = 106;
      jmp_buf_element_kind = ik_long_long;
    } else if (target_cpu_value == 4 || target_cpu_value == 5 || target_cpu_value == 9 ||
               target_cpu_value == 10) {
      jmp_buf_element_count = 38;
    } else {
      jmp_buf_element_count = 20;
    }
    break;
  case tf_n22d:
    jmp_buf_element_count = 5;
    n22d_target_value = 240;
    break;
  case tf_vt:
    jmp_buf_element_count = 20;
    jmp_buf_element_kind = ik_long;
    break;
  case tf_qk500:
    jmp_buf_element_count = 14;
    break;
  case tf_zm16:
    jmp_buf_element_count = 12;
    break;
  case tf_gkp:
    jmp_buf_element_count = 8;
    break;
  }
  targ_jmp_buf_num_elements = jmp_buf_element_count;
  targ_jmp_buf_element_int_kind = static_cast<an_integer_kind>(jmp_buf_element_kind);
  // 14. Character codes.
  if (input_code != 0 && output_code == 0)
    output_code = input_code;
  if (output_code != 0 && input_code == 0)
    input_code = output_code;
  if (input_code != 0 || output_code != 0)
    multibyte_chars = 1;
  else if (multibyte_chars)
    input_code = output_code = 2;
  // 16. Inlining.
  if (!was_given(67)) {
    if (is(tf_j9)) {
      if (c99)
        inlining = 0;
      else if (language_mode == lm_cplusplus)
        inlining = 1;
    } else if (is(tf_vt) || is(tf_qk500) || n22d || is(tf_zm16)) {
      inlining = 0;
    }
  }
  // 17. N22D and N22D-like switches.
  if (n22d)
    bit_order_is_right = 1;
  // 18. Section names.
  switch (target_family) {
  case tf_n22d:
    set_section_defaults("program", "rom", "data", "bss");
    break;
  case tf_qk500:
  case tf_zm16:
    set_section_defaults("text", "const", "data", "bss");
    break;
  case tf_gkp:
    set_section_defaults(".text", "uniform", "UNDEF", "lwm_comm");
    break;
  default:
    set_section_defaults("P", "C", "D", "B");
    break;
  }
  if (is(tf_vt) && !section_name_given[4])
    section_names.literal = "L";
  if (is(tf_j9) || is(tf_xq)) {
    section_names.init = "$INIT";
    section_names.vtbl = "$VTBL";
  } else if (n22d || is(tf_vt)) {
    section_names.init = "C$INIT";
    section_names.vtbl = "C$VTBL";
  } else {
    section_names.init = section_names.vtbl = nullptr;
  }
  // 19. VT; its raw listing carries no diagnostic lines.
  if (is(tf_vt))
    dollar = 0;
  suppress_raw_listing_diags = is(tf_vt);
  // 20. Optimisation record.
  an_optimization_record &r = optimization_record;
  if (!(r.given & 4)) {
    int count = (opt_level() == 2 && opt_speed()) ? 2 : 1;
    r.byte_b = static_cast<unsigned char>((r.byte_b & 0xC0) | count);
  }
  if (!(r.given & 64))
    r.byte_c = static_cast<unsigned char>(opt_level() == 2 ? (r.byte_c | 4) : (r.byte_c & ~4));
  if (!(r.given & 16))
    r.byte_c = static_cast<unsigned char>(opt_speed() ? (r.byte_c | 1) : (r.byte_c & ~1));
  // 21. Conversion lowers even with "-n".
  if (cif)
    suppress_il_lowering = 0;
  // 22. Count-only diagnostics for the development-environment file in C++.
  if (desk_bay_info_file != nullptr && language_mode == lm_cplusplus)
    count_only_diagnostics = 1;
  // 23. QK500.
  if (is(tf_qk500)) {
    qk500_layout_switch = 0;
    c99_line_comments = 1;
    variadic_macros = 1;
    if (pirod && const_model_kind != 15 && const_model_kind != 16)
      const_model_kind = 17;
    if (pid && data_model_kind < 9)
      data_model_kind = 14;
  }
  // 24. ZM16.
  if (is(tf_zm16)) {
    if (static_cast<unsigned long>(max_object_size) > targ_size_t_max || max_object_size == 0)
      max_object_size = static_cast<int>(targ_size_t_max);
    targ_max_object_size = targ_max_array_size = static_cast<a_targ_size_t>(max_object_size);
    if (legacy_syntax_c)
      extended_variadic_macros = 1;
    c99_line_comments = 1;
    variadic_macros = 1;
  }
  // 25. VT and QK500.
  if (is(tf_vt) || is(tf_qk500))
    targ_max_object_size = targ_max_array_size = 2147483647UL;
  // 26. QK500 or ZM16 with C99 in strict mode.
  if ((is(tf_qk500) || is(tf_zm16)) && c99 && strict)
    non_j9_family = 0;
  // 27. GKP.
  if (is(tf_gkp)) {
    c99_line_comments = 1;
    variadic_macros = 0;
    stack_model_include = 1;
    targ_max_object_size = targ_max_array_size = 2147483647UL;
    targ_long_long_alignment = 8;
  }
  // 28. MISRA C:2012 information file.
  if (!misra2012_checking) {
    misra2012_info_file = nullptr;
  } else if (misra2012_info_file != nullptr) {
    FILE *f = std::fopen(misra2012_info_file, "r");
    if (f != nullptr) {
      std::fclose(f);
      push_on_text_list(&preinclude_files, misra2012_info_file, pif_misra_info);
    }
    dollar = 0;
  }
}
