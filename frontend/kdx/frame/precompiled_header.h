// Precompiled headers: the events that decide whether a file fits a unit, the file's
// format and its compatibility checks, and the create, use and automatic modes.
#ifndef KDX_FRAME_PRECOMPILED_HEADER_H
#define KDX_FRAME_PRECOMPILED_HEADER_H

#include <cstddef>
#include <cstdio>
#include <initializer_list>

#include "il.h"

// One entry of a list of variables saved in a precompiled header; a list ends with an entry
// without address. An indirect entry saves the memory its address points to.
struct a_pch_saved_variable {
  void *address;
  size_t size;
  bool indirect;
};
// At most 64 lists.
void register_pch_saved_variables(const a_pch_saved_variable *list);

// Globals of a module that a unit using a file builds for itself and so neither saves nor
// compares with the state the file was made from: the lexer's place in the text (the unit
// reads on from the stop point), caches, scratch buffers, and the containers the restore
// fills again from the file's own records (macro definitions, include guards, file names).
// A module names them with one object of this type at namespace scope.
struct a_pch_rebuilt_variables {
  struct a_variable {
    const void *address;
    size_t size;
  };
  a_pch_rebuilt_variables(std::initializer_list<a_variable> variables);
};
#define PCH_REBUILT(v) a_pch_rebuilt_variables::a_variable{&(v), sizeof(v)}

// Event kinds.
enum { pch_command_line_event = 1, pch_directive_event = 2 };

// An option whose row is marked for precompiled headers (kind 1 only).
void add_command_line_pch_event(int kind, int option_number, int flag, const char *text);
// An initial directive of the primary source file: its kind in the preprocessor's
// numbering, its text after the directive's name (none for a null directive).
void add_pch_directive_event(int kind, int directive_kind, const char *text,
                             const a_source_position *pos, int flag);
// A pre-included file: a file-inclusion event without text.
void add_preinclude_pch_event();

// Set while the initial directives of the primary file are recorded; the preprocessor's
// hooks test it before calling in.
extern int pch_collecting;
// A source file entered while the initial directives are read.
void note_pch_source_file(const char *full_name);
// The initial directives are over (first token or end of the primary file): finds the
// header stop point, checks and uses a file, and writes one where the mode asks for it.
void decide_pch_use();
// Where the first token after the initial directives is: a file whose state is written with
// the parser still there can be mapped back.
void note_pch_first_token(const a_source_position &pos);
// Set when a unit's state at the header stop point was mapped back from a file.
extern int pch_state_restored;
// Set when decide_pch_use scheduled a file; the parser writes it between declarations.
extern int pch_write_pending;
void write_pending_pch_file();
void discard_pch_regions();

// The next name of a file in directory (or the current one) ending in suffix; null at the
// end. The first call starts the search. Changes into directory and back to return_to.
const char *find_files_with_suffix(int first, const char *directory, const char *suffix,
                                   const char *return_to);

// The identification text written first in every file.
const char *pch_id_string();

// The replay record of a file: while a file may be written, what the header prefix leaves
// behind (the tokens handed to the parsers, the macros defined and removed, the source
// files entered and left) is recorded, with a checkpoint at the start of each line of the
// primary source file. A file whose prefix is recorded lets a later unit with the same
// primary text up to the stop point restore that state instead of reading the headers.
struct a_pp_token;
struct a_macro_definition;
extern int pch_recording;  // the prefix is being recorded
extern int pch_replaying;  // recorded tokens are handed out before the source
void note_pch_token(const a_pp_token &token);
// The next recorded token; false (and the source goes on) when they are all taken.
bool take_pch_replayed_token(a_pp_token *token);
void note_pch_macro_defined(const a_macro_definition *macro);
void note_pch_macro_removed(const char *name);
void note_pch_file_added(a_source_file_ptr parent, a_source_file_ptr file, a_seq_number first_seq,
                         const char *name, const char *full_name, bool included,
                         bool misra_excluded, bool system, bool system_file);
void note_pch_file_closed(a_source_file_ptr file, a_seq_number last_seq);
void note_pch_seq_lookup(a_source_file_ptr file, a_seq_number first_seq, unsigned long line);
void note_pch_file_guarded(const char *full_name);
// Something the record cannot restore happened in the prefix: no replay record is written.
void spoil_pch_replay();
// A line of the primary source file is about to be read from stream.
void note_pch_primary_line(const struct a_source_stream *stream, unsigned long lines_read,
                           a_seq_number last_seq);
// Use and automatic modes, with the primary source just opened: restores the state of a
// fitting file whose replay record matches the primary text; true when it did.
bool load_pch_replay();

#endif
