// The target model.
#include "target.h"

#include "error.h"
#include "fe_options.h"
#include "types.h"

int targ_char_bit;
int targ_host_string_char_bit;
a_boolean targ_little_endian;
a_boolean targ_plain_char_is_signed;
a_targ_size_t targ_short_size;
a_byte targ_short_alignment;
a_targ_size_t targ_int_size;
a_byte targ_int_alignment;
a_targ_size_t targ_long_size;
a_byte targ_long_alignment;
a_targ_size_t targ_long_long_size;
a_byte targ_long_long_alignment;
an_integer_kind targ_bool_int_kind;
a_targ_size_t targ_float_size;
a_byte targ_float_alignment;
a_targ_size_t targ_double_size;
a_byte targ_double_alignment;
a_targ_size_t targ_long_double_size;
a_byte targ_long_double_alignment;
int targ_float_mantissa_bits, targ_float_min_exponent, targ_float_max_exponent;
int targ_double_mantissa_bits, targ_double_min_exponent, targ_double_max_exponent;
int targ_long_double_mantissa_bits, targ_long_double_min_exponent, targ_long_double_max_exponent;
a_float_kind targ_double_float_kind;
a_float_kind targ_long_double_float_kind;
a_targ_size_t targ_pointer_size;
a_byte targ_pointer_alignment;
a_targ_size_t targ_far_pointer_size;
a_byte targ_far_pointer_alignment;
a_targ_size_t targ_near_pointer_size;
a_byte targ_near_pointer_alignment;
a_boolean targ_near_far_model;

an_integer_kind targ_wchar_t_int_kind;
an_integer_kind targ_char16_t_int_kind;
an_integer_kind targ_char32_t_int_kind;
an_integer_kind targ_size_t_int_kind;
unsigned long targ_size_t_max;
an_integer_kind targ_ptrdiff_t_int_kind;
long targ_ptrdiff_t_max;
long targ_ptrdiff_t_min;
an_integer_kind targ_intmax_int_kind;
an_integer_kind targ_uintmax_int_kind;
an_integer_kind targ_elem_count_param_int_kind;
a_targ_size_t targ_max_array_size;
a_targ_size_t targ_max_object_size;
a_targ_size_t targ_max_base_class_offset;
a_targ_size_t char_kind_size[4];

an_integer_kind targ_int8_int_kind, targ_uint8_int_kind;
an_integer_kind targ_int16_int_kind, targ_uint16_int_kind;
an_integer_kind targ_int32_int_kind, targ_uint32_int_kind;
an_integer_kind targ_int64_int_kind, targ_uint64_int_kind;
an_integer_kind char_map_int_kind;

a_byte int_kind_is_signed[number_of_integer_kinds + 1] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 111};

a_byte targ_minimum_pack_alignment;
a_byte targ_maximum_pack_alignment;
a_targ_size_t targ_empty_class_size;
a_boolean targ_bit_fields_use_containers;
int targ_bit_field_container_size;
int targ_zero_width_bit_field_alignment;
a_boolean targ_zero_width_bit_field_affects_alignment;
a_boolean targ_unnamed_bit_field_affects_alignment;
a_boolean targ_union_bit_field_affects_alignment;
a_boolean targ_pack_limits_bit_field_container;
a_boolean targ_bit_field_uses_allocation_width;
a_boolean targ_empty_base_optimization;

a_targ_size_t targ_ptr_to_data_member_size;
a_byte targ_ptr_to_data_member_alignment;
a_targ_size_t targ_ptr_to_member_function_size;
a_byte targ_ptr_to_member_function_alignment;
an_integer_kind targ_delta_int_kind;
an_integer_kind targ_virtual_function_index_int_kind;
a_targ_size_t targ_virtual_function_info_pointer_size;
a_byte targ_virtual_function_info_pointer_alignment;
a_targ_size_t targ_virtual_base_pointer_size;
a_byte targ_virtual_base_pointer_alignment;
an_integer_kind targ_var_handle_int_kind;
int targ_jmp_buf_num_elements;
an_integer_kind targ_jmp_buf_element_int_kind;
a_boolean targ_jmp_buf_element_is_float;
a_float_kind targ_jmp_buf_element_float_kind;

a_boolean target_model_initialized;

static const char target_source_name[] = "kdx/target";

[[noreturn]] static void target_config_error(const char *text) { internal_error(text); }

[[noreturn]] static void target_assertion(const char *text) {
  assertion_failed(target_source_name, 0, "check_target_config", text);
}

void get_integer_size_and_alignment(an_integer_kind kind, a_targ_size_t *size, a_byte *alignment) {
  switch (kind) {
  case ik_char:
  case ik_signed_char:
  case ik_unsigned_char:
    *size = 1;
    *alignment = 1;
    break;
  case ik_short:
  case ik_unsigned_short:
    *size = targ_short_size;
    *alignment = targ_short_alignment;
    break;
  case ik_int:
  case ik_unsigned_int:
    *size = targ_int_size;
    *alignment = targ_int_alignment;
    break;
  case ik_long:
  case ik_unsigned_long:
    *size = targ_long_size;
    *alignment = targ_long_alignment;
    break;
  case ik_long_long:
  case ik_unsigned_long_long:
    *size = targ_long_long_size;
    *alignment = targ_long_long_alignment;
    break;
  default:
    internal_error("get_integer_size_and_alignment: bad integer kind");
  }
}

an_integer_kind int_kind_for_size_and_alignment(a_targ_size_t size, a_boolean is_signed,
                                                a_byte alignment) {
  for (int kind = ik_char; kind < number_of_integer_kinds; kind++) {
    a_targ_size_t s;
    a_byte a;
    get_integer_size_and_alignment(an_integer_kind(kind), &s, &a);
    if (s == size && a == alignment && (int_kind_is_signed[kind] != 0) == is_signed)
      return an_integer_kind(kind);
  }
  internal_error("int_kind_for_size_and_alignment: no integer of right size/alignment");
}

an_integer_kind int_kind_with_bits(int bits, a_boolean is_signed) {
  if (targ_char_bit <= 0 || bits % targ_char_bit != 0) return ik_none;
  for (int kind = ik_char; kind < number_of_integer_kinds; kind++) {
    a_targ_size_t s;
    a_byte a;
    get_integer_size_and_alignment(an_integer_kind(kind), &s, &a);
    if (int(s) * targ_char_bit == bits && (int_kind_is_signed[kind] != 0) == is_signed)
      return an_integer_kind(kind);
  }
  return ik_none;
}

static a_targ_size_t integer_kind_size(an_integer_kind kind) {
  a_targ_size_t size;
  a_byte alignment;
  get_integer_size_and_alignment(kind, &size, &alignment);
  return size;
}

void set_target_defaults(void) {
  targ_char_bit = 8;
  targ_host_string_char_bit = 8;
  targ_little_endian = false;
  targ_plain_char_is_signed = true;
  targ_short_size = 2, targ_short_alignment = 2;
  targ_int_size = 2, targ_int_alignment = 2;
  targ_long_size = 4, targ_long_alignment = 2;
  targ_long_long_size = 8, targ_long_long_alignment = 2;
  targ_bool_int_kind = ik_char;
  targ_float_size = 4, targ_float_alignment = 2;
  targ_double_size = 8, targ_double_alignment = 2;
  targ_long_double_size = 8, targ_long_double_alignment = 2;
  targ_float_mantissa_bits = 24, targ_float_min_exponent = -125, targ_float_max_exponent = 128;
  targ_double_mantissa_bits = 53, targ_double_min_exponent = -1021, targ_double_max_exponent = 1024;
  targ_long_double_mantissa_bits = 53, targ_long_double_min_exponent = -1021;
  targ_long_double_max_exponent = 1024;
  targ_double_float_kind = fk_double;
  targ_long_double_float_kind = fk_long_double;
  targ_pointer_size = 4, targ_pointer_alignment = 2;
  targ_far_pointer_size = 4, targ_far_pointer_alignment = 2;
  targ_near_pointer_size = 2, targ_near_pointer_alignment = 2;
  targ_near_far_model = false;

  targ_wchar_t_int_kind = ik_unsigned_short;
  targ_char16_t_int_kind = ik_unsigned_short;
  targ_char32_t_int_kind = ik_unsigned_long;
  targ_size_t_int_kind = ik_unsigned_long;
  targ_size_t_max = 0xFFFFFFFFul;
  targ_ptrdiff_t_int_kind = ik_long;
  targ_ptrdiff_t_max = 0x7FFFFFFFl;
  targ_ptrdiff_t_min = -0x7FFFFFFFl - 1;
  targ_intmax_int_kind = ik_long_long;
  targ_uintmax_int_kind = ik_unsigned_long_long;
  targ_elem_count_param_int_kind = ik_long;
  targ_max_array_size = 0;
  targ_max_object_size = 0;
  targ_max_base_class_offset = 0;
  targ_int8_int_kind = targ_uint8_int_kind = ik_none;
  targ_int16_int_kind = targ_uint16_int_kind = ik_none;
  targ_int32_int_kind = targ_uint32_int_kind = ik_none;
  targ_int64_int_kind = targ_uint64_int_kind = ik_none;
  char_map_int_kind = ik_char;

  targ_minimum_pack_alignment = 1;
  targ_maximum_pack_alignment = 2;
  targ_empty_class_size = 1;
  targ_bit_fields_use_containers = true;
  targ_bit_field_container_size = -1;
  targ_zero_width_bit_field_alignment = -1;
  targ_zero_width_bit_field_affects_alignment = true;
  targ_unnamed_bit_field_affects_alignment = true;
  targ_union_bit_field_affects_alignment = true;
  targ_pack_limits_bit_field_container = true;
  targ_bit_field_uses_allocation_width = true;
  targ_empty_base_optimization = true;

  targ_ptr_to_data_member_size = 4, targ_ptr_to_data_member_alignment = 2;
  targ_ptr_to_member_function_size = 10, targ_ptr_to_member_function_alignment = 2;
  targ_delta_int_kind = ik_long;
  targ_virtual_function_index_int_kind = ik_short;
  targ_virtual_function_info_pointer_size = 4, targ_virtual_function_info_pointer_alignment = 2;
  targ_virtual_base_pointer_size = 4, targ_virtual_base_pointer_alignment = 2;
  targ_var_handle_int_kind = ik_unsigned_short;
  targ_jmp_buf_num_elements = 8;
  targ_jmp_buf_element_int_kind = ik_long;
  targ_jmp_buf_element_is_float = false;
  targ_jmp_buf_element_float_kind = fk_long_double;

  target_model_initialized = false;
  char_kind_size[0] = 1;
  char_kind_size[1] = integer_kind_size(targ_wchar_t_int_kind);
  char_kind_size[2] = integer_kind_size(targ_char16_t_int_kind);
  char_kind_size[3] = integer_kind_size(targ_char32_t_int_kind);
}

void record_character_sizes_and_check(void) {
  char_kind_size[0] = 1;
  char_kind_size[1] = integer_kind_size(targ_wchar_t_int_kind);
  char_kind_size[2] = integer_kind_size(targ_char16_t_int_kind);
  char_kind_size[3] = integer_kind_size(targ_char32_t_int_kind);
  check_target_config();
}

void target_one_time_init(void) { record_character_sizes_and_check(); }

static int kind_bits(an_integer_kind kind) { return int(integer_kind_size(kind)) * targ_char_bit; }

void check_target_config(void) {
  if (char_kind_size[0] > 4) target_config_error("check_target_config: target char is too large");
  if (integer_kind_size(targ_wchar_t_int_kind) > 4)
    target_config_error("check_target_config: target wchar_t is too large");
  if (integer_kind_size(targ_char16_t_int_kind) > 4)
    target_config_error("check_target_config: target char16_t is too large");
  if (kind_bits(targ_char16_t_int_kind) < 16)
    target_config_error("check_target_config: target char16_t is too small");
  if (int_kind_is_signed[targ_char16_t_int_kind])
    target_assertion("check_target_config: target char16_t must be unsigned");
  if (integer_kind_size(targ_char32_t_int_kind) > 4)
    target_config_error("check_target_config: target char32_t is too large");
  if (kind_bits(targ_char32_t_int_kind) < 32)
    target_config_error("check_target_config: target char32_t is too small");
  if (int_kind_is_signed[targ_char32_t_int_kind])
    target_assertion("check_target_config: target char32_t must be unsigned");

  int size_bits = kind_bits(targ_size_t_int_kind);
  if (size_bits > 32) size_bits = 32;
  unsigned long size_limit = size_bits >= 32 ? 0xFFFFFFFFul : (1ul << size_bits) - 1;
  if (size_limit < targ_size_t_max)
    target_config_error("check_target_config: targ_size_t_max is too large");

  int diff_bits = kind_bits(targ_ptrdiff_t_int_kind);
  if (diff_bits > 32) diff_bits = 32;
  long diff_limit = long((1ul << (diff_bits - 1)) - 1);
  if (diff_limit < targ_ptrdiff_t_max)
    target_config_error("check_target_config: targ_ptrdiff_t_max is too large");
  if (targ_ptrdiff_t_min != -1 - targ_ptrdiff_t_max)
    target_config_error("check_target_config: invalid targ_ptrdiff_t_min");

  if (targ_long_long_size > 8)
    target_config_error("check_target_config: invalid TARG_SIZEOF_LARGEST_INTEGER");
  if (8 * targ_char_bit != 64)
    target_config_error("check_target_config: invalid INT_VALUE_PARTS_PER_INTEGER_VALUE");
  if (targ_host_string_char_bit > 8)
    target_config_error("check_target_config: targ_host_string_char_bit too large");
  if (targ_minimum_pack_alignment == 0)
    target_config_error("check_target_config: invalid targ_minimum_pack_alignment");
  if (targ_maximum_pack_alignment < targ_minimum_pack_alignment)
    target_config_error("check_target_config: invalid targ_maximum_pack_alignment");
}

static void set_sized_kinds(int bits, an_integer_kind *signed_kind, an_integer_kind *unsigned_kind,
                            const char *message) {
  *signed_kind = int_kind_with_bits(bits, true);
  *unsigned_kind = ik_none;
  if (*signed_kind == ik_none) return;
  *unsigned_kind = int_kind_with_bits(bits, false);
  if (*unsigned_kind == ik_none) assertion_failed(target_source_name, 0, "target_init", message);
}

void target_init(void) {
  a_boolean char_is_distinct_kind =
      language_mode == lm_kr_c || (microsoft && language_mode != lm_cplusplus && !cpu_selected);
  if (char_is_distinct_kind)
    char_map_int_kind = targ_plain_char_is_signed ? ik_signed_char : ik_unsigned_char;
  else
    char_map_int_kind = ik_char;

  int_kind_is_signed[ik_char] = targ_plain_char_is_signed ? 1 : 0;
  if (int_kind_is_signed[number_of_integer_kinds] != 111)
    internal_error("target_init: initialization of int_kind_is_signed is not correct");

  targ_intmax_int_kind = ik_long_long;
  targ_uintmax_int_kind = ik_unsigned_long_long;
  if (targ_max_array_size == 0) targ_max_array_size = targ_size_t_max;
  if (targ_max_object_size == 0) targ_max_object_size = targ_size_t_max;
  if (targ_max_base_class_offset == 0) {
    targ_max_base_class_offset = targ_size_t_max;
  } else {
    int long_bits = kind_bits(ik_long) - (int_kind_is_signed[ik_long] ? 1 : 0);
    unsigned long long_max = long_bits >= 64 ? ~0ul : (1ul << long_bits) - 1;
    if (targ_max_base_class_offset > targ_size_t_max) targ_max_base_class_offset = targ_size_t_max;
    if (targ_max_base_class_offset > long_max) targ_max_base_class_offset = long_max;
  }

  if (targ_char_bit == 8) {
    targ_int8_int_kind = char_map_int_kind;
    targ_uint8_int_kind = ik_unsigned_char;
  }
  set_sized_kinds(16, &targ_int16_int_kind, &targ_uint16_int_kind,
                  "target_init: can't set int kind for unsigned __int16");
  set_sized_kinds(32, &targ_int32_int_kind, &targ_uint32_int_kind,
                  "target_init: can't set int kind for unsigned __int32");
  set_sized_kinds(64, &targ_int64_int_kind, &targ_uint64_int_kind,
                  "target_init: can't set int kind for unsigned __int64");
  target_model_initialized = true;
}

a_targ_size_t pointer_size_and_alignment(a_type_ptr pointed_type, a_byte *alignment) {
  if (!targ_near_far_model) {
    *alignment = targ_pointer_alignment;
    return targ_pointer_size;
  }
  if (is_far_type(pointed_type, false)) {
    *alignment = targ_far_pointer_alignment;
    return targ_far_pointer_size;
  }
  *alignment = targ_near_pointer_alignment;
  return targ_near_pointer_size;
}

void sys_predef_hook(void) {}

int is_valid_pack_alignment(int alignment, int *stored_alignment) {
  bool power_of_two = alignment > 0 && (alignment & (alignment - 1)) == 0;
  if (!power_of_two || alignment < targ_minimum_pack_alignment ||
      alignment > targ_maximum_pack_alignment)
    return 0;
  // Families other than QK500 whose packing goes up to 4 do not pack to 2.
  if (target_family != tf_qk500 && targ_maximum_pack_alignment == 4 && alignment == 2) return 0;
  *stored_alignment = alignment;
  return 1;
}
