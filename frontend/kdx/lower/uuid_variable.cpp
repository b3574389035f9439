// The objects __uuidof designates: a static const GUID variable per uuid string, initialised
// from the string's hexadecimal groups.
#include "uuid_variable.h"

#include <cctype>
#include <map>
#include <string>

#include "constants.h"
#include "error.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "mem.h"
#include "struct_body.h"
#include "types.h"
#include "walk_entry.h"

namespace {

// Turns a uuid string into a static const GUID object, building the struct type on first use and
// one variable per distinct string. A __uuidof address constant is rewritten in place to point at
// that variable, which is found through its type's uuid. guid_type, guid_fields and uuid_variables
// carry the results between calls, and guid_fields may be read only after guid_struct_type() has
// run.
a_type_ptr guid_type = nullptr;
a_field_ptr guid_fields[4];
std::map<std::string, a_variable_ptr> uuid_variables;

// struct __guid { unsigned long Data1; unsigned short Data2, Data3; unsigned char Data4[8]; }:
// the layout of the GUID objects, apart from the unit's own "_GUID" (which a source may
// define), whose pointer type the addresses of these objects keep.
a_type_ptr guid_struct_type() {
  if (guid_type != nullptr)
    return guid_type;
  a_type_ptr bytes = alloc_type(tk_array);
  bytes->variant.array.element_type = integer_type(ik_unsigned_char);
  bytes->variant.array.number_of_elements = 8;
  set_type_size(bytes);
  static const char *const names[] = {"Data1", "Data2", "Data3", "Data4"};
  a_type_ptr types[] = {integer_type(ik_unsigned_long), integer_type(ik_unsigned_short),
                        integer_type(ik_unsigned_short), bytes};
  guid_type = alloc_type(tk_struct);
  guid_type->source_corresp.name = "__guid";
  // link is the slot the next field goes into, first the list head and then each field's next, so
  // the list keeps the Data1 to Data4 order that the layout and the initializer depend on.
  a_field_ptr *link = &guid_type->variant.class_struct_union.field_list;
  for (int i = 0; i < 4; ++i) {
    a_field_ptr f = alloc_field();
    f->source_corresp.name = names[i];
    f->type = types[i];
    f->declared_type = types[i];
    f->owner_type = guid_type;
    *link = f;
    link = &f->next;
    guid_fields[i] = f;
  }
  // The layout needs the complete field list, so it comes after the loop.
  layout_struct_type(guid_type);
  add_to_types_list_of_scope(guid_type, il_header.file_scope);
  return guid_type;
}

// The value of `digits` hexadecimal digits at text[*at] (a separator after them is
// stepped over).
unsigned long long hex_group(const std::string &text, size_t *at, int digits) {
  // Each digit shifts the value by four bits: "1f" gives 1, then 1 * 16 + 15 = 31. *at ends just
  // past the last digit, and the caller steps over a separator.
  unsigned long long value = 0;
  for (int i = 0; i < digits; ++i, ++*at) {
    // Past the end the character reads as '\0', which is no hex digit, so a short string ends in
    // the internal error.
    char c = *at < text.size() ? text[*at] : '\0';
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      internal_error("uuid_variable_for_type: uuid string does not end where expected");
    value = value * 16 + static_cast<unsigned long long>(
                             std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                         : std::tolower(c) - 'a' + 10);
  }
  return value;
}

a_constant_ptr integer_element(unsigned long long value, a_type_ptr type) {
  a_constant_ptr c = alloc_constant(ck_integer);
  // The integer kind comes from beneath any typedefs, while the constant keeps the type it was
  // given.
  make_unsigned_integer_constant(c, value, f_skip_typerefs(type)->variant.integer.int_kind);
  c->type = type;
  return c;
}

// The elements from first to last must be chained through next; only the two ends are stored here.
a_constant_ptr aggregate_of(a_type_ptr type, a_constant_ptr first, a_constant_ptr last) {
  a_constant_ptr c = alloc_constant(ck_aggregate);
  c->type = type;
  c->variant.aggregate.first = first;
  c->variant.aggregate.last = last;
  return c;
}

} // namespace

a_variable_ptr uuid_variable_for_text(const char *uuid) {
  // A null uuid gets this default text, so all such requests share one variable.
  std::string text = uuid != nullptr ? uuid : "00000000-0000-0000-0000-000000000000";
  auto found = uuid_variables.find(text);
  if (found != uuid_variables.end())
    return found->second;
  a_region_number saved = 0;
  // The type, constants and variable are reused by later calls and hang off the file scope, so
  // they are allocated in its region; the caller's region is restored once they are built.
  switch_to_file_scope_region(&saved);
  a_type_ptr type = guid_struct_type();
  size_t at = 0;
  a_constant_ptr data1 = integer_element(hex_group(text, &at, 8), guid_fields[0]->type);
  ++at;
  a_constant_ptr data2 = integer_element(hex_group(text, &at, 4), guid_fields[1]->type);
  ++at;
  a_constant_ptr data3 = integer_element(hex_group(text, &at, 4), guid_fields[2]->type);
  ++at;
  a_type_ptr byte_type = guid_fields[3]->type->variant.array.element_type;
  a_constant_ptr first = nullptr, last = nullptr;
  for (int i = 0; i < 8; ++i) {
    // The eight bytes of Data4 are written as two, a separator, then six: in a 36-character string
    // they start at 19, the separator is at 23, and the rest run from 24 to the end.
    if (i == 2)
      ++at; // the separator after the second byte
    a_constant_ptr b = integer_element(hex_group(text, &at, 2), byte_type);
    (last == nullptr ? first : last->next) = b;
    last = b;
  }
  // Characters left after the last byte are an error too, so the length must match exactly.
  if (at != text.size())
    internal_error("uuid_variable_for_type: uuid string does not end where expected");
  a_constant_ptr data4 = aggregate_of(guid_fields[3]->type, first, last);
  data1->next = data2;
  data2->next = data3;
  data3->next = data4;
  a_type_ptr const_guid = f_make_qualified_type(type, TQ_CONST);
  a_variable_ptr variable = alloc_variable(sc_static);
  std::string name = "__uuidof_" + text;
  // A hyphen cannot stand in an identifier, so "12-ab" would give "__uuidof_12_ab".
  for (char &c : name)
    if (c == '-')
      c = '_';
  // name is a local string, so the variable needs a copy that outlives this call.
  variable->source_corresp.name = copy_string_to_region(file_scope_region_number, name.c_str());
  variable->type = const_guid;
  variable->compiler_generated = 1;
  variable->init_kind = initk_constant;
  variable->initializer.constant = aggregate_of(const_guid, data1, data4);
  variable->definition_flags = 3;
  add_to_variables_list_of_scope(variable, il_header.file_scope);
  restore_region(saved);
  mark_as_needed(variable, iek_variable);
  uuid_variables[text] = variable;
  return variable;
}

a_variable_ptr uuid_variable_for_type(a_type_ptr type) {
  if (type == nullptr)
    return uuid_variable_for_text(nullptr);
  a_type_ptr t = f_skip_typerefs(type);
  if (!is_class_struct_union_type(t) && !is_enum_type(t))
    internal_error("uuid_variable_for_type: bad type kind");
  const char *uuid = uuid_string_of_type(t);
  if (uuid == nullptr)
    internal_error("uuid_variable_for_type: null uuid_string");
  return uuid_variable_for_text(uuid);
}

void lower_uuidof_address_constant(a_constant_ptr constant) {
  if (constant->kind != ck_address || constant->variant.address.kind != abk_uuidof)
    internal_error("lower_uuidof_address_constant: not a __uuidof address constant");
  // The type is read from entity before the variable is stored there; kind and entity must change
  // together.
  a_variable_ptr variable = uuid_variable_for_type(constant->variant.address.entity.type);
  // The constant keeps its type: a pointer to the unit's const _GUID.
  constant->variant.address.kind = abk_variable;
  constant->variant.address.entity.variable = variable;
  mark_variable_address_taken(variable);
}

// Both are cleared together because the cached variables are built on guid_type. guid_fields can
// stay, since a null guid_type makes the next use fill it again.
void reset_uuid_variables() {
  guid_type = nullptr;
  uuid_variables.clear();
}
