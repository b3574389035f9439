// Lookahead for the parsers (test-and-consume, peeking) and recovery after a syntax
// error: skipping to a token that an enclosing construct can resume at.
#include "error.h"
#include "fe_options.h"
#include "keyword_tokens.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "token_cache.h"

a_stop_token_stack_entry *stop_token_stack;

namespace {

// Linked through the same next field as the stack, so an entry is on one of the two lists at a
// time.
a_stop_token_stack_entry *free_stop_entries;
// Entries kept for reuse on the heap: a unit that uses a precompiled header keeps its own.
const a_pch_rebuilt_variables stop_entry_cache = {PCH_REBUILT(free_stop_entries)};

// The first cached token still to be read that is not a pragma entry, or null.
const a_cached_token *first_real(const a_cached_token *t) {
  while (t != nullptr && t->extra_kind == ctk_pragmas)
    t = t->next;
  return t;
}

} // namespace

a_stop_token_stack_entry *push_stop_token_stack() {
  a_stop_token_stack_entry *previous = stop_token_stack;
  a_stop_token_stack_entry *entry = free_stop_entries;
  if (entry != nullptr)
    free_stop_entries = entry->next;
  else
    entry = new a_stop_token_stack_entry;
  // A reused entry still holds the counts it had when it was popped, so they are zeroed here and
  // not on release.
  for (a_byte &count : entry->stop_token_array)
    count = 0;
  entry->next = previous;
  stop_token_stack = entry;
  return previous;
}

void pop_stop_token_stack() {
  a_stop_token_stack_entry *top = stop_token_stack;
  // The bottom entry has no next and may not be popped here; only clear_stop_token_stack releases
  // it.
  if (top == nullptr || top->next == nullptr)
    internal_error("pop_stop_token_stack: wrong number of pops");
  stop_token_stack = top->next;
  top->next = free_stop_entries;
  free_stop_entries = top;
}

void clear_stop_token_stack() {
  while (a_stop_token_stack_entry *top = stop_token_stack) {
    stop_token_stack = top->next;
    top->next = free_stop_entries;
    free_stop_entries = top;
  }
}

void check_all_stop_token_entries_are_reset() {
  if (stop_token_stack == nullptr)
    return;
  // Only the top entry is examined. A nonzero count means that some construct raised a stop token
  // and did not lower it again.
  for (int code = 0; code <= tok_error + 1; ++code)
    if (stop_token_stack->stop_token_array[code] != 0)
      internal_error("check_all_stop_token_entries_are_reset: stop_token_array not all zero");
}

int accept_token(a_token_kind code) {
  if (curr_token == code) {
    get_token();
    return 1;
  }
  // On a mismatch nothing is read, but the diagnostic position moves to the offending token for
  // whatever the caller reports.
  current_diag_position = curr_token_pos;
  return 0;
}

namespace {

// Reports the message and skips, stopping at the wanted token too.
void recover_at(a_token_kind code, an_error_code message) {
  // Counted up and down rather than set and cleared: if an enclosing construct already waits for
  // this token, its count goes from 1 to 2 and back to 1, and the outer request survives.
  ++stop_token_stack->stop_token_array[code];
  current_diag_position = curr_token_pos;
  error_at_curr_pos_and_skip(message);
  --stop_token_stack->stop_token_array[code];
}

} // namespace

int expect_token(a_token_kind code, an_error_code message) {
  if (curr_token != code)
    recover_at(code, message);
  // The skip may have ended on the wanted token. It is then consumed and the call succeeds,
  // although the error has been reported.
  if (curr_token != code)
    return 0;
  get_token();
  return 1;
}

int require_token(a_token_kind code, an_error_code message) {
  if (curr_token != code)
    recover_at(code, message);
  // Unlike expect_token, this leaves the wanted token current for the caller to read.
  return curr_token == code;
}

a_template_arg_list_scope::a_template_arg_list_scope() : scope_index(scope_stk_top) {
  if (scope_index >= 0)
    ++scope_entry(scope_index)->template_arg_nesting;
}

a_template_arg_list_scope::~a_template_arg_list_scope() {
  // The scope may have been popped before this object dies, so the index is checked against the
  // stack top, and the count is kept from going below zero.
  if (scope_index >= 0 && scope_index <= scope_stk_top &&
      scope_entry(scope_index)->template_arg_nesting > 0)
    --scope_entry(scope_index)->template_arg_nesting;
}

a_boolean at_template_args_closer() {
  if (curr_token == tok_shift_right) {
    // Before C++11 ">>" closes lists only when at least two are open in this scope, as in a<b<c>>,
    // where the count is 2. With one open list it remains a shift operator and the answer is
    // false.
    a_boolean nested =
        scope_stk_top >= 0 && scope_entry(scope_stk_top)->template_arg_nesting > 1;
    if (!cpp0x && !nested)
      return false;
    if (!cpp0x)
      error_at_curr_pos(868);
    split_shift_token();
  }
  return curr_token == tok_gt;
}

a_token_kind flush_until_matching_token() {
  a_token_kind opener = curr_token, closer;
  switch (opener) {
  case tok_lbracket:
    closer = tok_rbracket;
    break;
  case tok_lparen:
    closer = tok_rparen;
    break;
  case tok_lt:
    closer = tok_gt;
    break;
  case tok_lbrace:
    closer = tok_rbrace;
    break;
  default:
    internal_error("flush_until_matching_token: bad opening token");
  }
  a_seq_number start = curr_token_pos.seq;
  // Bounds the damage of a missing closer: from an opener at sequence number 100, a "(" group is
  // given up at the first token beyond 102, a "{" group beyond 120.
  a_seq_number limit = start + (opener == tok_lbrace ? 20 : 2);
  a_token_nesting nesting;
  get_token();
  for (;;) {
    a_token_kind code = curr_token;
    // The closer stays current and is not consumed; one that belongs to a nested group does not
    // count.
    if (code == closer && nesting.at_top())
      break;
    if (code == tok_end_of_source || (code == tok_newline && in_directive))
      break;
    if (curr_token_pos.seq > limit)
      break;
    // The first half of the split ">>" is the closer wanted here; the second is left for an
    // enclosing list.
    if (closer == tok_gt && code == tok_shift_right && cpp0x && nesting.at_top()) {
      split_shift_token();
      break;
    }
    nesting.note(code);
    get_token();
  }
  return curr_token;
}

a_token_kind skip_to_stop_token(const a_stop_set stop, int quiet) {
  a_seq_number start = curr_token_pos.seq;
  // When the current token is already a stop token, nothing is skipped.
  if (stop[curr_token] == 0) {
    for (;;) {
      // Groups are stepped over whole, so a stop token inside brackets, such as a comma between
      // call arguments, does not end the skip.
      if (curr_token == tok_lbracket || curr_token == tok_lparen || curr_token == tok_lbrace)
        flush_until_matching_token();
      // These end the skip even when the set does not name them. The test follows the flush
      // because that can end on them too.
      if (curr_token == tok_end_of_source || curr_token == tok_newline)
        break;
      get_token();
      if (stop[curr_token] != 0)
        break;
    }
  }
  current_diag_position = curr_token_pos;
  // Warns only about a long skip: from sequence number 100, stopping at 102 is silent and stopping
  // at 103 warns.
  if (!quiet && curr_token_pos.seq > start + 2)
    warning_at_pos(12, &curr_token_pos);
  return curr_token;
}

void skip_to_closer_or_line_end() {
  a_stop_set stop = {};
  stop[tok_newline] = stop[tok_end_of_source] = stop[tok_rbrace] = stop[tok_rparen] = 1;
  skip_to_stop_token(stop, 0);
}

int skip_to_curr_stop_token() {
  return skip_to_stop_token(stop_token_stack->stop_token_array, 0);
}

void skip_to_curr_stop_token_quietly() {
  skip_to_stop_token(stop_token_stack->stop_token_array, 1);
}

void skip_to_curr_stop_token_past_commas() {
  // The count is saved whole because several enclosing constructs may have contributed to it.
  a_byte saved = stop_token_stack->stop_token_array[tok_comma];
  stop_token_stack->stop_token_array[tok_comma] = 0;
  skip_to_stop_token(stop_token_stack->stop_token_array, 0);
  stop_token_stack->stop_token_array[tok_comma] = saved;
}

namespace {

// The token after the current one when it is already waiting in the caches.
const a_cached_token *next_waiting_token() {
  if (!cached_tokens_pending)
    return nullptr;
  // Null here does not mean that no token follows, only that the caller has to read ahead to find
  // out.
  if (pending_cached_tokens != nullptr)
    return first_real(pending_cached_tokens);
  return nullptr;
}

} // namespace

a_token_kind peek_next_token(unsigned long *tsn) {
  // The newline ends the directive, so peeking does not read past it and reports the newline
  // itself.
  if (in_directive && curr_token == tok_newline) {
    if (tsn != nullptr)
      *tsn = curr_tsn;
    return tok_newline;
  }
  const a_cached_token *waiting = next_waiting_token();
  // A cached end-of-source entry may only mark the end of a cache, as the one
  // cache_function_body_tokens appends does, so it is not taken as the next token.
  if (waiting != nullptr && waiting->code != tok_end_of_source) {
    if (tsn != nullptr)
      *tsn = waiting->tsn;
    return waiting->code;
  }
  a_token_cache ahead;
  init_token_cache(&ahead, 0);
  cache_curr_token(&ahead);
  a_token_kind code = get_token();
  if (tsn != nullptr)
    *tsn = curr_tsn;
  rescan_token_cache(&ahead);
  return code;
}

a_token_kind peek_next_two_tokens(a_token_kind code, a_token_kind *second) {
  *second = tok_error;
  if (in_directive && curr_token == tok_newline)
    return tok_newline;
  const a_cached_token *first = next_waiting_token();
  const a_cached_token *after = first != nullptr ? first_real(first->next) : nullptr;
  // Both tokens must be waiting for the quick answer; with only one cached, the slower path below
  // reads them.
  if (after != nullptr && first->code != tok_end_of_source &&
      after->code != tok_end_of_source) {
    if (first->code == code)
      *second = after->code;
    return first->code;
  }
  a_token_cache ahead;
  init_token_cache(&ahead, 0);
  cache_curr_token(&ahead);
  a_token_kind next = get_token();
  // The second token is read only after a match, and never past the end of the source or of a
  // directive. Otherwise *second stays tok_error.
  if (next == code && next != tok_end_of_source &&
      !(in_directive && next == tok_newline)) {
    cache_curr_token(&ahead);
    *second = get_token();
  }
  rescan_token_cache(&ahead);
  return next;
}

namespace {

// Caches a group from its opener to the matching closer, the closer included when found,
// and reads on. True when the group closed.
bool cache_group(a_token_cache *cache, a_token_kind closer) {
  cache_token_stream_until_matching_token(cache, 0, 0);
  if (curr_token != closer)
    return false;
  cache_curr_token(cache);
  get_token();
  return true;
}

} // namespace

bool cache_function_body_tokens(a_token_cache *cache, int allow_ctor_initializer,
                                int *unbalanced, unsigned long *first_tsn,
                                unsigned long *last_tsn, a_source_position *body_pos,
                                a_source_position *end_pos) {
  *unbalanced = 0;
  *first_tsn = *last_tsn = 0;
  *body_pos = *end_pos = null_source_position;
  // False with *unbalanced still 0 tells the caller that no body starts here and nothing was
  // cached; a body that fails to close also returns false, but sets *unbalanced to 1.
  if (curr_token != tok_lbrace && curr_token != kw_try &&
      !(allow_ctor_initializer && curr_token == tok_colon))
    return false;
  int saved_collecting = collecting_tokens;
  collecting_tokens = 1;
  bool is_try = curr_token == kw_try;
  if (is_try) {
    cache_curr_token(cache);
    get_token();
  }
  *first_tsn = curr_tsn;
  if (curr_token == tok_colon) {
    a_stop_set stop = {};
    // A constructor initializer list runs up to the body's "{". Stopping at ";" instead means
    // there is no body, so closed stays false.
    stop[tok_lbrace] = stop[tok_semicolon] = 1;
    cache_token_stream(cache, stop);
  }
  bool closed = false;
  if (curr_token == tok_lbrace) {
    *body_pos = curr_token_pos;
    closed = cache_group(cache, tok_rbrace);
    while (closed && is_try && curr_token == kw_catch) {
      cache_curr_token(cache);
      get_token();
      // Each cache_group reads on past its closer, so the next test sees the token after it. A
      // handler lacking its parentheses or block makes the whole body unbalanced.
      closed = curr_token == tok_lparen && cache_group(cache, tok_rparen) &&
               curr_token == tok_lbrace && cache_group(cache, tok_rbrace);
    }
  }
  if (!closed)
    *unbalanced = 1;
  *last_tsn = closed && cache->last != nullptr ? cache->last->tsn : curr_tsn;
  // Added for unbalanced bodies too, so that a replay of the cache has an end. The last sequence
  // number is taken before this, from the real last token.
  add_end_of_source_token_to_cache(cache);
  collecting_tokens = saved_collecting;
  return closed;
}

// Pragma tokens: the pragma's reusable cache is replayed with its own stop set and a
// pragma scope; pp_tokens asks for preprocessing tokens (texts kept, no keywords).
void begin_pragma_token_scan(a_token_cache *tokens, int pp_tokens) {
  push_stop_token_stack();
  pp_token_mode = pp_tokens;
  rescan_reusable_token_cache(tokens);
  push_scope(ssk_pragma, -1, nullptr, nullptr);
}

void end_pragma_token_scan(int quiet) {
  if (curr_token != tok_end_of_source) {
    if (!quiet)
      error_at_pos(14, &curr_token_pos);
    while (curr_token != tok_end_of_source)
      get_token();
  }
  get_token();
  pp_token_mode = 0;
  pop_stop_token_stack();
  pop_scope();
}

// At the end of a unit every stop-token entry pushed for a construct has been popped.
void lexical_unit_wrapup() {
  // The bottom entry may remain; a second one means that a push was not matched by a pop.
  if (stop_token_stack != nullptr && stop_token_stack->next != nullptr)
    internal_error("pop_stop_token_stack: wrong number of pops");
}
