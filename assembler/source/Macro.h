#pragma once
// The macro processor: `.macro` definitions, their calls, `.rept` and `.irp` repetitions,
// `.local` names and `.exitm`/`.exitma`. Bodies stay in the loaded source text and are
// replayed through the statement loop of pass 1; the lexer substitutes parameter names and
// renames local names word by word while a frame is active.
#include <map>
#include <string>
#include <vector>

#include "StatementRecord.h"
#include "SymbolTable.h"

namespace LibAsm {

struct MacroDefinition {
  const char *bodyStart = nullptr; // first byte of the body
  const char *bodyEnd = nullptr;   // start of the line of the closing `.endm`
  std::vector<std::string> parameters;
};

struct MacroFrame {
  std::string name; // the macro's name; empty for a repetition
  int kind = 0;     // 0 macro expansion, 1 repetition
  std::map<std::string, std::string> arguments;
  std::map<std::string, std::string> locals; // declared name -> generated name ("" until used)
};

// Frames (macro expansions and repetitions) active at once: a fixed limit, so that nested
// expansions cannot exhaust the stack; beyond it fatal 51610.
const size_t kMaxMacroFrames = 256;

// Pass-1 statement results of the repetition directives.
const int kExitRepetition = 884;

int define_macro(SymbolEntry *name);
// Expands the call of the macro named by `name` (the statement head).
int expand_macro(SymbolEntry *name);
const MacroDefinition *find_macro(const std::string &name);
int do_rept(int token);
// A statement that may make other records when a repetition replays it again (an include).
void note_irregular_statement();
int do_irp(int token);
int do_local();
int check_exit(int token);
bool in_repetition();
bool macro_frames_active();

// Lexer services: parameter substitution and `.local` renaming of a word; true when the
// word changed.
bool substitute_macro_arguments(std::string &word);
bool replace_local_name(std::string &word);
// With the expansion trace: the current statement's line text with every substitution
// applied becomes the line text of its records (those appended after `before`).
void rebuild_expanded_line(StatementRecord *before);
// The inline-assembly block closed: its `.local` names are forgotten.
void clear_inline_locals();

} // namespace LibAsm
