// IL scopes, the current region and the entity lists.
#include "il_scopes.h"

#include <cstring>

#include "error.h"
#include "constants.h"
#include "il_alloc.h"
#include "srcpos.h"
#include "types.h"

// Tracks the current allocation region and the file scope of a translation unit, and threads
// entities onto the singly linked lists of scopes. An append goes through a tail block that sits
// beside the list head: a static block for the file scope, or one hung on the scope's first word
// otherwise, so head and tail have to change together. il_unit_init comes first in a unit and
// leaves no file scope; new_il_region with sck_file then creates it, and list calls for the file
// scope depend on that order. Entries that belong to no scope go onto separate lists per kind,
// headed in il_header.
a_region_number curr_il_region_number;
an_il_scope_ptr curr_file_scope;
a_scope_list_tails file_scope_list_tails;
an_il_header il_header;

void set_current_region(a_region_number region) { curr_il_region_number = region; }

// Yields 0 when the file-scope region is already current, which restore_region reads as "nothing
// to restore". Switching from region 7 gives 7, and restore_region(7) goes back; a nested switch
// made meanwhile gives 0, so its restore leaves the file-scope region in force for the outer one.
a_region_number switch_to_file_scope_region(a_region_number *saved) {
  a_region_number previous = curr_il_region_number == file_scope_region_number ? 0 : curr_il_region_number;
  curr_il_region_number = file_scope_region_number;
  if (saved != nullptr) *saved = previous;
  return previous;
}

void restore_region(a_region_number saved) {
  if (saved != 0) curr_il_region_number = saved;
}

// A function scope gets a fresh region, while a file scope goes into the fixed file-scope region.
// The table entry set here is how a scope is later found from its region number.
an_il_scope_ptr new_il_region(an_il_scope_kind kind, unsigned long number, a_routine_ptr routine) {
  a_region_number region;
  if (kind == sck_function) {
    region = new_memory_region();
  } else if (kind == sck_file) {
    region = file_scope_region_number;
  } else {
    assertion_failed(__FILE__, __LINE__, "new_il_region", "new_il_region: bad scope kind");
  }
  // Made current before alloc_scope, so that allocations in the current region from here on belong
  // to the new one. The switch outlasts this call: a caller that needs the former region must note
  // its number beforehand.
  curr_il_region_number = region;
  an_il_scope_ptr scope = alloc_scope(kind, number, routine);
  region_il_scope_table[region] = scope;
  // The static tail block serves whichever scope is the file scope, so it is cleared here and no
  // tail points into the lists of an earlier one.
  if (kind == sck_file) {
    curr_file_scope = scope;
    std::memset(static_cast<void *>(&file_scope_list_tails), 0, sizeof file_scope_list_tails);
    il_header.file_scope = scope;
  } else if (routine != nullptr) {
    // The link from a routine to its body: do_inlining_of_call indexes region_il_scope_table with
    // this number and takes 0 to mean that there is no body to copy.
    routine->memory_region = static_cast<unsigned long>(region);
  }
  return scope;
}

// Tails of scopes other than the file scope live in a block that the scope carries
// (its first spare word) until the scope stack supplies its own.
a_scope_list_tails *list_tails_of_scope(an_il_scope_ptr scope) {
  if (scope == curr_file_scope) return &file_scope_list_tails;
  // The block is made on the first request and comes from the region that is current at that
  // moment, so that region has to live as long as the scope. Zeroed tails are valid even if the
  // scope's lists already have entries, because append_to_list finds the end itself.
  if (scope->words[0] == nullptr) {
    a_scope_list_tails *tails = static_cast<a_scope_list_tails *>(
        alloc_in_region(curr_il_region_number, sizeof(a_scope_list_tails)));
    std::memset(static_cast<void *>(tails), 0, sizeof *tails);
    scope->words[0] = tails;
  }
  return static_cast<a_scope_list_tails *>(scope->words[0]);
}

// Appends an entry to a list through the list's tail.
template <typename T> static void append_to_list(T *&head, T *&tail, T *entry) {
  // The link is overwritten, so an entry must not still be on another list that uses the same
  // link: the rest of that list would be cut off.
  entry->next = nullptr;
  if (head == nullptr) {
    head = entry;
  } else {
    // A list can have entries but no recorded tail. With head A, B and a null tail, the walk stops
    // at B, C is linked behind it and becomes the tail, and later appends need no walk.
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

void add_to_variables_list_of_scope(a_variable_ptr variable, an_il_scope_ptr scope) {
  if (scope == nullptr)
    assertion_failed(__FILE__, __LINE__, "add_to_variables_list", "add_to_variables_list: NULL IL scope");
  a_storage_class sc = variable->storage_class;
  // This test picks the list: these four classes go to local_variables, other classes to
  // variables.
  a_boolean automatic = sc == sc_auto || sc == sc_typedef || sc == sc_register || sc == sc_asm;
  // Variables of a prototype scope are put on no list, and the region checks below are not applied
  // to them.
  if (scope->kind == sck_func_prototype) return;
  if (scope->kind == sck_file || scope->kind == sck_namespace) {
    if (automatic)
      assertion_failed(__FILE__, __LINE__, "add_to_variables_list",
                       "add_to_variables_list: bad storage class for file scope list");
  }
  // The list and the region must agree. An automatic variable must lie outside the file-scope
  // region; a variable of another class must lie inside it, even when the scope is a function's,
  // so it has to be allocated after a switch to that region.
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

// The entry goes to the file scope whatever region or scope is being worked on, so curr_file_scope
// must already be set.
void add_to_dynamic_init_list(a_dynamic_init_ptr init) {
  append_to_list(curr_file_scope->dynamic_inits, file_scope_list_tails.dynamic_inits, init);
}

// Children are chained through their own next link in the order of the calls, so a scope can be
// the child of one parent only. The inliner's has_own_entities follows this chain.
void add_scope_to_child_list(an_il_scope_ptr child, an_il_scope_ptr parent) {
  append_to_list(parent->nested_scopes, list_tails_of_scope(parent)->nested_scopes, child);
}

// Searches from the head and keeps the tail in step. Removing C from A, B, C makes B the last
// entry and the tail; removing a sole entry leaves head and tail null. An entry that is not found
// changes nothing and gives false.
template <typename T>
static a_boolean unlink_from_list(T *&head, T *&tail, T *entry) {
  T *previous = nullptr;
  for (T *p = head; p != nullptr; previous = p, p = p->next) {
    if (p != entry) continue;
    if (previous == nullptr)
      head = p->next;
    else
      previous->next = p->next;
    // A tail that was never recorded is null and stays null here, which append_to_list can cope
    // with.
    if (tail == p) tail = previous;
    p->next = nullptr;
    return true;
  }
  return false;
}

// Searches the variables list and not local_variables, so asking for an automatic variable ends in
// the "not found" assertion.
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

// A null scope leaves the variable on no list. With a scope, the checks of
// add_to_variables_list_of_scope apply, so the region the variable was allocated in must suit its
// storage class.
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
  // Stops at the first named entry. With t1, t2, x on the list, where only x has a name, the new
  // variable lands between t2 and x, and the tail stays x. The tail moves only when nothing
  // follows the new entry.
  while (p != nullptr && p->source_corresp.name == nullptr) {
    previous = p;
    p = p->next;
  }
  variable->next = p;
  if (previous == nullptr)
    head = variable;
  else
    previous->next = variable;
  if (p == nullptr) tail = variable;
}

// Last entry of each orphan list, indexed by kind. The heads are in il_header, and il_unit_init
// clears both together.
void *orphaned_entry_tails[number_of_il_entry_kinds];

an_il_entry_kind f_add_orphaned_file_scope_il_entry(void *entry, an_il_entry_kind kind,
                                                    a_trans_unit *) {
  if (!il_entry_in_file_scope(entry))
    assertion_failed(__FILE__, __LINE__, "f_add_orphaned_file_scope_il_entry",
                     "f_add_orphaned_file_scope_...: IL entry not in file scope");
  void *&tail = orphaned_entry_tails[kind];
  // Adding the latest entry again is a no-op. Without this test the entry would be linked to
  // itself and a walk of the list would not end.
  if (tail == entry) return kind;
  il_entry_orphan_link(entry) = nullptr;
  if (tail == nullptr)
    il_header.orphaned_entries[kind] = entry;
  else
    il_entry_orphan_link(tail) = entry;
  tail = entry;
  return kind;
}

// Must run before new_il_region creates the unit's file scope: it nulls curr_file_scope and wipes
// il_header, which would lose a scope made earlier. The region is reset before the helper calls at
// the end, so they run with the file-scope region current.
void il_unit_init(void) {
  std::memset(orphaned_entry_tails, 0, sizeof orphaned_entry_tails);
  curr_il_region_number = file_scope_region_number;
  curr_file_scope = nullptr;
  std::memset(static_cast<void *>(&file_scope_list_tails), 0, sizeof file_scope_list_tails);
  std::memset(static_cast<void *>(&il_header), 0, sizeof il_header);
  clear_builtin_type_caches();
  clear_shareable_constant_table();
  srcpos_unit_init();
}
