// The DWARF of ZM16 code whose alignment gap the branch pass lets grow: the code between the
// shortened branch and the gap moves up, the gap takes the bytes back, and every line row,
// frame advance, location-list entry and range describes the code at its new place (read
// back with llvm-dwarfdump-14).
#include "IopFixture.h"

#include "../../tests/DwarfObject.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

uint32_t le32(const std::string &s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// _main (0x10 bytes): BR !!L at 0 (4 bytes), two NOPs at 4, an alignment gap of 2 bytes at 6
// (to 8), L (8): NOPs, RET at 0x0C. The frame moves at 4 and at 8; the variable v lives in a register
// from 4 to 8 and again from 8 to 0x0D; a ".debug_ranges" list covers 4 to 8.
std::string growthObject() {
  DwarfModule m;
  m.types = {{"int"}};
  m.functions = {{"main", 0x10, 3}};
  m.variables = {{"v", "int", 4, true, "main"}};
  m.damage = [](const std::string &name, std::string &bytes) {
    // The FDE (after the 16-byte CIE): advance 4, CFA offset 8, advance 4, CFA offset 16.
    if (name == ".debug_frame" && bytes.size() >= 40)
      bytes.replace(32, 8, bytesOf({0x44, 0x0E, 0x08, 0x44, 0x0E, 0x10, 0, 0}));
    // The location list again with two entries (begin, end, length 1, DW_OP_reg1 / reg2).
    if (name == ".debug_loc")
      bytes = std::string(8, '\0') + bytesOf({1, 0, 0x51}) + std::string(8, '\0') +
              bytesOf({1, 0, 0x52}) + std::string(8, '\0');
  };
  m.finish = [](ElfBuilder &b) {
    b.machine = 197;
    b.flags = 0x100;
    std::string text(0x10, '\0');
    text.replace(0, 4, bytesOf({0xEC, 0, 0, 0}));
    text[0x0C] = '\xD7';
    b.sections[0].data = text;
    uint32_t main = 0, ranges = 0;
    for (size_t i = 0; i < b.symbols.size(); ++i)
      if (b.symbols[i].name == "_main")
        main = uint32_t(i + 1);
    // Every 32-bit word of the debug sections: R_ZM16_DIR32U; the list's relocations anew.
    std::string put;
    for (auto r : std::vector<std::pair<uint32_t, int32_t>>{{0, 4}, {4, 8}, {11, 8}, {15, 0x0D}})
      for (uint32_t v : {r.first, (main << 8) | 9u, uint32_t(r.second)})
        for (int k = 0; k < 4; ++k)
          put.push_back(char(v >> (8 * k)));
    for (ElfBuilder::Section &s : b.sections)
      if (s.type == 4) {
        if (s.name == ".rela.debug_loc")
          s.data = put;
        for (size_t at = 4; at < s.data.size(); at += 12)
          if (uint8_t(s.data[at]) == 51)
            s.data[at] = 9;
      }
    ranges = b.add(".debug_ranges", 1, 0, std::string(16, '\0'), 1);
    b.rela(ranges, {{0, 9, main, 4}, {4, 9, main, 8}});
    b.rela(1, {{1, 6, main, 8}}); // BR !!L
    IopInfo info;
    info.module(0x28);
    info.section(".text", 0x80);
    std::string branch;
    iopBe(branch, info.name(".text"), 4);
    iopBe(branch, 0, 4);
    branch += bytesOf({1, 0, 4, 4, 1}); // a BR of 4 bytes, its field at 1
    branch.resize(26, '\0');
    info.entry(0xC5, branch);
    std::string gap;
    iopBe(gap, info.name(".text"), 4);
    iopBe(gap, 6, 4);
    gap += bytesOf({9, 0});
    iopBe(gap, 6, 4); // the gap: at 6, 2 bytes, to a multiple of 8
    iopBe(gap, 2, 4);
    iopBe(gap, 8, 4);
    gap.append(4, '\0');
    info.entry(0xC5, gap);
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, "m.c");
    unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x10}};
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  };
  return m.object();
}

struct DebugCodeGrowth : ::testing::Test {
  std::string dir = makeTempFolder();
  void SetUp() override {
    if (std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0 || !haveReadobj())
      GTEST_SKIP() << "llvm-dwarfdump-14 or llvm-readobj-14 not installed";
    writeFile(dir + "/m.o", growthObject());
  }
  LinkerRun link(const std::string &out, const std::string &optimise) {
    return runLinker({"-nologo", "-input=m.o", "-start=.text/1000", "-debug", "-output=" + out,
                      optimise},
                     dir);
  }
  std::string dump(const std::string &what, const std::string &file) {
    return shellWithErrors("llvm-dwarfdump-14 " + what + " '" + dir + "/" + file + "' 2>&1");
  }
  std::string section(const std::string &file, const std::string &name) {
    Readobj elf = readobj(dir + "/" + file);
    const ReadobjBlock *s = elf.named("Section", name);
    std::string bytes = readFile(dir + "/" + file);
    return s ? bytes.substr(size_t(s->number("Offset")), size_t(s->number("Size"))) : "";
  }
};

TEST_F(DebugCodeGrowth, EveryTableFollowsTheCodeThatTheGrownGapMoved) {
  LinkerRun off = link("off.abs", "-nooptimize");
  ASSERT_EQ(off.rc, 0) << off.err;
  LinkerRun on = link("on.abs", "-optimize=branch");
  ASSERT_EQ(on.rc, 0) << on.err;
  // BR $L (2 bytes), the NOPs, the gap of 4 bytes, L still at 8.
  std::string text = section("on.abs", ".text");
  ASSERT_EQ(text.substr(0, 2), bytesOf({0xEF, 0x06})) << on.err;
  EXPECT_EQ(text.substr(8), section("off.abs", ".text").substr(8));

  std::string frame = dump("--debug-frame", "on.abs");
  // The advance over the branch shrinks to 2; the one over the gap grows to 6.
  EXPECT_NE(frame.find("DW_CFA_advance_loc: 2\n  DW_CFA_def_cfa_offset: +8\n"
                       "  DW_CFA_advance_loc: 6\n  DW_CFA_def_cfa_offset: +16"),
            std::string::npos)
      << frame;
  EXPECT_NE(frame.find("pc=00001000...00001010"), std::string::npos) << frame;

  // The first location entry starts where the NOPs now are and still reaches L; the second
  // stays.
  std::string loc = section("on.abs", ".debug_loc");
  ASSERT_GE(loc.size(), 30u);
  EXPECT_EQ(le32(loc, 0), 0x1002u);
  EXPECT_EQ(le32(loc, 4), 0x1008u);
  EXPECT_EQ(le32(loc, 11), 0x1008u);
  EXPECT_EQ(le32(loc, 15), 0x100Du);
  std::string ranges = section("on.abs", ".debug_ranges");
  ASSERT_GE(ranges.size(), 8u);
  EXPECT_EQ(le32(ranges, 0), 0x1002u);
  EXPECT_EQ(le32(ranges, 4), 0x1008u);
  EXPECT_NE(dump("--debug-aranges", "on.abs").find("[0x00001000, 0x00001010)"),
            std::string::npos)
      << dump("--debug-aranges", "on.abs");
  // The same read by the DWARF dumper.
  std::string lists = dump("--debug-loc", "on.abs");
  EXPECT_NE(lists.find("(0x00001002, 0x00001008): DW_OP_reg1"), std::string::npos) << lists;
  EXPECT_NE(lists.find("(0x00001008, 0x0000100d): DW_OP_reg2"), std::string::npos) << lists;
  lists = dump("--debug-ranges", "on.abs");
  EXPECT_NE(lists.find("00000000 00001002 00001008"), std::string::npos) << lists;
  std::string verify = dump("--verify", "on.abs");
  EXPECT_NE(verify.find("No errors."), std::string::npos) << verify;
}

} // namespace
