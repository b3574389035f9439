// Token caches: saving tokens with everything get_token sets for them, the pending list
// that get_token reads first, the stack of reusable caches being replayed, and the free
// lists of cached tokens, constants and stack entries.
#include "token_cache.h"

#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "pch_heap.h"
#include "pragma.h"
#include "precompiled_header.h"

// Tokens saved from the input are handed back to get_token from two sources: the pending list,
// whose records are released as they are read, and a stack of reusable caches, whose records are
// walked and left in place. A rescan puts tokens in front of the input and then calls get_token,
// so the token current at that moment has to be saved first or it is lost. Starting a reusable
// replay parks the pending list in a stack entry, and reading the cache's last token brings it
// back. Records, constants and stack entries circulate through free lists shared by all caches.
a_cached_token *pending_cached_tokens;
int cached_tokens_pending;
// Set while cache_token_stream runs, which restores the earlier value so that collections can
// nest.
int collecting_tokens;
// While nonzero, tokens are cached with their spelling. Records with a spelling that are read
// after it is cleared are dropped with error 12.
int pp_token_mode;

namespace {

// One replay in progress. Finished entries go to free_entries, linked through the same next field.
struct a_reusable_cache_entry {
  a_reusable_cache_entry *next;
  // The token that was current when the replay began, followed by the pending list of that time.
  a_cached_token *saved_pending;
  // Points into the cache itself, so the cache must stay alive and unchanged until its last token
  // has been read.
  a_cached_token *next_token;
};

// The innermost replay is on top; the ones below wait until it has run out.
a_reusable_cache_entry *reusable_stack;
a_cached_token *free_tokens;
a_constant_ptr free_constants;
a_reusable_cache_entry *free_entries;
char *current_pp_text; // text of the current token when it came off the pending list
// Every constant and stack entry made and not yet deleted, wherever it is now (a cache of a
// record in a memory region, the pending list, a free list): release_token_caches gives
// them back, and the token blocks with them. The sets are never destroyed: a run that ends
// through exit() still holds what they list, reachable until the process is gone.
std::unordered_set<a_constant_ptr> &made_constants = *new std::unordered_set<a_constant_ptr>;
std::unordered_set<a_reusable_cache_entry *> &made_entries =
    *new std::unordered_set<a_reusable_cache_entry *>;

// The sets are the run's own: a precompiled header's blocks may hold what they list, but not
// the sets themselves (their nodes would point at the sets on the C library heap).
template <class T> void note_made(std::unordered_set<T *> &made, T *record) {
  a_pch_heap_pause pause;
  made.insert(record);
}

// Takes a constant from the free list or makes and registers a new one. The list head must move on
// before the assignment, which overwrites c->next.
a_constant_ptr alloc_token_constant(const a_constant &from) {
  a_constant_ptr c = free_constants;
  if (c != nullptr)
    free_constants = c->next;
  else
    note_made(made_constants, c = new a_constant);
  *c = from;
  // The assignment also copied the source's link, which belongs to another list.
  c->next = nullptr;
  return c;
}

// The constant stays registered in made_constants; freeing it twice would tie the free list into a
// loop.
void free_token_constant(a_constant_ptr c) {
  c->next = free_constants;
  free_constants = c;
}

// Cached tokens are made in blocks, which live as long as the process and whose tokens go
// back to the free list: a long line of tokens costs no allocation per token.
std::vector<std::unique_ptr<a_cached_token[]>> cached_token_blocks;
constexpr size_t cached_token_block_size = 256;
// Pools of free entries: a unit that uses a precompiled header starts from its own.
const a_pch_rebuilt_variables token_pools = {PCH_REBUILT(free_tokens), PCH_REBUILT(free_constants),
                                             PCH_REBUILT(free_entries),
                                             PCH_REBUILT(cached_token_blocks)};

// Returns a zeroed record that belongs to no list. An empty free list is refilled with a whole
// block of 256 records.
a_cached_token *alloc_cached_token() {
  if (free_tokens == nullptr) {
    // The parentheses zero the block: release_token_caches also inspects records that were never
    // handed out.
    cached_token_blocks.emplace_back(new a_cached_token[cached_token_block_size]());
    a_cached_token *block = cached_token_blocks.back().get();
    for (size_t i = 0; i < cached_token_block_size; ++i) {
      block[i].next = free_tokens;
      free_tokens = &block[i];
    }
  }
  a_cached_token *t = free_tokens;
  free_tokens = t->next;
  // Must come after the free list has moved on, since it clears t->next as well. It also wipes the
  // extra left from the record's last use.
  std::memset(static_cast<void *>(t), 0, sizeof *t);
  return t;
}

// The caller owns the copy and frees it with delete[]. The length does not count the NUL added
// here.
char *copy_text(const char *start, size_t length) {
  char *copy = new char[length + 1];
  std::memcpy(copy, start, length);
  copy[length] = '\0';
  return copy;
}

void release_extra(a_cached_token *t) {
  if (t->extra_kind == ctk_constant && t->extra.constant != nullptr)
    free_token_constant(t->extra.constant);
  else if (t->extra_kind == ctk_pp_text)
    delete[] t->extra.text.start;
  else if (t->extra_kind == ctk_pragmas)
    free_pragma_list(t->extra.pragmas);
  // Keeps the sweep in release_token_caches from deleting the same text again.
  t->extra_kind = ctk_none;
}

// Overwrites t->next, so a caller walking a list has to read the link first.
void release_token(a_cached_token *t) {
  release_extra(t);
  t->next = free_tokens;
  free_tokens = t;
}

// Takes a single token, not a chain: its link is cut. In an empty cache first and last are both
// null.
void append(a_token_cache *cache, a_cached_token *t) {
  t->next = nullptr;
  if (cache->last == nullptr)
    cache->first = t;
  else
    cache->last->next = t;
  cache->last = t;
}

// Copies the record flat, then replaces each owned extra with a copy of its own; otherwise
// releasing both records would free the same data twice.
a_cached_token *copy_cached_token(const a_cached_token *from) {
  a_cached_token *t = alloc_cached_token();
  *t = *from;
  t->next = nullptr;
  if (t->extra_kind == ctk_constant)
    t->extra.constant = alloc_token_constant(*from->extra.constant);
  else if (t->extra_kind == ctk_pp_text) {
    // last points at the final character, not past it: for "abc" the difference is 2 and the
    // length 3.
    size_t length = static_cast<size_t>(from->extra.text.last - from->extra.text.start) + 1;
    t->extra.text.start = copy_text(from->extra.text.start, length);
    t->extra.text.last = t->extra.text.start + length - 1;
  } else if (t->extra_kind == ctk_pragmas) {
    t->extra.pragmas = copy_pragma_list(from->extra.pragmas);
  }
  return t;
}

// Puts a private chain in front of the pending list and makes its first token current.
void push_chain_and_read(a_token_cache *chain) {
  // The chain must not be empty, as its last token is linked to the old list here.
  chain->last->next = pending_cached_tokens;
  pending_cached_tokens = chain->first;
  // The pending list owns the tokens now; the emptied cache can be dropped or filled again.
  chain->first = chain->last = nullptr;
  // Set before the call so that get_token turns to the list just filled.
  cached_tokens_pending = 1;
  get_token();
}

void update_pending_flag() {
  cached_tokens_pending = pending_cached_tokens != nullptr || reusable_stack != nullptr ||
                          pending_pragma_list != nullptr;
}

// Makes a cached token the current one; returns its code.
a_token_kind load_cached_token(const a_cached_token *t) {
  curr_token_pos = t->position;
  current_diag_position = t->position;
  curr_tsn = t->tsn;
  // A token without a spelling must not show that of the token before it.
  curr_token_start = curr_token_end = nullptr;
  curr_token_len = 0;
  switch (t->extra_kind) {
  case ctk_pp_text:
    // Borrowed from the record, not copied, so whoever releases the record has to keep this text
    // alive while the token is current.
    curr_token_start = t->extra.text.start;
    curr_token_end = t->extra.text.last;
    curr_token_len = static_cast<int>(curr_token_end - curr_token_start) + 1;
    break;
  case ctk_locator:
    curr_token_locator = t->extra.locator;
    break;
  case ctk_constant:
    // Copied by value, so the record may be released at once.
    curr_token_constant = *t->extra.constant;
    break;
  case ctk_asm_text:
    curr_token_asm_text = t->extra.asm_text;
    break;
  default:
    break;
  }
  return t->code;
}

// Null gives false, which ends the skipping loops at the end of a list.
bool is_leftover_pp_token(const a_cached_token *t) {
  return t != nullptr && t->extra_kind == ctk_pp_text && !pp_token_mode;
}

} // namespace

// The whole record, padding included: a cache made on the stack is often copied whole into
// a record that a precompiled header saves, and its padding must not carry stack bytes there.
void init_token_cache(a_token_cache *cache, int reusable) {
  std::memset(cache, 0, sizeof *cache);
  cache->reusable = reusable;
}

// The link is handed out before the release overwrites it, so the caller can go on from there.
void free_cached_token(a_cached_token *token, a_cached_token **next, a_token_cache *) {
  *next = token->next;
  release_token(token);
}

void free_cached_token_list(a_cached_token *first) {
  while (first != nullptr) {
    a_cached_token *next = first->next;
    release_token(first);
    first = next;
  }
}

a_cached_token *copy_of_cached_token_and_extra(const a_cached_token *token) {
  return copy_cached_token(token);
}

// Releases the tokens but leaves the reusable flag, so the cache can be filled again for the same
// use.
void clear_token_cache(a_token_cache *cache) {
  free_cached_token_list(cache->first);
  cache->first = cache->last = nullptr;
}

// The new token has no extra and is in no cache until it is appended.
a_cached_token *make_cached_token(a_token_kind code, unsigned long tsn,
                                  const a_source_position *position) {
  a_cached_token *t = alloc_cached_token();
  t->code = code;
  t->tsn = tsn;
  t->position = *position;
  return t;
}

// Appends the current token without reading on. The extra depends on the mode: with a spelling at
// hand in pp_token_mode the text is kept, even for identifiers and constants; otherwise the
// token's code decides.
void cache_curr_token(a_token_cache *cache) {
  // Pragmas read before the token stay attached to it.
  if (pending_pragma_list != nullptr && !pp_token_mode && !in_directive) {
    a_pending_pragma *list = take_pending_pragma_list();
    // The code tok_error and number 0 are placeholders; readers recognise the entry by its extra
    // kind and skip it when searching by number.
    a_cached_token *entry = make_cached_token(tok_error, 0, &list->directive_position);
    entry->extra_kind = ctk_pragmas;
    entry->extra.pragmas = list;
    append(cache, entry);
  }
  a_cached_token *t = make_cached_token(curr_token, curr_tsn, &curr_token_pos);
  if (pp_token_mode && curr_token_start != nullptr) {
    size_t length = static_cast<size_t>(curr_token_end - curr_token_start) + 1;
    t->extra_kind = ctk_pp_text;
    t->extra.text.start = copy_text(curr_token_start, length);
    t->extra.text.last = t->extra.text.start + length - 1;
  } else {
    switch (curr_token) {
    case tok_identifier:
    case 12: // pointer to member
      t->extra_kind = ctk_locator;
      t->extra.locator = curr_token_locator;
      break;
    case tok_float_constant:
    case tok_int_constant:
    case tok_char_constant:
    case tok_string_literal:
    case 229: // false
    case 230: // true
      t->extra_kind = ctk_constant;
      // A copy is needed because curr_token_constant is overwritten when another constant becomes
      // current.
      t->extra.constant = alloc_token_constant(curr_token_constant);
      break;
    case 151: // __asm
    case 176: // __naked_asm
      t->extra_kind = ctk_asm_text;
      t->extra.asm_text = curr_token_asm_text;
      break;
    default:
      break;
    }
  }
  append(cache, t);
}

a_cached_token *make_constant_cached_token(a_token_kind code, unsigned long tsn,
                                           const a_source_position *position,
                                           const a_constant &constant) {
  a_cached_token *t = make_cached_token(code, tsn, position);
  t->extra_kind = ctk_constant;
  t->extra.constant = alloc_token_constant(constant);
  return t;
}

// The token's position is the locator's, not that of the current token.
a_cached_token *make_identifier_cached_token(unsigned long tsn, const a_locator &locator) {
  a_cached_token *t = make_cached_token(tok_identifier, tsn, &locator.position);
  t->extra_kind = ctk_locator;
  t->extra.locator = locator;
  return t;
}

// The token passes to the cache and must not be in another list, since its link is overwritten.
void append_cached_token(a_token_cache *cache, a_cached_token *token) {
  append(cache, token);
}

void set_cached_token_text(a_cached_token *token, const char *text, size_t length) {
  // An empty text leaves the token without a spelling, as last could not point at a final
  // character.
  if (length == 0)
    return;
  token->extra_kind = ctk_pp_text;
  token->extra.text.start = copy_text(text, length);
  token->extra.text.last = token->extra.text.start + length - 1;
}

// The marker has number 0 and the current position. rescan_copy_of_token_cache reads until it
// meets one.
void add_end_of_source_token_to_cache(a_token_cache *cache) {
  append(cache, make_cached_token(tok_end_of_source, 0, &curr_token_pos));
}

void remove_last_cached_token(a_token_cache *cache) {
  if (cache->first == nullptr || cache->first == cache->last)
    internal_error("remove_last_cached_token: fewer than two tokens");
  a_cached_token *t = cache->first;
  // The list is linked forwards only, so the token before the last is found by walking from the
  // front.
  while (t->next != cache->last)
    t = t->next;
  release_token(cache->last);
  t->next = nullptr;
  cache->last = t;
}

// Starts on an opening token and stops with its closer current and not cached. A nonzero coalesce
// skips the tokens instead of caching them. Returns 1 when a right brace without a partner comes
// first, otherwise 0, also at the end of the source, so callers have to check which token they
// got.
int cache_token_stream_until_matching_token(a_token_cache *cache, int coalesce,
                                            unsigned long) {
  a_token_kind closer;
  switch (curr_token) {
  case tok_lbracket:
    closer = tok_rbracket;
    break;
  case tok_lparen:
    closer = tok_rparen;
    break;
  case tok_lbrace:
    closer = tok_rbrace;
    break;
  case tok_lt:
    if (!coalesce)
      internal_error("");
    closer = tok_gt;
    break;
  default:
    internal_error("cache_token_stream_until_matching_token: bad token");
  }
  // The opener is not counted, so its closer is the one met at depth zero: in ( a [ 1 ] ) the
  // brackets go to 1 and back to 0 before the final parenthesis matches.
  a_token_nesting nesting;
  for (;;) {
    if (!coalesce)
      cache_curr_token(cache);
    get_token();
    a_token_kind code = curr_token;
    if (code == tok_end_of_source)
      return 0;
    // For a closing angle only open braces count.
    bool all_zero = closer == tok_gt ? nesting.braces == 0 : nesting.at_top();
    if (code == closer && all_zero)
      return 0;
    // Two template lists closed by one token: after the split the first > is current and the
    // second is still to be read.
    if (closer == tok_gt && code == tok_shift_right && all_zero && cpp0x) {
      split_shift_token();
      return 0;
    }
    // The brace belongs to an enclosing construct and is left current for the caller.
    if (code == tok_rbrace && nesting.braces == 0)
      return 1;
    // Comes last, so that the token that ends the loop is never counted.
    nesting.note(code);
  }
}

// Collects up to a token in the stop set, which stays current and is not cached. Stops inside a
// bracketed group do not count: with a semicolon as stop, f(a;b); ends at the second one.
void cache_token_stream(a_token_cache *cache, const a_stop_set stop) {
  int saved_collecting = collecting_tokens;
  collecting_tokens = 1;
  // Tested before the openers, so a left brace in the stop set ends the collection instead of
  // starting a group.
  while (stop[curr_token] == 0) {
    if (curr_token == tok_lbracket || curr_token == tok_lparen || curr_token == tok_lbrace) {
      // A stray right brace ends the collection even when it is not in the stop set.
      if (cache_token_stream_until_matching_token(cache, 0, 0))
        break;
      // The closer belongs to the group, even when the stop set holds it.
      if (curr_token != tok_end_of_source) {
        cache_curr_token(cache);
        get_token();
      }
      continue;
    }
    if (curr_token == tok_end_of_source)
      break;
    cache_curr_token(cache);
    get_token();
  }
  current_diag_position = curr_token_pos;
  collecting_tokens = saved_collecting;
}

// Collects up to a semicolon, or a colon or left brace if asked, and lets the parser read a copy
// while the cache keeps its tokens. The cache must be reusable, or the replay is an internal
// error.
void cache_tokens_and_rescan_copy(a_token_cache *cache, int stop_at_colon, int stop_at_lbrace) {
  a_stop_set stop = {};
  stop[tok_semicolon] = 1;
  if (stop_at_colon)
    stop[tok_colon] = 1;
  if (stop_at_lbrace)
    stop[tok_lbrace] = 1;
  cache_token_stream(cache, stop);
  // Without this marker the copying loop would not know where the cache ends.
  add_end_of_source_token_to_cache(cache);
  rescan_copy_of_token_cache(cache);
}

// Unlike rescan_token_cache, does not save the current token: the cache's first token replaces it.
// An empty cache changes nothing.
void rescan_tokens_in_front(a_token_cache *cache) {
  if (cache->first != nullptr)
    push_chain_and_read(cache);
}

void rescan_token_cache(a_token_cache *cache) {
  if (cache->first == nullptr)
    return;
  // The current token goes to the end, so it is read again after the cache: with a b cached and c
  // current, a becomes current and b c are pending. The cache is left empty.
  cache_curr_token(cache);
  push_chain_and_read(cache);
}

void rescan_reusable_token_cache(a_token_cache *cache) {
  if (!cache->reusable)
    internal_error("rescan_reusable_token_cache: cache not reusable");
  if (cache->first == nullptr)
    return;
  a_token_cache saved;
  init_token_cache(&saved, 0);
  cache_curr_token(&saved);
  // saved now holds the current token and all that was pending behind it; it is not empty, since
  // cache_curr_token appends at least one record.
  saved.last->next = pending_cached_tokens;
  a_reusable_cache_entry *entry = free_entries;
  if (entry != nullptr)
    free_entries = entry->next;
  else
    note_made(made_entries, entry = new a_reusable_cache_entry);
  entry->saved_pending = saved.first;
  entry->next_token = cache->first;
  entry->next = reusable_stack;
  reusable_stack = entry;
  // Cleared so that reading goes to the cache; the old list is held by the entry until the replay
  // ends.
  pending_cached_tokens = nullptr;
  cached_tokens_pending = 1;
  get_token();
}

// Replays the cache once to record a private copy, then rescans that copy, so the original is free
// for further use. The cache must end with an end-of-source marker. With a b and the marker cached
// and x current, the copy becomes a b, x is read back and appended, and a is current with b x
// pending.
void rescan_copy_of_token_cache(a_token_cache *cache) {
  if (cache->first == nullptr)
    return;
  rescan_reusable_token_cache(cache);
  a_token_cache copy;
  init_token_cache(&copy, 0);
  while (curr_token != tok_end_of_source) {
    cache_curr_token(&copy);
    get_token();
  }
  // Moves past the marker to the token that was current on entry, which the finished replay has
  // put back on the pending list.
  get_token();
  // A cache holding just the marker yields no copy, and the original token is already current
  // again.
  if (copy.first != nullptr) {
    cache_curr_token(&copy);
    push_chain_and_read(&copy);
  }
}

void repeat_curr_token() {
  a_token_cache copy;
  init_token_cache(&copy, 0);
  cache_curr_token(&copy);
  cache_curr_token(&copy);
  push_chain_and_read(&copy);
}

// Turns the current >> into two > tokens at the same position. With number 7 the halves get 7 and
// 8; reading the first back sets curr_tsn to 7 again.
void split_shift_token() {
  a_token_cache halves;
  init_token_cache(&halves, 0);
  curr_token = tok_gt;
  cache_curr_token(&halves);
  ++curr_tsn;
  cache_curr_token(&halves);
  push_chain_and_read(&halves);
}

// Appends copies of the tokens from first_tsn up to but not including limit_tsn; the source chain
// is not changed.
void copy_tokens_from_cache(a_cached_token *source, unsigned long first_tsn,
                            unsigned long limit_tsn, a_token_cache *cache) {
  // The copy starts with the pragma entries directly before the first token.
  a_cached_token *start = nullptr;
  a_cached_token *t = source;
  for (; t != nullptr; t = t->next) {
    if (t->extra_kind == ctk_pragmas) {
      if (start == nullptr)
        start = t;
      continue;
    }
    if (t->tsn == first_tsn && t->code != tok_end_of_source)
      break;
    start = nullptr;
  }
  if (t == nullptr)
    internal_error("copy_tokens_from_cache: first_tsn missing");
  if (start == nullptr)
    start = t;
  a_cached_token *stop = start;
  for (; stop != nullptr; stop = stop->next) {
    if (stop->extra_kind == ctk_pragmas)
      continue;
    if (stop->tsn >= limit_tsn || stop->code == tok_end_of_source)
      break;
  }
  for (a_cached_token *s = start; s != stop; s = s->next)
    append(cache, copy_cached_token(s));
  // A limit that is skipped over shows the split: with >> numbered 7, the next token 9 and limit
  // 8, copying stops at 9 and the copied >> becomes >.
  if (stop != nullptr && limit_tsn < stop->tsn) {
    // The stop is the second half of a split ">>": the copy ends with its first half.
    if (cache->last == nullptr || cache->last->code != tok_shift_right)
      internal_error("copy_tokens_from_cache: split token is not >>");
    cache->last->code = tok_gt;
  }
}

// Moves the tail of cache to the end of other and closes cache with a new marker. With tokens 1 2
// 3 and tsn 3, other gets 3, or 2 3 when before is set. Returns 0 with both caches unchanged if
// the number is missing and missing_ok allows it.
int split_token_cache(a_token_cache *cache, a_token_cache *other, unsigned long tsn, int before,
                      int missing_ok) {
  if (!cache->reusable || !other->reusable)
    internal_error("split_token_cache: cache not reusable");
  a_cached_token *prev2 = nullptr, *prev = nullptr, *found = cache->first;
  for (; found != nullptr; found = found->next) {
    if (found->extra_kind != ctk_pragmas && found->tsn == tsn &&
        found->code != tok_end_of_source)
      break;
    if (found->extra_kind != ctk_pragmas) {
      prev2 = prev;
      prev = found;
    }
  }
  if (found == nullptr) {
    if (missing_ok)
      return 0;
    internal_error("split_token_cache: specified token not found");
  }
  // Null means there is no token left to keep: the whole cache moves.
  a_cached_token *cut = before ? prev2 : prev;
  a_cached_token *rest = cut == nullptr ? cache->first : cut->next;
  if (rest != nullptr) {
    if (other->last == nullptr)
      other->first = rest;
    else
      other->last->next = rest;
    other->last = cache->last;
  }
  if (cut == nullptr) {
    cache->first = cache->last = nullptr;
  } else {
    cut->next = nullptr;
    cache->last = cut;
  }
  add_end_of_source_token_to_cache(cache);
  return 1;
}

// Moves first and everything after it. The old contents of to are overwritten without being
// released, so it has to be empty; from gets no marker.
void move_cached_tokens(a_cached_token *first, a_token_cache *from, a_token_cache *to) {
  if (!from->reusable || !to->reusable)
    internal_error("move_cached_tokens: cache not reusable");
  a_cached_token *last = first;
  while (last->next != nullptr)
    last = last->next;
  if (from->first == first) {
    from->first = from->last = nullptr;
  } else {
    for (a_cached_token *t = from->first; t != nullptr; t = t->next)
      if (t->next == first) {
        t->next = nullptr;
        from->last = t;
        break;
      }
  }
  to->first = first;
  to->last = last;
  add_end_of_source_token_to_cache(to);
}

bool reusable_cache_stack_empty() {
  return reusable_stack == nullptr;
}

a_token_kind get_token_from_pending_cache() {
  a_cached_token *t = pending_cached_tokens;
  while (t != nullptr && t->extra_kind == ctk_pragmas) {
    if (pp_token_mode || in_directive)
      internal_error("get_token_from_pending_cache: pragma found in suppress_pragma mode");
    restore_pending_pragma_list(t->extra.pragmas);
    // The list has a new owner; with this kind the release below does not free it.
    t->extra_kind = ctk_none;
    pending_cached_tokens = t->next;
    release_token(t);
    t = pending_cached_tokens;
  }
  if (is_leftover_pp_token(t)) {
    while (is_leftover_pp_token(t)) {
      pending_cached_tokens = t->next;
      release_token(t);
      t = pending_cached_tokens;
    }
    if (t == nullptr)
      internal_error("get_token_from_pending_cache: pp-token flush consumed all tokens");
    // Reported once for the whole run of dropped tokens, at the first token that is kept.
    error_at_pos(12, &t->position);
  }
  a_token_kind code = load_cached_token(t);
  pending_cached_tokens = t->next;
  // The current token's text must outlive its record.
  delete[] current_pp_text;
  current_pp_text = nullptr;
  if (t->extra_kind == ctk_pp_text) {
    // Ownership moves from the record to current_pp_text, as curr_token_start still points at the
    // text. It is deleted when the next pending token is read.
    current_pp_text = t->extra.text.start;
    t->extra_kind = ctk_none;
  }
  release_token(t);
  update_pending_flag();
  return code;
}

a_token_kind get_token_from_reusable_cache_stack() {
  a_reusable_cache_entry *top = reusable_stack;
  a_cached_token *t = top->next_token;
  while (t != nullptr && t->extra_kind == ctk_pragmas) {
    if (pp_token_mode || in_directive)
      internal_error(
          "get_token_from_reusable_cache_stack: pragma found in suppress_pragma mode");
    // The cache may be replayed again: the pragmas read now are copies.
    restore_pending_pragma_list(copy_pragma_list(t->extra.pragmas));
    t = t->next;
  }
  if (is_leftover_pp_token(t)) {
    while (is_leftover_pp_token(t))
      t = t->next;
    if (t == nullptr)
      internal_error("get_token_from_reusable_cache_stack: pp-token flush consumed all tokens");
    error_at_pos(12, &t->position);
  }
  if (t == nullptr)
    internal_error("get_token_from_reusable_cache_stack: cache exhausted");
  a_token_kind code = load_cached_token(t);
  top->next_token = t->next;
  // The entry is removed along with its last token, not at the read after it, so the parked list
  // is already in place for the next call.
  if (top->next_token == nullptr) {
    reusable_stack = top->next;
    pending_cached_tokens = top->saved_pending;
    top->next = free_entries;
    free_entries = top;
  }
  update_pending_flag();
  return code;
}

// Tokens and stack entries still in use are merely dropped from the lists here; their memory is
// held by the blocks and by made_entries until release_token_caches.
void token_cache_unit_init() {
  pending_cached_tokens = nullptr;
  reusable_stack = nullptr;
  cached_tokens_pending = 0;
  collecting_tokens = 0;
  pp_token_mode = 0;
  delete[] current_pp_text;
  current_pp_text = nullptr;
  // Free cached tokens stay on their list: they belong to the blocks.
  while (free_constants != nullptr) {
    a_constant_ptr next = free_constants->next;
    // Unregistered before it is deleted, or release_token_caches would delete it a second time.
    made_constants.erase(free_constants);
    delete free_constants;
    free_constants = next;
  }
  while (free_entries != nullptr) {
    a_reusable_cache_entry *next = free_entries->next;
    made_entries.erase(free_entries);
    delete free_entries;
    free_entries = next;
  }
}

// Gives back all memory at once, wherever the records are. Caches that still hold tokens must not
// be used afterwards. The cleared free lists make the next allocation start a new block.
void release_token_caches() {
  // A token never used reads as having no extra (the blocks are value-initialised).
  for (auto &block : cached_token_blocks)
    for (size_t i = 0; i < cached_token_block_size; ++i)
      if (block[i].extra_kind == ctk_pp_text)
        delete[] block[i].extra.text.start;
  // Swapping with an empty vector also returns the vector's own storage, which clear() would keep.
  std::vector<std::unique_ptr<a_cached_token[]>>().swap(cached_token_blocks);
  for (a_constant_ptr c : made_constants)
    delete c;
  for (a_reusable_cache_entry *e : made_entries)
    delete e;
  std::unordered_set<a_constant_ptr>().swap(made_constants);
  std::unordered_set<a_reusable_cache_entry *>().swap(made_entries);
  free_tokens = nullptr;
  free_constants = nullptr;
  free_entries = nullptr;
  pending_cached_tokens = nullptr;
  reusable_stack = nullptr;
  cached_tokens_pending = 0;
  // This text was detached from its record, so the sweep over the blocks has not deleted it.
  delete[] current_pp_text;
  current_pp_text = nullptr;
}

// Counts each kind of bracket separately and never below zero: a closer without an opener is
// ignored, so ) followed by ( leaves parens at 1.
void a_token_nesting::note(a_token_kind code) {
  switch (code) {
  case tok_lbracket:
    ++brackets;
    break;
  case tok_rbracket:
    if (brackets > 0)
      --brackets;
    break;
  case tok_lparen:
    ++parens;
    break;
  case tok_rparen:
    if (parens > 0)
      --parens;
    break;
  case tok_lbrace:
    ++braces;
    break;
  case tok_rbrace:
    if (braces > 0)
      --braces;
    break;
  default:
    break;
  }
}
