// Stubs of the services of the front end's later subsystems (lexer and preprocessor,
// declarations, symbol tables, lowering, converter, bitcode writer, usage data) and of
// the IL foundation. Each is a weak definition: the subsystem's own definition replaces
// it when it lands, and the stub is then deleted from this file.
#include <cstdio>
#include <string>

#include "diag_text.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"
#include "srcpos.h"
#include "stubs.h"
#include "target.h"

#define QK_STUB __attribute__((weak))

QK_STUB void reset_pch_lists() {}
QK_STUB void reset_type_switches() {}
QK_STUB void class_decl_one_time_init() {}
QK_STUB void decl_spec_one_time_init() {}
QK_STUB void decls_one_time_init() {}
QK_STUB void decl_spec_pch_init() {}
QK_STUB void exprutil_one_time_init() {}
QK_STUB void il_to_str_one_time_init() {}
QK_STUB void layout_one_time_init() {}
QK_STUB void init_pch_buffers() {}
QK_STUB void pragma_one_time_init() {}
QK_STUB void statements_one_time_init() {}
QK_STUB void symbol_ref_one_time_init() {}
QK_STUB void templates_one_time_init() {}
QK_STUB void trans_copy_one_time_init() {}
QK_STUB void trans_corresp_one_time_init() {}
QK_STUB void lower_il_one_time_init() {}
QK_STUB void lower_c99_one_time_init() {}
QK_STUB void lower_name_one_time_init() {}
QK_STUB void il_init() {}
QK_STUB void il_walk_init() {}
QK_STUB void class_decl_init() {}
QK_STUB void layout_init() {}
QK_STUB void decl_spec_init() {}
QK_STUB void templates_init() {}
QK_STUB void trans_corresp_init() {}
QK_STUB void exprutil_init() {}
QK_STUB void statements_init() {}
QK_STUB void init_pch_for_unit() {}
QK_STUB void pragma_init() {}
QK_STUB void DWARF2_init() {}
QK_STUB void lower_il_init() {}
QK_STUB void lower_c99_init() {}
QK_STUB void lower_name_init() {}
QK_STUB void ms_attrib_init() {}
QK_STUB void templates_unit_init() {}
QK_STUB void trans_corresp_unit_init() {}
QK_STUB void exprutil_unit_init() {}
QK_STUB void statements_unit_init() {}
QK_STUB void class_decl_unit_init() {}
QK_STUB void layout_unit_init() {}
QK_STUB void lower_il_unit_init() {}
QK_STUB void lower_c99_unit_init() {}
QK_STUB void wrapup_template_instantiations() {}
QK_STUB void ide_info_init(unsigned long, unsigned long) {}
QK_STUB void enter_reserved_identifier(const char *) {}
QK_STUB void declare_std_namespace(const a_source_position *) {}
QK_STUB a_symbol *global_operator_new_or_delete_symbol(int) {
  return nullptr;
}
QK_STUB void declare_builtin_entities() {}
QK_STUB void declare_microsoft_c_builtins() {}
QK_STUB void declare_microsoft_cpp_builtins() {}
QK_STUB void declare_bool_typedef() {}
QK_STUB void prepare_linkage_name_constants() {}

QK_STUB int read_source_token(int, int) {
  return 0;
}
QK_STUB void cfront_class_wrapup() {}
QK_STUB void check_secondary_unit_correspondence() {}

QK_STUB void set_predefined_macro_mode(int, int) {}
extern const char *const predefined_macro_mode_names[];
QK_STUB extern const char *const predefined_macro_mode_names[] = {
    "none", "mode1", "mode2", "mode3", "microsoft", "strict", "cplusplus", "last", nullptr};

QK_STUB void lexical_unit_wrapup() {}
QK_STUB void purge_unused_using_entries() {}
QK_STUB int cpp_lowering_needed() {
  return 0;
}
QK_STUB void lower_names_of_file_scope() {}
QK_STUB void finish_scope_types(an_il_scope_ptr) {}
QK_STUB void lower_il_of_unit(long) {}
QK_STUB void clear_entity_hash_chains() {}
QK_STUB void pop_object_lifetime() {}
QK_STUB void visit_scope_object_lifetimes(an_il_scope_ptr) {}
QK_STUB void walk_entity_for_needed_marks(void *, int) {}
QK_STUB void finish_template_variables() {}
QK_STUB void lower_names_after_walk() {}
QK_STUB void mark_unneeded_regions() {}
QK_STUB void remove_unneeded_from_scope(an_il_scope_ptr) {}
QK_STUB void write_template_information() {}
QK_STUB void wrapup_auto_instantiation_information() {}
QK_STUB void finish_lowered_file_scope() {}
QK_STUB void DWARF2_make_scope_entries(an_il_scope_ptr, int) {}
QK_STUB void DWARF2_add_gdb_entries(an_il_scope_ptr) {}
QK_STUB void DWARF2_finish_entries() {}

QK_STUB int instantiation_context_depth;

// Usage data.
QK_STUB void prepare_usage_recording() {}
QK_STUB void record_misra_selection_option(int) {}
QK_STUB void record_misra_rule_number(const char *) {}
QK_STUB void write_usage_record() {}

// MISRA rule sets: every valid number is accepted until the rule tables exist.
QK_STUB int misra_rule_number_exists(int section, int rule) {
  static const int rules_2004[] = {5,  4, 6,  2, 7,  5, 1, 12, 3,  6, 5,
                                   13, 7, 10, 5, 10, 6, 4, 17, 12, 1};
  static const int rules_2012[] = {3, 7, 2, 2, 9, 2, 4, 14, 5,  8,  9,
                                   5, 6, 4, 7, 7, 8, 8, 2,  14, 20, 10};
  if (misra2012_checking)
    return section >= 1 && section <= 22 && rule >= 1 && rule <= rules_2012[section - 1];
  return section >= 1 && section <= 21 && rule >= 1 && rule <= rules_2004[section - 1];
}
QK_STUB void enable_all_misra2004_rules() {}
QK_STUB void enable_required_misra2004_rules() {}
QK_STUB int set_misra2004_rule_enabled(int, int, int) {
  return 1;
}
QK_STUB void enable_all_misra2012_rules() {}
QK_STUB void enable_required_misra2012_rules() {}
QK_STUB void enable_mandatory_misra2012_rules() {}
QK_STUB int set_misra2012_rule_enabled(int, int, int) {
  return 1;
}

// Translation units: without the lexer the primary source is only checked to exist.
QK_STUB void write_misra2012_info_file() {}
QK_STUB void order_pragma_range_list() {}
QK_STUB void generate_c_text() {}
QK_STUB void write_ide_info_file() {}
QK_STUB void setup_file_name_conversion() {}
QK_STUB void release_file_name_conversion() {}
QK_STUB void reopen_debug_info_file() {}
QK_STUB void close_debug_info_file() {}
QK_STUB void ConvertMain(const char *, const char *, const char *, unsigned *first,
                         unsigned *second) {
  *first = *second = 0;
}
QK_STUB void write_section_data_file() {}

// Lexer services of the diagnostics.
QK_STUB a_boolean seq_is_in_angle_bracket_include(a_seq_number) {
  return false;
}
// Until the lexer keeps its line buffer, the line is read again from the file.
QK_STUB bool source_line_for_diag(const a_source_position *pos, char **line,
                                  unsigned long *length) {
  static std::string text;
  const char *name = nullptr;
  const char *full_name = nullptr;
  unsigned long line_number = 0;
  a_boolean at_end = false;
  seq_to_file_names_and_line(pos->seq, &name, &full_name, &line_number, &at_end);
  const char *path = full_name != nullptr && *full_name != '\0' ? full_name : name;
  if (path == nullptr || *path == '\0' || line_number == 0)
    return false;
  FILE *f = std::fopen(path, "rb");
  if (f == nullptr)
    return false;
  text.clear();
  unsigned long current = 1;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      if (current == line_number)
        break;
      ++current;
      continue;
    }
    if (current == line_number)
      text += static_cast<char>(c);
  }
  std::fclose(f);
  if (current != line_number)
    return false;
  *line = &text[0];
  *length = text.size();
  return true;
}

QK_STUB a_boolean base_path_is_accessible(a_base_class_ptr, a_type_ptr) {
  return true;
}
QK_STUB void instantiate_class_for_type(a_type_ptr) {}
