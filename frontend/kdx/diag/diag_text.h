// Internal interface between the diagnostics modules: message segments and their output,
// fill-in texts, source-line echo, message-text encoding and run-ending helpers.
#pragma once

#include <cstdio>
#include <string>

#include "error.h"

// Splits the template into segments, fills them from the fill-in slots and checks that
// every filled slot was used; the diagnostic's own position decides " of file" texts.
void build_message_segments(const char *templ, const a_source_position *diag_pos);
// Writes the segments (first letter upper-cased in English) and a newline.
void write_message(FILE *f, int *column, int wrap);
void set_wrap_indentation(int indentation);
void write_current_source_line(const a_source_position *pos, int indentation);
const char *diag_rule_text();
// The text as it is written: Japanese texts in Shift-JIS when the code page is 932.
const char *message_text_for_output(const char *utf8_text);
// File name and line of a position (the user's view); empty name when unknown.
void diag_file_and_line(const a_source_position *pos, const char **name, unsigned long *line);

// From the internal-error module.
void reset_internal_error_state();
void clear_pending_assertion();

// Services of the lexer (stubbed until it exists).
void finish_raw_listing_line();
int skip_to_curr_stop_token();
// The source line of a position as read (without its newline); false when unavailable.
bool source_line_for_diag(const a_source_position *pos, char **line, unsigned long *length);

// A change the lexer made to a logical source line while reading it, at an offset of the
// line as read: a trigraph replaced by its character (value: the trigraph's third
// character), a line splice removed (value: sequence number of the next physical line) or
// a NUL character read as a blank.
enum { slm_trigraph = 0, slm_line_splice = 1, slm_nul = 3 };
struct a_source_line_modif {
  unsigned long offset;
  int kind;
  unsigned long value;
};
// The lexer's logical line that holds a position: its text as read, the sequence number of
// its first physical line and its changes. The lexer installs the hook; without it, or
// when it returns false, the echo reads the line from the file.
struct a_logical_source_line {
  const char *text;
  unsigned long length;
  a_seq_number first_seq;
  const a_source_line_modif *modifs;
  unsigned long modif_count;
};
extern bool (*logical_line_for_diag)(const a_source_position *pos, a_logical_source_line *line);
// The physical line of seq as the file spells it (trigraphs as their three characters),
// rebuilt from a logical line; false when seq is not one of its lines.
bool write_orig_source_line(const a_logical_source_line &line, a_seq_number seq, std::string *out);
