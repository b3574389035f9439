/*
 * Lays out the loadable segments of an absolute ELF file and writes them as 32-byte records.
 * create comes first: it fixes the file offset of each segment and the padding before it, and the
 * write, search and dump steps only read those entries. No output is touched during the layout, so
 * the contents must later be written in the same order and with the same padding.
 */
#include "IO/IOProgramHeader.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBSection.h"

#include <cstdio>

// Section flags hold write in bit 0, allocate in bit 1 and execute in bit 2; segment flags hold
// execute, write and read there. Flags 6 (allocate and execute) thus give table[6] = 5, read and
// execute. Higher section flag bits are masked off.
uint32_t IOProgramHeaderList::segmentFlags(uint32_t sectionFlags) {
  static const uint32_t table[8] = {0, 2, 4, 6, 1, 3, 5, 7};
  return table[sectionFlags & 7];
}

void IOProgramHeaderList::create(const std::vector<OBSection *> &sections) {
  ph_entries.clear();
  uint64_t offset = 52 + 32ull * sections.size();
  for (OBSection *s : sections) {
    checkInterrupt();
    IOProgramHeader h;
    h.p_vaddr = h.p_paddr = static_cast<uint32_t>(s->sb_address);
    h.p_memsz = s->sb_size;
    h.p_flags = segmentFlags(s->sb_flags);
    h.p_align = s->sb_alignment;
    h.section = s;
    if (s->sb_type == 1) {
      // Two sections start at 52 + 64 = 116; an alignment of 16 gives (116 + 15) / 16 * 16 = 128,
      // with padding 12.
      uint64_t aligned = offset;
      if (s->sb_alignment > 1)
        aligned = (offset + s->sb_alignment - 1) / s->sb_alignment * s->sb_alignment;
      h.padding = static_cast<uint32_t>(aligned - offset);
      h.p_offset = static_cast<uint32_t>(aligned);
      h.p_filesz = s->sb_size;
      offset = aligned + s->sb_size;
    }
    ph_entries.push_back(h);
  }
}

int IOProgramHeaderList::write(IOOutputTarget &target, int order) const {
  for (const IOProgramHeader &h : ph_entries) {
    uint8_t b[32];
    const uint32_t words[8] = {h.p_type,   h.p_offset, h.p_vaddr, h.p_paddr,
                               h.p_filesz, h.p_memsz,  h.p_flags, h.p_align};
    for (int i = 0; i < 8; ++i)
      cm_set4(b + 4 * i, words[i], order);
    if (!target.write(b, sizeof b))
      return 0;
  }
  return 1;
}

const IOProgramHeader *IOProgramHeaderList::findBySection(const OBSection *section) const {
  for (const IOProgramHeader &h : ph_entries)
    if (h.section == section)
      return &h;
  return nullptr;
}

void IOProgramHeaderList::dump() const {
  static const char *const access[8] = {"All access denied", "Execute only", "Write only",
                                        "Write/Execute",     "Read only",    "Read/Execute",
                                        "Read/Write",        "Read/Write/Execute"};
  std::printf("\n Program Header\n");
  for (const IOProgramHeader &h : ph_entries) {
    std::printf("  %s\n", h.p_type == 1 ? "Loadable segment" : "Undefined");
    std::printf("  offset = %#x vaddr = %#x paddr = %#x filesz = %#x memsz = %#x\n", h.p_offset,
                h.p_vaddr, h.p_paddr, h.p_filesz, h.p_memsz);
    std::printf("  %s\n  align = %#x\n", access[h.p_flags & 7], h.p_align);
  }
}
