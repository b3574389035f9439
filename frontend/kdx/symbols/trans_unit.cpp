// Translation units and the registry of per-unit variables.
#include "trans_unit.h"

#include <cstdio>
#include <cstring>

#include "error.h"
#include "fe_init.h"
#include "overload_index.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "filename.h"
#include "host.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "templates.h"

// An expression rather than a statement, so a passing check costs one test and `__LINE__` reports
// the line of the check itself.
#define TRANS_UNIT_ASSERT(cond, function, text)                                                    \
  ((cond) ? (void)0 : assertion_failed("trans_unit", __LINE__, (function), (text)))

a_trans_unit *curr_trans_unit;
a_trans_unit *primary_trans_unit;
int non_primary_unit_stack_count;
int curr_unit_is_primary;
const char *curr_unit_file_name;
int curr_unit_from_descriptor;

namespace {

// `previous` links the entry to the one beneath it while it is on the stack, and to the next spare
// entry once it is on the free list; it is never on both.
struct a_unit_stack_entry {
  a_unit_stack_entry *previous;
  a_trans_unit *unit;
};

// Kept in registration order. Save and restore both walk this one list, so a variable's offset
// means the same place in every unit's save area.
a_trans_unit_variable *first_registration;
a_trans_unit_variable *last_registration;
unsigned long save_area_size;
// Set by the first alloc_trans_unit. Save areas are sized from save_area_size at that point, so a
// later registration would lie past the end of areas already allocated.
a_boolean registration_closed;
a_boolean descriptor_seen;
a_trans_unit *last_trans_unit;
a_unit_stack_entry *unit_stack_top;
a_unit_stack_entry *unit_stack_free_list;
a_trans_unit_corresp *corresp_free_list;

// `field_offset` counts bytes from the start of a_trans_unit. Callers test for 0 first, since 0
// means that no field is bound.
void **bound_field(a_trans_unit *unit, unsigned long field_offset) {
  return reinterpret_cast<void **>(reinterpret_cast<char *>(unit) + field_offset);
}

} // namespace

// Copies the live globals into the unit's save area and points each bound field at the saved copy,
// so code that reads through the unit still finds its values after the globals pass to another
// unit.
void save_trans_unit_variables(a_trans_unit *unit) {
  for (a_trans_unit_variable *v = first_registration; v != nullptr; v = v->next) {
    std::memcpy(unit->saved_variables + v->offset, v->address, v->size);
    if (v->field_offset != 0)
      *bound_field(unit, v->field_offset) = unit->saved_variables + v->offset;
  }
  unit->il_header.main_routine = il_header.main_routine;
  unit->il_header.scope_summaries = il_header.scope_summaries;
  unit->il_header.unscoped_types = il_header.unscoped_types;
  if (scope_stk_top != -1) {
    // Scopes of a unit that is not current have no place on the active stack. The walk includes
    // the nearest file entry and stops there: with the top at 3 and the file scope at 1, entries
    // 3, 2 and 1 get -1 and entry 0 is left alone.
    for (int i = scope_stk_top; i >= 0; --i) {
      a_scope_stack_entry *e = scope_entry(i);
      if (e->il_scope != nullptr)
        e->il_scope->scope_stack_depth = -1;
      if (e->kind == ssk_file)
        break;
    }
  }
}

// The mirror of the save: bound fields point at the live globals again, because the saved copies
// go stale as soon as the unit runs.
void restore_trans_unit_variables(a_trans_unit *unit) {
  for (a_trans_unit_variable *v = first_registration; v != nullptr; v = v->next) {
    std::memcpy(v->address, unit->saved_variables + v->offset, v->size);
    if (v->field_offset != 0)
      *bound_field(unit, v->field_offset) = v->address;
  }
  // The save has no counterpart for this one, as the unit record holds its file scope itself.
  il_header.file_scope = unit->file_scope;
  il_header.main_routine = unit->il_header.main_routine;
  il_header.scope_summaries = unit->il_header.scope_summaries;
  il_header.unscoped_types = unit->il_header.unscoped_types;
  if (scope_stk_top != -1) {
    for (int i = scope_stk_top; i >= 0; --i) {
      a_scope_stack_entry *e = scope_entry(i);
      // Undoes the -1 of the save by giving each scope its own stack index again.
      if (e->il_scope != nullptr)
        e->il_scope->scope_stack_depth = i;
      if (e->kind == ssk_file)
        break;
    }
  }
}

unsigned long trans_unit_save_area_size(void) {
  return save_area_size;
}
a_trans_unit_variable *trans_unit_variables(void) {
  return first_registration;
}

// Empties the registry and reopens registration, so it has to run before any module registers a
// variable; a later call would forget those registrations.
void trans_unit_preinit(void) {
  first_registration = last_registration = nullptr;
  save_area_size = 0;
  curr_unit_is_primary = 0;
  curr_unit_file_name = nullptr;
  unit_stack_free_list = nullptr;
  corresp_free_list = nullptr;
  registration_closed = false;
  descriptor_seen = false;
}

void reset_trans_unit_globals(void) {
  trans_unit_preinit();
}

void trans_unit_one_time_init(void) {
  // The unit pointers are saved with the precompiled header but not registered per unit: they
  // describe the whole set of units and must survive a switch.
  static const a_pch_saved_variable saved[] = {
      {&curr_trans_unit, sizeof curr_trans_unit, false},
      {&primary_trans_unit, sizeof primary_trans_unit, false},
      {&last_trans_unit, sizeof last_trans_unit, false},
      {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  f_register_trans_unit_variable(&curr_unit_is_primary, sizeof curr_unit_is_primary, 0);
  f_register_trans_unit_variable(&curr_unit_file_name, sizeof curr_unit_file_name, 0);
  f_register_trans_unit_variable(&curr_unit_from_descriptor, sizeof curr_unit_from_descriptor, 0);
  register_unique_translation_unit_id();
}

// Lays the variable out at the end of the save area. Sizes of 8 or more start on a multiple of 8,
// and every size is rounded up to a multiple of 4. From an empty registry, sizes 4, 8 and 4 get
// offsets 0, 8 and 16 and leave save_area_size at 20.
void f_register_trans_unit_variable(void *address, unsigned long size, unsigned long field_offset) {
  if (registration_closed)
    assertion_failed("trans_unit", __LINE__,
                     "f_register_trans_unit_variable:", "registration too late");
  if (address == nullptr)
    assertion_failed("trans_unit", __LINE__,
                     "f_register_trans_unit_variable:", "NULL variable pointer");
  auto *v = static_cast<a_trans_unit_variable *>(alloc_general(sizeof(a_trans_unit_variable)));
  v->next = nullptr;
  v->address = address;
  v->size = size;
  v->field_offset = field_offset;
  unsigned long offset = save_area_size;
  if (size >= 8)
    offset = (offset + 7) & ~7ul;
  v->offset = offset;
  save_area_size = offset + ((size + 3) & ~3ul);
  if (last_registration == nullptr)
    first_registration = v;
  else
    last_registration->next = v;
  last_registration = v;
}

void init_trans_unit_module(void) {
  curr_trans_unit = primary_trans_unit = last_trans_unit = nullptr;
  curr_unit_from_descriptor = 0;
  unit_stack_top = nullptr;
  non_primary_unit_stack_count = 0;
}

// The record starts zeroed, with its bound fields on the live globals, as for a current unit. The
// save area gets its contents only from the first save, so a unit must be saved before it is
// restored.
a_trans_unit *alloc_trans_unit(void) {
  registration_closed = true;
  auto *unit = static_cast<a_trans_unit *>(alloc_in_region(0, sizeof(a_trans_unit)));
  std::memset(static_cast<void *>(unit), 0, sizeof *unit);
  unit->saved_variables =
      static_cast<char *>(alloc_in_region(0, save_area_size == 0 ? 8 : save_area_size));
  init_pointers_block(&unit->pointers_block);
  unit->is_primary = 0;
  unit->instantiation_flag = 1;
  for (a_trans_unit_variable *v = first_registration; v != nullptr; v = v->next)
    if (v->field_offset != 0)
      *bound_field(unit, v->field_offset) = v->address;
  return unit;
}

// The outgoing unit is saved before anything is overwritten. Switching to the current unit does
// nothing, which also keeps its live values from being replaced by older saved ones.
void switch_to_trans_unit(a_trans_unit *unit) {
  TRANS_UNIT_ASSERT(curr_trans_unit != nullptr, "switch_to_trans_unit",
                    "no current translation unit");
  if (unit == curr_trans_unit)
    return;
  save_trans_unit_variables(curr_trans_unit);
  curr_trans_unit = unit;
  restore_trans_unit_variables(unit);
  set_entry_prefix_layout(!unit->is_primary);
}

// Pushing the current unit again still adds an entry, so every push needs its own pop. The count
// covers stack entries, not distinct units.
void push_trans_unit(a_trans_unit *unit) {
  a_unit_stack_entry *e = unit_stack_free_list;
  if (e != nullptr)
    unit_stack_free_list = e->previous;
  else
    e = static_cast<a_unit_stack_entry *>(alloc_general(sizeof(a_unit_stack_entry)));
  e->previous = unit_stack_top;
  e->unit = unit;
  if (unit != curr_trans_unit)
    switch_to_trans_unit(unit);
  if (unit != primary_trans_unit)
    ++non_primary_unit_stack_count;
  unit_stack_top = e;
}

// Returns to the unit of the entry beneath. When the last entry goes, curr_trans_unit stays as it
// was, with its variables still live, and the next process_trans_unit saves them.
void pop_trans_unit(void) {
  a_unit_stack_entry *e = unit_stack_top;
  TRANS_UNIT_ASSERT(e != nullptr && e->unit == curr_trans_unit, "pop_trans_unit",
                    "top of the unit stack is not the current unit");
  if (e->unit != primary_trans_unit)
    --non_primary_unit_stack_count;
  unit_stack_top = e->previous;
  e->previous = unit_stack_free_list;
  unit_stack_free_list = e;
  if (unit_stack_top != nullptr)
    switch_to_trans_unit(unit_stack_top->unit);
}

// True means that a unit was pushed and the caller owes a pop_trans_unit; after false a pop would
// remove someone else's entry.
a_boolean push_trans_unit_of_symbol(a_symbol *symbol) {
  if (symbol->scope_number == -1)
    return false;
  a_trans_unit *unit = trans_unit_for_symbol(symbol);
  if (unit == curr_trans_unit)
    return false;
  push_trans_unit(unit);
  return true;
}

// Creates a unit record and makes it current without a switch (the caller has saved the
// previous unit's variables, which the modules' per-unit initialisation then resets).
a_trans_unit *start_new_trans_unit(void *descriptor, int primary) {
  a_trans_unit *unit = alloc_trans_unit();
  unit->descriptor = descriptor;
  // The descriptor alone decides this; the `primary` argument serves only the check below.
  unit->is_primary = descriptor == nullptr;
  if (primary_trans_unit == nullptr) {
    TRANS_UNIT_ASSERT(primary, "process_trans_unit", "first translation unit is not primary");
    primary_trans_unit = unit;
  }
  // Set before the push so that push_trans_unit finds the unit already current and does not
  // switch, which would restore from a save area that has not been filled yet.
  curr_trans_unit = unit;
  push_trans_unit(unit);
  if (last_trans_unit != nullptr)
    last_trans_unit->next = unit;
  last_trans_unit = unit;
  return unit;
}

void process_trans_unit(const char *file_name, int primary, void *descriptor) {
  if (descriptor != nullptr)
    descriptor_seen = true;
  // Secondary units without a descriptor are accepted only as long as no unit of the run has had
  // one.
  TRANS_UNIT_ASSERT(primary || descriptor != nullptr || !descriptor_seen, "process_trans_unit",
                    "secondary unit without a descriptor");
  // Must come before the assignments below: the curr_unit_ variables are registered per unit, and
  // the outgoing unit would otherwise be saved with the new unit's values.
  if (curr_trans_unit != nullptr)
    save_trans_unit_variables(curr_trans_unit);
  curr_unit_is_primary = primary;
  forget_overload_keys();
  current_diag_position = null_source_position;
  curr_unit_from_descriptor = descriptor != nullptr;
  curr_unit_file_name = file_name;
  set_entry_prefix_layout(!primary);
  if (primary)
    fe_init_for_compilation();
  a_trans_unit *unit = start_new_trans_unit(descriptor, primary);
  // Quoted includes search the source's own directory first.
  if (primary && include_current_directory)
    push_on_name_list(lookup_or_add_directory_name(file_name, 1), &include_directories);
  fe_init_per_unit(primary);
  // Read after the per-unit initialisation and while this unit's globals are live.
  unit->file_scope_region = file_scope_region_number;
  // A unit compiled for an exported template has the identifier of its exporting compilation.
  if (descriptor != nullptr && export_record_unit_id(descriptor) != nullptr)
    set_unique_translation_unit_id(export_record_unit_id(descriptor));
  // A missing source ends the run before any unit state is built; "-" is standard input,
  // which the lexer reads as it is.
  if (std::strcmp(file_name, "-") != 0 && !source_file_opens(file_name))
    catastrophic_error_with_str(5, file_name);
  if (preprocessing_only) {
    start_source(primary);
    preprocess_only_unit();
  } else {
    start_source(primary);
    translation_unit();
  }
  // The wrap-up works on the current unit, so it comes before the pop, which may switch to the
  // unit beneath.
  fe_wrapup_trans_unit(primary);
  pop_trans_unit();
}

// A recycled record is cleared just like a new one, so callers never see old contents or a
// leftover `next_free`.
a_trans_unit_corresp *alloc_trans_unit_corresp(void) {
  a_trans_unit_corresp *r = corresp_free_list;
  if (r != nullptr)
    corresp_free_list = r->next_free;
  else
    r = static_cast<a_trans_unit_corresp *>(alloc_in_region(0, sizeof(a_trans_unit_corresp)));
  std::memset(static_cast<void *>(r), 0, sizeof *r);
  return r;
}

// The memory is kept for the next allocation, not released. The caller must hold no further use of
// the record, and must not free it twice, since that would make the list loop back on itself.
void free_trans_unit_corresp(a_trans_unit_corresp *record) {
  record->next_free = corresp_free_list;
  corresp_free_list = record;
}
