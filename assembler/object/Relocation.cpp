/*
 * Turns the symbolic operands of one statement into relocation entries and hands them to put_rela.
 * emitForTerms drives the work for each operand: named operators first, then a symbol difference
 * not yet handled, and last the entry that stores the result. That order matters, because the
 * symbol-free entries work on what the entries before them produced. The steps share the current
 * term and two flags, which are set anew for each operand.
 */
#include "Relocation.h"

#include <string>

#include "EncodingView.h"
#include "Messages.h"
#include "OutputTables.h"
#include "Pass3.h"
#include "RelocationCodeTable.h"
#include "SectionKindNames.h"
#include "Sections.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

const uint32_t kFlagBang = 0x80000, kFlagPercent = 0x40000, kFlagDollar = 0x20000,
               kFlagHash = 0x100000, kFlagPlain = 0x200000;

ExpressionEntry *expression_of(const SlotTerm *term) {
  return term ? term->entry() : nullptr;
}

// Both symbols present means a difference; with one symbol the term is a plain reference, and that
// symbol may sit in either place.
bool is_difference(const SlotTerm *term) {
  ExpressionEntry *e = expression_of(term);
  return e && e->first && e->second;
}

bool is_named_operator(uint32_t kind) {
  return kind >= 912 && kind <= 925;
}

// A local label whose name begins with '.' is never named: its section symbol is, with the
// label's offset in the addend.
bool is_dot_label(const SymbolEntry *s) {
  return s && s->name && s->name[0] == '.' && is_local_binding(s) && s->kind() <= 3;
}

int32_t label_value(const SymbolEntry *s) {
  uint32_t v = static_cast<uint32_t>(s->value);
  // Type 15 keeps the low 20 bits only: 0x300010 becomes 0x10. Other types use the value as it is.
  return static_cast<int32_t>(s->type() == 15 ? (v & 0xFFFFF) : v);
}

// Which "$" table: by the section of the expression's first symbol.
RelocationPrefixTable gp_table(const SymbolEntry *symbol) {
  const SectionRecord *section = symbol ? symbol->section : nullptr;
  if (!section)
    return PrefixGpFirst;
  if (section->used)
    return (section->flags & 0x10000000u) ? PrefixGpFirst : PrefixGpSecond;
  // Without a section number the owner's kind decides. Bit 0x1000 is dropped first, so 0x1315 and
  // 0x315 both compare equal to 789.
  uint32_t kind = section->owner ? section->owner->kind() & ~0x1000u & 0xFFFF : 0;
  return kind == 789 ? PrefixGpSecond : PrefixGpFirst;
}

[[noreturn]] void internal(const char *what) {
  put_message_arg(50808, current_source_line(), what);
  abort_assembly(-1);
}

} // namespace

// The caller receives ownership of the new object.
RELA *new_relocation_handler() {
  return new QK500RELA();
}

bool QK500RELA::isSymbolFreeType(uint32_t type) const {
  // These types carry no symbol, so emitForExpression gives them a null symbol and addend 0. Types
  // 224, 227 and 228 are left out because they name one.
  return (type >= 160 && type <= 174) || type == 225 || type == 226 || (type >= 230 && type <= 233);
}

const char *QK500RELA::sectionKindName(uint32_t token) const {
  return section_kind_name(token);
}

void QK500RELA::emit(StatementRecord &record, SymbolEntry *symbol, uint32_t type, int32_t addend) {
  RelocationEntry entry;
  // The location counter is not advanced here, so the entries of one sequence share the same
  // offset and are told apart by their order.
  entry.offset =
      current_location() + relocation_field_offset(record) + static_cast<uint32_t>(offsetBias());
  entry.addend = addend;
  put_rela(symbol, entry, type);
}

void QK500RELA::emitForTerms(StatementRecord &record) {
  for (int i = 0; i < record.operandCount && i < 4; ++i) {
    if (record.slots[i].term.kind != 3)
      continue;
    currentTerm_ = &record.slots[i].term;
    pending_ = 1;
    operatorHandled_ = 0;
    const DeferredList &list = record.slots[i].deferred;
    uint32_t op = 0;
    for (const ParserItem &item : list)
      if (is_named_operator(item.kind & 0xFFFF)) {
        op = item.kind & 0xFFFF;
        break;
      }
    // Deferred items need a named operator among them; a list without one is reported and ends the
    // assembly.
    if (!list.empty() && op == 0) {
      put_message_at(51213, current_source_line());
      abort_assembly(1);
    }
    emitForOperators(record, list, i);
    if (is_difference(currentTerm_) && !operatorHandled_) {
      differenceSequence(record, op);
      // 1 lies outside the operator range 912 to 925 and tells emitForOperand that the value was
      // already computed by a difference.
      if (op == 0)
        op = 1;
    }
    // The QK500 operand evaluation folds the value word into the first constant, so it is 0.
    emitForOperand(record, i, op);
  }
  currentTerm_ = nullptr;
}

bool QK500RELA::emitForOperators(StatementRecord &record, const DeferredList &list, int i) {
  return emitForOperatorsFrom(record, list, 0, i);
}

bool QK500RELA::emitForOperatorsFrom(StatementRecord &record, const DeferredList &list, size_t from,
                                     int i) {
  if (from >= list.size())
    return true;
  const ParserItem &item = list[from];
  uint32_t kind = item.kind & 0xFFFF;
  if (is_named_operator(kind)) {
    // The rest of the list goes first, so operators apply from last to first. With two named
    // operators the later one clears pending_, and the earlier one then gets message 51214.
    if (!emitForOperatorsFrom(record, list, from + 1, i))
      return false;
    if (!pending_) {
      put_message_arg(51214, current_source_line(), operator_name(static_cast<int>(kind)));
      return false;
    }
    // Operators that are neither StartOf nor SizeOf, applied to a single symbol, emit nothing
    // here; LowW, HighW and HighW1 act later by choosing a column in emitForOperand.
    if (is_difference(currentTerm_)) {
      differenceSequence(record, kind);
    } else if (kind == Tok::StartOf) {
      emitForExpression(record, operand_kind(record, i), 228);
    } else if (kind == Tok::SizeOf) {
      emitForExpression(record, operand_kind(record, i), 227);
    }
    pending_ = 0;
    operatorHandled_ = 1;
    return true;
  }
  if (item.symbol)
    return emitForOperatorsFrom(record, list, from + 1, i);
  internal("emitForOperators()");
}

void QK500RELA::emitForOperand(StatementRecord &record, int i, uint32_t op) {
  uint32_t k = operand_kind(record, i);
  // A value computed by the relocations before (a difference, a section bound) is stored
  // whole into a data element: a word or a halfword; no store type takes a byte.
  bool computed = op == 1 || op == Tok::StartOf || op == Tok::SizeOf || op == Tok::SizeStart;
  if (computed && record.code() >= Tok::Db && record.code() <= Tok::Ds) {
    if (record.code() == Tok::Db4 || k == 65)
      emitForExpression(record, k, 160);
    else if (k == 62)
      emitForExpression(record, k, 165);
    else
      put_message_at(51203, current_source_line());
    return;
  }
  uint32_t flags = record.token;
  RelocationPrefixTable table;
  const char *prefixName;
  ExpressionEntry *e = expression_of(currentTerm_);
  // The prefix flags are tested in a fixed order and the first one set wins. They belong to the
  // statement's token, so its operands share them.
  if (flags & kFlagBang) {
    table = PrefixBang;
    prefixName = "!";
  } else if (flags & kFlagPercent) {
    table = PrefixEp;
    prefixName = "%";
  } else if (flags & kFlagDollar) {
    table = gp_table(e ? e->first : nullptr);
    prefixName = "$";
  } else if (flags & kFlagHash) {
    table = PrefixHash;
    prefixName = "#";
  } else if (flags & kFlagPlain) {
    table = PrefixPlain;
    prefixName = " ";
  } else {
    internal("emitForOperand() prefix");
  }
  if (k < 61 || k > 128 || k == 67)
    internal("emitForOperand() kind");
  RelocationCodes codes = relocation_codes(k, table);
  // Column 0 is the plain form; LowW, HighW and HighW1 take columns 1 to 3.
  int column = op == Tok::LowW ? 1 : op == Tok::HighW ? 2 : op == Tok::HighW1 ? 3 : 0;
  uint32_t code = codes.column[column];
  // 0 means the table has no relocation for this combination. If no prefix table has a plain code
  // for the kind and no operator was given, the operand itself is rejected; otherwise the message
  // names the prefix form, such as "$symbol".
  if (code == 0) {
    bool anyDefault = false;
    for (int t = 0; t < PrefixTableCount; ++t)
      anyDefault =
          anyDefault || relocation_codes(k, static_cast<RelocationPrefixTable>(t)).column[0] != 0;
    if (op == 0 && !anyDefault) {
      put_message_at(51203, current_source_line());
    } else {
      std::string text = std::string(prefixName) + "symbol";
      put_message_arg(51207, current_source_line(), text.c_str());
    }
    return;
  }
  // The difference is already computed by now, so only its store is emitted, with no further
  // reference to either symbol.
  if (is_difference(currentTerm_)) {
    storeSequence(record, code);
    return;
  }
  // Codes with this bit need the extra entry that storeSequence writes, so a single symbol cannot
  // use them.
  if (code & 0x8000) {
    put_message_at(51203, current_source_line());
    return;
  }
  emitForExpression(record, k, code);
}

void QK500RELA::emitForExpression(StatementRecord &record, uint32_t, uint32_t type) {
  if (isSymbolFreeType(type)) {
    emit(record, nullptr, type, 0);
    return;
  }
  ExpressionEntry *e = expression_of(currentTerm_);
  // Exactly one symbol must be present here; differences take the sequence functions instead.
  if (!e || (e->first && e->second) || (!e->first && !e->second))
    internal("emitForExpression()");
  SymbolEntry *symbol = e->first ? e->first : e->second;
  int32_t addend = e->first ? e->firstConstant : e->secondConstant;
  // For a constant of 4 and a dot label at 0x20 the addend becomes 0x24.
  if (is_dot_label(symbol))
    addend += label_value(symbol);
  emit(record, symbol, type, addend);
}

void QK500RELA::emitPair(StatementRecord &record, uint32_t) {
  // Works on the current term, so it is valid only while emitForTerms handles an operand; outside
  // that the term is null and the call aborts.
  differenceSequence(record, Tok::SizeStart);
}

void QK500RELA::fillAddend(StatementRecord &record, SymbolEntry *symbol, int32_t constant) {
  int32_t addend = constant;
  if (is_dot_label(symbol))
    addend += label_value(symbol);
  emit(record, symbol, 224, addend);
}

void QK500RELA::differenceSequence(StatementRecord &record, uint32_t op) {
  ExpressionEntry *e = expression_of(currentTerm_);
  if (!e)
    internal("difference");
  // Emits the start bound of the first symbol, the size bound of the second, then the add, which
  // yields start plus size.
  if (op == Tok::SizeStart) {
    emit(record, e->first, 228, e->value);
    emit(record, e->second, 227, 0);
    emit(record, nullptr, 225, 0);
    return;
  }
  // The first symbol must precede the second because subtraction depends on order. For a + 8 - b
  // this gives 224 on a with addend 8, 224 on b with addend 0, then 226.
  fillAddend(record, e->first, e->firstConstant);
  fillAddend(record, e->second, e->secondConstant);
  emit(record, nullptr, 226, 0);
}

void QK500RELA::storeSequence(StatementRecord &record, uint32_t code) {
  // The low byte picks the store and this bit puts a 232 entry ahead of it: 0x8033 gives 232, then
  // 160, as 0x33 is 51. The types written below are all symbol-free, hence the null symbols and
  // zero addends.
  if (code & 0x8000)
    emit(record, nullptr, 232, 0);
  switch (code & 0xFF) {
  case 51:
    emit(record, nullptr, 160, 0);
    break;
  case 52:
    emit(record, nullptr, 165, 0);
    break;
  case 53:
    emit(record, nullptr, 166, 0);
    break;
  case 54:
    emit(record, nullptr, 167, 0);
    break;
  case 61:
    emit(record, nullptr, 164, 0);
    break;
  case 71:
    emit(record, nullptr, 168, 0);
    break;
  case 76:
    emit(record, nullptr, 232, 0);
    emit(record, nullptr, 165, 0);
    break;
  case 78:
    emit(record, nullptr, 232, 0);
    emit(record, nullptr, 168, 0);
    break;
  case 79:
    emit(record, nullptr, 232, 0);
    emit(record, nullptr, 164, 0);
    break;
  case 89:
    emit(record, nullptr, 233, 0);
    emit(record, nullptr, 169, 0);
    break;
  case 92:
    emit(record, nullptr, 233, 0);
    emit(record, nullptr, 170, 0);
    break;
  case 97:
    emit(record, nullptr, 231, 0);
    emit(record, nullptr, 171, 0);
    break;
  case 113:
    emit(record, nullptr, 172, 0);
    break;
  case 114:
    emit(record, nullptr, 173, 0);
    break;
  case 116:
    emit(record, nullptr, 174, 0);
    break;
  default:
    put_message_at(51203, current_source_line());
    break;
  }
}

} // namespace LibAsm
