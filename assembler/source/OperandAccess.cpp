/*
 * Reads the tagged terms of an operand without exposing which record stands behind each kind. A
 * kind 3 term may hold two symbols, and accessors that want one answer take the first and fall
 * back to the second. The keyword and symbol-pair accessors answer 0, null or false for a kind
 * they do not serve, while those that need a symbol or value also report message 50808 through
 * wrong_kind.
 */
#include "OperandAccess.h"

#include "Messages.h"

namespace LibAsm {

namespace {

// A record with a null name is treated like one whose name starts with a digit, so callers test a
// single null result.
const char *name_unless_number(const SymbolEntry *s) {
  if (!s || !s->name || (s->name[0] >= '0' && s->name[0] <= '9'))
    return nullptr;
  return s->name;
}

void wrong_kind(const char *where) {
  put_message_arg(50808, current_source_line(), where);
}

} // namespace

int get_term_kind(const OperandTerm &t) {
  return t.kind;
}

void set_term(OperandTerm &to, const OperandTerm &from) {
  to = from;
}

SymbolEntry *term_first_symbol(const OperandTerm &t) {
  return t.kind == 3 ? t.entry()->first : nullptr;
}

SymbolEntry *term_second_symbol(const OperandTerm &t) {
  return t.kind == 3 ? t.entry()->second : nullptr;
}

uint32_t term_keyword_value_byte(const OperandTerm &t, int byte) {
  if (t.kind != 1)
    return 0;
  return (static_cast<uint32_t>(t.row()->value) >> (8 * byte)) & 0xFF;
}

int term_keyword_token(const OperandTerm &t) {
  return t.kind == 1 ? t.row()->token : 0;
}

const char *term_name(const OperandTerm &t) {
  if (t.kind == 2)
    return name_unless_number(t.record());
  if (t.kind == 3) {
    const ExpressionEntry *e = t.entry();
    return e->first ? e->first->name : e->second ? e->second->name : nullptr;
  }
  wrong_kind("term_name");
  return nullptr;
}

uint32_t term_symbol_attributes(const OperandTerm &t) {
  if (t.kind == 2)
    return t.record()->attributes;
  if (t.kind == 3) {
    const ExpressionEntry *e = t.entry();
    // An entry without symbols answers 11, one of the codes the parser reads as a number;
    // term_has_kind falls back the same way.
    return e->first ? e->first->attributes : e->second ? e->second->attributes : 11;
  }
  wrong_kind("term_symbol_attributes");
  return 0;
}

uint32_t term_symbol_value_part(const OperandTerm &t, int part) {
  uint32_t v, c;
  if (t.kind == 2) {
    v = static_cast<uint32_t>(t.record()->value);
    // For a record value of 0x12345678, part 2 gives 0x12, part 1 gives 0x345678 and part 3 gives
    // 0x45678.
    c = v >> 24;
  } else if (t.kind == 3) {
    v = static_cast<uint32_t>(t.entry()->value);
    c = static_cast<uint32_t>(t.entry()->bitNumber);
  } else {
    wrong_kind("term_symbol_value_part");
    return 0;
  }
  switch (part) {
  case 1:
    return v & 0xFFFFFF;
  case 2:
    return c;
  case 3:
    return v & 0xFFFFF;
  default:
    return v;
  }
}

bool is_symbol_difference(const OperandTerm &t) {
  return t.kind == 3 && t.entry()->first && t.entry()->second;
}

bool term_is_keyword(const OperandTerm &t, int token) {
  return t.kind == 1 && t.row()->token == token;
}

bool term_is_token(const OperandTerm &t, uint32_t code) {
  // The whole attribute word is compared here, while OperandTerm::isCode looks at its low 16 bits;
  // a record with upper bits set can match there and fail here.
  return t.kind == 2 && t.record()->attributes == code;
}

bool term_has_kind(const OperandTerm &t, uint32_t kind) {
  if (t.kind == 2)
    return t.record()->kind() == kind;
  if (t.kind == 3) {
    const ExpressionEntry *e = t.entry();
    uint32_t k = e->first ? e->first->kind() : e->second ? e->second->kind() : 11;
    return k == kind;
  }
  wrong_kind("term_has_kind");
  return false;
}

std::string term_text(const OperandTerm &t) {
  if (t.kind == 2) {
    const char *name = name_unless_number(t.record());
    return name ? name : "";
  }
  if (t.kind == 3) {
    const ExpressionEntry *e = t.entry();
    std::string text = e->first ? e->first->name : "";
    if (e->second)
      text += std::string(" - ") + e->second->name;
    return text;
  }
  wrong_kind("term_text");
  return std::string();
}

} // namespace LibAsm
