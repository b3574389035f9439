// Preprocessing directives, conditional inclusion and the preprocess-only loop.
#pragma once

#include <cstddef>

#include "lexical.h"

struct a_pending_pragma;
struct a_symbol;
struct a_statement;
// Handler of the push_macro and pop_macro pragmas (their argument text is ("name")).
void process_push_pop_macro_pragma(a_pending_pragma *pragma, a_symbol *symbol,
                                   a_statement *statement);

int pp_cond_depth();
// MISRA-C:2004 rule 19.15 for the included file being left, whose guard state at its end is
// state; once per file.
void check_header_guard(int state);
// No token read ahead or half expanded, no directive being read.
bool pp_source_stream_idle();
void report_unclosed_conditionals(int base);
// The next token of the unit after directives and macro expansion (line ends and file
// marks included); false only when the source stream is exhausted.
bool next_preprocessed_token(a_pp_token *t);
void preprocess_only_unit();
void preproc_one_time_init();
void preproc_init();
void preproc_unit_init();
