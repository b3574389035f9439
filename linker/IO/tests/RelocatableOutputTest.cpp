// The relocatable container end to end: a partial link of objects made by qkasm, its
// layout, each module image read by an independent ELF reader, and the container linked
// again to the same absolute file as a direct link of the objects.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

void setWord(std::string &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = char(v >> (8 * i));
}

// The file offset of a link-information block of a container, 0 when it has none.
size_t containerBlock(const std::string &vod, uint32_t id) {
  uint32_t link = word(vod, 20), count = word(vod, link + 8);
  for (uint32_t k = 0; k < count; ++k)
    if (word(vod, link + 12 + 8 * k) == id)
      return link + word(vod, link + 16 + 8 * k);
  return 0;
}

// Standard output and error of a shell command.
// a defines _fa and _va and refers to _fb; b defines _fb and refers to _fa; c refers to
// both; d defines a local helper and _fd.
const char *const relocSources[][2] = {
    {"a.s", "\t.section .text, text\n\t.public _fa\n\t.extern _fb\n_fa:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.public _va\n_va:\n\t.dw _fb\n"},
    {"b.s", "\t.section .text, text\n\t.public _fb\n\t.extern _fa\n_fb:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _fa\n\t.dw _fb\n"},
    {"c.s", "\t.section .text, text\n\t.public _fc\n\t.extern _fa\n\t.extern _va\n_fc:\n"
            "\tjmp [lp]\n\t.section .data, data\n\t.dw _fa\n\t.dw _va\n"},
    {"u.s", "\t.section .text, text\n\t.extern _nowhere\n\t.public _fu\n_fu:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _nowhere\n"},
};

class RelocatableOutput : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    for (auto &s : relocSources) {
      writeFile(dir + "/" + s[0], s[1]);
      std::string cmd =
          "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s[0] + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << s[0];
    }
  }
  LinkerRun run(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  // The module images of a container, cut out by its module table.
  std::vector<std::string> moduleImages(const std::string &vod) {
    std::vector<std::string> images;
    uint32_t first = word(vod, 32), n = word(vod, 36);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t at = first + word(vod, 40 + 8 * i);
      uint32_t end = i + 1 < n ? first + word(vod, 48 + 8 * i) : uint32_t(vod.size());
      images.push_back(vod.substr(at, end - at));
    }
    return images;
  }
  std::string dir;
};

TEST_F(RelocatableOutput, ContainerLayoutAndModuleImages) {
  LinkerRun r = run({"-input=a.obj,b.obj", "-form=relocate", "-output=part.abs"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_FALSE(exists(dir + "/part.abs"));
  std::string vod = file("part.vod");
  ASSERT_GT(vod.size(), 200u);
  EXPECT_EQ(vod.substr(0, 12), std::string("\x7FREL\x01\x01\x01\x00\x24\x00\x00\x00", 12));
  EXPECT_EQ(word(vod, 16), 36u);
  EXPECT_EQ(word(vod, 36), 2u); // modules
  EXPECT_EQ(word(vod, 40), 0u); // the first image starts the images
  uint32_t link = word(vod, 20), strtab = word(vod, 24);
  uint32_t first = word(vod, 32);
  EXPECT_EQ(link, 36u + 4 + 16);
  EXPECT_EQ(vod.substr(link, 8), std::string("\x7FLNK\x01\x08\x00\x00", 8));
  EXPECT_EQ(first % 4, 0u);
  // The module names are in ".strtab": "a" and "b".
  EXPECT_EQ(vod.substr(strtab + word(vod, 44), 2), std::string("a\0", 2));
  EXPECT_EQ(vod.substr(strtab + word(vod, 52), 2), std::string("b\0", 2));
  // Blocks 3 (binary marks) and 5 (section attributes) always, no block 6 for QK500.
  uint32_t blocks = word(vod, link + 8);
  std::vector<uint32_t> ids;
  for (uint32_t i = 0; i < blocks; ++i)
    ids.push_back(word(vod, link + 12 + 8 * i));
  EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 5})) << "a and b refer to each other";
  std::vector<std::string> images = moduleImages(vod);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(word(vod, 48), images[0].size());
  for (size_t i = 0; i < images.size(); ++i) {
    std::string path = dir + "/m" + std::to_string(i) + ".o";
    writeFile(path, images[i]);
    std::string h = shellWithErrors("llvm-readelf-14 -h '" + path + "'");
    EXPECT_NE(h.find("REL (Relocatable file)"), std::string::npos) << h;
    EXPECT_NE(h.find("Number of program headers:         0"), std::string::npos) << h;
    EXPECT_NE(h.find("Section header string table index: 0"), std::string::npos) << h;
    EXPECT_EQ(h.find("warning"), std::string::npos) << h;
  }
}

TEST_F(RelocatableOutput, RelinkGivesTheDirectLinksImage) {
  ASSERT_EQ(run({"-input=a.obj,b.obj", "-form=relocate", "-output=part.abs"}).rc, 0);
  LinkerRun r = run({"-input=part.vod,c.obj", "-output=re.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  r = run({"-input=a.obj,b.obj,c.obj", "-output=direct.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("re.abs"), file("direct.abs"));
  std::string symbols = shellWithErrors("llvm-readelf-14 -s '" + dir + "/re.abs'");
  EXPECT_NE(symbols.find("_va"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find("warning"), std::string::npos) << symbols;
  // The container also links as the only input, and twice is a duplicate file.
  r = run({"-input=part.vod", "-output=only.abs", "-start=.text,.data/1000"});
  EXPECT_EQ(r.rc, 0) << r.err;
  r = run({"-input=part.vod,part.vod", "-output=twice.abs"});
  EXPECT_NE(r.err.find("W0561010"), std::string::npos) << r.err;
}

TEST_F(RelocatableOutput, UndefinedSymbolsStayForTheNextLink) {
  LinkerRun r = run({"-input=u.obj", "-form=relocate", "-output=p.abs"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561160:Undefined external symbol \"_nowhere\""), std::string::npos)
      << r.err;
  ASSERT_TRUE(exists(dir + "/p.vod"));
  r = run({"-input=p.vod", "-output=p.abs"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562310:Undefined external symbol \"_nowhere\""), std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/p.abs"));
}

// A COMDAT group goes through the container: linked again with another object that has
// the same group, one copy is kept, as in a direct link.
TEST_F(RelocatableOutput, ComdatGroupsSurviveTheContainer) {
  auto object = [](const std::string &fill, const char *own) {
    ElfBuilder b;
    uint32_t text = b.text(".text", 4);
    uint32_t comdat = b.add(".text.inl", 1, 6, std::string(8, fill[0]), 2);
    b.addSectionSymbols();
    uint32_t inl = b.sym("_inl", 1, 2, static_cast<uint16_t>(comdat), 0, 8);
    b.sym(own, 1, 2, static_cast<uint16_t>(text), 0, 4);
    b.group(inl, {comdat});
    return b.bytes();
  };
  writeFile(dir + "/g1.o", object("\x11", "_one"));
  writeFile(dir + "/g2.o", object("\x22", "_two"));
  LinkerRun r = run({"-input=g1.o", "-form=relocate", "-output=g.abs"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> images = moduleImages(file("g.vod"));
  ASSERT_EQ(images.size(), 1u);
  // The image holds a group section (type 17) whose signature is _inl.
  std::string image = images[0];
  uint32_t shoff = word(image, 32), shnum = uint8_t(image[48]) | uint8_t(image[49]) << 8;
  int groups = 0;
  for (uint32_t i = 0; i < shnum; ++i)
    if (word(image, shoff + 40 * i + 4) == 17) {
      ++groups;
      EXPECT_EQ(word(image, shoff + 40 * i + 40 - 4), 4u);       // entry size
      uint32_t data = word(image, shoff + 40 * i + 16);
      EXPECT_EQ(word(image, data), 1u);                          // GRP_COMDAT
      uint32_t member = word(image, data + 4);
      EXPECT_EQ(word(image, shoff + 40 * member + 8) & 0x200u, 0x200u); // SHF_GROUP
    }
  EXPECT_EQ(groups, 1);
  r = run({"-input=g.vod,g2.o", "-output=re.abs", "-start=.text,.text.inl/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  r = run({"-input=g1.o,g2.o", "-output=direct.abs", "-start=.text,.text.inl/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("re.abs"), file("direct.abs"));
  std::string sections = shellWithErrors("llvm-readelf-14 -S -x .text.inl '" + dir + "/re.abs'");
  EXPECT_NE(sections.find("11111111 11111111"), std::string::npos) << sections;
  EXPECT_EQ(sections.find("2222"), std::string::npos) << sections;
}

// The list of a partial link: sections from 0, symbols at their offsets in the output
// section; the cross reference gives places inside the piece of each file.
TEST_F(RelocatableOutput, ListFileOfThePartialLink) {
  LinkerRun r = run({"-input=a.obj,b.obj", "-form=relocate", "-output=part.abs", "-list",
                     "-show=symbol,xreference"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = std::regex_replace(file("part.map"),
                                        std::regex("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8}"),
                                        "DD-Mon-YYYY hh:mm:ss");
  const std::string blank(34, ' ');
  std::string expected =
      "Corvane Optimizing Linker (V3.05.00 )             DD-Mon-YYYY hh:mm:ss\n"
      "\n*** Options ***\n\n-input=a.obj,b.obj\n-form=relocate\n-output=part.abs\n-list\n"
      "-show=symbol,xreference\n"
      "\n*** Error information ***\n\n"
      "\n*** Mapping List ***\n"
      "\nSECTION                            START      END         SIZE   ALIGN\n"
      ".text\n" + blank + "00000000  00000003         4   2\n"
      ".data\n" + blank + "00000000  0000000b         c   4\n"
      "\n*** Symbol List ***\n\nSECTION=\n"
      "FILE=                               START        END    SIZE\n"
      "  SYMBOL                            ADDR        SIZE    INFO      COUNTS  OPT\n"
      "\nSECTION=.text\nFILE=a.obj\n" + blank + "00000000  00000001         2\n"
      "  _fa\n" + blank + "00000000         0   data ,g         * \n"
      "FILE=b.obj\n" + blank + "00000002  00000003         2\n"
      "  _fb\n" + blank + "00000002         0   data ,g         * \n"
      "\nSECTION=.data\nFILE=a.obj\n" + blank + "00000000  00000003         4\n"
      "  _va\n" + blank + "00000000         0   data ,g         * \n"
      "FILE=b.obj\n" + blank + "00000004  0000000b         8\n"
      "\n*** Unfilled Areas ***\n\nAREA                                START    END\n"
      "\n*** Delete Symbols ***\n\nSYMBOL                                SIZE    INFO\n"
      "\n*** Cross Reference List ***\n\n"
      "No   Unit Name   Global.Symbol   Location External Infomation\n"
      "---- ----------- --------------- -------- ---------------------\n"
      "0001 a\n     SECTION=.text\n                 _fa\n"
      "                                 00000000 0002(00000000:.data)\n"
      "     SECTION=.data\n                 _va\n                                 00000000\n"
      "0002 b\n     SECTION=.text\n                 _fb\n"
      "                                 00000000 0001(00000000:.data)\n"
      "                                          0002(00000004:.data)\n"
      "     SECTION=.data\n";
  EXPECT_EQ(list.substr(0, expected.size()), expected) << list;
}

// Damaged containers are refused with a message, never read out of bounds.
TEST_F(RelocatableOutput, DamagedContainersAreRefused) {
  ASSERT_EQ(run({"-input=a.obj,b.obj", "-form=relocate", "-output=part.abs"}).rc, 0);
  std::string vod = file("part.vod");
  struct Case {
    const char *what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"module count past the table", 36, 1000},
      {"module image past the file", 40 + 8, 0x7FFFFFF0},
      {"module name past the strings", 44, 0x10000},
      {"link information past the strings", 20, 0xFFFFFF00},
      {"first image past the file", 32, 0x7FFFFFF0},
  };
  for (const Case &c : cases) {
    std::string bad = vod;
    setWord(bad, c.at, c.value);
    writeFile(dir + "/bad.vod", bad);
    LinkerRun r = run({"-input=bad.vod", "-output=bad.abs"});
    EXPECT_EQ(r.rc, 1) << c.what;
    EXPECT_NE(r.err.find("E0562200:Illegal object file : \"bad.vod\""), std::string::npos)
        << c.what << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/bad.abs")) << c.what;
  }
  // Seven link-information blocks, and every cut of the file.
  std::string bad = vod;
  setWord(bad, word(vod, 20) + 8, 7);
  writeFile(dir + "/bad.vod", bad);
  EXPECT_EQ(run({"-input=bad.vod", "-output=bad.abs"}).rc, 1);
  for (size_t cut : {size_t(20), size_t(40), size_t(word(vod, 24)), vod.size() - 50}) {
    writeFile(dir + "/bad.vod", vod.substr(0, cut));
    LinkerRun r = run({"-input=bad.vod", "-output=bad.abs"});
    EXPECT_EQ(r.rc, 1) << cut;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << cut << r.err;
    EXPECT_FALSE(exists(dir + "/bad.abs")) << cut;
  }
}

} // namespace

// A reference the partial link bound to a definition that -delete then hid: the container
// carries the binding, so the next link resolves it to that local definition instead of
// reporting it undefined.
TEST_F(RelocatableOutput, BindingsOfThePartialLinkHold) {
  writeFile(dir + "/h.s", "\t.section .text, text\n\t.public _fh\n_pad:\n\tjmp [lp]\n_fh:\n"
                          "\tjmp [lp]\n");
  writeFile(dir + "/r.s", "\t.section .text, text\n\t.public _fr\n\t.extern _fh\n_fr:\n"
                          "\tjmp [lp]\n\t.section .data, data\n\t.dw _fh\n");
  for (const char *s : {"h.s", "r.s"})
    ASSERT_EQ(std::system(("cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s +
                           " >/dev/null 2>&1").c_str()),
              0);
  LinkerRun r =
      run({"-input=h.obj,r.obj", "-form=relocate", "-output=hr.abs", "-delete=_fh"});
  ASSERT_EQ(r.rc, 0) << r.err;
  r = run({"-input=hr.vod", "-output=hr.abs", "-start=.text,.data/1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("E0562310"), std::string::npos) << r.err;
  std::string symbols = shellWithErrors("llvm-readelf-14 -s '" + dir + "/hr.abs'");
  EXPECT_TRUE(std::regex_search(symbols, std::regex("00001002 +0 +\\w+ +LOCAL +\\w+ +1 _fh")))
      << symbols;
  // The word of r holds _fh's offset in ".text" (a section-relative field).
  std::string data = shellWithErrors("llvm-readelf-14 -x .data '" + dir + "/hr.abs'");
  EXPECT_NE(data.find("02000000"), std::string::npos) << data;
  // Damaged marks refuse the container: an edit of a kind other than 0 and 1, a binding of
  // a symbol the module does not have.
  std::string vod = file("hr.vod");
  size_t edits = containerBlock(vod, 1), bindings = containerBlock(vod, 2);
  ASSERT_NE(edits, 0u);
  ASSERT_NE(bindings, 0u);
  std::string badKind = vod;
  badKind[edits + 16] = 2; // {count, module, entries, {symbol, kind}}
  std::string badSymbol = vod;
  setWord(badSymbol, bindings + 12, 999); // {count, module, entries, {symbol, ...}}
  for (const std::string &bad : {badKind, badSymbol}) {
    writeFile(dir + "/bad.vod", bad);
    r = run({"-input=bad.vod", "-output=bad.abs"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("E0562200:Illegal object file : \"bad.vod\""), std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir + "/bad.abs"));
  }
}

// An absolute section holding a relocatable piece between absolute ones: the next link
// keeps the pieces of the container in the order the partial link laid them out, so the
// relocatable piece stays behind the last absolute one, as in a direct link.
TEST_F(RelocatableOutput, AbsoluteSectionsKeepThePartialLinksOrder) {
  auto object = [&](const char *file, uint32_t flags, uint32_t address, const char *symbol) {
    ElfBuilder b;
    uint32_t abs = b.add(".abs", 1, flags, std::string(4, symbol[1]), 2);
    b.sections.back().addr = address;
    b.addSectionSymbols();
    b.sym(symbol, 1, 1, static_cast<uint16_t>(abs), 0, 4);
    writeFile(dir + "/" + file, b.bytes());
  };
  object("x1.o", 0x80000002u, 0x100, "_a");
  object("x2.o", 2, 0, "_b");
  object("x3.o", 0x80000002u, 0x200, "_c");
  LinkerRun r = run({"-input=x1.o,x2.o,x3.o", "-form=relocate", "-output=x.abs", "-list",
                     "-show=xreference"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The cross reference of the partial link: absolute symbols at their addresses, the
  // relocatable one at its place in its piece.
  std::string list = file("x.map");
  const std::string at(33, ' ');
  EXPECT_NE(list.find("0001 x1\n     SECTION=.abs\n                 _a\n" + at + "00000100\n"
                      "0002 x2\n     SECTION=.abs\n                 _b\n" + at + "00000000\n"
                      "0003 x3\n     SECTION=.abs\n                 _c\n" + at + "00000200\n"),
            std::string::npos)
      << list;
  r = run({"-input=x.vod", "-output=re.abs", "-investigate=VOD_DEBUG=4"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("VOD_DEBUG : pieces of \".abs\"\n  x1 address=0x100 size=0x4\n"
                       "  x3 address=0x200 size=0x4\n  x2 address=0 size=0x4\n"),
            std::string::npos)
      << r.out;
  r = run({"-input=x1.o,x2.o,x3.o", "-output=direct.abs"});
  ASSERT_EQ(r.rc, 0) << r.err;
  for (const char *f : {"re.abs", "direct.abs"}) {
    std::string symbols = shellWithErrors("llvm-readelf-14 -s '" + dir + "/" + f + "'");
    EXPECT_TRUE(std::regex_search(symbols, std::regex("00000204 +4 +OBJECT +GLOBAL .* _b")))
        << f << "\n" << symbols;
  }
  EXPECT_EQ(file("re.abs"), file("direct.abs"));
  // Block 4 naming a second piece of a module that has one refuses the container.
  std::string vod = file("x.vod");
  size_t order = containerBlock(vod, 4);
  ASSERT_NE(order, 0u);
  ASSERT_EQ(word(vod, order + 8), 3u); // {count, name, pieces, modules...}
  std::string bad = vod;
  setWord(bad, order + 12 + 4, word(vod, order + 12));
  writeFile(dir + "/bad.vod", bad);
  r = run({"-input=bad.vod", "-output=bad.abs"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562200:Illegal object file : \"bad.vod\""), std::string::npos) << r.err;
}

// A list of links that read a container: its modules share one number and one FILE line
// per section (the container's area there), and the cross reference prints them together.
TEST_F(RelocatableOutput, ListGroupsTheModulesOfAContainer) {
  ASSERT_EQ(run({"-input=a.obj,b.obj", "-form=relocate", "-output=part.abs"}).rc, 0);
  auto listOf = [&](std::vector<std::string> words) {
    words.insert(words.end(), {"-list=g.map", "-show=symbol,xreference"});
    LinkerRun r = run(words);
    EXPECT_EQ(r.rc, 0) << r.err;
    std::string list = file("g.map");
    size_t at = list.find("\n*** Symbol List ***");
    list = at == std::string::npos ? list : list.substr(at);
    // The linker's own symbols are not the point here.
    at = list.find("\nAbsolute value symbols");
    size_t end = list.find("\n*** Unfilled Areas");
    if (at != std::string::npos && end != std::string::npos)
      list.erase(at, end - at);
    at = list.find("qklink_generates");
    return at == std::string::npos ? list : list.substr(0, list.rfind('\n', at) + 1);
  };
  const std::string blank(34, ' ');
  const std::string head = "\n*** Symbol List ***\n\nSECTION=\n"
                           "FILE=                               START        END    SIZE\n"
                           "  SYMBOL                            ADDR        SIZE    INFO      COUNTS  OPT\n";
  const std::string xref = "\n*** Unfilled Areas ***\n\nAREA                                START    END\n"
                           "\n*** Delete Symbols ***\n\nSYMBOL                                SIZE    INFO\n"
                           "\n*** Cross Reference List ***\n\n"
                           "No   Unit Name   Global.Symbol   Location External Infomation\n"
                           "---- ----------- --------------- -------- ---------------------\n";
  EXPECT_EQ(listOf({"-input=c.obj,part.vod", "-form=relocate", "-output=g.abs"}),
            head +
                "\nSECTION=.text\nFILE=c.obj\n" + blank + "00000000  00000001         2\n"
                "  _fc\n" + blank + "00000000         0   data ,g         * \n"
                "FILE=a\n" + blank + "00000002  00000005         4\n"
                "  _fa\n" + blank + "00000002         0   data ,g         * \n"
                "  _fb\n" + blank + "00000004         0   data ,g         * \n"
                "\nSECTION=.data\nFILE=c.obj\n" + blank + "00000000  00000007         8\n"
                "FILE=a\n" + blank + "00000008  00000013         c\n"
                "  _va\n" + blank + "00000008         0   data ,g         * \n" +
                xref +
                "0001 c\n     SECTION=.text\n                 _fc\n" + std::string(33, ' ') +
                "00000000\n     SECTION=.data\n"
                "0002 a\n     SECTION=.text\n                 _fa\n" + std::string(33, ' ') +
                "00000000 0001(00000000:.data)\n" + std::string(42, ' ') +
                "0002(00000004:.data)\n                 _fb\n" + std::string(33, ' ') +
                "00000002 0002(00000000:.data)\n" + std::string(42, ' ') +
                "0002(00000008:.data)\n     SECTION=.data\n                 _va\n" +
                std::string(33, ' ') + "00000000 0001(00000004:.data)\n");
}

namespace {
// The lines of a list's Symbol List up to the linker's own symbols, without the FILE lines
// and their ranges (a container's modules share one).
std::string symbolLinesOf(const std::string &list) {
  size_t at = list.find("\n*** Symbol List ***");
  size_t end = list.find("\nAbsolute value symbols");
  if (at == std::string::npos || end == std::string::npos || end < at)
    return "";
  std::istringstream in(list.substr(at, end - at));
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("FILE=", 0) == 0) {
      std::getline(in, line);
      continue;
    }
    out += line + "\n";
  }
  return out;
}

std::string nameAt(const std::string &bytes, size_t table, uint32_t index) {
  return std::string(bytes.c_str() + table + index);
}
} // namespace

// Objects with optimisation information linked to a container and linked again with the
// optimiser give what a direct link of the objects gives: the image, the stack information
// and the reference counts of the list. The container's units name themselves and their
// sections in the container's string tables.
TEST_F(RelocatableOutput, OptimisedRelinkOfAContainerGivesTheDirectLinksResults) {
  writeFile(dir + "/p.s", "\t.public _start\n\t.extern _far\n\t.text\n_start:\n\tmov 5, r6\n"
                          "\tjarl _sub, lp\n\tjarl _far, lp\n\tbr _start\n_sub:\n\tadd 1, r6\n"
                          "\tjmp [lp]\n\t.data\ncounter:\n\t.dw 5\n");
  writeFile(dir + "/q.s", "\t.public _far\n\t.public _unused\n\t.text\n_far:\n\tadd 2, r6\n"
                          "\tjmp [lp]\n_unused:\n\tadd 3, r6\n\tjmp [lp]\n");
  std::string assembled = shellWithErrors("cd '" + dir + "' && '" + binFolder() +
                                          "/qkasm' -goptimize p.s -op.obj && '" + binFolder() +
                                          "/qkasm' -goptimize q.s -oq.obj; echo rc=$?");
  ASSERT_NE(assembled.find("rc=0"), std::string::npos) << assembled;
  ASSERT_EQ(run({"-input=p.obj,q.obj", "-form=relocate", "-output=pq.abs"}).rc, 0);
  auto optimised = [&](const std::string &inputs, const std::string &name) {
    LinkerRun r = run({"-input=" + inputs, "-optimize", "-entry=_start", "-stack",
                       "-start=.text/1000,.data/2000", "-list=" + name + ".map",
                       "-show=symbol,reference", "-output=" + name + ".abs"});
    EXPECT_EQ(r.rc, 0) << name << "\n" << r.err;
    EXPECT_EQ(r.err.find("4000"), std::string::npos) << r.err;
  };
  optimised("p.obj,q.obj", "direct");
  optimised("pq.vod", "again");
  EXPECT_EQ(file("again.abs"), file("direct.abs"));
  // The stack information file lists the same units, functions and variables; only the
  // time stamp of its making may differ.
  std::string direct = file("direct.sni"), again = file("again.sni");
  ASSERT_GT(direct.size(), 30u);
  ASSERT_EQ(again.size(), direct.size());
  for (std::string *sni : {&direct, &again})
    sni->replace(16, 14, 14, '0');
  EXPECT_EQ(again, direct);
  for (const char *name : {"p.obj", "q.obj", "_sub", "counter"})
    EXPECT_NE(direct.find(std::string(name) + '\0'), std::string::npos) << name;
  std::string listed = symbolLinesOf(file("direct.map"));
  EXPECT_NE(listed.find("  _sub\n"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("  * \n"), std::string::npos) << "counted references\n" << listed;
  EXPECT_EQ(symbolLinesOf(file("again.map")), listed);

  // Each module's "$iop": its unit's name and its sections' names.
  std::string vod = file("pq.vod");
  uint32_t strtab = word(vod, 24), shstrtab = word(vod, 28);
  std::vector<std::string> images = moduleImages(vod);
  ASSERT_EQ(images.size(), 2u);
  const char *units[] = {"p.obj", "q.obj"};
  const std::vector<std::string> sections[] = {{".text", ".data"}, {".text"}};
  for (size_t m = 0; m < images.size(); ++m) {
    const std::string &image = images[m];
    uint32_t shoff = word(image, 32), shnum = image[48] & 0xFF;
    std::string iop;
    for (uint32_t i = 0; i < shnum; ++i)
      if (word(image, shoff + 40 * i + 4) == 0x80000000u)
        iop = image.substr(word(image, shoff + 40 * i + 16), word(image, shoff + 40 * i + 20));
    ASSERT_GE(iop.size(), 12u) << units[m];
    EXPECT_EQ(word(iop, 0), iop.size()) << "one unit";
    std::string unit = nameAt(vod, strtab, word(iop, 4)); // the object's path
    EXPECT_EQ(unit.substr(unit.find_last_of('/') + 1), units[m]) << unit;
    uint32_t count = static_cast<uint8_t>(iop[10]);
    std::vector<std::string> named;
    for (uint32_t k = 0; k < count; ++k)
      named.push_back(nameAt(vod, shstrtab, word(iop, 12 + 12 * k)));
    for (const std::string &s : sections[m])
      EXPECT_NE(std::find(named.begin(), named.end(), s), named.end()) << units[m] << " " << s;
  }
}
