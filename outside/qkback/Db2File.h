#pragma once
#include <string>

namespace qkback {

// The smallest well-formed db2 file: an ELF32 little-endian relocatable for the QK500
// (e_machine 36, e_flags 0x40, i.e. register mode 32, which merges neutrally into the
// assembler's object) holding the null section and .shstrtab only.
std::string minimalDb2File();

} // namespace qkback
