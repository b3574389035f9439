// The MISRA rules of declarations (MISRA-C:2004 and MISRA C:2012, each when its checking
// is on).
#pragma once

#include "il.h"

struct a_symbol_header;

// One routine declaration, after its earlier declaration was looked up.
struct a_misra_routine_declaration {
  const a_source_position *position;
  a_type_ptr type;
  a_boolean definition;
  a_boolean implicit;
  a_boolean block_scope;
  a_boolean unnamed_parameter;        // a prototype leaves a parameter unnamed
  a_boolean has_earlier;              // an earlier declaration was visible
  a_boolean earlier_incompatible;     // ... and its type was refused (147)
  a_type_ptr earlier_type;            // its type when it was compatible
  a_storage_class storage_class;
  a_storage_class earlier_storage_class;
  const void *entity;                 // the routine, null after an error
  a_symbol_header *header;            // its name
  a_boolean is_inline;
};
// 2004: 16.5 an empty list without void, 8.6 a block-scope declaration, 16.3 an unnamed
// parameter, 8.3 types that disagree, 8.11 static on some declarations only, 8.5 a
// definition in a header, 16.1 a definition with "..."; 2012: 8.8 static on some
// declarations only, 8.4 an external definition without an earlier declaration, 8.5 a
// declaration in another file than the first, 8.6 an external definition in a header.
void check_misra_routine_declaration(const a_misra_routine_declaration &d);

// One object declaration.
struct a_misra_variable_declaration {
  const a_source_position *position;
  a_boolean file_scope;
  a_boolean has_initializer;
  a_boolean has_earlier;
  a_storage_class storage_class;
  a_storage_class earlier_storage_class;
  const void *entity; // the variable
  a_symbol_header *header;
};
// 2004: 8.11 and 2012: 8.8 static on some declarations only; 2004: 8.5 a file-scope object
// in a header; 2012: 8.4 an external definition without an earlier declaration, 8.5 an extern
// declaration in another file than the first, 8.6 an external definition in a header.
void check_misra_variable_declaration(const a_misra_variable_declaration &d);
// A new unit: no external object or function has been declared yet.
void misra_declarations_unit_init();
// An array declared without its size: 2004 8.12, and for an extern one 2012 8.11.
void check_misra_array_size(a_type_ptr type, a_storage_class storage_class,
                            const a_source_position *position);
// More than two levels of pointers in a run of the declared type: 2004 17.5, 2012 18.5.
void check_misra_pointer_nesting(a_type_ptr type, a_boolean parameter,
                                 const a_source_position *position);
