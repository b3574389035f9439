// Stand-in for variable-length arrays: a bound that is not constant is refused before a
// dimension reaches the lowering, so none is recorded.
#include "diag_text.h"
#include "stubs.h"

void record_vla_dimension_for_lowering(a_vla_dimension_ptr) {}
