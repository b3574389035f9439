// Sections and pieces: the size invariants, lookups, removal, family records and hooks.
#include "../../tests/LinkerTestSupport.h"

#include "DW/DWManager.h"
#include "OB/OBModel.h"

namespace {

// Exercises the section and piece lists of the model directly, without running a link. A section
// and a piece are created in separate lists, and a piece counts towards a section only after
// appendSectionSub. The tests then check sizes, lookups, copies and messages against the model's
// state. The machine number in the frame has to be set before a record is created, because it
// selects the class that create makes. Messages collect in one shared queue, so a test that counts
// them depends on what was queued before.
class Sections : public LinkerUnitTest {
protected:
  OBModel &model() { return frame.model(); }
  // Creates a piece in the model's piece list and leaves it unattached; the caller appends it to a
  // section where the test needs that. With contents false the piece has a size but no bytes
  // behind it, which allows sizes near 4 GB without the memory.
  OBSectionSub *piece(const char *name, uint32_t size, uint32_t flags = 6, uint32_t align = 2,
                      bool contents = true) {
    OBSectionParam p;
    p.type = 1;
    p.flags = flags;
    p.size = size;
    p.alignment = align;
    CMPosition pos = model().pieces.create(name, &p);
    OBSectionSub *s = OBSectionSubList::at(pos);
    if (contents)
      s->ss_contents = std::make_unique<OBObject>(size, 1);
    return s;
  }
  // Makes a new section on each call, even when the name is taken, which is how the lookup tests
  // get duplicates.
  OBSection *section(const char *name) {
    OBSectionParam p;
    p.type = 1;
    return OBSectionList::at(model().sections.create(name, &p, nullptr));
  }
  // Adds the piece sizes up afresh from the section's list, as a check on the running total that
  // appending and removing maintain in sb_size.
  static uint32_t sumOfPieces(const OBSection &s) {
    uint32_t sum = 0;
    for (CMPosition p = s.getHeadPosition(); p; p = p->next)
      sum += static_cast<OBSectionSub *>(p->data)->sb_size;
    return sum;
  }
};

TEST_F(Sections, SizeIsTheSumOfPiecesThroughAppendAndRemoval) {
  OBSection *text = section(".text");
  OBSectionSub *a = piece(".text", 0x10, 6, 2), *b = piece(".text", 0x22, 2, 8),
               *c = piece(".text", 0x6, 6, 4);
  for (OBSectionSub *p : {a, b, c})
    ASSERT_TRUE(text->appendSectionSub(p));
  EXPECT_EQ(text->sb_size, sumOfPieces(*text));
  // 0x10 + 0x22 + 0x6 = 0x38, the plain sum. Aligning c to 4 would move it from offset 0x32 to
  // 0x34, but that padding is not part of the size.
  EXPECT_EQ(text->sb_size, 0x38u);
  EXPECT_EQ(text->sc_objectSize, 0x38u);
  // The section takes the strictest alignment of its pieces, here 8 out of 2, 8 and 4.
  EXPECT_EQ(text->sb_alignment, 8u);
  // Piece b has flags 2 only, and the section still keeps the 4 that a and c bring.
  EXPECT_EQ(text->sb_flags, 6u);
  EXPECT_EQ(b->getSection(), text);

  // Removing a middle piece lowers the size; removing the last piece deletes the section.
  CMPosition bPos = model().pieces.find(b);
  // The section list is passed along so that the owning section can be brought up to date, or
  // deleted when it runs out of pieces.
  model().pieces.removeRange(bPos, 1, &model().sections);
  EXPECT_EQ(text->sb_size, sumOfPieces(*text));
  EXPECT_EQ(text->getCount(), 2u);
  // With b gone, a and c are neighbours in the piece list, so a count of 2 from the position of a
  // takes both.
  CMPosition aPos = model().pieces.find(a);
  model().pieces.removeRange(aPos, 2, &model().sections); // a and c
  // The section itself is deleted by now, so the check goes through the list and must not use the
  // pointer text.
  EXPECT_EQ(model().sections.findListNoAster(".text"), nullptr);
  EXPECT_EQ(model().sections.getCount(), 0u);
}

TEST_F(Sections, SizeBeyond32BitsIsRefused) {
  OBSection *s = section(".big");
  OBSectionSub *a = piece(".big", 0xFFFFFFF0u, 6, 2, false), *b = piece(".big", 0x20, 6, 2, false);
  ASSERT_TRUE(s->appendSectionSub(a));
  // 0xFFFFFFF0 + 0x20 is 0x100000010, which would wrap to 0x10 in 32 bits. The refusal has to come
  // before anything changes: size and piece count stay as they were.
  EXPECT_FALSE(s->appendSectionSub(b));
  EXPECT_EQ(s->sb_size, 0xFFFFFFF0u);
  EXPECT_EQ(s->getCount(), 1u);
  // One more than the current size would take the total below zero, so the subtraction is refused
  // and the size kept.
  EXPECT_FALSE(s->subSize(0xFFFFFFF1u));
  EXPECT_EQ(s->sb_size, 0xFFFFFFF0u);
}

TEST_F(Sections, EmptyPieceState) {
  struct {
    std::vector<bool> empties;
    // 255 means no piece seen yet, 1 that all were empty, 0 that none was, and 2 a mixture.
    uint8_t state;
  } cases[] = {{{}, 255},
               {{true}, 1},
               {{false}, 0},
               {{true, true}, 1},
               {{true, false}, 2},
               {{false, true}, 2},
               {{false, false, true}, 2}};
  for (auto &c : cases) {
    // The state is folded piece by piece from 255. For false, false, true it goes 255, 0, 0, 2.
    uint8_t state = 255;
    for (bool e : c.empties)
      state = OBSection::nextEmptyState(state, e);
    EXPECT_EQ(state, c.state);
  }
}

TEST_F(Sections, LookupByNamePatternAndDuplicates) {
  OBSection *first = section("DATA");
  section("D");
  OBSection *second = section("DATA");
  section("xD");
  EXPECT_EQ(OBSectionList::at(model().sections.findListNoAster("DATA")), first);
  // The position carries the walk from call to call. Starting behind the first DATA, it passes D
  // and stops at the second DATA; xD does not match after that.
  CMPosition pos = model().sections.findListNoAster("DATA")->next;
  EXPECT_EQ(model().sections.findNext("DATA", &pos), second);
  EXPECT_EQ(model().sections.findNext("DATA", &pos), nullptr);
  // A walk whose last match is the list's tail ends instead of starting over.
  section("DATA");
  int found = 0;
  pos = nullptr;
  // The limit of 10 turns a walk that starts over into a wrong count instead of an endless loop.
  while (model().sections.findNext("DATA", &pos) && found < 10)
    ++found;
  EXPECT_EQ(found, 3);
  int matches = 0;
  // compare takes a pattern and returns 0 for a match, so each match adds one.
  for (CMPosition p = model().sections.getHeadPosition(); p; p = p->next)
    matches += OBSectionList::at(p)->compare("D*") == 0;
  EXPECT_EQ(matches, 4); // DATA, D, DATA, DATA but not xD
  EXPECT_INTERNAL_ERROR(model().sections.findList(nullptr), "7066");
  EXPECT_INTERNAL_ERROR(first->compareNoAster(nullptr), "7132");
}


// The look-up by name keeps finding the first section of the name, in list order, after
// each kind of change to the list: growth at the tail, removal, insertion in front, a new
// order and emptying.
TEST_F(Sections, LookupByNameFollowsEveryChangeOfTheList) {
  OBSectionList &list = model().sections;
  auto first = [&](const char *name) { return OBSectionList::at(list.findListNoAster(name)); };
  EXPECT_EQ(first("A"), nullptr); // on the empty list
  OBSection *a1 = section("A");
  EXPECT_EQ(first("A"), a1);
  OBSection *b = section("B");
  OBSection *a2 = section("A");
  EXPECT_EQ(first("A"), a1);
  EXPECT_EQ(first("B"), b);
  // removeAt takes the section out of the list without deleting it, so a1 can be inserted again
  // below.
  list.removeAt(list.find(a1));
  EXPECT_EQ(first("A"), a2);
  list.insertBefore(list.getHeadPosition(), a1);
  EXPECT_EQ(first("A"), a1);
  // Sorting by address puts a2 first.
  a1->sb_address = 0x200;
  a2->sb_address = 0x100;
  // The addresses 0x200, 0x100 and 0x300 give the order a2, a1, b, so the sort swaps which A comes
  // first.
  b->sb_address = 0x300;
  list.addrSort();
  EXPECT_EQ(first("A"), a2);
  // Emptied and refilled: no position of the old nodes is given back.
  list.removeAll(); // deletes the sections
  EXPECT_EQ(first("A"), nullptr);
  // From here a1, a2 and b point to deleted sections. The refill uses another name, so that a
  // stale entry for A would show up as a result.
  OBSection *c = section("C");
  EXPECT_EQ(first("C"), c);
  EXPECT_EQ(first("A"), nullptr);
  list.removeAt(list.find(c));
  // After removeAt the section belongs to the caller, who has to delete it.
  delete c;
  EXPECT_EQ(first("C"), nullptr);
  OBSection *d = section("D");
  EXPECT_EQ(first("D"), d);
  EXPECT_EQ(first("C"), nullptr);
}
TEST_F(Sections, PieceLookupByModule) {
  CMPosition m1 = model().modules.addTail(new OBModule("a.o"));
  CMPosition m2 = model().modules.addTail(new OBModule("b.o"));
  OBSectionSub *a = piece(".data", 4), *b = piece(".data", 4);
  // A piece refers to its module by position in the module list, and findInModule uses that to
  // tell two pieces of one name apart.
  a->ss_module = m1;
  b->ss_module = m2;
  EXPECT_EQ(model().pieces.findInModule(".data", m2), b);
  CMPosition pos = nullptr;
  EXPECT_EQ(model().pieces.findNext(".data", &pos), a);
  EXPECT_EQ(model().pieces.findNext(".data", &pos), b);
  EXPECT_EQ(model().pieces.findNext(".data", &pos), nullptr);
  a->ss_contents->set1(0, 0x80);
  b->ss_contents->set1(0, 0x7F);
  // The expected -1 fits signed bytes, where 0x80 is -128 and lies below 127. As unsigned bytes,
  // the way memcmp compares, 128 would be the greater.
  EXPECT_EQ(model().pieces.compareObject(model().pieces.find(a), 0, model().pieces.find(b), 0, 1),
            -1);
}

TEST_F(Sections, FamilyRecordsFollowTheMachine) {
  // The machine is switched within one test because create looks at it anew each time; records
  // made earlier keep their class.
  frame.mf_machine = 36;
  OBSectionParam p;
  p.flags = 0x406;
  CMPosition s = model().sections.create(".text", &p, nullptr);
  EXPECT_NE(dynamic_cast<OBSectionQK500 *>(OBSectionList::at(s)), nullptr);
  EXPECT_EQ(p.flags, 6u); // flag 0x400 cleared in the caller's record
  EXPECT_NE(
      dynamic_cast<OBSectionSubQK500 *>(OBSectionSubList::at(model().pieces.create(".text", &p))),
      nullptr);
  frame.mf_machine = 197;
  EXPECT_NE(
      dynamic_cast<OBSectionZM16 *>(OBSectionList::at(model().sections.create(".t", &p, nullptr))),
      nullptr);
  frame.mf_machine = 173;
  OBSection *vt = OBSectionList::at(model().sections.create(".t", &p, nullptr));
  // Machine 173 has neither of the two derived classes, so both casts must fail.
  EXPECT_EQ(dynamic_cast<OBSectionQK500 *>(vt), nullptr);
  EXPECT_EQ(dynamic_cast<OBSectionZM16 *>(vt), nullptr);
  // The debug list makes debug pieces with their five parameter words.
  auto *d = dynamic_cast<DWManager *>(
      OBSectionSubList::at(model().debugPieces.create(".debug_info", &p)));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->dw_nodeParams[0], 50u);
  EXPECT_EQ(d->dw_nodeParams[4], 24u);
  OBLoaderSectionParam loader;
  // Kind 1 in the loader's record yields a debug piece even though the ordinary piece list creates
  // it.
  loader.kind = 1;
  EXPECT_NE(dynamic_cast<DWManager *>(OBSectionSubList::at(model().pieces.create(&loader))),
            nullptr);
}

TEST_F(Sections, AttributeNamesPerFamilyAndRamSide) {
  // The same type and flags are named differently per machine: type 8 with flags 3 is DATA on 173
  // and BSS on 36. Flags 1 lack the 2 that every named row has, which gives OTHER. The top bit in
  // 0x80000006 does not disturb the match with 6.
  struct {
    uint16_t machine;
    uint32_t type, flags;
    const char *name;
  } cases[] = {
      {173, 1, 6, "CODE"},  {173, 1, 2, "ROMDATA"},       {173, 1, 3, "OTHER"}, {173, 8, 3, "DATA"},
      {173, 8, 1, "OTHER"}, {36, 1, 6, "TEXT"},           {36, 1, 2, "CONST"},  {36, 1, 3, "DATA"},
      {36, 8, 3, "BSS"},    {36, 1, 0x80000006u, "TEXT"}, {36, 8, 1, "OTHER"},
  };
  for (auto &c : cases) {
    frame.mf_machine = c.machine;
    OBSectionParam p;
    p.type = c.type;
    p.flags = c.flags;
    OBSection *s = OBSectionList::at(model().sections.create(".s", &p, nullptr));
    EXPECT_STREQ(s->getAttributeName().c_str(), c.name)
        << c.machine << " " << c.type << " " << c.flags;
  }
  // A RAM copy of a ROM section of type 1 and flags 2 lists as its ROM partner plus "(R)".
  for (auto &c : {std::make_pair<uint16_t, const char *>(36, "CONST(R)"),
                  std::make_pair<uint16_t, const char *>(173, "ROMDATA(R)")}) {
    frame.mf_machine = c.first;
    OBSectionParam p;
    p.type = 1;
    p.flags = 2;
    CMPosition rom = model().sections.create(".const", &p, nullptr);
    // The copy becomes the RAM side of the pair and rom the ROM side, which checkRomRam reports as
    // 1 and 0. Its type changes to 8, so the type alone no longer leads to the ROM name; the
    // listed name has to come from the partner.
    CMPosition ram = model().sections.createCopy(rom, ".const_ram", true);
    OBSection *r = OBSectionList::at(ram);
    EXPECT_TRUE(OBSectionList::at(rom)->checkRomRam(0));
    EXPECT_TRUE(r->checkRomRam(1));
    EXPECT_EQ(r->sb_type, 8u);
    EXPECT_STREQ(r->getName(), ".const_ram");
    EXPECT_STREQ(r->getAttributeName().c_str(), c.second);
  }
  frame.mf_machine = 197;
  OBSectionParam p;
  auto *z =
      static_cast<OBSectionZM16 *>(OBSectionList::at(model().sections.create(".z", &p, nullptr)));
  // For this class the name follows the attribute kind, while type and flags stay at their
  // defaults in both checks.
  z->sz_attributeKind = 4;
  EXPECT_STREQ(z->getAttributeName().c_str(), "TEXTF_UNIT64KP");
  z->sz_attributeKind = 0;
  EXPECT_STREQ(z->getAttributeName().c_str(), "OTHER");
}

TEST_F(Sections, CopySectionSubPairsPieces) {
  OBSection *rom = section(".data");
  OBSectionSub *a = piece(".data", 8), *b = piece(".data", 4);
  rom->appendSectionSub(a);
  rom->appendSectionSub(b);
  CMPosition romPos = model().sections.find(rom);
  CMPosition ramPos = model().sections.createCopy(romPos, ".data_R", true);
  // The destination comes first and the source second. createCopy supplies the section record, and
  // this call gives it one piece for each piece of the ROM section.
  ASSERT_TRUE(model().sections.copySectionSub(ramPos, romPos, true));
  OBSection *ram = OBSectionList::at(ramPos);
  ASSERT_EQ(ram->getCount(), 2u);
  auto *copy = static_cast<OBSectionSub *>(ram->getHeadPosition()->data);
  EXPECT_EQ(copy->sb_size, 8u);
  // A RAM copy reserves space only: it has the size of its source but no contents, and
  // sb_romPartner leads back to the piece that holds the bytes.
  EXPECT_EQ(copy->ss_contents, nullptr);
  EXPECT_TRUE(copy->checkRomRam(1));
  EXPECT_TRUE(a->checkRomRam(0));
  EXPECT_EQ(copy->sb_romPartner, a);
  EXPECT_STREQ(copy->getName(), ".data_R");
}

TEST_F(Sections, Zm16BorderChecks) {
  frame.mf_machine = 197;
  // 0xFFF8 + 0x10 is 0x10008, so the section crosses 0x10000 and border code 1 objects. 0xFFF0 +
  // 0x10 ends exactly with byte 0xFFFF: code 1 accepts that, code 2 does not, unless the 64K-only
  // option is on. Code 0 or size 0 means no check.
  struct {
    uint32_t address, size;
    uint8_t border;
    bool only64k;
    const char *message; // null: no message
  } cases[] = {
      {0xFFF8, 0x10, 1, false, "E0562325:Section \".z\" steps over the border of \"64K\""},
      {0xFFF0, 0x10, 2, false, "E0562325:Section \".z\" steps over the border of \"64K-1\""},
      {0xFFF0, 0x10, 2, true, nullptr},
      {0xFFF0, 0x10, 1, false, nullptr},
      {0xFFF8, 0x10, 0, false, nullptr},
      {0xFFF8, 0, 1, false, nullptr},
  };
  for (auto &c : cases) {
    // The queue is shared by all cases, and the check for an empty queue below would otherwise see
    // messages of an earlier one.
    CMMessage::instance().reset();
    if (c.only64k) {
      CDCommandRow row{62, "check_64k_only", 14, CDValueKind::None, false, false, nullptr};
      // Storing the row under its own number, 62, has the effect of giving the option on the
      // command line.
      frame.commands()[62].store(row, CMString());
    }
    OBSectionParam p;
    p.size = c.size;
    auto *z =
        static_cast<OBSectionZM16 *>(OBSectionList::at(model().sections.create(".z", &p, nullptr)));
    z->sb_address = c.address;
    z->sz_borderCode = c.border;
    if (c.message) {
      EXPECT_FATAL(z->checkBorder(), c.message);
    } else {
      z->checkBorder();
      EXPECT_TRUE(CMMessage::instance().queued().empty()) << c.address;
    }
    // Clears the option again, as the next case expects to run without it.
    frame.commands()[62].initialize();
  }
}

TEST_F(Sections, Zm16PieceAttributesAndBorders) {
  frame.mf_machine = 197;
  CMPosition lib = model().modules.addTail(new OBModule("m.obj"));
  // A library module is listed as library(member), which is the form the border warning below has
  // to show.
  OBModuleList::at(lib)->md_fileType = FT_LIB;
  OBModuleList::at(lib)->setLibraryName("lib.lib");
  OBSectionParam p;
  auto *z =
      static_cast<OBSectionZM16 *>(OBSectionList::at(model().sections.create(".z", &p, nullptr)));
  // Builds a piece completely before appending it. The related attributes are derived from the
  // kind, so the kind must be set first.
  auto makePiece = [&](uint8_t kind, uint8_t border, bool empty) {
    auto *s =
        static_cast<OBSectionSubZM16 *>(OBSectionSubList::at(model().pieces.create(".z", &p)));
    s->sz_attributeKind = kind;
    s->setRelatedAttributes();
    s->sz_borderCode = border;
    s->ss_empty = empty;
    s->ss_module = lib;
    z->appendSectionSub(s);
    return s;
  };
  makePiece(2, 2, true); // an empty piece in a mixed section is ignored
  OBSectionSubZM16 *text = makePiece(9, 2, false);
  EXPECT_EQ(text->sz_related1, 1);
  makePiece(9, 2, false);
  z->checkRelocationAttribute();
  // The section takes kind 9 from its two pieces that are not empty; the empty piece of kind 2
  // causes no mismatch.
  EXPECT_EQ(z->sz_attributeKind, 9);
  z->checkPieceBorders();
  EXPECT_TRUE(CMMessage::instance().queued().empty());
  // Border code 0 disagrees with the 2 of the pieces before it.
  makePiece(9, 0, false);
  z->checkPieceBorders(); // a warning: the link goes on
  ASSERT_EQ(CMMessage::instance().queued().size(), 1u);
  EXPECT_STREQ(CMMessage::instance().queued()[0].c_str(),
               "W0561328:Section \".z\" border mismatch in \"lib.lib(m.obj)\"");
  // A piece of kind 3 that is not empty contradicts kind 9, and unlike the border mismatch this is
  // fatal.
  makePiece(3, 0, false);
  EXPECT_FATAL(z->checkRelocationAttribute(),
               "E0562224:Section type (relocation attribute) mismatch : \".z\"");
}

TEST_F(Sections, BadArgumentsAreInternalErrors) {
  EXPECT_INTERNAL_ERROR(model().sections.create(nullptr, nullptr), "7064");
  OBSectionParam p;
  EXPECT_INTERNAL_ERROR(model().sections.create(nullptr, &p, nullptr), "7065");
  EXPECT_INTERNAL_ERROR(model().pieces.findList(nullptr), "7073");
  EXPECT_INTERNAL_ERROR(model().pieces.removeRange(nullptr, 1, &model().sections), "7076");
  EXPECT_INTERNAL_ERROR(model().sections.createCopy(nullptr, "x", false), "7077");
  EXPECT_INTERNAL_ERROR(OBSectionBase(&p).checkRomRam(3), "7532");
  OBSectionSub *a = piece(".t", 4);
  // Comparing needs the bytes of both pieces, so a piece without contents is an internal error
  // even against itself.
  a->ss_contents.reset();
  CMPosition pos = model().pieces.find(a);
  EXPECT_INTERNAL_ERROR(model().pieces.compareObject(pos, 0, pos, 0, 1), "7131");
}

} // namespace

namespace {

// A NOBITS piece given contents: every byte the fill, type 1, the section's object size
// grows by the piece; a piece that has contents already is an internal error.
TEST_F(Sections, NobitsPieceTakesFilledContents) {
  OBSection *bss = section(".bss");
  OBSectionSub *a = piece(".bss", 6, 3, 2, false);
  a->sb_type = 8;
  ASSERT_TRUE(bss->appendSectionSub(a));
  // Read after the append, so the difference below measures the conversion alone.
  uint32_t before = bss->sc_objectSize;
  ASSERT_TRUE(a->chgNobitsSub(0xA5));
  EXPECT_EQ(a->sb_type, 1u);
  ASSERT_NE(a->ss_contents, nullptr);
  EXPECT_EQ(a->ss_contents->getSize(), 6u);
  for (uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(a->ss_contents->get1(i), 0xA5u) << i;
  EXPECT_EQ(bss->sc_objectSize, before + 6);
  // The first call gave the piece its contents, so a second conversion must fail.
  EXPECT_INTERNAL_ERROR(a->chgNobitsSub(0), "7555");
}

} // namespace
