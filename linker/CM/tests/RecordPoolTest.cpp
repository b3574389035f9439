// The record pool: live records never overlap, released ones are taken again, and a map
// whose nodes come from it keeps its order through inserts and erases.
#include "../../tests/LinkerTestSupport.h"

#include "CM/CMRecordPool.h"

#include <cstring>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_SANITIZED 1
#endif
#endif

namespace {

using RecordPool = LinkerUnitTest;

TEST_F(RecordPool, LiveRecordsAcrossBlocksKeepTheirBytes) {
  CMRecordPool &pool = CMRecordPool::ofSize(40);
  std::vector<unsigned char *> records;
  for (int i = 0; i < 20000; ++i) { // more than one block
    auto *r = static_cast<unsigned char *>(pool.allocate());
    std::memset(r, i & 0xFF, 40);
    records.push_back(r);
  }
  for (size_t i = 0; i < records.size(); ++i)
    for (int b = 0; b < 40; ++b)
      ASSERT_EQ(records[i][b], i & 0xFF) << "record " << i << " byte " << b;
  for (unsigned char *r : records)
    pool.release(r);
}

TEST_F(RecordPool, ReleasedRecordsAreTakenAgainAndSizesShareAPoolByEightByteSteps) {
  EXPECT_EQ(&CMRecordPool::ofSize(41), &CMRecordPool::ofSize(48));
  EXPECT_NE(&CMRecordPool::ofSize(48), &CMRecordPool::ofSize(56));
  CMRecordPool &pool = CMRecordPool::ofSize(24);
  std::set<void *> first;
  for (int i = 0; i < 100; ++i)
    first.insert(pool.allocate());
  EXPECT_EQ(first.size(), 100u);
  for (void *r : first)
    pool.release(r);
#ifndef POOL_TEST_SANITIZED // there every record is an allocation of its own
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(first.count(pool.allocate()), 1u) << "a fresh record while released ones wait";
#endif
}

TEST_F(RecordPool, MapWithPooledNodesWalksInKeyOrder) {
  std::map<int, int, std::less<int>, CMPoolAllocator<std::pair<const int, int>>> pooled;
  std::map<int, int> plain;
  for (int i = 0; i < 5000; ++i) {
    int key = (i * 7919) % 10007;
    pooled[key] = i;
    plain[key] = i;
    if (i % 3 == 0) {
      pooled.erase((i * 31) % 10007);
      plain.erase((i * 31) % 10007);
    }
  }
  ASSERT_EQ(pooled.size(), plain.size());
  EXPECT_TRUE(std::equal(pooled.begin(), pooled.end(), plain.begin()));
}

} // namespace
