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
// The fill of the `.align` that follows the label (0 when none); searches on from the last
// label found.
uint32_t get_gapsize_of_define(const std::string &label);
// Offset in the section of the start label of its k-th jump table (".SWITCH.LABEL." labels);
// the size query then answers for that table once.
uint32_t get_offset_of_jumptable_start(const std::string &section, uint32_t k);
uint32_t get_offset_of_jumptable_size();
void release_position_queries();

} // namespace LibAsm
