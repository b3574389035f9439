// The code items of a portion: regions merged into the compiler's places, and the branch
// size codes of the VT family.
#include "OT/in_rdctl.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string codeItemsText(const OTSubOpt &portion) {
  std::string text;
  for (const OTOffInf &item : portion.offinf) {
    char line[64];
    std::snprintf(line, sizeof line, "%x+%x:%x%s ", item.offset, item.skip, item.kind,
                  item.record.index() ? "*" : "");
    text += line;
  }
  return text;
}

OTSubOpt codeItemsPortion() {
  static OTJsrInfVT jsr;
  OTSubOpt portion;
  OTOffInf branch;
  branch.offset = 0x10;
  branch.skip = 4;
  branch.kind = OT_OFF_JSR;
  branch.record = &jsr;
  OTOffInf label;
  label.offset = 0x20;
  label.kind = OT_OFF_LABEL;
  portion.offinf = {branch, label};
  return portion;
}
} // namespace

TEST(CodeItems, RegionsSplitThePlacesTheyOverlap) {
  struct {
    const char *title;
    uint32_t start, size;
    std::string items;
  } cases[] = {
      {"before every place", 0, 4, "0+4:1000 10+4:4* 20+0:8 "},
      {"after every place", 0x30, 2, "10+4:4* 20+0:8 30+2:1000 "},
      {"inside a branch: the branch keeps its record in its last part", 0x11, 2,
       "10+1:4 11+2:1004 13+1:4* 20+0:8 "},
      {"over a branch's end", 0x12, 4, "10+2:4 12+2:1004* 14+2:1000 20+0:8 "},
      {"across a label, which stays as it is", 0x1E, 4, "10+4:4* 1e+2:1000 20+0:8 20+2:1000 "},
      {"covering a branch", 0xE, 8, "e+2:1000 10+4:1004* 14+2:1000 20+0:8 "},
      {"of size 0", 0x10, 0, "10+4:4* 20+0:8 "},
  };
  for (const auto &c : cases) {
    OTSubOpt portion = codeItemsPortion();
    otr::in_Add_Offinf_Region(OT_FAMILY_VT2, portion, c.start, OT_OFF_STACKACC, c.size);
    EXPECT_EQ(codeItemsText(portion), c.items) << c.title;
  }
  OTSubOpt empty;
  otr::in_Add_Offinf_Region(OT_FAMILY_VT1, empty, 8, OT_OFF_NO_SHORT, 2);
  EXPECT_EQ(codeItemsText(empty), "8+2:2000 ");
  for (uint32_t family : {OT_FAMILY_QK500, OT_FAMILY_ZM16}) {
    OTSubOpt portion = codeItemsPortion();
    otr::in_Add_Offinf_Region(family, portion, 0x11, OT_OFF_STACKACC, 2);
    EXPECT_EQ(codeItemsText(portion), "10+4:4* 20+0:8 ") << "no regions outside VT";
  }
}

TEST(CodeItems, VTBranchSizeCodes) {
  struct {
    uint8_t type, kind, size, code;
  } cases[] = {
      {4, 2, 1, 1},  {4, 9, 3, 3},  {1, 15, 1, 1}, {1, 15, 2, 2}, {2, 15, 2, 5}, {4, 15, 4, 4},
      {2, 16, 2, 5}, {4, 16, 3, 3}, {2, 17, 2, 5}, {4, 19, 1, 0}, {4, 20, 3, 2}, {4, 1, 2, 2},
      {4, 14, 2, 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(otr::in_Make_Jsrtbl_VT(c.type, c.kind, c.size), c.code)
        << int(c.type) << " " << int(c.kind) << " " << int(c.size);
}
