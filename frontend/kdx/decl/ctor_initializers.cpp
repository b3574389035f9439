// C++ constructor initializer lists and the implicit destruction of bases and members: the
// a_ctor_init items on a constructor's or destructor's routine scope.
#include <cstring>
#include <unordered_set>
#include <vector>

#include "class_decl.h"
#include "constants.h"
#include "error.h"
#include "expr_call.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "initializers.h"
#include "lookup.h"
#include "lower_cpp.h"
#include "object_lifetimes.h"
#include "overload.h"
#include "scope_stk.h"
#include "special_members.h"
#include "symbol_tbl.h"
#include "target.h"
#include "templates.h"
#include "operand_conv.h"
#include "cpp_decls.h"
#include "access_check.h"
#include "token_cache.h"
#include "types.h"

namespace {

// The operator kind of "operator delete" (make_operator_locator).
const int ctor_operator_delete_kind = 2;

a_routine_type_supplement_ptr ctor_routine_extra(a_routine_ptr routine) {
  return skip_typedefs(routine->type)->variant.routine.extra_info;
}

a_symbol_ptr ctor_constructors_of(a_type_ptr class_type) {
  a_symbol_ptr cls = f_skip_typerefs(unqualified_type(class_type))->source_corresp.symbol;
  return cls != nullptr && cls->supplement.class_info != nullptr
             ? cls->supplement.class_info->constructor
             : nullptr;
}

// A base or member that a constructor initializes.
struct a_ctor_subobject {
  a_byte kind;                    // a_ctor_init kinds
  void *entity;                   // a_base_class_ptr or a_field_ptr
  a_type_ptr type;
  a_boolean written;              // named in the list
  a_dynamic_init_ptr init;
  a_source_position position;
};

a_symbol *ctor_field_symbol(const a_ctor_subobject &s) {
  return static_cast<a_field_ptr>(s.entity)->source_corresp.symbol;
}

a_class_type_supplement_ptr ctor_class_extra(a_type_ptr class_type) {
  return class_type->variant.class_struct_union.extra_info;
}

// The bases and members of a class in construction order: virtual bases, direct bases,
// then the data members in declaration order (unnamed bit fields have nothing to initialize).
std::vector<a_ctor_subobject> ctor_subobjects_of(a_type_ptr class_type) {
  std::vector<a_ctor_subobject> result;
  a_class_type_supplement_ptr extra = ctor_class_extra(class_type);
  for (int pass = 0; pass < 2 && extra != nullptr; ++pass) {
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
      a_boolean wanted = pass == 0 ? b->is_virtual : b->is_direct && !b->is_virtual;
      if (!wanted)
        continue;
      // A class that is a virtual base and also a direct non-virtual one is two subobjects.
      a_byte kind = static_cast<a_byte>(pass == 0 ? 0 : 1);
      a_boolean seen = false;
      for (const a_ctor_subobject &s : result)
        seen = seen || (s.kind == kind && f_identical_types(s.type, b->type, 0));
      if (!seen)
        result.push_back(a_ctor_subobject{kind, b, b->type, false, nullptr, null_source_position});
    }
  }
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->is_bit_field && f->source_corresp.name == nullptr)
      continue;
    result.push_back(a_ctor_subobject{2, f, f->type, false, nullptr, null_source_position});
  }
  return result;
}

// The subobject for a name written in the list: a data member of the class, else a base
// class given by a type name.  Reports 292 and 286; null after an error.
a_ctor_subobject *find_named_subobject(std::vector<a_ctor_subobject> &subobjects,
                                       a_type_ptr class_type, a_locator *name,
                                       const a_source_position *position, a_field_ptr *union_member) {
  *union_member = nullptr;
  a_symbol *member = locator_is_qualified(name)
                         ? nullptr
                         : class_member_id_lookup(name, class_type, 0x1000);
  if (member != nullptr && member->kind == sk_field && member->parent == class_type) {
    for (a_ctor_subobject &s : subobjects)
      if (s.kind == 2 && ctor_field_symbol(s) == member)
        return &s;
  }
  // A member of an anonymous union member: that union is initialized through it.
  if (member != nullptr && member->kind == sk_field && member->kind_data.field != nullptr) {
    a_field_ptr inner = member->kind_data.field;
    a_type_ptr owner = inner->owner_type != nullptr ? skip_typedefs(inner->owner_type) : nullptr;
    for (a_ctor_subobject &s : subobjects) {
      a_field_ptr f = s.kind == 2 ? static_cast<a_field_ptr>(s.entity) : nullptr;
      if (f != nullptr && f->is_anonymous_member && owner != nullptr && owner->kind == tk_union &&
          skip_typedefs(f->type) == owner) {
        *union_member = inner;
        return &s;
      }
    }
  }
  name->symbol = nullptr;
  a_type_ptr base = class_type_of_symbol(type_name_lookup(name));
  if (base != nullptr) {
    base = skip_typedefs(base);
    // The name designates a direct non-virtual base or a virtual base (a direct base also
    // reached through another base is still the direct one); both at once is ambiguous.
    a_ctor_subobject *found = nullptr;
    int designated = 0;
    for (a_ctor_subobject &s : subobjects)
      if (s.kind != 2 && f_identical_types(s.type, base, 0)) {
        found = &s;
        ++designated;
      }
    if (designated > 1) {
      error_at_pos_with_type(286, position, base);
      // Neither subobject is then default-constructed in its place.
      for (a_ctor_subobject &s : subobjects)
        if (s.kind != 2 && f_identical_types(s.type, base, 0))
          s.written = true;
      return nullptr;
    }
    if (found != nullptr)
      return found;
  }
  // A name whose template argument list was refused has been reported already.
  if (name->header != nullptr && !is_error_locator(name))
    error_at_pos_with_str_and_type(292, position, name->header->name, class_type);
  return nullptr;
}

// The initialization of a subobject from a written list "(args)".
a_dynamic_init_ptr init_from_arguments(a_ctor_subobject &s, an_operand_holder *arguments,
                                       const a_source_position *position, a_boolean *failed) {
  *failed = false;
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    if (h->operand.kind == opk_error)
      *failed = true;
  a_type_ptr type = s.type;
  if (*failed || is_error_type(type)) {
    free_operand_holder_chain(arguments);
    *failed = true;
    return nullptr;
  }
  if (is_array_type(type)) {
    if (arguments != nullptr) {
      error_at_pos_with_sym(773, position, ctor_field_symbol(s));
      free_operand_holder_chain(arguments);
      *failed = true;
      return nullptr;
    }
    a_type_ptr element = f_skip_typerefs(type);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (!is_class_struct_union_type(element))
      return alloc_dynamic_init(dik_zero);
    a_dynamic_init_ptr each = make_class_construction(element, nullptr, true, position, failed);
    if (each == nullptr)
      return *failed ? nullptr : alloc_dynamic_init(dik_zero);
    return make_array_construction(type, each);
  }
  if (is_class_struct_union_type(type)) {
    a_boolean saved = constructing_base_subobject;
    constructing_base_subobject = s.kind == 0 || s.kind == 1; // a virtual or a direct base
    a_dynamic_init_ptr init =
        make_class_construction(f_skip_typerefs(unqualified_type(type)), arguments, arguments == nullptr, position, failed);
    constructing_base_subobject = saved;
    return init;
  }
  if (arguments == nullptr) {
    if (is_reference_type(type)) {
      error_at_pos(808, position);
      *failed = true;
      return nullptr;
    }
    return alloc_dynamic_init(dik_zero);
  }
  if (arguments->next != nullptr) {
    error_at_pos(146, &arguments->next->operand.start_position);
    free_operand_holder_chain(arguments);
    *failed = true;
    return nullptr;
  }
  an_operand *value = &arguments->operand;
  prep_initializer_operand(value, type, 0, false, true, true, ocm_initializer);
  a_dynamic_init_ptr init = nullptr;
  if (value->kind == opk_error) {
    *failed = true;
  } else {
    init = alloc_dynamic_init(dik_expression);
    init->variant.expr = make_node_from_operand(value);
  }
  free_operand_holder_chain(arguments);
  return init;
}

// A class (not an array of one) that has a const member and no user-written constructor.
a_boolean has_uninitialized_const_member(a_type_ptr type) {
  type = f_skip_typerefs(type);
  if (!is_class_struct_union_type(type))
    return false;
  a_symbol_ptr constructors = ctor_constructors_of(type);
  if (constructors != nullptr &&
      (constructors->kind == sk_overloaded_function || constructors->kind == sk_function_template ||
       (constructors->kind_data.routine != nullptr &&
        !constructors->kind_data.routine->compiler_generated)))
    return false;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type))
      continue;
    if ((get_type_qualifiers(f->type, false) & TQ_CONST) != 0 ||
        has_uninitialized_const_member(f->type))
      return true;
  }
  return false;
}

// A member of const type (arrays: of const elements) that default initialization leaves
// without a value: any but a class with a user-declared default constructor.
a_boolean leaves_const_member_uninitialized(a_type_ptr type) {
  if (is_dependent_type(type) || (get_type_qualifiers(type, false) & TQ_CONST) == 0)
    return false;
  a_type_ptr element = f_skip_typerefs(type);
  while (element->kind == tk_array)
    element = f_skip_typerefs(element->variant.array.element_type);
  if (!is_class_struct_union_type(element))
    return true;
  a_class_type_supplement_ptr extra = element->variant.class_struct_union.extra_info;
  return extra != nullptr && !is_incomplete_type(element) &&
         !(extra->has_user_constructor && extra->has_default_constructor);
}

// The initialization of a subobject that the list does not name.
a_dynamic_init_ptr default_subobject_init(a_ctor_subobject &s, const a_source_position *position) {
  a_type_ptr type = f_skip_typerefs(s.type);
  if (is_error_type(type))
    return nullptr;
  if (is_reference_type(type)) {
    error_at_pos(808, position);
    return nullptr;
  }
  a_type_ptr element = type;
  while (element->kind == tk_array)
    element = f_skip_typerefs(element->variant.array.element_type);
  if (!is_class_struct_union_type(element) || is_incomplete_type(element) ||
      !has_uninitialized_const_member(element)) {
    if (s.kind == 2 && leaves_const_member_uninitialized(s.type)) {
      // "struct A { const int c; A() {} };"
      error_at_pos_with_sym(257, position, ctor_field_symbol(s));
      return nullptr;
    }
    if (!is_class_struct_union_type(element) || is_incomplete_type(element))
      return nullptr;
  } else {
    if (s.kind == 2)
      error_at_pos_with_sym(809, position, ctor_field_symbol(s));
    else
      error_at_pos_with_type(810, position, element);
    return nullptr;
  }
  a_boolean failed = false;
  a_boolean saved = constructing_base_subobject;
  constructing_base_subobject = s.kind == 0 || s.kind == 1; // a virtual or a direct base
  a_dynamic_init_ptr each = make_default_construction(element, position, &failed);
  constructing_base_subobject = saved;
  if (each == nullptr || element == type)
    return each;
  return make_array_construction(type, each);
}

// The item of one subobject on the scope's list.
a_ctor_init_ptr make_ctor_item(const a_ctor_subobject &s, a_dynamic_init_ptr init,
                               const a_source_position *position) {
  a_ctor_init_ptr item = alloc_ctor_init(s.kind);
  item->entity = s.entity;
  item->initializer = init;
  item->position = *position;
  return item;
}

void append_ctor_item(an_il_scope_ptr scope, a_ctor_init_ptr item) {
  a_ctor_init_ptr *tail = &scope->ctor_inits;
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = item;
}

} // namespace

void scan_constructor_initializers(a_routine_ptr routine, a_boolean list_follows) {
  a_source_position colon = curr_token_pos;
  if (list_follows) {
    get_token(); // ":"
    // The other source's using-declarations, read again for its exported definition.
    while (curr_token == kw_using && other_unit_definition_being_read())
      using_declaration_or_directive();
  }
  a_routine_type_supplement_ptr rx =
      routine != nullptr ? ctor_routine_extra(routine) : nullptr;
  a_type_ptr class_type = rx != nullptr ? rx->class_type : nullptr;
  if (routine == nullptr || routine->special_kind != 1 || class_type == nullptr ||
      is_error_type(class_type)) {
    if (list_follows) {
      error_at_pos(130, &colon);
      skip_to_curr_stop_token();
    }
    return;
  }
  class_type = skip_typedefs(class_type);
  std::vector<a_ctor_subobject> subobjects = ctor_subobjects_of(class_type);
  a_boolean is_union = class_type->kind == tk_union;
  a_boolean union_member_written = false;
  if (list_follows) {
    ++stop_token_stack->stop_token_array[tok_lbrace];
    ++stop_token_stack->stop_token_array[tok_comma];
    for (;;) {
      a_source_position position = curr_token_pos;
      a_ctor_subobject *target = nullptr;
      a_field_ptr union_member = nullptr;
      a_boolean named = false;
      if (curr_token == tok_lparen) {
        // A list without a name: the only base, as an anachronism.
        a_ctor_subobject *only = nullptr;
        int bases = 0;
        for (a_ctor_subobject &s : subobjects)
          if (s.kind == 1) {
            ++bases;
            only = &s;
          }
        if (anachronisms && bases == 1) {
          diag_at_pos_with_type(static_cast<a_diag_severity>(anachronism_severity), 358,
                                &position, only->type);
          target = only;
        } else {
          error_at_pos(360, &position);
        }
      } else {
        if (qualified_name_follows())
          coalesce_qualified_name();
        if (curr_token != tok_identifier) {
          error_at_curr_pos(40);
          skip_to_curr_stop_token();
          break;
        }
        a_locator name = curr_token_locator;
        name.symbol = nullptr;
        target = find_named_subobject(subobjects, class_type, &name, &position, &union_member);
        named = true;
        get_token();
      }
      if (target != nullptr && target->written && union_member != nullptr) {
        error_at_pos(827, &position);
        target = nullptr;
      } else if (target != nullptr && target->written) {
        if (target->kind == 2)
          error_at_pos_with_sym(359, &position, ctor_field_symbol(*target));
        else
          error_at_pos_with_type(357, &position, target->type);
        target = nullptr;
      } else if (target != nullptr && target->kind == 2 && is_union) {
        if (union_member_written) {
          error_at_pos(827, &position);
          target = nullptr;
        }
        union_member_written = true;
      }
      (void)named;
      if (!expect_token(tok_lparen, 125)) {
        skip_to_curr_stop_token();
        break;
      }
      ++stop_token_stack->stop_token_array[tok_rparen];
      // Each initializer is a full expression whose temporaries its initialization ends.
      an_expr_stack_entry entry;
      push_expr_stack(eck_evaluated, &entry, false, false);
      an_operand_holder *arguments =
          curr_token == tok_rparen ? nullptr : scan_arguments_to_rparen();
      a_dynamic_init_ptr init = nullptr;
      if (target != nullptr && union_member != nullptr) {
        // The union gets a list naming the member: {.member = value}.
        a_ctor_subobject member = *target;
        member.entity = union_member;
        member.type = union_member->type;
        a_boolean failed = false;
        init = init_from_arguments(member, arguments, &position, &failed);
        target->written = true;
        target->position = position;
        if (init != nullptr) {
          a_constant_ptr list = alloc_constant(ck_aggregate);
          list->type = target->type;
          a_constant_ptr designator = alloc_constant(ck_designator);
          designator->variant.designator.field = union_member;
          a_constant_ptr value = alloc_constant(ck_dynamic_init);
          value->type = union_member->type;
          value->variant.dynamic_init = init;
          designator->next = value;
          list->variant.aggregate.first = designator;
          list->variant.aggregate.last = value;
          init = alloc_dynamic_init(dik_nonconstant_constant);
          init->variant.constant = list;
        } else if (!failed) {
          init = alloc_dynamic_init(dik_none);
        }
        target->init = init;
      } else if (target != nullptr) {
        a_boolean failed = false;
        init = init_from_arguments(*target, arguments, &position, &failed);
        target->written = true;
        target->position = position;
        if (init == nullptr && !failed)
          init = alloc_dynamic_init(dik_none);
        target->init = init;
      } else {
        free_operand_holder_chain(arguments);
      }
      finish_dynamic_init_temporaries(init);
      pop_expr_stack();
      --stop_token_stack->stop_token_array[tok_rparen];
      expect_token(tok_rparen, 18);
      if (curr_token != tok_comma)
        break;
      get_token();
    }
    --stop_token_stack->stop_token_array[tok_comma];
    --stop_token_stack->stop_token_array[tok_lbrace];
  }
  an_il_scope_ptr scope = innermost_scope()->il_scope;
  a_source_position body = curr_token_pos;
  for (a_ctor_subobject &s : subobjects) {
    if (!s.written && !(is_union && s.kind == 2)) {
      an_expr_stack_entry entry;
      push_expr_stack(eck_evaluated, &entry, false, false);
      s.init = default_subobject_init(s, &body);
      finish_dynamic_init_temporaries(s.init);
      pop_expr_stack();
      s.position = body;
    }
    a_routine_ptr destructor = destructor_for_type(s.type);
    // A class without constructors whose parts need construction still gets an item: its
    // parts are built in place.
    if (s.init == nullptr && destructor == nullptr && construction_is_implicit(s.type))
      continue;
    if (s.init == nullptr)
      s.init = alloc_dynamic_init(dik_none);
    if (destructor != nullptr) {
      s.init->destructor = destructor;
      destructor->source_corresp.referenced = 1;
    }
    if (scope != nullptr)
      append_ctor_item(scope, make_ctor_item(s, s.init, &s.position));
  }
}

namespace {

// The operator delete that a virtual destructor of the class calls when it deletes: the
// usual form with the object alone, else a member's form with the object and a size_t.
// Null with *found set when the class declares only placement forms (the global one is
// always there: only a class's own forms can hide it); two of one form, or a name that two
// bases declare, set *ambiguous.
a_symbol_ptr virtual_destructor_operator_delete(a_type_ptr class_type, const a_source_position *position,
                                                a_symbol_ptr *found, a_boolean *ambiguous) {
  a_locator locator;
  make_operator_locator(ctor_operator_delete_kind, &locator, position);
  a_symbol_ptr looked_up = class_member_id_lookup(&locator, class_type, 0);
  *found = candidate_function_symbol(looked_up);
  a_boolean two_of_a_form = false;
  a_symbol_ptr chosen = select_usual_deallocation_function(*found, &two_of_a_form);
  *ambiguous = (looked_up != nullptr && (looked_up->flags2 & SF2_IS_AMBIGUOUS) != 0) || two_of_a_form;
  return chosen;
}

namespace {

// As below; a class found accessible is not looked at again during one question (a class
// reached along many paths of a hierarchy that repeats its bases is looked at once).
a_boolean destructor_parts_accessible(a_type_ptr class_type, const a_source_position *position,
                                      std::unordered_set<a_type_ptr> &accessible) {
  if (accessible.count(class_type) != 0)
    return true;
  // A virtual one also calls the class's operator delete.
  a_routine_ptr own = destructor_for_type(class_type);
  if (own != nullptr && own->is_virtual && !microsoft) {
    a_boolean ambiguous = false;
    a_symbol_ptr found = nullptr;
    a_symbol_ptr chosen = virtual_destructor_operator_delete(class_type, position, &found, &ambiguous);
    if (!ambiguous && chosen != nullptr && chosen->kind == sk_member_function &&
        !member_is_accessible_from_class(chosen, class_type)) {
      report_access_error_now(chosen, position);
      return false;
    }
  }
  std::vector<a_ctor_subobject> parts = ctor_subobjects_of(class_type);
  for (const a_ctor_subobject &s : parts) {
    if (s.kind == 1 && static_cast<a_base_class_ptr>(s.entity)->is_virtual)
      continue;
    a_type_ptr element = f_skip_typerefs(s.type);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    a_routine_ptr destructor = is_class_struct_union_type(element) ? destructor_for_type(element) : nullptr;
    if (destructor == nullptr || destructor->source_corresp.symbol == nullptr)
      continue;
    if (!member_is_accessible_from_class(destructor->source_corresp.symbol, class_type)) {
      report_access_error_now(destructor->source_corresp.symbol, position);
      return false;
    }
    if (destructor->compiler_generated && !destructor_parts_accessible(element, position, accessible))
      return false;
  }
  accessible.insert(class_type);
  return true;
}

} // namespace

// The destructors that the compiler-declared destructor of the class calls, each accessible
// to the class; false after the first error.
a_boolean implicit_destructor_parts_accessible(a_type_ptr class_type, const a_source_position *position) {
  std::unordered_set<a_type_ptr> accessible;
  return destructor_parts_accessible(class_type, position, accessible);
}

// The default constructor of a class: the one that takes no argument or has a default for
// every parameter, or null.
a_routine_ptr default_constructor_of(a_type_ptr class_type) {
  a_symbol_ptr constructors = ctor_constructors_of(class_type);
  a_symbol_ptr first = constructors;
  if (constructors != nullptr && constructors->kind == sk_overloaded_function)
    first = constructors->kind_data.overload_first;
  for (a_symbol_ptr f = first; f != nullptr;
       f = constructors->kind == sk_overloaded_function ? f->next : nullptr) {
    // A constructor template cannot deduce its parameters from no arguments.
    if (f->kind != sk_member_function || f->kind_data.routine == nullptr)
      continue;
    a_param_type_ptr p =
        f_skip_typerefs(f->kind_data.routine->type)->variant.routine.extra_info->param_type_list;
    while (p != nullptr && (p->has_default_arg || p->default_arg_pending))
      p = p->next;
    if (p == nullptr)
      return f->kind_data.routine;
  }
  return nullptr;
}

// A default constructor that an implicit constructor or an array's construction calls
// with its default arguments: those of a class template's member that are not read yet are
// read now, where the call is seen, so that what they use is instantiated with the unit.
void read_pending_default_arguments(a_routine_ptr constructor) {
  if (constructor == nullptr || instantiate_default_argument_hook == nullptr)
    return;
  for (a_param_type_ptr p = f_skip_typerefs(constructor->type)->variant.routine.extra_info->param_type_list;
       p != nullptr; p = p->next)
    if (p->default_arg_pending)
      instantiate_default_argument_hook(constructor, p);
}

} // namespace

a_boolean default_construction_possible(a_type_ptr type, const a_source_position *position) {
  a_type_ptr element = f_skip_typerefs(type);
  while (element->kind == tk_array)
    element = f_skip_typerefs(element->variant.array.element_type);
  if (!is_class_struct_union_type(element) || is_incomplete_type(element))
    return true;
  a_boolean failed;
  a_routine_ptr constructor = find_default_constructor(element, position, &failed);
  if (failed)
    return false;
  read_pending_default_arguments(constructor);
  if (constructor != nullptr && !constructor->compiler_generated)
    constructor->called = 1;
  // A class without a constructor of its own ("struct In { C c; }") builds its parts, which
  // need theirs.
  if (constructor == nullptr || constructor->compiler_generated)
    return implicit_default_constructor_parts_usable(element, position);
  return true;
}

namespace {

// The parts of class_type that an implicit default constructor builds (bases and members,
// through the implicit constructors of theirs) can each be default-constructed. A class found
// usable is not looked at again during one question: a class reached along many paths (a
// hierarchy that repeats its bases) is looked at once.
a_boolean parts_usable(a_type_ptr class_type, const a_source_position *position,
                       std::unordered_set<a_type_ptr> &usable) {
  class_type = f_skip_typerefs(class_type);
  if (usable.count(class_type) != 0)
    return true;
  for (const a_ctor_subobject &s : ctor_subobjects_of(class_type)) {
    a_type_ptr element = f_skip_typerefs(s.type);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (!is_class_struct_union_type(element) || is_incomplete_type(element))
      continue;
    a_boolean failed;
    a_routine_ptr constructor = find_default_constructor(element, position, &failed);
    if (failed)
      return false;
    // A class without constructors builds its own parts.
    if (constructor == nullptr && !parts_usable(element, position, usable))
      return false;
    if (constructor == nullptr || constructor->source_corresp.symbol == nullptr)
      continue;
    read_pending_default_arguments(constructor);
    if (!constructor->compiler_generated) {
      // The implicit constructor that calls it is defined later, with the lowering.
      constructor->called = 1;
      if (!member_is_accessible_from_class(constructor->source_corresp.symbol, class_type)) {
        report_access_error_now(constructor->source_corresp.symbol, position);
        return false;
      }
    } else if (!parts_usable(element, position, usable)) {
      return false;
    }
  }
  usable.insert(class_type);
  return true;
}

} // namespace

a_boolean implicit_default_constructor_parts_usable(a_type_ptr class_type,
                                                        const a_source_position *position) {
  std::unordered_set<a_type_ptr> usable;
  return parts_usable(class_type, position, usable);
}

namespace {

// The copy constructor (or copy assignment operator) of a class that copies a subobject of
// that class: the one taking a const reference, else another one; null when none is declared.
a_routine_ptr subobject_copy_routine(a_type_ptr class_type, a_boolean assignment) {
  class_type = f_skip_typerefs(unqualified_type(class_type));
  a_symbol_ptr cls = class_type->source_corresp.symbol;
  a_class_symbol_supplement *info = cls != nullptr ? cls->supplement.class_info : nullptr;
  a_symbol_ptr functions =
      info == nullptr ? nullptr : assignment ? info->assignment_operators : info->constructor;
  a_symbol_ptr first = functions;
  if (functions != nullptr && functions->kind == sk_overloaded_function)
    first = functions->kind_data.overload_first;
  a_routine_ptr with_const = nullptr, other = nullptr;
  for (a_symbol_ptr f = first; f != nullptr;
       f = functions->kind == sk_overloaded_function ? f->next : nullptr) {
    a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
    if (r == nullptr)
      continue;
    a_type_qualifier_set qualifiers = 0;
    a_boolean copies = false;
    if (assignment) {
      a_param_type_ptr p = ctor_routine_extra(r)->param_type_list;
      a_type_ptr t = p != nullptr ? f_skip_typerefs(p->type) : nullptr;
      copies = r->operator_kind == 15 && t != nullptr && t->kind == tk_pointer &&
               t->variant.pointer.is_reference &&
               f_skip_typerefs(t->variant.pointer.type) == class_type;
      if (copies)
        qualifiers = get_type_qualifiers(t->variant.pointer.type, true);
    } else {
      copies = is_copy_constructor(r, class_type, &qualifiers, false);
    }
    if (!copies)
      continue;
    if (qualifiers & TQ_CONST) {
      if (with_const == nullptr)
        with_const = r;
    } else if (other == nullptr) {
      other = r;
    }
  }
  return with_const != nullptr ? with_const : other;
}

} // namespace

a_boolean implicit_copy_parts_accessible(a_routine_ptr routine, const a_source_position *position) {
  if (language_mode != lm_cplusplus || routine == nullptr || !routine->compiler_generated ||
      !routine->source_corresp.is_class_member)
    return true;
  a_type_ptr class_type = skip_typedefs(static_cast<a_type_ptr>(routine->source_corresp.parent));
  if (!is_class_struct_union_type(class_type))
    return true;
  a_boolean assignment = routine->special_kind == 4 && routine->operator_kind == 15;
  if (!assignment && !(routine->special_kind == 1 && is_copy_constructor(routine, class_type, nullptr, false)))
    return true;
  for (const a_ctor_subobject &s : ctor_subobjects_of(class_type)) {
    a_type_ptr element = f_skip_typerefs(s.type);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (!is_class_struct_union_type(element) || is_incomplete_type(element))
      continue;
    a_routine_ptr copy = subobject_copy_routine(element, assignment);
    if (copy == nullptr || copy->source_corresp.symbol == nullptr)
      continue;
    if (!copy->compiler_generated) {
      if (!member_is_accessible_from_class(copy->source_corresp.symbol, class_type)) {
        report_access_error_now(copy->source_corresp.symbol, position);
        return false;
      }
    } else if (!implicit_copy_parts_accessible(copy, position)) {
      return false;
    }
  }
  return true;
}

namespace {

// Microsoft mode: an object of a class whose destructor was left out because a part's
// destructor is inaccessible. From version 1400 on the destructor is needed (1624); before,
// the parts whose destructors are inaccessible are not destroyed (1643).
void check_suppressed_destructor_use(a_type_ptr class_type, const a_source_position *position) {
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  if (extra == nullptr || !extra->destructor_suppressed)
    return;
  if (microsoft_version > 1399) {
    error_at_pos_with_type(1624, position, class_type);
    return;
  }
  for (const a_ctor_subobject &s : ctor_subobjects_of(class_type)) {
    a_type_ptr element = f_skip_typerefs(s.type);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (!is_class_struct_union_type(element))
      continue;
    a_routine_ptr destructor = destructor_for_type(element);
    if (destructor != nullptr && destructor->source_corresp.symbol != nullptr &&
        !member_is_accessible_from_class(destructor->source_corresp.symbol, class_type))
      warning_at_pos_with_types(1643, position, element, class_type);
  }
}

} // namespace

void check_destructor_use(a_type_ptr type, const a_source_position *position) {
  if (language_mode != lm_cplusplus || type == nullptr)
    return;
  a_type_ptr element = f_skip_typerefs(type);
  while (element->kind == tk_array)
    element = f_skip_typerefs(element->variant.array.element_type);
  if (!is_class_struct_union_type(element))
    return;
  a_routine_ptr destructor = destructor_for_type(element);
  if (destructor == nullptr) {
    if (microsoft)
      check_suppressed_destructor_use(element, position);
    return;
  }
  if (destructor->source_corresp.symbol == nullptr)
    return;
  if (!member_is_accessible(destructor->source_corresp.symbol, nullptr)) {
    report_access_error_now(destructor->source_corresp.symbol, position);
    return;
  }
  // A complete object: a protected destructor needs the privilege of its own class.
  if (!check_protected_member_access(destructor->source_corresp.symbol, element, position))
    return;
  if (destructor->compiler_generated)
    implicit_destructor_parts_accessible(element, position);
}

void destroy_bases_and_members(a_routine_ptr routine) {
  a_routine_type_supplement_ptr rx =
      routine != nullptr ? ctor_routine_extra(routine) : nullptr;
  a_type_ptr class_type = rx != nullptr ? rx->class_type : nullptr;
  if (routine == nullptr || routine->special_kind != 2 || class_type == nullptr ||
      is_error_type(class_type))
    return;
  class_type = skip_typedefs(class_type);
  an_il_scope_ptr scope = innermost_scope()->il_scope;
  a_source_position position = curr_token_pos;
  std::vector<a_ctor_subobject> subobjects = ctor_subobjects_of(class_type);
  // Members in reverse declaration order, then the direct bases, then the virtual bases.
  for (int kind = 2; kind >= 0; --kind) {
    for (auto s = subobjects.rbegin(); s != subobjects.rend(); ++s) {
      if (s->kind != kind)
        continue;
      if (microsoft && kind == 2 && is_property_field(static_cast<a_field_ptr>(s->entity)))
        continue;
      a_routine_ptr destructor = destructor_for_type(s->type);
      if (destructor == nullptr || is_error_type(s->type))
        continue;
      destructor->source_corresp.referenced = 1;
      a_dynamic_init_ptr init = alloc_dynamic_init(dik_none);
      init->destructor = destructor;
      init->needs_destruction = 1;
      if (scope != nullptr)
        append_ctor_item(scope, make_ctor_item(*s, init, &position));
    }
  }
  // A virtual destructor calls the class's operator delete when it deletes: it must be
  // unambiguous (769), not only a placement form (1555) and accessible.
  if (routine->is_virtual && !microsoft) {
    a_boolean ambiguous = false;
    a_symbol_ptr found = nullptr;
    a_symbol_ptr chosen = virtual_destructor_operator_delete(class_type, &position, &found, &ambiguous);
    if (ambiguous)
      error_at_pos_with_syms(769, &position, chosen != nullptr ? chosen : found, routine->source_corresp.symbol);
    else if (found != nullptr && chosen == nullptr)
      error_at_pos(1555, &position);
    else if (chosen != nullptr && !member_is_accessible(chosen, class_type))
      report_access_error_now(chosen, &position);
  }
}

a_routine_ptr deleting_destructor_deallocation(a_type_ptr class_type) {
  if (microsoft)
    return nullptr;
  a_boolean ambiguous = false;
  a_symbol_ptr found = nullptr;
  a_symbol_ptr chosen = virtual_destructor_operator_delete(class_type, &null_source_position, &found, &ambiguous);
  if (found == nullptr) {
    a_locator locator;
    make_operator_locator(ctor_operator_delete_kind, &locator, &null_source_position);
    a_symbol_ptr global = candidate_function_symbol(id_lookup(&locator, 0));
    if (global == nullptr || (global->flags1 & SF1_IS_CLASS_MEMBER) ||
        (global->kind != sk_routine && global->kind != sk_overloaded_function))
      return nullptr;
    chosen = select_usual_deallocation_function(global, &ambiguous);
  }
  if (ambiguous || chosen == nullptr || (chosen->kind != sk_routine && chosen->kind != sk_member_function))
    return nullptr;
  return chosen->kind_data.routine;
}
