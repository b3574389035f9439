// Stand-in for the work between translation units: the copy of IL entities between units,
// the correspondence established on demand, the type order, externalised statics and the routine bodies
// completed after the copy.
#include <string>

#include "diag_text.h"
#include "il_alloc.h"
#include "stubs.h"

void trans_copy_one_time_init() {}
void copy_corresponding_entities() {}
void copy_entities_between_units() {}
void order_file_scope_types() {}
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
int routine_needs_early_completion(a_routine_ptr) {
  return 0;
}
void complete_local_class_member_bodies(a_routine_ptr) {}
void wrapup_routine_scope(an_il_scope_ptr, int) {}
void establish_correspondence_on_demand(void *, an_il_entry_kind) {}
a_boolean corresp_entity_names_match(void *entry, void *other, an_il_entry_kind kind) {
  a_source_correspondence *a = source_corresp_of_il_entry(entry, kind);
  a_source_correspondence *b = source_corresp_of_il_entry(other, kind);
  if (a == nullptr || b == nullptr || a->name == nullptr || b->name == nullptr) return false;
  return std::string(a->name) == b->name;
}
void clear_class_member_corresps(a_type_ptr) {}
