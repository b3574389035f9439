// Stand-in for the front end's debug information: no entries are made and no debug
// information file is written.
#include "diag_text.h"
#include "stubs.h"

void DWARF2_init() {}
void DWARF2_make_scope_entries(an_il_scope_ptr, int) {}
void DWARF2_add_gdb_entries(an_il_scope_ptr) {}
void DWARF2_finish_entries() {}
void reopen_debug_info_file() {}
void close_debug_info_file() {}
