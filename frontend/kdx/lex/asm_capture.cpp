// Assembler text capture: the bodies of inline_asm and asm functions, the "__asm" and
// "__naked_asm" blocks of Microsoft mode and the lines between "#pragma asm" and
// "#pragma endasm".  The text handed on is the source text as the
// lexer sees it (macros expanded, comments replaced), one newline per line end, with an
// optional ".line" record in front of each line that contributes text.
#include <cstring>
#include <string>

#include "asm_capture.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "lexical.h"
#include "precompiled_header.h"
#include "pragma.h"
#include "srcpos.h"
#include "token_cache.h"

namespace {

std::string asm_func_buffer;
// A "#pragma asm" block is being read; the directive that closed it has been met.
bool asm_pragma_capture_running = false;
bool asm_pragma_block_ended = false;
// Set at start-up and after every line end the copy passes; cleared by a line record.
bool line_record_due = true;

void append_line_record(const a_source_position &pos) {
  unsigned long line = 0;
  a_boolean at_end = false;
  a_source_file_ptr file = seq_to_source_file_and_line(pos.seq, &line, &at_end, 0);
  const char *name = file != nullptr && file->file_name != nullptr ? file->file_name : "";
  asm_func_buffer += "\t.line \"";
  asm_func_buffer += name;
  asm_func_buffer += "\", " + std::to_string(line) + "\n";
  line_record_due = false;
}

// Appends a run of source text that belongs to the line of pos.
void copy_run(const std::string &text, const a_source_position &pos) {
  if (text.empty())
    return;
  if (insert_line_info && line_record_due)
    append_line_record(pos);
  asm_func_buffer += text;
}

void copy_line_end() {
  asm_func_buffer += '\n';
  line_record_due = true;
}

// The capture flags: no keywords, no pragma processing, line ends delivered as tokens.
struct a_capture_mode {
  int saved_pp_token_mode = pp_token_mode;
  int saved_asm_text_mode = asm_text_mode;
  explicit a_capture_mode(bool collecting) {
    pp_token_mode = 1;
    asm_text_mode = 1;
    if (collecting)
      asm_body_collecting = 1;
  }
  ~a_capture_mode() {
    pp_token_mode = saved_pp_token_mode;
    asm_text_mode = saved_asm_text_mode;
    asm_body_collecting = 0;
  }
};

bool at_end(const a_pp_token &t) { return t.kind == tok_end_of_source; }

// The rest of the line after a ";": every token's text, without brace counting.
void copy_rest_of_line(a_pp_token *t, bool with_line_end) {
  for (;;) {
    if (!read_raw_source_token(t) || at_end(*t))
      return;
    if (t->kind == tok_newline) {
      if (with_line_end)
        copy_line_end();
      return;
    }
    copy_run(t->ws + t->text, t->pos);
  }
}

const char *buffer_copy_in_current_region() {
  char *text = static_cast<char *>(alloc_in_current_region(asm_func_buffer.size() + 1));
  std::memcpy(text, asm_func_buffer.data(), asm_func_buffer.size());
  text[asm_func_buffer.size()] = '\0';
  return text;
}

} // namespace

a_pending_pragma *asm_pragma_awaiting_block = nullptr;
int asm_pragma_block_open = 0;

void reset_asm_func_buffer() { asm_func_buffer.clear(); }

const std::string &asm_func_buffer_text() { return asm_func_buffer; }

void asm_capture_unit_init() {
  asm_func_buffer.clear();
  line_record_due = true;
  asm_pragma_awaiting_block = nullptr;
  asm_pragma_block_open = 0;
  asm_pragma_capture_running = asm_pragma_block_ended = false;
}

bool asm_pragma_block_ends_after_directive() {
  if (!asm_pragma_capture_running || asm_pragma_block_open)
    return false;
  asm_pragma_block_ended = true;
  return true;
}

// Directives inside the block run as usual and leave no text; the block ends after the
// directive that closes it (an endasm) or at the end of the source.
void capture_asm_pragma_block() {
  if (pch_recording)
    spoil_pch_replay();
  a_pending_pragma *pragma = asm_pragma_awaiting_block;
  asm_pragma_awaiting_block = nullptr;
  reset_asm_func_buffer();
  {
    a_capture_mode mode(true);
    asm_pragma_capture_running = true;
    asm_pragma_block_ended = false;
    a_pp_token t;
    while (read_raw_source_token(&t) && !at_end(t) && !asm_pragma_block_ended) {
      if (t.kind == tok_newline) {
        copy_line_end();
      } else if (t.kind != tok_file_mark) {
        copy_run(t.ws + t.text, t.pos);
        if (t.kind == tok_semicolon)
          copy_rest_of_line(&t, true);
      }
    }
    asm_pragma_capture_running = false;
    asm_pragma_block_ended = false;
  }
  asm_pragma_block_open = 0;
  if (!asm_func_buffer.empty())
    pragma->asm_block = buffer_copy_in_current_region();
}

// The body of an inline_asm or asm function: the current token is its "{"; the text between
// the braces is returned and the closing "}" is left as the current token.
const char *scan_asm_function_body() {
  if (pch_recording)
    spoil_pch_replay();
  reset_asm_func_buffer();
  if (curr_token != tok_lbrace)
    error_at_curr_pos(130);
  a_pp_token t;
  {
    a_capture_mode mode(false);
    int depth = 0;
    bool first = true;
    for (;;) {
      if (!read_raw_source_token(&t) || at_end(t))
        break;
      if (t.kind == tok_newline) {
        copy_line_end();
        first = false;
        continue;
      }
      if (t.kind == tok_rbrace && depth == 0) {
        copy_run(first ? std::string() : std::string(t.ws), t.pos);
        break;
      }
      if (t.kind == tok_lbrace)
        ++depth;
      else if (t.kind == tok_rbrace)
        --depth;
      copy_run(first ? std::string(t.text) : t.ws + t.text, t.pos);
      first = false;
    }
  }
  const char *text = buffer_copy_in_current_region();
  // The closing "}" (or the end of the source) becomes the current token.
  hold_raw_source_token(t);
  get_token();
  return text;
}

// Microsoft mode: the current token is "__asm" or "__naked_asm"; the block that follows
// (braced, or the rest of the line) becomes the token's text.
void collect_microsoft_asm_block() {
  if (pch_recording)
    spoil_pch_replay();
  a_token_kind keyword = curr_token;
  reset_asm_func_buffer();
  a_pp_token t;
  bool put_back = false;
  {
    a_capture_mode mode(true);
    bool more = read_raw_source_token(&t) && !at_end(t);
    bool first = true;
    if (more && t.kind == tok_lbrace) {
      int depth = 0;
      for (;;) {
        if (t.kind == tok_newline) {
          copy_line_end();
        } else {
          copy_run(first ? std::string(t.text) : t.ws + t.text, t.pos);
          if (t.kind == tok_lbrace) {
            ++depth;
          } else if (t.kind == tok_rbrace) {
            if (--depth == 0)
              break;
          } else if (t.kind == tok_semicolon) {
            copy_rest_of_line(&t, true);
            if (at_end(t))
              break;
          }
        }
        first = false;
        if (!read_raw_source_token(&t) || at_end(t))
          break;
      }
    } else {
      while (more && t.kind != tok_newline && t.kind != tok_rbrace) {
        copy_run(first ? std::string(t.text) : t.ws + t.text, t.pos);
        first = false;
        if (t.kind == tok_semicolon) {
          copy_rest_of_line(&t, false);
          break;
        }
        more = read_raw_source_token(&t) && !at_end(t);
      }
      // A "}" still closes the enclosing C block; the end of the source stays the end.
      put_back = t.kind == tok_rbrace || at_end(t);
    }
  }
  if (put_back)
    hold_raw_source_token(t);
  curr_token_asm_text = buffer_copy_in_current_region();
  curr_token = keyword;
}
