#include "FormMatching.h"

#include <algorithm>

namespace LibAsm {
namespace {

bool inGroup(int group, uint8_t kind) {
  switch (group) {
  case 0:
    return kind >= 68 && kind <= 71; // registers
  case 1:
    return kind == 25 || (kind >= 79 && kind <= 94) || (kind >= 121 && kind <= 124) ||
           (kind >= 126 && kind <= 128); // immediates
  case 2:
    return kind == 25 || (kind >= 95 && kind <= 99); // displacements
  case 3:
    return kind == 25 || (kind >= 118 && kind <= 120); // vectors
  case 4:
    return kind == 27 || (kind >= 100 && kind <= 115); // based displacements
  case 5:
    return kind == 25 || kind == 116 || kind == 117; // register identifiers
  default:
    return false;
  }
}
const int kGroupPositions[6] = {4, 4, 2, 1, 3, 3};

} // namespace

FormLookup::FormLookup(const InstructionEntry &entry) : entry_(entry) {}

const FormatRow *FormLookup::find(const uint8_t classes[4]) const {
  const FormatRow *found = entry_.firstFormat;
  for (int r = 0; r < entry_.formatCount; ++r) {
    const FormatRow &row = entry_.firstFormat[r];
    bool same = true;
    for (int i = 0; i < 4; ++i)
      same = same && row.operandClass[i] == classes[i];
    if (same)
      found = &row; // a later row at the same path replaces an earlier one
  }
  return found;
}

bool match_operand_kinds(const uint8_t statementKinds[4], const OpcodeRecord &record,
                         uint8_t refined[4]) {
  uint8_t s[4];
  std::copy(statementKinds, statementKinds + 4, s);
  for (int group = 0; group < 6; ++group)
    for (int p = 0; p < kGroupPositions[group]; ++p)
      if (inGroup(group, s[p]) && inGroup(group, record.kind[p]))
        s[p] = record.kind[p];
  if (!std::equal(s, s + 4, record.kind))
    return false;
  std::copy(s, s + 4, refined);
  return true;
}

bool match_operand_kinds_base(const uint8_t statementKinds[4], const OpcodeRecord &record) {
  for (int p = 0; p < 2; ++p) {
    uint8_t s = statementKinds[p], r = record.kind[p];
    if (r == 1 && s >= 44 && s <= 47)
      s = 1;
    if (r == 2 && s >= 49 && s <= 51)
      s = 2;
    if (s != r)
      return false;
  }
  return true;
}

int find_matching_record(const OpcodeRecord *records, int first, const uint8_t statementKinds[4],
                         uint8_t refined[4]) {
  for (int i = first;; ++i) {
    if (match_operand_kinds(statementKinds, records[i], refined))
      return i;
    if (records[i].last)
      return -1;
  }
}

} // namespace LibAsm
