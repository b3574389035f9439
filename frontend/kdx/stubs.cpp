// Stand-ins for the services of the front end's later subsystems (lowering, converter,
// C-text back end, usage data, templates and other C++ services). The commit that lands a
// subsystem deletes its stand-ins here. Stand-ins whose output a run asks for end the run
// with an internal error naming what is not built.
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


void reset_pch_lists() {}
void class_decl_one_time_init() {}
void decl_spec_one_time_init() {}
void decl_spec_pch_init() {}
void exprutil_one_time_init() {}
void il_to_str_one_time_init() {}
void layout_one_time_init() {}
void init_pch_buffers() {}
void symbol_ref_one_time_init() {}
void templates_one_time_init() {}
void trans_copy_one_time_init() {}
void lower_name_one_time_init() {}
void il_init() {}
void class_decl_init() {}
void layout_init() {}
void decl_spec_init() {}
void templates_init() {}
void exprutil_init() {}
void init_pch_for_unit() {}
void pragma_init() {}
void DWARF2_init() {}
void lower_name_init() {}
void ms_attrib_init() {}
void templates_unit_init() {}
void class_decl_unit_init() {}
void layout_unit_init() {}
void wrapup_template_instantiations() {}
a_symbol *check_locator_symbol_access(a_locator *locator, a_boolean) {
  return locator->symbol;
}
// Both pointer levels are dereferenced, so the caller must pass a non-null symbol. The symbol is
// only read, never replaced, although the signature would allow it.
a_boolean ccsict(a_symbol **symbol) {
  return (*symbol)->kind != sk_class_template;
}
a_template_arg_ptr template_args_from_params(a_template_param_ptr) {
  return nullptr;
}
void declare_builtin_entities() {}
void declare_microsoft_c_builtins() {}
void declare_microsoft_cpp_builtins() {}
void prepare_linkage_name_constants() {}

int read_source_token(int, int) {
  return 0;
}
void cfront_class_wrapup() {}
void check_secondary_unit_correspondence() {}

void set_predefined_macro_mode(int, int) {}
extern const char *const predefined_macro_mode_names[];
// A name's position is its mode index: "none" is 0 and "cplusplus" is 6, so reordering the list
// changes which name each mode gets. "last" at 7 and the null at 8 are end marks, not modes.
extern const char *const predefined_macro_mode_names[] = {
    "none", "mode1", "mode2", "mode3", "microsoft", "strict", "cplusplus", "last", nullptr};

void lexical_unit_wrapup() {}
void purge_unused_using_entries() {}
int cpp_lowering_needed() {
  return 0;
}
void lower_names_of_file_scope() {}
void finish_scope_types(an_il_scope_ptr) {}
void clear_entity_hash_chains() {}
void pop_object_lifetime() {}
void visit_scope_object_lifetimes(an_il_scope_ptr) {}
void finish_template_variables() {}
void lower_names_after_walk() {}
void write_template_information() {}
void wrapup_auto_instantiation_information() {}
void finish_lowered_file_scope() {}
void DWARF2_make_scope_entries(an_il_scope_ptr, int) {}
void DWARF2_add_gdb_entries(an_il_scope_ptr) {}
void DWARF2_finish_entries() {}

int instantiation_context_depth;

// Translation units: without the lexer the primary source is only checked to exist.
void write_misra2012_info_file() {
  // Doing nothing here would let a run that asked for the information file finish as though it had
  // been written.
  internal_error("write_misra2012_info_file: the MISRA-2012 information file is not built");
}
void setup_file_name_conversion() {}
void release_file_name_conversion() {}
void reopen_debug_info_file() {}
void close_debug_info_file() {}

// Lexer services of the diagnostics.
// Until the lexer keeps its line buffer, the line is read again from the file.
bool source_line_for_diag(const a_source_position *pos, char **line,
                                  unsigned long *length) {
  // Static because *line points into this buffer after the return. The text is good only until a
  // later call refills it, so a caller that needs two lines must copy the first.
  static std::string text;
  const char *name = nullptr;
  const char *full_name = nullptr;
  unsigned long line_number = 0;
  a_boolean at_end = false;
  seq_to_file_names_and_line(pos->seq, &name, &full_name, &line_number, &at_end);
  const char *path = full_name != nullptr && *full_name != '\0' ? full_name : name;
  // Lines count from 1, so 0 means the position has no line. The initial values above also end
  // here if the lookup leaves them unset.
  if (path == nullptr || *path == '\0' || line_number == 0)
    return false;
  // Binary mode keeps the bytes as they are in the file, so a carriage return before the newline
  // counts in the text and its length.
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

a_boolean base_path_is_accessible(a_base_class_path_ptr, a_type_ptr) {
  return true;
}
void instantiate_class_for_type(a_type_ptr) {}
void copy_corresponding_entities() {}
void copy_entities_between_units() {}
void order_file_scope_types() {}
// This mode and the two predicates below agree on "no". Since set_externalized_name does nothing,
// a nonzero answer from one of them would announce a renaming that does not happen.
int externalize_statics_mode() {
  return 0;
}
int is_static_routine_to_externalize(a_routine_ptr) {
  return 0;
}
int is_static_variable_to_externalize(a_variable_ptr) {
  return 0;
}
void set_externalized_name(void *, const char *) {}
void record_pending_function_instantiation(a_routine_ptr) {}
void clear_pending_class_flags(an_il_scope_ptr) {}
int region_from_precompiled_header(long) {
  return 0;
}
int routine_needs_early_completion(a_routine_ptr) {
  return 0;
}
void complete_local_class_member_bodies(a_routine_ptr) {}
void wrapup_routine_scope(an_il_scope_ptr, int) {}
void attach_instantiation_requests_to_primary_entities() {}
// Correspondence checks across translation units.
void establish_correspondence_on_demand(void *, an_il_entry_kind) {}
a_boolean corresp_entity_names_match(void *entry, void *other, an_il_entry_kind kind) {
  a_source_correspondence *a = source_corresp_of_il_entry(entry, kind);
  a_source_correspondence *b = source_corresp_of_il_entry(other, kind);
  // Entries without a correspondence or a name match nothing, not even each other. The test must
  // come first because building a std::string from a null pointer is undefined.
  if (a == nullptr || b == nullptr || a->name == nullptr || b->name == nullptr) return false;
  return std::string(a->name) == b->name;
}
a_boolean establish_and_check_class_corresp(a_type_ptr, a_type_ptr) { return false; }
void clear_class_member_corresps(a_type_ptr) {}

// Templates and the class hierarchy.
a_boolean equivalent_class_types(a_type_ptr, a_type_ptr, int) { return false; }
a_boolean routine_template_info_defined(a_routine_ptr) { return false; }
a_boolean template_is_defined(a_template_ptr) { return false; }
void share_routine_instance_record(a_routine_ptr, a_routine_ptr) {}
a_boolean share_variable_instance_record(a_variable_ptr, a_variable_ptr) { return false; }
int class_template_association_kind(a_type_ptr) { return 0; }
a_symbol *find_class_instance_in_unit(a_symbol *, a_trans_unit *) { return nullptr; }
void f_instantiate_template_class(a_type_ptr) {}
// Returns its argument rather than null, so a caller that passed a type gets that same type back.
a_type_ptr proxy_class_for_template_param(a_type_ptr param_type) { return param_type; }
void prepare_class_for_ptr_to_member(a_type_ptr) {}
void defer_abstract_class_check(a_type_ptr, a_type_ptr, const a_source_position *) {}
void record_array_of_incomplete_type(a_type_ptr) {}
void record_vla_dimension_for_lowering(a_vla_dimension_ptr) {}
const char *deprecation_text_of(a_source_correspondence *) { return nullptr; }
a_type_qualifier_set class_near_far_qualifiers(a_type_ptr) { return 0; }
void note_class_use_through_pointer(a_type_ptr) {}
void mark_local_type_symbol_used(a_symbol *) {}
const char *declspec_uuid_of(a_type_ptr) { return nullptr; }
void record_routine_use(a_routine_ptr) {}
void note_new_il_entry(void *, an_il_entry_kind) {}
// The null result is harmless to declare_predeclared_class_type below, which ignores its argument.
a_type_ptr make_predeclared_class_type(const char *, a_type_kind) {
  return nullptr;
}
void declare_predeclared_class_type(a_type_ptr) {}
int is_interface_class_symbol(const a_symbol *) {
  return 0;
}
int is_handler_parameter_symbol(const a_symbol *) {
  return 0;
}
int is_plain_template_symbol(const a_symbol *) {
  return 0;
}
// The diagnostic text is left untouched, so the caller must not expect anything to have been added
// to it.
int form_template_arg_info(a_symbol *, a_diag_text *) {
  return 0;
}
