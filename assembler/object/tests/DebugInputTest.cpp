// The compiler's debug input (-Xasm_option=-db2=FILE, an ELF file made here by yaml2obj-14
// from tests/data/db2.yaml): its debug sections reach the object (the frame and location
// tables re-encoded, the relocations renumbered to the object's symbols, the line table's
// header taken over), and a damaged file ends with the numbered message, never a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/RunQkasm.h"
#include "DebugInput.h"

namespace {

using namespace qkasm_test;

const char *const kDb2Source = "\t.public main\n\t.text\nmain:\n\tnop\n\tjmp [lp]\n; end\n";

std::string db2_hex(const std::string &hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}


class DebugInputFile : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("command -v yaml2obj-14 llvm-readelf-14 >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "yaml2obj-14 or llvm-readelf-14 not installed";
    yaml = read_file(std::string(QK_SOURCE_DIR) + "/assembler/object/tests/data/db2.yaml");
    write_file(dir / "c.s", kDb2Source);
  }
  // The fixture with every `from` replaced by `to`, made into x.db2.
  void make_db2(const std::string &from = "", const std::string &to = "") {
    std::string text = yaml;
    if (!from.empty()) {
      ASSERT_NE(text.find(from), std::string::npos) << from;
      for (size_t at = text.find(from); at != std::string::npos;
           at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    }
    write_file(dir / "x.yaml", text);
    ASSERT_EQ(shell_output("yaml2obj-14 " + dir / "x.yaml" + " -o " + dir / "x.db2"), "");
  }
  RunResult assemble() { return run_qkasm({"-Xasm_option=-db2=x.db2", "c.s"}, dir.path()); }
  std::string yaml;
  ScratchFolder dir;
};

TEST_F(DebugInputFile, DebugSectionsAreTakenOverIntoTheObject) {
  make_db2();
  RunResult r = assemble();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string object = read_file(dir / "c.obj");
  // Copied as they are.
  EXPECT_EQ(elf_section(object, ".debug_info"), db2_hex("0c000000020000000000040100000000"));
  EXPECT_EQ(elf_section(object, ".debug_abbrev"), db2_hex("011100000000"));
  // Re-encoded from the decoded tables, the compiler's statement counts made byte offsets
  // (two statements of 2 bytes: 4); the location list's end record as eight zero bytes.
  EXPECT_EQ(elf_section(object, ".debug_frame"),
            db2_hex("0c000000ffffffff0100017c1f0c030010000000000000000000000004000000420e0800"));
  EXPECT_EQ(elf_section(object, ".debug_loc"),
            db2_hex("00000000040000000100500000000000000000"));
  // The relocations name the object's own symbol of the same name.
  std::string relocations = shell_output("llvm-readelf-14 -r " + dir / "c.obj");
  EXPECT_NE(relocations.find("Relocation section '.rela.debug_info' at offset"), std::string::npos);
  EXPECT_NE(relocations.find("0000000b  "), std::string::npos) << relocations;
  size_t info = relocations.find(".rela.debug_info");
  size_t frame = relocations.find(".rela.debug_frame");
  ASSERT_NE(info, std::string::npos);
  ASSERT_NE(frame, std::string::npos);
  EXPECT_NE(relocations.find("main + 0", info), std::string::npos) << relocations;
  // An addend counts statements after the function's label: one statement is 2 bytes. One
  // against a debug section's symbol (unnamed in the input) keeps its addend.
  EXPECT_NE(relocations.find("main + 2", info), std::string::npos) << relocations;
  EXPECT_NE(relocations.find(".debug_abbrev + 2", info), std::string::npos) << relocations;
  EXPECT_NE(relocations.find("main + 0", frame), std::string::npos) << relocations;
  // The function symbol takes the input's type and its size in bytes (two statements).
  std::string symbols = shell_output("llvm-readelf-14 -s " + dir / "c.obj");
  EXPECT_NE(symbols.find("     4 FUNC    GLOBAL DEFAULT     2 main"), std::string::npos) << symbols;
  // No DWARF of the assembler source: no labels' pubnames; the line table keeps the
  // compiler's header (its directory and file first) and `.debug_aranges` is written.
  EXPECT_TRUE(elf_section(object, ".debug_pubnames").empty());
  EXPECT_FALSE(elf_section(object, ".debug_aranges").empty());
  std::string line = elf_section(object, ".debug_line");
  ASSERT_GT(line.size(), 30u);
  EXPECT_EQ(line.substr(15, 14), std::string("\0\1\1\1\1\0\0\0\1/src\0", 14));
  EXPECT_NE(line.find(std::string("c.c\0\1\0\0", 7)), std::string::npos);
}

// With the compiler's debug input the line table is the compiler's: rows come from `.line`
// (a file name of the input's table, a line), under the input's line-table header.
TEST_F(DebugInputFile, LineRowsComeFromLineDirectives) {
  if (std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-dwarfdump-14 not installed";
  make_db2();
  write_file(dir / "c.s", "\t.public main\n\t.text\nmain:\n\t.line \"c.c\", 10\n\tnop\n"
                          "\t.line \"c.c\", 12\n\tjmp [lp]\n; end\n");
  RunResult r = assemble();
  ASSERT_EQ(r.status, 0) << r.err;
  std::string lines = shell_output("llvm-dwarfdump-14 --debug-line " + dir / "c.obj");
  EXPECT_NE(lines.find("include_directories[  1] = \"/src\""), std::string::npos) << lines;
  EXPECT_NE(lines.find("0x0000000000000000     10      0      1"), std::string::npos) << lines;
  EXPECT_NE(lines.find("0x0000000000000002     12      0      1"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("      4      0      "), std::string::npos) << lines; // no source rows

  // A `.line` without a file name keeps the row's file; the assembler source and its
  // included files are not added to the compiler's file table.
  write_file(dir / "i.inc", "\tnop\n");
  write_file(dir / "c.s", "\t.public main\n\t.text\nmain:\n\t.line \"c.c\", 10\n\tnop\n"
                          "\t.line 12\n\t$include \"i.inc\"\n\tjmp [lp]\n; end\n");
  r = assemble();
  ASSERT_EQ(r.status, 0) << r.err;
  lines = shell_output("llvm-dwarfdump-14 --debug-line " + dir / "c.obj");
  EXPECT_NE(lines.find("0x0000000000000002     12      0      1"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("file_names[  2]"), std::string::npos) << lines;
}

// With the compiler's input, `.version` names the compiler's version (from its
// "#@CC-QK Version:" line, a placeholder without one) instead of the assembler's, and the
// section that was current at the end stays so for what follows.
TEST_F(DebugInputFile, VersionStringsNameTheCompiler) {
  make_db2();
  struct Case {
    std::string firstLine, version;
  } cases[] = {{"", "CC-QK VX.XX.XX.XX"}, {"#@CC-QK Version: V1.02.03.04\n", "CC-QK V1.02.03.04"}};
  for (const Case &c : cases) {
    write_file(dir / "c.s", c.firstLine + kDb2Source + "\t.data\n\t.dw 7\n");
    RunResult r = assemble();
    ASSERT_EQ(r.status, 0) << r.err;
    std::string object = read_file(dir / "c.obj");
    EXPECT_EQ(elf_section(object, ".version"),
              c.version + std::string(1, '\0') + "NONE" + std::string(1, '\0') + dir / "c.obj" +
                  std::string(1, '\0'));
    EXPECT_EQ(elf_section(object, ".data"), std::string("\7\0\0\0", 4));
  }
}

TEST_F(DebugInputFile, WithoutDebugInfoTheDebugFlagStaysOff) {
  make_db2(".debug_info\n", ".debug_infx\n");
  RunResult r = assemble();
  ASSERT_EQ(r.status, 0) << r.err;
  std::string object = read_file(dir / "c.obj");
  EXPECT_TRUE(elf_section(object, ".debug_line").empty());
  EXPECT_TRUE(elf_section(object, ".debug_info").empty());
}

TEST_F(DebugInputFile, DamagedFilesEndWithTheirMessage) {
  struct Case {
    const char *what;
    std::string from, to; // empty `from`: the file is `to` itself
    std::string message;
    int status;
  } cases[] = {
      {"not an ELF file", "", "garbage\n",
       "F0550532:Illegal object file (" + dir / "x.db2" + " is not ELF nor archive file).\n", 1},
      {"line table shorter than its header",
       "2200000002001c0000000101ff080a0001010101000000012f7372630000632e630001000000",
       "2200000002001c000000", "C0550808:Internal error().\n", 255},
      {"file entry without its numbers", "632e630001000000\"", "632e6300\"",
       "C0550808:Internal error().\n", 255},
      {"ULEB128 of more than 32 bits", "ffffffff0100017c1f", "ffffffff01008080808010",
       "C0550808:Internal error().\n", 255},
      {"SLEB128 of more than 32 bits", "ffffffff0100017c1f", "ffffffff010001808080808001",
       "C0550808:Internal error().\n", 255},
      {"unknown call-frame opcode", "420e0800\"", "420f0000\"",
       "C0550808:Internal error().\n", 255},
      {"FDE longer than the section", "10000000000000000000", "ff000000000000000000",
       "C0550808:Internal error().\n", 255},
      {"inter-module directory past the section", "7f4f50540503000a0000004a00000004",
       "7f4f50540503000a0000004a000000ff", "F0550532:Illegal object file (read error).\n", 1},
      {"location list cut in its expression", "0000000002000000010050ffffffff00000000",
       "00000000040000000500", "C0550808:Internal error().\n", 255},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.from.empty())
      write_file(dir / "x.db2", c.to);
    else
      make_db2(c.from, c.to);
    ::unlink((dir / "c.obj").c_str());
    RunResult r = assemble();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(exists(dir / "c.obj"));
  }
}

// LEB128 numbers of up to 32 bits, five bytes at most.
TEST(DebugInputNumbers, LebNumbersUpTo32Bits) {
  struct Case {
    std::string bytes;
    uint32_t value;
    uint32_t count;
    bool isSigned;
  } cases[] = {
      {"\x7f", 127, 1, false},
      {"\xe5\x8e\x26", 624485, 3, false},
      {"\xff\xff\xff\xff\x0f", 0xFFFFFFFFu, 5, false},
      {"\x7f", 0xFFFFFFFFu, 1, true},
      {"\x80\x7f", static_cast<uint32_t>(-128), 2, true},
      {"\xff\xff\xff\xff\x07", 0x7FFFFFFFu, 5, true},
  };
  for (const Case &c : cases) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(c.bytes.data());
    uint32_t count = 0;
    uint32_t v = c.isSigned
                     ? static_cast<uint32_t>(LibAsm::read_sleb128(p, p + c.bytes.size(), count))
                     : LibAsm::read_uleb128(p, p + c.bytes.size(), count);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(count, c.count);
  }
}

} // namespace
