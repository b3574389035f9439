// The ELF layer's model, layout and error reporting, and the chunked output buffers and
// encoders of the output tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "ElfErrorTable.h"
#include "ElfModel.h"
#include "InterModuleInfo.h"
#include "OutputTables.h"
#include "Sections.h"

using namespace LibAsm;

namespace {

// Owns one output file created without a stream, so the tests using it check computed headers
// rather than written bytes.
struct Model {
  Model() {
    elf_set_version(1);
    file = elf_create_output("m.obj", 3, nullptr);
  }
  ~Model() { elf_close(file, 1); }
  // The data pointer is taken after the move because it must point into the vector that the
  // ElfData keeps. Resizing that vector later would leave bytes and size stale.
  ElfSection *add(const char *name, uint32_t type, uint32_t align, std::vector<uint8_t> bytes) {
    ElfSection *s = elf_new_section(file);
    elf_set_section_name(s, name);
    s->header.sh_type = type;
    s->header.sh_addralign = align;
    ElfData *d = elf_new_data(file, s);
    d->owned = std::move(bytes);
    d->bytes = d->owned.data();
    d->size = static_cast<uint32_t>(d->owned.size());
    return s;
  }
  ElfFile *file;
};

// The ELF header takes 52 bytes and .a ends at 55, so .b is aligned up to 56. Alignment 0 adds no
// padding, which puts .p at 57.
TEST(ElfLayer, LayoutAlignsPacksAndTurnsEmptySectionsIntoNoBits) {
  Model m;
  ElfSection *a = m.add(".a", 1, 1, {1, 2, 3});
  ElfSection *empty = m.add(".e", 1, 4, {});
  ElfSection *b = m.add(".b", 1, 4, {4});
  ElfSection *packed = m.add(".p", 1, 0, {5});
  ASSERT_EQ(elf_update(m.file, 1 | 2 | 4), 0) << elf_error_text(-1);
  EXPECT_EQ(a->header.sh_offset, 52u);
  // Type 8 is SHT_NOBITS. The empty section takes no file space, so its alignment of 4 does not
  // move its neighbours.
  EXPECT_EQ(empty->header.sh_type, 8u);
  EXPECT_EQ(empty->header.sh_offset, 0u);
  EXPECT_EQ(b->header.sh_offset, 56u);
  EXPECT_EQ(packed->header.sh_offset, 57u);
  // .shstrtab: 1 + ".a .e .b .p" + ".shstrtab" = 1 + 12 + 10 bytes from offset 58.
  EXPECT_EQ(m.file->image.header.e_shstrndx, 5);
  // The name table ends at 58 + 23 = 81, and the section header table starts at the next multiple
  // of 4, which is 84.
  EXPECT_EQ(m.file->image.header.e_shoff, (58u + 23u + 3u) / 4u * 4u);
}

// Two program headers of 32 bytes follow the 52-byte ELF header, so section data can start no
// earlier than 116.
TEST(ElfLayer, ProgramHeadersMoveTheFirstSection) {
  Model m;
  ElfSection *a = m.add(".a", 1, 8, {1});
  m.file->image.header.e_phnum = 2;
  ASSERT_EQ(elf_update(m.file, 2), 0);
  EXPECT_EQ(m.file->image.header.e_phoff, 52u);
  EXPECT_EQ(a->header.sh_offset, 120u); // 116 rounded up to 8
}

// The error state belongs to the library, not to a file, so the order of these checks matters.
// Once the code has been fetched with 1, asking with 0 gives 0.
TEST(ElfLayer, FailuresSetTheCodeAndDetail) {
  Model m;
  m.add(".p", 0x70000001u, 1, {1});
  EXPECT_EQ(elf_update(m.file, 2), -1);
  EXPECT_EQ(elf_error_text(-1), "unknown section type (1879048193)");
  EXPECT_EQ(elf_error_code(1), 12);
  EXPECT_EQ(elf_error_code(0), 0);

  Model r;
  // A type 4 entry is 12 bytes, so 5 bytes cannot be a whole number of entries and the update is
  // refused.
  r.add(".rela", 4, 4, {1, 2, 3, 4, 5});
  EXPECT_EQ(elf_update(r.file, 2), -1);
  EXPECT_EQ(elf_error_text(-1), "size error section type = 4 msize = 0x5");
  elf_error_code(1);

  EXPECT_EQ(elf_error_text(40), "illegal error");
  // Fetching the code does not erase the detail text: the type and size from the failed .rela
  // update are still appended here.
  EXPECT_EQ(elf_error_text(2), "can not open file  section type = 4 msize = 0x5");
  EXPECT_EQ(kElfErrorCount, 32);
  EXPECT_STREQ(elfErrorTexts[9], "bad format file  %s");
  // An unsupported version returns 0 and also records an error, which the next line fetches.
  EXPECT_EQ(elf_set_version(2), 0u);
  EXPECT_EQ(elf_error_code(1), 10);
  EXPECT_EQ(elf_entry_size(2), 16);
  EXPECT_EQ(elf_entry_size(4), 12);
  EXPECT_EQ(elf_entry_size(17), 4);
  EXPECT_EQ(elf_entry_size(0x80000000u), 0);
}

TEST(ElfLayer, WritesLittleEndianFieldsThroughTheStream) {
  std::FILE *stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  elf_set_version(1);
  ElfFile *file = elf_create_output("w.obj", 3, stream);
  ElfSection *s = elf_new_section(file);
  elf_set_section_name(s, ".symtab");
  s->header.sh_type = 2;
  s->header.sh_addralign = 4;
  ElfData *d = elf_new_data(file, s);
  // One symbol entry, already little-endian: name offset 1, value 0x12345678, size 0, info 0x12
  // and section index 0xFFF1. It must reach the file unchanged.
  d->owned = {1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0x12, 0, 0xF1, 0xFF};
  d->bytes = d->owned.data();
  d->size = 16;
  file->image.header.e_machine = 36;
  ASSERT_EQ(elf_update(file, 1 | 2 | 4 | 8), 0) << elf_error_text(-1);
  std::vector<uint8_t> bytes(256);
  std::rewind(stream);
  // The buffer is larger than the expected 208 bytes, so shrinking it to the count read exposes
  // the real file length.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
  std::fclose(stream);
  ASSERT_GE(bytes.size(), 68u);
  EXPECT_EQ(bytes[18], 36);
  EXPECT_EQ(bytes[19], 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 52, bytes.begin() + 68), d->owned);
  // Header table at the 4-aligned end: 68 + ".symtab" + ".shstrtab" (1 + 8 + 10) = 87 -> 88.
  EXPECT_EQ(bytes[32], 88);
  // Three headers of 40 bytes end the file: the null section, .symtab and .shstrtab.
  EXPECT_EQ(bytes.size(), 88u + 3 * 40);
  elf_close(file, 1);
}

// The 300-byte request does not fit behind the first 10 bytes, so it opens a 512-byte chunk and
// the rest of the first stays unused. The total of 2523 counts requested bytes only, not such
// gaps.
TEST(OutputBuffers, RequestsAreNeverSplitAcrossChunks) {
  DataBuffer buffer;
  buffer.reserve(10);
  buffer.reserve(300); // past the first chunk: a chunk of twice its size
  buffer.reserve(212); // fills it
  buffer.reserve(2000); // more than the next chunk would hold: a chunk of exactly that size
  buffer.reserve(1);    // then a chunk of twice the last one's size
  ASSERT_EQ(buffer.chunks().size(), 4u);
  EXPECT_EQ(buffer.chunks()[1].capacity, 512u);
  EXPECT_EQ(buffer.chunks()[1].used, 512u);
  EXPECT_EQ(buffer.chunks()[2].capacity, 2000u);
  EXPECT_EQ(buffer.chunks()[3].capacity, 4000u);
  EXPECT_EQ(buffer.size(), 2523u);
  // Chunks double up to 64 KiB, and stay there.
  for (int i = 0; i < 400; ++i)
    buffer.reserve(1000);
  uint32_t largest = 0;
  for (const DataBuffer::Chunk &c : buffer.chunks())
    largest = std::max(largest, c.capacity);
  // Doubling from 4000 reaches 64000, and the next step would be 128000, so this size shows that
  // the limit is applied.
  EXPECT_EQ(largest, 64u * 1024);
  EXPECT_EQ(buffer.chunks().back().capacity, 64u * 1024);
  EXPECT_EQ(buffer.size(), 2523u + 400 * 1000);
}

// The encoders write to the current section of a shared output state, so a section must be set up
// and selected first. The resets at both ends keep that state from leaking between tests.
TEST(OutputBuffers, Leb128Encoders) {
  reset_object_output();
  char name[] = ".data";
  SectionRecord record;
  SymbolEntry section;
  section.name = name;
  section.section = &record;
  record.owner = &section;
  record.used = 1; // its section number
  record.flags = 3;
  record.type = 1;
  set_section(&section);
  change_section(".data");
  // Signed values need a second byte when bit 6 of the last one would give the wrong sign. A lone
  // 0x40 means -64, so 64 becomes 0xC0, 0.
  struct Case {
    int32_t value;
    bool isSigned;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {0, false, {0}},           {127, false, {0x7F}},
      {128, false, {0x80, 1}},   {624485, false, {0xE5, 0x8E, 0x26}},
      {-1, true, {0x7F}},        {63, true, {0x3F}},
      {64, true, {0xC0, 0}},     {-64, true, {0x40}},
      {-65, true, {0xBF, 0x7F}},
  };
  // Each encoding is appended to the same section, so only the bytes from this position on belong
  // to the current case.
  size_t at = 0;
  for (const Case &c : cases) {
    uint32_t n = c.isSigned ? put_sleb128(c.value) : put_uleb128(static_cast<uint32_t>(c.value));
    std::vector<uint8_t> all = output_section(1)->data.contents();
    EXPECT_EQ(n, c.bytes.size()) << c.value;
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + at, all.end()), c.bytes) << c.value;
    at = all.size();
  }
  reset_object_output();
}

// Kinds are the section kind tokens. In these cases group 1 holds SDATA kinds, group 2 TDATA,
// TBSS, EDATA and EBSS kinds, and group 3 PC kinds; for example, 773 is TDATA4 and gives group 2,
// code 2.
TEST(InterModuleInfo, BasedAreasAndSectionClasses) {
  struct Case {
    uint32_t kind;
    uint8_t group, code;
  } cases[] = {{773, 2, 2}, {768, 1, 255}, {794, 3, 254}, {766, 1, 254}, {772, 2, 1},
               {780, 2, 5}, {783, 2, 255}, {796, 2, 253}, {791, 3, 253}};
  for (const Case &c : cases) {
    uint8_t group = 0, code = 0;
    ASSERT_TRUE(based_area(c.kind, group, code)) << c.kind;
    EXPECT_EQ(group, c.group) << c.kind;
    EXPECT_EQ(code, c.code) << c.kind;
  }
  uint8_t g, c;
  // Token 789 is plain DATA, which has no based area. The outputs are left unset because only the
  // false result is checked.
  EXPECT_FALSE(based_area(789, g, c));
  EXPECT_EQ(section_class(759), 128);
  EXPECT_EQ(section_class(763), 64);
  EXPECT_EQ(section_class(790), 16);
  EXPECT_EQ(section_class(789), 32);
  EXPECT_EQ(section_class(796), 16);
}

} // namespace
