// A code item at the place where an alignment gap grows: the items in front of the gap in
// their chain stay before the new padding, the items after it move behind it.
#include "OT/in_tbl.h"
#include "OT/ot_udcodeedit.h"
#include "OT/ot_util.h"

#include "OB/OBModel.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(GapEditOrder, ItemsBeforeTheGapInTheChainStayInFrontOfItsPadding) {
  OBModel model;
  OTTables tables;
  OTOptContext context{model, tables, 0, nullptr, {}, {}, {}};
  OTUdTreeUtility utility;
  OTCodeEditUdTree tree{context, utility};
  OTUdSectNode sect;
  OTUdSubNode sub;
  sub.oldSize = 0x20;
  sub.section = &sect;
  // One portion: a label at 0x10, the gap at 0x10, the instruction at 0x10 after it.
  OTSubOpt portion;
  auto &chain = portion.offinf();
  for (int i = 0; i < 3; ++i)
    chain.emplace_back().offset = 0x10;
  OTOffInf &label = chain.front(), &gap = *std::next(chain.begin()), &insn = chain.back();
  // The gap grows by 3 bytes inside a function node [0, 0x20).
  auto node = std::make_unique<OTUdSymNode>();
  node->oldSize = 0x20;
  node->newSize = 0x23;
  node->flags = OT_NODE_CODE_EDITED;
  node->piece = &sub;
  node->edits.push_back(otGapEdit(gap, 0x10, 0, 3, nullptr, 0));
  sub.changes.push_back(std::move(node));
  sub.newSize = 0x23;

  auto place = [&](const OTOffInf *current) {
    utility.currentOffinf = current;
    utility.currentPortion = current ? &portion : nullptr;
    OTUdSubNode *pos = &sub;
    int sign;
    uint32_t delta;
    EXPECT_EQ(tree.translate(pos, sign, delta, 0x10), 1);
    return OTUdTree::applyDelta(0x10, sign, delta);
  };
  EXPECT_EQ(place(&label), 0x10u) << "the label in front of the gap";
  EXPECT_EQ(place(&gap), 0x10u) << "the gap itself starts where its padding starts";
  EXPECT_EQ(place(&insn), 0x13u) << "the instruction after the gap";
  EXPECT_EQ(place(nullptr), 0x13u) << "a place that is no code item";
  // A deleted item after the gap counts as lying before the current one.
  label.info |= 1;
  EXPECT_EQ(compareOffinfWithChain(&portion, &insn, &label), 1);
  EXPECT_EQ(compareOffinfWithChain(&portion, &gap, &insn), -1);
  insn.info |= 1;
  EXPECT_EQ(compareOffinfWithChain(&portion, &gap, &insn), 1);
  OTOffInf elsewhere;
  EXPECT_EQ(compareOffinfWithChain(&portion, &gap, &elsewhere), 0);
}

} // namespace
