// Division over -cpu=STRIDE gaps on the next build: the binary map of the previous link
// tells where it divided, and a division that now falls before that place is a warning.
#include "../../OT/tests/IopFixture.h"
#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Code sections .a, .b and .c of the sizes given, in one object; with `map` its unit names
// that binary map.
std::string sdmObject(const std::vector<uint32_t> &sizes, const std::string &map,
                      std::vector<const char *> names = {".a", ".b", ".c"},
                      const std::string &function = "_main") {
  ElfBuilder b;
  for (size_t i = 0; i < sizes.size(); ++i)
    b.add(names[i], 1, 6, std::string(sizes[i], '\x11'), 2);
  b.addSectionSymbols();
  b.sym(function, 1, 2, 1, 0, 2);
  if (!map.empty()) {
    IopInfo info;
    std::string block;
    iopBe(block, info.name(map), 4);
    block += "20260101000000";
    info.block(0xD0, block);
    IopUnitEntry unit;
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  }
  return b.bytes();
}

TEST(StrideDivisionMap, DivisionBeforeThePreviousOneIsAWarning) {
  std::string dir = makeTempFolder();
  const std::vector<std::string> words = {"-nologo", "-input=o.o", "-start=.a,.b,.c/1000",
                                          "-cpu=ROM=1000-10FF,ROM=2000-2FFF", "-cpu=STRIDE",
                                          "-message", "-output=o.abs"};
  auto link = [&](const std::vector<uint32_t> &sizes, const std::string &map,
                  std::vector<std::string> more) {
    writeFile(dir + "/o.o", sdmObject(sizes, map));
    more.insert(more.begin(), words.begin(), words.end());
    return runLinker(more, dir);
  };
  // The first build divides before .c (.a 1000-107F, .b 1080-10DF, .c from 10E0).
  LinkerRun first = link({0x80, 0x60, 0x80}, "", {"-map=o.bls"});
  ASSERT_EQ(first.rc, 0) << first.err;
  EXPECT_NE(first.err.find("M0560510:Section \".c\" was moved other area specified in option \"cpu=ROM\""),
            std::string::npos)
      << first.err;
  std::string map = readFile(dir + "/o.bls");
  std::string old = map;
  old[5] = 3; // a map without division points
  writeFile(dir + "/v3.bls", old);
  // .b grew: the division now comes before it, ahead of the one the compiler was told.
  LinkerRun r = link({0x80, 0x90, 0x80}, "o.bls", {});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561190:Section \".b\" was moved other area specified in option \"cpu=ROM\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("M0560510"), std::string::npos) << r.err;
  // A map of a version without division points: its error ends the link at the layout.
  r = link({0x80, 0x90, 0x80}, "v3.bls", {});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562417:Map file is not the newest version : \"v3.bls\""), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("W0561190"), std::string::npos) << r.err;
}

// The same build again: the section is divided at the piece the map recorded, its last one.
TEST(StrideDivisionMap, SameBuildDividesWhereTheMapSays) {
  std::string dir = makeTempFolder();
  auto link = [&](const std::string &map) {
    for (int i = 0; i < 3; ++i)
      writeFile(dir + "/t" + std::to_string(i) + ".o", sdmObject({0x60}, map, {".text"}, "_f" + std::to_string(i)));
    return runLinker({"-nologo", "-input=t0.o,t1.o,t2.o", "-start=.text/1000", "-map=o.bls",
                      "-cpu=ROM=1000-10FF,ROM=2000-2FFF", "-cpu=STRIDE", "-message", "-output=o.abs"},
                     dir);
  };
  LinkerRun first = link("");
  ASSERT_EQ(first.rc, 0) << first.err;
  LinkerRun again = link("o.bls");
  EXPECT_EQ(again.rc, 0) << again.err;
  EXPECT_NE(again.err.find("M0560511:Sections \".text\",\"$.text_part01\" are Non-contiguous"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(again.err.find("W0561190"), std::string::npos) << again.err;
}

} // namespace
