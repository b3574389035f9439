/*
 * Turns the terms of one operand into a flat list of items and reduces that list to a single
 * result term. parseExpression resets the state, feeds terms to readTerm until one ends the
 * operand, and lets evaluateItems apply the operators in order of priority; a lone number or
 * symbol takes the shortcut singleTerm. Operators that cannot be calculated yet stay in a deferred
 * list, which a caller takes and hands back through reevaluate. One shared Parser holds this
 * state, so prefix, end token and deferred list describe the latest expression until the next one
 * starts.
 */
#include "Parser.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "FloatArith.h"
#include "Lexer.h"
#include "Messages.h"
#include "PrefixTable.h"
#include "Sections.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// The item vector has one place more than this, so that the end marker still fits behind a full
// list of 512 items.
const size_t kMaxItems = 512;
const int kRewritten = 4; // the operator rewrote the list itself
// A deque keeps its elements in place when it grows at the end, which the entry pointers held by
// kind 3 terms depend on; a vector would move them.
std::deque<ExpressionEntry> g_entries;
uint64_t g_localLabelCount = 0;

bool is_named_operator(uint32_t t) {
  return (t >= 912 && t <= 916) || t == Tok::StartOf || t == Tok::SizeOf || t == Tok::SizeStart;
}
bool is_prefix_operator(uint32_t t) {
  return (t >= 912 && t <= 925) || t == Tok::Not || t == Tok::UPlus || t == Tok::UMinus;
}
bool is_binary_operator(uint32_t t) {
  switch (t) {
  case 932:
  case 933:
  case 937:
  case 938:
  case 941:
  case 943:
  case 945:
  case 948:
  case 950:
  case 954:
  case 955:
  case 957:
  case 958:
    return true;
  default:
    return t >= 961 && t <= 966;
  }
}
// The low 16 bits carry the token and the upper ones may carry symbol attributes, so the mask has
// to come before any comparison.
bool is_operator_item(const ParserItem &item) {
  uint32_t t = item.kind & 0xFFFF;
  return is_prefix_operator(t) || is_binary_operator(t);
}
bool is_symbol_kind(uint32_t kind) {
  return (kind & 0xFFFF) <= 3;
}
bool is_section_item(const ParserItem &item) {
  return is_section_kind(item.kind & 0xFFFF) && !is_operator_item(item);
}
bool is_instruction(int token) {
  return token >= 59 && token <= 672;
}
bool is_data_directive(int token) {
  return token >= Tok::Db && token <= Tok::Ds;
}
bool is_expression_directive(int token) {
  return is_data_directive(token) || (token >= 892 && token <= 899) || token == Tok::Equ;
}

// Gives the spelling used in messages. An unknown token is reported as 50808 and yields an empty
// string, so the result can go straight into a message without a null test.
const char *operator_text(uint32_t token) {
  switch (token) {
  case 927:
    return "!";
  case 932:
    return "%";
  case 933:
    return "&";
  case 937:
    return "*";
  case 938:
  case 939:
    return "+";
  case 941:
  case 942:
    return "-";
  case 943:
    return "/";
  case 945:
    return ".";
  case 948:
    return "<";
  case 950:
    return ">";
  case 954:
    return "^";
  case 955:
    return "|";
  case 957:
    return "<<";
  case 958:
    return ">>";
  case 961:
    return "!=";
  case 962:
    return "==";
  case 963:
    return "<=";
  case 964:
    return ">=";
  case 965:
    return "&&";
  case 966:
    return "||";
  default: {
    const char *name = get_token_name(static_cast<int>(token));
    if (!name)
      put_message_arg(50808, current_source_line(), "operator name");
    return name ? name : "";
  }
  }
}

} // namespace

// There is a single instance, so a parse started while another is running would overwrite the
// items and slots of the first.
Parser &parser() {
  static Parser p;
  return p;
}

ExpressionEntry *exprent(const ExpressionEntry &words) {
  g_entries.push_back(words);
  return &g_entries.back();
}

// Every pointer that exprent returned dangles after this, and with it each kind 3 term still held
// somewhere.
void release_expression_pool() {
  g_entries.clear();
}

bool Parser::db8() const {
  return is_current_data_kind(8);
}

// Puts every per-expression field back to its start value and must run before a term is read. It
// also overwrites the global data kind mask, with 0 for statements not named in the switch, so no
// data kind carries over from the statement before.
void Parser::resetForStatement(int statementToken) {
  statementToken_ = statementToken;
  firstNamedOperator_ = 0;
  len_ = kept_ = 0;
  firstSymbol_ = secondSymbol_ = nullptr;
  firstConstant_ = secondConstant_ = bitNumber_ = 0;
  // Any value of 4 or more will do for the check in readTerm: it keeps the first term from being
  // judged as one that follows a symbol.
  lastTokenKind_ = 7;
  operandExpected_ = true;
  position_ = 1;
  continue_ = false;
  bitPosition_ = false;
  stringResult_ = false;
  stringText_.clear();
  prefixKind_ = 0;
  prefixConfirmed_ = false;
  pendingBonus_ = 0;
  nesting_ = 0;
  skipItem_ = false;
  endToken_ = 0;
  deferred_.clear();
  uint32_t mask = 0;
  switch (statementToken & 0xFFFF) {
  case Tok::Db:
    mask = 1;
    break;
  case Tok::Db8:
    mask = 8;
    break;
  case Tok::FloatDir:
    mask = 16;
    break;
  case Tok::DoubleDir:
    mask = 32;
    break;
  case Tok::Equ:
    mask = 64;
    break;
  default:
    break;
  }
  data_kind_mask() = mask;
}

// The swap leaves the member empty, so a second call returns an empty list. Take the list before
// the next expression starts, because resetForStatement clears it.
DeferredList Parser::takeDeferredList() {
  DeferredList list;
  list.swap(deferred_);
  return list;
}

void Parser::appendOperator(uint32_t token, uint32_t priority) {
  // Writes the slot at len_ but does not advance; readTerm counts the item once the term has been
  // accepted. Until evaluation an operator's priority sits in value, the field that holds the
  // number in an operand.
  ParserItem &item = items_[len_];
  item = ParserItem();
  item.kind = token;
  item.value = priority;
  operandExpected_ = true;
}

// Only the items written since the last clearing are cleared again.
void Parser::clearItems() {
  // The first call sizes the vector. Later calls reset touched_ items and one more, because the
  // end marker of kind 255 stands just behind the last item.
  if (items_.size() != kMaxItems + 1)
    items_.assign(kMaxItems + 1, ParserItem());
  else
    std::fill(items_.begin(), items_.begin() + static_cast<long>(std::min(touched_ + 1, items_.size())),
              ParserItem());
  touched_ = 0;
}

OperandTerm Parser::parseExpression(int statementToken) {
  resetForStatement(statementToken);
  clearItems();
  items_[0].kind = 7;
  continue_ = true;
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(0);
  OperandTerm single;
  // A false result has changed no state, so the general path continues from the same reset parser
  // and the same first term.
  if (singleTerm(term, terms.peek(), single))
    return single;
  for (;;) {
    Outcome outcome = readTerm(term);
    if (outcome == Failed)
      return OperandTerm();
    if (outcome == End) {
      // The term that ended the operand, such as a comma, goes back to the container, so whoever
      // reads next still finds it.
      terms.pushBack();
      return evaluateItems();
    }
    term = terms.next(0);
  }
}

// A number or a symbol followed by the operand's end: the items and state the general path
// leaves for it, without its checks for longer expressions. `after` is the term that follows
// (not handed out); anything else is left to the general path.
bool Parser::singleTerm(const OperandTerm &term, const OperandTerm *after, OperandTerm &result) {
  // Both terms must be kind 2, which sends keywords such as HIGH and unentered strings down the
  // general path.
  if (!after || term.kind != 2 || after->kind != 2)
    return false;
  SymbolEntry *record = term.record();
  uint32_t code = record->kind();
  uint32_t end = after->record()->kind();
  bool number = (code >= 4 && code <= 12) || (code >= 25 && code <= 28);
  bool symbol = code <= 3 || code == 32;
  if (number) {
    if (end != Tok::Comma && end != Tok::Colon && end != Tok::Semicolon && end != Tok::LBracket &&
        end != Tok::RBracket && end != Tok::Eol && end != Tok::CommentEnd && end != Tok::EndOfInput)
      return false;
  } else if (symbol) {
    // A symbol is followed by a colon only in the general path's message.
    if (end != Tok::Comma && end != Tok::Semicolon && end != Tok::LBracket &&
        end != Tok::RBracket && end != Tok::Eol && end != Tok::CommentEnd && end != Tok::EndOfInput)
      return false;
    // The general path reports a kind 0 symbol in a Set statement with message 51220, so it is
    // left to that path.
    if (code == 0 && (statementToken_ & 0xFFFF) == Tok::Set)
      return false;
  } else {
    return false;
  }
  ParserItem &item = items_[0];
  item = ParserItem();
  if (number) {
    item.kind = code;
    item.value = code == Tok::Int64 ? record->value : record->value & 0xFFFFFFFFu;
    // An 8-byte data item needs the sign spread over 64 bits: a 32-bit 0xFFFFFFFF becomes
    // 0xFFFFFFFFFFFFFFFF, still -1.
    if (db8() && code == Tok::Int32)
      item.value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(record->value)));
  } else {
    if (code == 0 && record->type() != 1 && record->type() != 2)
      record->setType(1);
    firstSymbol_ = record;
    item.kind = 3 | (record->attributes & 0xFFFF0000u);
    // Link 1 ties the item to the first symbol slot and link 2 to the second; constants added
    // later find their sum through it.
    item.link = 1;
    item.symbol = record;
  }
  operandExpected_ = false;
  lastTokenKind_ = code;
  len_ = 1;
  touched_ = std::max(touched_, len_);
  position_ = 2;
  endToken_ = end;
  // The end marker goes where evaluateItems would have put it, since makeResult and the next
  // clearItems expect the same layout from both paths.
  items_[1] = ParserItem();
  items_[1].kind = 255;
  kept_ = 0;
  result = makeResult();
  return true;
}

// Classifies one term and lets operandTerm or operatorTerm write the item at len_. The item is
// counted here, after the handler succeeded, so handlers see the preceding item at len_ - 1.
Parser::Outcome Parser::readTerm(const OperandTerm &term) {
  position_ = len_ == 0 && position_ == 1 ? 1 : 2;
  uint32_t code = 0;
  SymbolEntry *record = nullptr;
  if (term.kind == 1) {
    int token = term.token();
    // Of the keywords, those from 912 to 925 act as operators; any other, a register for example,
    // is refused by name.
    if (token >= 912 && token <= 925) {
      code = static_cast<uint32_t>(token);
    } else {
      put_message_text(50245, term.row()->name);
      return Failed;
    }
  } else if (term.kind == 2) {
    record = term.record();
    code = record->kind();
  } else if (term.kind == 4 && is_current_data_kind(1)) {
    // A string has to be the whole expression. It is refused after any item, and operandTerm
    // refuses an operand that follows it.
    if (len_ != 0 || !operandExpected_ || stringResult_) {
      put_message(51226);
      return Failed;
    }
    stringResult_ = true;
    // Copying by length rather than up to a terminator keeps zero bytes inside the string.
    stringText_.assign(term.record()->name, term.record()->length);
    lastTokenKind_ = Tok::String;
    operandExpected_ = false;
    return Ok;
  } else if (term.kind == 4) {
    put_message(51205);
    return Failed;
  } else {
    // Kind 0 means an error was already reported, so a second message is held back.
    if (term.kind != 0)
      put_message(51200);
    return Failed;
  }

  // A symbol may only be followed by + or - inside an expression.
  if (lastTokenKind_ < 4 && code != 0xFFFF) {
    // Besides + and -, the list has to let through the codes that end an operand, among them 940
    // for the comma and 947, 956 and 959 for the end of a statement.
    static const uint32_t allowed[] = {938, 941, 947, 936, 940, 945, 952, 953, 956, 959, 63};
    bool ok = false;
    for (uint32_t a : allowed)
      ok = ok || a == code;
    if (!ok) {
      put_message(51215);
      return Failed;
    }
  }

  Outcome outcome;
  // The range 912 to 970 also covers punctuation, so commas, brackets and line ends reach
  // operatorTerm. The end of input lies outside it and is caught at the top of operandTerm.
  if (code < 912 || code > 970)
    outcome = operandTerm(code, record);
  else
    outcome = operatorTerm(code, record);
  if (outcome != Ok)
    return outcome;
  // Parentheses add no item; they have done their work by changing nesting_ and operandExpected_.
  if (code == Tok::LParen || code == Tok::RParen)
    return Ok;
  // An address prefix such as # sets skipItem_. Leaving len_ and lastTokenKind_ alone makes the
  // symbol behind it see the operator in front of the prefix, as in a - #b.
  if (!skipItem_) {
    items_[len_].deferred = false;
    lastTokenKind_ = code;
    ++len_;
    touched_ = std::max(touched_, len_);
    if (len_ > kMaxItems) {
      put_message_text(50507, "too many expression items");
      return Failed;
    }
  } else {
    skipItem_ = false;
  }
  return Ok;
}

// Fills the item for a number, section name or symbol. The order of the branches matters: a
// section name needs SIZEOF or STARTOF directly before it, and an ordinary symbol goes on to
// symbolItem to get its slot.
Parser::Outcome Parser::operandTerm(uint32_t code, SymbolEntry *record) {
  if (code == Tok::EndOfInput) {
    endToken_ = code;
    return End;
  }
  // A named operator raised the nesting for what stands between it and its operand. The operand
  // has arrived, so the raise is taken back: in HIGH 1 + 2 the plus gets priority 3 and HIGH, at
  // 16, is applied first.
  if (pendingBonus_) {
    nesting_ -= pendingBonus_;
    pendingBonus_ = 0;
  }
  if (!operandExpected_ && stringResult_) {
    put_message(51226);
    return Failed;
  }
  ParserItem &item = items_[len_];
  item = ParserItem();
  uint32_t kind = code & 0xFFFF;
  if ((kind >= 4 && kind <= 11) || (kind >= 25 && kind <= 28)) {
    item.kind = kind;
    item.value = record->value & 0xFFFFFFFFu;
    if (db8() && kind == 11)
      item.value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(record->value)));
  } else if (kind == Tok::Int64) {
    item.kind = kind;
    item.value = record->value;
  } else if (kind == Tok::Float || kind == Tok::Double) {
    item.kind = kind;
    item.value = record->value;
  } else if (is_section_kind(kind) && record->name) {
    uint32_t before = len_ > 0 ? items_[len_ - 1].kind & 0xFFFF : 0;
    if (before != Tok::SizeOf && before != Tok::StartOf) {
      put_message(51221);
      return Failed;
    }
    // SIZEOF fills the second slot and STARTOF the first, which lets one expression carry both, as
    // the merge in applyBinary needs.
    if (before == Tok::SizeOf)
      secondSymbol_ = record;
    else
      firstSymbol_ = record;
    if ((kind & 0xFFF) != 820)
      section_names().referenced.insert(record->name);
    item.kind = kind;
    item.value = 0;
    item.symbol = record;
  } else if (kind <= 3 || kind == 32) {
    uint32_t before = len_ > 0 ? items_[len_ - 1].kind & 0xFFFF : 0;
    if (kind == 0 && (before == Tok::SizeOf || before == Tok::StartOf) && len_ > 0) {
      // A kind 0 name behind SIZEOF or STARTOF is declared as a section and then classified afresh
      // by its new kind. The pending nesting is already zero at this point, so the second pass
      // does not subtract it again.
      declare_data_section(record);
      return operandTerm(record->kind(), record);
    }
    if (kind == 0) {
      if ((statementToken_ & 0xFFFF) == Tok::Set) {
        put_message(51220);
        return Failed;
      }
      if (record->type() != 1 && record->type() != 2)
        record->setType(1);
    }
    Outcome placed = symbolItem(record, kind);
    if (placed != Ok)
      return placed;
  } else {
    put_message(51200);
    return Failed;
  }
  operandExpected_ = false;
  return Ok;
}

// Chooses the slot from the operator in front: the first slot holds the symbol that is added, the
// second the one that is subtracted. In a - b, a gets link 1 and b gets link 2. An occupied slot
// is an error, so a + b is refused with 51219.
Parser::Outcome Parser::symbolItem(SymbolEntry *symbol, uint32_t kind) {
  ParserItem &item = items_[len_];
  uint32_t before = len_ > 0 ? items_[len_ - 1].kind & 0xFFFF : 0;
  bool hasOperator = len_ > 0 && is_operator_item(items_[len_ - 1]);
  uint8_t link = 0;
  if (len_ == 0 || !hasOperator) {
    if (firstSymbol_ && len_ != 0) {
      put_message(51219);
      return Failed;
    }
    link = firstSymbol_ ? 0 : 1;
    if (!firstSymbol_)
      firstSymbol_ = symbol;
  } else if (is_named_operator(before) || before == Tok::Plus) {
    if (firstSymbol_) {
      put_message(51219);
      return Failed;
    }
    firstSymbol_ = symbol;
    link = 1;
  } else if (before == Tok::UPlus || before == Tok::UMinus) {
    if (!firstSymbol_) {
      firstSymbol_ = symbol;
      link = 1;
    } else if (!secondSymbol_) {
      secondSymbol_ = symbol;
      link = 2;
    } else {
      return Failed;
    }
  } else if (before == Tok::Minus) {
    if (secondSymbol_) {
      put_message(51219);
      return Failed;
    }
    // When the first symbol had an address prefix, the subtracted one must repeat it: #a - #b
    // passes because prefixTerm confirmed the second #, while #a - b stops with 50207.
    if (prefixKind_ != 0 && prefixKind_ != 1 && !prefixConfirmed_) {
      put_message(50207);
      return Failed;
    }
    secondSymbol_ = symbol;
    link = 2;
  } else {
    put_message(51219);
    return Failed;
  }
  item = ParserItem();
  // The symbol is normalised to kind 3, but the upper half of its attributes stays with the item
  // because bits 16 to 19 later decide whether it is a bit reference.
  item.kind = 3 | (symbol->attributes & 0xFFFF0000u);
  item.value = 0;
  item.link = link;
  item.symbol = symbol;
  return Ok;
}

// Decides between two meanings of the same character. Before a symbol it is an address prefix that
// is noted in prefixKind_ and leaves no item; otherwise ! is the complement operator, and % after
// an operand is the remainder.
Parser::Outcome Parser::prefixTerm(uint32_t token) {
  int kind = token == Tok::Hash ? 2 : token == Tok::Dollar ? 5 : token == Tok::Not ? 3 : 7;
  const char *name = token == Tok::Hash     ? "#"
                     : token == Tok::Dollar ? "$"
                     : token == Tok::Not    ? "!"
                                            : "%";
  if (!operandExpected_) {
    if (token == Tok::Percent) {
      // The remainder gets 6, one more than * and /, so 10 * 7 % 4 takes 7 % 4 first and gives 30.
      appendOperator(Tok::Percent, 6 + static_cast<uint32_t>(nesting_));
      return Ok;
    }
    put_message_text(51207, name);
    return Failed;
  }
  TokenContainer &terms = token_container();
  OperandTerm nextTerm = terms.next(0);
  // This is a look ahead only; the term goes back so that the main loop reads it as the next
  // operand.
  terms.pushBack();
  if (nextTerm.kind == 0)
    return Failed;
  if (nextTerm.kind != 2) {
    put_message(51200);
    return Failed;
  }
  uint32_t code = nextTerm.code();
  bool number = is_value_kind(code) || code == Tok::Float || code == Tok::Double;
  bool symbol = code <= 3 || code == 32;
  if (number && (token == Tok::Hash || token == Tok::Dollar)) {
    put_message_text(50248, "Absolute Value");
    return Failed;
  }
  if (!symbol) {
    if (token == Tok::Not) {
      appendOperator(Tok::Not, 6 + static_cast<uint32_t>(nesting_));
      return Ok;
    }
    put_message_text(51207, name);
    return Failed;
  }
  // A prefix before a symbol: only instructions and data directives take one.
  int statement = statementToken_ & 0xFFFF;
  if (!is_instruction(statement) && !is_data_directive(statement)) {
    prefixKind_ = kind;
    put_message_text(51207, name);
    return Failed;
  }
  // Before any symbol is known the prefix is free to be set or repeated. After that it has to
  // match the one noted, since the result carries a single prefix kind.
  if (!firstSymbol_ && !secondSymbol_) {
    if (prefixKind_ == 0 || prefixKind_ == 1 || prefixKind_ == kind) {
      prefixKind_ = kind;
    } else {
      put_message(50207);
      return Failed;
    }
  } else if (prefixKind_ == kind) {
    prefixConfirmed_ = true;
  } else {
    put_message(50207);
    return Failed;
  }
  skipItem_ = true;
  operandExpected_ = false;
  // The symbol that follows is still an operand.
  operandExpected_ = true;
  return Ok;
}

// Assigns priorities, where a higher number is applied earlier: 1 for && and ||, 2 for
// comparisons, 3 for + and -, 4 for & ^ |, 5 for * / and shifts, 6 for prefix operators and the
// remainder. The current nesting is added to each.
Parser::Outcome Parser::operatorTerm(uint32_t token, SymbolEntry *record) {
  uint32_t nest = static_cast<uint32_t>(nesting_);
  switch (token) {
  case Tok::Comma:
  case Tok::Colon:
  case Tok::Semicolon:
  case Tok::LBracket:
  case Tok::RBracket:
  case Tok::Eol:
  case Tok::CommentEnd:
    endToken_ = token;
    return End;
  case Tok::LParen:
    // A parenthesis right after a named operator takes back its raise and lowers its priority, so
    // the contents are calculated first. In HIGH(0x1200 + 0x34), HIGH drops from 16 to 8 while the
    // plus gets 3 + 7 = 10, and the result is 0x12.
    if (pendingBonus_ && len_ > 0 && is_named_operator(items_[len_ - 1].kind & 0xFFFF)) {
      nesting_ -= pendingBonus_;
      items_[len_ - 1].value -= static_cast<uint32_t>(pendingBonus_);
      pendingBonus_ = 0;
    }
    // Seven is more than the highest plain priority of 6, so even && inside parentheses, at 1 + 7
    // = 8, comes before a prefix operator outside them.
    nesting_ += 7;
    operandExpected_ = true;
    return Ok;
  case Tok::RParen:
    nesting_ -= 7;
    operandExpected_ = false;
    return Ok;
  case Tok::Plus:
  case Tok::Minus:
    // Where an operand is still expected the sign is a prefix operator with its own token, because
    // evaluation treats ties and operands differently for the two forms.
    if (operandExpected_)
      appendOperator(token == Tok::Plus ? Tok::UPlus : Tok::UMinus, 6 + nest);
    else
      appendOperator(token, 3 + nest);
    return Ok;
  case Tok::And:
  case Tok::Xor:
  case Tok::Or:
    // The three share one level and run from left to right, so 4 | 1 & 1 is (4 | 1) & 1 = 1,
    // unlike in C.
    appendOperator(token, (operandExpected_ ? 6 : 4) + nest);
    return Ok;
  case Tok::Star:
  case Tok::Slash:
  case Tok::Shl:
  case Tok::Shr:
    appendOperator(token, 5 + nest);
    return Ok;
  case Tok::Eq:
  case Tok::NotEq:
  case Tok::Less:
  case Tok::Greater:
  case Tok::LessEq:
  case Tok::GreaterEq:
    appendOperator(token, 2 + nest);
    return Ok;
  case Tok::AndAnd:
  case Tok::OrOr:
    appendOperator(token, 1 + nest);
    return Ok;
  case Tok::Hash:
  case Tok::Dollar:
  case Tok::Not:
  case Tok::Percent:
    return prefixTerm(token);
  case Tok::High:
  case Tok::HighW:
  case Tok::HighW1:
  case Tok::Low:
  case Tok::LowW:
  case Tok::StartOf:
  case Tok::SizeOf:
    if (!operandExpected_) {
      put_message_text(51214, get_token_name(static_cast<int>(token)));
      return Failed;
    }
    // A further named operator is allowed if the first was STARTOF or SIZEOF, which the sum of the
    // two needs; after HIGH or LOW it is refused.
    if (firstNamedOperator_ != 0 && firstNamedOperator_ != Tok::StartOf &&
        firstNamedOperator_ != Tok::SizeOf) {
      put_message_text(50203, get_token_name(static_cast<int>(token)));
      return Failed;
    }
    if (firstNamedOperator_ == 0)
      firstNamedOperator_ = token;
    // The raise is counted in pendingBonus_ as well, so that the operand or an opening parenthesis
    // can remove exactly this amount.
    nesting_ += 8;
    pendingBonus_ += 8;
    appendOperator(token, static_cast<uint32_t>(nesting_) + 8);
    return Ok;
  default:
    (void)record;
    put_message(51200);
    return Failed;
  }
}

// Reduces the item list: find the strongest operator that is not deferred, apply it, close the
// gap, and repeat until one item is left besides the deferred operators. Errors return an empty
// term after a message.
OperandTerm Parser::evaluateItems() {
  if (pendingBonus_ != 0 && len_ > 0 && is_named_operator(items_[len_ - 1].kind & 0xFFFF)) {
    put_message(51200);
    return OperandTerm();
  }
  // Without the raises of named operators the nesting must be back at zero; anything else means
  // that parentheses do not pair up.
  if (nesting_ - pendingBonus_ != 0) {
    put_message(51213);
    return OperandTerm();
  }
  if (stringResult_) {
    SymbolEntry *text = new_symbol_entry();
    text->name = arena_string(stringText_.data(), static_cast<uint32_t>(stringText_.size()));
    text->length = static_cast<uint32_t>(stringText_.size());
    text->setKind(Tok::String);
    return OperandTerm::text(text);
  }
  if (len_ == 0 && addressPrefixTable[prefixKind_ & 15].operandKind != 0) {
    put_message(51200);
    return OperandTerm();
  }
  items_[len_] = ParserItem();
  // Kind 255 marks the end of the list. An operator standing last finds it as its operand and
  // reports an error instead of reading a stale item.
  items_[len_].kind = 255;
  kept_ = 0;
  // kept_ counts the deferred operators, which stay in the list in front of their operand and must
  // not keep the loop going.
  while (len_ - kept_ > 1) {
    uint32_t best = 0;
    size_t choice = 0;
    for (size_t i = 0; i < len_; ++i) {
      const ParserItem &item = items_[i];
      if (item.deferred || !is_operator_item(item))
        continue;
      uint32_t t = item.kind & 0xFFFF;
      uint32_t priority = static_cast<uint32_t>(item.value);
      // With equal priority the leftmost binary operator wins and the rightmost prefix operator
      // does. So 10 - 4 - 3 gives 3, and in - ! 1 the complement is taken before the sign.
      if (is_prefix_operator(t) ? priority >= best : priority > best) {
        best = priority;
        choice = i;
      }
    }
    // choice is still 0 when no operator was found, as with two numbers side by side; the test
    // catches this before a plain operand is applied as an operator.
    if (!is_operator_item(items_[choice]) || items_[choice].deferred) {
      put_message(51204);
      return OperandTerm();
    }
    uint32_t op = items_[choice].kind & 0xFFFF;
    int status = applyOperator(choice);
    // The list and both counters were already adjusted inside applyBinary, so removing items again
    // would lose operands.
    if (status == kRewritten)
      continue;
    if (status != 0)
      return OperandTerm();
    if (items_[choice].deferred) {
      ++kept_;
      continue;
    }
    if (is_binary_operator(op)) {
      // The result sits in the right operand, so the left operand and the operator go. From 1 + 2
      // the items 1, +, 3 and the marker become 3 and the marker; the bound i + 2 <= len_ is what
      // moves the marker along.
      for (size_t i = choice - 1; i + 2 <= len_; ++i)
        items_[i] = items_[i + 2];
      len_ -= 2;
    } else {
      // A prefix operator leaves its result in the operand behind it, so one place is closed,
      // again with the marker.
      for (size_t i = choice; i + 1 <= len_; ++i)
        items_[i] = items_[i + 1];
      len_ -= 1;
    }
  }
  if (kept_ > 0) {
    // Counts the operand that follows the deferred operators. It becomes the last element of the
    // saved list, and makeResult reads the value at kept_ - 1.
    ++kept_;
    int statement = statementToken_ & 0xFFFF;
    if (is_instruction(statement) || is_expression_directive(statement)) {
      deferred_.assign(items_.begin(), items_.begin() + static_cast<long>(kept_));
    } else {
      put_message(51200);
      return OperandTerm();
    }
  } else if (len_ == 1) {
    uint32_t k = items_[0].kind & 0xFFFF;
    if (!(k <= 14 || (k >= 25 && k <= 28) || is_section_kind(k))) {
      put_message(50202);
      return OperandTerm();
    }
  }
  return makeResult();
}

// Returns 0 when the operator was applied or deferred, 3 when an error was reported, and
// kRewritten when the list was changed in place. A binary operator at index 0 has no left operand,
// and the check here protects the c - 1 access in applyBinary.
int Parser::applyOperator(size_t c) {
  uint32_t op = items_[c].kind & 0xFFFF;
  if (is_named_operator(op))
    return applyNamed(c, op);
  if (is_prefix_operator(op))
    return applyUnary(c, op);
  if (c == 0) {
    put_message(51200);
    return 3;
  }
  return applyBinary(c, op);
}

// Calculates HIGH, LOW and their relatives for a number and defers them for a symbol, whose value
// is not available here. STARTOF and SIZEOF are deferred in every accepted case.
int Parser::applyNamed(size_t c, uint32_t op) {
  ParserItem &operand = items_[c + 1];
  const char *name = get_token_name(static_cast<int>(op));
  if ((operand.kind & 0xFFFF) == 255) {
    put_message(51213);
    return 3;
  }
  if (is_named_operator(operand.kind & 0xFFFF) && is_operator_item(operand) &&
      !(op >= Tok::High && op <= Tok::LowW)) {
    put_message_text(51214, name);
    return 3;
  }
  if (db8()) {
    put_message(51403);
    return 3;
  }
  // Bits 16 to 19 all set are the mark that makeResult also reads as a bit reference; such an
  // operand has no byte or half word to select.
  if (bitPosition_ || ((operand.kind >> 16) & 0xF) == 0xF) {
    put_message(51210);
    return 3;
  }
  // The operand is itself an operator with a lower priority or one already deferred, so there is
  // no value to work on yet.
  if (is_operator_item(operand)) {
    items_[c].deferred = true;
    return 0;
  }
  uint32_t k = operand.kind & 0xFFFF;
  if (op == Tok::StartOf || op == Tok::SizeOf) {
    if (is_section_item(operand)) {
      operand.value = 0;
      items_[c].deferred = true;
      return 0;
    }
    put_message_text(51208, name);
    return 3;
  }
  if (is_value_kind(k)) {
    uint32_t v = static_cast<uint32_t>(operand.value);
    uint32_t r = 0;
    switch (op) {
    case Tok::High:
      r = (v >> 8) & 0xFF;
      break;
    case Tok::HighW:
      r = v >> 16;
      break;
    case Tok::HighW1:
      // Adds bit 15 as a carry, so that the result fits a low half that is sign-extended when
      // added: 0x12348000 gives 0x1235, and 0x12350000 - 0x8000 is the value again. For 0xFFFF8000
      // the sum wraps to 0.
      r = ((v >> 16) + ((v >> 15) & 1)) & 0xFFFF;
      break;
    case Tok::Low:
      r = v & 0xFF;
      break;
    case Tok::LowW: {
      int s = statementToken_ & 0xFFFF;
      // For these statement tokens the low half is returned as a signed number: 0x8000 becomes
      // 0xFFFF8000, while other statements get 0x8000.
      bool signExtend = (s >= 59 && s <= 66) || (s >= 82 && s <= 85) || (s >= 111 && s <= 114);
      r = signExtend ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF)))
                     : (v & 0xFFFF);
      break;
    }
    default:
      break;
    }
    operand.kind = Tok::Int32;
    operand.value = r;
    return 0;
  }
  if (is_symbol_kind(k)) {
    // Without a link, addToSlot decides by the symbol itself which constant a later + or -
    // changes.
    operand.link = 0;
    items_[c].deferred = true;
    return 0;
  }
  put_message_text(51208, name);
  return 3;
}

// Leaves the result in the operand behind the operator; evaluateItems then removes the operator.
int Parser::applyUnary(size_t c, uint32_t op) {
  ParserItem &operand = items_[c + 1];
  uint32_t k = operand.kind & 0xFFFF;
  if ((k) == 255) {
    put_message(51200);
    return 3;
  }
  if (is_operator_item(operand)) {
    put_message_text(51208, operator_text(op));
    return 3;
  }
  bool wide = db8();
  if (k == Tok::Float || k == Tok::Double) {
    if (op == Tok::Not) {
      put_message_text(51208, "!");
      return 3;
    }
    if (op == Tok::UMinus)
      operand.value ^= 1ull << 63;
    return 0;
  }
  if (op == Tok::UPlus) {
    if (is_value_kind(k) || is_symbol_kind(k)) {
      operand.kind = (operand.kind & 0xFFFF0000u) | (wide ? Tok::Int64 : Tok::Int32);
      if (is_symbol_kind(k))
        operand.kind = (operand.kind & 0xFFFF0000u) | 3;
      return 0;
    }
  }
  if (!is_value_kind(k)) {
    if (op == Tok::UMinus && is_symbol_kind(k))
      return 0; // the symbol stays in its slot
    put_message_text(51208, operator_text(op));
    return 3;
  }
  // The work is done unsigned, where negation wraps instead of overflowing. The complement is
  // bitwise, so ! 0 gives 0xFFFFFFFF in a 32-bit statement.
  uint64_t v = operand.value;
  if (op == Tok::UMinus)
    v = 0 - v;
  else if (op == Tok::Not)
    v = ~v;
  if (!wide)
    v &= 0xFFFFFFFFu;
  operand.value = v;
  operand.kind = wide ? Tok::Int64 : Tok::Int32;
  return 0;
}

// Applies the operator at c and leaves the result in the right operand, the one that evaluateItems
// keeps. Float pairs, sums with symbols and integers are handled in this order, and an integer
// operation needs two plain numbers.
int Parser::applyBinary(size_t c, uint32_t op) {
  ParserItem &left = items_[c - 1];
  ParserItem &right = items_[c + 1];
  uint32_t lk = left.kind & 0xFFFF, rk = right.kind & 0xFFFF;
  const char *text = operator_text(op);

  // SIZEOF(s) + STARTOF(s): one deferred operator 925 in front of the STARTOF operand.
  if (op == Tok::Plus && is_operator_item(right) && right.deferred &&
      ((right.kind & 0xFFFF) == Tok::StartOf || (right.kind & 0xFFFF) == Tok::SizeOf) && c >= 2 &&
      items_[c - 2].deferred &&
      ((items_[c - 2].kind & 0xFFFF) == Tok::StartOf ||
       (items_[c - 2].kind & 0xFFFF) == Tok::SizeOf) &&
      (items_[c - 2].kind & 0xFFFF) != (right.kind & 0xFFFF)) {
    bool leftIsStart = (items_[c - 2].kind & 0xFFFF) == Tok::StartOf;
    ParserItem merged = items_[c - 2];
    merged.kind = Tok::SizeStart;
    merged.value = 0;
    merged.deferred = true;
    // Either order of the two operators is accepted; the operand of STARTOF is the one that stays,
    // while the section of SIZEOF remains known through secondSymbol_.
    ParserItem startOperand = leftIsStart ? items_[c - 1] : items_[c + 2];
    items_[c - 2] = merged;
    items_[c - 1] = startOperand;
    // Five items shrink to two, so three are closed. Both operators had been counted as deferred
    // and one is left, hence the single decrement of kept_.
    for (size_t i = c; i + 3 <= len_; ++i)
      items_[i] = items_[i + 3];
    len_ -= 3;
    --kept_;
    return kRewritten;
  }

  // An operand that is still an operator has no value: 1 + HIGH(s) with a deferred HIGH ends here
  // with 51208.
  if (is_operator_item(left) || is_operator_item(right)) {
    put_message_text(51208, text);
    return 3;
  }

  bool floatPair =
      (lk == Tok::Float && rk == Tok::Float) || (lk == Tok::Double && rk == Tok::Double);
  if (floatPair) {
    bool single = lk == Tok::Float;
    int status = 0;
    if (single) {
      // Single-precision numbers are narrowed first and the sum is made in float, so rounding is
      // that of the smaller format; the result is widened again for storage.
      uint32_t a = float_bits(static_cast<float>(bits_double(left.value)));
      uint32_t b = float_bits(static_cast<float>(bits_double(right.value)));
      uint32_t r = 0;
      switch (op) {
      case Tok::Plus:
        status = fp_add_float(a, b, &r);
        break;
      case Tok::Minus:
        status = fp_sub_float(a, b, &r);
        break;
      case Tok::Star:
        status = fp_mul_float(a, b, &r);
        break;
      case Tok::Slash:
        status = fp_div_float(a, b, &r);
        break;
      default:
        put_message_text(51208, text);
        return 3;
      }
      right.value = double_bits(static_cast<double>(bits_float(r)));
    } else {
      uint64_t r = 0;
      switch (op) {
      case Tok::Plus:
        status = fp_add_double(left.value, right.value, &r);
        break;
      case Tok::Minus:
        status = fp_sub_double(left.value, right.value, &r);
        break;
      case Tok::Star:
        status = fp_mul_double(left.value, right.value, &r);
        break;
      case Tok::Slash:
        status = fp_div_double(left.value, right.value, &r);
        break;
      default:
        put_message_text(51208, text);
        return 3;
      }
      right.value = r;
    }
    (void)status;
    right.kind = lk;
    return 0;
  }

  bool lv = is_value_kind(lk), rv = is_value_kind(rk);
  bool ls = is_symbol_kind(lk), rs = is_symbol_kind(rk);
  if ((op == Tok::Plus || op == Tok::Minus) && (ls || rs)) {
    int32_t sign = op == Tok::Plus ? 1 : -1;
    // Adds a constant to the sum that belongs to the symbol, not to the item. For a + 4 - 1 the
    // first step makes firstConstant_ 4 and the second makes it 3, while the item goes on standing
    // for a.
    auto addToSlot = [&](ParserItem &symbolItem, int64_t amount) {
      int32_t a = static_cast<int32_t>(amount);
      if (symbolItem.link == 1)
        firstConstant_ += a;
      else if (symbolItem.link == 2)
        secondConstant_ += a;
      else if (firstSymbol_ && symbolItem.symbol != secondSymbol_)
        firstConstant_ += a;
      else
        symbolItem.value = static_cast<uint32_t>(static_cast<int32_t>(symbolItem.value) + a);
    };
    if (ls && rv) {
      addToSlot(left, sign * static_cast<int64_t>(static_cast<int32_t>(right.value)));
      // The symbol was on the left, but the right place is the one that survives the reduction.
      right = left;
      return 0;
    }
    if (lv && rs) {
      if (op == Tok::Plus) {
        addToSlot(right, static_cast<int32_t>(left.value));
      } else {
        // For 4 - a the number becomes the item's value, and a stays recorded as the subtracted
        // symbol in secondSymbol_.
        right.value = left.value & 0xFFFFFFFFu;
        right.link = 0;
      }
      return 0;
    }
    if (ls && rs && op == Tok::Minus) {
      uint32_t upper = left.kind & 0xFFFF0000u;
      // Both symbols are already in their slots, so only the item values are subtracted. The left
      // symbol stays with the item, which sends the 4 of a - b + 4 to firstConstant_.
      right.value = static_cast<uint32_t>(static_cast<int32_t>(left.value) -
                                          static_cast<int32_t>(right.value));
      right.kind = upper | 3;
      right.link = 0;
      right.symbol = left.symbol;
      return 0;
    }
    put_message(51219);
    return 3;
  }
  if (!lv || !rv) {
    put_message_text(51208, text);
    return 3;
  }

  bool wide = db8();
  uint64_t x = left.value, y = right.value, r = 0;
  int32_t x32 = static_cast<int32_t>(x), y32 = static_cast<int32_t>(y);
  int64_t x64 = static_cast<int64_t>(x), y64 = static_cast<int64_t>(y);
  switch (op) {
  case Tok::Plus:
    r = x + y;
    break;
  case Tok::Minus:
    r = x - y;
    break;
  case Tok::Star:
    r = x * y;
    break;
  case Tok::Slash:
  case Tok::Percent:
    // In a 32-bit statement the low halves are tested, because those are what the division below
    // uses.
    if (wide ? y64 == 0 : y32 == 0) {
      put_message_text(51208, text);
      return 3;
    }
    if (wide) {
      // The quotient of the smallest number and -1 does not fit, and C++ leaves that division
      // undefined. The quotient is set to the number itself and the remainder to 0.
      if (x64 == INT64_MIN && y64 == -1)
        r = op == Tok::Slash ? static_cast<uint64_t>(x64) : 0;
      else
        r = static_cast<uint64_t>(op == Tok::Slash ? x64 / y64 : x64 % y64);
    } else {
      if (x32 == INT32_MIN && y32 == -1)
        r = op == Tok::Slash ? static_cast<uint32_t>(x32) : 0;
      else
        r = static_cast<uint32_t>(op == Tok::Slash ? x32 / y32 : x32 % y32);
    }
    break;
  case Tok::And:
    r = x & y;
    break;
  case Tok::Or:
    r = x | y;
    break;
  case Tok::Xor:
    r = x ^ y;
    break;
  case Tok::Eq:
    r = wide ? x == y : (x & 0xFFFFFFFFu) == (y & 0xFFFFFFFFu);
    break;
  case Tok::NotEq:
    r = wide ? x != y : (x & 0xFFFFFFFFu) != (y & 0xFFFFFFFFu);
    break;
  case Tok::Less:
    // Order comparisons are unsigned, so -1 < 1 compares 0xFFFFFFFF with 1 and gives 0.
    r = wide ? x < y : (x & 0xFFFFFFFFu) < (y & 0xFFFFFFFFu);
    break;
  case Tok::Greater:
    r = wide ? x > y : (x & 0xFFFFFFFFu) > (y & 0xFFFFFFFFu);
    break;
  case Tok::LessEq:
    r = wide ? x <= y : (x & 0xFFFFFFFFu) <= (y & 0xFFFFFFFFu);
    break;
  case Tok::GreaterEq:
    r = wide ? x >= y : (x & 0xFFFFFFFFu) >= (y & 0xFFFFFFFFu);
    break;
  case Tok::AndAnd:
    r = (wide ? x : x & 0xFFFFFFFFu) && (wide ? y : y & 0xFFFFFFFFu);
    break;
  case Tok::OrOr:
    r = (wide ? x : x & 0xFFFFFFFFu) || (wide ? y : y & 0xFFFFFFFFu);
    break;
  case Tok::Shl:
  case Tok::Shr: {
    bool left64 = op == Tok::Shl;
    // C++ does not define shifts by a negative count or by the full width, so each range of counts
    // gets its own answer. A negative count shifts the other way: 8 << -2 is 2.
    if (wide) {
      int64_t s = y64;
      if (left64) {
        if (s < -64)
          r = x64 < 0 ? ~0ull : 0;
        else if (s < 0)
          r = s == -64 ? 0 : x >> -s;
        else if (s < 64)
          r = x << s;
        else
          r = 0;
      } else {
        if (s < -64)
          r = 0;
        else if (s < 0)
          r = s == -64 ? 0 : x << -s;
        else if (s < 64)
          r = x >> s;
        else
          r = x64 < 0 ? ~0ull : 0;
      }
    } else {
      int32_t s = y32;
      // Left shifts run on the unsigned copy, and right shifts on the signed one to repeat the
      // sign bit: 0x80000000 >> 4 gives 0xF8000000.
      uint32_t ux = static_cast<uint32_t>(x32);
      uint32_t out;
      if (left64) {
        if (s < -32)
          out = x32 < 0 ? 0xFFFFFFFFu : 0;
        else if (s < 0)
          out = s == -32 ? static_cast<uint32_t>(x32 >> 31) : static_cast<uint32_t>(x32 >> -s);
        else if (s < 32)
          out = ux << s;
        else
          out = 0;
      } else {
        if (s < -32)
          out = 0;
        else if (s < 0)
          out = s == -32 ? 0 : ux << -s;
        else if (s < 32)
          out = static_cast<uint32_t>(x32 >> s);
        else
          out = static_cast<uint32_t>(x32 >> 31);
      }
      r = out;
    }
    break;
  }
  default:
    put_message_text(51208, text);
    return 3;
  }
  // Sums and products were made in 64 bits; cutting them here gives the 32-bit wraparound, so
  // 0xFFFFFFFF + 1 is 0.
  if (!wide)
    r &= 0xFFFFFFFFu;
  right.value = r;
  right.kind = (left.kind & 0xFFFF0000u) | (wide ? Tok::Int64 : Tok::Int32);
  right.link = left.link;
  return 0;
}

// Builds a constant record when no symbol took part, and otherwise a pooled expression entry with
// both symbols and their constants. It also settles the final prefix kind, which the address
// prefix functions below read afterwards.
OperandTerm Parser::makeResult() {
  bool bitReference = bitPosition_ || (len_ > 1 && ((items_[1].kind >> 16) & 0xF) == 0xF);
  bool emptyAtEnd = len_ == 0 && (endToken_ == Tok::Eol || endToken_ == Tok::CommentEnd ||
                                  endToken_ == Tok::Semicolon || endToken_ == Tok::EndOfInput);
  if (bitReference) {
    // The bit forms of the prefixes lie eight higher: none or 1 becomes 9, and 2, 3 and 5 become
    // 10, 11 and 13.
    if (prefixKind_ == 0 || prefixKind_ == 1)
      prefixKind_ = 9;
    else if (prefixKind_ == 2 || prefixKind_ == 3 || prefixKind_ == 5)
      prefixKind_ += 8;
  } else if (addressPrefixTable[prefixKind_ & 15].prefixFlag == 0 && !emptyAtEnd) {
    prefixKind_ = 1;
  }
  size_t valueIndex = kept_ > 0 ? kept_ - 1 : 0;
  if (!firstSymbol_ && !secondSymbol_ && prefixKind_ != 5 && prefixKind_ != 6) {
    uint32_t kind;
    if (emptyAtEnd)
      kind = endToken_;
    else if (db8() || is_current_data_kind(32) || (items_[0].kind & 0xFFFF) == Tok::Double)
      kind = (items_[0].kind & 0xFFFF) == Tok::Double ? Tok::Double : Tok::Int64;
    else if ((items_[0].kind & 0xFFFF) == Tok::Float)
      kind = Tok::Float;
    else
      kind = Tok::Int32;
    if (len_ == 1 && (items_[0].kind & 0xFFFF) == Tok::IntZero && !db8())
      kind = Tok::Int32;
    uint64_t value = items_[valueIndex].value;
    if (!db8() && kind == Tok::Int32)
      value &= 0xFFFFFFFFu;
    // A constant leaves no operator for later, so callers must not find an old list beside it.
    deferred_.clear();
    return OperandTerm::symbol(constant_record((items_[0].kind & 0xFFFF0000u) | kind, value));
  }
  ExpressionEntry words;
  words.first = firstSymbol_;
  words.firstConstant = firstConstant_;
  words.value = static_cast<int32_t>(items_[valueIndex].value);
  words.second = secondSymbol_;
  words.secondConstant = secondConstant_;
  words.bitNumber = bitNumber_;
  if ((statementToken_ & 0xFFFF) == Tok::Db4Resolve) {
    // This statement wants one number: for a + 8 - (b + 3) the constants 8 and 3 fold to the value
    // 5, and both are cleared so that they are not counted twice.
    words.value = words.firstConstant + words.value - words.secondConstant;
    words.firstConstant = words.secondConstant = 0;
  }
  return {3, exprent(words)};
}

// Evaluates a term again with the operators saved for it, for example once its symbol has a
// different kind. The list has to be the caller's own, as returned by takeDeferredList, because
// resetForStatement empties the member.
OperandTerm Parser::reevaluate(const OperandTerm &term, int statementToken,
                               const DeferredList *list) {
  ExpressionEntry words;
  if (term.kind == 2) {
    words.first = term.record();
  } else if (term.kind == 3) {
    words = *term.entry();
  } else {
    put_message_arg(50808, current_source_line(), "reevaluate");
    return OperandTerm();
  }
  resetForStatement(statementToken);
  clearItems();
  firstSymbol_ = words.first;
  firstConstant_ = words.firstConstant;
  secondSymbol_ = words.second;
  secondConstant_ = words.secondConstant;
  bitNumber_ = words.bitNumber;
  size_t n = list ? std::min(list->size(), kMaxItems) : 0;
  for (size_t i = 0; i < n; ++i) {
    items_[i] = (*list)[i];
    // Clearing the mark gives the operator another chance to be calculated; if its operand is
    // still a symbol, applyNamed defers it again.
    items_[i].deferred = false;
  }
  if (n == 0)
    n = 1;
  // The last place of the list belongs to the operand, which is rebuilt from the term. Its kind is
  // read from the symbol's present attributes instead of the saved item.
  ParserItem &operand = items_[n - 1];
  operand = ParserItem();
  operand.kind = words.first    ? words.first->attributes
                 : words.second ? words.second->attributes
                                : 7;
  operand.value = static_cast<uint32_t>(words.value);
  len_ = n;
  touched_ = std::max(touched_, len_);
  return evaluateItems();
}

// ---- accessors and services ----

OperandTerm evaluateOperandExpression(int statementToken) {
  return parser().parseExpression(statementToken);
}

OperandTerm reevaluateOperandExpression(const OperandTerm &term, int statementToken,
                                        const DeferredList *list) {
  return parser().reevaluate(term, statementToken, list);
}

// Names the word operators for messages and returns null for every other token, which
// operator_text relies on to detect an unknown one.
const char *get_token_name(int token) {
  switch (token) {
  case 912:
    return "HIGH";
  case 913:
    return "HIGHW";
  case 914:
    return "HIGHW1";
  case 915:
    return "LOW";
  case 916:
    return "LOWW";
  case 923:
    return "STARTOF";
  case 924:
    return "SIZEOF";
  case 925:
    return "SIZEOF/STARTOF";
  default:
    return nullptr;
  }
}

const char *get_address_prefix_name() {
  // The prefix belongs to the expression parsed last, so ask before the next one is evaluated. The
  // mask limits the index to 0 through 15.
  return prefixOperatorNames[parser().prefixKind() & 15];
}
int get_address_prefix_operand_kind() {
  return addressPrefixTable[parser().prefixKind() & 15].operandKind;
}
uint32_t get_address_prefix_flag() {
  return addressPrefixTable[parser().prefixKind() & 15].prefixFlag;
}

std::string next_local_label_name() {
  // The counter is 64 bits wide so that running past eight hex digits can be noticed; the result
  // is then an empty string. Names start at .LL00000000, and their 11 characters and terminator
  // fit the buffer.
  if (g_localLabelCount > 0xFFFFFFFFull) {
    put_message(50516);
    return std::string();
  }
  char name[16];
  std::snprintf(name, sizeof name, ".LL%08llX", static_cast<unsigned long long>(g_localLabelCount));
  ++g_localLabelCount;
  return name;
}

void reset_local_label_names() {
  // Names repeat from .LL00000000 after this, so labels handed out earlier must no longer be in
  // use.
  g_localLabelCount = 0;
}

bool absolute_value(const OperandTerm &term, int64_t &value) {
  if (term.kind != 2)
    return false;
  uint32_t k = term.record()->kind();
  if (!is_value_kind(k))
    return false;
  // A 32-bit record is sign-extended, so 0xFFFFFFFF comes out as -1. On a false return value is
  // left as the caller set it.
  value = k == Tok::Int64 ? static_cast<int64_t>(term.record()->value)
                          : static_cast<int64_t>(static_cast<int32_t>(term.record()->value));
  return true;
}

} // namespace LibAsm
