// Stand-in for precompiled headers: none is made or used. A unit that would save or load
// one (a precompiled-header mode, and an include directive among the primary file's initial
// directives) ends with an internal error.
#include <cstring>

#include "diag_text.h"
#include "error.h"
#include "fe_options.h"
#include "lexical.h"
#include "stubs.h"

void reset_pch_lists() {}
void init_pch_buffers() {}
void decl_spec_pch_init() {}
void init_pch_for_unit() {}
int region_from_precompiled_header(long) {
  return 0;
}

void note_pch_initial_include() {
  if (pch_mode == 0 || include_depth != 0 || token_outside_directive)
    return;
  if (primary_source_file_name == nullptr || std::strcmp(primary_source_file_name, "-") == 0)
    return;
  internal_error("decide_pch_use: precompiled headers are not built");
}
