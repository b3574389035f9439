#pragma once
// Error texts of the ELF layer, by error code.
namespace LibAsm {

const int kElfErrorCount = 32;
extern const char *const elfErrorTexts[kElfErrorCount];

} // namespace LibAsm
