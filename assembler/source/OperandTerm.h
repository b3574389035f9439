#pragma once
// A term as the lexer, the term list and the expression evaluator hand it over.
#include <cstdint>

#include "KeywordTable.h"
#include "PackedPointer.h"
#include "SymbolTable.h"

namespace LibAsm {

struct ExpressionEntry;

// Kind 0 nothing (an error was reported), 1 keyword row, 2 symbol or value record,
// 3 expression entry, 4 unentered name or string (a record whose name is the text).
// Packed: records hold terms by the dozen, and padding would be a third of them.
struct __attribute__((packed)) OperandTerm {
  uint8_t kind = 0;
  void *pointer = nullptr;

  static OperandTerm keyword(KeywordRow *row) { return {1, row}; }
  static OperandTerm symbol(SymbolEntry *s) { return {2, s}; }
  static OperandTerm text(SymbolEntry *s) { return {4, s}; }

  bool empty() const { return kind == 0; }
  KeywordRow *row() const { return kind == 1 ? static_cast<KeywordRow *>(pointer) : nullptr; }
  SymbolEntry *record() const {
    return kind == 2 || kind == 4 ? static_cast<SymbolEntry *>(pointer) : nullptr;
  }
  ExpressionEntry *entry() const {
    return kind == 3 ? static_cast<ExpressionEntry *>(pointer) : nullptr;
  }
  int token() const { return kind == 1 ? row()->token & 0xFFFF : -1; }
  // Kind-2 terms: the low 16 bits of the record's attribute word (punctuation or value code).
  uint32_t code() const { return kind == 2 ? record()->kind() : 0xFFFFFFFFu; }
  bool isCode(uint32_t c) const { return kind == 2 && record()->kind() == c; }
};

// A term as a record's operand slot holds it: the same, its pointer in six bytes (a record
// holds three terms per operand). Read as an `OperandTerm`.
struct __attribute__((packed)) SlotTerm {
  uint8_t kind = 0;
  PackedPointer<void> pointer;

  constexpr SlotTerm() = default;
  SlotTerm(const OperandTerm &t) : kind(t.kind), pointer(t.pointer) {}
  SlotTerm &operator=(const OperandTerm &t) {
    kind = t.kind;
    pointer = t.pointer;
    return *this;
  }
  operator OperandTerm() const { return {kind, pointer.get()}; }

  bool empty() const { return kind == 0; }
  KeywordRow *row() const { return kind == 1 ? static_cast<KeywordRow *>(pointer.get()) : nullptr; }
  SymbolEntry *record() const {
    return kind == 2 || kind == 4 ? static_cast<SymbolEntry *>(pointer.get()) : nullptr;
  }
  ExpressionEntry *entry() const {
    return kind == 3 ? static_cast<ExpressionEntry *>(pointer.get()) : nullptr;
  }
  int token() const { return kind == 1 ? row()->token & 0xFFFF : -1; }
  uint32_t code() const { return kind == 2 ? record()->kind() : 0xFFFFFFFFu; }
  bool isCode(uint32_t c) const { return kind == 2 && record()->kind() == c; }
};

inline bool is_comma_term(const OperandTerm &t) {
  return t.isCode(940);
}
inline bool is_statement_end_term(const OperandTerm &t) {
  return t.kind == 2 &&
         (t.code() == 947 || t.code() == 956 || t.code() == 959 || t.code() == 0xFFFF);
}
inline bool is_general_register_term(const OperandTerm &t) {
  return t.kind == 1 && t.token() >= 46 && t.token() <= 50;
}

} // namespace LibAsm
