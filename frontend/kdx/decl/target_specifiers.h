// The target's declaration specifiers (__near8 ... __rtos_interrupt) and the modifier
// record they fill.
#pragma once

#include "decl_parse.h"
#include "il.h"

// Modifier bits by number (the modifier-name table).
extern const char *const decl_modifier_names[31];

struct a_decl_modifiers {
  unsigned long modifier_bits;
  a_byte modifier_flags;
  const char *uuid;
  const char *property_get;
  const char *property_put;
  const char *segment_name;
  const char *deprecated_text;
  a_byte alignment;
  const char *global_register_name;
  // The interrupt group (copied together).
  unsigned long interrupt_flags; // 0x1 sp "&", 0x2 sp symbol, 0x4 sp value, 0x8 sy, 0x10 sy
                                 // value, 0x20 tn, 0x40 vect
  a_symbol *sp_symbol;
  unsigned long sp_value;
  const char *sy_name;
  a_symbol *sy_symbol;
  unsigned long sy_value;
  unsigned long tn_value;
  unsigned long vect_value;
};

// The declaration's modifier record, made on first use.
a_decl_modifiers *modifiers_of(a_decl_parse_state *state);

// Kinds of the target's specifiers in the scan's kinds-seen set.
enum : unsigned long {
  tsk_standard_inline = 0x40,
  tsk_near = 0x4000,
  tsk_abs = 0x8000,
  tsk_global_register = 0x10000,
  tsk_interrupt = 0x20000,
  tsk_inline = 0x40000,
  tsk_indirect = 0x80000,
  tsk_register_save = 0x100000,
  tsk_entry = 0x200000,
  tsk_saddr = 0x400000,
  tsk_callt = 0x800000,
  tsk_directmap = 0x1000000,
  tsk_interrupt_brk = 0x2000000,
  tsk_rtos_interrupt = 0x4000000
};

// One target declaration specifier at the current token (consumed with its arguments).
// *seen is the scan's kinds-seen set; *error is set on error.
void scan_target_specifier(a_decl_spec_options options, a_decl_parse_state *state,
                           unsigned long *seen, a_boolean *error);
// The near and far tokens: true when they were taken as a specifier, false when they end
// the specifiers.
a_boolean scan_memory_attribute(a_decl_spec_options options, a_decl_parse_state *state,
                                unsigned long *seen);

// What routines and variables take of the target's modifiers.
// A routine declaration: the placement modifiers are refused (655) and removed from m; the
// routine kinds are merged with those of earlier declarations (654 on a mismatch, the new
// kinds dropped; a routine defined before takes none it lacked).
void apply_routine_target_modifiers(a_routine_ptr routine, a_decl_modifiers *m,
                                    const a_source_position *position, a_boolean defined_before);
// The interrupt keywords on the routine: void, no parameters, a prototype (655 naming the
// keyword); they give the routine its pragma kind, or must match the one it has.
void check_routine_kind(a_routine_ptr routine, a_symbol *symbol, a_boolean redeclaration,
                        const a_source_position *position);
// __interrupt or __entry, or a handler kind given by a pragma.
a_boolean is_interrupt_like_routine(a_routine_ptr routine);
// A variable declaration: routine-only modifiers and placements its storage class or type
// does not allow are refused (655) and removed from m.
void filter_variable_target_modifiers(a_decl_modifiers *m, a_storage_class storage_class,
                                      a_type_ptr type, a_boolean in_routine,
                                      const a_source_position *position);
// The placement modifiers merged into the variable: true on a conflict with earlier
// declarations (the caller reports 654).
a_boolean merge_variable_target_modifiers(a_variable_ptr variable, a_decl_modifiers *m,
                                          a_boolean redeclaration);
// A variable's type with __saddr (near; 655 when it has near or far already), else with
// the storage class's default near or far qualifier.
a_type_ptr apply_saddr_to_variable_type(a_type_ptr type, const a_decl_modifiers *m,
                                        a_storage_class storage_class,
                                        const a_source_position *position);
// ZM16: a __callt routine's type is near (313 when it is far).
a_type_ptr apply_callt_to_routine_type(a_type_ptr type, const a_decl_modifiers *m,
                                       const a_source_position *position);
