#include "IopTables.h"

#include "Messages.h"
#include "StatementRecord.h"
#include "SymbolTable.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

IopTables g_tables;

void put_be32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(v >> shift));
}

[[noreturn]] void internal(const char *place) {
  put_message_arg(50808, current_source_line(), place);
  abort_assembly(-1);
}

std::vector<GapRecord> &gaps_of(uint32_t section) {
  if (section >= g_tables.gaps.size())
    g_tables.gaps.resize(section + 1);
  return g_tables.gaps[section];
}

// The statement's symbol: its label, or the section symbol of a section start or change.
const SymbolEntry *statement_symbol(const StatementRecord &r) {
  if (r.code() == Tok::NewSect || r.code() == Tok::ChSect)
    return r.symbol;
  return r.label;
}

} // namespace

IopTables &iop_tables() {
  return g_tables;
}

void reset_iop_tables() {
  g_tables = IopTables();
}

void add_label_difference_symbol(const char *sectionName, uint32_t value, const SymbolEntry *s) {
  if (!s || !s->name)
    return;
  for (const LabelDifferenceEntry &e : g_tables.differences)
    if (e.symbol == s->name)
      return;
  g_tables.differences.push_back(
      {sectionName ? sectionName : "", value, s->name,
       static_cast<uint8_t>(is_local_binding(s) ? 128 : 32)});
}

void add_gap_record(uint32_t section, uint32_t position, const StatementRecord &r) {
  if (r.code() == Tok::Align) {
    uint32_t a = r.word1;
    if (a == 0)
      internal("add_gap_record");
    uint32_t fill = position % a ? a - position % a : 0;
    gaps_of(section).push_back({position + fill, 2, "", position, fill, a, 0});
  } else if (r.code() == Tok::Offset) {
    uint32_t target = r.word0;
    if (target < position)
      internal("add_gap_record");
    gaps_of(section).push_back({target, 3, "", position, target - position, target, 0});
  }
}

void add_gap_label(uint32_t section, uint32_t position, const StatementRecord &r) {
  const SymbolEntry *s = statement_symbol(r);
  if (!s)
    return;
  std::string name = s->name && !is_undefined_dot_name(s) ? s->name : "";
  gaps_of(section).push_back({position, 1, name, 0, 0, 0, 0});
}

void note_gap_statement(uint32_t section, uint32_t position, const StatementRecord &r) {
  add_gap_label(section, position, r);
  add_gap_record(section, position, r);
}

std::vector<uint8_t> write_label_differences(
    const std::function<uint32_t(const std::string &)> &offset) {
  std::vector<uint8_t> out;
  for (const LabelDifferenceEntry &e : g_tables.differences) {
    uint32_t section = offset(e.section), symbol = offset(e.symbol);
    if (!section || !symbol)
      internal("write_label_differences");
    put_be32(out, section);
    put_be32(out, e.value);
    put_be32(out, symbol);
    out.push_back(e.flags);
  }
  return out;
}

std::vector<uint8_t> write_gap_table(const std::function<uint32_t(const std::string &)> &offset,
                                     const std::function<std::string(uint32_t)> &sectionName) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < g_tables.gaps.size(); ++i) {
    const std::vector<GapRecord> &records = g_tables.gaps[i];
    if (records.empty())
      continue;
    uint32_t id = offset(sectionName(i));
    for (const GapRecord &r : records) {
      put_be32(out, id);
      put_be32(out, r.value);
      out.push_back(static_cast<uint8_t>(r.kind));
      out.insert(out.end(), 3, 0);
      switch (r.kind) {
      case 2:
      case 3:
        put_be32(out, r.w1);
        put_be32(out, r.w2);
        put_be32(out, r.w3);
        put_be32(out, 0);
        break;
      case 4:
        put_be32(out, r.w1);
        put_be32(out, r.w2);
        put_be32(out, r.w3);
        put_be32(out, r.w4);
        break;
      case 1:
        put_be32(out, r.name.empty() ? 0 : offset(r.name));
        out.insert(out.end(), 12, 0);
        break;
      default:
        internal("write_gap_table");
      }
    }
  }
  return out;
}

} // namespace LibAsm
