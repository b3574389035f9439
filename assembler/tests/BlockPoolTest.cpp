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

} // namespace
