// Microsoft bracketed attributes ("[name, name(args)]"): the description table, the scan
// of attribute lists and their attachment to entities.
#pragma once

#include "error.h"
#include "il.h"

// Allowed-use bits of an attribute description.
enum : unsigned short {
  atu_standalone_only = 1,
  atu_class = 2,
  atu_struct = 4,
  atu_union = 8,
  atu_interface = 16,
  atu_enum = 1024,
  atu_anywhere = 2048
};
// Attribute kinds.
enum : a_byte { atk_unrecognized = 1 };

// Per translation unit: empties the table; in Microsoft mode registers the unrecognized
// description.
void init_attribute_table();
// The table's hash of a name of length bytes.
unsigned long attribute_name_hash(const char *name, size_t length);

// At "[": every list that follows, scanned into one attribute list (unrecognized names give
// warning 1276). standalone_allowed: the lists may stand alone before a ";".
an_attribute_ptr scan_bracketed_attributes(a_boolean standalone_allowed);
void append_bracketed_attributes(an_attribute_ptr *list, an_attribute_ptr more);
// Moves each attribute of *list that may be used on the entity (use bit, or anywhere) to the
// entity: it records the entity and, unless the entity is a parameter, goes on the IL
// attribute list of the current scope. The others give 1274 or 1275. *list becomes empty.
void attach_attributes_to_entity(an_attribute_ptr *list, void *entity,
                                 an_il_entry_kind entity_kind, unsigned use_bit);
// A list that stands alone before ";": the attributes of the translation unit.
void attach_standalone_attributes(an_attribute_ptr *list);
// Each attribute of *list gives the message; *list becomes empty.
void reject_attributes(an_attribute_ptr *list, an_error_code number);

struct a_symbol;
// The declaration's attributes on the tag its specifiers wrote (a class, struct, union,
// interface or enumeration); nothing happens for other specifier types.
void attach_attributes_to_tag(an_attribute_ptr *list, a_type_ptr specifier_type);
// The declaration's attributes on the variable, routine or typedef its declarator declared.
void attach_attributes_to_symbol(an_attribute_ptr *list, a_symbol *symbol);
