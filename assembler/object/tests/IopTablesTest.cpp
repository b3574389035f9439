// The big-endian tables of `$iop`: the label differences folded in the code (key 68, one
// entry per symbol, flags 128 for a local one) and, with -goptimize, the gaps of the code
// sections (key 198: labels, `.align` fills and `.offset` gaps, 28 bytes each).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "../../tests/RunQkasm.h"

namespace {

using namespace qkasm_test;

uint32_t iop_be32(const std::string &b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}
uint32_t iop_le(const std::string &b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = v << 8 | uint8_t(b[at + i]);
  return v;
}

struct IopContent {
  std::map<int, std::string> tables;
  std::string pool;
  // The text at a string-table offset.
  std::string text(uint32_t offset) const {
    return offset < pool.size() ? std::string(pool.c_str() + offset) : "?";
  }
};

IopContent iop_tables_of(const std::string &object) {
  IopContent c;
  std::string iop = elf_section(object, "$iop");
  if (iop.size() < 12)
    return c;
  size_t block = 12 + 12 * size_t(iop_le(iop, 10, 2));
  uint32_t size = iop_be32(iop, block + 8), count = iop_be32(iop, block + 12);
  for (uint32_t i = 0; i < count; ++i) {
    size_t entry = block + size + 10 * i;
    int key = uint8_t(iop[entry + 1]);
    c.tables[key] = iop.substr(block + iop_be32(iop, entry + 2), iop_be32(iop, entry + 6));
  }
  c.pool = c.tables[1];
  return c;
}

TEST(IopTables, FoldedLabelDifferencesAndCodeGapsAreListed) {
  ScratchFolder dir;
  write_file(dir / "l.s", "\t.public B\n"
                          "\t.text\n"
                          "A:\tnop\n"            // 0
                          "\t.align 4\n"         // 2 -> 4
                          "B:\tmov B - A, r10\n" // 4
                          "\tmov B - A, r11\n"   // 6, the same symbols again
                          "\t.offset 0x20\n"     // 8 -> 0x20
                          ".L1:\tnop\n");        // 0x20
  RunResult r = run_qkasm({"-goptimize", "l.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  IopContent iop = iop_tables_of(read_file(dir / "l.obj"));

  ASSERT_EQ(iop.tables[68].size(), 26u);
  struct Difference {
    std::string section, symbol;
    uint32_t value;
    int flags;
  };
  std::vector<Difference> expected = {{".text", "B", 4, 32}, {".text", "A", 0, 128}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string &t = iop.tables[68];
    EXPECT_EQ(iop.text(iop_be32(t, 13 * i)), expected[i].section);
    EXPECT_EQ(iop_be32(t, 13 * i + 4), expected[i].value);
    EXPECT_EQ(iop.text(iop_be32(t, 13 * i + 8)), expected[i].symbol);
    EXPECT_EQ(uint8_t(t[13 * i + 12]), expected[i].flags);
  }

  // Gap records of .text: section starts and labels (kind 1), the fill of `.align 4` at 2
  // (kind 2: after, before, fill, alignment), the `.offset` gap (kind 3: target, before, gap,
  // target).
  const std::string &gaps = iop.tables[198];
  ASSERT_EQ(gaps.size() % 28, 0u);
  std::vector<std::string> got;
  for (size_t at = 0; at < gaps.size(); at += 28) {
    EXPECT_EQ(iop.text(iop_be32(gaps, at)), ".text");
    uint32_t kind = uint8_t(gaps[at + 8]);
    std::string row = std::to_string(kind) + " " + std::to_string(iop_be32(gaps, at + 4));
    if (kind == 1)
      row += " " + iop.text(iop_be32(gaps, at + 12));
    else
      for (int w = 0; w < 4; ++w)
        row += " " + std::to_string(iop_be32(gaps, at + 12 + 4 * w));
    got.push_back(row);
  }
  // The dot label is listed without a name.
  std::vector<std::string> rows = {"2 4 2 2 4 0", "1 4 B", "3 32 8 24 32 0", "1 32 "};
  std::vector<std::string> tail(got.end() - std::min(got.size(), rows.size() + 1), got.end() - 1);
  EXPECT_EQ(tail, rows) << ::testing::PrintToString(got);
  EXPECT_EQ(got.front(), "1 0 .text");
}

// The compiler's tables come through its debug input with their statement positions made
// byte offsets (two 2-byte statements in `main`), its string table kept as the start of the
// object's.
TEST(IopTables, CompilerTablesOfTheDebugInputAreCarriedAndReaddressed) {
  if (std::system("command -v yaml2obj-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "yaml2obj-14 not installed";
  ScratchFolder dir;
  std::string yaml = std::string(QK_SOURCE_DIR) + "/assembler/object/tests/data/db2.yaml";
  ASSERT_EQ(std::system(("yaml2obj-14 " + yaml + " -o " + dir / "x.db2").c_str()), 0);
  write_file(dir / "c.s", "\t.public main\n\t.text\nmain:\n\tnop\n\tjmp [lp]\n; end\n");
  RunResult r = run_qkasm({"-Xasm_option=-db2=x.db2", "c.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  IopContent iop = iop_tables_of(read_file(dir / "c.obj"));
  EXPECT_EQ(iop.pool.substr(0, 12), std::string("\0main\0.text\0", 12));
  auto words = [](std::initializer_list<uint32_t> list) {
    std::string out;
    for (uint32_t v : list)
      for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(v >> shift));
    return out;
  };
  // Key 81: position 2 of main is byte 4.
  EXPECT_EQ(iop.tables[81], words({1, 1, 4}));
  // Key 67: start position 1 and length 1 of .text are bytes 2 and 2.
  EXPECT_EQ(iop.tables[67], words({0, 6, 2, 2}) + std::string(5, '\0'));
  // Key 68: the compiler's entry, its value re-addressed, before any of the assembler's.
  EXPECT_EQ(iop.tables[68], words({6, 2, 1}) + std::string(1, '\x20'));
}

// With the compiler's debug input, the labels of inline-assembly blocks are listed (key 78)
// with the compiler's function that holds them; the linker's optimiser reads the list. The
// compiler's `$iop` holds only its string table here, so that the link optimises this unit.
TEST(IopTables, InlineAssemblyLabelsAreListedWithTheirFunction) {
  if (std::system("command -v yaml2obj-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "yaml2obj-14 not installed";
  ScratchFolder dir;
  std::string yaml =
      read_file(std::string(QK_SOURCE_DIR) + "/assembler/object/tests/data/db2.yaml");
  size_t content = yaml.find("Content: \"", yaml.find("- Name: $iop")) + 10;
  yaml.replace(content, yaml.find('"', content) - content,
               "320000000000000000000000"           // preamble: 50 bytes, no sections
               "7f4f50540503000a0000001c00000001"   // header: 28 bytes, one table
               "006d61696e002e7465787400"           // key 1: "", "main", ".text"
               "ff01000000100000000c");             // its directory entry
  write_file(dir / "x.yaml", yaml);
  ASSERT_EQ(shell_output("yaml2obj-14 " + dir / "x.yaml" + " -o " + dir / "x.db2"), "");
  write_file(dir / "c.s", "\t.public main\n\t.text\nmain:\n"
                          "\t._line_top inline_asm\n"
                          "in1:\tnop\n"
                          ".in2:\tnop\n" // a dot name is not listed
                          "\t._line_end inline_asm\n"
                          "\tjmp [lp]\n; end\n");
  RunResult r = run_qkasm({"-goptimize", "-Xasm_option=-db2=x.db2", "c.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  IopContent iop = iop_tables_of(read_file(dir / "c.obj"));
  const std::string &labels = iop.tables[78];
  ASSERT_EQ(labels.size(), 16u);
  EXPECT_EQ(iop.text(iop_be32(labels, 0)), "in1");
  EXPECT_EQ(labels.substr(4, 4), std::string("\0\0\0\0", 4)); // local
  EXPECT_EQ(iop.text(iop_be32(labels, 8)), "main");
  EXPECT_EQ(labels.substr(12, 4), std::string("\1\0\0\0", 4)); // a global function

  std::string out = shell_output("cd '" + dir.path() + "' && " + bin_dir() +
                                 "/qklink -nologo -input=c.obj -output=c.abs -start=.text/1000; "
                                 "echo rc=$?");
  EXPECT_EQ(out, "Completed\nrc=0\n");
}

std::string hex_word(uint32_t v, int bytes) {
  char text[9];
  std::snprintf(text, sizeof text, "%0*x", 2 * bytes, v);
  return std::string(text);
}

// The `$iop` of a compiler debug input made of a string table (key 1) and the given tables
// (key, contents in hex).
std::string compiler_iop_hex(const std::vector<std::string> &pool,
                             const std::vector<std::pair<int, std::string>> &tables) {
  std::string strings = "00";
  uint32_t poolSize = 1;
  for (const std::string &name : pool) {
    for (char c : name)
      strings += hex_word(uint8_t(c), 1);
    strings += "00";
    poolSize += uint32_t(name.size()) + 1;
  }
  std::string contents = strings, directory = "ff01" + hex_word(16, 4) + hex_word(poolSize, 4);
  uint32_t at = 16 + poolSize;
  for (const auto &t : tables) {
    contents += t.second;
    directory += "ff" + hex_word(uint32_t(t.first), 1) + hex_word(at, 4) +
                 hex_word(uint32_t(t.second.size() / 2), 4);
    at += uint32_t(t.second.size() / 2);
  }
  return hex_word(12 + at + uint32_t(directory.size() / 2), 1) +
         "0000000000000000000000" // preamble, no section entries
         + "7f4f50540503000a" + hex_word(at, 4) + hex_word(uint32_t(tables.size() + 1), 4) +
         contents + directory;
}

// Key 48 records (name, attribute, 0) naming sections by their string's index in `pool`.
std::pair<int, std::string> section_table_hex(const std::vector<std::string> &pool,
                                              const std::vector<std::pair<size_t, int>> &records) {
  std::string hex;
  for (const auto &r : records) {
    uint32_t offset = 1;
    for (size_t i = 0; i < r.first; ++i)
      offset += uint32_t(pool[i].size()) + 1;
    hex += hex_word(offset, 4) + hex_word(uint32_t(r.second), 1) + "00";
  }
  return {0x30, hex};
}

// The debug input of db2.yaml with another `$iop`; without its symbol table (and the
// relocations that need it) when `symbols` is false.
std::string debug_input_with_iop(const std::string &iopHex, bool symbols) {
  std::string yaml =
      read_file(std::string(QK_SOURCE_DIR) + "/assembler/object/tests/data/db2.yaml");
  size_t content = yaml.find("Content: \"", yaml.find("- Name: $iop")) + 10;
  yaml.replace(content, yaml.find('"', content) - content, iopHex);
  if (!symbols) {
    for (const char *rela : {"  - Name: .rela.debug_info", "  - Name: .rela.debug_frame"}) {
      size_t at = yaml.find(rela);
      yaml.erase(at, yaml.find("  - Name: ", at + 4) - at);
    }
    yaml.erase(yaml.find("Symbols:"));
  }
  return yaml;
}

// Key 48 records as the object carries them: "name class".
std::vector<std::string> section_records(const IopContent &iop) {
  std::vector<std::string> rows;
  const std::string &t = iop.tables.count(48) ? iop.tables.at(48) : std::string();
  for (size_t at = 0; at + 6 <= t.size(); at += 6)
    rows.push_back(iop.text(iop_be32(t, at)) + " " + std::to_string(uint8_t(t[at + 4])) +
                   (t[at + 5] ? " ?" : ""));
  return rows;
}

// The compiler's key-48 table names the sections it made; a section the assembler added gets
// its record (its class) at its place, when the input has a symbol table. The linker's
// optimiser reads the records.
TEST(IopTables, SectionsTheAssemblerAddedGetTheirRecordsInTheCompilersTable) {
  if (std::system("command -v yaml2obj-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "yaml2obj-14 not installed";
  const char *source = "\t.public main\n\t.text\nmain:\n\tnop\n\tjmp [lp]\n"
                       "\t.data\nd:\t.dw 1\n\t.bss\nb:\t.ds 4\n; end\n";
  struct Case {
    const char *name;
    std::vector<std::string> pool;
    std::vector<std::pair<size_t, int>> records;
    bool symbols;
    std::vector<std::string> expected;
  } cases[] = {
      {"one compiler section", {"main", ".text"}, {{1, 0x81}}, true,
       {".text 129", ".data 32", ".bss 16"}},
      {"the compiler's last section", {"main", ".bss"}, {{1, 0x10}}, true,
       {".text 128", ".data 32", ".bss 16"}},
      {"every section named", {".bss", ".text", ".data"}, {{1, 0x80}, {0, 0x10}, {2, 0x20}},
       true, {".text 128", ".bss 16", ".data 32"}},
      {"without a symbol table", {"main", ".text"}, {{1, 0x81}}, false, {".text 129"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    write_file(dir / "x.yaml", debug_input_with_iop(compiler_iop_hex(c.pool, {section_table_hex(c.pool, c.records)}),
                                                    c.symbols));
    ASSERT_EQ(shell_output("yaml2obj-14 " + dir / "x.yaml" + " -o " + dir / "x.db2"), "");
    write_file(dir / "c.s", source);
    RunResult r = run_qkasm({"-Xasm_option=-db2=x.db2", "c.s"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    IopContent iop = iop_tables_of(read_file(dir / "c.obj"));
    EXPECT_EQ(section_records(iop), c.expected);
    std::string out = shell_output("cd '" + dir.path() + "' && " + bin_dir() +
                                   "/qklink -nologo -input=c.obj -output=c.abs "
                                   "-start=.text,.data,.bss/1000; echo rc=$?");
    EXPECT_EQ(out, "Completed\nrc=0\n");
  }
}

// The compiler's jump tables (key 51: section name, count, items {k, size, word}) are placed
// by the object's switch labels only when the input has a symbol table: the k-th table's
// start, and the size of the one the previous item found (none before the first).
TEST(IopTables, JumpTablesAreReaddressedOnlyWithTheInputsSymbolTable) {
  if (std::system("command -v yaml2obj-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "yaml2obj-14 not installed";
  std::string table = hex_word(6, 4) + hex_word(2, 4) + hex_word(0, 4) + hex_word(7, 4) +
                      hex_word(9, 4) + hex_word(0, 4) + hex_word(5, 4) + hex_word(11, 4);
  auto words = [](std::initializer_list<uint32_t> list) {
    std::string out;
    for (uint32_t v : list)
      for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(v >> shift));
    return out;
  };
  for (bool symbols : {true, false}) {
    SCOPED_TRACE(symbols ? "with symbols" : "without symbols");
    ScratchFolder dir;
    write_file(dir / "x.yaml",
               debug_input_with_iop(compiler_iop_hex({"main", ".text"}, {{0x33, table}}), symbols));
    ASSERT_EQ(shell_output("yaml2obj-14 " + dir / "x.yaml" + " -o " + dir / "x.db2"), "");
    write_file(dir / "c.s", "\t.public main\n\t.text\nmain:\n\tnop\n"
                            ".SWITCH.LABEL.1:\n\t.dw 1\n\t.dw 2\n.SWITCH.LABEL.1.END:\n"
                            "\tjmp [lp]\n; end\n");
    RunResult r = run_qkasm({"-Xasm_option=-db2=x.db2", "c.s"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    IopContent iop = iop_tables_of(read_file(dir / "c.obj"));
    // The table starts behind `nop` and holds 8 bytes.
    EXPECT_EQ(iop.tables[51], symbols ? words({6, 2, 2, 0, 9, 2, 8, 11})
                                      : words({6, 2, 0, 7, 9, 0, 5, 11}));
  }
}

// Records naming a section the object does not have leave sections without a record.
TEST(IopTables, CompilerSectionRecordsThatCannotBeCompletedAreAnInternalError) {
  if (std::system("command -v yaml2obj-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "yaml2obj-14 not installed";
  ScratchFolder dir;
  write_file(dir / "x.yaml",
             debug_input_with_iop(compiler_iop_hex({".text", ".zconst"},
                                                   {section_table_hex({".text", ".zconst"},
                                                                      {{0, 0x80}, {1, 0x40}})}),
                                  true));
  ASSERT_EQ(shell_output("yaml2obj-14 " + dir / "x.yaml" + " -o " + dir / "x.db2"), "");
  write_file(dir / "c.s", "\t.public main\n\t.text\nmain:\n\tnop\n\tjmp [lp]\n"
                          "\t.data\nd:\t.dw 1\n\t.bss\nb:\t.ds 4\n; end\n");
  RunResult r = run_qkasm({"-Xasm_option=-db2=x.db2", "c.s"}, dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("C0550808"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir / "c.obj"));
}

// `.stack` sizes become key 83 (function name, size, 0 for a global function and 64 for a
// local one); an `.align` fill directly before such a function is a gap of kind 4 naming it.
// The linker's optimiser reads the table into the stack information file.
TEST(IopTables, StackSizesAreNamedEntriesTheLinkerReads) {
  ScratchFolder dir;
  write_file(dir / "s.s", "\t.text\n"
                          "\t.public f\n"
                          "\t.stack f = 16\n"
                          "\t.stack g = 8\n"
                          "\t.stack g = 12\n" // the first size of a name counts
                          "\t.type g, 2\n"
                          "\tnop\n"
                          "\t.align 4\n"
                          "f:\tnop\n"
                          "\t.align 4\n"
                          "g:\tjmp [lp]\n");
  RunResult r = run_qkasm({"-goptimize", "s.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  IopContent iop = iop_tables_of(read_file(dir / "s.obj"));
  const std::string &named = iop.tables[83];
  ASSERT_EQ(named.size(), 24u);
  EXPECT_EQ(iop.text(iop_be32(named, 0)), "f");
  EXPECT_EQ(iop_be32(named, 4), 16u);
  EXPECT_EQ(named.substr(8, 4), std::string("\0\0\0\0", 4));
  EXPECT_EQ(iop.text(iop_be32(named, 12)), "g");
  EXPECT_EQ(iop_be32(named, 16), 8u);
  EXPECT_EQ(named.substr(20, 4), std::string("\x40\0\0\0", 4));

  const std::string &gaps = iop.tables[198];
  std::vector<std::string> fills;
  for (size_t at = 0; at + 28 <= gaps.size(); at += 28)
    if (uint8_t(gaps[at + 8]) == 4)
      fills.push_back(std::to_string(iop_be32(gaps, at + 4)) + " " +
                      iop.text(iop_be32(gaps, at + 24)));
  EXPECT_EQ(fills, (std::vector<std::string>{"4 f", "8 g"}));

  std::string out = shell_output("cd '" + dir.path() + "' && " + bin_dir() +
                                 "/qklink -nologo -input=s.obj -output=s.abs -start=.text/1000 "
                                 "-stack; echo rc=$?");
  EXPECT_EQ(out, "Completed\nrc=0\n");
  // f at 0x1004 with 16 bytes, g at 0x1008 with 8.
  std::string sni = read_file(dir / "s.sni");
  EXPECT_NE(sni.find(std::string("\x04\x10\0\0\x10\0\0\0", 8)), std::string::npos);
  EXPECT_NE(sni.find(std::string("\x08\x10\0\0\x08\0\0\0", 8)), std::string::npos);
}

TEST(IopTables, AbsentWithoutDifferencesOrGoptimize) {
  ScratchFolder dir;
  write_file(dir / "l.s", "\t.text\nA:\tnop\n\t.align 4\nB:\tnop\n");
  RunResult r = run_qkasm({"l.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  IopContent iop = iop_tables_of(read_file(dir / "l.obj"));
  EXPECT_EQ(iop.tables.count(68), 0u);
  EXPECT_EQ(iop.tables.count(198), 0u);
  EXPECT_EQ(iop.tables.count(0), 1u);
}

} // namespace
