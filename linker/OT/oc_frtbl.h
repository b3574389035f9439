// The end of the optimiser's records: released when the optimise phase ends, or, when a
// later writer needs them (listing with show, vfinfo, binary map, PIC jump entries), each
// symbol's record stays on its symbol until the model is destroyed.
#pragma once

#include "OB/OBSymbol.h"

#include <cstddef>
#include <cstdint>

struct OBModel;
struct OTTables;

// A symbol's optimiser record as the writers after the optimise phase read it.
struct OTSymbolKept : OBSymbolOptInfo {
  // One for each symbol of the link: they come from a record pool.
  static void *operator new(std::size_t size);
  static void operator delete(void *record, std::size_t size);

  uint32_t refCount = 0, orgSize = 0;
  uint16_t attr = 0;     // OT_SYM_... bits
  uint16_t sizeinf = 0;  // size and type bits: 0x0001 byte data, 0x0180 structure or union
  uint8_t showinf = 0;   // OT_SHOW_... bits
  uint8_t aligndata = 0;
  bool callt = false;    // a ZM16 function called through the call table
  bool hasUnit = false;  // the record names the unit that defines or references the symbol
  uint8_t unitFlags = 0; // that unit's flags: 0x02 written by the compiler
};

// The kept record of a symbol, or null.
const OTSymbolKept *otSymbolKept(const OBSymbol &symbol);

// Releases the records; with `keep` each symbol's full record moves onto its symbol first
// (a light record, which only counts a bound reference, is read by no writer).
void oc_frtbl(OBModel &model, OTTables &tables, uint32_t family, bool keep);
