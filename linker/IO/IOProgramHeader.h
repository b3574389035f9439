// The program header table of an absolute ELF file: one PT_LOAD entry per placed section.
#pragma once

#include <cstdint>
#include <vector>

class IOOutputTarget;
class OBSection;

struct IOProgramHeader {
  uint32_t p_type = 1;
  uint32_t p_offset = 0;
  uint32_t p_vaddr = 0;
  uint32_t p_paddr = 0;
  uint32_t p_filesz = 0;
  uint32_t p_memsz = 0;
  uint32_t p_flags = 0;
  uint32_t p_align = 0;
  uint32_t padding = 0; // zero bytes before the section's contents
  OBSection *section = nullptr;
};

class IOProgramHeaderList {
public:
  // One entry per section in placement order; PROGBITS contents follow one another from
  // 52 + 32 x (entries) at their alignments, other sections take no file space.
  void create(const std::vector<OBSection *> &sections);
  // Eight words per entry in the byte order; 0 after message 3302.
  int write(IOOutputTarget &target, int order) const;
  const IOProgramHeader *findBySection(const OBSection *section) const;
  void clear() { ph_entries.clear(); }
  uint32_t getCount() const { return static_cast<uint32_t>(ph_entries.size()); }
  const std::vector<IOProgramHeader> &entries() const { return ph_entries; }
  std::vector<IOProgramHeader> &entries() { return ph_entries; }
  // PF_R for ALLOC, PF_W for WRITE, PF_X for EXECINSTR.
  static uint32_t segmentFlags(uint32_t sectionFlags);
  void dump() const;

private:
  std::vector<IOProgramHeader> ph_entries;
};
