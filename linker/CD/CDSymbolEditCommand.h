// The options that edit symbols after loading:
//   -define=<symbol>=<hex address>|<symbol>[,...]   an address (hexadecimal digits), or an alias
//   -rename=<symbol>=<new name>[,...]
//   -delete=<symbol>[,...]                           hides a definition, drops references
//   -hide                                            neutral names for local symbols
#pragma once

class CDCommandTree;
class OBSymbolList;

// Applies the options in the order define, rename, delete, hide; 0 when one was refused.
int cdApplySymbolEdits(const CDCommandTree &commands, OBSymbolList &symbols);
