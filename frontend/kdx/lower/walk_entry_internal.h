// What the IL entry walker shares with the needed-marks and keep-in-IL rules.
#ifndef KDX_WALK_ENTRY_INTERNAL_H
#define KDX_WALK_ENTRY_INTERNAL_H

#include "walk_entry.h"

struct a_trans_unit;

// Which use of the walker runs.
enum a_walk_instance { wi_general, wi_needed, wi_keep, wi_remap };
extern a_walk_instance walk_instance;

struct a_walk_state {
  an_il_entry_callback callback;
  an_il_string_callback strings;
  an_il_entry_filter filter;
  an_il_entry_remap remap;
  an_il_entry_remap list_remap;
  int file_scope;
  int root_secondary;
  int parity;
  a_walk_instance instance;
};
a_walk_state save_walk_state();
void restore_walk_state(const a_walk_state &state);

// A class, struct or union entry itself (a typedef of one is not).
inline a_boolean is_class_type(a_type_ptr t) {
  return t != nullptr && (t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union);
}

// Rules of the needed and keep instances (no effect in the others).
void class_rule(a_type_ptr type);
void definition_rule_for_class(a_type_ptr type);
void definition_rule_for_routine(a_routine_ptr routine);
void operator_class_rules(an_expr_node_ptr operation);
a_boolean class_members_entered(a_type_ptr type);
void clear_class_kept_marks(a_type_ptr type);

// Orphaned file-scope entries (entries that no scope lists).
void possibly_add_orphaned_file_scope_entry(void *entry, an_il_entry_kind kind, a_trans_unit *unit);

// A kept class whose members nothing uses becomes a declaration at the end of the unit.
void eliminate_references_from_befriended_entities(a_type_ptr type);
void turn_class_definition_into_declaration(a_type_ptr type);

#endif
