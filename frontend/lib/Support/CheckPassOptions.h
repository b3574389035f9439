// The code generator's pass-option checker: once armed for an architecture, option words
// that name internal passes are refused. qkfront never arms it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace llvm {

void checkPassOptions(uint32_t architecture);
// True when a word names a forbidden pass (each is reported on stderr).
bool rejectPassOptions(const std::vector<std::string> &words, const std::string &program);

} // namespace llvm
