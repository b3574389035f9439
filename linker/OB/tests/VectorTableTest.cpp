// The vector tables of VT and ZM16 links end to end: handlers from the objects' vector
// information, the vect, vectn and split_vect options, the messages, the section in the
// absolute file (llvm-readobj-14) and in S-record images (srec_cat), and the list block.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"
#include "OB/OBVectorTable.h"

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

struct VectRecord {
  std::string name; // handler name ("" for an address record)
  uint32_t number;
  uint8_t flags; // 0x20 address, 0x40 local, 0x80 SVECTOR
  uint32_t address = 0;
};

void vectBe(std::string &s, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i)
    s.push_back(static_cast<char>(v >> (8 * i)));
}

// One "$iop" unit whose optimisation information holds a string block and a vector block.
std::string vectIopUnit(const std::vector<VectRecord> &records, bool big = false) {
  std::string strings(1, '\0'), vectors;
  for (const VectRecord &r : records) {
    uint32_t at = static_cast<uint32_t>(strings.size());
    strings += r.name + '\0';
    vectBe(vectors, r.name.empty() ? 0 : at, 4);
    vectBe(vectors, r.number, 4);
    vectors.push_back(static_cast<char>(r.flags));
    vectors.append(3, '\0');
    vectBe(vectors, r.address, 4);
  }
  std::string info("\x7F" "OPT\x05\x01", 6);
  vectBe(info, 10, 2);
  vectBe(info, 16, 4); // directory right after the header
  vectBe(info, 2, 4);
  uint32_t data = 16 + 20;
  info.append("\xFF\x01", 2);
  vectBe(info, data, 4);
  vectBe(info, static_cast<uint32_t>(strings.size()), 4);
  info.append("\xFF\x11", 2);
  vectBe(info, data + static_cast<uint32_t>(strings.size()), 4);
  vectBe(info, static_cast<uint32_t>(vectors.size()), 4);
  info += strings + vectors;
  std::string unit;
  auto put4 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      unit.push_back(static_cast<char>(big ? v >> (8 * (3 - i)) : v >> (8 * i)));
  };
  put4(12 + static_cast<uint32_t>(info.size()));
  put4(0);
  put4(big ? 0x01000000u : 1u);
  return unit + info;
}

// ".text" of 0x20 bytes with global functions at the given offsets, optionally local ones,
// and the vector information.
std::string vectObject(uint16_t machine, const std::vector<std::pair<std::string, uint32_t>> &globals,
                       const std::vector<VectRecord> &records = {},
                       const std::vector<std::pair<std::string, uint32_t>> &locals = {}) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = machine == 36 ? 0xF0100000 : machine == 197 ? 0x100 : 0;
  b.text(".text", 0x20);
  b.addSectionSymbols();
  for (auto &l : locals)
    b.sym(l.first, 0, 2, 1, l.second);
  for (auto &g : globals)
    b.sym(g.first, 1, 2, 1, g.second);
  if (!records.empty())
    b.add("$iop", 0x80000000u, 0, vectIopUnit(records), 1);
  return b.bytes();
}

class VectorTable : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveReadobj())
      GTEST_SKIP() << "llvm-readobj-14 not installed";
    dir = makeTempFolder();
  }
  LinkerRun link(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  // The bytes of a section of the absolute file.
  std::string sectionBytes(const std::string &file, const std::string &name) {
    Readobj elf = readobj(dir + "/" + file);
    const ReadobjBlock *s = elf.named("Section", name);
    if (!s)
      return "<no section " + name + ">";
    return readFile(dir + "/" + file)
        .substr(static_cast<size_t>(s->number("Offset")), static_cast<size_t>(s->number("Size")));
  }
  std::string dir;
};

uint16_t half(const std::string &bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

TEST_F(VectorTable, VtTableFromVectorInformation) {
  // Handlers: _h3 at 0x1000, __dummy_int at 0x1004, local _l at 0x1008.
  writeFile(dir + "/a.o", vectObject(173, {{"_h3", 0}, {"__dummy_int", 4}},
                                     {{"_h3", 3, 0}, {"_l", 4, 0x40}, {"", 9, 0x20, 0xABCD0000},
                                      {"_ignored", 12, 0x80}},
                                     {{"_l", 8}}));
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-start=.text/1000,C$VECT/2000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readelfWarnings(dir + "/a.abs"), "");
  Readobj elf = readobj(dir + "/a.abs");
  const ReadobjBlock *vect = elf.named("Section", "C$VECT");
  ASSERT_NE(vect, nullptr);
  EXPECT_EQ(vect->number("Address"), 0x2000);
  EXPECT_EQ(vect->number("Size"), 1024);
  EXPECT_EQ(vect->word("Type"), "SHT_PROGBITS");
  EXPECT_EQ(vect->number("Flags"), 0x2);
  std::string table = sectionBytes("a.abs", "C$VECT");
  ASSERT_EQ(table.size(), 1024u);
  EXPECT_EQ(word(table, 12), 0x1000u);
  EXPECT_EQ(word(table, 16), 0x1008u);
  EXPECT_EQ(word(table, 36), 0xABCD0000u);
  // Every other vector, the SVECTOR record's included, gets __dummy_int.
  for (size_t n : {0, 1, 2, 5, 12, 255})
    EXPECT_EQ(word(table, 4 * n), 0x1004u) << n;
}

TEST_F(VectorTable, VtLinkWithoutVectorsHasNoTable) {
  writeFile(dir + "/a.o", vectObject(173, {{"_main", 0}}));
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-start=.text/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readobj(dir + "/a.abs").named("Section", "C$VECT"), nullptr);
}

// The default handler: vect's symbol or address, else __dummy_int, else dummy_int, else 0.
TEST_F(VectorTable, DefaultHandlerOrder) {
  struct {
    const char *title;
    std::vector<std::pair<std::string, uint32_t>> globals;
    std::vector<std::string> words;
    uint32_t expected;
  } cases[] = {
      {"vect symbol", {{"_h", 0}, {"_def", 0xC}, {"__dummy_int", 4}}, {"-vect=_def"}, 0x100C},
      {"vect address", {{"_h", 0}, {"__dummy_int", 4}}, {"-vect=7F00"}, 0x7F00},
      {"__dummy_int", {{"_h", 0}, {"__dummy_int", 4}, {"dummy_int", 8}}, {}, 0x1004},
      {"dummy_int", {{"_h", 0}, {"dummy_int", 8}}, {}, 0x1008},
      {"none", {{"_h", 0}}, {}, 0},
  };
  for (auto &c : cases) {
    writeFile(dir + "/a.o", vectObject(173, c.globals, {{"_h", 3, 0}}));
    std::vector<std::string> args{"-input=a.o", "-output=a.abs", "-start=.text/1000,C$VECT/2000"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    std::string table = sectionBytes("a.abs", "C$VECT");
    ASSERT_EQ(table.size(), 1024u) << c.title;
    EXPECT_EQ(word(table, 12), 0x1000u) << c.title;
    EXPECT_EQ(word(table, 0), c.expected) << c.title;
    EXPECT_EQ(word(table, 1020), c.expected) << c.title;
  }
}

// vectn fills vectors that no input defines; a vector an input defines keeps its handler.
TEST_F(VectorTable, VectnOption) {
  writeFile(dir + "/a.o", vectObject(173, {{"_h", 0}, {"_k", 4}, {"_main", 8}}, {{"_h", 3, 0}}));
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-start=.text/1000,C$VECT/2000",
                      "-vectn=2=_main,3=_k", "-vectn=200=FFFF0000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561183:Vector number 3 in \"C$VECT\" is defined by an input file: "
                       "option \"vectn\" ignored"),
            std::string::npos)
      << r.err;
  std::string table = sectionBytes("a.abs", "C$VECT");
  ASSERT_EQ(table.size(), 1024u);
  EXPECT_EQ(word(table, 8), 0x1008u);
  EXPECT_EQ(word(table, 12), 0x1000u);
  EXPECT_EQ(word(table, 800), 0xFFFF0000u);
  EXPECT_EQ(word(table, 4), 0u);
}

// vectn alone makes a table: the brief's command on a VT object.
TEST_F(VectorTable, VectnAloneMakesATableInTheImage) {
  writeFile(dir + "/a.o", vectObject(173, {{"_main", 0x10}}));
  LinkerRun r = link({"-input=a.o", "-output=a.mot", "-form=stype", "-vectn=2=_main",
                      "-start=C$VECT/0,.text/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string status = shell("srec_info '" + dir + "/a.mot' >/dev/null 2>&1; echo $?");
  EXPECT_EQ(status, "0\n");
  std::string bytes = shell("srec_cat '" + dir + "/a.mot' -crop 0 0x400 -o - -binary");
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(word(bytes, 8), 0x1010u);
  EXPECT_EQ(word(bytes, 0), 0u);
  EXPECT_EQ(word(bytes, 12), 0u);
}

TEST_F(VectorTable, SplitVectMakesOneSectionPerUsedVector) {
  writeFile(dir + "/a.o", vectObject(173, {{"_h3", 0}, {"_h7", 4}, {"__dummy_int", 8}},
                                     {{"_h3", 3, 0}, {"_h7", 7, 0}}));
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-split_vect",
                      "-start=.text/1000,C$VECT3/200C,C$VECT7/201C"});
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/a.abs");
  EXPECT_EQ(elf.named("Section", "C$VECT"), nullptr);
  std::vector<std::string> vectorSections;
  for (const ReadobjBlock *s : elf.all("Section"))
    if (s->word("Name").rfind("C$VECT", 0) == 0)
      vectorSections.push_back(s->word("Name"));
  EXPECT_EQ(vectorSections, (std::vector<std::string>{"C$VECT3", "C$VECT7"}));
  EXPECT_EQ(elf.named("Section", "C$VECT3")->number("Address"), 0x200C);
  EXPECT_EQ(sectionBytes("a.abs", "C$VECT3"), std::string("\x00\x10\x00\x00", 4));
  EXPECT_EQ(sectionBytes("a.abs", "C$VECT7"), std::string("\x04\x10\x00\x00", 4));
}

// Conflicts and bad values: each message, and the link fails without an output.
TEST_F(VectorTable, MessagesOfVtLinks) {
  writeFile(dir + "/a.o", vectObject(173, {{"_h", 0}, {"_g", 4}}, {{"_h", 10, 0}}));
  writeFile(dir + "/same.o", vectObject(173, {}, {{"_h", 10, 0}}));
  writeFile(dir + "/other.o", vectObject(173, {}, {{"_g", 10, 0}}));
  writeFile(dir + "/big.o", vectObject(173, {}, {{"_h", 300, 0}}));
  struct {
    const char *title;
    std::vector<std::string> words;
    const char *message; // null: the link succeeds without messages
  } cases[] = {
      {"same handler twice", {"-input=a.o,same.o"}, nullptr},
      {"different handlers", {"-input=a.o,other.o"},
       "E0562142:Vector number 10 in \"C$VECT\" defined twice with different handlers"},
      {"vector number above 255", {"-input=a.o,big.o"}, "E0562200:Illegal object file : \"big.o\""},
      {"vectn number above 255", {"-input=a.o", "-vectn=256=_h"},
       "E0562011:Invalid parameter specified in option \"vectn\" : \"256=_h\""},
      {"vectn without handler", {"-input=a.o", "-vectn=5"},
       "E0562011:Invalid parameter specified in option \"vectn\" : \"5\""},
      {"vectn handler undefined", {"-input=a.o", "-vectn=5=_nosuch"},
       "E0562133:Cannot find defined symbol \"_nosuch\" in option \"vectn\""},
      {"vect handler undefined", {"-input=a.o", "-vect=_nosuch"},
       "E0562133:Cannot find defined symbol \"_nosuch\" in option \"vect\""},
      {"vect address beyond 32 bits", {"-input=a.o", "-vect=123456789"},
       "E0562013:Invalid address value specified in option \"vect\" : \"123456789\""},
  };
  for (auto &c : cases) {
    std::remove((dir + "/a.abs").c_str());
    std::vector<std::string> args = c.words;
    args.insert(args.end(), {"-output=a.abs", "-start=.text/1000,C$VECT/2000"});
    LinkerRun r = link(args);
    if (!c.message) {
      EXPECT_EQ(r.rc, 0) << c.title << "\n" << r.err;
      EXPECT_EQ(r.err, "") << c.title;
      continue;
    }
    EXPECT_EQ(r.rc, 1) << c.title;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/a.abs")) << c.title;
  }
}

// QK500 links and relocatable outputs have no vector table: the options are dropped.
TEST_F(VectorTable, OptionsIgnoredWithoutAVectorTable) {
  writeFile(dir + "/q.o", vectObject(36, {{"_main", 0}}));
  writeFile(dir + "/v.o", vectObject(173, {{"_main", 0}}));
  struct {
    const char *input;
    std::vector<std::string> words;
  } cases[] = {
      {"q.o", {"-output=o.abs"}},
      {"v.o", {"-output=o.rel", "-form=relocate"}},
  };
  for (auto &c : cases) {
    std::vector<std::string> args{std::string("-input=") + c.input, "-vectn=2=_main", "-vect=_main",
                                  "-split_vect"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = link(args);
    EXPECT_EQ(r.rc, 0) << c.input << "\n" << r.err;
    for (const char *name : {"vect", "vectn", "split_vect"})
      EXPECT_NE(r.err.find(std::string("W0561000:Option \"") + name + "\" ignored"), std::string::npos)
          << c.input << "\n" << r.err;
  }
  EXPECT_EQ(readobj(dir + "/o.abs").named("Section", "C$VECT"), nullptr);
}

TEST_F(VectorTable, Zm16TableAtAddressZero) {
  // Handlers: _h at 0x1000, __dummy_int at 0x1004; _far at 0x10000 lies beyond 16 bits.
  writeFile(dir + "/z.o", vectObject(197, {{"_h", 0}, {"__dummy_int", 4}},
                                     {{"_h", 4, 0}, {"_h", 7, 0}, {"", 6, 0x20, 0x1234}}));
  LinkerRun r = link({"-input=z.o", "-output=z.abs", "-start=.text/1000", "-vectn=8=_h"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Without a device file the link makes no option bytes, and says so.
  EXPECT_EQ(r.err, "\nW0561521:Cannot generate section \".option_byte\"\n");
  Readobj elf = readobj(dir + "/z.abs");
  const ReadobjBlock *vect = elf.named("Section", ".vect");
  ASSERT_NE(vect, nullptr);
  EXPECT_EQ(vect->number("Address"), 0);
  EXPECT_EQ(vect->number("Size"), 128);
  std::string table = sectionBytes("z.abs", ".vect");
  ASSERT_EQ(table.size(), 128u);
  EXPECT_EQ(half(table, 4), 0x1000);
  EXPECT_EQ(half(table, 6), 0x1234);
  EXPECT_EQ(half(table, 8), 0x1000);
  // The odd vector 7 is entered but never written: byte 7 belongs to vector 6.
  EXPECT_EQ(half(table, 0), 0x1004);
  EXPECT_EQ(half(table, 126), 0x1004);
  // The same table in a HEX image, read back by srec_cat.
  r = link({"-input=z.o", "-output=z.hex", "-form=hexadecimal", "-start=.text/1000", "-vectn=8=_h"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(shell("srec_cat '" + dir + "/z.hex' -intel -crop 0 0x80 -o - -binary"), table);
}

TEST_F(VectorTable, Zm16HandlerBeyond16Bits) {
  writeFile(dir + "/z.o", vectObject(197, {{"_h", 0}}, {{"_h", 4, 0}}));
  LinkerRun r = link({"-input=z.o", "-output=z.abs", "-start=.text/10000"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562135:Vector table address 0x4: address of handler \"_h\" does not "
                       "fit in 16 bits"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/z.abs"));
  // A ZM16 vectn number is the table address: hexadecimal and even.
  r = link({"-input=z.o", "-output=z.abs", "-start=.text/1000", "-vectn=7=_h"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562011:Invalid parameter specified in option \"vectn\" : \"7=_h\""),
            std::string::npos)
      << r.err;
}

// Damaged vector information is refused, never read outside the section: a directory or
// block outside the information is the optimisation reader's internal error, a damaged
// vector block the loader's E0562200.
TEST_F(VectorTable, DamagedVectorInformation) {
  std::string good = vectIopUnit({{"_h", 3, 0}});
  // Offsets in the unit: 12 header bytes, then the information; its directory at 16 holds
  // two 10-byte entries (strings, vectors).
  auto patched = [&](size_t at, const std::string &bytes) {
    std::string unit = good;
    unit.replace(12 + at, bytes.size(), bytes);
    return unit;
  };
  const char *illegal = "E0562200:Illegal object file : \"d.o\"";
  const char *outside = "C0564000:Internal error : (8009) ";
  struct {
    const char *title;
    std::string unit;
    const char *message; // null: the link goes through
  } cases[] = {
      {"vector block beyond the information", patched(16 + 10 + 2, "\x7F\xFF\xFF\xF0"), outside},
      {"vector block size not a record multiple", patched(16 + 10 + 6, std::string("\0\0\0\x0F", 4)), illegal},
      {"string block beyond the information", patched(16 + 6, "\xFF\xFF\xFF\xFF"), outside},
      {"name outside the string block", patched(16 + 20 + 4, std::string("\0\x01\0\0", 4)), illegal},
      {"directory beyond the information", patched(8, std::string("\0\xFF\xFF\xFF", 4)), outside},
      {"directory count huge", patched(12, "\xFF\xFF\xFF\xFF"), outside},
      {"version 4 is not read", patched(4, "\x04"), nullptr},
      {"no magic", patched(0, "XOPT"), "C0564000:Internal error : (8008) "},
  };
  for (auto &c : cases) {
    ElfBuilder b;
    b.machine = 173;
    b.flags = 0;
    b.text(".text", 0x20);
    b.addSectionSymbols();
    b.sym("_h", 1, 2, 1, 0);
    b.add("$iop", 0x80000000u, 0, c.unit, 1);
    writeFile(dir + "/d.o", b.bytes());
    std::remove((dir + "/d.abs").c_str());
    LinkerRun r = link({"-input=d.o", "-output=d.abs", "-start=.text/1000,C$VECT/2000"});
    EXPECT_EQ(r.rc, c.message ? 1 : 0) << c.title << "\n" << r.err;
    if (c.message) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
      EXPECT_FALSE(exists(dir + "/d.abs")) << c.title;
    } else {
      // Nothing was read: no vector, no table.
      EXPECT_EQ(readobj(dir + "/d.abs").named("Section", "C$VECT"), nullptr) << c.title;
    }
  }
}

// msg_unused: a handler that only the vector table names is used.
TEST_F(VectorTable, HandlersCountAsUsed) {
  writeFile(dir + "/a.o", vectObject(173, {{"_h3", 0}, {"__dummy_int", 4}, {"_spare", 8}},
                                     {{"_h3", 3, 0}}));
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-start=.text/1000,C$VECT/2000",
                      "-msg_unused", "-message"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("M0560400:Unused symbol \"a.o\"-\"_spare\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\"_h3\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\"__dummy_int\""), std::string::npos) << r.err;
}

// The names the optimiser must leave alone as vector tables.
TEST(VectorSectionNames, TableAndSplitNames) {
  struct {
    const char *name;
    uint16_t machine;
    bool split, expected;
  } cases[] = {
      {"C$VECT", 173, false, true},   {"C$VECT", 173, true, false},
      {"C$VECT3", 173, false, false}, {"C$VECT3", 173, true, true},
      {"C$VECT255", 173, true, true}, {"C$VECT256", 173, true, false},
      {"C$VECT3x", 173, true, false}, {"C$VECT0255", 173, true, false},
      {".vect", 197, false, true},    {".vect126", 197, true, true},
      {".vect127", 197, true, false}, {"C$VECT", 197, false, false},
      {".vect", 173, false, false},
  };
  for (auto &c : cases)
    EXPECT_EQ(OBVectorMng::isVectorSection(c.name, c.machine, c.split), c.expected)
        << c.name << " " << c.machine << " " << c.split;
}

std::string vectMasked(const std::string &text) {
  return std::regex_replace(text, std::regex("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8}"),
                            "DD-Mon-YYYY hh:mm:ss");
}

TEST_F(VectorTable, ListBlockOfAVtLink) {
  writeFile(dir + "/a.o", vectObject(173, {{"_h3", 0}, {"__dummy_int", 4}},
                                     {{"_h3", 3, 0}, {"", 9, 0x20, 0xABCD0000}}));
  LinkerRun r = link({"-input=a.o", "-output=a.abs", "-start=.text/1000,C$VECT/2000", "-list",
                      "-show=vector"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string expected =
      "Corvane Optimizing Linker (V3.05.00 )             DD-Mon-YYYY hh:mm:ss\n"
      "\n*** Options ***\n\n"
      "-input=a.o\n-output=a.abs\n-start=.text/1000,C$VECT/2000\n-list\n-show=vector\n"
      "\n*** Error information ***\n\n"
      "\n*** Mapping List ***\n"
      "\nSECTION                            START      END         SIZE   ALIGN\n"
      ".text\n                                  00001000  0000101f        20   4\n"
      "C$VECT\n                                  00002000  000023ff       400   4\n"
      "\n*** Variable Vector Table List ***\n"
      "\nNO.    SYMBOL/ADDRESS\n";
  for (int n = 0; n < 256; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, "%3d    ", n);
    expected += line;
    expected += n == 3 ? "_h3" : n == 9 ? "abcd0000" : "__dummy_int";
    expected += "\n";
  }
  EXPECT_EQ(vectMasked(readFile(dir + "/a.map")), expected);
}

TEST_F(VectorTable, ListBlockOfAZm16Link) {
  writeFile(dir + "/z.o", vectObject(197, {{"_h", 0}}, {{"_h", 4, 0}, {"", 6, 0x20, 0x1234}}));
  LinkerRun r = link({"-input=z.o", "-output=z.abs", "-start=.text/1000", "-list",
                      "-show=symbol,vector"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = vectMasked(readFile(dir + "/z.map"));
  size_t at = list.find("\n*** Variable Vector Table List ***\n\nADDRESS  SYMBOL/ADDRESS\n");
  ASSERT_NE(at, std::string::npos) << list;
  std::string block = list.substr(at);
  std::string expected = "\n*** Variable Vector Table List ***\n\nADDRESS  SYMBOL/ADDRESS\n";
  for (int n = 0; n < 128; n += 2) {
    char line[32];
    std::snprintf(line, sizeof line, "%02x       ", n);
    expected += line;
    expected += n == 4 ? "_h" : n == 6 ? "1234" : "";
    expected += "\n";
  }
  EXPECT_EQ(block, expected);
  // The Symbol List comes first and names the table's section.
  EXPECT_LT(list.find("*** Symbol List ***"), at);
  EXPECT_NE(list.find(".vect\n                                  00000000  0000007f        80"),
            std::string::npos)
      << list;
}

} // namespace
