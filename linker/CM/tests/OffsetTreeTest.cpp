// The offset tree: order, floor lookups and equal keys across node splits.
#include "../../tests/LinkerTestSupport.h"

#include "CM/CMOffsetTree.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

namespace {

using OffsetTree = LinkerUnitTest;

int32_t payloadOf(CMOffsetTree &t, CMOffsetTree::Position p) {
  int32_t v;
  std::memcpy(&v, t.payload(p), 4);
  return v;
}

TEST_F(OffsetTree, EmptyTree) {
  CMOffsetTree t(50, 8, 4, 4);
  EXPECT_EQ(t.begin(), t.end());
  EXPECT_EQ(t.findFloor(10), t.end());
  EXPECT_EQ(t.find(0), t.end());
  int32_t v = 7;
  CMOffsetTree::Position p = t.insert(5, &v);
  EXPECT_EQ(t.begin(), p);
  EXPECT_EQ(t.last(), p);
  EXPECT_EQ(t.findFloor(4), t.end());
  EXPECT_EQ(t.findFloor(5), p);
  EXPECT_EQ(payloadOf(t, p), 7);
}

// Many keys in random order, with repeats: the walk is sorted, equal keys keep their
// insertion order, and findFloor agrees with an ordered map.
TEST_F(OffsetTree, RandomInsertsMatchAnOrderedMultimap) {
  for (uint32_t fanout : {3u, 4u, 8u}) {
    CMOffsetTree t(50, fanout, fanout / 2, 4);
    std::multimap<int32_t, int32_t> model;
    std::mt19937 rng(fanout);
    for (int32_t i = 0; i < 3000; ++i) {
      int32_t key = static_cast<int32_t>(rng() % 500) - 250;
      t.insert(key, &i);
      model.emplace(key, i);
    }
    ASSERT_TRUE(t.checkInvariants()) << fanout;
    ASSERT_EQ(t.size(), 3000u);
    auto m = model.begin();
    for (CMOffsetTree::Position p = t.begin(); p; p = t.next(p), ++m) {
      ASSERT_EQ(p->key, m->first);
      ASSERT_EQ(payloadOf(t, p), m->second); // equal keys in insertion order
    }
    // Walking back visits the same entries in reverse.
    auto r = model.rbegin();
    for (CMOffsetTree::Position p = t.last(); p; p = t.prev(p), ++r)
      ASSERT_EQ(payloadOf(t, p), r->second);
    for (int32_t key = -260; key < 260; key += 7) {
      auto it = model.upper_bound(key);
      CMOffsetTree::Position floor = t.findFloor(key);
      if (it == model.begin()) {
        EXPECT_EQ(floor, t.end());
        continue;
      }
      --it;
      ASSERT_NE(floor, t.end());
      EXPECT_EQ(payloadOf(t, floor), it->second) << key; // the last of equal keys
      CMOffsetTree::Position exact = t.find(key);
      EXPECT_EQ(exact != t.end(), model.count(key) > 0);
    }
  }
}

TEST_F(OffsetTree, InsertBeforeEqualAndInsertFirst) {
  CMOffsetTree t(2, 4, 2, 4);
  int32_t v[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 6; ++i)
    t.insert(10 * i, &v[i]);
  t.insertBeforeEqual(30, &v[6]);
  t.insertFirst(-5, &v[7]);
  std::vector<int32_t> order;
  for (CMOffsetTree::Position p = t.begin(); p; p = t.next(p))
    order.push_back(payloadOf(t, p));
  EXPECT_EQ(order, (std::vector<int32_t>{7, 0, 1, 2, 6, 3, 4, 5}));
  EXPECT_TRUE(t.checkInvariants());
  t.clear();
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(t.begin(), t.end());
  t.insert(1, &v[1]);
  EXPECT_EQ(t.size(), 1u);
}

} // namespace

// Erasing at random places (and from the end, as a rollback does) keeps the order, the
// floor lookups and the node fan-out; erasing everything leaves an empty tree that takes
// new entries.
TEST_F(OffsetTree, ErasesKeepOrderAndFloorLookups) {
  for (uint32_t fanout : {3u, 4u, 8u}) {
    CMOffsetTree t(50, fanout, fanout / 2, 4);
    std::map<int32_t, int32_t> model;
    std::mt19937 rng(fanout + 7);
    for (int32_t i = 0; i < 2000; ++i) {
      int32_t key = i * 3;
      t.insert(key, &i);
      model.emplace(key, i);
    }
    for (int round = 0; round < 1500; ++round) {
      CMOffsetTree::Position p;
      if (round % 3 == 0) {
        p = t.last();
      } else {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        p = t.find(it->first);
      }
      ASSERT_NE(p, t.end());
      model.erase(p->key);
      t.erase(p);
    }
    ASSERT_TRUE(t.checkInvariants()) << fanout;
    ASSERT_EQ(t.size(), model.size());
    auto m = model.begin();
    for (CMOffsetTree::Position p = t.begin(); p; p = t.next(p), ++m)
      ASSERT_EQ(payloadOf(t, p), m->second);
    for (int32_t key = -2; key < 6000; key += 5) {
      auto it = model.upper_bound(key);
      CMOffsetTree::Position floor = t.findFloor(key);
      if (it == model.begin()) {
        EXPECT_EQ(floor, t.end()) << key;
        continue;
      }
      ASSERT_NE(floor, t.end()) << key;
      EXPECT_EQ(payloadOf(t, floor), std::prev(it)->second) << key;
    }
    while (t.last())
      t.erase(t.last());
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.begin(), t.end());
    int32_t v = 42;
    t.insert(9, &v);
    EXPECT_EQ(payloadOf(t, t.findFloor(100)), 42);
  }
}
