// Reads the value of the front end's 64-bit constants in the constant tests.
#pragma once

#include <cstdint>

#include "const_ints.h"
#include "constants.h"

// The 64 bits of a large integer, most significant part first.
inline uint64_t bits(const a_large_integer &v) {
  uint64_t r = 0;
  for (int i = 0; i < 4; i++)
    r = (r << 16) | v.part[i];
  return r;
}

// The signed value of an integer constant.
inline int64_t value_of(const a_constant &c) { return int64_t(bits(c.variant.integer_value)); }
