// The optimiser's records of a portion: regions merged into the compiler's places, the
// branch size codes of the VT family and the contiguity of the portions of a piece.
#include "OB/OBSection.h"
#include "OB/OBSymbol.h"
#include "OT/in_rdctl.h"
#include "OT/in_refan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
std::string codeItemsText(const OTSubOpt &portion) {
  std::string text;
  for (const OTOffInf &item : portion.offinf()) {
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
  portion.offinf() = {branch, label};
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

namespace {
// A piece of that size and alignment with portions {offset, size} of units of optimise
// kind 1 (kind 0 where `kinds` says so); the forbid marks after the contiguity check.
std::string contiguityMarks(uint32_t size, uint32_t alignment,
                            std::vector<std::pair<uint32_t, uint32_t>> portions,
                            std::vector<uint16_t> kinds = {}) {
  OBSectionSub piece;
  piece.sb_size = size;
  piece.sb_alignment = alignment;
  OTTables tables;
  for (size_t i = 0; i < portions.size(); ++i) {
    OTUnitOpt unit;
    unit.optimizeKind = i < kinds.size() ? kinds[i] : 1;
    tables.units.push_back(unit);
    OTSubOpt r;
    r.unit = static_cast<int>(i);
    r.piece = &piece;
    r.offset = portions[i].first;
    r.size = portions[i].second;
    tables.portions[&piece].push_back(r);
  }
  in_Check_Portion_Contiguity(tables);
  std::string marks;
  for (const OTSubOpt &r : tables.portions[&piece])
    marks += (r.inf & OT_SUB_FORBID) ? 'F' : '-';
  return marks;
}
} // namespace

TEST(CodeItems, PortionsThatDoNotTileTheirPieceAreForbidden) {
  EXPECT_EQ(contiguityMarks(12, 4, {{0, 6}, {8, 4}}), "--") << "6 rounds up to 8";
  EXPECT_EQ(contiguityMarks(12, 2, {{0, 6}, {8, 4}}), "F-") << "unclaimed bytes before the second";
  EXPECT_EQ(contiguityMarks(16, 4, {{0, 6}, {8, 4}}), "FF") << "unclaimed bytes at the end";
  EXPECT_EQ(contiguityMarks(12, 4, {{0, 6}, {8, 4}}, {1, 0}), "FF") << "a unit without information";
  EXPECT_EQ(contiguityMarks(12, 4, {{0, 6}, {8, 4}}, {0, 1}), "F-");
  EXPECT_EQ(contiguityMarks(6, 1, {{2, 4}}), "F") << "a single portion not at the start";
  EXPECT_EQ(contiguityMarks(6, 1, {{0, 6}}), "-");
  EXPECT_EQ(contiguityMarks(6, 1, {{0, 6}}, {0}), "F");
  EXPECT_EQ(contiguityMarks(8, 1, {{0, 6}}), "F") << "a single portion short of the piece";
}

namespace {
// A VT portion of compiled code with places {offset, size}; its blocks after the basic
// block step as "start-end" ("x" marks an excluded one). `edit` changes the tables first.
std::string basicBlocksOf(std::vector<std::pair<uint32_t, uint32_t>> places, uint32_t sameSize,
                          const std::function<void(OTTables &, OTSubOpt &, OBSymbol &)> &edit = nullptr,
                          uint32_t family = OT_FAMILY_VT2) {
  static CMPtrList pieces;
  static OBSectionSub piece;
  static CMPosition position = pieces.addTail(&piece);
  OTTables tables;
  OTUnitOpt unit;
  unit.optimizeKind = 1;
  unit.made = true;
  unit.flags = 0x02;
  tables.units.push_back(unit);
  OTSubOpt r;
  r.unit = 0;
  r.piece = &piece;
  r.piecePosition = position;
  r.sctinf = 0x8000;
  for (const auto &place : places) {
    OTOffInf item;
    item.offset = place.first;
    item.skip = place.second;
    r.offinf().push_back(item);
  }
  // The function that holds the portion's code.
  OBSymbol function;
  function.sy_shndx = 1;
  function.sy_piece = position;
  function.sy_size = 0x100;
  tables.symOpt(&function).attr |= OT_SYM_FUNCTION;
  tables.portions[&piece].push_back(r);
  if (edit)
    edit(tables, tables.portions[&piece].front(), function);
  in_Make_Basictbl(tables, family, sameSize, {&function});
  std::string text;
  for (const OTBasicBlock &b : tables.portions[&piece].front().blocks()) {
    char line[32];
    std::snprintf(line, sizeof line, "%s%u-%u ", b.excluded ? "x" : "", b.start, b.end);
    text += line;
  }
  return text;
}
} // namespace

TEST(CodeItems, BasicBlocksAreTheLongStretchesBetweenPlaces) {
  const std::vector<std::pair<uint32_t, uint32_t>> places{{0, 4}, {40, 8}, {100, 4}};
  EXPECT_EQ(basicBlocksOf(places, 30), "4-40 48-100 ");
  EXPECT_EQ(basicBlocksOf(places, 50), "48-100 ");
  EXPECT_EQ(basicBlocksOf(places, 0), "4-40 48-100 ") << "the stretch after the last place is none";
  EXPECT_EQ(basicBlocksOf({{10, 2}}, 0), "0-10 ");
  EXPECT_EQ(basicBlocksOf(places, 30, nullptr, OT_FAMILY_QK500), "") << "VT only";
  auto withRange = [](uint32_t start, uint32_t size, uint16_t bits) {
    return [=](OTTables &tables, OTSubOpt &, OBSymbol &f) {
      tables.symOpt(&f).function().forbidRanges.push_back({start, size, bits});
    };
  };
  struct {
    const char *title;
    std::function<void(OTTables &, OTSubOpt &, OBSymbol &)> edit;
    std::string blocks;
  } cases[] = {
      {"a range inside a block splits it", withRange(10, 5, 0x03FE), "4-10 15-40 48-100 "},
      {"a range over a block's head", withRange(0, 10, 0x0002), "10-40 48-100 "},
      {"a range over a block's tail", withRange(90, 20, 0x0002), "4-40 48-90 "},
      {"a range over a whole block", withRange(4, 36, 0x0002), "x4-40 48-100 "},
      {"a range without the same-code bit", withRange(10, 5, 0x0001), "4-40 48-100 "},
      {"a function the compiler inlined into", [](OTTables &t, OTSubOpt &, OBSymbol &f) { t.symOpt(&f).cmplOption = 0x04; }, ""},
      {"samecode_forbid", [](OTTables &t, OTSubOpt &, OBSymbol &f) { t.symOpt(&f).forbid |= OT_SAM_FORBID; }, ""},
      {"a forbidden portion", [](OTTables &, OTSubOpt &r, OBSymbol &) { r.inf |= OT_SUB_FORBID; }, ""},
      {"an fsymbol portion", [](OTTables &, OTSubOpt &r, OBSymbol &) { r.inf |= OT_SUB_FSYMBOL; }, ""},
      {"a data portion", [](OTTables &, OTSubOpt &r, OBSymbol &) { r.sctinf = 0x2000; }, ""},
      {"a unit the compiler did not write", [](OTTables &t, OTSubOpt &, OBSymbol &) { t.units[0].flags = 0; }, ""},
      {"a unit that forbids same code", [](OTTables &t, OTSubOpt &, OBSymbol &) { t.units[0].forbid = 0x02; }, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(basicBlocksOf(places, 30, c.edit), c.blocks) << c.title;
}
