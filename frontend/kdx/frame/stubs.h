// Services of the front end's other subsystems that the frame calls, declared for the
// callers that include this one; each is defined in the module it belongs to.
#pragma once

#include "il.h"
// The headers of services built since, for the callers that include this one.
#include "const_ints.h"
#include "debug_info.h"
#include "file_names.h"
#include "lexical.h"
#include "macro.h"
#include "misra.h"
#include "preproc.h"
#include "float_pt.h"
#include "lookup.h"
#include "scope_stk.h"
#include "symbol_tbl.h"
#include "decls.h"
#include "trans_unit.h"
#include "uploaddata/usage_record.h"

// Depth of the template module's instantiation-context stack (0 in C).
extern int instantiation_context_depth;


// Module initialisation and wrap-up routines of the later subsystems.
void reset_pch_lists();
void reset_type_switches();
void class_decl_one_time_init();
void decl_spec_one_time_init();
void decl_spec_pch_init();
void exprutil_one_time_init();
void il_to_str_one_time_init();
void layout_one_time_init();
void init_pch_buffers();
void symbol_ref_one_time_init();
void templates_one_time_init();
void trans_corresp_one_time_init();
void lower_il_one_time_init();
void lower_c99_one_time_init();
void lower_name_one_time_init();
void il_init();
void il_walk_init();
void class_decl_init();
void layout_init();
void decl_spec_init();
void templates_init();
void trans_corresp_init();
void exprutil_init();
void init_pch_for_unit();
void pragma_init();
void lower_il_init();
void lower_c99_init();
void lower_name_init();
void ms_attrib_init();
void templates_unit_init();
// The unit state of the templates, given back at a run's end.
void release_template_unit_state();
void trans_corresp_unit_init();
void exprutil_unit_init();
void class_decl_unit_init();
void layout_unit_init();
void lower_il_unit_init();
void lower_c99_unit_init();
void wrapup_template_instantiations();
// Access check of the symbol in a locator (reports ambiguity and access errors); the
// resolved symbol.
// Whether a class template's name may denote the enclosing instance; may replace the
// symbol by the instance's own.
a_boolean ccsict(a_symbol **symbol);
// Template arguments in which each parameter stands for itself.
a_template_arg_ptr template_args_from_params(a_template_param_ptr params);
void declare_builtin_entities();
void declare_microsoft_c_builtins();
void declare_microsoft_cpp_builtins();
void prepare_linkage_name_constants();

// Predefined-macro mode table of the preprocessor (entries 0 to 6) and its names, whose
// last entry is "last".
void set_predefined_macro_mode(int index, int value);
extern const char *const predefined_macro_mode_names[];

// Lexer, scopes and unit correspondence used by the source start and the unit wrap-up.
int read_source_token(int first, int second);
void check_all_stop_token_entries_are_reset();
void cfront_class_wrapup();
void check_secondary_unit_correspondence();

// End-of-compilation work of the scopes, the IL, the lowering, templates and debug
// information used by the wrap-up.
void lexical_unit_wrapup();
void purge_unused_using_entries();
int cpp_lowering_needed();
void lower_names_of_file_scope();
void finish_scope_types(an_il_scope_ptr scope);
void lower_il_of_unit(long region);
void clear_entity_hash_chains();
void visit_scope_object_lifetimes(an_il_scope_ptr scope);
void walk_entity_for_needed_marks(void *entity, int kind);
void finish_template_variables();
void lower_names_after_walk();
void mark_unneeded_regions();
void remove_unneeded_from_scope(an_il_scope_ptr scope);
void write_template_information();
void wrapup_auto_instantiation_information();
void finish_lowered_file_scope();

// Multi-unit wrap-up: the needed marks.
void mark_as_needed(void *entity, an_il_entry_kind kind);
void record_pending_function_instantiation(a_routine_ptr routine);
void clear_pending_class_flags(an_il_scope_ptr file_scope);
int region_from_precompiled_header(long region);
// C++: the instantiation requests of the unit joined to the records of the corresponding
// entities of the primary unit.
void attach_instantiation_requests_to_primary_entities();

// Translation units, lowering, conversion and the closing writers.
void setup_file_name_conversion();
void release_file_name_conversion();
void ConvertMain(const char *output_file, const char *init_data, const char *blk_file,
                 unsigned *first_count, unsigned *second_count);

// C++ class services used by the constant folding.
// Instantiates the class template instance that a class type names.
void instantiate_class_for_type(a_type_ptr type);
// Correspondence checks across translation units: names, on-demand establishing and the
// check of two class types that are made to correspond.
void establish_correspondence_on_demand(void *entry, an_il_entry_kind kind);
a_boolean corresp_entity_names_match(void *entry, void *other, an_il_entry_kind kind);
a_boolean establish_and_check_class_corresp(a_type_ptr type, a_type_ptr other);
void clear_class_member_corresps(a_type_ptr class_type);

// Templates and the class hierarchy.
a_boolean equivalent_class_types(a_type_ptr type, a_type_ptr other, int flags);
a_boolean routine_template_info_defined(a_routine_ptr routine);
a_boolean template_is_defined(a_template_ptr template_entry);
void share_routine_instance_record(a_routine_ptr to, a_routine_ptr from);
a_boolean share_variable_instance_record(a_variable_ptr to, a_variable_ptr from);
// Kind of the template association in a class supplement (6: no correspondence of its own).
int class_template_association_kind(a_type_ptr class_type);
a_symbol *find_class_instance_in_unit(a_symbol *symbol, a_trans_unit *unit);
// Instantiates a class template instance so that it becomes complete.
void f_instantiate_template_class(a_type_ptr class_type);
// The proxy class that stands for a template parameter used as a class.
a_type_ptr proxy_class_for_template_param(a_type_ptr param_type);
void prepare_class_for_ptr_to_member(a_type_ptr class_type);
// The abstract-class check of a parameter or of a routine type's result whose class is
// completed later: it runs when the class is (symbols/symbol_tbl.cpp).
void defer_abstract_class_param_check(a_type_ptr class_type, a_param_type_ptr param,
                                      const a_source_position *position);
void defer_abstract_class_result_check(a_type_ptr class_type, a_type_ptr routine_type,
                                       const a_source_position *position);
// An array type whose innermost element is an incomplete struct, union or class: its size is
// set when the class is completed.
void record_array_of_incomplete_type(a_type_ptr array_type);
// The 604 check of an array declared while its element class was incomplete: it runs when
// the class is completed.
void defer_abstract_class_array_check(a_type_ptr class_type, a_type_ptr array_type,
                                      const a_source_position *position);
// Variable-length dimensions the lowering evaluates.
void record_vla_dimension_for_lowering(a_vla_dimension_ptr dimension);
// The text of a Microsoft deprecation, or null.
const char *deprecation_text_of(a_source_correspondence *entity);
// The near/far bits recorded for the objects of a class (16-bit families).
a_type_qualifier_set class_near_far_qualifiers(a_type_ptr class_type);
void note_class_use_through_pointer(a_type_ptr class_type);
// cfront modes: a local class or enumeration met in a used type.
void mark_local_type_symbol_used(a_symbol *symbol);
// The uuid string of a Microsoft __declspec(uuid) on a class or enumeration, or null.
const char *declspec_uuid_of(a_type_ptr type);
// The inliner (inline.cpp): the inline copy of a variable, the replacement of an operation
// and the adjustment of every node copied for an inline expansion.
a_variable_ptr remap_var_for_inlining(a_variable_ptr variable);
an_expr_node_ptr inline_replacement_of_operation(an_expr_node_ptr operation);
void adjust_copied_node_for_inlining(an_expr_node_ptr node);
// Template instantiation notes the routines a copied expression uses.
void record_routine_use(a_routine_ptr routine);
// The IL walker's bookkeeping of entries made after a walk started.
void note_new_il_entry(void *entry, an_il_entry_kind kind);
// C++ class semantics: a class or struct type of the given name made in the file scope
// before any source (kept for run-time type information and Microsoft's _GUID), and its
// declaration in the file scope.
a_type_ptr make_predeclared_class_type(const char *name, a_type_kind kind);
void declare_predeclared_class_type(a_type_ptr type);

// C++ symbol details that choose a kind word in diagnostics, and the template arguments of
// the "a" form of %n (appended as text; the result is their count).
int is_interface_class_symbol(const a_symbol *symbol);
int is_handler_parameter_symbol(const a_symbol *symbol);
int is_plain_template_symbol(const a_symbol *symbol);
int form_template_arg_info(a_symbol *symbol, a_diag_text *out);
