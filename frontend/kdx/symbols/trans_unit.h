// Translation units: the unit records, the registry of per-unit variables that a switch
// between units saves and restores, the unit stack, and the processing of one unit.
#ifndef KDX_TRANS_UNIT_H
#define KDX_TRANS_UNIT_H

#include "il.h"
#include "mem.h"
#include "scope_stk.h"

struct a_trans_unit {
  a_trans_unit *next;
  an_il_scope_ptr file_scope;
  char *saved_variables;
  a_pointers_block pointers_block;
  a_source_file_ptr primary_source_file;
  an_il_header il_header;
  void *scope_summary_tail;
  void *class_cleanup_list;
  void *descriptor;
  void *orphaned_entries; // bound to its registered variable
  a_byte is_primary;
  a_byte instantiation_flag;
  void *unique_id; // bound to its registered variable
  a_region_number file_scope_region;
  a_type_ptr last_ordered_type; // the last file-scope type after the re-ordering
};

// Field offsets of the two bound fields.
const unsigned long trans_unit_orphaned_entries_field = offsetof(a_trans_unit, orphaned_entries);
const unsigned long trans_unit_unique_id_field = offsetof(a_trans_unit, unique_id);

struct a_trans_unit_variable {
  a_trans_unit_variable *next;
  void *address;
  unsigned long size;
  unsigned long offset;
  unsigned long field_offset; // 0: no bound field
};

struct a_trans_unit_corresp {
  void *words[6];
  a_trans_unit_corresp *next_free;
};

extern a_trans_unit *curr_trans_unit;
extern a_trans_unit *primary_trans_unit;
extern int non_primary_unit_stack_count;
extern int curr_unit_is_primary;
extern const char *curr_unit_file_name;
extern int curr_unit_from_descriptor;

// Each registration advances the save area by its size rounded up to a multiple of 4; a
// variable of 8 bytes or more starts at a multiple of 8 so that the copy a bound field
// points to stays aligned on a 64-bit host.
unsigned long trans_unit_save_area_size(void);
a_trans_unit_variable *trans_unit_variables(void);

void trans_unit_preinit(void);
void reset_trans_unit_globals(void);
void trans_unit_one_time_init(void);
void f_register_trans_unit_variable(void *address, unsigned long size, unsigned long field_offset);
void init_trans_unit_module(void);
a_trans_unit *alloc_trans_unit(void);
void process_trans_unit(const char *file_name, int primary, void *descriptor);
void switch_to_trans_unit(a_trans_unit *unit);
void save_trans_unit_variables(a_trans_unit *unit);
void restore_trans_unit_variables(a_trans_unit *unit);
void push_trans_unit(a_trans_unit *unit);
void pop_trans_unit(void);
a_boolean push_trans_unit_of_symbol(a_symbol *symbol);
// Steps of process_trans_unit that make a new unit current and push it on the stack.
a_trans_unit *start_new_trans_unit(void *descriptor, int primary);
a_trans_unit_corresp *alloc_trans_unit_corresp(void);
void free_trans_unit_corresp(a_trans_unit_corresp *record);

// The parse of a unit and the preprocessing-only output; the declaration parser and the
// preprocessor replace these defaults.
void translation_unit(void);
void preprocess_only_unit(void);

#endif
