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
  // Back to the state of a new handler.
  void resetHandlerState() {
    term = OperandTerm();
    for (uint32_t &word : words)
      word = 0;
    *link_ = HandlerLink();
  }

private:
  std::unique_ptr<HandlerLink> link_;
};

// Base of the instruction and directive handlers of the mnemonic set (Mnemonic.h).
class CodeGen : public virtual ChainHandler {};

} // namespace LibAsm
