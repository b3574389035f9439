#include "FormMatching.h"

#include <cstring>

namespace LibAsm {
namespace {

constexpr bool inGroup(int group, uint8_t kind) {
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
constexpr int kGroupPositions[6] = {4, 4, 2, 1, 3, 3};

// Per kind, a bit for each group holding it; per position, the groups allowed there.
struct GroupMasks {
  uint8_t ofKind[256] = {};
  uint8_t atPosition[4] = {};
  constexpr GroupMasks() {
    for (int kind = 0; kind < 256; ++kind)
      for (int group = 0; group < 6; ++group)
        if (inGroup(group, static_cast<uint8_t>(kind)))
          ofKind[kind] = static_cast<uint8_t>(ofKind[kind] | 1 << group);
    for (int group = 0; group < 6; ++group)
      for (int p = 0; p < kGroupPositions[group]; ++p)
        atPosition[p] = static_cast<uint8_t>(atPosition[p] | 1 << group);
  }
};
constexpr GroupMasks kGroupMasks;

} // namespace

FormLookup::FormLookup(const InstructionEntry &entry) : entry_(entry) {}

const FormatRow *FormLookup::find(const uint8_t classes[4]) const {
  const FormatRow *found = entry_.firstFormat;
  for (int r = 0; r < entry_.formatCount; ++r) {
    const FormatRow &row = entry_.firstFormat[r];
    // All four compared at once: rows differ mostly in their last classes.
    bool same = (row.operandClass[0] == classes[0]) & (row.operandClass[1] == classes[1]) &
                (row.operandClass[2] == classes[2]) & (row.operandClass[3] == classes[3]);
    if (same)
      found = &row; // a later row at the same path replaces an earlier one
  }
  return found;
}

bool match_operand_kinds(const uint8_t statementKinds[4], const OpcodeRecord &record,
                         uint8_t refined[4]) {
  // A statement kind takes the record's when both share a group allowed at its position;
  // taking it once settles the position, so the groups need no order.
  uint32_t same, wanted;
  std::memcpy(&same, statementKinds, 4);
  std::memcpy(&wanted, record.kind, 4);
  if (same == wanted) {
    std::memcpy(refined, record.kind, 4);
    return true;
  }
  for (int p = 0; p < 4; ++p) {
    uint8_t s = statementKinds[p], r = record.kind[p];
    if (s != r && !(kGroupMasks.ofKind[s] & kGroupMasks.ofKind[r] & kGroupMasks.atPosition[p]))
      return false;
  }
  std::memcpy(refined, record.kind, 4);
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
