// Branch optimisation: once the layout is known, branches and calls take the shortest
// encoding that still reaches their target and branches to the next instruction go. Every
// change is a code edit that the update run applies.
#pragma once

#include "CM/CMList.h"

#include <cstdint>

struct OBModel;
struct OBRelocation;
class OBStartManage;
class OBSectionSub;
class OTUdTree;
struct OTOptContext;
struct OTOffInf;
struct OTSubOpt;
struct OTTables;

// A place of the layout: its start group, piece and address.
struct CFPlace {
  const OBStartManage *group = nullptr;
  const OBSectionSub *piece = nullptr;
  uint64_t address = 0;
};
// The address of an offset of a piece (a ROM image stands for its RAM copy).
CFPlace cfPlaceOf(OBModel &model, const OBSectionSub *piece, uint32_t offset);
// The largest alignment between two places (at least 1): of the pieces that start between
// them, and of the code that follows the lower place in its piece (its alignment gaps).
uint32_t cfBetweenAlign(OBModel &model, OTTables &tables, const CFPlace &a, const CFPlace &b);
// The target of a branch relocation, through the definition of the symbol it names.
bool cfGetTarget(OTUdTree &tree, const OBRelocation *r, CFPlace &target);
// The function symbol whose range holds the portion offset.
CMPosition cfSymbolHolding(OTUdTree &tree, const OTSubOpt &portion, uint32_t offset);

// Mode 1 when `expand` is 1, then mode 2 when `press` is 1 (and mode 3 for VT).
void cf_main(OTOptContext &context, uint16_t expand, uint16_t press);
// One run of the pass in mode 1, 2 or 3.
void cf_main_unit(OTOptContext &context, int mode);

// The row of the ZM16 form table that a branch, call or skip of the portion matches, or 255.
uint8_t cf_zmFormOf(const OTSubOpt &portion, const OTOffInf &entry);
