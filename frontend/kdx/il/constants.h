// Constants: the constant makers, the shared constant entries of a translation unit
// (or of a routine body), the constant hash and the constant predicates.
#ifndef KDX_CONSTANTS_H
#define KDX_CONSTANTS_H

#include "il.h"

const int file_scope_constant_table_size = 2039;
const int routine_constant_table_size = 31;

a_constant_ptr alloc_shareable_constant(a_constant_ptr constant);
a_constant_ptr duplicate_constant(a_constant_ptr constant);
void copy_constant(a_constant_ptr from, a_constant_ptr to);
a_constant_ptr copy_constant_full(a_constant_ptr constant);
a_constant_ptr copy_constant_full_into(a_constant_ptr constant, a_constant_ptr target, int options);
int compare_constants_exact(a_constant_ptr a, a_constant_ptr b);
void set_error_constant(a_constant_ptr constant);
a_constant_ptr alloc_error_constant(void);

void make_integer_constant(a_constant_ptr constant, long long value, an_integer_kind kind);
void make_unsigned_integer_constant(a_constant_ptr constant, unsigned long long value,
                                    an_integer_kind kind);
// Integer 0 converted to the type, in the given record.
a_constant_ptr make_zero_constant_of_type(a_type_ptr type, a_constant_ptr constant);
// The 64-bit pattern of an integer constant's value.
unsigned long long integer_constant_bits(a_constant_ptr constant);
void set_integer_constant_bits(a_constant_ptr constant, unsigned long long bits);

void make_routine_address_constant(a_routine_ptr routine, a_constant_ptr constant, a_boolean mark);
void make_variable_address_constant(a_variable_ptr variable, a_constant_ptr constant, a_boolean mark);
void make_constant_address_constant(a_constant_ptr addressed, a_constant_ptr constant);
void make_label_address_constant(a_label_ptr label, a_constant_ptr constant);
// The address of the GUID object __uuidof gives for the type that carries the uuid (null
// for the all-zero uuid): a pointer to the const "_GUID" of a Microsoft C++ unit.
void make_uuidof_address_constant(a_type_ptr type, a_constant_ptr constant);
// The uuid text of a __uuidof address constant's object; null for the all-zero uuid.
const char *uuidof_constant_text(a_constant_ptr constant);
a_type_ptr make_ptr_to_member_function_constant(a_routine_ptr routine, a_constant_ptr constant);
a_type_ptr make_ptr_to_data_member_constant(a_field_ptr field, a_constant_ptr constant);
void mark_variable_address_taken(a_variable_ptr variable);
void string_constant_to_aggregate(a_constant_ptr constant);
void make_string_constant(a_constant_ptr constant, int char_kind, const char *bytes,
                          a_targ_size_t length);
// A string constant of plain characters: the length bytes and the terminating NUL.
void make_plain_string_constant(a_constant_ptr constant, const char *bytes, a_targ_size_t length);

// Puts the side effects of an initialiser in front of an expression: into the holder's
// expression slot, or into the expression of the target initialiser.
void prepend_initializer_side_effects(a_constant_ptr constant, a_dynamic_init_ptr init,
                                      an_expr_node_ptr *holder, a_dynamic_init_ptr target);

unsigned long hash_constant(a_constant_ptr constant);
a_boolean has_non_file_scope_ref(a_constant_ptr constant);
a_boolean is_zero_constant(a_constant_ptr constant);
a_boolean is_small_integer_constant(a_constant_ptr constant);
a_boolean is_wchar_string_constant(a_constant_ptr constant);
a_boolean constant_is_variable_address(a_constant_ptr constant, a_variable_ptr *variable,
                                       a_boolean allow_array);
a_boolean expr_involves_template_param_constant(an_expr_node_ptr expr, a_constant_ptr constant);

// The shareable-constant tables.
extern a_constant_ptr file_scope_constant_table[file_scope_constant_table_size];
// The routine table of the innermost routine scope (null: none open).
extern a_constant_ptr *curr_routine_constant_table;
extern a_boolean routine_scope_is_open;
void clear_shareable_constant_table(void);
void release_routine_constant_table(void);

#endif
