// A writer of the compiler's optimisation information ("$iop") for the linker's tests: the
// records a code generator gives for its functions, calls, stack sizes and variables.
#pragma once

#include "../../tests/ElfBuilder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The information of one unit (big-endian): a String block, blocks by id and a directory.
struct IopInfo {
  uint8_t version = 4, language = 1;
  uint16_t entrySize = 10;
  std::string magic = std::string("\x7FOPT", 4);
  std::string strings = std::string(1, '\0');
  std::vector<std::pair<uint8_t, std::string>> blocks;
  bool withStringBlock = true;
  std::string callSection = ".text"; // the section of the next Function-Call 2 entries

  // A name of the String block (0 for the empty name).
  uint32_t name(const std::string &text);
  void block(uint8_t id, const std::string &bytes) { blocks.emplace_back(id, bytes); }
  // Module block: the tag, CPU kind (0x27 QK500), flags and module name.
  void module(uint8_t cpuKind = 0x27, const std::string &tag = "TAG-0123456789",
              uint8_t flagsA = 0x05, uint8_t flagsB = 0x09);
  // Stack-Size entry: function, size, class bits (0x00 global, 0x40 static, 0x80 reference).
  void stackSize(const std::string &function, uint32_t size, uint8_t kind = 0);
  struct Call {
    std::string callee; // empty: no callee
    uint32_t position;  // offset in the caller's section contribution
    uint32_t stack = 0;
    uint16_t attribute = 0;
    uint8_t kind = 0;
  };
  // Function-Call 2 entry: a caller with its own stack size and its calls.
  void functionCalls(const std::string &caller, uint32_t stack, const std::vector<Call> &calls,
                     uint8_t flags = 0, uint8_t rtos = 0);
  // Symbol-variable def-pos entry.
  void variable(const std::string &name, bool isStatic = false);

  // An entry appended to the block of that id (made when missing).
  void entry(uint8_t id, const std::string &bytes);
  // Symbol Reference entry: flags bit 0 function, bit 1 address taken.
  void symbolReference(const std::string &symbol, uint16_t flags, uint16_t size = 0);
  // Symbol Function entry of a function in ".text".
  void symbolFunction(const std::string &function, uint16_t attributes, uint8_t attributes2 = 0);
  // Section entry: the section's attribute byte.
  void section(const std::string &section, uint8_t attribute);

  // Header, blocks, then the directory.
  std::string bytes() const;
};

struct IopUnitEntry {
  uint32_t unitName = 0; // offset in ".strtab"
  uint16_t optimizeKind = 1;
  struct Contribution {
    uint32_t sectionName; // offset in ".shstrtab"
    uint32_t offset, size;
  };
  std::vector<Contribution> sections;
  std::string info;
};

// The "$iop" section of the units, layer 1 in the object's byte order.
std::string iopSectionBytes(const std::vector<IopUnitEntry> &units, bool bigEndian = false);

// Offsets of a symbol's name in ".strtab" and of a section's name in ".shstrtab" as the
// builder writes them.
uint32_t iopStrtabOffset(const ElfBuilder &b, const std::string &symbol);
uint32_t iopShstrtabOffset(const ElfBuilder &b, const std::string &section);

void iopBe(std::string &s, uint32_t value, int bytes);
