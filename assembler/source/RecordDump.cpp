#include "RecordDump.h"

#include <cstdio>

#include "Tokens.h"

namespace LibAsm {

namespace {

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string value_text(const OperandTerm &t) {
  switch (t.kind) {
  case 1:
    return t.row()->name;
  case 2: {
    const SymbolEntry *s = t.record();
    uint32_t kind = s->kind();
    if (s->valueRecord || is_value_kind(kind) || kind == Tok::Float || kind == Tok::Double ||
        !s->name)
      return "#" + hex(s->kind() == Tok::Int64 || s->kind() == Tok::Double ||
                               s->kind() == Tok::Float
                           ? s->value
                           : s->value & 0xFFFFFFFFu);
    return s->name ? s->name : "?";
  }
  case 3: {
    const ExpressionEntry *e = t.entry();
    std::string text = e->first ? e->first->name : "";
    int64_t constant = static_cast<int64_t>(e->firstConstant) + e->value - e->secondConstant;
    if (e->second)
      text += std::string("-") + e->second->name;
    if (constant != 0 || text.empty())
      text += (text.empty() ? "#" : "+#") + hex(static_cast<uint32_t>(constant));
    return text;
  }
  case 4: {
    return "\"" + text_bytes(t.record()) + "\"";
  }
  default:
    return "";
  }
}

} // namespace

std::string dump_record(const StatementRecord &r) {
  std::string line = std::to_string(r.line) + " " + std::to_string(r.code()) + " " +
                     hex(r.token >> 16);
  for (int i = 0; i < r.operandCount && i < 4; ++i) {
    const OperandSlot &s = r.slots[i];
    line += " " + std::to_string(s.operandClass) + "/" + std::to_string(s.kind) + ":" +
            value_text(s.first);
    if (s.second.kind != 0)
      line += "," + value_text(s.second);
    if (s.namedOperator)
      line += "@" + std::to_string(s.namedOperator);
  }
  return line;
}

std::string dump_records(const StatementRecord *first) {
  std::string text;
  for (const StatementRecord *r = first; r; r = r->next)
    if (r->code() != 0)
      text += dump_record(*r) + "\n";
  return text;
}

} // namespace LibAsm
