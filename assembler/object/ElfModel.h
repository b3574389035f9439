#pragma once
// The assembler's own ELF layer: an ELF file held as a model (header, sections, data blocks)
// that is named, laid out, checked and written through the object stream; and the reading side,
// which opens an ELF file or an archive of them and reads section contents on demand.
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

struct Elf32ProgramHeader {
  uint32_t p_type = 0, p_offset = 0, p_vaddr = 0, p_paddr = 0, p_filesz = 0, p_memsz = 0,
           p_flags = 0, p_align = 0;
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

struct ElfFile;

struct ElfSection {
  uint16_t index = 0;
  // Reading side: the contents are still in the file, at imageOffset + sh_offset.
  bool pending = false;
  ElfFile *file = nullptr;
  uint32_t imageOffset = 0;
  uint32_t imageEnd = 0; // end of the image in the file (bounds every read)
  uint8_t encoding = 1;  // 1 little-endian, 2 big-endian
  uint16_t machine = 0;
  Elf32SectionHeader header;
  std::string name;
  std::vector<std::unique_ptr<ElfData>> blocks;
};

struct ElfImage {
  Elf32Header header;
  std::vector<Elf32ProgramHeader> programHeaders;
  uint32_t fileOffset = 0; // 0, or the member's data offset inside an archive
  uint8_t encoding = 1;
  uint32_t version = 0;
  std::vector<std::unique_ptr<ElfSection>> sections; // section 0 first
};

struct ElfArchiveMember {
  enum Kind { ELF_IMAGE = 1, SYMBOL_TABLE = 4, STRING_TABLE = 8, OTHER = 16 };
  uint32_t headerOffset = 0; // the 60-byte member header
  uint32_t dataOffset = 0;
  uint32_t size = 0;
  int kind = OTHER;
  std::string name;
  ElfImage image;                // ELF members; moved into the descriptor while current
  std::vector<uint8_t> contents; // the two tables
};

struct ElfArchive {
  std::vector<std::unique_ptr<ElfArchiveMember>> members; // by file offset, tables included
  size_t current = 0;                                      // index into members
  ElfArchiveMember *symbols = nullptr;                     // "/"
  std::vector<uint32_t> symbolOffsets;                     // its member offsets, host order
  ElfArchiveMember *strings = nullptr;                     // "//"
  uint64_t fileSize = 0;
};

struct ElfFile {
  std::string name;
  std::FILE *handle = nullptr; // reading side and the file-based writer; owned
  uint64_t fileSize = 0;
  std::unique_ptr<ElfArchive> archive;
  uint16_t mode = 0;
  uint16_t kind = 1;
  bool readOnly = false;
  std::FILE *stream = nullptr; // the object stream; not owned
  ElfImage image;
};

uint32_t elf_set_version(uint32_t version);
// The descriptor writes to `stream` (the object file's work file).
ElfFile *elf_create_output(const std::string &name, int mode, std::FILE *stream);
// Modes: 1 read, 2 read and write, 3 create (writes a fresh model to the file).
ElfFile *elf_open_file(const std::string &name, int mode);
// how 1 frees everything; 2 keeps the model read-only; 3 reads every section first.
int elf_close(ElfFile *file, int how);
std::vector<Elf32ProgramHeader> *elf_get_program_headers(ElfFile *file);
// Reads a section's contents from the file when not yet read; 0, or -1 on failure.
int elf_read_section(ElfSection *section);
// Archive: makes the next member current; 1, or 2 at the end (also for an ELF descriptor).
int elf_next_member(ElfFile *file);
// The current archive member; null for an ELF descriptor.
ElfArchiveMember *elf_current_member(ElfFile *file);
// Reads [offset, offset + size) of a section's contents, clipped to its size, as a new block
// the caller owns; the section's own blocks are left alone.
std::unique_ptr<ElfData> elf_read_part(ElfSection *section, uint32_t offset, uint32_t size);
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
