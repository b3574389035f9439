// The strip process end to end: debug information leaves absolute files in place, the old
// file stays as ".abk", the program and its symbols are unchanged (checked with
// llvm-readelf-14), and inputs that are no absolute files are refused untouched.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include "IO/IOStripAbsolute.h"

#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

// An object with code, data, a debug section pair and a debug relocation.
std::string strippedObject(const char *symbol) {
  ElfBuilder o;
  uint32_t text = o.text();
  o.add(".data", 1, 3, std::string(4, '\x22'));
  o.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
  uint32_t info = o.add(".debug_info", 1, 0, std::string(12, '\x11'), 1);
  o.addSectionSymbols();
  uint32_t f = o.sym(symbol, 1, 2, static_cast<uint16_t>(text), 0, 8);
  o.rela(info, {{4, 51, f, 0}});
  return o.bytes();
}

class StripAbsolute : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    writeFile(dir + "/s1.o", strippedObject("_one"));
    writeFile(dir + "/s2.o", strippedObject("_two"));
    for (const char *n : {"s1", "s2"}) {
      LinkerRun r = run({std::string("-input=") + n + ".o", std::string("-output=") + n + ".abs",
                         "-start=.text,.data/1000"});
      ASSERT_EQ(r.rc, 0) << r.err;
    }
  }
  LinkerRun run(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string readelf(const std::string &options, const std::string &f) {
    return shellWithErrors("llvm-readelf-14 " + options + " '" + dir + "/" + f + "'");
  }
  std::string dir;
};

TEST_F(StripAbsolute, DebugInformationLeavesInPlaceWithABackup) {
  std::string before = readFile(dir + "/s1.abs");
  ASSERT_NE(readelf("-S", "s1.abs").find(".debug_info"), std::string::npos);
  LinkerRun r = run({"-input=s1.abs,s2.abs", "-strip"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561200:Backed up file \"s1.abs\" into \"s1.abk\""), std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(dir + "/s1.abk"), before);
  for (const char *f : {"s1.abs", "s2.abs"}) {
    std::string all = readelf("-a -x .text -x .data", f);
    EXPECT_EQ(all.find("warning"), std::string::npos) << all;
    EXPECT_EQ(all.find(".debug"), std::string::npos) << all;
    EXPECT_NE(all.find("Type:                              EXEC"), std::string::npos) << all;
  }
  // The program, its segments and its symbols are what they were.
  auto program = [&](const std::string &f) {
    std::string text = readelf("-l -s -x .text -x .data", f);
    text = std::regex_replace(text, std::regex(".*SECTION +LOCAL .*\\.debug.*\n"), "");
    text = std::regex_replace(text, std::regex("Symbol table .*\n|Num: .*\n| +[0-9]+: "), "");
    text = std::regex_replace(text, std::regex("[^ \n]*' *\n"), "");
    return std::regex_replace(text, std::regex("\n   None .*\n"), "\n");
  };
  EXPECT_EQ(program("s1.abs"), program("s1.abk"));
  std::string symbols = readelf("-s", "s2.abs");
  EXPECT_TRUE(std::regex_search(symbols, std::regex("00001000 +8 FUNC +GLOBAL +DEFAULT +1 _two")))
      << symbols;
  // The same as a link without debug information, but for the names kept in the strings.
  r = run({"-input=s1.o", "-output=n.abs", "-start=.text,.data/1000", "-nodebug"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readelf("-l -s -x .text", "n.abs"), readelf("-l -s -x .text", "s1.abs"));
  // Stripped again: nothing more goes, and the backup is the stripped file.
  std::string once = readFile(dir + "/s1.abs");
  ASSERT_EQ(run({"-input=s1.abs", "-strip"}).rc, 0);
  EXPECT_EQ(readFile(dir + "/s1.abs"), once);
  EXPECT_EQ(readFile(dir + "/s1.abk"), once);
}

TEST_F(StripAbsolute, OneInputToANamedOutput) {
  std::string before = readFile(dir + "/s1.abs");
  LinkerRun r = run({"-input=s1.abs", "-strip", "-output=clean.abs", "-list"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The list of a strip: banner, options and messages only.
  std::string list = std::regex_replace(readFile(dir + "/clean.map"),
                                        std::regex("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8}"),
                                        "DD-Mon-YYYY hh:mm:ss");
  EXPECT_EQ(list, "Corvane Optimizing Linker (V3.05.00 )             DD-Mon-YYYY hh:mm:ss\n"
                  "\n*** Options ***\n\n-input=s1.abs\n-strip\n-output=clean.abs\n-list\n"
                  "\n*** Error information ***\n\n");
  EXPECT_EQ(readFile(dir + "/s1.abs"), before);
  EXPECT_FALSE(exists(dir + "/s1.abk"));
  EXPECT_EQ(readelf("-S", "clean.abs").find(".debug"), std::string::npos);
  // Several files are each stripped in place; an output name is then not used.
  r = run({"-input=s1.abs,s2.abs", "-strip", "-output=both.abs"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561000:Option \"output\" ignored"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir + "/both.abs"));
  EXPECT_EQ(readelf("-S", "s2.abs").find(".debug"), std::string::npos);
}

TEST_F(StripAbsolute, RefusedInputsStayAsTheyWere) {
  ASSERT_EQ(run({"-input=s1.o", "-form=library", "-output=l.lib"}).rc, 0);
  writeFile(dir + "/junk.abs", std::string(80, 'x'));
  std::string badHeaders = readFile(dir + "/s2.abs");
  badHeaders[32] = '\xF0'; // e_shoff past the file
  writeFile(dir + "/cut.abs", badHeaders);
  struct {
    const char *file, *message;
  } cases[] = {
      {"s1.o", "E0562210:Invalid input file type specified for option \"strip\" : \"s1.o(Relocate)\""},
      {"l.lib", "E0562210:Invalid input file type specified for option \"strip\" : \"l.lib(Library)\""},
      {"junk.abs", "E0562200:Illegal object file : \"junk.abs\""},
      {"cut.abs", "E0562200:Illegal object file : \"cut.abs\""},
      {"none.abs", "F0563300:Cannot open file : \"none.abs\""},
  };
  for (auto &c : cases) {
    std::string before = readFile(dir + "/" + c.file);
    LinkerRun r = run({std::string("-input=") + c.file, "-strip"});
    EXPECT_EQ(r.rc, 1) << c.file;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir + "/" + c.file), before) << c.file;
  }
  EXPECT_FALSE(exists(dir + "/s1.abk"));
  EXPECT_FALSE(exists(dir + "/junk.abk"));
  // A refused input does not keep the others from being stripped.
  LinkerRun r = run({"-input=junk.abs,s2.abs", "-strip"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(readelf("-S", "s2.abs").find(".debug"), std::string::npos);
}

// Damaged images are refused or stripped without reading outside them; a file without
// section headers stays as it is.
TEST_F(StripAbsolute, DamagedImages) {
  std::string good = readFile(dir + "/s1.abs");
  std::vector<uint8_t> out;
  std::string noHeaders = good;
  for (int i = 32; i < 36; ++i)
    noHeaders[i] = 0;
  ASSERT_TRUE(ioStripAbsoluteImage(reinterpret_cast<const uint8_t *>(noHeaders.data()),
                                   noHeaders.size(), out));
  EXPECT_EQ(std::string(out.begin(), out.end()), noHeaders);
  std::mt19937 random(34);
  for (int round = 0; round < 3000; ++round) {
    std::string s = good;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e)
      s[random() % s.size()] = static_cast<char>(random());
    if (round % 7 == 0)
      s.resize(random() % s.size());
    ioStripAbsoluteImage(reinterpret_cast<const uint8_t *>(s.data()), s.size(), out);
  }
}

} // namespace
