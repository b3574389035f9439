// The full lowering of the C++ mode: classes become structures, member routines take their
// object pointer, references become pointers, calls of virtual functions go through the
// tables, names get their external encoding; then the C-mode pass lowers what C shares.
#ifndef KDX_LOWER_CPP_H
#define KDX_LOWER_CPP_H

#include "il.h"

// 1 while the full lowering works on the primary unit's file scope, 0 for a routine body.
extern int lowering_whole_unit;
// Inside a routine that returns its class result through a hidden pointer: that parameter.
extern a_variable_ptr result_pointer_variable;

int cpp_lowering_needed();
void lower_cpp_il_of_unit(long region);
void lower_cpp_unit_init();
void clear_lowering_marks_at_end_of_unit();

// The walks over scopes, statements and expressions.
void prelower_scope_classes(an_il_scope_ptr scope);
void lower_scope_contents(an_il_scope_ptr scope);
void lower_cpp_statement(a_statement_ptr statement);
void lower_cpp_statement_list(a_statement_ptr first);
void lower_cpp_expr(an_expr_node_ptr expr, a_boolean value_used);
void lower_cpp_type(a_type_ptr type);
void promote_nested_types(an_il_scope_ptr scope);
void do_all_namespace_member_promotion();

// Classes (lower_cpp_class.cpp).
void prelower_class_type(a_type_ptr class_type);
void lower_class_type(a_type_ptr class_type);
void lower_classes_unit_init();
a_targ_size_t base_class_offset(a_type_ptr derived, a_type_ptr base);
void lower_base_class_cast(an_expr_node_ptr cast);
void lower_virtual_call(an_expr_node_ptr call);
a_boolean type_holds_vptr(a_type_ptr type);
struct an_insert_location;
void insert_vptr_initializations(an_expr_node_ptr address, a_type_ptr class_type, an_insert_location *location);

// Construction, destruction, static initialization and exception handling: what the walks
// hand over. Each answers whether it took the construct.
void lower_eh_set_up_for_unit();
void lower_cpp_initialization_end_of_unit();
a_boolean lower_construction_expr(an_expr_node_ptr expr, a_boolean value_used);
a_boolean lower_construction_statement(a_statement_ptr statement);
a_boolean lower_constructor_or_destructor_body(a_routine_ptr routine, an_il_scope_ptr body);
void lower_eh_epilogue(an_il_scope_ptr body);
a_boolean lower_try_statement(a_statement_ptr statement);
a_boolean lower_throw(an_expr_node_ptr expr);
void lower_eh_end_of_unit();

// Construction and destruction (lower_ctor_dtor.cpp): constructor calls, the objects whose
// destruction is due when their block is left, and the destructions before jumps.
a_boolean construction_is_implicit(a_type_ptr type);
void set_vptrs_of_block_objects(a_statement_ptr block, an_il_scope_ptr scope);
void insert_construction(a_dynamic_init_ptr init, an_expr_node_ptr address, an_expr_node_ptr source,
                         an_insert_location *location);
an_expr_node_ptr destruction_call(a_routine_ptr destructor, an_expr_node_ptr address, a_type_ptr type, int flag);
void add_destructor_flag(a_routine_ptr destructor);
a_boolean lower_object_init_statement(a_statement_ptr statement);
void open_cleanup_frame(a_statement_ptr block);
void close_cleanup_frame(a_statement_ptr block);
void note_constructed_object(a_dynamic_init_ptr init, an_expr_node_ptr address, a_type_ptr type);
void lower_jump_destructions(a_statement_ptr statement);
void lower_ctor_dtor_unit_init();
a_boolean lower_implicit_assignment_call(an_expr_node_ptr call);
a_boolean class_is_dynamic(a_type_ptr type);
a_type_ptr class_holding_vptr(a_type_ptr class_type, a_field_ptr *vptr);
void lower_construct_unit_init();

// External names (external_names.cpp).
#include <string>
std::string mangled_routine_name(a_routine_ptr routine);
std::string mangled_variable_name(a_variable_ptr variable);
std::string mangled_type_encoding(a_type_ptr type);
void lower_name_init_for_unit();
void mangle_all_names_of_unit();
void finish_names_of_unit();

#endif
