// Section parts and fetch sections in the model: part names, what a division moves, and
// the fill sections made behind code.
#include "../../tests/LinkerTestSupport.h"

#include "CD/CDCommandTable.h"
#include "CD/CDCommandTree.h"
#include "OB/OBModel.h"
#include "OB/OBSectionCpuManage.h"

#include <string>
#include <vector>

namespace {

class SectionDivision : public LinkerUnitTest {
protected:
  OBModel &model() { return frame.model(); }
  OBSectionSub *piece(const char *name, uint32_t size, uint32_t align = 2, uint32_t type = 1) {
    OBSectionParam p;
    p.type = type;
    p.flags = 6;
    p.size = size;
    p.alignment = align;
    OBSectionSub *s = OBSectionSubList::at(model().pieces.create(name, &p));
    if (type == 1)
      s->ss_contents = std::make_unique<OBObject>(size, 1);
    return s;
  }
  OBSection *section(const char *name, const std::vector<OBSectionSub *> &pieces = {}) {
    OBSectionParam p;
    p.type = 1;
    OBSection *s = OBSectionList::at(model().sections.create(name, &p, nullptr));
    for (OBSectionSub *piece : pieces)
      EXPECT_TRUE(s->appendSectionSub(piece));
    return s;
  }
  static OBSectionSub *second(const OBSection *s) {
    return static_cast<OBSectionSub *>(s->getHeadPosition()->next->data);
  }
  std::string nextPart(const OBSection *s, bool *reuse, bool *found) {
    CMString name;
    *found = model().sections.createDivideSctName(s, &name, reuse);
    return name.str();
  }
};

TEST_F(SectionDivision, PartNames) {
  bool reuse = false, found = false;
  OBSection *d = section("D", {piece("D", 4), piece("D", 4), piece("D", 4)});
  EXPECT_EQ(nextPart(d, &reuse, &found), "$D_part01");
  EXPECT_TRUE(found);
  EXPECT_FALSE(reuse);
  // Dividing D, then its part, gives parts 01 and 02 of D.
  OBSection *part1 = model().sections.divideSection("$D_part01", d, second(d));
  ASSERT_NE(part1, nullptr);
  EXPECT_EQ(nextPart(part1, &reuse, &found), "$D_part02");
  // An empty section of the next name without a parent takes the pieces.
  OBSection *e = section("E", {piece("E", 4), piece("E", 4)});
  section("$E_part01", {piece("$E_part01", 0)});
  EXPECT_EQ(nextPart(e, &reuse, &found), "$E_part01");
  EXPECT_TRUE(reuse);
  // Part 10 starts the search at 1 (its second digit is 0); part 99 has no next.
  for (const char *name : {"$F_part10", "$F_part99"}) {
    OBSection *p = section(name, {piece(name, 2)});
    p->sc_parentName = static_cast<uint32_t>(model().sectionNames.addString("F"));
  }
  OBSection *p10 = OBSectionList::at(model().sections.findListNoAster("$F_part10"));
  EXPECT_EQ(nextPart(p10, &reuse, &found), "$F_part01");
  OBSection *p99 = OBSectionList::at(model().sections.findListNoAster("$F_part99"));
  EXPECT_EQ(nextPart(p99, &reuse, &found), "");
  EXPECT_FALSE(found);
}

// The pieces from the division point move, in order, into the part, which keeps its
// parent's name; both sections follow their pieces.
TEST_F(SectionDivision, DivisionMovesTheTail) {
  OBSectionSub *a = piece("D", 0x10, 2), *b = piece("D", 0x20, 8), *c = piece("D", 0x8, 4, 8);
  OBSection *d = section("D", {a, b, c});
  d->sc_forcedAlignment = 16;
  OBSection *part = model().sections.divideSection("$D_part01", d, b);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(d->getCount(), 1u);
  EXPECT_EQ(d->sb_size, 0x10u);
  ASSERT_EQ(part->getCount(), 2u);
  EXPECT_EQ(part->firstPiece(), b);
  EXPECT_EQ(b->getSection(), part);
  EXPECT_STREQ(c->getName(), "$D_part01");
  EXPECT_EQ(part->sb_size, 0x28u);
  EXPECT_EQ(part->sc_objectSize, 0x20u);
  EXPECT_EQ(part->sb_type, 1u);
  EXPECT_EQ(part->sb_alignment, 16u);
  EXPECT_EQ(d->sb_alignment, 16u);
  EXPECT_STREQ(model().sectionNames.getStringPtr(part->sc_parentName), "D");
  // A section of NOBITS pieces only has no object bytes.
  OBSection *n = section("N", {piece("N", 4, 2, 8), piece("N", 4, 2, 8)});
  OBSection *nPart = model().sections.divideSection("$N_part01", n, second(n));
  ASSERT_NE(nPart, nullptr);
  EXPECT_EQ(nPart->sb_type, 8u);
  EXPECT_EQ(nPart->sc_objectSize, 0u);
}

TEST_F(SectionDivision, FetchSections) {
  OBSectionCpuManageQK500 manager;
  struct Case {
    uint64_t start, endA, endB;
    const char *base;
    uint32_t size; // 0: no section
    const char *name;
  } cases[] = {
      {0x1000, 0x1004, 0xFFFFFFFF, ".text", 4, "$.text_fetch01"},  // 5 bytes: two units
      {0x1000, 0x2000, 0x100F, ".text", 0x10, "$.text_fetch02"},   // the smaller end counts
      {0x1000, 0x0FF0, 0x2000, ".text", 0, ""},                    // end before start
      {0x1000, 0x1000, 0x2000, ".text", 0, ""},                    // less than one unit
      {0xFFFFFFFE, 0x100000001, 0x100000001, ".text", 0, ""},      // past 32 bits
      {0x3000, 0x3007, 0x3007, "$.data_fetch01", 8, "$.data_fetch03"}, // a fetch name's stem
  };
  for (const Case &c : cases) {
    OBSection *made = nullptr;
    CMString name;
    uint32_t size = 0;
    ASSERT_EQ(manager.createFetchSection(c.start, c.endA, c.endB, c.base, &made, &name, &size),
              0);
    if (!c.size) {
      EXPECT_EQ(made, nullptr) << std::hex << c.start;
      continue;
    }
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(name.str(), c.name);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(made->sb_size, c.size);
    EXPECT_EQ(made->sb_alignment, 2u);
    EXPECT_EQ(made->sb_flags, 6u);
    EXPECT_EQ(made->firstPiece()->sb_address, c.start);
    std::vector<uint8_t> bytes(size, 0xAA);
    made->firstPiece()->ss_contents->getAt(0, size, bytes.data());
    EXPECT_EQ(bytes, std::vector<uint8_t>(size, 0));
    OBSymbolHash::Entry *symbol = model().symbols.findSymbol(OB_HASH_SECTION, c.name);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(OBSymbolList::at(symbol->position)->value64(), c.start);
  }
  // Other families make none.
  OBSectionCpuManageBase none;
  OBSection *made = nullptr;
  CMString name;
  uint32_t size = 0;
  EXPECT_EQ(none.createFetchSection(0x1000, 0x2000, 0x2000, ".text", &made, &name, &size), 0);
  EXPECT_EQ(made, nullptr);
}

// Empty pieces take their section's attributes and alignment 1, the section's come from
// its pieces with bytes; a section of empty pieces only stays as it is.
TEST_F(SectionDivision, EmptyPiecesTakeTheSectionsAttributes) {
  auto empty = [&](const char *name, uint32_t flags, uint32_t align) {
    OBSectionSub *p = piece(name, 0, align);
    p->sb_flags = flags;
    p->ss_empty = 1;
    return p;
  };
  OBSectionSub *full = piece("S", 4, 2), *e = empty("S", 0x80000003u, 16);
  OBSection *s = section("S", {full, e});
  OBSectionSub *e1 = empty("T", 2, 4), *e2 = empty("T", 0x80000000u, 8);
  OBSection *t = section("T", {e1, e2});
  model().sections.mergeEmptyPieceAttributes();
  EXPECT_EQ(s->sb_alignment, 2u);
  EXPECT_EQ(s->sb_flags, 6u);
  EXPECT_EQ(e->sb_flags, 6u);
  EXPECT_EQ(e->sb_alignment, 1u);
  EXPECT_EQ(full->sb_alignment, 2u);
  EXPECT_EQ(t->sb_alignment, 8u);
  EXPECT_EQ(t->sb_flags, 0x80000002u);
  EXPECT_EQ(e1->sb_alignment, 4u);
  EXPECT_EQ(e2->sb_alignment, 8u);
}

} // namespace

// ZM16 with optimisation: a run crossing a 64 KB boundary is cut before its first section
// beyond the boundary that has a border code.
TEST_F(SectionDivision, Zm16RunsAreCutAt64KBoundaries) {
  frame.mf_machine = 197;
  // Placement alone must not divide: the division is called by hand below.
  for (unsigned i = 0; i < cdCommandTableSize; ++i)
    if (std::string(cdCommandTable[i].name) == "nooptimize")
      ASSERT_TRUE(frame.commands()[24].store(cdCommandTable[i], CMString("0")));
  ASSERT_FALSE(frame.optimizeSelected());
  for (bool withBorder : {true, false}) {
    model().removeAll();
    CMMessage::instance().reset();
    for (const char *name : {".a", ".b", ".c"}) {
      OBSection *s = section(name, {piece(name, 0x8000)});
      auto *z = dynamic_cast<OBSectionZM16 *>(s);
      ASSERT_NE(z, nullptr);
      z->sz_borderCode = withBorder && std::string(name) == ".c" ? 1 : 0;
    }
    OBStartList &start = model().startList;
    OBStartManage *group = start.addTailData(".a", 0x8000, 0, false);
    group->addTailData(".b", 0, 0);
    group->addTailData(".c", 0, 0);
    ASSERT_EQ(start.solveAddress(0), 1);
    ASSERT_EQ(start.continueHeads().size(), 1u);
    EXPECT_TRUE(start.straddles64KBorder(start.continueHeads()[0]));
    EXPECT_EQ(start.crosses64KBorder(start.continueHeads()[0]), withBorder);
    ASSERT_EQ(start.divide64KGroups(197, true), 1);
    if (!withBorder) {
      EXPECT_EQ(start.continueHeads().size(), 1u);
      EXPECT_TRUE(CMMessage::instance().queued().empty());
      continue;
    }
    ASSERT_EQ(start.continueHeads().size(), 2u);
    const OBStartManage *first = start.continueHeads()[0]->group;
    const OBStartManage *split = start.continueHeads()[1]->group;
    EXPECT_EQ(first->entries.size(), 2u);
    EXPECT_EQ(first->size, 0x10000u);
    ASSERT_EQ(split->entries.size(), 1u);
    EXPECT_EQ(split->start, 0x18000u);
    EXPECT_EQ(split->size, 0x8000u);
    ASSERT_EQ(CMMessage::instance().queued().size(), 1u);
    EXPECT_STREQ(CMMessage::instance().queued()[0].c_str(),
                 "W0561329:Divided option \"start\" at beginning of Section \".c\"");
  }
  // Other families and links without optimisation are left alone.
  EXPECT_EQ(model().startList.divide64KGroups(36, true), 1);
  EXPECT_EQ(model().startList.divide64KGroups(197, false), 1);
}
