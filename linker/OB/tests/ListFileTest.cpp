// The list file of a link, end to end: qkasm objects linked by qklink with -list, the text
// compared block for block (the time masked) and the addresses checked against the
// absolute file as llvm-readelf-14 reads it.
#include "../../tests/LinkerTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string masked(const std::string &text) {
  return std::regex_replace(text, std::regex("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8}"),
                            "DD-Mon-YYYY hh:mm:ss");
}

// m: _main in .text, a word in .data referring to _f; f: _f in .text, a local l and an
// uninitialised buffer.
const char *const listSources[][2] = {
    {"m.s", "\t.section .text, text\n\t.public _main\n\t.extern _f\n_main:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _f\n"},
    {"f.s", "\t.section .text, text\n\t.public _f\n_f:\n\tjmp [lp]\nl:\n\tjmp [lp]\n"
            "\t.section .bss, bss\n\t.public _buf\n_buf:\n\t.ds 12\n"},
};

class ListFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    for (auto &s : listSources) {
      writeFile(dir + "/" + s[0], s[1]);
      std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s[0] + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << s[0];
    }
  }
  LinkerRun link(std::vector<std::string> words) {
    words.insert(words.begin(), {"-nologo", "-input=m.obj,f.obj", "-output=t.abs",
                                 "-start=.text,.data,.bss/1000"});
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string dir;
};

const char *const head =
    "Corvane Optimizing Linker (V3.05.00 )             DD-Mon-YYYY hh:mm:ss\n"
    "\n*** Options ***\n\n"
    "-input=m.obj,f.obj\n-output=t.abs\n-start=.text,.data,.bss/1000\n";

const char *const mapping =
    "\n*** Error information ***\n\n"
    "\n*** Mapping List ***\n"
    "\nSECTION                            START      END         SIZE   ALIGN\n"
    ".text\n                                  00001000  00001005         6   2\n"
    ".data\n                                  00001008  0000100b         4   4\n"
    ".bss\n                                  0000100c  00001017         c   4\n";

TEST_F(ListFile, GoldenTextOfASmallLink) {
  LinkerRun r = link({"-list", "-show=symbol,xreference,total_size"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = masked(readFile(dir + "/t.map"));
  std::string expected = std::string(head) + "-list\n-show=symbol,xreference,total_size\n" + mapping +
      "\n*** Total Section Size ***\n\n"
      "RAMDATA SECTION:  0000000c Byte(s)\nROMDATA SECTION:  00000004 Byte(s)\n"
      "PROGRAM SECTION:  00000006 Byte(s)\n"
      "\n*** Symbol List ***\n\nSECTION=\n"
      "FILE=                               START        END    SIZE\n"
      "  SYMBOL                            ADDR        SIZE    INFO      COUNTS  OPT\n"
      "\nSECTION=.text\n"
      "FILE=m.obj\n                                  00001000  00001001         2\n"
      "  _main\n                                  00001000         0   data ,g         * \n"
      "FILE=f.obj\n                                  00001002  00001005         4\n"
      "  _f\n                                  00001002         0   data ,g         * \n"
      "  l\n                                  00001004         0   data ,l         * \n"
      "\nSECTION=.data\n"
      "FILE=m.obj\n                                  00001008  0000100b         4\n"
      "\nSECTION=.bss\n"
      "FILE=f.obj\n                                  0000100c  00001017         c\n"
      "  _buf\n                                  0000100c         0   data ,g         * \n";
  ASSERT_GT(list.size(), expected.size()) << list;
  EXPECT_EQ(list.substr(0, expected.size()), expected);
  std::string rest = list.substr(expected.size());
  // The linker's own symbols follow as absolute values, then the closing blocks.
  EXPECT_EQ(rest.rfind("\nAbsolute value symbols\nFILE=", 0), 0u) << rest;
  EXPECT_NE(rest.find("  __s.text\n                                  00001000         0   none ,g"),
            std::string::npos)
      << rest;
  size_t tail = rest.find("\n*** Unfilled Areas ***");
  ASSERT_NE(tail, std::string::npos) << rest;
  std::string closing =
      "\n*** Unfilled Areas ***\n\nAREA                                START    END\n"
      "\n*** Delete Symbols ***\n\nSYMBOL                                SIZE    INFO\n"
      "\n*** Cross Reference List ***\n\n"
      "No   Unit Name   Global.Symbol   Location External Infomation\n"
      "---- ----------- --------------- -------- ---------------------\n"
      "0001 m\n";
  EXPECT_EQ(rest.substr(tail, closing.size()), closing);
  // _f is referred to from m's .data at 0x1008.
  EXPECT_NE(rest.find("0001 m\n     SECTION=.text\n                 _main\n"
                      "                                 00001000\n     SECTION=.data\n"
                      "0002 f\n     SECTION=.text\n                 _f\n"
                      "                                 00001002 0001(00001008:.data)\n"
                      "     SECTION=.bss\n                 _buf\n"
                      "                                 0000100c\n"),
            std::string::npos)
      << rest;
}

// START and SIZE of every section are those of the absolute file.
TEST_F(ListFile, MappingListAgreesWithTheOutput) {
  ASSERT_EQ(link({"-list"}).rc, 0);
  std::string list = readFile(dir + "/t.map");
  std::string sections = shell("llvm-readelf-14 -S '" + dir + "/t.abs'");
  for (const char *name : {".text", ".data", ".bss"}) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(list, m, std::regex(std::string("\n\\") + name +
                                                      "\n +([0-9a-f]{8})  [0-9a-f]{8} +([0-9a-f]+)")))
        << name;
    std::regex row(std::string("\\") + name + " +[A-Z]+ +0*" + m[1].str().substr(4) +
                   " [0-9a-f]+ 0*" + m[2].str() + " ");
    EXPECT_TRUE(std::regex_search(sections, row)) << name << "\n" << sections;
  }
}

TEST_F(ListFile, BlocksChosenByShowAndStrip) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> present, absent;
  } cases[] = {
      {{"-list"}, {"*** Mapping List ***"}, {"*** Symbol List ***", "Total Section Size"}},
      {{"-list", "-show=reference"}, {"   data ,g         0\n", "*** Delete Symbols ***"}, {"       * "}},
      {{"-list", "-show=cfi"}, {"\n*** CFI Table List ***\n\nSYMBOL/ADDRESS\n"}, {"*** Symbol List ***"}},
      {{"-list", "-show=relocation_attribute"},
       {"   ALIGN ATTRIBUTE\n"},
       {"*** Symbol List ***"}},
  };
  for (const Case &c : cases) {
    LinkerRun r = link(c.words);
    EXPECT_EQ(r.rc, 0) << c.words.back() << r.err;
    std::string list = readFile(dir + "/t.map");
    for (const std::string &p : c.present)
      EXPECT_NE(list.find(p), std::string::npos) << c.words.back() << " lacks " << p << "\n" << list;
    for (const std::string &a : c.absent)
      EXPECT_EQ(list.find(a), std::string::npos) << c.words.back() << " has " << a << "\n" << list;
  }
}

// A conversion of absolute files lists each file's sections at their own addresses: one
// list beside each image when several files are converted.
TEST_F(ListFile, ConversionOfAbsoluteFiles) {
  ASSERT_EQ(link({}).rc, 0);
  std::vector<std::string> words{"-nologo", "-input=t.abs", "-form=hex", "-list",
                                 "-show=total_size"};
  LinkerRun r = runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = masked(readFile(dir + "/t.map"));
  EXPECT_EQ(list.rfind(head, 0), std::string::npos); // its own options
  EXPECT_NE(list.find("\n*** Options ***\n\n-input=t.abs\n-form=hex\n-list\n-show=total_size\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("\n*** Mapping List ***\n"
                      "\nSECTION                            START      END         SIZE   ALIGN\n"
                      ".text\n                                  00001000  00001005         6   2\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("PROGRAM SECTION:  00000006 Byte(s)\n"), std::string::npos) << list;

  ASSERT_EQ(runLinker({"-nologo", "-input=m.obj,f.obj", "-output=u.abs", "-start=.text/4000"}, dir).rc,
            0);
  r = runLinker({"-nologo", "-input=t.abs,u.abs", "-form=stype", "-list=x.map"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(readFile(dir + "/t.map").find("00001000"), std::string::npos);
  EXPECT_NE(readFile(dir + "/u.map").find(".text\n                                  00004000"),
            std::string::npos)
      << readFile(dir + "/u.map");
  EXPECT_EQ(readFile(dir + "/x.map"), "");
}

} // namespace

namespace {

// msg_unused: information 400 for each global symbol that nothing refers to, after the
// output is written; a handler of the vector table counts as used.
TEST(UnusedSymbolReport, GlobalsWithoutReferences) {
  std::string dir = makeTempFolder();
  for (auto &s : listSources) {
    writeFile(dir + "/" + s[0], s[1]);
    std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + s[0] + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << s[0];
  }
  for (const char *list : {"", "-list", "-show=xreference"}) {
    std::vector<std::string> words{"-nologo", "-input=m.obj,f.obj", "-output=t.abs",
                                   "-start=.text,.data,.bss/1000", "-msg_unused", "-message"};
    if (*list)
      words.insert(words.end(), {"-list", list});
    LinkerRun r = runLinker(words, dir);
    ASSERT_EQ(r.rc, 0) << list << "\n" << r.err;
    EXPECT_TRUE(exists(dir + "/t.abs"));
    // _f is referred to from m's .data; _main and _buf are not.
    EXPECT_NE(r.err.find("M0560400:Unused symbol \"m.obj\"-\"_main\"\n"), std::string::npos)
        << list << "\n" << r.err;
    EXPECT_NE(r.err.find("M0560400:Unused symbol \"f.obj\"-\"_buf\"\n"), std::string::npos)
        << list << "\n" << r.err;
    EXPECT_EQ(r.err.find("\"_f\""), std::string::npos) << list << "\n" << r.err;
    EXPECT_EQ(r.err.find("\"l\""), std::string::npos) << list << "\n" << r.err; // local
    // The linker's own symbols are not the program's to use.
    EXPECT_EQ(r.err.find("qklink_generates"), std::string::npos) << list << "\n" << r.err;
  }
  // Without -message the information is not shown.
  LinkerRun quiet = runLinker({"-nologo", "-input=m.obj,f.obj", "-output=t.abs",
                               "-start=.text,.data,.bss/1000", "-msg_unused"},
                              dir);
  EXPECT_EQ(quiet.rc, 0);
  EXPECT_EQ(quiet.err.find("M0560400"), std::string::npos) << quiet.err;
}

} // namespace
