// Assembler text capture (inline_asm and asm function bodies, Microsoft "__asm" blocks).
#ifndef KDX_ASM_CAPTURE_H
#define KDX_ASM_CAPTURE_H

#include <string>

#include "lexical.h"

void reset_asm_func_buffer();
const std::string &asm_func_buffer_text();
void asm_capture_unit_init();
// The current token is the body's "{": returns the text between the braces (in the current
// region) and leaves the closing "}" current.
const char *scan_asm_function_body();

// The token stream below the parsers: the next preprocessed token as it is (no keywords,
// no conversion) and a token handed back to be read again.
bool read_raw_source_token(a_pp_token *token);
void hold_raw_source_token(const a_pp_token &token);

#endif
