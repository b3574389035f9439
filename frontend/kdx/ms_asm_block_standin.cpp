// Stand-in for the capture of Microsoft "__asm" and "__naked_asm" blocks (which copies the
// block's source text into curr_token_asm_text): a block is never dropped silently.
#include "error.h"
#include "lexical.h"

void collect_microsoft_asm_block() {
  internal_error("collect_microsoft_asm_block: assembler blocks are not built");
}
