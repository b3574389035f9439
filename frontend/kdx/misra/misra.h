// MISRA-C:2004 and MISRA C:2012 rule checking: the sets of checkable, required, mandatory
// and enabled rules, the operations that build the enabled set from the options, and the
// reports the language checks call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "il.h"

// One checkable rule: its number, its class and its text.
enum { mrc_advisory = 0, mrc_required = 1, mrc_mandatory = 2 };
struct a_misra_rule_entry {
  int section;
  int rule;
  int rule_class; // mrc_ value
  const char *text;
};
extern const a_misra_rule_entry misra2004_rule_table[];
extern const int misra2004_rule_table_size;
extern const a_misra_rule_entry misra2012_rule_table[];
extern const int misra2012_rule_table_size;

// The masks are one 32-bit word per section; bit r stands for rule r.
enum {
  misra2004_mask_sections = 20,
  misra2004_mask_rules = 17,
  misra2012_mask_sections = 22,
  misra2012_mask_rules = 20
};

// Whether the pair is a rule number of the standard in force (2012 when MISRA C:2012
// checking is on, else 2004).
int misra_rule_number_exists(int section, int rule);

void enable_all_misra2004_rules();
void enable_required_misra2004_rules();
// 0 when the rule cannot be checked; otherwise sets or clears it and returns 1.
int set_misra2004_rule_enabled(int section, int rule, int on);
void enable_all_misra2012_rules();
void enable_required_misra2012_rules();
void enable_mandatory_misra2012_rules();
// As for 2004, except that a mandatory rule stays enabled.
int set_misra2012_rule_enabled(int section, int rule, int on);
bool misra2004_rule_enabled(int section, int rule);
bool misra2012_rule_enabled(int section, int rule);
// Clears the enabled sets (start of a run).
void reset_misra_rules();

// Reports (messages 3028 and 3086): nothing unless checking of the standard is on, the
// rule is enabled and the position lies outside files excluded from checking.
void report_misra2004_rule_at_pos_with_str(int section, int rule, const a_source_position *pos,
                                           const char *str);
void report_misra2004_rule_at_pos(int section, int rule, const a_source_position *pos);
void report_misra2004_rule(int section, int rule);
void report_misra2012_rule_at_pos(int section, int rule, const a_source_position *pos);
void report_misra2012_rule(int section, int rule);

// Bit of a variable's MISRA flags: an object reached through the variable (a pointer or an
// array) is modified (MISRA C:2012 rule 8.13).
enum { misra_object_modified = 0x01 };

// Whether a file entered with the given names is left out of MISRA checking: included with
// angle brackets, or named by "misra2004_ignore_files" (full or base name).
bool misra_file_excluded(const char *full_name, bool angle_brackets);

// A name of the standard library (C90, and C99 in C99 mode) that the MISRA-2012 reserved-name
// rules cover; the table's size for C90 or the C99 additions.
bool is_reserved_library_name(const std::string &name);
size_t reserved_library_name_count(bool c99_names);
// MISRA C:2012 rule 21.2 at pos: a declared name that begins with "_" or is a reserved
// library name.
void check_reserved_identifier(const char *name, const a_source_position *pos);
