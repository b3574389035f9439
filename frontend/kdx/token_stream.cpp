// get_token: the parsers' token stream. Tokens come from the preprocessor with macros
// expanded and directives carried out; identifiers are looked up for keywords, and
// preprocessing numbers become integer or floating constant tokens.
#include <cstring>

#include "error.h"
#include "fe_options.h"
#include "lexical.h"
#include "literals.h"
#include "preproc.h"
#include "symbol_tbl.h"

namespace {

a_pp_token current; // holds the text that curr_token_start points into

a_token_kind token_kind_of(const a_pp_token &t) {
  switch (t.kind) {
  case tok_identifier: {
    a_symbol_header *header =
        find_symbol_header(t.text.c_str(), t.text.size(), &curr_token_locator);
    curr_token_locator.header = header;
    curr_token_locator.position = t.pos;
    if (t.no_expand || header == nullptr)
      return tok_identifier;
    for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
      if (s->kind == sk_keyword) {
        a_token_kind k = s->kind_data.keyword.token;
        return k == 259 ? tok_identifier : k;
      }
    return tok_identifier;
  }
  case tok_pp_number: {
    if (is_floating_literal(t.text))
      return tok_float_constant;
    an_integer_literal lit;
    if (!scan_integer_literal(t.text, &lit))
      error_at_pos(19, &t.pos);
    return tok_int_constant;
  }
  case tok_error:
    error_at_pos(7, &t.pos);
    return tok_error;
  default:
    return t.kind;
  }
}

} // namespace

a_token_kind get_token() {
  a_pp_token t;
  for (;;) {
    if (!next_preprocessed_token(&t) || t.kind == tok_end_of_source) {
      t.kind = tok_end_of_source;
      break;
    }
    if (t.kind != tok_newline && t.kind != tok_file_mark)
      break;
  }
  current = t;
  curr_token = token_kind_of(current);
  curr_token_pos = current.pos;
  curr_token_unexpandable = current.no_expand;
  if (current.text.empty()) {
    curr_token_start = curr_token_end = nullptr;
  } else {
    curr_token_start = current.text.c_str();
    curr_token_end = curr_token_start + current.text.size() - 1;
    curr_token_len = static_cast<int>(current.text.size());
  }
  if (curr_token != tok_end_of_source) {
    last_tsn += 2;
    curr_tsn = last_tsn;
  }
  return curr_token;
}
