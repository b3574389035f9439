// The text map of the include machinery: keys with NUL bytes inside (the lookup cache joins
// its texts with NULs), values that stay where they are while the map grows, and clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_map.h"

TEST(TextMap, KeysWithNulsAndValuesThatStayThroughGrowth) {
  a_text_map<int> map;
  const std::string with_nul("dir\0a.h", 7);
  map[with_nul] = 1;
  map[std::string("dir\0b.h", 7)] = 2;
  // Differs from with_nul only after the NUL.
  EXPECT_EQ(map.find(std::string("dir\0c.h", 7)), nullptr);
  EXPECT_EQ(map.find("dir"), nullptr);
  int *first = map.find(with_nul);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, 1);
  std::vector<int *> values;
  for (int i = 0; i < 5000; ++i) {
    int &v = map["h" + std::to_string(i) + ".h"];
    EXPECT_EQ(v, 0) << i; // made value-initialised
    v = i;
    values.push_back(&v);
  }
  EXPECT_EQ(map.find(with_nul), first);
  for (int i = 0; i < 5000; i += 499) {
    EXPECT_EQ(map.find("h" + std::to_string(i) + ".h"), values[i]);
    EXPECT_EQ(&map["h" + std::to_string(i) + ".h"], values[i]);
  }
  map.clear();
  EXPECT_EQ(map.find(with_nul), nullptr);
  map[with_nul] = 3;
  EXPECT_EQ(*map.find(with_nul), 3);
}
