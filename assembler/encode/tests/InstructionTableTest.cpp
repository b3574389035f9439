// Self-consistency of the instruction table, the format rows and the opcode records.
#include <gtest/gtest.h>

#include <set>

#include "Encoders.h"
#include "InstructionTable.h"

using namespace LibAsm;

namespace {

int chain_end(const InstructionEntry &entry, int first) {
  while (!entry.records[first].last)
    ++first;
  return first;
}

TEST(InstructionTable, EntryCounts) {
  EXPECT_EQ(kInstructionEntryCount, 615);
  int empty = 0;
  std::set<const OpcodeRecord *> arrays;
  for (int token = kFirstInstructionToken; token <= kLastInstructionToken; ++token) {
    const InstructionEntry &entry = instructionTable[token - kFirstInstructionToken];
    if (entry.formatCount == 0) {
      ++empty;
      EXPECT_TRUE(token == 58 || token == 299 || token == 372) << token;
      EXPECT_EQ(instruction_entry(token), nullptr);
      continue;
    }
    EXPECT_GE(entry.formatCount, 1);
    EXPECT_LE(entry.formatCount, 4) << token;
    arrays.insert(entry.records);
  }
  EXPECT_EQ(empty, 3);
  EXPECT_EQ(instruction_entry(57), nullptr);
  EXPECT_EQ(instruction_entry(673), nullptr);
  // One record array per group of tokens that share a line.
  EXPECT_EQ(arrays.size(), 430u);
  size_t records = 0;
  for (const OpcodeRecord *array : arrays) {
    size_t n = 0;
    for (int token = kFirstInstructionToken; token <= kLastInstructionToken; ++token) {
      const InstructionEntry *entry = instruction_entry(token);
      if (!entry || entry->records != array)
        continue;
      for (int r = 0; r < entry->formatCount; ++r)
        n = std::max<size_t>(n, chain_end(*entry, entry->firstFormat[r].firstRecord) + 1);
    }
    records += n;
  }
  EXPECT_EQ(records, 539u);
}

TEST(InstructionTable, RowsOfATokenAreInClassOrder) {
  for (int token = kFirstInstructionToken; token <= kLastInstructionToken; ++token) {
    const InstructionEntry *entry = instruction_entry(token);
    if (!entry)
      continue;
    EXPECT_GE(entry->firstFormat, formatTable);
    EXPECT_LE(entry->firstFormat + entry->formatCount, formatTable + kFormatRowCount);
    for (int r = 1; r < entry->formatCount; ++r) {
      const int32_t *a = entry->firstFormat[r - 1].operandClass;
      const int32_t *b = entry->firstFormat[r].operandClass;
      EXPECT_TRUE(std::lexicographical_compare(a, a + 4, b, b + 4)) << "token " << token;
    }
  }
}

TEST(InstructionTable, RecordsAreWellFormed) {
  const std::set<uint32_t> sizes = {0x00, 0x02, 0x04, 0x06, 0x08, 0x12, 0x14, 0x24, 0x26};
  for (int token = kFirstInstructionToken; token <= kLastInstructionToken; ++token) {
    const InstructionEntry *entry = instruction_entry(token);
    if (!entry)
      continue;
    for (int r = 0; r < entry->formatCount; ++r) {
      const FormatRow &row = entry->firstFormat[r];
      const EncoderInfo &info = encoder_info(row.encoder);
      for (int i = row.firstRecord; i <= chain_end(*entry, row.firstRecord); ++i) {
        const OpcodeRecord &record = entry->records[i];
        EXPECT_TRUE(sizes.count(record.size)) << token << " size " << record.size;
        for (uint8_t kind : record.kind)
          EXPECT_TRUE(kind == 0 || kind == 42 || (kind >= 61 && kind <= 128)) << token;
        // Kinds fill positions from the first without gaps.
        for (int k = 1; k < 4; ++k)
          EXPECT_TRUE(record.kind[k] == 0 || record.kind[k - 1] != 0) << token;
        // A record without a machine form sits only on rows that may hand the statement on.
        if (record.length() == 0)
          EXPECT_TRUE(info.role == EncoderRole::Delegating || info.role == EncoderRole::Expanding)
              << token;
        else
          EXPECT_NE(info.role, EncoderRole::Delegating) << token;
      }
    }
  }
}

TEST(InstructionTable, FormatRowsUseOnlyKnownClasses) {
  const std::set<int32_t> classes = {0, 1, 2, 8, 9, 12};
  for (const FormatRow &row : formatTable) {
    for (int32_t c : row.operandClass)
      EXPECT_TRUE(classes.count(c)) << (&row - formatTable);
    EXPECT_GE(row.firstRecord, 0);
    // Classes fill positions from the first without gaps; 12 stands alone.
    for (int k = 1; k < 4; ++k) {
      EXPECT_TRUE(row.operandClass[k] == 0 || row.operandClass[k - 1] != 0);
      EXPECT_NE(row.operandClass[k], 12);
    }
  }
}

TEST(InstructionTable, SampleRows) {
  // add: rows (1, 1) and (8, 1), records {68, 68; 2; 0x0E} and {83, 68; 2; 0x12}.
  const InstructionEntry *add = instruction_entry(67);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->firstFormat - formatTable, 30);
  EXPECT_EQ(add->formatCount, 2);
  EXPECT_EQ(add->firstFormat[1].operandClass[0], 8);
  EXPECT_EQ(add->records[1].kind[0], 83);
  EXPECT_EQ(add->records[1].opcode, 0x12u);
  EXPECT_EQ(add->records[1].last, 1u);
  // ld.b: rows 26 (2, 1) and 27 (9, 1) with first record 2.
  const InstructionEntry *ldb = instruction_entry(59);
  EXPECT_EQ(ldb->firstFormat - formatTable, 26);
  EXPECT_EQ(ldb->firstFormat[1].firstRecord, 2);
  EXPECT_EQ(ldb->records[0].last, 0u);
  EXPECT_EQ(ldb->records[2].size, 0x24u);
  EXPECT_EQ(ldb->records[2].opcode, 0x38u);
  // vst.dw: six records, the row (1, 2, 1) starts at record 2.
  const InstructionEntry *vstdw = instruction_entry(646);
  EXPECT_EQ(vstdw->firstFormat[1].firstRecord, 2);
  EXPECT_EQ(vstdw->records[5].kind[1], 105);
  EXPECT_EQ(vstdw->records[5].opcode, 0x06C407E0u);
  // All twenty 9-bit branches share one record; their conditions differ.
  EXPECT_EQ(instruction_entry(521)->records, instruction_entry(540)->records);
  EXPECT_EQ(condition_code(521), 0);
  EXPECT_EQ(condition_code(537), 1);  // bl9 is bc9
  EXPECT_EQ(condition_code(108), 10); // bne is bnz
  EXPECT_EQ(condition_code(506), 5);
  EXPECT_EQ(condition_code(120), -1);
  // Shared rows: every conditional branch of the chosen size uses row 47.
  EXPECT_EQ(instruction_entry(89)->firstFormat, instruction_entry(108)->firstFormat);
  EXPECT_EQ(formatTable[47].encoder, Encoder::BranchDelegate);
  EXPECT_EQ(formatTable[84].operandClass[0], 12);
}

} // namespace
