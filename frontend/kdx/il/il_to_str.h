// IL to text: types as the diagnostics and the browse file show them (placeholders such as
// "<error-type>" allowed; not text for a C compiler).
#ifndef KDX_IL_TO_STR_H
#define KDX_IL_TO_STR_H

#include <string>

#include "il.h"

// A whole type: its first part, then its last part ("int (*)[10]", "char [4]").
void form_type(a_type_ptr type, std::string *out);
// The parts of a declaration before and after the declared name. in_declarator: a
// declarator is open around the name (pointers to arrays and routines open one);
// trailing_blank: a blank follows the first part when it ends in a word.
void form_type_first_part(a_type_ptr type, a_boolean in_declarator, a_boolean trailing_blank,
                          a_type_qualifier_set extra_qualifiers, std::string *out);
void form_type_last_part(a_type_ptr type, a_boolean in_declarator, std::string *out);
// "(" the parameter types ")" of a routine type.
void form_param_list(a_type_ptr routine_type, std::string *out);
// The names of integer and float kinds ("unsigned short", "long double").
const char *int_kind_name(an_integer_kind kind);
const char *float_kind_name(a_float_kind kind);

#endif
