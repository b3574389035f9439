// The specifier scan's pieces shared by the declaration modules: the type-specifier codes,
// the forming of the specified type, restrict checks, and the struct, union and enum
// specifiers.
#ifndef KDX_DECL_SPEC_H
#define KDX_DECL_SPEC_H

#include "decl_parse.h"

enum a_basic_type {
  bt_none = 0,
  bt_void = 1,
  bt_char = 2,
  bt_wchar_t = 3,
  bt_bool = 4,
  bt_int = 5,
  bt_fixed = 6,
  bt_accum = 7,
  bt_fp16 = 8,
  bt_float = 9,
  bt_double = 10,
  bt_typedef_name = 11,
  bt_class = 12,
  bt_enum = 13,
  bt_typename = 14,
  bt_auto = 15,
  bt_no_type = 16,
  bt_error = 17
};
enum a_type_sign { ts_none = 0, ts_signed = 1, ts_unsigned = 2 };
enum a_type_size {
  tsz_none = 0,
  tsz_short = 1,
  tsz_long = 2,
  tsz_long_long = 3,
  tsz_int8 = 4,
  tsz_int16 = 5,
  tsz_int32 = 6,
  tsz_int64 = 7
};

// The target's extension keywords in the specifiers (installed by the target-keyword
// module); true when the keyword was handled. Until it is installed such a keyword ends
// the compilation with a message saying so.
extern a_boolean (*target_specifier_hook)(a_decl_spec_options options, a_decl_parse_state *state,
                                          a_type_ptr *type_slot);

a_boolean combine_type_specifiers(a_type_ptr *slot, a_basic_type basic, a_type_sign sign,
                                  a_type_size size, int complex_part, a_boolean sat,
                                  a_boolean circ, unsigned long qualifiers);
a_basic_type basic_type_from_typedef(a_type_ptr *slot, a_type_sign *sign, a_type_size *size);
a_boolean apply_specifier_qualifiers(a_type_ptr *slot, a_decl_parse_state *state);
a_boolean check_restrict_allowed(a_type_ptr type, const a_source_position *position);

// struct/union (current token the class key) and enum (current token "enum"): the type
// goes to the slot; error and definition seen are set as they happen.
a_boolean class_specifier(a_boolean tag_may_be_declared, a_boolean is_typedef,
                          a_decl_spec_options options, a_type_ptr *slot, a_boolean *error,
                          a_boolean *definition_seen, a_source_position_block *position_block);
void enum_specifier(a_boolean tag_may_be_declared, a_type_ptr *slot, a_boolean *error,
                    a_boolean *definition_seen, a_source_position_block *position_block);

// The diagnostics of a declaration without type specifier (has_declarator, second caller
// flag, is main, not a function).
void report_missing_type_specifier(const a_source_position *position, a_type_ptr type,
                                   a_boolean has_declarator, a_boolean second_flag,
                                   a_boolean is_main, a_boolean not_a_function);

#endif
