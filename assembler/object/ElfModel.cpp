/*
 * Builds an ELF file in memory and writes it to a stdio stream, keeping one error code and detail
 * text that the reading side sets as well. A version has to be set before a descriptor can be
 * created; sections and data blocks are then added to it, and elf_update turns the model into
 * bytes. Its steps depend on each other in order: names fill the string table, layout needs the
 * size of that table to place sections, the overlap check looks at the resulting offsets, and the
 * write seeks to them. Failures come back as null, false, 0 or -1, with the reason in the shared
 * code.
 */
#include "ElfModel.h"

#include <algorithm>
#include <cstring>

#include "ElfErrorTable.h"

namespace LibAsm {

namespace {

// 0 until elf_set_version accepts a version; elf_create_output and elf_open_file refuse to work
// while it is 0.
uint32_t g_version = 0;
int g_errorCode = 0;
std::string g_detail;

// The result is cut to 255 characters; callers whose pattern has one conversion pass 0 for `b`.
std::string format_detail(const char *pattern, long a, long b) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Little-endian field writers: the file is always little-endian, whatever the host.
class FieldWriter {
public:
  explicit FieldWriter(std::FILE *stream) : stream_(stream) {}
  bool seek(uint32_t offset) {
    if (std::fseek(stream_, static_cast<long>(offset), SEEK_SET) != 0) {
      elf_set_error(6, "");
      return false;
    }
    return true;
  }
  // A zero length succeeds without touching the stream. On failure the error is already set, so
  // callers chain these calls with || and just return.
  bool bytes(const void *data, size_t n) {
    if (n && std::fwrite(data, 1, n, stream_) != n) {
      elf_set_error(8, "");
      return false;
    }
    return true;
  }
  bool u8(uint8_t v) { return bytes(&v, 1); }
  bool u16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return bytes(b, 2);
  }
  bool u32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    return bytes(b, 4);
  }

private:
  std::FILE *stream_;
};

// 52 is the 16 identification bytes plus 36 bytes of fields (8 halfwords, 5 words), and 40 is ten
// words per section header. Both must match what step_write puts out field by field.
void fresh_header(Elf32Header &h) {
  h = Elf32Header();
  h.e_ident[0] = 0x7F;
  h.e_ident[1] = 'E';
  h.e_ident[2] = 'L';
  h.e_ident[3] = 'F';
  h.e_ident[4] = 1; // 32-bit
  h.e_ident[5] = 1; // little-endian
  h.e_ident[6] = 1;
  h.e_version = g_version;
  h.e_ehsize = 52;
  h.e_shentsize = 40;
}

bool check_writable(ElfFile *file) {
  if (file->readOnly) {
    elf_set_error(15, file->name);
    return false;
  }
  return true;
}

// Rebuilds the section name table from the sections' `name` strings and stores each offset in
// sh_name. A table already named by e_shstrndx is reused and its old blocks dropped; otherwise a
// new section is added, which also raises e_shnum. This has to run before layout, since it changes
// a section's size.
int step_names(ElfFile *file) {
  ElfImage &image = file->image;
  Elf32Header &h = image.header;
  ElfSection *table = nullptr;
  if (h.e_shstrndx != 0 && h.e_shstrndx < image.sections.size()) {
    table = image.sections[h.e_shstrndx].get();
    if (!table->name.empty() && table->name != ".shstrtab") {
      elf_set_error(19, table->name);
      return -1;
    }
    table->blocks.clear();
  } else {
    table = elf_new_section(file);
    if (!table)
      return -1;
    table->name = ".shstrtab";
    table->header.sh_type = 3;
    h.e_shstrndx = table->index;
  }
  auto data = std::make_unique<ElfData>();
  data->flags = 1;
  // Offset 0 holds an empty string. With sections `.text` and `.data`, the names land at 1 and 7,
  // because `.text` and its terminator take six bytes.
  data->owned.push_back(0);
  for (const auto &section : image.sections) {
    if (section->index == 0 || section->name.empty())
      continue;
    section->header.sh_name = static_cast<uint32_t>(data->owned.size());
    data->owned.insert(data->owned.end(), section->name.begin(), section->name.end());
    data->owned.push_back(0);
  }
  // Taken only after the last append, since growing `owned` may move its storage. Moving the
  // unique_ptr into `blocks` leaves the ElfData where it is, so the pointer stays good.
  data->bytes = data->owned.data();
  data->size = static_cast<uint32_t>(data->owned.size());
  table->blocks.push_back(std::move(data));
  return 0;
}

// Places the sections one after another in index order behind the headers, and the section header
// table after the last of them. It overwrites sh_offset and sh_entsize, and sh_size for types
// other than 8, so values set earlier by a caller do not survive.
int step_layout(ElfFile *file) {
  ElfImage &image = file->image;
  Elf32Header &h = image.header;
  h.e_version = g_version;
  h.e_shentsize = 40;
  h.e_ehsize = 52;
  uint32_t offset = 52;
  // Room for the program headers is taken directly behind the ELF header: with two of them,
  // section data starts from 52 + 64 = 116.
  if (h.e_phnum) {
    h.e_phoff = 52;
    offset = 52 + 32u * h.e_phnum;
  } else {
    h.e_phoff = 0;
  }
  if (image.sections.empty()) {
    elf_set_error(21, "");
    return -1;
  }
  for (const auto &section : image.sections) {
    if (section->index == 0)
      continue;
    // Contents still on disk are found through sh_offset and sh_size, so they must be loaded
    // before those fields are given new values below.
    if (elf_read_section(section.get()) != 0)
      return -1;
    Elf32SectionHeader &sh = section->header;
    // Rounds up to a multiple of the alignment: offset 52 with alignment 16 gives 67 / 16 * 16 =
    // 64. An alignment of 0 is skipped, as it would divide by zero.
    if (sh.sh_addralign)
      offset = (offset + sh.sh_addralign - 1) / sh.sh_addralign * sh.sh_addralign;
    sh.sh_offset = offset;
    int entry = elf_entry_size(sh.sh_type);
    if (entry < 0) {
      elf_set_error(12, format_detail("(%ld)", static_cast<long>(sh.sh_type), 0));
      return -1;
    }
    sh.sh_entsize = static_cast<uint32_t>(entry);
    // Type 8 takes no file space, so its sh_size cannot be derived from blocks and is kept as the
    // caller set it.
    if (sh.sh_type != 8) {
      uint32_t size = 0;
      for (const auto &block : section->blocks) {
        if (entry && block->size % entry) {
          elf_set_error(30, format_detail("section type = %ld msize = 0x%lx",
                                          static_cast<long>(sh.sh_type),
                                          static_cast<long>(block->size)));
          return -1;
        }
        size += block->size;
      }
      sh.sh_size = size;
      // A section without bytes becomes type 8, so that it gets offset 0 and step_write passes
      // over it. The name table never ends up here, as it holds at least its leading zero byte.
      if (size == 0)
        sh.sh_type = 8;
    }
    if (sh.sh_type == 8)
      sh.sh_offset = 0;
    else
      offset += sh.sh_size;
  }
  // The header table starts on a multiple of 4: an end offset of 117 gives 120.
  h.e_shoff = (offset + 3) / 4 * 4;
  return 0;
}

// Collects the file range of each header, table and section, sorts them by offset and compares
// neighbours. That is enough: a range reaching into a later one must also reach into the one right
// after it.
int step_overlap(ElfFile *file) {
  struct Region {
    uint32_t offset, size;
    const char *what;
  };
  ElfImage &image = file->image;
  Elf32Header &h = image.header;
  std::vector<Region> regions;
  regions.push_back({0, h.e_ehsize, "ELF header"});
  regions.push_back({h.e_phoff, 32u * h.e_phnum, "program header table"});
  for (const auto &section : image.sections)
    if (section->index != 0 && section->header.sh_type != 8)
      regions.push_back({section->header.sh_offset, section->header.sh_size, "section data"});
  regions.push_back(
      {h.e_shoff, static_cast<uint32_t>(h.e_shentsize) * h.e_shnum, "section header table"});
  // Empty ranges have to go first. Without program headers their table is {0, 0}, which would sort
  // behind the ELF header at {0, 52} and be reported as overlapping it.
  regions.erase(
      std::remove_if(regions.begin(), regions.end(), [](const Region &r) { return r.size == 0; }),
      regions.end());
  std::stable_sort(regions.begin(), regions.end(),
                   [](const Region &a, const Region &b) { return a.offset < b.offset; });
  for (size_t i = 1; i < regions.size(); ++i) {
    const Region &a = regions[i - 1], &b = regions[i];
    // The sum is made in 64 bits so that a range ending past 4 GiB cannot wrap to a small number
    // and pass.
    if (static_cast<uint64_t>(a.offset) + a.size > b.offset) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "\n\t%s\toffset = 0x%lx\tsize = 0x%lx\n\t%s\toffset = 0x%lx\tsize = 0x%lx",
                    a.what, static_cast<long>(a.offset), static_cast<long>(a.size), b.what,
                    static_cast<long>(b.offset), static_cast<long>(b.size));
      elf_set_error(11, text);
      return -1;
    }
  }
  return 0;
}

// The entries of a table section. Their fields are kept in the file's byte order, so the
// whole entries of the block go out as they are, in one write.
bool write_entries(FieldWriter &out, uint32_t type, const ElfData &block) {
  int entry = elf_entry_size(type);
  if (entry <= 0)
    return true;
  return out.bytes(block.bytes, block.size - block.size % static_cast<uint32_t>(entry));
}

// Writes the ELF header, the contents of each section at its sh_offset, then the section header
// table at e_shoff. The offsets, sizes and entry sizes come from step_layout; the checks here
// catch a model that no longer agrees with them.
int step_write(ElfFile *file) {
  ElfImage &image = file->image;
  Elf32Header &h = image.header;
  if (!file->stream) {
    elf_set_error(8, "");
    return -1;
  }
  FieldWriter out(file->stream);
  if (!out.seek(0) || !out.bytes(h.e_ident, 16) || !out.u16(h.e_type) || !out.u16(h.e_machine) ||
      !out.u32(h.e_version) || !out.u32(h.e_entry) || !out.u32(h.e_phoff) || !out.u32(h.e_shoff) ||
      !out.u32(h.e_flags) || !out.u16(h.e_ehsize) || !out.u16(h.e_phentsize) ||
      !out.u16(h.e_phnum) || !out.u16(h.e_shentsize) || !out.u16(h.e_shnum) ||
      !out.u16(h.e_shstrndx))
    return -1;
  for (const auto &section : image.sections) {
    if (section->index == 0)
      continue;
    const Elf32SectionHeader &sh = section->header;
    if (sh.sh_type == 8)
      continue;
    if (!out.seek(sh.sh_offset))
      return -1;
    switch (sh.sh_type) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
      if (sh.sh_entsize != 0) {
        elf_set_error(30, format_detail("section type = %ld entsize = 0x%lx",
                                        static_cast<long>(sh.sh_type),
                                        static_cast<long>(sh.sh_entsize)));
        return -1;
      }
      for (const auto &block : section->blocks)
        if (block->size && !out.bytes(block->bytes, block->size))
          return -1;
      break;
    case 2:
    case 4:
    case 9:
    case 17: {
      uint32_t entry = static_cast<uint32_t>(elf_entry_size(sh.sh_type));
      if (sh.sh_entsize != entry) {
        elf_set_error(30, format_detail("section type = %ld entsize = 0x%lx",
                                        static_cast<long>(sh.sh_type),
                                        static_cast<long>(sh.sh_entsize)));
        return -1;
      }
      uint32_t total = 0;
      for (const auto &block : section->blocks) {
        if (block->size % entry) {
          elf_set_error(30, format_detail("section type = %d msize = 0x%x",
                                          static_cast<long>(sh.sh_type),
                                          static_cast<long>(block->size)));
          return -1;
        }
        total += block->size;
      }
      // Catches blocks added or resized after layout, whose bytes would run into whatever follows
      // the section.
      if (total != sh.sh_size) {
        elf_set_error(30, format_detail("section type = %ld fsize = 0x%lx",
                                        static_cast<long>(sh.sh_type), static_cast<long>(total)));
        return -1;
      }
      for (const auto &block : section->blocks)
        if (!write_entries(out, sh.sh_type == 9 ? 9 : sh.sh_type, *block))
          return -1;
      break;
    }
    // This content is generated during the write, so the section must have exactly one block and
    // that block a writer. Space for it was reserved from the block's `size`, which therefore has
    // to be known before layout.
    case SHT_IOP:
      if (section->blocks.size() != 1 || !section->blocks[0]->writer ||
          !section->blocks[0]->writer->writeBlock(file->stream, image)) {
        // An error code that is already set is kept; 31 is the fallback when there is none.
        if (elf_error_code(0) == 0)
          elf_set_error(31, "");
        return -1;
      }
      break;
    default:
      elf_set_error(12, format_detail("(%ld)", static_cast<long>(sh.sh_type), 0));
      return -1;
    }
  }
  if (!out.seek(h.e_shoff))
    return -1;
  // Section 0 is included here, unlike in the loops above, because readers index this table by
  // section number.
  for (const auto &section : image.sections) {
    const Elf32SectionHeader &sh = section->header;
    for (uint32_t v : {sh.sh_name, sh.sh_type, sh.sh_flags, sh.sh_addr, sh.sh_offset, sh.sh_size,
                       sh.sh_link, sh.sh_info, sh.sh_addralign, sh.sh_entsize})
      if (!out.u32(v))
        return -1;
  }
  // Forces buffered bytes out now, so that a full disk shows up as a failed update and not later
  // when the stream is closed.
  if (std::fflush(file->stream) != 0) {
    elf_set_error(8, "");
    return -1;
  }
  return 0;
}

} // namespace

// Replaces the previous error, so the last failure is the one reported.
void elf_set_error(int code, const std::string &detail) {
  g_errorCode = code;
  g_detail = detail.substr(0, 255);
}

int elf_error_code(int clear) {
  int code = g_errorCode;
  if (clear == 1)
    g_errorCode = 0;
  return code;
}

// A code of -1 selects the current error, and a code out of range gives the last text of the
// table. The detail is that of the latest error, even when another code is asked for.
std::string elf_error_text(int code) {
  if (code == -1)
    code = g_errorCode;
  if (code < 0 || code >= kElfErrorCount)
    code = kElfErrorCount - 1;
  std::string text = elfErrorTexts[code];
  size_t at = text.find("%s");
  if (at != std::string::npos)
    text.replace(at, 2, g_detail);
  return text;
}

int elf_entry_size(uint32_t type) {
  switch (type) {
  case 2:
    return 16;
  case 4:
    return 12;
  case SHT_VOD:
    return 8;
  case 17:
    return 4;
  case 0:
  case 1:
  case 3:
  case 5:
  case 6:
  case 7:
  case 8:
  case 10:
  case 11:
  case SHT_IOP:
    return 0;
  default:
    return -1;
  }
}

// Version 0 asks for the current value without changing it. The first accepted call fixes the
// version; a version above 1 fails with 0.
uint32_t elf_set_version(uint32_t version) {
  if (version == 0)
    return g_version;
  if (version > 1) {
    elf_set_error(10, "");
    return 0;
  }
  if (g_version == 0)
    g_version = version;
  return g_version;
}

ElfFile *elf_create_output(const std::string &name, int mode, std::FILE *stream) {
  if (g_version == 0) {
    elf_set_error(28, "");
    return nullptr;
  }
  if (mode < 1 || mode > 3) {
    elf_set_error(4, "");
    return nullptr;
  }
  // Clearing the error code leaves its detail behind, so stale text is dropped here when no error
  // is pending.
  if (g_errorCode == 0)
    g_detail.clear();
  auto *file = new ElfFile();
  file->name = name;
  file->mode = static_cast<uint16_t>(mode);
  file->stream = stream;
  fresh_header(file->image.header);
  file->image.version = g_version;
  // The null section takes index 0, so the first elf_new_section returns index 1.
  auto null = std::make_unique<ElfSection>();
  file->image.sections.push_back(std::move(null));
  file->image.header.e_shnum = 1;
  return file;
}

int elf_close(ElfFile *file, int how) {
  if (!file)
    return 0;
  int result = 0;
  // Must come before the handle is closed, because elf_read_section quietly does nothing without
  // one. For an archive this covers the current member.
  if (how == 3)
    for (const auto &section : file->image.sections)
      if (elf_read_section(section.get()) != 0)
        result = -1;
  if (file->handle) {
    if (std::fclose(file->handle) != 0) {
      elf_set_error(3, "");
      result = -1;
    }
    file->handle = nullptr;
    file->stream = nullptr;
  }
  // The descriptor stays allocated in these modes and the caller still has to free it with `how`
  // 1.
  if (how == 2 || how == 3) {
    file->readOnly = true;
    return result;
  }
  delete file;
  return result;
}

Elf32Header *elf_get_header(ElfFile *file) {
  if (!file || file->kind != 1) {
    elf_set_error(17, file ? file->name : "");
    return nullptr;
  }
  return &file->image.header;
}

ElfSection *elf_new_section(ElfFile *file) {
  if (!check_writable(file))
    return nullptr;
  // The file owns the section. The returned pointer stays valid while more sections are added,
  // since the vector moves only the unique_ptrs.
  auto section = std::make_unique<ElfSection>();
  section->index = static_cast<uint16_t>(file->image.sections.size());
  file->image.sections.push_back(std::move(section));
  file->image.header.e_shnum = static_cast<uint16_t>(file->image.sections.size());
  return file->image.sections.back().get();
}

ElfSection *elf_get_section(ElfFile *file, uint32_t index) {
  if (index == 0 || index >= file->image.sections.size()) {
    elf_set_error(26, "");
    return nullptr;
  }
  return file->image.sections[index].get();
}

// Returns the first section with that name. A miss gives null without setting an error, so callers
// can probe for optional sections.
ElfSection *elf_find_section(ElfFile *file, const char *name) {
  if (file->image.sections.empty()) {
    elf_set_error(21, "");
    return nullptr;
  }
  for (const auto &section : file->image.sections)
    if (section->name == name)
      return section.get();
  return nullptr;
}

Elf32SectionHeader *elf_section_header(ElfSection *section) {
  if (!section) {
    elf_set_error(22, "");
    return nullptr;
  }
  return &section->header;
}

int elf_set_section_name(ElfSection *section, const char *name) {
  if (!section) {
    elf_set_error(22, "");
    return -1;
  }
  section->name = name ? name : "";
  return 0;
}

// Pass null to start and the previous block to go on. Null marks the end, but also a failed read
// on the first call, which sets the error code.
ElfData *elf_next_data(ElfSection *section, ElfData *after) {
  if (!after && elf_read_section(section) != 0)
    return nullptr;
  if (!section || section->blocks.empty())
    return nullptr;
  if (!after)
    return section->blocks.front().get();
  for (size_t i = 0; i + 1 < section->blocks.size(); ++i)
    if (section->blocks[i].get() == after)
      return section->blocks[i + 1].get();
  return nullptr;
}

ElfData *elf_new_data(ElfFile *file, ElfSection *section) {
  // Pending contents are loaded first; a later elf_read_section would clear `blocks` and lose the
  // new one.
  if (!check_writable(file) || elf_read_section(section) != 0)
    return nullptr;
  section->blocks.push_back(std::make_unique<ElfData>());
  return section->blocks.back().get();
}

// `steps` is a bit set, so 15 runs the whole chain. The first failing step ends the update,
// leaving the changes of earlier steps in the model.
int elf_update(ElfFile *file, int steps) {
  if (!check_writable(file))
    return -1;
  if ((steps & 1) && step_names(file) != 0)
    return -1;
  if ((steps & 2) && step_layout(file) != 0)
    return -1;
  if ((steps & 4) && step_overlap(file) != 0)
    return -1;
  if ((steps & 8) && step_write(file) != 0) {
    // A seek or a table write that failed because buffered bytes could not be written out
    // (a full disk, /dev/full) is a write error.
    if (file->stream && std::ferror(file->stream))
      elf_set_error(8, "");
    return -1;
  }
  return 0;
}

} // namespace LibAsm
