// Size classes, token maps, the row-index table and the expansion rows.
#include <gtest/gtest.h>

#include <string>

#include "ExpansionTables.h"

using namespace LibAsm;

namespace {

TEST(ExpansionTables, BranchSizeClasses) {
  EXPECT_EQ(branch_size_class(255, 14), 3);
  EXPECT_EQ(branch_size_class(-256, 14), 3);
  EXPECT_EQ(branch_size_class(256, 14), 4);
  EXPECT_EQ(branch_size_class(65535, 14), 4);
  EXPECT_EQ(branch_size_class(-65537, 14), 5);
  EXPECT_EQ(branch_size_class(0x1FFFFF + 2, 14), 5);
  EXPECT_EQ(branch_size_class(0x1FFFFF + 3, 14), 6);
  EXPECT_EQ(branch_size_class(0x1FFFFF + 4, 13), 5);
  EXPECT_EQ(branch_size_class(0x1FFFFF + 1, 12), 6);
}

TEST(ExpansionTables, ImmediateSizeClasses) {
  EXPECT_EQ(immediate_size_class(0), 1);
  EXPECT_EQ(immediate_size_class(-16), 2);
  EXPECT_EQ(immediate_size_class(15), 2);
  EXPECT_EQ(immediate_size_class(16), 3);
  EXPECT_EQ(immediate_size_class(-0x8000), 3);
  EXPECT_EQ(immediate_size_class(0x10000), 4);
  EXPECT_EQ(immediate_size_class(0x12345), 6);
  EXPECT_EQ(unsigned_immediate_size_class(0, 10), 1);
  EXPECT_EQ(unsigned_immediate_size_class(127, 10), 10);
  EXPECT_EQ(unsigned_immediate_size_class(128, 10), 3);
  EXPECT_EQ(unsigned_immediate_size_class(0x8000, 10), 3);
  EXPECT_EQ(unsigned_immediate_size_class(0x8000, 24), 6);
  EXPECT_EQ(unsigned_immediate_size_class(0xFFFFFFFFu, 10), 8);
  EXPECT_EQ(unsigned_immediate_size_class(static_cast<uint32_t>(-17), 11), 9);
  EXPECT_EQ(unsigned_immediate_size_class(static_cast<uint32_t>(-17), 3), 6);
  EXPECT_EQ(unsigned_immediate_size_class(0x50000, 3), 4);
}

TEST(ExpansionTables, TokenMaps) {
  EXPECT_EQ(inverted_branch9_token(105), 530); // bl -> bnc9
  EXPECT_EQ(inverted_branch9_token(90), 530);  // bc -> bnc9
  EXPECT_EQ(inverted_branch9_token(103), 527); // bge -> blt9
  EXPECT_EQ(inverted_branch9_token(94), -1);   // br
  EXPECT_EQ(inverted_branch9_token(102), -1);  // bsa
  EXPECT_EQ(load_store23_token(61), 281);
  EXPECT_EQ(load_store23_token(66), 286);
  EXPECT_EQ(load_store23_token(67), 67);
  EXPECT_EQ(immediate_alu_token(67), 82);
  EXPECT_EQ(immediate_alu_token(78), 85);
  EXPECT_EQ(register_alu_token(88), 81);
  EXPECT_TRUE(is_branch_token(91));
  EXPECT_TRUE(is_branch_token(163));
  EXPECT_TRUE(is_branch_token(520));
  EXPECT_FALSE(is_branch_token(521));
  EXPECT_EQ(sign_extend(0x1FF, 9), -1);
  EXPECT_EQ(sign_extend(0xFF, 9), 255);
  EXPECT_EQ(sign_extend(0x400000, 23), -0x400000);
}

TEST(ExpansionTables, ClassesAndRows) {
  EXPECT_EQ(expansion_class(61), 1);
  EXPECT_EQ(expansion_class(67), 2);
  EXPECT_EQ(expansion_class(69), 8);
  EXPECT_EQ(expansion_class(94), 12);
  EXPECT_EQ(expansion_class(102), 13);
  EXPECT_EQ(expansion_class(91), 14);
  EXPECT_EQ(expansion_class(128), 25);
  EXPECT_EQ(expansion_class(129), 21);
  EXPECT_EQ(expansion_class(130), 0);
  EXPECT_EQ(expansion_class(0), 1);
  EXPECT_EQ(expansion_class(-1), 0);
  EXPECT_EQ(expansion_class(66), 1);
  EXPECT_EQ(expansion_class(109), 28);
  // add: imm5 stays, 16 bits -> addi, low half zero -> movhi + add, else mov32 + add.
  EXPECT_EQ(expansion_row_index(2, 2), 0);
  EXPECT_EQ(expansion_row_index(2, 3), 2);
  EXPECT_EQ(expansion_row_index(2, 4), 3);
  EXPECT_EQ(expansion_row_index(2, 6), 4);
  EXPECT_EQ(expansion_row_index(14, 6), 43);
  EXPECT_EQ(expansion_row_index(10, 9), 29);
  EXPECT_EQ(expansion_row_index(7, 3), 0);
  const ExpansionRow &far = expansionRows[43];
  EXPECT_EQ(far.count, 2u);
  EXPECT_EQ(far.steps[0], ExpansionStep::InvertedBranch9Skip6);
  EXPECT_EQ(far.steps[1], ExpansionStep::JumpRelative);
  EXPECT_EQ(expansionRows[40].count, 3u);
  EXPECT_EQ(expansionRows[47].steps[1], ExpansionStep::AddStackAdjust);
  int empty = 0;
  for (const ExpansionRow &row : expansionRows) {
    EXPECT_LE(row.count, 3u);
    for (uint32_t i = 0; i < row.count; ++i)
      EXPECT_NE(row.steps[i], ExpansionStep::None);
    empty += row.count == 0;
  }
  EXPECT_EQ(empty, 9);
  EXPECT_EQ(picked_row(PickedRow::DisposeFar).count, 3u);
  EXPECT_EQ(picked_row(PickedRow::Empty).count, 0u);
}

TEST(ExpansionTables, ListingDescriptors) {
  ASSERT_NE(listing_descriptor(278), nullptr);
  EXPECT_EQ(std::string(listing_descriptor(278)->text), "-- mov         ");
  EXPECT_EQ(listing_descriptor(278)->displayType, 11);
  EXPECT_EQ(std::string(listing_descriptor(537)->text), "-- bl          ");
  EXPECT_EQ(std::string(listing_descriptor(517)->text), "-- bc17        ");
  EXPECT_EQ(listing_descriptor(506), nullptr);
  EXPECT_EQ(listing_descriptor(189), nullptr);
  for (int token = 59; token <= 540; ++token)
    if (const ListingDescriptor *d = listing_descriptor(token))
      EXPECT_EQ(std::string(d->text).size(), 15u) << token;
}

} // namespace
