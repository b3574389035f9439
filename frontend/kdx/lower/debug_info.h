// Debug information of the translation unit: DWARF entries made from the IL, written as the
// debug-information file (an ELF file holding .debug_abbrev and .debug_info) with either a
// side file of symbol-id positions or, in converter mode, the positions in the IL entities.
#pragma once

#include <string>

#include "il.h"

void DWARF2_init();
// The 1-based index of a source file in the debug file table.
unsigned long DWARF2_make_file_table(const char *name);
void DWARF2_make_scope_entries(an_il_scope_ptr scope, int scope_kind);
void DWARF2_add_linkage_names(an_il_scope_ptr scope);
void DWARF2_write_debug_file();

// The symbol-id protocol of converter mode: the file is patched in memory and written again,
// atomically, when it is closed.
void DWARF2_open_for_symbol_ids();
void DWARF2_set_symbol_id(unsigned long id, unsigned long offset);
void DWARF2_close_for_symbol_ids();

// The bytes of the debug-information file and of the side file as last written (tests).
const std::string &DWARF2_debug_file_bytes();
const std::string &DWARF2_side_file_bytes();
