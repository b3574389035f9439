// Stand-in for precompiled headers: none is made or used.
#include "diag_text.h"
#include "stubs.h"

void reset_pch_lists() {}
void init_pch_buffers() {}
void decl_spec_pch_init() {}
void init_pch_for_unit() {}
int region_from_precompiled_header(long) {
  return 0;
}
