// The ZM16 memory model of a link with a device file: the RAM and stack symbols it gives,
// and the checks of sections against the self-programming, trace and hot-plug RAMs.
#include "DeviceFileBuilder.h"
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <string>
#include <vector>

namespace {

// A ZM16 object referring to the four area symbols, with a ".text" and the data sections
// {name, size} (placed by the start option of the test).
std::string areaObject(const std::vector<std::pair<std::string, uint32_t>> &data = {}) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x300;
  b.text();
  // Each data section is zero-filled, of ELF type 1 (PROGBITS) with flags 3 (writable and
  // allocated), so it takes up real addresses in the link.
  for (const auto &d : data)
    b.add(d.first, 1, 3, std::string(d.second, '\0'), 1);
  b.addSectionSymbols();
  // Global binding with section index 0 makes these undefined references. The object gives them no
  // value, so whatever the output holds for them came from the linker.
  for (const char *name :
       {"__RAM_ADDR_START", "__RAM_ADDR_END", "__STACK_ADDR_START", "__STACK_ADDR_END"})
    b.sym(name, 1, 0, 0);
  return b.bytes();
}

// The value -1 marks a symbol that was not found. No expected address is negative, so a missing
// symbol fails the comparison instead of passing as 0.
struct AreaSymbols {
  long long ramStart = -1, ramEnd = -1, stackStart = -1, stackEnd = -1;
};

// Picks the four symbols by name from the readobj dump of a linked file. Other names are skipped,
// and if a name occurs twice the later entry holds.
AreaSymbols areaSymbolsOf(const std::string &path) {
  AreaSymbols out;
  Readobj elf = readobj(path);
  for (const ReadobjBlock *s : elf.all("Symbol")) {
    std::string name = s->word("Name");
    long long value = s->number("Value");
    if (name == "__RAM_ADDR_START")
      out.ramStart = value;
    else if (name == "__RAM_ADDR_END")
      out.ramEnd = value;
    else if (name == "__STACK_ADDR_START")
      out.stackStart = value;
    else if (name == "__STACK_ADDR_END")
      out.stackEnd = value;
  }
  return out;
}

TEST(MemoryAreasZM16, RamAndStackSymbolsFromTheDevice) {
  struct Area {
    // The end is the last byte of the area, while the end symbols are one past it: an area ending
    // at 0xFFEFF gives a RAM end of 0xFFF00.
    uint32_t start, end;
    uint16_t type;
  };
  struct Case {
    const char *title;
    std::vector<Area> areas;
    std::vector<std::string> words;
    // Order is RAM start, RAM end, stack start, stack end. The stack start is the upper address of
    // the gap and the stack end the lower one.
    AreaSymbols expected;
  } cases[] = {
      // The RAM ends where the type-15 area starts; the stack is the RAM's free gap below it
      // (type 15 is reserved), rounded up to even ends.
      {"RAM cut by a reserved area", {{0xFEF00, 0xFFEFF, 1}, {0xFFEE0, 0xFFEFF, 15}}, {},
       {0xFEF00, 0xFFEE0, 0xFFEE0, 0xFEF00}},
      {"odd RAM start", {{0xFEF01, 0xFFEFF, 1}}, {}, {0xFEF02, 0xFFF00, 0xFFF00, 0xFEF02}},
      // With an on-chip debug option the stack ends at the start of the type-22 area.
      {"trace option", {{0xFE000, 0xFFEFF, 1}, {0xFFE20, 0xFFEFF, 22}}, {"-ocdtr"},
       {0xFE000, 0xFFF00, 0xFFE20, 0xFE000}},
      // Data at 0xFE800-0xFEFFF leaves two gaps of 0x800 bytes: the higher one wins.
      {"two equal gaps", {{0xFE000, 0xFF7FF, 1}}, {"-start=.data/FE800"},
       {0xFE000, 0xFF800, 0xFF800, 0xFF000}},
  };
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    DeviceFileBuilder device;
    device.commonMagic = 0x9A50;
    // This type-0 range holds .text at 0x1000 and, by default, .data at 0xF000, both outside the
    // RAM under test.
    device.addMemory(0x0, 0xFFFF, 0);
    for (const Area &a : c.areas)
      device.addMemory(a.start, a.end, a.type);
    writeFile(dir + "/dev.dvf", device.bytes());
    writeFile(dir + "/a.o", areaObject({{".data", 0x800}}));
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=p.abs", "-start=.text/1000",
                                  "-device=dev.dvf"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    // Only the first word is looked at, so a case that places .data itself must put its -start
    // first. The others get .data at 0xF000-0xF7FF, which leaves the whole RAM free for the stack.
    if (c.words.empty() || c.words[0].rfind("-start", 0) != 0)
      args.push_back("-start=.data/F000");
    LinkerRun r = runLinker(args, dir);
    // Without a successful link there is no p.abs to read symbols from, so a failure here ends the
    // test along with its remaining cases.
    ASSERT_EQ(r.rc, 0) << c.title << r.err;
    AreaSymbols s = areaSymbolsOf(dir + "/p.abs");
    EXPECT_EQ(s.ramStart, c.expected.ramStart) << c.title;
    EXPECT_EQ(s.ramEnd, c.expected.ramEnd) << c.title;
    EXPECT_EQ(s.stackStart, c.expected.stackStart) << c.title;
    EXPECT_EQ(s.stackEnd, c.expected.stackEnd) << c.title;
  }
}

TEST(MemoryAreasZM16, InputDefinitionOfAnAreaSymbolIsWarnedAndTakesTheValue) {
  std::string dir = makeTempFolder();
  DeviceFileBuilder device;
  device.commonMagic = 0x9A50;
  device.addMemory(0x0, 0xFFFF, 0);
  device.addMemory(0xFE000, 0xFFEFF, 1);
  writeFile(dir + "/dev.dvf", device.bytes());
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x300;
  b.text();
  b.addSectionSymbols();
  // A real definition, value 4 in section 1, in place of the undefined reference that areaObject
  // would make.
  b.sym("__RAM_ADDR_START", 1, 1, 1, 4);
  writeFile(dir + "/a.o", b.bytes());
  LinkerRun r = runLinker(
      {"-nologo", "-input=a.o", "-output=p.abs", "-start=.text/1000", "-device=dev.dvf"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561326:Reserved symbol \"__RAM_ADDR_START\"is defined in \"a.o\"\n"),
            std::string::npos)
      << r.err;
  // The device's RAM start replaces the value from the object, and the return code of 0 above
  // shows that the clash is only a warning.
  EXPECT_EQ(areaSymbolsOf(dir + "/p.abs").ramStart, 0xFE000);
}

TEST(MemoryAreasZM16, SectionsAgainstTheSelfTraceAndHotPlugRams) {
  DeviceFileBuilder device;
  device.commonMagic = 0x9A50;
  device.addMemory(0x0, 0xFFFF, 0);
  // The two special RAMs below lie inside this RAM area, so an address such as 0xFE800 is still
  // RAM but belongs to neither.
  device.addMemory(0xFE000, 0xFFEFF, 1);
  device.addMemory(0xFE000, 0xFE0FF, 41); // self-programming RAM
  device.addMemory(0xFE400, 0xFE4FF, 43); // trace RAM
  struct Case {
    const char *title;
    const char *start;
    std::vector<std::string> words;
    int rc;
    // Expected lines joined by newlines and searched for as one string, so their order and
    // adjacency count too. An empty string means that no SELFRAM message may appear.
    std::string messages;
  } cases[] = {
      {"in the trace RAM", "-start=.data/FE400", {"-ocdtr", "-selfw"}, 1,
       "E0562351:Section \".data\" cannot be placed on the \"TRACERAM area\"."},
      {"in the self RAM", "-start=.data/FE000", {"-ocdtr", "-selfw"}, 1,
       "E0562351:Section \".data\" cannot be placed on the \"SELFRAM area\".\n"
       "W0561123:Section \".data\" is placed on the \"SELFRAM area\"."},
      {"across the self RAM's border", "-start=.data/FE0F0", {"-ocdtr", "-selfw"}, 1,
       "E0562351:Section \".data\" cannot be placed on the \"SELFRAM area\".\n"
       "E0562353:Section \".data\" address overflowed out of range \"SELFRAM area\"."},
      {"self RAM warned only", "-start=.data/FE000", {"-selfw"}, 0,
       "W0561123:Section \".data\" is placed on the \"SELFRAM area\"."},
      {"outside every area", "-start=.data/FE800", {"-ocdhpi", "-ocdhpiw"}, 0, ""},
  };
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", device.bytes());
    // With 0x20 bytes, .data at 0xFE0F0 runs to 0xFE10F and passes the self RAM's last byte,
    // 0xFE0FF, by 0x10. At 0xFE000 it ends at 0xFE01F and fits inside.
    writeFile(dir + "/a.o", areaObject({{".data", 0x20}}));
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=p.abs", "-start=.text/1000",
                                  c.start, "-device=dev.dvf"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << r.err;
    if (c.messages.empty())
      EXPECT_EQ(r.err.find("SELFRAM"), std::string::npos) << c.title << r.err;
    else
      EXPECT_NE(r.err.find(c.messages + "\n"), std::string::npos) << c.title << r.err;
    // An error must leave no output file, while a link that only warns must still write one. The
    // folder made for each case keeps an earlier p.abs from deciding this.
    EXPECT_EQ(exists(dir + "/p.abs"), c.rc == 0) << c.title;
  }
}

} // namespace
