// The diagnostic pragmas: diag_suppress, diag_remark, diag_warning, diag_error, diag_once
// and diag_default change the severity of the messages they list, by number or by tag.
#include <string>

#include "const_ints.h"
#include "error.h"
#include "lexical.h"
#include "symbol_tbl.h"
#include "pragma.h"
#include "token_cache.h"

int diag_pragma_code(int pragma_kind) {
  switch (pragma_kind) {
  case pragma_kind_diag_suppress:
    return 2;
  case pragma_kind_diag_remark:
    return 3;
  case pragma_kind_diag_warning:
    return 4;
  case pragma_kind_diag_error:
    return 6;
  case pragma_kind_diag_once:
    return 1;
  case pragma_kind_diag_default:
    return 0;
  }
  internal_error("process_diag_pragma: bad pragma kind");
}

int apply_diag_pragma_list(int code, const a_source_position *pragma_pos) {
  if (curr_token == tok_assign)
    get_token();
  for (;;) {
    if (curr_token == tok_int_constant) {
      a_boolean error = false;
      int number = integer_constant_to_int(&curr_token_constant, &error);
      if (error || number < 1 || number > last_error_code ||
          set_message_severity(number, code, 0) != 0)
        warning_at_pos(1222, pragma_pos);
    } else if (curr_token == tok_identifier) {
      // A cached source token carries its name in the locator, a scanned one in the text.
      std::string tag = curr_token_start != nullptr
                            ? std::string(curr_token_start, static_cast<size_t>(curr_token_len))
                            : std::string(curr_token_locator.header->name,
                                          curr_token_locator.header->length);
      if (set_message_severity_by_tag(tag.c_str(), code, 0) != 0)
        warning_at_pos(1223, pragma_pos);
    } else {
      warning_at_pos(1224, pragma_pos);
      if (curr_token == tok_end_of_source)
        return 0;
    }
    get_token();
    if (curr_token == tok_end_of_source)
      return 0;
    if (curr_token != tok_comma) {
      warning_at_pos(253, pragma_pos);
      return 1;
    }
    get_token();
  }
}

void process_diag_pragma_tokens(int pragma_kind, a_token_cache *tokens,
                                const a_source_position *directive_pos) {
  int code = diag_pragma_code(pragma_kind);
  // The message-severity pragmas read source tokens: numbers come with their values.
  begin_pragma_token_scan(tokens, 0);
  int stopped = apply_diag_pragma_list(code, directive_pos);
  end_pragma_token_scan(stopped);
}

void process_diag_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  process_diag_pragma_tokens(pragma->description->kind, &pragma->tokens,
                             &pragma->directive_position);
}
