#pragma once
// Choosing the format row by the operand classes and the opcode record by the operand kinds.
#include <cstdint>

#include "InstructionTable.h"

namespace LibAsm {

// The format lookup of one handler: a format row per path of four operand classes; a path
// that no row has leads to the run's first row.
struct FormLookup {
  explicit FormLookup(const InstructionEntry &entry);
  const FormatRow *find(const uint8_t classes[4]) const;

private:
  const InstructionEntry &entry_;
};

// The kind-group matching of the target family: a statement kind of a group takes the record's
// kind of the same group at the positions the group allows. True when the four kinds then equal
// the record's; `refined` receives them.
bool match_operand_kinds(const uint8_t statementKinds[4], const OpcodeRecord &record,
                         uint8_t refined[4]);

// The matching of the base handlers: operands 1 and 2 compared exactly, statement kinds 44-47
// counting as record kind 1 and 49-51 as 2.
bool match_operand_kinds_base(const uint8_t statementKinds[4], const OpcodeRecord &record);

// The first record from `first` on that matches, following the chain to its last record;
// -1 when none does.
int find_matching_record(const OpcodeRecord *records, int first, const uint8_t statementKinds[4],
                         uint8_t refined[4]);

} // namespace LibAsm
