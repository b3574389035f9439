// Stubs of the services of the front end's later subsystems (lexer and preprocessor,
// declarations, symbol tables, lowering, converter, bitcode writer, usage data) and of
// the IL foundation. Each is a weak definition: the subsystem's own definition replaces
// it when it lands, and the stub is then deleted from this file.
#include <cstdio>

#include "diag_text.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "srcpos.h"
#include "fe_init.h"
#include "stubs.h"
#include "target.h"

#define QK_STUB __attribute__((weak))

QK_STUB void reset_memory_manager() {}
QK_STUB void reset_pch_lists() {}
QK_STUB void reset_trans_unit_globals() {}
QK_STUB void reset_type_switches() {}
QK_STUB void target_one_time_init() {}
QK_STUB void class_decl_one_time_init() {}
QK_STUB void decl_spec_one_time_init() {}
QK_STUB void decls_one_time_init() {}
QK_STUB void decl_spec_pch_init() {}
QK_STUB void exprutil_one_time_init() {}
QK_STUB void il_to_str_one_time_init() {}
QK_STUB void il_one_time_init() {}
QK_STUB void lookup_one_time_init() {}
QK_STUB void layout_one_time_init() {}
QK_STUB void lexical_one_time_init() {}
QK_STUB void macro_one_time_init() {}
QK_STUB void mem_manage_one_time_init() {}
QK_STUB void init_pch_buffers() {}
QK_STUB void pragma_one_time_init() {}
QK_STUB void preproc_one_time_init() {}
QK_STUB void statements_one_time_init() {}
QK_STUB void symbol_ref_one_time_init() {}
QK_STUB void sym_tbl_init() {}
QK_STUB void scope_stk_one_time_init() {}
QK_STUB void templates_one_time_init() {}
QK_STUB void trans_copy_one_time_init() {}
QK_STUB void trans_unit_one_time_init() {}
QK_STUB void trans_corresp_one_time_init() {}
QK_STUB void lower_il_one_time_init() {}
QK_STUB void lower_c99_one_time_init() {}
QK_STUB void lower_name_one_time_init() {}
QK_STUB void mem_manage_init() {}
QK_STUB void il_init() {}
QK_STUB void il_walk_init() {}
QK_STUB void lexical_init() {}
QK_STUB void sym_tbl_reset() {}
QK_STUB void scope_stk_init() {}
QK_STUB void class_decl_init() {}
QK_STUB void layout_init() {}
QK_STUB void decl_spec_init() {}
QK_STUB void templates_init() {}
QK_STUB void trans_corresp_init() {}
QK_STUB void exprutil_init() {}
QK_STUB void lookup_init() {}
QK_STUB void macro_init() {}
QK_STUB void statements_init() {}
QK_STUB void init_pch_for_unit() {}
QK_STUB void pragma_init() {}
QK_STUB void preproc_init() {}
QK_STUB void const_ints_init() {}
QK_STUB void float_pt_init() {}
QK_STUB void DWARF2_init() {}
QK_STUB void lower_il_init() {}
QK_STUB void lower_c99_init() {}
QK_STUB void lower_name_init() {}
QK_STUB void ms_attrib_init() {}
QK_STUB void mem_manage_unit_init() {}
QK_STUB void il_unit_init() {}
QK_STUB void lexical_unit_init() {}
QK_STUB void sym_tbl_unit_init() {}
QK_STUB void scope_stk_unit_init() {}
QK_STUB void templates_unit_init() {}
QK_STUB void trans_corresp_unit_init() {}
QK_STUB void exprutil_unit_init() {}
QK_STUB void statements_unit_init() {}
QK_STUB void class_decl_unit_init() {}
QK_STUB void layout_unit_init() {}
QK_STUB void macro_unit_init() {}
QK_STUB void preproc_unit_init() {}
QK_STUB void lower_il_unit_init() {}
QK_STUB void lower_c99_unit_init() {}
QK_STUB void wrapup_template_instantiations() {}
QK_STUB void list_macro_definitions() {}
QK_STUB void wrapup_all_units() {}
QK_STUB void ide_info_init(const char*) {}
QK_STUB void enter_keyword(int, const char*) {}
QK_STUB void enter_reserved_identifier(const char*) {}
QK_STUB void define_predefined_macros(const char*) {}
QK_STUB void push_file_scope_for_unit(int) {}

// Usage data.
QK_STUB void prepare_usage_recording() {}
QK_STUB void record_misra_selection_option(int) {}
QK_STUB void record_misra_rule_number(const char*) {}
QK_STUB void write_usage_record() {}

// MISRA rule sets: every valid number is accepted until the rule tables exist.
QK_STUB int misra_rule_number_exists(int section, int rule) {
  static const int rules_2004[] = {5, 4, 6, 2, 7, 5, 1, 12, 3, 6, 5, 13, 7, 10, 5, 10, 6, 4, 17, 12, 1};
  static const int rules_2012[] = {3, 7, 2, 2, 9, 2, 4, 14, 5, 8, 9, 5, 6, 4, 7, 7, 8, 8, 2, 14, 20, 10};
  if (misra2012_checking) return section >= 1 && section <= 22 && rule >= 1 && rule <= rules_2012[section - 1];
  return section >= 1 && section <= 21 && rule >= 1 && rule <= rules_2004[section - 1];
}
QK_STUB void enable_all_misra2004_rules() {}
QK_STUB void enable_required_misra2004_rules() {}
QK_STUB int set_misra2004_rule_enabled(int, int, int) { return 1; }
QK_STUB void enable_all_misra2012_rules() {}
QK_STUB void enable_required_misra2012_rules() {}
QK_STUB void enable_mandatory_misra2012_rules() {}
QK_STUB int set_misra2012_rule_enabled(int, int, int) { return 1; }

// Translation units: without the lexer the primary source is only checked to exist.
QK_STUB void init_trans_unit_module() {}
QK_STUB void process_trans_unit(const char* file_name, int primary, void*) {
  fe_init_for_compilation();
  fe_init_per_unit(primary);
  int not_found = 0, not_a_file = 0, bad_name = 0;
  FILE* f = open_source_file(file_name, &not_found, &not_a_file, &bad_name);
  if (f == nullptr) catastrophic_error_with_str(5, file_name);
  std::fclose(f);
}
QK_STUB void write_misra2012_info_file() {}
QK_STUB void order_pragma_range_list() {}
QK_STUB void generate_c_text() {}
QK_STUB void write_ide_info_file() {}
QK_STUB void setup_file_name_conversion() {}
QK_STUB void release_file_name_conversion() {}
QK_STUB void reopen_debug_info_file() {}
QK_STUB void close_debug_info_file() {}
QK_STUB void ConvertMain(const char*, const char*, const char*, unsigned* first, unsigned* second) {
  *first = *second = 0;
}
QK_STUB void write_file_name_list(unsigned, unsigned) {}
QK_STUB void write_section_data_file() {}
QK_STUB void free_all_regions() {}

// Lexer services of the diagnostics.
QK_STUB void complete_raw_listing_line() {}
QK_STUB int skip_to_curr_stop_token() { return 0; }
QK_STUB a_boolean seq_is_in_angle_bracket_include(a_seq_number) { return false; }
QK_STUB bool source_line_for_diag(const a_source_position*, char**, unsigned long*) { return false; }

// IL foundation (source positions and the target model) until its modules land.
extern const a_source_position null_source_position;
QK_STUB extern const a_source_position null_source_position = {0, 0};
QK_STUB void seq_to_file_names_and_line(a_seq_number, const char** name, const char** full_name,
                                        unsigned long* line, a_boolean* at_end_of_file) {
  *name = "";
  *full_name = "";
  *line = 0;
  *at_end_of_file = false;
}
QK_STUB a_boolean seq_is_in_system_header(a_seq_number) { return false; }
QK_STUB void set_target_defaults() {}
QK_STUB void target_init() {}
QK_STUB a_boolean targ_little_endian;
QK_STUB a_boolean targ_plain_char_is_signed;
QK_STUB a_targ_size_t targ_short_size;
QK_STUB a_byte targ_short_alignment;
QK_STUB a_targ_size_t targ_int_size;
QK_STUB a_byte targ_int_alignment;
QK_STUB a_targ_size_t targ_long_size;
QK_STUB a_byte targ_long_alignment;
QK_STUB a_targ_size_t targ_long_long_size;
QK_STUB a_byte targ_long_long_alignment;
QK_STUB a_byte targ_float_alignment;
QK_STUB a_byte targ_double_alignment;
QK_STUB a_byte targ_long_double_alignment;
QK_STUB a_targ_size_t targ_pointer_size;
QK_STUB a_byte targ_pointer_alignment;
QK_STUB a_targ_size_t targ_far_pointer_size;
QK_STUB a_byte targ_far_pointer_alignment;
QK_STUB a_targ_size_t targ_near_pointer_size;
QK_STUB a_byte targ_near_pointer_alignment;
QK_STUB a_boolean targ_near_far_model;
QK_STUB an_integer_kind targ_size_t_int_kind;
QK_STUB unsigned long targ_size_t_max;
QK_STUB an_integer_kind targ_ptrdiff_t_int_kind;
QK_STUB long targ_ptrdiff_t_max;
QK_STUB long targ_ptrdiff_t_min;
QK_STUB a_targ_size_t targ_max_array_size;
QK_STUB a_targ_size_t targ_max_object_size;
QK_STUB a_byte targ_minimum_pack_alignment = 1;
QK_STUB a_byte targ_maximum_pack_alignment = 16;
QK_STUB a_targ_size_t targ_ptr_to_data_member_size;
QK_STUB a_byte targ_ptr_to_data_member_alignment;
QK_STUB a_targ_size_t targ_ptr_to_member_function_size;
QK_STUB a_byte targ_ptr_to_member_function_alignment;
QK_STUB int targ_jmp_buf_num_elements;
QK_STUB an_integer_kind targ_jmp_buf_element_int_kind;
