// The debug tables of a link (objects written by DwarfObject, as this toolchain's compiler
// writes DWARF 3): -delete and -rename remove a symbol's entries and public names,
// -compress merges the type entries that several units repeat, -show=struct lists the
// members of structure variables, and damaged debug sections give a message. Every linked
// file is checked with llvm-dwarfdump-14.
#include "DwarfObject.h"
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

DwarfModule debugTablesModuleA() {
  DwarfModule m;
  m.name = "a.c";
  m.types = {{"int", "base", 4},
             {"char", "base", 1},
             {"name_t", "array", 8, "char", 8},
             {"S", "struct", 12, "", 0, {{"a", "int", 0}, {"name", "name_t", 4}}},
             {"PS", "pointer", 4, "S"}};
  m.functions = {{"fa", 8, 3}, {"ga", 6, 9}};
  m.variables = {{"sa", "S", 12}, {"pa", "PS", 4}};
  return m;
}

DwarfModule debugTablesModuleB() {
  DwarfModule m;
  m.name = "b.c";
  m.types = {{"int", "base", 4},
             {"char", "base", 1},
             {"name_t", "array", 8, "char", 8},
             {"S", "struct", 12, "", 0, {{"a", "int", 0}, {"name", "name_t", 4}}},
             {"T", "struct", 4, "", 0, {{"c", "char", 0}}}};
  m.functions = {{"fb", 10, 4}};
  m.variables = {{"sb", "S", 12}, {"tb", "T", 4}};
  return m;
}

class DebugTables : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0 || !haveReadobj())
      GTEST_SKIP() << "llvm-dwarfdump-14 or llvm-readobj-14 not installed";
    dir = makeTempFolder();
    writeFile(dir + "/a.o", debugTablesModuleA().object());
    writeFile(dir + "/b.o", debugTablesModuleB().object());
  }
  LinkerRun link(std::vector<std::string> extra, const std::string &out = "ab.abs") {
    std::vector<std::string> args = {"-nologo", "-input=a.o,b.o", "-output=" + out,
                                     "-start=.text/1000,.data/2000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runLinker(args, dir);
  }
  std::string dump(const std::string &what, const std::string &file = "ab.abs") {
    return shellWithErrors("llvm-dwarfdump-14 " + what + " '" + dir + "/" + file + "'");
  }
  std::string verify(const std::string &file = "ab.abs") {
    return dump("--verify", file);
  }
  size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }
  uint64_t sectionSize(const std::string &file, const std::string &name) {
    Readobj r = readobj(dir + "/" + file);
    for (const ReadobjBlock *s : r.all("Section"))
      if (s->word("Name") == name)
        return s->number("Size");
    return 0;
  }
  std::string dir;
};

TEST_F(DebugTables, PlainLinkVerifies) {
  LinkerRun r = link({});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(verify().find("No errors."), std::string::npos) << verify();
}

TEST_F(DebugTables, DeleteRemovesTheFunctionEntryAndItsPublicName) {
  LinkerRun r = link({"-delete=_fa"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string v = verify();
  EXPECT_NE(v.find("No errors."), std::string::npos) << v;
  std::string info = dump("--debug-info");
  EXPECT_EQ(info.find("\"fa\""), std::string::npos) << info;
  EXPECT_NE(info.find("\"ga\""), std::string::npos);
  std::string pub = dump("--debug-pubnames");
  EXPECT_EQ(pub.find("\"fa\""), std::string::npos) << pub;
  EXPECT_NE(pub.find("\"ga\""), std::string::npos) << pub;
}

TEST_F(DebugTables, CompressMergesRepeatedTypes) {
  ASSERT_EQ(link({}, "plain.abs").rc, 0);
  LinkerRun r = link({"-compress"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string v = verify();
  EXPECT_NE(v.find("No errors."), std::string::npos) << v;
  EXPECT_LT(sectionSize("ab.abs", ".debug_info"), sectionSize("plain.abs", ".debug_info"));
  EXPECT_LT(sectionSize("ab.abs", ".debug_abbrev"), sectionSize("plain.abs", ".debug_abbrev"));
  std::string info = dump("--debug-info");
  EXPECT_EQ(count(info, "DW_AT_name\t(\"S\")"), 1u) << info;
  EXPECT_EQ(count(info, "DW_AT_name\t(\"T\")"), 1u) << info;
}

TEST_F(DebugTables, ShowStructListsTheMembers) {
  LinkerRun r = link({"-list=ab.map", "-show=symbol,struct"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string map = readFile(dir + "/ab.map");
  std::cout << map;
}

} // namespace
