// The intermediate records that pass 1 makes, and the sections it knows afterwards.
#include "SourceFixture.h"

#include <vector>

#include "FormIndex.h"
#include "Mnemonic.h"
#include "SharedServices.h"
#include "StatementRecord.h"
#include "Tokens.h"

using namespace LibAsm;
using qkasm_test::SourceFixture;

namespace {

class Pass1Records : public SourceFixture {
protected:
  bool predefineSections() const override { return false; }

  // Runs pass 1 over `text`; the statement codes of the records made after the start-up
  // records (predefined sections, `.version`, the default section).
  std::vector<StatementRecord *> run(const std::string &text) {
    source_reader().loadText(text);
    token_container().clear();
    source_line_number() = 0;
    try {
      pass1();
    } catch (const AssemblyStop &) {
      stopped = true;
    }
    std::vector<StatementRecord *> records;
    for (StatementRecord *r = intermediate_code().head(); r; r = r->next)
      records.push_back(r);
    return records;
  }
};

TEST_F(Pass1Records, EmptySourceMakesTheStartUpRecords) {
  std::vector<StatementRecord *> records = run("");
  // 40 predefined sections, .version, the default section, the switch to .version, three
  // strings, the switch back and the end marker.
  ASSERT_EQ(records.size(), 40u + 1 + 1 + 1 + 3 + 1 + 1);
  for (int i = 0; i < 41; ++i)
    EXPECT_EQ(records[i]->code(), Tok::NewSect) << i;
  EXPECT_STREQ(records[0]->symbol->name, "$iop");
  EXPECT_STREQ(records[39]->symbol->name, ".note.corvane");
  EXPECT_STREQ(records[40]->symbol->name, ".version");
  EXPECT_EQ(records[41]->code(), Tok::ChSect);
  EXPECT_STREQ(records[41]->symbol->name, ".text");
  EXPECT_EQ(records[42]->code(), Tok::ChSect);
  EXPECT_STREQ(records[42]->symbol->name, ".version");
  for (int i = 43; i < 46; ++i)
    EXPECT_EQ(records[i]->code(), Tok::String826);
  EXPECT_EQ(std::string(records[43]->slots[0].term.record()->name), "AS-QK V2.05.00.04");
  EXPECT_EQ(uint32_t(records[43]->word0), 18u);
  EXPECT_EQ(std::string(records[44]->slots[0].term.record()->name), "NONE");
  EXPECT_EQ(records[46]->code(), Tok::ChSect);
  EXPECT_EQ(records[47]->code(), 0);
  EXPECT_EQ(records[47]->symbol, nullptr);
  // The debug sections are known but make no record.
  EXPECT_EQ(section_names().debug.size(), 9u);
  EXPECT_EQ(section_names().object.count(".debug_info"), 0u);
}

TEST_F(Pass1Records, LabelsDirectivesAndSectionChanges) {
  std::vector<StatementRecord *> all = run("lab:\n"
                                           "\t.data\n"
                                           "d1:\t.ds 3\n"
                                           "\t.align 4\n"
                                           "d2:\n"
                                           "x:\t.section s, data\n"
                                           "\tnop\n"
                                           "\t; comment\n");
  ASSERT_FALSE(stopped) << messages;
  std::vector<StatementRecord *> r(all.begin() + 42, all.end());
  ASSERT_GE(r.size(), 10u);
  EXPECT_EQ(r[0]->code(), 0); // label alone
  EXPECT_STREQ(r[0]->label->name, "lab");
  EXPECT_EQ(r[0]->line, 1);
  EXPECT_EQ(r[1]->code(), Tok::ChSect);
  EXPECT_STREQ(r[1]->symbol->name, ".data");
  EXPECT_EQ(r[2]->code(), 0); // label of the .ds line first
  EXPECT_STREQ(r[2]->label->name, "d1");
  EXPECT_EQ(r[3]->code(), Tok::Ds);
  EXPECT_EQ(uint32_t(r[3]->word0), 3u);
  EXPECT_EQ(r[3]->lineText, nullptr);
  EXPECT_EQ(r[4]->code(), Tok::Align);
  EXPECT_EQ(r[5]->code(), 0);
  EXPECT_EQ(r[6]->code(), 0); // label x, then the new section
  EXPECT_EQ(r[7]->code(), Tok::NewSect);
  EXPECT_STREQ(r[7]->symbol->name, "s");
  EXPECT_EQ(r[8]->code(), 189); // nop
  EXPECT_EQ(r[9]->code(), 0);   // the comment line

  SymbolEntry *d1 = symbol("d1"), *d2 = symbol("d2");
  EXPECT_EQ(d1->kind(), 3u);
  EXPECT_EQ(d1->value, 0u);
  EXPECT_EQ(d2->value, 4u);  // 3 rounded up to 4
  EXPECT_EQ(d2->offset, 1u); // the padding of .align
  EXPECT_EQ(d2->section, symbol(".data")->section);
  EXPECT_EQ(symbol("lab")->section, symbol(".text")->section);
  EXPECT_EQ(symbol("s")->section->flags, 3u);
}

TEST_F(Pass1Records, OrgPlacesSectionsUnderDerivedNames) {
  run("\t.org 0x100\n\t.org 0x1F0\n\t.org 0x100\n");
  ASSERT_FALSE(stopped) << messages;
  SymbolEntry *placed = symbol(".text.AT100");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->section->origin, 0x100u);
  EXPECT_EQ(placed->section->flags, 0x80000006u);
  EXPECT_EQ(placed->kind(), 0x1000u | 759);
  // The second .org in a placed section derives from the saved base name.
  EXPECT_NE(symbol(".text.AT1F0"), nullptr);
  EXPECT_EQ(org_state().counter, 3u);
  std::vector<StatementRecord *> r;
  for (StatementRecord *x = intermediate_code().head(); x; x = x->next)
    r.push_back(x);
  EXPECT_EQ(r[42]->code(), Tok::NewSect);
  EXPECT_EQ(r[43]->code(), Tok::NewSect);
  EXPECT_EQ(r[44]->code(), Tok::ChSect); // back to .text.AT100
}

TEST_F(Pass1Records, SetAndEquSymbols) {
  run("\tA .set 5\n\tA .set A + 1\n\tB .equ 7\n\t.public C\n\tC .equ 2\n");
  ASSERT_FALSE(stopped) << messages;
  EXPECT_EQ(symbol("A")->value, 6u);
  EXPECT_EQ(symbol("A")->binding(), 11u);
  EXPECT_EQ(symbol("B")->binding(), 4u);
  EXPECT_EQ(symbol("B")->kind(), 11u);
  EXPECT_EQ(symbol("B")->section, nullptr);
  EXPECT_EQ(symbol("C")->binding(), 5u);
}

TEST(SharedServices, LineProgramsAndTheInlineAssemblySwitch) {
  initLinePrograms(false);
  EXPECT_EQ(line_program_parameters().standardOpcodeLengths.size(), 9u);
  EXPECT_EQ(line_program_parameters().opcodeBase, 10);
  initLinePrograms(true); // set once per run
  EXPECT_EQ(line_program_parameters().version, 2);

  EXPECT_EQ(lineBlockState(69), 0);
  EXPECT_EQ(lineBlockState(887), 1);
}

} // namespace

namespace {

TEST(FormIndex, RowsLandInTheirSlotsAndTheFirstRowIsTheFallback) {
  FormIndex equ(equateFormRows, 3);
  EXPECT_EQ(equ.rowCount(), 3u);
  EXPECT_EQ(equ.row(1, 0)->firstForm, 0u);
  EXPECT_EQ(equ.row(8, 0)->firstForm, 1u);
  EXPECT_EQ(equ.row(11, 0)->firstForm, 3u);
  EXPECT_EQ(equ.row(12, 0), &equateFormRows[0]); // empty slot
  EXPECT_EQ(equ.row(0, 0), &equateFormRows[0]);  // slot [0][0] holds the first row

  FormIndex db(dataByteFormRows, 2);
  EXPECT_EQ(db.row(12, 0)->firstForm, 1u);
  EXPECT_EQ(db.row(8, 0)->firstForm, 0u);

  // The second of two rows with the same classes is not placed.
  const FormIndexRow twice[] = {{8, 0, 0}, {8, 0, 5}};
  FormIndex dup(twice, 2);
  EXPECT_EQ(dup.row(8, 0)->firstForm, 0u);
}

// The data handlers and `.equ` hold the index of their own rows; instructions hold none.
TEST(FormIndex, EachDataHandlerAndEquHoldsItsOwnIndex) {
  QK500MnemonicSet &set = process_mnemonic_set();
  struct Case {
    int token;
    uint32_t rows;
  } cases[] = {{Tok::Db, 2},         {Tok::Db2, 1}, {Tok::Db4, 1}, {Tok::Dshw, 1},
               {Tok::FloatDir, 1},   {Tok::Db8, 1}, {Tok::DoubleDir, 1},
               {Tok::Db4Resolve, 1}, {853, 1},      {Tok::Equ, 3}};
  for (const Case &c : cases) {
    const FormIndex *index = set.lookup(c.token)->formIndex();
    ASSERT_NE(index, nullptr) << c.token;
    EXPECT_EQ(index->rowCount(), c.rows) << c.token;
  }
  EXPECT_EQ(set.lookup(Tok::Db)->formIndex()->row(12, 0)->firstForm, 1u);
  EXPECT_EQ(kEquateFormKinds[set.lookup(Tok::Equ)->formIndex()->row(8, 0)->firstForm], 65);
  EXPECT_EQ(set.lookup(69)->formIndex(), nullptr);     // mov
  EXPECT_EQ(set.lookup(Tok::Section)->formIndex(), nullptr);
}

} // namespace
