// Lookups the passes and the update phases share.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <string>

class OBSectionSub;
class OBSymbol;
class OBSymbolList;
struct OTOffInf;
struct OTOptContext;
struct OTSubOpt;
struct OTTables;

// The portion of a piece that holds the offset; a portion of size 0 holds nothing.
OTSubOpt *otPortionAt(OTTables &tables, const OBSectionSub *piece, uint32_t offset);
// The module's function or variable in the piece with the smallest value above the offset
// (live, defined, sized, with a symbol record), or null.
const OBSymbol *otNextSymbol(OTOptContext &context, CMPosition module, uint32_t offset,
                             const OBSectionSub *piece);
// The name of the next symbol a pass makes (same code, short format): the prefix followed
// by the number after `counter`, passing over names the global hash holds; `counter`
// keeps the number used. A counter at 0xFFFFFFFF is internal error 8899.
std::string oc_mk_symname(const OBSymbolList &symbols, const char *prefix, uint32_t &counter);
// The same naming for the deletion pass's jump-table symbols, which simply stop: false,
// with no name and no message, once the counter has no number left.
bool otNextTemporaryName(const OBSymbolList &symbols, const char *prefix, uint32_t &counter,
                         std::string &name);

// Order of two code items of one portion's chain: 0 when they are the same item or b is not
// in the chain, -1 when b follows a and is live, 1 otherwise (b lies before a or is deleted).
// Null arguments are internal error 8200.
int compareOffinfWithChain(const OTSubOpt *owner, const OTOffInf *a, const OTOffInf *b);

// The largest alignment that code between two offsets of a piece may need: for code of a
// unit the optimiser describes, the largest alignment gap with its start in [from, to] (1
// without gaps); for any other piece, the piece's alignment.
uint32_t getBetweenAlignSub(OTTables &tables, const OBSectionSub *piece, uint32_t from,
                            uint32_t to);
