#pragma once
// The small virtual base of the assembler's handler objects (lexer, parser, statement
// handlers): the term a handler works on and a link record.
#include <cstdint>
#include <memory>

#include "OperandTerm.h"

namespace LibAsm {

struct HandlerLink {
  uint32_t words[4] = {};
  uint8_t byte = 0;
  uint32_t last = 0;
};

class ChainHandler {
public:
  ChainHandler() : link_(new HandlerLink()) {}
  virtual ~ChainHandler() = default;
  ChainHandler(const ChainHandler &) = delete;
  ChainHandler &operator=(const ChainHandler &) = delete;

  OperandTerm term;
  uint32_t words[3] = {};
  HandlerLink &link() { return *link_; }

private:
  std::unique_ptr<HandlerLink> link_;
};

// Base of the instruction and directive handlers of the mnemonic set.
class CodeGen : public virtual ChainHandler {};

// The handler of a statement keyword that the mnemonic set provides. Pass 1 hands it the
// statement; without a handler pass 1 runs the directive itself.
class Mnemonic : public CodeGen {
public:
  // Parses the statement's operands into the pass-1 records; the record count (1 or 2).
  virtual int handleStatement(const OperandTerm &head, int token) = 0;
  virtual void afterStatement() {}
};

class MnemonicSet {
public:
  virtual ~MnemonicSet() = default;
  // The handler of a keyword token, null when the set has none.
  virtual Mnemonic *handler(int token) { return nullptr; }
};

} // namespace LibAsm
