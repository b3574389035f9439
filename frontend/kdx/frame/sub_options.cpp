// Parsers of the option arguments that have a grammar of their own.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_line.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "stubs.h"

namespace {

// Being noreturn, this lets callers treat a refused argument as the end of the path: the negative
// loop count and the slot of -1 further down never reach a store.
[[noreturn]] void refuse(const char *arg) {
  catastrophic_error_no_pos_with_str(571, arg);
}

// Empty items are kept: "a,,b" gives three items and an empty argument gives one empty item, so
// callers see a stray comma as an unknown word and refuse it.
std::vector<std::string> split_commas(const char *arg) {
  std::vector<std::string> items;
  std::string text = arg;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    items.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return items;
}

} // namespace

// Takes either up to three numbers or a comma-separated list of words. Words are applied from left
// to right on top of the current record, so a later word overrides an earlier one on the same
// setting. Each word also sets its bit in given, which marks the setting as chosen explicitly even
// when the stored value does not change.
void parse_optimization_option(const char *arg) {
  an_optimization_record &r = optimization_record;
  if (arg[0] >= '0' && arg[0] <= '9') {
    // Starting from the current numbers keeps those the argument leaves out: "5" replaces only the
    // first, "5,7" the first two.
    int n[3] = {r.numbers[0], r.numbers[1], r.numbers[2]};
    std::sscanf(arg, "%i,%i,%i", &n[0], &n[1], &n[2]);
    for (int i = 0; i < 3; ++i)
      r.numbers[i] = n[i];
    return;
  }
  for (const std::string &word : split_commas(arg)) {
    const char *w = word.c_str();
    if (word == "size") {
      r.byte_a &= ~0x08;
      r.given |= 2;
    } else if (word == "speed") {
      r.byte_a |= 0x08;
      r.given |= 2;
    } else if (word == "scope" || word == "noscope") {
      r.byte_c = static_cast<unsigned char>(word == "scope" ? (r.byte_c | 2) : (r.byte_c & ~2));
      r.given |= 32;
    } else if (word.compare(0, 5, "loop=") == 0) {
      std::string n = word.substr(5);
      // Stays -1 unless the text is a count from 1 to 32 without a leading zero, so "0", "08" and
      // "33" are all refused.
      int count = -1;
      if (n.size() == 1 && n[0] >= '1' && n[0] <= '9')
        count = n[0] - '0';
      if (n.size() == 2 && n[0] >= '1' && n[0] <= '9' && n[1] >= '0' && n[1] <= '9') {
        int value = (n[0] - '0') * 10 + (n[1] - '0');
        if (value <= 32)
          count = value;
      }
      if (count < 0)
        refuse(w);
      // byte_b holds two settings: the loop count in the low six bits, where 32 still fits, and
      // the case mode in the top two. Each word masks out only its own part, so
      // "case=table,loop=4" gives 0x80 and then 0x84.
      r.byte_b = static_cast<unsigned char>((r.byte_b & 0xC0) | count);
      r.given |= 4;
    } else if (word == "schedule" || word == "noschedule") {
      r.byte_c = static_cast<unsigned char>(word == "schedule" ? (r.byte_c | 4) : (r.byte_c & ~4));
      r.given |= 64;
    } else if (word == "const_div" || word == "noconst_div") {
      r.byte_c = static_cast<unsigned char>(word == "const_div" ? (r.byte_c | 1) : (r.byte_c & ~1));
      r.given |= 16;
    } else if (word == "case=auto" || word == "case=ifthen" || word == "case=table") {
      int mode = word == "case=auto" ? 0 : word == "case=ifthen" ? 1 : 2;
      r.byte_b = static_cast<unsigned char>((r.byte_b & 0x3F) | (mode << 6));
      // The exact length is tested first so that word[9] exists and nothing may follow the digit.
      // The level goes into the low three bits of byte_a, leaving the 0x08 bit of "speed" and
      // "size" alone.
      r.given |= 8;
    } else if (word.size() == 10 && word.compare(0, 9, "optimize=") == 0 && word[9] >= '0' &&
               word[9] <= '2') {
      r.byte_a = static_cast<unsigned char>((r.byte_a & ~7) | (word[9] - '0'));
      r.given |= 1;
    } else {
      refuse(w);
    }
  }
}

// A single letter followed by "=" names a section; anything else must match a row of the model
// table exactly. The words of that table have a letter in second place, so the two forms cannot be
// confused.
void parse_section_option(const char *arg) {
  if (arg[0] != '\0' && arg[1] == '=') {
    const char *name = arg + 2;
    int slot = -1;
    switch (arg[0]) {
    case 'P':
      section_names.program = name, slot = 0;
      break;
    case 'C':
      section_names.constant = name, slot = 1;
      break;
    case 'D':
      section_names.data = name, slot = 2;
      break;
    case 'B':
      section_names.bss = name, slot = 3;
      break;
    case 'L':
      section_names.literal = name, slot = 4;
      break;
    default:
      refuse(arg);
    }
    section_name_given[slot] = 1;
    return;
  }
  static const struct {
    const char *word;
    int value;
    bool data;
  } models[] = {{"data=r0_disp16", 1, true},    {"data=r0_disp23", 2, true},
                {"data=ep_disp16", 9, true},    {"data=ep_disp23", 10, true},
                {"data=gp_disp16", 12, true},   {"data=gp_disp23", 13, true},
                {"const=zconst", 19, false},    {"const=zconst23", 20, false},
                {"const=pcconst16", 15, false}, {"const=pcconst23", 16, false}};
  for (const auto &m : models) {
    if (std::strcmp(arg, m.word) == 0) {
      (m.data ? data_model_kind : const_model_kind) = m.value;
      return;
    }
  }
  refuse(arg);
}

// Option 196 selects the loop words; any other id selects the function words. The stored value is
// the word's place in its table counted from 1, so the order of the tables matters: "8" gives 4
// for loops and "4all" gives 4 for functions.
void parse_alignment_option(int id, const char *arg) {
  static const char *const loop_words[] = {"4", "4loop", "4inmostloop",
                                           "8", "8loop", "8inmostloop"};
  static const char *const function_words[] = {"4function", "4loop", "4innermostloop", "4all"};
  if (id == 196) {
    for (int i = 0; i < 6; ++i)
      if (std::strcmp(arg, loop_words[i]) == 0) {
        loop_alignment = i + 1;
        return;
      }
  } else {
    for (int i = 0; i < 4; ++i)
      if (std::strcmp(arg, function_words[i]) == 0) {
        function_alignment = i + 1;
        return;
      }
  }
  refuse(arg);
}

namespace {

// S.R with one or two digits on each side, neither part starting with "0".
bool read_rule_number(const char *text, int *section, int *rule, const char **rest) {
  const char *p = text;
  auto read_part = [&p](int *value) {
    if (*p < '1' || *p > '9')
      return false;
    int v = *p++ - '0';
    if (*p >= '0' && *p <= '9')
      v = v * 10 + (*p++ - '0');
    *value = v;
    return true;
  };
  // The short circuit matters: p may step past the terminator when the dot is missing, but it is
  // then not read again.
  if (!read_part(section) || *p++ != '.' || !read_part(rule))
    return false;
  *rest = p;
  return true;
}

int set_rule_enabled(int section, int rule, int on) {
  return misra2012_checking ? set_misra2012_rule_enabled(section, rule, on)
                            : set_misra2004_rule_enabled(section, rule, on);
}

// Switches each listed rule on or off over whatever set the caller enabled before, so that set has
// to be enabled first.
void apply_rule_list(const char *arg, int on) {
  for (const std::string &item : split_commas(arg)) {
    int section = 0, rule = 0;
    const char *rest = nullptr;
    if (!read_rule_number(item.c_str(), &section, &rule, &rest) || *rest != '\0' ||
        !misra_rule_number_exists(section, rule))
      refuse(item.c_str());
    if (!set_rule_enabled(section, rule, on))
      catastrophic_error_with_str(3031, item.c_str());
    record_misra_rule_number(item.c_str());
  }
}

void apply_rule_file(const char *name) {
  FILE *f = std::fopen(name, "r");
  if (f == nullptr)
    catastrophic_error_no_pos_with_str(3029, name);
  char *line;
  while ((line = read_line_from_file(f)) != nullptr) {
    while (*line == ' ' || *line == '\t')
      ++line;
    // Blank lines and lines starting with "#" are skipped; a "#" may also follow a rule number.
    if (*line == '\0' || *line == '#')
      continue;
    int section = 0, rule = 0;
    const char *rest = nullptr;
    bool ok = read_rule_number(line, &section, &rule, &rest);
    if (ok) {
      while (*rest == ' ' || *rest == '\t')
        ++rest;
      ok = (*rest == '\0' || *rest == '#') && misra_rule_number_exists(section, rule);
    }
    if (!ok)
      catastrophic_error_with_str(3030, line);
    if (!set_rule_enabled(section, rule, 1)) {
      // Two digits at most on each side make "99.99" the longest text, which fits easily.
      char text[16];
      std::snprintf(text, sizeof text, "%d.%d", section, rule);
      catastrophic_error_with_str(3031, text);
    }
    record_misra_rule_number(line);
  }
  std::fclose(f);
}

} // namespace

// The ids from 238 on are the 2012 counterparts of those from 199 on, and the switch maps both
// onto one set of cases: 242 becomes 203. The checking flag is set first because set_rule_enabled
// uses it to choose the rule table.
void parse_misra_option(int id, const char *arg) {
  bool is2012 = id >= 238;
  if (is2012)
    misra2012_checking = 1;
  else
    misra2004_checking = 1;
  misra_option_id = id;
  switch (is2012 ? id - 238 + 199 : id) {
  case 199:
    is2012 ? enable_all_misra2012_rules() : enable_all_misra2004_rules();
    break;
  case 200:
    if (is2012)
      enable_mandatory_misra2012_rules();
    apply_rule_list(arg, 1);
    break;
  case 201:
    // Everything is enabled first and the listed rules are then taken out; in the other order the
    // list would be undone.
    is2012 ? enable_all_misra2012_rules() : enable_all_misra2004_rules();
    apply_rule_list(arg, 0);
    break;
  case 202:
    is2012 ? enable_required_misra2012_rules() : enable_required_misra2004_rules();
    break;
  case 203:
  case 204:
    is2012 ? enable_required_misra2012_rules() : enable_required_misra2004_rules();
    // The test uses the unmapped id, so both numberings are named: 203 and 242 add the listed
    // rules to the required ones, 204 and 243 remove them.
    apply_rule_list(arg, id == 203 || id == 242);
    break;
  case 205:
    if (is2012)
      enable_mandatory_misra2012_rules();
    apply_rule_file(arg);
    break;
  }
  record_misra_selection_option(id);
}

void parse_stack_protector_option(int id, const char *arg) {
  stack_protector = 1;
  stack_protector_selected_only = id == 245;
  if (std::strcmp(arg, "unspecified") == 0) {
    stack_protector_guard = 0xDEADCCCCu;
    return;
  }
  if (*arg == '\0')
    refuse(arg);
  unsigned long long value = 0;
  for (const char *p = arg; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9')
      refuse(arg);
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // Checking after every digit keeps the 64-bit value from wrapping on long input; 4294967296 is
    // refused at its last digit.
    if (value > 0xFFFFFFFFull)
      refuse(arg);
  }
  if (target_family == tf_zm16 && value >= 65536)
    refuse(arg);
  stack_protector_guard = static_cast<uint32_t>(value);
}

// Combines the bits of all listed words. The set is cleared first, so a repeated option replaces
// the earlier selection, and an empty argument selects nothing.
void parse_navigation_kind_option(const char *arg) {
  static const struct {
    const char *word;
    int bits;
  } kinds[] = {{"macro", 0x1},           {"c_func", 0x2},
               {"cpp_func_decl", 0x20},  {"cpp_func_def", 0x40},
               {"var", 0x400},           {"class", 0x800},
               {"func_private", 0x804},  {"func_protected", 0x808},
               {"func_public", 0x810},   {"var_private", 0x880},
               {"var_protected", 0x900}, {"var_public", 0xA00}};
  navigation_kinds = 0;
  if (*arg == '\0')
    return;
  for (const std::string &word : split_commas(arg)) {
    bool found = false;
    for (const auto &k : kinds)
      if (word == k.word) {
        // Rows may share bits, which the OR merges: "func_private,var_public" gives 0x804 | 0xA00
        // = 0xA04. The member rows contain the 0x800 bit of "class" as well.
        navigation_kinds |= k.bits;
        found = true;
      }
    if (!found)
      refuse(arg);
  }
}
