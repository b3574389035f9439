// The relocation entries that pass 3 writes for an operand that names a symbol: the type
// chosen by kind, prefix and operator, and the stack sequences of differences and section
// bounds. Records are built here the way encoding leaves them (opcode record, terms).
#include "../../tests/SourceFixture.h"

#include <vector>

#include "AssemblerCore.h"
#include "EncodingView.h"
#include "OutputTables.h"
#include "Pass3.h"
#include "Relocation.h"
#include "RelocationCodeTable.h"
#include "SectionKindNames.h"
#include "Tokens.h"

using namespace LibAsm;
using qkasm_test::SourceFixture;

namespace {

struct Entry {
  uint32_t offset, type, symbol;
  int32_t addend;
  bool operator==(const Entry &o) const {
    return offset == o.offset && type == o.type && symbol == o.symbol && addend == o.addend;
  }
};
std::ostream &operator<<(std::ostream &out, const Entry &e) {
  return out << "{" << e.offset << ", " << e.type << ", " << e.symbol << ", " << e.addend << "}";
}

class Relocations : public SourceFixture {
protected:
  bool predefineSections() const override { return false; }

  void SetUp() override {
    SourceFixture::SetUp();
    reset_object_output();
    source_reader().loadText("\t.extern sym\n\t.extern func\n\t.data\nL2:\t.ds 1\nL1:\t.ds 3\n"
                             ".loc:\t.ds 4\n\t.text\n\t.ds 2\n");
    token_container().clear();
    source_line_number() = 0;
    pass1();
    pass2_expand();
    make_rela_section(symbol(".data"));
    make_rela_section(symbol(".text"));
    set_output_state(&state_);
    state_.handler.reset(new_relocation_handler());
    prepare_output_sections(false);
  }
  void TearDown() override {
    set_output_state(nullptr);
    reset_object_output();
    SourceFixture::TearDown();
  }

  // Emits the relocations of one record at `location` in `section`.
  std::vector<Entry> emit(const char *section, uint32_t location, StatementRecord &record) {
    change_section(section);
    chg_loc(section);
    *state_.current = location;
    OutputSection *out = get_section(section);
    OutputSection *rela = output_section(out->relocationSection);
    size_t before = rela->data.size();
    try {
      state_.handler->emitForTerms(record);
    } catch (const AssemblyStop &) {
      stopped = true;
    }
    std::vector<uint8_t> bytes = rela->data.contents();
    std::vector<Entry> entries;
    auto word = [&](size_t at) {
      return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
             static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    for (size_t at = before; at + 12 <= bytes.size(); at += 12)
      entries.push_back({word(at), word(at + 4) & 0xFF, word(at + 4) >> 8,
                         static_cast<int32_t>(word(at + 8))});
    return entries;
  }

  StatementRecord record(uint32_t code, uint32_t prefix, uint8_t kind, uint32_t size,
                         ExpressionEntry *e) {
    opcode_ = OpcodeRecordView{{kind, 0, 0, 0}, size, 0, 1};
    StatementRecord r;
    r.setCode(code);
    r.token |= prefix;
    r.operandCount = 1;
    r.terms[0] = OperandTerm{3, e};
    r.opcode = &opcode_;
    return r;
  }

  uint32_t index(const char *name) { return get_SymbolIndexByName(symbol(name), 0, 0); }

  OutputState state_;
  OpcodeRecordView opcode_{};
};

const uint32_t kPlain = 0x200000, kHash = 0x100000;

TEST_F(Relocations, DataWordOfASymbolPlusConstant) {
  ExpressionEntry e;
  e.first = symbol("sym");
  e.firstConstant = 4;
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  EXPECT_EQ(emit(".data", 8, r), (std::vector<Entry>{{8, 103, index("sym"), 4}}));
}

TEST_F(Relocations, LabelDifferenceIsAStackSequenceStoredAsAWord) {
  ExpressionEntry e;
  e.first = symbol("L1");
  e.firstConstant = 8;
  e.second = symbol("L2");
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  EXPECT_EQ(emit(".data", 1, r), (std::vector<Entry>{{1, 224, index("L1"), 8},
                                                     {1, 224, index("L2"), 0},
                                                     {1, 226, 0, 0},
                                                     {1, 160, 0, 0}}));
}

TEST_F(Relocations, SizeofNamesTheSectionSymbolThenStores) {
  ExpressionEntry e;
  e.first = symbol(".data");
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  ParserItem op;
  op.kind = Tok::SizeOf;
  r.deferred[0].push_back(op);
  EXPECT_EQ(emit(".data", 4, r),
            (std::vector<Entry>{{4, 227, index(".data"), 0}, {4, 160, 0, 0}}));
}

TEST_F(Relocations, BranchDisplacementAtTheFieldOffset) {
  ExpressionEntry e;
  e.first = symbol("func");
  StatementRecord r = record(80, kPlain, 98, 0x14, &e); // jarl, 4 bytes, field at byte 1
  EXPECT_EQ(emit(".text", 0, r), (std::vector<Entry>{{1, 70, index("func"), 0}}));
}

TEST_F(Relocations, LocalDotLabelIsNamedThroughItsSection) {
  ExpressionEntry e;
  e.first = symbol(".loc");
  e.firstConstant = 2;
  StatementRecord r = record(Tok::Db4, kPlain, 65, 4, &e);
  EXPECT_EQ(emit(".data", 0, r), (std::vector<Entry>{{0, 103, index(".data"), 4 + 2}}));
}

TEST_F(Relocations, PrefixAndOperatorChooseTheColumn) {
  ExpressionEntry e;
  e.first = symbol("sym");
  StatementRecord hashHigh = record(90, kHash, 91, 0x04, &e);
  ParserItem op;
  op.kind = Tok::HighW;
  hashHigh.deferred[0].push_back(op);
  EXPECT_EQ(emit(".text", 0, hashHigh), (std::vector<Entry>{{0, 53, index("sym"), 0}}));

  // "#" without an operator: the field cannot take the symbol itself.
  StatementRecord hashPlain = record(90, kHash, 91, 0x04, &e);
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
  twice.deferred[0] = {a, b};
  EXPECT_TRUE(emit(".data", 0, twice).empty());
  EXPECT_NE(messages.find("E0551207:\"#symbol\" is not allowed."), std::string::npos) << messages;
  EXPECT_NE(messages.find("E0551214:Illegal operation(\"highw\")."), std::string::npos)
      << messages;
}

TEST(RelocationTables, SizesAndSampleRows) {
  EXPECT_EQ(kRelocationCodeRows, 24);
  RelocationCodes jump = relocation_codes(98, PrefixPlain);
  EXPECT_EQ(jump.column[0], 70);
  RelocationCodes disp = relocation_codes(107, PrefixHash);
  EXPECT_EQ(disp.column[0], 0x803D);
  EXPECT_EQ(disp.column[1], 61);
  EXPECT_EQ(relocation_codes(114, PrefixHash).column[1], 113);
  EXPECT_EQ(relocation_codes(93, PrefixGpFirst).column[1], 58);
  EXPECT_EQ(relocation_codes(67, PrefixPlain).column[0], 0);
  EXPECT_EQ(kSectionKindNameCount, 38u);
  EXPECT_STREQ(section_kind_name(759), "TEXT     ");
  EXPECT_STREQ(section_kind_name(793), "PCCONST23");
  EXPECT_STREQ(section_kind_name(796), "EBSS32   ");
  EXPECT_STREQ(section_kind_name(797), "");
}

} // namespace
