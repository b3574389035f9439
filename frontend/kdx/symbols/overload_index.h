// Overload sets searched by parameter types: each set of many functions keeps its members
// under a key of their parameter lists, so a new declaration meets only the members whose
// parameters may be compatible with its own.
#pragma once

#include <vector>

#include "il.h"

struct a_symbol;

// The members of an overload set at namespace scope whose parameter lists may be compatible
// with the routine type's (f_types_are_compatible of each parameter, top qualifiers aside),
// in the set's order. Members whose lists the key tells apart are left out; every other
// member (a template, a projection of one, a parameter type the key does not decide) is
// kept.
void overload_candidates(a_symbol *set, a_type_ptr routine_type, std::vector<a_symbol *> *out);

// Where a function joins the end of an overload set: the set's last "next" (remembered for
// a set at namespace scope, walked from there).
a_symbol **overload_set_tail(a_symbol *set);

// A function left an overload set: the keys are made again.
void note_overload_set_changed();

// A new compilation or unit: no key is kept from the one before.
void forget_overload_keys();
