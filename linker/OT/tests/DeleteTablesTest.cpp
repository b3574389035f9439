// Unreferenced-symbol deletion around tables and section-relative references: a deleted
// function's jump table leaves its data section with it, and addresses written as "section
// symbol + offset" follow the code and data that deletion moved.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t tablesWord = 51; // R_TQ30_WORD

struct TablesRef {
  uint32_t at;        // offset in its section
  std::string target; // a symbol, or ".text"/".rodata" for the section symbol
  int32_t addend = 0;
};

// A QK500 unit "a.c": in ".text" main (0x00-0x18, the entry), the static sw (0x18-0x28)
// and keep (0x28-0x38); in ".rodata" msg (0x00-0x08), sw's jump table (0x08-0x10, no
// symbol) and tail (0x10-0x18). Byte i of each section is i | 0x40 (.rodata) or i, so moved
// bytes can be recognised. `textRefs` are main's relocated words; the table's two words
// point at sw's cases through the ".text" section symbol.
std::string tablesObject(const std::vector<TablesRef> &textRefs, bool withJumpTable = true) {
  ElfBuilder b;
  b.machine = 36;
  b.flags = 0xF0100000;
  std::string code, rodata;
  for (uint32_t i = 0; i < 0x38; ++i)
    code.push_back(static_cast<char>(i));
  for (uint32_t i = 0; i < 0x18; ++i)
    rodata.push_back(static_cast<char>(i | 0x40));
  uint32_t text = b.add(".text", 1, 6, code, 4);
  uint32_t ro = b.add(".rodata", 1, 2, rodata, 4);
  b.sym("a.c", 0, 4, 0xFFF1);
  std::map<std::string, uint32_t> index;
  index[".text"] = b.sym("", 0, 3, static_cast<uint16_t>(text));
  index[".rodata"] = b.sym("", 0, 3, static_cast<uint16_t>(ro));
  index["_sw"] = b.sym("_sw", 0, 2, static_cast<uint16_t>(text), 0x18, 0x10);
  index["_main"] = b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0x00, 0x18);
  index["_keep"] = b.sym("_keep", 1, 2, static_cast<uint16_t>(text), 0x28, 0x10);
  index["_msg"] = b.sym("_msg", 1, 1, static_cast<uint16_t>(ro), 0x00, 0x08);
  index["_tail"] = b.sym("_tail", 1, 1, static_cast<uint16_t>(ro), 0x10, 0x08);
  std::vector<ElfBuilder::Reloc> relocations;
  for (const TablesRef &r : textRefs)
    relocations.push_back({r.at, tablesWord, index[r.target], r.addend});
  b.rela(text, relocations);
  b.rela(ro, {{0x08, tablesWord, index[".text"], 0x1C}, {0x0C, tablesWord, index[".text"], 0x20}});
  IopInfo info;
  info.module();
  std::vector<IopInfo::Call> mainCalls;
  for (const TablesRef &r : textRefs)
    if (r.target == "_keep" || r.target == "_sw")
      mainCalls.push_back({r.target, r.at, 0});
  info.functionCalls("_main", 8, mainCalls);
  info.functionCalls("_sw", 8, {});
  info.functionCalls("_keep", 8, {});
  info.symbolFunction("_main", 0);
  info.symbolFunction("_sw", 1);
  info.symbolFunction("_keep", 0);
  info.variable("_msg");
  info.variable("_tail");
  if (withJumpTable) {
    // Jump Table: the section, one item {offset in the contribution, size, function}.
    std::string entry;
    iopBe(entry, info.name(".rodata"), 4);
    iopBe(entry, 1, 4);
    iopBe(entry, 0x08, 4);
    iopBe(entry, 0x08, 4);
    iopBe(entry, info.name("_sw"), 4);
    info.entry(0x33, entry);
  }
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x38}, {iopShstrtabOffset(b, ".rodata"), 0, 0x18}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

// main calls keep and reads msg and tail; the word at 0x10 is keep + 4 and the one at 0x14
// tail + 4, both written through their section symbols.
const std::vector<TablesRef> tablesMainRefs = {{0x04, "_keep"},
                                               {0x08, "_msg"},
                                               {0x0C, "_tail"},
                                               {0x10, ".text", 0x2C},
                                               {0x14, ".rodata", 0x14}};

struct DeleteTables : ::testing::Test {
  std::string dir = makeTempFolder();
  void SetUp() override {
    if (!haveReadobj())
      GTEST_SKIP() << "llvm-readobj-14 is not installed";
  }
  LinkerRun link(const std::string &out, const std::string &mode) {
    return runLinker({"-nologo", "-input=a.o", "-start=.text,.rodata/1000", "-entry=_main",
                      "-output=" + out, "-message", mode},
                     dir);
  }
  struct Image {
    Readobj elf;
    std::string bytes;
    long long address(const std::string &symbol) const {
      const ReadobjBlock *s = elf.named("Symbol", symbol);
      return s ? s->number("Value") : -1;
    }
    std::string contents(const std::string &section) const {
      const ReadobjBlock *s = elf.named("Section", section);
      return s ? bytes.substr(size_t(s->number("Offset")), size_t(s->number("Size"))) : "";
    }
  };
  Image image(const std::string &out) {
    return {readobj(dir + "/" + out), readFile(dir + "/" + out)};
  }
};

TEST_F(DeleteTables, DeletedFunctionTakesItsJumpTableAndSectionRelativeWordsFollow) {
  writeFile(dir + "/a.o", tablesObject(tablesMainRefs));
  LinkerRun off = link("off.abs", "-nooptimize");
  ASSERT_EQ(off.rc, 0) << off.err;
  LinkerRun on = link("on.abs", "-optimize=symbol_delete");
  ASSERT_EQ(on.rc, 0) << on.err;
  // Only sw is reported; the table's temporary symbol is neither reported nor written.
  EXPECT_NE(on.err.find("M0560004:\"a.o\"-\"_sw\" deleted by optimization"), std::string::npos)
      << on.err;
  EXPECT_EQ(on.err.find("deleted by optimization", on.err.find("_sw\" deleted") + 10),
            std::string::npos)
      << on.err;
  EXPECT_EQ(on.err.find("UROpt"), std::string::npos) << on.err;

  Image a = image("off.abs"), b = image("on.abs");
  EXPECT_EQ(b.elf.named("Symbol", "_sw"), nullptr);
  for (const ReadobjBlock *s : b.elf.all("Symbol"))
    EXPECT_EQ(s->word("Name").find("UROpt"), std::string::npos) << s->word("Name");
  std::string textIn = a.contents(".text"), roIn = a.contents(".rodata");
  std::string text = b.contents(".text"), ro = b.contents(".rodata");
  ASSERT_EQ(text.size(), 0x28u);
  ASSERT_EQ(ro.size(), 0x10u);
  // Without optimisation: .text at 0x1000, .rodata at 0x1038.
  EXPECT_EQ(word(textIn, 0x10), 0x102Cu);
  EXPECT_EQ(word(textIn, 0x14), 0x104Cu);
  EXPECT_EQ(word(roIn, 0x08), 0x101Cu);
  // Optimised: keep at 0x1018, .rodata at 0x1028 with tail at 0x1030.
  EXPECT_EQ(b.address("_keep"), 0x1018);
  EXPECT_EQ(b.address("_msg"), 0x1028);
  EXPECT_EQ(b.address("_tail"), 0x1030);
  EXPECT_EQ(word(text, 0x04), 0x1018u);
  EXPECT_EQ(word(text, 0x0C), 0x1030u);
  EXPECT_EQ(word(text, 0x10), 0x101Cu) << "keep + 4 through the section symbol";
  EXPECT_EQ(word(text, 0x14), 0x1034u) << "tail + 4 through the section symbol";
  // The table's bytes are gone, and its relocations with them: tail's bytes follow msg's.
  EXPECT_EQ(ro.substr(0, 8), roIn.substr(0, 8));
  EXPECT_EQ(ro.substr(8, 8), std::string("\x50\x51\x52\x53", 4) + std::string("\x54\x55\x56\x57", 4));
  EXPECT_EQ(text.substr(0x18), textIn.substr(0x28));
}

// A section-symbol word that points into a function references it; a table that belongs to
// no function stays where it is.
TEST_F(DeleteTables, SectionRelativeReferencesKeepWhatTheyPointInto) {
  struct {
    const char *title;
    std::vector<TablesRef> refs;
    bool jumpTable;
    bool swDeleted;
    long long rodataSize;
  } cases[] = {
      {"a word into sw keeps it and its table",
       {{0x04, "_keep"}, {0x08, "_msg"}, {0x0C, "_tail"}, {0x10, ".text", 0x20}}, true, false,
       0x18},
      {"a word at the start of the piece keeps only main",
       {{0x04, "_keep"}, {0x08, "_msg"}, {0x0C, "_tail"}, {0x10, ".text", 0}}, true, true, 0x10},
      {"without the jump-table record the table's words keep sw",
       {{0x04, "_keep"}, {0x08, "_msg"}, {0x0C, "_tail"}}, false, false, 0x18},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.title);
    writeFile(dir + "/a.o", tablesObject(c.refs, c.jumpTable));
    LinkerRun r = link("t.abs", "-optimize=symbol_delete");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err.find("\"_sw\" deleted") != std::string::npos, c.swDeleted) << r.err;
    Image b = image("t.abs");
    EXPECT_EQ(b.contents(".text").size(), c.swDeleted ? 0x28u : 0x38u);
    EXPECT_EQ(static_cast<long long>(b.contents(".rodata").size()), c.rodataSize);
  }
}

} // namespace
