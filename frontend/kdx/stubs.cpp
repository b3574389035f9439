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
#include "il_alloc.h"
#include "target.h"

#define QK_STUB __attribute__((weak))

QK_STUB void reset_pch_lists() {}
QK_STUB void class_decl_one_time_init() {}
QK_STUB void decl_spec_one_time_init() {}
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
QK_STUB void lower_il_one_time_init() {}
QK_STUB void lower_c99_one_time_init() {}
QK_STUB void lower_name_one_time_init() {}
QK_STUB void il_init() {}
QK_STUB void il_walk_init() {}
QK_STUB void class_decl_init() {}
QK_STUB void layout_init() {}
QK_STUB void decl_spec_init() {}
QK_STUB void templates_init() {}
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
QK_STUB void statements_unit_init() {}
QK_STUB void class_decl_unit_init() {}
QK_STUB void layout_unit_init() {}
QK_STUB void lower_il_unit_init() {}
QK_STUB void lower_c99_unit_init() {}
QK_STUB void wrapup_template_instantiations() {}
QK_STUB void ide_info_init(unsigned long, unsigned long) {}
QK_STUB a_symbol *check_locator_symbol_access(a_locator *locator, a_boolean) {
  return locator->symbol;
}
QK_STUB a_boolean ccsict(a_symbol **symbol) {
  return (*symbol)->kind != sk_class_template;
}
QK_STUB a_template_arg_ptr template_args_from_params(a_template_param_ptr) {
  return nullptr;
}
QK_STUB void declare_builtin_entities() {}
QK_STUB void declare_microsoft_c_builtins() {}
QK_STUB void declare_microsoft_cpp_builtins() {}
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

QK_STUB a_boolean base_path_is_accessible(a_base_class_path_ptr, a_type_ptr) {
  return true;
}
QK_STUB void instantiate_class_for_type(a_type_ptr) {}
QK_STUB void copy_corresponding_entities() {}
QK_STUB void copy_entities_between_units() {}
QK_STUB void order_file_scope_types() {}
QK_STUB int externalize_statics_mode() {
  return 0;
}
QK_STUB int is_static_routine_to_externalize(a_routine_ptr) {
  return 0;
}
QK_STUB int is_static_variable_to_externalize(a_variable_ptr) {
  return 0;
}
QK_STUB void set_externalized_name(void *, const char *) {}
QK_STUB void mark_as_needed(void *, an_il_entry_kind) {}
QK_STUB void record_pending_function_instantiation(a_routine_ptr) {}
QK_STUB void clear_pending_class_flags(an_il_scope_ptr) {}
QK_STUB int region_from_precompiled_header(long) {
  return 0;
}
QK_STUB int routine_needs_early_completion(a_routine_ptr) {
  return 0;
}
QK_STUB void complete_local_class_member_bodies(a_routine_ptr) {}
QK_STUB void wrapup_routine_scope(an_il_scope_ptr, int) {}
QK_STUB void attach_instantiation_requests_to_primary_entities() {}
// Correspondence checks across translation units.
QK_STUB void establish_correspondence_on_demand(void *, an_il_entry_kind) {}
QK_STUB a_boolean corresp_entity_names_match(void *entry, void *other, an_il_entry_kind kind) {
  a_source_correspondence *a = source_corresp_of_il_entry(entry, kind);
  a_source_correspondence *b = source_corresp_of_il_entry(other, kind);
  if (a == nullptr || b == nullptr || a->name == nullptr || b->name == nullptr) return false;
  return std::string(a->name) == b->name;
}
QK_STUB a_boolean establish_and_check_class_corresp(a_type_ptr, a_type_ptr) { return false; }
QK_STUB void clear_class_member_corresps(a_type_ptr) {}

// Templates and the class hierarchy.
QK_STUB a_boolean equivalent_class_types(a_type_ptr, a_type_ptr, int) { return false; }
QK_STUB a_boolean routine_template_info_defined(a_routine_ptr) { return false; }
QK_STUB a_boolean template_is_defined(a_template_ptr) { return false; }
QK_STUB void share_routine_instance_record(a_routine_ptr, a_routine_ptr) {}
QK_STUB a_boolean share_variable_instance_record(a_variable_ptr, a_variable_ptr) { return false; }
QK_STUB int class_template_association_kind(a_type_ptr) { return 0; }
QK_STUB a_symbol *find_class_instance_in_unit(a_symbol *, a_trans_unit *) { return nullptr; }
QK_STUB void f_instantiate_template_class(a_type_ptr) {}
QK_STUB a_type_ptr proxy_class_for_template_param(a_type_ptr param_type) { return param_type; }
QK_STUB void prepare_class_for_ptr_to_member(a_type_ptr) {}
QK_STUB void defer_abstract_class_check(a_type_ptr, a_type_ptr, const a_source_position *) {}
QK_STUB void record_array_of_incomplete_type(a_type_ptr) {}
QK_STUB void record_vla_dimension_for_lowering(a_vla_dimension_ptr) {}
QK_STUB const char *deprecation_text_of(a_source_correspondence *) { return nullptr; }
QK_STUB a_type_qualifier_set class_near_far_qualifiers(a_type_ptr) { return 0; }
QK_STUB void note_class_use_through_pointer(a_type_ptr) {}
QK_STUB void mark_local_type_symbol_used(a_symbol *) {}
QK_STUB const char *declspec_uuid_of(a_type_ptr) { return nullptr; }
QK_STUB a_variable_ptr remap_var_for_inlining(a_variable_ptr variable) { return variable; }
QK_STUB an_expr_node_ptr inline_replacement_of_operation(an_expr_node_ptr) { return nullptr; }
QK_STUB void adjust_copied_node_for_inlining(an_expr_node_ptr) {}
QK_STUB void record_routine_use(a_routine_ptr) {}
QK_STUB void note_new_il_entry(void *, an_il_entry_kind) {}
QK_STUB a_type_ptr make_predeclared_class_type(const char *, a_type_kind) {
  return nullptr;
}
QK_STUB void declare_predeclared_class_type(a_type_ptr) {}
QK_STUB int is_interface_class_symbol(const a_symbol *) {
  return 0;
}
QK_STUB int is_handler_parameter_symbol(const a_symbol *) {
  return 0;
}
QK_STUB int is_plain_template_symbol(const a_symbol *) {
  return 0;
}
QK_STUB int form_template_arg_info(a_symbol *, a_diag_text *) {
  return 0;
}
