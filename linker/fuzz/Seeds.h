// The seed inputs of the linker's fuzz and mutation tests: valid objects of the three
// families with every kind of section the loader reads, libraries of them in both byte
// orders, binary maps and "$iop" sections naming a map, HEX and S-record files.
#pragma once

#include "tests/ElfBuilder.h"

#include <string>
#include <vector>

namespace qklinkseeds {

// Program, data, BSS, debug, group, relocation and note sections with local, global,
// weak, common and undefined symbols.
ElfBuilder richObject(uint16_t machine, uint32_t flags, bool bigEndian);
std::vector<std::string> objectSeeds();
std::vector<std::string> librarySeeds();
// A binary map of two globals and two sections with its closing directory.
std::string binaryMap();
// A "$iop" unit whose layer 2 holds a String block and (withMap) a Map-File block naming
// "t.bls".
std::string iopNamingMap(bool bigEndian, bool withMap = true);
// "$iop" sections with module, stack, call, variable and reserved blocks, for an object of
// "_main", "_sub", "_local", "_var" and the reference "_ext".
std::vector<std::string> iopSeeds(bool bigEndian);
// Complete records: the checksum is appended to the body, then a line feed.
std::string hexLine(const std::string &body);
std::string sLine(const std::string &body);
// Inputs of the merge: a mode byte (bit 0 S-records, bit 1 overlaps as warnings, bit 2 the
// s9 option), then the files separated by 0xFF bytes.
std::vector<std::string> imageSeeds();
// Objects with DWARF 3 debug information (structures, arrays, pointers, functions and
// variables; the symbol "_fuzz" among them), as the compiler writes it.
std::vector<std::string> debugSeeds();
// Device description files: one with every record kind the linker reads, one of the old
// layout.
std::vector<std::string> deviceSeeds();

} // namespace qklinkseeds
