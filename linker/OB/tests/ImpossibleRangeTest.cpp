// The impossible ranges of the ZM16 memory model: kept sorted, overlapping ones merged
// (touching ones stay apart), and the free gaps between them found from a start address.
#include "../../tests/LinkerTestSupport.h"

#include "OB/OBMemoryAreaMng.h"

#include <utility>
#include <vector>

namespace {

using ImpossibleRange = LinkerUnitTest;

std::vector<std::pair<uint64_t, uint32_t>> impossibleRangesOf(const ImpossibleRangeInfo &list) {
  std::vector<std::pair<uint64_t, uint32_t>> out;
  for (const OBRangeRecord &r : list.ranges())
    out.emplace_back(r.start, r.size);
  return out;
}

TEST_F(ImpossibleRange, UnificationMergesOverlapsOnly) {
  ImpossibleRangeInfo touching;
  touching.setDomain(0x200, 0x100);
  touching.setDomain(0x100, 0x100);
  touching.unifyOverlapInImpossibleList();
  EXPECT_EQ(impossibleRangesOf(touching),
            (std::vector<std::pair<uint64_t, uint32_t>>{{0x100, 0x100}, {0x200, 0x100}}));
  ImpossibleRangeInfo overlapping;
  overlapping.setDomain(0x180, 0x100);
  overlapping.setDomain(0x100, 0x100);
  overlapping.setDomain(0x190, 0x10); // inside: swallowed
  overlapping.unifyOverlapInImpossibleList();
  EXPECT_EQ(impossibleRangesOf(overlapping),
            (std::vector<std::pair<uint64_t, uint32_t>>{{0x100, 0x180}}));
}

TEST_F(ImpossibleRange, CrevicesBetweenRanges) {
  ImpossibleRangeInfo list;
  list.setDomain(0x100, 0x100);
  list.setDomain(0x200, 0x100);
  uint64_t start = 0, end = 0, size = 0;
  // Where two ranges touch the search finds an empty crevice at the second one.
  ASSERT_TRUE(list.getCrevice(0x150, 0xFFFF, start, end, size));
  EXPECT_EQ(start, 0x200u);
  EXPECT_EQ(end, 0x200u);
  EXPECT_EQ(size, 0u);
  ASSERT_TRUE(list.getCrevice(0x201, 0xFFFF, start, end, size));
  EXPECT_EQ(start, 0x300u);
  EXPECT_EQ(end, 0xFFFFu);
  EXPECT_EQ(size, 0xFD00u);
  ASSERT_TRUE(list.getCrevice(0x10, 0x1000, start, end, size));
  EXPECT_EQ(start, 0x10u);
  EXPECT_EQ(end, 0xFFu);
  ImpossibleRangeInfo single;
  single.setDomain(0x100, 0x100);
  EXPECT_FALSE(single.getCrevice(0x120, 0x1F0, start, end, size));
  EXPECT_FALSE(list.getCrevice(0x300, 0x2FF, start, end, size));
  ImpossibleRangeInfo empty;
  ASSERT_TRUE(empty.getCrevice(0x40, 0x80, start, end, size));
  EXPECT_EQ(size, 0x41u);
}

} // namespace
