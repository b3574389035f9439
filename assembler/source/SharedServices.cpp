#include "SharedServices.h"

#include "Messages.h"
#include "Tokens.h"

namespace LibAsm {

namespace {
bool g_lineBlock = false;
LineProgramParameters g_lineProgram;
} // namespace

void copyValueItem(OperandSlot &slot, const OperandTerm &source) {
  OperandTerm *target = slot.first.kind == 0    ? &slot.first
                        : slot.second.kind == 0 ? &slot.second
                                                : nullptr;
  if (!target) {
    put_message_arg(50808, current_source_line(), "copyValueItem");
    return;
  }
  if (source.kind == 2) {
    SymbolEntry *copy = new_symbol_entry();
    *copy = *source.record();
    copy->link = SymbolLink();
    *target = OperandTerm::symbol(copy);
  } else {
    *target = source;
  }
}

bool ContextNameSet::containsSectionName(const SymbolEntry &symbol) const {
  uint32_t nibble = symbol.type();
  if (nibble == 1 || nibble == 2)
    return false;
  uint32_t kind = symbol.kind();
  if (kind == 0)
    return true;
  if (!is_section_kind(kind) && ((kind >> 12) & 0xF) != 1)
    return ((kind >> 8) & 0xF) != 0;
  return symbol.name && sets[2].count(symbol.name) != 0;
}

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
  p.standardOpcodeLengths = {0, 1, 1, 1, 1, 0, 0, 0, 1};
  if (dwarf3)
    p.standardOpcodeLengths.insert(p.standardOpcodeLengths.end(), {0, 0, 1});
}

} // namespace LibAsm
