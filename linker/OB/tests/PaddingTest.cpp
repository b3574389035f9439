// The padding option end to end: sections completed with zero bytes to a multiple of their
// alignment, the sections after them placed so that the bytes fit, and what the absolute
// file (read back with llvm-readobj-14), the images (srec_info, srec_cat) and the list
// show of it.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <unistd.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// QK500: .text 6 bytes aligned 4, .data 3 bytes aligned 2, .rodata 5 bytes aligned 4,
// .bss 6 bytes aligned 2.
std::string padFixture() {
  ElfBuilder b;
  b.add(".text", 1, 6, "\x01\x02\x03\x04\x05\x06", 4);
  b.add(".data", 1, 3, "abc", 2);
  b.add(".rodata", 1, 2, "RODAT", 4);
  uint32_t bss = b.add(".bss", 8, 3, "", 2);
  b.sections[bss - 1].nobitsSize = 6;
  b.addSectionSymbols();
  return b.bytes();
}

std::string padTool(const std::string &command) {
  return shell(command + " 2>&1");
}

using PadLayout = std::map<std::string, std::tuple<long long, long long, long long>>;

struct PadCase {
  const char *title;
  std::vector<std::string> words; // besides the inputs and the output
  PadLayout layout;               // section: address, size, alignment
};

TEST(Padding, SectionsAreCompletedAndTheNextOnesPlacedAfterTheBytes) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  const PadCase cases[] = {
      {"one run, without the option",
       {"-start=.text,.data/1000"},
       {{".text", {0x1000, 6, 4}},
        {".data", {0x1006, 3, 2}},
        {".rodata", {0x100C, 5, 4}},
        {".bss", {0x1012, 6, 2}}}},
      // .data starts at .text's padding unit; the unnamed sections after the run's padded
      // end; a QK500 .bss keeps its size but still makes room for itself.
      {"one run, padded",
       {"-start=.text,.data/1000", "-padding"},
       {{".text", {0x1000, 8, 4}},
        {".data", {0x1008, 4, 2}},
        {".rodata", {0x100C, 8, 4}},
        {".bss", {0x1014, 6, 2}}}},
      {"a continue chain carries the padding unit to its next run",
       {"-start=.text/1000,.data/1000", "-padding"},
       {{".text", {0x1000, 8, 4}}, {".data", {0x1008, 4, 2}}}},
      {"overlay members: the next run takes the highest padding unit of their ends",
       {"-start=.text:.data/1000,.bss/1000,.rodata/2000", "-padding"},
       {{".text", {0x1000, 8, 4}},
        {".data", {0x1000, 4, 2}},
        {".bss", {0x1008, 6, 2}},
        {".rodata", {0x2000, 8, 4}}}},
      {"overlay members without the option",
       {"-start=.text:.data/1000,.bss/1000,.rodata/2000"},
       {{".text", {0x1000, 6, 4}}, {".data", {0x1000, 3, 2}}, {".bss", {0x1006, 6, 2}}}},
      {"runs of their own are padded, each from its start",
       {"-start=.data/1001,.text/2000,.rodata,.bss/3000", "-padding"},
       {{".data", {0x1002, 4, 2}},
        {".text", {0x2000, 8, 4}},
        {".rodata", {0x3000, 8, 4}},
        {".bss", {0x3008, 6, 2}}}},
      {"the relocatable form is not padded",
       {"-form=relocate", "-padding"},
       {}},
  };
  for (const PadCase &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", padFixture());
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.abs"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    if (c.layout.empty()) {
      EXPECT_TRUE(exists(dir + "/a.vod")) << c.title;
      continue;
    }
    Readobj elf = readobj(dir + "/a.abs");
    EXPECT_EQ(elf.warnings, "") << c.title;
    EXPECT_EQ(readelfWarnings(dir + "/a.abs"), "") << c.title;
    for (const auto &[name, want] : c.layout) {
      const ReadobjBlock *s = elf.named("Section", name);
      ASSERT_NE(s, nullptr) << c.title << ": " << name;
      EXPECT_EQ(s->number("Address"), std::get<0>(want)) << c.title << ": " << name;
      EXPECT_EQ(s->number("Size"), std::get<1>(want)) << c.title << ": " << name;
      EXPECT_EQ(s->number("AddressAlignment"), std::get<2>(want)) << c.title << ": " << name;
    }
  }
}

// The added bytes are zero bytes of the section in the file, and the linker's end symbols
// take the padded end.
TEST(Padding, PaddedBytesAreZeroInTheAbsoluteFile) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", padFixture());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs",
                           "-start=.text,.data,.rodata,.bss/1000", "-padding"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/a.abs");
  std::string file = readFile(dir + "/a.abs");
  const std::map<std::string, std::string> bytes{
      {".text", std::string("\x01\x02\x03\x04\x05\x06\0\0", 8)},
      {".data", std::string("abc\0", 4)},
      {".rodata", std::string("RODAT\0\0\0", 8)}};
  for (const auto &[name, want] : bytes) {
    const ReadobjBlock *s = elf.named("Section", name);
    ASSERT_NE(s, nullptr) << name;
    ASSERT_LE(size_t(s->number("Offset") + s->number("Size")), file.size()) << name;
    EXPECT_EQ(file.substr(s->number("Offset"), s->number("Size")), want) << name;
  }
  // One program header per section, sized as the section.
  for (const ReadobjBlock *ph : elf.all("ProgramHeader"))
    if (ph->number("VirtualAddress") == 0x1000)
      EXPECT_EQ(ph->number("FileSize"), 8);
}

// In the images the padded bytes are data: a HEX or S-record file holds them as 00 bytes
// where without the option nothing (or the space value) stands.
TEST(Padding, ImagesHoldThePaddedBytes) {
  struct {
    const char *title;
    std::vector<std::string> words;
    const char *format;
    const char *ranges; // the data ranges srec_info shows
    std::string window; // bytes 0x1000-0x1014
  } cases[] = {
      {"hex, padded",
       {"-form=hexadecimal", "-output=o.img", "-padding"},
       "-intel",
       "Data:   1000 - 1013\n",
       std::string("\x01\x02\x03\x04\x05\x06\0\0abc\0RODAT\0\0\0", 20)},
      {"hex, not padded: the gaps stay out",
       {"-form=hexadecimal", "-output=o.img"},
       "-intel",
       "Data:   1000 - 1008\n        100C - 1010\n",
       ""},
      {"S-records, padded",
       {"-form=stype", "-output=o.img", "-padding"},
       "-motorola",
       "Data:   1000 - 1013\n",
       std::string("\x01\x02\x03\x04\x05\x06\0\0abc\0RODAT\0\0\0", 20)},
      {"a space value fills the gaps, not the padded bytes",
       {"-form=hexadecimal", "-output=o.img=1000-1013", "-space=FF", "-padding"},
       "-intel",
       "Data:   1000 - 1013\n",
       std::string("\x01\x02\x03\x04\x05\x06\0\0abc\0RODAT\0\0\0", 20)},
      {"without the option the space value fills the gaps",
       {"-form=hexadecimal", "-output=o.img=1000-1013", "-space=FF"},
       "-intel",
       "Data:   1000 - 1013\n",
       std::string("\x01\x02\x03\x04\x05\x06" "abc\xFF\xFF\xFFRODAT\xFF\xFF\xFF", 20)},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", padFixture());
    std::vector<std::string> args{"-nologo", "-input=a.o", "-start=.text,.data/1000"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    std::string info = padTool("srec_info " + dir + "/o.img " + c.format);
    EXPECT_NE(info.find(c.ranges), std::string::npos) << c.title << "\n" << info;
    if (c.window.empty())
      continue;
    std::string got = padTool("srec_cat " + dir + "/o.img " + c.format +
                              " -crop 0x1000 0x1014 -offset -0x1000 -o - -binary");
    EXPECT_EQ(got, c.window) << c.title;
  }
}

// A ROM section with a RAM copy: the RAM side takes the padded size.
TEST(Padding, RamCopyFollowsThePaddedRomSection) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", padFixture());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-rom=.data=R",
                           "-start=.text,.data/1000,R/2000", "-padding"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/a.abs");
  const ReadobjBlock *data = elf.named("Section", ".data");
  const ReadobjBlock *ram = elf.named("Section", "R");
  ASSERT_NE(data, nullptr);
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(data->number("Address"), 0x1008);
  EXPECT_EQ(data->number("Size"), 4);
  EXPECT_EQ(ram->number("Address"), 0x2000);
  EXPECT_EQ(ram->number("Size"), 4);
}

// The list shows the padded sizes and the sections' own alignments.
TEST(Padding, ListShowsPaddedSizes) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", padFixture());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-list",
                           "-start=.text,.data,.rodata,.bss/1000", "-padding"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = readFile(dir + "/a.map");
  const char *rows[] = {
      ".text\n                                  00001000  00001007         8   4\n",
      ".data\n                                  00001008  0000100b         4   2\n",
      ".rodata\n                                  0000100c  00001013         8   4\n",
      ".bss\n                                  00001014  00001019         6   2\n"};
  for (const char *row : rows)
    EXPECT_NE(list.find(row), std::string::npos) << row << list;
}

// Padding that runs into a section placed by hand is an overlap, not lost bytes.
TEST(Padding, PaddingIntoANamedSectionIsAnOverlap) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", padFixture());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs",
                           "-start=.text/1000,.data/1006,.rodata,.bss/2000", "-padding"},
                          dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562321:Section \".data\" overlaps section \".text\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/a.abs"));
}

TEST(Padding, OptionTakesNoValue) {
  struct {
    std::vector<std::string> words;
    const char *subcommand; // lines of a subcommand file, or null
  } cases[] = {
      {{"-padding=4"}, nullptr},
      {{"-padding="}, nullptr},
      {{"-subcommand=s.cmd"}, "input=a.o\npadding=2\n"},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", padFixture());
    if (c.subcommand)
      writeFile(dir + "/s.cmd", c.subcommand);
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.abs"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, 1) << c.words.front();
    EXPECT_NE(r.err.find("E0562008:Option \"padding\" cannot take a parameter"),
              std::string::npos)
        << c.words.front() << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/a.abs"));
  }
}

} // namespace
