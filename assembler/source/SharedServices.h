#pragma once
// Small services that several passes share: the inline-assembly switch of the listing and
// the line-program parameters.
#include <cstdint>
#include <vector>

namespace LibAsm {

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
