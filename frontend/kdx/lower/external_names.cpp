// External names of the C++ mode: routines carry their class or namespace and their
// parameter types, static members and namespace variables their class or namespace.
#include "lower_cpp.h"
#include "diag_text.h"
#include "stubs.h"

void lower_name_one_time_init() {}
void lower_name_init() {}
void prepare_linkage_name_constants() {}

void mangle_all_names_of_unit() {}
void finish_names_of_unit() {}

void lower_names_of_file_scope() {
  mangle_all_names_of_unit();
}
void lower_names_after_walk() {
  finish_names_of_unit();
}
