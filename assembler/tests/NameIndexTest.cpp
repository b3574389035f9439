#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <string>
#include <vector>

#include "NameIndex.h"

namespace {

// Names past several growths of the index and past a chunk of entries, a name longer than a
// block of copied names, and the empty name: each finds its own value after the rest were
// added, copied names outlive the caller's text, and a cleared index starts empty.
TEST(NameIndex, EveryNameFindsItsValueThroughGrowthCopiesAndClearing) {
  LibAsm::NameIndex<int> index;
  std::vector<std::string> names;
  for (int i = 0; i < 20000; ++i)
    names.push_back("L" + std::to_string(i));
  names.push_back(std::string(100000, 'x'));
  names.push_back("");
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < names.size(); ++i) {
      std::string text = names[i]; // gone after the insertion
      bool added = false;
      index.insert(text, true, &added) = static_cast<int>(i);
      EXPECT_TRUE(added) << names[i].substr(0, 20);
    }
    EXPECT_EQ(index.size(), names.size());
    bool added = true;
    EXPECT_EQ(index.insert("L7", true, &added), 7);
    EXPECT_FALSE(added);
    for (size_t i = 0; i < names.size(); ++i) {
      const int *value = index.find(names[i]);
      ASSERT_NE(value, nullptr) << names[i].substr(0, 20);
      EXPECT_EQ(*value, static_cast<int>(i));
    }
    EXPECT_EQ(index.find("L20000"), nullptr);
    EXPECT_EQ(index.find("L1 "), nullptr);
    index.clear();
    EXPECT_EQ(index.find("L1"), nullptr);
    EXPECT_EQ(index.size(), 0u);
  }
}

// Labels of a large source differ in a digit or two: the high half of their hashes, which
// places the slot and is the tag, must still differ nearly always and spread over the slots.
TEST(NameIndex, SimilarNamesSpreadOverTheSlots) {
  const size_t count = 100000, slots = size_t(1) << 18;
  std::vector<uint32_t> tags;
  std::vector<unsigned> load(slots, 0);
  for (size_t i = 0; i < count; ++i) {
    uint64_t hash = LibAsm::NameIndex<int>::hashOf("L" + std::to_string(i));
    tags.push_back(static_cast<uint32_t>(hash >> 32));
    ++load[(hash >> 32) & (slots - 1)];
  }
  std::sort(tags.begin(), tags.end());
  size_t distinct = static_cast<size_t>(std::unique(tags.begin(), tags.end()) - tags.begin());
  EXPECT_GE(distinct, count - 10);
  EXPECT_LE(*std::max_element(load.begin(), load.end()), 12u);
}

// A caller that looks a name up and then adds it hashes it once: the hash given with the name
// finds and adds the same entries as the name alone, through the index's growth.
TEST(NameIndex, AGivenHashFindsAndAddsAsTheNameAlone) {
  using Index = LibAsm::NameIndex<int>;
  Index index;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "n" + std::to_string(i);
    uint64_t hash = Index::hashOf(name);
    EXPECT_EQ(index.find(name, hash), nullptr) << name;
    index.insert(name, hash, true) = i;
  }
  for (int i = 0; i < 5000; ++i) {
    std::string name = "n" + std::to_string(i);
    ASSERT_NE(index.find(name), nullptr) << name;
    EXPECT_EQ(*index.find(name), i);
    bool added = true;
    EXPECT_EQ(index.insert(name, true, &added), i);
    EXPECT_FALSE(added);
  }
  EXPECT_EQ(index.size(), 5000u);
}

// An index whose values name themselves holds no view of its own: each name is read from its
// value, through the index's growth and past a chunk of entries, and a name whose value has
// the same hash halves but another text is not taken for it.
struct NamedValue {
  std::string name;
  int number = 0;
};
struct NameOfValue {
  std::string_view operator()(const NamedValue *value) const {
    return value ? std::string_view(value->name) : std::string_view();
  }
};

TEST(NameIndex, ValuesThatNameThemselvesAreFoundByTheirNames) {
  using Index = LibAsm::NameIndex<const NamedValue *, NameOfValue>;
  Index index;
  std::vector<NamedValue> values(20000);
  for (int i = 0; i < 20000; ++i)
    values[i] = {"S" + std::to_string(i), i};
  for (const NamedValue &v : values) {
    bool added = false;
    const NamedValue *&slot = index.insert(v.name, Index::hashOf(v.name), false, &added);
    EXPECT_TRUE(added) << v.name;
    EXPECT_EQ(slot, nullptr);
    slot = &v;
  }
  EXPECT_EQ(index.size(), values.size());
  for (const NamedValue &v : values) {
    const NamedValue *const *found = index.find(v.name);
    ASSERT_NE(found, nullptr) << v.name;
    EXPECT_EQ((*found)->number, v.number);
    bool added = true;
    EXPECT_EQ(index.insert(v.name, false, &added), &v);
    EXPECT_FALSE(added);
  }
  EXPECT_EQ(index.find("S20000"), nullptr);
  EXPECT_EQ(index.find("S1 "), nullptr);
  EXPECT_EQ(index.find(""), nullptr);
  index.clear();
  EXPECT_EQ(index.find("S1"), nullptr);
}

// An index of numbers alone reads each name through the caller's numbering: numbers given out
// of order and far apart are found through growth, a name already in the table keeps its
// number, and a name of the same hash halves but another text is not taken for it.
std::vector<std::string> g_numberedNames;
struct NumberedName {
  std::string_view operator()(size_t number) const { return g_numberedNames[number]; }
};

TEST(NumberIndex, NamesFindTheNumbersTheyWereAddedAs) {
  using Index = LibAsm::NumberIndex<NumberedName>;
  Index index;
  g_numberedNames.assign(30000, std::string());
  for (size_t i = 0; i < 10000; ++i) {
    size_t number = 29999 - i * 3;
    g_numberedNames[number] = "N" + std::to_string(i);
    EXPECT_EQ(index.insert(g_numberedNames[number], Index::hashOf(g_numberedNames[number]),
                           number),
              number + 1);
  }
  EXPECT_EQ(index.size(), 10000u);
  for (size_t i = 0; i < 10000; ++i) {
    std::string name = "N" + std::to_string(i);
    EXPECT_EQ(index.find(name, Index::hashOf(name)), 29999 - i * 3 + 1) << name;
  }
  // Known already: the first number stays.
  g_numberedNames[1] = "N5";
  EXPECT_EQ(index.insert("N5", Index::hashOf("N5"), 1), 29999 - 15 + 1);
  EXPECT_EQ(index.size(), 10000u);
  for (const char *absent : {"N10000", "N1 ", "", "n1"})
    EXPECT_EQ(index.find(absent, Index::hashOf(absent)), 0u) << absent;
  index.clear();
  EXPECT_EQ(index.find("N1", Index::hashOf("N1")), 0u);
  EXPECT_EQ(index.insert("N1", Index::hashOf("N1"), 7), 8u);
}

} // namespace
