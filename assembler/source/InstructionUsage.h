#pragma once
// Instruction-usage bits of the mnemonics (read by the note output) and the per-core refusal
// of mnemonics.
#include <cstdint>

namespace LibAsm {

// Usage bits of a keyword token (0 for tokens without any).
uint32_t instruction_usage_bits(int token);
// True when the core (769-774) cannot use the token.
bool core_refuses(int coreCode, int token);

} // namespace LibAsm
