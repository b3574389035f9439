#pragma once
// The code generator's argument list of each optimisation level.
#include <cstddef>
#include <string>
#include <vector>

// Level 0 nothing, 1 default, 2 speed, 3 size; any other level gives nothing.
// "-storemerge-disable-unaligned=true" is left out when misalign is set.
std::vector<std::wstring> optimizeLevelArguments(int level, bool misalign);
// Number of table rows of a level (for the table's own test).
size_t optimizeLevelWordCount(int level);
