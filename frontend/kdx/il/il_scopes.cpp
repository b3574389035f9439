// IL scopes, the current region and the entity lists.
#include "il_scopes.h"

#include <cstring>
#include <utility>

#include "error.h"
#include "fe_options.h"
#include "constants.h"
#include "corresp.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "object_lifetimes.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "srcpos.h"
#include "trans_unit.h"
#include "types.h"

// Builds and edits the entity lists that hang off IL scopes and tracks which memory region
// receives new IL entries. Most additions go through one append helper that uses a tail per list;
// the file scope's tails sit in a static block, those of other scopes in a block made on demand.
// The current region number decides both where entries are allocated and which routine counts as
// current, so code that switches to the file scope region must look up the routine scope first and
// restore the region afterwards. Depth-based entry points turn a scope-stack depth, or -1 for the
// entity's own parent, into a scope and then use the scope-based functions. A unit starts with
// il_unit_init, and new_il_region with sck_file must then supply the file scope that many
// functions fall back on.
a_region_number curr_il_region_number;
an_il_scope_ptr curr_file_scope;
a_scope_list_tails file_scope_list_tails;
an_il_header il_header;

void set_current_region(a_region_number region) { curr_il_region_number = region; }

// Yields 0 when the file scope region is already current, which restore_region takes as "nothing
// to restore". Nested switches therefore work: from region 5 the outer call saves 5, an inner one
// saves 0, the inner restore leaves the file scope region current and the outer restore goes back
// to 5.
a_region_number switch_to_file_scope_region(a_region_number *saved) {
  a_region_number previous = curr_il_region_number == file_scope_region_number ? 0 : curr_il_region_number;
  curr_il_region_number = file_scope_region_number;
  if (saved != nullptr) *saved = previous;
  return previous;
}

// Does nothing for 0, so callers may restore unconditionally, even if they never switched,
// provided they initialised the saved number to 0.
void restore_region(a_region_number saved) {
  if (saved != 0) curr_il_region_number = saved;
}

// Creates the top scope of a region and enters it in region_il_scope_table, where
// curr_routine_scope finds it later. Only sck_function and sck_file are accepted. The new region
// stays current on return, so the caller has to put the earlier one back when it needs it.
an_il_scope_ptr new_il_region(an_il_scope_kind kind, unsigned long number, a_routine_ptr routine) {
  a_region_number region;
  if (kind == sck_function) {
    region = new_memory_region();
  } else if (kind == sck_file) {
    region = file_scope_region_number;
  } else {
    assertion_failed(__FILE__, __LINE__, "new_il_region", "new_il_region: bad scope kind");
  }
  // Must come before alloc_scope, so that the scope is allocated with its own region current and
  // not with the caller's.
  curr_il_region_number = region;
  an_il_scope_ptr scope = alloc_scope(kind, number, routine);
  region_il_scope_table[region] = scope;
  if (kind == sck_file) {
    curr_file_scope = scope;
    // The static tails always belong to whatever curr_file_scope points to. Tails left from an
    // earlier file scope would make the first appends link behind entries of the wrong list.
    std::memset(static_cast<void *>(&file_scope_list_tails), 0, sizeof file_scope_list_tails);
    il_header.file_scope = scope;
  } else if (routine != nullptr) {
    // Stores the region number in the routine so that code holding just the routine can allocate
    // in its region, as add_routine_region_reference does.
    routine->memory_region = static_cast<unsigned long>(region);
  }
  return scope;
}

// Tails of scopes other than the file scope live in a block that the scope carries
// (its first spare word) until the scope stack supplies its own.
a_scope_list_tails *list_tails_of_scope(an_il_scope_ptr scope) {
  // The file scope is recognised by address, so a scope that is no longer curr_file_scope gets a
  // block of its own here.
  if (scope == curr_file_scope) return &file_scope_list_tails;
  if (scope->words[0] == nullptr) {
    a_scope_list_tails *tails = static_cast<a_scope_list_tails *>(
        alloc_in_region(curr_il_region_number, sizeof(a_scope_list_tails)));
    // Zeroed tails mean "unknown", not "empty": append_to_list finds the real end itself when a
    // list already has entries but its tail is null.
    std::memset(static_cast<void *>(tails), 0, sizeof *tails);
    scope->words[0] = tails;
  }
  return static_cast<a_scope_list_tails *>(scope->words[0]);
}

// Appends an entry to a list through the list's tail.
template <typename T> static void append_to_list(T *&head, T *&tail, T *entry) {
  // Clears the entry's link first, so an entry that is still on another list would cut that list
  // off behind itself. Unlink it before appending it here.
  entry->next = nullptr;
  if (head == nullptr) {
    head = entry;
  } else {
    // Recovers a lost tail by walking from the head. With the list A, B and a null tail, the walk
    // stops at B, the new entry C is linked behind B, and the tail becomes C, so the next append
    // needs no walk.
    if (tail == nullptr) {
      tail = head;
      while (tail->next != nullptr) tail = tail->next;
    }
    tail->next = entry;
  }
  tail = entry;
}

void add_to_constants_list_of_scope(a_constant_ptr constant, an_il_scope_ptr scope) {
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_constants_list", "add_to_constants_list: NULL IL scope");
  append_to_list(scope->constants, list_tails_of_scope(scope)->constants, constant);
}

void add_to_types_list_of_scope(a_type_ptr type, an_il_scope_ptr scope) {
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_types_list", "add_to_types_list: NULL IL scope");
  append_to_list(scope->types, list_tails_of_scope(scope)->types, type);
}

// Picks one of two lists by storage class and checks that the variable's memory fits:
// local_variables takes entries outside the file scope region, variables takes entries inside it.
// The storage class and the region of allocation must therefore be settled before this call.
void add_to_variables_list_of_scope(a_variable_ptr variable, an_il_scope_ptr scope) {
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_variables_list", "add_to_variables_list: NULL IL scope");
  a_storage_class sc = variable->storage_class;
  // The name covers more than automatic storage: typedef, register and asm classes go to the local
  // list too and are equally refused at file and namespace scope.
  a_boolean automatic = sc == sc_auto || sc == sc_typedef || sc == sc_register || sc == sc_asm;
  // Variables of a prototype scope are put on no list, and the caller gets no sign of it.
  if (scope->kind == sck_func_prototype) return;
  if (scope->kind == sck_file || scope->kind == sck_namespace) {
    if (automatic)
      assertion_failed(__FILE__, __LINE__, "add_to_variables_list",
                       "add_to_variables_list: bad storage class for file scope list");
  }
  if (automatic) {
    if (il_entry_in_file_scope(variable))
      assertion_failed(__FILE__, __LINE__, "add_to_variables_list",
                       "add_to_variables_list: var in file scope region");
    append_to_list(scope->local_variables, list_tails_of_scope(scope)->local_variables, variable);
  } else {
    if (!il_entry_in_file_scope(variable))
      assertion_failed(__FILE__, __LINE__, "add_to_variables_list",
                       "add_to_variables_list: var not in file scope region");
    append_to_list(scope->variables, list_tails_of_scope(scope)->variables, variable);
  }
}

void add_to_routines_list_of_scope(a_routine_ptr routine, an_il_scope_ptr scope) {
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_routines_list", "add_to_routines_list: NULL IL scope");
  append_to_list(scope->routines, list_tails_of_scope(scope)->routines, routine);
}

void add_to_attributes_list_of_scope(an_attribute_ptr attribute, an_il_scope_ptr scope) {
  append_to_list(scope->attributes, list_tails_of_scope(scope)->attributes, attribute);
}

// Appends to the file scope's list whatever region or routine is current, keeping the order of the
// calls. A file scope must exist.
void add_to_dynamic_init_list(a_dynamic_init_ptr init) {
  append_to_list(curr_file_scope->dynamic_inits, file_scope_list_tails.dynamic_inits, init);
}

void add_scope_to_child_list(an_il_scope_ptr child, an_il_scope_ptr parent) {
  append_to_list(parent->nested_scopes, list_tails_of_scope(parent)->nested_scopes, child);
}

// Removes an entry by address and reports whether it was there. The entry's link is cleared, so it
// can be appended elsewhere at once.
template <typename T>
static a_boolean unlink_from_list(T *&head, T *&tail, T *entry) {
  T *previous = nullptr;
  for (T *p = head; p != nullptr; previous = p, p = p->next) {
    if (p != entry) continue;
    if (previous == nullptr)
      head = p->next;
    else
      previous->next = p->next;
    // Keeps the tail valid when the last entry goes: removing C from A, B, C leaves the tail at B,
    // and removing a sole entry leaves both head and tail null.
    if (tail == p) tail = previous;
    p->next = nullptr;
    return true;
  }
  return false;
}

// Searches the variables list only, so a variable that was added to local_variables ends in the
// "not found" assertion. Class members are refused before the search.
void remove_from_variables_list_of_scope(a_variable_ptr variable, an_il_scope_ptr scope) {
  if (variable->source_corresp.is_class_member)
    assertion_failed(__FILE__, __LINE__, "remove_from_variables_list",
                     "remove_from_variables_list: class member not expected");
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "remove_from_variables_list",
                     "remove_from_variables_list: NULL IL scope");
  if (!unlink_from_list(scope->variables, list_tails_of_scope(scope)->variables, variable))
    assertion_failed(__FILE__, __LINE__, "remove_from_variables_list",
                     "remove_from_variables_list: not found");
}

void remove_from_routines_list_of_scope(a_routine_ptr routine, an_il_scope_ptr scope) {
  if (routine->source_corresp.is_class_member)
    assertion_failed(__FILE__, __LINE__, "remove_from_routines_list",
                     "remove_from_routines_list: class member not expected");
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "remove_from_routines_list",
                     "remove_from_routines_list: NULL IL scope");
  if (!unlink_from_list(scope->routines, list_tails_of_scope(scope)->routines, routine))
    assertion_failed(__FILE__, __LINE__, "remove_from_routines_list",
                     "remove_from_routines_list: routine not found on list");
}

// A null scope leaves the variable on no list, and the caller must then link it itself. The
// allocation uses the current region, which has to suit the storage class or the add will assert.
a_variable_ptr make_variable_in_scope(a_type_ptr type, a_storage_class storage_class,
                                      an_il_scope_ptr scope) {
  a_variable_ptr v = alloc_variable(storage_class);
  v->type = type;
  if (scope != nullptr) add_to_variables_list_of_scope(v, scope);
  return v;
}

a_variable_ptr first_named_variable(a_variable_ptr list) {
  while (list != nullptr && list->source_corresp.name == nullptr) list = list->next;
  return list;
}

// Temporaries stand after the unnamed variables at the front of their list, before the
// first named one.
void insert_temporary_variable_in_list(a_variable_ptr variable, an_il_scope_ptr scope) {
  a_boolean automatic = variable->storage_class == sc_auto;
  a_variable_ptr &head = automatic ? scope->local_variables : scope->variables;
  a_variable_ptr &tail =
      automatic ? list_tails_of_scope(scope)->local_variables : list_tails_of_scope(scope)->variables;
  a_variable_ptr previous = nullptr;
  a_variable_ptr p = head;
  while (p != nullptr && p->source_corresp.name == nullptr) {
    previous = p;
    p = p->next;
  }
  variable->next = p;
  if (previous == nullptr)
    head = variable;
  else
    previous->next = variable;
  // The tail moves only when no named variable follows. Otherwise the last entry is unchanged, and
  // a tail that was still null stays null for append_to_list to recover.
  if (p == nullptr) tail = variable;
}

// One tail per entry kind, matching the list heads in il_header.orphaned_entries. Heads and tails
// have to be reset, saved and switched together, as an append trusts a non-null tail without
// looking at the head.
void *orphaned_entry_tails[number_of_il_entry_kinds];

// Chains a file-scope entry that no scope lists onto the list of its kind, using the entry's
// orphan link instead of its next field. The kind is returned unchanged.
an_il_entry_kind f_add_orphaned_file_scope_il_entry(void *entry, an_il_entry_kind kind,
                                                    a_trans_unit *) {
  if (!il_entry_in_file_scope(entry))
    assertion_failed(__FILE__, __LINE__, "f_add_orphaned_file_scope_il_entry",
                     "f_add_orphaned_file_scope_...: IL entry not in file scope");
  void *&tail = orphaned_entry_tails[kind];
  // Makes an immediate repeat harmless. Only the last entry is compared, so callers must not pass
  // an entry that already stands earlier on the list, since its link would be cleared.
  if (tail == entry) return kind;
  il_entry_orphan_link(entry) = nullptr;
  if (tail == nullptr)
    il_header.orphaned_entries[kind] = entry;
  else
    il_entry_orphan_link(tail) = entry;
  tail = entry;
  return kind;
}

static void reset_routine_moves(void);

#define REGISTER_UNIT_VARIABLE(v) f_register_trans_unit_variable(&(v), sizeof(v), 0)

// Registers the state that belongs to one translation unit. Heads and tails are registered side by
// side because a tail of one unit combined with a list of another would make an append write into
// the wrong unit.
void register_il_unit_variables(void) {
  // The IL header, the tails of the file scope's entity lists and the file scope's constants.
  static const a_pch_saved_variable saved[] = {
      {&il_header, sizeof il_header, false},
      {&file_scope_list_tails, sizeof file_scope_list_tails, false},
      {orphaned_entry_tails, sizeof orphaned_entry_tails, false},
      {file_scope_constant_table, sizeof file_scope_constant_table, false},
      {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  REGISTER_UNIT_VARIABLE(curr_il_region_number);
  REGISTER_UNIT_VARIABLE(curr_file_scope);
  REGISTER_UNIT_VARIABLE(file_scope_list_tails);
  REGISTER_UNIT_VARIABLE(orphaned_entry_tails);
  // Registered directly and not through the macro because it needs
  // trans_unit_orphaned_entries_field as its last argument, where the macro passes 0.
  f_register_trans_unit_variable(&il_header.orphaned_entries, sizeof il_header.orphaned_entries,
                                 trans_unit_orphaned_entries_field);
  REGISTER_UNIT_VARIABLE(il_header.routine_locals);
  REGISTER_UNIT_VARIABLE(il_header.routine_locals_tail);
  REGISTER_UNIT_VARIABLE(file_scope_constant_table);
  REGISTER_UNIT_VARIABLE(curr_object_lifetime);
  register_routine_move_state();
  register_builtin_type_caches();
  register_seq_lookup_cache();
  register_flagged_link_types();
}

// Resets the IL state for a new unit. Lists of an earlier unit are not freed; only the pointers to
// them are cleared here, so whatever is still needed of them must have been saved before.
void il_unit_init(void) {
  reset_routine_moves();
  flagged_link_types_unit_init();
  // Has to go with the clearing of il_header below: a tail that survived would take the next
  // orphan while the head stayed null, and the entry could not be reached from the header.
  std::memset(orphaned_entry_tails, 0, sizeof orphaned_entry_tails);
  curr_il_region_number = file_scope_region_number;
  // Stays null until new_il_region is called with sck_file. Functions that fall back on
  // curr_file_scope must not run between these two points.
  curr_file_scope = nullptr;
  std::memset(static_cast<void *>(&file_scope_list_tails), 0, sizeof file_scope_list_tails);
  std::memset(static_cast<void *>(&il_header), 0, sizeof il_header);
  clear_builtin_type_caches();
  // The builtin-type table of the compilation starts again with the primary unit.
  if (!secondary_unit_prefix_form) clear_builtin_type_table();
  // A new unit starts with empty buckets; the constants of the unit before keep their
  // links in that unit's saved table.
  std::memset(file_scope_constant_table, 0, sizeof file_scope_constant_table);
  srcpos_unit_init();
  object_lifetimes_unit_init();
}

// ---------------------------------------------------------------------------
// Routine bodies.

an_il_scope_ptr curr_routine_scope(void) {
  // Derives the current routine from the current region alone. While the file scope region is
  // current the result is null even in the middle of a routine body, so fetch the scope before
  // switching regions. The range tests protect the table access below.
  if (curr_il_region_number == file_scope_region_number || curr_il_region_number <= 0 ||
      curr_il_region_number >= memory_region_table_size)
    return nullptr;
  an_il_scope_ptr scope = region_il_scope_table[curr_il_region_number];
  return scope != nullptr && scope->kind == sck_function ? scope : nullptr;
}

void add_to_labels_list(a_label_ptr label) {
  an_il_scope_ptr scope = curr_routine_scope();
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_labels_list", "add_to_labels_list: not inside function");
  append_to_list(scope->labels, list_tails_of_scope(scope)->labels, label);
}

void add_assoc_pragma(a_pragma_ptr pragma, an_il_scope_ptr scope, void *entity) {
  if (scope == nullptr) scope = curr_file_scope;
  pragma->entity = entity;
  append_to_list(scope->pragmas, list_tails_of_scope(scope)->pragmas, pragma);
}

a_pragma_ptr find_assoc_pragma(const void *entity, an_il_scope_ptr scope, a_pragma_ptr previous) {
  if (scope == nullptr ||
      ((scope->kind == sck_block || scope->kind == sck_function) && il_entry_in_file_scope(entity)))
    scope = curr_file_scope;
  for (a_pragma_ptr p = previous != nullptr ? previous->next : scope->pragmas; p != nullptr; p = p->next)
    if (p->entity == entity) return p;
  if (previous == nullptr)
    assertion_failed(__FILE__, __LINE__, "find_assoc_pragma", "find_assoc_pragma: pragma not found");
  return nullptr;
}

// ---------------------------------------------------------------------------
// Local-static initialisers.

a_local_static_init_ptr make_local_static_variable_init(a_variable_ptr v, an_il_scope_ptr scope,
                                                        an_init_kind kind, a_constant_ptr constant,
                                                        a_dynamic_init_ptr dynamic) {
  if (scope == nullptr) scope = curr_routine_scope();
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "make_local_static_variable_init",
                     "make_local_static_variable_init: NULL IL scope");
  if (scope->kind != sck_block && scope->kind != sck_function)
    assertion_failed(__FILE__, __LINE__, "make_local_static_variable_init",
                     "make_local_static_variable_init: bad scope kind");
  // The record is allocated in the current region and belongs to a routine's scope, so a caller
  // that has switched to the file scope region must restore the routine's region first.
  if (curr_il_region_number == file_scope_region_number)
    assertion_failed(__FILE__, __LINE__, "make_local_static_variable_init",
                     "make_local_static_variable_init: file scope region");
  a_local_static_init_ptr init = alloc_local_static_init();
  init->variable = v;
  init->kind = kind;
  if (kind == initk_constant)
    init->initializer.constant = constant;
  else if (kind == initk_dynamic)
    init->initializer.dynamic = dynamic;
  else
    assertion_failed(__FILE__, __LINE__, "make_local_static_variable_init",
                     "make_local_static_variable_init: bad init kind");
  // Pushed at the front, so the list runs from the newest record to the oldest.
  init->next = scope->local_static_inits;
  scope->local_static_inits = init;
  v->init_kind = initk_local_static;
  return init;
}

// Looks in the given scope only, not in nested ones, and asserts when nothing is found. Call it
// with the same scope that the record was made in.
a_local_static_init_ptr find_local_static_variable_init(a_variable_ptr v, an_il_scope_ptr scope) {
  if (scope->kind != sck_block && scope->kind != sck_function)
    assertion_failed(__FILE__, __LINE__, "find_local_static_variable_init",
                     "find_local_static_variable_init: bad scope kind");
  for (a_local_static_init_ptr p = scope->local_static_inits; p != nullptr; p = p->next)
    if (p->variable == v) return p;
  assertion_failed(__FILE__, __LINE__, "find_local_static_variable_init",
                   "none found for specified variable and scope");
}

// Gives the kind of the initialiser and the address of the pointer that holds it, so a caller can
// replace the initialiser in place. For a local static both come from the scope's record, as the
// variable itself only says initk_local_static.
void variable_init_location(a_variable_ptr v, an_il_scope_ptr scope, an_init_kind *kind, void ***slot) {
  if (v->init_kind != initk_local_static) {
    *kind = v->init_kind;
    *slot = &v->initializer.ptr;
    return;
  }
  if (scope == nullptr) scope = curr_routine_scope();
  a_local_static_init_ptr init = find_local_static_variable_init(v, scope);
  *kind = init->kind;
  *slot = &init->initializer.ptr;
}

// ---------------------------------------------------------------------------
// VLA dimensions.

a_vla_dimension_ptr make_vla_dimension(a_type_ptr array_type, an_expr_node_ptr bound,
                                       unsigned long value, const a_source_position *position) {
  an_il_scope_ptr scope = curr_routine_scope();
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "make_vla_dimension", "make_vla_dimension:  NULL IL scope");
  if (array_type->kind != tk_array)
    assertion_failed(__FILE__, __LINE__, "make_vla_dimension", "make_vla_dimension: not an array type");
  a_vla_dimension_ptr d = alloc_vla_dimension();
  d->array_type = array_type;
  d->bound = bound;
  d->bound_value = value;
  if (position != nullptr) d->position = *position;
  // Walks to the end so that the list keeps the order of creation; there is no tail for this list.
  // The lookup returns the first match, so a later record for the same type stays hidden behind
  // the earlier one.
  a_vla_dimension_ptr *link = &scope->vla_dimensions;
  while (*link != nullptr) link = &(*link)->next;
  *link = d;
  array_type->variant.array.is_vla = 1;
  return d;
}

// Finds the record by type address and then follows copied_from to the original. If the record of
// T was copied from that of S, and that one is no copy, the result for T is the record of S. Null
// means no routine is current or the type has no record.
a_vla_dimension_ptr lookup_vla_dimension(a_type_ptr type) {
  an_il_scope_ptr scope = curr_routine_scope();
  if (scope == nullptr) return nullptr;
  for (a_vla_dimension_ptr d = scope->vla_dimensions; d != nullptr; d = d->next) {
    if (d->array_type != type) continue;
    int guard = 0;
    while (d->copied_from != nullptr) {
      d = d->copied_from;
      // Stops a copied_from chain that loops, which would otherwise never end.
      if (++guard > 10000)
        assertion_failed(__FILE__, __LINE__, "lookup_vla_dimension", "lookup_vla_dimension: bad chain");
    }
    return d;
  }
  return nullptr;
}

// For callers that know the dimension exists; use lookup_vla_dimension where its absence is a
// normal case.
a_vla_dimension_ptr find_vla_dimension(a_type_ptr type) {
  a_vla_dimension_ptr d = lookup_vla_dimension(type);
  if (d == nullptr) assertion_failed(__FILE__, __LINE__, "find_vla_dimension", "find_vla_dimension: not found");
  return d;
}

// ---------------------------------------------------------------------------
// Routine-region references.

a_routine_region_reference_ptr add_routine_region_reference(void *entry, a_byte reference_kind,
                                                            void *file_scope_entity,
                                                            an_il_scope_ptr routine_scope) {
  if (il_entry_in_file_scope(entry) || !il_entry_in_file_scope(file_scope_entity) ||
      routine_scope == nullptr || routine_scope->kind != sck_function)
    assertion_failed(__FILE__, __LINE__, "add_routine_region_reference",
                     "add_routine_region_reference: bad entries");
  if (reference_kind != 3)
    assertion_failed(__FILE__, __LINE__, "add_routine_region_reference",
                     "add_routine_region_reference: bad reference kind");
  // The region is saved and set by hand because the record must be allocated in the region of the
  // given routine, which need not be the current one.
  a_region_number saved = curr_il_region_number;
  curr_il_region_number = static_cast<a_region_number>(routine_scope->assoc.routine->memory_region);
  a_routine_region_reference_ptr r = alloc_routine_region_reference();
  curr_il_region_number = saved;
  r->routine_region_entry = entry;
  r->reference_kind = reference_kind;
  r->entry_kind = iek_type;
  r->file_scope_entity = file_scope_entity;
  r->next = routine_scope->routine_region_references;
  routine_scope->routine_region_references = r;
  return r;
}

// Searches only the current routine's references, newest first, so the latest of several records
// for one entity wins. Null covers both "no match" and "not inside a routine".
void *find_routine_region_reference(const void *entity, a_byte reference_kind) {
  an_il_scope_ptr scope = curr_routine_scope();
  if (scope == nullptr) return nullptr;
  for (a_routine_region_reference_ptr r = scope->routine_region_references; r != nullptr; r = r->next)
    if (r->file_scope_entity == entity && r->reference_kind == reference_kind) return r->routine_region_entry;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Routine moves.

struct a_routine_move {
  a_routine_ptr routine;
  a_routine_ptr placeholder;
  a_seq_number sequence;
};
const int routine_move_table_size = 100;
static a_routine_move *routine_moves;
// Dummies are kept by slot and reused from batch to batch, so at most one per table slot is
// created. Sorting the moves does not touch this array, so a move's dummy need not have the same
// index as the move.
static a_routine_ptr *move_placeholders;
static int routine_move_count;
// The one scope that all pending moves refer to. It has meaning only while routine_move_count is
// above 0.
static an_il_scope_ptr routine_move_scope;

void register_routine_move_state(void) {
  REGISTER_UNIT_VARIABLE(routine_moves);
  REGISTER_UNIT_VARIABLE(move_placeholders);
  REGISTER_UNIT_VARIABLE(routine_move_count);
  REGISTER_UNIT_VARIABLE(routine_move_scope);
}

// Notes that a routine should move to the present end of its scope's list, without yet searching
// for it. From A, B, C, recording A gives A, B, C, P with P as placeholder; if D is then appended,
// applying the move gives B, C, A, D.
void record_routine_move(a_routine_ptr r, an_il_scope_ptr scope) {
  if (r->source_corresp.is_class_member)
    assertion_failed(__FILE__, __LINE__, "record_routine_move", "class member not expected");
  a_scope_list_tails *tails = list_tails_of_scope(scope);
  a_routine_ptr last = tails->routines;
  if (last == nullptr)
    for (last = scope->routines; last != nullptr && last->next != nullptr; last = last->next) {
    }
  // A routine that already stands last needs no move. The last entry is found by a walk when the
  // tail is not known.
  if (last == r) return;
  if (routine_moves == nullptr) {
    routine_moves = static_cast<a_routine_move *>(alloc_general(routine_move_table_size * sizeof *routine_moves));
    move_placeholders =
        static_cast<a_routine_ptr *>(alloc_general(routine_move_table_size * sizeof *move_placeholders));
    std::memset(move_placeholders, 0, routine_move_table_size * sizeof *move_placeholders);
  }
  // Empties the table when it is full, and also when the scope changes, as a batch can describe
  // one scope only.
  if (routine_move_count == routine_move_table_size || (routine_move_count > 0 && routine_move_scope != scope))
    apply_pending_routine_moves();
  // Taken after the possible flush above, which sets the count back to 0; a slot chosen earlier
  // would lie past the end of a full table.
  a_routine_ptr &placeholder = move_placeholders[routine_move_count];
  if (placeholder == nullptr) {
    a_region_number saved;
    // The list that receives the placeholder can outlast a routine's body, and the placeholder is
    // reused later, so it is allocated in the file scope region whatever region is current.
    switch_to_file_scope_region(&saved);
    placeholder = alloc_routine();
    restore_region(saved);
    placeholder->source_corresp.name = "<routine move placeholder>";
  }
  placeholder->type = r->type;
  add_to_routines_list_of_scope(placeholder, scope);
  routine_moves[routine_move_count++] = {r, placeholder, r->source_corresp.decl_position.seq};
  routine_move_scope = scope;
}

// Carries out the batch and removes the placeholders. Until then a walk over the scope's routines
// can meet placeholder entries, so apply pending moves before relying on the list. Without pending
// moves it returns at once.
void apply_pending_routine_moves(void) {
  if (routine_move_count == 0) return;
  an_il_scope_ptr scope = routine_move_scope;
  a_scope_list_tails *tails = list_tails_of_scope(scope);
  // Smallest sequence number first.
  for (int i = 1; i < routine_move_count; i++)
    for (int j = i; j > 0 && routine_moves[j].sequence < routine_moves[j - 1].sequence; j--)
      std::swap(routine_moves[j], routine_moves[j - 1]);
  for (int i = 0; i < routine_move_count; i++) {
    a_routine_move &m = routine_moves[i];
    // The routine is taken out of its old place and linked directly behind its placeholder. If the
    // placeholder was the last entry, the routine becomes the new tail.
    unlink_from_list(scope->routines, tails->routines, m.routine);
    m.routine->next = m.placeholder->next;
    m.placeholder->next = m.routine;
    if (tails->routines == m.placeholder) tails->routines = m.routine;
  }
  for (int i = 0; i < routine_move_count; i++)
    unlink_from_list(scope->routines, tails->routines, routine_moves[i].placeholder);
  routine_move_count = 0;
}

// ---------------------------------------------------------------------------
// Temporaries.

a_variable_ptr make_temporary_variable(a_type_ptr type, a_boolean is_static) {
  // Fetched before the switch to the file scope region below, after which curr_routine_scope would
  // return null.
  an_il_scope_ptr scope = curr_routine_scope();
  // Outside a routine there is no automatic storage to use, so the temporary becomes static even
  // if the caller asked otherwise.
  if (scope == nullptr) is_static = true;
  a_region_number saved = 0;
  if (is_static) switch_to_file_scope_region(&saved);
  a_variable_ptr v = alloc_variable(is_static ? sc_static : sc_auto);
  restore_region(saved);
  v->type = type;
  v->is_temporary = 1;
  v->compiler_generated = 1;
  insert_temporary_variable_in_list(v, scope != nullptr ? scope : curr_file_scope);
  return v;
}

static void reset_routine_moves(void) {
  routine_move_count = 0;
  routine_move_scope = nullptr;
}

// ---------------------------------------------------------------------------
// Object lifetimes.

void add_to_destructions_list(a_dynamic_init_ptr init, an_object_lifetime_ptr lifetime) {
  if (il_entry_in_file_scope(init) != il_entry_in_file_scope(lifetime))
    assertion_failed(__FILE__, __LINE__, "add_to_destructions_list",
                     "add_to_destructions_list: object lifetime and dynamic init in different memory regions");
  if (init->lifetime != nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_destructions_list",
                     "add_to_destructions_list: entry is already on a destructions list");
  init->next_destruction = lifetime->destructions;
  lifetime->destructions = init;
  init->lifetime = lifetime;
}

// Returns the address of the field in an IL entry that points to its lifetime, so that it can be
// read, set or cleared in one way for each supported kind. The lifetime kind matters for scopes
// only, which have a separate field for olk_function_static.
an_object_lifetime_ptr *addr_of_lifetime_ptr(an_il_entry_kind kind, void *entry,
                                             an_object_lifetime_kind lifetime_kind) {
  switch (kind) {
  case iek_expr_node:
    return &static_cast<an_expr_node_ptr>(entry)->variant.object_lifetime.lifetime;
  case iek_block_supplement:
    return &static_cast<a_block_supplement_ptr>(entry)->lifetime;
  case iek_scope: {
    an_il_scope_ptr scope = static_cast<an_il_scope_ptr>(entry);
    return lifetime_kind == olk_function_static ? &scope->function_static_lifetime : &scope->lifetime;
  }
  case iek_dynamic_init:
    return &static_cast<a_dynamic_init_ptr>(entry)->own_lifetime;
  case iek_local_static_init:
    return &static_cast<a_local_static_init_ptr>(entry)->lifetime;
  case iek_try_supplement:
    return &static_cast<a_try_supplement_ptr>(entry)->lifetime;
  default:
    assertion_failed(__FILE__, __LINE__, "addr_of_lifetime_ptr", "addr_of_lifetime_ptr: bad il entry kind");
  }
}

void unlink_object_lifetime(an_object_lifetime_ptr lifetime) {
  if (lifetime->bound_entity_kind != iek_none && lifetime->bound_entity != nullptr) {
    an_object_lifetime_ptr *slot =
        addr_of_lifetime_ptr(lifetime->bound_entity_kind, lifetime->bound_entity, lifetime->kind);
    // Cleared only if the field still names this lifetime; another one may have been bound to the
    // entity since.
    if (*slot == lifetime) *slot = nullptr;
  }
  lifetime->bound_entity_kind = iek_none;
  lifetime->bound_entity = nullptr;
  if (lifetime->parent != nullptr) {
    // Walks the links and not the entries, so removing the first child needs no special case. A
    // lifetime that is not among the parent's children leaves that list unchanged.
    an_object_lifetime_ptr *link = &lifetime->parent->children;
    while (*link != nullptr && *link != lifetime) link = &(*link)->next_sibling;
    if (*link == lifetime) *link = lifetime->next_sibling;
  }
  lifetime->next_sibling = nullptr;
}

// ---------------------------------------------------------------------------
// Local scopes.

static a_boolean scope_lists_variable(an_il_scope_ptr scope, a_variable_ptr v) {
  for (a_variable_ptr p = v->storage_class == sc_static ? scope->variables : scope->local_variables; p != nullptr;
       p = p->next)
    if (p == v) return true;
  return false;
}

// Searches the scope itself before its nested scopes, depth first, and stops at the first scope
// that lists the variable.
static an_il_scope_ptr search_scope_tree(an_il_scope_ptr scope, a_variable_ptr v) {
  if (scope_lists_variable(scope, v)) return scope;
  for (an_il_scope_ptr child = scope->nested_scopes; child != nullptr; child = child->next) {
    an_il_scope_ptr found = search_scope_tree(child, v);
    if (found != nullptr) return found;
  }
  return nullptr;
}

// Works for variables of the current routine only and asserts when none of its scopes lists the
// variable, so it never returns null to its callers.
an_il_scope_ptr scope_of_local_variable(a_variable_ptr v) {
  an_il_scope_ptr routine_scope = curr_routine_scope();
  an_il_scope_ptr found = routine_scope != nullptr ? search_scope_tree(routine_scope, v) : nullptr;
  if (found == nullptr)
    assertion_failed(__FILE__, __LINE__, "scope_of_local_variable", "scope_of_local_variable: scope not found");
  return found;
}

// ---------------------------------------------------------------------------
// Lists by depth.

int (*current_declaration_depth_hook)(void);

// Without a hook the depth is 0, which get_scope_for_list maps to the file scope.
static int current_declaration_depth(void) {
  return current_declaration_depth_hook != nullptr ? current_declaration_depth_hook() : 0;
}

static an_il_scope_ptr il_scope_at_depth(int depth) {
  return get_scope_for_list(depth, nullptr, nullptr);
}

// The scope an entity belongs to: its class's, its namespace's, else the file scope.
static an_il_scope_ptr scope_of_entity(const a_source_correspondence *header) {
  if (header->is_class_member) {
    a_type_ptr cls = static_cast<a_type_ptr>(header->parent);
    if (language_mode != lm_cplusplus)
      assertion_failed(__FILE__, __LINE__, "get_scope_for_list", "get_scope_for_list: class scope in C mode");
    a_class_type_supplement_ptr s = cls != nullptr ? cls->variant.class_struct_union.extra_info : nullptr;
    return s != nullptr && s->member_scope != nullptr ? s->member_scope : curr_file_scope;
  }
  if (header->parent != nullptr) {
    a_namespace_ptr ns = static_cast<a_namespace_ptr>(header->parent);
    if (!ns->is_alias && ns->variant.scope != nullptr) return ns->variant.scope;
  }
  return curr_file_scope;
}

// The header counts only for depth -1. Set is_class_member and parent before adding an entity that
// way, and leave them unchanged until it is removed, or the removal will search another scope's
// list.
an_il_scope_ptr il_scope_for_entity(const a_source_correspondence *header, int depth) {
  return get_scope_for_list(depth, header, nullptr);
}

// A depth beyond the current declaration depth is refused, while -1 passes the test and selects
// the scope by the variable's own parent.
void add_to_variables_list(a_variable_ptr v, int depth) {
  if (depth > current_declaration_depth())
    assertion_failed(__FILE__, __LINE__, "add_to_variables_list", "add_to_variables_list: bad scope depth");
  add_to_variables_list_of_scope(v, il_scope_for_entity(&v->source_corresp, depth));
}

void remove_from_variables_list(a_variable_ptr v, int depth) {
  remove_from_variables_list_of_scope(v, il_scope_for_entity(&v->source_corresp, depth));
}

void add_to_routines_list(a_routine_ptr r, int depth) {
  add_to_routines_list_of_scope(r, il_scope_for_entity(&r->source_corresp, depth));
}

void remove_from_routines_list(a_routine_ptr r, int depth) {
  remove_from_routines_list_of_scope(r, il_scope_for_entity(&r->source_corresp, depth));
}

void add_to_types_list(a_type_ptr t, int depth) {
  add_to_types_list_of_scope(t, il_scope_for_entity(&t->source_corresp, depth));
}

void add_to_constants_list(a_constant_ptr c, a_boolean file_scope) {
  add_to_constants_list_of_scope(c, file_scope ? curr_file_scope : il_scope_at_depth(current_declaration_depth()));
}

void add_to_asm_entries_list(an_asm_entry_ptr a) {
  an_il_scope_ptr scope = il_scope_at_depth(current_declaration_depth());
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_asm_entries_list", "add_to_asm_entries_list: NULL IL scope");
  append_to_list(scope->asm_entries, list_tails_of_scope(scope)->asm_entries, a);
}

void add_to_namespaces_list(a_namespace_ptr n) {
  an_il_scope_ptr scope = il_scope_at_depth(current_declaration_depth());
  append_to_list(scope->namespaces, list_tails_of_scope(scope)->namespaces, n);
}

// Here a depth of -1 means that the variable is put on no list, unlike in add_to_variables_list,
// where -1 picks the scope from the entity. The type may be replaced by one with a default near or
// far qualifier, so read it back from the variable.
a_variable_ptr make_variable(a_type_ptr type, a_storage_class storage_class, int depth) {
  type = add_default_near_far_qualifier(type, storage_class);
  a_variable_ptr v = alloc_variable(storage_class);
  v->type = type;
  if (depth != -1) add_to_variables_list(v, depth);
  if (misra2012_info_file != nullptr) {
    if (is_pointer_to_nonconst_object(type)) v->misra_flags |= 0x20;
    if (is_array_of_nonconst(type)) v->misra_flags |= 0x40;
  }
  return v;
}

// Moves a type behind all others of its scope: A, B, C becomes B, C, A when A is moved. The type
// must already be on the list, or the call asserts.
void move_to_end_of_types_list(a_type_ptr t, int depth) {
  an_il_scope_ptr scope = il_scope_for_entity(&t->source_corresp, depth);
  a_scope_list_tails *tails = list_tails_of_scope(scope);
  // An unknown tail is worked out first; otherwise a type that already stands last would not be
  // recognised by the test below.
  if (tails->types == nullptr)
    for (tails->types = scope->types; tails->types != nullptr && tails->types->next != nullptr;
         tails->types = tails->types->next) {
    }
  if (tails->types == t) return;
  if (!unlink_from_list(scope->types, tails->types, t))
    assertion_failed(__FILE__, __LINE__, "move_to_end_of_types_list", "cannot find type on types list");
  append_to_list(scope->types, tails->types, t);
}

// Types that contain an error type are kept off the lists, and types other than enums, classes,
// structs and unions always belong on them. The depth matters only for such tag types outside C++.
a_boolean type_belongs_on_scope_list(a_type_ptr t, int depth) {
  if (type_contains_error_type(t)) return false;
  a_boolean tag_type = (t->kind == tk_integer && t->variant.integer.is_enum) ||
                       (t->kind >= tk_class && t->kind <= tk_union);
  if (!tag_type) return true;
  if (language_mode != lm_cplusplus) {
    if (depth < 0) assertion_failed(__FILE__, __LINE__, "type_belongs_on_scope_list", "type_belongs_on_scope_list: no depth");
    an_il_scope_ptr scope = il_scope_at_depth(depth);
    // In C, a tag type declared in a prototype belongs only on the list of a prototype scope. If
    // the depth leads to a file or block scope instead, or to no scope, the answer is false.
    return !(t->declared_in_prototype_scope && (scope == nullptr || scope->kind != sck_func_prototype));
  }
  return true;
}

// ---------------------------------------------------------------------------
// IL scopes of scope-stack entries.

static void append_child_scope(a_scope_stack_entry *entry, an_il_scope_ptr scope) {
  scope->next = nullptr;
  if (entry->nested_il_scopes_head == nullptr)
    entry->nested_il_scopes_head = scope;
  else
    entry->nested_il_scopes_tail->next = scope;
  entry->nested_il_scopes_tail = scope;
}

an_il_scope_ptr ensure_il_scope_exists(a_scope_stack_entry *e) {
  if (e->il_scope != nullptr) return e->il_scope;
  // The depth is the entry's index in scope_stk_entries, so the argument must point into that
  // array and not to a copy.
  int depth = static_cast<int>(e - scope_stk_entries);
  a_scope_stack_entry *enclosing = depth > 0 ? scope_entry(depth - 1) : nullptr;
  an_il_scope_ptr scope = nullptr;
  switch (e->kind) {
  case ssk_block: {
    a_region_number saved = curr_il_region_number;
    // The block's scope is allocated in the region noted on its stack entry, as the current region
    // may be a different one at the moment of demand.
    curr_il_region_number = e->region;
    scope = alloc_scope(sck_block, static_cast<unsigned long>(e->number), nullptr);
    curr_il_region_number = saved;
    if (enclosing != nullptr) append_child_scope(enclosing, scope);
    // A lifetime that was opened before the block had an IL scope is bound to it now; one already
    // bound to something else is left alone.
    if (e->object_lifetime != nullptr && e->object_lifetime->bound_entity_kind == iek_none)
      bind_object_lifetime(e->object_lifetime, iek_scope, scope);
    break;
  }
  case ssk_function_prototype: {
    if (curr_il_region_number != file_scope_region_number)
      assertion_failed(__FILE__, __LINE__, "ensure_il_scope_exists",
                       "ensure_il_scope_exists: file scope region not current");
    scope = alloc_scope(sck_func_prototype, static_cast<unsigned long>(e->number), nullptr);
    // A prototype scope is linked as a child only under another prototype; in other surroundings
    // it is reached through its routine type.
    if (enclosing != nullptr && enclosing->kind == ssk_function_prototype)
      append_child_scope(enclosing, scope);
    a_type_ptr routine_type = e->assoc_type;
    if (routine_type == nullptr)
      assertion_failed(__FILE__, __LINE__, "ensure_il_scope_exists",
                       "ensure_il_scope_exists: routine_type is NULL");
    // Links the scope to its routine type, and below the type's supplement back to the scope, so
    // each can be reached from the other.
    scope->assoc.routine_type = routine_type;
    if (routine_type->variant.routine.extra_info != nullptr)
      routine_type->variant.routine.extra_info->prototype_scope = scope;
    break;
  }
  case ssk_pragma:
    return nullptr;
  default:
    assertion_failed(__FILE__, __LINE__, "ensure_il_scope_exists",
                     "ensure_il_scope_exists: NULL IL scope");
  }
  scope->scope_stack_depth = depth;
  e->il_scope = scope;
  return scope;
}

// Turns a depth into a scope and, if asked, its tails. The entity is read for depth -1 alone and
// must then not be null. Depth 0 is the file scope, other depths index the scope stack and may
// create the IL scope, and without a scope stack the file scope is used.
an_il_scope_ptr get_scope_for_list(int depth, const a_source_correspondence *entity,
                                   a_scope_list_tails **holder) {
  an_il_scope_ptr scope;
  if (depth == -1) {
    scope = scope_of_entity(entity);
  } else if (depth == 0) {
    scope = curr_file_scope;
  } else if (scope_stk_entries != nullptr && scope_stk_top >= 0) {
    if (depth < 0 || depth > scope_stk_top)
      assertion_failed(__FILE__, __LINE__, "get_scope_for_list",
                       "get_scope_for_list: bad scope depth");
    a_scope_stack_entry *e = scope_entry(depth);
    // A file entry without its own IL scope stands for the current file scope; passing it on would
    // run into the assertion for kinds that cannot be created.
    scope = e->kind == ssk_file && e->il_scope == nullptr ? curr_file_scope
                                                           : ensure_il_scope_exists(e);
  } else {
    scope = curr_file_scope;
  }
  if (holder != nullptr) *holder = scope != nullptr ? list_tails_of_scope(scope) : nullptr;
  return scope;
}

// ---------------------------------------------------------------------------
// Routine-local entities.

int count_marked_entries(an_il_scope_ptr scope) {
  int count = 0;
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    if (v->source_corresp.has_associated_pragma) count++;
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
    if (t->source_corresp.has_associated_pragma) count++;
  for (an_il_scope_ptr child = scope->nested_scopes; child != nullptr; child = child->next)
    count += count_marked_entries(child);
  return count;
}

// Saves the heads of a routine's type, variable and namespace lists in a file-scope record, so
// they can still be found without the scope. Scopes where all three lists are empty get no record,
// but their nested scopes are still visited.
void record_routine_local_lists(an_il_scope_ptr scope, a_trans_unit *unit) {
  // Automatic variables go with the body's region; only the lists that outlive it count.
  if (scope->types != nullptr || scope->variables != nullptr || scope->namespaces != nullptr) {
    // The current unit's header is the global il_header, whereas another unit's is held in its own
    // a_trans_unit. A null unit means the current one.
    an_il_header &header = unit == nullptr || unit == curr_trans_unit ? il_header : unit->il_header;
    a_region_number saved;
    switch_to_file_scope_region(&saved);
    a_routine_local_lists *r =
        static_cast<a_routine_local_lists *>(alloc_file_scope_il_entry(sizeof(a_routine_local_lists)));
    restore_region(saved);
    r->next = nullptr;
    r->unit = unit;
    r->scope_number = scope->number;
    r->types = scope->types;
    r->variables = scope->variables;
    r->namespaces = scope->namespaces;
    if (header.routine_locals == nullptr)
      header.routine_locals = r;
    else
      static_cast<a_routine_local_lists *>(header.routine_locals_tail)->next = r;
    header.routine_locals_tail = r;
    scope->flags |= ILSF_LOCAL_LISTS_RECORDED;
  }
  // Nested scopes follow their parent in the record list, in the order of the nested_scopes list.
  for (an_il_scope_ptr child = scope->nested_scopes; child != nullptr; child = child->next)
    record_routine_local_lists(child, unit);
}

// ---------------------------------------------------------------------------
// Scope queries.

a_boolean is_in_unnamed_scope(const a_source_correspondence *entity) {
  const a_source_correspondence *e = entity;
  while (e != nullptr && e->parent != nullptr) {
    const a_source_correspondence *parent = static_cast<const a_source_correspondence *>(e->parent);
    if (parent->name == nullptr) return true;
    e = parent;
  }
  return false;
}

// Puts a type at the front of the file scope's list unless it is already on a list. A non-null
// link shows that at once, but the last type of a list has a null link as well, so the list is
// searched for that case.
void link_type_to_unit_types_list(a_type_ptr type) {
  if (curr_file_scope == nullptr || type->next != nullptr) return;
  for (a_type_ptr t = curr_file_scope->types; t != nullptr; t = t->next)
    if (t == type) return;
  type->next = curr_file_scope->types;
  curr_file_scope->types = type;
  // The first type on an empty list is also its last. With other types present the tail stays as
  // it is, since the type goes in front.
  if (file_scope_list_tails.types == nullptr) file_scope_list_tails.types = type;
}

// Climbs out of nested classes to the outermost one and returns the scope of the namespace around
// it, looking through aliases. The result is null for a local class and for one without a parent
// namespace, so callers need a case for null.
an_il_scope_ptr namespace_scope_enclosing_class(a_type_ptr class_type) {
  a_type_ptr outer = class_type;
  while (outer->source_corresp.is_class_member && outer->source_corresp.parent != nullptr)
    outer = static_cast<a_type_ptr>(outer->source_corresp.parent);
  if (outer->source_corresp.is_class_member || outer->source_corresp.is_local ||
      outer->source_corresp.parent == nullptr)
    return nullptr;
  a_namespace_ptr ns = static_cast<a_namespace_ptr>(outer->source_corresp.parent);
  while (ns->is_alias && ns->variant.aliased != nullptr)
    ns = ns->variant.aliased;
  return ns->variant.scope;
}

// The IL is set up per unit (il_unit_init) and its regions by the memory manager: nothing is
// kept from one compilation to the next.
void il_init() {}

// A scope's type list is complete as it stands: the C text and the converter write each type
// before its first use themselves, and the further units' types are ordered by
// order_file_scope_types.
void finish_scope_types(an_il_scope_ptr) {}

// The IL's entities are kept in their scopes' lists only; no hash chains run through them.
void clear_entity_hash_chains() {}

// Clearing the flag also withdraws inline_requested, while setting it records the request only for
// Microsoft mode with the 0x1 declaration modifier.
void set_routine_inline_flag(a_routine_ptr routine, a_boolean inline_flag, a_symbol *symbol,
                             const a_source_position *position) {
  if (!inline_flag) {
    routine->inline_requested = 0;
    routine->is_inline = 0;
    return;
  }
  // In strict C++11 mode a routine that was defined without inline cannot become inline later. The
  // error points to the earlier definition and the flags stay unchanged; repeating inline on a
  // routine that already has it is accepted.
  if (cpp0x && strict && routine->has_definition && !routine->is_inline) {
    diag_at_pos_with_pos_and_sym(es_error, 1655, position, &routine->definition_position, symbol);
    return;
  }
  if (microsoft && (routine->decl_modifiers & 0x1))
    routine->inline_requested = 1;
  routine->is_inline = 1;
}
