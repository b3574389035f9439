// End to end: the objects that build/bin/qkasm writes, read back field by field with the
// LLVM and binutils ELF readers, and loaded by qklink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "../../tests/RunQkasm.h"

using namespace qkasm_test;

namespace {

// Standard output and error of a shell command run in `folder`.
std::string tool(const std::string &folder, const std::string &command) {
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

// The bytes of a section as `llvm-readelf -x` dumps them.
std::vector<uint8_t> section_bytes(const std::string &folder, const std::string &object,
                                   const std::string &section) {
  std::istringstream dump(tool(folder, "llvm-readelf-14 -x '" + section + "' " + object));
  std::vector<uint8_t> bytes;
  std::string line;
  while (std::getline(dump, line)) {
    if (line.compare(0, 2, "0x") != 0)
      continue;
    std::istringstream words(line.substr(11, 35));
    std::string word;
    while (words >> word)
      for (size_t i = 0; i + 1 < word.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(word.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t le16(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | b[at + 1] << 8;
}

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// A section's row of `llvm-readelf -S -W` with its offset and size masked (they depend on
// the length of the object's path, which the object carries).
std::string section_row(const std::string &sections, const std::string &name) {
  std::istringstream in(sections);
  std::string line;
  while (std::getline(in, line)) {
    size_t close = line.find("] ");
    if (close == std::string::npos || line.compare(close + 2, name.size() + 1, name + " ") != 0)
      continue;
    size_t type = close + 2 + 18;
    std::string row = line.substr(close + 2);
    if (row.size() > 48)
      row.replace(43 - 0, 13, "...... ......");
    (void)type;
    return row;
  }
  return "(no " + name + ")";
}

// Runs qkasm on `source` as t.s; the object is t.obj.
class ObjectFile : public ::testing::Test {
protected:
  RunResult assemble(const std::string &source, std::vector<std::string> args = {}) {
    write_file(dir / "t.s", source);
    args.push_back("t.s");
    return run_qkasm(args, dir.path());
  }
  std::string readelf(const std::string &options) {
    return tool(dir.path(), "llvm-readelf-14 " + options + " t.obj");
  }
  ScratchFolder dir;
};

TEST_F(ObjectFile, EmptySourceHeaderSectionsSymbolsAndNote) {
  RunResult r = assemble("", {"-Xreg_mode=common"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string header = tool(dir.path(), "llvm-readobj-14 --file-headers t.obj");
  for (const char *field :
       {"Class: 32-bit (0x1)", "DataEncoding: LittleEndian (0x1)", "Type: Relocatable (0x1)",
        "(0x24)", "Version: 1", "Entry: 0x0", "Flags [ (0xF0100000)", "HeaderSize: 52",
        "ProgramHeaderCount: 0", "SectionHeaderEntrySize: 40", "SectionHeaderCount: 7",
        "StringTableSectionIndex: 6"})
    EXPECT_TRUE(has(header, field)) << field << "\n" << header;

  std::string sections = readelf("-S -W");
  EXPECT_EQ(section_row(sections, "$iop"),
            "$iop              LOUSER+0x0      00000000 ...... ...... 00      0   0  1");
  EXPECT_EQ(section_row(sections, ".note.corvane"),
            ".note.corvane     NOTE            00000000 ...... ...... 00      0   0  4");
  EXPECT_EQ(section_row(sections, ".version"),
            ".version          PROGBITS        00000000 ...... ...... 00      0   0  1");
  EXPECT_EQ(section_row(sections, ".symtab"),
            ".symtab           SYMTAB          00000000 ...... ...... 10      5   4  4");
  EXPECT_EQ(section_row(sections, ".strtab"),
            ".strtab           STRTAB          00000000 ...... ...... 00      0   0  1");
  EXPECT_EQ(section_row(sections, ".shstrtab"),
            ".shstrtab         STRTAB          00000000 ...... ...... 00      0   0  1");
  EXPECT_TRUE(has(sections, "[ 6] .shstrtab")) << sections;
  EXPECT_EQ(
      section_bytes(dir.path(), "t.obj", ".note.corvane"),
      (std::vector<uint8_t>{4, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 'D', 'I', 'Z', 0, 1, 0, 0, 0}));
  EXPECT_TRUE(has(sections, "starting at offset 0x")) << sections;

  std::string notes = readelf("-n");
  EXPECT_TRUE(has(notes, "DIZ                  0x00000004\tUnknown note type: (0x00000008)"))
      << notes;
  EXPECT_TRUE(has(notes, "description data: 01 00 00 00")) << notes;

  std::string symbols = readelf("-s");
  // `$iop` has a section but no section symbol.
  EXPECT_TRUE(has(symbols, "contains 4 entries")) << symbols;
  EXPECT_FALSE(has(symbols, "$iop")) << symbols;
  EXPECT_TRUE(has(symbols, "1: 00000000     0 FILE    LOCAL  DEFAULT   ABS t.s")) << symbols;
  EXPECT_TRUE(has(symbols, "3: 00000000     0 SECTION LOCAL  DEFAULT     3 .version")) << symbols;

  std::string version = tool(dir.path(), "readelf -p .version t.obj");
  EXPECT_TRUE(has(version, "AS-QK V2.05.00.04")) << version;
  EXPECT_TRUE(has(version, "NONE")) << version;
  EXPECT_TRUE(has(version, dir.path() + "/t.obj")) << version;
  // binutils checks sh_info against the local symbols, offsets and sizes.
  EXPECT_FALSE(has(tool(dir.path(), "readelf -a -W t.obj"), "Warning")) << "readelf warned";
}

TEST_F(ObjectFile, VersionSwitchCoreAndRegisterMode) {
  RunResult r = assemble("", {"-Xasm_option=-V", "-Xcpu=c2ah"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(has(readelf("-S"), ".version"));
  EXPECT_TRUE(has(readelf("-n"), "description data: 06 00 00 00"));
  // Register mode 32 is the default.
  EXPECT_TRUE(has(tool(dir.path(), "llvm-readobj-14 -h t.obj"), "Flags [ (0xF0300040)"));
  r = assemble("", {"-Xreg_mode=22"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(tool(dir.path(), "llvm-readobj-14 -h t.obj"), "Flags [ (0xF0100020)"));
}

// The notes and the header's FPU bits follow the instruction classes a source uses, each
// statement's class read from the rows of its mnemonic.
TEST_F(ObjectFile, NotesAndFlagsFollowTheInstructionsUsed) {
  struct Case {
    const char *source;
    std::vector<std::pair<uint32_t, uint32_t>> notes; // type and value, in the written order
    const char *flags;
  } cases[] = {
      {"\tnop\n", {{8, 1}}, "Flags [ (0xF0100040)"},
      {"\taddf.d r6, r8, r10\n", {{3, 3}, {8, 1}}, "Flags [ (0xF0100041)"},
      {"\taddf.s r6, r7, r8\n", {{3, 3}, {8, 1}}, "Flags [ (0xF0100042)"},
      {"\tmaddf.s r6, r7, r8, r9\n", {{3, 1}, {8, 1}}, "Flags [ (0xF0100042)"},
      {"\tfmaf.s r6, r7, r8\n", {{3, 2}, {8, 1}}, "Flags [ (0xF0100042)"},
      {"\ttlbai\n", {{6, 1}, {8, 1}}, "Flags [ (0xF0100040)"},
      {"\thvtrap 1\n", {{7, 1}, {8, 1}, {11, 1}}, "Flags [ (0xF0100040)"},
      {"\tnop\n\taddf.d r6, r8, r10\n\ttlbai\n\taddf.d r6, r8, r10\n",
       {{3, 3}, {6, 1}, {8, 1}},
       "Flags [ (0xF0100041)"},
  };
  for (const Case &c : cases) {
    RunResult r = assemble(c.source);
    ASSERT_EQ(r.status, 0) << c.source << r.err;
    std::vector<uint8_t> expected;
    for (const auto &note : c.notes)
      for (uint32_t word : {4u, 4u, note.first, 0x005A4944u, note.second})
        for (int i = 0; i < 4; ++i)
          expected.push_back(static_cast<uint8_t>(word >> (8 * i)));
    EXPECT_EQ(section_bytes(dir.path(), "t.obj", ".note.corvane"), expected) << c.source;
    EXPECT_TRUE(has(tool(dir.path(), "llvm-readobj-14 -h t.obj"), c.flags)) << c.source;
  }
}

TEST_F(ObjectFile, LabelsSectionsAndSymbolOrder) {
  RunResult r = assemble("\t.public f\n\t.extern ext\n\t.data\nf:\t.ds 3\n\t.align 4\ng:\t.ds 2\n"
                         ".loc:\t.ds 1\n\t.bss\nb:\t.ds 16\n\tu .dseg data\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string sections = readelf("-S -W");
  EXPECT_EQ(section_row(sections, ".data"),
            ".data             PROGBITS        00000000 ...... ...... 00  WA  0   0  4");
  EXPECT_TRUE(has(sections,
                  "[ 3] .bss              NOBITS          00000000 000000 000010 00  WA  0   0  4"))
      << sections;
  // A user section left empty is still written, without bytes.
  EXPECT_TRUE(has(sections, "] u                 NOBITS          00000000 000000 000000"))
      << sections;
  std::string symbols = readelf("-s -W");
  // Locals by section, then the globals; ".loc" is never entered.
  const char *order[] = {"SECTION LOCAL  DEFAULT     2 .data", "OBJECT  LOCAL  DEFAULT     2 g",
                         "SECTION LOCAL  DEFAULT     3 .bss",  "OBJECT  LOCAL  DEFAULT     3 b",
                         "NOTYPE  GLOBAL DEFAULT   UND ext",   "OBJECT  GLOBAL DEFAULT     2 f"};
  size_t at = 0;
  for (const char *entry : order) {
    size_t found = symbols.find(entry, at);
    EXPECT_NE(found, std::string::npos) << entry << "\n" << symbols;
    at = found == std::string::npos ? at : found;
  }
  EXPECT_TRUE(has(symbols, "00000004     0 OBJECT  LOCAL  DEFAULT     2 g")) << symbols;
  EXPECT_FALSE(has(symbols, ".loc")) << symbols;
  EXPECT_EQ(section_bytes(dir.path(), "t.obj", ".data"),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(has(tool(dir.path(), "readelf -a -W t.obj"), "Warning"));
}

TEST_F(ObjectFile, ComdatGroup) {
  RunResult r = assemble("\t.section sec1, data, comdat=g\n\t.ds 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string groups = tool(dir.path(), "readelf -g -W t.obj");
  EXPECT_TRUE(has(groups, "COMDAT group section [    5] `.groupg' [g] contains 1 sections:"))
      << groups;
  EXPECT_TRUE(has(groups, "[    4]   sec1")) << groups;
  std::string sections = readelf("-S -W");
  EXPECT_EQ(section_row(sections, "sec1"),
            "sec1              PROGBITS        00000000 ...... ...... 00 WAG  0   0  0");
  EXPECT_EQ(section_row(sections, ".groupg"),
            ".groupg           GROUP           00000000 ...... ...... 04      6   6  4");
  EXPECT_TRUE(has(readelf("-s"), "6: 00000000     0 NOTYPE  LOCAL  DEFAULT     5 g"));
  EXPECT_EQ(section_bytes(dir.path(), "t.obj", ".groupg"),
            (std::vector<uint8_t>{1, 0, 0, 0, 4, 0, 0, 0}));
}

TEST_F(ObjectFile, PlacedSectionsAndOverlap) {
  RunResult r = assemble("\t.org 0x100\n\t.ds 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string sections = tool(dir.path(), "llvm-readobj-14 --sections t.obj");
  size_t at = sections.find("Name: .text.AT100");
  ASSERT_NE(at, std::string::npos) << sections;
  std::string entry = sections.substr(at, 400);
  EXPECT_TRUE(has(entry, "Flags [ (0x80000006)")) << entry;
  EXPECT_TRUE(has(entry, "Address: 0x100")) << entry;
  EXPECT_TRUE(has(entry, "AddressAlignment: 1")) << entry;

  ::unlink((dir / "t.obj").c_str());
  r = assemble("\t.org 0x1000\n\t.ds 0x100\n\t.org 0x10F0\n\t.ds 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "F0550538:Section(.text.AT1000) overlaps section(.text.AT10F0).\n");
  EXPECT_FALSE(exists(dir / "t.obj"));
  // The whole content counts, not its first 256-byte chunk, and so do no-bits sections.
  r = assemble("\t.org 0x1000\n\t.ds 0x300\n\t.org 0x1200\n\t.ds 1\n");
  EXPECT_EQ(r.err, "F0550538:Section(.text.AT1000) overlaps section(.text.AT1200).\n");
  r = assemble("\t.bss\n\t.org 0x40\n\t.ds 0x20\n\t.org 0x50\n\t.ds 1\n");
  EXPECT_EQ(r.err, "F0550538:Section(.bss.AT40) overlaps section(.bss.AT50).\n");
  EXPECT_FALSE(exists(dir / "t.obj"));
  // A section ends below 0x100000000: one ending exactly there overflows.
  r = assemble("\t.org 0xFFFFFF00\n\t.ds 0xFF\n");
  EXPECT_EQ(r.status, 0) << r.err;
  ::unlink((dir / "t.obj").c_str());
  r = assemble("\t.org 0xFFFFFF00\n\t.ds 0x100\n");
  EXPECT_EQ(r.err, "F0550537:Section(.text.ATFFFFFF00) address overflowed out of range.\n");
  EXPECT_FALSE(exists(dir / "t.obj"));
  EXPECT_EQ(tool(dir.path(), "ls"), "t.s\n"); // no work file either
}

TEST_F(ObjectFile, InterModuleInformation) {
  RunResult r = assemble("");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<uint8_t> iop = section_bytes(dir.path(), "t.obj", "$iop");
  ASSERT_GE(iop.size(), 28u);
  EXPECT_EQ(le32(iop, 0), iop.size());
  uint32_t nameOffset = le32(iop, 4);
  std::string strtab = tool(dir.path(), "readelf -p .strtab t.obj");
  EXPECT_TRUE(has(strtab, "[" + std::string(nameOffset < 16 ? "     " : "    ") +
                              (std::ostringstream() << std::hex << nameOffset).str() + "]  " +
                              dir.path() + "/t.obj"))
      << strtab << nameOffset;
  EXPECT_EQ(le16(iop, 8), 0u);
  EXPECT_EQ(le16(iop, 10), 0u);
  EXPECT_EQ(std::vector<uint8_t>(iop.begin() + 12, iop.begin() + 20),
            (std::vector<uint8_t>{0x7f, 0x4f, 0x50, 0x54, 0x05, 0x03, 0x00, 0x0a}));
  // Two tables (module record, strings), the directory last, big-endian.
  EXPECT_EQ(iop[27], 2);
  uint32_t directory = 12 + (iop[20] << 24 | iop[21] << 16 | iop[22] << 8 | iop[23]);
  ASSERT_EQ(directory + 20, iop.size());
  EXPECT_EQ(iop[directory], 0xFF);
  EXPECT_EQ(iop[directory + 1], 0);
  EXPECT_EQ(iop[directory + 10], 0xFF);
  EXPECT_EQ(iop[directory + 11], 1);
  EXPECT_EQ(iop[12 + 16 + 14], 0);    // no -goptimize
  EXPECT_EQ(iop[12 + 16 + 15], 0x27); // the target family

  r = assemble("\t.sdata\n\t.ds 4\n", {"-goptimize"});
  ASSERT_EQ(r.status, 0) << r.err;
  iop = section_bytes(dir.path(), "t.obj", "$iop");
  EXPECT_EQ(le32(iop, 0), iop.size());
  EXPECT_EQ(le16(iop, 8), 1u);
  EXPECT_EQ(le16(iop, 10), 1u); // .sdata
  size_t block = 12 + 12;
  EXPECT_EQ(le32(iop, 12 + 8), 4u); // the section's size
  EXPECT_EQ(iop[block + 16 + 14], 0x80);
  // Keys 0, 1, 3, 48 and 54 in the directory.
  uint32_t tables = iop[block + 15];
  EXPECT_EQ(tables, 5u);
  size_t dir0 = block + (iop[block + 8] << 24 | iop[block + 9] << 16 | iop[block + 10] << 8 |
                         iop[block + 11]);
  std::vector<int> keys;
  for (uint32_t i = 0; i < tables; ++i)
    keys.push_back(iop[dir0 + 10 * i + 1]);
  EXPECT_EQ(keys, (std::vector<int>{0, 1, 3, 48, 54}));
  size_t key3 =
      block + (iop[dir0 + 22] << 24 | iop[dir0 + 23] << 16 | iop[dir0 + 24] << 8 | iop[dir0 + 25]);
  EXPECT_EQ(iop[key3], 0);
  EXPECT_EQ(iop[key3 + 1], 64);
}

TEST_F(ObjectFile, FailedEncodingLeavesThePreviousObject) {
  write_file(dir / "t.obj", "previous");
  RunResult r = assemble("\t.data\n\t.db 1\n\tbz9 3\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "t.s(3):E0550226:Illegal operand (must be even displacement).\n");
  EXPECT_EQ(read_file(dir / "t.obj"), "previous");
  EXPECT_EQ(tool(dir.path(), "ls"), "t.obj\nt.s\n");
}


// A name used but never defined nor declared (a misspelt label, a missing .extern) is
// named in a fatal message; the previous object stays as it was.
TEST_F(ObjectFile, UndeclaredUndefinedNameIsNamed) {
  struct Case {
    const char *source, *err;
  } cases[] = {
      {"\t.text\nf:\tjarl g, lp\n\tjmp [lp]\n", "t.s(2):F0550508:g undefined.\n"},
      {"\t.data\n\t.dw 1\n\t.dw sym+4\n", "t.s(3):F0550508:sym undefined.\n"},
      {"\t.text\n\tmov #Lab, r5\n", "t.s(2):F0550508:Lab undefined.\n"},
  };
  for (const Case &c : cases) {
    write_file(dir / "t.obj", "previous");
    RunResult r = assemble(c.source);
    EXPECT_EQ(r.status, 1) << c.source;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_file(dir / "t.obj"), "previous");
    EXPECT_EQ(tool(dir.path(), "ls"), "t.obj\nt.s\n");
  }
  // Declared by .extern it is an undefined reference of the object.
  RunResult r = assemble("\t.extern g\n\t.text\nf:\tjarl g, lp\n\tjmp [lp]\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(readelf("-s -W"), "GLOBAL DEFAULT   UND g"));
  EXPECT_TRUE(has(readelf("-r -W"), " g + 0"));
}
TEST_F(ObjectFile, LinkerLoadsTheObject) {
  RunResult r = assemble("\t.public f\n\t.data\nf:\t.ds 4\n\t.bss\n\t.ds 8\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string link = tool(dir.path(), bin_dir() +
                                          "/qklink -nologo -input=t.obj -output=t.abs "
                                          "-start=.data,.bss/1000");
  // Loaded, placed and written without a numbered message.
  std::istringstream lines(link);
  std::string line;
  int numbered = 0;
  while (std::getline(lines, line))
    numbered +=
        line.size() > 8 && std::string("WEFC").find(line[0]) != std::string::npos && line[1] == '0';
  EXPECT_EQ(numbered, 0) << link;
  EXPECT_TRUE(has(tool(dir.path(), "llvm-readelf-14 -s t.abs"), "00001000     0 OBJECT  GLOBAL DEFAULT     1 f"));
}

// The pair end to end: the relocations qkasm writes are the ones qklink solves, with the same
// meaning. Absolute words ("#") take the placed address; a plain reference is relative to the
// start of its section; the call and the branch reach their labels.
TEST_F(ObjectFile, LinkedRelocationsHoldThePlacedAddresses) {
  RunResult r = assemble("\t.public _start\n\t.text\n_start:\n\tmov 5, r6\n\tjarl tick, lp\n"
                         "\tbr _start\ntick:\n\tadd 1, r6\n\tjmp [lp]\n\t.data\ncounter:\n"
                         "\t.dw 5\n\t.dw #counter\n\t.dw #tick\n\t.dw counter + 4\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string link = tool(dir.path(), bin_dir() +
                                          "/qklink -nologo -input=t.obj -output=t.abs "
                                          "-start=.text/1000,.data/12345678");
  ASSERT_TRUE(has(link, "Completed")) << link;
  std::string data = tool(dir.path(), "llvm-objdump-14 -s -j .data t.abs");
  EXPECT_TRUE(has(data, " 12345678 05000000 78563412 08100000 04000000")) << data;
  // jarl at 0x1002: 0xff80 (lp, disp22 bits 21-16 zero), 0x0006 (disp +6 reaches tick at
  // 0x1008); br at 0x1006: 0xfdd5 (disp9 0x1fa = -6, back to 0x1000), worked out by hand.
  std::string text = tool(dir.path(), "llvm-objdump-14 -s -j .text t.abs");
  EXPECT_TRUE(has(text, " 1000 053280ff 0600d5fd")) << text;
  std::string symbols = tool(dir.path(), "llvm-readelf-14 -s t.abs");
  EXPECT_TRUE(has(symbols, "00001008     0 OBJECT  LOCAL  DEFAULT     1 tick")) << symbols;
}

} // namespace
