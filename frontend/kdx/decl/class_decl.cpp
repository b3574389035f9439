// C++ class bodies: base clauses, access specifiers, data members, member functions with
// their deferred bodies, static members, member typedefs, friends, member
// using-declarations, virtual and pure virtual functions, the implicit special members and
// the completion of the class. The layout is in cpp_class_layout.cpp, the definitions
// through a qualified name in qualified_definitions.cpp.
#include "auto_type.h"
#include "class_decl.h"
#include "ms_modifiers.h"
#include "access_check.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "constants.h"
#include "corresp.h"
#include "cpp_decls.h"
#include "decl_entities.h"
#include "decl_spec.h"
#include "decls.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "initializers.h"
#include "stubs.h"
#include "templates.h"
#include "ms_attributes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "member_index.h"
#include "overload.h"
#include "pack_pragma.h"
#include "pragma.h"
#include "pragma_target.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "statements.h"
#include "struct_body.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "target.h"
#include "types.h"

#include "class_decl_internal.h"

#define CLASS_DECL_ASSERT(cond, function, text)                                                   \
  ((cond) ? (void)0 : assertion_failed("class_decl", __LINE__, (function), (text)))

a_field_ptr make_member_field(a_type_ptr type, const a_source_position *position) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_field_ptr field = alloc_field();
  restore_region(saved);
  field->type = type;
  field->declared_type = type;
  field->position = *position;
  return field;
}

void append_field_to_type(a_type_ptr type, a_field_ptr *last_field, int *member_count,
                          a_field_ptr field) {
  field->owner_type = type;
  if (*last_field == nullptr)
    type->variant.class_struct_union.field_list = field;
  else
    (*last_field)->next = field;
  *last_field = field;
  ++*member_count;
}

struct a_deferred_default_argument {
  a_deferred_default_argument *next = nullptr;
  a_param_type_ptr param = nullptr;
  a_type_ptr param_type = nullptr;
  a_type_ptr class_type = nullptr;
  a_token_cache tokens;
};

a_boolean (*hold_instance_default_argument)(a_deferred_default_argument *d) = nullptr;

namespace {

// Class bodies nested deeper than this end the compilation (message 143).
const int max_class_nesting = 10000;
int class_nesting = 0;

// The member functions whose bodies wait until the outermost class is complete, in order.
a_deferred_member *deferred_first = nullptr;
a_deferred_member *deferred_last = nullptr;
// Every member body record made and not yet freed (only a run's end in the middle of
// reading bodies needs it, so a unit using a precompiled header starts it again).
std::unordered_set<a_deferred_member *> live_deferred_members;
// The same for the default arguments' records.
std::unordered_set<a_deferred_default_argument *> live_default_arguments;
const a_pch_rebuilt_variables live_deferred_records = {PCH_REBUILT(live_deferred_members),
                                                       PCH_REBUILT(live_default_arguments)};

a_deferred_member *new_deferred_member() {
  a_deferred_member *d = new a_deferred_member;
  live_deferred_members.insert(d);
  return d;
}

void delete_deferred_member(a_deferred_member *d) {
  live_deferred_members.erase(d);
  delete d;
}

// The default arguments of member declarations waiting for the outermost class, in order.
a_deferred_default_argument *default_args_first = nullptr;
a_deferred_default_argument *default_args_last = nullptr;

a_class_body_state *innermost_body = nullptr;
// Where an instance's member bodies go: they are read when the members are needed (null:
// read at the end of the outermost class).
a_deferred_member **bodies_for_later = nullptr;

// Whether building an object of the complete class does something: a constructor of its
// own, table or virtual-base pointers, or a base or member that needs it.
a_boolean class_construction_does_something(a_type_ptr type) {
  type = skip_typedefs(type);
  while (type->kind == tk_array)
    type = skip_typedefs(type->variant.array.element_type);
  if (!is_class_kind(type))
    return false;
  a_class_type_supplement_ptr extra = class_extra(type);
  if (extra == nullptr)
    return false;
  if (extra->construction_known)
    return extra->construction_does_something;
  a_boolean does = extra->has_user_constructor || type->variant.class_struct_union.is_polymorphic ||
                   type->variant.class_struct_union.has_virtual_bases;
  for (a_base_class_ptr b = extra->base_classes; !does && b != nullptr; b = b->next)
    if (b->is_direct && class_construction_does_something(b->type))
      does = true;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; !does && f != nullptr; f = f->next)
    if (f->type != nullptr && class_construction_does_something(f->type))
      does = true;
  // A complete class keeps its answer: a member chain of instances is walked once.
  if (!type->incomplete && !extra->is_template_prototype) {
    extra->construction_known = 1;
    extra->construction_does_something = does;
  }
  return does;
}

// The symbols of the innermost class scope with the locator's name.
a_symbol *member_in_class_scope(a_symbol_header *header, long number) {
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->scope_number == number)
      return s;
  return nullptr;
}

// The same for a data member or member function, which hides a nested class or enumeration
// of its name, and the class's own injected name (a member named like its class is checked
// when it is entered).
a_symbol *nontag_member_in_class_scope(a_symbol_header *header, long number) {
  a_scope_stack_entry *scope = innermost_scope();
  a_type_ptr own_class = scope->number == number ? scope->assoc_type : nullptr;
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next) {
    if (s->scope_number != number || is_tag_symbol(s))
      continue;
    if (own_class != nullptr && s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG) &&
        s->kind_data.type == own_class)
      continue;
    return s;
  }
  return nullptr;
}

a_boolean type_is_class(a_type_ptr type) {
  if (type == nullptr || is_error_type(type))
    return false;
  return is_class_kind(skip_typedefs(type));
}

// ---------------------------------------------------------------------------
// Base classes.

a_base_class_ptr new_base_record(a_type_ptr base, a_type_ptr derived) {
  a_base_class_ptr b =
      static_cast<a_base_class_ptr>(alloc_file_scope_il_entry(sizeof(a_base_class)));
  b->type = base;
  b->derived_class = derived;
  b->most_derived_class = derived;
  return b;
}

void append_base(a_class_type_supplement_ptr extra, a_base_class_ptr record) {
  a_base_class_ptr *tail = &extra->base_classes;
  a_boolean mixed = false;
  a_type_ptr type = skip_typedefs(record->type);
  while (*tail != nullptr) {
    if (skip_typedefs((*tail)->type) == type && (*tail)->is_virtual != record->is_virtual)
      mixed = true;
    tail = &(*tail)->next;
  }
  *tail = record;
  // A class that is both a virtual and a non-virtual base is several subobjects: naming
  // it as the base is ambiguous.
  if (mixed)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (skip_typedefs(b->type) == type)
        b->duplicate_indirect = 1;
}

// The record in derived of b, a base of its direct base: its derivation and access, the
// virtual base holding it, and whether it repeats a subobject the class holds already (one
// within a virtual base held before). An earlier record of the class (existing) that is
// another subobject of the same class becomes ambiguous.
a_base_class_ptr new_indirect_record(a_type_ptr type, a_type_ptr derived, a_base_class_ptr b,
                                     a_base_class_ptr direct,
                                     const std::unordered_set<a_type_ptr> &held_virtual,
                                     a_base_class_ptr existing) {
  a_base_class_ptr record = new_base_record(type, derived);
  record->is_virtual = b->is_virtual;
  record->inherited_from = direct;
  record->access = direct->access > b->access ? direct->access : b->access;
  record->position = direct->position;
  if (!b->is_virtual) {
    a_type_ptr within = b->within_virtual_base;
    if (within == nullptr && direct->is_virtual)
      within = skip_typedefs(direct->type);
    record->within_virtual_base = within;
    record->repeats_shared_base =
        b->repeats_shared_base || (within != nullptr && held_virtual.count(within) != 0);
  }
  if (existing != nullptr && !record->repeats_shared_base)
    existing->duplicate_indirect = 1;
  return record;
}

// The bases of a direct base become indirect bases of the class; virtual bases are shared,
// and so is what lies within them: a base within a virtual base the class held before
// (direct_was_held: the direct base itself is one) is recorded again but is no second
// subobject.
void add_indirect_bases(a_class_type_supplement_ptr extra, a_type_ptr derived,
                        a_base_class_ptr direct, a_boolean direct_was_held) {
  a_class_type_supplement_ptr base_extra = class_extra(direct->type);
  if (base_extra == nullptr || base_extra->base_classes == nullptr)
    return;
  // The class's records so far, with their classes, and the list's tail.
  std::vector<a_base_class_ptr> earlier;
  std::vector<a_type_ptr> earlier_types;
  std::unordered_set<a_type_ptr> held_virtual;
  a_base_class_ptr *tail = &extra->base_classes;
  for (; *tail != nullptr; tail = &(*tail)->next) {
    earlier.push_back(*tail);
    earlier_types.push_back(skip_typedefs((*tail)->type));
    if ((*tail)->is_virtual && (*tail != direct || direct_was_held))
      held_virtual.insert(earlier_types.back());
  }
  // Up to the first class marked duplicate_indirect (the first of a class named twice is
  // marked), the direct base's list names each class once but for repeats within a shared
  // virtual base: the records made for it then need not meet each other, and each meets
  // only the class's few earlier records.
  const size_t walked_up_to = 8;
  a_base_class_ptr b = base_extra->base_classes;
  if (earlier.size() <= walked_up_to) {
    for (; b != nullptr && !b->duplicate_indirect; b = b->next) {
      a_type_ptr type = skip_typedefs(b->type);
      a_base_class_ptr existing = nullptr;
      a_boolean mixed = false;
      for (size_t i = 0; i < earlier.size(); ++i) {
        if (earlier_types[i] != type)
          continue;
        if (earlier[i]->is_virtual == b->is_virtual) {
          if (existing == nullptr)
            existing = earlier[i];
        } else {
          mixed = true;
        }
      }
      if (b->is_virtual && existing != nullptr)
        continue;
      a_base_class_ptr record =
          new_indirect_record(type, derived, b, direct, held_virtual, existing);
      *tail = record;
      tail = &record->next;
      // A class that is both a virtual and a non-virtual base is several subobjects: naming
      // it as the base is ambiguous.
      if (mixed) {
        for (size_t i = 0; i < earlier.size(); ++i)
          if (earlier_types[i] == type)
            earlier[i]->duplicate_indirect = 1;
        record->duplicate_indirect = 1;
      }
    }
    if (b == nullptr)
      return;
  }
  // Otherwise the records by class, in list order: each base of the direct base is then
  // placed without walking the list (as find_base_record and append_base would).
  std::unordered_map<a_type_ptr, std::vector<a_base_class_ptr>> records;
  for (a_base_class_ptr r = extra->base_classes; r != nullptr; r = r->next)
    records[skip_typedefs(r->type)].push_back(r);
  for (; b != nullptr; b = b->next) {
    a_type_ptr type = skip_typedefs(b->type);
    std::vector<a_base_class_ptr> &same = records[type];
    a_base_class_ptr existing = nullptr;
    for (a_base_class_ptr r : same)
      if (r->is_virtual == b->is_virtual) {
        existing = r;
        break;
      }
    if (b->is_virtual && existing != nullptr)
      continue;
    a_base_class_ptr record =
        new_indirect_record(type, derived, b, direct, held_virtual, existing);
    a_boolean mixed = false;
    for (a_base_class_ptr r : same)
      if (r->is_virtual != record->is_virtual)
        mixed = true;
    *tail = record;
    tail = &record->next;
    same.push_back(record);
    if (mixed)
      for (a_base_class_ptr r : same)
        r->duplicate_indirect = 1;
  }
}

// A base or member class without a trivial copy constructor or copy assignment makes the
// class's own non-trivial too; a virtual base (null) makes both non-trivial.
void clear_trivial_copy_flags(a_class_type_supplement_ptr extra, a_class_type_supplement_ptr part) {
  if (extra == nullptr)
    return;
  a_byte kept = part != nullptr ? part->property_flags[0] : 0;
  extra->property_flags[0] &=
      static_cast<a_byte>(~((CIP_TRIVIAL_COPY_ASSIGNMENT | CIP_TRIVIAL_COPY_CONSTRUCTOR) & ~kept));
}

void scan_base_clause(a_class_body_state *body) {
  a_type_ptr type = body->class_type;
  a_class_type_supplement_ptr extra = class_extra(type);
  a_boolean is_union = type->kind == tk_union;
  if (is_union)
    error_at_curr_pos(241);
  get_token(); // ":"
  ++stop_token_stack->stop_token_array[tok_lbrace];
  ++stop_token_stack->stop_token_array[tok_comma];
  int direct_count = 0;
  std::vector<a_boolean> dependent = dependent_base_specifiers(type);
  for (size_t specifier = 0;; ++specifier) {
    a_boolean is_virtual = false, access_given = false;
    a_byte access = type->kind == tk_class ? 2 : 0;
    a_source_position position = curr_token_pos;
    for (;;) {
      if (curr_token == kw_virtual) {
        if (is_virtual)
          error_at_curr_pos(240);
        is_virtual = true;
      } else if (curr_token == kw_public || curr_token == kw_protected ||
                 curr_token == kw_private) {
        if (access_given)
          error_at_curr_pos(242);
        access_given = true;
        access = curr_token == kw_public ? 0 : curr_token == kw_protected ? 1 : 2;
      } else {
        break;
      }
      get_token();
    }
    if (embedded_cpp && (direct_count > 0 || is_virtual))
      diag_at_pos(es_discretionary_error, 882, &position);
    if (qualified_name_follows())
      coalesce_qualified_name();
    a_source_position name_position = curr_token_pos;
    a_type_ptr base = nullptr;
    if (curr_token != tok_identifier) {
      error_at_curr_pos(40);
      skip_to_curr_stop_token();
    } else {
      a_locator l = curr_token_locator;
      l.symbol = nullptr;
      a_symbol *s = type_name_lookup(&l);
      if (s != nullptr && s->kind == sk_class_template) {
        // An instance of a class template: instantiated as it becomes a base.
        mark_symbol_referenced(s);
        base = scan_class_template_instance(s);
        if (is_error_type(base))
          base = nullptr;
        else
          instantiate_class_for_type(base);
      } else {
        base = class_type_of_symbol(s);
        if (base == nullptr) {
          if (!is_error_locator(&l))
            error_at_curr_pos(262);
        } else {
          mark_symbol_referenced(s);
          record_reference_outputs(RFL_REFERENCE, s, &name_position);
        }
        get_token();
      }
    }
    if (base != nullptr && !is_union) {
      instantiate_class_for_type(base);
      if (base->kind == tk_union) {
        error_at_pos(264, &name_position);
        base = nullptr;
      } else if (microsoft && microsoft_version >= 1300 &&
                 (class_ms_modifiers(base) & ms_sealed)) {
        error_at_pos(1450, &name_position);
        base = nullptr;
      } else if (base->incomplete || base == type) {
        if (!instantiation_failed(base))
          error_at_pos(70, &name_position);
        base = nullptr;
      }
    }
    if (base != nullptr && !is_union) {
      check_interface_base(type, base, is_virtual, access_given, access, &name_position);
      if (!access_given)
        remark_at_pos_with_str(261, &position, access == 2 ? "private" : "public");
      a_base_class_ptr existing = nullptr;
      for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
        if (b->is_direct && skip_typedefs(b->type) == base)
          existing = b;
      if (existing != nullptr) {
        error_at_pos(263, &name_position);
      } else {
        a_base_class_ptr indirect_virtual = is_virtual ? find_base_record(extra, base, true)
                                                       : nullptr;
        a_base_class_ptr record = indirect_virtual;
        if (record == nullptr) {
          a_base_class_ptr indirect = find_base_record(extra, base, false);
          if (indirect != nullptr && !is_virtual)
            indirect->duplicate_indirect = 1;
          record = new_base_record(base, type);
          record->is_virtual = is_virtual;
          append_base(extra, record);
        }
        cpp_entities_declared = true;
        record->is_direct = 1;
        if (specifier < dependent.size() && dependent[specifier])
          mark_dependent_base(record);
        record->inherited_from = nullptr;
        record->access = access;
        record->position = name_position;
        ++direct_count;
        // What the base brings to the class.
        a_class_type_supplement_ptr base_extra = class_extra(base);
        if (is_virtual || class_construction_does_something(base))
          body->state_flags |= cbs_needs_construction;
        if (base_extra != nullptr && base_extra->destructor != nullptr)
          body->state_flags |= cbs_base_has_destructor;
        clear_trivial_copy_flags(extra, is_virtual ? nullptr : base_extra);
        if (is_virtual || base->variant.class_struct_union.has_virtual_bases)
          type->variant.class_struct_union.has_virtual_bases = 1;
        if (base->variant.class_struct_union.is_polymorphic)
          type->variant.class_struct_union.is_polymorphic = 1;
        if (base->variant.class_struct_union.writable_storage)
          type->variant.class_struct_union.writable_storage = 1;
        if (base->variant.class_struct_union.is_abstract)
          type->variant.class_struct_union.is_abstract = 1;
        add_indirect_bases(extra, type, record, indirect_virtual != nullptr);
        if (!is_virtual && extra->primary_base == nullptr && base_extra != nullptr &&
            base_extra->has_virtual_function_info) {
          extra->primary_base = record;
          record->is_primary = 1;
          extra->virtual_function_count = base_extra->virtual_function_count;
        }
      }
    }
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  --stop_token_stack->stop_token_array[tok_comma];
  --stop_token_stack->stop_token_array[tok_lbrace];
  // A base converts implicitly when it is public along its path and reached only once.
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    b->is_accessible = b->access == 0 && !b->duplicate_indirect;
  body->member_flags |= cbm_not_aggregate | cbm_not_trivial;
}

// ---------------------------------------------------------------------------
// Member functions.

a_boolean same_signature(a_routine_ptr a, a_type_ptr type) {
  if (!same_parameter_types(a->type, type))
    return false;
  return routine_extra(a->type)->this_qualifiers == routine_extra(type)->this_qualifiers;
}

// The function with the same name and parameters in a class or its bases (virtual ones
// that override are found through the base classes). A static function, which has no
// "this", matches on its parameters alone.
a_symbol *find_overridden(a_type_ptr base, a_symbol_header *header, a_type_ptr routine_type,
                          a_boolean destructor, a_boolean is_static) {
  // A complete class without virtual functions of its own or of a base has none to override.
  if (is_class_struct_union_type(base) && !base->variant.class_struct_union.is_polymorphic &&
      !base->variant.class_struct_union.is_dependent)
    return nullptr;
  auto matches = [&](a_routine_ptr r) {
    return is_static ? same_parameter_types(r->type, routine_type) : same_signature(r, routine_type);
  };
  a_class_symbol_supplement *info = class_info_of(base);
  if (destructor) {
    a_class_type_supplement_ptr extra = class_extra(base);
    if (extra != nullptr && extra->destructor != nullptr && extra->destructor->is_virtual)
      return extra->destructor->source_corresp.symbol;
  } else {
    // The virtual function of the signature that a member of the class's gives.
    auto overridden_in = [&](a_symbol *s) -> a_symbol * {
      if (s->kind == sk_overloaded_function) {
        for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
          if (is_member_function_symbol(f) && f->kind_data.routine != nullptr &&
              f->kind_data.routine->is_virtual && matches(f->kind_data.routine))
            return f;
      } else if (is_member_function_symbol(s) && s->kind_data.routine != nullptr &&
                 s->kind_data.routine->is_virtual && matches(s->kind_data.routine)) {
        return s;
      }
      return nullptr;
    };
    // A long list of the name's symbols is indexed by class; when several members could
    // give the function, the first on the lists is the one.
    a_boolean walk = true;
    if (const std::vector<a_symbol *> *members = indexed_class_members(header, base)) {
      a_symbol *found = nullptr;
      int count = 0;
      for (a_symbol *s : *members)
        if (a_symbol *f = overridden_in(s)) {
          found = f;
          ++count;
        }
      if (count == 1)
        return found;
      walk = count > 1;
    }
    if (walk)
      for (a_symbol *list : {header->inactive_symbols, header->symbols})
        for (a_symbol *s = list; s != nullptr; s = s->next) {
          if (!(s->flags1 & SF1_IS_CLASS_MEMBER) || s->parent != base)
            continue;
          if (a_symbol *f = overridden_in(s))
            return f;
        }
  }
  (void)info;
  // Further up.
  a_class_type_supplement_ptr extra = class_extra(base);
  if (extra != nullptr)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (b->is_direct) {
        a_symbol *s =
            find_overridden(skip_typedefs(b->type), header, routine_type, destructor, is_static);
        if (s != nullptr)
          return s;
      }
  return nullptr;
}

// Covariant overriders that took the number of the function they override through the
// primary base, with that function: once the class is laid out, one whose result must move
// to reach that function's result type gets a number of its own (`number_converting_overriders`).
std::unordered_map<a_routine_ptr, a_routine_ptr> primary_covariant_overrides;

// Whether the function overrides a virtual function of a base; the function takes the
// number of the function it overrides through the primary base.
a_boolean check_override(a_routine_ptr routine, a_symbol *symbol, a_class_body_state *body) {
  a_class_type_supplement_ptr extra = class_extra(body->class_type);
  a_boolean overrides = false;
  a_boolean destructor = routine->special_kind == 2;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    a_symbol *base_function =
        find_overridden(skip_typedefs(b->type), symbol->header, routine->type, destructor,
                        routine->storage_class == sc_static);
    if (base_function == nullptr)
      continue;
    a_routine_ptr base_routine = base_function->kind_data.routine;
    if (routine->storage_class == sc_static) {
      if (!microsoft_bugs)
        error_at_pos(314, &symbol->decl_position);
      return false;
    }
    if (routine_ms_modifiers(base_routine) & ms_sealed)
      error_at_pos_with_sym(1456, &symbol->decl_position, base_function);
    a_type_ptr own_return = skip_typedefs(routine->type)->variant.routine.return_type;
    a_type_ptr base_return = skip_typedefs(base_routine->type)->variant.routine.return_type;
    if (!destructor && !f_types_are_compatible(own_return, base_return, 0)) {
      // Covariant returns: pointers or references to a class derived from the base's.
      a_type_ptr o = skip_typedefs(own_return), p = skip_typedefs(base_return);
      // The derived function's class may be less qualified than the base's, not more.
      a_boolean covariant =
          o->kind == tk_pointer && p->kind == tk_pointer &&
          is_reference_type(o) == is_reference_type(p) &&
          type_is_class(f_skip_typerefs(o->variant.pointer.type)) &&
          type_is_class(f_skip_typerefs(p->variant.pointer.type)) &&
          is_same_or_derived_class_type(f_skip_typerefs(o->variant.pointer.type),
                                        f_skip_typerefs(p->variant.pointer.type)) &&
          !(get_type_qualifiers(o->variant.pointer.type, false) & TQ_CV &
            ~get_type_qualifiers(p->variant.pointer.type, false));
      if (!covariant) {
        error_at_pos_with_sym_and_type(317, &symbol->decl_position, base_function, base_return);
        continue;
      }
      routine->covariant_return = 1;
    }
    // A compiler-declared member's exceptions are those of the members it calls.
    if (!routine->compiler_declared)
      check_exception_specification(routine->type, base_function, &symbol->decl_position, false);
    else if (destructor)
      check_implicit_destructor_exceptions(body->class_type, base_routine, &symbol->decl_position);
    overrides = true;
    if (b->is_primary && routine->virtual_function_index == 0) {
      routine->virtual_function_index = base_routine->virtual_function_index;
      if (routine->covariant_return)
        primary_covariant_overrides[routine] = base_routine;
    }
  }
  return overrides;
}

// The special kind of a member from its declarator name: 1 constructor, 2 destructor,
// 3 conversion function, 4 operator function.
a_byte special_kind_of_name(const a_locator *name, a_type_ptr class_type) {
  if (name->qual_flags & LQ_DESTRUCTOR_NAME)
    return 2;
  if (name->qual_flags & LQ_CONVERSION_NAME)
    return 3;
  if (name->qual_flags & LQ_OPERATOR_NAME)
    return 4;
  const char *cls = class_name(class_type);
  if (cls != nullptr && name->header != nullptr && std::strcmp(name->header->name, cls) == 0)
    return 1;
  return 0;
}

a_boolean type_is_reference_to_class(a_type_ptr type, a_type_ptr class_type,
                                     a_type_qualifier_set *qualifiers) {
  a_type_ptr t = skip_typedefs(type);
  if (t->kind != tk_pointer || !t->variant.pointer.is_reference)
    return false;
  a_type_ptr referenced = t->variant.pointer.type;
  if (f_skip_typerefs(referenced) != class_type)
    return false;
  if (qualifiers != nullptr)
    *qualifiers = get_type_qualifiers(referenced, true);
  return true;
}

} // namespace

a_boolean has_copy_parameter_form(a_routine_ptr routine, a_type_ptr class_type,
                                  a_boolean *takes_const) {
  a_param_type_ptr p = routine_extra(routine->type)->param_type_list;
  if (p == nullptr)
    return false;
  for (a_param_type_ptr q = p->next; q != nullptr; q = q->next)
    if (!q->has_default_arg)
      return false;
  a_type_qualifier_set qualifiers = 0;
  if (type_is_reference_to_class(p->type, class_type, &qualifiers)) {
    *takes_const = (qualifiers & TQ_CONST) != 0;
    return true;
  }
  if (f_skip_typerefs(p->type) == class_type) {
    *takes_const = true;
    return true;
  }
  return false;
}

namespace {

// Each function declared in the class by a symbol (a function or an overload set) in turn;
// functions a using-declaration brings in are not the class's own.
template <typename F> void for_each_function(a_symbol *s, F f) {
  if (s == nullptr)
    return;
  if (s->kind == sk_overloaded_function) {
    for (a_symbol *g = s->kind_data.overload_first; g != nullptr; g = g->next)
      if (is_member_function_symbol(g) && g->kind_data.routine != nullptr)
        f(g->kind_data.routine);
  } else if (is_member_function_symbol(s) && s->kind_data.routine != nullptr) {
    f(s->kind_data.routine);
  }
}

} // namespace

// A using-declaration's projection of a member function into the class.
a_boolean is_using_declared_function(const a_symbol *s) {
  if (s->kind != sk_projection || !(s->flags4 & SF4_USING_DECLARATION))
    return false;
  const a_symbol *f = s->kind_data.projection->projected;
  return f != nullptr && (is_member_function_symbol(f) || f->kind == sk_function_template);
}

namespace {

// A member function declared in the class hides the function with the same parameters that
// a using-declaration brought in: the projection leaves the scope or its overload set. The
// class's symbol for the name is returned, or none when nothing is left.
a_symbol *hide_using_declared_functions(a_symbol *earlier, a_type_ptr type) {
  auto hidden = [&](a_symbol *s) {
    if (!is_using_declared_function(s))
      return false;
    a_symbol *f = s->kind_data.projection->projected;
    return f->kind != sk_function_template && f->kind_data.routine != nullptr &&
           same_signature(f->kind_data.routine, type);
  };
  if (earlier->kind != sk_overloaded_function) {
    if (!hidden(earlier))
      return earlier;
    remove_symbol(earlier);
    return nullptr;
  }
  for (a_symbol *g = earlier->kind_data.overload_first, *next; g != nullptr; g = next) {
    next = g->next;
    if (hidden(g))
      remove_function_from_overload_set(g, earlier);
  }
  return earlier;
}

struct a_member_function_request {
  a_locator name;
  a_type_ptr type;
  a_storage_class storage_class = sc_unspecified;
  a_boolean is_virtual = false;
  a_boolean is_inline = false;
  a_boolean is_explicit = false;
  a_boolean implicit = false;
  a_boolean definition = false;
};

// A member function's type may be copied after its parameters were read: default arguments
// still waiting for the class to complete must fill the copy's parameters.
void move_deferred_default_arguments(a_type_ptr from, a_type_ptr to) {
  if (from == to || default_args_first == nullptr)
    return;
  a_param_type_ptr old_param = routine_extra(from)->param_type_list;
  a_param_type_ptr new_param = routine_extra(to)->param_type_list;
  for (; old_param != nullptr && new_param != nullptr; old_param = old_param->next, new_param = new_param->next)
    for (a_deferred_default_argument *d = default_args_first; d != nullptr; d = d->next)
      if (d->param == old_param)
        d->param = new_param;
}

// Microsoft mode: what "override", "abstract" and "sealed" after a member function's
// parameter list require; "abstract" makes a virtual function pure.
void check_member_function_modifiers(a_routine_ptr routine, a_byte modifiers,
                                     a_boolean overrides, a_class_body_state *body,
                                     const a_source_position *position) {
  if (modifiers == 0)
    return;
  set_routine_ms_modifiers(routine, modifiers);
  if ((modifiers & ms_override) && !overrides)
    error_at_pos(1455, position);
  if (!routine->is_virtual) {
    if (modifiers & (ms_abstract | ms_sealed))
      error_at_pos(1454, position);
    return;
  }
  if ((modifiers & ms_abstract) && !(modifiers & ms_sealed)) {
    routine->is_pure_virtual = 1;
    class_extra(body->class_type)->has_pure_virtual = 1;
    body->class_type->variant.class_struct_union.is_abstract = 1;
  }
}

a_symbol *declare_member_function(a_member_function_request *request, a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  a_class_type_supplement_ptr extra = class_extra(class_type);
  a_class_symbol_supplement *info = class_info_of(class_type);
  a_locator name = request->name;
  a_source_position position = name.position;
  a_byte special = special_kind_of_name(&name, class_type);
  a_type_ptr type = request->type;
  if (special == 2 && !request->implicit) {
    const char *cls = class_name(class_type);
    if (cls == nullptr || std::strcmp(name.header->name + 1, cls) != 0) {
      error_at_pos_with_type(477, &position, class_type);
      return nullptr;
    }
  }
  if ((special == 1 || special == 2) && request->storage_class == sc_static) {
    error_at_pos(378, &position);
    request->storage_class = sc_unspecified;
  }
  if (special == 3 && request->storage_class == sc_static) {
    error_at_pos(436, &position);
    request->storage_class = sc_unspecified;
  }
  if (special == 4 && request->storage_class == sc_static && !request->implicit &&
      !operator_is_allocation_function(name.special) &&
      (!microsoft_bugs || operator_must_be_member(name.special))) {
    error_at_pos(342, &position);
    request->storage_class = sc_unspecified;
  }
  if (special == 1 && body->tag != nullptr) {
    a_locator l = name;
    l.symbol = body->tag;
    change_class_locator_into_constructor_locator(&l, &position);
    name = l;
  }
  if (request->storage_class == sc_static) {
    if (routine_extra(type)->this_qualifiers != 0)
      error_at_pos(988, &position);
    if (microsoft && routine_extra(type)->calling_convention == 4)
      error_at_pos(1447, &position);
  } else {
    type = routine_type_with_class(type, class_type);
    move_deferred_default_arguments(request->type, type);
  }
  if (!request->implicit)
    check_operator_function_params(type, request->storage_class == sc_static ? nullptr : class_type,
                                   &name, true);
  routine_extra(type)->is_member = 1;
  if (special == 2)
    routine_extra(type)->is_destructor = 1;
  int depth = scope_stk_top;
  CLASS_DECL_ASSERT(scope_entry(depth)->kind == ssk_class, "declare_member_function",
                    "not in a class scope");
  long number = scope_entry(depth)->number;
  a_symbol *earlier = special == 1 && info != nullptr ? info->constructor
                                                      : nontag_member_in_class_scope(name.header, number);
  if (earlier != nullptr && special != 1)
    earlier = hide_using_declared_functions(earlier, type);
  a_symbol *set = nullptr;
  if (earlier != nullptr) {
    if (earlier->kind == sk_overloaded_function || is_member_function_symbol(earlier) ||
        is_using_declared_function(earlier) || earlier->kind == sk_function_template) {
      a_routine_ptr same = nullptr;
      for_each_function(earlier, [&](a_routine_ptr r) {
        if (same == nullptr && same_signature(r, type))
          same = r;
      });
      if (same != nullptr) {
        if (!declaring_constructor_template_instance)
          error_at_pos_with_sym(403, &position, same->source_corresp.symbol);
        return nullptr;
      }
      int message = 0;
      if (!overload_distinguishable(earlier, type, false, &message)) {
        error_at_pos(message != 0 ? message : 311, &position);
        return nullptr;
      }
      set = earlier->kind == sk_overloaded_function ? earlier
                                                    : make_overload_set_in_scope(earlier, depth);
    } else {
      error_at_pos_with_str(101, &position, name.header->name);
      return nullptr;
    }
  }
  cpp_entities_declared = true;
  a_routine_ptr routine = make_routine_entry(type, request->storage_class,
                                             namespace_scope_index >= 0 ? namespace_scope_index
                                                                        : 0);
  a_symbol *symbol;
  if (set != nullptr) {
    symbol = make_symbol(sk_member_function, name.header, &position);
    add_to_overload_set(set, symbol);
  } else {
    a_boolean quiet = false;
    symbol = enter_symbol_for_locator(sk_member_function, &name, depth, &quiet);
  }
  set_class_membership(symbol, &routine->source_corresp, class_type);
  link_symbol_and_il_entry(symbol, routine);
  routine->source_corresp.access = body->access;
  routine->source_corresp.decl_position = position;
  routine->special_kind = special;
  if (special == 4)
    routine->operator_kind = static_cast<a_byte>(name.special);
  routine->is_inline = request->is_inline || request->definition ||
                       (body->state_flags & cbs_local_class);
  routine->is_explicit = request->is_explicit;
  if (request->implicit) {
    routine->compiler_declared = 1;
    routine->compiler_generated = 1;
  }
  if (!request->implicit) {
    note_declaration_reference(symbol);
    record_symbol_declaration(request->definition ? RFL_DECLARATION | RFL_DEFINITION
                                                  : RFL_DECLARATION,
                              symbol, &position);
  }
  switch (special) {
  case 1: {
    a_symbol *holder = set != nullptr ? set : symbol;
    info->constructor = holder;
    if (!request->implicit)
      extra->has_user_constructor = 1;
    if (is_default_constructor(routine, false))
      extra->has_default_constructor = 1;
    a_boolean takes_const = false;
    if (has_copy_parameter_form(routine, skip_typedefs(class_type), &takes_const) &&
        skip_typedefs(routine_extra(type)->param_type_list->type)->kind == tk_pointer) {
      extra->property_flags[0] |= CIP_HAS_COPY_CONSTRUCTOR;
      if (takes_const)
        extra->property_flags[0] |= CIP_COPY_CONSTRUCTOR_TAKES_CONST;
      if (!request->implicit)
        extra->property_flags[0] &= static_cast<a_byte>(~CIP_TRIVIAL_COPY_CONSTRUCTOR);
    }
    if (!request->implicit)
      body->member_flags |= cbm_not_aggregate | cbm_not_trivial;
    break;
  }
  case 2:
    info->destructor = symbol;
    extra->destructor = routine;
    body->member_flags |= cbm_not_trivial;
    break;
  case 3: {
    // A conversion to the class itself, to one of its bases or to void is never used.
    a_type_ptr target = f_skip_typerefs(type)->variant.routine.return_type;
    if (target != nullptr && is_reference_type(target))
      target = type_pointed_to(target);
    target = target != nullptr ? f_skip_typerefs(target) : nullptr;
    a_type_ptr plain_class = f_skip_typerefs(class_type);
    a_boolean useless =
        target != nullptr && !is_error_type(target) &&
        (target->kind == tk_void || target == plain_class ||
         (!cfront_2_1 && is_class_struct_union_type(target) &&
          find_base_class_of(plain_class, target) != nullptr));
    if (useless && !request->implicit)
      warning_at_pos_with_sym(554, &position, symbol);
    else if (extra->conversion_functions == nullptr)
      extra->conversion_functions = routine;
    break;
  }
  case 4:
    if (name.special == 15) {
      extra->has_assignment_operator = 1;
      if (info->assignment_operators == nullptr || set == nullptr ||
          info->assignment_operators->kind != sk_overloaded_function)
        info->assignment_operators = set != nullptr ? set : symbol;
    }
    break;
  default:
    break;
  }
  // Virtual functions: declared so, or overriding one of a base.
  // A static function of a base's virtual function's signature is 314 there.
  a_boolean overrides = special != 1 &&
                        !(request->is_virtual && request->storage_class == sc_static) &&
                        check_override(routine, symbol, body);
  if (request->is_virtual && request->storage_class == sc_static) {
    error_at_pos(314, &position);
  } else if (request->is_virtual && special == 1) {
    error_at_pos(377, &position);
  } else if (request->is_virtual || overrides) {
    routine->is_virtual = 1;
    class_type->variant.class_struct_union.is_polymorphic = 1;
    body->member_flags |= cbm_not_aggregate | cbm_not_trivial;
    body->state_flags |= cbs_needs_construction;
    extra->property_flags[0] &=
        static_cast<a_byte>(~(CIP_TRIVIAL_COPY_ASSIGNMENT | CIP_TRIVIAL_COPY_CONSTRUCTOR));
  }
  check_member_function_modifiers(routine, function_type_ms_modifiers(request->type), overrides,
                                  body, &position);
  return symbol;
}

// "= 0" after a member function declarator, or after a friend's, which is no virtual
// member of the class.
void scan_pure_specifier(a_symbol *symbol, a_class_body_state *body,
                         a_boolean friend_declaration = false) {
  a_source_position position = curr_token_pos;
  get_token(); // "="
  a_routine_ptr routine = symbol != nullptr && !friend_declaration ? symbol->kind_data.routine : nullptr;
  if (friend_declaration || (routine != nullptr && !routine->is_virtual))
    error_at_pos(319, &position);
  else if (routine != nullptr && (routine_ms_modifiers(routine) & ms_sealed))
    error_at_pos(1453, &position);
  // The constant is spelled "0"; a token replayed from a cache (a template's body, checked
  // when it was read) keeps no spelling.
  a_boolean spelled_zero = curr_token_len == 1 || curr_token_start == nullptr;
  if (curr_token == tok_int_constant && curr_token_constant.kind == ck_integer &&
      integer_constant_bits(&curr_token_constant) == 0 && spelled_zero) {
    get_token();
    if (routine != nullptr && routine->is_virtual) {
      routine->is_pure_virtual = 1;
      class_extra(body->class_type)->has_pure_virtual = 1;
      body->class_type->variant.class_struct_union.is_abstract = 1;
    }
  } else {
    error_at_curr_pos(320);
    skip_to_curr_stop_token();
  }
}

// The body of a member function defined in its class, cached until the outermost class is
// complete.
void defer_member_body(a_symbol *symbol, a_decl_parse_state *state, a_decl_parse_record *info,
                       a_type_ptr class_type, a_boolean is_constructor) {
  a_deferred_member *d = new_deferred_member();
  std::memset(static_cast<void *>(d), 0, sizeof *d);
  d->symbol = symbol;
  d->class_type = class_type;
  d->param_symbols = info->param_symbols;
  info->param_symbols = nullptr;
  d->state = *state;
  d->state.symbol = symbol;
  // The declaration's position block is on its parser's stack, gone when the body is read.
  d->state.position_block = nullptr;
  init_token_cache(&d->body, 0);
  int unbalanced = 0;
  unsigned long first_tsn = 0, last_tsn = 0;
  a_source_position body_pos, end_pos;
  d->has_body = cache_function_body_tokens(&d->body, is_constructor, &unbalanced, &first_tsn,
                                           &last_tsn, &body_pos, &end_pos);
  if (unbalanced)
    error_at_curr_pos(67);
  if (symbol != nullptr && symbol->kind_data.routine != nullptr &&
      instance_member_specialized(class_type, symbol->header)) {
    // An explicit specialization of the member defines it instead.
    clear_token_cache(&d->body);
    delete_deferred_member(d);
    return;
  }
  if (symbol != nullptr && symbol->kind_data.routine != nullptr) {
    symbol->kind_data.routine->has_definition = 1;
    symbol->flags1 |= SF1_DEFINED;
  }
  if (deferred_last == nullptr)
    deferred_first = d;
  else
    deferred_last->next = d;
  deferred_last = d;
}

// ---------------------------------------------------------------------------
// Data members.

void append_member_field(a_class_body_state *body, a_field_ptr field) {
  append_field_to_type(body->class_type, &body->last_field, &body->member_count, field);
}

// A union member of class type: a class with constructors or a destructor is refused, one
// with neither only when its copy assignment is not trivial (a warning in the cfront 2.1
// mode, which then accepts it). The constructors that count are the user's and those the
// compiler declares that do something (for a base or member with a constructor, for table
// pointers); an implicit trivial one (a class with a plain base) does not.
a_boolean union_member_class_accepted(a_type_ptr member_class, const a_source_position *position) {
  a_class_type_supplement_ptr extra = member_class->variant.class_struct_union.extra_info;
  if (extra == nullptr || extra->is_template_prototype)
    return true;
  a_boolean has_constructors = class_construction_does_something(member_class);
  if (has_constructors || extra->destructor != nullptr) {
    error_at_pos_with_type(294, position, member_class);
    return false;
  }
  if (extra->property_flags[0] & CIP_TRIVIAL_COPY_ASSIGNMENT)
    return true;
  if (cfront_2_1) {
    warning_at_pos_with_type(294, position, member_class);
    return true;
  }
  error_at_pos_with_type(294, position, member_class);
  return false;
}

// The declared width of a bit field is its written width when C++ truncated it (-1: none).
void declare_data_member(a_class_body_state *body, a_decl_parse_state *state, a_locator *name,
                         a_boolean named, long width, long declared_width) {
  a_type_ptr type = state->declared_type != nullptr ? state->declared_type : error_type();
  a_source_position position = named ? name->position : state->start_position;
  // A data member has no initializer that could give an "auto" type.
  if (language_mode == lm_cplusplus && auto_placeholder_in(type) != nullptr) {
    error_at_pos(1593, &state->auto_position);
    type = error_type();
  }
  a_decl_modifiers *modifiers = state->modifiers;
  a_boolean property = microsoft && modifiers != nullptr &&
                       (modifiers->property_get != nullptr || modifiers->property_put != nullptr);
  if (property && width >= 0) {
    diag_at_pos(es_discretionary_error, 907, &position);
    property = false;
  }
  // A property has no storage: an incomplete type ("int x[]", indexed) is allowed.
  if (!is_error_type(type) && width < 0 && !property) {
    a_type_ptr plain = skip_typedefs(type);
    instantiate_class_for_type(plain);
    if (plain->kind == tk_void || (is_incomplete_type(plain) && !is_reference_type(plain))) {
      // An instance whose instantiation failed was reported there.
      if (!instantiation_failed(plain))
        error_at_pos(70, &position);
      type = error_type();
    } else if (class_is_abstract(plain)) {
      diagnose_abstract_class_use(322, plain, &position);
      type = error_type();
    } else if (strict && body->class_type->kind == tk_union && is_reference_type(plain)) {
      diag_at_pos(strict_severity, 934, &state->start_position);
      if (strict_severity > es_warning)
        type = error_type();
    }
  }
  if (!property && !is_error_type(type))
    check_field_dll_interface(body->class_type, type, &position);
  a_field_ptr field = make_member_field(type, &position);
  field->source_corresp.decl_position = state->start_position;
  field->source_corresp.access = body->access;
  if (property) {
    field->ms_words[0] = const_cast<char *>(modifiers->property_get);
    field->ms_words[1] = const_cast<char *>(modifiers->property_put);
  }
  field->is_mutable = (state->specifier_flags & dsf_mutable) != 0;
  if (field->is_mutable && !is_error_type(type) && is_reference_type(skip_typedefs(type)))
    diag_at_pos(strict ? strict_severity : es_warning, 1572, &state->start_position);
  // A const object of the class is still written to: it needs writable storage.
  if (field->is_mutable)
    body->class_type->variant.class_struct_union.writable_storage = 1;
  if (width >= 0) {
    field->is_bit_field = 1;
    field->bit_size = static_cast<a_byte>(width);
    field->declared_width =
        static_cast<a_byte>(declared_width > 255 ? 255 : declared_width >= 0 ? declared_width : width);
    field->bit_field_base_type = type;
    field->is_signed_bit_field = bit_field_is_signed(type, width);
  }
  if (body->access != 0)
    body->member_flags |= cbm_not_aggregate;
  if (!is_error_type(type)) {
    a_type_ptr plain = skip_typedefs(type);
    if (is_reference_type(plain) || (get_type_qualifiers(type, false) & TQ_CONST)) {
      body->member_flags |= cbm_has_const_or_ref_member;
      class_extra(body->class_type)->property_flags[0] &= static_cast<a_byte>(~CIP_TRIVIAL_COPY_ASSIGNMENT);
    }
    // A const or volatile member of a class type is a member of that class all the same.
    plain = f_skip_typerefs(plain);
    while (plain->kind == tk_array)
      plain = f_skip_typerefs(plain->variant.array.element_type);
    if (is_class_kind(plain)) {
      if (plain->variant.class_struct_union.writable_storage)
        body->class_type->variant.class_struct_union.writable_storage = 1;
      a_class_type_supplement_ptr member_extra = plain->variant.class_struct_union.extra_info;
      if (member_extra != nullptr) {
        clear_trivial_copy_flags(class_extra(body->class_type), member_extra);
        if (class_construction_does_something(plain))
          body->state_flags |= cbs_needs_construction;
        if (member_extra->destructor != nullptr)
          body->state_flags |= cbs_member_has_destructor;
        if (body->class_type->kind == tk_union && !union_member_class_accepted(plain, &position))
          field->type = error_type();
      }
    }
  }
  if (named) {
    a_symbol *earlier = nontag_member_in_class_scope(name->header, innermost_scope()->number);
    if (earlier != nullptr) {
      error_at_pos_with_str(101, &position, name->header->name);
    } else {
      a_boolean quiet = false;
      a_symbol *symbol = enter_symbol_for_locator(sk_field, name, scope_stk_top, &quiet);
      set_class_membership(symbol, &field->source_corresp, body->class_type);
      link_symbol_and_il_entry(symbol, field);
      note_declaration_reference(symbol);
      record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol, &position);
      write_browse_entry(RFL_DECLARATION, symbol, &position, false);
      state->symbol = symbol;
    }
    ++body->named_count;
    body->member_flags |= cbm_has_named_member;
  }
  append_member_field(body, field);
}

void declare_static_data_member(a_class_body_state *body, a_decl_parse_state *state,
                                a_locator *name) {
  a_type_ptr type = state->declared_type;
  a_source_position position = name->position;
  if (body->state_flags & cbs_local_class) {
    error_at_pos(817, &position);
    type = error_type();
  } else if (body->class_type->kind == tk_union) {
    error_at_pos(817, &position);
  }
  if (!is_error_type(type) && is_void_type(type)) {
    error_at_pos(70, &position);
    type = error_type();
  }
  if (nontag_member_in_class_scope(name->header, innermost_scope()->number) != nullptr) {
    error_at_pos_with_str(101, &position, name->header->name);
    if (curr_token == tok_assign) {
      get_token();
      skip_to_curr_stop_token();
    }
    return;
  }
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_variable_ptr variable = alloc_variable(sc_extern);
  restore_region(saved);
  variable->type = type;
  variable->position = position;
  variable->source_corresp.access = body->access;
  a_boolean quiet = false;
  a_symbol *symbol = enter_symbol_for_locator(sk_static_data_member, name, scope_stk_top, &quiet);
  set_class_membership(symbol, &variable->source_corresp, body->class_type);
  link_symbol_and_il_entry(symbol, variable);
  note_declaration_reference(symbol);
  record_symbol_declaration(RFL_DECLARATION, symbol, &position);
  add_to_variables_list(variable, namespace_scope_index >= 0 ? namespace_scope_index : 0);
  state->symbol = symbol;
  if (state->modifiers != nullptr) {
    refuse_member_dll_attribute(body->class_type, state->modifiers, &position);
    filter_variable_ms_modifiers(state->modifiers, sc_extern, true, &position);
    apply_variable_ms_modifiers(variable, symbol, state->modifiers, &position, false, false);
  }
  // "static const auto n = 3;": the constant gives the member its type.
  an_expr_stack_entry auto_entry;
  an_operand auto_value;
  a_boolean auto_deduced = false;
  if (language_mode == lm_cplusplus && auto_placeholder_in(type) != nullptr) {
    if (curr_token != tok_assign) {
      error_at_pos(1593, &state->auto_position);
      variable->type = error_type();
      return;
    }
    get_token();
    push_expr_stack(eck_general_constant, &auto_entry, false, false);
    auto_value.flags_c = 0;
    a_source_position at = curr_token_pos;
    scan_expr_full(&auto_value, nullptr, 0, SEF_COMMA_ENDS);
    type = variable->type = deduce_auto_variable_type(type, auto_value.type, &at);
    auto_deduced = true;
  }
  if (auto_deduced) {
    a_type_ptr plain = f_skip_typerefs(type);
    if (is_error_type(type)) {
      // 1587 given.
    } else if (!(get_type_qualifiers(type, false) & TQ_CONST)) {
      error_at_pos(1592, &auto_value.start_position);
    } else if (plain->kind != tk_integer) {
      error_at_pos_with_type(1591, &auto_value.start_position, type);
    } else {
      // The deduced type is the value's own: no conversion.
      a_constant_ptr value = alloc_constant(ck_integer);
      extract_constant_from_operand(&auto_value, value);
      variable->initializer.constant = value;
    }
    pop_expr_stack();
  } else if (curr_token == tok_assign) {
    a_source_position assign = curr_token_pos;
    get_token();
    a_type_ptr plain = f_skip_typerefs(type);
    if (!(get_type_qualifiers(type, false) & TQ_CONST)) {
      error_at_pos(1592, &assign);
      skip_to_curr_stop_token();
    } else if (plain->kind != tk_integer) {
      error_at_pos_with_type(1591, &assign, type);
      skip_to_curr_stop_token();
    } else {
      a_constant_ptr value = alloc_constant(ck_integer);
      scan_constant_initializer(type, value);
      variable->initializer.constant = value;
    }
  }
}

// "const int n = 3;" inside a class without "static": a member constant.
void declare_member_constant(a_class_body_state *body, a_decl_parse_state *state,
                             a_locator *name) {
  diag_at_curr_pos(strict ? strict_severity : es_warning, 382);
  get_token(); // "="
  a_constant_ptr value = alloc_file_scope_constant(ck_integer);
  scan_constant_initializer(state->declared_type, value);
  if (member_in_class_scope(name->header, innermost_scope()->number) != nullptr) {
    error_at_pos_with_str(101, &name->position, name->header->name);
    return;
  }
  a_boolean quiet = false;
  a_symbol *symbol = enter_symbol_for_locator(sk_constant, name, scope_stk_top, &quiet);
  set_class_membership(symbol, &value->source_corresp, body->class_type);
  value->source_corresp.access = body->access;
  symbol->kind_data.constant = value;
  note_declaration_reference(symbol);
  record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol, &name->position);
}

namespace {

// A member typedef repeating the type its name already has in the class (an earlier typedef,
// a nested class, or the class's own name) makes no new typedef: 280 when it names the class
// itself, else 1307 (720 when the access differs), errors only in strict mode.
a_boolean member_typedef_repeats_type(a_class_body_state *body, a_decl_parse_state *state,
                                      a_locator *name) {
  a_symbol *prior = curr_scope_id_lookup(name, 0);
  if (prior == nullptr ||
      (prior->kind != sk_type && prior->kind != sk_class_or_struct_tag && prior->kind != sk_union_tag))
    return false;
  a_type_ptr type = state->declared_type;
  a_type_ptr earlier = prior->kind_data.type;
  if (earlier != nullptr && earlier->kind == tk_typeref)
    earlier = earlier->variant.typeref.type;
  if (type == nullptr || earlier == nullptr || is_error_type(earlier) ||
      (earlier != type && !f_identical_types(earlier, type, 0)))
    return false;
  a_diag_severity severity = strict ? es_error : es_warning;
  a_boolean names_class = prior->kind == sk_type && (prior->supplement.flag_byte & TSF_NAMES_TAG) &&
                          prior->kind_data.type == body->class_type;
  if (names_class)
    diag_at_pos(severity, 280, &name->position);
  else if (strict || access_for_symbol(prior) == body->access)
    diag_at_pos(severity, 1307, &name->position);
  else
    diag_at_pos_with_sym(es_warning, 720, &name->position, prior);
  note_declaration_reference(prior);
  state->symbol = nullptr;
  return true;
}

} // namespace

void declare_member_typedef(a_class_body_state *body, a_decl_parse_state *state, a_locator *name) {
  if (locator_is_qualified(name)) {
    if (state->declared_type == nullptr || !is_routine_type(state->declared_type)) {
      error_at_pos(only_global_qualifier(name) ? 281 : 283, &name->position);
      return;
    }
    warning_at_pos(472, &name->position);
  }
  if (name->qual_flags & (LQ_OPERATOR_NAME | LQ_CONVERSION_NAME)) {
    error_at_pos(502, &name->position);
    return;
  }
  if (member_typedef_repeats_type(body, state, name))
    return;
  decl_typedef(name, state, body->class_type);
  if (state->symbol != nullptr) {
    set_class_membership(state->symbol, nullptr, body->class_type);
    a_type_ptr typeref = state->symbol->kind_data.type;
    if (typeref != nullptr) {
      typeref->source_corresp.is_class_member = 1;
      typeref->source_corresp.parent = body->class_type;
      typeref->source_corresp.access = body->access;
    }
  }
}

// ---------------------------------------------------------------------------
// Friends.

void add_friend(a_type_ptr class_type, a_type_ptr friend_class, a_routine_ptr friend_routine,
                const a_source_position *position) {
  a_class_type_supplement_ptr extra = class_extra(class_type);
  for (a_class_friend_ptr f = extra->friends; f != nullptr; f = f->next)
    if (f->class_type == friend_class && f->routine == friend_routine) {
      remark_at_pos(324, position);
      return;
    }
  a_class_friend_ptr f =
      static_cast<a_class_friend_ptr>(alloc_file_scope_il_entry(sizeof(a_class_friend)));
  f->class_type = friend_class;
  f->routine = friend_routine;
  f->position = *position;
  f->next = extra->friends;
  extra->friends = f;
  if (friend_class != nullptr) {
    a_class_type_supplement_ptr other = class_extra(friend_class);
    if (other != nullptr) {
      a_class_friend_ptr back =
          static_cast<a_class_friend_ptr>(alloc_file_scope_il_entry(sizeof(a_class_friend)));
      back->class_type = class_type;
      back->position = *position;
      back->next = other->befriended_by;
      other->befriended_by = back;
    }
  }
}

void declare_friend_class(a_class_body_state *body, a_decl_parse_state *state) {
  a_type_ptr type = state->specifier_type;
  if (type == nullptr || is_error_type(type))
    return;
  if (state->specifier_flags & dsf_typename_specifier) {
    error_at_pos(1011, &state->start_position);
    return;
  }
  a_type_ptr plain = skip_typedefs(type);
  if (!is_class_kind(plain)) {
    error_at_pos(277, &state->start_position);
    return;
  }
  if (!(state->specifier_flags & dsf_elaborated_type) && strict)
    diag_at_pos(strict_severity, 451, &state->start_position);
  if (plain == body->class_type) {
    if (!(body->state_flags & cbs_local_class))
      warning_at_pos(522, &state->start_position);
    return;
  }
  add_friend(body->class_type, plain, nullptr, &state->start_position);
}

// Whether the symbol is the earlier one, or a function of the earlier overload set.
a_boolean symbol_declared_by(a_symbol *earlier, a_symbol *symbol) {
  if (earlier == nullptr)
    return false;
  if (earlier == symbol)
    return true;
  if (earlier->kind == sk_overloaded_function)
    for (a_symbol *f = earlier->kind_data.overload_first; f != nullptr; f = f->next)
      if (f == symbol)
        return true;
  return false;
}

// A friend function: declared as an ordinary routine of the enclosing namespace scope.
a_symbol *declare_friend_function(a_class_body_state *body, a_decl_parse_state *state,
                                  a_locator *name, a_decl_parse_record *info,
                                  a_boolean definition) {
  if (locator_is_qualified(name)) {
    if (definition) {
      error_at_pos(998, &name->position);
      return nullptr;
    }
    a_locator l = *name;
    a_symbol *found = qualified_id_lookup(&l, 0);
    a_routine_ptr routine = nullptr;
    for_each_function(found, [&](a_routine_ptr r) {
      if (routine == nullptr && same_parameter_types(r->type, state->declared_type))
        routine = r;
    });
    if (routine == nullptr) {
      error_at_pos(277, &name->position);
      return nullptr;
    }
    // A class's own member function needs no friend declaration.
    if (locator_qualifying_class(name) == body->class_type)
      diag_at_pos(static_cast<a_diag_severity>(strict_severity), 522, &name->position);
    add_friend(body->class_type, nullptr, routine, &name->position);
    return routine->source_corresp.symbol;
  }
  if (state->specifier_flags & dsf_inline && !definition)
    error_at_pos(326, &state->inline_position);
  // A conversion function named without its class is no member.
  if (name->qual_flags & LQ_CONVERSION_NAME) {
    error_at_pos(436, &name->position);
    return nullptr;
  }
  // A local class befriends only a function its innermost enclosing block declares.
  if ((body->state_flags & cbs_local_class) && !is_error_locator(name) && name->header != nullptr) {
    int depth = scope_stk_top;
    while (depth > 0 && (scope_entry(depth)->kind == ssk_class ||
                         scope_entry(depth)->kind == ssk_class_reactivation))
      --depth;
    a_boolean declared = false;
    for_each_function(ordinary_symbol_in_scope(name->header, depth), [&](a_routine_ptr r) {
      declared = declared || same_parameter_types(r->type, state->declared_type);
    });
    if (!declared)
      diag_at_pos(static_cast<a_diag_severity>(strict_severity), 948, &name->position);
  }
  // Declared in the innermost enclosing namespace scope.
  int saved_decl_scope = decl_scope_index;
  decl_scope_index = namespace_scope_index >= 0 ? namespace_scope_index : 0;
  a_symbol *earlier = name->header != nullptr
                          ? ordinary_symbol_in_scope(name->header, decl_scope_index, true)
                          : nullptr;
  if (definition)
    info->flags |= DPR_DEFINITION;
  a_byte linkage = 0;
  a_type_ptr prior = nullptr;
  a_symbol *enclosing = nullptr;
  if (!(name->flags & LF_CLASS_QUALIFIER))
    drop_nonmember_function_qualifiers(&state->declared_type, &name->position);
  decl_routine(name, sc_unspecified, state->declared_type, info, 0,
               SRK_DECLARATION | SRK_FRIEND | (definition ? SRK_DEFINITION : 0), state->modifiers,
               state->attributes, state, &linkage, &prior, &enclosing);
  decl_scope_index = saved_decl_scope;
  a_symbol *symbol = state->symbol;
  // Default arguments on a friend that redeclares a function.
  if (prior != nullptr) {
    a_type_ptr declared = skip_typedefs(state->declared_type);
    a_boolean defaults = false;
    if (declared->kind == tk_routine && declared->variant.routine.extra_info != nullptr)
      for (a_param_type_ptr p = declared->variant.routine.extra_info->param_type_list;
           p != nullptr; p = p->next)
        defaults = defaults || p->has_default_arg;
    if (defaults)
      error_at_pos(1034, &name->position);
  }
  if (symbol != nullptr && symbol->kind == sk_routine && symbol->kind_data.routine != nullptr) {
    a_routine_ptr routine = symbol->kind_data.routine;
    if (!symbol_declared_by(earlier, symbol)) {
      // First declared here: a member of the namespace around the class ("N::f" names it)
      // that, without friend injection, only argument-dependent lookup finds until a
      // declaration outside the class.
      if (symbol->parent == nullptr && namespace_scope_index > 0)
        symbol->parent = scope_entry(namespace_scope_index)->assoc_namespace;
      if (!friend_injection)
        symbol->flags3 |= SF3_INVISIBLE;
    }
    if (definition)
      routine->is_inline = 1;
    add_friend(body->class_type, nullptr, routine, &name->position);
  }
  return symbol;
}

// ---------------------------------------------------------------------------
// Member using-declarations and access declarations.

void member_using_declaration(a_class_body_state *body, a_boolean access_declaration) {
  a_source_position position = curr_token_pos;
  if (!access_declaration) {
    if (embedded_cpp)
      diag_at_curr_pos(es_discretionary_error, 880);
    get_token();
    if (curr_token == kw_typename)
      get_token();
  }
  if (body->class_type->kind == tk_union) {
    error_at_pos(1021, &position);
    skip_to_curr_stop_token();
    return;
  }
  a_boolean qualified = qualified_name_follows();
  if (qualified && !coalesce_qualified_name()) {
    get_token();
    skip_to_curr_stop_token();
    return;
  }
  if (curr_token != tok_identifier) {
    error_at_curr_pos(40);
    skip_to_curr_stop_token();
    return;
  }
  a_locator name = curr_token_locator;
  a_source_position name_position = curr_token_pos;
  get_token();
  a_type_ptr base = locator_qualifying_class(&name);
  if (!qualified || base == nullptr) {
    error_at_pos(738, &name_position);
    return;
  }
  if ((name.qual_flags & LQ_DESTRUCTOR_NAME) || locator_names_qualifying_class(&name)) {
    diag_at_pos(microsoft ? es_warning : es_error, 1012, &name_position);
    return;
  }
  if (base == body->class_type || find_base_class_of(body->class_type, base) == nullptr) {
    error_at_pos(264, &name_position);
    return;
  }
  a_symbol *found = qualified_id_lookup(&name, 0);
  if (found == nullptr) {
    report_no_qualified_member(&name);
    return;
  }
  if (found->flags2 & SF2_IS_AMBIGUOUS) {
    error_at_pos_with_sym(266, &name_position, found);
    return;
  }
  a_symbol *member = found;
  while (member->kind == sk_projection && member->kind_data.projection->projected != nullptr)
    member = member->kind_data.projection->projected;
  // The functions named: each joins the class's functions of the name as one overload set.
  std::vector<a_symbol *> functions;
  if (member->kind == sk_overloaded_function) {
    for (a_symbol *f = member->kind_data.overload_first; f != nullptr; f = f->next)
      functions.push_back(resolve_projections(f));
  } else if (is_member_function_symbol(member) || member->kind == sk_function_template) {
    functions.push_back(member);
  }
  auto projects = [](a_symbol *s, a_symbol *entity) {
    return s->kind == sk_projection && s->kind_data.projection->projected == entity;
  };
  long number = innermost_scope()->number;
  a_symbol *existing = nullptr; // the class's functions of the name
  for (a_symbol *s = name.header->symbols; s != nullptr; s = s->next) {
    if (s->scope_number != number)
      continue;
    a_boolean repeated = projects(s, member);
    if (s->kind == sk_overloaded_function)
      for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
        repeated = repeated || (!functions.empty() && projects(f, functions.front()));
    if (repeated) {
      diag_at_pos_with_sym(strict ? strict_severity : es_warning, 941, &name_position, member);
      return;
    }
    if (!functions.empty() && (s->kind == sk_overloaded_function || is_member_function_symbol(s) ||
                               s->kind == sk_function_template || is_using_declared_function(s))) {
      existing = s;
      continue;
    }
    if (s->kind != sk_member_function && s->kind != sk_overloaded_function) {
      error_at_pos_with_str(101, &name_position, name.header->name);
      return;
    }
  }
  if (!member_is_accessible(found, base)) {
    report_access_error_now(member, &name_position);
    return;
  }
  auto make_projection = [&](a_symbol *entity) {
    a_symbol *p = make_symbol(sk_projection, entity->header, &name_position);
    p->kind_data.projection->projected = entity;
    p->flags4 |= SF4_USING_DECLARATION;
    p->supplement.flag_byte = body->access;
    return p;
  };
  auto enter_projection = [&](a_symbol *p) {
    set_class_membership(p, nullptr, body->class_type);
    a_boolean quiet = false;
    add_symbol_to_scope_list(p, scope_stk_top, &quiet);
    link_symbol_into_symbol_table(p, scope_stk_top, quiet);
  };
  if (functions.empty()) {
    enter_projection(make_projection(member));
  } else {
    for (a_symbol *f : functions) {
      // A function the class declares with the same parameters hides the base's.
      a_boolean hidden = false;
      if (f->kind != sk_function_template && f->kind_data.routine != nullptr)
        for_each_function(existing, [&](a_routine_ptr r) {
          hidden = hidden || same_signature(r, f->kind_data.routine->type);
        });
      if (hidden)
        continue;
      a_symbol *p = make_projection(f);
      if (existing == nullptr) {
        enter_projection(p);
        existing = p;
        continue;
      }
      if (existing->kind != sk_overloaded_function)
        existing = make_overload_set_in_scope(existing, scope_stk_top);
      add_to_overload_set(existing, p);
      set_class_membership(p, nullptr, body->class_type);
    }
  }
  // The class's member scope keeps the declaration with the access it gives (the access
  // declarations of the debug information).
  if (an_il_scope_ptr scope = scope_entry(scope_stk_top)->il_scope) {
    a_using_decl_ptr u = static_cast<a_using_decl_ptr>(alloc_file_scope_il_entry(sizeof(a_using_decl)));
    u->entity = member;
    u->flags = body->access;
    u->scope = scope;
    u->next = scope->using_decls;
    scope->using_decls = u;
  }
  record_reference_outputs(RFL_REFERENCE, member, &name_position);
  mark_symbol_referenced(member);
}

// ---------------------------------------------------------------------------
// One member declaration.

a_boolean scan_access_specifiers(a_class_body_state *body) {
  a_boolean any = false;
  while (curr_token == kw_private || curr_token == kw_protected || curr_token == kw_public) {
    body->access = curr_token == kw_public ? 0 : curr_token == kw_protected ? 1 : 2;
    if (curr_token != kw_public)
      check_interface_member(body->class_type, imk_access, &curr_token_pos);
    get_token();
    any = true;
    if (curr_token == tok_colon) {
      get_token();
    } else {
      error_at_curr_pos(53);
      if (!(curr_token == tok_identifier || curr_token == tok_tilde ||
            token_can_start_declaration(dsh_named_declarators) || curr_token == kw_private ||
            curr_token == kw_protected || curr_token == kw_public))
        skip_to_curr_stop_token();
    }
    select_curr_construct_pragmas(false);
  }
  return any;
}

const a_decl_spec_options member_specifier_options =
    dso_storage_class_allowed | dso_type_allowed | dso_member | dso_specifiers_optional |
    dso_function_specifiers_allowed | dso_tag_may_be_declared | dso_stop_after_definition;

void member_decl_without_declarator(a_class_body_state *body, a_decl_parse_state *state) {
  // Qualifiers written on an anonymous member ("const union { ... };") leave it anonymous.
  a_type_ptr plain = state->specifier_type != nullptr ? f_skip_typerefs(state->specifier_type)
                                                      : nullptr;
  a_boolean anonymous = plain != nullptr && (plain->kind == tk_union || plain->kind == tk_struct) &&
                        plain->source_corresp.name == nullptr &&
                        (state->specifier_flags & dsf_definition) && !(state->specifier_flags & dsf_friend);
  if (state->specifier_flags & dsf_mutable)
    error_at_pos(anonymous && plain->kind == tk_union ? 985 : 719, &state->start_position);
  if (state->specifier_flags & dsf_friend) {
    body->member_flags |= cbm_has_friend;
    declare_friend_class(body, state);
    return;
  }
  // An anonymous union (or struct) member: its members are the class's.
  if (anonymous) {
    // Only the unnamed union is standard.
    if (strict && plain->kind == tk_struct)
      diag_at_curr_pos(strict_severity, 620);
    // Microsoft mode drops qualifiers written on the anonymous member.
    if (microsoft && (state->qualifiers & TQ_CV)) {
      warning_at_pos(1566, &state->start_position);
      state->specifier_type = plain;
      state->qualifiers &= ~static_cast<unsigned long>(TQ_CV);
    }
    check_anonymous_union_symbols(plain, &state->start_position, scope_stk_top, body->class_type);
    a_field_ptr field = make_member_field(state->specifier_type, &state->start_position);
    field->is_anonymous_member = 1;
    field->source_corresp.access = body->access;
    append_member_field(body, field);
    ++body->named_count;
    // The members of an anonymous member of the anonymous member are the class's too.
    std::vector<a_field_ptr> fields;
    std::vector<a_type_ptr> pending(1, plain);
    while (!pending.empty()) {
      a_type_ptr holder = pending.back();
      pending.pop_back();
      for (a_field_ptr f = holder->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
        if (f->is_anonymous_member && is_class_struct_union_type(f->type))
          pending.push_back(skip_typedefs(f->type));
        else
          fields.push_back(f);
      }
    }
    for (a_field_ptr f : fields) {
      const char *member_name = f->source_corresp.name;
      if (member_name == nullptr)
        continue;
      a_locator l = empty_locator;
      lookup_symbol_header(member_name, std::strlen(member_name), &l);
      l.symbol = nullptr;
      l.position = f->position;
      if (member_in_class_scope(l.header, innermost_scope()->number) != nullptr) {
        error_at_pos_with_str(101, &f->position, member_name);
        continue;
      }
      a_boolean quiet = false;
      a_symbol *s = enter_symbol_for_locator(sk_field, &l, scope_stk_top, &quiet);
      set_class_membership(s, nullptr, body->class_type);
      s->kind_data.field = f;
      // The member has the access of the anonymous member that holds it.
      if (f->source_corresp.access < body->access)
        f->source_corresp.access = body->access;
      note_declaration_reference(s);
    }
    return;
  }
  if (state->specifier_flags & dsf_definition) {
    if (state->storage_class == sc_typedef)
      diag_at_pos(strict ? strict_severity : es_warning, 375, &state->start_position);
    else if (state->storage_class != sc_unspecified)
      error_at_pos(80, &state->storage_class_position);
    if (state->specifier_flags & dsf_virtual)
      error_at_pos(377, &state->virtual_position);
    if (state->specifier_flags & dsf_inline)
      error_at_pos(326, &state->inline_position);
    return;
  }
  if (state->specifier_flags & dsf_elaborated_type)
    return;
  if (state->storage_class == sc_typedef)
    diag_at_pos(strict ? strict_severity : es_warning, 375, &state->start_position);
  else if (!(state->specifier_flags & dsf_error))
    error_at_pos(64, &state->start_position);
}

// Whether a member function declarator is followed by its body.
a_boolean body_follows(a_boolean is_constructor) {
  return curr_token == tok_lbrace || curr_token == kw_try ||
         (is_constructor && curr_token == tok_colon);
}

// Microsoft mode: "void B::f();" in a class derived from B declares the overrider of B's pure
// virtual f.
void check_explicit_override_target(a_type_ptr class_type, a_type_ptr qualifier,
                                    const a_locator *name) {
  a_type_ptr base = f_skip_typerefs(qualifier);
  if (find_base_class_of(class_type, base) == nullptr) {
    error_at_pos_with_type(1252, &name->position, class_type);
    return;
  }
  a_locator l = *name;
  l.symbol = nullptr;
  l.qual_flags = 0;
  l.qualifier = nullptr;
  a_symbol *found = class_member_id_lookup(&l, base, 0);
  if (found != nullptr && (found->flags2 & SF2_IS_AMBIGUOUS)) {
    error_at_pos_with_sym(266, &name->position, found);
    return;
  }
  a_boolean pure = false;
  if (found != nullptr)
    for_each_function(resolve_projections(found), [&](a_routine_ptr r) {
      if (r->is_pure_virtual)
        pure = true;
    });
  if (!pure)
    error_at_pos(1253, &name->position);
}

// A member declaration after a "(" that Microsoft mode drops: its ")" follows the declarator.
a_boolean ms_parenthesized_member_open = false;

void skip_ms_parenthesized_member_close() {
  if (ms_parenthesized_member_open && curr_token == tok_rparen) {
    get_token();
    ms_parenthesized_member_open = false;
  }
}

void class_member_declaration(a_class_body_state *body, an_attribute_ptr attributes = nullptr) {
  a_decl_parse_state state = decl_parse_state_template;
  state.attributes = attributes;
  state.start_position = curr_token_pos;
  a_source_position_block block;
  init_null_source_positions(&block);
  state.position_block = &block;
  ++stop_token_stack->stop_token_array[tok_colon];
  decl_specifiers(member_specifier_options, &state, &block);
  --stop_token_stack->stop_token_array[tok_colon];
  attach_attributes_to_tag(&state.attributes, state.specifier_type);
  if (state.specifier_flags & dsf_friend) {
    body->member_flags |= cbm_has_friend;
    check_interface_member(body->class_type, imk_friend, &state.start_position);
  }
  if (curr_token == tok_semicolon) {
    member_decl_without_declarator(body, &state);
    get_token();
    reject_attributes(&state.attributes, 1277);
    return;
  }
  a_boolean first = true;
  ++stop_token_stack->stop_token_array[tok_comma];
  for (;;) {
    reset_declarator_fields(&state);
    a_locator name = empty_locator;
    name.position = curr_token_pos;
    a_decl_parse_record info;
    init_decl_parse_record(&info);
    long width = -2;
    long declared_width = -1;
    a_boolean named = false;
    // A type named with "typename" ("typename B<T>::G") or a template parameter's name gives
    // no function declaration without a parameter list.
    if ((state.specifier_flags & dsf_friend) && state.storage_class != sc_typedef &&
        friend_function_template_instance(
            &state, !(state.specifier_flags & dsf_typename_specifier) &&
                        !(state.flags_d & dpd_template_param_type))) {
      // A function template's instance, befriended.
      first = false;
      if (curr_token == tok_assign)
        scan_pure_specifier(nullptr, body, true);
      if (curr_token != tok_comma)
        break;
      get_token();
      continue;
    }
    if (curr_token == tok_colon) {
      state.declared_type = state.specifier_type != nullptr ? state.specifier_type : error_type();
    } else {
      ++stop_token_stack->stop_token_array[tok_colon];
      declarator(dro_name_allowed | dro_member_lookup, &state, body->class_type, &name, &info,
                 nullptr);
      --stop_token_stack->stop_token_array[tok_colon];
      skip_ms_parenthesized_member_close();
      named = (state.declarator_flags & drf_name) != 0 && !is_error_locator(&name);
    }
    a_type_ptr type = state.declared_type != nullptr ? state.declared_type : error_type();
    a_boolean is_function = state.storage_class != sc_typedef && !is_error_type(type) &&
                            skip_typedefs(type)->kind == tk_routine;
    if ((state.specifier_flags & dsf_no_type_specifier) && !(state.specifier_flags & dsf_error) &&
        !(is_function && named && special_kind_of_name(&name, body->class_type) != 0))
      report_missing_type_specifier(&state.start_position, state.specifier_type, true, false,
                                    false, !is_function);
    // A member typedef's qualified name is the typedef step's (283, or 472 for a member
    // function typedef).
    if (named && locator_is_qualified(&name) && !(state.specifier_flags & dsf_friend) &&
        state.storage_class != sc_typedef) {
      a_type_ptr qualifier = locator_qualifying_class(&name);
      if (microsoft && is_function && qualifier != nullptr && qualifier != body->class_type)
        check_explicit_override_target(body->class_type, qualifier, &name);
      else if (qualifier != body->class_type)
        error_at_pos(427, &name.position);
      else if (!cfront_2_1 && !cfront_3_0 && !microsoft_bugs)
        diag_at_pos(static_cast<a_diag_severity>(strict_severity), 427, &name.position);
      name.qual_flags &= static_cast<a_byte>(~(LQ_QUALIFIED | LQ_GLOBAL_QUALIFIED));
      name.qualifier = nullptr;
      name.flags &= static_cast<a_byte>(~(LF_CLASS_QUALIFIER | LF_EXPLICITLY_QUALIFIED));
    }
    a_boolean ended_with_body = false;
    if (named && (name.flags & LF_TEMPLATE_ID)) {
      // "int f<int>;", "int A<int>;": no member may be named by a template-id; its
      // initializer or width is passed over and nothing is declared.
      error_at_pos(891, &name.position);
      skip_to_curr_stop_token();
    } else if (is_function) {
      if (state.specifier_flags & dsf_mutable)
        error_at_pos(719, &state.start_position);
      if (first && (state.specifier_flags & dsf_definition))
        error_at_pos(305, &state.start_position);
      a_byte special = named ? special_kind_of_name(&name, body->class_type) : 0;
      if (reported_special_return_type(special, state.specifier_flags, &name.position) &&
          type != nullptr && type->kind == tk_routine)
        type->variant.routine.return_type = void_type(); // void stands for it
      a_boolean definition = body_follows(special == 1);
      if (!(state.specifier_flags & dsf_friend)) {
        if (special == 1 || special == 2)
          check_interface_member(body->class_type, imk_constructor, &name.position);
        else if (special == 3 || special == 4)
          check_interface_member(body->class_type, imk_operator, &name.position);
        if (state.storage_class == sc_static)
          check_interface_member(body->class_type, imk_static_function, &name.position);
      }
      if (definition && !first)
        error_at_curr_pos(65);
      a_symbol *symbol = nullptr;
      if (!named) {
        // Reported by the declarator.
      } else if (state.specifier_flags & dsf_friend) {
        symbol = declare_friend_function(body, &state, &name, &info, definition);
        if (state.specifier_flags & dsf_virtual)
          error_at_pos(377, &state.virtual_position);
        if (curr_token == tok_assign && !definition)
          scan_pure_specifier(symbol, body, true);
      } else {
        if ((state.specifier_flags & dsf_explicit) && special != 1)
          error_at_pos(771, &state.start_position);
        a_member_function_request request;
        request.name = name;
        request.type = type;
        // A member operator new, delete, new[] or delete[] is static without the keyword.
        a_boolean allocation_operator = special == 4 && name.special >= 1 && name.special <= 4;
        request.storage_class =
            state.storage_class == sc_static || (allocation_operator && state.storage_class == sc_unspecified)
                ? sc_static
                : sc_unspecified;
        if (state.storage_class != sc_unspecified && state.storage_class != sc_static &&
            state.storage_class != sc_extern)
          error_at_pos(80, &state.storage_class_position);
        request.is_virtual = (state.specifier_flags & dsf_virtual) != 0;
        request.is_inline = (state.specifier_flags & dsf_inline) != 0;
        request.is_explicit = (state.specifier_flags & dsf_explicit) != 0;
        request.definition = definition;
        symbol = declare_member_function(&request, body);
        state.symbol = symbol;
        refuse_member_dll_attribute(body->class_type, state.modifiers, &name.position);
        if (state.modifiers != nullptr && symbol != nullptr &&
            symbol->kind == sk_member_function && symbol->kind_data.routine != nullptr)
          apply_routine_ms_modifiers(symbol->kind_data.routine, symbol, state.modifiers, type,
                                     &name.position, false, definition,
                                     definition || request.is_inline);
        if (curr_token == tok_assign && !definition) {
          scan_pure_specifier(symbol, body);
        } else if (!definition && symbol != nullptr && symbol->kind_data.routine != nullptr &&
                   symbol->kind_data.routine->is_virtual &&
                   (body->state_flags & cbs_local_class)) {
          error_at_pos_with_sym(329, &name.position, symbol);
        }
      }
      if (definition) {
        a_decl_parse_state saved = state;
        saved.symbol = symbol;
        defer_member_body(symbol, &saved, &info, body->class_type, special == 1);
        ended_with_body = true;
      }
    } else if (state.storage_class == sc_typedef) {
      check_interface_member(body->class_type, imk_typedef, &name.position);
      if (named)
        declare_member_typedef(body, &state, &name);
    } else if (state.specifier_flags & dsf_friend) {
      error_at_pos(277, &state.start_position);
    } else {
      if (state.specifier_flags & dsf_virtual)
        error_at_pos(314, &state.virtual_position);
      if (state.specifier_flags & dsf_inline)
        error_at_pos(325, &state.inline_position);
      check_interface_member(body->class_type, imk_data_member, &name.position);
      if (state.storage_class == sc_static && named) {
        if (state.specifier_flags & dsf_mutable)
          error_at_pos(719, &state.start_position);
        declare_static_data_member(body, &state, &name);
      } else {
        if (state.storage_class != sc_unspecified && state.storage_class != sc_static)
          error_at_pos(80, &state.storage_class_position);
        if ((state.specifier_flags & dsf_mutable) && !is_error_type(type) &&
            (get_type_qualifiers(type, false) & TQ_CONST))
          error_at_pos(719, &state.start_position);
        if (curr_token == tok_colon) {
          a_source_position colon = curr_token_pos;
          get_token();
          width = scan_bit_field_width(type, named, named ? &name.position : &colon,
                                       &declared_width);
          if (width == -1)
            state.declared_type = error_type();
        }
        if (curr_token == tok_assign && named && width < 0 && !is_error_type(type) &&
            (get_type_qualifiers(type, false) & TQ_CONST) &&
            (f_skip_typerefs(type)->kind == tk_integer || f_skip_typerefs(type)->kind == tk_pointer)) {
          declare_member_constant(body, &state, &name);
        } else if (named || width >= 0) {
          declare_data_member(body, &state, &name, named, width, declared_width);
          if (curr_token == tok_assign) {
            error_at_curr_pos(321);
            skip_to_curr_stop_token();
          }
        }
      }
    }
    if (!(state.specifier_flags & dsf_error))
      attach_attributes_to_symbol(&state.attributes, state.symbol);
    reject_attributes(&state.attributes, 1277);
    free_symbol_list(info.param_symbols);
    if (ended_with_body) {
      if (curr_token == tok_semicolon)
        get_token();
      --stop_token_stack->stop_token_array[tok_comma];
      return;
    }
    first = false;
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  --stop_token_stack->stop_token_array[tok_comma];
  if (state.specifier_flags & dsf_explicit) {
    // Reported at the declarator when it was no constructor.
  }
  if (curr_token == tok_semicolon) {
    get_token();
  } else if (curr_token == tok_rbrace) {
    diag_at_curr_pos(strict ? strict_severity : es_discretionary_error, 65);
  } else {
    error_at_curr_pos(65);
    skip_to_curr_stop_token();
    if (curr_token == tok_semicolon)
      get_token();
  }
}

// ---------------------------------------------------------------------------
// Implicit special members and completion.

a_type_ptr const_reference_to(a_type_ptr class_type, a_boolean is_const) {
  a_type_ptr referenced = is_const ? f_make_qualified_type(class_type, TQ_CONST) : class_type;
  return make_reference_type(referenced);
}

a_type_ptr implicit_member_type(a_type_ptr return_type, a_type_ptr param_type) {
  a_type_ptr routine = alloc_type(tk_routine);
  routine->variant.routine.return_type = return_type;
  routine->variant.routine.extra_info->prototyped = 1;
  if (param_type != nullptr) {
    a_param_type_ptr last = nullptr;
    a_param_type_ptr param = make_param_type_at(param_type, &null_source_position);
    param->declared_type = param_type;
    append_param_type_after(routine, param, &last);
  }
  return routine;
}

void declare_implicit_member(a_class_body_state *body, a_byte special, a_type_ptr param_type) {
  a_type_ptr class_type = body->class_type;
  a_member_function_request request;
  request.implicit = true;
  request.name = empty_locator;
  request.name.position = body->tag != nullptr ? body->tag->decl_position : null_source_position;
  a_type_ptr return_type = void_type();
  if (special == 1) {
    const char *n = class_name(class_type);
    lookup_symbol_header(n, std::strlen(n), &request.name);
  } else if (special == 2) {
    const char *n = class_name(class_type);
    lookup_symbol_header(n, std::strlen(n), &request.name);
    make_destructor_name_locator(&request.name);
  } else {
    make_operator_locator(15, &request.name, &request.name.position);
    return_type = make_reference_type(class_type);
  }
  request.name.symbol = nullptr;
  request.type = implicit_member_type(return_type, param_type);
  a_byte saved_access = body->access;
  body->access = 0;
  a_symbol *symbol = declare_member_function(&request, body);
  body->access = saved_access;
  if (symbol != nullptr && special == 1 && param_type == nullptr &&
      !(body->state_flags & cbs_needs_construction))
    symbol->kind_data.routine->trivial_default_constructor = 1;
}

// Whether the implicit copy operation may take a const reference: every base and class
// member whose copy operation exists takes one.
a_boolean implicit_copy_takes_const(a_type_ptr class_type, a_boolean assignment) {
  auto class_takes_const = [&](a_type_ptr t) {
    a_class_type_supplement_ptr e = class_extra(t);
    if (e == nullptr)
      return true;
    if (!assignment)
      return !(e->property_flags[0] & CIP_HAS_COPY_CONSTRUCTOR) ||
             (e->property_flags[0] & CIP_COPY_CONSTRUCTOR_TAKES_CONST);
    a_class_symbol_supplement *info = class_info_of(t);
    if (info == nullptr || info->assignment_operators == nullptr)
      return true;
    a_boolean any = false, any_const = false;
    for_each_function(info->assignment_operators, [&](a_routine_ptr r) {
      a_boolean takes_const = false;
      if (has_copy_parameter_form(r, t, &takes_const)) {
        any = true;
        if (takes_const)
          any_const = true;
      }
    });
    return !any || any_const;
  };
  a_class_type_supplement_ptr extra = class_extra(class_type);
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if ((b->is_direct || b->is_virtual) && !class_takes_const(skip_typedefs(b->type)))
      return false;
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr;
       f = f->next) {
    if (is_error_type(f->type))
      continue;
    a_type_ptr t = f_skip_typerefs(f->type);
    while (t->kind == tk_array)
      t = f_skip_typerefs(t->variant.array.element_type);
    if (is_class_kind(t) && !class_takes_const(t))
      return false;
  }
  return true;
}

// The copy operation of a class (its copy assignment operators, or its copy constructors)
// that copying a const or non-const object of it calls: *ambiguous when two fit equally
// well; null when none fits.
a_routine_ptr copy_operation_for(a_type_ptr class_type, a_boolean assignment, a_boolean from_const,
                                 a_boolean *ambiguous) {
  *ambiguous = false;
  a_class_symbol_supplement *info = class_info_of(class_type);
  if (info == nullptr)
    return nullptr;
  // Rank: 0 a reference that adds no qualifier, 1 one that adds const, 2 by value (as good
  // as either reference).
  a_routine_ptr best = nullptr;
  int best_rank = 3;
  int tied = 0;
  for_each_function(assignment ? info->assignment_operators : info->constructor, [&](a_routine_ptr r) {
    a_boolean takes_const = false;
    if (!has_copy_parameter_form(r, class_type, &takes_const))
      return;
    if (!assignment && !is_copy_constructor(r, class_type, nullptr, false))
      return;
    a_type_ptr param = routine_extra(r->type)->param_type_list->type;
    a_boolean by_value = !is_reference_type(skip_typedefs(param));
    if (from_const && !takes_const)
      return;
    int rank = by_value ? 2 : (takes_const && !from_const ? 1 : 0);
    if (best == nullptr) {
      best = r;
      best_rank = rank;
      tied = 1;
    } else if (rank == 2 || best_rank == 2 || rank == best_rank) {
      ++tied;
    } else if (rank < best_rank) {
      best = r;
      best_rank = rank;
      tied = 1;
    }
  });
  *ambiguous = tied > 1;
  return best;
}

a_boolean routine_accessible_from(a_routine_ptr routine, a_type_ptr class_type) {
  return routine == nullptr || routine->source_corresp.symbol == nullptr ||
         member_is_accessible_from_class(routine->source_corresp.symbol, class_type);
}

struct an_implicit_member_needs {
  a_boolean assignment, copy_constructor, destructor;       // still to be reported
  a_boolean assignment_const;                               // the copy assignment's parameter
  a_boolean copy_constructor_const;                         // the copy constructor's parameter
  a_boolean assignment_out, copy_constructor_out, destructor_out; // suppressed
};

// Microsoft mode: what a base or member class M stops the class from getting implicitly.
// Each remark is given once per class; after it the finding only suppresses.
void check_member_special_functions(a_type_ptr class_type, a_type_ptr member_class,
                                    an_implicit_member_needs *n) {
  a_class_type_supplement_ptr m = class_extra(member_class);
  if (m == nullptr)
    return;
  const a_source_position *where = &class_type->source_corresp.decl_position;
  auto suppress = [&](a_boolean *need, a_boolean *out, an_error_code number) {
    *out = true;
    if (*need) {
      diag_at_pos_with_types(es_remark, number, where, class_type, member_class);
      *need = false;
    }
  };
  a_boolean ambiguous = false;
  if (m->copy_assignment_suppressed) {
    suppress(&n->assignment, &n->assignment_out, 1637);
  } else if (microsoft_version < 1400) {
    a_routine_ptr r = copy_operation_for(member_class, true, n->assignment_const, &ambiguous);
    if (ambiguous)
      suppress(&n->assignment, &n->assignment_out, 1638);
    else if (!routine_accessible_from(r, class_type))
      suppress(&n->assignment, &n->assignment_out, 1639);
  }
  if (microsoft_version < 1400) {
    if (m->copy_constructor_suppressed) {
      suppress(&n->copy_constructor, &n->copy_constructor_out, 1640);
    } else {
      a_routine_ptr r =
          copy_operation_for(member_class, false, n->copy_constructor_const, &ambiguous);
      if (ambiguous)
        suppress(&n->copy_constructor, &n->copy_constructor_out, 1641);
      else if (!routine_accessible_from(r, class_type))
        suppress(&n->copy_constructor, &n->copy_constructor_out, 1642);
    }
  }
  if (m->destructor != nullptr && !routine_accessible_from(m->destructor, class_type)) {
    n->destructor_out = true;
    if (n->destructor) {
      warning_at_pos_with_types(1623, where, class_type, member_class);
      n->destructor = false;
    }
  }
}

// Whether a virtual base is also a virtual base of another of the class's bases.
a_boolean virtual_base_of_another_base(a_type_ptr class_type, a_base_class_ptr base) {
  for (a_base_class_ptr b = class_extra(class_type)->base_classes; b != nullptr; b = b->next) {
    if (b == base || !b->is_direct)
      continue;
    a_class_type_supplement_ptr e = class_extra(skip_typedefs(b->type));
    for (a_base_class_ptr v = e != nullptr ? e->base_classes : nullptr; v != nullptr; v = v->next)
      if (v->is_virtual && skip_typedefs(v->type) == skip_typedefs(base->type))
        return true;
  }
  return false;
}

void check_implicit_member_suppression(a_type_ptr class_type, an_implicit_member_needs *n) {
  const a_source_position *where = &class_type->source_corresp.decl_position;
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type) || f->source_corresp.symbol == nullptr || is_property_field(f))
      continue;
    a_type_ptr t = skip_typedefs(f->type);
    if (is_reference_type(t)) {
      n->assignment_out = true;
      if (n->assignment) {
        diag_at_pos_with_sym_and_type(es_remark, 1636, where, f->source_corresp.symbol, class_type);
        n->assignment = false;
      }
      continue;
    }
    if (get_type_qualifiers(f->type, false) & TQ_CONST) {
      n->assignment_out = true;
      if (n->assignment) {
        diag_at_pos_with_sym_and_type(es_remark, 1635, where, f->source_corresp.symbol, class_type);
        n->assignment = false;
      }
    }
    a_type_ptr element = f_skip_typerefs(t);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (is_class_kind(element))
      check_member_special_functions(class_type, element, n);
  }
  for (a_base_class_ptr b = class_extra(class_type)->base_classes; b != nullptr; b = b->next) {
    if (!b->is_direct || (b->is_virtual && virtual_base_of_another_base(class_type, b)))
      continue;
    check_member_special_functions(class_type, skip_typedefs(b->type), n);
  }
}

void declare_implicit_members(a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  a_class_type_supplement_ptr extra = class_extra(class_type);
  a_class_symbol_supplement *info = class_info_of(class_type);
  if (info == nullptr || class_name(class_type) == nullptr)
    return;
  a_boolean declares_copy_assignment = false;
  for_each_function(info->assignment_operators, [&](a_routine_ptr r) {
    a_boolean takes_const = false;
    if (has_copy_parameter_form(r, class_type, &takes_const))
      declares_copy_assignment = true;
  });
  if (declares_copy_assignment) {
    extra->property_flags[0] &= static_cast<a_byte>(~CIP_TRIVIAL_COPY_ASSIGNMENT);
    body->member_flags |= cbm_not_trivial;
  }
  // A base or member that copies through a routine of its own makes copies of the class
  // non-trivial too.
  a_boolean copy_needs_constructor = !(extra->property_flags[0] & CIP_TRIVIAL_COPY_CONSTRUCTOR);
  a_boolean had_constructor = info->constructor != nullptr;
  if (!had_constructor && ((body->member_flags & cbm_not_trivial) || copy_needs_constructor))
    declare_implicit_member(body, 1, nullptr);
  a_boolean need_copy_constructor =
      info->constructor != nullptr && !(extra->property_flags[0] & CIP_HAS_COPY_CONSTRUCTOR);
  a_boolean need_destructor =
      (body->state_flags & (cbs_member_has_destructor | cbs_base_has_destructor)) != 0 &&
      extra->destructor == nullptr;
  // Declared also when trivial: "&C::operator=" names it; an assignment that chooses it
  // still copies the object bitwise.
  a_boolean need_copy_assignment =
      !declares_copy_assignment && !((cfront_2_1 || cfront_3_0) && info->assignment_operators);
  a_boolean copy_constructor_const = implicit_copy_takes_const(class_type, false);
  a_boolean assignment_const = implicit_copy_takes_const(class_type, true);
  // Microsoft mode leaves out the implicit members that could not be defined.
  if (microsoft && !extra->is_template_prototype &&
      (need_copy_constructor || need_destructor || need_copy_assignment)) {
    an_implicit_member_needs n = {need_copy_assignment, need_copy_constructor, need_destructor,
                                  assignment_const, copy_constructor_const, false, false, false};
    check_implicit_member_suppression(class_type, &n);
    if (n.assignment_out) {
      extra->copy_assignment_suppressed = 1;
      need_copy_assignment = false;
    }
    if (n.copy_constructor_out) {
      extra->copy_constructor_suppressed = 1;
      need_copy_constructor = false;
    }
    if (n.destructor_out) {
      extra->destructor_suppressed = 1;
      need_destructor = false;
    }
  }
  if (need_copy_constructor)
    declare_implicit_member(body, 1, const_reference_to(class_type, copy_constructor_const));
  if (need_destructor)
    declare_implicit_member(body, 2, nullptr);
  if (need_copy_assignment)
    declare_implicit_member(body, 4, const_reference_to(class_type, assignment_const));
}

std::vector<std::pair<a_type_ptr, a_boolean>> copy_assignments_checked;

a_boolean implicit_copy_assignment_possible(a_type_ptr class_type) {
  for (const auto &checked : copy_assignments_checked)
    if (checked.first == class_type)
      return checked.second;
  // Made in place: a pair built on the stack would bring its padding's stack bytes into a
  // list that a precompiled header saves.
  copy_assignments_checked.emplace_back(class_type, true);
  a_boolean possible = true;
  a_boolean open = false;
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type) || f->source_corresp.symbol == nullptr)
      continue;
    a_type_ptr plain = skip_typedefs(f->type);
    a_boolean reference = is_reference_type(plain);
    a_type_ptr element = plain;
    while (element->kind == tk_array)
      element = skip_typedefs(element->variant.array.element_type);
    // An array is const when its elements are.
    a_boolean is_const = !reference && (get_type_qualifiers(f->type, false) & TQ_CONST) != 0;
    if (reference || is_const) {
      if (!open) {
        a_source_position where = class_type->source_corresp.decl_position;
        start_diag_at_pos(es_error, 397, &where);
        open = true;
      }
      add_diag_note_with_sym(reference ? 420 : 419, f->source_corresp.symbol);
      possible = false;
    }
  }
  if (open)
    end_grouped_diag();
  // Bases and members whose own implicit assignment cannot be made, or whose class's own
  // copy assignment operators give none for the source (371, 372) or several (373).
  a_boolean from_const = implicit_copy_takes_const(class_type, true);
  auto part_possible = [&](a_type_ptr t, a_boolean is_volatile) {
    a_class_symbol_supplement *info = class_info_of(t);
    a_boolean fine = true, declared = false;
    if (info != nullptr)
      for_each_function(info->assignment_operators, [&](a_routine_ptr r) {
        if (r->compiler_generated && r->operator_kind == 15 && !implicit_copy_assignment_possible(t))
          fine = false;
        a_boolean takes_const = false;
        if (!r->compiler_generated && has_copy_parameter_form(r, t, &takes_const))
          declared = true;
      });
    if (!fine || !declared)
      return fine;
    a_boolean ambiguous = false;
    a_routine_ptr chosen = copy_operation_for(t, true, from_const, &ambiguous);
    if (chosen != nullptr && is_volatile && !(routine_extra(chosen->type)->this_qualifiers & TQ_VOLATILE))
      chosen = nullptr;
    a_source_position where = class_type->source_corresp.decl_position;
    if (chosen != nullptr && ambiguous)
      error_at_pos_with_type(373, &where, t);
    else if (chosen == nullptr)
      error_at_pos_with_type(from_const ? 371 : 372, &where, t);
    return chosen != nullptr && !ambiguous;
  };
  a_class_type_supplement_ptr extra = class_extra(class_type);
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next)
    if (b->is_direct && !part_possible(skip_typedefs(b->type), false))
      possible = false;
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type))
      continue;
    a_type_ptr element = f_skip_typerefs(f->type);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (is_class_kind(element) &&
        !part_possible(element, (get_type_qualifiers(f->type, false) & TQ_VOLATILE) != 0))
      possible = false;
  }
  for (auto &checked : copy_assignments_checked)
    if (checked.first == class_type)
      checked.second = possible;
  return possible;
}

namespace {

// The class's next virtual function number; past the last one, 316 and number 1.
void give_next_virtual_number(a_routine_ptr r, a_class_type_supplement_ptr extra) {
  if (extra->virtual_function_count >= 65535) {
    error_at_curr_pos(316);
    r->virtual_function_index = 1;
    return;
  }
  r->virtual_function_index = ++extra->virtual_function_count;
}

} // namespace

// Virtual functions without a number get the class's next numbers, in member order.
void assign_virtual_function_numbers(a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  if (!class_type->variant.class_struct_union.is_polymorphic)
    return;
  a_class_type_supplement_ptr extra = class_extra(class_type);
  a_pointers_block *block = pointers_block_of_entry(innermost_scope());
  for (a_symbol *s = block->first_symbol; s != nullptr; s = s->next_in_scope) {
    for_each_function(s, [&](a_routine_ptr r) {
      if (!r->is_virtual || r->virtual_function_index != 0)
        return;
      give_next_virtual_number(r, extra);
    });
  }
  extra->has_virtual_function_info = 1;
}

// Whether a pointer to the class derived, converted to one to its base class base, moves:
// the base is reached through a virtual base or lies at an offset.
a_boolean base_conversion_moves(a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  a_class_type_supplement_ptr extra = derived != base && is_class_kind(derived) ? class_extra(derived) : nullptr;
  if (extra == nullptr)
    return false;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (f_skip_typerefs(b->type) != base)
      continue;
    for (a_base_class_ptr via = b; via != nullptr; via = via->inherited_from)
      if (via->is_virtual)
        return true;
    // The first direct base that leads to it: a virtual one, or a path through one.
    for (a_base_class_ptr d = extra->base_classes; d != nullptr; d = d->next) {
      if (!d->is_direct || !is_same_or_derived_class_type(f_skip_typerefs(d->type), base))
        continue;
      if (d->is_virtual)
        return true;
      if (f_skip_typerefs(d->type) != base && base_conversion_moves(d->type, base))
        return true;
      break;
    }
    return b->offset != 0;
  }
  return false;
}

// A covariant overrider shares the number of the function it overrides through the primary
// base only while its result needs no conversion to that function's result type: a call
// through the base then takes the overrider's result as it is. Otherwise the overrider gets
// the class's next number, and the base's entry calls it through a conversion.
void number_converting_overriders(a_class_body_state *body) {
  if (primary_covariant_overrides.empty())
    return;
  a_class_type_supplement_ptr extra = class_extra(body->class_type);
  a_pointers_block *block = pointers_block_of_entry(innermost_scope());
  for (a_symbol *s = block->first_symbol; s != nullptr; s = s->next_in_scope) {
    for_each_function(s, [&](a_routine_ptr r) {
      auto found = primary_covariant_overrides.find(r);
      if (found == primary_covariant_overrides.end())
        return;
      a_routine_ptr overridden = found->second;
      primary_covariant_overrides.erase(found);
      a_type_ptr own = skip_typedefs(skip_typedefs(r->type)->variant.routine.return_type);
      a_type_ptr base = skip_typedefs(skip_typedefs(overridden->type)->variant.routine.return_type);
      if (own->kind != tk_pointer || base->kind != tk_pointer ||
          !base_conversion_moves(own->variant.pointer.type, base->variant.pointer.type))
        return;
      give_next_virtual_number(r, extra);
    });
  }
}

// Each symbol of the name that is a member of the class, in no particular order.
template <typename F> void for_each_class_member(a_symbol_header *header, a_type_ptr class_type, F f) {
  if (const std::vector<a_symbol *> *members = indexed_class_members(header, class_type)) {
    for (a_symbol *s : *members)
      f(s);
    return;
  }
  for (a_symbol *list : {header->symbols, header->inactive_symbols})
    for (a_symbol *s = list; s != nullptr; s = s->next)
      if ((s->flags1 & SF1_IS_CLASS_MEMBER) && s->parent == class_type)
        f(s);
}

// Whether the class declares a function that overrides the routine (same name, same
// parameters and this qualifiers).
a_boolean class_overrides(a_type_ptr class_type, a_routine_ptr routine) {
  a_symbol *symbol = routine->source_corresp.symbol;
  if (symbol == nullptr)
    return false;
  if (routine->special_kind == 2) {
    a_class_type_supplement_ptr extra = class_extra(class_type);
    return extra->destructor != nullptr;
  }
  a_boolean found = false;
  for_each_class_member(symbol->header, class_type, [&](a_symbol *s) {
    if (!found)
      for_each_function(s, [&](a_routine_ptr r) {
        if (!found && same_signature(r, routine->type))
          found = true;
      });
  });
  return found;
}

void add_pure_virtual(a_class_type_supplement_ptr extra, a_routine_ptr routine) {
  // One of a virtual base is reached through several bases. The list keeps the order the
  // functions were found in: the class's own in member order, then those of the bases.
  a_pure_virtual_entry **tail = &extra->pure_virtuals;
  for (; *tail != nullptr; tail = &(*tail)->next)
    if ((*tail)->routine == routine)
      return;
  a_pure_virtual_entry *e =
      static_cast<a_pure_virtual_entry *>(alloc_file_scope_il_entry(sizeof(a_pure_virtual_entry)));
  e->routine = routine;
  e->next = nullptr;
  *tail = e;
}

// Whether a base of the class overrides the routine of a virtual base that the base shares
// with the class's other bases: the routine then has that final overrider in every path.
a_boolean overridden_in_shared_base(a_class_type_supplement_ptr extra, a_routine_ptr routine) {
  a_type_ptr owner = static_cast<a_type_ptr>(routine->source_corresp.parent);
  if (owner == nullptr)
    return false;
  owner = f_skip_typerefs(owner);
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    a_type_ptr c = f_skip_typerefs(b->type);
    if (c == owner || !class_overrides(c, routine))
      continue;
    for (a_base_class_ptr cb = class_extra(c)->base_classes; cb != nullptr; cb = cb->next)
      if (cb->is_virtual && f_skip_typerefs(cb->type) == owner)
        return true;
  }
  return false;
}

// The pure virtual functions without a final overrider: the class's own, and those of its
// direct bases that it does not override. The class is abstract when any remain.
void determine_abstract(a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  a_class_type_supplement_ptr extra = class_extra(class_type);
  a_pointers_block *block = pointers_block_of_entry(innermost_scope());
  for (a_symbol *s = block->first_symbol; s != nullptr; s = s->next_in_scope)
    for_each_function(s, [&](a_routine_ptr r) {
      if (r->is_pure_virtual)
        add_pure_virtual(extra, r);
    });
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    a_class_type_supplement_ptr base_extra = class_extra(b->type);
    if (base_extra == nullptr)
      continue;
    for (a_pure_virtual_entry *e = base_extra->pure_virtuals; e != nullptr; e = e->next)
      if (!class_overrides(class_type, e->routine) && !overridden_in_shared_base(extra, e->routine))
        add_pure_virtual(extra, e->routine);
  }
  class_type->variant.class_struct_union.is_abstract = extra->pure_virtuals != nullptr;
}

// A class without constructors whose const or reference members nothing initializes:
// warning 368 at the class, with a note per member (a const member of a class that has a
// constructor of its own initializes itself). Not for unions.
void warn_uninitialized_const_members(a_symbol *class_symbol) {
  a_type_ptr class_type = skip_typedefs(class_symbol->kind_data.type);
  if (class_type->kind == tk_union)
    return;
  a_boolean open = false;
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type) || f->source_corresp.symbol == nullptr ||
        (microsoft && is_property_field(f)))
      continue;
    a_type_ptr plain = skip_typedefs(f->type);
    a_boolean reference = is_reference_type(plain);
    if (!reference) {
      if (!(get_type_qualifiers(f->type, false) & TQ_CONST))
        continue;
      a_type_ptr element = f_skip_typerefs(plain);
      while (element->kind == tk_array)
        element = f_skip_typerefs(element->variant.array.element_type);
      a_class_type_supplement_ptr element_extra =
          is_class_kind(element) ? element->variant.class_struct_union.extra_info : nullptr;
      if (element_extra != nullptr && element_extra->has_user_constructor &&
          element_extra->has_default_constructor)
        continue;
    }
    if (!open) {
      start_diag_at_pos_with_sym(es_warning, 368, &class_symbol->decl_position, class_symbol);
      open = true;
    }
    add_diag_note_with_sym(reference ? 420 : 419, f->source_corresp.symbol);
  }
  if (open)
    end_grouped_diag();
}

// The scope that lists the member routines of a class: that of its namespace (nested classes
// list theirs there too).
an_il_scope_ptr member_routine_scope(a_type_ptr class_type) {
  const a_source_correspondence *c = &class_type->source_corresp;
  while (c->is_class_member && c->parent != nullptr)
    c = &static_cast<a_type_ptr>(c->parent)->source_corresp;
  if (c->parent != nullptr)
    return static_cast<a_namespace_ptr>(c->parent)->variant.scope;
  return il_header.file_scope;
}

// A class with virtual bases: a virtual function of a virtual base that two of its bases
// override, neither derived from the other, and the class itself does not, has no final
// overrider: 318.
void check_ambiguous_overriders(a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  a_class_type_supplement_ptr extra = class_extra(class_type);
  if (extra->is_template_prototype)
    return;
  // The bases that share the virtual base's subobject and declare an overrider of r.
  auto overriders = [&](a_type_ptr virtual_base, a_routine_ptr r) {
    std::vector<a_type_ptr> found;
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
      a_type_ptr c = f_skip_typerefs(b->type);
      if (c == virtual_base || !class_overrides(c, r))
        continue;
      a_class_type_supplement_ptr c_extra = class_extra(c);
      a_boolean shares = false;
      for (a_base_class_ptr cb = c_extra->base_classes; cb != nullptr && !shares; cb = cb->next)
        shares = cb->is_virtual && f_skip_typerefs(cb->type) == virtual_base;
      if (shares && std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
    }
    return found;
  };
  for (a_base_class_ptr v = extra->base_classes; v != nullptr; v = v->next) {
    if (!v->is_virtual)
      continue;
    a_type_ptr virtual_base = f_skip_typerefs(v->type);
    an_il_scope_ptr scope = member_routine_scope(virtual_base);
    for (a_routine_ptr r = scope != nullptr ? scope->routines : nullptr; r != nullptr; r = r->next) {
      if (!r->is_virtual || r->special_kind == 2 || !r->source_corresp.is_class_member ||
          r->source_corresp.parent != virtual_base || r->source_corresp.symbol == nullptr ||
          class_overrides(class_type, r))
        continue;
      std::vector<a_type_ptr> found = overriders(virtual_base, r);
      int most_derived = 0;
      for (a_type_ptr c : found) {
        a_boolean below = false;
        for (a_type_ptr d : found)
          if (d != c && is_same_or_derived_class_type(d, c))
            below = true;
        if (!below)
          ++most_derived;
      }
      if (most_derived > 1) {
        a_source_position position = body->tag != nullptr ? body->tag->decl_position : curr_token_pos;
        diag_at_pos_with_sym(es_discretionary_error, 318, &position, r->source_corresp.symbol);
      }
    }
  }
}

// The class's usual operator delete[] (its own or a base's) takes the size: an array new of
// the class then keeps the element count in front of the array, so that delete[] can pass
// the size of the whole allocation.
static void note_array_delete_takes_size(a_type_ptr class_type) {
  if (!array_new_and_delete)
    return;
  a_locator locator;
  const int array_delete_kind = 4;
  make_operator_locator(array_delete_kind, &locator, &curr_token_pos);
  // Direct bases known to have none (nor their bases) leave the class's own members.
  a_class_type_supplement_ptr extra = class_extra(class_type);
  a_boolean bases_have_none = true, bases_searched_whole = true;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    a_class_type_supplement_ptr base_extra = class_extra(b->type);
    if (base_extra == nullptr || !base_extra->no_array_delete_member)
      bases_have_none = false;
    if (is_dependent_base(b))
      bases_searched_whole = false;
  }
  a_symbol_ptr looked_up = class_member_id_lookup(&locator, class_type, bases_have_none ? 0x1000 : 0);
  // Known for the classes derived from it; a lookup that may pass dependent bases over
  // leaves it unknown.
  if (looked_up == nullptr && bases_searched_whole)
    extra->no_array_delete_member = 1;
  if (looked_up == nullptr || (looked_up->flags2 & SF2_IS_AMBIGUOUS))
    return;
  a_boolean ambiguous = false;
  a_symbol_ptr usual = select_usual_deallocation_function(candidate_function_symbol(looked_up), &ambiguous);
  if (usual == nullptr || ambiguous || usual->kind != sk_member_function)
    return;
  a_param_type_ptr params = f_skip_typerefs(usual->kind_data.routine->type)->variant.routine.extra_info->param_type_list;
  if (params != nullptr && params->next != nullptr)
    class_extra(class_type)->property_flags[1] |= CIP2_ARRAY_DELETE_TAKES_SIZE;
}

// The class's own operator new and delete (or their array forms) come in pairs: remarks 399
// and 400 without exceptions, 1353 with them for an operator new without member delete.
static void check_new_delete_pairing(a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  if (body->tag == nullptr)
    return;
  for (int pass = 0; pass < 2; ++pass) {
    const int new_kind = pass == 0 ? 1 : 3, delete_kind = pass == 0 ? 2 : 4;
    const char *text = pass == 0 ? "" : "[]";
    a_locator own_new, own_delete;
    make_operator_locator(new_kind, &own_new, &curr_token_pos);
    make_operator_locator(delete_kind, &own_delete, &curr_token_pos);
    a_symbol_ptr declared_new = class_member_id_lookup(&own_new, class_type, 0x1000);
    a_symbol_ptr declared_delete = class_member_id_lookup(&own_delete, class_type, 0x1000);
    if (declared_new == nullptr && declared_delete == nullptr)
      continue;
    a_locator any_new, any_delete;
    make_operator_locator(new_kind, &any_new, &curr_token_pos);
    make_operator_locator(delete_kind, &any_delete, &curr_token_pos);
    a_symbol_ptr allocation = class_member_id_lookup(&any_new, class_type, 0);
    a_symbol_ptr deallocation = class_member_id_lookup(&any_delete, class_type, 0);
    if ((allocation != nullptr && (allocation->flags2 & SF2_IS_AMBIGUOUS)) ||
        (deallocation != nullptr && (deallocation->flags2 & SF2_IS_AMBIGUOUS)))
      continue;
    a_boolean ambiguous = false;
    a_symbol_ptr usual =
        deallocation != nullptr
            ? select_usual_deallocation_function(candidate_function_symbol(deallocation), &ambiguous)
            : nullptr;
    if (ambiguous)
      continue;
    if (exceptions) {
      // Without any member delete an exception in a constructor has none to call.
      if (allocation == nullptr || deallocation != nullptr)
        continue;
      for_each_function(allocation, [&](a_routine_ptr r) {
        if (r->source_corresp.symbol != nullptr)
          diag_at_pos_with_str_and_sym(es_remark, 1353, &r->source_corresp.decl_position, text,
                                       r->source_corresp.symbol);
      });
    } else if (allocation != nullptr && usual == nullptr) {
      diag_at_pos_with_str_and_sym(es_remark, 399, &current_diag_position, text, body->tag);
    } else if (allocation == nullptr && usual != nullptr) {
      diag_at_pos_with_str_and_sym(es_remark, 400, &current_diag_position, text, body->tag);
    }
  }
}

// The scope that lists the member routines of a class defined here.
static an_il_scope_ptr member_routines_scope() {
  return namespace_scope_index >= 0 ? scope_entry(namespace_scope_index)->il_scope : curr_file_scope;
}

// Notes the last routine of that scope's list, when its tail is known.
static void mark_enclosing_routines(a_class_body_state *body) {
  an_il_scope_ptr scope = member_routines_scope();
  // Another scope's tails are asked for only once it has them.
  if (scope == nullptr || (scope != curr_file_scope && scope->words[0] == nullptr))
    return;
  a_routine_ptr tail = list_tails_of_scope(scope)->routines;
  if (scope->routines == nullptr || (tail != nullptr && tail->next == nullptr)) {
    body->routines_marked = true;
    body->routines_before = scope->routines == nullptr ? nullptr : tail;
  }
}

// A member function that hides a base's virtual function of its name without overriding
// it: 997 when the base has one such function or none of them is overridden, 611 when only
// some of an overloaded set are; a using-declaration of the name silences both.
static void check_pending_overrides(a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  a_class_type_supplement_ptr extra = class_extra(class_type);
  // Without bases there is nothing to hide (the namespace's routines are not walked).
  if (extra->member_scope == nullptr || body->tag == nullptr || extra->base_classes == nullptr)
    return;
  // Member routines are listed in the scope of the class's namespace.
  an_il_scope_ptr enclosing = member_routines_scope();
  std::vector<a_routine_ptr> own;
  for (an_il_scope_ptr scope : {extra->member_scope, enclosing != extra->member_scope ? enclosing : nullptr}) {
    if (scope == nullptr)
      continue;
    a_routine_ptr first = scope->routines;
    if (scope == enclosing && body->routines_marked)
      first = body->routines_before != nullptr ? body->routines_before->next : scope->routines;
    for (a_routine_ptr r = first; r != nullptr; r = r->next)
      if (r->source_corresp.is_class_member && r->source_corresp.parent == class_type &&
          !r->compiler_declared && (r->special_kind == 0 || r->special_kind == 4) &&
          r->source_corresp.symbol != nullptr)
        own.push_back(r);
  }
  std::vector<const void *> names_done;
  for (a_routine_ptr first : own) {
    a_symbol_header *header = first->source_corresp.symbol->header;
    if (std::find(names_done.begin(), names_done.end(), header) != names_done.end())
      continue;
    names_done.push_back(header);
    a_boolean using_declared = false;
    for_each_class_member(header, class_type, [&](a_symbol *s) {
      if (is_using_declared_function(s))
        using_declared = true;
      if (s->kind == sk_overloaded_function)
        for (a_symbol *o = s->kind_data.overload_first; o != nullptr; o = o->next)
          if (is_using_declared_function(o))
            using_declared = true;
    });
    if (using_declared)
      continue;
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
      if (!b->is_direct)
        continue;
      a_type_ptr base = f_skip_typerefs(b->type);
      if (!is_class_struct_union_type(base) || base->variant.class_struct_union.is_dependent)
        continue;
      a_locator l = empty_locator;
      l.header = header;
      a_symbol *found = class_member_id_lookup(&l, base, 0);
      if (found == nullptr || (found->flags2 & SF2_IS_AMBIGUOUS))
        continue;
      std::vector<a_routine_ptr> virtuals, missed;
      for_each_function(found, [&](a_routine_ptr v) {
        if (!v->is_virtual)
          return;
        virtuals.push_back(v);
        if (!class_overrides(class_type, v))
          missed.push_back(v);
      });
      if (missed.empty())
        continue;
      if (virtuals.size() == 1 || missed.size() == virtuals.size()) {
        for (a_routine_ptr f : own) {
          if (f->source_corresp.symbol->header != header)
            continue;
          a_boolean overrides_one = false;
          // A static function of a virtual's parameters was refused as its overrider (314).
          for (a_routine_ptr v : virtuals)
            if (same_signature(v, f->type) ||
                (f->storage_class == sc_static && same_parameter_types(v->type, f->type)))
              overrides_one = true;
          if (!overrides_one)
            warning_at_pos_with_syms(997, &f->source_corresp.decl_position,
                                     f->source_corresp.symbol, missed.front()->source_corresp.symbol);
        }
      } else {
        warning_at_pos_with_syms(611, &first->source_corresp.decl_position,
                                 missed.front()->source_corresp.symbol, body->tag);
      }
    }
  }
}

// With remarks on: a class that destroys something through a base whose destructor is not
// virtual.
static void warn_nonvirtual_base_destructors(a_class_body_state *body) {
  if (min_severity > es_remark)
    return;
  a_class_type_supplement_ptr extra = class_extra(body->class_type);
  a_boolean destroys = (extra->destructor != nullptr && !extra->destructor->compiler_declared) ||
                       (body->state_flags & cbs_member_has_destructor);
  if (!destroys)
    return;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    a_type_ptr base = f_skip_typerefs(b->type);
    if (!is_class_struct_union_type(base) || base->variant.class_struct_union.is_dependent)
      continue;
    a_class_type_supplement_ptr base_extra = base->variant.class_struct_union.extra_info;
    a_routine_ptr destructor = base_extra != nullptr ? base_extra->destructor : nullptr;
    if (destructor != nullptr && destructor->is_virtual)
      continue;
    if (base->source_corresp.symbol != nullptr)
      remark_at_pos_with_sym(401, &b->position, base->source_corresp.symbol);
  }
}

void complete_class_type(a_class_body_state *body) {
  a_type_ptr class_type = body->class_type;
  a_class_type_supplement_ptr extra = class_extra(class_type);
  body->access = 0;
  if (!(body->member_flags & cbm_not_aggregate))
    extra->property_flags[1] |= CIP2_AGGREGATE;
  if (body->member_flags & cbm_has_const_or_ref_member) {
    a_class_symbol_supplement *info = class_info_of(class_type);
    if (info != nullptr && info->constructor == nullptr && body->tag != nullptr)
      warn_uninitialized_const_members(body->tag);
  }
  declare_implicit_members(body);
  if ((extra->property_flags[1] & CIP2_AGGREGATE) && !(body->member_flags & cbm_not_trivial))
    extra->property_flags[1] |= CIP2_TRIVIAL_CLASS;
  a_class_symbol_supplement *info = class_info_of(class_type);
  (void)info;
  // The class's member symbols, for the class information.
  if (body->tag != nullptr && body->tag->supplement.class_info != nullptr)
    body->tag->supplement.class_info->position = body->tag->decl_position;
  assign_virtual_function_numbers(body);
  layout_class_type(class_type);
  number_converting_overriders(body);
  determine_abstract(body);
  check_ambiguous_overriders(body);
  note_array_delete_takes_size(class_type);
  check_new_delete_pairing(body);
  check_pending_overrides(body);
  warn_nonvirtual_base_destructors(body);
}

// ---------------------------------------------------------------------------
// Deferred member bodies.

void parse_deferred_member(a_deferred_member *d) {
  if (!d->has_body || d->symbol == nullptr || d->symbol->kind_data.routine == nullptr) {
    clear_token_cache(&d->body);
    return;
  }
  int reopened = 0;
  a_routine_ptr routine = d->symbol->kind_data.routine;
  if (routine->source_corresp.is_class_member)
    reopened = reactivate_class_scopes(d->class_type);
  else
    reopened = reactivate_class_scopes(d->class_type);
  rescan_token_cache(&d->body);
  a_decl_parse_record info;
  init_decl_parse_record(&info);
  info.param_symbols = d->param_symbols;
  info.flags |= DPR_DEFINITION;
  // A local class of the body is an outermost class: its member bodies are read at its end,
  // with the body's scopes (and this class's) around them, not after this body.
  int saved_nesting = class_nesting;
  a_deferred_member *saved_first = deferred_first, *saved_last = deferred_last;
  a_deferred_default_argument *saved_args_first = default_args_first, *saved_args_last = default_args_last;
  a_deferred_member **saved_later = bodies_for_later;
  class_nesting = 0;
  deferred_first = deferred_last = nullptr;
  default_args_first = default_args_last = nullptr;
  bodies_for_later = nullptr;
  function_definition(&d->state, &info);
  class_nesting = saved_nesting;
  deferred_first = saved_first;
  deferred_last = saved_last;
  default_args_first = saved_args_first;
  default_args_last = saved_args_last;
  bodies_for_later = saved_later;
  free_symbol_list(info.param_symbols);
  // The end-of-source token that ends the cached body.
  if (curr_token == tok_end_of_source)
    get_token();
  pop_reactivated_class_scopes(reopened);
}

// A default argument's value at its first token, into the parameter.
void scan_default_argument_value(a_param_type_ptr param, a_type_ptr param_type) {
  a_boolean not_constant = false;
  a_constant value;
  std::memset(static_cast<void *>(&value), 0, sizeof value);
  a_boolean outer = reading_default_argument;
  reading_default_argument = true;
  an_expr_node_ptr node = scan_default_argument_expression(param_type, &not_constant, &value);
  reading_default_argument = outer;
  if (node == nullptr && value.kind != ck_error) {
    a_constant_ptr copy = alloc_constant(value.kind);
    *copy = value;
    node = make_node_for_constant(copy);
  }
  param->default_arg_expr = node;
  param->has_default_arg = 1;
}

} // namespace

void scan_deferred_default_argument(a_deferred_default_argument *d) {
  int reopened = reactivate_class_scopes(d->class_type);
  rescan_token_cache(&d->tokens);
  scan_default_argument_value(d->param, d->param_type);
  if (curr_token != tok_end_of_source) {
    error_at_curr_pos(807);
    while (curr_token != tok_end_of_source)
      get_token();
  }
  get_token();
  pop_reactivated_class_scopes(reopened);
}

a_param_type_ptr deferred_default_argument_param(const a_deferred_default_argument *d) {
  return d->param;
}

void free_deferred_default_argument(a_deferred_default_argument *d) {
  live_default_arguments.erase(d);
  delete d;
}

namespace {

void process_deferred_default_arguments() {
  while (default_args_first != nullptr) {
    a_deferred_default_argument *d = default_args_first;
    default_args_first = d->next;
    if (default_args_first == nullptr)
      default_args_last = nullptr;
    d->next = nullptr;
    if (bodies_for_later != nullptr && hold_instance_default_argument != nullptr &&
        hold_instance_default_argument(d))
      continue;
    scan_deferred_default_argument(d);
    free_deferred_default_argument(d);
  }
}

// Microsoft mode: the member bodies of classes read before the unit's end wait for it, so
// that a body sees every declaration of the unit. Local classes are read at once: the
// scopes of their function are gone at the end.
a_deferred_member *ms_deferred_first = nullptr;
a_deferred_member *ms_deferred_last = nullptr;
a_boolean ms_member_body_deferral = false;
const a_pch_rebuilt_variables ms_deferred_records = {PCH_REBUILT(ms_deferred_first),
                                                     PCH_REBUILT(ms_deferred_last),
                                                     PCH_REBUILT(ms_member_body_deferral)};

a_boolean ms_member_body_may_wait(const a_deferred_member *d) {
  if (!microsoft || d->class_type == nullptr)
    return false;
  a_type_ptr cls = f_skip_typerefs(d->class_type);
  return !cls->variant.class_struct_union.is_template_instance && !class_extra(cls)->is_local &&
         routine_scope_index == -1 && template_decl_scope_index == -1 &&
         instantiation_scope_index == -1;
}

void defer_or_scan_ms_member_body(a_deferred_member *d) {
  if (ms_member_body_deferral) {
    d->next = nullptr;
    if (ms_deferred_last == nullptr)
      ms_deferred_first = d;
    else
      ms_deferred_last->next = d;
    ms_deferred_last = d;
    return;
  }
  parse_deferred_member(d);
  delete_deferred_member(d);
}

// Default arguments first, so that the bodies see them all.
void process_deferred_members() {
  process_deferred_default_arguments();
  while (deferred_first != nullptr) {
    a_deferred_member *d = deferred_first;
    deferred_first = d->next;
    if (deferred_first == nullptr)
      deferred_last = nullptr;
    if (ms_member_body_may_wait(d)) {
      defer_or_scan_ms_member_body(d);
      continue;
    }
    parse_deferred_member(d);
    delete_deferred_member(d);
  }
}

struct a_class_nesting_guard {
  a_class_nesting_guard() {
    if (++class_nesting > max_class_nesting)
      catastrophic_error_at_curr_pos(143);
  }
  ~a_class_nesting_guard() { --class_nesting; }
};

} // namespace

void flush_ms_deferred_member_bodies() {
  ms_member_body_deferral = false;
  while (ms_deferred_first != nullptr) {
    a_deferred_member *d = ms_deferred_first;
    ms_deferred_first = d->next;
    if (ms_deferred_first == nullptr)
      ms_deferred_last = nullptr;
    parse_deferred_member(d);
    delete_deferred_member(d);
  }
}

a_boolean check_implicit_copy_assignment(a_routine_ptr routine) {
  if (routine == nullptr || !routine->compiler_generated || routine->special_kind != 4 ||
      routine->operator_kind != 15 || !routine->source_corresp.is_class_member)
    return true;
  a_type_ptr class_type = skip_typedefs(static_cast<a_type_ptr>(routine->source_corresp.parent));
  if (!is_class_kind(class_type))
    return true;
  return implicit_copy_assignment_possible(class_type);
}


a_boolean cpp_entities_declared = false;

void declare_member_of_complete_class(a_type_ptr class_type, a_byte access) {
  int reopened = 0;
  if (class_type->source_corresp.is_class_member)
    reopened = reactivate_class_scopes(static_cast<a_type_ptr>(class_type->source_corresp.parent));
  a_class_symbol_supplement *info = class_info_of(class_type);
  push_scope(ssk_class, info != nullptr ? static_cast<long>(info->scope_number) : -1L, class_type,
             nullptr);
  a_class_body_state body;
  std::memset(static_cast<void *>(&body), 0, sizeof body);
  body.class_type = class_type;
  body.tag = class_type->source_corresp.symbol;
  body.access = access;
  body.enclosing = innermost_body;
  innermost_scope()->class_body_state = &body;
  push_stop_token_stack();
  ++stop_token_stack->stop_token_array[tok_rbrace];
  ++stop_token_stack->stop_token_array[tok_semicolon];
  class_member_declaration(&body);
  --stop_token_stack->stop_token_array[tok_semicolon];
  --stop_token_stack->stop_token_array[tok_rbrace];
  pop_stop_token_stack();
  pop_scope();
  pop_reactivated_class_scopes(reopened);
}

const char *class_own_name(a_type_ptr type) {
  const char *templ = class_instance_template_name(type);
  return templ != nullptr ? templ : type->source_corresp.name;
}

a_boolean declaring_constructor_template_instance = false;
a_boolean reading_default_argument = false;

namespace {

// The member symbols of each unnamed union defined in C++, kept when its body closes: an
// anonymous union's are checked once its declaration is known to declare no object.
std::unordered_map<a_type_ptr, std::vector<a_symbol *>> unnamed_union_members;

void keep_unnamed_union_members(a_type_ptr type) {
  if (language_mode != lm_cplusplus || type->kind != tk_union || type->source_corresp.name != nullptr)
    return;
  std::vector<a_symbol *> &members = unnamed_union_members[type];
  members.clear();
  for (a_symbol *s = pointers_block_of_entry(innermost_scope())->first_symbol; s != nullptr;
       s = s->next_in_scope)
    members.push_back(s);
}

// Whether the symbol stands for a member function that the program declared (not one the
// compiler declared).
a_boolean declares_member_function(a_symbol *s) {
  a_boolean declared = false;
  if (s->kind == sk_function_template)
    return true;
  for_each_function(s, [&](a_routine_ptr r) {
    if (!r->compiler_generated)
      declared = true;
  });
  return declared;
}

} // namespace

void check_anonymous_union_symbols(a_type_ptr union_type, const a_source_position *position,
                                   int depth, a_type_ptr enclosing_class) {
  auto kept = unnamed_union_members.find(f_skip_typerefs(union_type));
  if (kept == unnamed_union_members.end())
    return;
  std::vector<a_symbol *> members = std::move(kept->second);
  unnamed_union_members.erase(kept);
  a_boolean nonpublic_reported = false, function_reported = false;
  for (a_symbol *s : members) {
    if (!nonpublic_reported && s->kind != sk_undefined && access_for_symbol(s) != 0) {
      error_at_pos(363, position);
      nonpublic_reported = true;
    }
    switch (s->kind) {
    case sk_member_function:
    case sk_overloaded_function:
    case sk_function_template:
      if (!function_reported && declares_member_function(s)) {
        error_at_pos(364, position);
        function_reported = true;
      }
      break;
    case sk_class_template:
      error_at_pos(775, position);
      break;
    case sk_constant:
    case sk_type:
    case sk_class_or_struct_tag:
    case sk_union_tag:
    case sk_enum_tag:
      if (is_unnamed_tag_symbol(s))
        break;
      if ((enclosing_class != nullptr
               ? member_in_class_scope(s->header, scope_entry(depth)->number)
               : ordinary_symbol_in_scope(s->header, depth)) != nullptr) {
        error_at_pos_with_str(101, &s->decl_position, s->header->name);
        break;
      }
      {
        a_boolean quiet = false;
        a_symbol *promoted = copy_symbol(s, depth, &quiet);
        if (enclosing_class != nullptr)
          set_class_membership(promoted, nullptr, enclosing_class);
        else if (scope_entry(depth)->kind == ssk_namespace ||
                 scope_entry(depth)->kind == ssk_namespace_extension)
          set_namespace_membership(promoted, nullptr, scope_entry(depth)->assoc_namespace);
      }
      break;
    default:
      break;
    }
  }
  if (microsoft || cfront_2_1 || cfront_3_0)
    return;
  for (a_symbol *s : members) {
    a_boolean named_type = ((s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag ||
                             s->kind == sk_enum_tag) &&
                            !is_unnamed_tag_symbol(s)) ||
                           (s->kind == sk_type && !(s->supplement.flag_byte & TSF_NAMES_TAG));
    if (named_type)
      diag_at_pos(strict ? strict_severity : es_warning, 1055, &s->decl_position);
  }
}

// The list of copy assignments checked is on the C++ heap, which a precompiled header's blocks
// hold while its headers are read: the list itself is saved with the file.
void class_decl_one_time_init() {
  static const a_pch_saved_variable saved[] = {
      {&cpp_entities_declared, sizeof cpp_entities_declared, false},
      {&copy_assignments_checked, sizeof copy_assignments_checked, false},
      {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
}
void class_decl_init() {}

// "type_info" (kept for typeid) and, in Microsoft mode, "_GUID" (the type of __uuidof): an
// incomplete class of the file scope made before any source. Declared, its tag is entered in
// the file scope, so that the header's definition of that name completes this very type.
a_type_ptr make_predeclared_class_type(const char *name, a_type_kind kind) {
  if (kind != tk_class && kind != tk_struct)
    internal_error("make_predeclared_class_type: bad type kind");
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr type = alloc_type(kind);
  restore_region(saved);
  type->incomplete = 1;
  type->source_corresp.name = name;
  set_class_type_linkage(type, false);
  add_to_types_list_of_scope(type, il_header.file_scope);
  return type;
}

void declare_predeclared_class_type(a_type_ptr type) {
  if (type == nullptr || type->source_corresp.symbol != nullptr || scope_stk_top < 0 ||
      innermost_scope()->kind != ssk_file)
    internal_error("declare_predeclared_class_type: not a new type of the file scope");
  const char *name = type->source_corresp.name;
  a_locator locator = empty_locator;
  find_symbol_header(name, std::strlen(name), &locator);
  locator.position = null_source_position;
  a_boolean quiet = true;
  a_symbol *symbol = enter_symbol_for_locator(sk_class_or_struct_tag, &locator, scope_stk_top, &quiet);
  link_symbol_and_il_entry(symbol, type);
}

// The routines of this IL carry no marks of a class's pending work: a class's deferred
// members and default arguments are read when its outermost body closes, so the end of the
// file scope has nothing left to clear.
void clear_pending_class_flags(an_il_scope_ptr) {}

// A pointer to member has the target's one size and layout whatever its class: a Microsoft
// inheritance model is only checked against the class (939), so nothing about the class has
// to be settled when such a pointer type is made.
void prepare_class_for_ptr_to_member(a_type_ptr) {}

// Nothing reads a mark of a class used through a pointer: the needed walk follows the
// pointer to the class, and a class used so need not be complete.
void note_class_use_through_pointer(a_type_ptr) {}

// The cfront modes' wrap-up gives external linkage to types of the file scope only
// (cfront_type_linkage.cpp): a local class or enumeration met in a used type needs no mark.
void mark_local_type_symbol_used(a_symbol *) {}

void class_decl_unit_init() {
  primary_covariant_overrides.clear();
  forget_anonymous_union_objects();
  unnamed_union_members.clear();
  cpp_entities_declared = false;
  class_nesting = 0;
  innermost_body = nullptr;
  while (deferred_first != nullptr) {
    a_deferred_member *d = deferred_first;
    deferred_first = d->next;
    delete_deferred_member(d);
  }
  deferred_last = nullptr;
  while (ms_deferred_first != nullptr) {
    a_deferred_member *d = ms_deferred_first;
    ms_deferred_first = d->next;
    delete_deferred_member(d);
  }
  ms_deferred_last = nullptr;
  ms_member_body_deferral = microsoft;
  while (default_args_first != nullptr) {
    a_deferred_default_argument *d = default_args_first;
    default_args_first = d->next;
    free_deferred_default_argument(d);
  }
  default_args_last = nullptr;
}

a_class_symbol_supplement *class_info_of(a_type_ptr class_type) {
  if (class_type == nullptr)
    return nullptr;
  a_symbol *tag = skip_typedefs(class_type)->source_corresp.symbol;
  if (tag == nullptr || (tag->kind != sk_class_or_struct_tag && tag->kind != sk_union_tag))
    return nullptr;
  return tag->supplement.class_info;
}

void diagnose_abstract_class_use(an_error_code message, a_type_ptr class_type,
                                 const a_source_position *position) {
  a_type_ptr plain = f_skip_typerefs(class_type);
  start_error_at_pos_with_type(message, position, plain);
  a_class_type_supplement_ptr extra = class_extra(plain);
  if (class_is_interface(plain)) {
    add_diag_note_with_type(1239, plain);
    end_grouped_diag();
    return;
  }
  if ((extra == nullptr || extra->pure_virtuals == nullptr) &&
      (class_ms_modifiers(plain) & ms_abstract) && plain->source_corresp.symbol != nullptr)
    add_diag_note_with_sym(1457, plain->source_corresp.symbol);
  for (a_pure_virtual_entry *e = extra != nullptr ? extra->pure_virtuals : nullptr; e != nullptr;
       e = e->next) {
    a_symbol *symbol = e->routine->source_corresp.symbol;
    if (symbol == nullptr)
      continue;
    if (e->routine->source_corresp.parent == plain)
      add_diag_note_with_sym(858, symbol);
    else
      add_diag_note_with_sym(859, symbol);
  }
  end_grouped_diag();
}

namespace {
// Parameters and results of abstract class type are checked where routine types are made.
struct an_abstract_class_reporter_installer {
  an_abstract_class_reporter_installer() {
    abstract_class_use_reporter = diagnose_abstract_class_use;
  }
} abstract_class_reporter_installer;
} // namespace

a_boolean class_is_abstract(a_type_ptr class_type) {
  return type_is_class(class_type) &&
         skip_typedefs(class_type)->variant.class_struct_union.is_abstract;
}

a_boolean scan_instance_class_body(a_type_ptr type, a_symbol *tag, a_deferred_member **later) {
  *later = nullptr;
  int saved_nesting = class_nesting;
  a_deferred_member *saved_first = deferred_first, *saved_last = deferred_last;
  a_deferred_default_argument *saved_args_first = default_args_first,
                              *saved_args_last = default_args_last;
  a_deferred_member **saved_later = bodies_for_later;
  class_nesting = 0;
  deferred_first = deferred_last = nullptr;
  default_args_first = default_args_last = nullptr;
  bodies_for_later = later;
  a_boolean result = scan_class_body(type, tag);
  *later = deferred_first;
  deferred_first = deferred_last = nullptr;
  bodies_for_later = saved_later;
  class_nesting = saved_nesting;
  deferred_first = saved_first;
  deferred_last = saved_last;
  default_args_first = saved_args_first;
  default_args_last = saved_args_last;
  return result;
}

void parse_deferred_member_bodies(a_deferred_member *first) {
  while (first != nullptr) {
    a_deferred_member *d = first;
    first = d->next;
    parse_deferred_member(d);
    delete_deferred_member(d);
  }
}

void discard_deferred_member_body(a_deferred_member *d) {
  clear_token_cache(&d->body);
  free_symbol_list(d->param_symbols);
  delete_deferred_member(d);
}

void release_deferred_members() {
  for (a_deferred_member *d : live_deferred_members)
    delete d;
  live_deferred_members.clear();
  deferred_first = deferred_last = nullptr;
  bodies_for_later = nullptr;
  for (a_deferred_default_argument *d : live_default_arguments)
    delete d;
  live_default_arguments.clear();
  default_args_first = default_args_last = nullptr;
}

a_boolean scan_class_body(a_type_ptr type, a_symbol *tag) {
  a_class_nesting_guard nesting;
  a_class_body_state body;
  std::memset(static_cast<void *>(&body), 0, sizeof body);
  body.class_type = type;
  body.tag = tag;
  body.member_flags = cbm_no_member_yet;
  body.access = type->kind == tk_class ? 2 : 0;
  body.enclosing = innermost_body;
  a_class_type_supplement_ptr extra = class_extra(type);
  extra->property_flags[0] |= CIP_TRIVIAL_COPY_ASSIGNMENT | CIP_TRIVIAL_COPY_CONSTRUCTOR;
  mark_enclosing_routines(&body);
  if (routine_scope_index >= 0 || in_local_class) {
    body.state_flags |= cbs_local_class;
    extra->is_local = 1;
  }
  if (curr_token == tok_colon) {
    scan_base_clause(&body);
    if (curr_token != tok_lbrace) {
      if (type->kind != tk_union)
        error_at_curr_pos(243);
      skip_to_curr_stop_token();
      extra->base_classes = nullptr;
      return false;
    }
  }
  if (type->variant.class_struct_union.pack_alignment == 0)
    type->variant.class_struct_union.pack_alignment = current_pack_alignment();
  a_saved_pack_state saved_pack;
  save_pack_state(tag, &saved_pack);
  if (tag != nullptr)
    write_browse_entry(RFL_DECLARATION, tag, &tag->decl_position, false);
  get_token(); // "{"
  push_scope(ssk_class, -1, type, nullptr);
  a_class_symbol_supplement *info = class_info_of(type);
  if (info != nullptr)
    info->scope_number = innermost_scope()->number;
  innermost_scope()->class_body_state = &body;
  innermost_body = &body;
  if (tag != nullptr && !is_unnamed_tag_symbol(tag))
    enter_injected_class_name(tag);
  push_stop_token_stack();
  ++stop_token_stack->stop_token_array[tok_rbrace];
  ++stop_token_stack->stop_token_array[tok_semicolon];
  while (curr_token != tok_rbrace && curr_token != tok_end_of_source) {
    select_curr_construct_pragmas(false);
    if (scan_access_specifiers(&body) && curr_token == tok_rbrace)
      break;
    if (curr_token == tok_semicolon) {
      diag_at_curr_pos(strict ? strict_severity : es_warning, 381);
      discard_curr_construct_pragmas();
      get_token();
      continue;
    }
    if (curr_token == kw_overload && scan_overload_declaration()) {
      expect_token(tok_semicolon, 65);
      continue;
    }
    if (curr_token == kw_static_assert) {
      scan_static_assertion(false);
      continue;
    }
    if (curr_token == kw_using) {
      member_using_declaration(&body, false);
      if (!expect_token(tok_semicolon, 65) && curr_token == tok_semicolon)
        get_token();
      continue;
    }
    if (curr_token == kw_template || curr_token == kw_export) {
      template_declaration();
      continue;
    }
    if (curr_token == kw_extern && peek_next_token(nullptr) == kw_template) {
      get_token();
      explicit_instantiation_directive(true);
      continue;
    }
    if (qualified_name_follows()) {
      // "A::b;" names a base member: an access declaration.
      a_token_cache ahead;
      init_token_cache(&ahead, 0);
      a_boolean access_declaration = false;
      a_token_kind previous = tok_error;
      while ((curr_token == tok_identifier && previous != tok_identifier) ||
             (curr_token == tok_colon_colon && previous != tok_colon_colon)) {
        previous = curr_token;
        cache_curr_token(&ahead);
        get_token();
      }
      access_declaration = curr_token == tok_semicolon;
      rescan_token_cache(&ahead);
      if (access_declaration) {
        member_using_declaration(&body, true);
        expect_token(tok_semicolon, 65);
        continue;
      }
    }
    an_attribute_ptr attributes = nullptr;
    if (microsoft && curr_token == tok_lbracket) {
      attributes = scan_bracketed_attributes(true);
      if (curr_token == tok_semicolon) {
        // Attributes standing alone; a template's are dropped.
        if (template_decl_scope_index != -1 || instantiation_scope_index != -1)
          reject_attributes(&attributes, 1277);
        else
          attach_standalone_attributes(&attributes);
        discard_curr_construct_pragmas();
        get_token();
        continue;
      }
    }
    if (microsoft_bugs && microsoft_version >= 1310 && curr_token == tok_lparen) {
      // "(int x);": the parentheses are dropped.
      warning_at_curr_pos(1395);
      get_token();
      if (curr_token == tok_rparen)
        get_token();
      else
        ms_parenthesized_member_open = true;
    }
    class_member_declaration(&body, attributes);
    ms_parenthesized_member_open = false;
  }
  process_curr_token_pragmas();
  --stop_token_stack->stop_token_array[tok_semicolon];
  --stop_token_stack->stop_token_array[tok_rbrace];
  pop_stop_token_stack();
  expect_token(tok_rbrace, 67);
  complete_class_type(&body);
  write_browse_end_of_class();
  innermost_body = body.enclosing;
  keep_unnamed_union_members(type);
  pop_scope();
  restore_pack_state(&saved_pack);
  // What waited for the class: abstract-class checks of parameters and results, array sizes.
  if (!type->incomplete)
    apply_class_completion_fixups(type);
  if (class_nesting == 1 && bodies_for_later != nullptr) {
    process_deferred_default_arguments(); // the bodies go to the caller
  } else if (class_nesting == 1) {
    process_deferred_members();
    check_member_templates_of_plain_class(type);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Default arguments.

void scan_default_argument(a_param_type_ptr param, a_type_ptr param_type) {
  get_token(); // "="
  if (innermost_body == nullptr) {
    a_source_position start = curr_token_pos;
    scan_default_argument_value(param, param_type);
    note_default_argument_span(param->default_arg_expr, &start, &curr_token_pos);
    return;
  }
  // In a class body the value may name members declared later: its tokens wait until the
  // outermost class is complete.
  auto *d = new a_deferred_default_argument();
  live_default_arguments.insert(d);
  d->param = param;
  d->param_type = param_type;
  d->class_type = innermost_body->class_type;
  init_token_cache(&d->tokens, 0);
  a_stop_set stop = {};
  stop[tok_comma] = stop[tok_rparen] = stop[tok_semicolon] = 1;
  cache_token_stream(&d->tokens, stop);
  add_end_of_source_token_to_cache(&d->tokens);
  param->has_default_arg = 1;
  if (default_args_last == nullptr)
    default_args_first = d;
  else
    default_args_last->next = d;
  default_args_last = d;
}

// ---------------------------------------------------------------------------
// Member bodies outside the class.

void declare_this_parameter(a_routine_ptr routine) {
  if (routine == nullptr || routine->type == nullptr)
    return;
  a_routine_type_supplement_ptr extra = routine_extra(routine->type);
  if (extra->class_type == nullptr || routine->storage_class == sc_static)
    return;
  a_type_ptr class_type = extra->class_type;
  if (extra->this_qualifiers != 0)
    class_type = f_make_qualified_type(class_type, extra->this_qualifiers);
  a_type_ptr this_type = make_pointer_type(class_type, 0);
  a_variable_ptr variable = alloc_variable(sc_auto);
  variable->type = this_type;
  variable->is_parameter = 1;
  variable->this_parameter = 1;
  variable->block_local = 1;
  variable->position = routine->source_corresp.decl_position;
  an_il_scope_ptr scope = innermost_scope()->il_scope;
  if (scope != nullptr)
    scope->this_parameter = variable;
}

void member_function_definition(a_decl_parse_state *state, a_decl_parse_record *info,
                                 a_type_ptr class_type) {
  int reopened = reactivate_class_scopes(class_type);
  function_definition(state, info);
  pop_reactivated_class_scopes(reopened);
}
