// Stand-in for the set-up and reset routines of modules whose own set-ups are not built yet
// (declaration specifiers, expression utilities, IL text, struct layout, reference
// recording, the IL, pragmas): each does nothing.
#include "diag_text.h"
#include "stubs.h"

void decl_spec_one_time_init() {}
void decl_spec_init() {}
void exprutil_init() {}
void il_to_str_one_time_init() {}
void layout_one_time_init() {}
void layout_init() {}
void layout_unit_init() {}
void symbol_ref_one_time_init() {}
void il_init() {}
void pragma_init() {}
