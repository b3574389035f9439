#pragma once
// What the class-declaration files (class_decl.cpp, cpp_class_layout.cpp,
// qualified_definitions.cpp) share: small questions about classes, bases and member
// functions.
#include "class_decl.h"
#include "decl_parse.h"
#include "error.h"
#include "symbol_tbl.h"
#include "types.h"

inline a_class_type_supplement_ptr class_extra(a_type_ptr type) {
  return skip_typedefs(type)->variant.class_struct_union.extra_info;
}

inline a_boolean is_class_kind(a_type_ptr type) {
  return type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union;
}

inline const char *class_name(a_type_ptr type) { return class_own_name(type); }

// The base record of the class for the base type, direct or indirect, virtual or not.
inline a_base_class_ptr find_base_record(a_class_type_supplement_ptr extra, a_type_ptr base,
                                         a_boolean want_virtual) {
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (skip_typedefs(b->type) == base && (b->is_virtual == want_virtual))
      return b;
  return nullptr;
}

inline a_boolean is_member_function_symbol(const a_symbol *s) {
  return s->kind == sk_member_function || s->kind == sk_routine;
}

inline a_routine_type_supplement_ptr routine_extra(a_type_ptr type) {
  return skip_typedefs(type)->variant.routine.extra_info;
}

// "H H(int);", "void H::~H() {}": a constructor (special kind 1) or destructor (2) written
// with a type specifier is 963 or 964; true when reported.
inline a_boolean reported_special_return_type(a_byte special, unsigned long specifier_flags,
                                              const a_source_position *position) {
  if ((special != 1 && special != 2) ||
      (specifier_flags & (dsf_type_written | dsf_error)) != dsf_type_written)
    return false;
  error_at_pos(special == 1 ? 963 : 964, position);
  return true;
}
