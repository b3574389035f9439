// `.equ` and `.dbl_size`.
#include "AsmContext.h"
#include "Messages.h"
#include "Parser.h"
#include "Pass1.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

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
  symbol->attributes |= 0x400000; // binding code 4 added: .public 5, .weak 6
  if (symbol->kind() == 0)
    symbol->setKind(11);
  if (term.kind != 2 || !is_value_kind(term.record()->kind())) {
    put_message(50202);
    return kStatementFailed;
  }
  symbol->setKind(11);
  symbol->value = term.record()->value & 0xFFFFFFFFu;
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
