// The reading side of the ELF layer: objects written by the layer and by qkasm read back and
// compared with llvm-readelf, archives walked, and malformed files rejected with their codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include "../../tests/RunQkasm.h"
#include "ElfModel.h"

using namespace LibAsm;
using namespace qkasm_test;

namespace {

// Runs a command with `folder` as working directory and returns its output, with the last
// command's stderr mixed in. The exit status is dropped, so callers judge by the text alone; a
// pipe that cannot be opened gives an empty string.
std::string shell(const std::string &folder, const std::string &command) {
  std::string line = "cd '" + folder + "' && " + command + " 2>&1";
  std::FILE *pipe = ::popen(line.c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  if (pipe)
    ::pclose(pipe);
  return out;
}

std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", v);
  return text;
}

uint32_t le32(const uint8_t *p) {
  // The top byte is widened before the shift: as a promoted int, a value of 0x80 or more shifted
  // by 24 would not fit. The other three bytes fit in an int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// "name offset size entsize" per section, as llvm-readelf -S -W lists them.
std::vector<std::string> readelf_sections(const std::string &folder, const std::string &object) {
  // If the tool cannot run, its error text yields no rows, so a comparison with the model fails
  // instead of passing unnoticed.
  std::istringstream in(shell(folder, "llvm-readelf-14 -S -W " + object));
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    size_t close = line.find("] ");
    // Section rows start with two blanks and a bracketed index. The column heading has the same
    // shape and is told apart by its `[Nr]`.
    if (line.find("  [") != 0 || close == std::string::npos || line.find("[Nr]") != std::string::npos)
      continue;
    std::istringstream fields(line.substr(close + 2));
    std::string name, type, addr, off, size, es;
    // Reading by whitespace would take the type for the name here and shift every later column.
    // `name` stays empty instead, which gives the same leading blank as the model's row.
    if (line.compare(close + 2, 4, "    ") == 0) // section 0 has no name
      fields >> type >> addr >> off >> size >> es;
    else
      fields >> name >> type >> addr >> off >> size >> es;
    // Going through a number drops the zero padding of the listing: `000034` becomes `34`, as
    // `hex` prints it for the model.
    rows.push_back(name + " " + hex(std::stoul(off, nullptr, 16)) + " " +
                   hex(std::stoul(size, nullptr, 16)) + " " + hex(std::stoul(es, nullptr, 16)));
  }
  return rows;
}

// Builds its rows from the headers alone, in the format of `readelf_sections`, so comparing the
// two vectors checks the number and order of sections as well as their fields.
std::vector<std::string> model_sections(ElfFile *file) {
  std::vector<std::string> rows;
  for (const auto &s : file->image.sections)
    rows.push_back(s->name + " " + hex(s->header.sh_offset) + " " + hex(s->header.sh_size) + " " +
                   hex(s->header.sh_entsize));
  return rows;
}

// "value size name" per symbol, as llvm-readelf -s lists them.
std::vector<std::string> readelf_symbols(const std::string &folder, const std::string &object) {
  std::istringstream in(shell(folder, "llvm-readelf-14 -s " + object));
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string num, value, size, type, bind, vis, ndx, name;
    fields >> num >> value >> size >> type >> bind >> vis >> ndx;
    // Symbol rows begin with a number and a colon. The heading `Num:` also ends in a colon and
    // needs its own test; blank lines and the title line fail the first two.
    if (num.empty() || num.back() != ':' || num == "Num:")
      continue;
    if (type != "SECTION") // readelf shows the section's name; the entry has none
      fields >> name;
    // The value is listed in hex and is normalised, while the size is compared as the decimal text
    // that was printed.
    rows.push_back(hex(std::stoul(value, nullptr, 16)) + " " + size + " " + name);
  }
  return rows;
}

// Decodes the raw symbol table as 16-byte little-endian entries: name offset at 0, value at 4,
// size at 8. This holds for a big-endian file too, because the layer converts the entries when it
// reads them. A missing table records a failure and gives no rows.
std::vector<std::string> model_symbols(ElfFile *file) {
  ElfSection *symtab = elf_find_section(file, ".symtab");
  EXPECT_NE(symtab, nullptr);
  if (!symtab)
    return {};
  ElfData *entries = elf_next_data(symtab, nullptr);
  // The string table is found through `sh_link`, so a wrong link shows up as wrong names.
  ElfData *names = elf_next_data(elf_get_section(file, symtab->header.sh_link), nullptr);
  EXPECT_TRUE(entries && names) << elf_error_text(-1);
  std::vector<std::string> rows;
  // The bound leaves out an incomplete entry at the end, so no read goes past the data.
  for (uint32_t at = 0; entries && names && at + 16 <= entries->size; at += 16) {
    const uint8_t *e = entries->bytes + at;
    uint32_t name = le32(e);
    // Offset 0 gives the empty name of the null symbol; an offset outside the string table gives
    // "?" instead of a stray read.
    std::string text = name < names->size ? reinterpret_cast<const char *>(names->bytes) + name : "?";
    rows.push_back(hex(le32(e + 4)) + " " + std::to_string(le32(e + 8)) + " " + text);
  }
  return rows;
}

// `file` must be the opened form of `object` in `folder`: one side comes from the model in memory,
// the other from the tool reading the file on disk.
void expect_same_as_readelf(ElfFile *file, const std::string &folder, const std::string &object) {
  EXPECT_EQ(model_sections(file), readelf_sections(folder, object));
  EXPECT_EQ(model_symbols(file), readelf_symbols(folder, object));
}

const char *const kSource = "\t.public f\n\t.extern ext\n\t.data\nf:\t.db 1,2,3\n\t.align 4\n"
                            "g:\t.ds 2\n\t.bss\nb:\t.ds 16\n";

// Each test gets its own scratch folder and starts with the version set and the error code
// cleared, so a code found later comes from that test.
class ElfReader : public ::testing::Test {
protected:
  void SetUp() override {
    elf_set_version(1);
    elf_error_code(1);
  }
  // The library's error code outlives the test: an assembly later in this process would
  // take it for a failure of its own.
  void TearDown() override { elf_error_code(1); }
  // Writes the source and leaves `name.obj` in the scratch folder. The ASSERT ends only this
  // helper: after a failed assembly the calling test goes on and fails at its next check.
  void assemble(const std::string &name, const std::string &source) {
    write_file(dir / (name + ".s"), source);
    RunResult r = run_qkasm({"-Xreg_mode=common", name + ".s"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  ScratchFolder dir;
};

TEST_F(ElfReader, QkasmObjectReadsAsLlvmReadelfSeesIt) {
  assemble("t", kSource);
  ElfFile *file = elf_open_file(dir / "t.obj", 1);
  ASSERT_NE(file, nullptr) << elf_error_text(-1);
  EXPECT_EQ(file->kind, 1);
  EXPECT_EQ(elf_get_header(file)->e_machine, 0x24);
  // The count includes the null section 0, which the model keeps as its first element.
  EXPECT_EQ(elf_get_header(file)->e_shnum, file->image.sections.size());
  expect_same_as_readelf(file, dir.path(), "t.obj");
  ElfData *data = elf_next_data(elf_find_section(file, ".data"), nullptr);
  ASSERT_NE(data, nullptr);
  // Three bytes from `.db`, one fill byte up to the 4-byte boundary, and two bytes reserved by
  // `.ds 2`.
  EXPECT_EQ(std::vector<uint8_t>(data->bytes, data->bytes + data->size),
            (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));
  // The inter-module section is handed over as its raw bytes.
  ElfSection *iop = elf_find_section(file, "$iop");
  ASSERT_NE(iop, nullptr);
  ASSERT_NE(elf_next_data(iop, nullptr), nullptr) << elf_error_text(-1);
  EXPECT_EQ(elf_next_data(iop, nullptr)->size, iop->header.sh_size);
  // A plain object has no further member, and 2 reports that end, just as it does after the last
  // member of an archive.
  EXPECT_EQ(elf_next_member(file), 2);
  // Closing with 3 reads everything in and keeps a read-only model.
  EXPECT_EQ(elf_close(file, 3), 0);
  EXPECT_EQ(elf_new_section(file), nullptr);
  EXPECT_EQ(elf_error_code(1), 15);
  for (const auto &s : file->image.sections)
    EXPECT_FALSE(s->pending) << s->name;
  // The model outlived the close with 3, so the handle is closed once more with 1 after its last
  // use.
  elf_close(file, 1);
}

// A model with a raw section, an empty one and a symbol table, written by the layer.
std::vector<uint8_t> written_image() {
  // The layer writes to this stream, not to a file called `w.obj`. The stream stays the caller's:
  // it is still rewound, read and closed after `elf_close`.
  std::FILE *stream = std::tmpfile();
  ElfFile *file = elf_create_output("w.obj", 3, stream);
  file->image.header.e_type = 1;
  file->image.header.e_machine = 0x24;
  // Sections are numbered in the order of these calls, after the null section: `.text` 1, `.empty`
  // 2, `.symtab` 3, `.strtab` 4. The section name table becomes 5. The patches of the malformed
  // cases rely on these numbers.
  auto add = [&](const char *name, uint32_t type, std::vector<uint8_t> bytes) {
    ElfSection *s = elf_new_section(file);
    elf_set_section_name(s, name);
    s->header.sh_type = type;
    s->header.sh_addralign = 4;
    ElfData *d = elf_new_data(file, s);
    // The bytes move into `owned` first and `bytes` is taken from there; a pointer to the
    // parameter's storage would have no such owner behind it.
    d->owned = std::move(bytes);
    d->bytes = d->owned.data();
    d->size = static_cast<uint32_t>(d->owned.size());
  };
  add(".text", 1, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4});
  add(".empty", 1, {});
  // Two 16-byte entries: the first stays zero as the null symbol ELF requires, and the second
  // starts at byte 16.
  std::vector<uint8_t> symbols(32, 0);
  symbols[16] = 1;  // name offset
  symbols[20] = 4;  // value
  // The info byte of the second entry: global binding in the upper half, function type in the
  // lower.
  symbols[28] = 0x12;
  symbols[30] = 1;  // section 1
  add(".symtab", 2, symbols);
  add(".strtab", 3, {0, 's', 'y', 'm', 0});
  // Section 3 is the symbol table and 4 its strings; without the link, `model_symbols` could not
  // find the names.
  file->image.sections[3]->header.sh_link = 4;
  EXPECT_EQ(elf_update(file, 1 | 2 | 4 | 8), 0) << elf_error_text(-1);
  elf_close(file, 1);
  std::vector<uint8_t> bytes;
  std::fseek(stream, 0, SEEK_SET);
  // An int keeps a 0xFF byte apart from EOF; a char could end the copy early.
  int c;
  while ((c = std::fgetc(stream)) != EOF)
    bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(stream);
  return bytes;
}

// The string is built from a range, not from a C string, so zero bytes in the image are kept.
void save(const std::string &path, const std::vector<uint8_t> &bytes) {
  write_file(path, std::string(bytes.begin(), bytes.end()));
}

TEST_F(ElfReader, WriterOutputReadsBackSectionByTypeAndInParts) {
  save(dir / "w.obj", written_image());
  ElfFile *file = elf_open_file(dir / "w.obj", 1);
  ASSERT_NE(file, nullptr) << elf_error_text(-1);
  expect_same_as_readelf(file, dir.path(), "w.obj");
  EXPECT_EQ(model_symbols(file), (std::vector<std::string>{"0 0 ", "4 0 sym"}));
  ElfSection *text = elf_find_section(file, ".text");
  ElfData *all = elf_next_data(text, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(all->bytes, all->bytes + all->size),
            (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));
  // Partial reads are clipped to the section.
  std::unique_ptr<ElfData> part = elf_read_part(text, 3, 100);
  // Offset 3 of a five-byte section leaves two bytes, whatever larger length was asked for.
  ASSERT_TRUE(part);
  EXPECT_EQ(std::vector<uint8_t>(part->bytes, part->bytes + part->size),
            (std::vector<uint8_t>{0xA3, 0xA4}));
  // A part of a symbol table must start on a 16-byte entry. Offset 8 does not, and it is the
  // figure quoted in the message.
  EXPECT_EQ(elf_read_part(elf_find_section(file, ".symtab"), 8, 16), nullptr);
  EXPECT_EQ(elf_error_text(-1), "size error section type = 2 fsize = 0x8");
  // The empty section was written as NOBITS and has no data.
  ElfSection *empty = elf_find_section(file, ".empty");
  EXPECT_EQ(empty->header.sh_type, 8u);
  EXPECT_EQ(elf_next_data(empty, nullptr), nullptr);
  elf_close(file, 1);

  // Read-write: the model is read in, changed and laid out and written again in place.
  file = elf_open_file(dir / "w.obj", 2);
  ASSERT_NE(file, nullptr) << elf_error_text(-1);
  elf_set_section_name(elf_find_section(file, ".text"), ".code");
  ASSERT_EQ(elf_update(file, 1 | 2 | 4 | 8), 0) << elf_error_text(-1);
  // Closed before the file is opened again, so the checks below look at what reached the disk and
  // not at the model in memory.
  EXPECT_EQ(elf_close(file, 1), 0);
  file = elf_open_file(dir / "w.obj", 1);
  ASSERT_NE(file, nullptr) << elf_error_text(-1);
  // The symbols must come through the rename unchanged, which also shows that the link to their
  // string table still holds.
  EXPECT_EQ(model_symbols(file), (std::vector<std::string>{"0 0 ", "4 0 sym"}));
  ElfData *code = elf_next_data(elf_find_section(file, ".code"), nullptr);
  ASSERT_NE(code, nullptr) << elf_error_text(-1);
  EXPECT_EQ(code->size, 5u);
  expect_same_as_readelf(file, dir.path(), "w.obj");
  elf_close(file, 1);
}

TEST_F(ElfReader, CreateModeWritesAFreshModelToTheFile) {
  ElfFile *file = elf_open_file(dir / "new.obj", 3);
  ASSERT_NE(file, nullptr) << elf_error_text(-1);
  // The program header entry size is already set in a fresh model, before any section is added.
  EXPECT_EQ(file->image.header.e_phentsize, 32);
  ElfSection *s = elf_new_section(file);
  elf_set_section_name(s, ".d");
  s->header.sh_type = 1;
  ElfData *d = elf_new_data(file, s);
  d->owned = {7, 8};
  d->bytes = d->owned.data();
  d->size = 2;
  ASSERT_EQ(elf_update(file, 15), 0) << elf_error_text(-1);
  ASSERT_EQ(elf_close(file, 1), 0);
  EXPECT_NE(shell(dir.path(), "llvm-readelf-14 -S new.obj").find(".d "), std::string::npos);
  file = elf_open_file(dir / "new.obj", 1);
  ASSERT_NE(file, nullptr) << elf_error_text(-1);
  EXPECT_EQ(model_sections(file), readelf_sections(dir.path(), "new.obj"));
  elf_close(file, 1);
}

TEST_F(ElfReader, ArchiveMembersAreWalkedWithLongNames) {
  assemble("a", kSource);
  assemble("a_member_with_a_long_name", "\t.data\nh:\t.db 9\n");
  // `ar` prints nothing on success and `shell` captures stderr, so empty output stands for a good
  // run. The second name is longer than the 16-byte name field, which forces a long-name table.
  ASSERT_EQ(shell(dir.path(), "ar rc lib.a a.obj a_member_with_a_long_name.obj"), "");
  ElfFile *file = elf_open_file(dir / "lib.a", 1);
  ASSERT_NE(file, nullptr) << elf_error_text(-1);
  EXPECT_EQ(file->kind, 2);
  // An archive as such has no ELF header even while a member is current; the request gives null
  // and code 17, which the next line also clears.
  EXPECT_EQ(elf_get_header(file), nullptr);
  EXPECT_EQ(elf_error_code(1), 17);
  ASSERT_NE(file->archive->strings, nullptr);
  std::vector<std::string> names;
  int step = 1;
  // Opening already stands on the first member, so the body runs before the first step. A step
  // returns 1 when it reached another member and 2 at the end.
  for (; step == 1; step = elf_next_member(file)) {
    ElfArchiveMember *member = elf_current_member(file);
    names.push_back(member->name);
    EXPECT_EQ(member->kind, ElfArchiveMember::ELF_IMAGE);
    // The tool reads the separate object file, so this also shows that a member's offsets count
    // from its own start and not from the archive's.
    EXPECT_EQ(model_sections(file), readelf_sections(dir.path(), member->name));
    ElfData *data = elf_next_data(elf_find_section(file, ".data"), nullptr);
    ASSERT_NE(data, nullptr) << elf_error_text(-1);
    // The name has just been added, so a size of 1 means the first member, whose data starts with
    // 1; the other holds 9.
    EXPECT_EQ(data->bytes[0], names.size() == 1 ? 1 : 9);
  }
  EXPECT_EQ(step, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"a.obj", "a_member_with_a_long_name.obj"}));
  // The symbol index names "f" of the first member by its header's offset.
  ASSERT_NE(file->archive->symbols, nullptr);
  ASSERT_EQ(file->archive->members.size(), 4u); // "/", "//", then the members in file order
  EXPECT_EQ(file->archive->members[2]->name, "a.obj");
  // One entry is expected because `f` is the only symbol defined as public: `g`, `b` and `h` are
  // local and `ext` is merely referenced.
  EXPECT_EQ(file->archive->symbolOffsets,
            (std::vector<uint32_t>{file->archive->members[2]->headerOffset}));
  elf_close(file, 1);
  EXPECT_EQ(elf_open_file(dir / "lib.a", 2), nullptr);
  EXPECT_EQ(elf_error_text(-1), "archive file is read only");
}

// Patches applied to a valid image; `onOpen` false means the fault shows when the sections
// are read.
struct Malformed {
  const char *name;
  // May change bytes in place, shorten the image or replace it altogether, as the archive cases
  // do.
  std::function<void(std::vector<uint8_t> &)> patch;
  bool onOpen;
  // The code and text must match exactly, and both must still be readable after the file has been
  // closed.
  int code;
  std::string text;
};

// Stores the low byte first, the reverse of `le32`. It does not grow the vector, so four bytes
// must exist at `at`.
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Takes the table's start from `e_shoff` at byte 32 and steps by 40 bytes per header, so it must
// be called before a patch alters that field. Index 0 is the null section.
size_t section_header(const std::vector<uint8_t> &b, int index) {
  return le32(&b[32]) + 40u * index;
}

// The fields add up to the 60 bytes of an archive member header (16+12+6+6+8+10+2), and the buffer
// has one more for the terminator. `size` is written as given and need not match the data that
// follows.
std::string member_header(const std::string &name, size_t size) {
  char header[61];
  std::snprintf(header, sizeof header, "%-16s%-12s%-6s%-6s%-8s%-10zu`\n", name.c_str(), "0", "0",
                "0", "644", size);
  return header;
}

std::vector<uint8_t> text_bytes(const std::string &text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(ElfReader, MalformedFilesFailWithTheirCodeAndText) {
  const std::string path = dir / "bad.obj";
  std::vector<uint8_t> good = written_image();
  std::vector<uint8_t> elfBytes = good;
  const Malformed cases[] = {
      {"bad magic", [](auto &b) { b[1] = 'X'; }, true, 5, path + " is not ELF nor archive file"},
      {"empty file", [](auto &b) { b.clear(); }, true, 5, path + " is not ELF nor archive file"},
      {"bad e_ehsize", [](auto &b) { b[40] = 64; }, true, 27, "entry size error"},
      {"bad e_shentsize", [](auto &b) { b[46] = 32; }, true, 27, "entry size error"},
      {"bad e_phentsize", [](auto &b) { b[42] = 16; }, true, 27, "entry size error"},
      {"truncated header", [](auto &b) { b.resize(30); }, true, 7, "read error"},
      {"section headers past the end", [](auto &b) { put32(b, 32, 0x7FFFFFF0); }, true, 7,
       "read error"},
      {"too many program headers", [](auto &b) { b[42] = 32, b[44] = 0xFF, b[45] = 0xFF; }, true, 7,
       "read error"},
      {"file version above the library's", [](auto &b) { put32(b, 20, 2); }, true, 10,
       "version error"},
      {"bad data encoding", [](auto &b) { b[5] = 3; }, true, 9, "bad format file  " + path},
      {"names table not starting with 0",
       [](auto &b) { b[le32(&b[section_header(b, 5) + 16])] = 'x'; }, true, 5,
       path + " is not ELF nor archive file"},
      {"section name past the names table",
       [](auto &b) { put32(b, section_header(b, 1), 0xFFFFFF); }, true, 9,
       "bad format file  " + path},
      {"e_shstrndx out of range", [](auto &b) { b[50] = 40; }, true, 26,
       "bad section index number"},
      {"bad entsize for SYMTAB", [](auto &b) { put32(b, section_header(b, 3) + 36, 20); }, false,
       30, "size error setction type = 2 entsize = 0x14"},
      {"SYMTAB size not whole entries", [](auto &b) { put32(b, section_header(b, 3) + 20, 20); },
       false, 30, "size error section type = 2 fsize = 0x14"},
      {"section contents past the end",
       [](auto &b) { put32(b, section_header(b, 1) + 16, 0xFFFFFFF0); }, false, 7, "read error"},
      {"unknown section type", [](auto &b) { put32(b, section_header(b, 1) + 4, 0x60000000); },
       false, 12, "unknown section type section type error (1610612736)"},
      {"vendor type on a processor-specific machine",
       [](auto &b) {
         // Bytes 18 and 19 are `e_machine`, low byte first, giving 0x7000. The type set next,
         // 0x70000001, is the 1879048193 of the expected text.
         b[18] = 0x00, b[19] = 0x70;
         put32(b, section_header(b, 1) + 4, 0x70000001);
       },
       false, 12, "unknown section type section type error (1879048193)"},
      {"raw type with an entry size on a processor-specific machine",
       [](auto &b) {
         b[18] = 0x00, b[19] = 0x70;
         // Byte 36 of a section header is `sh_entsize`; `.text` is a raw section, and here an
         // entry size of 4 is refused.
         put32(b, section_header(b, 1) + 36, 4);
       },
       false, 30, "size error section type = 1 entsize = 0x4"},
      {"archive without members", [](auto &b) { b = text_bytes("!<arch>\n"); }, true, 20,
       "empty in archive file"},
      {"archive with only its tables",
       [](auto &b) {
         // The "/" table holds a count of zero and "//" holds two bytes, so both tables are well
         // formed but no member follows them.
         b = text_bytes("!<arch>\n" + member_header("/", 4) + std::string(4, '\0') +
                        member_header("//", 2) + "x\n");
       },
       true, 20, "empty in archive file"},
      {"archive symbol table shorter than its count",
       [](auto &b) {
         // The big-endian count says 5, which needs 20 bytes of offsets, while only 4 follow. The
         // explicit length keeps the zero bytes of the literal.
         b = text_bytes("!<arch>\n" + member_header("/", 8) + std::string("\0\0\0\5\0\0\0\0", 8));
       },
       true, 13, path + " has bad archive symbol table"},
      {"two long-name tables",
       [](auto &b) {
         b = text_bytes("!<arch>\n" + member_header("//", 2) + "a\n" + member_header("//", 2) +
                        "b\n");
       },
       true, 14, path + " has bad archive string table"},
      {"long name past the table",
       [](auto &b) {
         // The name `/9` points to offset 9 of a table that is four bytes long.
         b = text_bytes("!<arch>\n" + member_header("//", 4) + "ab/\n" + member_header("/9", 1) +
                        "z\n");
       },
       true, 14, path + " has bad archive string table"},
      {"long name without a table",
       [](auto &b) { b = text_bytes("!<arch>\n" + member_header("/0", 1) + "z\n"); }, true, 25,
       "archive string table not exist"},
      {"member larger than the archive",
       [](auto &b) { b = text_bytes("!<arch>\n" + member_header("m.o/", 999) + "z\n"); }, true, 23,
       "bad archive member"},
      {"truncated member header", [](auto &b) { b = text_bytes("!<arch>\nm.o/   0"); }, true, 23,
       "bad archive member"},
      {"malformed ELF member",
       [&](auto &b) {
         std::vector<uint8_t> member = elfBytes;
         // Zeroes the low byte of the member's `e_ehsize`. The first member is read while the
         // archive is opened, so the error is the one a single object would give.
         member[40] = 0;
         b = text_bytes("!<arch>\n" + member_header("m.o/", member.size()));
         b.insert(b.end(), member.begin(), member.end());
       },
       true, 27, "entry size error"},
  };
  for (const Malformed &c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh copy, so patches do not add up.
    std::vector<uint8_t> bytes = good;
    c.patch(bytes);
    save(path, bytes);
    // Cleared so that a code left by the previous case cannot satisfy the checks below.
    elf_error_code(1);
    ElfFile *file = elf_open_file(path, 1);
    if (!c.onOpen) {
      ASSERT_NE(file, nullptr) << elf_error_text(-1);
      bool failed = false;
      // Null data counts as a failure only with an error code set, and not for section 0 or NOBITS
      // sections, which have no data anyway. `|=` keeps reading after the first failure, so the
      // code must also survive the later reads.
      for (const auto &s : file->image.sections)
        failed |= s->index != 0 && elf_next_data(s.get(), nullptr) == nullptr &&
                  s->header.sh_type != 8 && elf_error_code(0) != 0;
      EXPECT_TRUE(failed);
      elf_close(file, 1);
    } else {
      EXPECT_EQ(file, nullptr);
      // Closing a null handle must be accepted and must leave the code of the failed open in place
      // for the checks below.
      elf_close(file, 1);
    }
    EXPECT_EQ(elf_error_code(0), c.code);
    EXPECT_EQ(elf_error_text(-1), c.text);
  }
}

// The written image turned big-endian field by field.
std::vector<uint8_t> big_endian(std::vector<uint8_t> b) {
  auto swap = [&](size_t at, int width) { std::reverse(b.begin() + at, b.begin() + at + width); };
  b[5] = 2;
  // The table's position and length are read while the header is still little-endian; the header
  // itself is turned last.
  uint32_t shoff = le32(&b[32]);
  uint16_t shnum = b[48] | b[49] << 8;
  for (size_t i = 0; i < shnum; ++i) {
    size_t h = shoff + 40 * i;
    // Read before the loop at the end turns this header's own fields, since the symbol entries are
    // located through them.
    uint32_t type = le32(&b[h + 4]), offset = le32(&b[h + 16]), size = le32(&b[h + 20]);
    // Type 2 is the symbol table, the one section here whose contents hold multi-byte fields.
    // Bytes 12 and 13 of an entry are single-byte fields and stay as they are.
    for (size_t e = 0; type == 2 && e < size; e += 16) {
      swap(offset + e, 4), swap(offset + e + 4, 4), swap(offset + e + 8, 4);
      swap(offset + e + 14, 2);
    }
    for (int w = 0; w < 10; ++w)
      swap(h + 4 * w, 4);
  }
  // The header fields after the 16 identification bytes. The widths add up to 36, so the last swap
  // ends at byte 52, the size of the header.
  const int widths[] = {2, 2, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2, 2};
  size_t at = 16;
  for (int w : widths)
    swap(at, w), at += w;
  return b;
}

TEST_F(ElfReader, BigEndianFilesAreConvertedToTheModelsLayout) {
  save(dir / "le.obj", written_image());
  save(dir / "be.obj", big_endian(written_image()));
  ElfFile *le = elf_open_file(dir / "le.obj", 1);
  ElfFile *be = elf_open_file(dir / "be.obj", 1);
  ASSERT_TRUE(le && be) << elf_error_text(-1);
  // The model remembers the file's encoding although its header values and data are already
  // converted.
  EXPECT_EQ(be->image.encoding, 2);
  EXPECT_EQ(be->image.header.e_machine, 0x24);
  EXPECT_EQ(model_sections(be), model_sections(le));
  for (size_t i = 1; i < le->image.sections.size(); ++i) {
    ElfData *a = elf_next_data(le->image.sections[i].get(), nullptr);
    ElfData *b = elf_next_data(be->image.sections[i].get(), nullptr);
    // `.empty` has no data in either file. Requiring both pointers to agree also guarantees that
    // `b` can be read whenever `a` can.
    ASSERT_EQ(a == nullptr, b == nullptr) << i;
    if (a) {
      EXPECT_EQ(std::vector<uint8_t>(a->bytes, a->bytes + a->size),
                std::vector<uint8_t>(b->bytes, b->bytes + b->size))
          << le->image.sections[i]->name;
    }
  }
  EXPECT_EQ(model_symbols(be), (std::vector<std::string>{"0 0 ", "4 0 sym"}));
  elf_close(le, 1);
  elf_close(be, 1);
}

// Every byte of the headers set to a few bad values: opening and reading all sections fails
// or succeeds cleanly, never crashes (run under a memory checker to see stray reads).
TEST_F(ElfReader, DamagedHeadersNeverCrash) {
  std::vector<uint8_t> good = written_image();
  uint32_t shoff = le32(&good[32]);
  std::vector<size_t> positions;
  // The 52 bytes of the ELF header, followed by everything from the section header table to the
  // end of the image; the section contents in front of the table stay intact.
  for (size_t at = 0; at < 52; ++at)
    positions.push_back(at);
  for (size_t at = shoff; at < good.size(); ++at)
    positions.push_back(at);
  const std::string path = dir / "d.obj";
  for (size_t at : positions)
    for (uint8_t value : {0x00, 0x7F, 0xFF}) {
      std::vector<uint8_t> bytes = good;
      // The new value may equal the old one, as 0x7F does at byte 0, so a successful open is as
      // acceptable as a rejected one.
      bytes[at] = value;
      save(path, bytes);
      ElfFile *file = elf_open_file(path, 1);
      if (!file) {
        EXPECT_NE(elf_error_code(1), 0);
        continue;
      }
      for (const auto &s : file->image.sections)
        if (ElfData *d = elf_next_data(s.get(), nullptr)) {
          // A damaged size may make the read fail, but data that is handed over must have the full
          // length its header states.
          EXPECT_EQ(d->size, s->header.sh_size);
        }
      elf_close(file, 1);
    }
}

TEST_F(ElfReader, OpenArgumentsAreChecked) {
  // The other tests open with 1, 2 and 3; 4 is refused as a bad command before the absence of the
  // file matters.
  EXPECT_EQ(elf_open_file(dir / "x.obj", 4), nullptr);
  EXPECT_EQ(elf_error_text(-1), "bad eopen cmd");
  EXPECT_EQ(elf_open_file(dir / "missing.obj", 1), nullptr);
  EXPECT_EQ(elf_error_text(-1), "can not open file  " + (dir / "missing.obj"));
  // A null handle gives -1, distinct from the 1 and 2 of a normal walk, and sets code 16.
  EXPECT_EQ(elf_next_member(nullptr), -1);
  EXPECT_EQ(elf_error_code(1), 16);
}

} // namespace
