// Making IL entries: where an entry lives, the hidden prefix in front of it and the
// initial state of every record.
#ifndef KDX_IL_ALLOC_H
#define KDX_IL_ALLOC_H

#include "il.h"
#include "mem.h"

// Size of the record of each entry kind, followed by 9999.
extern const size_t sizeof_il_entry[number_of_il_entry_kinds + 1];

// Flag bits of the hidden entry prefix.
enum {
  IEP_FILE_SCOPE = 0x01,      // lives in file-scope memory
  IEP_SECONDARY_UNIT = 0x02,  // made while a secondary translation unit was current
  IEP_WALK_PARITY = 0x04,     // visit parity of the general IL walk
  IEP_LOWERED = 0x08,         // made while the IL lowering ran (merge mark of unit copies)
  IEP_KEEP_IN_IL = 0x10       // kept-in-IL mark of the keep walk
};

// The prefix of an entry: the flag byte, and for file-scope entries the orphan link and
// (secondary units) the canonical-copy word.
a_byte &il_entry_prefix_flags(const void *entry);
void *&il_entry_orphan_link(const void *entry);
void *&il_entry_canonical_copy(const void *entry);
inline a_boolean il_entry_in_file_scope(const void *entry) {
  return (il_entry_prefix_flags(entry) & IEP_FILE_SCOPE) != 0;
}

// Set while IL lowering runs; copied into bit 3 of every new entry's prefix.
extern a_boolean il_lowering_active;

// Whether entries get the secondary-unit prefix form; recomputed whenever a
// translation unit becomes current.
extern a_boolean secondary_unit_prefix_form;
void set_entry_prefix_layout(a_boolean secondary_unit_is_current);

// Core allocators: size -> address of the entry after its prefix.
void *alloc_file_scope_il_entry(size_t size);
void *alloc_il_entry_in_region_one(size_t size);
void *alloc_in_current_region(size_t size);
void *alloc_in_owner_region(const void *owner, size_t size);
void *alloc_in_unit_file_scope(size_t size, a_region_number unit_region);
void *alloc_file_scope_il_memory(size_t size);
char *copy_string_to_region(a_region_number region, const char *text);
char *copy_text_to_region(a_region_number region, const char *text, size_t length);

// The header template every new header record starts from.
extern a_source_correspondence source_corresp_template;
a_source_correspondence_ptr source_corresp_of_il_entry(void *entry, an_il_entry_kind kind);
void clear_source_corresp(a_source_correspondence_ptr header);

// Record allocators.
a_constant_ptr alloc_constant(a_constant_kind kind);
a_constant_ptr alloc_file_scope_constant(a_constant_kind kind);
void clear_constant(a_constant_ptr constant, a_constant_kind kind);
a_param_type_ptr alloc_param_type(a_type_ptr type);
a_type_ptr alloc_type(a_type_kind kind);
void init_type(a_type_ptr type, a_type_kind kind);
a_variable_ptr alloc_variable(a_storage_class storage_class);
void init_variable(a_variable_ptr variable, a_storage_class storage_class);
a_field_ptr alloc_field(void);
a_routine_ptr alloc_routine(void);
a_label_ptr alloc_label(void);
an_expr_node_ptr alloc_expr_node(an_expr_node_kind kind);
void init_expr_node(an_expr_node_ptr node, an_expr_node_kind kind);
a_statement_ptr alloc_statement(a_statement_kind kind);
an_il_scope_ptr alloc_scope(an_il_scope_kind kind, unsigned long number, a_routine_ptr routine);
a_namespace_ptr alloc_namespace(a_byte kind);
a_template_ptr alloc_template(void);
a_template_param_ptr alloc_il_template_param(void);
an_asm_entry_ptr alloc_asm_entry(void);
a_dynamic_init_ptr alloc_dynamic_init(a_dynamic_init_kind kind);
void init_dynamic_init(a_dynamic_init_ptr init, a_dynamic_init_kind kind);
an_object_lifetime_ptr alloc_object_lifetime(an_object_lifetime_kind kind);
a_template_arg_ptr alloc_template_arg(a_byte kind);
a_template_arg_ptr free_template_arg_list(a_template_arg_ptr list);
an_attribute_arg_ptr alloc_ms_attribute_arg(a_byte kind);
a_ctor_init_ptr alloc_ctor_init(a_byte kind);
// Only the pragma kinds listed in il_pragma_kinds are recorded in the IL.
extern const a_byte il_pragma_kinds[];
extern const int number_of_il_pragma_kinds;
a_pragma_ptr alloc_pragma(a_byte pragma_kind, const void *owner);
a_derived_type_link_ptr alloc_derived_type_link(a_derivation_kind kind, a_type_ptr owner);
a_local_static_init_ptr alloc_local_static_init(void);
a_vla_dimension_ptr alloc_vla_dimension(void);
a_routine_region_reference_ptr alloc_routine_region_reference(void);
a_source_file_ptr alloc_source_file(void);
a_switch_clause_ptr alloc_switch_clause(void);
a_case_entry_ptr alloc_case_entry(void);
void *alloc_pair_record(void);
void *alloc_pointer_pair(void);
void *alloc_flag_link(void);

// Kind setters: store the kind and initialise the kind-specific part.
void set_constant_kind(a_constant_ptr constant, a_constant_kind kind);
void set_template_param_constant_kind(a_constant_ptr constant, a_byte kind);
void set_type_kind(a_type_ptr type, a_type_kind kind);
void set_dynamic_init_kind(a_dynamic_init_ptr init, a_dynamic_init_kind kind);
void set_routine_special_kind(a_routine_ptr routine, a_byte kind);
void set_expr_node_kind(an_expr_node_ptr node, an_expr_node_kind kind);
void set_statement_kind(a_statement_ptr statement, a_statement_kind kind);
void set_scope_kind(an_il_scope_ptr scope, an_il_scope_kind kind, a_routine_ptr routine);

// Hooks of other subsystems consulted while making records; null until installed.
extern long (*current_section_for_kind_hook)(int section_kind);

void il_alloc_init(void);

#endif
