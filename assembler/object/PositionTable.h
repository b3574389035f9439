#pragma once
// The statement position table: positions in the compiler's view of the code (counted
// statements) turned into byte offsets of the assembled sections, for the compiler's debug
// input and the inter-module information.
#include <cstdint>
#include <string>

namespace LibAsm {

// End of pass 1: the last source line (statements from it on are not covered).
void remember_last_line();
// Builds the table over the final statement list; `sections` is the number of section slots.
void build_position_table(uint32_t sections);
void release_position_table();

// The offset in the named section of position n (0 for position 0).
uint32_t section_offset_map(const std::string &section, uint32_t n);
// The bytes from the named label to the point n positions after it.
uint32_t function_address_map(const std::string &label, uint32_t n);

} // namespace LibAsm
