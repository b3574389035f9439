// Stand-in for the C++ class semantics: class relations
// beyond those types_class.cpp keeps, predeclared classes, using entries.
#include "diag_text.h"
#include "stubs.h"

void purge_unused_using_entries() {}
void visit_scope_object_lifetimes(an_il_scope_ptr) {}
void clear_pending_class_flags(an_il_scope_ptr) {}
a_boolean equivalent_class_types(a_type_ptr, a_type_ptr, int) { return false; }
void prepare_class_for_ptr_to_member(a_type_ptr) {}
void note_class_use_through_pointer(a_type_ptr) {}
void mark_local_type_symbol_used(a_symbol *) {}
a_type_ptr make_predeclared_class_type(const char *, a_type_kind) {
  return nullptr;
}
void declare_predeclared_class_type(a_type_ptr) {}
