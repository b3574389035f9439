#pragma once
// The relocation codes of the target family by operand kind and address prefix.
#include <cstdint>

namespace LibAsm {

// Prefix tables in column order.
enum RelocationPrefixTable {
  PrefixPlain,
  PrefixHash,
  PrefixBang,
  PrefixGpFirst,
  PrefixGpSecond,
  PrefixEp,
  PrefixTableCount
};

// Codes without an operator, with loww, with highw and with highw1; bit 15 marks a field that
// takes the symbol only through an explicit operator.
struct RelocationCodes {
  uint16_t column[4];
};

struct RelocationCodeRow {
  uint8_t kind;
  RelocationCodes codes[PrefixTableCount];
};

const int kRelocationCodeRows = 24;
extern const RelocationCodeRow relocationCodeRows[kRelocationCodeRows];

// The codes of a kind in one table; all zero for a kind without a row.
RelocationCodes relocation_codes(uint32_t kind, RelocationPrefixTable table);

} // namespace LibAsm
