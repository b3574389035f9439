// IL scopes, the current memory region and the lists that every declared entity is
// appended to.
#ifndef KDX_IL_SCOPES_H
#define KDX_IL_SCOPES_H

#include "il.h"
#include "mem.h"

// The region that alloc_in_current_region uses; the file-scope region outside
// routine bodies.
extern a_region_number curr_il_region_number;

void set_current_region(a_region_number region);
a_region_number switch_to_file_scope_region(a_region_number *saved);
void restore_region(a_region_number saved);
an_il_scope_ptr new_il_region(an_il_scope_kind kind, unsigned long number, a_routine_ptr routine);

// The tails of a scope's lists, kept outside the scope.
struct a_scope_list_tails {
  void *words[3];
  a_constant_ptr constants;
  a_type_ptr types;
  a_variable_ptr variables;
  a_routine_ptr routines;
  an_asm_entry_ptr asm_entries;
  a_dynamic_init_ptr dynamic_inits;
  a_namespace_ptr namespaces;
  a_using_decl_ptr using_decls;
  a_pragma_ptr pragmas;
  a_template_ptr templates;
  an_attribute_ptr attributes;
  // Kept in the scope-stack entry for other scopes; here for scopes without one.
  a_variable_ptr local_variables;
  a_label_ptr labels;
  an_il_scope_ptr nested_scopes;
  a_variable_ptr parameters;
};

// The file scope of the current translation unit and the tails of its lists.
extern an_il_scope_ptr curr_file_scope;
extern a_scope_list_tails file_scope_list_tails;
extern an_il_header il_header;

// The tails block of a scope (the file scope's, or a block attached to the scope).
a_scope_list_tails *list_tails_of_scope(an_il_scope_ptr scope);

// Appending to the lists of an IL scope.
void add_to_constants_list_of_scope(a_constant_ptr constant, an_il_scope_ptr scope);
void add_to_types_list_of_scope(a_type_ptr type, an_il_scope_ptr scope);
void add_to_variables_list_of_scope(a_variable_ptr variable, an_il_scope_ptr scope);
void add_to_routines_list_of_scope(a_routine_ptr routine, an_il_scope_ptr scope);
void add_to_dynamic_init_list(a_dynamic_init_ptr init);
void add_scope_to_child_list(an_il_scope_ptr child, an_il_scope_ptr parent);
void remove_from_variables_list_of_scope(a_variable_ptr variable, an_il_scope_ptr scope);
void remove_from_routines_list_of_scope(a_routine_ptr routine, an_il_scope_ptr scope);

// Variables.
a_variable_ptr make_variable_in_scope(a_type_ptr type, a_storage_class storage_class,
                                      an_il_scope_ptr scope);
a_variable_ptr first_named_variable(a_variable_ptr list);
void insert_temporary_variable_in_list(a_variable_ptr variable, an_il_scope_ptr scope);

// File-scope entries that no scope lists, one list per entry kind, threaded through
// the orphan link of the entry prefix.
extern void *orphaned_entry_tails[number_of_il_entry_kinds];
an_il_entry_kind f_add_orphaned_file_scope_il_entry(void *entry, an_il_entry_kind kind,
                                                    a_trans_unit *unit);

// Start of a translation unit: the unit's file scope in its file-scope region.
void il_unit_init(void);

#endif
