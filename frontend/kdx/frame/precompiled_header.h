// Precompiled headers: the events that decide whether a file fits a unit, the file's
// format and its compatibility checks, and the create, use and automatic modes.
#ifndef KDX_FRAME_PRECOMPILED_HEADER_H
#define KDX_FRAME_PRECOMPILED_HEADER_H

#include <cstddef>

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
void discard_pch_regions();

// The next name of a file in directory (or the current one) ending in suffix; null at the
// end. The first call starts the search. Changes into directory and back to return_to.
const char *find_files_with_suffix(int first, const char *directory, const char *suffix,
                                   const char *return_to);

// The identification text written first in every file.
const char *pch_id_string();

#endif
