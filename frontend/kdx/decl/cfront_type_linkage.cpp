// The cfront modes: a file-scope class or enumeration with internal linkage that something
// with external linkage uses becomes external, together with what it drags along (the
// types of its fields, its bases, its non-inline member functions, its static data
// members, its nested types and its template arguments). Once per unit, at its wrap-up.
#include "class_decl.h"
#include "error.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "types.h"

a_class_type_supplement_ptr class_extra(a_type_ptr type);

namespace {

a_boolean is_class_kind_type(a_type_ptr t) {
  return t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union;
}

// An enumeration or a class with internal linkage that may become external.
a_boolean is_internal_type_candidate(a_type_ptr type) {
  if (!is_enum_type(type) && !is_class_kind_type(type))
    internal_error("is_internal_type_candidate: bad type kind");
  if (type->source_corresp.name_linkage != nlk_internal)
    return false;
  if (is_enum_type(type))
    return true;
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  // With extra information and template information present, instantiation mode 3 admits only
  // template instances; in the other modes such a class is admitted like a plain one.
  return extra == nullptr || extra->template_info == nullptr || instantiation_mode != 3 ||
         type->variant.class_struct_union.is_template_instance;
}

void give_external_linkage(a_source_correspondence *corresp) {
  corresp->name_linkage = nlk_cpp;
}

// Whether a member of the class: a static data member, or a member routine that needs
// external linkage (any under "extern_inline", else a non-inline one); nested classes too.
a_boolean has_external_members(a_type_ptr class_type) {
  an_il_scope_ptr file_scope = il_header.file_scope;
  // Members are found by scanning the file-scope lists for entries whose parent is this class. The
  // first match ends the search, and a nested class counts only if it has such a member itself.
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next)
    if (v->source_corresp.is_class_member && v->source_corresp.parent == class_type)
      return true;
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
    if (r->source_corresp.is_class_member && r->source_corresp.parent == class_type &&
        (extern_inline || !r->is_inline))
      return true;
  for (a_type_ptr t = file_scope->types; t != nullptr; t = t->next)
    if (is_class_kind_type(t) && t->source_corresp.is_class_member &&
        t->source_corresp.parent == class_type && has_external_members(t))
      return true;
  return false;
}

// Declared ahead because this walk and mark_class_external call each other.
void mark_types_in_type(a_type_ptr type, int *count);

void mark_enum_external(a_type_ptr type, int *count) {
  if (!is_enum_type(type))
    internal_error("mark_enum_external: not an enumeration");
  give_external_linkage(&type->source_corresp);
  ++*count;
}

void mark_member_routine_external(a_routine_ptr routine, int *count) {
  // An inline routine keeps its linkage and storage class; only the types in its signature are
  // walked.
  if (!routine->is_inline) {
    give_external_linkage(&routine->source_corresp);
    // A routine defined here drops its storage class and is marked referenced and needed, since
    // with external linkage its uses may lie outside this unit. One that is only declared becomes
    // extern.
    if (routine->has_definition) {
      routine->storage_class = sc_unspecified;
      routine->source_corresp.referenced = 1;
      mark_as_needed(routine, iek_routine);
    } else {
      routine->storage_class = sc_extern;
    }
  }
  mark_types_in_type(routine->type, count);
}

void mark_class_external(a_type_ptr type, int *count) {
  // The linkage must change before the members are walked, because it is what ends the recursion.
  // For "struct N { N *next; };" the field leads back to N, which is no longer internal and so is
  // not entered or counted again.
  give_external_linkage(&type->source_corresp);
  ++*count;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    mark_types_in_type(f->type, count);
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (extra != nullptr)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      mark_types_in_type(b->type, count);
  an_il_scope_ptr file_scope = il_header.file_scope;
  // Inline members are passed over, so a type used only in their signatures is not promoted
  // through them.
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
    if (r->source_corresp.is_class_member && r->source_corresp.parent == type && !r->is_inline)
      mark_member_routine_external(r, count);
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next) {
    if (!v->source_corresp.is_class_member || v->source_corresp.parent != type)
      continue;
    give_external_linkage(&v->source_corresp);
    a_symbol *symbol = v->source_corresp.symbol;
    // A static data member whose symbol is flagged as defined gets the unspecified storage class;
    // without that flag, or without a symbol, it becomes extern.
    v->storage_class = symbol != nullptr && (symbol->flags1 & SF1_DEFINED) ? sc_unspecified : sc_extern;
    mark_types_in_type(v->type, count);
  }
  // Nested types go through the general walk, which promotes only those that are still internal
  // candidates.
  for (a_type_ptr t = file_scope->types; t != nullptr; t = t->next)
    if (t->source_corresp.is_class_member && t->source_corresp.parent == type)
      mark_types_in_type(t, count);
  if (extra != nullptr)
    for (a_template_arg_ptr a = extra->template_args; a != nullptr; a = a->next) {
      if (a->kind == 0)
        mark_types_in_type(a->variant.type, count);
      else if (a->kind == 1)
        mark_types_in_type(a->variant.constant->type, count);
      else if (a->kind != 2)
        internal_error("mark_class_external: bad template argument kind");
    }
}

// The loop follows the single next type and recurses only for side branches, the parameters and
// the class of a pointer to member. For "A *(*)(B)" it steps from the pointer to the routine,
// recurses into B, then goes on through the returned pointer to A. A null type does nothing.
void mark_types_in_type(a_type_ptr type, int *count) {
  while (type != nullptr) {
    switch (type->kind) {
    case tk_typeref:
      type = type->variant.typeref.type;
      continue;
    // Enumerations are represented as integer types, so this case promotes an internal enumeration
    // and stops at a plain integer.
    case tk_integer:
      if (is_enum_type(type) && is_internal_type_candidate(type))
        mark_enum_external(type, count);
      return;
    case tk_pointer:
      type = type->variant.pointer.type;
      continue;
    case tk_routine: {
      a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
      if (extra != nullptr)
        for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
          mark_types_in_type(p->type, count);
      type = type->variant.routine.return_type;
      continue;
    }
    case tk_array:
      type = type->variant.array.element_type;
      continue;
    case tk_class: case tk_struct: case tk_union:
      // A class that is already external is not entered, so its fields and bases are not walked
      // again; this also ends cycles between classes that refer to each other.
      if (is_internal_type_candidate(type))
        mark_class_external(type, count);
      return;
    case tk_ptr_to_member:
      mark_types_in_type(type->variant.ptr_to_member.class_type, count);
      type = type->variant.ptr_to_member.member_type;
      continue;
    default:
      return;
    }
  }
}

a_boolean is_promotable_file_scope_type(a_type_ptr t) {
  return !t->source_corresp.is_local && (is_enum_type(t) || is_class_kind_type(t));
}

// C linkage counts as external here too, although promotion itself gives C++ linkage.
a_boolean has_external_linkage(const a_source_correspondence &corresp) {
  return corresp.name_linkage == nlk_cpp || corresp.name_linkage == nlk_c;
}

} // namespace

void promote_externally_used_types() {
  if (!cfront_2_1 && !cfront_3_0)
    internal_error("promote_externally_used_types: not in a cfront mode");
  an_il_scope_ptr file_scope = il_header.file_scope;
  if (file_scope == nullptr)
    return;
  int marked = 0;
  // The first pass promotes classes on their own account: those with template information and
  // those with external members. Enumerations are left to be reached through something that uses
  // them. A type promoted along the way fails the candidate test when the loop comes to it.
  for (a_type_ptr t = file_scope->types; t != nullptr; t = t->next) {
    if (!is_promotable_file_scope_type(t) || !is_internal_type_candidate(t))
      continue;
    if (is_class_kind_type(t)) {
      a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
      if ((extra != nullptr && extra->template_info != nullptr) || has_external_members(t))
        mark_class_external(t, &marked);
    }
  }
  if (marked == 0)
    return;
  // The types still internal after the first pass are counted so that the scans below can stop
  // once none remain.
  int remaining = 0;
  for (a_type_ptr t = file_scope->types; t != nullptr; t = t->next)
    if (is_promotable_file_scope_type(t) && is_internal_type_candidate(t))
      ++remaining;
  for (a_variable_ptr v = file_scope->variables; v != nullptr && remaining > 0; v = v->next) {
    if (!has_external_linkage(v->source_corresp))
      continue;
    // The tally starts at zero for each variable, so only its own promotions are subtracted. With
    // 3 remaining, a variable whose class drags in one enumeration counts 2 and leaves 1.
    int count = 0;
    mark_types_in_type(v->type, &count);
    remaining -= count;
  }
  for (a_routine_ptr r = file_scope->routines; r != nullptr && remaining > 0; r = r->next) {
    if (!has_external_linkage(r->source_corresp))
      continue;
    int count = 0;
    // The routine's type covers its parameters and its return type; types used only inside the
    // body are not looked at.
    mark_types_in_type(r->type, &count);
    remaining -= count;
  }
}

// The mode is checked in the function called, so calling this outside the cfront modes ends in an
// internal error.
void cfront_class_wrapup() {
  promote_externally_used_types();
}
