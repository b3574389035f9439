// The options that edit symbols after loading:
//   -define=<symbol>=<hex address>|<symbol>[,...]   an address (hexadecimal digits), or an alias
//   -rename=<symbol>=<new name>[,...]  or  <file>(<symbol>=<new name>[,...])[,...]
//   -delete=<symbol>[,...]                           hides a definition, drops references
//   -hide                                            neutral names for local symbols
#pragma once

#include "CM/CMString.h"

#include <string>
#include <vector>

class CDCommandTree;
class OBSymbolList;

// One entry of the rename option: its pairs, for the modules of one file or member when a
// qualifier is given.
struct CDRenameEntry {
  struct Pair {
    std::string from, to;
    bool done = false;
  };
  std::string qualifier;
  std::vector<Pair> pairs;
  bool matched = false;
};
// "left=right" split at its only "="; false when there is none, more than one, or a side is empty.
bool cdSplitPair(const std::string &item, std::string &left, std::string &right);

// The rename option's values as entries; every item that is no pair, and a qualifier
// without its closing parenthesis, is reported (E0562011). False when one was.
bool cdParseRenameEntries(const std::vector<CMString> &values, std::vector<CDRenameEntry> &out);

// Applies the options in the order define, rename, delete, hide; 0 when one was refused.
int cdApplySymbolEdits(const CDCommandTree &commands, OBSymbolList &symbols);
