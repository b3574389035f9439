// get_token: the parsers' token stream. Tokens come first from the token caches, else
// from the preprocessor with macros expanded and directives carried out; identifiers are
// looked up for keywords, literals get their constant, adjacent string literals are
// joined.
#include <cctype>
#include <cstring>
#include <deque>
#include <vector>

#include "const_ints.h"
#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "float_pt.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "literals.h"
#include "macro.h"
#include "misra.h"
#include "numbers.h"
#include "pch_heap.h"
#include "pragma.h"
#include "precompiled_header.h"
#include "preproc.h"
#include "symbol_tbl.h"
#include "target.h"
#include "token_cache.h"
#include "token_text.h"
#include "asm_capture.h"
#include "types.h"

a_constant curr_token_constant;
int string_concatenation_allowed = 1;
int error_token_message;
int asm_body_collecting;
const char *curr_token_asm_text;

namespace {

a_pp_token current; // holds the text that curr_token_start points into
// The current token: a unit that uses a precompiled header reads it again after the stop point.
const a_pch_rebuilt_variables current_token_state = {PCH_REBUILT(curr_token_constant),
                                                     PCH_REBUILT(current)};
// Tokens read ahead while joining string literals, and the tokens that the rest of a
// preprocessing number forms after the number is cut from it; read before the source.
std::deque<a_pp_token> held;
const a_pch_rebuilt_variables held_token_state = {PCH_REBUILT(held)};
// The outermost expansion the previous token came from (MISRA-2012 constant marks).
const an_expansion_context *previous_expansion;

// MISRA-2012: an int constant that is the first token of an expansion of "false", "true"
// or "NULL" is marked for the checks of boolean and null-pointer use.
void mark_constant_from_special_macro(const a_pp_token &t) {
  const an_expansion_context *root = t.context != nullptr ? t.context->root : nullptr;
  bool first_of_expansion = root != nullptr && root != previous_expansion;
  previous_expansion = root;
  if (!misra2012_checking || !first_of_expansion || curr_token != tok_int_constant ||
      curr_token_constant.kind != ck_integer)
    return;
  const std::string &name = root->macro->name;
  a_large_integer value = curr_token_constant.variant.integer_value;
  bool zero = large_int_is_zero(&value);
  bool one = value.part[0] == 0 && value.part[1] == 0 && value.part[2] == 0 && value.part[3] == 1;
  if ((name == "false" && zero) || (name == "true" && one))
    curr_token_constant.flags3 |= ccf3_misra_bool_from_macro;
  else if (name == "NULL" && zero)
    curr_token_constant.flags3 |= ccf3_misra_null_from_macro;
}

bool next_source_token(a_pp_token *t) {
  if (!held.empty()) {
    *t = held.front();
    held.pop_front();
    return true;
  }
  if (pch_replaying && take_pch_replayed_token(t))
    return true;
  bool more = next_preprocessed_token(t);
  if (pch_recording && more)
    note_pch_token(*t);
  return more;
}

// Reports the escape diagnostics of the literal just converted, each at its place in the
// token.
void report_escape_diags(const a_source_position &start) {
  for (const a_literal_escape_diag &d : literal_escape_diags) {
    a_source_position pos = start;
    pos.column = static_cast<unsigned short>(pos.column + d.offset);
    if (d.code == escape_misra2004_octal) {
      report_misra2004_rule_at_pos(7, 1, &pos);
      continue;
    }
    if (d.code == escape_misra2004_escape) {
      report_misra2004_rule_at_pos(4, 1, &pos);
      continue;
    }
    if (d.code == escape_misra2012_unterminated) {
      report_misra2012_rule_at_pos(4, 1, &pos);
      continue;
    }
    a_diag_severity severity = es_error;
    if (d.code == 192)
      severity = es_warning;
    else if (d.code == 22 && (language_mode == lm_kr_c || svr4))
      severity = es_warning;
    else if (d.code == 27)
      severity = strict && language_mode != lm_cplusplus ? strict_severity
                                                         : es_warning;
    else if (d.code == 966 || d.code == 967)
      severity = strict ? strict_severity : es_warning;
    diag_at_pos(severity, static_cast<an_error_code>(d.code), &pos);
  }
  literal_escape_diags.clear();
}

// The elements of a string in the target's byte order at the size of the string's character
// kind, with the terminating zero element. Plain bytes are taken over as they are.
std::string packed_string_elements(a_literal_elements &elements, int kind) {
  size_t element = static_cast<size_t>(char_kind_size[kind]);
  std::string data;
  if (element == 1 && elements.bytes() != nullptr) {
    data = std::move(*elements.bytes());
    data += '\0';
    return data;
  }
  data.reserve((elements.size() + 1) * element);
  for (size_t i = 0; i < elements.size(); ++i) {
    uint32_t c = elements[i];
    for (size_t k = 0; k < element; ++k) {
      size_t byte = targ_little_endian ? k : element - 1 - k; // significance of this byte
      data += static_cast<char>(byte < 4 ? (c >> (8 * byte)) & 0xFF : 0);
    }
  }
  data.append(element, '\0');
  return data;
}

// The VT family takes string literals of up to 32767 bytes, the terminator included.
void check_string_literal_length(const a_source_position &pos) {
  if (target_family == tf_vt && curr_token_constant.kind == ck_string &&
      curr_token_constant.variant.string.length > 32767)
    catastrophic_error_at_pos(3053, &pos);
}

// Joins the string literals that follow the current one into it. The result is wide
// when any piece is; each character then takes the target's wchar_t size.
void concat_adjacent_string_literals() {
  bool error = false, invalid = false, mismatch = false;
  int kind = lpk_plain;
  // The pieces' elements, each appended as it is read.
  a_literal_elements elements;
  // A plain literal whose body is its bytes is converted only when another piece joins it:
  // alone, its body becomes the constant as it is.
  bool body_is_bytes = string_literal_body_is_bytes(current.text.view());
  if (!body_is_bytes)
    elements = string_literal_elements(current.text.view(), &kind, &error, &invalid);
  report_escape_diags(current.pos);
  if (literal_had_invalid_multibyte)
    warning_at_pos(870, &current.pos);
  if (invalid)
    error_at_pos(1535, &current.pos);
  // The joined spelling is built here and stored once: storing every partial join would
  // make n pieces cost n squared.
  std::string joined;
  a_pp_token next;
  while (next_source_token(&next)) {
    if (next.kind == tok_newline || next.kind == tok_file_mark)
      continue;
    if (next.kind != tok_string_literal) {
      held.push_front(next);
      break;
    }
    if (body_is_bytes) {
      elements = string_literal_elements(current.text.view(), &kind, &error, &invalid);
      body_is_bytes = false;
    }
    int next_kind = lpk_plain;
    bool next_invalid = false;
    // A piece whose body is its bytes is appended as it is.
    std::string_view piece = next.text.view();
    if (string_literal_body_is_bytes(piece))
      elements.append_bytes(piece.substr(1, piece.size() - 2));
    else
      elements.append(string_literal_elements(piece, &next_kind, &error, &next_invalid));
    report_escape_diags(next.pos);
    if (literal_had_invalid_multibyte)
      warning_at_pos(870, &next.pos);
    if (next_invalid)
      error_at_pos(1535, &next.pos);
    if (next_kind != kind) {
      if (next_kind != lpk_plain && kind != lpk_plain) {
        // Two different character kinds: the result is the error constant.
        error_at_pos(1282, &next.pos);
        mismatch = true;
      } else {
        // Plain and prefixed: prefixed, allowed silently from C99 on.
        if (!c99)
          diag_at_pos(es_discretionary_error, 1282, &next.pos);
        if (kind == lpk_plain)
          kind = next_kind;
      }
    }
    if (joined.empty())
      joined = current.text;
    joined += ' ';
    joined.append(next.text.data(), next.text.size());
  }
  if (body_is_bytes) {
    std::string_view body = current.text.view().substr(1, current.text.size() - 2);
    make_plain_string_constant(&curr_token_constant, body.data(),
                               static_cast<a_targ_size_t>(body.size()));
    check_string_literal_length(current.pos);
    return;
  }
  if (!joined.empty())
    current.text = a_pp_text::single(joined.data(), joined.size());
  if (mismatch) {
    set_error_constant(&curr_token_constant);
    return;
  }
  std::string data = packed_string_elements(elements, kind);
  elements.clear();
  make_string_constant(&curr_token_constant, kind, data.data(),
                       static_cast<a_targ_size_t>(data.size()));
  check_string_literal_length(current.pos);
}

// One string literal on its own (a pragma's argument) as the current token's constant.
void make_string_literal_constant(const a_pp_token &token) {
  bool error = false, invalid = false;
  int kind = lpk_plain;
  a_literal_elements elements = string_literal_elements(token.text.view(), &kind, &error, &invalid);
  std::string data = packed_string_elements(elements, kind);
  make_string_constant(&curr_token_constant, kind, data.data(),
                       static_cast<a_targ_size_t>(data.size()));
}

a_token_kind token_kind_of(const a_pp_token &t) {
  switch (t.kind) {
  case tok_identifier: {
    // A fresh locator: a qualified name combined into the previous identifier leaves none
    // of its qualification behind.
    curr_token_locator = empty_locator;
    a_pp_text name = identifier_lookup_spelling(t.text);
    a_symbol_header *header = find_symbol_header(name.c_str(), name.size(), &curr_token_locator);
    curr_token_locator.header = header;
    curr_token_locator.position = t.pos;
    if (pp_token_mode)
      return tok_identifier;
    if (variadic_macros && t.text == "__VA_ARGS__")
      error_at_pos(969, &t.pos);
    // Names never entered as keywords are not searched: a name declared in many nested
    // scopes has a long chain of symbols.
    if (t.no_expand || header == nullptr || !header->keyword_entered || keyword_recognition_off)
      return tok_identifier;
    for (a_symbol *s = header->symbols; s != nullptr; s = s->next) {
      if (s->kind != sk_keyword)
        continue;
      a_token_kind k = s->kind_data.keyword.token;
      if (k == 259) {
        // Not implemented: said once, and the name stays an identifier.
        if (s->supplement.message_number != 0) {
          diag_at_pos_with_sym(strict ? strict_severity : es_remark,
                               static_cast<an_error_code>(s->supplement.message_number),
                               &t.pos, s);
          s->supplement.message_number = 0;
        }
        continue;
      }
      if (k == kw_false || k == kw_true)
        make_integer_constant(&curr_token_constant, k == kw_true, ik_int);
      if ((k == 151 || k == 176) && microsoft && !asm_body_collecting) {
        curr_token = k;
        collect_microsoft_asm_block();
      }
      return k;
    }
    return tok_identifier;
  }
  case tok_pp_number:
    return scan_number(t);
  case tok_char_constant: {
    if (target_family == tf_gkp && !pp_token_mode && literal_prefix_kind(t.text.view()) != lpk_plain)
      error_at_pos(3128, &t.pos);
    a_char_literal lit = scan_char_literal(t.text, targ_plain_char_is_signed);
    if (!pp_token_mode)
      report_escape_diags(t.pos);
    if (literal_had_invalid_multibyte)
      warning_at_pos(870, &t.pos);
    // '' holds no character (Microsoft mode takes L'' as L'\0').
    bool empty = lit.error && lit.char_count == 0 && t.text.size() >= 2 &&
                 t.text.view().substr(t.text.size() - 2) == "''";
    if (empty && !pp_token_mode) {
      if (microsoft && lit.prefix == lpk_wide) {
        warning_at_pos(1553, &t.pos);
      } else {
        error_at_pos(25, &t.pos);
        set_error_constant(&curr_token_constant);
        curr_token_constant.is_char_constant = 1;
        return tok_char_constant;
      }
    }
    if ((lit.invalid_char16 || lit.too_many) && !pp_token_mode) {
      error_at_pos(lit.invalid_char16 ? 1535 : 26, &t.pos);
      set_error_constant(&curr_token_constant);
      curr_token_constant.is_char_constant = 1;
      return tok_char_constant;
    }
    // More than one character: a wide constant keeps the first one, a plain one combines
    // them.
    if (lit.char_count > 1 && !pp_token_mode)
      warning_at_pos(lit.prefix == lpk_plain ? 1422 : 26, &t.pos);
    static const an_integer_kind *const kinds[] = {nullptr, &targ_wchar_t_int_kind,
                                                   &targ_char16_t_int_kind,
                                                   &targ_char32_t_int_kind};
    // A plain literal of one character has type char in C++, int otherwise.
    an_integer_kind plain_kind =
        language_mode == lm_cplusplus && !pp_token_mode && lit.char_count < 2 ? ik_char : ik_int;
    make_integer_constant(&curr_token_constant, lit.value,
                          lit.prefix != lpk_plain ? *kinds[lit.prefix] : plain_kind);
    // In C++ a wide character literal has type wchar_t.
    if (lit.prefix == lpk_wide && language_mode == lm_cplusplus && !pp_token_mode)
      curr_token_constant.type = wchar_t_type();
    curr_token_constant.is_char_constant = 1;
    return tok_char_constant;
  }
  case tok_string_literal:
    if (!pp_token_mode && string_concatenation_allowed)
      concat_adjacent_string_literals();
    return tok_string_literal;
  case tok_hash:
  case tok_hash_hash:
  case 138: // "#@"
    // Directives never reach the parsers: a "#" here follows a token of its line or comes
    // from an expansion.
    error_token_message = 10;
    if (!pp_token_mode)
      error_at_pos(10, &t.pos);
    return tok_error;
  case tok_error:
    error_token_message = 7;
    if (!pp_token_mode)
      error_at_pos(7, &t.pos);
    return tok_error;
  default:
    return t.kind;
  }
}

// An __if_exists taken from a cache is resolved unless the tokens are being collected.
a_token_kind cached_if_exists_resolved() {
  if (microsoft && !collecting_tokens && !pp_token_mode &&
      (curr_token == kw_if_exists || curr_token == kw_if_not_exists))
    process_if_exists(curr_token);
  return curr_token;
}

void finish_token(a_token_kind code) {
  curr_token = code;
  current_diag_position = curr_token_pos;
  token_outside_directive = in_directive ? token_outside_directive : 1;
  endif_was_last = 0;
}

} // namespace

a_token_kind keyword_token_of(const a_symbol_header *header) {
  if (header == nullptr || !header->keyword_entered || keyword_recognition_off)
    return tok_identifier;
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->kind == sk_keyword && s->kind_data.keyword.token != 259)
      return s->kind_data.keyword.token;
  return tok_identifier;
}

a_cached_token *make_pragma_source_token(const a_pp_token &token, unsigned long tsn) {
  if (token.kind == tok_identifier) {
    a_locator locator = curr_token_locator;
    a_pp_text name = identifier_lookup_spelling(token.text);
    locator.header = find_symbol_header(name.c_str(), name.size(), &locator);
    locator.position = token.pos;
    return make_identifier_cached_token(tsn, locator);
  }
  if (token.kind != tok_pp_number && token.kind != tok_char_constant &&
      token.kind != tok_string_literal) {
    return make_cached_token(token.kind, tsn, &token.pos);
  }
  // The conversion works on the current token's constant: the parser's is kept.
  a_constant saved = curr_token_constant;
  int saved_concatenation = string_concatenation_allowed;
  string_concatenation_allowed = 0;
  a_token_kind code = token_kind_of(token);
  if (code == tok_string_literal)
    make_string_literal_constant(token);
  string_concatenation_allowed = saved_concatenation;
  a_cached_token *t = make_constant_cached_token(code, tsn, &token.pos, curr_token_constant);
  curr_token_constant = saved;
  return t;
}

void token_stream_unit_init() {
  held.clear();
  asm_capture_unit_init();
  previous_expansion = nullptr;
  asm_body_collecting = 0;
  curr_token_asm_text = nullptr;
  current = a_pp_token();
  string_concatenation_allowed = 1;
}

bool read_raw_source_token(a_pp_token *t) { return next_source_token(t); }

void hold_raw_source_token(const a_pp_token &t) { held.push_front(t); }

a_token_kind get_token() {
  comments_before_token = comment_count;
  if (cached_tokens_pending) {
    if (pending_pragma_list != nullptr && !pp_token_mode && !in_directive)
      process_curr_token_pragmas();
    if (pending_cached_tokens != nullptr) {
      finish_token(get_token_from_pending_cache());
      return cached_if_exists_resolved();
    }
    if (!reusable_cache_stack_empty()) {
      finish_token(get_token_from_reusable_cache_stack());
      return cached_if_exists_resolved();
    }
    cached_tokens_pending = pending_pragma_list != nullptr;
  }
  curr_token_after_mark = curr_token_after_mark_8 = 0;
  // What the preprocessor allocates (include entries, macro definitions, the token's text)
  // is of the run: a precompiled header rebuilds it, so its blocks do not hold it.
  a_pch_heap_pause pch_pause;
  // Directives run while the next token is read; none may touch the pending tokens.
  const a_cached_token *pending_before = pending_cached_tokens;
  a_pp_token t;
  for (;;) {
    bool more = next_source_token(&t);
    if (pending_cached_tokens != pending_before)
      internal_error("get_token: token cache affected by preprocessing directive");
    if (!more || t.kind == tok_end_of_source) {
      t.kind = tok_end_of_source;
      break;
    }
    if (t.kind != tok_newline && t.kind != tok_file_mark)
      break;
  }
  // A number that ends before its spelling does: the rest forms the next tokens.
  std::vector<a_pp_token> rest;
  if (!pp_token_mode && cut_number_token(&t, &rest))
    held.insert(held.begin(), rest.begin(), rest.end());
  current = t;
  curr_token_pos = current.pos;
  curr_token_unexpandable = current.no_expand;
  if (misra2012_checking) {
    curr_token_after_mark = current.after_mark;
    curr_token_after_mark_8 = current.after_mark_8;
  }
  current_diag_position = curr_token_pos;
  a_token_kind code = token_kind_of(current);
  curr_token = code;
  mark_constant_from_special_macro(current);
  if (current.text.empty()) {
    curr_token_start = curr_token_end = nullptr;
    curr_token_len = 0;
  } else {
    curr_token_start = current.text.c_str();
    curr_token_end = curr_token_start + current.text.size() - 1;
    curr_token_len = static_cast<int>(current.text.size());
  }
  if (code != tok_end_of_source) {
    last_tsn += 2;
    curr_tsn = last_tsn;
  }
  finish_token(code);
  if (microsoft && !pp_token_mode) {
    if (code == kw_identifier_operator)
      scan_identifier_operator();
    else if (code == kw_if_exists || code == kw_if_not_exists)
      process_if_exists(code);
  }
  return curr_token;
}

a_token_kind get_token_while_collecting() {
  int saved = collecting_tokens;
  collecting_tokens = 1;
  a_token_kind code = get_token();
  collecting_tokens = saved;
  return code;
}

int identifier_as_token(a_token_kind code, const char *text) {
  if (curr_token == tok_identifier) {
    size_t length = std::strlen(text);
    const a_symbol_header *header = curr_token_locator.header;
    bool same = false;
    if (curr_token_start != nullptr)
      same = static_cast<size_t>(curr_token_len) == length &&
             std::memcmp(curr_token_start, text, length) == 0;
    else if (header != nullptr)
      same = header->length == length && std::memcmp(header->name, text, length) == 0;
    if (same)
      curr_token = code;
  }
  return curr_token == code;
}

bool is_nonstandard_char(unsigned char c) {
  return c <= 8 || (c >= 13 && c <= 31) || c == '$' || c == '@' || c == '`' || c >= 127;
}

const char *curr_token_source_spelling() {
  return curr_token_start != nullptr && curr_token_start == current.text.c_str()
             ? current.text.c_str()
             : nullptr;
}

const char *curr_token_source_white_space() {
  return curr_token_source_spelling() != nullptr ? current.ws.c_str() : nullptr;
}
