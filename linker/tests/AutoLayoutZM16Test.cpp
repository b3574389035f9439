// Automatic section layout of ZM16 links: each section the start option leaves goes into the
// free gaps of the device area of its kind (from the compiler's relocation attributes),
// keeping sections with a border code off 64 KB boundaries; what no area takes is placed
// after the start groups.
#include "../OT/tests/IopFixture.h"
#include "DeviceFileBuilder.h"
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::string formatHex(long long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llx", width, value);
  return text;
}

struct AutoLayoutSection {
  std::string name;
  uint32_t type, flags, size;
  // Relocation attribute: kind (0 none given), related attribute 2, border code.
  uint8_t kind = 0, related2 = 0, border = 0;
};

// A ZM16 object of the sections; those with a kind get a relocation-attribute entry.
std::string autoLayoutObject(const std::vector<AutoLayoutSection> &sections,
                             const std::string &unit = "a.c") {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x300;
  for (const AutoLayoutSection &s : sections) {
    uint32_t index =
        b.add(s.name, s.type, s.flags, s.type == 8 ? "" : std::string(s.size, '\x11'), 1);
    if (s.type == 8)
      b.sections[index - 1].nobitsSize = s.size;
  }
  b.addSectionSymbols();
  b.sym(unit, 0, 4, 0xFFF1);
  IopInfo info;
  info.module(0x28);
  bool any = false;
  for (const AutoLayoutSection &s : sections) {
    if (!s.kind)
      continue;
    std::string e;
    iopBe(e, info.name(s.name), 4);
    e.push_back(static_cast<char>(s.kind));
    e.push_back(1);
    e.push_back(static_cast<char>(s.related2));
    e.push_back(1);
    e.push_back(static_cast<char>(s.border));
    e.append(3, '\0');
    info.entry(0x37, e);
    any = true;
  }
  if (any) {
    IopUnitEntry entry;
    entry.unitName = iopStrtabOffset(b, unit);
    entry.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({entry}), 1);
  }
  return b.bytes();
}

// ROM 0-0x1FFFF, RAM 0xFE000-0xFFEFF.
std::string autoLayoutDevice() {
  DeviceFileBuilder device;
  device.commonMagic = 0x9A50;
  device.addMemory(0x0, 0x1FFFF, 0);
  device.addMemory(0xFE000, 0xFFEFF, 1);
  return device.bytes();
}

// Section name -> address, read back with llvm-readelf-14.
std::map<std::string, long long> sectionAddresses(const std::string &path) {
  std::map<std::string, long long> out;
  FILE *pipe = popen(("llvm-readelf-14 -S -W " + path + " 2>/dev/null").c_str(), "r");
  if (!pipe)
    return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    char name[256], type[64];
    unsigned long long address;
    const char *bracket = std::strchr(line, ']');
    if (bracket && std::sscanf(bracket + 1, "%255s %63s %llx", name, type, &address) == 3)
      out[name] = static_cast<long long>(address);
  }
  pclose(pipe);
  return out;
}

TEST(AutoLayoutZM16, SectionsGoToTheFreeGapsOfTheirKindsArea) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", autoLayoutDevice());
  // .fixed takes 0xC0-0xCF of the near code area; the code goes behind it in its order;
  // the data goes to the RAM below 1 MB, the sections that must not cross a 64 KB page
  // first.
  writeFile(dir + "/a.o", autoLayoutObject({{".fixed", 1, 6, 0x10, 2},
                                            {"P", 1, 6, 0x6, 2},
                                            {"PB", 1, 6, 0x4, 2, 0, 1},
                                            {"D", 1, 3, 0x8, 9},
                                            {"DB", 1, 3, 0x4, 9, 0, 1},
                                            {"B", 8, 3, 0x10, 10},
                                            {"X", 1, 6, 0x2}}));
  LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                           "-device=dev.dvf", "-start=.fixed/C0", "-auto_section_layout"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  // Only the section without attributes is left to the placement after the start groups.
  EXPECT_NE(r.err.find("W0561120:Section address is not assigned to \"X\"\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("W0561120:Section address is not assigned to \"P"), std::string::npos)
      << r.err;
  std::map<std::string, long long> at = sectionAddresses(dir + "/a.abs");
  EXPECT_EQ(at["P"], 0xD0);
  EXPECT_EQ(at["PB"], 0xD6);
  // The BSS area is laid out before the DATA area.
  EXPECT_EQ(at["B"], 0xFE000);
  EXPECT_EQ(at["DB"], 0xFE010);
  EXPECT_EQ(at["D"], 0xFE014);
  EXPECT_EQ(at["X"], 0xFE01C);
}

TEST(AutoLayoutZM16, ASectionWithABorderCodeWaitsForTheNextPage) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", autoLayoutDevice());
  // .low fills the far code area up to 0xFFEF: the 0x20 bytes of F1 would cross 0x10000, so
  // the smaller F0 takes the gap's start and F1 starts on the next page.
  writeFile(dir + "/a.o",
            autoLayoutObject(
                {{".low", 8, 3, 0xFF30}, {"F1", 1, 6, 0x20, 3, 0, 1}, {"F0", 1, 6, 0x8, 3}}));
  LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                           "-device=dev.dvf", "-start=.low/C0", "-auto_section_layout"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("W0561120"), std::string::npos) << r.err;
  std::map<std::string, long long> at = sectionAddresses(dir + "/a.abs");
  EXPECT_EQ(at["F0"], 0xFFF0);
  EXPECT_EQ(at["F1"], 0x10000);
}

// A section longer than a 64 KB page with a border code fits no gap: it is placed after the
// start groups.
TEST(AutoLayoutZM16, ASectionLongerThanAPageWithABorderCodeIsLeftToThePlacement) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", autoLayoutDevice());
  writeFile(dir + "/a.o", autoLayoutObject({{"L", 8, 3, 0x10001, 3, 0, 1}, {"S", 1, 6, 4, 3}}));
  LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                           "-device=dev.dvf", "-auto_section_layout"},
                          dir);
  ASSERT_EQ(r.rc, 1) << r.err; // L lies across the 64 KB boundary where it ends up
  EXPECT_NE(r.err.find("W0561120:Section address is not assigned to \"L\"\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("W0561120:Section address is not assigned to \"S\"\n"), std::string::npos)
      << r.err;
}

TEST(AutoLayoutZM16, SplitSectionGivesEachModuleItsOwnPart) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", autoLayoutDevice());
  writeFile(dir + "/a.o", autoLayoutObject({{"D", 1, 3, 0x6, 9}}, "a.c"));
  writeFile(dir + "/b.o", autoLayoutObject({{"D", 1, 3, 0x4, 9}}, "b.c"));
  writeFile(dir + "/c.o", autoLayoutObject({{"D", 1, 3, 0x2, 9}}, "c.c"));
  LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o,b.o,c.o", "-output=a.abs",
                           "-device=dev.dvf", "-auto_section_layout", "-split_section"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::map<std::string, long long> at = sectionAddresses(dir + "/a.abs");
  EXPECT_EQ(at["D"], 0xFE000);
  EXPECT_EQ(at["$D_part01"], 0xFE006);
  EXPECT_EQ(at["$D_part02"], 0xFE00A);
}

// .fix leaves 16 bytes of RAM below it; the 24 bytes of D (three modules) do not fit there.
TEST(AutoLayoutZM16, ARamSectionIsDividedOnlyWithStrideDspMemoryArea) {
  struct {
    bool stride;
    std::map<std::string, long long> expected;
  } cases[] = {
      {false, {{"D", 0xFE020}}},
      {true, {{"D", 0xFE000}, {"$D_part01", 0xFE020}}},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", autoLayoutDevice());
    writeFile(dir + "/a.o", autoLayoutObject({{"D", 1, 3, 8, 9}, {".fix", 8, 3, 0x10}}, "a.c"));
    writeFile(dir + "/b.o", autoLayoutObject({{"D", 1, 3, 8, 9}}, "b.c"));
    writeFile(dir + "/c.o", autoLayoutObject({{"D", 1, 3, 8, 9}}, "c.c"));
    std::vector<std::string> args{
        "-nologo",         "-nooptimize",       "-input=a.o,b.o,c.o",  "-output=a.abs",
        "-device=dev.dvf", "-start=.fix/FE010", "-auto_section_layout"};
    if (c.stride)
      args.push_back("-stride_dsp_memory_area");
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.stride << r.err;
    EXPECT_EQ(r.err.find("W0561120"), std::string::npos) << r.err;
    std::map<std::string, long long> at = sectionAddresses(dir + "/a.abs");
    for (const auto &e : c.expected)
      EXPECT_EQ(at[e.first], e.second) << c.stride << " " << e.first;
    EXPECT_EQ(at.count("$D_part01"), c.stride ? 1u : 0u);
  }
}

// The ROM side of initialised data goes to the ROM image area, its RAM side to the RAM
// area that the related attribute names.
TEST(AutoLayoutZM16, RomAndRamSidesOfAPairGoToTheirOwnAreas) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", autoLayoutDevice());
  writeFile(dir + "/a.o", autoLayoutObject({{".text", 1, 6, 0x10}, {"D", 1, 3, 4, 9, 1}}));
  LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                           "-device=dev.dvf", "-rom=D=R", "-start=.text/0", "-auto_section_layout"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("W0561120"), std::string::npos) << r.err;
  std::map<std::string, long long> at = sectionAddresses(dir + "/a.abs");
  EXPECT_EQ(at["D"], 0x10);
  EXPECT_EQ(at["R"], 0xFE000);
}

// With -selfw a section may not run into the self-programming RAM: the gap before it is
// tried byte by byte, and the section goes behind the area.
TEST(AutoLayoutZM16, ASectionDoesNotStraddleTheSelfProgrammingRam) {
  std::string dir = makeTempFolder();
  DeviceFileBuilder device;
  device.commonMagic = 0x9A50;
  device.addMemory(0x0, 0x1FFFF, 0);
  device.addMemory(0xFE000, 0xFFEFF, 1);
  device.addMemory(0xFE008, 0xFE00F, 41);
  writeFile(dir + "/dev.dvf", device.bytes());
  writeFile(dir + "/a.o", autoLayoutObject({{"D", 1, 3, 0x10, 9}}));
  for (bool selfw : {false, true}) {
    std::vector<std::string> args{"-nologo",       "-nooptimize",     "-input=a.o",
                                  "-output=a.abs", "-device=dev.dvf", "-auto_section_layout"};
    if (selfw)
      args.push_back("-selfw");
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(sectionAddresses(dir + "/a.abs")["D"], selfw ? 0xFE010 : 0xFE000) << selfw;
  }
}

TEST(AutoLayoutZM16, TheOptionMeansNothingOutsideZm16ImageLinks) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject(173, 0));
  LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                           "-start=.text/1000", "-auto_section_layout"},
                          dir);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "\nW0561000:Option \"auto_section_layout\" ignored\n");
}

// A RAM section whose ROM partner has no relocation attributes (an object without the
// compiler's information) has no candidate area: it is not checked against one.
TEST(AutoLayoutZM16, RomPairWithoutAttributesIsNotCheckedAgainstAnArea) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", autoLayoutDevice());
  writeFile(dir + "/a.o", autoLayoutObject({{".text", 1, 6, 4}, {".data", 1, 3, 4}}));
  for (bool layout : {false, true}) {
    std::vector<std::string> args{"-nologo",
                                  "-nooptimize",
                                  "-input=a.o",
                                  "-output=a.abs",
                                  "-device=dev.dvf",
                                  "-rom=.data=R",
                                  "-start=.text,.data/1000,R/FE000"};
    if (layout)
      args.push_back("-auto_section_layout");
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << layout << r.err;
    EXPECT_EQ(r.err.find("C056"), std::string::npos) << r.err;
    std::map<std::string, long long> at = sectionAddresses(dir + "/a.abs");
    EXPECT_EQ(at["R"], 0xFE000);
  }
}

// The RAM initialisation table of a ZM16 link is constant data in ROM (CONSTF). With
// -stride_dsp_memory_area each section reserves room for its parts: the stride ranges of
// its memory kind's area (the RAM, one range) and the start groups beginning inside them
// (B/FE010), plus one.
TEST(AutoLayoutZM16, RamInitTableReservesTheStridePartsOfEachSection) {
  struct {
    bool stride;
    long long size;
  } cases[] = {{false, 2 * 8}, {true, 4 * 8}};
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", autoLayoutDevice());
    writeFile(dir + "/a.o", autoLayoutObject({{".text", 1, 6, 4}, {"B", 8, 3, 0x10, 9, 1}}));
    std::vector<std::string> args{"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                                  "-device=dev.dvf", "-ram_init_table_section",
                                  "-start=.text,.ram_init_table/0,B/FE010", "-list=a.map",
                                  "-show=section,relocation_attribute"};
    if (c.stride)
      args.push_back("-stride_dsp_memory_area");
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.stride << r.err;
    std::string sections = shell("llvm-readelf-14 -S -W " + dir + "/a.abs");
    EXPECT_NE(sections.find(".ram_init_table   PROGBITS        00000004 000098 " +
                            formatHex(c.size, 6)),
              std::string::npos)
        << c.stride << sections;
    std::string map = readFile(dir + "/a.map");
    EXPECT_NE(map.find(".ram_init_table\n                                  00000004  " +
                       formatHex(c.size + 3, 8) + "  " + std::string(8 - formatHex(c.size, 1).size(), ' ') +
                       formatHex(c.size, 1) + "   2     CONSTF\n"),
              std::string::npos)
        << map;
  }
}

// A section without a memory kind cannot be counted against an area.
TEST(AutoLayoutZM16, RamInitTableWithStrideNeedsTheMemoryKindOfEachSection) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", autoLayoutDevice());
  writeFile(dir + "/a.o", autoLayoutObject({{".text", 1, 6, 4}, {"B", 8, 3, 0x10}}));
  LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                           "-device=dev.dvf", "-ram_init_table_section", "-stride_dsp_memory_area",
                           "-start=.text,.ram_init_table/0,B/FE010"},
                          dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("C0564000:Internal error : (7874) "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Index out of range\" / \"(OBRamInitTable::createSection())\"\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/a.abs"));
}

} // namespace
