// Token lists written back as text: one blank where the tokens were separated (none before
// "," or ";"), a blank for each new source line, constants by their values, pending pragmas
// in the form they were written in.
#include "token_text.h"

#include <cstring>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_to_str.h"
#include "lexical.h"
#include "pragma.h"
#include "srcpos.h"
#include "symbol_tbl.h"

namespace {

const a_token_kind tok_removed_default_arg = 261;
const a_token_kind tok_cpp_quote = 11;
const a_token_kind tok_ptr_to_member = 12;
const a_token_kind tok_restrict = 104;
const a_token_kind tok_ms_restrict = 105;
const a_token_kind tok_asm = 201;

// Highest source line reached so far. It only rises until start_token_text sets it again, so a
// token from an earlier line does not count as a new line.
a_seq_number previous_line;
bool text_written;

void output_to_text_buffer(const char *text, an_output_control_block *) {
  add_to_text_buffer(text);
}

void write_text(const char *text) {
  add_to_text_buffer(text);
  text_written = true;
}

// Writes at most one blank. A token on a later line gets it even before a comma or as the first
// text; on the same line the first token gets none. So "f(a,b)" on one line comes back as "f ( a,
// b )", whatever its spacing was.
void separate(const a_source_position &position, a_token_kind code) {
  if (position.seq > previous_line) {
    previous_line = position.seq;
    write_text(" ");
  } else if (code != tok_comma && code != tok_semicolon && text_written) {
    write_text(" ");
  }
}

void write_constant(a_constant_ptr constant) {
  an_output_control_block ocb;
  clear_output_control_block(&ocb);
  ocb.output_text = output_to_text_buffer;
  ocb.compilable_output = constant->kind != ck_error;
  form_constant(constant, false, &ocb);
  // The constant goes through output_to_text_buffer, which leaves the flag alone; without this
  // line a token after a leading constant would be joined to it.
  text_written = true;
}

} // namespace

void start_token_text(const a_source_position *start) {
  previous_line = start != nullptr ? start->seq : 0;
  text_written = false;
  text_buffer_used = 0;
  if (text_buffer_size > 0)
    text_buffer[0] = '\0';
}

void add_token_to_string(a_cached_token *token) {
  separate(token->position, token->code);
  if (token->code == tok_newline)
    return;
  // Tested before the switch, so a tok_pp_number or tok_header_name that carries its own text is
  // written here and does not reach the internal error. last points at the final character, hence
  // the + 1.
  if (token->extra_kind == ctk_pp_text) {
    std::string text(token->extra.text.start, token->extra.text.last + 1);
    write_text(text.c_str());
    return;
  }
  switch (token->code) {
  case tok_identifier: {
    const a_locator &locator = token->extra.locator;
    if (locator.qualifier != nullptr)
      internal_error("add_token_to_string: combined qualified name");
    const a_symbol_header *header = locator.header;
    // An identifier spelled like a keyword keeps its __identifier( ) wrapping; the bare name would
    // read back as the keyword.
    bool through_operator = (header->name_flags & NF_IDENTIFIER_KEYWORD) != 0;
    if (through_operator)
      write_text("__identifier(");
    write_text(header->name);
    if (through_operator)
      write_text(")");
    return;
  }
  case tok_float_constant:
  case tok_fixed_point_constant:
  case tok_int_constant:
  case tok_char_constant:
  case tok_string_literal:
    write_constant(token->extra.constant);
    return;
  case tok_end_of_source:
  case tok_header_name:
  case tok_pp_number:
  case tok_digit_sequence:
  case tok_cpp_quote:
  case tok_ptr_to_member:
    internal_error("add_token_to_string: unexpected token");
  case tok_restrict:
  case tok_ms_restrict:
    write_text("restrict");
    return;
  default:
    if (token->code == tok_asm && microsoft)
      write_text("__asm");
    else
      write_text(token_names[token->code]);
  }
  if (token->extra_kind == ctk_asm_text) {
    write_text(" ");
    write_text(token->extra.asm_text);
  }
}

void add_pragmas_to_string(a_pending_pragma *pragmas) {
  for (a_pending_pragma *pragma = pragmas; pragma != nullptr; pragma = pragma->next) {
    if (pragma->directive_position.seq > previous_line)
      previous_line = pragma->directive_position.seq;
    write_text(" ");
    bool operator_form = (pragma->flags & ppf_from_pragma_operator) != 0;
    // Lint comments are the pragmas written as comments; they carry no name of their own.
    bool comment_form = !operator_form && pragma->name == nullptr;
    write_text(operator_form ? "__pragma(" : comment_form ? "/*" : "#pragma ");
    a_pragma_kind_description *description = pragma->description;
    // With this flag the stored text is written alone, without the name or the tokens.
    if (description != nullptr && (description->flags & pkf_make_argument_text) != 0) {
      if (pragma->argument_text == nullptr)
        internal_error("add_pragmas_to_string: pragma without its text");
      write_text(pragma->argument_text);
    } else {
      if (pragma->name != nullptr)
        write_text(pragma->name);
      else if (description != nullptr)
        write_text(pragma_kind_names[description->kind]);
      add_token_list_to_text(pragma->tokens.first, 0, 0);
    }
    if (operator_form)
      write_text(")");
    else if (comment_form)
      write_text("*/");
  }
}

void add_token_list_to_text(a_cached_token *list, unsigned long first_tsn,
                            unsigned long limit_tsn) {
  // With tokens numbered 4 to 8, first_tsn 5 and limit_tsn 7 write 5 and 6. The walk stops at the
  // first token that reaches the limit, so the numbers have to rise along the list.
  for (a_cached_token *token = list; token != nullptr; token = token->next) {
    if (token->code == tok_end_of_source)
      break;
    if (limit_tsn != 0 && token->tsn >= limit_tsn)
      break;
    if (first_tsn != 0 && token->tsn < first_tsn)
      continue;
    if (token->code == tok_removed_default_arg)
      continue; // its tokens follow it in the list

    if (token->extra_kind == ctk_pragmas)
      add_pragmas_to_string(token->extra.pragmas);
    else
      add_token_to_string(token);
  }
}

const char *finish_token_text() {
  // The next start_token_text empties the shared buffer, so the result has to be a copy, with one
  // byte more for the NUL.
  char *copy = static_cast<char *>(alloc_file_scope_il_memory(text_buffer_used + 1));
  std::memcpy(copy, text_buffer, text_buffer_used);
  copy[text_buffer_used] = '\0';
  return copy;
}
