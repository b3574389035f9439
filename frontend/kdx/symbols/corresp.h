// Correspondence of entities across translation units: the shared records that tie the
// entries of one entity in several units together, the table of builtin types, and the
// predicates that tell whether two entries denote the same entity.
#ifndef KDX_CORRESP_H
#define KDX_CORRESP_H

#include <string>

#include "il.h"

// The record's fields; the record is allocated cleared by the unit bookkeeping.
void *&corresp_canonical_entry(a_trans_unit_corresp *record);
void *&corresp_primary_entry(a_trans_unit_corresp *record);
unsigned long corresp_reference_count(a_trans_unit_corresp *record);
an_il_entry_kind corresp_entry_kind(a_trans_unit_corresp *record);

// The record an entry points to (base-class entries hold the pointer themselves).
a_trans_unit_corresp *trans_unit_corresp_of(void *entry, an_il_entry_kind kind);

// Whether an entry was made in the primary unit.
a_boolean is_primary_unit_entry(const void *entry);

void f_set_trans_unit_corresp(an_il_entry_kind kind, void *entry, void *other);
a_trans_unit_corresp *f_set_no_trans_unit_corresp(an_il_entry_kind kind, void *entry);
void clear_trans_unit_corresp(an_il_entry_kind kind, void *entry);
a_trans_unit_corresp *update_canonical_entry(an_il_entry_kind kind, void *entry);

// The builtin-type table: every builtin type of every unit is recorded; a slot keeps the
// first type recorded for it.
void record_builtin_type(a_type_ptr type);
a_type_ptr canonical_void_type(void);
a_type_ptr canonical_integer_type(an_integer_kind kind);
a_type_ptr canonical_signed_integer_type(an_integer_kind kind);
a_type_ptr canonical_sized_integer_type(an_integer_kind kind);
a_type_ptr canonical_sized_signed_integer_type(an_integer_kind kind);
a_type_ptr canonical_wchar_t_type(void);
a_type_ptr canonical_bool_type(void);
// Slot: fixed-point size kind x 8 + unsigned x 4 + fract x 2 + saturating.
a_type_ptr canonical_fixed_point_type(int slot);
a_type_ptr canonical_float_type(a_float_kind kind);
a_type_ptr canonical_fp16_type(void);
a_type_ptr canonical_imaginary_type(a_float_kind kind);
a_type_ptr canonical_complex_type(a_float_kind kind);
int fixed_point_table_slot(a_fixed_point_kind code);

a_boolean il_entries_match_across_units(void *entry, void *other, an_il_entry_kind kind);
a_boolean same_or_corresponding_type(a_type_ptr type, a_type_ptr other);
a_boolean types_correspond_across_units(a_type_ptr type, a_type_ptr other);

a_routine_ptr primary_routine_for_entry(a_routine_ptr routine);
a_variable_ptr primary_variable_for_entry(a_variable_ptr variable);
a_type_ptr primary_type_for_entry(a_type_ptr type);
a_template_ptr primary_template_for_entry(a_template_ptr template_entry);
a_namespace_ptr primary_namespace_for_entry(a_namespace_ptr name_space);
a_field_ptr primary_field_for_entry(a_field_ptr field);
void *canonical_entry_of(void *entry, an_il_entry_kind kind);

a_boolean may_have_correspondence(a_symbol *symbol);
a_symbol *find_corresponding_symbol_in_unit(a_symbol *symbol, a_trans_unit *unit);

// Whether secondary units exist in this compilation.
extern a_boolean secondary_units_exist;
// Per-unit state of the end-of-unit correspondence pass.
extern int in_correspondence_pass;
extern int correspondence_established;
extern int correspondence_error_count;
// The correspondence machinery works while every error so far came from its checks.
a_boolean correspondence_active(void);

// A deferred re-check: a secondary unit's entry that lost its canonical role.
struct a_corresp_recheck {
  a_corresp_recheck *next;
  an_il_entry_kind kind;
  void *entity;
};
extern a_corresp_recheck *corresp_recheck_list;
// Puts an entry on the re-check list unless it is there already.
void queue_corresp_recheck(an_il_entry_kind kind, void *entity);
// Takes the next entry off the re-check list (its list entry goes back to the free list);
// false when the list is empty.
a_boolean take_corresp_recheck(an_il_entry_kind *kind, void **entity);
// Symbols of template instances whose correspondence is settled later.
struct a_pending_template_symbol {
  a_pending_template_symbol *next;
  a_symbol *symbol;
};
extern a_pending_template_symbol *pending_template_symbols;
void note_pending_template_symbol(a_symbol *symbol);

// The file that holds a position, as one path whichever unit names it: a unit's relative
// names are taken from the folder it was compiled in.
std::string file_at(const a_source_position &position, const char *folder);

// The position of the definition of a variable or static data member defined through a
// qualified name ("int S::n = 1;"); its declaration stays where the class or namespace
// declares it. Null when it was not defined so.
void note_qualified_variable_definition(a_variable_ptr variable, const a_source_position *position);
const a_source_position *qualified_variable_definition(a_variable_ptr variable);

// Correspondence work at declarations and definitions made after a further unit was checked
// (the entity's record, when it has one, is re-ranked and checked).
void note_routine_definition_corresp(a_routine_ptr routine);
void correspond_class_instance(a_type_ptr class_type);
void check_symbol_correspondence(a_symbol *symbol);

void init_trans_corresp(void);
void clear_builtin_type_table(void);
void register_trans_corresp_variables(void);
void reset_trans_corresp_unit_state(void);

#endif
