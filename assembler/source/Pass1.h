#pragma once
// Pass 1: reads every statement of a source file into intermediate records.
#include <cstdint>
#include <string>

#include "OperandTerm.h"
#include "StatementRecord.h"

namespace LibAsm {

// Statement results besides a record count.
const int kStatementFailed = 255;
const int kEndOfFile = 0xFFFF;
const int kExitMacro = 885;

struct Pass1State {
  StatementRecord labelRecord;
  bool continuation = false;
  uint32_t expansionLines = 0;
  uint32_t instructionUsage = 0;
  uint32_t registerUsage = 0;
  int regMode = 0xFF;
  bool regModeSeen = false;
  bool fileSeen = false;
  bool inlineAsmOpen = false;
  bool declarationOnly = false;
  bool lineSkipped = false;            // the rest of the current line was skipped
  SymbolEntry *attachedName = nullptr; // the name before a name-taking keyword
};
Pass1State &pass1_state();

void init_pass_state();
void clear_file_flags();
// Clears every record's pointer into the source text (before the text is freed).
void forget_line_texts();
void release_pass_state();

void pass1();
int chk_stmt();
OperandTerm read_statement_head();
int chk_stmt_directive(int token, const OperandTerm &head);
void put_icode(int count);
// put_icode, then the reordering of a `pushm` statement's element records.
void record_statement(int count);
// The statement just parsed made element records from `first` on (null: none).
void note_split_statement(int token, StatementRecord *first);
void reorder_pushm_popm();
void clear_stmt_records();
// The label record: directives fill their statement into it.
StatementRecord &stmt_record();
// Record count of a directive statement: 1, or 2 with a pending label.
int record_count();

void chk_mnemonic_core(int token);
void note_register_use(int token, int number);
void apply_define_options();

// The statement's line text (the start of the line in the loaded text).
const char *current_line_text();

} // namespace LibAsm
