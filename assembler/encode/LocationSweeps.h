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
// The encoding walk, after a statement sized by a label and its expansion records were
// encoded: the records go (their storage serves the next expansion) and the statement keeps,
// in its location word until sweep 2 encodes it again, the slack they add in sweep 1. False
// when the expansion holds a record that sweep 1 counts otherwise (it stays).
bool fold_label_sized_expansion(StatementRecord &statement);

// The relocation-operand trace line of one record (`-debug_rela_print`).
void print_relocation_operands(const StatementRecord &record);
void reset_relocation_trace();

// Encodes a record through the handler of its token (the mnemonic set); false when the record
// could not be encoded.
bool encode_by_handler(StatementRecord &record);

} // namespace LibAsm
