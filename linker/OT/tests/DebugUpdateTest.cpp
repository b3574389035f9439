// The DWARF of a link whose optimiser deleted unreferenced code and data: the entries,
// public names, line rows, frame entries and address ranges of what was deleted go, and
// everything else describes the code at its new place (read back with llvm-dwarfdump-14).
#include "IopFixture.h"

#include "../../tests/DwarfObject.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

// main (0x1000, 8 bytes) calls keep and reads table; unused (8 bytes, static) and spare
// (the word after table) are referenced by nobody. With sectionRelative the line program
// and the address range are relative to ".text", as the assembler writes them.
// With ranges, a ".debug_ranges" section holds two lists: main, unused and keep through
// their symbols; then unused (".text" + 8 to + 16) and the whole code through the section
// symbol. A ".debug_loc" section holds a list of unused's and one of keep's.
std::string dbgUpdateObject(bool sectionRelative,
                            std::function<void(const std::string &, std::string &)> damage = {},
                            bool ranges = false) {
  DwarfModule m;
  m.damage = damage;
  m.types = {{"int"}};
  m.functions = {{"main", 8, 3}, {"unused", 8, 7, false}, {"keep", 8, 11}};
  m.variables = {{"table", "int"}, {"spare", "int"}};
  m.sectionRelative = sectionRelative;
  m.finish = [ranges](ElfBuilder &b) {
    auto index = [&](const std::string &name) {
      for (size_t i = 0; i < b.symbols.size(); ++i)
        if (b.symbols[i].name == name)
          return uint32_t(i + 1);
      return 0u;
    };
    b.rela(1, {{0, 51, index("_keep")}, {4, 51, index("_table")}});
    IopInfo info;
    info.module();
    info.functionCalls("_main", 8, {{"_keep", 0, 0}});
    info.functionCalls("_unused", 8, {});
    info.functionCalls("_keep", 8, {});
    info.symbolFunction("_main", 0);
    info.symbolFunction("_unused", 1);
    info.symbolFunction("_keep", 0);
    info.variable("_table");
    info.variable("_spare");
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, "m.c");
    unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 24}, {iopShstrtabOffset(b, ".data"), 0, 8}};
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
    if (!ranges)
      return;
    uint32_t r = b.add(".debug_ranges", 1, 0, std::string(56, '\0'), 1);
    b.rela(r, {{0, 51, index("_main"), 0},   {4, 51, index("_main"), 8},
               {8, 51, index("_unused"), 0}, {12, 51, index("_unused"), 8},
               {16, 51, index("_keep"), 0},  {20, 51, index("_keep"), 8},
               {32, 51, 1, 8},               {36, 51, 1, 16},
               {40, 51, 1, 0},               {44, 51, 1, 24}});
    // Location lists: unused's two entries, then keep's one (each: begin, end, a length
    // of 1 and DW_OP_regN), each list ended by two zeros.
    std::string loc(49, '\0');
    for (auto at : {8, 19, 38}) {
      loc[size_t(at)] = 1;
      loc[size_t(at + 2)] = char(0x51 + (at == 19) + 2 * (at == 38));
    }
    uint32_t l = b.add(".debug_loc", 1, 0, loc, 1);
    b.rela(l, {{0, 51, index("_unused"), 0},  {4, 51, index("_unused"), 4},
               {11, 51, index("_unused"), 4}, {15, 51, index("_unused"), 8},
               {30, 51, index("_keep"), 0},   {34, 51, index("_keep"), 8}});
  };
  return m.object();
}

struct DebugUpdate : ::testing::Test {
  std::string dir = makeTempFolder();
  void SetUp() override {
    if (std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0 || !haveReadobj())
      GTEST_SKIP() << "llvm-dwarfdump-14 or llvm-readobj-14 not installed";
  }
  LinkerRun link(const std::string &out, std::vector<std::string> words) {
    std::vector<std::string> args{"-nologo", "-input=m.o", "-start=.text,.data/1000", "-debug",
                                  "-entry=_main", "-output=" + out, "-message"};
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
  std::string dump(const std::string &what, const std::string &file) {
    return shellWithErrors("llvm-dwarfdump-14 " + what + " '" + dir + "/" + file + "' 2>&1");
  }
  // The (address, line) rows and end-sequence addresses of the line table.
  std::vector<std::string> lineRows(const std::string &file) {
    std::string text = dump("--debug-line", file);
    std::vector<std::string> rows;
    std::regex row("0x0*([0-9a-f]+) +([0-9]+) +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[ a-z_]*");
    for (std::sregex_iterator i(text.begin(), text.end(), row), e; i != e; ++i) {
      std::string flags = (*i)[0].str();
      rows.push_back((*i)[1].str() + (flags.find("end_sequence") != std::string::npos
                                          ? " end"
                                          : " line " + (*i)[2].str()));
    }
    return rows;
  }
};

// Functions the compiler aligns by function-alignment gaps: main (0x10 bytes), the static
// unused (2), keep (6) and last (4), with a gap of no length at the end of keep in front of
// last. Deleting unused moves keep to 0x1010, and keep's gap grows to 2 bytes to put last
// on 4 (0x1018): the line rows of keep and last move with their code.
TEST_F(DebugUpdate, LineRowsFollowCodeWhoseAlignmentGapWasRecomputed) {
  for (bool sectionRelative : {false, true}) {
    SCOPED_TRACE(sectionRelative ? "section-relative" : "symbol-relative");
    DwarfModule m;
    m.types = {{"int"}};
    m.functions = {{"main", 0x10, 3}, {"unused", 2, 7, false}, {"keep", 6, 11}, {"last", 4, 15}};
    m.variables = {{"table", "int"}};
    m.sectionRelative = sectionRelative;
    m.finish = [](ElfBuilder &b) {
      auto index = [&](const std::string &name) {
        for (size_t i = 0; i < b.symbols.size(); ++i)
          if (b.symbols[i].name == name)
            return uint32_t(i + 1);
        return 0u;
      };
      for (ElfBuilder::Section &section : b.sections)
        if (section.name == ".text")
          section.align = 4; // functions aligned by gaps
      b.rela(1, {{0, 51, index("_keep")}, {4, 51, index("_last")}, {8, 51, index("_table")}});
      IopInfo info;
      info.module();
      info.section(".text", 0x80); // code the compiler wrote
      info.functionCalls("_main", 8, {{"_keep", 0, 0}, {"_last", 4, 0}});
      for (const char *f : {"_unused", "_keep", "_last"})
        info.functionCalls(f, 8, {});
      for (const char *f : {"_main", "_keep", "_last"})
        info.symbolFunction(f, 0);
      info.symbolFunction("_unused", 1);
      info.variable("_table");
      std::string e; // FUNCTIONALIGN gap of no length at 0x18, naming last
      iopBe(e, info.name(".text"), 4);
      iopBe(e, 0x18, 4);
      e.push_back(4);
      e.append(3, '\0');
      iopBe(e, 0x18, 4);
      iopBe(e, 0, 4);
      iopBe(e, 4, 4);
      iopBe(e, info.name("_last"), 4);
      info.entry(0xC6, e);
      IopUnitEntry unit;
      unit.unitName = iopStrtabOffset(b, "m.c");
      unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x1C},
                       {iopShstrtabOffset(b, ".data"), 0, 4}};
      unit.info = info.bytes();
      b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
    };
    writeFile(dir + "/m.o", m.object());
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("\"_unused\" deleted by optimization"), std::string::npos) << r.err;
    Readobj elf = readobj(dir + "/t.abs");
    const ReadobjBlock *keep = elf.named("Symbol", "_keep"), *last = elf.named("Symbol", "_last");
    ASSERT_TRUE(keep && last);
    EXPECT_EQ(keep->number("Value"), 0x1010);
    EXPECT_EQ(last->number("Value"), 0x1018);
    EXPECT_NE(dump("--verify", "t.abs").find("No errors."), std::string::npos)
        << dump("--verify", "t.abs");
    std::vector<std::string> expected =
        sectionRelative
            ? std::vector<std::string>{"1000 line 3", "1010 line 11", "1018 line 15", "101c end"}
            : std::vector<std::string>{"1000 line 3",  "1002 line 4",  "1010 end",
                                       "1010 line 11", "1012 line 12", "1018 end",
                                       "1018 line 15", "101a line 16", "101c end"};
    EXPECT_EQ(lineRows("t.abs"), expected) << dump("--debug-line", "t.abs");
  }
}

TEST_F(DebugUpdate, DeletedFunctionLeavesTheDebugTablesAndWhatFollowsMoves) {
  for (bool sectionRelative : {false, true}) {
    SCOPED_TRACE(sectionRelative ? "section-relative" : "symbol-relative");
    writeFile(dir + "/m.o", dbgUpdateObject(sectionRelative));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("\"_unused\" deleted by optimization"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"_spare\" deleted by optimization"), std::string::npos) << r.err;
    Readobj elf = readobj(dir + "/t.abs");
    ASSERT_NE(elf.named("Symbol", "_keep"), nullptr);
    EXPECT_EQ(elf.named("Symbol", "_keep")->number("Value"), 0x1008);

    EXPECT_NE(dump("--verify", "t.abs").find("No errors."), std::string::npos)
        << dump("--verify", "t.abs");
    // The deleted function and variable have no entries and no public names.
    std::string info = dump("--debug-info", "t.abs");
    EXPECT_EQ(info.find("\"unused\""), std::string::npos) << info;
    EXPECT_EQ(info.find("\"spare\""), std::string::npos) << info;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex("\"keep\"[^]*?DW_AT_low_pc\\s+\\(0x0*([0-9a-f]+)\\)")))
        << info;
    EXPECT_EQ(m[1].str(), "1008");
    // The unit covers the code that is left.
    ASSERT_TRUE(std::regex_search(info, m, std::regex("DW_AT_high_pc\\s+\\(0x0*([0-9a-f]+)\\)")));
    EXPECT_EQ(m[1].str(), "1010");
    std::string pub = dump("--debug-pubnames", "t.abs");
    EXPECT_EQ(pub.find("\"unused\""), std::string::npos) << pub;
    EXPECT_NE(pub.find("\"keep\""), std::string::npos) << pub;

    // keep's rows (line 11 and on) are at its new address; nothing is left of unused's.
    std::vector<std::string> rows = lineRows("t.abs");
    std::vector<std::string> expected =
        sectionRelative
            ? std::vector<std::string>{"1000 line 3", "1008 line 11", "1010 end"}
            : std::vector<std::string>{"1000 line 3", "1002 line 4", "1008 end",
                                       "1008 line 11", "100a line 12", "1010 end"};
    EXPECT_EQ(rows, expected) << dump("--debug-line", "t.abs");

    // Frames: main's and keep's, keep's at its new place.
    std::string frames = dump("--debug-frame", "t.abs");
    EXPECT_NE(frames.find("pc=00001000...00001008"), std::string::npos) << frames;
    EXPECT_NE(frames.find("pc=00001008...00001010"), std::string::npos) << frames;
    EXPECT_EQ(frames.find("pc=00001010"), std::string::npos) << frames;

    std::string ranges = dump("--debug-aranges", "t.abs");
    if (sectionRelative) {
      EXPECT_NE(ranges.find("[0x00001000, 0x00001010)"), std::string::npos) << ranges;
    } else {
      EXPECT_NE(ranges.find("[0x00001000, 0x00001008)"), std::string::npos) << ranges;
      EXPECT_NE(ranges.find("[0x00001008, 0x00001010)"), std::string::npos) << ranges;
      EXPECT_EQ(ranges.find("0x00001018"), std::string::npos) << ranges;
    }
  }
}

// A range or location entry that covered only deleted code becomes empty at the place the
// code was; the others follow the code, and the lists keep their offsets.
TEST_F(DebugUpdate, RangeAndLocationEntriesOfDeletedCodeBecomeEmpty) {
  writeFile(dir + "/m.o", dbgUpdateObject(false, {}, true));
  LinkerRun r = link("t.abs", {"-optimize=symbol_delete"});
  ASSERT_EQ(r.rc, 0) << r.err;
  ASSERT_NE(r.err.find("\"_unused\" deleted by optimization"), std::string::npos) << r.err;
  std::string ranges = dump("--debug-ranges", "t.abs");
  std::vector<std::string> rows;
  std::regex row("[0-9a-f]{8} (<End of list>|[0-9a-f]{8} [0-9a-f]{8})");
  for (std::sregex_iterator i(ranges.begin(), ranges.end(), row), e; i != e; ++i)
    rows.push_back((*i)[0].str());
  std::vector<std::string> expected{"00000000 00001000 00001008", "00000000 00001008 00001008",
                                    "00000000 00001008 00001010", "00000000 <End of list>",
                                    "00000020 00001008 00001008", "00000020 00001000 00001010",
                                    "00000020 <End of list>"};
  EXPECT_EQ(rows, expected) << ranges;
  std::string loc = dump("--debug-loc", "t.abs");
  std::vector<std::string> entries;
  std::regex entry("(0x[0-9a-f]{8}): |\\((0x[0-9a-f]+), (0x[0-9a-f]+)\\): (DW_OP_reg[0-9])");
  for (std::sregex_iterator i(loc.begin(), loc.end(), entry), e; i != e; ++i)
    entries.push_back((*i)[1].matched ? (*i)[1].str()
                                      : (*i)[2].str() + " " + (*i)[3].str() + " " + (*i)[4].str());
  std::vector<std::string> lists{"0x00000000", "0x00001008 0x00001008 DW_OP_reg1",
                                 "0x00001008 0x00001008 DW_OP_reg2", "0x0000001e",
                                 "0x00001008 0x00001010 DW_OP_reg3"};
  EXPECT_EQ(entries, lists) << loc;
  EXPECT_NE(dump("--verify", "t.abs").find("No errors."), std::string::npos)
      << dump("--verify", "t.abs");
}

// Without the optimiser the same object keeps all three functions where they were.
TEST_F(DebugUpdate, WithoutOptimisationTheTablesStayAsTheInputGaveThem) {
  writeFile(dir + "/m.o", dbgUpdateObject(false));
  LinkerRun r = link("t.abs", {"-nooptimize"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(dump("--verify", "t.abs").find("No errors."), std::string::npos);
  std::string info = dump("--debug-info", "t.abs");
  EXPECT_NE(info.find("\"unused\""), std::string::npos) << info;
  std::string frames = dump("--debug-frame", "t.abs");
  EXPECT_NE(frames.find("pc=00001010...00001018"), std::string::npos) << frames;
}

// Damaged debug sections of the module whose code the deletion changed: the link ends with
// the damage reported and no output, or goes on where the damage is in bytes that are only
// copied, never with a crash.
TEST_F(DebugUpdate, DamagedDebugSectionsOfChangedCodeEndCleanly) {
  struct {
    const char *section;
    std::function<void(std::string &)> damage;
    bool reported; // E0562200 and no output
  } cases[] = {
      {".debug_line", [](std::string &b) { b.resize(b.size() - 5); }, true},
      {".debug_frame", [](std::string &b) { b[40] = '\x7f'; }, true},
      {".debug_aranges", [](std::string &b) { b[0] = '\x7f'; }, false},
      {".debug_aranges", [](std::string &b) { b[10] = 8; }, false},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.section);
    writeFile(dir + "/m.o", dbgUpdateObject(false, [&](const std::string &name, std::string &bytes) {
                if (name == c.section)
                  c.damage(bytes);
              }));
    std::remove((dir + "/t.abs").c_str());
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete"});
    if (c.reported) {
      EXPECT_EQ(r.rc, 1) << r.err;
      EXPECT_NE(r.err.find("E0562200:Illegal object file : \"" + dir + "/m.o\""), std::string::npos)
          << r.err;
      EXPECT_FALSE(exists(dir + "/t.abs"));
    } else {
      EXPECT_EQ(r.rc, 0) << r.err;
    }
  }
}

// A line row beyond its code's piece (the last advance made too long): deletion leaves the
// rest of that line program as it is, or stops with internal error 8141 under the
// maintainers' key "DW_ERROR_OUT" 0.
TEST_F(DebugUpdate, ALineRowBeyondItsPieceEndsTheLineUpdate) {
  writeFile(dir + "/m.o", dbgUpdateObject(true, [](const std::string &name, std::string &bytes) {
              const std::string last("\x02\x08\x00\x01\x01", 5); // advance 8, end_sequence
              size_t at = name == ".debug_line" ? bytes.rfind(last) : std::string::npos;
              if (at != std::string::npos)
                bytes[at + 1] = 0x7F;
            }));
  LinkerRun r = link("t.abs", {"-optimize=symbol_delete"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("\"_unused\" deleted by optimization"), std::string::npos) << r.err;
  std::remove((dir + "/t.abs").c_str());
  r = link("t.abs", {"-optimize=symbol_delete", "-investigate=DW_ERROR_OUT=0"});
  EXPECT_EQ(r.rc, 1) << r.err;
  EXPECT_NE(r.err.find("C0564000:Internal error : (8141) \"File:ot_uddbgphase"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Illegal debug_line information\" / \"updateDebugLineOneObject\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/t.abs"));
}

// VT: a branch that the branch pass shortens moves the code behind it inside its function;
// the frame entry's advance over that code is re-encoded for the new distance, and the
// entry covers the function's new size.
TEST_F(DebugUpdate, FrameAdvancesFollowCodeThatABranchPassMoved) {
  DwarfModule m;
  m.types = {{"int"}};
  m.functions = {{"main", 7, 3}};
  // The frame moves after the second NOP (4), not after the first instruction.
  m.damage = [](const std::string &name, std::string &bytes) {
    if (name == ".debug_frame")
      for (char &c : bytes)
        if (c == 0x42)
          c = 0x44;
  };
  m.finish = [](ElfBuilder &b) {
    b.machine = 173;
    b.flags = 16;
    // BRA.W L (to .text + 6); NOP; NOP; NOP; L: RTS.
    b.sections[0].data = std::string("\x38\x00\x00\x03\x03\x03\x02", 7);
    for (ElfBuilder::Section &s : b.sections)
      if (s.type == 4)
        for (size_t at = 4; at < s.data.size(); at += 12)
          if (uint8_t(s.data[at]) == 51)
            s.data[at] = 1; // a 32-bit word: R_VT_DIR32
    b.rela(1, {{1, 10, 1, 6}});
    IopInfo info;
    info.module(0x1F, "TAG-0123456789", 0x85);
    info.section(".text", 0x80);
    info.functionCalls("_main", 0, {});
    info.symbolFunction("_main", 0);
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, 0, 4);
    e += std::string("\x01\x0F\x03\x01", 4); // a BRA of 3 bytes, its field at 1
    e.resize(21, '\0');
    info.block(0xC3, e);
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, "m.c");
    unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 7}};
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  };
  writeFile(dir + "/m.o", m.object());
  LinkerRun off = runLinker({"-nologo", "-input=m.o", "-start=.text,.data/1000", "-debug",
                             "-output=off.abs", "-nooptimize"},
                            dir);
  ASSERT_EQ(off.rc, 0) << off.err;
  EXPECT_NE(dump("--debug-frame", "off.abs").find("DW_CFA_advance_loc: 4"), std::string::npos)
      << dump("--debug-frame", "off.abs");
  LinkerRun r = runLinker({"-nologo", "-input=m.o", "-start=.text,.data/1000", "-debug",
                           "-output=t.abs", "-optimize=branch"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/t.abs");
  const ReadobjBlock *text = elf.named("Section", ".text");
  ASSERT_NE(text, nullptr);
  // BRA.S to L, now at 4.
  EXPECT_EQ(readFile(dir + "/t.abs").substr(size_t(text->number("Offset")), 5),
            std::string("\x0C\x03\x03\x03\x02", 5));
  std::string frame = dump("--debug-frame", "t.abs");
  EXPECT_NE(frame.find("DW_CFA_advance_loc: 2"), std::string::npos) << frame;
  EXPECT_NE(frame.find("pc=00001000...00001005"), std::string::npos) << frame;
  EXPECT_NE(dump("--verify", "t.abs").find("No errors."), std::string::npos) << dump("--verify", "t.abs");
}

} // namespace
