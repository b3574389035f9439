// How an edited address range lies against an entry's range.
#include "DW/DWDefs.h"

#include <gtest/gtest.h>

namespace {

TEST(RangeClassification, EachPlaceOfTheEditAgainstTheRange) {
  struct Case {
    uint32_t b, e, a, aEnd;
    int expected;
  } cases[] = {
      {0x100, 0x200, 0x0F0, 0x180, 0}, // covers the start
      {0x100, 0x200, 0x100, 0x180, 0},
      {0x100, 0x200, 0x0F0, 0x200, 1}, // all of it
      {0x100, 0x200, 0x100, 0x300, 1},
      {0x100, 0x200, 0x080, 0x100, 2}, // ends exactly at the start: before
      {0x100, 0x200, 0x080, 0x090, 2},
      {0x100, 0x200, 0x140, 0x180, 3}, // inside
      {0x100, 0x200, 0x140, 0x200, 3},
      {0x100, 0x200, 0x140, 0x280, 4}, // runs past the end
      {0x100, 0x200, 0x200, 0x280, 5}, // starts exactly at the end: after
      {0x100, 0x200, 0x300, 0x380, 5},
      // A range that wraps past 2^32 ends above every start.
      {0xFFFFFF00, 0x00000010, 0xFFFFFF80, 0xFFFFFFC0, 3},
      {0xFFFFFF00, 0x00000010, 0xFFFFFF80, 0x00000020, 4},
      // An edit that wraps.
      {0x100, 0x200, 0x0F0, 0x00000010, 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(dw::classifyOverlap(c.b, c.e, c.a, c.aEnd), c.expected)
        << std::hex << c.b << "-" << c.e << " edit " << c.a << "-" << c.aEnd;
}

} // namespace
