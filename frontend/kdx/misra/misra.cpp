// MISRA rule sets and reports. The masks of checkable, required and mandatory rules are
// built once from the rule tables; only the enabled masks change.
#include "misra.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "srcpos.h"

namespace {

// Rules per section of each standard (valid numbers, checkable or not).
const int rules_per_section_2004[] = {5, 4, 6, 2, 7, 5, 1, 12, 3, 6, 5,
                                      13, 7, 10, 5, 10, 6, 4, 17, 12, 1};
// Subscript 0 is section 1, so a section number is reduced by one before the lookup. The counts
// cover valid numbers, while the masks cover only rules found in the rule tables.
const int rules_per_section_2012[] = {3, 7, 2, 2, 9, 2, 4, 14, 5, 8, 9,
                                      5, 6, 4, 7, 7, 8, 8, 2, 14, 20, 10};

// One standard's rules as bit words, with section s in word s and rule r in bit r; word 0 stays
// unused. The arrays are sized for the 2012 standard, the larger of the two, so both sets share
// the type. The checkable, required and mandatory masks are fixed once built is set.
struct a_rule_set {
  const a_misra_rule_entry *table;
  int table_size;
  int sections; // sections held by the masks
  int rules;    // highest rule held by the masks
  uint32_t checkable[misra2012_mask_sections + 1];
  uint32_t required[misra2012_mask_sections + 1];
  uint32_t mandatory[misra2012_mask_sections + 1];
  uint32_t enabled[misra2012_mask_sections + 1];
  bool built;
};

a_rule_set rules_2004 = {misra2004_rule_table, misra2004_rule_table_size,
                         misra2004_mask_sections, misra2004_mask_rules, {}, {}, {}, {}, false};
a_rule_set rules_2012 = {misra2012_rule_table, misra2012_rule_table_size,
                         misra2012_mask_sections, misra2012_mask_rules, {}, {}, {}, {}, false};

// Fills the three fixed masks from the table on first use and returns the same set. Both functions
// that can switch a rule on call it first, so an unbuilt set has no enabled bit and reports
// nothing.
a_rule_set &built(a_rule_set &set) {
  if (!set.built) {
    for (int i = 0; i < set.table_size; ++i) {
      const a_misra_rule_entry &e = set.table[i];
      uint32_t bit = uint32_t(1) << e.rule;
      set.checkable[e.section] |= bit;
      // The classes nest: a mandatory rule also enters the required mask, so enabling the required
      // rules enables the mandatory ones too.
      if (e.rule_class != mrc_advisory)
        set.required[e.section] |= bit;
      if (e.rule_class == mrc_mandatory)
        set.mandatory[e.section] |= bit;
    }
    set.built = true;
  }
  return set;
}

// Guards the array subscript and the shift, so it has to run before any mask is read with a
// caller's numbers. Rule 21.1 of the 2004 standard is a valid number but fails here, because those
// masks stop at section 20.
bool in_masks(const a_rule_set &set, int section, int rule) {
  return section >= 1 && section <= set.sections && rule >= 1 && rule <= set.rules;
}

// Replaces the whole enabled set, so single rules switched on or off earlier are lost. With also
// null, the second operand is all ones and the mask is taken unchanged.
void enable_from(a_rule_set &set, const uint32_t *mask, const uint32_t *also) {
  // Callers pass arrays of this same set, which decay to pointers. Building here, before the loop
  // reads them, is what makes the first call see filled masks.
  built(set);
  for (int s = 1; s <= set.sections; ++s)
    set.enabled[s] = mask[s] & (also != nullptr ? also[s] : ~uint32_t(0));
}

// The result says whether the rule can be checked, not whether its bit changed: clearing a
// mandatory rule leaves it enabled and still returns 1.
int set_enabled(a_rule_set &set, int section, int rule, int on) {
  built(set);
  if (!in_masks(set, section, rule))
    return 0;
  uint32_t bit = uint32_t(1) << rule;
  if (!(set.checkable[section] & bit))
    return 0;
  if (on)
    set.enabled[section] |= bit;
  else if (!(set.mandatory[section] & bit))
    set.enabled[section] &= ~bit;
  return 1;
}

bool enabled(a_rule_set &set, int section, int rule) {
  return in_masks(set, section, rule) && (set.enabled[section] & (uint32_t(1) << rule));
}

const char *rule_text(const a_rule_set &set, int section, int rule) {
  for (int i = 0; i < set.table_size; ++i)
    if (set.table[i].section == section && set.table[i].rule == rule)
      return set.table[i].text;
  return nullptr;
}

// An unknown position (null, sequence number 0, or no source file yet) counts as not excluded, so
// the report still goes out.
bool position_excluded(const a_source_position *pos) {
  if (pos == nullptr || pos->seq == 0 || source_file_list == nullptr)
    return false;
  unsigned long line = 0;
  a_source_file_ptr f = seq_to_source_file_and_line(pos->seq, &line, nullptr, 1);
  return f != nullptr && (f->flags2 & SFF2_MISRA_IGNORED) != 0;
}

// Composes a text such as "rule 10.1: ..." and hands it to the diagnostic machinery for a single
// message. Disabled rules and excluded files leave before any diagnostic state is touched.
void report(a_rule_set &set, an_error_code message, int section, int rule,
            const a_source_position *pos, const char *str) {
  if (!enabled(set, section, rule) || position_excluded(pos))
    return;
  const char *text = rule_text(set, section, rule);
  static std::string composed;
  char number[32];
  std::snprintf(number, sizeof number, "rule %d.%d", section, rule);
  composed = number;
  if (text != nullptr) {
    composed += ": ";
    composed += text;
  }
  // Must come before the string fill-in is set, or it would wipe it out. The "%sq" added below
  // refers to that fill-in, so the two are added together or not at all.
  clear_diag_fill_ins();
  if (str != nullptr) {
    composed += " (%sq)";
    set_diag_str_fill_in(1, str);
  }
  set_diag_rule_text(composed.c_str());
  diag_message(message, pos, es_misra_rule, dk_single);
  // Withdraws the pointer into the static string, so that later diagnostics do not carry this
  // rule's text.
  set_diag_rule_text(nullptr);
}

const a_source_position *curr_pos() {
  return &current_diag_position;
}

} // namespace

// With 2012 checking off, 21.1 is a valid number and 21.2 is not. A true result does not mean that
// the rule can be enabled; the setters decide that from the checkable mask.
int misra_rule_number_exists(int section, int rule) {
  const int *counts = misra2012_checking ? rules_per_section_2012 : rules_per_section_2004;
  int sections = misra2012_checking ? 22 : 21;
  return section >= 1 && section <= sections && rule >= 1 && rule <= counts[section - 1];
}

void enable_all_misra2004_rules() {
  enable_from(rules_2004, rules_2004.checkable, nullptr);
}
void enable_required_misra2004_rules() {
  enable_from(rules_2004, rules_2004.checkable, rules_2004.required);
}
int set_misra2004_rule_enabled(int section, int rule, int on) {
  // 2004 has no mandatory rules, so clearing always succeeds.
  return set_enabled(rules_2004, section, rule, on);
}
void enable_all_misra2012_rules() {
  enable_from(rules_2012, rules_2012.checkable, nullptr);
}
void enable_required_misra2012_rules() {
  enable_from(rules_2012, rules_2012.checkable, rules_2012.required);
}
void enable_mandatory_misra2012_rules() {
  enable_from(rules_2012, rules_2012.checkable, rules_2012.mandatory);
}
int set_misra2012_rule_enabled(int section, int rule, int on) {
  return set_enabled(rules_2012, section, rule, on);
}
bool misra2004_rule_enabled(int section, int rule) {
  return enabled(rules_2004, section, rule);
}
bool misra2012_rule_enabled(int section, int rule) {
  return enabled(rules_2012, section, rule);
}
// Clears only the enabled words. The fixed masks and their built marks survive, so the tables are
// not read again.
void reset_misra_rules() {
  std::memset(rules_2004.enabled, 0, sizeof rules_2004.enabled);
  std::memset(rules_2012.enabled, 0, sizeof rules_2012.enabled);
}

// The other 2004 report functions end here, so the test of the checking switch stands in one
// place.
void report_misra2004_rule_at_pos_with_str(int section, int rule, const a_source_position *pos,
                                           const char *str) {
  if (misra2004_checking)
    report(rules_2004, 3028, section, rule, pos, str);
}
void report_misra2004_rule_at_pos(int section, int rule, const a_source_position *pos) {
  report_misra2004_rule_at_pos_with_str(section, rule, pos, nullptr);
}
void report_misra2004_rule(int section, int rule) {
  report_misra2004_rule_at_pos_with_str(section, rule, curr_pos(), nullptr);
}
void report_misra2012_rule_at_pos(int section, int rule, const a_source_position *pos) {
  if (misra2012_checking)
    report(rules_2012, 3086, section, rule, pos, nullptr);
}
void report_misra2012_rule(int section, int rule) {
  report_misra2012_rule_at_pos(section, rule, curr_pos());
}

// Tries the cheap name comparisons before asking the file system. The single ignore list serves
// both standards, and with both switched off no file is excluded.
bool misra_file_excluded(const char *full_name, bool angle_brackets) {
  if (!misra2004_checking && !misra2012_checking)
    return false;
  if (angle_brackets)
    return true;
  if (full_name == nullptr)
    return false;
  const char *base = strip_directory(full_name);
  struct stat file_stat;
  // When the file cannot be examined, only the name comparisons can match it.
  bool have_stat = stat(full_name, &file_stat) == 0;
  for (a_text_list_entry *e = misra2004_ignore_file_list.head; e != nullptr; e = e->next) {
    if (std::strcmp(e->text, full_name) == 0 || std::strcmp(e->text, base) == 0)
      return true;
    // The same file under another spelling of its path.
    struct stat listed;
    // Equal device and inode numbers mean the same file, so a list entry "inc/../a.h" matches a
    // file entered as "a.h". A listed name that does not exist is simply passed over.
    if (have_stat && stat(e->text, &listed) == 0 && listed.st_dev == file_stat.st_dev &&
        listed.st_ino == file_stat.st_ino)
      return true;
  }
  return false;
}
