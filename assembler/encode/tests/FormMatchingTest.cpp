// Choosing format rows by operand classes and opcode records by operand kinds.
#include <gtest/gtest.h>

#include "FormMatching.h"
#include "InstructionTable.h"

using namespace LibAsm;

namespace {

struct MatchCase {
  const char *statement;
  int token;
  uint8_t classes[4];
  uint8_t kinds[4];
  int row;    // expected format row, -1 none
  int record; // expected record index, -1 none
  uint8_t refined[4];
};

const MatchCase matchCases[] = {
    {"add r1, r2", 67, {1, 1, 0, 0}, {68, 68, 0, 0}, 30, 0, {68, 68, 0, 0}},
    {"add 5, r2", 67, {8, 1, 0, 0}, {25, 68, 0, 0}, 31, 1, {83, 68, 0, 0}},
    {"add [r1], r2", 67, {2, 1, 0, 0}, {74, 68, 0, 0}, 30, -1, {}},
    {"ld.b [r1]+, r2", 59, {2, 1, 0, 0}, {75, 68, 0, 0}, 26, 0, {75, 68, 0, 0}},
    {"ld.b [r1]-, r2", 59, {2, 1, 0, 0}, {76, 68, 0, 0}, 26, 1, {76, 68, 0, 0}},
    {"ld.b 4[r1], r2", 59, {9, 1, 0, 0}, {27, 68, 0, 0}, 27, 2, {106, 68, 0, 0}},
    {"nop", 189, {12, 0, 0, 0}, {42, 0, 0, 0}, 84, 0, {42, 0, 0, 0}},
    {"jarl [r1], r2", 159, {2, 1, 0, 0}, {74, 68, 0, 0}, 75, 0, {74, 70, 0, 0}},
    {"jarl label, lp", 159, {8, 1, 0, 0}, {25, 68, 0, 0}, 76, 1, {98, 70, 0, 0}},
    {"ldsr r1, 5, 1", 190, {1, 8, 8, 0}, {68, 25, 25, 0}, 86, 1, {68, 116, 117, 0}},
    {"cmov 3, 5, r1, r2", 129, {8, 8, 1, 1}, {25, 25, 68, 68}, 69, 1, {122, 83, 68, 68}},
    // vld.dw with a displacement reaches its first row by default and the disp8 record.
    {"vld.dw 8[r1], vr2", 645, {9, 1, 0, 0}, {27, 72, 0, 0}, 11, 4, {105, 72, 0, 0}},
    {"fetrap 3", 292, {8, 0, 0, 0}, {25, 0, 0, 0}, 103, 0, {118, 0, 0, 0}},
    // a plain expression is no based displacement
    {"ld.w 4, r2", 61, {8, 1, 0, 0}, {25, 68, 0, 0}, 26, -1, {}},
};

TEST(FormMatching, RowsAndRecords) {
  for (const MatchCase &c : matchCases) {
    const InstructionEntry *entry = instruction_entry(c.token);
    ASSERT_NE(entry, nullptr) << c.statement;
    FormLookup lookup(*entry);
    const FormatRow *row = lookup.find(c.classes);
    EXPECT_EQ(row - formatTable, c.row) << c.statement;
    uint8_t refined[4] = {};
    int record = find_matching_record(entry->records, row->firstRecord, c.kinds, refined);
    EXPECT_EQ(record, c.record) << c.statement;
    if (record >= 0)
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(refined[i], c.refined[i]) << c.statement << " operand " << i;
  }
}

TEST(FormMatching, BaseMatchingComparesTwoOperands) {
  OpcodeRecord record = {{1, 2, 0, 0}, 2, 0, 1};
  uint8_t kinds[4] = {45, 50, 7, 7};
  EXPECT_TRUE(match_operand_kinds_base(kinds, record));
  kinds[1] = 52;
  EXPECT_FALSE(match_operand_kinds_base(kinds, record));
}

} // namespace
