// -lib_rename=<library>(<member>)(<old>=<new>,...): a library member's symbols and sections
// take new names for one link. The library search finds the member under the new name,
// the map, the symbol table and the relocatable output show it, the member's debug entry
// of the old name goes, and every entry that names nothing is reported.
#include "LinkerTestSupport.h"

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// a defines _fa and _va and refers to _fb; b defines _fb; m refers to _ga.
const char *const libRenameSources[][2] = {
    {"a.s", "\t.section .text, text\n\t.public _fa\n\t.extern _fb\n_fa:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.public _va\n_va:\n\t.dw _fb\n"},
    {"b.s", "\t.section .text, text\n\t.public _fb\n_fb:\n\tjmp [lp]\n"},
    {"m.s", "\t.section .text, text\n\t.public _main\n\t.extern _ga\n_main:\n\tjmp [lp]\n"
            "\t.section .data, data\n\t.dw _ga\n"},
};

class LibRename : public ::testing::Test {
protected:
  // The objects (with debug information when asked) and the library x.lib of a and b.
  void build(bool debug) {
    dir = makeTempFolder();
    for (auto &s : libRenameSources) {
      writeFile(dir + "/" + s[0], s[1]);
      std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' " + (debug ? "-g " : "") +
                        s[0] + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << s[0];
    }
    ASSERT_EQ(run({"-input=a.obj,b.obj", "-form=library", "-output=x.lib"}).rc, 0);
  }
  void SetUp() override { build(false); }
  LinkerRun run(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  LinkerRun link(const std::vector<std::string> &extra, const std::string &out = "m.abs",
                 const std::string &start = ".text,.data/1000") {
    std::vector<std::string> words{"-input=m.obj", "-library=x.lib", "-output=" + out,
                                   "-start=" + start};
    words.insert(words.end(), extra.begin(), extra.end());
    return run(words);
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  std::string symbols(const std::string &name) {
    return shellWithErrors("llvm-readelf-14 -s '" + dir + "/" + name + "'");
  }
  std::string dir;
};

TEST_F(LibRename, TheMemberIsFoundAndLinkedUnderTheNewName) {
  // Without the option nothing defines _ga.
  LinkerRun plain = link({});
  EXPECT_EQ(plain.rc, 1);
  EXPECT_NE(plain.err.find("E0562310:Undefined external symbol \"_ga\" referenced in \"m.obj\""),
            std::string::npos)
      << plain.err;
  LinkerRun r = link({"-lib_rename=x.lib(a)(_fa=_ga)", "-list=m.map", "-show=symbol"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // _fa is a's code at 1002, behind m's; a's reference to _fb brought b in as well.
  std::string syms = symbols("m.abs");
  EXPECT_TRUE(std::regex_search(syms, std::regex("00001002 +0 +\\w+ +GLOBAL +DEFAULT +1 _ga\n")))
      << syms;
  EXPECT_EQ(syms.find("_fa"), std::string::npos) << syms;
  EXPECT_NE(syms.find(" _fb\n"), std::string::npos) << syms;
  std::string map = file("m.map");
  size_t member = map.find("FILE=a\n");
  ASSERT_NE(member, std::string::npos) << map;
  EXPECT_NE(map.find("  _ga\n", member), std::string::npos) << map;
  EXPECT_EQ(map.find("_fa\n"), std::string::npos) << map;
  EXPECT_NE(map.find("-lib_rename=x.lib(a)(_fa=_ga)\n"), std::string::npos) << map;
}

TEST_F(LibRename, TheOldNameNoLongerFindsTheMember) {
  // m2 refers to _fa, which only the renamed member defined.
  writeFile(dir + "/m2.s", "\t.section .text, text\n\t.extern _fa\n\t.dw _fa\n");
  std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' m2.s >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  LinkerRun r = run({"-input=m.obj,m2.obj", "-library=x.lib", "-output=m.abs",
                     "-start=.text,.data/1000", "-lib_rename=x.lib(a)(_fa=_ga)"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562310:Undefined external symbol \"_fa\" referenced in \"m2.obj\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("\"_ga\""), std::string::npos) << r.err;
}

TEST_F(LibRename, ReferencesOfTheMemberTakeTheNewNameToo) {
  // a's reference to _fb becomes one to _gb, which nothing defines.
  LinkerRun r = link({"-lib_rename=x.lib(a)(_fa=_ga,_fb=_gb)"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562310:Undefined external symbol \"_gb\" referenced in \"x.lib(a)\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/m.abs"));
}

TEST_F(LibRename, ASectionRenameMovesOnlyThatMembersPieces) {
  LinkerRun r = link({"-lib_rename=x.lib(a)(_fa=_ga,.text=.t2)"}, "m.abs", ".text,.data,.t2/1000");
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string sections = shellWithErrors("llvm-readelf-14 -S -W '" + dir + "/m.abs'");
  // m's and b's code stay in .text (2 bytes each), a's goes to .t2 after .data.
  EXPECT_TRUE(std::regex_search(sections, std::regex("\\.text +PROGBITS +00001000 \\w+ 000004 ")))
      << sections;
  EXPECT_TRUE(std::regex_search(sections, std::regex("\\.t2 +PROGBITS +0000100c \\w+ 000002 ")))
      << sections;
  EXPECT_TRUE(std::regex_search(symbols("m.abs"),
                                std::regex("0000100c +0 +\\w+ +GLOBAL +DEFAULT +3 _ga\n")))
      << symbols("m.abs");
}

// A member that an input names explicitly is loaded as it is; only the members that the
// library search pulls in are renamed.
TEST_F(LibRename, AMemberNamedByAnInputKeepsItsNames) {
  writeFile(dir + "/n.s", "\t.section .text, text\n\t.public _main\n\t.extern _fa\n_main:\n"
                          "\tjmp [lp]\n\t.section .data, data\n\t.dw _fa\n");
  std::string cmd = "cd '" + dir + "' && '" + binFolder() + "/qkasm' n.s >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  LinkerRun named = run({"-input=n.obj,x.lib(a,b)", "-output=n.abs", "-start=.text,.data/1000",
                         "-lib_rename=x.lib(a)(_fa=_ga)"});
  ASSERT_EQ(named.rc, 0) << named.err;
  EXPECT_EQ(named.err.find("E056"), std::string::npos) << named.err;
  EXPECT_NE(symbols("n.abs").find(" _fa\n"), std::string::npos) << symbols("n.abs");
  EXPECT_EQ(symbols("n.abs").find(" _ga\n"), std::string::npos) << symbols("n.abs");
}

TEST_F(LibRename, RelocatableOutputsKeepTheNewName) {
  LinkerRun partial = link({"-lib_rename=x.lib(a)(_fa=_ga)", "-form=relocate"}, "r.vod");
  ASSERT_EQ(partial.rc, 0) << partial.err;
  LinkerRun relinked = run({"-input=r.vod", "-output=r.abs", "-start=.text,.data/2000"});
  ASSERT_EQ(relinked.rc, 0) << relinked.err;
  std::string syms = symbols("r.abs");
  EXPECT_TRUE(std::regex_search(syms, std::regex("00002002 +0 +\\w+ +GLOBAL +DEFAULT +1 _ga\n")))
      << syms;
  EXPECT_EQ(syms.find("_fa"), std::string::npos) << syms;
}

TEST_F(LibRename, EntriesThatNameNothingAreReportedAndNothingIsWritten) {
  struct {
    const char *value;
    std::string message;
  } cases[] = {
      {"x.lib(a)(_fa)", "E0562011:Invalid parameter specified in option \"lib_rename\" : \"_fa\""},
      {"x.lib(a)", "E0562011:Invalid parameter specified in option \"lib_rename\" : \"x.lib(a)\""},
      {"x.lib(a)(_fa=_ga)x", "E0562011:Invalid parameter specified in option \"lib_rename\" : "
                             "\"x.lib(a)(_fa=_ga)x\""},
      {"y.lib(a)(_fa=_ga)",
       "E0562130:Cannot find file specified in option \"lib_rename\" : \"y.lib\""},
      {"x.lib(z)(_fa=_ga)",
       "E0562131:Cannot find module specified in option \"lib_rename\" : \"x.lib(z)\""},
      {"x.lib(a)(_fa=_ga,_nothing=_q)",
       "E0562132:Cannot find \"_nothing\" specified in option \"lib_rename\""},
      // a defines both names, or has a section of the new name already.
      {"x.lib(a)(_fa=_ga,_va=_ga)",
       "E0562140:Symbol/section \"_ga\" redefined in option \"lib_rename\""},
      {"x.lib(a)(_fa=_ga,.text=.data)",
       "E0562140:Symbol/section \".data\" redefined in option \"lib_rename\""},
  };
  for (const auto &c : cases) {
    std::remove((dir + "/m.abs").c_str());
    LinkerRun r = link({std::string("-lib_rename=") + c.value});
    EXPECT_EQ(r.rc, 1) << c.value;
    EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << c.value << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/m.abs")) << c.value;
  }
}

TEST_F(LibRename, TheDebugEntryAndPublicNameOfTheOldNameGo) {
  if (std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-dwarfdump-14 not installed";
  build(true);
  LinkerRun r = link({"-lib_rename=x.lib(a)(_fa=_ga)"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string path = "'" + dir + "/m.abs'";
  std::string verify = shellWithErrors("llvm-dwarfdump-14 --verify " + path);
  EXPECT_NE(verify.find("No errors."), std::string::npos) << verify;
  std::string info = shellWithErrors("llvm-dwarfdump-14 --debug-info --debug-pubnames " + path);
  EXPECT_EQ(info.find("\"_fa\""), std::string::npos) << info;
  // The member's other label and the other units stay.
  EXPECT_NE(info.find("DW_AT_name\t(\"_va\")"), std::string::npos) << info;
  EXPECT_NE(info.find("DW_AT_name\t(\"_fb\")"), std::string::npos) << info;
  EXPECT_NE(info.find("\"_va\"\n"), std::string::npos) << info;
}

} // namespace
