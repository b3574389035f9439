// The VT top symbols of a link: "__ROM_TOP" and "__PID_TOP" give the lowest address of the
// read-only sections, "__RAM_TOP" that of the writable ones, rounded down to 4.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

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

} // namespace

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
