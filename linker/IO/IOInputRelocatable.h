// What the reader of a relocatable container takes out of it: the header, the module
// table, the link-information entries it applies, and the two shared string tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IOContainerEdit {
  uint32_t symbolIndex;
  uint8_t kind; // 1 renamed, 0 made local by the delete option
};

struct IOContainerChain {
  uint32_t symbolIndex, targetModule, targetIndex;
};

struct IOContainerModule {
  uint32_t offset = 0; // from the first module image
  uint64_t start = 0;  // in the file
  uint32_t size = 0;
  std::string name;
  std::vector<IOContainerEdit> edits;
  std::vector<IOContainerChain> chains;
  uint8_t binary = 0;
  uint8_t attribute = 255;
};

// A section of the partial link (block 5) and, for an absolute one, the modules its pieces
// came from in the section's piece order (block 4).
struct IOContainerSection {
  uint32_t key = 0; // its name's offset in ".shstrtab"
  std::string name;
  uint32_t type = 0, flags = 0, alignment = 0;
  std::vector<uint32_t> pieceModules;
};

struct IOContainer {
  uint8_t order = 1;
  uint16_t machine = 0;
  uint32_t flags = 0;
  std::vector<uint8_t> strtab, shstrtab;
  std::vector<IOContainerModule> modules;
  std::vector<IOContainerSection> sections;
};

// False when any count, offset or size does not hold together inside the file.
bool ioParseContainer(const uint8_t *bytes, size_t size, IOContainer &out);
// One module image made a relocatable ELF file with its own string tables; false when the
// image's header or section header table lies outside it.
bool ioRebuildModuleImage(const IOContainer &container, const IOContainerModule &module,
                          const uint8_t *bytes, std::vector<uint8_t> &out);
