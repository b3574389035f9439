#pragma once
// The target family's e_flags word and the notes of `.note.corvane`.
#include <cstdint>

#include "AsmContext.h"

namespace LibAsm {

// Core generation, architecture nibble, floating-point usage, register mode and the use of
// gp, ep, tp and r2.
uint32_t object_e_flags();

class QK500NoteMaker : public NoteCorvaneMaker {
public:
  void makeNote() override;
  bool writesNote() const override;
};

// The notes in order: {type, value} pairs.
struct NoteValue {
  uint32_t type, value;
};
int collect_notes(NoteValue out[8]);

} // namespace LibAsm
