// Declarations: the declaration record that carries one declaration through the
// specifier scan, the declarator and the routine and typedef declaration code, the
// parameter-list record, and the routine and typedef declarations themselves.
#ifndef KDX_DECLS_H
#define KDX_DECLS_H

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

// The modifier record of a declaration (filled by the specifier scan).
struct a_decl_modifiers;

// The parameter-list record ("function information").
struct a_decl_parse_record {
  a_symbol *first_param;
  a_param_entry *param_symbols; // owned; released after the declaration
  void *pointer3;
  a_source_position exception_spec_position;
  unsigned long word5;
  long scope_number; // of the prototype scope, -1 before
  void *scope_list;
  a_byte flags;
  a_byte caller_flags;
  a_byte section_kind;
};

// The declaration record. Every declaration copies decl_parse_state_template.
struct a_decl_parse_state {
  a_symbol *symbol;
  unsigned long specifier_flags;
  unsigned long declarator_flags;
  a_source_position start_position;
  a_source_position specifier_position;
  a_source_position declarator_start;
  a_source_position declarator_end;
  unsigned long qualifiers;
  a_source_position qualifier_position;
  a_source_position restrict_position;
  a_source_position inline_position;
  a_source_position virtual_position;
  a_source_position auto_position;
  a_byte flags_a;
  a_byte flags_b;
  a_byte flags_c;
  a_byte flags_d;
  a_decl_modifiers *modifiers;
  an_attribute_ptr attributes;
  unsigned long word20;
  a_source_position position21;
  unsigned long word22;
  void *position_block;
  unsigned long word24;
  a_source_position storage_class_position;
  a_storage_class storage_class;
  a_storage_class effective_storage_class;
  a_type_ptr specifier_type;
  a_type_ptr declared_type_result;
  a_type_ptr declared_type;
  a_type_ptr prior_type;
  void *auto_initializer;
  unsigned long word33;
  unsigned long bookkeeping[3]; // the third goes to the declaration recording
  unsigned long word37;
  long word38;
};

extern a_decl_parse_state decl_parse_state_template;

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
