#pragma once
// The operand-form index of the data and `.equ` handlers: rows keyed by the operand classes
// of a record's first and second operand (0-12), each naming the first form record to try.
#include <array>
#include <cstdint>
#include <memory>

namespace LibAsm {

struct FormIndexRow {
  uint32_t firstClass;
  uint32_t secondClass;
  uint32_t firstForm;
};

class FormIndex {
public:
  // `rows` sorted by their two classes; the first row also fills slot [0][0].
  FormIndex(const FormIndexRow *rows, uint32_t count);
  // The row of slot [first][second], or the table's first row when that slot is empty.
  const FormIndexRow *row(uint32_t firstClass, uint32_t secondClass) const;
  uint32_t rowCount() const { return count_; }

private:
  using Level = std::array<const FormIndexRow *, 13>;
  const FormIndexRow *rows_;
  uint32_t count_;
  std::array<std::unique_ptr<Level>, 13> levels_;
};

// Index rows of the handlers: `.db`; the word directives (`.db2 .dhw .db4 .dw .dshw .float
// .db8 .ddw .double`); `.db4_resolve`; the reference word; `.equ`.
extern const FormIndexRow dataByteFormRows[2];
extern const FormIndexRow dataWordFormRows[1];
extern const FormIndexRow resolvedWordFormRows[1];
extern const FormIndexRow referenceWordFormRows[1];
extern const FormIndexRow equateFormRows[3];

// The operand kinds of `.equ`'s form records, by form: a register, a value, a deferred label
// difference, a bit reference.
inline constexpr uint8_t kEquateFormKinds[4] = {55, 65, 40, 35};

} // namespace LibAsm
