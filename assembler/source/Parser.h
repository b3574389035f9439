#pragma once
// Expression evaluation: the terms of an operand become a flat list of parser items whose
// operator items carry a priority that includes the parenthesis nesting; the operator of
// highest priority is applied until one value remains. Operators whose operand is a symbol
// stay in the list (deferred) and travel with the operand for re-evaluation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "OperandTerm.h"

namespace LibAsm {

// first symbol + first constant + value - (second symbol + second constant).
// Kept one per label operand: its symbols take six bytes each.
struct ExpressionEntry {
  int32_t firstConstant = 0;
  int32_t value = 0;
  int32_t secondConstant = 0;
  int32_t bitNumber = 0;
  PackedPointer<SymbolEntry> first;
  PackedPointer<SymbolEntry> second;
};

struct ParserItem {
  uint32_t kind = 0;  // operator token, or value kind with the reference nibble in bits 16-19
  uint64_t value = 0; // value, or an operator's priority
  bool deferred = false;
  uint8_t link = 0; // symbol items: the slot (1 first, 2 second) collecting constants
  SymbolEntry *symbol = nullptr;
};

using DeferredList = std::vector<ParserItem>;

class Parser {
public:
  OperandTerm parseExpression(int statementToken);
  OperandTerm reevaluate(const OperandTerm &term, int statementToken, const DeferredList *list);
  void resetForStatement(int statementToken);
  // The deferred items of the last evaluation (empty when none), handed to the caller.
  DeferredList takeDeferredList();
  uint32_t firstNamedOperator() const { return firstNamedOperator_; }

  int prefixKind() const { return prefixKind_; }
  void setPrefixKind(int kind) { prefixKind_ = kind; }
  // `.db` strings.
  const std::string &stringText() const { return stringText_; }

private:
  enum Outcome { Ok = 0, Failed = 1, End = 2 };
  bool singleTerm(const OperandTerm &term, const OperandTerm *after, OperandTerm &result);
  Outcome readTerm(const OperandTerm &term);
  Outcome operandTerm(uint32_t code, SymbolEntry *record);
  Outcome operatorTerm(uint32_t token, SymbolEntry *record);
  Outcome prefixTerm(uint32_t token);
  Outcome symbolItem(SymbolEntry *symbol, uint32_t kind);
  void appendOperator(uint32_t token, uint32_t priority);
  OperandTerm evaluateItems();
  int applyOperator(size_t c);
  int applyBinary(size_t c, uint32_t op);
  int applyUnary(size_t c, uint32_t op);
  int applyNamed(size_t c, uint32_t op);
  OperandTerm makeResult();
  bool db8() const;

  int statementToken_ = 0;
  uint32_t firstNamedOperator_ = 0;
  std::vector<ParserItem> items_;
  size_t len_ = 0, kept_ = 0;
  size_t touched_ = 0; // the highest item index written since the items were last cleared
  void clearItems();
  bool operandExpected_ = true;
  int32_t pendingBonus_ = 0;
  int32_t nesting_ = 0;
  int position_ = 1;
  bool continue_ = true;
  bool skipItem_ = false;
  bool bitPosition_ = false;
  SymbolEntry *firstSymbol_ = nullptr;
  int32_t firstConstant_ = 0;
  SymbolEntry *secondSymbol_ = nullptr;
  int32_t secondConstant_ = 0;
  int32_t bitNumber_ = 0;
  uint32_t lastTokenKind_ = 7;
  int prefixKind_ = 0;
  bool prefixConfirmed_ = false;
  bool stringResult_ = false;
  std::string stringText_;
  uint32_t endToken_ = 0;
  DeferredList deferred_;
};

Parser &parser();

// Expression entries live as long as the input file's records.
ExpressionEntry *exprent(const ExpressionEntry &words);
void release_expression_pool();

OperandTerm evaluateOperandExpression(int statementToken);
OperandTerm reevaluateOperandExpression(const OperandTerm &term, int statementToken,
                                        const DeferredList *list);
const char *get_token_name(int token);
const char *get_address_prefix_name();
int get_address_prefix_operand_kind();
uint32_t get_address_prefix_flag();

// `.LL` names for `.local` symbols.
std::string next_local_label_name();
void reset_local_label_names();

// True for value kinds 4-12 and 25-28.
inline bool is_value_kind(uint32_t kind) {
  kind &= 0xFFFF;
  return (kind >= 4 && kind <= 12) || (kind >= 25 && kind <= 28);
}
// A term that holds an absolute value; `value` receives it.
bool absolute_value(const OperandTerm &term, int64_t &value);

} // namespace LibAsm
