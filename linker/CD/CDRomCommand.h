// The rom option: "-rom=<ROM section>=<RAM section>[,...]". The ROM section's initial
// values stay in ROM; the startup code copies them into the RAM section.
#pragma once

#include "CM/CMString.h"

#include <utility>
#include <vector>

class CDCommandTree;

using CDRomPair = std::pair<CMString, CMString>;

// Every pair of the option in order; a malformed value gives E0562011 and is left out.
std::vector<CDRomPair> cdRomPairs(const CDCommandTree &commands, bool report = false);
// The RAM section the option maps a section to, "" when none.
CMString cdRomRamName(const CDCommandTree &commands, const char *section);
