// What the primary unit takes from the units compiled for exported template definitions:
// the static routines and variables those definitions name, and the externalise-statics mode
// of the exporting compilation.
#ifndef TRANS_COPY_H
#define TRANS_COPY_H

#include <set>
#include <string>
#include <unordered_map>

#include "il.h"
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
int is_static_routine_to_externalize(a_routine_ptr routine);
int is_static_variable_to_externalize(a_variable_ptr variable);
// Declares in the primary unit, at file scope, each static routine and variable of the
// further unit's file scope whose name is among `names` (the names its exported definitions
// spell) and not among `kept` (names that may denote members there), as an external entity with the
// externalized name its exporting compilation gives it; the result maps the name to the
// identifier the declarations are made under (the externalized prefix, the name and the unit
// identifier: no name the source can declare).
std::unordered_map<a_symbol_header *, a_symbol_header *>
declare_other_unit_statics(a_trans_unit *unit, const std::set<std::string> &names,
                           const std::set<std::string> &kept);

#endif
