// The full lowering of the C++ mode: classes become structures, member routines take their
// object pointer, references become pointers, calls of virtual functions go through the
// tables, names get their external encoding; then the C-mode pass lowers what C shares.
#ifndef KDX_LOWER_CPP_H
#define KDX_LOWER_CPP_H

#include <functional>

#include "il.h"
#include "lower_il.h"
#include "mem.h"

// 1 while the full lowering works on the primary unit's file scope, 0 for a routine body.
extern int lowering_whole_unit;
// Inside a routine that returns its class result through a hidden pointer: that parameter.
extern a_variable_ptr result_pointer_variable;

int cpp_lowering_needed();
void lower_cpp_il_of_unit(long region);
void lower_cpp_unit_init();
// Registers the list of bodies waiting for the file scope with a precompiled header.
void register_lower_cpp_pch_variables();
void clear_lowering_marks_at_end_of_unit();

// The walks over scopes, statements and expressions.
void prelower_scope_classes(an_il_scope_ptr scope);
void lower_scope_contents(an_il_scope_ptr scope);
void lower_cpp_statement(a_statement_ptr statement);
void lower_cpp_statement_list(a_statement_ptr first);
void lower_cpp_expr(an_expr_node_ptr expr, a_boolean value_used);
// The expressions of a dynamic initialization (constructor calls are the construction
// lowering's).
void lower_cpp_dynamic_init(a_dynamic_init_ptr init);
void lower_cpp_type(a_type_ptr type);
void promote_nested_types(an_il_scope_ptr scope);
void do_all_namespace_member_promotion();

// Classes (lower_cpp_class.cpp).
void prelower_class_type(a_type_ptr class_type);
void lower_class_type(a_type_ptr class_type);
void lower_classes_unit_init();
// The compiler-declared routines that the tables made so far name get their bodies.
void define_routines_of_tables();
a_targ_size_t base_class_offset(a_type_ptr derived, a_type_ptr base);
// A pointer cast between a class and its base; may_be_null false moves the address without
// testing it (a reference).
void lower_base_class_cast(an_expr_node_ptr cast, a_boolean may_be_null = true);
void lower_virtual_call(an_expr_node_ptr call);
an_expr_node_ptr complete_object_address(an_expr_node_ptr object, a_routine_ptr destructor);
a_boolean type_holds_vptr(a_type_ptr type);
a_boolean class_is_dynamic(a_type_ptr type);
struct an_insert_location;
void insert_vptr_initializations(an_expr_node_ptr address, a_type_ptr class_type, an_insert_location *location);
an_expr_node_ptr vptr_initialization_expr(an_expr_node_ptr address, a_type_ptr class_type);
a_boolean construction_is_implicit(a_type_ptr type);
// The address of the table of the type-information records' class, of the pointer type.
a_constant_ptr type_info_table_address(a_type_ptr pointer_type);
void set_type_info_table_class(a_type_ptr class_type);
// Virtual-base tables: while a base with virtual bases is built or destroyed, the tables of
// its virtual bases (those of its construction in the complete object) come from its part of
// the complete object's virtual-base table, whose address its builder stores in the base's
// table pointer (the transfer field) before calling its constructor or destructor.
size_t virtual_base_table_part_size(a_type_ptr class_type);
a_type_ptr virtual_base_table_pointer_type();
a_variable_ptr virtual_base_table(a_type_ptr class_type);
long long virtual_base_table_index(a_type_ptr class_type, a_type_ptr base);
an_expr_node_ptr transfer_field_lvalue(an_expr_node_ptr address, a_type_ptr class_type);
an_expr_node_ptr virtual_base_vptr_stores(an_expr_node_ptr address, a_type_ptr class_type, a_variable_ptr table);
// In a constructor or destructor (ctor_dtor/ctor_dtor_bodies.cpp): the table pointer temporary (`t`,
// or a new one) set from the class's table when `complete` is not zero, else from the
// transfer field; a base's part of it; the store of that part into the base's transfer field.
a_variable_ptr insert_virtual_base_table_pointer(a_type_ptr class_type, an_expr_node_ptr self,
                                                 an_expr_node_ptr complete, an_insert_location *location,
                                                 a_variable_ptr t = nullptr);
an_expr_node_ptr virtual_base_table_part(a_variable_ptr table, a_type_ptr class_type, a_type_ptr base);
an_expr_node_ptr virtual_base_table_transfer(an_expr_node_ptr base_address, a_type_ptr class_type, a_type_ptr base,
                                             a_variable_ptr table);
// The table pointers of the class's own part only (not of its virtual bases), without the
// virtual-base pointers: what a constructor or destructor of a base subobject may set.
void insert_own_part_vptr_initializations(an_expr_node_ptr address, a_type_ptr class_type,
                                          an_insert_location *location);

// Paths to base-class subobjects (lower_class_paths.cpp).
#include <string>
#include <vector>
// A table pointer of a complete object: the subobject whose table it points to, and where.
struct a_vptr_site {
  a_type_ptr subobject_class;
  a_targ_size_t subobject_offset;
  a_targ_size_t vptr_offset;
  std::string path; // the encodings of the non-primary bases that lead to it
};
// A virtual-base pointer of a complete object and the offset of the base it points to.
struct a_vbase_pointer_site {
  a_targ_size_t pointer_offset;
  a_targ_size_t base_offset;
  a_type_ptr base;
};
a_boolean class_is_same_or_derived(a_type_ptr derived, a_type_ptr base);
a_boolean base_path_is_virtual(a_type_ptr derived, a_type_ptr base);
an_expr_node_ptr offset_address(an_expr_node_ptr address, long long offset, a_type_ptr type);
an_expr_node_ptr base_subobject_address(an_expr_node_ptr address, a_type_ptr derived, a_type_ptr base);
// The address of the virtual base of that class in the object that address points to (a
// class may be a non-virtual base of it as well).
an_expr_node_ptr virtual_base_subobject_address(an_expr_node_ptr address, a_type_ptr derived, a_type_ptr base);
std::vector<a_vptr_site> vptr_sites(a_type_ptr class_type);
std::vector<a_vbase_pointer_site> vbase_pointer_sites(a_type_ptr class_type);
// Pointers to members (lower_ptr_to_member.cpp) and the { d, i, f } structure they share
// with the virtual tables.
a_type_ptr make_mptr_type();
a_boolean is_mptr_type(a_type_ptr type); // that structure, once made
a_field_ptr mptr_field(int which); // 0 d, 1 i, 2 f
a_type_ptr original_ptr_to_member_type(a_type_ptr type);
void lower_ptr_to_member_type(a_type_ptr type);
void lower_ptr_to_member_unit_init();
void lower_ptr_to_member_constant(a_constant_ptr constant);
void lower_ptr_to_member_constant_node(an_expr_node_ptr node);
a_boolean lower_ptr_to_member_operation(an_expr_node_ptr node);
a_boolean lower_ptr_to_member_cast(an_expr_node_ptr cast);
a_boolean lower_ptr_to_member_truth(an_expr_node_ptr cast);
a_boolean lower_ptr_to_member_call(an_expr_node_ptr call);
a_routine_ptr final_overrider(a_type_ptr complete, const a_vptr_site &site, a_routine_ptr routine,
                              a_targ_size_t *offset);

// Class objects passed by value that travel by address (lower_class_parameters.cpp): the
// parameters of routine types, the parameters of a body and their uses, the arguments of a
// call (each answers nothing or whether it rewrote the node).
void lower_class_parameters_unit_init();
void pass_class_parameters_by_address(a_routine_type_supplement_ptr extra);
void note_class_parameters(an_il_scope_ptr body, a_routine_ptr routine);
a_boolean lower_class_parameter_use(an_expr_node_ptr node);
void pass_class_arguments_by_address(a_type_ptr callee_type, an_expr_node_ptr args);

// Class results returned through a hidden pointer (lower_class_results.cpp): the routine
// types that take the result's address first, the calls that pass it (the address chosen by
// `build_call_result_at`, else a temporary's), the body's result parameter.
void lower_class_results_unit_init();
a_boolean class_returned_through_hidden_pointer(a_type_ptr type);
void return_class_through_hidden_pointer(a_type_ptr routine_type);
a_boolean routine_returns_through_hidden_pointer(a_type_ptr type);
a_boolean is_hidden_result_call(an_expr_node_ptr node);
void build_call_result_at(an_expr_node_ptr call, an_expr_node_ptr address);
void pass_result_address(an_expr_node_ptr call);
a_boolean result_location_pending(an_expr_node_ptr call);
a_boolean class_value_built_in_place(an_expr_node_ptr value);
a_boolean insert_call_result_construction(an_expr_node_ptr value, an_expr_node_ptr address,
                                          an_insert_location *location);
a_boolean lower_class_result_return(a_statement_ptr statement);
// The local object that every return returns (named return value) is the result itself:
// whether its initialization allows that, and the rewrite of its uses once the body is lowered.
a_boolean named_result_can_be_redirected(a_variable_ptr object);
void redirect_named_result(a_statement_ptr body, a_variable_ptr object);
a_variable_ptr current_named_return_object();
void add_result_pointer_parameter(an_il_scope_ptr body, a_routine_ptr routine);
a_param_type_ptr declared_parameter_types(a_routine_type_supplement_ptr extra);

// Construction, destruction, static initialization and exception handling: what the walks
// hand over. Each answers whether it took the construct.
void lower_eh_set_up_for_unit();
void lower_cpp_initialization_end_of_unit();
// The region of the static-initialization routine made at the end of the unit (0: none); its
// body holds initializers the C++ walk has lowered, which still need the C-mode pass.
extern long static_initialization_region;
a_boolean lower_construction_expr(an_expr_node_ptr expr, a_boolean value_used);
a_boolean lower_construction_statement(a_statement_ptr statement);
a_boolean condition_declaration_becomes_block(a_statement_ptr s);
a_boolean lower_constructor_or_destructor_body(a_routine_ptr routine, an_il_scope_ptr body);
void lower_eh_epilogue(an_il_scope_ptr body);
void lower_throw_list(an_il_scope_ptr body);
a_boolean lower_try_statement(a_statement_ptr statement);
void lower_function_try_block(a_statement_ptr statement, const std::function<void(a_statement_ptr)> &lower_protected,
                              a_boolean rethrow);
a_boolean lower_throw(an_expr_node_ptr expr);
void lower_eh_end_of_unit();
void lower_eh_unit_init();
a_type_ptr type_info_record_type();
a_variable_ptr type_info_variable(a_type_ptr type);
// A parameter variable of a compiler-made routine, of the type given.
a_variable_ptr added_parameter(a_type_ptr type);
// A compiler-made static of the file scope, initialised with a constant and needed.
a_variable_ptr file_scope_static(const std::string &name, a_type_ptr type, a_constant_ptr init);
// Cleanup regions of the routine being lowered (option "exceptions"): what the runtime
// destroys when an exception leaves it. Region numbers are -1 for none.
void begin_routine_cleanup_regions(an_il_scope_ptr body);
a_boolean cleanup_regions_active();
int current_cleanup_region();
void set_current_cleanup_region(int number);
an_expr_node_ptr start_cleanup_region(a_routine_ptr routine, a_boolean deallocation, an_expr_node_ptr address,
                                      a_type_ptr type, a_variable_ptr constructed, int *number,
                                      an_expr_node_ptr *flag_record);
an_expr_node_ptr end_cleanup_region(int number);
// The region that region `number` was opened in (the current one when there is none).
int enclosing_cleanup_region(int number);
// In the C text, a call whose arguments start or end cleanup regions has them evaluated
// first, left to right (the order the regions nest in).
void sequence_region_arguments_for_c_text(an_expr_node_ptr call);
// The cleanup of a local static's guard (called with its address): when the initialization
// throws, the guard goes back to 0 and the next call tries again. One routine per unit.
a_routine_ptr guard_reset_routine();
// An expression evaluated at the location: joined to an expression location, else a
// statement of its own.
void insert_expression(an_expr_node_ptr expr, an_insert_location *location);
void with_own_cleanup_regions(an_il_scope_ptr body, const std::function<void()> &build);
// A routine body that is discarded takes its file-scope region and array tables with it:
// their entries were made in the body's memory.
void drop_cleanup_tables_of(a_routine_ptr routine);
an_expr_node_ptr cleanup_state_expr(int number);

// Type information of classes and dynamic_cast (lower_type_info.cpp).
a_variable_ptr class_type_info_variable(a_type_ptr class_type);
a_boolean class_has_external_linkage(a_type_ptr class_type);
void lower_dynamic_cast(an_expr_node_ptr cast);
void lower_typeid(an_expr_node_ptr node);
void lower_type_info_unit_init();

// Construction and destruction (ctor_dtor/): constructor calls, the objects whose
// destruction is due when their block is left, and the destructions before jumps.
a_boolean construction_is_implicit(a_type_ptr type);
void set_vptrs_of_block_objects(a_statement_ptr block, an_il_scope_ptr scope);
void insert_construction(a_dynamic_init_ptr init, an_expr_node_ptr address, an_expr_node_ptr source,
                         an_insert_location *location);
an_expr_node_ptr routine_pointer_argument(a_routine_ptr routine);
an_expr_node_ptr lower_initializer_expression(a_dynamic_init_ptr init);
an_expr_node_ptr destruction_call(a_routine_ptr destructor, an_expr_node_ptr address, a_type_ptr type, int flag);
void add_destructor_flag(a_routine_ptr destructor);
a_boolean lower_object_init_statement(a_statement_ptr statement);
// The temporaries that the branches of a conditional make for a class value copied bitwise
// into an object become that object: they are not destroyed.
void elide_conditional_temporaries(an_expr_node_ptr expr);
void open_cleanup_frame(a_statement_ptr block);
void note_handler_block(a_statement_ptr block, a_variable_ptr parameter, a_statement_ptr constructed_at);
a_routine_ptr user_copy_constructor(a_type_ptr class_type);
void insert_parts_construction(a_type_ptr class_type, an_expr_node_ptr object, an_insert_location *location);
a_routine_ptr make_element_constructor(a_type_ptr element,
                                       const std::function<void(an_expr_node_ptr, an_insert_location *)> &build);
an_expr_node_ptr element_loop_expr(an_expr_node_ptr address, a_type_ptr array_type,
                                   const std::function<void(an_expr_node_ptr, an_insert_location *)> &each);
void insert_element_loop(an_expr_node_ptr address, a_type_ptr array_type,
                         const std::function<void(an_expr_node_ptr, an_insert_location *)> &each,
                         an_insert_location *location);
a_boolean copy_is_bitwise(a_type_ptr type);
void insert_copy_construction(a_routine_ptr constructor, an_expr_node_ptr address, an_expr_node_ptr source,
                              an_insert_location *location);
an_expr_node_ptr free_thrown_object_call();
void close_cleanup_frame(a_statement_ptr block);
// Notes an object of the innermost block for destruction at its exits; with exceptions the
// result records its cleanup region at run time (to go right after its construction).
an_expr_node_ptr note_constructed_object(a_dynamic_init_ptr init, an_expr_node_ptr address, a_type_ptr type);
void lower_jump_destructions(a_statement_ptr statement);
// A label statement passed by the lowering: a goto back to it destroys the objects built
// after it.
void note_label_passed(a_label_ptr label);
void lower_ctor_dtor_unit_init();
void begin_named_return_value(a_routine_ptr routine, an_il_scope_ptr scope);
void end_named_return_value();
// Constructors of classes with virtual bases (ctor_dtor/ctor_dtor_bodies.cpp): the most-derived test and
// the pointers at the start, the virtual bases of a complete object, the table pointers.
a_variable_ptr insert_virtual_base_prologue(a_type_ptr class_type, a_variable_ptr object,
                                            const std::vector<a_variable_ptr> &hidden, an_insert_location *location);
void insert_constructor_vptr_initializations(an_expr_node_ptr self, a_type_ptr class_type, a_variable_ptr complete,
                                             a_variable_ptr table,
                                             an_insert_location *location);
std::vector<an_expr_node_ptr> virtual_base_arguments(a_type_ptr base, a_type_ptr class_type,
                                                     const std::vector<a_variable_ptr> &hidden);
// Classes with virtual bases: their constructors take, after the object, one pointer per
// virtual base (null for the construction of a complete object).
std::vector<a_base_class_ptr> virtual_bases_of(a_type_ptr class_type);
void add_virtual_base_parameters(a_routine_ptr constructor);
// The parameters of a lowered member routine type after the object and the hidden ones.
a_param_type_ptr declared_parameters(a_routine_ptr routine);
a_boolean lower_implicit_assignment_call(an_expr_node_ptr call);
// The body of a member routine the compiler declared, made in a region of its own.
struct an_implicit_body {
  a_region_number saved_region = 0;
  a_variable_ptr self = nullptr;
  a_variable_ptr source = nullptr;     // a copy's source (the second parameter)
  std::vector<a_variable_ptr> virtual_bases; // a constructor's pointers to its virtual bases
  a_lowering_context context{};        // its temporaries (a constructor with virtual bases)
  a_boolean context_pushed = false;
  a_type_ptr class_type = nullptr;
  an_expr_node_ptr result = nullptr;   // the value returned
  an_insert_location location{};
  a_boolean returned = false;          // the return is in place
};
void begin_implicit_body(a_routine_ptr routine, a_boolean with_flag, an_implicit_body *body);
void finish_implicit_body(a_routine_ptr routine, an_implicit_body *body);
// The class's copy constructor, the user's or the compiler's, or null.
a_routine_ptr class_copy_constructor(a_type_ptr type);
// With exceptions, `build` runs with cleanup regions of the made body's own; the parts it
// marks with insert_built_part_region are destroyed when a later part throws.
void build_implicit_body_with_cleanup_regions(a_routine_ptr routine, an_implicit_body *body,
                                              const std::function<void()> &build);
// A base with a part of a virtual-base table (`part`) is handed it before its destruction.
void insert_built_part_region(an_expr_node_ptr address, a_type_ptr type, a_boolean base,
                              an_insert_location *location, an_expr_node_ptr part = nullptr);
// The virtual bases of a complete object, built once by its most derived class: `build`
// builds one at the address; with exceptions each gets a cleanup region that only runs when
// the object is complete.
void insert_virtual_base_constructions(a_type_ptr class_type, a_variable_ptr complete,
                                       const std::vector<a_variable_ptr> &hidden, a_variable_ptr table,
                                       const std::function<void(a_base_class_ptr, an_expr_node_ptr, an_insert_location *)> &build,
                                       an_insert_location *location);
// Copy constructors and copy assignments the compiler declared (lower_implicit_copy.cpp).
void define_implicit_copy_operation_if_needed(a_routine_ptr routine);
void lower_implicit_copy_unit_init();
a_boolean is_lowering_field(a_field_ptr field);
a_boolean class_is_dynamic(a_type_ptr type);
a_type_ptr class_holding_vptr(a_type_ptr class_type, a_field_ptr *vptr);
void lower_construct_unit_init();
// Set while the initializer of a static reference is lowered: the temporary it binds to is
// static too (lower_construct.cpp).
extern a_boolean lowering_static_reference_initializer;
// The destruction of a static object at the end of the program, registered at the location
// (lower_construct.cpp).
void register_needed_destruction(a_variable_ptr variable, a_routine_ptr destructor,
                                 an_insert_location *location);

// External names (external_names.cpp).
#include <string>
std::string mangled_routine_name(a_routine_ptr routine);
std::string mangled_variable_name(a_variable_ptr variable);
std::string mangled_type_encoding(a_type_ptr type);
// The external name of an entity moved out of a routine body: its name, "__L", the number of
// its scope (depth first, the body is 1), "__" and the routine's encoded name.
std::string mangle_promoted_entity_name(const char *name, unsigned long scope_number, a_routine_ptr routine);
// The routine whose body declares this class; null for a class of no routine.
a_routine_ptr routine_enclosing_local_class(a_type_ptr class_type);
// The types declared in a class local to a routine, when the routine's types join the file
// scope: named by their qualifier ("__Q2_20Outer__L1__edges__Fi2In"), as those of other
// classes are.
void mangle_member_types_of_local_class(a_type_ptr class_type);
// The external name of a function template at namespace scope: its parameter types name
// the template's parameters by their places.
#include <vector>
std::string mangled_function_template_name(const char *name, a_namespace_ptr parent,
                                          const std::vector<a_type_ptr> &param_types);
// A member of a class template as the template's own instance would name it: the class
// qualifier ("12Q__tm__4_Z1Z", with the namespaces before it) has the template's parameters as
// arguments, a type or template parameter as "Z", its place and "Z", a non-type one with "X"
// before that. A member function adds its this-qualifiers ("C", "S" for a static one), "F" and
// the parameters' encodings (a run of equal ones written "T" or "N" as usual); a static data
// member has nothing after the qualifier.
std::string class_template_prototype_qualifier(const char *template_name, a_namespace_ptr parent,
                                              const std::vector<int> &param_kinds);
std::string mangled_class_template_member_name(const std::string &base, const std::string &qualifier,
                                               a_boolean is_function, const std::string &this_qualifiers,
                                               const std::vector<std::string> &params,
                                               a_boolean has_ellipsis);
std::string length_prefixed_name(const std::string &name);
// The name under which a static routine ("__STF__") or variable ("__STV__") of a unit is
// reached from other units: the prefix, its name (a routine's encoded one), "__" and the
// unit identifier `unit_id`.
std::string externalized_mangled_name(const char *name, a_boolean is_variable, const char *unit_id);
// Gives a static routine or variable of this unit its externalized name and external linkage;
// its name is final.
void set_externalized_name(void *entity, a_boolean is_variable, const char *name);
// Whether set_externalized_name made the entity external.
a_boolean was_externalized(const void *entity);
// Makes an entity's name final as it is: the unit's naming passes leave it alone.
void keep_name_as_final(const void *entity);
// The code of an operator in external names ("pl" for operator +), or null.
const char *operator_code(int operator_kind);
// Compression of long names and shortening to the target's limit (name_finishing.cpp).
std::string compress_mangled_name(const std::string &name);
std::string shorten_mangled_name(const std::string &name);
std::string finish_mangled_name(const std::string &name);
void lower_name_init_for_unit();
void mangle_all_names_of_unit();
void finish_names_of_unit();

#endif
