// The standard pragmas ("#pragma STDC FP_CONTRACT ON" and the others): their states and
// the processing at the places where they take effect.
#ifndef KDX_STDC_PRAGMA_H
#define KDX_STDC_PRAGMA_H

#include "il.h"
#include "pragma.h"

// Numbers 1 FP_CONTRACT, 2 FENV_ACCESS, 3 CX_LIMITED_RANGE, 4 FX_FULL_PRECISION,
// 5 FX_FRACT_OVERFLOW, 6 FX_ACCUM_OVERFLOW; values 1 OFF, 2 ON, 3 SAT, 4 DEFAULT.
enum { stdc_pragma_count = 6, stdc_off = 1, stdc_on = 2, stdc_sat = 3, stdc_default = 4 };

struct a_stdc_pragma_states {
  a_byte value[stdc_pragma_count + 1]; // indexed by number; 0 unused
};
extern a_stdc_pragma_states stdc_pragma_states;

// Takes the pending STDC pragmas out of the current token's list and carries them out
// (between file-scope declarations, at the start of a block). The IL entry of each keeps
// the number in bits 0-7 and the value in bits 8-15 of its kind word.
void process_stdc_pragmas();
// Reached by a STDC pragma anywhere else: 1041.
void misplaced_stdc_pragma_handler(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr);
void stdc_pragma_unit_init();

#endif
