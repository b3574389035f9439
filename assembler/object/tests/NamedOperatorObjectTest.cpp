// End to end: the named operators of operands in the objects that build/bin/qkasm writes —
// section bounds (startof, sizeof and their sum) in data elements, the halves of gp- and
// ep-relative symbols made absolute against __gp_data/__ep_data — read back with
// llvm-readelf and linked with qklink, whose image must hold the values.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "../../tests/RunQkasm.h"

using namespace qkasm_test;

namespace {

bool holds(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class NamedOperators : public ::testing::Test {
protected:
  RunResult assemble(const std::string &source) {
    write_file(dir / "t.s", source);
    return run_qkasm({"t.s"}, dir.path());
  }
  std::string tool(const std::string &command) {
    return shell_output("cd '" + dir.path() + "' && " + command);
  }
  // The entries of every relocation section, one line each: "offset type symbol+addend"
  // with the offset and type in hexadecimal as the ELF reader prints them.
  std::string relocations() {
    std::istringstream in(tool("llvm-readelf-14 -r t.obj"));
    std::string line, out;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string offset, info, type, value, name, plus, addend;
      if (!(words >> offset >> info) || offset.size() != 8 || info.size() != 8 ||
          offset.find_first_not_of("0123456789abcdef") != std::string::npos)
        continue;
      words >> type;
      if (words >> value >> name >> plus >> addend)
        out += offset + " " + info.substr(6) + " " + name + "+" + addend + "\n";
      else
        out += offset + " " + info.substr(6) + "\n";
    }
    return out;
  }
  // Links t.obj with the given placement; the linker's output on failure.
  std::string link(const std::string &start) {
    return tool(bin_dir() + "/qklink -nologo -input=t.obj -output=t.abs -start=" + start);
  }
  // The rows of a section of the linked image as llvm-objdump prints them.
  std::string image(const std::string &section) {
    return tool("llvm-objdump-14 -s -j " + section + " t.abs");
  }
  ScratchFolder dir;
};

// startof, sizeof and their sum in either order are stack sequences against the section
// symbol, stored as a word; a section not declared before, or never, or predefined and
// empty, is written with its section symbol so that the relocation can name it.
TEST_F(NamedOperators, SectionBoundsInDataWordsReachTheImage) {
  RunResult r = assemble("\t.text\n\tnop\n\tnop\n\tmov 5, r6\n\t.data\n"
                         "\t.dw sizeof(.text)\n"
                         "\t.dw startof(.text)\n"
                         "\t.dw SIZEOF(.text) + STARTOF(.text)\n"
                         "\t.dw startof(.text) + sizeof(.text)\n"
                         "\t.dw sizeof(later), Startof(later)+Sizeof(later)\n"
                         "\t.dw sizeof(never)\n"
                         "\t.dw sizeof(.bss)\n"
                         "\t.section \"later\", data\n\t.dw 1, 2, 3\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // 0xe3 sizeof, 0xe4 startof, 0xe1 add, 0xa0 the store into the word.
  EXPECT_EQ(relocations(), "00000000 e3 .text+0\n00000000 a0\n"
                           "00000004 e4 .text+0\n00000004 a0\n"
                           "00000008 e4 .text+0\n00000008 e3 .text+0\n00000008 e1\n00000008 a0\n"
                           "0000000c e4 .text+0\n0000000c e3 .text+0\n0000000c e1\n0000000c a0\n"
                           "00000010 e3 later+0\n00000010 a0\n"
                           "00000014 e4 later+0\n00000014 e3 later+0\n00000014 e1\n00000014 a0\n"
                           "00000018 e3 never+0\n00000018 a0\n"
                           "0000001c e3 .bss+0\n0000001c a0\n");
  std::istringstream symbols(tool("llvm-readelf-14 -s t.obj"));
  std::string line, sectionSymbols;
  while (std::getline(symbols, line))
    if (holds(line, " SECTION "))
      sectionSymbols += line.substr(line.rfind(' ') + 1) + " ";
  EXPECT_EQ(sectionSymbols, ".text .data .bss .note.corvane .version later never .rela.data ");
  std::string sections = tool("llvm-readelf-14 -S -W t.obj");
  EXPECT_TRUE(holds(sections, "] never ")) << sections;
  EXPECT_TRUE(holds(sections, "] .bss ")) << sections;

  std::string linked = link(".text/1000,.data/2000,later/3000,never,.bss/4000");
  ASSERT_TRUE(holds(linked, "Completed")) << linked;
  // .text is 6 bytes at 0x1000, later 12 bytes at 0x3000, never and .bss empty.
  std::string data = image(".data");
  EXPECT_TRUE(holds(data, " 2000 06000000 00100000 06100000 06100000")) << data;
  EXPECT_TRUE(holds(data, " 2010 0c000000 0c300000 00000000 00000000")) << data;
}

// A halfword takes the bound whole, as a resolved word does; a byte cannot hold one.
TEST_F(NamedOperators, SectionBoundsInHalfwordsAndResolvedWords) {
  RunResult r = assemble("\t.text\n\tnop\n\t.data\n\t.dhw sizeof(.text)\n"
                         "\t.db4_resolve startof(.text)+sizeof(.text)\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(relocations(), "00000000 e3 .text+0\n00000000 a5\n"
                           "00000002 e4 .text+0\n00000002 e3 .text+0\n00000002 e1\n00000002 a0\n");
  std::string linked = link(".text/1000,.data/2000");
  ASSERT_TRUE(holds(linked, "Completed")) << linked;
  EXPECT_TRUE(holds(image(".data"), " 2000 02000210 0000 ")) << image(".data");

  std::remove((dir / "t.obj").c_str());
  r = assemble("\t.text\n\tnop\n\t.data\n\t.db startof(.text)\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(holds(r.err, "t.s(4):E0551203:Relocatable symbol is not allowed.")) << r.err;
  EXPECT_FALSE(exists(dir / "t.obj"));
}

// highw/highw1/loww of a `$` or `%` symbol become halves of the difference to __gp_data or
// __ep_data: the two symbols, their difference and the store of the half; `#` keeps its own
// relocation. The linked instructions hold the halves of the distances.
TEST_F(NamedOperators, SmallDataHalvesAreAbsoluteAgainstTheBaseSymbol) {
  RunResult r = assemble("\t.extern __gp_data\n\t.extern __ep_data\n\t.text\n"
                         "\tmovhi highw($x), r0, r5\n"
                         "\tmovea loww($x), r5, r5\n"
                         "\tmovhi HIGHW1($x + 4), r0, r6\n"
                         "\tmovea loww(%y), r0, r7\n"
                         "\tmovhi highw $x, r0, r8\n"
                         "\tmovhi highw(#x), r0, r9\n"
                         "\t.sdata\nx:\t.dw 1\n\t.data\ny:\t.dw 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // 0xe0 symbol, 0xe2 subtract; 0xa6 the high half, 0xa5 the low half, 0xa7 the adjusted
  // high half; 0x35 the high half of an absolute symbol.
  EXPECT_EQ(relocations(),
            "00000002 e0 x+0\n00000002 e0 __gp_data+0\n00000002 e2\n00000002 a6\n"
            "00000006 e0 x+0\n00000006 e0 __gp_data+0\n00000006 e2\n00000006 a5\n"
            "0000000a e0 x+4\n0000000a e0 __gp_data+0\n0000000a e2\n0000000a a7\n"
            "0000000e e0 y+0\n0000000e e0 __ep_data+0\n0000000e e2\n0000000e a5\n"
            "00000012 e0 x+0\n00000012 e0 __gp_data+0\n00000012 e2\n00000012 a6\n"
            "00000016 35 x+0\n");
  std::string linked = link(".text/1000,.sdata/12345678,.data/20000");
  ASSERT_TRUE(holds(linked, "Completed")) << linked;
  std::string symbols = tool("llvm-readelf-14 -s t.abs");
  ASSERT_TRUE(holds(symbols, "1234567a     0 NOTYPE  GLOBAL DEFAULT   ABS __gp_data")) << symbols;
  ASSERT_TRUE(holds(symbols, "00000000     0 NOTYPE  GLOBAL DEFAULT   ABS __ep_data")) << symbols;
  // x - __gp_data = -2: high half 0xffff, low half 0xfffe; x + 4 - __gp_data = 2: adjusted
  // high half 0; y - __ep_data = 0x20000: low half 0; highw(#x) = 0x1234.
  std::string text = image(".text");
  EXPECT_TRUE(holds(text, " 1000 402effff 252efeff 40360000 203e0000")) << text;
  EXPECT_TRUE(holds(text, " 1010 4046ffff 404e3412")) << text;
}

TEST_F(NamedOperators, RefusedOperandsReportTheirNumbers) {
  const struct {
    const char *source;
    const char *message;
  } cases[] = {
      // The base symbol may not be a label of the source.
      {"\t.text\n__gp_data:\n\tmovhi highw($x), r0, r5\n\t.sdata\nx:\t.dw 1\n",
       "t.s(3):E0550213:Label __gp_data redefined."},
      // Like every symbol a relocation names, the base symbol must be declared.
      {"\t.text\n\tmovhi highw($x), r0, r5\n\t.sdata\nx:\t.dw 1\n",
       "t.s(2):F0550508:__gp_data undefined."},
      // Only the base symbols make a half of a difference across sections a relocation.
      {"\t.text\n\tmovhi highw(a - b), r0, r5\n\t.data\na:\t.dw 1\n\t.sdata\nb:\t.dw 2\n",
       "t.s(2):E0551200:Syntax error."},
      {"\t.extern b\n\t.text\n\tmovea loww(a - b), r0, r5\n\t.data\na:\t.dw 1\n",
       "t.s(3):E0551200:Syntax error."},
      // A 32-bit immediate takes no named operator on a value the linker computes, whether
      // the section is declared or named there first.
      {"\t.text\n\tmov sizeof(.text), r5\n", "t.s(2):E0550202:Illegal expression."},
      {"\t.text\n\tmov sizeof(newsec), r5\n", "t.s(2):E0550202:Illegal expression."},
      {"\t.text\n\tmov SIZEOF(.text) + STARTOF(.text), r5\n",
       "t.s(2):E0550202:Illegal expression."},
      {"\t.data\n\t.dw sizeof(sizeof(.text))\n", "t.s(2):E0551214:Illegal operation(\"SIZEOF\")."},
      {"\t.data\n\t.dw sizeof(.text) + sizeof(.data)\n", "t.s(2):E0551208"},
      // The end of a section takes its start and its size, not those of two sections.
      {"\t.data\n\t.dw sizeof(.text) + startof(.data)\n", "t.s(2):E0551200:Syntax error."},
      {"\t.data\n\t.dw startof(.data) + sizeof(other)\n", "t.s(2):E0551200:Syntax error."},
  };
  for (const auto &c : cases) {
    RunResult r = assemble(c.source);
    EXPECT_EQ(r.status, 1) << c.source;
    EXPECT_TRUE(holds(r.err, c.message)) << c.source << r.err;
    EXPECT_FALSE(exists(dir / "t.obj")) << c.source;
  }
}

// A user section left empty keeps its number; the relocation section made in pass 3 comes
// behind it rather than taking its place.
TEST_F(NamedOperators, EmptyUserSectionAndRelocationsKeepTheirOwnNumbers) {
  RunResult r = assemble("\t.extern ext\n\t.section \"us\", data\n\t.text\n\t.dw ext\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string sections = tool("llvm-readelf-14 -S -W t.obj");
  EXPECT_TRUE(holds(sections, "] us ")) << sections;
  EXPECT_TRUE(holds(sections, "] .rela.text ")) << sections;
  EXPECT_EQ(relocations(), "00000000 67 ext+0\n");
}

} // namespace
