// The debug tables of a link (objects written by DwarfObject, as this toolchain's compiler
// writes DWARF 3): -delete and -rename remove a symbol's entries and public names,
// -compress merges the type entries that several units repeat, -show=struct lists the
// members of structure variables, and damaged debug sections give a message. Every linked
// file is checked with llvm-dwarfdump-14.
#include "DwarfObject.h"
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// The numbers after each function name are its size in bytes and its source line. With .text at
// 1000, fa (8 bytes) takes 0x1000 to 0x1008 and ga (6) 0x1008 to 0x100e. With .data at 2000, sa
// lies at 0x2000 and pa at 0x200c. Tests below spell out these addresses, so a changed size or
// order here breaks their expected texts.
DwarfModule debugTablesModuleA() {
  DwarfModule m;
  // Order matters: S must stay at index 3, because tests reach it as types[3] to set its
  // declaration file.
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

// Linked behind module A, fb takes 0x100e to 0x1018, since A's two functions fill 14 bytes, and sb
// and tb land at 0x2010 and 0x201c, behind A's 16 bytes of data.
DwarfModule debugTablesModuleB() {
  DwarfModule m;
  m.name = "b.c";
  // The first four types repeat module A's exactly, which is what gives -compress something to
  // merge; T exists in this unit alone. T has to stay last, because a test drops it with pop_back,
  // and S has to stay at index 3.
  m.types = {{"int", "base", 4},
             {"char", "base", 1},
             {"name_t", "array", 8, "char", 8},
             {"S", "struct", 12, "", 0, {{"a", "int", 0}, {"name", "name_t", 4}}},
             {"T", "struct", 4, "", 0, {{"c", "char", 0}}}};
  m.functions = {{"fb", 10, 4}};
  m.variables = {{"sb", "S", 12}, {"tb", "T", 4}};
  return m;
}

// Each test starts with fresh a.o and b.o in its own folder. Tests that need other input overwrite
// these files before they link, and llvm-dwarfdump-14 then reads the result from the same folder.
class DebugTables : public ::testing::Test {
protected:
  void SetUp() override {
    // A missing tool skips the test rather than failing it. The check comes first, so dir is still
    // empty and nothing has been written when the skip returns from SetUp.
    if (std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0 || !haveReadobj())
      GTEST_SKIP() << "llvm-dwarfdump-14 or llvm-readobj-14 not installed";
    dir = makeTempFolder();
    writeFile(dir + "/a.o", debugTablesModuleA().object());
    writeFile(dir + "/b.o", debugTablesModuleB().object());
  }
  // Links a.o before b.o, the order on which the addresses in the expected texts depend. The extra
  // options go behind the fixed ones; a test that writes another file passes its name in out, not
  // as a second -output.
  LinkerRun link(std::vector<std::string> extra, const std::string &out = "ab.abs") {
    std::vector<std::string> args = {"-nologo", "-input=a.o,b.o", "-output=" + out,
                                     "-start=.text/1000,.data/2000"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runLinker(args, dir);
  }
  // The text in what goes to the shell unquoted, so it may hold several dwarfdump options; the
  // path is quoted.
  std::string dump(const std::string &what, const std::string &file = "ab.abs") {
    return shellWithErrors("llvm-dwarfdump-14 " + what + " '" + dir + "/" + file + "'");
  }
  // Returns the whole report instead of a verdict, so that a test can search it for "No errors."
  // and print it when the search fails.
  std::string verify(const std::string &file = "ab.abs") { return dump("--verify", file); }
  // The search resumes one character after the last hit, so overlapping hits count too: "aa"
  // occurs twice in "aaa".
  size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }
  // Gives the size of the first section with that name, or 0 if there is none, so an empty section
  // and an absent one look alike to the caller.
  uint64_t sectionSize(const std::string &file, const std::string &name) {
    Readobj r = readobj(dir + "/" + file);
    for (const ReadobjBlock *s : r.all("Section"))
      if (s->word("Name") == name)
        return s->number("Size");
    return 0;
  }
  std::string dir;
};

// The functions of the symbol table as [address, end) ranges.
std::set<std::pair<uint64_t, uint64_t>> debugTablesFunctionRanges(const std::string &file) {
  // A set makes the comparison independent of the order of the symbol table. The end is value plus
  // size, which is the first address behind the function, as in DWARF's own ranges.
  std::set<std::pair<uint64_t, uint64_t>> out;
  Readobj dump = readobj(file);
  for (const ReadobjBlock *s : dump.all("Symbol"))
    if (s->word("Type") == "Function")
      out.insert({s->number("Value"), s->number("Value") + s->number("Size")});
  return out;
}

// The [address, end) tuples of an --debug-aranges dump.
std::set<std::pair<uint64_t, uint64_t>> debugTablesAranges(const std::string &dump) {
  std::set<std::pair<uint64_t, uint64_t>> out;
  std::smatch m;
  std::istringstream in(dump);
  // The pattern is tied to the start of the line, so the header lines of the sets are passed over
  // and tuples from all sets land in one result. The match refers to the text of line and is used
  // up before the next line is read.
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, std::regex("^\\[0x([0-9a-f]+), 0x([0-9a-f]+)\\)")))
      out.insert({std::stoull(m[1], nullptr, 16), std::stoull(m[2], nullptr, 16)});
  return out;
}

TEST_F(DebugTables, LineTableAndRangesPointAtThePlacedFunctions) {
  // The same expectations hold for a link without options and for one that merges the tables, so
  // merging must not disturb the addresses in the line table and the ranges.
  for (std::vector<std::string> options : {std::vector<std::string>{}, {"-compress"}}) {
    LinkerRun r = link(options);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(verify().find("No errors."), std::string::npos) << verify();
    auto functions = debugTablesFunctionRanges(dir + "/ab.abs");
    // These are fa, ga and fb. The count guards the comparisons below: two empty sets would also
    // be equal.
    ASSERT_EQ(functions.size(), 3u);
    // Address ranges: one per function.
    std::set<std::pair<uint64_t, uint64_t>> ranges, sequences;
    std::smatch m;
    std::istringstream aranges(dump("--debug-aranges"));
    for (std::string line; std::getline(aranges, line);)
      if (std::regex_search(line, m, std::regex("^\\[0x([0-9a-f]+), 0x([0-9a-f]+)\\)")))
        ranges.insert({std::stoull(m[1], nullptr, 16), std::stoull(m[2], nullptr, 16)});
    EXPECT_EQ(ranges, functions);
    // Line table: each sequence runs from a function's start to its end.
    std::istringstream lines(dump("--debug-line"));
    // All ones means that no sequence is open. The first row after it gives the start; the value
    // is set back at each end_sequence, or the next function would be joined to the one before.
    uint64_t start = ~0ull;
    for (std::string line; std::getline(lines, line);) {
      if (!std::regex_search(line, m, std::regex("^0x([0-9a-f]{16})")))
        continue;
      uint64_t address = std::stoull(m[1], nullptr, 16);
      if (start == ~0ull)
        start = address;
      // The address of an end_sequence row is the first one behind the code, so the pair compares
      // directly with a symbol's range. For fa the rows run from 0x1000 to an end at 0x1008,
      // giving {0x1000, 0x1008}.
      if (line.find("end_sequence") != std::string::npos) {
        sequences.insert({start, address});
        start = ~0ull;
      }
    }
    EXPECT_EQ(sequences, functions);
  }
}

TEST_F(DebugTables, DeleteAndRenameRemoveTheEntryAndItsPublicName) {
  // Both options must have the same effect on the debug tables. The code of fa itself stays in
  // place, which is why ga is still expected at 0x1008 and not at 0x1000. Option names carry the
  // leading underscore of the symbol, the DWARF names do not.
  for (const char *option : {"-delete=_fa", "-rename=_fa=_fz"}) {
    LinkerRun r = link({option});
    ASSERT_EQ(r.rc, 0) << r.err;
    std::string v = verify();
    EXPECT_NE(v.find("No errors."), std::string::npos) << option << v;
    std::string info = dump("--debug-info");
    // The quotes belong to the search, so that only the complete name fa counts.
    EXPECT_EQ(info.find("\"fa\""), std::string::npos) << option << info;
    // The entries after it keep their values.
    EXPECT_NE(info.find("DW_AT_name\t(\"ga\")\n                DW_AT_external\t(0x01)\n"
                        "                DW_AT_low_pc\t(0x00001008)"),
              std::string::npos)
        << info;
    // Its line rows go; the rows of the others stay where they were.
    std::string lines = dump("--debug-line");
    // The newline in front ties the search to the start of a row. Among the rows that must stay,
    // the line number 9 is part of the text for 0x1008: that address is also where fa ended, and
    // the number shows that the row is ga's.
    EXPECT_EQ(lines.find("\n0x0000000000001000 "), std::string::npos) << option << lines;
    for (const char *row :
         {"\n0x0000000000001008      9 ", "\n0x000000000000100e      4 ",
          "\n0x0000000000001018      5      0      1   0             0  is_stmt end_sequence"})
      EXPECT_NE(lines.find(row), std::string::npos) << option << row << lines;
    // And its frame description.
    std::string frames = dump("--debug-frame");
    EXPECT_EQ(frames.find("pc=00001000...00001008"), std::string::npos) << option << frames;
    for (const char *kept : {"pc=00001008...0000100e", "pc=0000100e...00001018"})
      EXPECT_NE(frames.find(kept), std::string::npos) << option << kept << frames;
    // And its address range; the sets keep the ranges of the others.
    EXPECT_EQ(debugTablesAranges(dump("--debug-aranges")),
              (std::set<std::pair<uint64_t, uint64_t>>{{0x1008, 0x100e}, {0x100e, 0x1018}}))
        << option << dump("--debug-aranges");
    std::string pub = dump("--debug-pubnames");
    EXPECT_EQ(pub.find("\"fa\""), std::string::npos) << option << pub;
    for (const char *kept : {"\"ga\"", "\"sa\"", "\"fb\"", "\"tb\""})
      EXPECT_NE(pub.find(kept), std::string::npos) << option << kept << pub;
    // Every public name still names an entry of its name.
    std::istringstream names(pub);
    std::smatch m;
    for (std::string line; std::getline(names, line);)
      if (std::regex_search(line, m, std::regex("^(0x[0-9a-f]+) \"(\\w+)\""))) {
        EXPECT_NE(info.find("DW_AT_name\t(\"" + m[2].str() + "\")"), std::string::npos) << line;
      }
  }
}

// Deleting happens in a first, relocatable link and the addresses are given in a second. The
// edited tables must therefore keep relocations that fit the moved entries; a relocation left at
// its old offset would write an address into the wrong attribute.
TEST_F(DebugTables, RelocatableOutputKeepsTheEditedTablesLinkable) {
  LinkerRun r = runLinker(
      {"-nologo", "-input=a.o,b.o", "-output=ab.rel", "-form=relocate", "-delete=_sa"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  r = runLinker({"-nologo", "-input=ab.vod", "-output=ab.abs", "-start=.text/1000,.data/2000"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(verify().find("No errors."), std::string::npos) << verify();
  std::string info = dump("--debug-info");
  EXPECT_EQ(info.find("\"sa\""), std::string::npos) << info;
  EXPECT_NE(info.find("DW_AT_name\t(\"sb\")\n                DW_AT_external\t(0x01)\n"
                      "                DW_AT_type\t(0x"),
            std::string::npos)
      << info;
  // sb keeps 0x2010, because -delete takes away the symbol and its debug entry but not the 12
  // bytes of sa: 12 for sa and 4 for pa still lie in front of it. The value also shows that the
  // relocation of this expression moved along with its entry.
  EXPECT_NE(info.find("DW_OP_addr 0x2010"), std::string::npos) << info;
}

// ga is the second function of its unit, so its set has to lose one range and keep the other, fa's
// 0x1000 to 0x1008.
TEST_F(DebugTables, DeletedFunctionLosesItsAddressRangeInRelocatableOutput) {
  LinkerRun r = runLinker(
      {"-nologo", "-input=a.o,b.o", "-output=ab.rel", "-form=relocate", "-delete=_ga"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  r = runLinker({"-nologo", "-input=ab.vod", "-output=ab.abs", "-start=.text/1000,.data/2000"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(verify().find("No errors."), std::string::npos) << verify();
  std::string aranges = dump("--debug-aranges");
  EXPECT_EQ(debugTablesAranges(aranges),
            (std::set<std::pair<uint64_t, uint64_t>>{{0x1000, 0x1008}, {0x100e, 0x1018}}))
      << aranges;
  // Each set still names its own unit.
  std::string info = dump("--debug-info");
  // Without ga's entry the first unit is shorter and the second starts at a lower offset. The
  // offset that a set's header names is therefore looked up as the start of a unit in the
  // --debug-info dump, where it is printed with the same eight digits.
  std::smatch m;
  std::istringstream in(aranges);
  size_t sets = 0;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, std::regex("cu_offset = (0x[0-9a-f]{8})"))) {
      ++sets;
      EXPECT_NE(info.find(m[1].str() + ": Compile Unit:"), std::string::npos) << line << info;
    }
  // Both sets must still be there, since a.c keeps fa. Without this count the loop would also pass
  // on a dump that has no sets at all.
  EXPECT_EQ(sets, 2u) << aranges;
}

TEST_F(DebugTables, DeletedFunctionLeavesTheRangeListsOfItsUnit) {
  DwarfModule a = debugTablesModuleA(), b = debugTablesModuleB();
  // Both units now describe their code with a range list, so b.c has an offset into .debug_ranges
  // that must follow when a.c's list shrinks.
  a.ranges = b.ranges = true;
  writeFile(dir + "/a.o", a.object());
  writeFile(dir + "/b.o", b.object());
  for (const char *form : {"-form=absolute", "-form=relocate"}) {
    // strcmp gives 0 for equal strings, so -form=absolute selects ab.abs and the other form
    // ab.rel. A relocatable result goes through a second link, after which both forms face the
    // same checks.
    std::string out = std::strcmp(form, "-form=absolute") ? "ab.rel" : "ab.abs";
    LinkerRun r = link({form, "-delete=_fa"}, out);
    ASSERT_EQ(r.rc, 0) << r.err;
    if (out == "ab.rel") {
      r = runLinker({"-nologo", "-input=ab.vod", "-output=ab.abs",
                     "-start=.text/1000,.data/2000"},
                    dir);
      ASSERT_EQ(r.rc, 0) << r.err;
    }
    EXPECT_NE(verify().find("No errors."), std::string::npos) << form << verify();
    // a.c keeps the entry of ga; b.c's list moved down by the 8 bytes of fa's.
    std::string info = dump("--debug-info");
    // An entry is two 4-byte addresses and a list ends with a pair of zeros, 8 bytes each. Without
    // fa, a.c's list is ga's entry and the end, 16 bytes, so b.c's list starts at 0x10 instead of
    // 0x18.
    for (const char *unit : {"DW_AT_ranges\t(0x00000000\n"
                             "                 [0x00001008, 0x0000100e))",
                             "DW_AT_ranges\t(0x00000010\n"
                             "                 [0x0000100e, 0x00001018))"})
      EXPECT_NE(info.find(unit), std::string::npos) << form << unit << info;
    // Two lists of one entry and one end each: 2 * (8 + 8) = 32. With fa's entry still there it
    // would be 40.
    EXPECT_EQ(sectionSize("ab.abs", ".debug_ranges"), 32u) << form;
  }
}

TEST_F(DebugTables, DeletedFunctionLeavesTheLocationListsThatCoverIt) {
  DwarfModule a = debugTablesModuleA();
  // The last two values give the variable a location list that covers the named function. la
  // depends on the function that is deleted, lg on one that stays, so one list must become empty
  // while the other keeps its entry.
  a.variables.push_back({"la", "int", 4, true, "fa"});
  a.variables.push_back({"lg", "int", 4, true, "ga"});
  writeFile(dir + "/a.o", a.object());
  for (const char *form : {"-form=absolute", "-form=relocate"}) {
    std::string out = std::strcmp(form, "-form=absolute") ? "ab.rel" : "ab.abs";
    LinkerRun r = link({form, "-delete=_fa"}, out);
    ASSERT_EQ(r.rc, 0) << r.err;
    if (out == "ab.rel") {
      r = runLinker({"-nologo", "-input=ab.vod", "-output=ab.abs",
                     "-start=.text/1000,.data/2000"},
                    dir);
      ASSERT_EQ(r.rc, 0) << r.err;
    }
    EXPECT_NE(verify().find("No errors."), std::string::npos) << form << verify();
    // la's list lost its one entry; lg's list moved down by the 11 bytes of that entry.
    std::string info = dump("--debug-info");
    // The entry that goes is 11 bytes long: two 4-byte addresses, a 2-byte expression length and
    // the one byte of DW_OP_reg1. The variable la itself stays with an empty list.
    for (const char *variable :
         {"DW_AT_name\t(\"la\")\n                DW_AT_external\t(0x01)\n"
          "                DW_AT_type\t(0x0000000000000045 \"int\")\n"
          "                DW_AT_location\t(0x00000000: )\n",
          "DW_AT_name\t(\"lg\")\n                DW_AT_external\t(0x01)\n"
          "                DW_AT_type\t(0x0000000000000045 \"int\")\n"
          "                DW_AT_location\t(0x00000010: \n"
          "                   [0x00001008, 0x0000100e): DW_OP_reg1)\n"})
      EXPECT_NE(info.find(variable), std::string::npos) << form << variable << info;
    // la's list keeps 16 bytes, so lg's starts at 0x10, and lg's has 16 + 11 = 27 bytes: 16 + 27 =
    // 43.
    EXPECT_EQ(sectionSize("ab.abs", ".debug_loc"), 43u) << form;
  }
}

TEST_F(DebugTables, DamagedAddressRangeAndLocationListsGiveAMessage) {
  // Each case damages one section of a.o and names a part of the message it must cause. Where the
  // message ends in a.o, the check is that the damaged input is named.
  struct {
    const char *title;
    const char *section;
    // Changes the section's bytes in place. Lengths are little-endian: in the .debug_aranges cases
    // b[0] is the low byte of the set's length, b[1] = 0x10 raises that length by 0x1000, and
    // b[10] is the address size behind length, version and unit offset.
    std::function<void(std::string &)> damage;
    std::string message;
  } cases[] = {
      // The tuples then start right after the header: the first tuple's relocation is left.
      {"set length 4 short", ".debug_aranges", [](std::string &b) { b[0] = char(b[0] - 4); },
       "C0564000:Internal error : (3061)"},
      {"set past the end of the piece", ".debug_aranges", [](std::string &b) { b[1] = '\x10'; },
       "a.o\"\n"},
      {"address size 3", ".debug_aranges", [](std::string &b) { b[10] = '\x03'; }, "a.o\"\n"},
      {"range list cut inside an entry", ".debug_ranges",
       [](std::string &b) { b.resize(b.size() - 2); }, "a.o\"\n"},
      {"location list cut inside an expression", ".debug_loc",
       [](std::string &b) { b.resize(b.size() - 10); }, "a.o\"\n"},
  };
  for (const auto &c : cases) {
    DwarfModule a = debugTablesModuleA();
    // The module gets a range list and two location lists, so that each section named in the cases
    // exists and its damage takes effect.
    a.ranges = true;
    a.variables.push_back({"la", "int", 4, true, "fa"});
    a.variables.push_back({"lg", "int", 4, true, "ga"});
    // The lambda holds c by reference, which is sound because a.object() runs it within the same
    // pass of the loop. It is handed the sections by name and must leave the others alone.
    a.damage = [&c](const std::string &name, std::string &bytes) {
      if (name == c.section)
        c.damage(bytes);
    };
    writeFile(dir + "/a.o", a.object());
    // The folder is shared by all cases. An output left from an earlier link would make the check
    // that no file was written fail for the wrong reason.
    std::remove((dir + "/ab.abs").c_str());
    // Deleting fa is what makes the linker read and edit these tables.
    LinkerRun r = link({"-delete=_fa"});
    EXPECT_EQ(r.rc, 1) << c.title;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << r.err;
    EXPECT_FALSE(exists(dir + "/ab.abs")) << c.title;
  }
}

TEST_F(DebugTables, CompressMergesRepeatedTypes) {
  // The link without merging is the yardstick for the two size comparisons below; it gets its own
  // name so that the second link does not overwrite it.
  ASSERT_EQ(link({}, "plain.abs").rc, 0);
  LinkerRun r = link({"-compress"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string v = verify();
  EXPECT_NE(v.find("No errors."), std::string::npos) << v;
  EXPECT_LT(sectionSize("ab.abs", ".debug_info"), sectionSize("plain.abs", ".debug_info"));
  EXPECT_LT(sectionSize("ab.abs", ".debug_abbrev"), sectionSize("plain.abs", ".debug_abbrev"));
  std::string info = dump("--debug-info");
  // S, int and char occur in both units and must be left once. T occurs in b.c alone and must
  // survive the merge.
  for (const char *type : {"S", "T", "int", "char"})
    EXPECT_EQ(count(info, std::string("DW_AT_name\t(\"") + type + "\")"), 1u) << type << info;
  // The second unit's variable refers to the first unit's structure.
  std::smatch m;
  // Captures the offset of the one S entry. The dump prints it with 8 digits here and with 16 in a
  // type reference, hence the eight zeros put in front of it below.
  ASSERT_TRUE(std::regex_search(info, m,
                                std::regex("0x([0-9a-f]+):   DW_TAG_structure_type\n"
                                           "                DW_AT_name\t\\(\"S\"\\)")));
  EXPECT_NE(info.find("DW_AT_name\t(\"sb\")\n                DW_AT_external\t(0x01)\n"
                      "                DW_AT_type\t(0x00000000" +
                      m[1].str() + " \"S\")"),
            std::string::npos)
      << info;
  // One merged abbreviation table: every unit names offset 0.
  EXPECT_EQ(count(info, "abbr_offset = 0x0000,"), 2u) << info;
  std::string pub = dump("--debug-pubnames");
  for (const char *name : {"\"fa\"", "\"sb\"", "\"tb\""})
    EXPECT_NE(pub.find(name), std::string::npos) << pub;
}

TEST_F(DebugTables, CompressComparesDeclarationFilesByName) {
  // S is declared in a.c's file 2; b.c numbers its files differently.
  struct {
    const char *title;
    std::vector<DwarfModule::File> files;
    std::vector<std::string> directories;
    uint32_t file;
    size_t structures; // after the merge
  } cases[] = {
      {"same file under another number", {{"x.h", 1}, {"s.h", 1}}, {"inc"}, 3, 1},
      {"another file under the same number", {{"x.h", 1}, {"s.h", 1}}, {"inc"}, 2, 2},
      {"same name in another directory", {{"s.h", 1}}, {"other"}, 2, 2},
      {"same name without a directory", {{"s.h", 0}}, {"inc"}, 2, 2},
  };
  for (const auto &c : cases) {
    DwarfModule a = debugTablesModuleA(), b = debugTablesModuleB();
    a.files = {{"s.h", 1}};
    a.directories = {"inc"};
    // Index 3 is S in both modules. Its other properties are equal, so the declaration file alone
    // decides whether the two merge.
    a.types[3].file = 2;
    b.files = c.files;
    b.directories = c.directories;
    b.types[3].file = c.file;
    writeFile(dir + "/a.o", a.object());
    writeFile(dir + "/b.o", b.object());
    LinkerRun r = link({"-compress"});
    ASSERT_EQ(r.rc, 0) << c.title << r.err;
    std::string v = verify();
    EXPECT_NE(v.find("No errors."), std::string::npos) << c.title << v;
    std::string info = dump("--debug-info");
    EXPECT_EQ(count(info, "DW_AT_name\t(\"S\")"), c.structures) << c.title << info;
    // The types that name no file merge either way.
    EXPECT_EQ(count(info, "DW_AT_name\t(\"int\")"), 1u) << c.title;
  }
}

// Three units are linked here, a.c, c.c and d.c; b.o stays out. All of them have a structure named
// S.
TEST_F(DebugTables, CompressKeepsTypesThatDifferOrComeFromUnknownProducers) {
  DwarfModule c = debugTablesModuleB();
  // Changing the type of one member is enough: name, size and offsets of this S still equal those
  // in a.c, so a comparison that stopped there would merge them wrongly.
  c.name = "c.c";
  // The same structure name with other members, and a unit of another producer.
  c.types[3].members[0].type = "char";
  c.functions = {{"fc", 4, 1}};
  c.variables = {{"sc", "S", 12}};
  // Drops T, which no variable of this unit uses any more.
  c.types.pop_back();
  writeFile(dir + "/c.o", c.object());
  DwarfModule d = debugTablesModuleB();
  d.name = "d.c";
  // The types of d.c equal those of a.c, so its producer is the reason they are kept apart.
  d.producer = "another compiler 1.0";
  d.functions = {{"fd", 4, 1}};
  d.variables = {{"sd", "S", 12}};
  d.types.pop_back();
  writeFile(dir + "/d.o", d.object());
  LinkerRun r = runLinker({"-nologo", "-input=a.o,c.o,d.o", "-output=ab.abs",
                           "-start=.text/1000,.data/2000", "-compress"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(verify().find("No errors."), std::string::npos) << verify();
  std::string info = dump("--debug-info");
  // One S each from a.c, c.c and d.c. For int the count is 2: a.c and c.c share one and d.c keeps
  // its own.
  EXPECT_EQ(count(info, "DW_AT_name\t(\"S\")"), 3u) << info;
  // The base types of c.c are merged, those of d.c are not.
  EXPECT_EQ(count(info, "DW_AT_name\t(\"int\")"), 2u) << info;
}

TEST_F(DebugTables, ShowStructListsTheMembersOfStructureVariables) {
  LinkerRun r = link({"-list=ab.map", "-show=symbol,struct"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string map = readFile(dir + "/ab.map");
  // The blanks in front of the address and size columns. The map is compared as exact text, so
  // each column position is part of the expectation.
  std::string b34(34, ' '), b42(42, ' ');
  EXPECT_NE(map.find("    STRUCT                                      SIZE\n"
                     "      MEMBER                        ADDR        SIZE    INFO\n"),
            std::string::npos);
  // A member's address is the variable's plus the member's offset: name is at offset 4, so 0x2000
  // + 4 = 0x2004. For an array the size is that of the whole array and the type is that of its
  // elements, hence 8 and char.
  EXPECT_NE(map.find("  _sa\n" + b34 +
                     "00002000         c   data ,g         0\n"
                     "    struct S {\n" +
                     b42 +
                     "         c\n"
                     "      _sa.a\n" +
                     b34 +
                     "00002000         4   int\n"
                     "      _sa.name\n" +
                     b34 +
                     "00002004         8   char\n"
                     "    }\n"),
            std::string::npos)
      << map;
  // tb starts behind sa (12), pa (4) and sb (12): 28 bytes, so 0x201c.
  EXPECT_NE(map.find("    struct T {\n" + b42 + "         4\n      _tb.c\n" + b34 +
                     "0000201c         1   char\n    }\n"),
            std::string::npos)
      << map;
  // A pointer variable lists nothing.
  EXPECT_NE(map.find("  _pa\n" + b34 + "0000200c         4   data ,g         0\nFILE=b.o\n"),
            std::string::npos)
      << map;
  // The same lines when the tables were merged and written again.
  ASSERT_EQ(link({"-list=merged.map", "-show=symbol,struct", "-compress", "-delete=_ga"}).rc, 0);
  std::string merged = readFile(dir + "/merged.map");
  EXPECT_NE(merged.find("      _sb.name\n" + b34 + "00002014         8   char\n"),
            std::string::npos)
      << merged;
  EXPECT_NE(merged.find("      _tb.c\n" + b34 + "0000201c         1   char\n"), std::string::npos)
      << merged;
  // Without struct no structure lines.
  ASSERT_EQ(link({"-list=plain.map", "-show=symbol"}).rc, 0);
  EXPECT_EQ(readFile(dir + "/plain.map").find("struct S"), std::string::npos);
}

TEST_F(DebugTables, DamagedDebugSectionsGiveAMessage) {
  struct {
    const char *title;
    // Called with a section's name and bytes. The offsets used below follow the DWARF 3 layout: in
    // .debug_info bytes 0 to 3 are the unit's length, 4 and 5 the version, 6 to 9 the abbreviation
    // offset, 10 the address size, and the first entry begins at 11.
    std::function<void(const std::string &, std::string &)> damage;
    std::string message;
  } cases[] = {
      {"unit past the end of .debug_info",
       [](const std::string &n, std::string &b) {
         // Sets the two low bytes of the length, giving at least 0x7F7F = 32639 bytes, far more
         // than the section holds.
         if (n == ".debug_info")
           b[0] = '\x7F', b[1] = '\x7F';
       },
       "a.o\"\n"},
      {"truncated entry",
       [](const std::string &n, std::string &b) {
         // The 11-byte header stays whole and the entries are cut after 19 bytes.
         if (n == ".debug_info")
           b.resize(30);
       },
       "a.o\"\n"},
      {"unknown abbreviation code",
       [](const std::string &n, std::string &b) {
         // Byte 11 is the abbreviation code of the first entry, here replaced by 0x55, which the
         // unit's table does not define.
         if (n == ".debug_info")
           b[11] = '\x55';
       },
       "C0564000:Internal error : (3020)"},
      {"unknown attribute form",
       [](const std::string &n, std::string &b) {
         // Code, tag, children flag and attribute name take one byte each in the first
         // abbreviation, so byte 4 is the form of its first attribute. DWARF 3 defines no form
         // 0x30.
         if (n == ".debug_abbrev")
           b[4] = '\x30';
       },
       "C0564000:Internal error : (3022)"},
      // Later versions are refused by name, not as an internal fault.
      {"DWARF version 4 unit",
       [](const std::string &n, std::string &b) {
         if (n == ".debug_info")
           b[4] = '\x04';
       },
       "\nF0563027:DWARF version 4 in \"a.o\" is not supported\n"},
      {"DWARF version 5 unit",
       [](const std::string &n, std::string &b) {
         if (n == ".debug_info")
           b[4] = '\x05';
       },
       "\nF0563027:DWARF version 5 in \"a.o\" is not supported\n"},
      {"no abbreviation table for the unit",
       [](const std::string &n, std::string &b) {
         if (n == ".debug_abbrev")
           b.assign(1, '\0'), b.clear();
       },
       "C0564000:Internal error : (3311)"},
      {"public names set past the end",
       [](const std::string &n, std::string &b) {
         // Byte 2 counts in units of 0x10000, so the set claims about a megabyte.
         if (n == ".debug_pubnames")
           b[2] = '\x10';
       },
       "a.o\"\n"},
      {"public name without its end",
       [](const std::string &n, std::string &b) {
         // Cuts the 4-byte zero that ends the set, and with it the closing zero and last letter of
         // the final name. The length is then set to the new size less its own 4 bytes, so that
         // the set still fits its section and the unfinished name is the remaining fault.
         if (n == ".debug_pubnames")
           b.resize(b.size() - 6), b[0] = char(b.size() - 4);
       },
       "a.o\"\n"},
  };
  for (const auto &c : cases) {
    DwarfModule a = debugTablesModuleA();
    a.damage = c.damage;
    writeFile(dir + "/a.o", a.object());
    // -delete=_fb concerns a function of the other object, yet the damage in a.o must be reported:
    // the tables of all inputs are read once an option needs them.
    for (const char *option : {"-delete=_fb", "-compress"}) {
      std::remove((dir + "/ab.abs").c_str());
      LinkerRun r = link({option});
      EXPECT_EQ(r.rc, 1) << c.title << option;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << option << r.err;
      EXPECT_FALSE(exists(dir + "/ab.abs")) << c.title;
    }
    // A link that reads no debug table copies the sections as they are (a relocation
    // outside its cut section is refused by the relocation phase).
    LinkerRun plain = link({});
    EXPECT_TRUE(plain.rc == 0 || plain.err.find("E0562200") != std::string::npos)
        << c.title << plain.err;
  }
}

TEST_F(DebugTables, LaterDwarfVersionsStopOnlyTheLinksThatReadTheTables) {
  DwarfModule a = debugTablesModuleA();
  a.version = 4;
  writeFile(dir + "/a.o", a.object());
  // Passed through as they are, the sections need no reading.
  LinkerRun plain = link({});
  ASSERT_EQ(plain.rc, 0) << plain.err;
  EXPECT_NE(dump("--debug-info").find("version = 0x0004"), std::string::npos);
  const std::string refused = "\nF0563027:DWARF version 4 in \"a.o\" is not supported\n";
  // Each group of options needs the debug tables for a different reason: deleting, renaming,
  // merging, listing structures, and deleting in a relocatable link. Without one of these the same
  // input links, as shown above.
  for (std::vector<std::string> words :
       {std::vector<std::string>{"-delete=_fa"}, {"-rename=_fa=_ha"}, {"-compress"},
        {"-list=ab.map", "-show=symbol,struct"}, {"-form=relocate", "-delete=_fb"}}) {
    std::remove((dir + "/ab.abs").c_str());
    LinkerRun r = link(words);
    EXPECT_EQ(r.rc, 1) << words[0];
    EXPECT_NE(r.err.find(refused), std::string::npos) << words[0] << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/ab.abs")) << words[0];
  }
  // A version 4 line program under a version 3 unit is refused the same way.
  DwarfModule b = debugTablesModuleA();
  // The version of a line program follows its 4-byte length, so it is at byte 4. The unit in
  // .debug_info still says 3, which shows that the two versions are checked separately.
  b.damage = [](const std::string &n, std::string &bytes) {
    if (n == ".debug_line")
      bytes[4] = '\x04';
  };
  writeFile(dir + "/a.o", b.object());
  LinkerRun line = link({"-compress"});
  EXPECT_EQ(line.rc, 1);
  EXPECT_NE(line.err.find(refused), std::string::npos) << line.err;
}

TEST_F(DebugTables, UnitReferencesFollowTheirTargets) {
  for (auto make : {debugTablesModuleA, debugTablesModuleB}) {
    DwarfModule m = make();
    // References now count from the start of their own unit. Removing fa and writing the tables
    // again may move the entries, and each reference has to be worked out anew for its target.
    m.unitReferences = true;
    writeFile(dir + "/" + m.name.substr(0, 1) + ".o", m.object());
  }
  LinkerRun r = link({"-delete=_fa", "-compress"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(verify().find("No errors."), std::string::npos) << verify();
  std::string info = dump("--debug-info");
  EXPECT_EQ(info.find("\"fa\""), std::string::npos) << info;
  for (const char *use : {"DW_AT_name\t(\"sa\")\n                DW_AT_external\t(0x01)\n"
                          "                DW_AT_type\t(0x",
                          "DW_AT_name\t(\"pa\")\n                DW_AT_external\t(0x01)\n"
                          "                DW_AT_type\t(0x"}) {
    // The text ends where the digits of the type offset begin. The offset itself is left open;
    // what counts is the type name that the dump prints behind it.
    size_t at = info.find(use);
    ASSERT_NE(at, std::string::npos) << use << info;
    std::string line = info.substr(at + std::strlen(use), 30);
    // Index 13 is the first letter of the variable's name, behind DW_AT_name, the tab, the bracket
    // and the quote. For sa the type must be S, for pa it must be the pointer to S.
    EXPECT_NE(line.find(use[13] == 's' ? " \"S\")" : " \"S *\")"), std::string::npos) << line;
  }
  // Units that refer to their entries by unit offsets keep their types.
  EXPECT_EQ(count(info, "DW_AT_name\t(\"S\")"), 2u) << info;
}

TEST_F(DebugTables, LibraryMembersLoadedLaterAreRead) {
  DwarfModule a = debugTablesModuleA();
  // The undefined reference to sb is what brings b.o in from the library; without it the link
  // would have no use for the member. Its debug information is therefore read after that of a.o,
  // and both of its variables must be in the list.
  a.externs = {"sb"};
  writeFile(dir + "/a.o", a.object());
  LinkerRun r = runLinker({"-nologo", "-input=b.o", "-form=library", "-output=b.lib"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  r = runLinker({"-nologo", "-input=a.o", "-library=b.lib", "-output=ab.abs",
                 "-start=.text/1000,.data/2000", "-list=ab.map", "-show=symbol,struct"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string map = readFile(dir + "/ab.map");
  EXPECT_NE(map.find("    struct T {\n" + std::string(42, ' ') + "         4\n      _tb.c\n"),
            std::string::npos)
      << map;
  EXPECT_NE(map.find("      _sb.name\n"), std::string::npos) << map;
}

TEST_F(DebugTables, ShowStructListsNestedMembersUnionsAndArrays) {
  DwarfModule m;
  m.name = "n.c";
  // O joins the cases that the list must tell apart: an array of structures, a union behind a
  // typedef, a pointer and a base type. The offsets 0, 16, 20 and 24 become the addresses 0x2000,
  // 0x2010, 0x2014 and 0x2018.
  m.types = {{"int", "base", 4},
             {"char", "base", 1},
             {"S", "struct", 8, "", 0, {{"a", "int", 0}, {"b", "int", 4}}},
             {"SA", "array", 16, "S", 2},
             {"U", "union", 4, "", 0, {{"i", "int", 0}, {"c", "char", 0}}},
             {"PC", "pointer", 4, "char"},
             {"TU", "typedef", 4, "U"},
             {"O",
              "struct",
              28,
              "",
              0,
              {{"s", "SA", 0}, {"u", "TU", 16}, {"p", "PC", 20}, {"n", "int", 24}}},
             {"I", "typedef", 4, "int"}};
  m.functions = {{"f", 2, 1}};
  m.variables = {{"o", "O", 28}, {"i", "I", 4}};
  writeFile(dir + "/n.o", m.object());
  LinkerRun r = runLinker({"-nologo", "-input=n.o", "-output=n.abs", "-start=.text/1000,.data/2000",
                           "-list=n.map", "-show=symbol,struct"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string map = readFile(dir + "/n.map");
  std::string b34(34, ' '), b42(42, ' ');
  // Nested structures are opened in place. The array s shows its full 0x10 bytes, but the members
  // of S are listed once, at the first element's addresses. Both members of the union have the
  // address 0x2010, and the pointer is not followed to its target.
  EXPECT_NE(map.find("  _o\n" + b34 +
                     "00002000        1c   data ,g         0\n"
                     "    struct O {\n" +
                     b42 +
                     "        1c\n"
                     "      _o.s\n" +
                     b34 +
                     "00002000        10\n"
                     "    struct S {\n" +
                     b42 +
                     "         8\n"
                     "      _o.s.a\n" +
                     b34 +
                     "00002000         4   int\n"
                     "      _o.s.b\n" +
                     b34 +
                     "00002004         4   int\n"
                     "    }\n"
                     "      _o.u\n" +
                     b34 +
                     "00002010         4\n"
                     "    union  U {\n" +
                     b42 +
                     "         4\n"
                     "      _o.u.i\n" +
                     b34 +
                     "00002010         4   int\n"
                     "      _o.u.c\n" +
                     b34 +
                     "00002010         1   char\n"
                     "    }\n"
                     "      _o.p\n" +
                     b34 +
                     "00002014         4   [pointer]\n"
                     "      _o.n\n" +
                     b34 +
                     "00002018         4   int\n"
                     "    }\n"),
            std::string::npos)
      << map;
  // A variable of a base type through a typedef lists nothing.
  EXPECT_NE(map.find("  _i\n" + b34 + "0000201c         4   data ,g         0\n"),
            std::string::npos)
      << map;
}

TEST_F(DebugTables, DuplicateDefinitionMadeLocalLosesItsExternalFlag) {
  DwarfModule c = debugTablesModuleB();
  c.name = "c.c";
  // A second definition of fa, which a.c has already.
  c.functions = {{"fa", 4, 2}};
  c.variables = {};
  writeFile(dir + "/c.o", c.object());
  // The changed message level lets the link go on past the duplicate and leaves W0562300 in the
  // output. Both fa entries stay in .debug_info, and the flag tells them apart: one is external,
  // the other is not.
  LinkerRun r = runLinker({"-nologo", "-input=a.o,c.o", "-output=ac.abs",
                           "-start=.text/1000,.data/2000", "-change_message=warning=2300"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0562300:"), std::string::npos) << r.err;
  EXPECT_NE(verify("ac.abs").find("No errors."), std::string::npos) << verify("ac.abs");
  std::string info = dump("--debug-info", "ac.abs");
  EXPECT_EQ(count(info, "DW_AT_name\t(\"fa\")\n                DW_AT_external\t(0x01)"), 1u)
      << info;
  EXPECT_EQ(count(info, "DW_AT_name\t(\"fa\")\n                DW_AT_external\t(0x00)"), 1u)
      << info;
  std::string pub = dump("--debug-pubnames", "ac.abs");
  // The local fa has no place among the public names, so one of the two entries there must go.
  EXPECT_EQ(count(pub, "\"fa\""), 1u) << pub;
}

TEST_F(DebugTables, AlignmentGapAfterAFramePieceBelongsToItsLastFde) {
  // b.o's frame piece is 40 bytes; the next piece starts 16-aligned, 8 bytes after it.
  std::vector<std::string> names;
  for (auto make : {debugTablesModuleA, debugTablesModuleB, debugTablesModuleB}) {
    DwarfModule m = make();
    // Each .debug_frame piece must now start at a multiple of 16, while its content is a 16-byte
    // CIE and 24 bytes per FDE. A piece with one FDE has 40 bytes and needs 8 more in front of a
    // following piece.
    m.frameAlignment = 16;
    // The third pass uses module B again and has to become a unit of its own: the new names avoid
    // second definitions of fb, sb and tb. This must come before the file name is taken from
    // m.name, or b.o would be overwritten.
    if (names.size() == 2) {
      m.name = "c.c";
      m.functions = {{"fc", 4, 1}};
      m.variables = {};
    }
    names.push_back(m.name.substr(0, 1) + ".o");
    writeFile(dir + "/" + names.back(), m.object());
  }
  struct {
    const char *option;
    // In the first case a.o's piece is 16 + 2 * 24 = 64 bytes and needs no gap. b.o's runs from
    // 0x40 to 0x68 and the next starts at 0x70, so its FDE grows from 0x14 to 0x1c. c.o's piece is
    // the last and keeps 0x14.
    std::vector<std::string> fdes; // offset, length, CIE and range of every FDE
  } cases[] = {
      {"",
       {"00000010 00000014 00000000 FDE cie=00000000 pc=00001000...00001008",
        "00000028 00000014 00000000 FDE cie=00000000 pc=00001008...0000100e",
        "00000050 0000001c 00000040 FDE cie=00000040 pc=0000100e...00001018",
        "00000080 00000014 00000070 FDE cie=00000070 pc=00001018...0000101c"}},
      // ga's FDE goes: a.o's piece shrinks, its last FDE takes the new gap, the CIE
      // pointers behind follow.
      {"-delete=_ga",
       {"00000010 0000001c 00000000 FDE cie=00000000 pc=00001000...00001008",
        "00000040 0000001c 00000030 FDE cie=00000030 pc=0000100e...00001018",
        "00000070 00000014 00000060 FDE cie=00000060 pc=00001018...0000101c"}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = {"-nologo", "-input=a.o,b.o,c.o", "-output=abc.abs",
                                     "-start=.text/1000,.data/2000"};
    // An empty text stands for no option and must not reach the linker as an argument.
    if (*c.option)
      args.push_back(c.option);
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(verify("abc.abs").find("No errors."), std::string::npos) << verify("abc.abs");
    std::string frames = dump("--debug-frame", "abc.abs");
    std::vector<std::string> found;
    std::istringstream lines(frames);
    for (std::string line; std::getline(lines, line);)
      if (line.find(" FDE ") != std::string::npos)
        found.push_back(line);
    // Compares complete lines in order, so an extra or missing FDE fails as well as a wrong
    // offset, length or CIE pointer.
    EXPECT_EQ(found, c.fdes) << c.option << frames;
  }
}

TEST_F(DebugTables, UnitPaddingIsKeptOrDroppedWithTheUnit) {
  // Zero bytes after the last entry of a.o's unit, counted in its length.
  DwarfModule a = debugTablesModuleA();
  a.damage = [](const std::string &n, std::string &b) {
    if (n == ".debug_info") {
      b.append(4, '\0');
      // The length is raised by the same 4 bytes, so the padding lies inside the unit and a reader
      // has to step over it. Only the low byte is changed, so the sum must stay below 256.
      b[0] = char(uint8_t(b[0]) + 4);
    }
  };
  writeFile(dir + "/a.o", a.object());
  // The first link just reads the tables for the list, the second edits and writes them. In both,
  // b.o's unit follows the padding, and finding tb shows that it was reached.
  for (std::vector<std::string> options :
       {std::vector<std::string>{"-list=ab.map", "-show=symbol,struct"}, {"-delete=_fb"}}) {
    LinkerRun r = link(options);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(verify().find("No errors."), std::string::npos) << options[0] << verify();
    std::string info = dump("--debug-info");
    EXPECT_NE(info.find("DW_AT_name\t(\"tb\")"), std::string::npos) << info;
  }
  // The map comes from the first pass of the loop; the second asks for no list.
  EXPECT_NE(readFile(dir + "/ab.map").find("      _sa.name\n"), std::string::npos);
}

} // namespace
