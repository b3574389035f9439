// The vfinfo option and its file: ZM16's information file needs the device option, other
// families drop the option; the advice lines are ordered by priority and commented out
// where they cannot or should not be followed.
#include "../../OT/tests/IopFixture.h"
#include "../../tests/DeviceFileBuilder.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "IO/IOVfinfo.h"

#include <regex>
#include <string>
#include <vector>

namespace {

TEST(VfinfoOption, DroppedOutsideZm16AndWrittenWithADevice) {
  struct {
    const char *title;
    uint16_t machine;
    uint32_t flags;
    std::vector<std::string> words;
    int rc;
    std::string message;
    const char *file; // the file written, or null
  } cases[] = {
      {"QK500", 36, 0xF0100000, {"-vfinfo"}, 0, "W0561000:Option \"vfinfo\" ignored", nullptr},
      {"VT", 173, 0, {"-vfinfo=advice"}, 0, "W0561000:Option \"vfinfo\" ignored", nullptr},
      // Dropped, the option no longer lowers the overflow to information 700.
      {"QK500 past the last address",
       36,
       0xF0100000,
       {"-vfinfo", "-start=.text/FFFFFFFC"},
       1,
       "F0563100:Section address overflow out of range : \".text\"",
       nullptr},
      {"ZM16 without a device",
       197,
       0x100,
       {"-vfinfo"},
       0,
       "W0561001:Option \"vfinfo\" is ineffective without option \"device\"",
       nullptr},
      // Nothing to list: the header and the two titles.
      {"ZM16 with a device", 197, 0x100, {"-vfinfo", "-device=dev.dvf"}, 0, "", "vfinfo.h"},
      {"a name without extension",
       197,
       0x100,
       {"-vfinfo=advice,near", "-device=dev.dvf"},
       0,
       "",
       "advice.h"},
      {"a repeated switch",
       197,
       0x100,
       {"-vfinfo=callt,CALLT", "-device=dev.dvf"},
       0,
       "W0561015:Duplicate parameter specified in option \"vfinfo\" : \"CALLT\"",
       "vfinfo.h"},
      {"an unknown switch",
       197,
       0x100,
       {"-vfinfo=a.txt,fast", "-device=dev.dvf"},
       1,
       "E0562011:Invalid parameter specified in option \"vfinfo\" : \"fast\"",
       nullptr},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", minimalObject(c.machine, c.flags));
    writeFile(dir + "/dev.dvf", DeviceFileBuilder().bytes());
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.abs"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_EQ(exists(dir + "/a.abs"), c.rc == 0) << c.title;
    for (const char *name : {"vfinfo.h", "advice.h", "a.txt"})
      EXPECT_EQ(exists(dir + "/" + name), c.file && std::string(c.file) == name) << c.title << name;
    if (!c.file)
      continue;
    std::string text = readFile(dir + "/" + c.file);
    EXPECT_TRUE(std::regex_match(
        text,
        std::regex(
            "/\\* CORVANE OPTIMIZING LINKER GENERATED FILE [0-9]{4}\\.[0-9]{2}\\.[0-9]{2} \\*/\n"
            "/\\*\\*\\* variable information \\*\\*\\*/\n\n"
            "/\\*\\*\\* function information \\*\\*\\*/\n\n")))
        << c.title << "\n"
        << text;
  }
}

// A ZM16 object defining the variable _v in ".data", with or without optimisation
// information.
std::string vfinfoObject(bool information) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x100;
  b.text();
  uint32_t data = b.add(".data", 1, 3, std::string(2, '\0'), 2);
  b.sym("a.c", 0, 4, 0xFFF1);
  b.sym("_v", 1, 1, static_cast<uint16_t>(data), 0, 2);
  if (information) {
    IopInfo info;
    info.module(0x28);
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, "a.c");
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  }
  return b.bytes();
}

// Symbols of modules without optimisation information are not listed; with it, the
// optimiser's counts and marks give each symbol its line.
TEST(VfinfoOption, SymbolsNeedTheCompilersInformation) {
  for (bool information : {false, true}) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", vfinfoObject(information));
    writeFile(dir + "/dev.dvf", DeviceFileBuilder().bytes());
    LinkerRun r = runLinker({"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                             "-start=.text,.data/1000", "-vfinfo", "-device=dev.dvf"},
                            dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    std::string text = readFile(dir + "/vfinfo.h");
    EXPECT_NE(text.find(" */\n/*** variable information ***/\n\n"), std::string::npos) << text;
  }
}

// A ZM16 object whose compiler information gives the sections' attributes: variables in
// DATA and SDATA, functions in TEXT, one of them an interrupt function and one called
// through the call table; code refers to _v three times and to _h once.
std::string vfinfoCountedObject(uint8_t language = 1) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x100;
  uint32_t text = b.add(".text", 1, 6, std::string(16, '\0'), 2);
  uint32_t data = b.add(".data", 1, 3, std::string(2, '\0'), 2);
  uint32_t sdata = b.add(".sdata", 1, 3, std::string(1, '\0'), 1);
  uint32_t callt = b.add(".callt0", 1, 2, std::string(2, '\0'), 2);
  b.sym("a.c", 0, 4, 0xFFF1);
  uint32_t v = b.sym("_v", 1, 1, static_cast<uint16_t>(data), 0, 2);
  b.sym("_s", 1, 1, static_cast<uint16_t>(sdata), 0, 1);
  uint32_t f = b.sym("_f", 1, 2, static_cast<uint16_t>(text), 8, 2);
  b.sym("_g", 1, 2, static_cast<uint16_t>(text), 10, 2);
  uint32_t h = b.sym("_h", 1, 2, static_cast<uint16_t>(text), 12, 2);
  b.rela(text, {{0, 6, v}, {4, 6, v}, {8, 6, v}, {12, 4, h}});
  b.rela(callt, {{0, 4, f}});
  IopInfo info;
  info.language = language;
  info.module(0x28);
  // Relocation attributes: CALLT0 1, TEXT 2, SDATA 7, DATA 9.
  for (auto kind : std::vector<std::pair<const char *, uint8_t>>{
           {".text", 2}, {".data", 9}, {".sdata", 7}, {".callt0", 1}}) {
    std::string e;
    iopBe(e, info.name(kind.first), 4);
    e.push_back(static_cast<char>(kind.second));
    e.append(7, '\0');
    info.entry(0x37, e);
  }
  info.symbolFunction("_g", 0x0008);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  for (const char *section : {".text", ".data", ".sdata", ".callt0"})
    unit.sections.push_back({iopShstrtabOffset(b, section), 0,
                             static_cast<uint32_t>(b.sections[std::string(section) == ".text" ? text - 1
                                                              : std::string(section) == ".data" ? data - 1
                                                              : std::string(section) == ".sdata" ? sdata - 1
                                                                                                 : callt - 1]
                                                       .data.size())});
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

// ROM, RAM, the call table and the short-address area.
std::string vfinfoDevice() {
  DeviceFileBuilder device;
  device.addMemory(0x0, 0xEFFF, 0);
  device.addMemory(0xFE000, 0xFFEFF, 1);
  device.addMemory(0x80, 0xBF, 19);
  device.addMemory(0xFFE20, 0xFFEFF, 22);
  return device.bytes();
}

TEST(VfinfoOption, LinesCarryTheOptimisersCountsAndMarks) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", vfinfoCountedObject());
  writeFile(dir + "/dev.dvf", vfinfoDevice());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs",
                           "-start=.callt0/80,.text/1000,.data/FE000,.sdata/FFE20", "-vfinfo",
                           "-device=dev.dvf"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string text = readFile(dir + "/vfinfo.h");
  std::string body = text.substr(text.find('\n') + 1);
  EXPECT_EQ(body, "/*** variable information ***/\n"
                  "#pragma saddr _v /* count:3,size:2,near,a.o */\n"
                  "/* #pragma saddr _s */ /* count:0,size:1,saddr,unref,a.o */\n"
                  "\n"
                  "/*** function information ***/\n"
                  "#pragma callt _h /* count:1,near,a.o */\n"
                  "/* #pragma callt _f */ /* count:1,callt,a.o */\n"
                  "/* #pragma callt _g */ /* count:0,near,unref,interrupt,a.o */\n"
                  "\n")
      << text;
}

// Only units the compiler wrote (languages 1, 2, 4, 5) admit their symbols to the file.
TEST(VfinfoOption, UnitsOfOtherLanguagesAreNotListed) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", vfinfoCountedObject(3));
  writeFile(dir + "/dev.dvf", vfinfoDevice());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs",
                           "-start=.callt0/80,.text/1000,.data/FE000,.sdata/FFE20", "-vfinfo",
                           "-device=dev.dvf"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string text = readFile(dir + "/vfinfo.h");
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            "/*** variable information ***/\n\n/*** function information ***/\n\n");
}

IOVfinfoRecord vfinfoVariable(const char *name, int reference, uint32_t count, uint32_t size,
                              uint32_t address) {
  IOVfinfoRecord r;
  r.name = name;
  r.module = "a.o";
  r.referenceType = reference;
  r.refCount = count;
  r.size = size;
  r.address = address;
  return r;
}

IOVfinfoRecord vfinfoFunction(const char *name, int reference, uint32_t count, uint32_t size,
                              uint32_t address) {
  IOVfinfoRecord r = vfinfoVariable(name, reference, count, size, address);
  r.function = true;
  return r;
}

TEST(VfinfoFile, VariablesByPriorityWithinTheShortAddressArea) {
  IOVfinfoZM16 w;
  // Priority near (1) x 10 / 2 = 5 for both DATA variables: the smaller first.
  w.add(vfinfoVariable("_big", 1, 20, 4, 0x100));
  w.add(vfinfoVariable("_small", 1, 10, 2, 0x200));
  // Already in the short-address area: commented out.
  w.add(vfinfoVariable("_s", 0, 50, 1, 0x300));
  IOVfinfoRecord unref = vfinfoVariable("_u", 1, 0, 1, 0x400);
  w.add(unref);
  IOVfinfoRecord local = vfinfoVariable("_l", 2, 9, 1, 0x500);
  local.isStatic = true;
  w.add(local);
  w.sortLists();
  w.setCommentFlgForVar(6);
  EXPECT_EQ(w.variables()[0].priority, 18u);
  EXPECT_EQ(w.variables()[1].priority, 5u);
  EXPECT_EQ(w.body(), "/*** variable information ***/\n"
                      "/* #pragma saddr _l */ /* count:9,size:1,far,static,a.o */\n"
                      "#pragma saddr _small /* count:10,size:2,near,a.o */\n"
                      "#pragma saddr _big /* count:20,size:4,near,a.o */\n"
                      "/* #pragma saddr _s */ /* count:50,size:1,saddr,a.o */\n"
                      "/* #pragma saddr _u */ /* count:0,size:1,near,unref,a.o */\n"
                      "\n"
                      "/*** function information ***/\n"
                      "\n");
}

TEST(VfinfoFile, AnOddTotalIsEvenedBeforeAVariableThatNeedsAGap) {
  IOVfinfoZM16 w;
  w.add(vfinfoVariable("_a", 1, 4, 1, 0x10));
  w.add(vfinfoVariable("_b", 1, 4, 2, 0x20));
  IOVfinfoRecord aligned = vfinfoVariable("_c", 1, 4, 2, 0x30);
  aligned.alignFlags = 1; // byte-aligned: no gap
  w.sortLists();
  w.setCommentFlgForVar(3);
  ASSERT_EQ(w.variables().size(), 2u);
  EXPECT_FALSE(w.variables()[0].invalid); // _a takes 1 byte
  EXPECT_TRUE(w.variables()[1].invalid);  // _b: 1 + gap + 2 exceeds 3

  IOVfinfoZM16 v;
  v.add(vfinfoVariable("_a", 1, 4, 1, 0x10));
  v.add(aligned);
  v.sortLists();
  v.setCommentFlgForVar(3);
  EXPECT_FALSE(v.variables()[0].invalid);
  EXPECT_FALSE(v.variables()[1].invalid);
}

TEST(VfinfoFile, FunctionsForCalltOrNear) {
  auto make = [](bool callt, bool nearSwitch) {
    IOVfinfoZM16 w;
    w.vf_callt = callt;
    w.vf_near = nearSwitch;
    w.add(vfinfoFunction("_f", 1, 3, 10, 0x1000));
    w.add(vfinfoFunction("_g", 2, 2, 8, 0x20000));
    IOVfinfoRecord handler = vfinfoFunction("_h", 1, 1, 4, 0x1100);
    handler.interrupt = true;
    w.add(handler);
    w.add(vfinfoFunction("_c", 0, 1, 4, 0x80));
    w.sortLists();
    // Room for one callt entry after the first (cost 2, then 4); 8 bytes of near code.
    w.setCommentFlgForFunc(2, 8);
    return w.body();
  };
  // Without sub-parameters every function is considered for callt only.
  EXPECT_EQ(make(true, false), "/*** variable information ***/\n"
                               "\n"
                               "/*** function information ***/\n"
                               "#pragma callt _g /* count:2,far,a.o */\n"
                               "/* #pragma callt _f */ /* count:3,near,a.o */\n"
                               "/* #pragma callt _h */ /* count:1,near,interrupt,a.o */\n"
                               "/* #pragma callt _c */ /* count:1,callt,a.o */\n"
                               "\n");
  // With "near" alone no function is considered for callt; a far function fits the near
  // area only while its code does.
  EXPECT_EQ(make(false, true), "/*** variable information ***/\n"
                               "\n"
                               "/*** function information ***/\n"
                               "#pragma near _g /* count:2,far,a.o */\n"
                               "/* #pragma near _f */ /* count:3,near,a.o */\n"
                               "/* #pragma near _h */ /* count:1,near,interrupt,a.o */\n"
                               "/* #pragma callt _c */ /* count:1,callt,a.o */\n"
                               "\n");
}

} // namespace
