// The characters a universal character name may stand for in an identifier: ranges of
// code points, each marked when its characters (digits) cannot begin an identifier.
#pragma once

#include <cstddef>
#include <cstdint>

struct a_ucn_range {
  uint32_t first;
  uint32_t last;
  bool cannot_begin;
};

extern const a_ucn_range ucn_table[];
extern const size_t ucn_table_size;

// True when each range's last code point is not below its first and each range starts
// above the last code point of the one before it.
bool ucn_table_is_sorted(const a_ucn_range *table, size_t count);

// The range of ucn_table holding code point v (binary search), or null.
const a_ucn_range *find_ucn_range(uint32_t v);
