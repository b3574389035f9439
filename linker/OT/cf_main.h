// Branch optimisation: once the layout is known, branches and calls take the shortest
// encoding that still reaches their target and branches to the next instruction go. Every
// change is a code edit that the update run applies.
#pragma once

#include <cstdint>

struct OTOptContext;
struct OTOffInf;
struct OTSubOpt;

// Mode 1 when `expand` is 1, then mode 2 when `press` is 1 (and mode 3 for VT).
void cf_main(OTOptContext &context, uint16_t expand, uint16_t press);
// One run of the pass in mode 1, 2 or 3.
void cf_main_unit(OTOptContext &context, int mode);

// The row of the ZM16 form table that a branch, call or skip of the portion matches, or 255.
uint8_t cf_zmFormOf(const OTSubOpt &portion, const OTOffInf &entry);
