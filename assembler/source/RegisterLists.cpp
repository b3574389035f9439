// Register-list instructions: `dispose` and `prepare` take a list of r20-r31, `ldm.mp` and
// `stm.mp` a range of numbered entries.
#include <cstring>

#include "Messages.h"
#include "Mnemonic.h"
#include "Parser.h"
#include "Pass1.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// Kind 1 terms carry a token code, so the kind is tested before token() is read. The range test
// relies on the codes from Tok::R0 to Tok::R31 being consecutive.
bool is_register_term(const OperandTerm &t) {
  return t.kind == 1 && t.token() >= Tok::R0 && t.token() <= Tok::R31;
}

// Only the low byte of the row value is the register number. The term must already have passed
// is_register_term, because row() is read without a check.
int register_number(const OperandTerm &t) {
  return t.row()->value & 0xFF;
}

// A value operand holding `value`: class 8, `kind`, an expression entry as value item.
OperandSlot constant_operand(int32_t value, uint8_t kind) {
  ExpressionEntry words;
  words.value = value;
  OperandSlot slot;
  slot.first = {3, exprent(words)};
  slot.operandClass = OperandClass::Expression;
  slot.kind = kind;
  return slot;
}

// The statement must end here; 51233 otherwise.
bool at_statement_end() {
  // This only peeks: the term goes back into the container, so the end of the statement is still
  // there for whoever reads next.
  TokenContainer &terms = token_container();
  OperandTerm t = terms.next(0);
  terms.pushBack();
  if (is_statement_end_term(t))
    return true;
  put_message(51233);
  skip_rest_of_line();
  return false;
}

// An entry name: `e` or `E` and a decimal number 0-31 without leading zeros.
bool entry_number(const OperandTerm &t, int &number) {
  // The name must be a plain symbol, not a value. `e0` and `e31` pass; `e07` fails on the leading
  // zero and `e32` on the final range test. `number` may already have been changed when the result
  // is false, so use it only after true.
  const SymbolEntry *s = t.record();
  if (!s || s->valueRecord || !s->name)
    return false;
  const char *name = s->name;
  size_t length = std::strlen(name);
  if (length < 2 || length > 3 || (name[0] != 'e' && name[0] != 'E'))
    return false;
  if (length == 3 && name[1] == '0')
    return false;
  number = 0;
  for (size_t i = 1; i < length; ++i) {
    if (name[i] < '0' || name[i] > '9')
      return false;
    number = number * 10 + (name[i] - '0');
  }
  return number <= 31;
}

// `[reg]` of `ldm.mp`/`stm.mp` into `slot`; false after 51200.
bool base_register(OperandSlot &slot) {
  // All three terms are taken before any is tested, so after a failure the caller has to skip the
  // rest of the line. The slot is written only on success.
  TokenContainer &terms = token_container();
  OperandTerm open = terms.next(0);
  OperandTerm reg = terms.next(0);
  OperandTerm close = terms.next(0);
  if (!open.isCode(Tok::LBracket) || !is_general_register_term(reg) ||
      !close.isCode(Tok::RBracket)) {
    put_message(51200);
    return false;
  }
  slot = OperandSlot();
  slot.first = reg;
  slot.operandClass = OperandClass::Bracket;
  slot.kind = OperandKind::Bracket;
  return true;
}

// `eH-eT` into slots 1 and 2; false after 51200.
bool entry_range(OperandSlot *slots) {
  TokenContainer &terms = token_container();
  int head = 0, tail = 0;
  OperandTerm first = terms.next(0);
  OperandTerm dash = terms.next(0);
  OperandTerm last = terms.next(0);
  // The dash is accepted under either of its two token codes. Both ends must be given and may be
  // equal: `e4-e4` is a range of one entry, while `e5-e4` is refused.
  if (!entry_number(first, head) || !(dash.isCode(Tok::Minus) || dash.isCode(Tok::UMinus)) ||
      !entry_number(last, tail) || tail < head) {
    put_message(51200);
    return false;
  }
  // Slot 0 is left alone because it belongs to the base register, whichever side of the comma that
  // stands on.
  slots[1] = constant_operand(head, OperandKind::Entry);
  slots[2] = constant_operand(tail, OperandKind::Entry);
  return true;
}

} // namespace

// The bits do not follow the register order, hence the table: r20 gives 0x040, r24 gives 0x400 and
// r31 gives 0x001. Numbers outside 20-31 give 0, which no valid register does, so the caller can
// use 0 as its refusal.
uint32_t register_list_bit(int number) {
  static const uint32_t bits[12] = {0x040, 0x020, 0x010, 0x008, 0x400, 0x200,
                                    0x100, 0x080, 0x004, 0x002, 0x800, 0x001};
  return number >= 20 && number <= 31 ? bits[number - 20] : 0;
}

// Returns 0 when the next term is no register (nothing consumed, mask 0), 1 when the list ends the
// statement, 2 when another operand follows its last comma, and -1 after an error that has already
// skipped the line. Example: `r20, r21, 8` gives mask 0x040 | 0x020 = 0x060 and returns 2 with `8`
// still to be read.
int parse_register_list(uint32_t &mask) {
  TokenContainer &terms = token_container();
  mask = 0;
  OperandTerm t = terms.next(0);
  if (!is_register_term(t)) {
    terms.pushBack();
    return 0;
  }
  for (;;) {
    int number = register_number(t);
    uint32_t bit = register_list_bit(number);
    // A register outside r20-r31 or named twice is reported, but the loop goes on, so the rest of
    // the list is still checked. The mask keeps only the good registers.
    if (bit == 0 || (mask & bit))
      put_message(50015);
    else
      mask |= bit;
    OperandTerm after = terms.next(0);
    if (is_statement_end_term(after)) {
      terms.pushBack();
      return 1;
    }
    if (!is_comma_term(after)) {
      put_message(51200);
      skip_rest_of_line();
      return -1;
    }
    t = terms.next(0);
    // Another kind 1 term cannot start the next operand, so it is reported by name here instead of
    // being handed back as the end of the list.
    if (t.kind == 1 && !is_register_term(t)) {
      put_message_text(50245, t.row()->name);
      skip_rest_of_line();
      return -1;
    }
    if (!is_register_term(t)) {
      // The comma separated the list from the next operand.
      terms.pushBack();
      return 2;
    }
  }
}

// The register list becomes slot 0 as a single constant. If the first operand is not a register,
// nothing has been consumed and the general parser handles the whole statement.
bool Prepare::parseOperandList(int token) {
  TokenContainer &terms = token_container();
  stmt_record().token |= kTokenFirstRecord;
  for (int i = 0; i < 4; ++i)
    slots[i] = OperandSlot();
  uint32_t mask = 0;
  int list = parse_register_list(mask);
  if (list < 0)
    return false;
  if (list == 0)
    return MnemonicQK500::parseOperandList(token);
  slots[0] = constant_operand(static_cast<int32_t>(mask), OperandKind::List12);
  int last = 0;
  if (list == 2) {
    // At most two operands may follow the list, in slots 1 and 2. A comma after slot 2 brings c to
    // 3, which is refused before anything more is parsed.
    for (int c = 1;; ++c) {
      if (c >= 3) {
        put_message(51233);
        skip_rest_of_line();
        return false;
      }
      if (parseOperand(token, slots[c], operandEnd[c])) {
        skip_rest_of_line();
        return false;
      }
      last = c;
      OperandTerm next = terms.next(0);
      if (!is_comma_term(next)) {
        terms.pushBack();
        break;
      }
    }
  }
  if (!at_statement_end())
    return false;
  // `last` is the index of the highest slot in use, not a count: 0 for a list alone, 2 with both
  // extra operands.
  resetOperands(last);
  return true;
}

// The first operand comes before the list. The second is either a register list or, when no
// register stands there, an ordinary operand; a third is optional.
bool Dispose::parseOperandList(int token) {
  TokenContainer &terms = token_container();
  stmt_record().token |= kTokenFirstRecord;
  for (int i = 0; i < 4; ++i)
    slots[i] = OperandSlot();
  if (parseOperand(token, slots[0], operandEnd[0])) {
    skip_rest_of_line();
    return false;
  }
  if (!terms.expect(Tok::Comma, true)) {
    put_message(51200);
    skip_rest_of_line();
    return false;
  }
  uint32_t mask = 0;
  int list = parse_register_list(mask);
  if (list < 0)
    return false;
  bool more;
  if (list == 0) {
    if (parseOperand(token, slots[1], operandEnd[1])) {
      skip_rest_of_line();
      return false;
    }
    // An ordinary operand leaves its comma unread, so it is tested here. parse_register_list has
    // already consumed the comma when it returns 2, and testing again would miss the third
    // operand.
    more = terms.expect(Tok::Comma, true);
  } else {
    slots[1] = constant_operand(static_cast<int32_t>(mask), OperandKind::List12);
    more = list == 2;
  }
  int last = 1;
  if (more) {
    if (parseOperand(token, slots[2], operandEnd[2])) {
      skip_rest_of_line();
      return false;
    }
    last = 2;
  }
  if (!at_statement_end())
    return false;
  resetOperands(last);
  return true;
}

bool LdmMP::parseOperandList(int) {
  stmt_record().token |= kTokenFirstRecord;
  for (int i = 0; i < 4; ++i)
    slots[i] = OperandSlot();
  bool good = base_register(slots[0]);
  if (good && !token_container().expect(Tok::Comma, false)) {
    put_message(51200);
    good = false;
  }
  // The range is parsed only when the base and comma were good, so one statement gives one
  // message. The helpers report but do not skip the line, which is done here for both of them.
  if (!good || !entry_range(slots)) {
    skip_rest_of_line();
    return false;
  }
  if (!at_statement_end())
    return false;
  resetOperands(2);
  return true;
}

// The source order is the reverse of `ldm.mp`, range first, but the slots are the same: base in
// slot 0, range in slots 1 and 2.
bool StmMP::parseOperandList(int) {
  stmt_record().token |= kTokenFirstRecord;
  for (int i = 0; i < 4; ++i)
    slots[i] = OperandSlot();
  bool good = entry_range(slots);
  if (good && !token_container().expect(Tok::Comma, false)) {
    put_message(51200);
    good = false;
  }
  if (!good || !base_register(slots[0])) {
    skip_rest_of_line();
    return false;
  }
  if (!at_statement_end())
    return false;
  resetOperands(2);
  return true;
}

} // namespace LibAsm
