// Dumps of the optimiser's tables for the linker's maintainers (investigate keys).
#pragma once

#include <cstdint>

struct OBModel;
struct OTTables;
class OBSection;
class OBSectionSub;
class OBSymbol;
struct OTSniOwn;
struct OTSniChild;
struct OTSniVar;

// Every symbol of the symbol list with its record ("OPT_SETUP" 837).
void ex_Symbol_Records_Dump(OBModel &model, OTTables &tables);
void ex_OBSymbol_Dump(const OBSymbol *symbol, OTTables &tables);
// Every piece of the piece list with its portion records ("OPT_SETUP" 910).
void ex_Piece_Records_Dump(OBModel &model, OTTables &tables);
// One section with its record, one piece with its portion records.
void ex_OBSection_1_Dump(const OBSection *section, OTTables &tables);
void ex_OBSectionSub_1_Dump(const OBSectionSub *piece, OTTables &tables);
// The fixed-register record ("FIXED_REGISTER" 1, 2, 3): fast-interrupt registers, base
// registers (ROM, RAM, SFR; 0 none) and both together.
void ex_FastIntReg_Dump(uint32_t fastMask);
void ex_BaseReg_Dump(const uint8_t base[3]);
void ex_FixedReg_Dump(uint32_t fastMask, const uint8_t base[3]);
// The stack records as the stack information file writes them ("OPT_SETUP" 838/500, 540,
// 839/580), with the name indexes of the file.
void ex_SNI_OWN_Dump(const OTSniOwn &own, uint32_t nameIndex);
void ex_SNI_CHILD_Dump(const OTSniChild &child, uint32_t nameIndex);
void ex_SNI_VAR_Dump(const OTSniVar &var, uint32_t nameIndex);
