// Target pragmas of the QK500 family: the function pragmas with their table, bit_order,
// register_group, the section and pmodule pragmas, and how declarations take them.
#pragma once

#include <cstdint>
#include <string>

#include "il.h"
#include "pragma.h"
#include "symbol_tbl.h"

// Registered by init_pragma_kinds when the QK500 family is active; resets the section
// state and the bit order.
void register_qk500_pragma_kinds();
// The same for the VT, ZM16, GKP, J9, XQ and N22D families (pragma_families.cpp).
void register_family_pragma_kinds();

// Reading a pragma's tokens between begin_pragma_token_scan and end_pragma_token_scan.
std::string pragma_token_text();
bool pragma_token_is(const char *word);
// An integer constant (consumed); false without one or when it does not fit.
bool read_pragma_integer(unsigned long *value, a_constant_ptr *constant = nullptr);
// A zero-filled option record in the file-scope region.
a_pragma_options *new_pragma_options();

// ---------------------------------------------------------------------------------------
// Function pragmas
// ---------------------------------------------------------------------------------------
typedef a_routine_pragma_slot a_function_pragma_slot;

// Option flag words of a_pragma_options.
enum {
  pofa_sp_variable = 0x2,
  pofa_sp_value = 0x4,
  pofa_tn = 0x20,
  pofa_size = 0x80
};
enum : unsigned long {
  pofb_enable_true = 0x200,
  pofb_enable_false = 0x400,
  pofb_enable_manual = 0x800,
  pofb_priority = 0x1000,
  pofb_channel = 0x2000,
  pofb_callt_true = 0x4000,
  pofb_callt_false = 0x8000,
  pofb_fpu_true = 0x20000,
  pofb_fpu_false = 0x40000,
  pofb_fpu_auto = 0x80000,
  pofb_align4_loop = 0x100000,
  pofb_align4_innermostloop = 0x200000,
  pofb_align4_all = 0x400000,
  pofb_guard = 0x800000,
  pofb_fxu_true = 0x4000000,
  pofb_fxu_false = 0x8000000,
  pofb_fxu_auto = 0x20000000,
  pofb_param = 0x40000000,
  pofb_resbank = 0x80000000
};
// Flags C: the interrupt parameters of the VT and ZM16 families (their handlers set them;
// the usage record reads them).
enum : unsigned long {
  pofc_vect = 0x1,
  pofc_fint = 0x2,
  pofc_save = 0x4,
  pofc_enable = 0x8,
  pofc_acc = 0x10,
  pofc_no_acc = 0x20,
  pofc_acc_not_counted = 0x40,
  pofc_bank = 0x80,
  pofc_tfu = 0x100,
  pofc_no_tfu = 0x200,
  pofc_enable_true = 0x400,
  pofc_enable_false = 0x800,
  pofc_instalign_loop = 0x1000,
  pofc_instalign_inmostloop = 0x2000
};

struct a_function_pragma_record;
// The function-list pragmas (interrupt, inline ...): one or more entries "name [options]".
void handle_function_list_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                 a_statement_ptr statement);
// Enters one parsed entry into the table (or combines it); false when incompatible.
bool enter_function_pragma_entry(const a_function_pragma_record *entry);
// The other families' entry options after the name (the current token); false for a
// syntax error.
bool parse_family_function_entry(a_function_pragma_record *record, a_pending_pragma *pragma);
// ZM16: two interrupt entries of one function with the same options and disjoint vector
// sets become one (the kept slot takes the union); false when they conflict.
bool merge_zm16_interrupt_entries(a_routine_pragma_slot *kept, const a_routine_pragma_slot &added);
// GKP: num_uniform combines with inline, entry, noinline and gwm_write_only (num_uniform in
// slot 2); false for every other repetition.
bool combine_gkp_entries(a_routine_pragma_slot *slots, const a_routine_pragma_slot &added);
// J9, XQ and N22D: interrupt after regsave/noregsave, inline/inline_asm after indirect,
// indirect after inline/regsave/noregsave, regsave/noregsave after interrupt/indirect and
// SECRET_FUNC after interrupt take slot 2; false for every other repetition.
bool combine_j9_xq_n22d_entries(a_routine_pragma_slot *slots, const a_routine_pragma_slot &added);
// Their checks of a slot against the declared routine; false for 3008.
bool check_family_function_pragma(const a_routine_pragma_slot &slot, a_routine_ptr routine);
// After the slots are stored: the family's effects on the routine (instruction
// alignment, oscall, hooks).
void apply_family_function_pragma(a_function_pragma_record *record, a_routine_ptr routine,
                                  a_symbol *symbol);
// ZM16: after an rtos_interrupt pragma the kernel's "_kernel_int_entry" and
// "_kernel_int_exit" may not be declared or called (3074).
void check_rtos_kernel_name(const char *name, const a_source_position *position);
// ZM16 IAR syntax: the vector and bank pragmas before a function declaration become its
// interrupt entry (called once the declaration's construct pragmas are handled).
void apply_vector_bank_to_routine(a_symbol_ptr symbol);
// A record whose entries apply to variables (address, abs16 ...), on a variable.
void apply_family_pragma_to_variable(a_function_pragma_record *record, a_variable_ptr variable);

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
// "#pragma bit_order" [ "left" | "right" ]; empty: the option's order.
void handle_bit_order_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol,
                             a_statement_ptr statement);

// ---------------------------------------------------------------------------------------
// Section and module pragmas
// ---------------------------------------------------------------------------------------
enum {
  qsa_none = 0,
  qsa_ep_auto = 4,
  qsa_gp_disp32 = 14,
  qsa_pcconst16 = 15,
  qsa_pcconst32 = 17,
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
// The section names the state points to, given back once a run is over.
void release_qk500_section_names();

void assign_section_to_variable(a_variable_ptr variable);
// The four-kind section state of the VT, ZM16, GKP and N22D families (and the J9 and XQ
// section names): routines take the ids of all four kinds, variables those of kinds 1-3.
void assign_family_section_to_variable(a_variable_ptr variable);
void assign_family_section_to_routine(a_routine_ptr routine);
// J9: the option settings the option= values give (case kind and table flags, speed flags,
// inline value, one unused word); "#pragma option" starts from them and returns to them.
void j9_default_option_settings(uint32_t words[4]);
void assign_section_to_routine(a_routine_ptr routine);
void assign_pic_section_to_routine(a_routine_ptr routine);
void assign_section_to_string_literal(a_constant_ptr constant);
void assign_pmodule_to_routine(a_routine_ptr routine);
void assign_pmodule_to_variable(a_variable_ptr variable);
// The attribute the ep_auto state gives a variable of the type.
int ep_auto_attribute_for_type(a_type_ptr type);
