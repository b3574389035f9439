// `$include`: the included file is read in place of the current text.
#include "AsmContext.h"
#include "Dwarf.h"
#include "Lexer.h"
#include "Messages.h"
#include "Mnemonic.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Paths.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

// Emits the opening record at once, runs a nested statement loop over the included file until
// kEndOfFile, then puts the reader and file state back. The closing record is not emitted here: it
// stays in the statement record, and the return value 1 counts it, as chk_stmt's result does for
// put_icode in the loop.
int do_include() {
  Pass1State &state = pass1_state();
  int line = source_line_number();
  CurrentFile saved = current_file();
  bool continuation = state.continuation;
  state.continuation = false;

  // The file about to be opened is counted too, so nesting of exactly kMaxIncludeDepth is still
  // accepted.
  if (include_depth() + 1 > kMaxIncludeDepth) {
    put_message(51609);
    return kStatementFailed;
  }
  // The name: "name" or (name), read without escapes.
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(0);
  std::string name;
  if (term.kind == 4) {
    name.assign(term.record()->name, term.record()->length);
  } else if (term.isCode(Tok::LParen)) {
    OperandTerm next = terms.next(0);
    // The term list has already cut the name into terms: join their texts up to ")".
    while (next.kind != 0 && !next.isCode(Tok::RParen) && !is_statement_end_term(next)) {
      // A piece of the name that is a reserved word arrives as a keyword row (kind 1) and has its
      // text there, not in a symbol record. The pieces are joined with nothing between them.
      const char *text = next.kind == 1 ? next.row()->name : next.record()->name;
      name += text ? text : "";
      next = terms.next(0);
    }
    if (!next.isCode(Tok::RParen) || name.empty()) {
      put_message(50249);
      return kStatementFailed;
    }
  } else {
    if (term.kind != 0)
      put_message(50249);
    return kStatementFailed;
  }

  IncludeName found = find_include_file(name, line);
  current_file().folderAsWritten = get_folder_name(found.asWritten);
  const AssemblySettings &settings = assembly_settings();
  if (settings.dependency)
    write_dependency_line(found.asWritten, settings.dependencyPhony);
  if (is_in_include_chain(found.path))
    put_message(51609);

  // The end of the $include line has to be consumed before saveState, because the restored
  // position must lie behind that line.
  OperandTerm end = terms.next(0);
  if (!(end.kind == 2 && is_statement_end_term(end))) {
    if (end.kind == 2 && end.record()->name && end.record()->name[0])
      put_message_text(50250, end.record()->name);
    else if (end.kind != 0)
      put_message(50249);
    return kStatementFailed;
  }

  StatementRecord &start = stmt_record();
  start.setCode(Tok::Include);
  SymbolEntry *path = new_symbol_entry();
  path->name = arena_string(found.path.c_str(), static_cast<uint32_t>(found.path.size()));
  path->length = static_cast<uint32_t>(found.path.size());
  start.slots[0].term = OperandTerm::text(path);
  // Put out before the file is read, so that this record precedes those of the file's own
  // statements.
  put_icode(record_count());

  if (!found.path.empty()) {
    if (get_debug_flag() && !get_asm_context()->compilerInput)
      dwarf_generator().addSourceFile(found.path);
    SourceReader &reader = source_reader();
    SourceReader::Range range = reader.saveState();
    push_include(found.path);
    reader.loadFile(found.path);
    source_line_number() = 0;
    current_file().name = found.path;
    current_file().nameAsWritten = found.asWritten;
    terms.clear();
    for (;;) {
      if (join_plain_data_line())
        continue;
      int result = chk_stmt();
      if (result == kEndOfFile)
        break;
      terms.clear();
      if (lexer())
        lexer()->clearStatementScanPositions();
      if (result == kStatementFailed) {
        // Reading resumes on the next line after a failed statement; a line already skipped must
        // not be skipped twice, or the line after it would be lost.
        if (!state.lineSkipped)
          skip_rest_of_line();
        state.continuation = false;
        continue;
      }
      if (result == Tok::Exitm || result == kExitMacro) {
        put_message_text(50510, ".endm");
        continue;
      }
      put_icode(result);
    }
    terms.clear();
    pop_include();
    // The whole structure goes back, which also undoes the folderAsWritten set before the file was
    // read.
    current_file() = saved;
    source_line_number() = line;
    reader.restoreState(range);
    state.continuation = continuation;
  }

  clear_stmt_records();
  StatementRecord &closing = stmt_record();
  closing.line = line;
  // Asked after pop_include, so it tells whether the file that holds the $include was itself
  // included. The line and name in this record are that file's too.
  closing.fromInclude = innermost_include_name() != nullptr;
  closing.setCode(Tok::IncludeEnd);
  SymbolEntry *file = new_symbol_entry();
  const std::string &fileName = saved.name;
  file->name = arena_string(fileName.c_str(), static_cast<uint32_t>(fileName.size()));
  file->length = static_cast<uint32_t>(fileName.size());
  closing.slots[0].term = OperandTerm::text(file);
  // The reader is back behind the $include line.
  state.lineSkipped = true;
  return 1;
}

} // namespace LibAsm
