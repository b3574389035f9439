// The relocation entries that pass 3 writes for an operand that names a symbol: the type
// chosen by kind, prefix and operator, and the stack sequences of differences and section
// bounds. Records are built here the way encoding leaves them (opcode record, terms).
#include "ObjectFixture.h"

#include "RelocationCodeTable.h"
#include "SectionKindNames.h"

using namespace LibAsm;
using qkasm_test::ObjectFixture;
using qkasm_test::RelocationRow;

namespace {

using Relocations = ObjectFixture;

// Prefix bits that record() ORs into the token beside the code. The table test below passes the
// Prefix* values to relocation_codes instead.
const uint32_t kPlain = 0x200000, kHash = 0x100000;

TEST_F(Relocations, DataWordOfASymbolPlusConstant) {
  ExpressionEntry e;
  e.first = symbol("sym");
  e.firstConstant = 4;
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  // The entry's offset is the emit location, 8, and its addend is firstConstant, 4.
  EXPECT_EQ(emit(".data", 8, r), (std::vector<RelocationRow>{{8, 103, index("sym"), 4}}));
}

TEST_F(Relocations, LabelDifferenceIsAStackSequenceStoredAsAWord) {
  ExpressionEntry e;
  e.first = symbol("L1");
  e.firstConstant = 8;
  e.second = symbol("L2");
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  // Both labels lie in .data, at 1 (L1) and 0 (L2), yet the difference is not folded to 1 + 8 - 0
  // = 9. Four entries share offset 1 and their order matters: the two labels first, with the
  // constant kept on L1, then two entries that name no symbol.
  EXPECT_EQ(
      emit(".data", 1, r),
      (std::vector<RelocationRow>{
          {1, 224, index("L1"), 8}, {1, 224, index("L2"), 0}, {1, 226, 0, 0}, {1, 160, 0, 0}}));
}

TEST_F(Relocations, SizeofNamesTheSectionSymbolThenStores) {
  ExpressionEntry e;
  e.first = symbol(".data");
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  ParserItem op;
  op.kind = Tok::SizeOf;
  // The deferred operator alone turns the plain word relocation into the 227 and 160 pair.
  r.slots[0].deferred = DeferredList{op};
  EXPECT_EQ(emit(".data", 4, r),
            (std::vector<RelocationRow>{{4, 227, index(".data"), 0}, {4, 160, 0, 0}}));
}

TEST_F(Relocations, BranchDisplacementAtTheFieldOffset) {
  ExpressionEntry e;
  e.first = symbol("func");
  StatementRecord r = record(80, kPlain, 98, 0x14, &e); // jarl, 4 bytes, field at byte 1
  // The size 0x14 carries both numbers, length 4 in the low hex digit and field offset 1 in the
  // high one, so location 0 gives entry offset 0 + 1 = 1.
  EXPECT_EQ(emit(".text", 0, r), (std::vector<RelocationRow>{{1, 70, index("func"), 0}}));
}

TEST_F(Relocations, LocalDotLabelIsNamedThroughItsSection) {
  ExpressionEntry e;
  e.first = symbol(".loc");
  e.firstConstant = 2;
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  // The set-up puts .loc after .ds 1 and .ds 3, so its offset 4 joins the constant 2 in the
  // addend, while the symbol becomes .data.
  EXPECT_EQ(emit(".data", 0, r), (std::vector<RelocationRow>{{0, 103, index(".data"), 4 + 2}}));
}

TEST_F(Relocations, PrefixAndOperatorChooseTheColumn) {
  ExpressionEntry e;
  e.first = symbol("sym");
  StatementRecord hashHigh = record(90, kHash, 91, 0x04, &e);
  ParserItem op;
  op.kind = Tok::HighW;
  hashHigh.slots[0].deferred = DeferredList{op};
  // Emit before building the next record: all records share the fixture's one static opcode_,
  // which each record() call overwrites.
  EXPECT_EQ(emit(".text", 0, hashHigh), (std::vector<RelocationRow>{{0, 53, index("sym"), 0}}));

  // "#" without an operator: the field cannot take the symbol itself.
  StatementRecord hashPlain = record(90, kHash, 91, 0x04, &e);
  // emit returns only the entries this call appended, so the one written for hashHigh does not
  // count here.
  EXPECT_TRUE(emit(".text", 0, hashPlain).empty());
  EXPECT_NE(messages.find("E0551203:Relocatable symbol is not allowed."), std::string::npos)
      << messages;
}

TEST_F(Relocations, RefusalsReportAndEmitNothing) {
  ExpressionEntry e;
  e.first = symbol("sym");
  // A byte displacement of kind 95 has no "#" code at all.
  StatementRecord hash = record(90, kHash, 95, 0x04, &e);
  EXPECT_TRUE(emit(".text", 0, hash).empty());
  // Two named operators on one operand.
  StatementRecord twice = record(Tok::Db4, kPlain, 65, 4, &e);
  ParserItem a, b;
  a.kind = Tok::HighW;
  b.kind = Tok::LowW;
  twice.slots[0].deferred = {a, b};
  EXPECT_TRUE(emit(".data", 0, twice).empty());
  // Checked after both emits because the messages accumulate. For the pair of operators the text
  // names the first one, highw.
  EXPECT_NE(messages.find("E0551207:\"#symbol\" is not allowed."), std::string::npos) << messages;
  EXPECT_NE(messages.find("E0551214:Illegal operation(\"highw\")."), std::string::npos) << messages;
}

// A plain TEST, since the tables are read without sections, symbols or an assembler context.
TEST(RelocationTables, SizesAndSampleRows) {
  EXPECT_EQ(kRelocationCodeRows, 24);
  RelocationCodes jump = relocation_codes(98, PrefixPlain);
  // The same code that the branch test above finds in its emitted entry for kind 98.
  EXPECT_EQ(jump.column[0], 70);
  RelocationCodes disp = relocation_codes(107, PrefixHash);
  // 0x803D is 0x8000 + 61, the code of the next column with the top bit set.
  EXPECT_EQ(disp.column[0], 0x803D);
  EXPECT_EQ(disp.column[1], 61);
  EXPECT_EQ(relocation_codes(114, PrefixHash).column[1], 113);
  EXPECT_EQ(relocation_codes(93, PrefixGpFirst).column[1], 58);
  EXPECT_EQ(relocation_codes(67, PrefixPlain).column[0], 0);
  // The names run from 759 to 796, which is 796 - 759 + 1 = 38, so 797 is the first number past
  // the end. Each name checked in that range is padded to nine characters.
  EXPECT_EQ(kSectionKindNameCount, 38u);
  EXPECT_STREQ(section_kind_name(759), "TEXT     ");
  EXPECT_STREQ(section_kind_name(793), "PCCONST23");
  EXPECT_STREQ(section_kind_name(796), "EBSS32   ");
  EXPECT_STREQ(section_kind_name(797), "");
}

} // namespace
