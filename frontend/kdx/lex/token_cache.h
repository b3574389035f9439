// Token caches: tokens saved with what get_token sets for them, replayed later through
// get_token; lookahead, stop-token sets and error recovery for the parsers.
#pragma once

#include "error.h"
#include "il.h"
#include "lexical.h"
#include "symbol_tbl.h"

// What a cached token carries besides code, tsn and position.
enum {
  ctk_none = 0,
  ctk_locator = 1,
  ctk_constant = 2,
  ctk_pragmas = 3,
  ctk_pp_text = 4,
  ctk_asm_text = 6
};

struct a_cached_token {
  a_cached_token *next;
  a_source_position position;
  a_token_kind code;
  a_byte extra_kind;
  unsigned long tsn;
  union {
    a_locator locator;
    a_constant_ptr constant;
    struct a_pending_pragma *pragmas;
    struct {
      char *start;
      char *last;
    } text;
    const char *asm_text;
  } extra;
};

struct a_token_cache {
  a_cached_token *first;
  a_cached_token *last;
  int reusable;
};

// A stop set: one byte per token code, non-zero = stop.
typedef a_byte a_stop_set[number_of_token_kinds];

extern a_cached_token *pending_cached_tokens;
extern int cached_tokens_pending;
extern int collecting_tokens;
extern int pp_token_mode;

void init_token_cache(a_token_cache *cache, int reusable);
void clear_token_cache(a_token_cache *cache);
void free_cached_token(a_cached_token *token, a_cached_token **next, a_token_cache *cache);
void free_cached_token_list(a_cached_token *first);
// A copy that owns copies of what the token carries (its constant, text or pragmas).
a_cached_token *copy_of_cached_token_and_extra(const a_cached_token *token);
void cache_curr_token(a_token_cache *cache);
void add_end_of_source_token_to_cache(a_token_cache *cache);
a_cached_token *make_constant_cached_token(a_token_kind code, unsigned long tsn,
                                           const a_source_position *position,
                                           const a_constant &constant);
a_cached_token *make_identifier_cached_token(unsigned long tsn, const a_locator &locator);
// A preprocessing token of a pragma line as the source token the pragma's scan reads:
// identifiers (keywords too) with their symbol header, numbers and literals with their
// constants, other tokens by code.
a_cached_token *make_pragma_source_token(const a_pp_token &token, unsigned long tsn);
// The keyword that a name is in this compilation (tok_identifier for none).
a_token_kind keyword_token_of(const a_symbol_header *header);
a_cached_token *make_cached_token(a_token_kind code, unsigned long tsn,
                                  const a_source_position *position);
void remove_last_cached_token(a_token_cache *cache);
void append_cached_token(a_token_cache *cache, a_cached_token *token);
// Gives a cached token a private copy of its text (a preprocessing token).
void set_cached_token_text(a_cached_token *token, const char *text, size_t length);
void cache_token_stream(a_token_cache *cache, const a_stop_set stop);
// Returns 1 when an unmatched "}" ended the group.
int cache_token_stream_until_matching_token(a_token_cache *cache, int coalesce,
                                            unsigned long limit_tsn);
void cache_tokens_and_rescan_copy(a_token_cache *cache, int stop_at_colon, int stop_at_lbrace);
void rescan_token_cache(a_token_cache *cache);
// Puts the cached tokens in front of the token stream and reads the first; the current
// token is dropped.
void rescan_tokens_in_front(a_token_cache *cache);
void rescan_reusable_token_cache(a_token_cache *cache);
void rescan_copy_of_token_cache(a_token_cache *cache);
void repeat_curr_token();
void split_shift_token();

// Open brackets, parentheses and braces while a group is skipped or cached; a closer
// without its opener is ignored.
struct a_token_nesting {
  int brackets = 0, parens = 0, braces = 0;
  bool at_top() const { return brackets == 0 && parens == 0 && braces == 0; }
  void note(a_token_kind code);
};
void copy_tokens_from_cache(a_cached_token *source, unsigned long first_tsn,
                            unsigned long limit_tsn, a_token_cache *cache);
// Returns 0 when the token is missing and that is allowed.
int split_token_cache(a_token_cache *cache, a_token_cache *other, unsigned long tsn, int before,
                      int missing_ok);
void move_cached_tokens(a_cached_token *first, a_token_cache *from, a_token_cache *to);
bool reusable_cache_stack_empty();
a_token_kind get_token_from_pending_cache();
a_token_kind get_token_from_reusable_cache_stack();
// Per-unit reset: empties the pending list, the reusable stack and the free lists.
void token_cache_unit_init();
// Deletes every cached token, constant and stack entry once a run is over, wherever they
// are; the next run starts with empty caches.
void release_token_caches();

// Lookahead and recovery.
int accept_token(a_token_kind code);
int expect_token(a_token_kind code, an_error_code message);
int require_token(a_token_kind code, an_error_code message);
a_token_kind peek_next_token(unsigned long *tsn);
a_token_kind peek_next_two_tokens(a_token_kind code, a_token_kind *second);
a_token_kind skip_to_stop_token(const a_stop_set stop, int quiet);
void skip_to_closer_or_line_end();
int skip_to_curr_stop_token();
void skip_to_curr_stop_token_quietly();
void skip_to_curr_stop_token_past_commas();
a_token_kind flush_until_matching_token();
// Template argument lists: the nesting count of the innermost scope is raised while one is
// scanned (an instantiation's scope starts again at 0).
struct a_template_arg_list_scope {
  int scope_index;
  a_template_arg_list_scope();
  ~a_template_arg_list_scope();
};
// At the end of a template argument list: whether its ">" is current (left current). ">>"
// closes this list and the one around it: in C++0x mode it is split into two ">"; otherwise,
// in a list nested in another, 868 and split as well.
a_boolean at_template_args_closer();
struct a_stop_token_stack_entry {
  a_stop_token_stack_entry *next;
  a_stop_set stop_token_array;
};
extern a_stop_token_stack_entry *stop_token_stack;
a_stop_token_stack_entry *push_stop_token_stack();
void pop_stop_token_stack();
// Empties the stack, its entries kept for reuse (a new unit or run starts it again).
void clear_stop_token_stack();
void check_all_stop_token_entries_are_reset();
// Caches a function body ("{...}", "try {...} catch (...) {...}", or with a constructor
// initializer list when allowed) for later parsing; false when it is not balanced.
bool cache_function_body_tokens(a_token_cache *cache, int allow_ctor_initializer,
                                int *unbalanced, unsigned long *first_tsn,
                                unsigned long *last_tsn, a_source_position *body_pos,
                                a_source_position *end_pos);
// Parsing a pragma's cached tokens (the cache ends with an end-of-source token).
void begin_pragma_token_scan(a_token_cache *tokens, int pp_tokens);
void end_pragma_token_scan(int quiet);
