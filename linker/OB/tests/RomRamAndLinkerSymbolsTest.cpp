// ROM-to-RAM pairs of the rom option, the RAM initialisation table, and the symbols the
// linker defines for start-up code (section start and end, QK500 base symbols), end to end.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ".text" 8 bytes, ".data" 0x20 bytes of 0x5A with "var" at 4, ".bss" 0x40 bytes, and
// references to the given names.
std::string startupObject(const std::vector<std::string> &references = {},
                          const std::vector<std::string> &definitions = {}) {
  ElfBuilder b;
  b.text();
  b.add(".data", 1, 3, std::string(0x20, '\x5A'), 4);
  uint32_t bss = b.add(".bss", 8, 3, "", 4);
  b.sections[bss - 1].nobitsSize = 0x40;
  b.addSectionSymbols();
  b.sym("var", 1, 1, 2, 4, 4);
  for (const std::string &r : references)
    b.sym(r, 1, 0, 0);
  for (const std::string &d : definitions)
    b.sym(d, 1, 0, 1, 0);
  return b.bytes();
}

std::map<std::string, long long> symbolValues(const Readobj &elf) {
  std::map<std::string, long long> out;
  for (const ReadobjBlock *s : elf.all("Symbol"))
    out[s->word("Name")] = s->number("Value");
  return out;
}

class StartupSupport : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveReadobj())
      GTEST_SKIP() << "llvm-readobj-14 not installed";
    dir = makeTempFolder();
  }
  LinkerRun link(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir);
  }
  std::string dir;
};

TEST_F(StartupSupport, RomPairKeepsTheImageInRomAndTheSymbolsInRam) {
  writeFile(dir + "/a.o", startupObject());
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-rom=.data=R",
                      "-start=.text,.data/1000,R,.bss/FE000000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/a.abs"), "");
  Readobj elf = readobj(dir + "/a.abs");
  const ReadobjBlock *data = elf.named("Section", ".data");
  const ReadobjBlock *ram = elf.named("Section", "R");
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(data->number("Address"), 0x1008);
  EXPECT_EQ(data->word("Type"), "SHT_PROGBITS");
  EXPECT_EQ(data->number("Flags"), 0x2); // the ROM image loses the write flag
  EXPECT_EQ(ram->word("Type"), "SHT_NOBITS");
  EXPECT_EQ(ram->number("Address"), 0xFE000000);
  EXPECT_EQ(ram->number("Size"), 0x20);
  EXPECT_EQ(ram->number("Flags"), 0x3);
  EXPECT_EQ(elf.named("Section", ".bss")->number("Address"), 0xFE000020);
  std::string bytes = readFile(dir + "/a.abs");
  EXPECT_EQ(bytes.substr(static_cast<size_t>(data->number("Offset")), 0x20),
            std::string(0x20, '\x5A'));
  // The program sees its variable at the RAM copy; the section symbols name both sides.
  auto values = symbolValues(elf);
  EXPECT_EQ(values["var"], 0xFE000004);
  EXPECT_EQ(values["R"], 0xFE000000);
  EXPECT_EQ(values[".data"], 0x1008);
  // Start and end names of the RAM copy, in both conventions.
  EXPECT_EQ(values["__sR"], 0xFE000000);
  EXPECT_EQ(values["__eR"], 0xFE000020);
  EXPECT_EQ(values["__s.data"], 0x1008);
  EXPECT_EQ(values["__E_data"], 0x1028);
}

TEST_F(StartupSupport, RomOptionErrors) {
  ElfBuilder full;
  full.text();
  full.add("R", 1, 3, "abcd", 4);
  full.addSectionSymbols();
  writeFile(dir + "/a.o", startupObject());
  writeFile(dir + "/r.o", full.bytes());
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-input=a.o", "-rom=.nosuch=R"},
       "E0562132:Cannot find \".nosuch\" specified in option \"rom\""},
      {{"-input=a.o,r.o", "-rom=.data=R"},
       "E0562110:Section size of second parameter in rom option is not 0 : \"R\""},
      {{"-input=a.o", "-rom=.data"},
       "E0562011:Invalid parameter specified in option \"rom\" : \".data\""},
  };
  for (auto &c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-output=a.abs");
    LinkerRun r = link(args);
    EXPECT_EQ(r.rc, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(StartupSupport, RamInitialisationTable) {
  writeFile(dir + "/a.o", startupObject());
  // One pair (ROM at 0x1000, 0x20 bytes, RAM at 0xFE000000) and one bss at 0xFE001000.
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-rom=.data=R", "-ram_init_table_section",
                      "-start=.data/1000,.text,.ram_init_table/2000,R/FE000000,.bss/FE001000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/a.abs");
  const ReadobjBlock *table = elf.named("Section", ".ram_init_table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->number("Size"), 36);
  EXPECT_EQ(table->number("AddressAlignment"), 2);
  std::string bytes = readFile(dir + "/a.abs").substr(static_cast<size_t>(table->number("Offset")), 36);
  const std::string expected("\x00\x10\x00\x00" "\x20\x00\x00\x00" "\x00\x00\x00\xFE"
                             "\x00\x10\x00\xFE" "\x40\x00\x00\x00" "\x00\x10\x00\xFE"
                             "\x00\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00",
                             36);
  EXPECT_EQ(bytes, expected);

  // With -stride_dsp_memory_area each of the two sections reserves one entry more than the
  // start option has section entries (five): 13 entries, the unused ones zero.
  r = link({"-input=a.o", "-output=a.abs", "-rom=.data=R", "-ram_init_table_section",
            "-stride_dsp_memory_area",
            "-start=.data/1000,.text,.ram_init_table/2000,R/FE000000,.bss/FE001000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  elf = readobj(dir + "/a.abs");
  table = elf.named("Section", ".ram_init_table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->number("Size"), 13 * 12);
  bytes = readFile(dir + "/a.abs").substr(static_cast<size_t>(table->number("Offset")), 13 * 12);
  EXPECT_EQ(bytes, expected + std::string(10 * 12, '\0'));

  // A named table without pairs or bss: one zero entry.
  ElfBuilder plain;
  plain.text();
  plain.addSectionSymbols();
  writeFile(dir + "/p.o", plain.bytes());
  r = link({"-input=p.o", "-output=p.abs", "-ram_init_table_section=INIT", "-start=.text,INIT/0"});
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj placed = readobj(dir + "/p.abs");
  const ReadobjBlock *init = placed.named("Section", "INIT");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->number("Size"), 12);
}

TEST_F(StartupSupport, SectionStartAndEndSymbols) {
  writeFile(dir + "/a.o", startupObject({"__s.text", "__e.bss", "__S_data", "__gp_data"},
                                        {"__e.text"}));
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-start=.text,.data/100,.bss/FFFFFFC0"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // A name the inputs define stays theirs.
  EXPECT_NE(r.err.find("W0561326:Reserved symbol \"__e.text\"is defined in \"a.o\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("E0562310"), std::string::npos) << r.err;
  auto values = symbolValues(readobj(dir + "/a.abs"));
  EXPECT_EQ(values["__s.text"], 0x100);
  EXPECT_EQ(values["__e.text"], 0x100); // the input's own definition at .text + 0
  EXPECT_EQ(values["__S_data"], 0x108);
  EXPECT_EQ(values["__s.bss"], 0xFFFFFFC0);
  EXPECT_EQ(values["__e.bss"], 0) << "an end past 32 bits is 0";
  // Without sections of the small-data kinds the base symbol is 0.
  EXPECT_EQ(values.count("__gp_data"), 1u);
  EXPECT_EQ(values["__gp_data"], 0);
  EXPECT_EQ(values.count("__ep_data"), 0u) << "created only when referenced";

  // The relocatable form defines none of them.
  r = link({"-input=a.o", "-form=relocate"});
  EXPECT_NE(r.err.find("W0561160:Undefined external symbol \"__s.text\""), std::string::npos)
      << r.err;
}

} // namespace
