#pragma once
// Encoding of intermediate records: operand evaluation and classification, form matching,
// operand checks, the encoder or the expansion dispatcher, and the bookkeeping after encoding.
// The location sweeps and the encoding walk of pass 2 call `encode_record` for every record of
// an instruction or a data directive.
#include <cstdint>
#include <string>

#include "StatementRecord.h"

namespace LibAsm {

struct OpcodeRecord;

// The counters of the location sweeps, published to the rest of the assembler.
struct SweepState {
  int sweep = 1;                  // 1 when pass 2 starts, then 2 and 3; stays 3 afterwards
  uint32_t location = 0;          // offset of the next statement in the current section
  uint32_t slack = 0;             // how much the addresses computed so far may still grow
  uint32_t currentAddress = 0;    // what label definitions take
  SymbolEntry *section = nullptr; // the section symbol of the current section
  bool macroSwitch() const;       // `$nomacro` (expansions keep their fixed form)
};
SweepState &sweep_state();
void reset_sweep_state();

// Value classification of one operand term: 1 absolute, 2 a label difference resolved in the
// last sweep, 3 a section name (relocation), 4 a label or external symbol (relocation), 5 a
// label difference not yet resolvable, 0 failure.
enum ValueClass : int {
  ValueFailed = 0,
  ValueAbsolute = 1,
  ValueDifference = 2,
  ValueSection = 3,
  ValueSymbol = 4,
  ValueDeferred = 5
};
int classify_term(const OperandTerm &term, int token, int64_t &value, uint32_t namedOperator = 0);
// The expression entry of a term (kind 3), null otherwise.
const ExpressionEntry *term_expression(const OperandTerm &term);
// The register number of a register term, -1 for any other term.
int term_register(const OperandTerm &term);

// Encodes one record by the handler of its token: instructions (59-672) through the
// instruction table, data directives (847-855) and `.equ` through the data encoders.
// `widthCode` is the handler's data width code. False when the record could not be encoded.
bool encode_record(StatementRecord &record, uint32_t widthCode = 0);

// The length a record adds to its section once encoded (its chosen opcode record's length,
// or the size field of a raw-bytes record).
uint32_t encoded_length(const StatementRecord &record);
const OpcodeRecord *chosen_record(const StatementRecord &record);

// The data width code of a data directive token (0 for instructions).
uint32_t data_width_code(int token);

// The record's code bytes in file order as lower-case hex (tests and traces).
std::string encoded_bytes(const StatementRecord &record);

} // namespace LibAsm
