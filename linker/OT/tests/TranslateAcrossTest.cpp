// Translation of a place given by a piece, an offset and a distance that may reach another
// piece or section: the target's section and piece, gaps between sections, overlays.
#include "OT/in_tbl.h"
#include "OT/ot_udtree.h"

#include "OB/OBModel.h"

#include <gtest/gtest.h>

namespace {

struct TranslateAcross : ::testing::Test {
  OBModel model;
  OTTables tables;
  OTOptContext context{model, tables, 0, nullptr, {}, {}, {}};
  OTUdTreeUtility utility;
  OTURUdTree tree{context, utility};

  OTUdSectNode &section(uint64_t oldAddress, uint64_t newAddress, uint32_t oldSize,
                        uint32_t overlayGroup = 0) {
    auto s = std::make_unique<OTUdSectNode>();
    s->oldAddress = oldAddress;
    s->newAddress = newAddress;
    s->oldSize = s->newSize = oldSize;
    s->overlayGroup = overlayGroup;
    tree.sections.push_back(std::move(s));
    return *tree.sections.back();
  }
  OTUdSubNode &piece(OTUdSectNode &sect, uint32_t oldOffset, uint32_t newOffset, uint32_t size) {
    auto p = std::make_unique<OTUdSubNode>();
    p->oldOffset = oldOffset;
    p->newOffset = newOffset;
    p->oldSize = p->newSize = size;
    p->section = &sect;
    sect.pieces.push_back(std::move(p));
    return *sect.pieces.back();
  }
  // A deleted node [start, start + size) of the piece; what follows moves back by its size.
  void deleted(OTUdSubNode &sub, uint32_t start, uint32_t size) {
    auto n = std::make_unique<OTUdSymNode>();
    n->oldStart = n->newStart = start;
    n->oldSize = size;
    n->flags = OT_NODE_DELETED;
    n->piece = &sub;
    sub.changes.push_back(std::move(n));
    sub.newSize = sub.oldSize - size;
  }
  struct Result {
    int code;
    int64_t moved;
    OTUdSubNode *pos;
  };
  Result across(OTUdSubNode &from, uint32_t offset, int32_t distance) {
    OTUdSubNode *pos = &from;
    int sign;
    uint32_t delta;
    int code = tree.translateAcross(pos, sign, delta, offset, distance);
    return {code, sign < 0 ? -int64_t(delta) : int64_t(delta), pos};
  }
};

TEST_F(TranslateAcross, TargetsInOtherPiecesAndSectionsMoveWithThem) {
  // .a at 0x1000: pieces A1 [0, 0x20) and A2 [0x20, 0x40); A1 loses 0x10 bytes, so A2
  // moves back by 0x10. .b at 0x2000 moves to 0x1F00 as a whole.
  OTUdSectNode &a = section(0x1000, 0x1000, 0x40);
  OTUdSubNode &a1 = piece(a, 0, 0, 0x20);
  OTUdSubNode &a2 = piece(a, 0x20, 0x10, 0x20);
  deleted(a1, 0x08, 0x10);
  a.newSize = 0x30;
  OTUdSectNode &b = section(0x2000, 0x1F00, 0x10);
  OTUdSubNode &b1 = piece(b, 0, 0, 0x10);

  struct {
    const char *what;
    OTUdSubNode *from;
    uint32_t offset;
    int32_t distance;
    int code;
    int64_t moved;
    OTUdSubNode *pos;
  } cases[] = {
      {"in its own piece after the deleted code", &a1, 0x18, 4, 1, -0x10, &a1},
      {"before the deleted code", &a1, 0, 4, 1, 0, &a1},
      {"into the next piece", &a1, 0x04, 0x20, 1, -0x10, &a2},
      {"back from the next piece into the first", &a2, 0x08, -0x28, 1, 0, &a1},
      {"into the next section", &a2, 0, 0xFE4, 1, -0x100, &b1},
      {"back from that section into the first", &b1, 4, -0xFDC, 1, -0x10, &a2},
      {"one past the last byte of a section", &a2, 0, 0x20, 1, -0x10, &a2},
      {"one past the last byte of the last section", &b1, 0, 0x10, 1, -0x100, &b1},
  };
  for (const auto &c : cases) {
    Result r = across(*c.from, c.offset, c.distance);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.moved, c.moved) << c.what;
    EXPECT_EQ(r.pos, c.pos) << c.what;
  }
  // A target inside the deleted code is reported, with the displacement of its piece.
  Result inDeleted = across(a2, 0, -0x10);
  EXPECT_EQ(inDeleted.code, -1);
  EXPECT_EQ(inDeleted.moved, 0);
  EXPECT_EQ(inDeleted.pos, &a1);
}

TEST_F(TranslateAcross, GapsAndTheAddressRangeEndTheSearch) {
  OTUdSectNode &a = section(0x1000, 0x1000, 0x10);
  OTUdSubNode &a1 = piece(a, 0, 0, 0x10);
  OTUdSectNode &b = section(0x1020, 0x1020, 0x10);
  OTUdSubNode &b1 = piece(b, 0, 0, 0x10);
  // A section whose only piece starts after its start: its first bytes hold no piece.
  OTUdSectNode &c = section(0x1030, 0x1030, 0x10);
  piece(c, 0x08, 0x08, 0x08);
  struct {
    const char *what;
    OTUdSubNode *from;
    int32_t distance;
  } cases[] = {
      {"forwards into the gap between two sections", &a1, 0x11},
      {"backwards into the gap between two sections", &b1, -1},
      {"backwards below the first section", &a1, -1},
      {"forwards beyond the last section", &b1, 0x29},
      {"below address 0", &a1, -0x1001},
      {"into a section where no piece starts at or before the target", &b1, 0x12},
  };
  for (const auto &k : cases)
    EXPECT_EQ(across(*k.from, 0, k.distance).code, 0) << k.what;
  // The end of the first section still belongs to it, although the next one does not follow.
  EXPECT_EQ(across(a1, 0, 0x10).code, 1);
}

TEST_F(TranslateAcross, AnotherOverlayGroupIsNotTranslated) {
  OTUdSectNode &root = section(0x1000, 0x1000, 0x10);
  OTUdSubNode &r1 = piece(root, 0, 0, 0x10);
  OTUdSectNode &one = section(0x2000, 0x2000, 0x10, 1);
  OTUdSubNode &o1 = piece(one, 0, 0, 0x10);
  OTUdSectNode &two = section(0x3000, 0x3000, 0x10, 2);
  piece(two, 0, 0, 0x10);
  Result r = across(o1, 0, 0x1004);
  EXPECT_EQ(r.code, -2);
  EXPECT_EQ(r.pos, nullptr);
  // Into a section of no overlay group, and within its own group, it translates.
  EXPECT_EQ(across(o1, 0, -0xFFC).code, 1);
  EXPECT_EQ(across(o1, 0, 4).code, 1);
  // From outside any group into a group's section it does not.
  EXPECT_EQ(across(r1, 0, 0x1004).code, -2);
}

} // namespace
