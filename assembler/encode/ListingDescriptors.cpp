// Listing texts of expanded records: "-- " and the mnemonic padded to 15 characters, with the
// reduction that the listing applies to values.
#include "ExpansionTables.h"

namespace LibAsm {
namespace {

struct TokenDescriptor {
  int first, last;
  ListingDescriptor descriptor;
};

const TokenDescriptor kDescriptors[] = {
    {59, 59, {"-- ld.b        ", 4}},    {60, 60, {"-- ld.h        ", 5}},
    {61, 61, {"-- ld.w        ", 5}},    {62, 62, {"-- ld.bu       ", 4}},
    {63, 63, {"-- ld.hu       ", 5}},    {64, 64, {"-- st.b        ", 4}},
    {65, 65, {"-- st.h        ", 5}},    {66, 66, {"-- st.w        ", 5}},
    {67, 67, {"-- add         ", 1}},    {68, 68, {"-- mulh        ", 1}},
    {69, 69, {"-- mov         ", 1}},    {70, 70, {"-- cmp         ", 1}},
    {71, 71, {"-- satadd      ", 1}},    {72, 72, {"-- not         ", 0}},
    {73, 73, {"-- divh        ", 0}},    {74, 74, {"-- satsubr     ", 0}},
    {75, 75, {"-- subr        ", 0}},    {76, 76, {"-- sub         ", 0}},
    {77, 77, {"-- tst         ", 0}},    {78, 78, {"-- satsub      ", 0}},
    {79, 79, {"-- or          ", 0}},    {80, 80, {"-- xor         ", 0}},
    {81, 81, {"-- and         ", 0}},    {82, 82, {"-- addi        ", 4}},
    {83, 83, {"-- mulhi       ", 4}},    {84, 84, {"-- movea       ", 4}},
    {85, 85, {"-- satsubi     ", 4}},    {86, 86, {"-- ori         ", 10}},
    {87, 87, {"-- xori        ", 10}},   {88, 88, {"-- andi        ", 10}},
    {109, 109, {"-- jmp         ", 0}},  {111, 111, {"-- set1        ", 4}},
    {112, 112, {"-- not1        ", 4}},  {113, 113, {"-- clr1        ", 4}},
    {114, 114, {"-- tst1        ", 4}},  {119, 119, {"-- div         ", 0}},
    {120, 120, {"-- divhu       ", 0}},  {121, 121, {"-- divu        ", 0}},
    {124, 124, {"-- mul         ", 2}},  {125, 125, {"-- mulu        ", 0}},
    {126, 126, {"-- dispose     ", 0}},  {127, 128, {"-- prepare     ", 0}},
    {129, 129, {"-- cmov        ", 1}},  {158, 158, {"-- jr          ", 7}},
    {188, 188, {"-- movhi       ", 10}}, {278, 278, {"-- mov         ", 11}},
    {279, 279, {"-- ld.b        ", 8}},  {280, 280, {"-- ld.h        ", 9}},
    {281, 281, {"-- ld.w        ", 9}},  {282, 282, {"-- ld.bu       ", 8}},
    {283, 283, {"-- ld.hu       ", 9}},  {284, 284, {"-- st.b        ", 8}},
    {285, 285, {"-- st.h        ", 9}},  {286, 286, {"-- st.w        ", 9}},
};

// The 17-bit forms (501-520, 506 has none) and the 9-bit forms (521-540) by condition.
const ListingDescriptor kBranch17[20] = {
    {"-- bv17        ", 6}, {"-- bc17        ", 6}, {"-- bz17        ", 6}, {"-- bnh17       ", 6},
    {"-- bn17        ", 6}, {nullptr, 6},           {"-- blt17       ", 6}, {"-- ble17       ", 6},
    {"-- bnv17       ", 6}, {"-- bnc17       ", 6}, {"-- bnz17       ", 6}, {"-- bh17        ", 6},
    {"-- bp17        ", 6}, {"-- bsa17       ", 6}, {"-- bge17       ", 6}, {"-- bgt17       ", 6},
    {"-- bc17        ", 6}, {"-- bz17        ", 6}, {"-- bnc17       ", 6}, {"-- bnz17       ", 6}};
const ListingDescriptor kBranch9[20] = {
    {"-- bv          ", 3}, {"-- bc          ", 3}, {"-- bz          ", 3}, {"-- bnh         ", 3},
    {"-- bn          ", 3}, {"-- br          ", 3}, {"-- blt         ", 3}, {"-- ble         ", 3},
    {"-- bnv         ", 3}, {"-- bnc         ", 3}, {"-- bnz         ", 3}, {"-- bh          ", 3},
    {"-- bp          ", 3}, {"-- bsa         ", 3}, {"-- bge         ", 3}, {"-- bgt         ", 3},
    {"-- bl          ", 3}, {"-- be          ", 3}, {"-- bnl         ", 3}, {"-- bne         ", 3}};

} // namespace

const ListingDescriptor *listing_descriptor(int token) {
  for (const TokenDescriptor &d : kDescriptors)
    if (token >= d.first && token <= d.last)
      return &d.descriptor;
  if (token >= 501 && token <= 520 && kBranch17[token - 501].text)
    return &kBranch17[token - 501];
  if (token >= 521 && token <= 540)
    return &kBranch9[token - 521];
  return nullptr;
}

} // namespace LibAsm
