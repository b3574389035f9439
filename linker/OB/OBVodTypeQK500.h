// The QK500 relocation types as data: for each named type the value it computes, its
// checks, how the value is placed and the field the object-code edit writes.
#pragma once

#include <cstdint>

enum OBQKKind : uint8_t {
  QK_KIND_NONE,  // nothing is computed (R_TQ00_NONE, R_TQ30_NONE)
  QK_KIND_CALC,  // X from S + A and a base, checked and placed
  QK_KIND_CLOSE, // X = V, the value an expression chain left; closes the chain
  QK_KIND_EXPR,  // an expression operation; the chain goes on
};

enum OBQKBase : uint8_t {
  QK_BASE_NONE,
  QK_BASE_GP,   // __gp_data
  QK_BASE_EP,   // __ep_data
  QK_BASE_SECT, // start of the output section of the symbol
  QK_BASE_PC,   // P - pcDistance
};

enum OBQKRange : uint8_t { QK_RANGE_NONE, QK_RANGE_SIGNED, QK_RANGE_UNSIGNED };

enum OBQKPlace : uint8_t {
  QK_PLACE_KEEP, // the value is left as it is (ABS32, ABS16)
  QK_PLACE_AND,  // (X & andMask) >> shift
  QK_PLACE_HI,
  QK_PLACE_HI1,
  QK_PLACE_BLO,
  QK_PLACE_B23,
  QK_PLACE_W23,
  QK_PLACE_W23_SEXT16, // W23(sext16(X))
  QK_PLACE_DW8,
  QK_PLACE_SWAP,
  QK_PLACE_SWAPE,
  QK_PLACE_PC9,
  QK_PLACE_PC17,
};

struct OBVodTypeQK500 {
  uint8_t type;
  const char *name;
  OBQKKind kind;
  OBQKBase base;
  uint8_t pcDistance; // k of the PC base P - k
  bool reversed;      // X = base - (S + A)
  OBQKRange range;
  int32_t low, high; // inclusive; for an unsigned range low is 0 and high the maximum
  uint8_t alignment; // 0 none, else the value must be a multiple of it
  OBQKPlace placement;
  uint32_t andMask;
  uint8_t shift;
  uint8_t size;  // bytes of the field
  uint32_t mask; // bits of the placed value that may reach the field, 0 all
  bool data;     // written as plain data, else merged into the instruction
};

extern const OBVodTypeQK500 obVodTypesQK500[];
extern const unsigned obVodTypesQK500Count;

// The row of a type, null for a number without one.
const OBVodTypeQK500 *obFindVodTypeQK500(uint32_t type);
// The placement of a row applied to X.
uint32_t obPlaceQK500(const OBVodTypeQK500 &row, uint32_t x);
