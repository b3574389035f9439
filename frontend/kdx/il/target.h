// The target model: sizes, alignments, signedness and formats of the machine the
// front end compiles for.  Defaults are stored before the command line, the family
// step overwrites them, the check runs once after the command line and target_init
// derives the dependent values at the start of the primary translation unit.
#ifndef KDX_TARGET_H
#define KDX_TARGET_H

#include "il.h"

// Basic machine values.
extern int targ_char_bit;
extern int targ_host_string_char_bit;
extern a_boolean targ_little_endian;
extern a_boolean targ_plain_char_is_signed;
extern a_targ_size_t targ_short_size;
extern a_byte targ_short_alignment;
extern a_targ_size_t targ_int_size;
extern a_byte targ_int_alignment;
extern a_targ_size_t targ_long_size;
extern a_byte targ_long_alignment;
extern a_targ_size_t targ_long_long_size;
extern a_byte targ_long_long_alignment;
extern an_integer_kind targ_bool_int_kind;
extern a_targ_size_t targ_float_size;
extern a_byte targ_float_alignment;
extern a_targ_size_t targ_double_size;
extern a_byte targ_double_alignment;
extern a_targ_size_t targ_long_double_size;
extern a_byte targ_long_double_alignment;
extern int targ_float_mantissa_bits, targ_float_min_exponent, targ_float_max_exponent;
extern int targ_double_mantissa_bits, targ_double_min_exponent, targ_double_max_exponent;
extern int targ_long_double_mantissa_bits, targ_long_double_min_exponent,
    targ_long_double_max_exponent;
extern a_float_kind targ_double_float_kind;
extern a_float_kind targ_long_double_float_kind;
extern a_targ_size_t targ_pointer_size;
extern a_byte targ_pointer_alignment;
extern a_targ_size_t targ_far_pointer_size;
extern a_byte targ_far_pointer_alignment;
extern a_targ_size_t targ_near_pointer_size;
extern a_byte targ_near_pointer_alignment;
extern a_boolean targ_near_far_model;

// Kinds of the standard types and limits.
extern an_integer_kind targ_wchar_t_int_kind;
extern an_integer_kind targ_char16_t_int_kind;
extern an_integer_kind targ_char32_t_int_kind;
extern an_integer_kind targ_size_t_int_kind;
extern unsigned long targ_size_t_max;
extern an_integer_kind targ_ptrdiff_t_int_kind;
extern long targ_ptrdiff_t_max;
extern long targ_ptrdiff_t_min;
extern an_integer_kind targ_intmax_int_kind;
extern an_integer_kind targ_uintmax_int_kind;
extern an_integer_kind targ_elem_count_param_int_kind;
extern a_targ_size_t targ_max_array_size;
extern a_targ_size_t targ_max_object_size;
extern a_targ_size_t targ_max_base_class_offset;
// [0] plain char, [1] wchar_t, [2] char16_t, [3] char32_t
extern a_targ_size_t char_kind_size[4];

// Sized integer kinds of __int8 ... __int64; ik_none until target_init.
extern an_integer_kind targ_int8_int_kind, targ_uint8_int_kind;
extern an_integer_kind targ_int16_int_kind, targ_uint16_int_kind;
extern an_integer_kind targ_int32_int_kind, targ_uint32_int_kind;
extern an_integer_kind targ_int64_int_kind, targ_uint64_int_kind;

// The integer kind plain char is identified with by the type-specifier code.
extern an_integer_kind char_map_int_kind;

// Signedness by integer kind; a twelfth byte holds the sentinel 111.
extern a_byte int_kind_is_signed[number_of_integer_kinds + 1];

// Layout and packing.
extern a_byte targ_minimum_pack_alignment;
extern a_byte targ_maximum_pack_alignment;
extern a_targ_size_t targ_empty_class_size;
extern a_boolean targ_bit_fields_use_containers;
extern int targ_bit_field_container_size;
extern int targ_zero_width_bit_field_alignment;
extern a_boolean targ_zero_width_bit_field_affects_alignment;
extern a_boolean targ_unnamed_bit_field_affects_alignment;
extern a_boolean targ_union_bit_field_affects_alignment;
extern a_boolean targ_pack_limits_bit_field_container;
extern a_boolean targ_bit_field_uses_allocation_width;
extern a_boolean targ_empty_base_optimization;

// C++ run-time layout.
extern a_targ_size_t targ_ptr_to_data_member_size;
extern a_byte targ_ptr_to_data_member_alignment;
extern a_targ_size_t targ_ptr_to_member_function_size;
extern a_byte targ_ptr_to_member_function_alignment;
extern an_integer_kind targ_delta_int_kind;
extern an_integer_kind targ_virtual_function_index_int_kind;
extern a_targ_size_t targ_virtual_function_info_pointer_size;
extern a_byte targ_virtual_function_info_pointer_alignment;
extern a_targ_size_t targ_virtual_base_pointer_size;
extern a_byte targ_virtual_base_pointer_alignment;
extern an_integer_kind targ_var_handle_int_kind;
extern int targ_jmp_buf_num_elements;
extern an_integer_kind targ_jmp_buf_element_int_kind;
extern a_boolean targ_jmp_buf_element_is_float;
extern a_float_kind targ_jmp_buf_element_float_kind;

// Set once target_init has run.
extern a_boolean target_model_initialized;

// Steps of the set-up.
void set_target_defaults(void);
void record_character_sizes_and_check(void);
// The start-up's one-time target step: the character sizes and the configuration check.
void target_one_time_init(void);
void check_target_config(void);
void target_init(void);

// Queries.
a_targ_size_t pointer_size_and_alignment(a_type_ptr pointed_type, a_byte *alignment);
void get_integer_size_and_alignment(an_integer_kind kind, a_targ_size_t *size,
                                    a_byte *alignment);
an_integer_kind int_kind_for_size_and_alignment(a_targ_size_t size, a_boolean is_signed,
                                                a_byte alignment);
an_integer_kind int_kind_with_bits(int bits, a_boolean is_signed);
// 1 (and the value stored) when the value is an accepted pack alignment of the target.
int is_valid_pack_alignment(int alignment, int *stored_alignment);

// The predefined-system hook: nothing to predefine for these targets.
void sys_predef_hook(void);

#endif
