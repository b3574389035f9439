#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "BlockPool.h"

namespace {

TEST(BlockPool, AllocationsAreAlignedDistinctAndGrowInBlocks) {
  LibAsm::BlockPool arena(500);
  char *previous = nullptr;
  for (int i = 0; i < 100; ++i) {
    char *p = static_cast<char *>(arena.allocate(24, 8));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    std::memset(p, i, 24);
    if (previous)
      EXPECT_EQ(previous[0], static_cast<char>(i - 1)); // not overwritten
    previous = p;
  }
  EXPECT_GE(arena.blockCount(), 5u);
  void *big = arena.allocate(4000, 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 16, 0u);
  std::memset(big, 0, 4000);
  arena.freeAll();
  EXPECT_EQ(arena.blockCount(), 0u);
}

// A rewound pool hands out the storage of its kept blocks again; a request larger than the
// kept block gets a block of its own.
TEST(BlockPool, RewindReusesTheKeptBlocks) {
  LibAsm::BlockPool arena(500);
  char *first = static_cast<char *>(arena.allocate(400, 8));
  char *second = static_cast<char *>(arena.allocate(400, 8));
  EXPECT_EQ(arena.blockCount(), 2u);
  arena.rewind();
  EXPECT_EQ(arena.blockCount(), 0u);
  EXPECT_EQ(arena.allocate(400, 8), first);
  char *big = static_cast<char *>(arena.allocate(2000, 8));
  EXPECT_NE(big, second);
  std::memset(big, 1, 2000);
  EXPECT_EQ(arena.allocate(400, 8), second); // the kept block after the new one
  EXPECT_EQ(arena.blockCount(), 3u);
  arena.rewind();
  std::memset(arena.allocate(1000, 8), 2, 1000); // too large for the first kept block
  EXPECT_EQ(arena.blockCount(), 1u);
}

} // namespace
