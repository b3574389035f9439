// Dumps of the optimiser's tables for the linker's maintainers (investigate keys).
#pragma once

struct OBModel;
struct OTTables;
class OBSection;
class OBSectionSub;
class OBSymbol;

// Every symbol of the symbol list with its record ("OPT_SETUP" 837).
void ex_Symbol_Records_Dump(OBModel &model, OTTables &tables);
void ex_OBSymbol_Dump(const OBSymbol *symbol, OTTables &tables);
// Every piece of the piece list with its portion records ("OPT_SETUP" 910).
void ex_Piece_Records_Dump(OBModel &model, OTTables &tables);
// One section with its record, one piece with its portion records.
void ex_OBSection_1_Dump(const OBSection *section, OTTables &tables);
void ex_OBSectionSub_1_Dump(const OBSectionSub *piece, OTTables &tables);
