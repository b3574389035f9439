// Wrap-up of the translation units and the closing of the front end's output files.
#include <cstdio>

#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"
#include "il_scopes.h"
#include "mem.h"
#include "stubs.h"

namespace {

int needed_walk_in_progress;

bool no_error() {
  return total_error_count() == 0;
}

// End of the file scope of the unit; only the primary unit exists until the
// multi-unit features are built.
void wrapup_file_scope(int primary) {
  an_il_scope_ptr file_scope = il_header.file_scope;
  lexical_unit_wrapup();
  if (primary && !preprocessing_only && (cfront_2_1 || cfront_3_0))
    cfront_class_wrapup();
  wrapup_scope(file_scope, 0, nullptr, 1);
  wrapup_nested_scopes(file_scope);
  if (language_mode == lm_cplusplus)
    purge_unused_using_entries();
  if (cpp_lowering_needed())
    lower_names_of_file_scope();
}

void remove_unneeded(an_il_scope_ptr scope) {
  if (!no_error()) {
    remove_unneeded_entities = 0;
  } else if (remove_unneeded_entities) {
    mark_unneeded_regions();
    remove_unneeded_from_scope(scope);
  }
}

void finish_unit(int primary) {
  an_il_scope_ptr file_scope = il_header.file_scope;
  if (primary) {
    finish_scope_types(file_scope);
    lower_il_of_unit(file_scope_region_number);
  }
  clear_entity_hash_chains();
  if (primary && language_mode == lm_cplusplus) {
    pop_object_lifetime();
    if (cpp_lowering_needed())
      visit_scope_object_lifetimes(file_scope);
  }
  pop_scope();
  if (!primary)
    return;
  if (no_error()) {
    set_needed_flags_at_end_of_file_scope(file_scope);
    needed_walk_in_progress = 1;
    walk_entity_for_needed_marks(file_scope, 22);
    needed_walk_in_progress = 0;
  }
  finish_template_variables();
  if (cpp_lowering_needed())
    lower_names_after_walk();
  remove_unneeded(file_scope);
  if (language_mode == lm_cplusplus) {
    if (no_error())
      write_template_information();
    wrapup_auto_instantiation_information();
  }
  if (cpp_lowering_needed())
    finish_lowered_file_scope();
  close_region(file_scope_region_number);
}

} // namespace

void wrapup_all_units() {
  if (debug_info)
    DWARF2_make_scope_entries(il_header.file_scope, sck_file);
  wrapup_file_scope(1);
  if (debug_info && gdb_compatible)
    DWARF2_add_gdb_entries(il_header.file_scope);
  if (debug_info)
    DWARF2_finish_entries();
  finish_unit(1);
}

void fe_wrapup() {
  if (language_mode == lm_cplusplus)
    wrapup_template_instantiations();
  if (list_macros)
    list_macro_definitions();
  wrapup_all_units();
  check_pending_assertion();
  close_output_file_checked(&preprocessing_output, error_text(1513));
  // These side files were closed without a check; a lost buffer would leave a truncated
  // file behind a successful run, so their closing is checked like the others.
  close_output_file_checked(&tentative_info_output, "tentative information");
  close_output_file_checked(&navigation_output, "navigation");
  close_output_file_checked(&dependency_output, "dependency");
  close_output_file_checked(&macrodebug_output, "macro debug");
  close_output_file_checked(&inl_asm_output, "inline asm");
  write_section_data_file();
  close_output_file_checked(&raw_listing, error_text(1514));
  close_output_file_checked(&xref_output, error_text(1515));
  free_memory_region(0);
  reset_file_index();
  il_generation_in_progress = 0;
}

void fe_final_cleanup() {
  free_all_memory_regions();
}

void fe_wrapup_trans_unit(int primary) {
  check_all_stop_token_entries_are_reset();
  if (!preprocessing_only && (cfront_2_1 || cfront_3_0))
    cfront_class_wrapup();
  pop_scope();
  push_file_scope(1);
  if (!primary && !preprocessing_only)
    check_secondary_unit_correspondence();
  get_unique_translation_unit_id();
}
