// Clears the front end's globals that point into a run's memory once that memory is given
// back, so that a test, or the next unit a test starts, finds none left by the one before:
// the unit records and their stack, the trans-unit variable registrations, the scope stack
// and the expression module's free lists. qkfront's own start-up clears them for a run.
#pragma once

#include "scope_stk.h"
#include "trans_unit.h"

void exprutil_unit_init();

inline void forget_released_run_state() {
  trans_unit_preinit();
  init_trans_unit_module();
  scope_stk_init();
  scope_stk_unit_init();
  exprutil_unit_init();
}
