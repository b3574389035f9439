#pragma once
// Pass 2: numbering of the sections, the encoding walk over the intermediate records with the
// directives of the symbol walk, then the location sweeps.
#include <cstdint>
#include <string>

#include "StatementRecord.h"

namespace LibAsm {

struct SectionRecord;

void number_sections();
void encoding_walk();
// Builds the symbol-table entry of a label or defined symbol and enters it. `sectionIndex` 0
// takes the symbol's own section.
void enter_symbol(SymbolEntry *symbol, uint32_t sectionIndex);
// Folds a symbol expression whose symbols are known: 1 absolute, 2 a resolved label
// difference, 3 not yet resolvable, 4 needs a relocation, 0 and -1 errors (reported).
int resolve_expression(ExpressionEntry *expression);
uint32_t symbol_address(const SymbolEntry *symbol);
void handle_directive_statement(StatementRecord &record, ExpressionEntry *operand, int token);

// One line per record that makes code or data: location, statement code and bytes (test hook
// until the object writer prints them).
std::string dump_encoded_records();

} // namespace LibAsm
