// Every opcode record that makes a machine instruction, encoded once and compared byte by byte
// with bytes derived from the layout's field description; and a few instances worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Encoders.h"
#include "InstructionTable.h"
#include "OpcodeByteCases.h"

using namespace LibAsm;

namespace {

// The format row whose chain holds record `index` of the token.
const FormatRow *row_of_record(const InstructionEntry &entry, int index) {
  for (int r = 0; r < entry.formatCount; ++r) {
    const FormatRow &row = entry.firstFormat[r];
    for (int i = row.firstRecord;; ++i) {
      if (i == index)
        return &row;
      if (entry.records[i].last)
        break;
    }
  }
  return nullptr;
}

std::string bytes_of(const OpcodeRecord &record, const EncodedWords &words) {
  std::string hex;
  char buffer[3];
  for (uint32_t i = 0; i < record.length(); ++i) {
    uint32_t word = i < 4 ? words.word0 : words.word1;
    std::snprintf(buffer, sizeof buffer, "%02x", (word >> (8 * (i % 4))) & 0xFF);
    hex += buffer;
  }
  return hex;
}

std::string encode_case(int token, int recordIndex, const OperandCase *ops, int count,
                        const OpcodeRecord **recordOut = nullptr) {
  const InstructionEntry *entry = instruction_entry(token);
  if (!entry)
    return "no entry";
  const FormatRow *row = row_of_record(*entry, recordIndex);
  if (!row)
    return "no row";
  EncoderInput in;
  in.token = static_cast<uint16_t>(token);
  in.operandCount = static_cast<uint8_t>(count);
  in.record = &entry->records[recordIndex];
  for (int i = 0; i < count; ++i)
    in.op[i] = {ops[i].kind, ops[i].reg, ops[i].base, ops[i].value};
  EncodedWords words;
  if (!encode_instruction(row->encoder, in, words))
    return "refused";
  if (recordOut)
    *recordOut = in.record;
  return bytes_of(*in.record, words);
}

TEST(OpcodeBytes, EveryRecordMatchesItsLayout) {
  int checked = 0;
  for (const OpcodeByteCase &c : opcodeByteCases) {
    EXPECT_EQ(encode_case(c.token, c.record, c.op, c.operandCount), c.bytes)
        << c.mnemonic << " (token " << c.token << ", record " << c.record << ")";
    ++checked;
  }
  EXPECT_GT(checked, 500);
}

TEST(OpcodeBytes, EveryMachineRecordHasACase) {
  // Each record of every token with a length is in the case table at least once.
  for (int token = kFirstInstructionToken; token <= kLastInstructionToken; ++token) {
    const InstructionEntry *entry = instruction_entry(token);
    if (!entry)
      continue;
    int count = 0;
    for (int r = 0; r < entry->formatCount; ++r) {
      int last = entry->firstFormat[r].firstRecord;
      while (!entry->records[last].last)
        ++last;
      count = std::max(count, last + 1);
    }
    for (int i = 0; i < count; ++i) {
      if (entry->records[i].length() == 0)
        continue;
      bool found = false;
      for (const OpcodeByteCase &c : opcodeByteCases)
        found = found || (c.token == token && c.record == i);
      EXPECT_TRUE(found) << "token " << token << " record " << i;
    }
  }
}

struct HandCase {
  const char *text;
  int token, record;
  OperandCase op[4];
  int count;
  const char *bytes;
};

// Worked out from the layouts by hand.
const HandCase handCases[] = {
    // mov r6, r7: 6 | 0 << 5 | 7 << 11
    {"mov r6, r7", 69, 0, {{68, 6, 0, 0}, {70, 7, 0, 0}}, 2, "0638"},
    {"mov r1, r2", 69, 0, {{68, 1, 0, 0}, {70, 2, 0, 0}}, 2, "0110"},
    // add 5, r7: 5 | 0x12 << 5 | 7 << 11 = 0x3A45
    {"add 5, r7", 67, 1, {{83, 0, 0, 5}, {68, 7, 0, 0}}, 2, "453a"},
    {"jmp [lp]", 109, 0, {{74, 31, 0, 0}}, 1, "7f00"},
    {"nop", 189, 0, {}, 0, "0000"},
    {"addi 100, r7, r7", 82, 0, {{91, 0, 0, 100}, {68, 7, 0, 0}, {68, 7, 0, 0}}, 3, "073e6400"},
    {"movhi 1, zero, r1", 188, 0, {{92, 0, 0, 1}, {68, 0, 0, 0}, {70, 1, 0, 0}}, 3, "400e0100"},
    {"add r1, r7", 67, 0, {{68, 1, 0, 0}, {68, 7, 0, 0}}, 2, "c139"},
    {"mov32 0x12345678, r1", 278, 0, {{93, 0, 0, 0x12345678}, {68, 1, 0, 0}}, 2, "210678563412"},
    // jarl func, lp with the field left to a relocation
    {"jarl func, lp", 159, 1, {{98, 0, 0, 0}, {70, 31, 0, 0}}, 2, "80ff0000"},
    {"jarl32 func, lp", 163, 0, {{99, 0, 0, 0}, {70, 31, 0, 0}}, 2, "ff0200000000"},
    // div r1, r2, r3: P(1, 2, 3) with 0x3F in bits 5-10 and 0x16 in bits 21-26
    {"div r1, r2, r3", 119, 0, {{68, 1, 0, 0}, {68, 2, 0, 0}, {68, 3, 0, 0}}, 3, "e117c01a"},
    // bz9 -2: condition 2, d = 0x1FE
    {"bz9 -2", 523, 0, {{95, 0, 0, -2}}, 1, "f2fd"},
    // ld.bu 3[r4], r5: bit 0 of the displacement moves to bit 5, bit 0 set
    {"ld.bu 3[r4], r5", 62, 2, {{109, 0, 4, 3}, {70, 5, 0, 0}}, 2, "a42f0300"},
};

TEST(OpcodeBytes, HandDerivedInstances) {
  for (const HandCase &c : handCases)
    EXPECT_EQ(encode_case(c.token, c.record, c.op, c.count), c.bytes) << c.text;
}

TEST(OpcodeBytes, ShortFormsLeaveWordOneAlone) {
  const InstructionEntry *entry = instruction_entry(67);
  EncoderInput in;
  in.token = 67;
  in.operandCount = 2;
  in.record = &entry->records[0];
  in.op[0] = {68, 1, 0, 0};
  in.op[1] = {68, 2, 0, 0};
  EncodedWords words;
  words.word1 = 0xDEADBEEF;
  ASSERT_TRUE(encode_instruction(entry->firstFormat[0].encoder, in, words));
  EXPECT_EQ(words.word1, 0xDEADBEEFu);
}

} // namespace
