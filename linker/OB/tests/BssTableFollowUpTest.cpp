// The VT BSS initialisation table "C$BSEC" after a -cpu=STRIDE division of a BSS section:
// the part gets its own (start, end) entry in a new piece of the table, the table's run
// is placed again, and what follows the table moves with its symbols.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The startup object: code ".text" (4 bytes, a word holding the address of "_after"),
// ".bss" of 0x10 bytes, the table "C$BSEC" with one entry for ".bss" (start; start + size)
// and ".rodata" with "_after".
std::string bssStartupObject() {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 0;
  uint32_t text = b.add(".text", 1, 6, std::string(4, '\0'), 4);
  uint32_t bss = b.add(".bss", 8, 3, "", 4);
  b.sections[bss - 1].nobitsSize = 0x10;
  uint32_t table = b.add("C$BSEC", 1, 2, std::string(8, '\0'), 4);
  uint32_t ro = b.add(".rodata", 1, 2, "RODA", 4);
  b.addSectionSymbols();
  uint32_t after = b.sym("_after", 1, 1, static_cast<uint16_t>(ro), 0, 4);
  // Section symbols come first, in section order: index = section index.
  b.rela(table, {{0, 141, bss}, {0, 65, 0}, {4, 141, bss}, {4, 136, bss}, {4, 130, 0}, {4, 65, 0}});
  b.rela(text, {{0, 1, after}});
  return b.bytes();
}

std::string bssPieceObject(uint32_t size) {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 0;
  uint32_t bss = b.add(".bss", 8, 3, "", 4);
  b.sections[bss - 1].nobitsSize = size;
  b.addSectionSymbols();
  return b.bytes();
}

class BssTableFollowUp : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveReadobj())
      GTEST_SKIP() << "llvm-readobj-14 not installed";
    dir = makeTempFolder();
    writeFile(dir + "/s.o", bssStartupObject());
    writeFile(dir + "/b1.o", bssPieceObject(0x60));
    writeFile(dir + "/b2.o", bssPieceObject(0x60));
  }
  // .bss: 8000-800F (s.o), 8010-806F (b1.o); b2.o's piece reaches the gap after 80BF and
  // becomes "$.bss_part01" at 9000.
  LinkerRun link(const std::string &rom, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"-nologo", "-input=s.o,b1.o,b2.o",
                                     "-start=.text,C$BSEC,.rodata/1000,.bss/8000",
                                     "-cpu=" + rom + ",RAM=8000-80BF,RAM=9000-9FFF",
                                     "-cpu=STRIDE", "-output=o.abs"};
    args.insert(args.end(), more.begin(), more.end());
    return runLinker(args, dir);
  }
  std::map<std::string, std::pair<long long, long long>> sections() {
    Readobj elf = readobj(dir + "/o.abs");
    EXPECT_EQ(elf.warnings, "");
    std::map<std::string, std::pair<long long, long long>> out;
    for (const ReadobjBlock *s : elf.all("Section"))
      out[s->word("Name")] = {s->number("Address"), s->number("Size")};
    return out;
  }
  long long symbol(const std::string &name) {
    Readobj elf = readobj(dir + "/o.abs");
    for (const ReadobjBlock *s : elf.all("Symbol"))
      if (s->word("Name") == name)
        return s->number("Value");
    return -1;
  }
  std::string contents(const std::string &section) {
    return shell("llvm-readelf-14 -x '" + section + "' " + dir + "/o.abs");
  }
  std::string dir;
};

TEST_F(BssTableFollowUp, DividedPartGetsItsOwnEntry) {
  LinkerRun r = link("ROM=1000-1FFF");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("W0561192"), std::string::npos) << r.err;
  auto placed = sections();
  EXPECT_EQ(placed[".bss"], std::make_pair(0x8000ll, 0x70ll));
  EXPECT_EQ(placed["$.bss_part01"], std::make_pair(0x9000ll, 0x60ll));
  // The table grew by one entry: .bss 8000-8070, the part 9000-9060.
  EXPECT_EQ(placed["C$BSEC"], std::make_pair(0x1004ll, 0x10ll));
  EXPECT_NE(contents("C$BSEC").find("0x00001004 00800000 70800000 00900000 60900000"),
            std::string::npos)
      << contents("C$BSEC");
  // What follows the table moved, and so did its symbol and the reference to it.
  EXPECT_EQ(placed[".rodata"].first, 0x1014);
  EXPECT_EQ(symbol("_after"), 0x1014);
  EXPECT_NE(contents(".text").find("0x00001000 14100000"), std::string::npos)
      << contents(".text");
}

TEST_F(BssTableFollowUp, TableWithoutRoomLeavesThePartUncleared) {
  // The run ends at 100F; with its alignment of 4 another entry does not fit below 1017.
  LinkerRun r = link("ROM=1000-1017");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561192:Bss Section \"$.bss_part01\" is not initialized"),
            std::string::npos)
      << r.err;
  auto placed = sections();
  EXPECT_EQ(placed["C$BSEC"], std::make_pair(0x1004ll, 8ll));
  EXPECT_EQ(placed[".rodata"].first, 0x100C);
  EXPECT_NE(contents("C$BSEC").find("0x00001004 00800000 70800000"), std::string::npos)
      << contents("C$BSEC");
  // A run already past the end of its range has no room for any entry.
  r = link("ROM=1000-100B");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("W0561192:Bss Section \"$.bss_part01\" is not initialized"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("E0562320:Section address overflowed out of range : \".rodata\""),
            std::string::npos)
      << r.err;
}

TEST_F(BssTableFollowUp, RomSideTableGrowsItsRamCopy) {
  LinkerRun r = link("ROM=1000-1FFF", {"-rom=C$BSEC=R$BSEC", "-start=R$BSEC/9800"});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto placed = sections();
  EXPECT_EQ(placed["C$BSEC"].second, 0x10);
  EXPECT_EQ(placed["R$BSEC"], std::make_pair(0x9800ll, 0x10ll));
}

TEST_F(BssTableFollowUp, NothingDividedLeavesTheTable) {
  LinkerRun r = runLinker({"-nologo", "-input=s.o,b1.o", "-start=.text,C$BSEC,.rodata/1000,.bss/8000",
                           "-cpu=ROM=1000-1FFF,RAM=8000-80BF,RAM=9000-9FFF", "-cpu=STRIDE",
                           "-output=o.abs"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  auto placed = sections();
  EXPECT_EQ(placed["C$BSEC"], std::make_pair(0x1004ll, 8ll));
  EXPECT_EQ(placed.count("$.bss_part01"), 0u);
}

} // namespace
