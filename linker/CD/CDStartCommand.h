// The start option: "-start=<sub>[,...]", <sub> "[(]<section>[{:|,}<section>[)][,...]][/<addr>]".
// Names joined by ',' follow one another in one run; ':' separates the members of an
// overlay, which share one start; '/' gives the run's hexadecimal start address.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <vector>

class CDCommandTree;
class OBStartList;

struct CDStartEntry {
  CMString name;
  uint64_t address = 0;
  bool hasAddress = false;
  bool continued = false;     // the next name follows in the same run
  uint32_t overlayIndex = 0;  // 1, 2, ... for ':'-separated members, else 0
  bool parenthesis = false;   // first name after an opening parenthesis
};

// Parses one value of the option; false (nothing appended) on a syntax error.
bool cdParseStartValue(const char *value, std::vector<CDStartEntry> &out);

// Fills the start list from every value of the option: E0562011 for a value that does not
// parse, W0561120 for a run without address (placed at 0). 0 when a value was refused.
int cdFinalizeStart(const CDCommandTree &commands, OBStartList &list);
