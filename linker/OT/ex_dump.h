// Dumps of the optimiser's tables for the linker's maintainers (investigate keys).
#pragma once

#include <cstdint>

struct OBModel;
struct OBRelocation;
struct OTTables;
class OBSection;
class OBSectionSub;
class OBSymbol;
struct OTSniOwn;
struct OTSniChild;
struct OTSniVar;
struct OTFuncOpt;
struct OTSymOpt;
struct CMListNode;
using CMPosition = CMListNode *;

// Every symbol of the symbol list with its record ("OPT_SETUP" 837).
void ex_Symbol_Records_Dump(OBModel &model, OTTables &tables);
void ex_OBSymbol_Dump(const OBSymbol *symbol, OTTables &tables);
// A symbol-list position with its symbol (nothing for a null position).
void ex_OBSymbol_Pos_Dump(CMPosition position, OTTables &tables);
// A function's and a variable's record (within the symbol record's dump).
void ex_PFUNC_OPT_Dump(const OTFuncOpt &function);
void ex_PVARI_OPT_Dump(const OTSymOpt &variable);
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

// True when the investigate option gave the key with exactly that number.
bool ex_investigate(const char *key, int number);
// A hex and character dump of a byte block (the information readers' traces).
void ex_Hex_Dump(const uint8_t *data, uint32_t size);
// Every code item of every piece's first portion ("OPT_SYMBOL_DELETE" 100, QK500).
void ex_OFFINF_QK_Dump(OBModel &model, OTTables &tables);
// VT only: the alignment gaps of the code pieces with OK or NG; a wrong gap with `stop`
// set ends the link with internal error 9000. `skip` passes every portion over.
void ex_OR_AL_GAP_INF_SizeChk(OBModel &model, OTTables &tables, uint32_t family, int16_t stop,
                              int16_t skip);
// One relocation with its terms and its optimiser record (tables may be null).
void pVod(const OBRelocation *relocation, OTTables *tables);
// The relocations of a piece (mode 1 list, 2 framed, 0 nothing printed); their order in the
// relocation list is checked in every mode.
void ex_dump_Relocation_inSecSub(OBModel &model, const OBSectionSub *piece, int mode);
// The table series ("OPT_SETUP" 9989-9999): the relocation order is checked even when
// nothing is printed.
void ex_Table_Dump(OBModel &model);
