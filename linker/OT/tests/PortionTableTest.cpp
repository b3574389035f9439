// The optimiser's portion table answers as a tree keyed by the piece: a lookup finds the
// piece's records, a piece without any finds none, a walk visits the pieces in the order
// of their addresses, and a second table over the same pieces answers for its own.
#include "OB/OBSection.h"
#include "OT/in_tbl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<const OBSectionSub *> walked(const OTPortionMap &table) {
  std::vector<const OBSectionSub *> out;
  for (const auto &entry : table)
    out.push_back(entry.first);
  return out;
}

OTSubOpt portionAt(uint32_t offset) {
  OTSubOpt r;
  r.offset = offset;
  r.size = 4;
  return r;
}
} // namespace

TEST(PortionTable, FindsEachPiecesRecordsAndWalksInAddressOrder) {
  std::vector<OBSectionSub> pieces(4);
  OTPortionMap table;
  // Added out of address order; a walk still goes by address.
  for (size_t i : {2, 0, 3}) {
    table[&pieces[i]].push_back(portionAt(uint32_t(i) * 0x10));
    table[&pieces[i]].push_back(portionAt(uint32_t(i) * 0x10 + 4));
  }
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(walked(table), (std::vector<const OBSectionSub *>{&pieces[0], &pieces[2], &pieces[3]}));
  for (size_t i : {0, 2, 3}) {
    auto found = table.find(&pieces[i]);
    ASSERT_NE(found, table.end());
    EXPECT_EQ(found->first, &pieces[i]);
    ASSERT_EQ(found->second.size(), 2u);
    EXPECT_EQ(found->second[1].offset, i * 0x10 + 4);
  }
  EXPECT_EQ(table.find(&pieces[1]), table.end());
  EXPECT_EQ(table.count(&pieces[1]), 0u);
  EXPECT_EQ(table.find(nullptr), table.end());

  // A piece named by the index operator gets an empty entry, walked in its place.
  EXPECT_TRUE(table[&pieces[1]].empty());
  EXPECT_EQ(table.count(&pieces[1]), 1u);
  EXPECT_EQ(walked(table),
            (std::vector<const OBSectionSub *>{&pieces[0], &pieces[1], &pieces[2], &pieces[3]}));
  // A record's place stays while other pieces are added.
  const OTSubOpt *kept = &table.find(&pieces[3])->second.front();
  std::vector<OBSectionSub> more(40);
  for (OBSectionSub &piece : more)
    table[&piece].push_back(portionAt(8));
  EXPECT_EQ(&table.find(&pieces[3])->second.front(), kept);
  EXPECT_EQ(table.size(), 44u);
}

TEST(PortionTable, SecondTableOverTheSamePiecesAnswersForItself) {
  std::vector<OBSectionSub> pieces(3);
  OTPortionMap first, second;
  first[&pieces[0]].push_back(portionAt(0));
  first[&pieces[1]].push_back(portionAt(0x10));
  // The second table numbers the pieces its own way.
  second[&pieces[2]].push_back(portionAt(0x20));
  second[&pieces[1]].push_back(portionAt(0x30));

  ASSERT_NE(first.find(&pieces[1]), first.end());
  EXPECT_EQ(first.find(&pieces[1])->second.front().offset, 0x10u);
  ASSERT_NE(second.find(&pieces[1]), second.end());
  EXPECT_EQ(second.find(&pieces[1])->second.front().offset, 0x30u);
  EXPECT_EQ(first.find(&pieces[2]), first.end());
  EXPECT_EQ(second.find(&pieces[0]), second.end());
  EXPECT_EQ(walked(second), (std::vector<const OBSectionSub *>{&pieces[1], &pieces[2]}));

  // A copy answers as its original.
  OTPortionMap copy = first;
  ASSERT_NE(copy.find(&pieces[0]), copy.end());
  EXPECT_NE(&copy.find(&pieces[0])->second, &first.find(&pieces[0])->second);
  EXPECT_EQ(walked(copy), walked(first));
}
