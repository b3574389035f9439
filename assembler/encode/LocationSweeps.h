#pragma once
// The three location sweeps of pass 2 and the final expansion: labels get their addresses,
// instructions whose size depends on a label are encoded again until their forms are fixed,
// and every instruction is encoded once more with the final values.
#include "StatementRecord.h"

namespace LibAsm {

void assign_locations();
void location_sweep();
void final_expansion();
bool is_instruction_token(int token);

// The relocation-operand trace line of one record (`-debug_rela_print`).
void print_relocation_operands(const StatementRecord &record);
void reset_relocation_trace();

// Encodes a record through the handler of its token (the mnemonic set); false when the record
// could not be encoded.
bool encode_by_handler(StatementRecord &record);

} // namespace LibAsm
