#pragma once
// Names of address prefixes and named operators, and the address-prefix table.
#include <cstdint>

namespace LibAsm {

// 29 names: prefix kinds 0-15, then the named operators.
extern const char *const prefixOperatorNames[29];

struct AddressPrefixRow {
  uint8_t operandKind;
  uint32_t prefixFlag;
};
// Indexed by the address prefix kind 0-15.
extern const AddressPrefixRow addressPrefixTable[16];

} // namespace LibAsm
