#pragma once
// The value checks of the QK500 operand kinds: each tests an operand's final value against its
// kind's range, alignment and register rules, reports the range and operand messages, and
// accepts (the kind, possibly refined) or rejects (0) the operand.
#include <cstdint>

namespace LibAsm {

// What a check sees of one operand term.
struct CheckSubject {
  uint16_t token = 0;      // the record's mnemonic token
  int termIndex = 0;       // 0 the value or displacement, 1 the base register
  int line = 0;            // for messages
  bool isRegister = false; // a register term
  int registerToken = 0;   // its keyword token (35-56)
  uint32_t registerNumber = 0;
  bool hasAbsolute = false;    // the slot's value is known at assembly time
  int32_t *absolute = nullptr; // the slot's value when known; the imm7 and list12 checks cut it
  uint32_t termValue = 0;      // the full 32-bit value of the term under test
  uint32_t symbolKind = 11;    // kind of the operand's symbol; 11 for an expression without one
  uint8_t slotFlags = 0;       // bit 0: built by an expansion step
  uint32_t namedOperator = 0;
};

// A check bound to operand kinds: returns the kind to use from then on, 0 to reject.
using OperandRoutine = uint8_t (*)(uint8_t kind, CheckSubject &subject);
// The QK500 bindings of the kinds 61 to 128, index kind - 61; kinds of one range rule share
// a routine.
extern const OperandRoutine QK500OperandRoutines[68];

// The QK500 dispatch: the routine bound to `kind` (62-66, 68-128); any other kind is an
// internal error. 0 rejects the operand.
uint8_t check_operand_qk500(uint8_t kind, CheckSubject &subject);

// The check of the data directives and other handlers: the data-width rule for kind 25.
uint8_t check_operand_base(uint8_t kind, CheckSubject &subject, uint32_t widthCode);

// Reports 50203 with the operator's name, or 50202 for a token without one.
void put_illegal_expression(uint32_t token, int line);

} // namespace LibAsm
