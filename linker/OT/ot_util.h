// Lookups the passes and the update phases share.
#pragma once

#include "CM/CMList.h"

#include <cstdint>

class OBSectionSub;
class OBSymbol;
struct OTOptContext;
struct OTSubOpt;
struct OTTables;

// The portion of a piece that holds the offset; a portion of size 0 holds nothing.
OTSubOpt *otPortionAt(OTTables &tables, const OBSectionSub *piece, uint32_t offset);
// The module's function or variable in the piece with the smallest value above the offset
// (live, defined, sized, with a symbol record), or null.
const OBSymbol *otNextSymbol(OTOptContext &context, CMPosition module, uint32_t offset,
                             const OBSectionSub *piece);
