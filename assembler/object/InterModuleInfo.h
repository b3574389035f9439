#pragma once
// The inter-module information section `$iop`: the preamble and section entries (in the
// object's byte order) and the information block (header, tables, directory; big-endian)
// that the linker's optimiser reads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ElfModel.h"

namespace LibAsm {

struct OutputSection;

class InterModuleInfo : public ElfBlockWriter {
public:
  void reset();
  // Builds the tables for the object's sections; the section entries get their `.shstrtab`
  // offsets and sizes from `fill`.
  void size(const std::vector<std::unique_ptr<OutputSection>> &sections);
  void fill(ElfFile &elf, uint32_t objectNameOffset);
  uint32_t totalSize() const;
  bool writeBlock(std::FILE *stream, const ElfImage &image) override;

  // The whole section content as written (for tests).
  std::vector<uint8_t> bytes() const;

  // Fixed 14-digit time stamp (tests).
  void setTimeStampText(const std::string &digits) { fixedStamp_ = digits; }

private:
  struct Table {
    uint8_t key;
    std::vector<uint8_t> bytes;
  };
  struct SectionEntry {
    std::string name;
    uint32_t nameOffset = 0;
    uint32_t size = 0;
  };
  uint32_t appendString(const std::string &text);

  bool goptimize_ = false;
  std::vector<SectionEntry> entries_;
  std::vector<uint8_t> pool_{0};
  std::vector<Table> tables_;
  uint32_t objectNameOffset_ = 0;
  std::string fixedStamp_;
};

InterModuleInfo &inter_module_info();

// Section class and based-area data of a section kind.
uint8_t section_class(uint32_t kind);
bool based_area(uint32_t kind, uint8_t &group, uint8_t &code);

} // namespace LibAsm
