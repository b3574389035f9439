// Target pragmas of the QK500 family: the function pragmas with their table, bit_order,
// register_group, the section and pmodule pragmas, and how declarations take them.
#pragma once

#include "il.h"
#include "symbol_tbl.h"

// Registered by init_pragma_kinds when the QK500 family is active; resets the section
// state and the bit order.
void register_qk500_pragma_kinds();

// ---------------------------------------------------------------------------------------
// Function pragmas
// ---------------------------------------------------------------------------------------
typedef a_routine_pragma_slot a_function_pragma_slot;

struct a_function_pragma_record {
  a_function_pragma_record *next;
  const char *function_name;
  unsigned long applies_to_variables;
  unsigned long keep_function;
  unsigned long applied;
  a_function_pragma_slot slots[3];
};

// The records in order of first appearance.
extern a_function_pragma_record *function_pragma_table;

// Called for each declared symbol while the table is not empty.
void apply_function_pragmas_to_symbol(a_symbol *symbol);
// End of the unit: remark 3009 for each slot of a record that named nothing.
void wrapup_function_pragma_table();
// Drops the records without messages (a new unit).
void release_function_pragma_table();
// The guard value a stack_protector pragma without "num=" stores.
const unsigned long default_stack_protector_guard = 0x000AFF0DUL;

// The bit order in force (0 left, 1 right); set_class_bit_order gives it to a struct or
// union being defined.
extern int current_bit_order;
void set_class_bit_order(a_type_ptr type);

// ---------------------------------------------------------------------------------------
// Section and module pragmas
// ---------------------------------------------------------------------------------------
enum {
  qsa_none = 0,
  qsa_ep_auto = 4,
  qsa_pcconst16 = 15,
  qsa_const = 18,
  qsa_zconst23 = 20,
  qsa_text = 21,
  qsa_pctext = 22,
  qsa_default = 23,
  qk500_section_attribute_count = 24
};
// The attribute names, indexed by attribute (0 is the unnamed default).
extern const char *const qk500_section_attribute_names[qk500_section_attribute_count];

struct a_qk500_section_state {
  int data_attribute;
  const char *data_name;
  int const_attribute;
  const char *const_name;
  int text_attribute;
  const char *text_name;
  int string_literal_default;
  int pmodule_given;
  int current_module;
  int first_module;
};
extern a_qk500_section_state qk500_section_state;
void reset_qk500_section_state();

void assign_section_to_variable(a_variable_ptr variable);
void assign_section_to_routine(a_routine_ptr routine);
void assign_pic_section_to_routine(a_routine_ptr routine);
void assign_section_to_string_literal(a_constant_ptr constant);
void assign_pmodule_to_routine(a_routine_ptr routine);
void assign_pmodule_to_variable(a_variable_ptr variable);
// The attribute the ep_auto state gives a variable of the type.
int ep_auto_attribute_for_type(a_type_ptr type);
