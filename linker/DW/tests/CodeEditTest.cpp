// Code that grows or shrinks inside a function, told to the debug tables: the frame entry's
// range and advances, the address-range tuple, the line rows, the location and range lists
// and the function's high address follow, read back from the written and relocated pieces.
#include "../../tests/DwarfObject.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include "CM/CMByteOrder.h"
#include "DW/DWMain.h"
#include "IO/IOLoadImage.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class CodeEdit : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    DWMain::instance().reset();
  }
  void TearDown() override {
    DWMain::instance().reset();
    ioReleaseObjectImage();
    LinkerUnitTest::TearDown();
  }
  // main (6 bytes): the frame moves after 2 bytes, line rows at 0 and 2, the variable v lives
  // in a register over the whole function, and the unit's code is a range list.
  // frame: changes the ".debug_frame" bytes and the 12-byte entries of its relocations.
  void load(std::function<void(std::string &, std::string &)> frame = {},
            std::function<void(ElfBuilder &)> more = {}) {
    DwarfModule m;
    m.finish = [frame, more](ElfBuilder &b) {
      if (more)
        more(b);
      std::string *bytes = nullptr, *rela = nullptr;
      for (ElfBuilder::Section &x : b.sections) {
        if (x.name == ".debug_frame")
          bytes = &x.data;
        if (x.name == ".rela.debug_frame")
          rela = &x.data;
      }
      if (frame && bytes && rela)
        frame(*bytes, *rela);
    };
    m.types = {{"int"}};
    m.functions = {{"main", 6, 3}};
    m.variables = {{"v", "int", 4, true, "main"}};
    m.ranges = true;
    std::string o = m.object();
    ASSERT_EQ(ioLoadObjectImage(reinterpret_cast<const uint8_t *>(o.data()), o.size()), 1);
    for (CMPosition p = obModel().symbols.list().getHeadPosition(); p; p = p->next) {
      OBSymbol *s = OBSymbolList::at(p);
      if (s->getName() && std::strcmp(s->getName(), "_main") == 0 && s->sy_shndx != 0)
        main = s;
    }
    ASSERT_NE(main, nullptr);
    text = OBSectionSubList::at(main->sy_piece);
  }
  // The debug phases of the link, then the debug relocations solved.
  void finish() {
    DWMain &dw = DWMain::instance();
    OBModel &m = obModel();
    dw.reviseDwarfTable();
    dw.calculateDebugSectionSize();
    ASSERT_EQ(dw.reviseDwarfTable2(), 1);
    ASSERT_TRUE(m.debugSections.layoutFromZero());
    m.debugRelocations.solveRelocationList(0, 36, m.debugPieces);
  }
  std::string piece(const char *name) {
    for (CMPosition p = obModel().debugPieces.getHeadPosition(); p; p = p->next) {
      OBSectionSub *d = OBSectionSubList::at(p);
      if (std::strcmp(d->getName(), name) == 0 && d->ss_contents) {
        std::string bytes(d->ss_contents->getSize(), '\0');
        d->ss_contents->getAt(0, uint32_t(bytes.size()), reinterpret_cast<uint8_t *>(&bytes[0]));
        return bytes;
      }
    }
    return "";
  }
  static uint32_t u32(const std::string &s, size_t at) {
    return at + 4 <= s.size() ? cm_get4(reinterpret_cast<const uint8_t *>(s.data() + at)) : ~0u;
  }
  // The addresses of the line rows (end rows as "end"), decoded from the program (opcode
  // base 13, line range 14 as the fixture writes them).
  std::vector<std::string> rows() {
    std::string l = piece(".debug_line");
    std::vector<std::string> out;
    size_t o = 10 + u32(l, 6);
    uint32_t address = 0;
    while (o < l.size()) {
      uint8_t op = uint8_t(l[o++]);
      if (op == 0) {
        uint8_t length = uint8_t(l[o]), sub = uint8_t(l[o + 1]);
        if (sub == 2)
          address = u32(l, o + 2);
        if (sub == 1)
          out.push_back(std::to_string(address) + " end");
        o += 1 + length;
      } else if (op == 1) {
        out.push_back(std::to_string(address));
      } else if (op == 2 || op == 3) {
        uint32_t v = 0;
        int shift = 0;
        while (uint8_t(l[o]) & 0x80)
          v |= uint32_t(l[o++] & 0x7F) << shift, shift += 7;
        v |= uint32_t(l[o++] & 0x7F) << shift;
        if (op == 2)
          address += v;
      } else if (op == 8) {
        address += (255 - 13) / 14;
      } else if (op == 9) {
        address += uint32_t(uint8_t(l[o])) | uint32_t(uint8_t(l[o + 1])) << 8;
        o += 2;
      } else if (op >= 13) {
        address += (op - 13) / 14;
        out.push_back(std::to_string(address));
      } else {
        out.push_back("?");
        break;
      }
    }
    return out;
  }
  OBSymbol *main = nullptr;
  OBSectionSub *text = nullptr;
};

TEST_F(CodeEdit, GrowthAtTheEndLengthensEveryRangeOfTheFunction) {
  load();
  ASSERT_EQ(DWMain::instance().optChangeForVod(text, main, 0, 0, 6, 8), 1);
  finish();
  std::string frame = piece(".debug_frame");
  // CIE of 16 bytes; the FDE's range, its advance of 2 as it was.
  EXPECT_EQ(u32(frame, 16 + 12), 8u);
  EXPECT_EQ(uint8_t(frame[16 + 16]), 0x42);
  std::string aranges = piece(".debug_aranges");
  EXPECT_EQ(u32(aranges, 16), 0u);
  EXPECT_EQ(u32(aranges, 20), 8u);
  EXPECT_EQ(rows(), (std::vector<std::string>{"0", "2", "8 end"}));
  // After the list's base-address entry: its entry over main.
  std::string loc = piece(".debug_loc");
  EXPECT_EQ(u32(loc, 8), 0u);
  EXPECT_EQ(u32(loc, 12), 8u);
  std::string ranges = piece(".debug_ranges");
  EXPECT_EQ(u32(ranges, 0), 0u);
  EXPECT_EQ(u32(ranges, 4), 8u);
  // The subprogram's high address: main + 8.
  int highs = 0;
  for (CMPosition p = obModel().debugRelocations.getHeadPosition(); p; p = p->next) {
    const OBRelocation *r = OBRelocationList::at(p);
    const OBSectionSub *d = OBSectionSubList::at(r->piece);
    if (!(r->status & 1) && std::strcmp(d->getName(), ".debug_info") == 0 &&
        OBSymbolList::at(r->items[0].symbol) == main && r->items[0].addend != 0) {
      EXPECT_EQ(r->items[0].addend, 8);
      ++highs;
    }
  }
  EXPECT_EQ(highs, 1);
}

// Relocatable output: the gap behind the last function of a piece goes to that function,
// and its debug ranges grow with it.
TEST_F(CodeEdit, LinkOffsetsGiveTheGapToTheFunctionAndItsDebugRanges) {
  load();
  OBModel &m = obModel();
  OBSectionParam p;
  p.type = 1;
  p.flags = 6;
  p.size = 4;
  OBSection *section = OBSectionList::at(m.sections.create(".text", &p, nullptr));
  OBSectionSub *next = OBSectionSubList::at(m.pieces.create(".text", &p));
  next->ss_module = text->ss_module;
  ASSERT_TRUE(section->appendSectionSub(text));
  ASSERT_TRUE(section->appendSectionSub(next));
  text->sb_flags |= 4;
  next->sb_flags |= 4;
  text->sb_address = 0;
  next->sb_address = 8;
  m.objectFiles.addObjectFile(0)->setSectSub(text, 0, 6);
  m.objectFiles.addObjectFile(0)->setSectSub(next, 0, 4);
  m.objectFiles.updateLinkOffsets(m.sections, m.symbols, 1);
  EXPECT_EQ(main->sy_size, 8u);
  finish();
  EXPECT_EQ(u32(piece(".debug_frame"), 16 + 12), 8u);
  EXPECT_EQ(u32(piece(".debug_aranges"), 20), 8u);
  EXPECT_EQ(rows(), (std::vector<std::string>{"0", "2", "8 end"}));
}

TEST_F(CodeEdit, InsertionInsideTheFunctionMovesWhatFollowsAndGrowsTheAdvanceOverIt) {
  load();
  ASSERT_EQ(DWMain::instance().optInsert(text, main, 0, 1, 0x40), 1);
  finish();
  std::string frame = piece(".debug_frame");
  EXPECT_EQ(u32(frame, 16 + 12), 0x46u);
  // The advance over the insertion: 0x42 units no longer fit the opcode (advance_loc1).
  EXPECT_EQ(frame.substr(16 + 16, 4), std::string("\x02\x42\x0E\x08", 4));
  EXPECT_EQ(u32(frame, 16) % 4, 0u);
  EXPECT_EQ(u32(frame, 16) + 4 + 16, frame.size());
  EXPECT_EQ(rows(), (std::vector<std::string>{"0", "66", "70 end"}));
  std::string loc = piece(".debug_loc");
  EXPECT_EQ(u32(loc, 8), 0u);
  EXPECT_EQ(u32(loc, 12), 0x46u);
  std::string aranges = piece(".debug_aranges");
  EXPECT_EQ(u32(aranges, 20), 0x46u);
}

TEST_F(CodeEdit, RemovedCodeShortensTheRangesAndTheAdvanceThatSpansIt) {
  load();
  // The last 3 of main's 6 bytes go: the advance to 2 stays, the end comes to 3.
  ASSERT_EQ(DWMain::instance().optChangeForVod(text, main, 0, 0, 6, 3), 1);
  finish();
  std::string frame = piece(".debug_frame");
  EXPECT_EQ(u32(frame, 16 + 12), 3u);
  EXPECT_EQ(uint8_t(frame[16 + 16]), 0x42);
  EXPECT_EQ(rows(), (std::vector<std::string>{"0", "2", "3 end"}));
  std::string loc = piece(".debug_loc");
  EXPECT_EQ(u32(loc, 12), 3u);
  std::string aranges = piece(".debug_aranges");
  EXPECT_EQ(u32(aranges, 20), 3u);
}

// The CIE's header and instructions take 17 bytes; its FDE follows at once.
void unpaddedCie(std::string &frame, std::string &rela) {
  std::string cie("\x0D\0\0\0\xFF\xFF\xFF\xFF\x01\0\x01\x7C\x01\x0C\x01\0\xC1", 17);
  frame = cie + frame.substr(16);
  for (size_t at = 0; at + 12 <= rela.size(); at += 12)
    rela[at] = char(uint8_t(rela[at]) + 1);
}

TEST_F(CodeEdit, AWrittenCieIsPaddedToWholeWords) {
  load(unpaddedCie);
  ASSERT_EQ(DWMain::instance().optChangeForVod(text, main, 0, 0, 6, 8), 1);
  finish();
  std::string frame = piece(".debug_frame");
  ASSERT_EQ(frame.size(), 44u);
  EXPECT_EQ(u32(frame, 0), 16u);
  EXPECT_EQ(frame.substr(16, 4), std::string("\xC1\0\0\0", 4));
  // The FDE 20 bytes behind the CIE, pointing at it, with the grown range.
  EXPECT_EQ(u32(frame, 20), 20u);
  EXPECT_EQ(u32(frame, 24), 0u);
  EXPECT_EQ(u32(frame, 32), 8u);
}

// An FDE whose instructions cannot be walked cannot follow the code; one without its
// relocated fields cannot be read.
TEST_F(CodeEdit, FramesThatCannotBeEditedEndTheLink) {
  struct Case {
    const char *what;
    std::function<void(std::string &, std::string &)> frame;
    const char *code;
  };
  auto instructions = [](std::string bytes) {
    return [bytes](std::string &frame, std::string &) { frame.replace(32, 8, bytes); };
  };
  std::vector<Case> cases = {
      {"DW_CFA_set_loc", instructions(std::string("\x01\0\0\0\0\x0E\x08\0", 8)), "3726"},
      {"an unknown opcode", instructions(std::string("\x1D\x0E\x08\0\0\0\0\0", 8)), "3720"},
      {"no relocated CIE pointer",
       [](std::string &, std::string &rela) { rela.erase(0, 12); }, "3070"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DWMain::instance().reset();
    ioReleaseObjectImage();
    main = nullptr;
    load(c.frame);
    EXPECT_FATAL(DWMain::instance().optInsert(text, main, 0, 1, 2),
                 std::string("C0564000:Internal error : (") + c.code + ")");
  }
}

// The FDE moves its CFA at 0x10 and at 0x20; the advance that spans the edit takes the new
// distance in its shortest form, the record is padded again, and the others stay.
TEST_F(CodeEdit, TheAdvanceThatSpansAnEditTakesTheNewDistance) {
  struct Case {
    bool insert;
    uint32_t at, size;
    std::string instructions; // as written, without the padding
  };
  const std::string second("\x0E\x08\x50\x0E\x10", 5);
  const std::vector<Case> cases = {
      {true, 4, 4, "\x54" + second},
      {true, 0x10, 4, std::string("\x50\x0E\x08\x54\x0E\x10", 6)}, // the next one grows
      {true, 0x20, 4, "\x50" + second},                                // behind the last one
      {true, 4, 0x30, "\x02\x40" + second},                            // 64 units
      {true, 4, 0xF0, std::string("\x03\x00\x01", 3) + second},        // 256 units
      {true, 4, 0xFFF0, std::string("\x04\x00\x00\x01\x00", 5) + second},
      {false, 0x10, 4, std::string("\x50\x0E\x08\x4C\x0E\x10", 6)}, // starts at a target
      // Ends at a target: the change made there now holds where the code behind begins.
      {false, 0, 0x10, "\x40" + second},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.insert ? "insert " : "delete ") << c.at << "+" << c.size);
    DWMain::instance().reset();
    ioReleaseObjectImage();
    main = nullptr;
    load([](std::string &frame, std::string &) {
      frame.replace(32, 8, std::string("\x50\x0E\x08\x50\x0E\x10\0\0", 8));
    });
    if (c.insert)
      ASSERT_EQ(DWMain::instance().optInsert(text, main, 0, c.at, c.size), 1);
    else
      ASSERT_EQ(DWMain::instance().optDelete(text, main, 0, c.at, c.size, 0), 1);
    finish();
    std::string frame = piece(".debug_frame");
    size_t length = (c.instructions.size() + 3) / 4 * 4;
    ASSERT_EQ(frame.size(), 16 + 16 + length);
    EXPECT_EQ(u32(frame, 16), 12 + length);
    EXPECT_EQ(frame.substr(32, c.instructions.size()), c.instructions);
    EXPECT_EQ(frame.substr(32 + c.instructions.size()),
              std::string(length - c.instructions.size(), '\0'));
    EXPECT_EQ(u32(frame, 28), c.insert ? 6 + c.size : (c.size >= 6 ? 0 : 6 - c.size));
  }
}

// The optimiser moved main from 0 to 4: an address of ".debug_info" written as the section
// symbol plus main's old place follows; one through main itself is left to the solver,
// which adds main's new value.
TEST_F(CodeEdit, AMovedSymbolChangesOnlyTheSectionRelativeAddressesOfItsEntries) {
  load({}, [](ElfBuilder &b) {
    uint32_t main = 0;
    for (size_t i = 0; i < b.symbols.size(); ++i)
      if (b.symbols[i].name == "_main")
        main = uint32_t(i + 1);
    for (ElfBuilder::Section &x : b.sections)
      if (x.name == ".rela.debug_info")
        for (size_t at = 0; at + 12 <= x.data.size(); at += 12)
          if (cm_get4(reinterpret_cast<const uint8_t *>(x.data.data() + at + 4)) >> 8 == main) {
            x.data[at + 5] = 1; // the first address through ".text" (section 1)
            x.data[at + 6] = x.data[at + 7] = 0;
            break;
          }
  });
  ASSERT_EQ(DWMain::instance().optUpdateEquVod(main, 0, 4), 1);
  int sectionRelative = 0, throughMain = 0;
  for (CMPosition p = obModel().debugRelocations.getHeadPosition(); p; p = p->next) {
    const OBRelocation *r = OBRelocationList::at(p);
    if (std::strcmp(OBSectionSubList::at(r->piece)->getName(), ".debug_info") != 0)
      continue;
    const OBSymbol *s = OBSymbolList::at(r->items[0].symbol);
    if (s == main) {
      ++throughMain;
      EXPECT_TRUE(r->items[0].addend == 0 || r->items[0].addend == 6) << r->items[0].addend;
    } else if (s && s->getType() == STT_SECTION && s->sy_piece == main->sy_piece) {
      ++sectionRelative;
      EXPECT_EQ(r->items[0].addend, 4);
    }
  }
  EXPECT_EQ(sectionRelative, 1);
  EXPECT_GE(throughMain, 1);
}

TEST_F(CodeEdit, BadArgumentsAreInternalErrors) {
  load();
  DWMain &dw = DWMain::instance();
  EXPECT_INTERNAL_ERROR(dw.optInsert(nullptr, main, 0, 0, 1), "3521");
  EXPECT_INTERNAL_ERROR(dw.optDelete(text, main, 0, 0, 1, 2), "3504");
  EXPECT_INTERNAL_ERROR(dw.optUpdateEquVod(nullptr, 0, 1), "3524");
  DWStackInsertion saving;
  saving.piece = text;
  saving.symbol = main;
  saving.objectSize = 2;
  saving.registers = {{6, 4}};
  EXPECT_INTERNAL_ERROR(dw.optInsertStack(saving), "3505");
  EXPECT_INTERNAL_ERROR(dw.dm_frames.editFde(-1, true, 0, 1), "3707");
  // A line row moved past 32 bits.
  EXPECT_INTERNAL_ERROR(dw.optInsert(text, main, 0, 1, 0xFFFFFFFEu), "3695");
}

} // namespace
