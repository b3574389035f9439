// Services of the front end's later subsystems that the frame calls. Each is a stub in
// stubs.cpp until its subsystem replaces it.
#pragma once

#include "il.h"
// Real services that replaced their stubs.
#include "const_ints.h"
#include "file_names.h"
#include "lexical.h"
#include "macro.h"
#include "preproc.h"
#include "float_pt.h"
#include "lookup.h"
#include "scope_stk.h"
#include "symbol_tbl.h"
#include "trans_unit.h"

// Depth of the template module's instantiation-context stack (0 in C).
extern int instantiation_context_depth;

// Usage-data recording.
void prepare_usage_recording();
void record_misra_selection_option(int option_number);
void record_misra_rule_number(const char *text);
void write_usage_record();

// MISRA-C rule sets.
int misra_rule_number_exists(int section, int rule);
void enable_all_misra2004_rules();
void enable_required_misra2004_rules();
int set_misra2004_rule_enabled(int section, int rule, int on);
void enable_all_misra2012_rules();
void enable_required_misra2012_rules();
void enable_mandatory_misra2012_rules();
int set_misra2012_rule_enabled(int section, int rule, int on);

// Module initialisation and wrap-up routines of the later subsystems.
void reset_pch_lists();
void reset_type_switches();
void class_decl_one_time_init();
void decl_spec_one_time_init();
void decls_one_time_init();
void decl_spec_pch_init();
void exprutil_one_time_init();
void il_to_str_one_time_init();
void layout_one_time_init();
void init_pch_buffers();
void pragma_one_time_init();
void statements_one_time_init();
void symbol_ref_one_time_init();
void templates_one_time_init();
void trans_copy_one_time_init();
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
void statements_init();
void init_pch_for_unit();
void pragma_init();
void DWARF2_init();
void lower_il_init();
void lower_c99_init();
void lower_name_init();
void ms_attrib_init();
void templates_unit_init();
void trans_corresp_unit_init();
void exprutil_unit_init();
void statements_unit_init();
void class_decl_unit_init();
void layout_unit_init();
void lower_il_unit_init();
void lower_c99_unit_init();
void wrapup_template_instantiations();
void ide_info_init(unsigned long time_low, unsigned long time_high);
void enter_reserved_identifier(const char *text);
void declare_std_namespace(const a_source_position *pos);
a_symbol *global_operator_new_or_delete_symbol(int kind);
void declare_builtin_entities();
void declare_microsoft_c_builtins();
void declare_microsoft_cpp_builtins();
void declare_bool_typedef();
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
void pop_object_lifetime();
void visit_scope_object_lifetimes(an_il_scope_ptr scope);
void walk_entity_for_needed_marks(void *entity, int kind);
void finish_template_variables();
void lower_names_after_walk();
void mark_unneeded_regions();
void remove_unneeded_from_scope(an_il_scope_ptr scope);
void write_template_information();
void wrapup_auto_instantiation_information();
void finish_lowered_file_scope();
void DWARF2_make_scope_entries(an_il_scope_ptr scope, int scope_kind);
void DWARF2_add_gdb_entries(an_il_scope_ptr scope);
void DWARF2_finish_entries();

// Translation units, lowering, conversion and the closing writers.
void write_misra2012_info_file();
void order_pragma_range_list();
void generate_c_text();
void write_ide_info_file();
void setup_file_name_conversion();
void release_file_name_conversion();
void reopen_debug_info_file();
void close_debug_info_file();
void ConvertMain(const char *output_file, const char *init_data, const char *blk_file,
                 unsigned *first_count, unsigned *second_count);
void write_section_data_file();

// C++ class services used by the constant folding.
// Whether the conversion from a class to the base that its base-list record names is
// allowed in the current context (access along every step).
a_boolean base_path_is_accessible(a_base_class_ptr base, a_type_ptr class_type);
// Instantiates the class template instance that a class type names.
void instantiate_class_for_type(a_type_ptr type);
