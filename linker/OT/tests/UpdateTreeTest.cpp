// Address translation through the update tree of the unreferenced-symbol pass: offsets
// before, inside and after deleted and fill nodes, the end of the piece, end addresses, and
// the new length of a range.
#include "OT/in_tbl.h"
#include "OT/ot_udtree.h"

#include "OB/OBModel.h"

#include <gtest/gtest.h>

namespace {

struct UpdateTree : ::testing::Test {
  OBModel model;
  OTTables tables;
  OTOptContext context{model, tables, 0, nullptr, {}};
  OTUdTreeUtility utility;
  OTURUdTree tree{context, utility};
  OTUdSectNode sect;
  OTUdSubNode sub;

  // A piece of 0x40 bytes; nodes are added in key order with their new geometry.
  UpdateTree() {
    sub.oldSize = 0x40;
    sub.section = &sect;
  }
  OTUdSymNode &node(uint32_t start, uint32_t size, uint32_t flags, uint32_t newSize) {
    auto n = std::make_unique<OTUdSymNode>();
    n->oldStart = n->newStart = start;
    n->oldSize = size;
    n->newSize = newSize;
    n->flags = flags;
    n->piece = &sub;
    sub.changes.push_back(std::move(n));
    return *sub.changes.back();
  }
  // The translated offset, or the code when it is not 1.
  std::pair<int, uint32_t> at(uint32_t offset) {
    OTUdSubNode *pos = &sub;
    int sign;
    uint32_t delta;
    int code = tree.translate(pos, sign, delta, offset);
    return {code, code == 1 ? OTUdTree::applyDelta(offset, sign, delta) : 0};
  }
};

TEST_F(UpdateTree, DeletedAndFillNodesMoveWhatFollows) {
  // Deleted [0x10, 0x20), then an 8-byte run of which 4 bytes stay as fill.
  node(0x10, 0x10, OT_NODE_DELETED, 0);
  OTUdSymNode &fill = node(0x28, 8, OT_NODE_FILL, 4);
  for (auto &n : sub.changes)
    tree.setNewStart(*n);
  EXPECT_EQ(fill.newStart, 0x18u);
  sub.newSize = 0x40 - 0x10 - 4;
  struct {
    uint32_t offset;
    int code;
    uint32_t moved;
  } cases[] = {
      {0x00, 1, 0x00}, {0x0F, 1, 0x0F}, // before every node
      {0x10, -1, 0},   {0x1F, -1, 0},   // inside the deleted node
      {0x20, 1, 0x10}, {0x27, 1, 0x17}, // after it: back by its size
      {0x28, 1, 0x18}, {0x2B, 1, 0x1B}, // inside the fill: the start displacement only
      {0x30, 1, 0x1C}, {0x3F, 1, 0x2B}, // after the fill: back by what it lost too
      {0x40, 1, 0x2C},                  // the end of the piece translates
      {0x41, 0, 0},                     // past it does not
  };
  for (auto &c : cases) {
    auto r = at(c.offset);
    EXPECT_EQ(r.first, c.code) << std::hex << c.offset;
    if (c.code == 1)
      EXPECT_EQ(r.second, c.moved) << std::hex << c.offset;
  }
  // An end address belongs to the byte before it: the end of the deleted node stays an end.
  utility.endAddress = true;
  EXPECT_EQ(at(0x20), std::make_pair(1, 0x10u));
  EXPECT_EQ(at(0), std::make_pair(1, 0u)) << "offset 0 is looked up as 0";
  utility.endAddress = false;
  EXPECT_EQ(tree.getNewAddress(sub, 0x30), 0x1Cu);
  EXPECT_EQ(tree.getNewLength(sub, 0x20, 0x20, 0x10), sub.newSize - 0x10)
      << "a range to the piece end ends at the new end";
  EXPECT_EQ(tree.getNewLength(sub, 0x00, 0x08, 0x00), 8u);
}

TEST_F(UpdateTree, MergeDeltaNetsGrowthAndShrinkage) {
  struct {
    int sign;
    uint32_t delta, grow, shrink;
    int wantSign;
    uint32_t wantDelta;
  } cases[] = {{0, 0, 4, 0, 1, 4}, {1, 4, 0, 4, 0, 0}, {-1, 8, 2, 0, -1, 6}, {-1, 2, 8, 0, 1, 6}};
  for (auto &c : cases) {
    int sign = c.sign;
    uint32_t delta = c.delta;
    OTUdTree::mergeDelta(sign, delta, c.grow, c.shrink);
    EXPECT_EQ(sign, c.wantSign);
    EXPECT_EQ(delta, c.wantDelta);
  }
}

TEST_F(UpdateTree, SizedNodesFollowAndEmptyNodesPrecedeAtOneStart) {
  EXPECT_FALSE(tree.hasChanges());
  OTUdSymNode &a = node(0x10, 0, OT_NODE_DELETED, 0);
  OTUdSymNode &b = node(0x10, 0x10, OT_NODE_DELETED, 0);
  EXPECT_EQ(sub.previous(&b), &a);
  EXPECT_EQ(sub.findFloor(0x18), &b) << "the last node of equal keys is the floor";
  EXPECT_EQ(sub.findFloor(0x0F), nullptr);
}

} // namespace
