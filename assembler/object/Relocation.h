/*
 * Separates what pass 3 asks of a relocation writer from the QK500 rules that answer it. RELA is
 * the abstract interface held by OutputState, and QK500RELA supplies the type numbers and the
 * emission steps. Callers normally enter at emitForTerms, which sets the state the other emission
 * methods read.
 */
#pragma once
// Relocation emission in pass 3: the entries of an operand whose value names a symbol, chosen
// by operand kind, address prefix and named operator, with the stack sequences for symbol
// differences and section bounds.
#include <cstdint>

#include "ChainHandler.h"
#include "Parser.h"
#include "StatementRecord.h"

namespace LibAsm {

struct OutputState;

class VodHandler : public virtual ChainHandler {};

class RELA : public VodHandler {
public:
  virtual bool isSymbolFreeType(uint32_t type) const = 0;
  virtual void emitForOperand(StatementRecord &record, int i, uint32_t op) = 0;
  virtual void emitForExpression(StatementRecord &record, uint32_t kind, uint32_t type) = 0;
  virtual void emitPair(StatementRecord &record, uint32_t kind) = 0;
  virtual void fillAddend(StatementRecord &record, SymbolEntry *symbol, int32_t constant) = 0;
  // Added to the offset of each entry that emit writes; a derived handler can shift them all by
  // overriding it.
  virtual int offsetBias() const { return 0; }
  virtual bool emitForOperators(StatementRecord &record, const DeferredList &list, int i) = 0;
  virtual void emitForTerms(StatementRecord &record) = 0;
  virtual uint32_t wordType() const = 0;
  virtual uint32_t sectionOffsetType() const = 0;
  virtual uint32_t opAddType() const = 0;
  virtual uint32_t opSubType() const = 0;
  virtual uint32_t symbolType() const = 0;
  virtual const char *sectionKindName(uint32_t token) const = 0;

  OutputState *locationSource = nullptr;
};

class QK500RELA : public RELA {
public:
  bool isSymbolFreeType(uint32_t type) const override;
  void emitForOperand(StatementRecord &record, int i, uint32_t op) override;
  void emitForExpression(StatementRecord &record, uint32_t kind, uint32_t type) override;
  void emitPair(StatementRecord &record, uint32_t kind) override;
  void fillAddend(StatementRecord &record, SymbolEntry *symbol, int32_t constant) override;
  bool emitForOperators(StatementRecord &record, const DeferredList &list, int i) override;
  void emitForTerms(StatementRecord &record) override;
  uint32_t wordType() const override { return 51; }
  uint32_t sectionOffsetType() const override { return 103; }
  // Relocation.cpp writes 224, 225 and 226 as literals too, so a change to these values has to be
  // made in both places.
  uint32_t opAddType() const override { return 225; }
  uint32_t opSubType() const override { return 226; }
  uint32_t symbolType() const override { return 224; }
  const char *sectionKindName(uint32_t token) const override;

private:
  void differenceSequence(StatementRecord &record, uint32_t op);
  void storeSequence(StatementRecord &record, uint32_t code);
  void emit(StatementRecord &record, SymbolEntry *symbol, uint32_t type, int32_t addend);
  bool emitForOperatorsFrom(StatementRecord &record, const DeferredList &list, size_t from, int i);

  // Borrowed from the statement record and set only while emitForTerms runs; null at other times.
  const SlotTerm *currentTerm_ = nullptr;
  // 1 until a named operator has been applied to the operand; a further one is then an error.
  uint8_t pending_ = 0;
  // Keeps emitForTerms from writing a difference a second time after an operator has already
  // emitted it.
  uint8_t operatorHandled_ = 0;
};

RELA *new_relocation_handler();

} // namespace LibAsm
