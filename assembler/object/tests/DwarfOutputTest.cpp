// Debug information for assembler source (-g): linked by qklink, the DWARF passes
// llvm-dwarfdump-14's checks and its line table maps every instruction to its source line
// and file; in the object, the address words are zero with relocations against the right
// symbols; the line program picks special or standard opcodes; the compile unit's address
// attributes follow the code sections and the DWARF version.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../tests/RunQkasm.h"
#include "Dwarf.h"
#include "Sections.h"

namespace {

using namespace qkasm_test;


bool dwarf_tools_present() {
  return std::system("command -v llvm-dwarfdump-14 llvm-readelf-14 >/dev/null 2>&1") == 0;
}

// (address, line, file name) of every row of the line table printed by llvm-dwarfdump-14.
std::vector<std::tuple<unsigned, unsigned, std::string>> dwarf_rows(const std::string &dump) {
  std::vector<std::string> files;
  std::vector<std::tuple<unsigned, unsigned, std::string>> rows;
  std::regex name("^ +name: \"([^\"]*)\"");
  std::regex row("^0x([0-9a-f]{16}) +([0-9]+) +[0-9]+ +([0-9]+) ");
  std::istringstream lines(dump);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (line.compare(0, 11, "debug_line[") == 0)
      files.clear(); // each unit has its own file table
    else if (std::regex_search(line, m, name))
      files.push_back(m[1]);
    else if (std::regex_search(line, m, row)) {
      size_t file = std::stoul(m[3]);
      rows.emplace_back(std::stoul(m[1], nullptr, 16), std::stoul(m[2]),
                        file >= 1 && file <= files.size() ? files[file - 1] : "?");
    }
  }
  return rows;
}

class DwarfOutput : public ::testing::Test {
protected:
  void SetUp() override {
    if (!dwarf_tools_present())
      GTEST_SKIP() << "llvm-dwarfdump-14 or llvm-readelf-14 not installed";
  }
  RunResult assemble(const std::string &source, const std::vector<std::string> &options) {
    write_file(dir / "m.s", source);
    std::vector<std::string> args = options;
    args.push_back("m.s");
    return run_qkasm(args, dir.path());
  }
  ScratchFolder dir;
};

const char *const kProgram = "\t.public _start\n"  // 1
                             "\t.text\n"           // 2
                             "_start:\n"           // 3
                             "\tmov 5, r6\n"       // 4
                             "\t$include \"inc.s\"\n" // 5
                             "\tjarl tick, lp\n"   // 6
                             "tick:\n"             // 7
                             "\tadd 1, r6\n"       // 8
                             "\t$include \"inc.s\"\n" // 9
                             "\tjmp [lp]\n"        // 10
                             "\t.data\n"           // 11
                             "v:\t.dw 1\n";        // 12

TEST_F(DwarfOutput, LinkedProgramPassesVerifyAndMapsEachInstructionToItsLine) {
  write_file(dir / "inc.s", "\tnop\n\tnop\n");
  RunResult r = assemble(kProgram, {"-g"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string link = shell_output("cd " + dir.path() + " && " + bin_dir() +
                                 "/qklink -nologo -input=m.obj -output=m.abs "
                                 "-start=.text/1000,.data/2000");
  ASSERT_TRUE(exists(dir / "m.abs")) << link;
  std::string verify = shell_output("llvm-dwarfdump-14 --verify " + dir / "m.abs");
  EXPECT_NE(verify.find("No errors."), std::string::npos) << verify;

  auto rows = dwarf_rows(shell_output("llvm-dwarfdump-14 --debug-line " + dir / "m.abs"));
  std::vector<std::tuple<unsigned, unsigned, std::string>> expected = {
      {0x1000, 4, "m.s"},   {0x1002, 1, "inc.s"}, {0x1004, 2, "inc.s"}, {0x1006, 6, "m.s"},
      {0x100a, 8, "m.s"},   {0x100c, 1, "inc.s"}, {0x100e, 2, "inc.s"}, {0x1010, 10, "m.s"},
      {0x1012, 10, "m.s"}, // end of sequence at the end of .text
  };
  EXPECT_EQ(rows, expected);

  // The included file is registered once; the compile unit and the labels carry the linked
  // addresses.
  std::string info = shell_output("llvm-dwarfdump-14 --debug-info " + dir / "m.abs");
  EXPECT_NE(info.find("DW_AT_low_pc\t(0x00001000)"), std::string::npos) << info;
  EXPECT_NE(info.find("DW_AT_high_pc\t(0x00001012)"), std::string::npos) << info;
  EXPECT_NE(info.find("(\"tick\")\n                DW_AT_low_pc\t(0x0000100a)"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("(\"v\")\n                DW_AT_low_pc\t(0x00002000)"), std::string::npos)
      << info;
  EXPECT_NE(info.find("DW_AT_producer\t(\"Corvane Electronics CC-QK Assembler\")"),
            std::string::npos);

  // A second object's unit follows with its own lines at its own addresses.
  write_file(dir / "f.s", "\t.text\nf:\tnop\n\tjmp [lp]\n");
  ASSERT_EQ(run_qkasm({"-g", "f.s"}, dir.path()).status, 0);
  shell_output("cd " + dir.path() + " && " + bin_dir() +
              "/qklink -nologo -input=m.obj,f.obj -output=mf.abs -start=.text/1000,.data/2000");
  verify = shell_output("llvm-dwarfdump-14 --verify " + dir / "mf.abs");
  EXPECT_NE(verify.find("No errors."), std::string::npos) << verify;
  rows = dwarf_rows(shell_output("llvm-dwarfdump-14 --debug-line " + dir / "mf.abs"));
  expected.insert(expected.end(), {{0x1012, 2, "f.s"}, {0x1014, 3, "f.s"}, {0x1016, 3, "f.s"}});
  EXPECT_EQ(rows, expected);
}

// The object's address words are 0; the relocations say what the linker puts there.
TEST_F(DwarfOutput, ObjectAddressWordsAreRelocatedAgainstTheirSymbols) {
  write_file(dir / "inc.s", "\tnop\n\tnop\n");
  ASSERT_EQ(assemble(kProgram, {"-g"}).status, 0);
  std::string dump = shell_output("llvm-readelf-14 -r " + dir / "m.obj");
  std::regex head("Relocation section '([^']+)'");
  std::regex entry("^([0-9a-f]{8}) +([0-9a-f]{8}) +Unknown +[0-9a-f]+ +(\\S+) \\+ ([0-9]+)");
  std::vector<std::string> got;
  std::string section;
  std::istringstream lines(dump);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, head))
      section = m[1];
    else if (section.find("debug") != std::string::npos && std::regex_search(line, m, entry))
      got.push_back(section + " " + std::string(m[1]).substr(4) + " " +
                    std::string(m[2]).substr(6) + " " + std::string(m[3]) + "+" +
                    std::string(m[4]));
  }
  // The comp_dir (and the line table's directory) is the scratch folder: entries behind it
  // move with its length.
  size_t folder = dir.path().size();
  auto at = [&](unsigned offset) {
    char text[8];
    std::snprintf(text, sizeof text, "%04zx", offset + folder);
    return std::string(text);
  };
  std::vector<std::string> expected = {
      ".rela.debug_info 0006 67 .debug_abbrev+0", // unit header: abbreviation offset
      ".rela.debug_info 0010 67 .debug_line+0",   // stmt_list
      ".rela.debug_info 0014 33 .text+0",         // low_pc
      ".rela.debug_info 0018 33 .text+12",        // high_pc: the end of .text (hex)
      ".rela.debug_info " + at(0x4b) + " 33 _start+0",
      ".rela.debug_info " + at(0x56) + " 33 tick+0",
      ".rela.debug_info " + at(0x5d) + " 33 v+0",
      ".rela.debug_line " + at(0x2e) + " 33 .text+0", // set_address at each entry into .text
      ".rela.debug_line " + at(0x35) + " 33 .text+0",
      ".rela.debug_line " + at(0x3c) + " 33 .text+0",
      ".rela.debug_pubnames 0006 67 .debug_info+0",
      ".rela.debug_aranges 0006 67 .debug_info+0",
      ".rela.debug_aranges 000c 33 .text+0",
      ".rela.debug_aranges 0014 33 .data+0",
  };
  EXPECT_EQ(got, expected) << dump;
  std::string object = read_file(dir / "m.obj");
  std::string info = elf_section(object, ".debug_info");
  ASSERT_GE(info.size(), 0x1cu);
  EXPECT_EQ(info.substr(0x14, 8), std::string(8, '\0'));
  // .debug_aranges: length 8n + 16, version 2, address size 4, no segment, no padding;
  // (start, length) per allocated section, then the terminating pair.
  std::string aranges = elf_section(object, ".debug_aranges");
  EXPECT_EQ(aranges, std::string("\x20\0\0\0\x02\0\0\0\0\0\x04\0", 12) +
                         std::string("\0\0\0\0\x12\0\0\0", 8) + std::string("\0\0\0\0\x04\0\0\0", 8) +
                         std::string(8, '\0'));
}

// The compile unit's address attributes and the optional sections, by code sections and
// DWARF version (-gdb_compatible selects version 3).
TEST_F(DwarfOutput, CompileUnitAddressAttributesFollowCodeSectionsAndVersion) {
  struct Case {
    const char *source;
    std::vector<std::string> options;
    bool lowPc, highPc, ranges, pubnames;
  } cases[] = {
      {"\t.text\na:\tnop\n", {"-g"}, true, true, false, false},
      {"\t.public a\n\t.text\na:\tnop\n", {"-g"}, true, true, false, true},
      {"\t.text\na:\tnop\n\t.section .t2, text\nb:\tnop\n", {"-g"}, false, false, false, false},
      {"\t.text\na:\tnop\n\t.section .t2, text\nb:\tnop\n",
       {"-g", "-gdb_compatible"},
       true,
       false,
       true,
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    RunResult r = assemble(c.source, c.options);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string info = shell_output("llvm-dwarfdump-14 --debug-info " + dir / "m.obj");
    std::string unit = info.substr(0, info.find("DW_TAG_label"));
    EXPECT_EQ(unit.find("DW_AT_low_pc") != std::string::npos, c.lowPc) << unit;
    EXPECT_EQ(unit.find("DW_AT_high_pc") != std::string::npos, c.highPc) << unit;
    EXPECT_EQ(unit.find("DW_AT_ranges") != std::string::npos, c.ranges) << unit;
    std::string object = read_file(dir / "m.obj");
    EXPECT_EQ(!elf_section(object, ".debug_ranges").empty(), c.ranges);
    EXPECT_EQ(!elf_section(object, ".debug_pubnames").empty(), c.pubnames);
    EXPECT_FALSE(elf_section(object, ".debug_line").empty());
    EXPECT_EQ(r.err.find("50024"), std::string::npos) << r.err;
  }
  // Without -g nothing of it is written.
  ASSERT_EQ(assemble("\t.text\na:\tnop\n", {}).status, 0);
  EXPECT_TRUE(elf_section(read_file(dir / "m.obj"), ".debug_info").empty());
}

// The line program's choice of opcodes (default parameters: line_base -1, line_range 8,
// opcode_base 10).
TEST(DwarfLineProgram, RowsBecomeSpecialOrStandardOpcodes) {
  using LibAsm::LineOperation;
  LibAsm::initLinePrograms(false);
  struct Row {
    uint32_t offset;
    int line;
  };
  struct Case {
    const char *what;
    std::vector<Row> rows;
    std::vector<std::pair<int, int>> ops; // opcode, operand (after the set_address)
  } cases[] = {
      {"one line and 4 bytes further", {{4, 2}}, {{44, 0}}},
      {"back one line, no bytes", {{0, 0}}, {{10, 0}}},
      {"200 bytes further", {{200, 2}}, {{2, 200}, {3, 1}, {1, 0}}},
      {"10 lines further", {{2, 11}}, {{2, 2}, {3, 10}, {1, 0}}},
      {"the largest special advance", {{29, 1}}, {{10 + 8 * 29 + 1, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LibAsm::DwarfGenerator g;
    LibAsm::SectionRecord text;
    text.flags = 6;
    g.startLineProgram();
    g.enterSection(&text);
    for (const Row &r : c.rows)
      g.addRow(r.offset, r.line, nullptr);
    ASSERT_EQ(g.sequences.size(), 1u);
    const std::vector<LineOperation> &ops = g.sequences[0].operations;
    ASSERT_EQ(ops.size(), c.ops.size() + 1);
    EXPECT_EQ(ops[0].extended, 2);
    for (size_t i = 0; i < c.ops.size(); ++i) {
      EXPECT_EQ(ops[i + 1].opcode, c.ops[i].first) << i;
      if (ops[i + 1].opcode < 10) {
        EXPECT_EQ(ops[i + 1].operand, c.ops[i].second) << i;
      }
    }
  }

  // Data sections get no rows; entering a code section again starts from its beginning.
  LibAsm::DwarfGenerator g;
  LibAsm::SectionRecord data, text;
  data.flags = 3;
  text.flags = 6;
  g.startLineProgram();
  g.enterSection(&data);
  g.addRow(0, 5, nullptr);
  EXPECT_TRUE(g.sequences.empty());
  g.enterSection(&text);
  g.addRow(8, 2, nullptr);
  g.enterSection(&data);
  g.enterSection(&text);
  EXPECT_EQ(g.sequences.size(), 1u);
  EXPECT_EQ(g.sequences[0].address, 0u);
  EXPECT_EQ(g.sequences[0].operations.back().extended, 2);
}

} // namespace
