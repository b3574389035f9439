// Reference analyses of the optimiser's set-up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct OBModel;
class OBSymbol;
struct OTTables;

// First relocation scan: a relocation of a fully described portion that computes with a
// term the optimiser cannot follow (a positive constant, an unresolved or common symbol)
// withdraws the portion and the pieces its other terms reach (W1410, once per portion).
void in_Relocation_L_S(OBModel &model, OTTables &tables, uint32_t family);
// Second relocation scan: every relocation of a fully described portion gets its record
// (two resolved symbol terms mark it DBL_LABEL), and the references with a positive
// constant into a function or through a section symbol are recorded for the passes.
void in_Relocation_L_S_Constants(OBModel &model, OTTables &tables, uint32_t family);

// How often each symbol is referenced by relocations (a function's calls of itself that its
// recursion information lists are not counted); definitions referenced from code without
// compiler information are marked.
void in_Setup_Sym_Reference_Counts(OBModel &model, OTTables &tables);
// What references know moves to their definitions: counts, function records, address marks.
void in_RefInfo_to_DefInfo(OBModel &model, OTTables &tables);
// Both members of an inline-assembler label pair share one count.
void in_Merge_Label_Pair_Counts(OTTables &tables);

// Protections (in_prot).
// A symbol the link fixes (renamed, defined, unresolved), which gets every forbid bit.
bool in_isFixedSymbol(const OBSymbol *s);
// Constructor and destructor tables and their symbols stay as they are.
void in_Ctor_Dtor_Forbid(OTTables &tables);
// Portions that do not tile their piece, and those before unclaimed bytes, are forbidden.
void in_Check_Portion_Contiguity(OTTables &tables);
// Sections named by fsymbol: their portions and symbols stay (the symbols' names are
// written out).
void in_Fsymbol_Sec_Check(OBModel &model, OTTables &tables, const std::vector<std::string> &names);
// The global symbols of sections that the PIC jump entries name stay.
void in_Jump_Entries_For_Pic_Sec_Check(OBModel &model, OTTables &tables,
                                       const std::vector<std::string> &patterns);
// Addresses the define option gives: the portions of the start group in front of each, and
// the compiled portions of its own section up to and around it, stay.
void in_Define_Forbid(OBModel &model, OTTables &tables, const std::vector<uint64_t> &addresses);
// Every symbol learns the overlay number of its section's start group.
void in_Symopt_Overlay(OBModel &model, OTTables &tables);
// A reference to the entry point freezes the first portion of each piece of its section.
// entryMarked: in_Check_Entry_Point has marked the symbols at the entry address.
void in_Entry_Reference_Forbid(OBModel &model, OTTables &tables, bool entryMarked);
// VT and ZM16 vector tables stay where they are.
void in_Vector_Section_Forbid(OBModel &model, OTTables &tables, uint16_t machine, bool split);
// The ranges of absolute_forbid {start, size}: every section of a start group that the range
// reaches, and its portions that start at or before the range's end, stay as they are.
void in_Absolute_Forbid(OBModel &model, OTTables &tables,
                        const std::vector<std::pair<uint64_t, uint64_t>> &ranges, bool dumpSections,
                        bool dumpPieces);
// VT: the basic blocks of every portion of compiled code that same-code unification may
// change: the stretches between the compiler's places of at least `sameSize` bytes, less
// the same-code forbidden ranges of their functions. `functions` are the candidate symbols
// in symbol-list order.
void in_Make_Basictbl(OTTables &tables, uint32_t family, uint32_t sameSize,
                      const std::vector<const OBSymbol *> &functions);
void in_Make_Basictbl_Control(OBModel &model, OTTables &tables, uint32_t family, uint32_t sameSize);
// ZM16: a start chain continued by further groups that crosses a 64 KB boundary with a
// section that keeps to its page freezes every portion of every section of the chain.
void in_Continue_Group_Forbid(OBModel &model, OTTables &tables, uint16_t machine);
// ZM16: a branch (relocation type 18 or 19) whose displacement could leave its range when
// the gaps between its place and its target grow freezes the first portion of every piece
// in front of the lower address in its start groups.
void in_Branch_Range_Forbid_ZM(OBModel &model, OTTables &tables);
// Branches a pass could push out of range: the ZM16 rule above; on VT a portion of an aligned
// code piece with a branch that an alignment could push out of range is frozen, and with
// instruction alignment the labels a short branch jumps over keep their places.
void in_Branch_Range_Forbid(OBModel &model, OTTables &tables, uint16_t machine);
