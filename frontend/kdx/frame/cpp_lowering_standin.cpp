// Stand-in for the end-of-unit bookkeeping of the C++ lowering that is not built: the
// types of the file scope ordered for the converter, entity hash chains.
#include "diag_text.h"
#include "stubs.h"

void finish_scope_types(an_il_scope_ptr) {}
void clear_entity_hash_chains() {}
