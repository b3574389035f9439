// The target family's rewriting of the pass-1 records into the forms of the instruction
// table: condition-code mnemonics, implied base registers, 32-bit jumps and `prepare`, and
// gp-/ep-relative halfword operators.
#include <cstring>
#include <map>
#include <vector>
#include <string>
#include <utility>

#include "AsmContext.h"
#include "Messages.h"
#include "Options.h"
#include "Parser.h"
#include "PassControl.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

struct ConditionForm {
  int base;
  int code;
};

const std::pair<const char *, int> integerConditions[] = {
    {"v", 0},  {"c", 1},  {"l", 1},  {"z", 2},  {"e", 2},   {"nh", 3},  {"n", 4},
    {"t", 5},  {"lt", 6}, {"le", 7}, {"nv", 8}, {"nc", 9},  {"nl", 9},  {"nz", 10},
    {"ne", 10}, {"h", 11}, {"p", 12}, {"sa", 13}, {"ge", 14}, {"gt", 15}};

const std::pair<const char *, int> floatConditions[] = {
    {"f", 0},    {"un", 1},  {"eq", 2},   {"ueq", 3}, {"olt", 4}, {"ult", 5},
    {"ole", 6},  {"ule", 7}, {"sf", 8},   {"ngle", 9}, {"seq", 10}, {"ngl", 11},
    {"lt", 12},  {"nge", 13}, {"le", 14}, {"ngt", 15}};

int keyword_token(const std::string &name) {
  SymbolLink link = lookup(name.c_str(), 0);
  return link.tag == 1 ? link.row()->token & 0xFFFF : -1;
}

// The condition-code forms: written token -> base token and condition code.
std::map<int, ConditionForm> condition_forms() {
  std::map<int, ConditionForm> forms;
  for (const char *base : {"cmov", "setf", "sasf", "adf", "sbf"}) {
    int baseToken = keyword_token(base);
    bool withSa = std::strcmp(base, "adf") != 0 && std::strcmp(base, "sbf") != 0;
    for (const auto &c : integerConditions) {
      if (!withSa && std::strcmp(c.first, "sa") == 0)
        continue;
      int token = keyword_token(std::string(base) + c.first);
      if (token > 0 && baseToken > 0 && token != baseToken)
        forms[token] = {baseToken, c.second};
    }
  }
  for (const char *suffix : {".s", ".d"}) {
    int baseToken = keyword_token(std::string("cmpf") + suffix);
    for (const auto &c : floatConditions) {
      int token = keyword_token(std::string("cmpf") + c.first + suffix);
      if (token > 0 && baseToken > 0 && token != baseToken)
        forms[token] = {baseToken, c.second};
    }
  }
  return forms;
}

// The form of a written token, null when it has none; every record asks.
const ConditionForm *condition_form(int token) {
  static const std::vector<ConditionForm> table = [] {
    std::vector<ConditionForm> byToken;
    for (const auto &entry : condition_forms()) {
      if (entry.first >= static_cast<int>(byToken.size()))
        byToken.resize(static_cast<size_t>(entry.first) + 1, ConditionForm{0, 0});
      byToken[static_cast<size_t>(entry.first)] = entry.second;
    }
    return byToken;
  }();
  if (token < 0 || token >= static_cast<int>(table.size()) || table[token].base == 0)
    return nullptr;
  return &table[token];
}

} // namespace

bool takes_condition_operand(int token) {
  return condition_form(token) != nullptr;
}

namespace {

OperandTerm number_term(int32_t value) {
  SymbolEntry *record = new_symbol_entry();
  std::string text = std::to_string(value);
  record->name = arena_string(text.c_str(), static_cast<uint32_t>(text.size()));
  record->setKind(Tok::Int32);
  record->value = static_cast<uint32_t>(value);
  record->valueRecord = 1;
  return OperandTerm::symbol(record);
}

OperandTerm register_term(const char *name) {
  SymbolLink link = lookup(name, 0);
  if (link.tag != 1) {
    put_message_arg(50808, current_source_line(), "register name");
    return OperandTerm();
  }
  return OperandTerm::keyword(link.row());
}

bool is_label_kind(uint32_t kind) {
  return kind <= 3;
}

// How a plain expression operand relates to a base register.
enum class Address { Absolute, Relocatable, Other };

Address address_of(const OperandTerm &t) {
  if (t.kind == 2) {
    const SymbolEntry *s = t.record();
    if (s->valueRecord || is_value_kind(s->kind()))
      return Address::Absolute;
    return is_label_kind(s->kind()) ? Address::Relocatable : Address::Other;
  }
  if (t.kind != 3)
    return Address::Other;
  const ExpressionEntry *e = t.entry();
  auto absolute = [](const SymbolEntry *s) { return !s || is_value_kind(s->kind()); };
  if (absolute(e->first) && absolute(e->second))
    return Address::Absolute;
  if (e->first && !e->second && is_label_kind(e->first->kind()))
    return Address::Relocatable;
  if (e->first && e->second && e->first->kind() >= 1 && e->first->kind() <= 3 &&
      e->second->kind() >= 1 && e->second->kind() <= 3 && e->first->section &&
      e->first->section == e->second->section)
    return Address::Absolute;
  return Address::Other;
}

bool is_load(int token) {
  return (token >= 59 && token <= 63) || token == 150 || token == 152 || token == 154 ||
         token == 156 || token == 157 || (token >= 279 && token <= 283) || token == 287;
}

bool is_store(int token) {
  return (token >= 64 && token <= 66) || token == 151 || token == 153 || token == 155 ||
         (token >= 284 && token <= 286) || token == 288;
}

bool is_bit_instruction(int token) {
  return token >= 111 && token <= 114;
}

bool is_short_memory(int token) {
  return token >= 150 && token <= 157;
}

const char *base_register_name(int token, uint32_t word) {
  if (is_short_memory(token))
    return "ep";
  if (word & kPrefixDollar)
    return "gp";
  if (word & kPrefixPercent)
    return "ep";
  return "r0";
}

bool implies_base(const OperandSlot &slot, uint32_t word, int token) {
  Address a = address_of(slot.first);
  if (a == Address::Relocatable)
    return (word & (kPrefixDollar | kPrefixPercent | kPrefixBang | kPrefixHash)) != 0;
  return a == Address::Absolute && !is_bit_instruction(token);
}

// Makes room for a first operand; the last of four is dropped.
void shift_operands(StatementRecord &r) {
  for (int i = r.slotCapacity - 1; i > 0; --i)
    r.slots[i] = r.slots[i - 1];
  r.slots[0].deferred.clear();
}

void rewrite_memory_operand(StatementRecord &r, int token) {
  int index = -1;
  if (is_load(token))
    index = 0;
  else if (is_store(token) ||
           (is_bit_instruction(token) && r.slots[0].operandClass == OperandClass::Expression))
    index = 1;
  if (index < 0 || index >= r.operandCount)
    return;
  OperandSlot &slot = r.slots[index];
  const char *base = base_register_name(token, r.token);
  if (slot.operandClass == OperandClass::Expression && implies_base(slot, r.token, token)) {
    slot.second = register_term(base);
    slot.operandClass = OperandClass::Based;
    slot.kind = OperandKind::Based;
  } else if (slot.kind == OperandKind::Bracket && slot.operandClass == OperandClass::Bracket) {
    slot.second = slot.first;
    slot.first = number_term(0);
    r.slots[index].term = slot.first;
    slot.operandClass = OperandClass::Based;
    slot.kind = OperandKind::Based;
  }
}

void rewrite_jump(StatementRecord &r, int token) {
  if (r.operandCount < 1)
    return;
  OperandSlot &slot = r.slots[0];
  if (slot.operandClass == OperandClass::Expression) {
    slot.second = register_term(base_register_name(token, r.token));
    slot.operandClass = OperandClass::Based;
    slot.kind = OperandKind::Disp32Based;
  } else if (token == 110 && slot.kind == OperandKind::Bracket &&
             slot.operandClass == OperandClass::Bracket) {
    slot.second = slot.first;
    slot.first = number_term(0);
    r.slots[0].term = slot.first;
    slot.operandClass = OperandClass::Based;
    slot.kind = OperandKind::Disp32Based;
  }
}

void rewrite_prepare(StatementRecord &r) {
  if (r.operandCount != 3)
    return;
  const OperandSlot &third = r.slots[2];
  if (third.operandClass == OperandClass::Register)
    return;
  int64_t value = 0;
  bool known = absolute_value(third.first, value);
  if (!known && third.first.kind == 3 && address_of(third.first) == Address::Absolute &&
      !third.first.entry()->first && !third.first.entry()->second) {
    value = third.first.entry()->value;
    known = true;
  }
  bool fits = known && ((value >= -0x8000 && value <= 0x7FFF) || (value & 0xFFFF) == 0);
  if (!fits)
    r.setCode(128);
}

// `highw`, `highw1`, `loww` of a gp- or ep-relative symbol become absolute against the
// data base symbol; false after 50213.
bool rewrite_small_data(StatementRecord &r) {
  for (int i = 0; i < r.operandCount; ++i) {
    OperandSlot &slot = r.slots[i];
    uint32_t op = slot.namedOperator;
    if (op != Tok::HighW && op != Tok::HighW1 && op != Tok::LowW)
      continue;
    SymbolEntry *symbol = nullptr;
    int32_t constant = 0;
    if (slot.first.kind == 2 && !slot.first.record()->valueRecord) {
      symbol = slot.first.record();
    } else if (slot.first.kind == 3 && slot.first.entry()->first && !slot.first.entry()->second) {
      symbol = slot.first.entry()->first;
      constant = slot.first.entry()->firstConstant + slot.first.entry()->value;
    }
    if (!symbol || is_value_kind(symbol->kind()))
      continue;
    const char *baseName = (r.token & kPrefixDollar)    ? "__gp_data"
                           : (r.token & kPrefixPercent) ? "__ep_data"
                                                        : nullptr;
    if (!baseName)
      continue;
    SymbolLink link = lookup(baseName, static_cast<uint32_t>(std::strlen(baseName)));
    SymbolEntry *base = link.symbol();
    if (!base) {
      put_message_arg(50808, current_source_line(), "data base symbol");
      return false;
    }
    if (base->kind() != 0 && !is_value_kind(base->kind())) {
      put_message_text(50213, base->name);
      return false;
    }
    ExpressionEntry words;
    words.first = symbol;
    words.firstConstant = constant;
    words.second = base;
    slot.first = {3, exprent(words)};
    r.slots[i].term = slot.first;
    uint32_t bit = (r.token & kPrefixDollar) ? kPrefixDollar : kPrefixPercent;
    r.token = (r.token & ~bit) | kPrefixHash;
  }
  return true;
}

} // namespace

void QK500AsmContext::rewriteRecords(StatementRecord *first) {
  const AssemblyOptions *opts = options();
  bool farJumps = opts && opts->farJump && opts->db2File.empty();
  int savedLine = source_line_number();
  for (StatementRecord *r = first; r; r = r->next) {
    source_line_number() = r->line;
    int token = r->code();
    if (token >= 59 && token <= 488) {
      if (const ConditionForm *form = condition_form(token)) {
        shift_operands(*r);
        OperandSlot condition;
        condition.first = number_term(form->code);
        condition.operandClass = OperandClass::Expression;
        condition.kind = OperandKind::Condition;
        r->slots[0] = condition;
        r->slots[0].term = condition.first;
        if (r->operandCount < 4)
          ++r->operandCount;
        r->setCode(static_cast<uint32_t>(form->base));
        token = form->base;
      }
      rewrite_memory_operand(*r, token);
      if (token == 109 || token == 110)
        rewrite_jump(*r, token);
      if (token == 127)
        rewrite_prepare(*r);
      if (farJumps && token == 158)
        r->setCode(162);
      if (farJumps && token == 159 && r->slots[0].kind != OperandKind::Bracket)
        r->setCode(163);
    }
    rewrite_small_data(*r);
  }
  source_line_number() = savedLine;
}

} // namespace LibAsm
