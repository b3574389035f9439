/*
 * Flattens the final statement list into one entry per covered statement and one slot per section,
 * then answers offset queries from them. remember_last_line has to run before
 * build_position_table, which keeps that line while clearing the rest of the table. Each slot maps
 * position numbers to byte offsets, while the entries keep list order for the label and jump-table
 * searches. Those searches keep cursors in file-level variables, so the order of calls affects
 * their answers; building leaves the cursors alone and release_position_table resets them.
 */
#include "PositionTable.h"

#include <cstdio>
#include <vector>

#include "EncodingView.h"
#include "Messages.h"
#include "PassControl.h"
#include "Sections.h"
#include "SharedServices.h"
#include "StatementRecord.h"
#include "SymbolTable.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

struct PositionEntry {
  const SymbolEntry *symbol = nullptr;
  uint32_t code = 0;
  uint32_t value = 0;
  uint32_t size = 0;
  // The count of positions in the section so far; a statement that takes a position itself is
  // included in its own number.
  uint32_t position = 0;
};

struct SectionSlot {
  uint32_t counter = 0;
  bool listed = false;
  uint32_t offset = 0; // running offset
  std::string name;
  // Holds counter + 1 offsets, the leading 0 being the section start. Counted statements of 4, 2
  // and 4 bytes give {0, 4, 6, 10}.
  std::vector<uint32_t> positions{0}; // [n]: the offset of position n
};

struct PositionTable {
  std::vector<PositionEntry> entries;
  std::vector<SectionSlot> slots;
  int lastLine = 0;
};
PositionTable g_table;

[[noreturn]] void internal(const char *place) {
  put_message_arg(50808, current_source_line(), place);
  abort_assembly(-1);
}

uint32_t statement_size(const StatementRecord &s, uint32_t position) {
  uint32_t c = s.code();
  switch (c) {
  case 0:
  case 827:
  case Tok::Set:
  case 860:
    return 0;
  case Tok::Offset:
    // `position` is the section's byte offset before this statement: moving to 16 from 10 takes 6
    // bytes, and a backward move gives 0 instead of wrapping.
    return s.word0 >= position ? s.word0 - position : 0;
  case Tok::Align:
  case Tok::Ds:
  case 826:
  case 840:
  case Tok::Binclude:
    return s.word0;
  default:
    break;
  }
  if ((c >= 59 && c <= 672) || (c >= 675 && c <= 757) || c == 875 || (c >= 847 && c <= 855) ||
      c == 859 || (c >= 867 && c <= 874) || (c >= 892 && c <= 899))
    return encoding_size(s);
  return 0;
}

// The covering rule: on at a statement of line 1, off from the last line on.
struct Covering {
  bool on = false;
  // The answer depends on the statements seen before, so each walk needs its own object and asks
  // once per statement in list order. A last line of 0 sets no end.
  bool covers(const StatementRecord &s) {
    if (!on && s.line == 1)
      on = true;
    if (on && g_table.lastLine != 0 && s.line >= g_table.lastLine)
      on = false;
    return on;
  }
};

SectionSlot &slot_of(const SectionRecord *section) {
  uint32_t n = section ? section->used : 0;
  // Resizing can move the slots, so a reference from an earlier call may dangle; the build loop
  // fetches its slot again for each statement and after a section change.
  if (n >= g_table.slots.size())
    g_table.slots.resize(n + 1);
  SectionSlot &slot = g_table.slots[n];
  if (!slot.listed && section) {
    slot.listed = true;
    slot.name = section->owner && section->owner->name ? section->owner->name : "";
  }
  return slot;
}

} // namespace

void remember_last_line() {
  g_table.lastLine = current_source_line();
}

void release_position_table() {
  g_table = PositionTable();
  release_position_queries();
}

void build_position_table(uint32_t sections) {
  int lastLine = g_table.lastLine;
  g_table = PositionTable();
  g_table.lastLine = lastLine;
  // One more than the section count, because slot 0 stands for "no section" and sections are
  // numbered from 1 by `used`.
  g_table.slots.resize(sections + 1);
  lineBlockState(Tok::LineEnd); // the inline-assembly switch starts off
  Covering first;
  size_t count = 0;
  for (const StatementRecord *s = intermediate_code().head(); s; s = s->next)
    if (first.covers(*s))
      ++count;
  g_table.entries.reserve(count);

  Covering covering;
  const SectionRecord *current = nullptr;
  bool inBlock = false;
  for (const StatementRecord *s = intermediate_code().head(); s; s = s->next) {
    if (!covering.covers(*s))
      continue;
    if (s->line == 1 && !current) {
      SymbolEntry *text = lookup(".text", 0).symbol();
      current = text ? text->section : nullptr;
      slot_of(current);
    }
    SectionSlot *slot = &slot_of(current);
    PositionEntry e;
    uint32_t code = s->code();
    e.symbol = (code == Tok::NewSect || code == Tok::ChSect) ? s->symbol : s->label;
    e.code = s->token;
    e.value = s->word0;
    // The size has to be taken before the running offset moves, since an Offset statement is
    // measured from the offset reached so far.
    e.size = statement_size(*s, slot->offset);
    e.position = slot->counter;
    uint32_t d = 1;
    // From LineTop to LineEnd, both included, lineBlockState decides through d whether a statement
    // takes a position. Section changes in that range are not followed.
    bool blockRule = code == Tok::LineTop || code == Tok::LineEnd || inBlock;
    if (blockRule) {
      d = static_cast<uint32_t>(lineBlockState(static_cast<int>(code)));
      inBlock = code != Tok::LineEnd;
    }
    if ((code == Tok::NewSect || code == Tok::ChSect) && !blockRule && s->symbol) {
      current = s->symbol->section;
      slot = &slot_of(current);
    }
    // These directives count even with size 0, so positions may share an offset. Other statements
    // without bytes, such as a bare label, take no position.
    bool counted = e.size != 0 || code == Tok::Offset || code == Tok::Align || code == Tok::Ds ||
                   code == Tok::LineTop || code == Tok::LineEnd;
    if (current && current->used && counted) {
      slot->offset += e.size;
      // With any other d the bytes still enter the running offset but no position is added, so the
      // next position's offset includes them.
      if (d == 1) {
        slot->counter += 1;
        e.position = slot->counter;
        slot->positions.push_back(slot->offset);
      }
    }
    g_table.entries.push_back(e);
  }
}

uint32_t section_offset_map(const std::string &section, uint32_t n) {
  if (n == 0 || n > g_table.entries.size() || section.empty())
    return 0;
  for (size_t i = 1; i < g_table.slots.size(); ++i) {
    const SectionSlot &slot = g_table.slots[i];
    if (!slot.listed || slot.name != section)
      continue;
    // This check bounds the index below, as `positions` ends at `counter`. The earlier test
    // against the entry count is looser, because entries cover all sections together.
    if (n > slot.counter) {
      if (assembly_settings().relocationTrace) {
        flush_error_stream();
        std::printf("[Illegal Data]\n\tName:%s\tAssiged:0x%X\tMax-num:0x%X\n", section.c_str(), n,
                    slot.counter);
      }
      internal("section_offset_map");
    }
    return slot.positions[n];
  }
  internal("section_offset_map");
}

uint32_t function_address_map(const std::string &label, uint32_t n) {
  if (n > g_table.entries.size() || label.empty())
    return 0;
  for (const PositionEntry &e : g_table.entries) {
    if (!e.symbol || !e.symbol->name || label != e.symbol->name)
      continue;
    if (!e.symbol->section || !e.symbol->section->owner || !e.symbol->section->owner->name)
      internal("function_address_map");
    std::string section = e.symbol->section->owner->name;
    // With positions {0, 4, 6, 10, 12, 16}, a label at position 3 and n = 2 give 16 - 10 = 6
    // bytes.
    return section_offset_map(section, e.position + n) - section_offset_map(section, e.position);
  }
  internal("function_address_map");
}

} // namespace LibAsm

namespace LibAsm {

namespace {

size_t g_gapStart = 0;
size_t g_jumpStart = 0;
std::string g_jumpEnd;

bool is_section_symbol(const SymbolEntry *s) {
  uint32_t kind = s->kind() & 0xFFF;
  return (kind >= 759 && kind <= 821) || ((s->kind() >> 12) & 0xF) == 1;
}

bool named(const SymbolEntry *s) {
  return s && s->name;
}

} // namespace

uint32_t get_gapsize_of_define(const std::string &label) {
  bool found = false;
  // The search starts at the last hit, so labels have to be asked for in list order; one that lies
  // before the cursor yields 0. Once the label is found, a different label without a leading '.'
  // or a section symbol ends the search with 0.
  for (size_t i = g_gapStart; i < g_table.entries.size(); ++i) {
    const PositionEntry &e = g_table.entries[i];
    if (named(e.symbol) && e.symbol->name[0] != '.') {
      if (label == e.symbol->name) {
        g_gapStart = i;
        found = true;
      } else if (found) {
        return 0;
      }
    }
    if (e.symbol && is_section_symbol(e.symbol)) {
      if (found)
        return 0;
      continue;
    }
    // The entry holds the raw token, whose upper bits carry flags, so the low 16 bits are
    // compared.
    if (found && (e.code & 0xFFFF) == Tok::Align) {
      g_gapStart = i;
      return e.value;
    }
  }
  return 0;
}

uint32_t get_offset_of_jumptable_start(const std::string &section, uint32_t k) {
  if (section.empty())
    return 0;
  bool inside = false;
  uint32_t sum = 0, seen = 0;
  for (size_t i = 0; i < g_table.entries.size(); ++i) {
    const PositionEntry &e = g_table.entries[i];
    bool sectionSymbol = e.symbol && is_section_symbol(e.symbol);
    if (!inside) {
      if (sectionSymbol && named(e.symbol) && section == e.symbol->name)
        inside = true;
      continue;
    }
    if (sectionSymbol && named(e.symbol) && section != e.symbol->name) {
      inside = false;
      continue;
    }
    // The start label and its ".END" label both carry this 14-character prefix, so each table
    // accounts for two matches: k = 0 stops at the first, k = 1 at the third. `seen` grows on
    // prefix matches only.
    if (named(e.symbol) && std::string(e.symbol->name).compare(0, 14, ".SWITCH.LABEL.") == 0 &&
        ++seen == 2 * k + 1) {
      g_jumpStart = i;
      g_jumpEnd = std::string(e.symbol->name) + ".END";
      return sum;
    }
    // The sum goes on when the section is left and entered again later, since neither `sum` nor
    // `seen` is reset.
    sum += e.size;
  }
  internal("pass3 get_offset_of_jumptable_start()");
}

uint32_t get_offset_of_jumptable_size() {
  if (g_jumpEnd.empty())
    return 0;
  uint32_t sum = 0;
  // Adds sizes from the start label's entry up to, not including, the end label's entry. A table
  // without an end label aborts.
  for (size_t i = g_jumpStart;; ++i) {
    if (i >= g_table.entries.size())
      internal("pass3 get_offset_of_jumptable_size()");
    const PositionEntry &e = g_table.entries[i];
    if (named(e.symbol) && g_jumpEnd == e.symbol->name)
      break;
    sum += e.size;
  }
  // An empty end label marks that no table is pending, so a second call without a new start query
  // returns 0.
  g_jumpEnd.clear();
  g_jumpStart = 0;
  return sum;
}

void release_position_queries() {
  g_gapStart = 0;
  g_jumpStart = 0;
  g_jumpEnd.clear();
}

} // namespace LibAsm
