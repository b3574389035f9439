#pragma once
// Intermediate records: what pass 1 makes of every statement and passes 2 and 3 read.
#include <cstdint>
#include <deque>
#include <string>

#include "OperandTerm.h"
#include "Parser.h"

namespace LibAsm {

struct OperandSlot {
  OperandTerm first, second;
  uint8_t flags = 0; // bit 0: used
  uint32_t word = 0;
  uint16_t half = 0;
};

struct StatementRecord {
  uint32_t word0 = 0; // directives: the value word
  uint32_t word1 = 0;
  uint32_t token = 0; // bits 0-15 statement code, 16-31 flags
  const char *lineText = nullptr;
  int line = 0;
  const char *fileName = nullptr; // for messages; null for the main source
  StatementRecord *previous = nullptr;
  StatementRecord *next = nullptr;
  SymbolEntry *symbol = nullptr; // section, defined symbol or label
  SymbolEntry *label = nullptr;  // pass 1: the pending label
  OperandTerm terms[4];
  DeferredList deferred[4];
  uint32_t location = 0;
  uint8_t operandCount = 0;
  OperandSlot slots[4];
  const void *opcode = nullptr;
  uint8_t expanded = 0;

  uint16_t code() const { return static_cast<uint16_t>(token & 0xFFFF); }
  void setCode(uint32_t c) { token = (token & 0xFFFF0000u) | (c & 0xFFFF); }
};

// Statement codes made only by pass 1.
const uint16_t kCodeNothing = 0;

class IntermediateCode {
public:
  StatementRecord *append(const StatementRecord &record);
  StatementRecord *head() const { return head_; }
  StatementRecord *tail() const { return tail_; }
  size_t count() const { return records_.size(); }
  void clear();

private:
  std::deque<StatementRecord> records_;
  StatementRecord *head_ = nullptr;
  StatementRecord *tail_ = nullptr;
};

IntermediateCode &intermediate_code();
const uint32_t kMaxRecordsPerFile = 10000000;

void init_operand_slots(StatementRecord &record);

} // namespace LibAsm
