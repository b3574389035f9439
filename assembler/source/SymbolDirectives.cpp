// `.equ` and `.dbl_size`.
#include "AsmContext.h"
#include "FormIndex.h"
#include "Mnemonic.h"
#include "Messages.h"
#include "Parser.h"
#include "Pass1.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

// Rejects a missing name or an existing definition before it touches the symbol. The statement's
// record gets its code, symbol and term last, once the operand has passed its checks.
int do_equ(SymbolEntry *symbol) {
  OperandTerm term = evaluateOperandExpression(Tok::Equ);
  if (term.kind == 0)
    return kStatementFailed;
  StatementRecord &r = stmt_record();
  if (!symbol || !symbol->name) {
    skip_rest_of_line();
    put_message(50249);
    return kStatementFailed;
  }
  if (check_redefinition(symbol, 0) == 2)
    return kStatementFailed;
  symbol->section = nullptr;
  // This bit is what `is_equ_symbol` finds, so a second `.equ` of the name fails in
  // `check_redefinition`, which is called here with nothing allowed.
  symbol->attributes |= 0x400000; // binding code 4 added: .public 5, .weak 6
  if (symbol->kind() == 0)
    symbol->setKind(11);
  // The operand's kind is that of the form record that the handler's index gives for an
  // expression operand.
  r.slots[0].operandClass = 8;
  const FormIndex *index = mnemonic_set() && mnemonic_set()->lookup(Tok::Equ)
                               ? mnemonic_set()->lookup(Tok::Equ)->formIndex()
                               : nullptr;
  const FormIndexRow *row = index ? index->row(8, 0) : nullptr;
  // A missing row or a form number of 4 or more gives kind 0, which ends in the default case's
  // message.
  uint8_t kind = row && row->firstForm < 4 ? kEquateFormKinds[row->firstForm] : 0;
  // Keeps the low 32 bits only: 0x100000001 becomes 1. A term of another kind counts as 0.
  uint32_t value = term.kind == 2 ? static_cast<uint32_t>(term.record()->value) : 0;
  switch (kind) {
  case 34:
  case 35:
    symbol->setType(15);
    break;
  case 55:
    break;
  case 40:
  case 65: {
    if (term.kind != 2 || !is_value_kind(term.record()->kind())) {
      put_message(50202);
      return kStatementFailed;
    }
    // A bit reference (an operand kind of 20 to 22 of its prefix) makes a bit symbol.
    int prefixOperandKind = get_address_prefix_operand_kind();
    if (prefixOperandKind >= 20 && prefixOperandKind <= 22) {
      if (symbol->flags == 2) {
        put_message(51212);
        return kStatementFailed;
      }
      symbol->setType(15);
    }
    break;
  }
  default:
    put_message_arg(50808, current_source_line(), ".equ operand kind");
    return kStatementFailed;
  }
  symbol->setKind(11);
  symbol->value = value;
  // Tested after the switch because the cases above may have just set type 15. A weak symbol has
  // binding 6 by now, which `is_weak_binding` accepts as well as 2.
  if (symbol->type() == 15 && is_weak_binding(symbol)) {
    put_message_text(50212, ".weak");
    return kStatementFailed;
  }
  r.setCode(Tok::EquStatement);
  r.symbol = symbol;
  r.slots[0].term = term;
  r.word0 = static_cast<uint32_t>(symbol->value);
  return 1;
}

int do_dbl_size() {
  OperandTerm term = evaluateOperandExpression(Tok::DblSize);
  if (term.kind == 0)
    return kStatementFailed;
  int64_t value = 0;
  NoteCorvaneMaker &notes = get_asm_context()->note_maker();
  // `absolute_value` must run first, as it fills `value`. A nonzero `doubleSize` means the
  // directive was already accepted, so a repeat is refused even with the same size.
  if (!absolute_value(term, value) || (value != 4 && value != 8) || notes.doubleSize != 0) {
    put_message_text(50250, ".dbl_size");
    return kStatementFailed;
  }
  notes.doubleSize = static_cast<uint32_t>(value);
  stmt_record().setCode(Tok::DblSize);
  stmt_record().word0 = static_cast<uint32_t>(value);
  return record_count();
}

} // namespace LibAsm
