// qklink end to end: the entry address, the -cpu memory ranges and the division of start
// groups over the gaps between them (-cpu=STRIDE), checked with llvm-readobj-14.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One object with the code sections given {name, size}, section symbols, and a function
// "_main" 2 bytes into the first one (global unless local is asked).
std::string codeObject(const std::vector<std::pair<std::string, uint32_t>> &code,
                       bool entrySymbol = false, bool local = false) {
  ElfBuilder b;
  for (const auto &c : code)
    b.add(c.first, 1, 6, std::string(c.second, '\x11'), 2);
  b.addSectionSymbols();
  b.sym("_main", local ? 0 : 1, entrySymbol ? 14 : 2, 1, 2, 2);
  return b.bytes();
}

class MemoryRanges : public ::testing::Test {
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
  // Section name -> address of the output.
  std::map<std::string, long long> addresses(const std::string &file) {
    Readobj elf = readobj(dir + "/" + file);
    EXPECT_EQ(elf.warnings, "");
    EXPECT_EQ(readelfWarnings(dir + "/" + file), "");
    std::map<std::string, long long> out;
    for (const ReadobjBlock *s : elf.all("Section"))
      out[s->word("Name")] = s->number("Address");
    return out;
  }
  long long entry(const std::string &file) {
    Readobj elf = readobj(dir + "/" + file);
    const auto headers = elf.all("ElfHeader");
    return headers.empty() ? -1 : headers.front()->number("Entry");
  }
  std::string dir;
};

// An input without section symbols (allow_no_section_symbol not given) still gives a
// complete file: the output section gets its section symbol from the linker.
TEST_F(MemoryRanges, InputWithoutSectionSymbols) {
  ElfBuilder b;
  uint32_t t = b.text();
  b.add(".rodata", 1, 2, "abcd");
  b.sym("", 0, 3, static_cast<uint16_t>(t));
  b.sym("_f", 1, 2, static_cast<uint16_t>(t), 0, 2);
  writeFile(dir + "/r.o", b.bytes());
  LinkerRun r = link({"-input=r.o", "-output=o.abs", "-start=.text,.rodata/100"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(addresses("o.abs")[".rodata"], 0x108);
  Readobj elf = readobj(dir + "/o.abs");
  int rodataSymbols = 0;
  for (const ReadobjBlock *s : elf.all("Symbol"))
    if (s->word("Name") == ".rodata" && s->word("Type") == "Section") {
      ++rodataSymbols;
      EXPECT_EQ(s->word("Section"), ".rodata");
      EXPECT_EQ(s->number("Value"), 0x108);
    }
  EXPECT_EQ(rodataSymbols, 1);
}

// The entry address: the inputs' entry-point symbol, a symbol named by -entry, or an
// address; the HEX start record follows it.
TEST_F(MemoryRanges, EntryAddress) {
  writeFile(dir + "/plain.o", codeObject({{".text", 8}}));
  writeFile(dir + "/entry.o", codeObject({{".text", 8}}, true));
  struct Case {
    std::vector<std::string> words;
    long long entry;
  } cases[] = {
      {{"-input=plain.o"}, 0},
      {{"-input=entry.o"}, 0x1002},
      {{"-input=plain.o", "-entry=_main"}, 0x1002},
      {{"-input=plain.o", "-entry=3000"}, 0x3000},
      {{"-input=entry.o", "-entry=40"}, 0x40},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = c.words;
    args.insert(args.end(), {"-output=o.abs", "-start=.text/1000"});
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << c.words.back() << r.err;
    EXPECT_EQ(entry("o.abs"), c.entry) << c.words.back();
  }
  LinkerRun r = link({"-input=plain.o", "-entry=_main", "-form=hexadecimal", "-output=o.hex",
                      "-start=.text/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(readFile(dir + "/o.hex").find(":0400000300001002E7\n"), std::string::npos)
      << readFile(dir + "/o.hex");
}

TEST_F(MemoryRanges, EntryOptionErrors) {
  writeFile(dir + "/plain.o", codeObject({{".text", 8}}));
  struct Case {
    const char *word, *message;
  } cases[] = {
      {"-entry=_nosuch", "E0562132:Cannot find \"_nosuch\" specified in option \"entry\""},
      {"-entry=123456789", "E0562013:Invalid address value specified in option \"entry\" : "
                           "\"123456789\""},
  };
  for (const Case &c : cases) {
    LinkerRun r = link({"-input=plain.o", c.word, "-output=o.abs"});
    EXPECT_EQ(r.rc, 1) << c.word;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/o.abs")) << c.word;
  }
}

// Options that do nothing for the form say so.
TEST_F(MemoryRanges, OptionsWithoutEffectForTheForm) {
  writeFile(dir + "/plain.o", codeObject({{".text", 8}}));
  LinkerRun r = link({"-input=plain.o", "-output=o.abs", "-crc=2000=1000-1007"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561002:Option \"crc\" is ineffective without option "
                       "\"form={hexadecimal|stype|binary}\""),
            std::string::npos)
      << r.err;
  r = link({"-input=plain.o", "-form=binary", "-output=o.bin/2000", "-start=.text/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561000:Option \"output=o.bin/2000 (load address)\" ignored"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(dir + "/o.bin").size(), 8u);
}

TEST_F(MemoryRanges, CpuOptionErrors) {
  writeFile(dir + "/a.o", codeObject({{".text", 0x200}}));
  struct Case {
    std::vector<std::string> words;
    const char *message;
  } cases[] = {
      {{"-cpu=ROM=100"}, "E0562011:Invalid parameter specified in option \"cpu\" : \"ROM=100\""},
      {{"-cpu=R=0-FF"}, "E0562011:Invalid parameter specified in option \"cpu\" : \"R=0-FF\""},
      {{"-cpu=ROM=200-100"}, "E0562011:Invalid parameter specified in option \"cpu\" : "
                             "\"ROM=200-100\""},
      {{"-cpu=ROM=0-FFF,RAM=800-1FFF"}, "E0562022:Address ranges overlap in option \"cpu\" : "
                                        "\"RAM=800-1FFF\""},
      // A start outside every range.
      {{"-cpu=ROM=0-FFF", "-start=.text/5000"},
       "E0562101:Invalid address specified in option \"start\" : \"0x5000\""},
      // A section that runs past its range.
      {{"-cpu=ROm=0-FFF", "-start=.text/F00"},
       "E0562320:Section address overflowed out of range : \".text\""},
      // With STRIDE, a run without room after the gap stays and is reported.
      {{"-cpu=ROM=0-FFF,ROM=1000-1FFF,RAM=2000-2FFF", "-cpu=STRIDE", "-start=.text/F00"},
       "E0562320:Section address overflowed out of range : \".text\""},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = c.words;
    args.insert(args.end(), {"-input=a.o", "-output=o.abs"});
    LinkerRun r = link(args);
    EXPECT_EQ(r.rc, 1) << c.words.front();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.words.front() << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/o.abs"));
  }
  // Inside the ranges: no message (the object has no optimisation information to miss).
  LinkerRun r = link({"-cpu=ROM=0-FFF,RAM=8000-8FFF", "-start=.text/100", "-input=a.o",
                      "-output=o.abs", "-nooptimize"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// Runs cut at the gap between two ROM ranges (0x1000-0x10FF, 0x2000-0x2FFF): before a
// section, or inside one, whose rest becomes a part section after the gap.
TEST_F(MemoryRanges, StrideDivision) {
  writeFile(dir + "/ab.o", codeObject({{".a", 0xC0}, {".b", 0x80}}));
  for (int i = 0; i < 3; ++i)
    writeFile(dir + "/t" + std::to_string(i) + ".o", codeObject({{".text", 0x60}}, false, true));
  // An empty section of the part's name without a parent takes the pieces.
  ElfBuilder empty;
  empty.add("$.text_part01", 1, 6, "", 2);
  empty.add(".rodata", 1, 2, "ro", 2);
  empty.addSectionSymbols();
  writeFile(dir + "/e.o", empty.bytes());
  const std::vector<std::string> cpu = {"-cpu=ROM=1000-10FF,ROM=2000-2FFF,RAM=8000-8FFF",
                                        "-cpu=STRIDE", "-message", "-output=o.abs"};
  struct Case {
    std::vector<std::string> words;
    std::map<std::string, long long> placed;
    std::vector<std::string> messages;
  } cases[] = {
      // Not touched: the run fits its range.
      {{"-input=ab.o", "-start=.a/1000,.b/2000"}, {{".a", 0x1000}, {".b", 0x2000}}, {}},
      // Cut before ".b", which goes on at the next ROM range.
      {{"-input=ab.o", "-start=.a,.b/1000"},
       {{".a", 0x1000}, {".b", 0x2000}},
       {"M0560510:Section \".b\" was moved other area specified in option \"cpu=ROM\""}},
      // ".text" of three pieces: the third piece reaches the gap.
      {{"-input=t0.o,t1.o,t2.o", "-start=.text/1000"},
       {{".text", 0x1000}, {"$.text_part01", 0x2000}},
       {"M0560511:Sections \".text\",\"$.text_part01\" are Non-contiguous"}},
      {{"-input=e.o,t0.o,t1.o,t2.o", "-start=.text/1000,.rodata/8000"},
       {{".text", 0x1000}, {"$.text_part01", 0x2000}, {".rodata", 0x8000}},
       {"M0560511:Sections \".text\",\"$.text_part01\" are Non-contiguous"}},
  };
  // A section that must stay whole is not cut; the run stays and is reported.
  std::vector<std::string> whole = {"-input=t0.o,t1.o,t2.o", "-start=.text/1000",
                                    "-contiguous_section=.te*"};
  whole.insert(whole.end(), cpu.begin(), cpu.end());
  LinkerRun stays = link(whole);
  EXPECT_EQ(stays.rc, 1);
  EXPECT_NE(stays.err.find("E0562320:Section address overflowed out of range : \".text\""),
            std::string::npos)
      << stays.err;
  for (const Case &c : cases) {
    std::vector<std::string> args = c.words;
    args.insert(args.end(), cpu.begin(), cpu.end());
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << c.words.back() << "\n" << r.err;
    std::map<std::string, long long> placed = addresses("o.abs");
    for (const auto &p : c.placed)
      EXPECT_EQ(placed[p.first], p.second) << c.words.back() << " " << p.first;
    for (const std::string &m : c.messages)
      EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
  }
  // The part keeps its pieces' symbols: the third module's function lies in it.
  Readobj elf = readobj(dir + "/o.abs");
  std::vector<long long> mains;
  for (const ReadobjBlock *s : elf.all("Symbol"))
    if (s->word("Name") == "_main")
      mains.push_back(s->number("Value"));
  EXPECT_EQ(mains, (std::vector<long long>{0x1002, 0x1062, 0x2002}));
}

// With -map the binary map records each division: the divided piece's section and module,
// no library, and the address before the gap.
TEST_F(MemoryRanges, StrideDivisionIsRecordedInTheBinaryMap) {
  for (int i = 0; i < 3; ++i)
    writeFile(dir + "/t" + std::to_string(i) + ".o", codeObject({{".text", 0x60}}, false, true));
  LinkerRun r = link({"-input=t0.o,t1.o,t2.o", "-start=.text/1000", "-map=o.bls",
                      "-cpu=ROM=1000-10FF,ROM=2000-2FFF,RAM=8000-8FFF", "-cpu=STRIDE",
                      "-output=o.abs"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string map = readFile(dir + "/o.bls");
  ASSERT_GT(map.size(), 40u);
  auto be = [&map](size_t at) {
    return (uint32_t(uint8_t(map[at])) << 24) | (uint32_t(uint8_t(map[at + 1])) << 16) |
           (uint32_t(uint8_t(map[at + 2])) << 8) | uint8_t(map[at + 3]);
  };
  // The directory's kind 5 record gives the division block.
  uint32_t records = be(map.size() - 4);
  size_t division = 0;
  for (uint32_t i = 0; i < records; ++i) {
    size_t at = map.size() - 4 - 8 * (records - i);
    if (be(at) == 5)
      division = be(at + 4);
  }
  ASSERT_NE(division, 0u);
  ASSERT_EQ(be(division), 1u);
  ASSERT_EQ(division + 4 + 24, map.size() - 4 - 8 * records);
  size_t strings = be(36) + 4;
  auto name = [&](uint32_t offset) { return std::string(map.c_str() + strings + offset); };
  EXPECT_EQ(name(be(division + 4)), ".text");
  EXPECT_EQ(name(be(division + 8)), "t2.o");
  EXPECT_EQ(be(division + 12), 0xFFFFFFFFu);
  EXPECT_EQ(map.substr(division + 16, 4), std::string(4, '\0'));
  EXPECT_EQ(be(division + 20), 0u);
  EXPECT_EQ(be(division + 24), 0x10FFu);
}

// Fill sections behind code: the fetch size (0x10, or the value of -overrun_fetch) after
// the padded end of the last code section of a run, as far as the next run leaves room.
TEST_F(MemoryRanges, FetchAreasBehindCode) {
  ElfBuilder b;
  b.add(".text", 1, 6, std::string(8, '\x11'), 2);
  b.add(".data", 1, 3, "abcd", 4);
  b.addSectionSymbols();
  writeFile(dir + "/c.o", b.bytes());
  struct Case {
    std::vector<std::string> words;
    long long size; // of "$.text_fetch01" at 0x1008; -1 when none is made
  } cases[] = {
      {{"-overrun_fetch", "-start=.text/1000,.data/2000"}, 0x10},
      {{"-overrun_fetch=8", "-start=.text/1000,.data/2000"}, 8},
      {{"-overrun_fetch", "-start=.text/1000,.data/100C"}, 4},
      {{"-overrun_fetch", "-start=.text,.data/1000"}, -1},
      {{"-reserve_prefetch_area", "-start=.text/1000,.data/2000"}, 0x10},
      {{"-reserve_prefetch_area=.other", "-start=.text/1000,.data/2000"}, -1},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = c.words;
    args.insert(args.end(), {"-input=c.o", "-output=o.abs", "-message"});
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << c.words.front() << "\n" << r.err;
    Readobj elf = readobj(dir + "/o.abs");
    EXPECT_EQ(readelfWarnings(dir + "/o.abs"), "");
    const ReadobjBlock *fetch = elf.named("Section", "$.text_fetch01");
    if (c.size < 0) {
      EXPECT_EQ(fetch, nullptr) << c.words.front();
      continue;
    }
    ASSERT_NE(fetch, nullptr) << c.words.front() << " " << c.words.back();
    EXPECT_EQ(fetch->number("Address"), 0x1008);
    EXPECT_EQ(fetch->number("Size"), c.size);
    EXPECT_EQ(fetch->word("Type"), "SHT_PROGBITS");
    const char *option = c.words.front().find("prefetch") != std::string::npos
                             ? "reserve_prefetch_area"
                             : "overrun_fetch";
    EXPECT_NE(r.err.find(std::string("M0560512:Section \"$.text_fetch01\" created by \"") +
                         option + "\""),
              std::string::npos)
        << r.err;
  }
  // What the next run leaves short is filled behind that run, under the same name.
  LinkerRun r0 = link({"-overrun_fetch", "-start=.text/1000,.data/100C", "-input=c.o",
                       "-output=o.abs"});
  ASSERT_EQ(r0.rc, 0) << r0.err;
  Readobj short0 = readobj(dir + "/o.abs");
  const ReadobjBlock *rest = short0.named("Section", "$.text_fetch02");
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->number("Address"), 0x1010);
  EXPECT_EQ(rest->number("Size"), 8);
  // A prefetch area that does not fit is an error.
  LinkerRun r = link({"-reserve_prefetch_area", "-start=.text,.data/1000", "-input=c.o",
                      "-output=o.abs"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562326:Insufficient space to allocate prefetch section after "
                       "section \".text\""),
            std::string::npos)
      << r.err;
}

// Once fetch sections were made the section list is in address order, which the RAM
// initialisation table (built in section-list order) shows.
TEST_F(MemoryRanges, FetchSectionsPutTheSectionListInAddressOrder) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  ElfBuilder b;
  b.add(".text", 1, 6, std::string(8, '\x11'), 2);
  uint32_t b1 = b.add(".b1", 8, 3, "", 4);
  b.sections[b1 - 1].nobitsSize = 8;
  uint32_t b2 = b.add(".b2", 8, 3, "", 4);
  b.sections[b2 - 1].nobitsSize = 4;
  b.addSectionSymbols();
  writeFile(dir + "/s.o", b.bytes());
  const std::string low("\x00\x20\x00\x00\x04\x00\x00\x00\x00\x20\x00\x00", 12);
  const std::string high("\x00\x30\x00\x00\x08\x00\x00\x00\x00\x30\x00\x00", 12);
  const std::string zero(12, '\0');
  struct {
    std::vector<std::string> words;
    std::string table;
  } cases[] = {
      {{}, high + low + zero},                   // .b1, .b2 as loaded
      {{"-overrun_fetch"}, low + high + zero},   // by address
  };
  for (auto &c : cases) {
    std::vector<std::string> args{"-input=s.o", "-output=o.abs", "-ram_init_table_section",
                                  "-start=.text/1000,.b2/2000,.b1/3000,.ram_init_table/4000"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << r.err;
    Readobj elf = readobj(dir + "/o.abs");
    EXPECT_EQ(elf.named("Section", "$.text_fetch01") != nullptr, !c.words.empty());
    const ReadobjBlock *table = elf.named("Section", ".ram_init_table");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->number("Size"), 36);
    EXPECT_EQ(readFile(dir + "/o.abs").substr(static_cast<size_t>(table->number("Offset")), 36),
              c.table)
        << (c.words.empty() ? "without fetch sections" : "with fetch sections");
  }
}

// A big-endian VT image holds its instruction words in big-endian order; code that is not
// whole words cannot be turned.
TEST_F(MemoryRanges, VtBigEndianCodeWords) {
  auto vtObject = [](const std::string &code) {
    ElfBuilder b;
    b.machine = 173;
    b.flags = 16;
    b.bigEndian = true;
    b.add(".text", 1, 6, code, 4);
    b.add(".data", 1, 3, "\x11\x22\x33\x44", 4);
    b.addSectionSymbols();
    return b.bytes();
  };
  writeFile(dir + "/v.o", vtObject("\x01\x02\x03\x04\x05\x06\x07\x08"));
  LinkerRun r = link({"-input=v.o", "-output=o.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/o.abs");
  std::string file = readFile(dir + "/o.abs");
  auto bytes = [&](const char *name) {
    const ReadobjBlock *s = elf.named("Section", name);
    return s ? file.substr(static_cast<size_t>(s->number("Offset")),
                           static_cast<size_t>(s->number("Size")))
             : std::string();
  };
  EXPECT_EQ(bytes(".text"), std::string("\x04\x03\x02\x01\x08\x07\x06\x05"));
  EXPECT_EQ(bytes(".data"), std::string("\x11\x22\x33\x44"));
  // Code that ends inside a word is completed with zero bytes before it is turned.
  writeFile(dir + "/odd.o", vtObject("\x01\x02\x03\x04\x05\x06"));
  r = link({"-input=odd.o", "-output=odd.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  elf = readobj(dir + "/odd.abs");
  file = readFile(dir + "/odd.abs");
  EXPECT_EQ(bytes(".text"), std::string("\x04\x03\x02\x01\x00\x00\x06\x05", 8));
  EXPECT_EQ(elf.named("Section", ".data")->number("Address"), 0x1008);
}

} // namespace
