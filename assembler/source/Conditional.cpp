// Conditional assembly: `$if $ifn $ifdef $ifndef $elseif $elseifn $else $endif` and the stack
// of block states in the assembler context.
//   0 no branch taken yet, the current condition was false (skipped)
//   1 the current branch is taken
//   2 a branch was taken before, this `$elseif` branch is skipped
//   3 `$else` branch, no branch taken before
//   4 `$else` branch after a taken branch (skipped)
#include "AsmContext.h"
#include "Messages.h"
#include "Mnemonic.h"
#include "Parser.h"
#include "Pass1.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

std::vector<uint32_t> &stack() {
  return get_asm_context()->conditionalStack;
}

bool skips(uint32_t state) {
  return state == 0 || state == 2 || state == 4;
}

bool errors_since_statement() {
  return as_error().errorCount != as_error().savedErrorCount;
}

const char *keyword_name(int token) {
  switch (token) {
  case 894:
    return "$else";
  case 895:
    return "$elseif";
  case 896:
    return "$elseifn";
  default:
    return "$endif";
  }
}

// Ends the assembly: the stack is emptied first, so that the message is not hidden by a
// skipping block.
void fatal(uint32_t number, int token) {
  cond_clear();
  put_message_text(number, keyword_name(token));
}

// The truth of an expression operand; an empty operand counts as true.
bool expression_condition(const OperandSlot &slot) {
  if (slot.first.kind == 0)
    return true;
  int64_t value = 0;
  if (absolute_value(slot.first, value))
    return value != 0;
  put_message(50202);
  return true;
}

} // namespace

bool is_cond_skipping() {
  AsmContext *context = get_asm_context();
  return context && context->skippingBlocks != 0;
}

void cond_push(uint32_t state) {
  AsmContext *context = get_asm_context();
  context->conditionalStack.push_back(state);
  context->skippingBlocks += skips(state);
}

void cond_set_top(uint32_t state) {
  AsmContext *context = get_asm_context();
  uint32_t &top = context->conditionalStack.back();
  context->skippingBlocks += skips(state);
  context->skippingBlocks -= skips(top);
  top = state;
}

void cond_pop() {
  AsmContext *context = get_asm_context();
  context->skippingBlocks -= skips(context->conditionalStack.back());
  context->conditionalStack.pop_back();
}

void cond_clear() {
  AsmContext *context = get_asm_context();
  context->conditionalStack.clear();
  context->skippingBlocks = 0;
}

int ControlInstruction::handleStatement(const OperandTerm &head, int token) {
  statementItem_ = head;
  token_ = token;
  StatementRecord &r = stmt_record();
  parser().resetForStatement(token);
  parseOperandList(token);
  applyConditional(head, token);
  if (!pass1_state().lineSkipped)
    skip_rest_of_line();
  r.setCode(kCodeNothing);
  return 1;
}

bool DollerIF::evaluateCondition() {
  return expression_condition(slots[0]);
}

bool DollerELSEIF::evaluateCondition() {
  return expression_condition(slots[0]);
}

bool DollerIFDEF::parseOperandList(int) {
  operandCount = 0;
  slots[0] = OperandSlot();
  OperandTerm name = token_container().next(1);
  if (name.kind == 4 || name.kind == 1) {
    slots[0].first = name;
    operandCount = 1;
  }
  return true;
}

bool DollerIFDEF::evaluateCondition() {
  const OperandTerm &t = slots[0].first;
  if (t.kind == 1) {
    put_message_text(50245, t.row()->name);
    return true;
  }
  if (t.kind != 4 || !t.record()->name || !t.record()->name[0]) {
    put_message(50202);
    return true;
  }
  SymbolLink link = lookup(t.record()->name, 0);
  if (link.tag == 0)
    return false;
  if (link.tag == 1) {
    put_message_text(50245, link.row()->name);
    return true;
  }
  return link.symbol()->kind() != 0;
}

namespace {

void open_block(bool condition, bool negated) {
  std::vector<uint32_t> &s = stack();
  if (s.size() >= 0xFFFFFFFEu) {
    cond_clear();
    put_message(50512);
  }
  bool taken = negated ? !condition : condition;
  cond_push(taken || errors_since_statement() ? 1 : 0);
}

} // namespace

void DollerIF::applyConditional(const OperandTerm &, int token) {
  open_block(evaluateCondition(), token == 893);
}

void DollerIFDEF::applyConditional(const OperandTerm &, int token) {
  open_block(evaluateCondition(), token == 898);
}

void DollerELSEIF::applyConditional(const OperandTerm &, int token) {
  std::vector<uint32_t> &s = stack();
  if (s.empty())
    return fatal(50510, token);
  switch (s.back()) {
  case 0: {
    bool condition = evaluateCondition();
    if ((token == 895 ? condition : !condition) || errors_since_statement())
      cond_set_top(1);
    break;
  }
  case 1:
  case 2:
    cond_set_top(2);
    break;
  default:
    fatal(50510, token);
  }
}

void DollerELSE::applyConditional(const OperandTerm &, int token) {
  std::vector<uint32_t> &s = stack();
  if (s.empty())
    return fatal(50510, token);
  uint32_t state = s.back();
  if (state == 0)
    cond_set_top(3);
  else if (state == 1 || state == 2)
    cond_set_top(4);
  else
    fatal(50509, token);
}

void DollerENDIF::applyConditional(const OperandTerm &, int token) {
  std::vector<uint32_t> &s = stack();
  if (s.empty())
    return fatal(50510, token);
  cond_pop();
}

} // namespace LibAsm
