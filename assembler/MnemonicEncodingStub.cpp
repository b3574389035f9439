// Stand-ins for the encoding operations of the statement handlers until the instruction
// table and the encoders are built. Nothing reaches them while pass 2 is a stand-in; a call
// is an internal error naming what is missing.
#include "Messages.h"
#include "Mnemonic.h"

namespace LibAsm {

namespace {
bool not_built() {
  put_message_arg(50808, current_source_line(), "instruction encoding is not built");
  return false;
}
} // namespace

bool Mnemonic::matchOperandForm(uint32_t, StatementRecord &) { return not_built(); }
bool Mnemonic::checkOperandValue(StatementRecord &, int, int) { return not_built(); }
bool Mnemonic::encodeRecord(StatementRecord &) { return not_built(); }
bool Mnemonic::generateCode(StatementRecord &) { return not_built(); }
bool Mnemonic::reportOperandError(StatementRecord &) { return not_built(); }
bool Mnemonic::findMatchingForm(uint32_t, StatementRecord &) { return not_built(); }
bool Mnemonic::evaluateOperands(StatementRecord &) { return not_built(); }
uint32_t Mnemonic::finishRecord(StatementRecord &) { return not_built(); }

bool MnemonicQK500::matchOperandForm(uint32_t, StatementRecord &) { return not_built(); }
bool MnemonicQK500::checkOperandValue(StatementRecord &, int, int) { return not_built(); }
void MnemonicQK500::selectFormats(int) { not_built(); }
bool MnemonicQK500::generateCode(StatementRecord &) { return not_built(); }
bool MnemonicQK500::reportOperandError(StatementRecord &) { return not_built(); }

} // namespace LibAsm
