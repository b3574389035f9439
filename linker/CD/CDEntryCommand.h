// The entry address of the output (e_entry, the start record of HEX and S-record images):
//   -entry=<symbol>        the address of that defined global symbol
//   -entry=<hex address>   that address, when no symbol of the name exists
//   -entry, or no option   the inputs' entry-point symbol (type 14), else 0
#pragma once

class CDCommandTree;
class OBSymbolList;

// After the symbols have their values ("solve symbol(global,static)"); 0 after an error.
int cdApplyEntryOption(const CDCommandTree &commands, OBSymbolList &symbols, int form);
