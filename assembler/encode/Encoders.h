#pragma once
// The encoders: each packs the register numbers, values and opcode bits of one matched
// instruction into its code words. They see the operands as plain numbers, so the records
// of pass 2 and the tests feed them alike.
#include <cstdint>

#include "InstructionTable.h"

namespace LibAsm {

struct EncoderOperand {
  uint8_t kind = 0;  // the matched kind of the opcode record
  uint8_t reg = 0;   // register number of term 0 (the register, or the one inside `[reg]`)
  uint8_t base = 0;  // register number of term 1 (the base of `disp[reg]`)
  int64_t value = 0; // term 0's value; 0 while a relocation supplies the field
};

struct EncoderInput {
  uint16_t token = 0;
  uint8_t operandCount = 0;
  EncoderOperand op[4];
  const OpcodeRecord *record = nullptr;
  int line = 0; // for messages
};

struct EncodedWords {
  uint32_t word0 = 0; // instruction bytes 0-3, little-endian
  uint32_t word1 = 0; // bytes 4-7; written only for instructions longer than 4 bytes
};

// How pass 2 treats a row before its encoder packs the words.
enum class EncoderRole : uint8_t {
  Plain,      // packs at once
  Surveyed,   // the operand survey runs first
  Expanding,  // the expansion dispatcher may take the statement
  Delegating, // no machine form: the dispatcher always decides
};

struct EncoderInfo {
  bool (*encode)(const EncoderInput &in, EncodedWords &out); // null for delegating rows
  EncoderRole role;
  int expansionClass; // for Expanding and Delegating rows: 0 = the token's class
};

const EncoderInfo &encoder_info(Encoder encoder);

// Runs the encoder; false when it reported an error. Delegating rows are not encoders.
bool encode_instruction(Encoder encoder, const EncoderInput &in, EncodedWords &out);

// The 4-bit condition of a conditional branch token (89-108, 501-520, 521-540), -1 otherwise.
int condition_code(int token);

} // namespace LibAsm
