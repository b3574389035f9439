/*
 * Finds up to four relocation codes for an operand kind under an address prefix. The lookup scans
 * the constant rows for the kind, then uses the prefix value directly as an index into that row's
 * codes, so the enum and the columns must keep the same order. A prefix that a row leaves empty
 * and a kind with no row both give four zeros, so the result alone does not tell them apart.
 */
#include "RelocationCodeTable.h"

namespace LibAsm {

namespace {
constexpr RelocationCodes one(uint16_t code) {
  return {{code, 0, 0, 0}};
}
// Arguments follow the column order of RelocationCodes. In 0x8034 the low bits are 0x34, or 52,
// the same code as its loww column, with bit 15 added.
constexpr RelocationCodes ops(uint16_t d, uint16_t lo, uint16_t hi, uint16_t hi1) {
  return {{d, lo, hi, hi1}};
}
constexpr RelocationCodes none() {
  return {{0, 0, 0, 0}};
}
} // namespace

// Columns: plain, "#", "!", "$" (first table), "$" (second table), "%".
const RelocationCodeRow relocationCodeRows[kRelocationCodeRows] = {
    {61, {one(101), one(49), one(49), one(55), one(55), one(110)}},
    {62, {one(102), one(50), one(50), one(56), one(56), one(111)}},
    {65, {one(103), one(51), one(51), one(57), one(57), one(112)}},
    {91,
     {ops(0, 104, 105, 106), ops(0x8034, 52, 53, 54), one(76), ops(77, 77, 59, 60),
      ops(0, 58, 59, 60), one(87)}},
    {92,
     {ops(0, 104, 105, 106), ops(0x8034, 52, 53, 54), one(76), ops(77, 77, 59, 60),
      ops(0, 58, 59, 60), one(87)}},
    {93, {one(118), one(116), one(116), ops(117, 58, 0, 0), one(117), one(119)}},
    {95, {one(100), none(), none(), none(), none(), none()}},
    {96, {one(95), none(), none(), none(), none(), none()}},
    {97, {one(96), none(), none(), none(), none(), none()}},
    {98, {one(70), none(), none(), none(), none(), none()}},
    {99, {one(88), none(), none(), none(), none(), none()}},
    {100, {none(), none(), none(), none(), none(), one(72)}},
    {101, {none(), none(), none(), none(), none(), one(73)}},
    {102, {none(), none(), none(), none(), none(), one(63)}},
    {103, {none(), none(), none(), none(), none(), one(64)}},
    {104, {none(), none(), none(), none(), none(), one(65)}},
    {105, {one(109), one(97), one(97), one(98), one(98), one(99)}},
    {106,
     {ops(0, 104, 105, 106), ops(0x8034, 52, 53, 54), one(76), ops(77, 77, 59, 60),
      ops(58, 58, 59, 60), one(87)}},
    {107,
     {ops(0, 66, 105, 106), ops(0x803D, 61, 53, 54), one(79), ops(82, 82, 59, 60),
      ops(68, 68, 59, 60), one(85)}},
    {108,
     {ops(0, 66, 105, 106), ops(0x803D, 61, 53, 54), one(79), ops(82, 82, 59, 60),
      ops(68, 68, 59, 60), one(85)}},
    {109,
     {ops(0, 74, 105, 106), ops(0x8047, 71, 53, 54), one(78), ops(81, 81, 59, 60),
      ops(75, 75, 59, 60), one(84)}},
    {113, {one(108), one(92), one(92), one(93), one(93), one(94)}},
    {114, {one(107), ops(89, 113, 0, 0), one(89), one(90), one(90), one(91)}},
    {115, {none(), one(114), none(), none(), none(), none()}},
};

// The prefix is not range-checked, so it must be below PrefixTableCount. Kind 93 with
// PrefixGpFirst gives {117, 58, 0, 0}.
RelocationCodes relocation_codes(uint32_t kind, RelocationPrefixTable table) {
  for (const RelocationCodeRow &row : relocationCodeRows)
    if (row.kind == kind)
      return row.codes[table];
  return none();
}

} // namespace LibAsm
