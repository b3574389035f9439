// Section names and their ids, the section data file, and the register-group ranges.
#pragma once

#include <string>

#include "il.h"

enum {
  sek_program = 0,
  sek_const = 1,
  sek_data = 2,
  sek_bss = 3,
  sek_si = 5,
  sek_su = 6,
  sek_reserved = 7
};

struct a_section_entry {
  int kind;
  int id;
  a_byte byte_order; // 1 little-endian, 0 big-endian
  const char *name;  // null for the reserved, SI and SU entries
};

// Builds the table once at start-up (the general table is on for every family), and the
// QK500 name list whose empty name has id 100.
void init_section_table();
// The id of prefix + name for a kind 0-3 (found or appended); other kinds always append.
// *kind_conflict (when given) tells that the name was entered for another kind.
int enter_section_name(int kind, const char *prefix, const char *name, int byte_order,
                       int *kind_conflict);
// The name of an id; QK500: the QK500 list's name, "" for an unknown id; elsewhere null
// for an id beyond the table.
const char *section_name_for_id(int id, int *byte_order);
int current_section_for_kind(int kind);
// The QK500 id of a name (ids from 100 in order of first use).
int enter_qk_section_name(const char *name);
int qk500_section_id_for_name(const char *name); // 0 for the empty text
int section_table_count();
const a_section_entry *section_table_entry(int id);

// The section data file text of the table as it stands (what write_section_data_file
// writes).
std::string section_data_file_text();
// Writes the file named by "section_data" under a temporary name and renames it.
void write_section_data_file();

// The stack sizes a stacksize pragma gave (0 when none): "si=" and "su=" of the VT
// family; the GKP pragma's kind (0 none, 1 a number, 2 "undetermined") and size.
extern unsigned long stacksize_si, stacksize_su;
extern int gkp_stacksize_kind;
extern unsigned long gkp_stacksize;
unsigned long get_stacksize_si_value();
unsigned long get_stacksize_su_value();
int get_stacksize_pragma_kind();
unsigned long get_gkp_stacksize_value();

// The addresses of a ZM16 interrupt's vector set (bit k of mask j: address 2k + 64j), in
// ascending order; returns their number (at most 64).
int interrupt_vector_addresses(const a_pragma_options *options, a_byte addresses[64]);

struct a_register_group_range {
  a_register_group_range *next;
  unsigned long first;
  unsigned long last;
  const char *identifier;
};
extern a_register_group_range *register_group_ranges;
// 1 when added, 0 when it overlaps a recorded range.
int add_register_group_range(unsigned long first, unsigned long last, const char *identifier);
// After a parse without errors: ascending order.
void finish_register_group_ranges();
// Gives back the table, its names and the ranges once a run is over; the next run of the
// same process starts with none.
void release_section_table();
