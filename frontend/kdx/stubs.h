// Services of the front end's later subsystems that the frame calls. Each is a stub in
// stubs.cpp until its subsystem replaces it.
#pragma once

#include "il.h"

// Usage-data recording.
void prepare_usage_recording();
void record_misra_selection_option(int option_number);
void record_misra_rule_number(const char* text);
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
void reset_memory_manager();
void reset_pch_lists();
void reset_trans_unit_globals();
void reset_type_switches();
void target_one_time_init();
void class_decl_one_time_init();
void decl_spec_one_time_init();
void decls_one_time_init();
void decl_spec_pch_init();
void exprutil_one_time_init();
void il_to_str_one_time_init();
void il_one_time_init();
void lookup_one_time_init();
void layout_one_time_init();
void lexical_one_time_init();
void macro_one_time_init();
void mem_manage_one_time_init();
void init_pch_buffers();
void pragma_one_time_init();
void preproc_one_time_init();
void statements_one_time_init();
void symbol_ref_one_time_init();
void sym_tbl_init();
void scope_stk_one_time_init();
void templates_one_time_init();
void trans_copy_one_time_init();
void trans_unit_one_time_init();
void trans_corresp_one_time_init();
void lower_il_one_time_init();
void lower_c99_one_time_init();
void lower_name_one_time_init();
void mem_manage_init();
void il_init();
void il_walk_init();
void lexical_init();
void sym_tbl_reset();
void scope_stk_init();
void class_decl_init();
void layout_init();
void decl_spec_init();
void templates_init();
void trans_corresp_init();
void exprutil_init();
void lookup_init();
void macro_init();
void statements_init();
void init_pch_for_unit();
void pragma_init();
void preproc_init();
void const_ints_init();
void float_pt_init();
void DWARF2_init();
void lower_il_init();
void lower_c99_init();
void lower_name_init();
void ms_attrib_init();
void mem_manage_unit_init();
void il_unit_init();
void lexical_unit_init();
void sym_tbl_unit_init();
void scope_stk_unit_init();
void templates_unit_init();
void trans_corresp_unit_init();
void exprutil_unit_init();
void statements_unit_init();
void class_decl_unit_init();
void layout_unit_init();
void macro_unit_init();
void preproc_unit_init();
void lower_il_unit_init();
void lower_c99_unit_init();
void wrapup_template_instantiations();
void list_macro_definitions();
void wrapup_all_units();
void ide_info_init(const char* time_stamp);
void enter_keyword(int token, const char* text);
void enter_reserved_identifier(const char* text);
void define_predefined_macros(const char* time_stamp);
void push_file_scope_for_unit(int primary);

// Translation units, lowering, conversion and the closing writers.
void init_trans_unit_module();
void process_trans_unit(const char* file_name, int primary, void* parent);
void write_misra2012_info_file();
void order_pragma_range_list();
void generate_c_text();
void write_ide_info_file();
void setup_file_name_conversion();
void release_file_name_conversion();
void reopen_debug_info_file();
void close_debug_info_file();
void ConvertMain(const char* output_file, const char* init_data, const char* blk_file,
                 unsigned* first_count, unsigned* second_count);
void write_file_name_list(unsigned first_count, unsigned second_count);
void write_section_data_file();
void free_all_regions();
