// Assembler text capture (inline_asm and asm function bodies, Microsoft "__asm" blocks,
// "#pragma asm" blocks).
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

// J9 and N22D: the "#pragma asm" whose block the lines after its directive form, and whether
// a block is open (until "#pragma endasm").
struct a_pending_pragma;
extern a_pending_pragma *asm_pragma_awaiting_block;
extern int asm_pragma_block_open;
// Reads the block of asm_pragma_awaiting_block into that pragma's asm_block.
void capture_asm_pragma_block();
// After a directive: whether it closed the block being read (the capture then stops).
bool asm_pragma_block_ends_after_directive();

// The token stream below the parsers: the next preprocessed token as it is (no keywords,
// no conversion) and a token handed back to be read again.
bool read_raw_source_token(a_pp_token *token);
void hold_raw_source_token(const a_pp_token &token);

#endif
