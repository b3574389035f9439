// The searches over a portion's code items that the passes share: the gaps between two
// places, the gaps of one function, the mark of a gap that ends a node, and whether two
// pieces lie in one start group.
#include "OT/in_tbl.h"
#include "OT/ot_util.h"

#include "OB/OBModel.h"
#include "OB/OBSection.h"

#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// A portion at 0x100 of its piece: gap 0x00, gap 0x08 (deleted), label of a symbol 0x10,
// gap 0x14, label without symbol 0x18, gap 0x1C, label of the next function 0x20, gap 0x24.
struct Portion {
  OTSubOpt portion;
  OBSymbol next;
  std::vector<OTOffInf *> items;
  Portion() {
    portion.offset = 0x100;
    auto gap = [&](uint32_t at, bool deleted = false) {
      OTGapInf &g = portion.gaps().emplace_back();
      g.kind = OT_GAP_ALIGN;
      g.value = 4;
      OTOffInf &i = portion.offinf().emplace_back();
      i.offset = at;
      i.kind = OT_OFF_GAP;
      i.info = deleted ? 1 : 0;
      i.record = &g;
      items.push_back(&i);
    };
    auto label = [&](uint32_t at, OBSymbol *symbol) {
      OTLabInf &l = portion.labels().emplace_back();
      l.label = symbol;
      OTOffInf &i = portion.offinf().emplace_back();
      i.offset = at;
      i.kind = OT_OFF_LABEL;
      i.record = &l;
      items.push_back(&i);
    };
    gap(0x00);
    gap(0x08, true);
    label(0x10, &next);
    gap(0x14);
    label(0x18, nullptr);
    gap(0x1C);
    label(0x20, &next);
    gap(0x24);
  }
  OTOffInfIt at(size_t index) {
    auto i = portion.offinf().begin();
    std::advance(i, index);
    return i;
  }
  // The item offsets the search visits from `first` on.
  std::vector<uint32_t> gapsBetween(uint32_t from, uint32_t to) {
    std::vector<uint32_t> found;
    for (OTOffInfIt g = getNextGap(portion, from, to, portion.offinf().begin());
         g != portion.offinf().end(); g = getNextGap(portion, from, to, std::next(g)))
      found.push_back(g->offset);
    return found;
  }
};

TEST(GapSearch, GapsBetweenTwoPlacesAreTheLiveGapsWithTheirStartInTheRange) {
  Portion p;
  // Places count from the piece: the portion starts at 0x100.
  EXPECT_EQ(p.gapsBetween(0x100, 0x124), (std::vector<uint32_t>{0x00, 0x14, 0x1C, 0x24}));
  EXPECT_EQ(p.gapsBetween(0x101, 0x11C), (std::vector<uint32_t>{0x14, 0x1C}));
  EXPECT_EQ(p.gapsBetween(0x125, 0x200), std::vector<uint32_t>{});
  EXPECT_EQ(p.gapsBetween(0, 0xFF), std::vector<uint32_t>{});
}

TEST(GapSearch, GapsOfAFunctionEndAtTheNextFunctionsLabelBeyondTheLimit) {
  Portion p;
  OTOffInfIt end = p.portion.offinf().end();
  // A symbol's label before the limit and a label without symbol do not end the function.
  OTOffInfIt g = getNextGapInFunc(p.portion, p.at(0), 0x120);
  ASSERT_NE(g, end);
  EXPECT_EQ(g->offset, 0x14u) << "the deleted gap is passed over";
  g = getNextGapInFunc(p.portion, g, 0x120);
  ASSERT_NE(g, end);
  EXPECT_EQ(g->offset, 0x1Cu);
  EXPECT_EQ(getNextGapInFunc(p.portion, g, 0x120), end) << "the next function's head";
  // With a lower limit the label at 0x10 already heads the next function.
  EXPECT_EQ(getNextGapInFunc(p.portion, p.at(0), 0x110), end);
}

TEST(GapSearch, OnlyAGapTakesTheEndMark) {
  Portion p;
  OTOffInf *gap = p.items[3], *label = p.items[2];
  EXPECT_EQ(hasGapEndMark(gap), 0);
  EXPECT_EQ(setGapEndMark(gap), 1);
  EXPECT_EQ(hasGapEndMark(gap), 1);
  EXPECT_EQ(hasGapEndMark(p.items[0]), 0) << "the mark is the gap's own";
  EXPECT_EQ(clearGapEndMark(gap), 1);
  EXPECT_EQ(hasGapEndMark(gap), 0);
  EXPECT_EQ(setGapEndMark(label), 0);
  EXPECT_EQ(hasGapEndMark(label), 0);
  EXPECT_EQ(setGapEndMark(nullptr), 0);
  EXPECT_EQ(clearGapEndMark(nullptr), 0);
  EXPECT_EQ(hasGapEndMark(nullptr), 0);
}

class StartGroupTest : public LinkerUnitTest {};

TEST_F(StartGroupTest, PiecesOfOneSectionOrOneImageShareTheirPlaceAndBadPiecesAreInternalErrors) {
  OBModel model;
  OBSection text, rom;
  OBSectionSub a, b, image, loose;
  a.ss_section = b.ss_section = &text;
  image.ss_section = &rom;
  EXPECT_EQ(checkSameStartMng(model, &a, &a), 1);
  EXPECT_EQ(checkSameStartMng(model, &a, &b), 1);
  // Neither section lies in a start group: different sections are not comparable.
  EXPECT_EQ(checkSameStartMng(model, &a, &image), 0);
  // A ROM image stands for the section it is copied to.
  rom.sb_ramPartner = &text;
  EXPECT_EQ(checkSameStartMng(model, &image, &b), 1);
  EXPECT_INTERNAL_ERROR(checkSameStartMng(model, nullptr, &a), "8200");
  EXPECT_INTERNAL_ERROR(checkSameStartMng(model, &a, &loose), "8201");
  Portion p;
  EXPECT_INTERNAL_ERROR(getNextGapInFunc(p.portion, p.portion.offinf().end(), 0), "8200");
}

} // namespace
