// Needed marks and the keep-in-IL walk: which entities later phases use, and which IL
// entries must survive the removal of unneeded IL at the end of a unit.
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "mem.h"
#include "scope_stk.h"
#include "stubs.h"
#include "templates.h"
#include "types.h"
#include "walk_entry_internal.h"

int final_needed_walk;

namespace {

a_boolean is_secondary_entry(const void *entry) {
  return (il_entry_prefix_flags(entry) & IEP_SECONDARY_UNIT) != 0;
}

// The routines whose names begin with set_ act on an entry of the primary unit only while
// the walk root is one too.
a_boolean guard_allows(const void *entry) {
  return !walk_root_in_secondary_unit || is_secondary_entry(entry);
}

a_source_correspondence *header_of(void *entry, an_il_entry_kind kind) {
  return source_corresp_of_il_entry(entry, kind);
}

a_boolean has_closed_scope_rule(void *entry, an_il_entry_kind kind) {
  if (kind == iek_variable || kind == iek_routine)
    return true;
  if (kind == iek_type) {
    a_type_ptr t = static_cast<a_type_ptr>(entry);
    return is_class_type(t) && !t->declared_in_prototype_scope;
  }
  return false;
}

an_il_scope_ptr body_scope_of(a_routine_ptr routine) {
  a_region_number region = static_cast<a_region_number>(routine->memory_region);
  if (routine->memory_region == 0 || region >= memory_region_table_size)
    return nullptr;
  return region_il_scope_table[region];
}

// Scopes, lifetimes and blocks have no needed mark, and each is reached from more than one
// place (a block from its enclosing block and from its scope, a scope from its block and from
// the enclosing scope's list): the needed instance walks each of them once, so that nested
// blocks cost linear time.
std::unordered_set<const void *> *scopes_walked;

// Runs one reachability instance from an entity with its filter.
void run_instance(void *entity, an_il_entry_kind kind, a_walk_instance instance,
                  an_il_entry_filter filter) {
  std::unordered_set<const void *> walked_here;
  std::unordered_set<const void *> *outer = scopes_walked;
  scopes_walked = &walked_here;
  a_walk_state saved = save_walk_state();
  entry_callback = nullptr;
  string_callback = nullptr;
  entry_remap = nullptr;
  list_entry_remap = nullptr;
  entry_filter = filter;
  walk_instance = instance;
  walk_root_in_secondary_unit = is_secondary_entry(entity);
  walk_entry_and_subtree(entity, kind);
  restore_walk_state(saved);
  scopes_walked = outer;
}

// Runs the walk of a routine body with its region current.
template <typename F> void with_routine_region(a_routine_ptr routine, F body) {
  a_region_number saved = curr_il_region_number;
  set_current_region(static_cast<a_region_number>(routine->memory_region));
  body();
  set_current_region(saved);
}

int needed_walk_filter(void *entry, an_il_entry_kind kind) {
  a_source_correspondence *h = header_of(entry, kind);
  if (h == nullptr) {
    a_boolean shared = kind == iek_scope || kind == iek_object_lifetime ||
                       (kind == iek_statement && static_cast<a_statement_ptr>(entry)->kind == stmk_block);
    if (shared && scopes_walked != nullptr && !scopes_walked->insert(entry).second)
      return 1;
    return 0;
  }
  if (walk_root_in_secondary_unit && !is_secondary_entry(entry))
    return 1;
  if (h->needed)
    return 1;
  h->needed = 1;
  int result = 0;
  if (!final_needed_walk && has_closed_scope_rule(entry, kind) && !h->scope_closed) {
    result = 1;
    if (h->is_class_member && h->parent != nullptr && (no_code_gen || is_secondary_entry(entry))) {
      run_instance(h->parent, iek_type, wi_needed, needed_walk_filter);
      set_type_definition_needed(static_cast<a_type_ptr>(h->parent));
    }
  }
  if (kind == iek_routine && static_cast<a_routine_ptr>(entry)->storage_class == sc_unspecified)
    mark_routine_variants_needed(static_cast<a_routine_ptr>(entry));
  return result;
}

int keep_walk_filter(void *entry, an_il_entry_kind kind) {
  if (walk_root_in_secondary_unit && !is_secondary_entry(entry))
    return 1;
  if (il_entry_is_kept(entry))
    return 1;
  if (kind == iek_type) {
    a_type_ptr t = static_cast<a_type_ptr>(entry);
    if (is_class_type(t) &&
        (t->source_corresp.is_local || t->declared_in_prototype_scope || t->source_corresp.name == nullptr))
      set_type_keep_definition_in_il(t);
  }
  il_entry_prefix_flags(entry) |= IEP_KEEP_IN_IL;
  int result = 0;
  if (!final_needed_walk && has_closed_scope_rule(entry, kind)) {
    a_source_correspondence *h = header_of(entry, kind);
    check_assertion(h != nullptr);
    if (!h->scope_closed) {
      result = 1;
      if (h->is_class_member && h->parent != nullptr && (no_code_gen || is_secondary_entry(entry))) {
        run_instance(h->parent, iek_type, wi_keep, keep_walk_filter);
        set_type_keep_definition_in_il(static_cast<a_type_ptr>(h->parent));
      }
    }
  }
  return result;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Rules the reachability instances apply.

void class_rule(a_type_ptr type) {
  if (type == nullptr || (walk_instance != wi_needed && walk_instance != wi_keep))
    return;
  a_type_ptr t = f_skip_typerefs(type);
  while (t != nullptr && t->kind == tk_array)
    t = f_skip_typerefs(t->variant.array.element_type);
  // A class instance nothing completed stays incomplete: the walk after the parse
  // instantiates nothing.
  if (!is_class_type(t) || t->incomplete)
    return;
  definition_rule_for_class(t);
}

void definition_rule_for_class(a_type_ptr type) {
  if (!is_class_type(type))
    return;
  if (walk_instance == wi_needed)
    set_type_definition_needed(type);
  else if (walk_instance == wi_keep)
    set_type_keep_definition_in_il(type);
}

void definition_rule_for_routine(a_routine_ptr routine) {
  if (walk_instance == wi_needed)
    set_routine_definition_needed(routine);
  else if (walk_instance == wi_keep)
    set_routine_keep_definition_in_il(routine);
}

a_boolean class_members_entered(a_type_ptr type) {
  switch (walk_instance) {
  case wi_needed:
    return type->variant.class_struct_union.definition_needed;
  case wi_keep:
    return type->variant.class_struct_union.keep_definition_in_il;
  default:
    return true;
  }
}

void clear_class_kept_marks(a_type_ptr type) {
  if (!is_class_type(type))
    return;
  il_entry_prefix_flags(type) &= ~IEP_KEEP_IN_IL;
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (extra != nullptr) {
    il_entry_prefix_flags(extra) &= ~IEP_KEEP_IN_IL;
    if (extra->member_scope != nullptr)
      il_entry_prefix_flags(extra->member_scope) &= ~IEP_KEEP_IN_IL;
  }
}

namespace {

a_type_ptr pointed_to_type(a_type_ptr t) {
  t = t != nullptr ? f_skip_typerefs(t) : nullptr;
  return t != nullptr && t->kind == tk_pointer ? t->variant.pointer.type : nullptr;
}

// Operators that only pass a pointer on, compare it or test it: the object it designates
// need not be complete.
a_boolean passes_pointer_only(an_expr_operator_kind op) {
  switch (op) {
  case eok_not:
  case eok_cast:
  case eok_cast_to_bool:
  case eok_passign:
  case eok_peq:
  case eok_pne:
  case eok_pgt:
  case eok_plt:
  case eok_pge:
  case eok_ple:
  case eok_land:
  case eok_lor:
  case eok_question:
  case eok_comma:
  case eok_call:
    return true;
  default:
    return false;
  }
}

// Pointer arithmetic: the result designates an object of the pointed-to type too.
a_boolean is_pointer_arithmetic(an_expr_operator_kind op) {
  return (op >= eok_ppost_incr && op <= eok_ppre_decr) || op == eok_padd || op == eok_psubtract ||
         op == eok_subscript_add || op == eok_padd_assign || op == eok_psubtract_assign;
}

} // namespace

// Operators that reach the object a pointer operand designates (a dereference, a member
// through a pointer, pointer arithmetic, a copy through a pointer, a base-class conversion)
// need the definition of its class, or of the class of an array's elements.
void operator_class_rules(an_expr_node_ptr node) {
  an_expr_operator_kind op = node->variant.operation.kind;
  if (passes_pointer_only(op))
    return;
  for (an_expr_node_ptr o = node->variant.operation.operands; o != nullptr; o = o->next) {
    // The member operand of a member selection names the member, not an object.
    if (o->kind == enk_field)
      continue;
    a_type_ptr target = pointed_to_type(o->type);
    class_rule(target);
    // The operand of an increment may be the address of the pointer it changes.
    if (is_pointer_arithmetic(op))
      class_rule(pointed_to_type(target));
  }
  if (is_pointer_arithmetic(op) || op == eok_base_class_cast || op == eok_conversion_8 ||
      op == eok_dynamic_cast)
    class_rule(pointed_to_type(node->type));
}

// ---------------------------------------------------------------------------------------
// The needed layer.

void walk_for_needed_flags(void *entity, an_il_entry_kind kind) {
  run_instance(entity, kind, wi_needed, needed_walk_filter);
  if (remove_unneeded_entities)
    walk_entity_for_needed_marks(entity, kind);
}

void mark_as_needed(void *entity, an_il_entry_kind kind) {
  walk_for_needed_flags(entity, kind);
  if (kind != iek_routine)
    return;
  a_routine_ptr r = static_cast<a_routine_ptr>(entity);
  if (r->trivial_default_constructor)
    internal_error("mark_as_needed: trivial default ctor");
  a_boolean definition = false;
  // A static member routine has the class's linkage (the lowering makes it unspecified).
  if (r->storage_class == sc_unspecified ||
      (r->storage_class == sc_static && r->source_corresp.is_class_member)) {
    if (language_mode != lm_cplusplus)
      definition = true;
    else if ((!r->is_inline && !r->template_instance) || r->emit_instantiation)
      definition = true;
    // An instance is made because it is used, and its calls name the routine that
    // declared it: an inline one's body is written out as a non-inline one's is.
    else if (r->has_definition && function_instance_template_args(r) != nullptr)
      definition = true;
    else
      definition = r->needs_out_of_line_copy || r->could_not_be_inlined;
  } else if (r->storage_class == sc_static) {
    // An inline routine is static in each unit that uses it: its body is written when a
    // call could not be expanded or the lowering calls it.
    definition = keep_static_func || r->needs_out_of_line_copy || r->could_not_be_inlined;
  }
  if (definition)
    set_routine_definition_needed(r);
}

void propagate_needed_mark(void *entity, an_il_entry_kind kind, void *other, a_boolean also_definition) {
  a_source_correspondence *h = header_of(entity, kind);
  a_source_correspondence *o = header_of(other, kind);
  check_assertion(h != nullptr || entity == other);
  if (h == nullptr || o == nullptr || !o->needed)
    return;
  h->needed = 0;
  walk_for_needed_flags(entity, kind);
  if (also_definition && kind == iek_type)
    set_type_definition_needed(static_cast<a_type_ptr>(entity));
}

void mark_entry_if_flagged(void *entry, an_il_entry_kind kind) {
  a_source_correspondence *h = header_of(entry, kind);
  check_assertion(h != nullptr);
  if (!h->needed)
    return;
  h->needed = 0;
  walk_for_needed_flags(entry, kind);
}

void mark_routine_variants_needed(a_routine_ptr routine) {
  for (a_routine_ptr v = routine->next; v != nullptr && v->variant_of == routine; v = v->next)
    mark_as_needed(v, iek_routine);
}

namespace {

// A C99 inline definition is no external definition: the unit's calls name the routine that
// another unit defines, so its body is never written out.
a_boolean is_c99_inline_definition(a_routine_ptr r) {
  return language_mode != lm_cplusplus && r->is_inline && r->inline_definition_only;
}

} // namespace

void set_routine_definition_needed(a_routine_ptr routine) {
  for (a_routine_ptr r = routine; r != nullptr; r = r->variant_of) {
    if (!guard_allows(r) || r->definition_needed || is_c99_inline_definition(r))
      return;
    if (r->trivial_default_constructor)
      internal_error("set_routine_definition_needed: trivial default ctor");
    r->definition_needed = 1;
    if (r->has_definition && r->memory_region != 0) {
      an_il_scope_ptr body = body_scope_of(r);
      if (body == nullptr || memory_region_table[r->memory_region] == nullptr)
        internal_error("set_routine_definition_needed: memory region gone");
      if (body->is_finished) {
        with_routine_region(r, [&] { walk_for_needed_flags(body, iek_scope); });
        set_routine_keep_definition_in_il(r);
      }
    }
  }
}

void set_type_definition_needed(a_type_ptr type) {
  if (!is_class_type(type) || !guard_allows(type) || type->variant.class_struct_union.definition_needed)
    return;
  type->variant.class_struct_union.definition_needed = 1;
  mark_entry_if_flagged(type, iek_type);
}

void reapply_pending_definition_marks(a_routine_ptr routine) {
  if (routine->definition_needed) {
    routine->definition_needed = 0;
    routine->keep_definition_in_il = 0;
    set_routine_definition_needed(routine);
  } else if (routine->keep_definition_in_il) {
    routine->keep_definition_in_il = 0;
    set_routine_keep_definition_in_il(routine);
  }
}

// ---------------------------------------------------------------------------------------
// The keep-in-IL layer.

void set_routine_keep_definition_in_il(a_routine_ptr routine) {
  for (a_routine_ptr r = routine; r != nullptr; r = r->variant_of) {
    if (!guard_allows(r) || r->keep_definition_in_il || is_c99_inline_definition(r))
      return;
    r->keep_definition_in_il = 1;
    if (r->has_definition && r->memory_region != 0) {
      an_il_scope_ptr body = body_scope_of(r);
      if (body == nullptr || memory_region_table[r->memory_region] == nullptr)
        internal_error("set_routine_keep_definition_in_il: memory region gone");
      if (body->is_finished)
        with_routine_region(r, [&] { walk_entity_for_needed_marks(body, iek_scope); });
    }
  }
}

void set_type_keep_definition_in_il(a_type_ptr type) {
  if (!is_class_type(type) || !guard_allows(type) || type->variant.class_struct_union.keep_definition_in_il)
    return;
  type->variant.class_struct_union.keep_definition_in_il = 1;
  if (il_entry_is_kept(type)) {
    clear_class_kept_marks(type);
    walk_entity_for_needed_marks(type, iek_type);
  }
}

void walk_entity_for_needed_marks(void *entity, int kind_value) {
  an_il_entry_kind kind = static_cast<an_il_entry_kind>(kind_value);
  a_boolean file_scope = kind == iek_scope && static_cast<an_il_scope_ptr>(entity)->kind == sck_file;
  if (file_scope)
    il_entry_prefix_flags(entity) &= ~IEP_KEEP_IN_IL;
  a_walk_state saved = save_walk_state();
  run_instance(entity, kind, wi_keep, keep_walk_filter);
  if (file_scope) {
    check_assertion(final_needed_walk);
    entry_filter = keep_walk_filter;
    walk_instance = wi_keep;
    walk_root_in_secondary_unit = is_secondary_entry(entity);
    for (auto *r = static_cast<a_routine_local_lists *>(il_header.routine_locals); r != nullptr;
         r = r->next) {
      an_il_scope_ptr body = nullptr;
      if (il_header.scope_table != nullptr && r->scope_number <= il_header.highest_scope_number)
        body = il_header.scope_table[r->scope_number];
      if (body != nullptr && body->kind == sck_function && body->assoc.routine != nullptr &&
          body->assoc.routine->keep_definition_in_il)
        walk_entry_and_subtree(r, iek_routine_locals);
    }
    walk_orphaned_lists();
  }
  restore_walk_state(saved);
}

// The end of the file scope: its variables (and those of its namespaces) are complete, so
// the needed walk now follows their initializers too. A static routine or variable that only
// an initializer names (a table of routine addresses) is needed through it.
void mark_file_scope_variables_needed(an_il_scope_ptr scope) {
  std::vector<a_variable_ptr> needed;
  std::vector<an_il_scope_ptr> scopes(1, scope);
  for (size_t i = 0; i < scopes.size(); ++i) {
    for (a_namespace_ptr ns = scopes[i]->namespaces; ns != nullptr; ns = ns->next)
      if (!ns->is_alias && ns->variant.scope != nullptr)
        scopes.push_back(ns->variant.scope);
    for (a_variable_ptr v = scopes[i]->variables; v != nullptr; v = v->next) {
      if (v->source_corresp.scope_closed)
        continue;
      v->source_corresp.scope_closed = 1;
      if (v->source_corresp.needed)
        needed.push_back(v);
    }
  }
  for (a_variable_ptr v : needed) {
    v->source_corresp.needed = 0;
    walk_for_needed_flags(v, iek_variable);
  }
}

// A routine body is complete: its entities may now be walked into.
void mark_scope_entities_needed(an_il_scope_ptr scope) {
  auto close = [](void *entry, an_il_entry_kind kind) {
    a_source_correspondence *h = header_of(entry, kind);
    check_assertion(h != nullptr);
    h->scope_closed = 1;
    if (h->needed) {
      h->needed = 0;
      walk_for_needed_flags(entry, kind);
    }
    if (il_entry_is_kept(entry)) {
      il_entry_prefix_flags(entry) &= ~IEP_KEEP_IN_IL;
      if (kind == iek_type && static_cast<a_type_ptr>(entry)->variant.class_struct_union.keep_definition_in_il)
        clear_class_kept_marks(static_cast<a_type_ptr>(entry));
      walk_entity_for_needed_marks(entry, kind);
    }
  };
  if (scope->kind == sck_function)
    for (a_variable_ptr v = scope->parameters; v != nullptr; v = v->next)
      close(v, iek_variable);
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    close(v, iek_variable);
  for (a_variable_ptr v = scope->local_variables; v != nullptr; v = v->next)
    close(v, iek_variable);
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    if (!is_class_type(t))
      continue;
    close(t, iek_type);
    a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
    if (extra != nullptr && extra->member_scope != nullptr)
      mark_scope_entities_needed(extra->member_scope);
  }
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
    close(r, iek_routine);
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    mark_scope_entities_needed(nested);
}

// The needed walk reaches every entry from the entities that use it, however late the entry
// was made: no list of entries made after a walk started is kept.
void note_new_il_entry(void *, an_il_entry_kind) {}
