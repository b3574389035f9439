// Lookups the passes and the update phases share.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

class OBSectionSub;
class OBSymbol;
class OBSymbolList;
struct OBModel;
struct OTOffInf;
struct OTOptContext;
struct OTSniOwn;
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

using OTOffInfIt = std::list<OTOffInf>::iterator;

// The first live gap item from `start` on (inclusive) whose place in the piece lies in
// [from, to]; the portion's chain end when none.
OTOffInfIt getNextGap(OTSubOpt &portion, uint32_t from, uint32_t to, OTOffInfIt start);
// The next live gap item of the same function after `item`: none once an item at or beyond
// `limit` (a place in the piece) is the label of a symbol, the head of the next function.
// The chain end as `item` is internal error 8200.
OTOffInfIt getNextGapInFunc(OTSubOpt &portion, OTOffInfIt item, uint32_t limit);

// The mark of a gap that ends a node of the code phase. Each answers 0 and does nothing for
// a null item or one that is not a gap.
int setGapEndMark(OTOffInf *item);
int clearGapEndMark(OTOffInf *item);
int hasGapEndMark(const OTOffInf *item);

// Whether two pieces are the same, lie in one section or in sections of one start group (a
// ROM image counts as its RAM copy). A null piece is internal error 8200, a piece that lies
// in no section 8201.
int checkSameStartMng(OBModel &model, const OBSectionSub *a, const OBSectionSub *b);

// Whether the function is an OSCALL function: a function whose stack-information record
// (found in `owners`) is of kind 1.
int isOsCallee(OTTables &tables, const std::map<const OBSymbol *, OTSniOwn *> &owners,
               const OBSymbol *symbol);
