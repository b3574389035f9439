// The optimiser's table dumps that check as they print: the hex dump's rows, the alignment
// gaps of VT code (OK, NG, and the stop at a wrong gap) and the order of each piece's
// relocations in the relocation list.
#include "CM/CMMainFrame.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBModule.h"
#include "OB/OBSection.h"
#include "OT/ex_dump.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string tableDumpHex(const std::string &bytes) {
  testing::internal::CaptureStdout();
  ex_Hex_Dump(reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return testing::internal::GetCapturedStdout();
}

const std::string tableDumpHexHead = "\n          +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F"
                                     " 0123456789ABCDEF";
} // namespace

TEST(TableDump, HexDumpRowsPadTheLastRowAndShowPrintableCharacters) {
  EXPECT_EQ(tableDumpHex(""), tableDumpHexHead + "\n00000000 *** Data is Non ***\n\n");
  std::string bytes = "ABCDEFGHIJKLMNOP";
  bytes.push_back('\x01');
  EXPECT_EQ(tableDumpHex(bytes),
            tableDumpHexHead + "\n00000000  41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 ABCDEFGHIJKLMNOP" +
                "\n00000010  01" + std::string(15 * 3, ' ') + " .\n\n");
  EXPECT_EQ(tableDumpHex(std::string("a \x7f", 3)),
            tableDumpHexHead + "\n00000000  61 20 7f" + std::string(13 * 3, ' ') + " a .\n\n")
      << "a blank is white space and stays; other bytes outside letters and digits are dots";
}

namespace {
// A model with one piece of VT code (type 1, flags 6) in module "m.o" and its portion.
struct TableDumpModel {
  CMMainFrame frame; // names and messages are the running link's
  OBModel &model = frame.model();
  OTTables tables;
  CMPosition module = model.modules.addTail(new OBModule("m.o"));
  CMPosition piecePosition = model.pieces.createDefault();
  OBSectionSub *piece = OBSectionSubList::at(piecePosition);
  OTSubOpt &portion;

  TableDumpModel() : portion(tables.portions[piece].emplace_back()) {
    piece->sb_type = 1;
    piece->sb_flags = 6;
    piece->ss_module = module;
    portion.piece = piece;
  }
  void gap(uint8_t kind, uint32_t offset, uint32_t skip, uint32_t value) {
    OTOffInf &item = portion.offinf().emplace_back();
    item.offset = offset;
    item.skip = skip;
    item.kind = OT_OFF_GAP;
    OTGapInf &g = portion.gaps().emplace_back();
    g.kind = kind;
    g.value = value;
    g.item = &item;
    item.record = &g;
  }
  std::string check(int16_t stop, int16_t skip, uint32_t family = OT_FAMILY_VT2) {
    testing::internal::CaptureStdout();
    ex_OR_AL_GAP_INF_SizeChk(model, tables, family, stop, skip);
    return testing::internal::GetCapturedStdout();
  }
  void relocation(uint32_t offset, CMPosition where) {
    OBRelocationItem *items = nullptr;
    model.relocations.insertRelocation(nullptr, module, where, offset, &items, 1);
    items[0].offset = offset;
  }
};
} // namespace

TEST(TableDump, GapCheckMarksEachAlignmentGapOkOrNg) {
  struct {
    const char *title;
    uint8_t kind;
    uint32_t offset, skip, value;
    const char *line;
  } cases[] = {
      {"an ALIGN gap that ends on its boundary", OT_GAP_ALIGN, 2, 2, 4, ".ALIGN (Addr:00000002 Size:00000002)  ORAL_OK\n"},
      {"an ALIGN gap one byte short", OT_GAP_ALIGN, 2, 1, 4, ".ALIGN (Addr:00000002 Size:00000001)  ORAL_NG\n"},
      {"an INSTALIGN gap", OT_GAP_INSTALIGN, 6, 2, 8, ".INSTALIGN (Addr:00000006 Size:00000002)  ORAL_OK\n"},
      {"an ORG gap that ends at its offset", OT_GAP_ORG, 4, 0xC, 0x10, ".OFFSET(Addr:00000004 Size:0000000c)  ORAL_OK\n"},
      {"an ORG gap that ends elsewhere", OT_GAP_ORG, 4, 8, 0x10, ".OFFSET(Addr:00000004 Size:00000008)  ORAL_NG\n"},
      {"an alignment of 0", OT_GAP_ALIGN, 4, 0, 0, ".ALIGN (Addr:00000004 Size:00000000)  ORAL_NG\n"},
  };
  for (const auto &c : cases) {
    TableDumpModel m;
    m.gap(c.kind, c.offset, c.skip, c.value);
    EXPECT_EQ(m.check(0, 0), std::string(" : m.o\n") + c.line) << c.title;
    EXPECT_EQ(m.check(1, 1), "") << c.title << ": the optimiser's own call passes every portion over";
    EXPECT_EQ(m.check(1, 0, OT_FAMILY_QK500), "") << c.title << ": VT only";
  }
  TableDumpModel deleted;
  deleted.gap(OT_GAP_ALIGN, 2, 1, 4);
  deleted.portion.offinf().back().info = 1;
  EXPECT_EQ(deleted.check(1, 0), " : m.o\n") << "a deleted gap is not checked";
}

TEST(TableDumpDeathTest, GapCheckWithStopEndsTheLinkAtAWrongGap) {
  TableDumpModel m;
  m.gap(OT_GAP_ALIGN, 2, 1, 4);
  EXPECT_EXIT(m.check(1, 0), testing::ExitedWithCode(1),
              "C0564000:Internal error : \\(9000\\) .*Gap size is not correct .*ex_OR_AL_GAP_INF_SizeChk");
}

TEST(TableDumpDeathTest, RelocationOrderCheckEndsTheLinkAtSplitOrFallingOffsets) {
  {
    TableDumpModel m;
    m.relocation(0, m.piecePosition);
    m.relocation(0, m.piecePosition);
    m.relocation(4, m.piecePosition);
    testing::internal::CaptureStdout();
    ex_dump_Relocation_inSecSub(m.model, m.piece, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "rising offsets (0 repeated) pass silently";
  }
  {
    TableDumpModel split;
    CMPosition other = split.model.pieces.createDefault();
    split.relocation(0, split.piecePosition);
    split.relocation(0, other);
    split.relocation(4, split.piecePosition);
    EXPECT_EXIT(ex_dump_Relocation_inSecSub(split.model, split.piece, 0), testing::ExitedWithCode(1),
                "C0564000:Internal error : \\(xxxx\\) .*Illegal Relocation Group.*ex_dump_Relocation_inSecSub");
  }
  TableDumpModel falling;
  falling.relocation(8, falling.piecePosition);
  falling.relocation(4, falling.piecePosition);
  EXPECT_EXIT(ex_dump_Relocation_inSecSub(falling.model, falling.piece, 0), testing::ExitedWithCode(1),
              "Illegal Relocation Offset");
}
