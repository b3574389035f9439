// Orphaned file-scope entries and the removal of unneeded IL at the end of a unit: bodies
// of routines whose definitions are not kept are discarded, unkept entities are unlinked
// from the lists of their scopes.
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "mem.h"
#include "trans_unit.h"
#include "walk_entry_internal.h"

void possibly_add_orphaned_file_scope_entry(void *entry, an_il_entry_kind kind, a_trans_unit *unit) {
  if (!il_entry_in_file_scope(entry))
    internal_error("f_possibly_add_orphaned_file_scope_...: IL entry not in file scope");
  if (il_entry_orphan_link(entry) != nullptr || orphaned_entry_tails[kind] == entry)
    return;
  a_boolean add = false;
  switch (kind) {
  case iek_constant:
    add = static_cast<a_constant_ptr>(entry)->kind == ck_template_param;
    break;
  case iek_complex_value:
  case iek_template_arg:
    add = true;
    break;
  case iek_type: {
    a_type_ptr t = static_cast<a_type_ptr>(entry);
    if (t->kind == tk_template_param)
      add = true;
    else
      add = !(t->kind == tk_integer && t->variant.integer.is_enum) && t->kind != tk_class &&
            t->kind != tk_struct && t->kind != tk_union && t->source_corresp.name == nullptr &&
            !t->source_corresp.is_class_member && t->source_corresp.parent == nullptr;
    break;
  }
  default:
    break;
  }
  if (add)
    f_add_orphaned_file_scope_il_entry(entry, kind, unit);
}

void discard_routine_body(an_il_scope_ptr scope) {
  a_routine_ptr r = scope->assoc.routine;
  a_region_number region = static_cast<a_region_number>(r->memory_region);
  r->has_definition = 0;
  r->definition_needed = 0;
  r->memory_region = 0;
  if (r->storage_class == sc_unspecified)
    r->storage_class = sc_extern;
  drop_cleanup_tables_of(r);
  free_memory_region(region);
}

void discard_unkept_routine_bodies() {
  for (a_region_number region = 2; region <= highest_used_region_number; ++region) {
    an_il_scope_ptr scope = region_il_scope_table[region];
    // Only the regions of the current unit: the other units' file scopes and bodies stay.
    if (scope == nullptr || scope->kind == sck_file ||
        ((il_entry_prefix_flags(scope) & IEP_SECONDARY_UNIT) != 0) != (curr_trans_unit != primary_trans_unit))
      continue;
    if (scope->kind != sck_function)
      internal_error("discard_unkept_routine_bodies: region scope is not a function scope");
    a_routine_ptr r = scope->assoc.routine;
    if (r != nullptr && !r->keep_definition_in_il)
      discard_routine_body(scope);
  }
}

namespace {

// Unlinks the unkept entries of one scope list and returns the last kept one.
template <typename T> T *keep_marked(T *&head) {
  T *last = nullptr;
  for (T **slot = &head; *slot != nullptr;) {
    if (il_entry_is_kept(*slot)) {
      last = *slot;
      slot = &(*slot)->next;
    } else {
      *slot = (*slot)->next;
    }
  }
  return last;
}

a_boolean type_entry_is_kept(a_type_ptr t) {
  for (a_type_ptr u = t; u != nullptr; u = u->variant.typeref.type) {
    if (il_entry_is_kept(u))
      return true;
    if (u->kind != tk_typeref || u->source_corresp.name != nullptr)
      break;
  }
  return false;
}

void drop_member_lists(an_il_scope_ptr members) {
  members->constants = nullptr;
  members->types = nullptr;
  members->variables = nullptr;
  members->routines = nullptr;
  if (a_scope_list_tails *tails = list_tails_of_scope(members)) {
    tails->constants = nullptr;
    tails->types = nullptr;
    tails->variables = nullptr;
    tails->routines = nullptr;
  }
}

// A class taken off its scope's list: nothing may reach its members any more.
void clear_unlinked_class(a_type_ptr t) {
  if (!is_class_type(t))
    return;
  auto &csu = t->variant.class_struct_union;
  if (language_mode == lm_cplusplus && csu.extra_info != nullptr && csu.extra_info->member_scope != nullptr)
    drop_member_lists(csu.extra_info->member_scope);
  csu.field_list = nullptr;
  csu.extra_info = nullptr;
  csu.word = nullptr;
  csu.word2 = 0;
}

// clear_unlinked: whether an unlinked class loses its members and variant words.
a_type_ptr keep_marked_types(a_type_ptr &head, a_boolean clear_unlinked) {
  a_type_ptr last = nullptr;
  for (a_type_ptr *slot = &head; *slot != nullptr;) {
    if (type_entry_is_kept(*slot)) {
      last = *slot;
      slot = &(*slot)->next;
    } else {
      a_type_ptr unlinked = *slot;
      *slot = unlinked->next;
      if (clear_unlinked)
        clear_unlinked_class(unlinked);
    }
  }
  return last;
}

// A kept complete class whose definition neither the needed walk nor the keep walk asked
// for is written as a declaration; in C++ the member classes of a kept class likewise.
void turn_unused_class_definitions_into_declarations(a_type_ptr list) {
  for (a_type_ptr t = list; t != nullptr; t = t->next) {
    if (!is_class_type(t) || !il_entry_is_kept(t))
      continue;
    const auto &csu = t->variant.class_struct_union;
    if (!t->incomplete && !csu.definition_needed && !csu.keep_definition_in_il)
      turn_class_definition_into_declaration(t);
    else if (language_mode == lm_cplusplus && csu.extra_info != nullptr &&
             csu.extra_info->member_scope != nullptr)
      turn_unused_class_definitions_into_declarations(csu.extra_info->member_scope->types);
  }
}

} // namespace

void eliminate_references_from_befriended_entities(a_type_ptr type) {
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return;
  for (a_class_friend_ptr f = extra->friends; f != nullptr; f = f->next) {
    // A befriended routine keeps no list of the classes that befriend it.
    if (f->class_type == nullptr)
      continue;
    a_class_type_supplement_ptr other = f->class_type->variant.class_struct_union.extra_info;
    if (other == nullptr)
      continue;
    a_class_friend_ptr *slot = &other->befriended_by;
    while (*slot != nullptr && (*slot)->class_type != type)
      slot = &(*slot)->next;
    if (*slot == nullptr)
      internal_error("class not found among befriending_classes of friend class");
    *slot = (*slot)->next;
  }
  extra->friends = nullptr;
}

void turn_class_definition_into_declaration(a_type_ptr type) {
  auto &csu = type->variant.class_struct_union;
  if (csu.definition_needed)
    internal_error("turn_class_definition_into_declaration: class def needed");
  csu.field_list = nullptr;
  if (a_class_type_supplement_ptr extra = csu.extra_info) {
    eliminate_references_from_befriended_entities(type);
    extra->base_classes = nullptr;
    extra->primary_base = nullptr;
    extra->virtual_base_data = nullptr;
    extra->destructor = nullptr;
    extra->conversion_functions = nullptr;
    extra->pure_virtuals = nullptr;
    if (an_il_scope_ptr members = extra->member_scope)
      drop_member_lists(members);
  }
  type->incomplete = 1;
  type->size = 0;
  type->alignment = 1;
}

void prune_routine_local_entity_lists() {
  auto **slot = reinterpret_cast<a_routine_local_lists **>(&il_header.routine_locals);
  a_routine_local_lists *last = nullptr;
  while (*slot != nullptr) {
    a_routine_local_lists *r = *slot;
    an_il_scope_ptr body = nullptr;
    if (il_header.scope_table != nullptr && r->scope_number <= il_header.highest_scope_number)
      body = il_header.scope_table[r->scope_number];
    if (body == nullptr || body->assoc.routine == nullptr || body->assoc.routine->memory_region == 0) {
      keep_marked_types(r->types, false);
      keep_marked(r->variables);
      keep_marked(r->namespaces);
      if (r->types == nullptr && r->variables == nullptr && r->namespaces == nullptr) {
        *slot = r->next;
        continue;
      }
    }
    last = r;
    slot = &r->next;
  }
  il_header.routine_locals_tail = last;
}

void remove_unneeded_entities_of_scope(an_il_scope_ptr scope) {
  if (!remove_unneeded_entities)
    return;
  a_scope_list_tails *tails = list_tails_of_scope(scope);
  if (tails == nullptr)
    internal_error("remove_unneeded_entities_of_scope: no list tails");
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && n->variant.scope != nullptr)
      remove_unneeded_entities_of_scope(n->variant.scope);
  tails->variables = keep_marked(scope->variables);
  a_type_ptr last_type = keep_marked_types(scope->types, true);
  tails->types = last_type;
  turn_unused_class_definitions_into_declarations(scope->types);
  if (scope->kind == sck_file)
    prune_routine_local_entity_lists();
  tails->routines = keep_marked(scope->routines);
}

// The names the wrap-up calls.
void mark_unneeded_regions() {
  discard_unkept_routine_bodies();
}

void remove_unneeded_from_scope(an_il_scope_ptr scope) {
  remove_unneeded_entities_of_scope(scope);
}
