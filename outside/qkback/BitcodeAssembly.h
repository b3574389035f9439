#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qkback {

// Takes the assembly text a piece at a time, in order; false when it cannot.
using AssemblySink = std::function<bool(std::string_view)>;

// The assembly module of a front-end bitcode file, handed to `sink` a piece at a time: its
// sections, public symbols, data with the bytes of their initialisers and, per function, a
// label with a return instruction (`bareFunctions` counts them). False with `error` set
// when the file cannot be read or an initialiser cannot be laid out, or with `sinkFailed`
// set when the sink refused a piece.
bool assemblyFromBitcode(const uint8_t *data, size_t size, const std::string &inputName,
                         const AssemblySink &sink, unsigned &bareFunctions, std::string &error,
                         bool &sinkFailed);

// True when the bytes start with the bitcode magic 'BC' 0xC0DE.
bool looksLikeBitcode(const std::string &bytes);

} // namespace qkback
