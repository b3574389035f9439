// Reference analyses of the optimiser's set-up.
#pragma once

#include <cstdint>

struct OBModel;
struct OTTables;

// First relocation scan: a relocation of a fully described portion that computes with a
// term the optimiser cannot follow (a positive constant, an unresolved or common symbol)
// withdraws the portion and the pieces its other terms reach (W1410, once per portion).
void in_Relocation_L_S(OBModel &model, OTTables &tables, uint32_t family);
