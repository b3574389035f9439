// Internal interface between the diagnostics modules: message segments and their output,
// fill-in texts, source-line echo, message-text encoding and run-ending helpers.
#pragma once

#include <cstdio>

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
a_boolean seq_is_in_angle_bracket_include(a_seq_number seq);
// The source line of a position as read (without its newline); false when unavailable.
bool source_line_for_diag(const a_source_position *pos, char **line, unsigned long *length);
