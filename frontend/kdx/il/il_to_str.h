// IL to text: names, types and constants written through an output control block. The
// diagnostics want readable text (placeholders such as "<error-type>" allowed); the C-text
// generator wants text a C compiler accepts and fills in its own callbacks and switches.
#ifndef KDX_IL_TO_STR_H
#define KDX_IL_TO_STR_H

#include <string>

#include "il.h"

struct an_output_control_block;
typedef void (*a_text_output_routine)(const char *text, an_output_control_block *ocb);

struct an_output_control_block {
  a_text_output_routine output_text;          // every piece of text; required
  a_text_output_routine output_literal_text;  // literal contents and digits; null: output_text
  void (*form_name_hook)(void *entity, an_il_entry_kind kind, an_output_control_block *ocb);
  void (*form_template_param_name_hook)(void *entity, an_il_entry_kind kind,
                                        an_output_control_block *ocb);
  void (*form_class_qualifier_hook)(a_type_ptr class_type, an_output_control_block *ocb);
  void (*output_temp_name_hook)(a_constant_ptr string, an_output_control_block *ocb);
  void (*form_param_list_hook)(a_type_ptr routine_type, an_output_control_block *ocb);
  void (*form_expression_hook)(an_expr_node_ptr expr, a_boolean bare_operand,
                               an_output_control_block *ocb);
  a_boolean (*look_through_typedef_hook)(a_type_ptr typedef_type, an_output_control_block *ocb);
  a_byte compilable_output;
  a_byte old_c_output;
  a_byte expand_all_typedefs;
  a_byte expand_marked_typedefs;
  a_byte bool_as_c99;
  a_byte c_generating_mode;
  a_byte member_name_context;
  a_byte vla_bounds_as_star;
  a_byte keep_tabs_in_literals;
  a_byte look_through_instance_member_typedefs;
  a_byte no_string_splitting;
  a_byte uncast_small_integers;
  a_byte template_enum_args_by_value;
  a_byte enum_types_by_tag;
  a_byte leave_out_const;  // the declared object's top-level const (through arrays) is left out
  void *context;   // the owner's output target (the string of the string forms below)
  char last_char;  // the last character written, for blank placement
};

void clear_output_control_block(an_output_control_block *ocb);

// Names, types and their parts (a declaration is first part, name, last part).
void form_name(void *entity, an_il_entry_kind kind, an_output_control_block *ocb);
void form_type(a_type_ptr type, an_output_control_block *ocb);
void form_type_first_part(a_type_ptr type, a_boolean in_declarator, a_boolean trailing_blank,
                          a_type_qualifier_set extra_qualifiers, an_output_control_block *ocb);
void form_type_last_part(a_type_ptr type, a_boolean in_declarator, an_output_control_block *ocb);
void form_param_list(a_type_ptr routine_type, an_output_control_block *ocb);
void form_type_specifier(a_type_ptr type, an_output_control_block *ocb);
void form_int_type_name(a_type_ptr type, an_output_control_block *ocb);
void form_float_kind_name(a_float_kind kind, an_output_control_block *ocb);
void form_tag_kind(a_type_kind kind, an_output_control_block *ocb);
int form_qualifiers(a_type_qualifier_set qualifiers, a_boolean trailing_blank,
                    an_output_control_block *ocb);
void form_expression(an_expr_node_ptr expr, an_output_control_block *ocb);

// Constants.
void form_constant(a_constant_ptr constant, a_boolean parenthesize, an_output_control_block *ocb);
int form_char_literal_char(unsigned ch, an_output_control_block *ocb);
void form_address_constant(a_constant_ptr constant, a_boolean lvalue_form, a_boolean parenthesize,
                           an_output_control_block *ocb);
void form_float_value(const a_float_value *value, a_float_kind kind, an_output_control_block *ocb);
// The value of an integer constant as a host number, by its type's signedness.
long long integer_constant_value(a_constant_ptr constant);

// The same forms appended to a string, for diagnostics and side files.
void form_type(a_type_ptr type, std::string *out);
// With every typedef spelled out.
void form_type_without_typedefs(a_type_ptr type, std::string *out);
void form_type_first_part(a_type_ptr type, a_boolean in_declarator, a_boolean trailing_blank,
                          a_type_qualifier_set extra_qualifiers, std::string *out);
void form_type_last_part(a_type_ptr type, a_boolean in_declarator, std::string *out);
void form_param_list(a_type_ptr routine_type, std::string *out);
void form_constant(a_constant_ptr constant, std::string *out);

// The names of integer and float kinds ("unsigned short", "long double").
const char *int_kind_name(an_integer_kind kind);
const char *float_kind_name(a_float_kind kind);

#endif
