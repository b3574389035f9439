// Wrap-up of the translation units and the closing of the front end's output files.
#include <cstdio>
#include <string>
#include <vector>

#include "corresp.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"
#include "ide_info.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "mem.h"
#include "object_lifetimes.h"
#include "pragma.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "section_table.h"
#include "stubs.h"
#include "trans_copy.h"
#include "templates.h"
#include "walk_entry.h"

namespace {

int needed_walk_in_progress;

bool no_error() {
  return total_error_count() == 0;
}

bool is_primary_unit() {
  return curr_trans_unit == primary_trans_unit;
}

a_trans_unit *first_secondary_unit() {
  return primary_trans_unit != nullptr ? primary_trans_unit->next : nullptr;
}

bool further_units_exist() {
  return first_secondary_unit() != nullptr;
}

void remove_unneeded(an_il_scope_ptr scope) {
  if (!no_error()) {
    remove_unneeded_entities = 0;
  } else if (remove_unneeded_entities) {
    collect_ide_base_classes();
    mark_unneeded_regions();
    remove_unneeded_from_scope(scope);
  }
}

void walk_for_needed_marks(an_il_scope_ptr scope) {
  needed_walk_in_progress = 1;
  final_needed_walk = 1;
  walk_entity_for_needed_marks(scope, iek_scope);
  final_needed_walk = 0;
  needed_walk_in_progress = 0;
}

// An externalized entity stands for itself: a record of its own kind naming it canonical.
void add_unit_correspondence(an_il_entry_kind kind, void *entry) {
  if (trans_unit_corresp_of(entry, kind) == nullptr)
    f_set_no_trans_unit_corresp(kind, entry);
}

void externalize_routine(a_routine_ptr routine) {
  set_externalized_name(routine, false, routine->source_corresp.name);
  add_unit_correspondence(iek_routine, routine);
  mark_as_needed(routine, iek_routine);
  if (instantiation_mode != 0)
    record_pending_function_instantiation(routine);
}

void externalize_variable(a_variable_ptr variable) {
  set_externalized_name(variable, true, variable->source_corresp.name);
  add_unit_correspondence(iek_variable, variable);
  mark_as_needed(variable, iek_variable);
}

// The static routines and variables of one scope's own lists.
void externalize_scope_members(an_il_scope_ptr scope) {
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
    if (is_static_routine_to_externalize(r))
      externalize_routine(r);
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    if (is_static_variable_to_externalize(v))
      externalize_variable(v);
}

} // namespace

void externalize_static_entities(an_il_scope_ptr scope) {
  if (scope->kind != sck_file && scope->kind != sck_namespace && scope->kind != sck_class)
    internal_error("externalize_static_entities: bad scope kind");
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    if (nested->kind == sck_class)
      externalize_static_entities(nested);
  externalize_scope_members(scope);
  for (a_namespace_ptr ns = scope->namespaces; ns != nullptr; ns = ns->next)
    if (!ns->is_alias && ns->variant.scope != nullptr)
      externalize_static_entities(ns->variant.scope);
  if (scope->kind == sck_file)
    for (a_region_number region = 2; region <= highest_used_region_number; ++region) {
      an_il_scope_ptr body = region_il_scope_table[region];
      if (body != nullptr && body->kind == sck_function)
        externalize_scope_members(body);
    }
}

namespace {

// End of the file scope of the current unit.
void wrapup_file_scope() {
  an_il_scope_ptr file_scope = il_header.file_scope;
  lexical_unit_wrapup();
  if (is_primary_unit() && !preprocessing_only && (cfront_2_1 || cfront_3_0))
    cfront_class_wrapup();
  wrapup_scope(file_scope, ssk_file, &curr_trans_unit->pointers_block, true);
  wrapup_nested_scopes(file_scope);
  if (language_mode == lm_cplusplus)
    purge_unused_using_entries();
  if (cpp_lowering_needed()) {
    lower_names_of_file_scope();
    if (externalize_statics_mode())
      externalize_static_entities(file_scope);
  }
  if (language_mode == lm_cplusplus && pch_mode != 1)
    clear_pending_class_flags(file_scope);
}

// A further unit's IL is not merged into the primary unit's: the exported definitions are
// replayed in the primary unit from their tokens, and the further unit's statics they name
// are declared there (`declare_other_unit_statics`). Its own needed marks keep its IL
// consistent until its regions are freed.
void mark_needed_entities() {
  for (a_trans_unit *u = first_secondary_unit(); u != nullptr; u = u->next) {
    switch_to_trans_unit(u);
    if (no_error()) {
      set_needed_flags_at_end_of_file_scope(il_header.file_scope);
      mark_file_scope_variables_needed(il_header.file_scope);
    }
  }
  for (a_trans_unit *u = first_secondary_unit(); u != nullptr; u = u->next) {
    switch_to_trans_unit(u);
    if (no_error())
      walk_for_needed_marks(il_header.file_scope);
  }
  for (a_trans_unit *u = first_secondary_unit(); u != nullptr; u = u->next) {
    switch_to_trans_unit(u);
    finish_scope_types(il_header.file_scope);
    remove_unneeded(il_header.file_scope);
  }
}

// VT: an interrupt routine that asks for the entry and exit hooks (hook with a vector) calls
// the declared hook routines from the code the converter makes, so they stay in the IL.
void keep_interrupt_hook_routines(an_il_scope_ptr file_scope) {
  if (target_family != tf_vt)
    return;
  bool hooked = false;
  for (a_routine_ptr r = file_scope->routines; r != nullptr && !hooked; r = r->next) {
    const a_routine_pragma_slot &slot = r->pragma_slots[0];
    hooked = slot.pragma_kind == pk_interrupt && slot.options != nullptr &&
             (slot.options->flags_a & 0x400000) && (slot.options->flags_a & 0x40);
  }
  if (!hooked)
    return;
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next) {
    const char *name = r->source_corresp.name;
    if (name == nullptr)
      continue;
    std::string text = name;
    if (text == "_ENTER_ISR" || text == "_ENTER_ISR__FUl" || text == "_LEAVE_ISR" || text == "_LEAVE_ISR__Fv")
      mark_as_needed(r, iek_routine);
  }
}

void finish_unit() {
  bool primary = is_primary_unit();
  an_il_scope_ptr file_scope = il_header.file_scope;
  if (primary) {
    finish_scope_types(file_scope);
    if (no_error() && further_units_exist())
      order_file_scope_types();
    lower_il_of_unit(curr_trans_unit->file_scope_region);
  }
  clear_entity_hash_chains();
  if (primary && language_mode == lm_cplusplus) {
    if (scope_stk_top < 0 || innermost_scope()->il_scope != file_scope)
      internal_error("finish_unit: innermost scope is not the file scope");
    pop_object_lifetime();
    if (cpp_lowering_needed())
      visit_scope_object_lifetimes(file_scope);
  }
  pop_scope();
  if (!primary)
    return;
  if (no_error()) {
    keep_interrupt_hook_routines(file_scope);
    set_needed_flags_at_end_of_file_scope(file_scope);
    mark_file_scope_variables_needed(file_scope);
    walk_for_needed_marks(file_scope);
  }
  finish_template_variables();
  if (cpp_lowering_needed())
    lower_names_after_walk();
  remove_unneeded(file_scope);
  if (language_mode == lm_cplusplus) {
    if (no_error() && instantiation_mode == 3)
      give_instances_internal_linkage();
    if (no_error())
      write_template_information();
    wrapup_auto_instantiation_information();
  }
  if (cpp_lowering_needed())
    finish_lowered_file_scope();
  close_region(curr_trans_unit->file_scope_region);
}

} // namespace

void wrapup_all_units() {
  if (debug_info)
    DWARF2_make_scope_entries(il_header.file_scope, sck_file);
  for (a_trans_unit *u = first_secondary_unit(); u != nullptr; u = u->next) {
    switch_to_trans_unit(u);
    wrapup_file_scope();
  }
  switch_to_trans_unit(primary_trans_unit);
  wrapup_file_scope();
  if (debug_info && gdb_compatible)
    DWARF2_add_linkage_names(il_header.file_scope);
  mark_needed_entities();
  for (a_trans_unit *u = first_secondary_unit(); u != nullptr; u = u->next) {
    switch_to_trans_unit(u);
    finish_unit();
  }
  switch_to_trans_unit(primary_trans_unit);
  if (debug_info)
    DWARF2_write_debug_file();
  finish_unit();
  // The further units' own routine bodies are not part of this unit's output: their source
  // is compiled on its own. Nothing the converter reads may lead into their memory.
  if (further_units_exist()) {
    if (no_error())
      check_no_secondary_il_pointers();
    // Which regions are the further units' is read from their scopes and routines, which
    // live in those regions: all are chosen before any is freed.
    std::vector<a_region_number> further;
    for (a_region_number region = 2; region <= highest_used_region_number; ++region)
      if (is_further_unit_region(region))
        further.push_back(region);
    for (a_region_number region : further)
      free_memory_region(region);
  }
}

void fe_wrapup() {
  if (primary_trans_unit != nullptr && curr_trans_unit != nullptr)
    switch_to_trans_unit(primary_trans_unit);
  if (curr_trans_unit != primary_trans_unit)
    assertion_failed("fe_wrapup", __LINE__, "fe_wrapup", "bad translation unit in fe_wrapup");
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
  close_inline_asm_file();
  close_tentative_info_file();
  write_section_data_file();
  close_output_file_checked(&raw_listing, error_text(1514));
  close_output_file_checked(&xref_output, error_text(1515));
  free_memory_region(0);
  reset_file_index();
  il_generation_in_progress = 0;
  curr_trans_unit = nullptr;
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
  if (language_mode == lm_cplusplus && primary && !preprocessing_only)
    attach_instantiation_requests_to_primary_entities();
}
