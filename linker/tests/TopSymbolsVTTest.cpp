// The VT top symbols of a link: "__ROM_TOP" and "__PID_TOP" give the lowest address of the
// read-only sections, "__RAM_TOP" that of the writable ones, rounded down to 4.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include "OB/ob_b_map.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// ".text" (code) and ".data" whose words hold the three top symbols; maybe a definition of
// "__RAM_TOP" by the object itself.
std::string topObject(bool defineRamTop, bool withData = true) {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  b.text(".text", 8);
  b.add(".const", 1, 2, std::string(4, '\0'), 2);
  uint32_t d = withData ? b.add(".data", 1, 3, std::string(12, '\0'), 1) : 0;
  uint32_t holder = d ? d : b.add(".words", 1, 2, std::string(12, '\0'));
  uint32_t rom = b.sym("__ROM_TOP", 1, 0, 0);
  uint32_t ram = defineRamTop ? b.sym("__RAM_TOP", 1, 0, 0xFFF1, 0x1234)
                              : b.sym("__RAM_TOP", 1, 0, 0);
  uint32_t pid = b.sym("__PID_TOP", 1, 0, 0);
  b.rela(holder, {{0, 1, rom, 0}, {4, 1, ram, 0}, {8, 1, pid, 0}});
  return b.bytes();
}

std::string topWords(const std::string &dir, const std::string &section) {
  shell("cd " + dir + " && llvm-objcopy-14 -O binary --only-section=" + section +
        " p.abs out.bin");
  return readFile(dir + "/out.bin");
}

// Code, then read-only data aligned 2 and 16, and ".data" whose words hold the three top
// symbols.
std::string topAlignedObject() {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  b.text(".text", 8);
  b.add(".const", 1, 2, std::string(4, '\0'), 2);
  b.add(".rodata", 1, 2, std::string(4, '\0'), 16);
  uint32_t d = b.add(".data", 1, 3, std::string(12, '\0'), 4);
  uint32_t rom = b.sym("__ROM_TOP", 1, 0, 0);
  uint32_t ram = b.sym("__RAM_TOP", 1, 0, 0);
  uint32_t pid = b.sym("__PID_TOP", 1, 0, 0);
  b.rela(d, {{0, 1, rom, 0}, {4, 1, ram, 0}, {8, 1, pid, 0}});
  return b.bytes();
}

} // namespace

// With the binary map, "__ROM_TOP" leaves room in front of its code section for the largest
// alignment of the read-only data behind it (16 against the first one's 2), so the next build
// may realign that data; data placed in another run disables the map instead.
TEST(TopSymbolsVT, BinaryMapMovesTopSymbolOrDisablesTheMap) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", topAlignedObject());
  struct {
    const char *title;
    std::vector<std::string> words;
    uint32_t romTop;
    bool disabled;
  } cases[] = {
      {"no map", {"-start=.text,.const,.rodata/1000", "-start=.data/8000"}, 0x1000, false},
      {"map, one run", {"-start=.text,.const,.rodata/1000", "-start=.data/8000", "-map=t.bls"},
       0xFF0, false},
      {"map, data in another run",
       {"-start=.text,.const/1000", "-start=.rodata/3000", "-start=.data/8000", "-map=t.bls"}, 0x1000,
       true},
  };
  for (auto &c : cases) {
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=p.abs"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    std::remove((dir + "/t.bls").c_str());
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    std::string words = topWords(dir, ".data");
    ASSERT_EQ(words.size(), 12u) << c.title;
    EXPECT_EQ(word(words, 0), c.romTop) << c.title;
    EXPECT_EQ(word(words, 4), 0x8000u) << c.title << ": .data's address is relied upon";
    EXPECT_EQ(word(words, 8), 0x1000u) << c.title << ": no data is of the PID kind";
    bool warned = r.err.find("W0561430:Cannot generate effective bls file for compiler optimization") !=
                  std::string::npos;
    EXPECT_EQ(warned, c.disabled) << c.title << "\n" << r.err;
    if (c.words.back() != "-map=t.bls")
      continue;
    std::string map = readFile(dir + "/t.bls");
    if (c.disabled) {
      ASSERT_EQ(map.size(), 36u) << c.title;
      EXPECT_EQ(map[6], 1) << c.title;
      continue;
    }
    OBMapManageBinary::Loaded loaded;
    ASSERT_TRUE(OBMapManageBinary::parse(map, loaded)) << c.title;
    EXPECT_EQ(loaded.mode, 0);
    std::string bases;
    for (const auto &s : loaded.sections)
      bases += s.name + "=" + std::to_string(s.base) + " ";
    EXPECT_EQ(bases, ".text=1 .const=0 .rodata=0 .data=2 ") << c.title;
  }
}

TEST(TopSymbolsVT, LowestAddressOfEachKindRoundedDown) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", topObject(false));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs", "-start=.const/1006",
                           "-start=.text/2000", "-start=.data/8003"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string words = topWords(dir, ".data");
  ASSERT_EQ(words.size(), 12u);
  EXPECT_EQ(word(words, 0), 0x1004u); // __ROM_TOP: .const at 0x1006
  EXPECT_EQ(word(words, 4), 0x8000u); // __RAM_TOP: .data at 0x8003
  EXPECT_EQ(word(words, 8), 0x1004u); // __PID_TOP as __ROM_TOP
}

TEST(TopSymbolsVT, InputDefinitionWinsWithAWarning) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", topObject(true));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs", "-start=.const/1000",
                           "-start=.text/2000", "-start=.data/8000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561326:Reserved symbol \"__RAM_TOP\"is defined in \"a.o\""),
            std::string::npos)
      << r.err;
  std::string words = topWords(dir, ".data");
  EXPECT_EQ(word(words, 0), 0x1000u);
  EXPECT_EQ(word(words, 4), 0x1234u);
}

TEST(TopSymbolsVT, NoWritableSectionLeavesRamTopUndefined) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", topObject(false, false));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs"}, dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562310:Undefined external symbol \"__RAM_TOP\" referenced in \"a.o\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("__ROM_TOP"), std::string::npos) << r.err;
}
