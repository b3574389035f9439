#pragma once
// Small services that several passes share: copying operand value items, the context's name
// set, the inline-assembly switch of the listing and the line-program parameters.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "StatementRecord.h"

namespace LibAsm {

// Fills the first empty value item of `slot` with `source`; a symbol record is copied so that
// the slot owns its own record. Internal error 50808 when both items are filled.
void copyValueItem(OperandSlot &slot, const OperandTerm &source);

struct ContextNameSet {
  std::set<std::string> sets[3];
  uint32_t words[3] = {};
  uint32_t entries[13][5] = {};
  bool containsSectionName(const SymbolEntry &symbol) const;
};

// Switch of the listing: set at the first statement of an inline-assembly block, cleared by
// `._line_end`; 1 for `._line_end`, else 0.
int lineBlockState(int token);

struct LineProgramParameters {
  bool set = false;
  int version = 2;
  int minimumInstructionLength = 1;
  int defaultIsStmt = 1;
  int lineBase = -1;
  int lineRange = 8;
  int opcodeBase = 10;
  std::vector<uint8_t> standardOpcodeLengths;
};
LineProgramParameters &line_program_parameters();
// Sets the parameters once per run; later calls change nothing.
void initLinePrograms(bool dwarf3);

} // namespace LibAsm
