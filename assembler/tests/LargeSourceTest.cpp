// Sources far larger than a hand-written file: many sections, groups, symbols, forward
// references, a long `.set` chain and a macro of many parameters. Each shape used to cost a
// scan of everything made before it; the objects are checked with llvm-readelf-14.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "RunQkasm.h"

using namespace qkasm_test;

namespace {

std::string large_source_readelf(const std::string &folder, const std::string &arguments) {
  return qkasm_test::shell_output("cd '" + folder + "' && llvm-readelf-14 " + arguments);
}

size_t count_lines_with(const std::string &text, const std::string &part) {
  std::istringstream lines(text);
  size_t count = 0;
  for (std::string line; std::getline(lines, line);)
    count += line.find(part) != std::string::npos;
  return count;
}

TEST(LargeSource, TwentyThousandSectionsWithRelocationsAndGroups) {
  const int n = 20000;
  std::string source;
  for (int i = 0; i < n; ++i) {
    source += "\t.section s" + std::to_string(i) + ", data";
    if (i % 4 == 0)
      source += ", comdat=g" + std::to_string(i);
    source += "\nd" + std::to_string(i) + ":\t.dw " + std::to_string(i) + ", #d" +
              std::to_string(i / 2) + "\n";
  }
  ScratchFolder dir;
  write_file(dir / "t.s", source);
  RunResult r = run_qkasm({"t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  std::string sections = large_source_readelf(dir.path(), "-S -W t.obj");
  EXPECT_EQ(count_lines_with(sections, "] s"), static_cast<size_t>(n));
  EXPECT_EQ(count_lines_with(sections, "] .relas"), static_cast<size_t>(n));
  // The relocation of the last section's second word names d9999, defined far before it.
  EXPECT_EQ(count_lines_with(sections, "] s19999 "), 1u);
  EXPECT_EQ(count_lines_with(large_source_readelf(dir.path(), "-g t.obj"), "COMDAT group"),
            static_cast<size_t>(n / 4));
  std::string relocations = large_source_readelf(dir.path(), "-r -W t.obj");
  size_t at = relocations.find("'.relas19999'");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(relocations.find(" d9999 + 0", at), std::string::npos);
}

// The object's symbols are found by their names when relocations and `.type` name them:
// thousands of sections, each with a public and a local symbol, whose words name symbols of
// other sections, and a size for every public one.
TEST(LargeSource, RelocationsAndSizesFindTheSymbolsTheyName) {
  const int n = 3000;
  std::string source;
  for (int i = 0; i < n; ++i) {
    std::string k = std::to_string(i);
    source += "\t.section s" + k + ", data\n\t.public g" + k + "\ng" + k + ":\t.dw " + k +
              "\nl" + k + ":\t.dw g" + std::to_string((i * 7) % n) + ", l" +
              std::to_string((i * 11) % n) + "\n\t.type g" + k + ", " + std::to_string(i + 4) +
              "\n";
  }
  ScratchFolder dir;
  write_file(dir / "t.s", source);
  RunResult r = run_qkasm({"t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  std::string relocations = large_source_readelf(dir.path(), "-r -W t.obj");
  std::string symbols = large_source_readelf(dir.path(), "-s -W t.obj");
  for (int i = 0; i < n; ++i) {
    std::string k = std::to_string(i);
    size_t at = relocations.find("'.relas" + k + "'");
    ASSERT_NE(at, std::string::npos) << k;
    size_t end = relocations.find("Relocation section", at + 1);
    std::string own = relocations.substr(at, end == std::string::npos ? end : end - at);
    EXPECT_NE(own.find(" g" + std::to_string((i * 7) % n) + " + 0\n"), std::string::npos) << own;
    EXPECT_NE(own.find(" l" + std::to_string((i * 11) % n) + " + 0\n"), std::string::npos) << own;
    char line[64];
    std::snprintf(line, sizeof line, "00000000 %5d OBJECT  GLOBAL DEFAULT", i + 4);
    size_t symbol = symbols.find(" g" + k + "\n");
    ASSERT_NE(symbol, std::string::npos) << k;
    size_t start = symbols.rfind('\n', symbol) + 1;
    EXPECT_NE(symbols.substr(start, symbol - start).find(line), std::string::npos)
        << symbols.substr(start, symbol - start + 8);
  }
}

TEST(LargeSource, ManySymbolsForwardBranchesSetChainAndParameters) {
  const int n = 50000, parameters = 10000;
  std::string source;
  for (int i = 0; i < n; i += 2)
    source += "\t.public p" + std::to_string(i) + "\n";
  source += "\t.text\n";
  for (int i = 0; i < n; ++i)
    source += "p" + std::to_string(i) + ":\tbr p" + std::to_string((i * 7919) % n) + "\n";
  source += "s0\t.set 0\n";
  for (int i = 1; i < n; ++i)
    source += "s" + std::to_string(i) + "\t.set s" + std::to_string(i - 1) + "+1\n";
  source += "m\t.macro a0";
  for (int i = 1; i < parameters; ++i)
    source += ",a" + std::to_string(i);
  source += "\n\t.dw a" + std::to_string(parameters - 1) + "\n\t.endm\n";
  source += "\t.data\n\t.dw s" + std::to_string(n - 1) + "\n\tm 0";
  for (int i = 1; i < parameters; ++i)
    source += "," + std::to_string(i * 3);
  source += "\n";
  ScratchFolder dir;
  write_file(dir / "t.s", source);
  RunResult r = run_qkasm({"t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  std::string symbols = large_source_readelf(dir.path(), "-s -W t.obj");
  EXPECT_EQ(count_lines_with(symbols, " GLOBAL "), static_cast<size_t>(n / 2));
  EXPECT_NE(symbols.find(" p49998\n"), std::string::npos);
  // .dw s49999 and the last argument of the call: 49999 and 29997, little-endian.
  std::string data = large_source_readelf(dir.path(), "-x .data t.obj");
  EXPECT_NE(data.find("4fc30000 2d750000"), std::string::npos) << data;
}

// Nesting that the assembler does not limit is read without recursion; what it limits ends
// with the numbered message.
TEST(LargeSource, DeepNestingCompilesOrEndsWithItsMessage) {
  const int depth = 100000;
  const struct {
    std::string source;
    int status;
    std::string firstMessage;
  } cases[] = {
      {"\t.data\n\t.dw " + std::string(depth, '(') + "7" + std::string(depth, ')') + "\n", 0, ""},
      {"$if " + std::string(depth, '(') + "1" + std::string(depth, ')') +
           "\n\t.data\n\t.dw 7\n$endif\n",
       0, ""},
      {"\t.data\n\t.dw " + std::string(depth, '-') + "7\n", 1,
       "t.s(2):F0550507:Overflow error (too many expression items)."},
      {"\t.data\n\t.dw " + std::string(depth, '!') + "7\n", 1,
       "t.s(2):F0550507:Overflow error (too many expression items)."},
  };
  for (const auto &c : cases) {
    ScratchFolder dir;
    write_file(dir / "t.s", c.source);
    RunResult r = run_qkasm({"t.s"}, dir.path());
    EXPECT_EQ(r.status, c.status) << c.source.substr(0, 20);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstMessage) << c.source.substr(0, 20);
    EXPECT_EQ(exists(dir / "t.obj"), c.status == 0);
    if (c.status == 0) {
      EXPECT_NE(large_source_readelf(dir.path(), "-x .data t.obj").find(" 07000000"),
                std::string::npos);
    }
  }
}

// Repetitions nested 18 deep make 2^18 statements, and 1 MiB of `.db` lines of 16 numbers,
// as the code generator writes initialised arrays and strings: each case used to take tens
// of seconds and gigabytes of memory. The data is checked byte for byte; a listing of the
// same source shows the same bytes.
TEST(LargeSource, NestedRepetitionsAndLongDataRunInProportionToTheirOutput) {
  SKIP_WITHOUT_OBJECT_WRITER();
  const int depth = 18;
  std::string nested = "\t.data\n";
  for (int i = 0; i < depth; ++i)
    nested += "\t.rept 2\n";
  nested += "\t.db 0x5A\n";
  for (int i = 0; i < depth; ++i)
    nested += "\t.endm\n";
  std::string expected(size_t(1) << depth, '\x5A');

  std::string bytes, lines = "\t.data\nbig:\n";
  uint32_t seed = 1;
  for (int line = 0; line < 65536; ++line) {
    lines += "\t.db\t";
    for (int i = 0; i < 16; ++i) {
      seed = seed * 1103515245u + 12345u;
      unsigned value = (seed >> 16) & 0xFF;
      bytes += static_cast<char>(value);
      lines += (i ? ", " : "") + std::to_string(value);
    }
    lines += "\n";
  }
  for (const auto &c : {std::make_pair(nested, expected), std::make_pair(lines, bytes)}) {
    ScratchFolder dir;
    write_file(dir / "t.s", c.first);
    RunResult r = run_qkasm({"t.s"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(elf_section(read_file(dir / "t.obj"), ".data") == c.second)
        << c.first.substr(0, 40);
  }
  // With a listing the elements are listed one by one; the object holds the same bytes.
  ScratchFolder dir;
  write_file(dir / "t.s", "\t.data\n\t.db 1, 2, 300, -1\n");
  RunResult r = run_qkasm({"-Xprn_path=.", "t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(elf_section(read_file(dir / "t.obj"), ".data"), std::string("\x01\x02\x2C\xFF", 4));
  std::string listing = read_file(dir / "t.prn");
  EXPECT_NE(listing.find("00000000 01"), std::string::npos) << listing;
  EXPECT_NE(listing.find("00000003 FF"), std::string::npos) << listing;
}

// A source of megabytes is mapped, and the pages already read are given back as pass 1 goes
// on: a macro and a repetition defined on its first page are still replayed at its end, and
// the last line is read whether or not it has its line end and wherever the file ends in its
// last page. The objects equal those of a listing run, which keeps all of the text.
TEST(LargeSource, MacrosOnTheFirstPageOfAMappedSourceReplayAtItsEnd) {
  SKIP_WITHOUT_OBJECT_WRITER();
  std::string head = "\t.data\npair .macro a\n\t.dw a, a+1\n\t.db 7\n\t.endm\n"
                     "\t.rept 2\n\t.dhw 9\n\t.endm\n";
  std::string body;
  for (int i = 0; body.size() < (size_t(3) << 20); ++i)
    body += "\t.dw " + std::to_string(i) + "\n";
  std::string tail;
  for (int i = 0; i < 2000; ++i)
    tail += "\tpair " + std::to_string(i) + "\nL" + std::to_string(i) + ":\t.dw L" +
            std::to_string(i) + "\n";
  tail += "\t.rept 2\n\t.dhw 9\n\t.endm\n\t.db 255";
  std::string pageEnd = head + body + tail + "\n";
  pageEnd += std::string(4096 - pageEnd.size() % 4096 - 1, ';') + "\n";
  const struct {
    const char *name;
    std::string source;
    std::vector<std::string> options;
  } cases[] = {
      {"last line with its line end", head + body + tail + "\n", {}},
      {"last line without a line end", head + body + tail, {}},
      {"file ending at a page end", pageEnd, {}},
      {"UTF-8 BOM", "\xEF\xBB\xBF" + head + body + tail + "\n", {"-Xcharacter_set=utf8"}},
  };
  for (const auto &c : cases) {
    std::string data[2];
    for (int listing = 0; listing < 2; ++listing) {
      ScratchFolder dir;
      write_file(dir / "t.s", c.source);
      std::vector<std::string> args = c.options;
      if (listing)
        args.push_back("-Xprn_path=.");
      args.push_back("t.s");
      RunResult r = run_qkasm(args, dir.path());
      ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
      EXPECT_EQ(r.err, "") << c.name;
      data[listing] = elf_section(read_file(dir / "t.obj"), ".data");
    }
    EXPECT_GT(data[0].size(), size_t(1) << 20) << c.name;
    EXPECT_EQ(data[0].substr(data[0].size() - 5), std::string("\x09\x00\x09\x00\xFF", 5))
        << c.name;
    EXPECT_TRUE(data[0] == data[1]) << c.name;
  }
}

// A `.org` in a section that an earlier `.org` placed names its section after the first
// section, not after the placed one.
TEST(LargeSource, OrgInAPlacedSectionIsNamedAfterTheSectionItCameFrom) {
  qkasm_test::ScratchFolder dir;
  qkasm_test::write_file(dir / "t.s", "\t.text\n\tnop\n\t.org 0x100\n\tnop\n\t.org 0x200\n\tnop\n"
                                      "\t.section s1, text\n\tnop\n\t.org 0x40\n\tnop\n"
                                      "\t.org 0x60\n\tnop\n");
  qkasm_test::RunResult r = qkasm_test::run_qkasm({"t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string sections = large_source_readelf(dir.path(), "-S -W t.obj");
  for (const char *name : {".text.AT100 ", ".text.AT200 ", "s1.AT40 ", "s1.AT60 "})
    EXPECT_NE(sections.find(name), std::string::npos) << name << "\n" << sections;
  EXPECT_EQ(sections.find(".AT100.AT"), std::string::npos) << sections;
  EXPECT_EQ(sections.find(".AT40.AT"), std::string::npos) << sections;
}

} // namespace
