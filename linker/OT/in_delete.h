// Unreferenced-symbol deletion and the entry protection it relies on.
#pragma once

#include <cstdint>

struct OBModel;
struct OTOptContext;
struct OTTables;

// The pass with its update run.
void ur_main(OTOptContext &context);
// The symbol at the entry address is the program's start; compiled code placed before it
// in its piece or start group is never moved.
void in_Check_Entry_Point(OBModel &model, OTTables &tables, uint64_t entry);
