// Stand-in for the C++ lowering and name lowering: C++ units are left as parsed.
#include "diag_text.h"
#include "stubs.h"
#include "class_decl.h"

void lower_name_one_time_init() {}
void lower_name_init() {}
void prepare_linkage_name_constants() {}
int cpp_lowering_needed() {
  return 0;
}
void check_cpp_lowering_available() {
  if (cpp_entities_declared)
    internal_error("the C++ lowering is not built yet: classes with member functions or bases, "
                   "namespaces, references and overloaded functions cannot be written");
}
void lower_names_of_file_scope() {}
void finish_scope_types(an_il_scope_ptr) {}
void clear_entity_hash_chains() {}
void lower_names_after_walk() {}
void finish_lowered_file_scope() {}
