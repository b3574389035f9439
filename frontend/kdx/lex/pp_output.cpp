// Preprocessed output: tokens with their white space, blanks where two tokens from
// different places would join, and blank lines or line commands that keep the output's
// line numbering in step with the source.
#include <cstdio>
#include <cstring>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "lexical.h"

int pp_output_line;
int pp_output_suppressed;

namespace {

bool at_line_start = true;
unsigned char previous_char = '\n';
bool write_failed;

// Writes through the stream's calls: one thread writes the output, so its lock is not taken,
// and a short text goes into the stream's buffer byte by byte.
void out_chars_by_calls(const char *text, size_t size) {
  FILE *out = preprocessing_output;
  bool written = true;
  if (size <= 16) {
    for (size_t i = 0; i < size && written; ++i)
      written = putc_unlocked(text[i], out) != EOF;
  } else {
    written = fwrite_unlocked(text, 1, size, out) == size;
  }
  if (!written && !write_failed) {
    write_failed = true;
    catastrophic_error_at_pos_with_str(189, &null_source_position, error_text(1513));
  }
  previous_char = static_cast<unsigned char>(text[size - 1]);
}

inline void out_chars(const char *text, size_t size) {
  FILE *out = preprocessing_output;
  if (out == nullptr || size == 0)
    return;
#ifdef __GLIBC__
  // A short text that fits goes straight into the stream's buffer, as putc_unlocked puts a
  // byte (a line-buffered or unbuffered stream leaves no room there, so it takes the calls).
  if (size <= 16 && out->_IO_write_ptr != nullptr &&
      size <= static_cast<size_t>(out->_IO_write_end - out->_IO_write_ptr)) {
    char *to = out->_IO_write_ptr;
    for (size_t i = 0; i < size; ++i)
      to[i] = text[i];
    out->_IO_write_ptr = to + size;
    previous_char = static_cast<unsigned char>(text[size - 1]);
    return;
  }
#endif
  out_chars_by_calls(text, size);
}

void out_text(a_pp_text text) {
  out_chars(text.data(), text.size());
}

void out_text(const std::string &text) {
  out_chars(text.data(), text.size());
}

void out_text(const char *text) {
  out_chars(text, std::strlen(text));
}

// The file name of a line command: most names need no escapes and are written as they are.
void out_file_name(const char *name, bool escape) {
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != 0; ++p)
    if ((escape && (*p == '"' || *p == '\\')) || *p < 0x20 || *p == 0x7F) {
      out_text(escaped_file_name(name, escape));
      return;
    }
  out_text(name);
}

bool output_wanted() {
  return preprocessed_text && !pp_output_suppressed;
}

// Brings the output in step with the source line a token belongs to.
void synchronise(a_seq_number seq, unsigned long user_line, const char *name) {
  if (static_cast<a_seq_number>(pp_output_line) == seq || !at_line_start)
    return;
  if (static_cast<a_seq_number>(pp_output_line) < seq) {
    while (static_cast<a_seq_number>(pp_output_line) < seq) {
      if (line_commands)
        out_text("\n");
      ++pp_output_line;
    }
  } else {
    pp_write_line_command(user_line, name, seq);
  }
}

} // namespace

void pp_write_line_command(unsigned long line, const char *name, a_seq_number seq) {
  if (!output_wanted())
    return;
  if (line_commands) {
    if (!at_line_start)
      out_text("\n");
    char number[32];
    char *digits = number + sizeof number;
    *--digits = '\0';
    *--digits = '"';
    *--digits = ' ';
    unsigned long n = line;
    do
      *--digits = static_cast<char>('0' + n % 10);
    while ((n /= 10) != 0);
    *--digits = ' ';
    out_text(old_style_preprocessing ? "#" : "#line");
    out_text(digits);
    out_file_name(name, !old_style_preprocessing);
    out_text("\"\n");
    at_line_start = true;
  }
  pp_output_line = static_cast<int>(seq);
}

void pp_write_file_mark(const a_pp_token &mark) {
  if (!output_wanted())
    return;
  if (!at_line_start) {
    out_text("\n");
    at_line_start = true;
  }
  pp_write_line_command(mark.mark_line, mark.mark_name, mark.line_seq);
}

bool blank_needed(unsigned char previous, const a_pp_token &t) {
  if (!t.sep || old_style_preprocessing || t.text.empty()) return false;
  unsigned char c = static_cast<unsigned char>(t.text[0]);
  int pc = token_separation_class(previous);
  int cc = token_separation_class(c);
  return pc != 1 && cc != 1 &&
         (pc == cc || ((previous == 'e' || previous == 'E') && (c == '+' || c == '-')) ||
          (previous == 'L' && (c == '\'' || c == '"')));
}

void append_token_text(std::string *line, const a_pp_token &t) {
  unsigned char previous = line->empty() ? '\n' : static_cast<unsigned char>(line->back());
  if (!t.ws.empty())
    *line += t.ws;
  else if (!line->empty() && blank_needed(previous, t))
    *line += ' ';
  *line += t.text;
}

void pp_write_token(const a_pp_token &t) {
  if (!output_wanted())
    return;
  if (at_line_start) {
    const char *name = curr_include != nullptr ? curr_include->curr_name : "";
    synchronise(t.line_seq, curr_user_line(), name);
  }
  if (!t.ws.empty()) {
    out_text(t.ws);
  } else if (!at_line_start && blank_needed(previous_char, t)) {
    out_text(" ");
  }
  out_text(t.text);
  at_line_start = false;
}

void pp_write_raw_text(const std::string &text) {
  if (!output_wanted())
    return;
  out_text(text);
  at_line_start = false;
}

void pp_write_newline(const a_pp_token &nl) {
  if (!output_wanted())
    return;
  if (at_line_start) {
    const char *name = curr_include != nullptr ? curr_include->curr_name : "";
    synchronise(nl.line_seq, curr_user_line(), name);
  }
  out_text(nl.ws);
  out_text("\n");
  at_line_start = true;
  ++pp_output_line;
}

void pp_finish_output() {
  if (!at_line_start && output_wanted()) {
    out_text("\n");
    at_line_start = true;
  }
  if (preprocessing_output != nullptr)
    std::fflush(preprocessing_output);
}

void reset_pp_output() {
  at_line_start = true;
  previous_char = '\n';
  pp_output_line = 0;
  write_failed = false;
}

// A line of its own (the pragma operator's #pragma line) in the middle of a source line.
void pp_write_raw_line(const a_pp_token &t) {
  if (!output_wanted())
    return;
  if (!at_line_start)
    out_text("\n");
  at_line_start = false;
  out_text(t.text);
  out_text("\n");
  at_line_start = true;
  pp_write_line_command(curr_user_line(), curr_include != nullptr ? curr_include->curr_name : "",
                        t.line_seq);
}
