// Stand-in for the C++ lowering and name lowering: C++ units are left as parsed.
#include "diag_text.h"
#include "stubs.h"

void lower_name_one_time_init() {}
void lower_name_init() {}
void prepare_linkage_name_constants() {}
int cpp_lowering_needed() {
  return 0;
}
void lower_names_of_file_scope() {}
void finish_scope_types(an_il_scope_ptr) {}
void clear_entity_hash_chains() {}
void lower_names_after_walk() {}
void finish_lowered_file_scope() {}
