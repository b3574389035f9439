// Declarations: the declaration record that carries one declaration through the
// specifier scan, the declarator and the routine and typedef declaration code, the
// parameter-list record, and the routine and typedef declarations themselves.
#ifndef KDX_DECLS_H
#define KDX_DECLS_H

#include "decl_parse.h"
#include "symbol_tbl.h"

// Declaration kind flags of decl_routine and decl_variable.
enum { SRK_DECLARATION = 0x1, SRK_DEFINITION = 0x2, SRK_IMPLICIT = 0x80, SRK_FRIEND = 0x100 };

// Flags of the parameter-list record.
enum {
  DPR_UNNAMED_PARAM = 0x01,
  DPR_INLINE = 0x02,
  DPR_DEFINITION = 0x04,
  DPR_MAIN = 0x08,
  DPR_IMPLICIT = 0x10,
  DPR_DEFAULT_ARG = 0x40
};
// Caller flags of the parameter-list record.
enum { DPR_CALLER_ASM = 0x04, DPR_CALLER_COMPILER_MADE = 0x10 };

// Linkage kinds decided for a declared name.
enum { dlk_none = 0, dlk_internal = 1, dlk_external = 2 };

void init_decl_parse_record(a_decl_parse_record *record);
void reset_declarator_fields(a_decl_parse_state *state);

// A new IL routine, added to the routines list of the scope at scope_index unless -1.
a_routine_ptr make_routine_entry(a_type_ptr routine_type, a_storage_class storage_class,
                                 int scope_index);
// Turns one function declarator into a routine symbol and an IL routine; the record's
// symbol receives the routine symbol.
void decl_routine(a_locator *locator, a_storage_class storage_class, a_type_ptr routine_type,
                  a_decl_parse_record *func_info, unsigned long record_word,
                  unsigned long decl_kind, a_decl_modifiers *modifiers, an_attribute_ptr attributes,
                  a_decl_parse_state *state, a_byte *linkage, a_type_ptr *prior_type,
                  a_symbol **enclosing_symbol);
// Declares a typedef name; the record's symbol receives the typedef symbol.
void decl_typedef(a_locator *locator, a_decl_parse_state *state, a_type_ptr class_type);

void decls_one_time_init();

#endif
