// Class members by name: for a name whose symbol lists have grown long (a member name that
// many classes and class template instances share, a template parameter name), the symbols
// of its lists that are class members, grouped by their class, so that a lookup in one
// class meets only that class's own members of the name.
#ifndef KDX_SYMBOLS_MEMBER_INDEX_H
#define KDX_SYMBOLS_MEMBER_INDEX_H

#include <vector>

#include "symbol_tbl.h"

// The changes of the name lists the index follows: a symbol put on its name's active or
// inactive list, taken off them, or made a member of another class (or of none) while on
// them.
void note_symbol_listed(a_symbol *s);
void note_symbol_unlisted(a_symbol *s);
void note_symbol_membership_changed(a_symbol *s);
// Drops the index (a new symbol table, a precompiled header's state mapped back).
void forget_member_index(void);

// The symbols on the lists of header that are members of cls, in no particular order; null
// when the lists are short and not indexed (the caller walks them).
const std::vector<a_symbol *> *indexed_class_members(a_symbol_header *header, a_type_ptr cls);

// The field of the name in a complete struct or union with many fields, after the anonymous
// struct and union members that lead to it, outermost first (the first such field of a
// walk of the fields in order); empty when it has none; null when the type is not indexed
// (the caller walks its fields).
const std::vector<a_field_ptr> *indexed_field_path(a_type_ptr struct_type, a_symbol_header *name);

// The direct bases of a complete class, in the order of its list of bases; null for a class
// still being defined (the caller walks the list).
const std::vector<a_base_class_ptr> *direct_base_classes(a_type_ptr cls);

#endif
