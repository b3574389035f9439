// What the primary unit takes from the units compiled for exported template definitions:
// the static routines and variables those definitions name, and the externalise-statics mode
// of the exporting compilation.
#ifndef TRANS_COPY_H
#define TRANS_COPY_H

#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "il.h"
#include "mem.h"
#include "symbol_tbl.h"

struct a_trans_unit;

void trans_copy_one_time_init();
// On in the primary unit of a C++ compilation with exported templates that defines
// exported templates: the static routines and variables its exported definitions name get
// externalized names and external linkage.
int externalize_statics_mode();
// Whether the exported definitions of the current unit spell the name of this entity of
// file or namespace scope.
a_boolean named_by_exported_definitions(const a_source_correspondence *corresp);
// Whether this is an operator function of file or namespace scope of a unit that has exported
// definitions, whose operators may call it without naming it.
a_boolean reached_by_exported_operators(a_routine_ptr routine);
int is_static_routine_to_externalize(a_routine_ptr routine);
int is_static_variable_to_externalize(a_variable_ptr variable);
// An entity of file or namespace scope with internal linkage: declared static (a const object
// of namespace scope is), or a member of an unnamed namespace.
a_boolean has_internal_linkage_in_unit(const a_source_correspondence *corresp, int storage_class);
// The identifiers under which the primary unit reaches another unit's statics: by the name the
// definitions spell unqualified, by the qualified name ("ns::name") they spell, and by the
// name they spell from the global scope ("::ns::name", "::name", kept without the "::").
struct an_other_unit_aliases {
  std::unordered_map<a_symbol_header *, a_symbol_header *> plain;
  std::unordered_map<std::string, a_symbol_header *> qualified;
  std::unordered_map<std::string, a_symbol_header *> global;
  // The routines declared under their own names beside the primary unit's of those names:
  // each with the overload set that holds it.
  std::vector<std::pair<a_symbol *, a_symbol *>> overloads;
  void clear() {
    plain.clear();
    qualified.clear();
    global.clear();
    overloads.clear();
  }
};
// Declares in the primary unit, at file scope, each routine and variable with internal linkage
// of the further unit's file scope and namespaces whose name is among `names` (the names its
// exported definitions spell, qualified ones as "ns::name", those spelled from the global
// scope as "::ns::name") and not among `kept` (names that may denote members there), as an external entity with the externalized name its exporting
// compilation gives it; and each routine and variable with external linkage that only the
// further unit declares, under its own external name. The declarations are made under
// identifiers no source can declare: the externalized prefix, the name with its namespaces and
// the unit identifier. An entity declared by an earlier call is not declared again.
an_other_unit_aliases declare_other_unit_statics(a_trans_unit *unit,
                                                 const std::set<std::string> &names,
                                                 const std::set<std::string> &kept);

// The static data members of a class the primary unit read again from the further unit's
// source (`mine`, of `other`), and of its member classes, take the external names the
// exporting compilation gives the other unit's: a class of an unnamed namespace is encoded
// with that unit's identifier there, so the primary unit reaches the one definition.
void name_static_members_as_other_unit(a_trans_unit *unit, a_type_ptr mine, a_type_ptr other);

// The regions of the further units: their file scopes and their own routines' bodies.
a_boolean is_further_unit_region(a_region_number region);
// Walks the primary unit's IL (the file scope and every live routine region of its own):
// a link or text that leads into a further unit's region is an internal error, since those
// regions are freed before the converter reads the IL.
void check_no_secondary_il_pointers(void);

// Re-sorts the current unit's file-scope types so that each comes after the types it needs:
// a pointer its target declared (a class or an enumeration is), a routine type its result and
// parameter types declared, an array or typedef its type as strongly as it is needed itself,
// a struct or union (and an enumeration) wherever it stands complete with its fields' types.
// The primary unit's record keeps the last type.
void order_file_scope_types(void);
void process_type_for_ordering(a_type_ptr type, a_boolean complete_needed, a_type_ptr *last_ordered);

#endif
