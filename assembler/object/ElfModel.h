#pragma once
// The assembler's own ELF layer, writing side: an ELF file held as a model (header, sections,
// data blocks) that is named, laid out, checked and written through the object stream.
// Failures set one library-wide error code with a detail text; nothing throws.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace LibAsm {

const uint32_t SHT_IOP = 0x80000000u;
const uint32_t SHT_VOD = 0x70000000u + 0x1000u; // not produced for the target family

struct Elf32Header {
  uint8_t e_ident[16] = {};
  uint16_t e_type = 0, e_machine = 0;
  uint32_t e_version = 0, e_entry = 0, e_phoff = 0, e_shoff = 0, e_flags = 0;
  uint16_t e_ehsize = 0, e_phentsize = 0, e_phnum = 0, e_shentsize = 0, e_shnum = 0, e_shstrndx = 0;
};

struct Elf32SectionHeader {
  uint32_t sh_name = 0, sh_type = 0, sh_flags = 0, sh_addr = 0, sh_offset = 0, sh_size = 0,
           sh_link = 0, sh_info = 0, sh_addralign = 0, sh_entsize = 0;
};

// A block whose bytes are produced while the file is written (the `$iop` object).
class ElfBlockWriter {
public:
  virtual ~ElfBlockWriter() = default;
  // Writes the block at the stream's position; false on failure.
  virtual bool writeBlock(std::FILE *stream, const struct ElfImage &image) = 0;
};

struct ElfData {
  uint32_t flags = 0; // bit 0: bytes owned by the block
  uint32_t offset = 0;
  const uint8_t *bytes = nullptr;
  uint32_t size = 0;
  std::vector<uint8_t> owned;
  ElfBlockWriter *writer = nullptr;
};

struct ElfSection {
  uint16_t index = 0;
  Elf32SectionHeader header;
  std::string name;
  std::vector<std::unique_ptr<ElfData>> blocks;
};

struct ElfImage {
  Elf32Header header;
  uint32_t version = 0;
  std::vector<std::unique_ptr<ElfSection>> sections; // section 0 first
};

struct ElfFile {
  std::string name;
  uint16_t mode = 0;
  uint16_t kind = 1;
  bool readOnly = false;
  std::FILE *stream = nullptr; // the object stream; not owned
  ElfImage image;
};

uint32_t elf_set_version(uint32_t version);
// The descriptor writes to `stream` (the object file's work file).
ElfFile *elf_create_output(const std::string &name, int mode, std::FILE *stream);
int elf_close(ElfFile *file, int how);
Elf32Header *elf_get_header(ElfFile *file);
ElfSection *elf_new_section(ElfFile *file);
ElfSection *elf_get_section(ElfFile *file, uint32_t index);
ElfSection *elf_find_section(ElfFile *file, const char *name);
Elf32SectionHeader *elf_section_header(ElfSection *section);
int elf_set_section_name(ElfSection *section, const char *name);
ElfData *elf_next_data(ElfSection *section, ElfData *after);
ElfData *elf_new_data(ElfFile *file, ElfSection *section);
// Steps: 1 section names, 2 layout, 4 overlap check, 8 write.
int elf_update(ElfFile *file, int steps);
int elf_error_code(int clear);
std::string elf_error_text(int code);
void elf_set_error(int code, const std::string &detail);
// Entry size of a section type; -1 for an unknown type.
int elf_entry_size(uint32_t type);

} // namespace LibAsm
