#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qkback {

// The assembly module of a front-end bitcode file: its sections, public symbols, data with
// the bytes of their initialisers and, per function, a label with a return instruction
// (`bareFunctions` counts them). False with `error` set when the file cannot be read or an
// initialiser cannot be laid out.
bool assemblyFromBitcode(const uint8_t *data, size_t size, const std::string &inputName,
                         std::string &text, unsigned &bareFunctions, std::string &error);

// True when the bytes start with the bitcode magic 'BC' 0xC0DE.
bool looksLikeBitcode(const std::string &bytes);

} // namespace qkback
