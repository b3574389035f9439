// The row-index table: for each expansion class the expansion row of each size class 0-11.
#include "ExpansionTables.h"

namespace LibAsm {
namespace {

struct ClassRows {
  int expansionClass;
  uint8_t rows[12];
};

const ClassRows kRowIndex[] = {
    {2, {0, 0, 0, 2, 3, 4, 4, 2, 0, 0, 0, 2}},
    {3, {0, 0, 0, 0, 6, 7, 7, 0, 0, 0, 0, 0}},
    {4, {0, 0, 0, 9, 10, 11, 11, 9, 0, 0, 0, 9}},
    {5, {0, 12, 13, 14, 15, 16, 16, 14, 0, 0, 0, 14}},
    {6, {0, 17, 18, 18, 19, 20, 20, 18, 0, 0, 0, 18}},
    {9, {0, 0, 0, 0, 22, 23, 23, 0, 0, 0, 0, 0}},
    {10, {0, 24, 25, 25, 26, 27, 27, 25, 28, 29, 25, 25}},
    {11, {0, 0, 0, 0, 31, 32, 32, 0, 33, 34, 0, 0}},
    {12, {35, 35, 35, 35, 36, 37, 37, 35, 0, 0, 0, 35}},
    {13, {38, 38, 38, 38, 39, 40, 40, 38, 0, 0, 0, 38}},
    {14, {41, 41, 41, 41, 42, 43, 43, 41, 0, 0, 0, 41}},
    {15, {0, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {20, {0, 52, 53, 54, 55, 56, 56, 54, 0, 0, 0, 54}},
    {21, {0, 0, 0, 58, 59, 60, 60, 58, 0, 0, 0, 58}},
    {26, {0, 61, 61, 61, 62, 63, 63, 0, 0, 0, 61, 61}},
    {28, {0, 0, 0, 0, 65, 65, 65, 0, 0, 0, 0, 0}},
};

} // namespace

int expansion_row_index(int expansionClass, int sizeClass) {
  if (sizeClass < 0 || sizeClass > 11)
    return 0;
  for (const ClassRows &c : kRowIndex)
    if (c.expansionClass == expansionClass)
      return c.rows[sizeClass];
  return 0;
}

} // namespace LibAsm
