// A cached token list written back as source text into the shared text buffer: for pragma
// kinds that keep their arguments as text and for attribute arguments.
#pragma once

#include "token_cache.h"

struct a_pending_pragma;

// Empties the text buffer; the first token's line is taken from the start position.
void start_token_text(const a_source_position *start);
// Writes the tokens from the first whose tsn is at least first_tsn (0: from the start) up
// to, not including, the first whose tsn is at least limit_tsn (0: no limit) or the end of
// source.
void add_token_list_to_text(a_cached_token *list, unsigned long first_tsn,
                            unsigned long limit_tsn);
void add_token_to_string(a_cached_token *token);
void add_pragmas_to_string(a_pending_pragma *pragmas);
// The text written since start_token_text, NUL-terminated, in file-scope IL memory.
const char *finish_token_text();

// The spelling and the white space before it of the current token as the source stream
// delivered it; both null for a token replayed from a cache.
const char *curr_token_source_spelling();
const char *curr_token_source_white_space();
