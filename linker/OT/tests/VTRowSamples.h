// Samples of the VT codec's rows for the tests that walk the whole table.
#pragma once

#include "OT/oc_vtcodec.h"

#include <cstdint>
#include <vector>

// A row that another row names as its alternative is reached through that row.
inline bool vtRowIsAlternative(const VTPatRow &row) {
  for (const VTPatRow &other : vtPatternRows())
    if (other.alternative == row.index)
      return true;
  return false;
}

// The row's bytes with every operand field's bits taken from a fixed fill pattern.
inline std::vector<uint8_t> vtRowWithFilledOperands(const VTPatRow &row, const VTEaRow *ea) {
  const uint8_t fill[8] = {0x05, 0x33, 0x5A, 0xC3, 0x12, 0x34, 0x56, 0x78};
  std::vector<uint8_t> bytes(row.bytes, row.bytes + row.opSize);
  for (uint8_t k = 0; k < ea->count; ++k)
    for (const VTField &f : {ea->operands[k].data, ea->operands[k].disp})
      if (f.byte)
        for (uint32_t bit = (f.byte - 1u) * 8 + f.bit; bit < (f.byte - 1u) * 8 + f.bit + f.width; ++bit)
          bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | (fill[bit / 8] & (0x80u >> (bit % 8))));
  return bytes;
}
