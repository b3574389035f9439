// String table: indexes stay put across adds, block appends and merges.
#include "../../tests/LinkerTestSupport.h"

#include "IO/IOOutputTarget.h"
#include "OB/OBString.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using StringTable = LinkerUnitTest;

// add takes the terminator along, so "abc" uses 4 bytes, and the block made for it has 1024 bytes
// to spare: 4 + 1024 = 1028. The next text goes into that room, and its index is the count of
// bytes before it, 4.
TEST_F(StringTable, BlocksGrowAsTheLayoutSays) {
  OBString t;
  EXPECT_EQ(t.add("abc"), 4u);
  EXPECT_EQ(t.getBlockCount(), 1u);
  EXPECT_EQ(t.blockCapacity(0), 1028u);
  EXPECT_EQ(t.blockUsed(0), 4u);
  EXPECT_EQ(t.addString("x"), 4);

  // A long text that does not fit the spare room starts a block of its length + 1025.
  OBString u;
  u.initialize(100);
  std::string big(2000, 'q');
  // Indexes count used bytes, not capacity: the skipped block holds none, so the text in the
  // second block still begins at 0.
  EXPECT_EQ(u.addString(big.c_str()), 0);
  EXPECT_EQ(u.getBlockCount(), 2u);
  EXPECT_EQ(u.blockCapacity(1), 3025u);
  EXPECT_EQ(u.blockUsed(0), 0u); // the 100 bytes stay unused
}

TEST_F(StringTable, IndexesStayStableAcrossAddsBlocksAndMerge) {
  OBString t;
  std::vector<std::pair<int64_t, std::string>> added;
  for (int i = 0; i < 3000; ++i) {
    std::string s = "name_" + std::to_string(i) + std::string(i % 37, 'z');
    added.emplace_back(t.addString(s.c_str()), s);
    if (i % 700 == 0) {
      // a whole ELF string table appended as one block
      const char image[] = "\0first\0second";
      // sizeof takes in the literal's own terminator: 1 + 6 + 7 = 14 bytes, with "first" 1 byte
      // and "second" 7 bytes past the size the table had before the append.
      int64_t base = t.getSize();
      t.addStringBlock(sizeof image, image);
      added.emplace_back(base + 1, "first");
      added.emplace_back(base + 7, "second");
    }
  }
  EXPECT_GT(t.getBlockCount(), 3u);
  const char *before = t.getStringPtr(static_cast<uint32_t>(added[5].first));
  for (auto &a : added)
    ASSERT_STREQ(t.getStringPtr(static_cast<uint32_t>(a.first)), a.second.c_str());
  EXPECT_EQ(t.getStringPtr(static_cast<uint32_t>(added[5].first)), before); // adding never moves
  uint32_t size = t.getSize();
  // merge leaves one block without spare room, its capacity equal to the size before. Indexes hold
  // across it, so the texts are looked up again by index.
  ASSERT_EQ(t.merge(), 1);
  EXPECT_EQ(t.getBlockCount(), 1u);
  EXPECT_EQ(t.blockCapacity(0), size);
  for (auto &a : added) {
    ASSERT_STREQ(t.getStringPtr(static_cast<uint32_t>(a.first)), a.second.c_str());
    EXPECT_EQ(t.compare(static_cast<uint32_t>(a.first), a.second.c_str()), 0);
  }
}

TEST_F(StringTable, DeleteMovesLaterIndexesDown) {
  OBString t;
  t.add("abc");
  t.add("d");
  t.add("ef");
  // A length of 0 takes out one text with its terminator: "d" makes 2 bytes, 9 - 2 = 7 stay, and
  // "ef" moves from index 6 to 4.
  EXPECT_EQ(t.deleteString(4, 0), 2u);
  EXPECT_STREQ(t.getStringPtr(4), "ef");
  EXPECT_EQ(t.getSize(), 7u);
}

TEST_F(StringTable, DeleteAcrossBlocks) {
  OBString t;
  const char a[] = "aaa\0bb";
  const char b[] = "cc\0ddd";
  t.addStringBlock(sizeof a, a);       // 7 bytes
  t.addStringBlock(sizeof b, b);       // 7 bytes
  // Bytes 4 to 9 span the end of the first block and the start of the second; "ddd" moves from 10
  // to 4, and 14 - 6 = 8 bytes stay.
  EXPECT_EQ(t.deleteString(4, 6), 6u); // "bb\0" and "cc\0"
  EXPECT_STREQ(t.getStringPtr(0), "aaa");
  EXPECT_STREQ(t.getStringPtr(4), "ddd");
  EXPECT_EQ(t.getSize(), 8u);
}

TEST_F(StringTable, SetStringOverwritesInPlaceAndExtends) {
  OBString t;
  const char image[] = "\0abc";
  t.addStringBlock(sizeof image, image); // exactly 5 bytes of storage
  t.add("zz");
  // Seven bytes from index 1 end at 8, but the first block had 5: it grows by 3, and "zz" moves
  // from index 5 to 8 instead of being overwritten.
  t.setString(1, "abcdef"); // runs past the first block's storage
  EXPECT_STREQ(t.getStringPtr(1), "abcdef");
  EXPECT_STREQ(t.getStringPtr(8), "zz"); // later block's start recomputed
  t.setChar(1, 'X');
  EXPECT_STREQ(t.getStringPtr(1), "Xbcdef");
}

TEST_F(StringTable, SetStringIntoABlocksSpareRoomCountsTheBytesOnce) {
  OBString t;
  t.initialize(16); // one block with room to spare
  t.add("ab");
  // Six bytes from index 1 raise the size from 3 to 7, by the 4 new bytes only. A byte counted
  // twice would also shift the index of the next text.
  t.setString(1, "bcdef"); // past the text, inside the block's storage
  EXPECT_EQ(t.getSize(), 7u);
  EXPECT_STREQ(t.getStringPtr(1), "bcdef");
  EXPECT_EQ(t.addString("zz"), 7);
  EXPECT_STREQ(t.getStringPtr(7), "zz");
}

TEST_F(StringTable, PatternsAndWriteBytes) {
  OBString t;
  // The empty text takes one null byte, which puts "main" at index 1, as in an ELF string table,
  // where offset 0 is the empty name.
  t.add("");
  uint32_t m = static_cast<uint32_t>(t.addString("main"));
  EXPECT_EQ(t.compareAsterisk(m, "m*n"), 0);
  EXPECT_EQ(t.compareAsterisk(m, "*x*"), -1);
  EXPECT_EQ(t.compare(m, "mainx"), -1);
  EXPECT_EQ(t.getStringSize(m), 4u);
  IOOutputMemoryTarget out;
  ASSERT_EQ(t.write(out), 1);
  ASSERT_EQ(out.buffer().getUsed(), 6u);
  EXPECT_EQ(std::memcmp(out.buffer().data(), "\0main\0", 6), 0);
}

TEST_F(StringTable, BadIndexesAreInternalErrors) {
  OBString t;
  t.add("abc");
  // Indexes 0 to 3 are in use, so 4 is the first one refused. A null text is refused too, in
  // compare even with a valid index.
  EXPECT_INTERNAL_ERROR(t.getStringPtr(4), "7114");
  EXPECT_INTERNAL_ERROR(t.getStringSize(9), "7116");
  EXPECT_INTERNAL_ERROR(t.deleteString(4, 0), "7117");
  EXPECT_INTERNAL_ERROR(t.compare(0, nullptr), "7121");
  EXPECT_INTERNAL_ERROR(t.add(nullptr), "7120");
  EXPECT_INTERNAL_ERROR(t.getStringPtrFromLastBlock(4), "7124");
}

} // namespace
