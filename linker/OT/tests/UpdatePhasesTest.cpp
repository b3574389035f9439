// What the update phases carry beyond the changed code: a VT function's jump tables move
// with the code of their piece (one whose place does not translate stops the link), and the
// run-time copy of a ROM image takes the image's new layout.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"
#include "OB/OBModel.h"
#include "OB/OBSection.h"
#include "OB/OBSymbol.h"
#include "OT/in_tbl.h"
#include "OT/ot_udtree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "_main" (BRA.W L1; L1: RTS) and "_f" (RTS; then `tail` bytes) in ".text" of unit "v.c";
// the compiler gives `_f` a jump table of 1 byte at `table` in ".text".
std::string jumpTableObject(uint32_t table, const std::string &tail = "") {
  std::string code = std::string("\x38\0\0\x02\x02", 5) + tail;
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  uint32_t t = b.add(".text", 1, 6, code, 1);
  b.sym("v.c", 0, 4, 0xFFF1);
  uint32_t l1 = b.sym("L1", 0, 0, static_cast<uint16_t>(t), 3, 0);
  b.sym("_main", 1, 2, static_cast<uint16_t>(t), 0, 4);
  b.sym("_f", 1, 2, static_cast<uint16_t>(t), 4, static_cast<uint32_t>(code.size() - 4));
  b.rela(t, {{1, 10, l1, 0}});
  IopInfo info;
  info.module(0x1F, "TAG-0123456789", 0x85);
  info.section(".text", 0x80);
  for (const char *f : {"_main", "_f"}) {
    info.functionCalls(f, 0, {});
    info.symbolFunction(f, 0);
  }
  std::string branch;
  iopBe(branch, info.name(".text"), 4);
  iopBe(branch, 0, 4);
  branch += std::string("\x01\x0F\x03\x01", 4); // BRA.W with its displacement at byte 1
  branch.resize(21, '\0');
  info.block(0xC3, branch);
  std::string jump;
  iopBe(jump, info.name(".text"), 4);
  iopBe(jump, 1, 4);
  iopBe(jump, table, 4);
  iopBe(jump, 1, 4);
  iopBe(jump, info.name("_main"), 4);
  info.entry(0x33, jump);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "v.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, static_cast<uint32_t>(code.size())}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

struct UpdatePhases : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(const std::vector<std::string> &words) {
    std::vector<std::string> args{"-nologo", "-input=v.o", "-start=.text/1000",
                                  "-output=v.abs", "-optimize=branch"};
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
};

TEST_F(UpdatePhases, AJumpTableInsideThePieceMovesAndTheLinkGoesOn) {
  // The BRA.W to the next instruction goes; the table in "_f" moves back with it.
  writeFile(dir + "/v.o", jumpTableObject(5, std::string(1, '\x03')));
  LinkerRun r = link({});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("8171"), std::string::npos) << r.err;
  // Without the change, the same place beyond the piece is never looked at.
  writeFile(dir + "/v.o", jumpTableObject(0x40));
  EXPECT_EQ(link({"-nooptimize"}).rc, 0);
}

TEST_F(UpdatePhases, TheRunTimeCopyOfAShortenedROMImageTakesItsNewSize) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // The BRA.W goes from the image ".text": 3 bytes are left, and so ".ram" holds 3 bytes.
  writeFile(dir + "/v.o", jumpTableObject(5, std::string(1, '\x03')));
  LinkerRun r = link({"-rom=.text=.ram", "-start=.ram/2000", "-list=v.map"});
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/v.abs");
  ASSERT_NE(elf.named("Section", ".text"), nullptr);
  ASSERT_NE(elf.named("Section", ".ram"), nullptr);
  EXPECT_EQ(elf.named("Section", ".text")->number("Size"), 3);
  EXPECT_EQ(elf.named("Section", ".ram")->number("Size"), 3);
  EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x2001);
  std::string map = readFile(dir + "/v.map");
  EXPECT_NE(map.find(".ram\n                                  00002000  00002002         3"),
            std::string::npos)
      << map;
}

TEST_F(UpdatePhases, AJumpTableBeyondItsChangedPieceStopsTheLink) {
  writeFile(dir + "/v.o", jumpTableObject(0x40));
  LinkerRun r = link({});
  EXPECT_NE(r.rc, 0);
  EXPECT_NE(r.err.find("4000"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("8171"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("updateJump_Table"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir + "/v.abs")) << "no output is left behind";
}

TEST(FunctionTablesInTree, JumpTablesMoveWithTheCodeBeforeThemAndStayInTheirPortion) {
  OBModel model;
  OTTables tables;
  OTOptContext context{model, tables, 0x00098000, nullptr, {}, {}, {}};
  OTUdTreeUtility utility;
  OTURUdTree tree{context, utility};
  OBSectionSub piece;
  OTUdSectNode sect;
  OTUdSubNode sub;
  sub.piece = &piece;
  sub.section = &sect;
  sub.oldSize = 0x40;
  tree.pieceNodes[&piece] = &sub;
  // [0x08, 0x10) deleted: the portion at 0x04 keeps its start, one at 0x20 moves back by 8.
  auto node = std::make_unique<OTUdSymNode>();
  node->oldStart = node->newStart = 0x08;
  node->oldSize = 0x08;
  node->flags = OT_NODE_DELETED;
  node->piece = &sub;
  sub.changes.push_back(std::move(node));
  sub.newSize = 0x38;
  OTSubOpt early, late;
  early.piece = late.piece = &piece;
  early.offset = 0x04;
  late.offset = 0x20;
  OTFuncOpt function;
  function.jumpTables.push_front({&late, 0x04, 4});
  function.jumpTables.push_front({&early, 0x10, 4});
  function.jumpTables.push_front({&early, 0x02, 4});
  OBSymbol symbol;
  OTUdSymPhase phase;
  phase.updateJump_Table(tree, &function, &symbol);
  std::vector<uint32_t> offsets;
  for (const auto &t : function.jumpTables)
    offsets.push_back(t.offset);
  // Before the change; after it (back by 8 in the same portion); in the moved portion (its
  // offset counts from the portion's new start, so it stays).
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0x02, 0x08, 0x04}));
}

} // namespace
