/*
 * Keeps two pieces of state for several passes: whether an inline-assembly block is open, and the
 * line-program parameters, which the first initLinePrograms call fixes for the run.
 */
#include "SharedServices.h"

#include "Messages.h"
#include "Tokens.h"

namespace LibAsm {

namespace {
bool g_lineBlock = false;
LineProgramParameters g_lineProgram;
} // namespace

int lineBlockState(int token) {
  if (token == Tok::LineEnd) {
    g_lineBlock = false;
    return 1;
  }
  if (!g_lineBlock)
    g_lineBlock = true;
  return 0;
}

LineProgramParameters &line_program_parameters() {
  return g_lineProgram;
}

void initLinePrograms(bool dwarf3) {
  LineProgramParameters &p = g_lineProgram;
  if (p.set)
    return;
  p.set = true;
  p.version = dwarf3 ? 3 : 2;
  p.minimumInstructionLength = 1;
  p.defaultIsStmt = 1;
  p.lineBase = -1;
  p.lineRange = 8;
  p.opcodeBase = dwarf3 ? 13 : 10;
  // One length per standard opcode, so opcodeBase is the count plus one: 9 entries give 10, and
  // the three added for DWARF 3 give 13.
  p.standardOpcodeLengths = {0, 1, 1, 1, 1, 0, 0, 0, 1};
  if (dwarf3)
    p.standardOpcodeLengths.insert(p.standardOpcodeLengths.end(), {0, 0, 1});
}

} // namespace LibAsm
