// The IL entry walker: visits an IL entry and every entry of its subtree, offering the
// links to entries owned elsewhere and the texts to callbacks.  One walker serves four
// uses: the general walk (callbacks), the needed-marks walk, the keep-in-IL walk and the
// link remap of one entry.  Also the needed marks and the keep-in-IL walk built on it.
#ifndef KDX_WALK_ENTRY_H
#define KDX_WALK_ENTRY_H

#include "il.h"
#include "mem.h"

typedef int (*an_il_entry_callback)(void *entry, an_il_entry_kind kind);
typedef void (*an_il_string_callback)(const char *text, an_il_entry_kind kind, size_t length);
typedef int (*an_il_entry_filter)(void *entry, an_il_entry_kind kind);
typedef void *(*an_il_entry_remap)(void *entry, an_il_entry_kind kind);

// The walk state; every driver saves and restores it, so walks nest.
extern an_il_entry_callback entry_callback;
extern an_il_string_callback string_callback;
extern an_il_entry_filter entry_filter;
extern an_il_entry_remap entry_remap;
extern an_il_entry_remap list_entry_remap;
extern int walking_file_scope;
extern int walk_root_in_secondary_unit;
extern int visit_parity;

int walk_entry_and_subtree(void *entry, an_il_entry_kind kind);
void walk_file_scope_il(an_il_entry_callback callback, an_il_string_callback strings,
                        an_il_entry_remap remap, an_il_entry_remap list_remap,
                        an_il_entry_filter filter);
void walk_routine_scope_il(a_region_number region, an_il_entry_callback callback,
                           an_il_string_callback strings, an_il_entry_remap remap,
                           an_il_entry_remap list_remap, an_il_entry_filter filter);
int walk_entry_with_callbacks(an_il_entry_callback callback, an_il_string_callback strings,
                              an_il_entry_remap remap, an_il_entry_remap list_remap,
                              an_il_entry_filter filter, void *entry, an_il_entry_kind kind);
void remap_entry_links(void *entry, an_il_entry_kind kind, an_il_entry_remap remap,
                       an_il_entry_remap list_remap);
void walk_orphaned_lists(void);
void reset_il_walk_state(void);
void pass_text(const char *text, an_il_entry_kind kind, size_t length);

// Needed marks and the keep-in-IL walk.
extern int final_needed_walk;
void mark_as_needed(void *entity, an_il_entry_kind kind);
void propagate_needed_mark(void *entity, an_il_entry_kind kind, void *other, a_boolean also_definition);
void mark_entry_if_flagged(void *entry, an_il_entry_kind kind);
void walk_for_needed_flags(void *entity, an_il_entry_kind kind);
void walk_entity_for_needed_marks(void *entity, int kind);
void set_routine_definition_needed(a_routine_ptr routine);
void set_type_definition_needed(a_type_ptr type);
void set_routine_keep_definition_in_il(a_routine_ptr routine);
void set_type_keep_definition_in_il(a_type_ptr type);
void reapply_pending_definition_marks(a_routine_ptr routine);
void mark_scope_entities_needed(an_il_scope_ptr scope);
void mark_file_scope_variables_needed(an_il_scope_ptr scope);
void mark_routine_variants_needed(a_routine_ptr routine);

// The kept-in-IL mark of an entry (set by the keep walk).
a_boolean il_entry_is_kept(const void *entry);

#endif
