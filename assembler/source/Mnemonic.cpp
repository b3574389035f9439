// Pass 1 of the statement handlers: operand parsing into the operand slots and the records.
#include "Mnemonic.h"

#include "AsmContext.h"
#include "InstructionUsage.h"
#include "Lexer.h"
#include "Macro.h"
#include "Messages.h"
#include "Parser.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Sections.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

bool errors_since_statement() {
  return as_error().errorCount != as_error().savedErrorCount;
}

// Reports `number` unless the parser reported a message for this statement already.
void report_once(uint32_t number) {
  if (!errors_since_statement())
    put_message(number);
}

uint8_t register_kind(int token) {
  if (token >= Tok::R0 && token <= Tok::R31)
    return OperandKind::GeneralRegister;
  if (token >= 51 && token <= 55)
    return OperandKind::VectorRegister;
  if (token == 56)
    return OperandKind::WideRegister;
  return 0;
}

bool is_named_operator_token(int token) {
  return (token >= Tok::High && token <= Tok::LowW) || token == Tok::StartOf ||
         token == Tok::SizeOf;
}

// `]` and what may follow it: the kind of the bracket, or 0 after a reported failure.
// `bit` receives the bit number term of `[reg].n`.
uint8_t close_bracket(OperandTerm &bit, int token) {
  TokenContainer &terms = token_container();
  OperandTerm close = terms.next(0);
  if (!close.isCode(Tok::RBracket)) {
    terms.pushBack();
    put_message(51234);
    return 0;
  }
  OperandTerm after = terms.next(0);
  if (after.isCode(Tok::Plus) || after.isCode(Tok::UPlus))
    return OperandKind::BracketPlus;
  if (after.isCode(Tok::Minus) || after.isCode(Tok::UMinus))
    return OperandKind::BracketMinus;
  if (after.isCode(Tok::Not))
    return OperandKind::BracketBang;
  if (after.isCode(Tok::Percent))
    return OperandKind::BracketPercent;
  if (after.isCode(Tok::Dot)) {
    OperandTerm value = evaluateOperandExpression(token);
    if (value.kind == 0) {
      report_once(51200);
      return 0;
    }
    int64_t number = 0;
    if (!absolute_value(value, number)) {
      put_message(value.kind == 3 || value.kind == 2 ? 51203 : 51200);
      return 0;
    }
    if (number < 0 || number > 7) {
      put_message(51301);
      return 0;
    }
    bit = value;
    return OperandKind::Bracket;
  }
  terms.pushBack();
  return OperandKind::Bracket;
}

// `[` was read: a general register and the closing bracket; the register goes to `reg`.
uint8_t bracketed_register(OperandTerm &reg, OperandTerm &bit, int token) {
  OperandTerm r = token_container().next(0);
  if (!is_general_register_term(r)) {
    token_container().pushBack();
    put_message(51200);
    return 0;
  }
  reg = r;
  return close_bracket(bit, token);
}

} // namespace

void Mnemonic::resetState() {
  resetHandlerState();
  currentSlot = nullptr;
  operandCount = 0;
  for (int i = 0; i < 4; ++i) {
    slots[i] = OperandSlot();
    operandEnd[i] = nullptr;
    deferredLists[i].clear();
  }
  statementItem_ = OperandTerm();
  token_ = 0;
  elements_ = 0;
  firstElement_ = nullptr;
}

bool Mnemonic::splitsElements(int token) {
  return token == 117 || token == 118 || (token >= Tok::Db && token <= Tok::DoubleDir);
}

int Mnemonic::handleStatement(const OperandTerm &head, int token) {
  statementItem_ = head;
  token_ = token;
  elements_ = 0;
  firstElement_ = nullptr;
  joined_ = false;
  StatementRecord *before = intermediate_code().tail();
  StatementRecord &r = stmt_record();
  r.setCode(static_cast<uint32_t>(token));
  r.symbol = current_section();
  // The number mode of the statement decides how the rest of the line is tokenized.
  parser().resetForStatement(token);
  bool good = parseOperandList(token);
  if (!good || errors_since_statement()) {
    // A failed statement leaves no records, not even those of its earlier elements.
    intermediate_code().truncate(before);
    return kStatementFailed;
  }
  if (joined_)
    return 0; // its bytes joined the last record
  makeRecordTemplate(r, token);
  if (firstElement_)
    firstElement_->word0 = static_cast<uint32_t>(elements_ + 1);
  note_split_statement(token, firstElement_);
  return record_count();
}

void Mnemonic::resetOperands(int last) {
  if (last >= 3) {
    put_message(51233);
    return;
  }
  operandCount = static_cast<uint8_t>(last + 1);
  for (int i = last + 1; i < 4; ++i)
    slots[i] = OperandSlot();
}

void MnemonicQK500::resetOperands(int last) {
  if (last >= 4) {
    put_message(51233);
    return;
  }
  operandCount = static_cast<uint8_t>(last + 1);
  for (int i = last + 1; i < 4; ++i)
    slots[i] = OperandSlot();
}

namespace {

// The elements of data statements that are plain numbers become bytes of one record, as a
// string does, when nothing shows the elements one by one: no listing, no inter-module tables
// (`-goptimize`, the statement position table), no debug information (`-g`). The byte count
// of an element of the statement; 0 when its elements are not packed.
size_t packed_width(int token) {
  size_t width = token == Tok::Db ? 1 : token == Tok::Db2 ? 2 : token == Tok::Db4 ? 4 : 0;
  if (!width || assembly_settings().listingStream)
    return 0;
  const AssemblyOptions *options = current_options();
  return options && !options->goptimize && !options->debugInformation ? width : 0;
}

// Appends the little-endian bytes of a plain number operand; false for anything else.
bool constant_bytes(const OperandSlot &slot, const DeferredList &deferred, size_t width,
                    std::string &bytes) {
  if (slot.operandClass != OperandClass::Expression || slot.first.kind != 2 ||
      slot.namedOperator || !deferred.empty() || !slot.second.empty())
    return false;
  const SymbolEntry *value = slot.first.record();
  if (value->kind() != Tok::Int32 || value->valueRecord || (value->attributes >> 16))
    return false;
  for (size_t i = 0; i < width; ++i)
    bytes += static_cast<char>((value->value >> (8 * i)) & 0xFF);
  return true;
}

// The directive of a data line read by `join_plain_data_line`: its token after `.d`, the
// keyword's length and the largest value of an element; token 0 when it is none of them.
struct PlainDataDirective {
  int token;
  size_t length;
  uint64_t largest;
};

PlainDataDirective plain_data_directive(const char *p, const char *end) {
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  size_t room = static_cast<size_t>(end - p);
  if (room < 4 || p[0] != '.' || lower(p[1]) != 'd')
    return {0, 0, 0};
  char a = lower(p[2]), b = lower(p[3]);
  if (a == 'b' && (b == ' ' || b == '\t'))
    return {Tok::Db, 3, 0xFF};
  if (a == 'w' && (b == ' ' || b == '\t'))
    return {Tok::Db4, 3, 0xFFFFFFFFu};
  if (a == 'h' && b == 'w' && room >= 5 && (p[4] == ' ' || p[4] == '\t'))
    return {Tok::Db2, 4, 0xFFFF};
  return {0, 0, 0};
}

// The constants of a packed statement live in reused records while it is parsed.
struct TransientConstants {
  explicit TransientConstants(bool on) { use_transient_constants(on); }
  ~TransientConstants() { use_transient_constants(false); }
};

} // namespace

size_t packed_data_width(int token) {
  return packed_width(token);
}

bool join_plain_data_line() {
  Pass1State &state = pass1_state();
  if (state.continuation || state.inlineAsmOpen || macro_frames_active() || is_cond_skipping())
    return false;
  StatementRecord *tail = intermediate_code().tail();
  if (!is_open_packed_record(tail) || tail->symbol != current_section())
    return false;
  SourceReader &reader = source_reader();
  const char *p = reader.position(), *end = reader.end();
  if (!p || p < reader.start() || p >= end)
    return false;
  while (p < end && (*p == ' ' || *p == '\t'))
    ++p;
  PlainDataDirective directive = plain_data_directive(p, end);
  if (!directive.token)
    return false;
  size_t width = packed_width(directive.token);
  const AssemblyOptions *options = current_options();
  if (!width || core_refuses(options ? options->coreCode : 769, directive.token))
    return false;
  // Elements: decimal numbers without leading zeros (those are octal), in range, separated
  // by commas; blanks around them; the line ends at its LF. Anything else is read as usual.
  static std::string bytes;
  bytes.clear();
  p += directive.length;
  for (;;) {
    while (p < end && (*p == ' ' || *p == '\t'))
      ++p;
    if (p >= end || *p < '0' || *p > '9')
      return false;
    const char *digits = p;
    uint64_t value = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - digits < 11)
      value = value * 10 + static_cast<uint64_t>(*p++ - '0');
    if ((*digits == '0' && p - digits > 1) || value > directive.largest || p >= end)
      return false;
    for (size_t i = 0; i < width; ++i)
      bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    while (p < end && (*p == ' ' || *p == '\t'))
      ++p;
    if (p >= end)
      return false;
    if (*p == ',') {
      ++p;
      continue;
    }
    if (*p != '\n')
      return false;
    ++p;
    break;
  }
  state.instructionUsage |= instruction_usage_bits(directive.token);
  ++source_line_number();
  append_packed_bytes(bytes);
  ++joined_statements();
  reader.setPosition(p);
  return true;
}

bool Mnemonic::parseOperandList(int token) {
  int limit = maxOperandCount();
  if (limit < 0)
    limit = 4;
  stmt_record().token |= kTokenFirstRecord;
  for (int i = 0; i < 4; ++i) {
    slots[i] = OperandSlot();
    operandEnd[i] = nullptr;
  }
  operandCount = 0;
  if (limit == 0)
    return true;
  TokenContainer &terms = token_container();
  size_t width = packed_width(token);
  TransientConstants transient(width != 0);
  std::string packed;
  for (int c = 0;;) {
    if (parseOperand(token, slots[c], operandEnd[c])) {
      skip_rest_of_line();
      return false;
    }
    OperandTerm next = terms.next(0);
    bool last = !is_comma_term(next);
    if (width && constant_bytes(slots[c], deferredLists[c], width, packed)) {
      if (!last)
        continue;
      terms.pushBack();
      deferredLists[c].clear();
      if (errors_since_statement())
        return false;
      // The bytes join the packed record before, when nothing stands between them.
      StatementRecord *tail = intermediate_code().tail();
      if (!stmt_record().label && is_open_packed_record(tail) &&
          tail->symbol == current_section()) {
        append_packed_bytes(packed);
        ++joined_statements();
        joined_ = true;
        resetOperands(0);
        return true;
      }
      // Else the statement's own record holds them, as `.db` bytes.
      slots[c] = packed_data_slot(packed);
      stmt_record().setCode(Tok::Db);
      resetOperands(c);
      return true;
    }
    for (SlotTerm *term : {&slots[c].first, &slots[c].second})
      if (term->kind == 2 && is_transient_constant(term->record()))
        *term = OperandTerm::symbol(keep_constant(term->record()));
    if (!packed.empty()) {
      // The bytes before an element that is no plain number go first, as a record of their own.
      OperandSlot element = slots[c];
      DeferredList list = std::move(deferredLists[c]);
      slots[c] = packed_data_slot(packed);
      deferredLists[c].clear();
      resetOperands(c);
      stmt_record().setCode(Tok::Db);
      flushElement(token);
      stmt_record().setCode(static_cast<uint32_t>(token));
      packed.clear();
      slots[c] = element;
      deferredLists[c] = std::move(list);
    }
    if (last) {
      // The end of the statement, or what the end check of pass 1 refuses.
      terms.pushBack();
      resetOperands(c);
      return !errors_since_statement();
    }
    if (splitsElements(token)) {
      resetOperands(c);
      flushElement(token);
      continue;
    }
    if (++c >= limit) {
      put_message(51233);
      skip_rest_of_line();
      return false;
    }
  }
}

bool Mnemonic::parseOperand(int token, OperandSlot &slot, const char *&position) {
  slot = OperandSlot();
  currentSlot = &slot;
  position = nullptr;
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(0);
  bool expression = false;
  if (term.kind == 1) {
    int t = term.token();
    if (uint8_t kind = register_kind(t)) {
      slot.first = term;
      slot.operandClass = OperandClass::Register;
      slot.kind = kind;
    } else if (is_named_operator_token(t)) {
      terms.pushBack();
      expression = true;
    } else {
      put_message_text(50245, term.row()->name);
      slot = OperandSlot();
      return true;
    }
  } else if (term.kind == 2) {
    if (term.isCode(Tok::LBracket)) {
      OperandTerm reg, bit;
      uint8_t kind = bracketed_register(reg, bit, token);
      slot.first = reg;
      if (kind == 0) {
        slot = OperandSlot();
        return true;
      }
      slot.kind = kind;
      slot.operandClass = OperandClass::Bracket;
      if (bit.kind != 0) {
        slot.second = bit;
        slot.operandClass = OperandClass::BitReference;
      }
    } else if (is_statement_end_term(term)) {
      terms.pushBack();
      slot.operandClass = OperandClass::Empty;
      slot.kind = OperandKind::NoOperand;
    } else if (is_comma_term(term)) {
      put_message(51200);
      slot = OperandSlot();
      return true;
    } else {
      terms.pushBack();
      expression = true;
    }
  } else if (term.kind == 4) {
    terms.pushBack();
    expression = true;
  } else {
    report_once(51200);
    slot = OperandSlot();
    return true;
  }

  if (expression) {
    OperandTerm value = evaluateOperandExpression(token);
    if (value.kind == 0) {
      report_once(51200);
      slot = OperandSlot();
      return true;
    }
    int slotIndex = static_cast<int>(&slot - slots);
    if (slotIndex >= 0 && slotIndex < 4)
      deferredLists[slotIndex] = parser().takeDeferredList();
    if (value.kind == 4) {
      if (token != Tok::Db) {
        put_message(51205);
        slot = OperandSlot();
        return true;
      }
      slot.first = value;
      slot.operandClass = OperandClass::Empty;
      slot.kind = OperandKind::NoOperand;
    } else {
      slot.first = value;
      if (slot.namedOperator == 0)
        slot.namedOperator = static_cast<uint16_t>(parser().firstNamedOperator());
      stmt_record().token |= get_address_prefix_flag();
      OperandTerm after = terms.next(0);
      if (after.isCode(Tok::LBracket)) {
        OperandTerm base, bit;
        uint8_t kind = bracketed_register(base, bit, token);
        slot.second = base;
        if (kind == 0 || bit.kind != 0) {
          if (kind != 0)
            put_message(51200);
          slot = OperandSlot();
          return true;
        }
        slot.operandClass = OperandClass::Based;
        slot.kind = OperandKind::Based;
      } else {
        terms.pushBack();
        slot.operandClass = OperandClass::Expression;
        slot.kind = OperandKind::Expression;
      }
    }
  }
  position = source_reader().position();
  return false;
}

int Mnemonic::makeRecordTemplate(StatementRecord &statement, int token) {
  statement.operandCount = operandCount;
  statement.slotCapacity = operand_slots_needed(token, operandCount);
  for (int i = 0; i < 4; ++i) {
    statement.slots[i] = slots[i];
    statement.slots[i].term = i < operandCount ? slots[i].first : SlotTerm();
    if (i < operandCount)
      statement.slots[i].deferred = deferredLists[i];
    else
      statement.slots[i].deferred.clear();
  }
  return 1;
}

void Mnemonic::flushElement(int token) {
  StatementRecord &r = stmt_record();
  makeRecordTemplate(r, token);
  IntermediateCode &code = intermediate_code();
  put_icode(record_count());
  StatementRecord *added = code.tail();
  added->token = (added->token & ~kTokenFirstRecord) | kTokenByExpansion | kTokenReexpandable;
  if (!firstElement_)
    firstElement_ = added;
  ++elements_;
  // The following elements carry neither the label nor the line text.
  r.label = nullptr;
  r.lineText = nullptr;
  for (int i = 0; i < 4; ++i)
    deferredLists[i].clear();
}

int DirectiveMnemonic::handleStatement(const OperandTerm &head, int token) {
  return chk_stmt_directive(token, head);
}

int MnemonicSet::DummyMnemonic::handleStatement(const OperandTerm &, int) {
  put_message_arg(50808, current_source_line(), "DummyMnemonic::handleStatement");
  return kStatementFailed;
}

} // namespace LibAsm
