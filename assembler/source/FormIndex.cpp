/*
 * Turns a caller's row array into a sparse 13 by 13 table of pointers and answers lookups by two
 * operand classes. The index points into the array instead of copying it, so the rows must outlive
 * the index.
 */
#include "FormIndex.h"

namespace LibAsm {

const FormIndexRow dataByteFormRows[2] = {{8, 0, 0}, {12, 0, 1}};
const FormIndexRow dataWordFormRows[1] = {{8, 0, 0}};
const FormIndexRow resolvedWordFormRows[1] = {{8, 0, 0}};
const FormIndexRow referenceWordFormRows[1] = {{8, 0, 0}};
const FormIndexRow equateFormRows[3] = {{1, 0, 0}, {8, 0, 1}, {11, 0, 3}};

FormIndex::FormIndex(const FormIndexRow *rows, uint32_t count) : rows_(rows), count_(count) {
  levels_[0].reset(new Level());
  levels_[0]->fill(nullptr);
  if (count > 0)
    (*levels_[0])[0] = &rows[0];
  for (uint32_t i = 0; i < count; ++i) {
    const FormIndexRow &r = rows[i];
    if (r.firstClass > 12 || r.secondClass > 12)
      continue;
    std::unique_ptr<Level> &level = levels_[r.firstClass];
    if (!level) {
      level.reset(new Level());
      level->fill(nullptr);
    }
    // A second row with the same two classes is never placed.
    if (!(*level)[r.secondClass])
      (*level)[r.secondClass] = &r;
  }
}

const FormIndexRow *FormIndex::row(uint32_t firstClass, uint32_t secondClass) const {
  if (firstClass <= 12 && secondClass <= 12 && levels_[firstClass]) {
    const FormIndexRow *r = (*levels_[firstClass])[secondClass];
    if (r)
      return r;
  }
  // With dataByteFormRows, row(12, 0) finds the second row and firstForm 1, while row(5, 0) has no
  // level for 5 and gets the first row, firstForm 0. Only an empty table gives null.
  return count_ ? &rows_[0] : nullptr;
}

} // namespace LibAsm
