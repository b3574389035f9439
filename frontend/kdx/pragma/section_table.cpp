// Section names: the general section table (ids are indexes), the QK500 name list (ids
// from 100), the section data file, and the register-group ranges of the register_group
// pragma.
#include "section_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "platform/AtomicOutputFile.h"
#include "target.h"

// Hands out integer ids for section names and turns ids back into names. Two numberings live side
// by side: the general table, set up for every family, and a second list that init_section_table
// resets for tf_qk500 and that section_name_for_id then reads instead. init_section_table has to
// run first, since it enters the reserved entry and the defaults that current_section_for_kind
// returns. The data file text combines the general table with the stack size globals.
// Register-group ranges are a separate linked list, built by sorted insertion, reversed at the end
// and freed together with the tables.
a_register_group_range *register_group_ranges;

namespace {

std::vector<a_section_entry> section_table;
int default_section_ids[4];

struct a_qk_section_name {
  std::string name;
  int id;
};
// Ids are given in order from 100: the name of an id is at index id - 100.
std::vector<a_qk_section_name> qk_section_names;
std::unordered_map<std::string, int> qk_section_ids;
int next_qk_section_id = 100;

// The first named entry of each name and byte order, so that many sections are entered in
// linear time.
std::unordered_map<std::string, int> named_section_ids;

// The byte order is part of the key but the kind is not: "P" is "1:P" in little-endian and "0:P"
// in big-endian order, two separate entries.
std::string named_section_key(const std::string &text, int byte_order) {
  return std::to_string(byte_order) + ":" + text;
}

// Entered names, kept for the run: the table is set up again for every unit.
std::deque<std::string> entered_names;

// A deque does not move its elements on push_back, so the pointer stays good while more names come
// in; a growing vector would relocate short texts held inside the string objects.
const char *copy_text(const std::string &text) {
  entered_names.push_back(text);
  return entered_names.back().c_str();
}

int append_entry(int kind, int byte_order, const char *name) {
  a_section_entry e;
  e.kind = kind;
  e.id = static_cast<int>(section_table.size());
  e.byte_order = static_cast<a_byte>(byte_order);
  e.name = name;
  section_table.push_back(e);
  if (name != nullptr)
    named_section_ids.emplace(named_section_key(name, byte_order), e.id);
  return e.id;
}

} // namespace

void init_section_table() {
  stacksize_si = stacksize_su = gkp_stacksize = 0;
  gkp_stacksize_kind = 0;
  section_table.clear();
  named_section_ids.clear();
  // Takes id 0, which current_section_for_kind also returns for a kind outside 0 to 3. SI and SU
  // then get 1 and 2, so the named defaults start at 3, or at 1 for tf_zm16 and tf_gkp.
  append_entry(sek_reserved, 0, nullptr);
  if (target_family != tf_zm16 && target_family != tf_gkp) {
    append_entry(sek_si, 0, nullptr);
    append_entry(sek_su, 0, nullptr);
  }
  const char *defaults[4] = {section_names.program, section_names.constant, section_names.data,
                             section_names.bss};
  int byte_order = targ_little_endian ? 1 : 0;
  // Two kinds with the same default name share one id, because the lookup ignores the kind. A null
  // default becomes "" since a std::string cannot be built from null.
  for (int kind = 0; kind < 4; ++kind)
    default_section_ids[kind] =
        enter_section_name(kind, defaults[kind] != nullptr ? defaults[kind] : "", "", byte_order,
                           nullptr);
  if (target_family == tf_qk500) {
    // The list, the map and the counter must be reset together, or id - 100 would no longer index
    // the right name. The empty name then takes 100 and the first real one 101.
    qk_section_names.clear();
    qk_section_ids.clear();
    next_qk_section_id = 100;
    enter_qk_section_name("");
  }
}

int enter_section_name(int kind, const char *prefix, const char *name, int byte_order,
                       int *kind_conflict) {
  if (kind_conflict != nullptr)
    *kind_conflict = 0;
  if (kind < 0 || kind > 3)
    return append_entry(kind, byte_order, nullptr);
  std::string text = std::string(prefix) + name;
  // Tested before the lookup, so the warning comes again each time the name is entered, not just
  // the first time.
  if (target_family != tf_zm16 && target_family != tf_gkp && (text == "SI" || text == "SU"))
    warning_at_curr_pos(3036);
  auto found = named_section_ids.find(named_section_key(text, byte_order));
  if (found != named_section_ids.end()) {
    if (kind_conflict != nullptr && section_table[found->second].kind != kind)
      *kind_conflict = 1;
    // A conflict is only reported: the caller still gets the existing id, and the entry keeps the
    // kind it was first given.
    return found->second;
  }
  return append_entry(kind, byte_order, copy_text(text));
}

// For tf_qk500 *byte_order is left untouched. Elsewhere a null result does not prove the id
// unknown, since the reserved, SI and SU entries have null names too.
const char *section_name_for_id(int id, int *byte_order) {
  if (target_family == tf_qk500) {
    if (id < 100 || id - 100 >= static_cast<int>(qk_section_names.size()))
      return "";
    return qk_section_names[id - 100].name.c_str();
  }
  if (id < 0 || id >= static_cast<int>(section_table.size()))
    return nullptr;
  if (byte_order != nullptr)
    *byte_order = section_table[id].byte_order;
  return section_table[id].name;
}

int current_section_for_kind(int kind) {
  return kind >= 0 && kind < 4 ? default_section_ids[kind] : 0;
}

int enter_qk_section_name(const char *name) {
  // emplace leaves an existing name alone, and the counter moves only after a new one, which keeps
  // the ids free of gaps.
  auto entered = qk_section_ids.emplace(name, next_qk_section_id);
  if (!entered.second)
    return entered.first->second;
  qk_section_names.push_back({name, next_qk_section_id});
  return next_qk_section_id++;
}

int qk500_section_id_for_name(const char *name) {
  return name == nullptr || *name == '\0' ? 0 : enter_qk_section_name(name);
}

int section_table_count() {
  return static_cast<int>(section_table.size());
}

// The pointer goes into the vector, so it holds only until the next entry is appended.
const a_section_entry *section_table_entry(int id) {
  return id >= 0 && id < section_table_count() ? &section_table[id] : nullptr;
}

unsigned long stacksize_si, stacksize_su;
int gkp_stacksize_kind;
unsigned long gkp_stacksize;

unsigned long get_stacksize_si_value() {
  return stacksize_si;
}

unsigned long get_stacksize_su_value() {
  return stacksize_su;
}

int get_stacksize_pragma_kind() {
  return gkp_stacksize_kind;
}

unsigned long get_gkp_stacksize_value() {
  return gkp_stacksize;
}

std::string section_data_file_text() {
  static const char kind_letters[] = "PCDB";
  std::string text;
  char line[64];
  // The reserved entry 0 is not counted, and the default case below gives it no line.
  std::snprintf(line, sizeof line, "total=%u\n",
                section_table.empty() ? 0u : static_cast<unsigned>(section_table.size() - 1));
  text += line;
  for (const a_section_entry &e : section_table) {
    switch (e.kind) {
    case sek_si:
    case sek_su:
      std::snprintf(line, sizeof line, "%u=%s,%lu\n", static_cast<unsigned>(e.id),
                    e.kind == sek_si ? "SI" : "SU",
                    e.kind == sek_si ? get_stacksize_si_value() : get_stacksize_su_value());
      text += line;
      break;
    case sek_program:
    case sek_const:
    case sek_data:
    case sek_bss: {
      std::string name = e.name != nullptr ? e.name : "";
      if (target_family == tf_zm16) {
        // As a signed char, a byte from 0x80 up is negative, so such bytes, control characters and
        // an empty name all show as '*'. Id 1, kind sek_program, name "P" gives "1=PL,P"; the L is
        // fixed in this branch.
        signed char first = name.empty() ? 0 : static_cast<signed char>(name[0]);
        char shown = first < 0x20 ? '*' : static_cast<char>(first);
        std::string rest = name.empty() ? "" : name.substr(1, 8192);
        std::snprintf(line, sizeof line, "%u=%cL,%c", static_cast<unsigned>(e.id),
                      kind_letters[e.kind], shown);
        text += line + rest + "\n";
      } else {
        std::snprintf(line, sizeof line, "%u=%c%c,", static_cast<unsigned>(e.id),
                      kind_letters[e.kind], e.byte_order == 1 ? 'L' : 'B');
        // The name is appended outside the 64-byte buffer, which could not hold a long one. The
        // cut at 8193 characters equals the 1 + 8192 of the branch above.
        text += line + name.substr(0, 8193) + "\n";
      }
      break;
    }
    default:
      break;
    }
  }
  return text;
}

void write_section_data_file() {
  if (section_data_file == nullptr)
    return;
  if (!is_valid_output_file_name(section_data_file))
    catastrophic_error_at_pos_with_str(920, &null_source_position, section_data_file);
  platform::AtomicOutputFile out;
  if (!out.open(section_data_file))
    catastrophic_error_at_pos_with_str(920, &null_source_position, section_data_file);
  if (!out.write(section_data_file_text()) || !out.commit())
    catastrophic_error_at_pos_with_str(189, &null_source_position, "section data");
  remove_side_output_on_failure(section_data_file);
}

int add_register_group_range(unsigned long first, unsigned long last, const char *identifier) {
  // Kept in descending order while the unit is parsed.
  a_register_group_range **cell = &register_group_ranges;
  // Skips the ranges wholly above the new one. With 20-23 and 8-11 recorded, 12-15 passes the
  // first and stops at the second.
  while (*cell != nullptr && (*cell)->first > last)
    cell = &(*cell)->next;
  // One test is enough: the ranges are disjoint and descending, so those further on lie lower
  // still. In that example 12-15 fits because 11 < 12, while 10-13 is refused because 11 >= 10.
  if (*cell != nullptr && (*cell)->last >= first)
    return 0;
  a_register_group_range *range = new a_register_group_range{*cell, first, last, identifier};
  *cell = range;
  return 1;
}

void release_section_table() {
  // Swapping with an empty temporary gives up the storage, which clear() need not do. Table
  // entries point into entered_names, so both have to go together.
  std::vector<a_section_entry>().swap(section_table);
  std::vector<a_qk_section_name>().swap(qk_section_names);
  std::unordered_map<std::string, int>().swap(qk_section_ids);
  std::unordered_map<std::string, int>().swap(named_section_ids);
  std::deque<std::string>().swap(entered_names);
  while (register_group_ranges != nullptr) {
    a_register_group_range *r = register_group_ranges;
    register_group_ranges = r->next;
    delete r;
  }
}

// add_register_group_range relies on descending order, so no range may be added after this, and a
// second call would turn the list back.
void finish_register_group_ranges() {
  a_register_group_range *reversed = nullptr;
  while (register_group_ranges != nullptr) {
    a_register_group_range *r = register_group_ranges;
    register_group_ranges = r->next;
    r->next = reversed;
    reversed = r;
  }
  register_group_ranges = reversed;
}

// Bit 3 of mask 1 gives 3 * 2 + 64 = 70. The highest address is 62 + 64 = 126, which fits a byte.
int interrupt_vector_addresses(const a_pragma_options *options, a_byte addresses[64]) {
  int count = 0;
  for (int mask = 0; mask < 2; ++mask)
    for (int k = 0; k < 32; ++k)
      if (options->vector_set[mask] & (1UL << k))
        addresses[count++] = static_cast<a_byte>(k * 2 + 64 * mask);
  return count;
}
