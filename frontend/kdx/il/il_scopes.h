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
void add_to_attributes_list_of_scope(an_attribute_ptr attribute, an_il_scope_ptr scope);
void add_scope_to_child_list(an_il_scope_ptr child, an_il_scope_ptr parent);
void remove_from_variables_list_of_scope(a_variable_ptr variable, an_il_scope_ptr scope);
void remove_from_routines_list_of_scope(a_routine_ptr routine, an_il_scope_ptr scope);

// Lists by scope-stack depth: the IL scope of the entry at a depth, made on demand
// (without a scope stack every depth stands for the file scope).  The scope stack
// supplies the current declaration depth.  Depth -1 is the scope the entity belongs to:
// its class or namespace, else the file scope.
extern int (*current_declaration_depth_hook)(void);
an_il_scope_ptr il_scope_for_entity(const a_source_correspondence *header, int depth);
void add_to_variables_list(a_variable_ptr variable, int depth);
void remove_from_variables_list(a_variable_ptr variable, int depth);
void add_to_routines_list(a_routine_ptr routine, int depth);
void remove_from_routines_list(a_routine_ptr routine, int depth);
void add_to_types_list(a_type_ptr type, int depth);
void add_to_constants_list(a_constant_ptr constant, a_boolean file_scope);
void add_to_asm_entries_list(an_asm_entry_ptr entry);
void add_to_namespaces_list(a_namespace_ptr entry);
void move_to_end_of_types_list(a_type_ptr type, int depth);
a_boolean type_belongs_on_scope_list(a_type_ptr type, int depth);
// A new variable with the default near/far qualifier, listed at the depth unless it is -1.
a_variable_ptr make_variable(a_type_ptr type, a_storage_class storage_class, int depth);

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

// The IL scope of the routine body whose region is current, or null at file scope.
an_il_scope_ptr curr_routine_scope(void);
// Whether an enclosing class or namespace of the entity has no name.
a_boolean is_in_unnamed_scope(const a_source_correspondence *entity);
// Puts a nameless type at the front of the current unit's file-scope types list.
void link_type_to_unit_types_list(a_type_ptr type);

// Labels, associated pragmas and block handlers.
void add_to_labels_list(a_label_ptr label);
void add_assoc_pragma(a_pragma_ptr pragma, an_il_scope_ptr scope, void *entity);
a_pragma_ptr find_assoc_pragma(const void *entity, an_il_scope_ptr scope, a_pragma_ptr previous);

// Local-static initialisers.
a_local_static_init_ptr make_local_static_variable_init(a_variable_ptr variable, an_il_scope_ptr scope,
                                                        an_init_kind kind, a_constant_ptr constant,
                                                        a_dynamic_init_ptr dynamic);
a_local_static_init_ptr find_local_static_variable_init(a_variable_ptr variable, an_il_scope_ptr scope);
void variable_init_location(a_variable_ptr variable, an_il_scope_ptr scope, an_init_kind *kind,
                            void ***slot);

// Variable-length array dimensions of the current routine.
a_vla_dimension_ptr make_vla_dimension(a_type_ptr array_type, an_expr_node_ptr bound,
                                       unsigned long value, const a_source_position *position);
a_vla_dimension_ptr lookup_vla_dimension(a_type_ptr type);
a_vla_dimension_ptr find_vla_dimension(a_type_ptr type);

// References from file-scope entities into a routine body.
a_routine_region_reference_ptr add_routine_region_reference(void *entry, a_byte reference_kind,
                                                            void *file_scope_entity,
                                                            an_il_scope_ptr routine_scope);
void *find_routine_region_reference(const void *entity, a_byte reference_kind);

// Batched moves of routines to the end of their routines list.
void record_routine_move(a_routine_ptr routine, an_il_scope_ptr scope);
void apply_pending_routine_moves(void);

// Compiler-made variables.
a_variable_ptr make_temporary_variable(a_type_ptr type, a_boolean is_static);

// Object-lifetime bookkeeping.
void add_to_destructions_list(a_dynamic_init_ptr init, an_object_lifetime_ptr lifetime);
an_object_lifetime_ptr *addr_of_lifetime_ptr(an_il_entry_kind kind, void *entry,
                                             an_object_lifetime_kind lifetime_kind);
void unlink_object_lifetime(an_object_lifetime_ptr lifetime);

// The block scope of the current routine that lists a local variable.
an_il_scope_ptr scope_of_local_variable(a_variable_ptr variable);

// The IL scope of a scope-stack entry, made on first need (null for a pragma scan).
struct a_scope_stack_entry;
an_il_scope_ptr ensure_il_scope_exists(a_scope_stack_entry *entry);
// The IL scope whose lists hold an entity declared at a scope-stack depth (-1: the scope
// the entity belongs to), and the block that holds the tails of those lists.
an_il_scope_ptr get_scope_for_list(int depth, const a_source_correspondence *entity,
                                   a_scope_list_tails **holder);
// Static variables and types of a scope tree that carry an associated pragma.
int count_marked_entries(an_il_scope_ptr scope);
// Records the types, variables and namespaces of a routine's scope tree on the unit's
// list of routine-local entity lists.
void record_routine_local_lists(an_il_scope_ptr scope, a_trans_unit *unit);

// Registers the IL's per-unit state with the translation units, so that it is swapped
// with the current unit (done once, by il_one_time_init).
void register_il_unit_variables(void);
void register_routine_move_state(void);

// The scope of the namespace that encloses a class (through its enclosing classes; an alias
// taken to what it names), where member routines defined in the class are listed; null for
// a class at file scope or local to a routine.
an_il_scope_ptr namespace_scope_enclosing_class(a_type_ptr class_type);

// A declaration's inline specifier on a routine (inline false clears it). In strict C++0x
// mode a routine already defined and not inline gets error 1655 at position and stays
// non-inline; in Microsoft mode a routine whose modifiers word has bit 0 set is also marked
// inline-requested.
void set_routine_inline_flag(a_routine_ptr routine, a_boolean inline_flag, a_symbol *symbol,
                             const a_source_position *position);

// Start of a translation unit: the unit's file scope in its file-scope region.
void il_unit_init(void);

#endif
