// Relocation records and lists, the solver's stack and fetches, the solving pass over a
// list, the object-code edits and the relocations the linker generates.
#include "OB/tests/RelocationFixture.h"
#include "OB/OBVodSolveQK500.h"

#include <array>
#include <climits>

namespace {

// The two pieces and two symbols below fix the numbers in the expectations: .text has 16 bytes at
// 0x1000, .data has 0x20 bytes at 0x8000, and both symbols lie in .data. A plain word relocation
// to sym1 therefore gives 0x8010. Moving a piece or a symbol here changes the expected values of
// most tests in this class.
class Relocations : public RelocationFixture {
protected:
  // The base set-up goes first: module is not assigned here and has to be in place before it is
  // handed to addPiece and addSymbol.
  void SetUp() override {
    RelocationFixture::SetUp();
    text = addPiece(".text", 0x1000, 16);
    data = addPiece(".data", 0x8000, 0x20, 0, module, 3);
    sym1 = addSymbol(module, "sym1", 0x8010, data);
    sym2 = addSymbol(module, "sym2", 0x8004, data);
  }
  // Puts four bytes together low byte first whatever the host's byte order, so the bytes 10 80 00
  // 00 read as 0x8010. The offset counts from the start of the piece, not from its address.
  uint32_t word(CMPosition piece, uint32_t offset) {
    return cm_get4(bytes(piece, offset, 4).data(), CM_LITTLE_ENDIAN);
  }
  CMPosition text = nullptr, data = nullptr, sym1 = nullptr, sym2 = nullptr;
};

using Bytes = std::vector<uint8_t>;

} // namespace

// ---- the stack ----

TEST(RelocationStack, ArithmeticWrapsAndNeverTraps) {
  OBVodSolve s;
  s.push(5);
  s.subtract(); // 0 - 5 with one value
  EXPECT_EQ(s.pop(), -5);
  // With no operand at all the addition still leaves one value, a zero. The pop takes it, and the
  // count must then be exactly 0 rather than wrap below it.
  s.add(); // empty stack
  EXPECT_EQ(s.pop(), 0);
  EXPECT_EQ(s.getCount(), 0u);

  // n is pushed first and t second, so t is the right-hand operand. Division truncates toward
  // zero: -7 / 2 is -3 with remainder -1. A zero divisor yields the value 0 and the return value
  // 0. INT_MIN / -1 has no 32-bit result and must wrap to INT_MIN. Shift counts outside 0 to 31
  // are not reduced modulo 32: a left shift by 32 gives 0, and a right shift by 40 leaves the
  // sign, -1 for -8 and 0 for 8.
  struct Case {
    int32_t n, t;
    int (CMCalculatorLong32::*op)();
    int32_t result;
    int returned;
  } cases[] = {
      {-7, 2, &CMCalculatorLong32::divide, -3, 1},
      {-7, 2, &CMCalculatorLong32::modulo, -1, 1},
      {9, 0, &CMCalculatorLong32::divide, 0, 0},
      {9, 0, &CMCalculatorLong32::modulo, 0, 0},
      {INT_MIN, -1, &CMCalculatorLong32::divide, INT_MIN, 1},
      {INT_MIN, -1, &CMCalculatorLong32::modulo, 0, 1},
      {INT_MAX, 1, &CMCalculatorLong32::add, INT_MIN, 1},
      {INT_MIN, 1, &CMCalculatorLong32::subtract, INT_MAX, 1},
      {1, 32, &CMCalculatorLong32::shiftLeft, 0, 1},
      {1, -1, &CMCalculatorLong32::shiftLeft, 0, 1},
      {3, 4, &CMCalculatorLong32::shiftLeft, 48, 1},
      {-8, 40, &CMCalculatorLong32::shiftRight, -1, 1},
      {8, 40, &CMCalculatorLong32::shiftRight, 0, 1},
      {-8, 1, &CMCalculatorLong32::shiftRight, -4, 1},
      {0xF0, 0x3C, &CMCalculatorLong32::bitAnd, 0x30, 1},
  };
  for (const Case &c : cases) {
    // Emptying the stack keeps the cases apart; otherwise a leftover value would upset the count
    // of 1 checked below.
    s.clearStack();
    s.push(c.n);
    s.push(c.t);
    EXPECT_EQ((s.*c.op)(), c.returned) << c.n << " " << c.t;
    // Two operands go in and one result stays, also for a zero divisor. A chain that continues
    // after such an error thus finds the stack at the depth it expects.
    EXPECT_EQ(s.getCount(), 1u);
    EXPECT_EQ(s.pop(), c.result) << c.n << " " << c.t;
  }
}

// The 201 pushes pass the limits 100 and 200, so the storage doubles twice, to 400. The top value
// of 200 is the last one pushed, after the second growth.
TEST(RelocationStack, GrowsByDoubling) {
  OBVodSolve s;
  EXPECT_EQ(s.capacity(), 100u);
  for (int i = 0; i < 201; ++i)
    s.push(i);
  EXPECT_EQ(s.capacity(), 400u);
  EXPECT_EQ(s.top(), 200);
  s.reset();
  EXPECT_EQ(s.getCount(), 0u);
  EXPECT_EQ(s.capacity(), 400u); // the storage is kept
}

// ---- expressions and the QK500 dispatcher ----

TEST_F(Relocations, ExpressionChainsComputeOverSeveralEntries) {
  // Each entry is a type, a symbol and an addend, and the entries of one call form a chain for one
  // place. The two 224 entries push 0x8014 and 0x8004, 226 subtracts the upper value from the
  // lower one, and 160 takes the result 0x10 off the stack and writes it as a word.
  relocate(data, 0, {{224, sym1, 4}, {224, sym2, 0}, {226, absolute, 0}, {160, absolute, 0}});
  ASSERT_EQ(solve(), 1);
  EXPECT_EQ(word(data, 0), 0x8010u + 4 - 0x8004u);
  EXPECT_TRUE(messages().empty());

  // A difference of 0x9000 is out of the signed 16-bit range: reported and written.
  model().relocations.removeAll();
  // This symbol belongs to no piece, so its value 0x10010 can lie outside both test pieces.
  CMPosition far = addSymbol(module, "far", 0x10010, nullptr);
  // The chain computes 0x10010 - (0x8010 - 0x1000) = 0x9000. Type 232 compares that with the
  // signed 16-bit limit 0x7FFF and reports it but leaves the value on the stack, so 165 still
  // stores the halfword as 00 90.
  relocate(text, 2,
           {{224, far, 0}, {224, sym1, -0x1000}, {226, absolute, 0}, {232, absolute, 0},
            {165, absolute, 0}});
  ASSERT_EQ(solve(), 1);
  EXPECT_EQ(bytes(text, 2, 2), (Bytes{0x00, 0x90}));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "E0562330:Relocation size overflow : \"a.o\"-\".text\"-\"00000002\"");
}

TEST_F(Relocations, SectionOperatorsAndChecksOfTheExpressionTypes) {
  // OPscttop + OPsctsize: the end of the symbol's section; 230 aligns down to 4.
  relocate(data, 0, {{228, sym2, 0}, {227, sym2, 0}, {225, absolute, 0}, {160, absolute, 0}});
  // 0x8010 + 3 is 0x8013, which is not a multiple of 4. Type 230 reports it and passes on 0x8010.
  // The message speaks of an odd number although the check is for four-byte alignment.
  relocate(data, 4, {{224, sym1, 3}, {230, absolute, 0}, {160, absolute, 0}});
  // 0x80 is one more than the largest signed 8-bit value, and 0x400000 in the next chain is one
  // more than the largest signed 23-bit value. Both checks report the value and let it through
  // unchanged.
  relocate(data, 8, {{224, absolute, 0x80}, {231, absolute, 0}, {160, absolute, 0}});
  relocate(data, 12, {{224, absolute, 0x400000}, {233, absolute, 0}, {160, absolute, 0}});
  ASSERT_EQ(solve(), 1);
  // 228 pushes the section's start 0x8000, 227 pushes its size 0x20, and 225 adds them.
  EXPECT_EQ(word(data, 0), 0x8020u);
  EXPECT_EQ(word(data, 4), 0x8010u);
  EXPECT_EQ(word(data, 8), 0x80u);
  EXPECT_EQ(word(data, 12), 0x400000u);
  // The first chain adds no message. The others appear in the order in which the relocations were
  // added, each with the offset of its own place.
  std::vector<std::string> expected = {
      "E0562332:Relocation value is odd number : \"a.o\"-\".data\"-\"00000004\"",
      "E0562330:Relocation size overflow : \"a.o\"-\".data\"-\"00000008\"",
      "E0562330:Relocation size overflow : \"a.o\"-\".data\"-\"0000000c\""};
  EXPECT_EQ(messages(), expected);
}

TEST_F(Relocations, IgnoredTypeWritesNothingAndKeepsTheFlag) {
  OBVodSolveQK500 solver;
  EXPECT_EQ(solver.isIgnoredType(229), 1);
  EXPECT_EQ(solver.isIgnoredType(224), 0);
  relocate(text, 0, {{229, sym1, 0}});
  // 229 inside a chain: the flag stays as SYM left it, so 160 still closes it.
  relocate(data, 0, {{224, sym1, 0}, {229, absolute, 0}, {160, absolute, 0}});
  // The copy is taken before the pass, so the comparison shows that a relocation made of 229 alone
  // leaves its piece as it was.
  Bytes before = bytes(text, 0, 16);
  ASSERT_EQ(solve(), 1);
  EXPECT_EQ(bytes(text, 0, 16), before);
  EXPECT_EQ(word(data, 0), 0x8010u);

  // Called directly, calcRelocation must hand the flag back as it got it, for type 229 with the
  // flag at 1 and for type 0 with the flag at 0. A chain relies on this, because the flag tells
  // whether a value is still waiting for its closing entry.
  uint16_t flag = 1;
  solver.vi_type = 229;
  EXPECT_EQ(solver.calcRelocation(flag), 1);
  EXPECT_EQ(flag, 1);
  solver.vi_type = 0;
  flag = 0;
  EXPECT_EQ(solver.calcRelocation(flag), 1);
  EXPECT_EQ(flag, 0);
}

TEST_F(Relocations, UnknownTypeEndsTheLink) {
  relocate(text, 0, {{120, sym1, 0}});
  EXPECT_FATAL(solve(), "F0563112:Invalid relocation type in \"a.o\"");
  // Without this the relocation of type 120 would still stand first in the list and end the pass
  // before type 175 was reached.
  model().relocations.removeAll();
  relocate(text, 0, {{175, sym1, 0}});
  EXPECT_FATAL(solve(), "F0563112:Invalid relocation type in \"a.o\"");
}

TEST_F(Relocations, UnclosedChainsAreInternalErrors) {
  // 224 pushes a value and no entry follows to consume it, so the chain ends while still open.
  relocate(data, 0, {{224, sym1, 0}});
  EXPECT_INTERNAL_ERROR(solve(), "7517");
  model().relocations.removeAll();
  // Two values are pushed and the closing 160 takes one, which leaves one too many on the stack.
  relocate(data, 0, {{224, sym1, 0}, {224, sym2, 0}, {160, absolute, 0}});
  ::testing::internal::CaptureStderr();
  // The exit is caught by hand so that the text on stderr can be searched. The test passes or
  // fails by that text and not by whether the call threw.
  try {
    solve();
  } catch (const LinkerExit &) {
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Too many calculated values stacked"), std::string::npos) << err;
  model().relocations.removeAll();
  // A null symbol gives 224 no value to push, which is an internal error and not a message to the
  // user.
  relocate(data, 0, {{224, nullptr, 0}, {160, absolute, 0}});
  EXPECT_INTERNAL_ERROR(solve(), "7512");
}

// Neither __gp_data nor __ep_data is defined in this test. Three relocations need the first and
// one needs the second, yet each missing name is reported once. The pass goes on with a base of 0,
// so the last word still becomes 0x8010 + 1 = 0x8011.
TEST_F(Relocations, MissingBaseSymbolIsReportedOncePerPass) {
  relocate(data, 0, {{57, sym1, 0}}); // R_TQ30_GPWORD
  relocate(data, 4, {{57, sym2, 0}});
  relocate(data, 8, {{112, sym2, 0}}); // R_TQ30_EPWORD
  relocate(data, 12, {{57, sym1, 1}});
  ASSERT_EQ(solve(), 1);
  std::vector<std::string> expected = {
      "E0562310:Undefined external symbol \"GP-symbol(__gp_data)\" referenced in \"a.o\"",
      "E0562310:Undefined external symbol \"EP-symbol(__ep_data)\" referenced in \"a.o\""};
  EXPECT_EQ(messages(), expected);
  EXPECT_EQ(word(data, 0), 0x8010u); // computed with GP = 0
  EXPECT_EQ(word(data, 4), 0x8004u);
  EXPECT_EQ(word(data, 12), 0x8011u);
}

TEST_F(Relocations, BaseSymbolsFollowReferencesToTheirDefinition) {
  CMPosition other = addModule("b.o");
  CMPosition def = addSymbol(other, "__gp_data", 0x8000, data);
  CMPosition ref = addSymbol(module, "__gp_data", 0, nullptr);
  // The reference is put by hand into the state of a resolved one: undefined itself, with its
  // chain pointing at the definition in b.o. Its own value is 0, so the 0x8000 expected below can
  // come only from following sy_chain.
  OBSymbol *r = OBSymbolList::at(ref);
  r->sy_shndx = SHN_UNDEF;
  r->sy_linkStatus = 1;
  r->sy_chain = def;
  OBVodSolveQK500 solver;
  uint32_t value = 0;
  EXPECT_EQ(solver.getGpSymbolValue(&value), 1);
  EXPECT_EQ(value, 0x8000u);
  OBSymbolList::at(def)->sy_valueLow = 0x1234; // cached for the pass
  EXPECT_EQ(solver.getGpSymbolValue(&value), 1);
  EXPECT_EQ(value, 0x8000u);
  // A common does not count.
  OBSymbolList::at(addSymbol(module, "__ep_data", 4, nullptr))->sy_shndx = SHN_COMMON;
  // value still holds 0x8000 from the calls above. The 0 checked afterwards shows that a failed
  // lookup stores a zero as well as returning 0.
  EXPECT_EQ(solver.getEpSymbolValue(&value), 0);
  EXPECT_EQ(value, 0u);
}

// ---- the pass ----

TEST_F(Relocations, RelocatableAndLibraryFormsKeepTheirRelocations) {
  relocate(data, 0, {{51, sym1, 0}});
  // With these four forms the pass reports success without touching the bytes. All of them run
  // over the same relocation, which stays in the list.
  for (int form : {1, 2, 3, 8}) {
    EXPECT_EQ(solve(form), 1);
    EXPECT_EQ(word(data, 0), 0u) << form;
  }
  // The relocation was not added again. Form 5 finds the one the earlier passes left behind and
  // writes it.
  EXPECT_EQ(solve(5), 1);
  EXPECT_EQ(word(data, 0), 0x8010u);
}

TEST_F(Relocations, EmptyListAndUnknownMachine) {
  EXPECT_EQ(solve(), 1);
  EXPECT_TRUE(messages().empty());
  relocate(data, 0, {{51, sym1, 0}});
  // The list is called directly so that the machine number 40 can be passed in.
  EXPECT_INTERNAL_ERROR(model().relocations.solveRelocationList(0, 40, model().pieces), "7520");
}

TEST_F(Relocations, ARangeErrorDoesNotStopTheWalkWhenErrorsAreQueued) {
  // S - P is 0x8010 - 0x1000 = 0x7010, while this field reaches no further than 0xFF.
  relocate(text, 0, {{100, sym1, 0}}); // R_TQ40_PC9, far out of range
  relocate(data, 0, {{51, sym2, 0}});
  ASSERT_EQ(solve(), 1);
  EXPECT_EQ(messages().size(), 1u);
  // The second relocation is written although the first one failed, so one run can report several
  // errors.
  EXPECT_EQ(word(data, 0), 0x8004u);
}

TEST_F(Relocations, ARangeErrorEndsTheLinkInTheStopAtErrorMode) {
  // This has to be set before the pass, since it makes the first range error end the link.
  CMMessage::instance().setStopOnError(true);
  relocate(text, 0, {{100, sym1, 0}});
  relocate(data, 0, {{51, sym2, 0}});
  EXPECT_FATAL(solve(), "E0562330");
  // The exit comes while the first relocation is handled, so the second one is not reached and its
  // word stays 0.
  EXPECT_EQ(word(data, 0), 0u);
}

// ---- fetches ----

TEST_F(Relocations, MessageOffsetCountsFromTheModulesFirstPiece) {
  // Two pieces of a.o in ".text"; the second lies 0x20 bytes above the first.
  CMPosition second = addPiece(".text", 0x1020, 16);
  // The first piece now ends at 0x1020, exactly where the second begins. Offset 0xC in the second
  // piece is therefore reported as 0x20 + 0xC = 0x2c, and 0xE as 0x2e.
  OBSectionSubList::at(text)->sb_size = 0x20;
  relocate(second, 0x10 - 4, {{61, sym1, 1}}); // odd value for R_TQ40_HWLO
  // The place is 0x1020 + 0xE = 0x102E. Adding that to the addend cancels P and leaves 0x100, one
  // past the upper limit 0xFF. The value is even, so the range message stands alone.
  relocate(second, 0xE, {{100, absolute, 0x100 + 0x102E}});
  ASSERT_EQ(solve(), 1);
  std::vector<std::string> expected = {
      "E0562332:Relocation value is odd number : \"a.o\"-\".text\"-\"0000002c\"",
      "E0562330:Relocation size overflow : \"a.o\"-\".text\"-\"0000002e\""};
  EXPECT_EQ(messages(), expected);
}

TEST_F(Relocations, DeletedSymbolsCountAsZeroAndOverlaysAreChecked) {
  // A deleted symbol contributes 0 in place of its 0x8010, which leaves the addend 8 by itself.
  OBSymbolList::at(sym1)->sy_status |= OB_SYM_DELETE;
  relocate(data, 0, {{51, sym1, 8}});
  ASSERT_EQ(solve(), 1);
  EXPECT_EQ(word(data, 0), 8u);

  // A piece of overlay group 1, number 2 refers to one of the same group, number 1.
  model().relocations.removeAll();
  CMPosition o1 = addPiece(".ov1", 0x4000, 8);
  CMPosition o2 = addPiece(".ov2", 0x4000, 8);
  // Both pieces start at 0x4000 and share group 1 under different numbers. The check needs the
  // same group with unequal numbers, so all these fields have to be set before the pass.
  OBSectionSubList::at(o1)->sb_overlayGroup = OBSectionSubList::at(o2)->sb_overlayGroup = 1;
  OBSectionSubList::at(o1)->sb_overlayNumber = 1;
  OBSectionSubList::at(o2)->sb_overlayNumber = 2;
  CMPosition inOverlay = addSymbol(module, "ovf", 0x4004, o1);
  relocate(o2, 0, {{51, inOverlay, 0}});
  ASSERT_EQ(solve(), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "E0562311:Section \".ov2\" cannot refer to overlaid section : "
                           "\".ov1-ovf\"");
  EXPECT_EQ(word(o2, 0), 0x4004u); // still written
}

TEST_F(Relocations, RomImagesAreRelocatedForTheirRamAddresses) {
  CMPosition rom = addPiece("D", 0x2000, 8);
  CMPosition ram = addPiece("R", 0xF000, 8);
  OBSectionSub *romPiece = OBSectionSubList::at(rom);
  // The link from ROM to RAM is set on the piece and again on its section. The expectations use
  // both: the section symbol yields the RAM piece's address, and SECT is the start of the RAM
  // section.
  romPiece->sb_romSection = OB_ROMRAM_ROM;
  romPiece->sb_ramPartner = OBSectionSubList::at(ram);
  OBSection *romSection = romPiece->getSection();
  romSection->sb_romSection = OB_ROMRAM_ROM;
  romSection->sb_ramPartner = OBSectionSubList::at(ram)->getSection();
  CMPosition section = addSymbol(module, "D", 0, rom, 0, STT_SECTION);
  // The symbol belongs to the ROM piece, but its value is already a RAM address. S - SECT is then
  // 0xF004 - 0xF000 = 4 for type 103.
  CMPosition inRom = addSymbol(module, "d", 0xF004, rom);
  relocate(data, 0, {{51, section, 0}});             // the RAM piece's address
  relocate(data, 4, {{228, inRom, 0}, {160, absolute, 0}}); // OPscttop: the ROM section
  relocate(data, 8, {{103, inRom, 0}}); // R_TQ30_REGWORD: S + A - SECT of the RAM section
  relocate(rom, 0, {{116, sym1, 0}});   // the place P is in RAM
  relocate(rom, 4, {{88, inRom, 0}});   // R_TQ40_PC32: S - (P - 2)
  ASSERT_EQ(solve(), 1);
  EXPECT_EQ(word(data, 0), 0xF000u);
  EXPECT_EQ(word(data, 4), 0x2000u);
  EXPECT_EQ(word(data, 8), 4u);
  // P is 0xF004, the RAM address of this place, so X is 2. With the ROM address 0x2004 it would be
  // 0xD002. The value 2 with its halves swapped is 0x00020000, and the upper halfword is stored
  // first, giving 02 00 00 00.
  uint32_t x = 0xF004 - (0xF004 - 2);
  EXPECT_EQ(bytes(rom, 4, 4), (Bytes{static_cast<uint8_t>(x), 0, 0, 0})); // SWAPE(2)
}

// ---- edits ----

TEST_F(Relocations, DataFieldsReplaceAndInstructionFieldsMergeHalfwords) {
  // The AA bytes must vanish under the data word. The 06 and the 80 stand for instruction bits
  // that have to survive beside the inserted field.
  Bytes old = {0xAA, 0xAA, 0xAA, 0xAA, 0x00, 0x06, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
  OBSectionSubList::at(text)->ss_contents->setAt(0, 12, old.data());
  relocate(text, 0, {{51, absolute, 0x11223344}});  // data word
  // The upper half 0x0001 of the swapped value goes first and is merged with 00 06 to give 01 06;
  // the lower half 0x0020 follows as 20 00.
  relocate(text, 4, {{116, absolute, 0x00200001}}); // SWAP: value 0x00010020
  // 0x3005 minus the EP value 0x3000 is 5. The halfword edited starts one byte lower, at offset 8,
  // so the 80 there becomes 85 and byte 9 stays 0.
  relocate(text, 9, {{63, absolute, 0x3005}});      // 1-byte code field at an odd place
  // The base symbol may be added after the relocations, since its value is looked up during the
  // pass.
  CMPosition ep = addSymbol(module, "__ep_data", 0x3000, data);
  (void)ep;
  ASSERT_EQ(solve(), 1);
  EXPECT_EQ(bytes(text, 0, 12),
            (Bytes{0x44, 0x33, 0x22, 0x11, 0x01, 0x06, 0x20, 0x00, 0x85, 0x00, 0x00, 0x00}));
}

TEST_F(Relocations, AFieldOutsideItsPieceIsRefused) {
  // A relocation made after loading (the loader refuses such places in objects).
  relocate(text, 14, {{51, sym1, 0}});
  // Place 0 would make the field begin at offset -1, before the piece. The word at offset 14 fails
  // at the other end, as it would need 18 bytes of a 16-byte piece.
  relocate(text, 0, {{70, sym1, 1}}); // 3-byte instruction field: starts one byte lower
  Bytes before = bytes(text, 0, 16);
  ASSERT_EQ(solve(), 1);
  std::vector<std::string> expected = {"E0562200:Illegal object file : \"a.o\"",
                                       "E0562200:Illegal object file : \"a.o\""};
  EXPECT_EQ(messages(), expected);
  EXPECT_EQ(bytes(text, 0, 16), before);
  // The contents must not be extended to make room for the refused word.
  EXPECT_EQ(OBSectionSubList::at(text)->ss_contents->getSize(), 16u);
}

TEST_F(Relocations, VTAndZM16Edits) {
  OBVodSolve s;
  OBRelocationItem item{};
  // The header is filled by hand and not linked into a list. The test sets size, width and shift
  // on the solver itself, so the edit runs without any relocation type choosing them.
  OBRelocation h;
  h.piece = text;
  h.module = module;
  h.items = &item;
  item.offset = 0;
  OBSectionSub *piece = OBSectionSubList::at(text);
  Bytes ff = {0xFF, 0xFF, 0xFF, 0xFF};
  piece->ss_contents->setAt(0, 4, ff.data());
  // VT: size 4, width 32 replaces the old bytes in the target's order.
  s.push(0x11223344);
  s.ve_size = 4;
  s.ve_width = 32;
  EXPECT_EQ(h.editObjectCode(s, model().pieces), 1);
  EXPECT_EQ(bytes(text, 0, 4), (Bytes{0x44, 0x33, 0x22, 0x11}));
  // VT: size 2, width 3, shift 5, value 5 over FF FF keeps the bits outside 5-7.
  piece->ss_contents->setAt(0, 4, ff.data());
  s.reset();
  // The value 5 shifted left by 5 is 0xA0. Clearing bits 5 to 7 of 0xFFFF gives 0xFF1F, the merged
  // halfword is 0xFFBF, and with its low byte first it reads BF FF.
  s.push(5);
  s.ve_size = 2;
  s.ve_width = 3;
  s.ve_shift = 5;
  EXPECT_EQ(h.editObjectCode(s, model().pieces), 1);
  EXPECT_EQ(bytes(text, 0, 2), (Bytes{0xBF, 0xFF}));
  // ZM16: the least significant byte lands on the field's last byte.
  Bytes zero(4, 0);
  piece->ss_contents->setAt(0, 4, zero.data());
  s.reset();
  s.push(0x1234);
  s.ve_size = 2;
  EXPECT_EQ(h.editObjectCodeZM16(s, model().pieces), 1);
  EXPECT_EQ(bytes(text, 0, 2), (Bytes{0x12, 0x34}));
}

// ---- records and lists ----

namespace {
// Packs entries of place, symbol index times 256 plus type, and addend into the bytes of a table,
// low byte first. Without addends the third word is dropped and an entry takes 8 bytes instead of
// 12, so the entry size passed to the loader has to match.
std::string relaTable(const std::vector<std::array<uint32_t, 3>> &entries, bool addends = true) {
  std::string out;
  for (auto &e : entries)
    for (int i = 0; i < (addends ? 3 : 2); ++i) {
      char b[4];
      cm_set4(b, e[i], CM_LITTLE_ENDIAN);
      out.append(b, 4);
    }
  return out;
}
} // namespace

TEST_F(Relocations, TablesBecomeChains) {
  OBModule *m = OBModuleList::at(module);
  // Table entries name symbols by their position here: 0 is the absolute symbol, 1 is sym1 and 2
  // is sym2. Index 3 is the first one out of range and is used below to provoke a refusal.
  m->md_symbolIndex = {absolute, sym1, sym2};
  OBRelocationList &list = model().relocations;
  // SYM sym1, SYM sym2, OPsub, ABS32 | WORD sym2 | a last entry of 224 closes its chain.
  std::string t = relaTable({{0, 1 << 8 | 224, 4},
                             {0, 2 << 8 | 224, 0},
                             {0, 226, 0},
                             {0, 160, 0},
                             {4, 2 << 8 | 51, 0},
                             {8, 1 << 8 | 224, 0}});
  // The entry count is worked out from the table's length and the entry size, so tables without
  // addends must pass size 8. The result is 0 on success and otherwise the number of the error.
  auto load = [&](const std::string &table, int kind = 2, uint32_t size = 12) {
    return list.makeRelocationTable(module, data, 0x20, size,
                                    static_cast<uint32_t>(table.size() / size), kind,
                                    reinterpret_cast<const uint8_t *>(table.data()), table.size(),
                                    0, 3);
  };
  ASSERT_EQ(load(t), 0);
  // Six entries become three relocations: the first four form one chain, the type 51 entry stands
  // alone, and the 224 at the end is closed by the end of the table.
  ASSERT_EQ(list.getCount(), 3u);
  EXPECT_EQ(list.itemCount(), 6u);
  OBRelocation *first = OBRelocationList::at(list.getHeadPosition());
  EXPECT_EQ(first->chainLength(), 4u);
  EXPECT_EQ(first->items[0].symbol, sym1);
  EXPECT_EQ(first->items[0].addend, 4);
  EXPECT_EQ(first->optimiserReference, 0xFFFFFFFFu);
  EXPECT_TRUE(first->containsSymbol(sym2));
  EXPECT_EQ(OBRelocationList::at(list.getTailPosition())->chainLength(), 1u);
  EXPECT_EQ(OBRelocationList::at(list.getTailPosition())->offset(), 8u);
  EXPECT_EQ(load(""), 0);
  EXPECT_EQ(list.getCount(), 3u);

  // Places and symbols outside the module or piece, short buffers.
  EXPECT_EQ(load(relaTable({{0x20, 1 << 8 | 51, 0}})), 2200);
  EXPECT_EQ(load(relaTable({{0x1E, 1 << 8 | 51, 0}})), 2200); // the word runs past the end
  EXPECT_EQ(load(relaTable({{0, 1 << 8 | 70, 0}})), 2200);    // starts one byte below
  EXPECT_EQ(load(relaTable({{0, 3 << 8 | 51, 0}})), 2200);
  // The call announces two entries of 12 bytes but hands over 12 bytes, so the second entry would
  // lie beyond the buffer.
  EXPECT_EQ(list.makeRelocationTable(module, data, 0x20, 12, 2, 2,
                                     reinterpret_cast<const uint8_t *>(t.data()), 12, 0, 3),
            2200);

  // Tables without addends: only the operator types have a meaning.
  EXPECT_EQ(load(relaTable({{0, 230, 0}}, false), 3, 8), 0);
  EXPECT_EQ(OBRelocationList::at(list.getTailPosition())->items[0].addend, 0);
  // A closing type without an addend is refused with a returned number, while type 51 in the next
  // line ends as an internal error. The operator 230 above was accepted and got the addend 0.
  EXPECT_EQ(load(relaTable({{0, 160, 0}}, false), 3, 8), 3112);
  EXPECT_INTERNAL_ERROR(load(relaTable({{0, 51, 0}}, false), 3, 8), "7059");
}

TEST_F(Relocations, OperatorEntriesOnlyAreAnIllegalTableForOtherFamilies) {
  // The loader interprets type numbers by machine, so this has to be changed before the table is
  // loaded. The lone 128 is refused here, whereas the lone 224 that ended the table in the test
  // before was accepted.
  frame.mf_machine = 173;
  OBModuleList::at(module)->md_symbolIndex = {absolute, sym1};
  std::string t = relaTable({{0, 1 << 8 | 128, 0}});
  EXPECT_EQ(model().relocations.makeRelocationTable(
                            module, data, 0x20, 12, 1, 2,
                            reinterpret_cast<const uint8_t *>(t.data()), t.size(), 0, 2),
            2200);
}

TEST_F(Relocations, VTTablesWithoutAddendsTakeThemFromTheField) {
  frame.mf_machine = 173;
  OBModuleList::at(module)->md_symbolIndex = {absolute, sym1};
  // Read low byte first, these bytes are 0x12345678, the addend expected in the item.
  Bytes field = {0x78, 0x56, 0x34, 0x12};
  OBSectionSubList::at(data)->ss_contents->setAt(4, 4, field.data());
  std::string t = relaTable({{4, 1 << 8 | 1, 0}}, false);
  ASSERT_EQ(model().relocations.makeRelocationTable(
                module, data, 0x20, 8, 1, 3, reinterpret_cast<const uint8_t *>(t.data()),
                t.size(), 0, 2),
            0);
  EXPECT_EQ(OBRelocationList::at(model().relocations.getTailPosition())->items[0].addend,
            0x12345678);
  // The addend moves out of the field: once the item holds it, the bytes in the piece read zero.
  EXPECT_EQ(word(data, 4), 0u);
  int32_t addend = 0;
  EXPECT_EQ(model().relocations.getVodAddend(OBSectionSubList::at(data)->ss_contents.get(), 19,
                                             0, &addend),
            3112);
}

TEST_F(Relocations, ListEditing) {
  OBRelocationList &list = model().relocations;
  OBRelocationItem *items = nullptr;
  // The list creates the chain and returns its array through the pointer, and the caller fills the
  // entries in afterwards.
  CMPosition a = list.insertRelocation(nullptr, module, data, 8, &items, 1);
  items[0] = {sym1, 51, 0, 0x10, 8};
  // A relocation without entries is not created, and the null result says so.
  EXPECT_EQ(list.insertRelocation(a, module, data, 0, &items, 0), nullptr);
  OBRelocation *copy = list.copyRelocation(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->chainLength(), 1u);
  EXPECT_EQ(copy->items[0].symbol, sym1);
  EXPECT_NE(copy->items, OBRelocationList::at(a)->items);
  EXPECT_EQ(list.getCount(), 1u); // the copy is not linked

  // shiftAddends: addends above the point move; at the point only when inserting past limit.
  OBRelocation *h = OBRelocationList::at(a);
  // The addend equals the point 0x10 and the first argument is 1, so it moves up to 0x14.
  h->shiftAddends(1, 0, 0x10, 4);
  EXPECT_EQ(h->items[0].addend, 0x14);
  // With 0 as the first argument the 4 is taken away again: 0x14 lies above 0x10 and falls back to
  // 0x10. In the next call the point is 0x20, so 0x10 lies below it and stays.
  h->shiftAddends(0, 0, 0x10, 4);
  EXPECT_EQ(h->items[0].addend, 0x10);
  h->shiftAddends(0, 0, 0x20, 4);
  EXPECT_EQ(h->items[0].addend, 0x10);
  h->replaceAddend(0x10, 0x30);
  EXPECT_EQ(h->items[0].addend, 0x30);

  // A null position means the end of the list that fits the call: before everything here, after
  // everything in the next line. The order becomes 4, 8, 12.
  list.insertRelocationBefore(nullptr, module, data, 4, &items, 1);
  list.insertRelocationAfter(nullptr, module, data, 12, &items, 1);
  EXPECT_EQ(list.getCount(), 3u);
  EXPECT_EQ(OBRelocationList::at(list.getHeadPosition())->offset(), 4u);
  // Starting from the second node there are two left, so a count of 10 is more than enough and the
  // removal stops at the end of the list.
  list.removeRange(list.getHeadPosition()->next, 10);
  EXPECT_EQ(list.getCount(), 1u);

  // The compact list of debug relocations keeps a new header beside the one it is given.
  OBRelocationList &debug = model().debugRelocations;
  CMPosition d = debug.insertRelocation(nullptr, module, data, 8, &items, 1);
  // Although d is given as the position, the new header with the lower offset ends up in front of
  // it and becomes the head.
  CMPosition lower = debug.insertRelocation(d, module, data, 4, &items, 1);
  EXPECT_EQ(debug.getHeadPosition(), lower);
  EXPECT_EQ(OBRelocationList::at(lower)->optimiserReference, 0u);
}

// A chain of one item is held by its header: a copy of the header reads its own copy, a
// longer chain stays shared with the copy.
TEST_F(Relocations, HeaderCopiesReadTheirChains) {
  OBModuleList::at(module)->md_symbolIndex = {absolute, sym1, sym2};
  OBRelocationList &list = model().relocations;
  std::string t = relaTable({{0, 1 << 8 | 224, 4}, {0, 160, 0}, {4, 2 << 8 | 51, 8}});
  ASSERT_EQ(list.makeRelocationTable(module, data, 0x20, 12, 3, 2,
                                     reinterpret_cast<const uint8_t *>(t.data()), t.size(), 0, 3),
            0);
  OBRelocation *expression = OBRelocationList::at(list.getHeadPosition());
  OBRelocation *plain = OBRelocationList::at(list.getTailPosition());
  ASSERT_EQ(expression->chainLength(), 2u);
  ASSERT_EQ(plain->chainLength(), 1u);

  // The single item lives inside the header, so the copy must point at its own item. If the
  // pointer were merely copied, the change to 12 below would show through in place of 8.
  OBRelocation copy = *plain;
  plain->items[0].addend = 12;
  EXPECT_EQ(copy.items[0].addend, 8);
  EXPECT_EQ(copy.items->symbol, sym2);
  EXPECT_EQ(copy.offset(), 4u);
  // The two-entry chain lies outside the header, so after this assignment both headers point at
  // the same array.
  copy = *expression;
  EXPECT_EQ(copy.items, expression->items);
  EXPECT_EQ(copy.chainLength(), 2u);
  // The length follows from the pointer being null. Clearing it affects this header and leaves the
  // original chain at two entries.
  copy.items = nullptr;
  EXPECT_EQ(copy.chainLength(), 0u);
  EXPECT_EQ(expression->chainLength(), 2u);
}

// Loaded tables wait out of the nodes; every walk sees them where loading put them.
TEST_F(Relocations, LoadedTablesKeepTheirPlaceAmongLinkedRelocations) {
  OBModuleList::at(module)->md_symbolIndex = {absolute, sym1, sym2};
  OBRelocationList &list = model().relocations;
  auto load = [&](uint32_t first, uint32_t second) {
    std::string t = relaTable({{first, 1 << 8 | 51, 0}, {second, 2 << 8 | 51, 0}});
    return list.makeRelocationTable(module, data, 0x20, 12, 2, 2,
                                    reinterpret_cast<const uint8_t *>(t.data()), t.size(), 0, 3);
  };
  // Collects the offsets through the Walk object and again through forEachRelocation, and demands
  // the same order from both. Neither asks for a position, so headers still waiting are read
  // without being linked.
  auto walked = [&] {
    std::vector<uint32_t> offsets;
    OBRelocationList::Walk walk(list);
    while (const OBRelocation *h = walk.next())
      offsets.push_back(h->offset());
    std::vector<uint32_t> visited;
    list.forEachRelocation([&](OBRelocation &h) {
      visited.push_back(h.offset());
      return 1;
    });
    EXPECT_EQ(visited, offsets);
    return offsets;
  };
  // Asking for the head links the waiting headers into nodes. This is more than a check: it
  // changes the state that the following steps work on.
  auto positions = [&] {
    std::vector<uint32_t> offsets;
    for (CMPosition p = list.getHeadPosition(); p; p = p->next)
      offsets.push_back(OBRelocationList::at(p)->offset());
    return offsets;
  };
  using Offsets = std::vector<uint32_t>;

  ASSERT_EQ(load(0, 4), 0);
  relocate(data, 8, {{51, sym1, 0}}); // a relocation added after a table: the table goes first
  ASSERT_EQ(load(12, 16), 0);
  ASSERT_EQ(load(20, 24), 0);
  EXPECT_EQ(list.getCount(), 7u);
  EXPECT_EQ(walked(), (Offsets{0, 4, 8, 12, 16, 20, 24}));

  // A refused module's relocations go from the tail, waiting or linked.
  list.truncate(5);
  EXPECT_EQ(list.getCount(), 5u);
  EXPECT_EQ(walked(), (Offsets{0, 4, 8, 12, 16}));
  // This cut takes the two waiting headers 12 and 16 and the linked relocation at 8, so it runs
  // across both kinds.
  list.truncate(2);
  EXPECT_EQ(walked(), (Offsets{0, 4}));
  ASSERT_EQ(load(12, 16), 0);
  EXPECT_EQ(positions(), (Offsets{0, 4, 12, 16}));
  // The positions call has linked everything, so this time the cut works on nodes, and the tail
  // must move back to offset 12.
  list.truncate(3);
  EXPECT_EQ(positions(), (Offsets{0, 4, 12}));
  EXPECT_EQ(OBRelocationList::at(list.getTailPosition())->offset(), 12u);

  // A table larger than the arrays headers are cut from, between two small ones.
  list.removeAll();
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(walked(), Offsets{});
  // The middle entries all use offset 0x10. The first gets 8 and the last 0xC as marks, so an
  // entry lost or misplaced at either end of the table shows up.
  std::vector<std::array<uint32_t, 3>> large(3000, {0x10, 1 << 8 | 51, 0});
  large.front()[0] = 8;
  large.back()[0] = 0xC;
  std::string t = relaTable(large);
  ASSERT_EQ(load(0, 4), 0);
  ASSERT_EQ(list.makeRelocationTable(module, data, 0x20, 12, 3000, 2,
                                     reinterpret_cast<const uint8_t *>(t.data()), t.size(), 0, 3),
            0);
  ASSERT_EQ(load(20, 24), 0);
  Offsets all = walked();
  // Two relocations before the large table, 3000 in it and two after it.
  ASSERT_EQ(all.size(), 3004u);
  EXPECT_EQ(Offsets(all.begin(), all.begin() + 3), (Offsets{0, 4, 8}));
  EXPECT_EQ(Offsets(all.end() - 3, all.end()), (Offsets{0xC, 20, 24}));
  EXPECT_EQ(positions(), all);
  list.removeAll();

  // A walk of the waiting headers that linked them would miss the rest.
  ASSERT_EQ(load(20, 24), 0);
  EXPECT_INTERNAL_ERROR(list.forEachRelocation([&](OBRelocation &) {
    list.getHeadPosition();
    return 1;
  }),
                        "7052");
}

// ---- generated relocations ----

TEST_F(Relocations, GeneratedJumpIsSolvedAsPC32) {
  CMPosition f = addSymbol(module, "f", 0x1400, text, 1, STT_FUNC);
  ASSERT_EQ(model().relocations.makeJmpVod(text, 4, f, 36), 1);
  OBRelocation *h = OBRelocationList::at(model().relocations.getTailPosition());
  EXPECT_EQ(h->chainLength(), 1u);
  EXPECT_EQ(h->items[0].type, 88);
  ASSERT_EQ(solve(), 1);
  // X is 0x1400 - 0x1002 = 0x3FE. With the halves swapped it becomes 0x03FE0000, and since the
  // upper halfword is stored first the bytes are FE 03 00 00.
  uint32_t x = 0x1400 - (0x1004 - 2);
  uint32_t placed = ((x & 0xFFFE) << 16) | (x >> 16);
  EXPECT_EQ(bytes(text, 4, 4), (Bytes{static_cast<uint8_t>(placed >> 16),
                                      static_cast<uint8_t>(placed >> 24),
                                      static_cast<uint8_t>(placed), static_cast<uint8_t>(placed >> 8)}));
  EXPECT_INTERNAL_ERROR(model().relocations.makeJmpVod(text, 4, f, 173), "7520");
  // The same call returns 0 for machine 36 and 1 for 173.
  EXPECT_EQ(model().relocations.makeInitBssVod(text, 0, f, 4, 36, true, absolute), 0);
  EXPECT_EQ(model().relocations.makeInitBssVod(text, 0, f, 4, 173, true, absolute), 1);
  // The tail is fetched again because h still points at the jump.
  h = OBRelocationList::at(model().relocations.getTailPosition());
  ASSERT_EQ(h->chainLength(), 4u);
  EXPECT_EQ(h->offset(), 4u);
  EXPECT_EQ(h->items[3].type, 65);
  EXPECT_EQ(model().relocations.collectSectionOperatorRelocations(173), 1);
  EXPECT_EQ(model().relocations.sectionOperatorRelocations().getCount(), 2u);
}

TEST_F(Relocations, SectionOperatorRelocationsOfTheSectionsPlacementMoves) {
  CMPosition bss = addPiece(".bss", 0x9000, 8);
  CMPosition top = addSymbol(module, "b", 0x9000, bss);
  relocate(text, 0, {{51, sym1, 0}});
  relocate(data, 4, {{141, top, 0}, {65, absolute, 0}}); // VT: OPscttop of ".bss", ABS32
  CMPtrList out;
  OBSection *dataSection = OBSectionSubList::at(data)->getSection();
  EXPECT_EQ(model().relocations.createInitialBss(out, dataSection, 173), 1);
  ASSERT_EQ(out.getCount(), 1u);
  EXPECT_EQ(out.getHeadPosition()->data, OBSectionSubList::at(bss)->getSection());
  // out still holds the .bss entry from the previous call. The count of 0 afterwards shows that
  // the call empties the list before it fills it.
  EXPECT_EQ(model().relocations.createInitialBss(out, OBSectionSubList::at(text)->getSection(),
                                                 173),
            1);
  EXPECT_EQ(out.getCount(), 0u);

  // Both calls return 1, so the return value does not tell the two sections apart. The difference
  // is the warning, which appears for .bss, the section named by the operator in .data, and not
  // for .text.
  EXPECT_EQ(model().relocations.isContainSecTopEnd(OBSectionSubList::at(bss), 173), 1);
  EXPECT_EQ(model().relocations.isContainSecTopEnd(OBSectionSubList::at(text), 173), 1);
  std::vector<std::string> expected = {
      "W0561194:Section \".bss\" in relocation \"a.o\"-\".data\"-\"00000004\" is changed"};
  EXPECT_EQ(messages(), expected);
}

TEST_F(Relocations, QK500HasNoSectionOperatorRelocationsToCollect) {
  relocate(data, 0, {{228, sym1, 0}, {160, absolute, 0}});
  // The chain does hold the section operator 228, yet for machine 36 the call succeeds and
  // collects nothing.
  EXPECT_EQ(model().relocations.collectSectionOperatorRelocations(36), 1);
  EXPECT_EQ(model().relocations.sectionOperatorRelocations().getCount(), 0u);
}
