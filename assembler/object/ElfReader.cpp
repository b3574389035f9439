// Reading side of the ELF layer: ELF files and archives of them, read from disk. Every offset
// and size taken from the file is checked against the file (or the archive member) before use.
#include <cstring>

#include "ElfModel.h"

namespace LibAsm {

namespace {

std::string format_detail(const char *pattern, long a, long b) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Whether `size` bytes at `offset` end at or before `limit`; a short read (error 7) if not.
// Checked before anything is allocated for the bytes.
bool fits(uint64_t offset, uint64_t size, uint64_t limit) {
  // Written with a subtraction so that no sum can wrap: for offset 100, size 50 and limit 120, 50
  // > 20 is refused. The first test keeps `limit - offset` from going below zero.
  if (offset > limit || size > limit - offset) {
    elf_set_error(7, "");
    return false;
  }
  return true;
}

// Reads `size` bytes at `offset`, which must end at or before `limit`.
bool read_at(ElfFile *file, uint64_t offset, uint64_t size, void *into, uint64_t limit) {
  if (!fits(offset, size, limit))
    return false;
  // `into` may be null here, as the data pointer of an empty vector can be.
  if (size == 0)
    return true;
  if (std::fseek(file->handle, static_cast<long>(offset), SEEK_SET) != 0) {
    elf_set_error(6, "");
    return false;
  }
  if (std::fread(into, 1, size, file->handle) != size) {
    elf_set_error(7, "");
    return false;
  }
  return true;
}

// Field readers in the file's byte order.
struct Fields {
  // A cursor that moves forward with each read and has no end of its own; callers check the length
  // of the buffer first. The bytes 12 34 read as 0x1234 when `big` is set and as 0x3412 otherwise.
  const uint8_t *p;
  bool big;
  uint16_t u16() {
    uint16_t v = big ? (p[0] << 8 | p[1]) : (p[0] | p[1] << 8);
    p += 2;
    return v;
  }
  uint32_t u32() {
    // The top byte is widened to unsigned before the shift; as a plain int, a value of 0x80 or
    // more would be shifted into the sign bit.
    uint32_t v = big ? (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])
                     : (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    p += 4;
    return v;
  }
};

void put_u16(std::vector<uint8_t> &out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Types whose contents are copied as bytes with no entries to convert. Type 8 is missing because
// read_contents deals with it earlier.
bool is_raw_type(uint32_t type) {
  switch (type) {
  case 0:
  case 1:
  case 3:
  case 5:
  case 6:
  case 7:
  case 10:
  case 11:
    return true;
  default:
    return false;
  }
}

bool processor_machine(uint16_t machine) { return machine >= 0x7000 && machine <= 0x77FF; }

// Reads [offset, offset + size) of a section (clipped to sh_size) into a block whose entries
// are held little-endian, as the writing side keeps them.
std::unique_ptr<ElfData> read_contents(ElfSection *section, uint32_t offset, uint32_t size,
                                       bool partial) {
  const Elf32SectionHeader &sh = section->header;
  uint32_t type = sh.sh_type;
  auto block = std::make_unique<ElfData>();
  block->flags = 1;
  // No bytes in the file for this type. An empty block is returned and not null, which callers
  // take as failure.
  if (type == 8)
    return block;
  if (!partial) {
    offset = 0;
    size = sh.sh_size;
  } else {
    // The offset is clipped first so that the subtraction below cannot wrap. With sh_size 100, a
    // request for 50 bytes at 90 gives 10 bytes, and one at 120 gives none.
    if (offset > sh.sh_size)
      offset = sh.sh_size;
    if (size > sh.sh_size - offset)
      size = sh.sh_size - offset;
  }
  // Machines in this range are held to stricter rules: SHT_VOD and the 0x7xxxxxxx types are
  // refused, and raw sections must have an entry size of 0.
  bool processor = processor_machine(section->machine);
  bool vendorRaw = type >= 0x70000000u && type <= 0x7FFFFFFFu && type != SHT_VOD;
  int entry = 0;
  if (type == 2 || type == 4 || (type == SHT_VOD && !processor)) {
    entry = elf_entry_size(type);
    if (sh.sh_entsize != static_cast<uint32_t>(entry)) {
      elf_set_error(30, format_detail("setction type = %ld entsize = 0x%lx", type, sh.sh_entsize));
      return nullptr;
    }
    // A partial read has to start and end on an entry boundary, or the conversion below would
    // split an entry and read past the buffer.
    if (size % entry || offset % entry) {
      elf_set_error(30, format_detail("section type = %ld fsize = 0x%lx", type, partial ? offset : size));
      return nullptr;
    }
  } else if (is_raw_type(type) || type == SHT_IOP || (vendorRaw && !processor)) {
    // SHT_IOP holds the inter-module information object, which its own reader decodes from
    // these bytes.
    if (processor && is_raw_type(type) && sh.sh_entsize != 0) {
      elf_set_error(30, format_detail("section type = %ld entsize = 0x%lx", type, sh.sh_entsize));
      return nullptr;
    }
  } else {
    elf_set_error(12, format_detail("section type error (%ld)", type, 0));
    return nullptr;
  }
  // Three 32-bit values from the file are added in 64 bits, so large ones cannot wrap back into
  // the image.
  uint64_t at = static_cast<uint64_t>(section->imageOffset) + sh.sh_offset + offset;
  if (!fits(at, size, section->imageEnd))
    return nullptr;
  std::vector<uint8_t> raw(size);
  if (!read_at(section->file, at, size, raw.data(), section->imageEnd))
    return nullptr;
  // Only big-endian tables need converting. Raw sections keep the byte order of the file, and
  // whoever decodes them has to take `encoding` into account.
  if (entry && section->encoding == 2) {
    std::vector<uint8_t> host;
    host.reserve(size);
    Fields in{raw.data(), true};
    for (uint32_t n = 0; n < size; n += entry) {
      // Symbols need their own case because they mix field widths: the two single bytes must keep
      // their order and the last field swaps as a halfword. The other tables are plain words,
      // three per 12-byte entry of type 4.
      if (type == 2) { // symbols: 4, 4, 4, 1, 1, 2
        put_u32(host, in.u32());
        put_u32(host, in.u32());
        put_u32(host, in.u32());
        host.push_back(in.p[0]);
        host.push_back(in.p[1]);
        in.p += 2;
        put_u16(host, in.u16());
      } else {
        for (int w = 0; w < entry / 4; ++w)
          put_u32(host, in.u32());
      }
    }
    raw.swap(host);
  }
  block->offset = offset;
  block->owned = std::move(raw);
  // Set after the move into `owned`, so that it points at storage the block itself holds.
  block->bytes = block->owned.data();
  block->size = size;
  return block;
}

// Reads the ELF image at `offset` (its extent ends at `end`) into `image`.
bool read_image(ElfFile *file, ElfImage &image, uint32_t offset, uint32_t end) {
  // Loads the headers and section names; the contents of other sections stay on disk until asked
  // for. The four magic bytes are not checked here, since both callers have compared them.
  uint8_t bytes[52];
  if (!read_at(file, offset, sizeof bytes, bytes, end))
    return false;
  Elf32Header &h = image.header;
  std::memcpy(h.e_ident, bytes, 16);
  // Checked before any wider field is decoded, as each of them depends on the byte order.
  if (h.e_ident[5] != 1 && h.e_ident[5] != 2) {
    elf_set_error(9, file->name);
    return false;
  }
  image.encoding = h.e_ident[5];
  image.fileOffset = offset;
  Fields in{bytes + 16, image.encoding == 2};
  h.e_type = in.u16();
  h.e_machine = in.u16();
  h.e_version = in.u32();
  h.e_entry = in.u32();
  h.e_phoff = in.u32();
  h.e_shoff = in.u32();
  h.e_flags = in.u32();
  h.e_ehsize = in.u16();
  h.e_phentsize = in.u16();
  h.e_phnum = in.u16();
  h.e_shentsize = in.u16();
  h.e_shnum = in.u16();
  h.e_shstrndx = in.u16();
  image.version = h.e_version;
  // An argument of 0 only asks for the version in use, which elf_open_file has made sure is not 0.
  if (h.e_version > elf_set_version(0)) {
    elf_set_error(10, "");
    return false;
  }
  // The tables below are decoded in fixed steps of 32 and 40 bytes, so headers of another size
  // would be misread. A program header size of 0 is accepted too.
  if (h.e_ehsize != 52 || (h.e_phentsize != 32 && h.e_phentsize != 0) || h.e_shentsize != 40) {
    elf_set_error(27, "");
    return false;
  }
  if (h.e_phnum) {
    if (!fits(static_cast<uint64_t>(offset) + h.e_phoff, 32u * h.e_phnum, end))
      return false;
    std::vector<uint8_t> table(32u * h.e_phnum);
    if (!read_at(file, static_cast<uint64_t>(offset) + h.e_phoff, table.size(), table.data(), end))
      return false;
    Fields ph{table.data(), in.big};
    for (unsigned i = 0; i < h.e_phnum; ++i) {
      Elf32ProgramHeader p;
      p.p_type = ph.u32();
      p.p_offset = ph.u32();
      p.p_vaddr = ph.u32();
      p.p_paddr = ph.u32();
      p.p_filesz = ph.u32();
      p.p_memsz = ph.u32();
      p.p_flags = ph.u32();
      p.p_align = ph.u32();
      image.programHeaders.push_back(p);
    }
  }
  // Tested before the table is allocated, so a false count or offset fails without reserving
  // memory for it.
  if (!fits(static_cast<uint64_t>(offset) + h.e_shoff, 40u * h.e_shnum, end))
    return false;
  std::vector<uint8_t> table(40u * h.e_shnum);
  if (!read_at(file, static_cast<uint64_t>(offset) + h.e_shoff, table.size(), table.data(), end))
    return false;
  Fields sh{table.data(), in.big};
  image.sections.clear();
  for (unsigned i = 0; i < h.e_shnum; ++i) {
    auto section = std::make_unique<ElfSection>();
    section->index = static_cast<uint16_t>(i);
    Elf32SectionHeader &s = section->header;
    s.sh_name = sh.u32();
    s.sh_type = sh.u32();
    s.sh_flags = sh.u32();
    s.sh_addr = sh.u32();
    s.sh_offset = sh.u32();
    s.sh_size = sh.u32();
    s.sh_link = sh.u32();
    s.sh_info = sh.u32();
    s.sh_addralign = sh.u32();
    s.sh_entsize = sh.u32();
    // Section 0 has no contents, so it is never marked for reading.
    section->pending = i != 0;
    // A back pointer that owns nothing. It stays right when archive images are swapped, because
    // they move within the same ElfFile.
    section->file = file;
    section->imageOffset = offset;
    // For an archive member this is the end of that member, so a bad section offset cannot reach
    // into the next one.
    section->imageEnd = end;
    section->encoding = image.encoding;
    section->machine = h.e_machine;
    image.sections.push_back(std::move(section));
  }
  // Without a name table the file is still accepted, and its sections keep empty names.
  if (h.e_shstrndx == 0)
    return true;
  if (h.e_shstrndx >= h.e_shnum) {
    elf_set_error(26, "");
    return false;
  }
  ElfSection *names = image.sections[h.e_shstrndx].get();
  if (names->header.sh_type != 3) {
    elf_set_error(5, file->name);
    return false;
  }
  if (elf_read_section(names) != 0)
    return false;
  // The block is present even if the table is empty: the section is type 3 and was pending, and
  // elf_read_section stores a block for it.
  const std::vector<uint8_t> &text = names->blocks.front()->owned;
  if (text.empty() || text[0] != 0) {
    elf_set_error(5, file->name);
    return false;
  }
  for (const auto &section : image.sections) {
    uint32_t at = section->header.sh_name;
    // sh_name comes from the file and is used as an index, so it is checked for each section.
    if (at >= text.size()) {
      elf_set_error(9, file->name);
      return false;
    }
    // A name ends at its zero byte, or at the end of the table if that is missing. In a table
    // holding 0, `.text`, 0, offset 1 gives `.text` and offset 2 gives `text`.
    size_t length = 0;
    while (at + length < text.size() && text[at + length])
      ++length;
    section->name.assign(reinterpret_cast<const char *>(text.data()) + at, length);
  }
  return true;
}

// Parses a decimal field of an archive member header (spaces after the digits).
bool parse_decimal(const char *field, size_t width, uint64_t &value) {
  value = 0;
  size_t i = 0;
  // Cannot overflow: the callers pass at most 15 digits, which fit in 64 bits.
  for (; i < width && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10 + (field[i] - '0');
  // A field with no leading digit is refused, which covers blank fields and those padded on the
  // left.
  if (i == 0)
    return false;
  for (; i < width; ++i)
    if (field[i] != ' ')
      return false;
  return true;
}

// Walks the member headers from start to end, loading the two tables and parsing the headers of
// each ELF member, then makes the first ordinary member current. One broken ELF member fails the
// whole archive. The descriptor gets the archive only at the end, so a failure leaves nothing half
// attached.
bool read_archive(ElfFile *file) {
  auto archive = std::make_unique<ElfArchive>();
  archive->fileSize = file->fileSize;
  // Skips the 8 magic bytes that elf_open_file has already compared.
  uint64_t at = 8;
  std::vector<std::string> longNames;
  while (at < file->fileSize) {
    char header[60];
    if (file->fileSize - at < sizeof header || !read_at(file, at, sizeof header, header, file->fileSize) ||
        header[58] != '`' || header[59] != '\n') {
      elf_set_error(23, "");
      return false;
    }
    uint64_t size = 0;
    // The subtraction cannot wrap, because the test above made sure that 60 bytes are left from
    // `at`.
    if (!parse_decimal(header + 48, 10, size) || size > file->fileSize - at - 60) {
      elf_set_error(23, "");
      return false;
    }
    auto member = std::make_unique<ElfArchiveMember>();
    member->headerOffset = static_cast<uint32_t>(at);
    member->dataOffset = static_cast<uint32_t>(at + 60);
    member->size = static_cast<uint32_t>(size);
    std::string name(header, 16);
    // For a name of 16 spaces the search gives npos, and npos + 1 is 0, so the whole name is
    // erased.
    name.erase(name.find_last_not_of(' ') + 1);
    if (name == "/" || name == "//") {
      member->contents.resize(size);
      if (!read_at(file, member->dataOffset, size, member->contents.data(), file->fileSize))
        return false;
      member->name = name;
    }
    if (name == "/") {
      // Big-endian count, then that many big-endian member offsets, then the names.
      const std::vector<uint8_t> &c = member->contents;
      Fields in{c.data(), true};
      // The length test runs first, so the count is read only if its four bytes are there. A
      // 20-byte table has room for (20 - 4) / 4 = 4 offsets, so a count of 5 is refused.
      if (c.size() < 4 || (c.size() - 4) / 4 < in.u32()) {
        elf_set_error(13, file->name);
        return false;
      }
      // Starts again at the beginning, since the reader above is already past the count when the
      // test gets that far.
      Fields offsets{c.data(), true};
      uint32_t count = offsets.u32();
      archive->symbolOffsets.clear();
      for (uint32_t i = 0; i < count; ++i)
        archive->symbolOffsets.push_back(offsets.u32());
      member->kind = ElfArchiveMember::SYMBOL_TABLE;
      archive->symbols = member.get();
    } else if (name == "//") {
      if (archive->strings) {
        elf_set_error(14, file->name);
        return false;
      }
      member->kind = ElfArchiveMember::STRING_TABLE;
      archive->strings = member.get();
    } else {
      // A long name is stored as `/` and a decimal offset into the `//` table. That table must
      // come earlier in the file, as names are resolved during this single pass.
      if (name.size() > 1 && name[0] == '/') {
        uint64_t from = 0;
        if (!parse_decimal(name.c_str() + 1, name.size() - 1, from)) {
          elf_set_error(23, "");
          return false;
        }
        if (!archive->strings) {
          elf_set_error(25, "");
          return false;
        }
        const std::vector<uint8_t> &c = archive->strings->contents;
        size_t end = from;
        // Entries end in `/` and a newline. For offset 0 and the entry `longmember.o/`, the
        // newline is at 13 and the name takes 13 - 1 - 0 = 12 characters.
        while (end < c.size() && c[end] != '\n')
          ++end;
        // The order matters: `c[end - 1]` is looked at only once the entry is known to lie in the
        // table and not to be empty.
        if (from >= c.size() || end == c.size() || end == from || c[end - 1] != '/') {
          elf_set_error(14, file->name);
          return false;
        }
        member->name.assign(reinterpret_cast<const char *>(c.data()) + from, end - 1 - from);
      } else {
        // Short names carry a closing `/`, so `a.o/` becomes `a.o`.
        if (!name.empty() && name.back() == '/')
          name.pop_back();
        member->name = name;
      }
      unsigned char magic[4] = {};
      if (size >= 4 && !read_at(file, member->dataOffset, 4, magic, file->fileSize))
        return false;
      // A member too short for the 52-byte header counts as OTHER even if it starts with the ELF
      // magic, so it does not fail the archive.
      if (size >= 52 && std::memcmp(magic, "\x7F" "ELF", 4) == 0) {
        member->kind = ElfArchiveMember::ELF_IMAGE;
        if (!read_image(file, member->image, member->dataOffset,
                        static_cast<uint32_t>(member->dataOffset + size)))
          return false;
      } else {
        member->kind = ElfArchiveMember::OTHER;
      }
    }
    archive->members.push_back(std::move(member));
    at += 60 + size;
    // Members start at even offsets. One at 8 with 5 bytes of data ends at 73, and the next header
    // is at 74.
    at += at & 1;
  }
  size_t first = archive->members.size();
  for (size_t i = 0; i < archive->members.size(); ++i)
    if (archive->members[i]->kind & (ElfArchiveMember::ELF_IMAGE | ElfArchiveMember::OTHER)) {
      first = i;
      break;
    }
  if (first == archive->members.size()) {
    elf_set_error(20, "");
    return false;
  }
  archive->current = first;
  // The image of the current member lives in file->image, and the member holds the empty one
  // meanwhile. Functions that work on file->image, such as elf_get_section, thus see the current
  // member.
  std::swap(file->image, archive->members[first]->image);
  file->archive = std::move(archive);
  file->kind = 2;
  return true;
}

} // namespace

// Does nothing, successfully, for a null section, one already read or created in memory, or a file
// whose handle is closed. This lets the writing side call it on every section without asking where
// it came from.
int elf_read_section(ElfSection *section) {
  if (!section || !section->pending || !section->file || !section->file->handle)
    return 0;
  std::unique_ptr<ElfData> block = read_contents(section, 0, 0, false);
  if (!block)
    return -1;
  // Cleared only after a successful read, so a failed one can be tried again.
  section->pending = false;
  section->blocks.clear();
  if (section->header.sh_type != 8)
    section->blocks.push_back(std::move(block));
  return 0;
}

// Goes to the disk each time, even if the section has been read, and so needs an open handle.
// Sections created in memory have no file and fail with error 7.
std::unique_ptr<ElfData> elf_read_part(ElfSection *section, uint32_t offset, uint32_t size) {
  if (!section) {
    elf_set_error(22, "");
    return nullptr;
  }
  if (!section->file || !section->file->handle) {
    elf_set_error(7, "");
    return nullptr;
  }
  std::unique_ptr<ElfData> block = read_contents(section, offset, size, true);
  // Bit 2 marks a block made here; blocks loaded by elf_read_section do not carry it.
  if (block)
    block->flags |= 4;
  return block;
}

ElfFile *elf_open_file(const std::string &name, int mode) {
  if (elf_set_version(0) == 0) {
    elf_set_error(28, "");
    return nullptr;
  }
  static const char *const modes[] = {nullptr, "rb", "r+b", "wb"};
  if (mode < 1 || mode > 3) {
    elf_set_error(4, "");
    return nullptr;
  }
  std::FILE *handle = std::fopen(name.c_str(), modes[mode]);
  if (!handle) {
    elf_set_error(2, name);
    return nullptr;
  }
  if (mode == 3) {
    // The same handle serves as output stream and as owned handle, so elf_close will close it.
    // Until it is stored in the descriptor, closing it on failure is up to this function.
    ElfFile *file = elf_create_output(name, 3, handle);
    if (!file) {
      std::fclose(handle);
      return nullptr;
    }
    file->handle = handle;
    file->image.header.e_phentsize = 32;
    return file;
  }
  auto *file = new ElfFile();
  file->name = name;
  file->mode = static_cast<uint16_t>(mode);
  file->handle = handle;
  // With mode 1 there is no stream, so the write step of elf_update fails with error 8.
  file->stream = mode == 2 ? handle : nullptr;
  long size = -1;
  if (std::fseek(handle, 0, SEEK_END) != 0 || (size = std::ftell(handle)) < 0) {
    elf_set_error(6, "");
    // From here on the descriptor owns the handle, and this call both closes the file and frees
    // the descriptor.
    elf_close(file, 1);
    return nullptr;
  }
  file->fileSize = static_cast<uint64_t>(size);
  char magic[8] = {};
  // A file under 8 bytes is read as far as it goes and the rest of `magic` stays zero, so an empty
  // file ends up as error 5 and not as a read error.
  size_t got = file->fileSize < 8 ? static_cast<size_t>(file->fileSize) : 8;
  if (!read_at(file, 0, got, magic, file->fileSize)) {
    elf_close(file, 1);
    return nullptr;
  }
  bool ok = false;
  if (got >= 4 && std::memcmp(magic, "\x7F" "ELF", 4) == 0) {
    // Image offsets are 32-bit, so the end of the image is capped at the largest value they can
    // hold.
    ok = read_image(file, file->image, 0, static_cast<uint32_t>(
                                              file->fileSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : file->fileSize));
  } else if (got == 8 && std::memcmp(magic, "!<arch>\n", 8) == 0) {
    // Archives can be read but not changed, so mode 2 is refused.
    if (mode != 1)
      elf_set_error(18, "");
    else
      ok = read_archive(file);
  } else {
    elf_set_error(5, name);
  }
  if (!ok) {
    elf_close(file, 1);
    return nullptr;
  }
  return file;
}

// Refuses archives, as elf_get_header does. The vector belongs to the descriptor and must not be
// used after it is freed.
std::vector<Elf32ProgramHeader> *elf_get_program_headers(ElfFile *file) {
  if (!file || file->kind != 1) {
    elf_set_error(17, file ? file->name : "");
    return nullptr;
  }
  return &file->image.programHeaders;
}

// Gives the name, size and kind of the member. Its own `image` is a placeholder while it is
// current; the real one is in file->image.
ElfArchiveMember *elf_current_member(ElfFile *file) {
  if (!file || !file->archive)
    return nullptr;
  return file->archive->members[file->archive->current].get();
}

// Moves forward only. At the end it returns 2 and leaves the last member current, so calling it
// again is harmless. A null file or a descriptor without an archive gives -1.
int elf_next_member(ElfFile *file) {
  if (!file) {
    elf_set_error(16, "");
    return -1;
  }
  if (file->kind == 1)
    return 2;
  if (file->kind != 2 || !file->archive) {
    elf_set_error(16, "");
    return -1;
  }
  ElfArchive &archive = *file->archive;
  size_t next = archive.current + 1;
  // Skips the symbol and string tables, which may stand between ordinary members.
  while (next < archive.members.size() &&
         !(archive.members[next]->kind & (ElfArchiveMember::ELF_IMAGE | ElfArchiveMember::OTHER)))
    ++next;
  if (next >= archive.members.size())
    return 2;
  // The first swap hands the old image back to its member and the second fetches the new one;
  // `current` has to change in step with them. Section pointers taken earlier stay valid, since
  // the sections are held by pointer.
  std::swap(file->image, archive.members[archive.current]->image);
  archive.current = next;
  std::swap(file->image, archive.members[next]->image);
  return 1;
}

} // namespace LibAsm
