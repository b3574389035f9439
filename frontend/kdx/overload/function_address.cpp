// Addresses of overloaded functions: the function of an overload set whose address the
// target type (a pointer to function, a reference to function or a pointer to member
// function) asks for, and the operand that names it.
#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "overload.h"
#include "templates.h"
#include "types.h"

namespace {

a_routine_ptr address_routine(a_symbol_ptr function) {
  return function != nullptr ? function->kind_data.routine : nullptr;
}

// The class of a member function, null for other functions.
a_type_ptr address_routine_class(a_routine_ptr routine) {
  return f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type;
}

// The type the address of the function has in the form the target asks for: a pointer to
// it, a pointer to member of the target's class, or the function type itself for a
// reference; null when the function cannot be named so.
a_type_ptr function_address_type(a_symbol_ptr function, a_type_ptr target,
                                 a_boolean own_class = false) {
  a_routine_ptr routine = address_routine(function);
  if (routine == nullptr)
    return nullptr;
  a_boolean nonstatic_member = function->kind == sk_member_function &&
                               address_routine_class(routine) != nullptr &&
                               routine->storage_class != sc_static;
  a_type_ptr plain = f_skip_typerefs(target);
  if (plain->kind == tk_ptr_to_member) {
    if (!nonstatic_member)
      return nullptr;
    a_type_ptr cls = f_skip_typerefs(plain->variant.ptr_to_member.class_type);
    if (own_class)
      cls = f_skip_typerefs(address_routine_class(routine));
    else if (f_skip_typerefs(address_routine_class(routine)) != cls)
      return nullptr;
    return make_ptr_to_member_type(routine->type, cls, 0);
  }
  if (nonstatic_member)
    return nullptr;
  if (is_reference_type(plain))
    return routine->type;
  return make_pointer_type(routine->type, 0);
}

// A reference to a pointer (or pointer to member) is bound to the address: the pointer type
// is the target.
a_type_ptr address_target(a_type_ptr target) {
  a_type_ptr plain = f_skip_typerefs(target);
  if (is_reference_type(plain) && !is_routine_type(type_pointed_to(plain)))
    return f_skip_typerefs(unqualified_type(f_skip_typerefs(type_pointed_to(plain))));
  return target;
}

// The type the chosen function must have: what a pointer, reference or pointer to member
// designates, or null for any other target.
a_boolean is_function_address_target(a_type_ptr target) {
  a_type_ptr plain = f_skip_typerefs(target);
  if (plain->kind == tk_ptr_to_member)
    return is_routine_type(plain->variant.ptr_to_member.member_type);
  if (is_pointer_type(plain) || is_reference_type(plain))
    return is_routine_type(type_pointed_to(plain));
  return false;
}

a_type_ptr comparable_target(a_type_ptr target) {
  a_type_ptr plain = f_skip_typerefs(target);
  if (is_reference_type(plain))
    return f_skip_typerefs(type_pointed_to(plain));
  return plain;
}

} // namespace

a_symbol_ptr find_addr_of_overloaded_function_match(a_symbol_ptr symbol, a_type_ptr target,
                                                    a_boolean *ambiguous) {
  *ambiguous = false;
  target = address_target(target);
  if (!is_function_address_target(target))
    return nullptr;
  a_type_ptr wanted = comparable_target(target);
  a_symbol_ptr set = candidate_function_symbol(symbol);
  if (set == nullptr)
    return nullptr;
  // A function that is no template instance beats the instances of templates.
  a_symbol_ptr found = nullptr, found_instance = nullptr;
  a_boolean ambiguous_instance = false;
  a_type_ptr wanted_routine = f_skip_typerefs(target)->kind == tk_ptr_to_member
                                 ? f_skip_typerefs(target)->variant.ptr_to_member.member_type
                             : is_pointer_type(wanted) ? type_pointed_to(wanted)
                                                       : wanted;
  auto consider = [&](a_symbol_ptr f) {
    a_symbol_ptr g = candidate_function_symbol(f);
    a_boolean instance = false;
    // A function template gives the instance the target's function type deduces.
    if (g != nullptr && g->kind == sk_function_template && is_routine_type(wanted_routine)) {
      a_boolean tie = false;
      g = function_template_instance_for_type(g, wanted_routine, &tie);
      instance = true;
      ambiguous_instance = ambiguous_instance || tie;
    }
    if (g == nullptr || (g->kind != sk_routine && g->kind != sk_member_function))
      return;
    a_type_ptr type = function_address_type(g, target);
    if (type == nullptr || !f_identical_types(type, wanted, TC_IGNORE_TOP_QUALIFIERS))
      return;
    // A const member function has another type than its plain overload.
    if (f_skip_typerefs(target)->kind == tk_ptr_to_member &&
        f_skip_typerefs(address_routine(g)->type)->variant.routine.extra_info->this_qualifiers !=
            f_skip_typerefs(wanted_routine)->variant.routine.extra_info->this_qualifiers)
      return;
    a_symbol_ptr &slot = instance ? found_instance : found;
    a_boolean &clash = instance ? ambiguous_instance : *ambiguous;
    if (slot != nullptr && address_routine(slot) != address_routine(g))
      clash = true;
    slot = g;
  };
  if (set->kind == sk_overloaded_function) {
    for (a_symbol_ptr f = set->kind_data.overload_first; f != nullptr; f = f->next)
      consider(f);
  } else {
    consider(set);
  }
  if (found == nullptr) {
    found = found_instance;
    *ambiguous = ambiguous_instance;
  }
  if (found == nullptr && !*ambiguous && f_skip_typerefs(target)->kind == tk_ptr_to_member) {
    // Conversion pass: a member function of a base class, whose pointer to member converts
    // to one of the target's class.
    auto convertible = [&](a_symbol_ptr f) {
      a_symbol_ptr g = candidate_function_symbol(f);
      if (g == nullptr || g->kind != sk_member_function)
        return;
      a_type_ptr type = function_address_type(g, target, true);
      a_match_level level;
      a_conversion_result conversion;
      if (type == nullptr || !analyze_standard_conversion(type, nullptr, target, &level, &conversion))
        return;
      if (found != nullptr && address_routine(found) != address_routine(g))
        *ambiguous = true;
      found = g;
    };
    if (set->kind == sk_overloaded_function) {
      for (a_symbol_ptr f = set->kind_data.overload_first; f != nullptr; f = f->next)
        convertible(f);
    } else {
      convertible(set);
    }
  }
  return *ambiguous ? nullptr : found;
}

a_boolean resolve_overloaded_function_operand(an_operand *operand, a_type_ptr target) {
  if (operand->kind != opk_overloaded_function)
    return true;
  a_symbol_ptr set = operand->value.symbol;
  a_source_position position = operand->start_position;
  if (is_error_type(target)) {
    change_to_error_operand(operand);
    return false;
  }
  target = address_target(target);
  // A target that takes no function's address ("bool b = f<int>;"): explicit template
  // arguments naming one instance leave it to the default conversions.
  if (!is_function_address_target(target) && set->kind == sk_function_template &&
      single_named_function(set) != nullptr)
    return true;
  a_boolean ambiguous = false;
  a_symbol_ptr chosen = find_addr_of_overloaded_function_match(set, target, &ambiguous);
  if (chosen == nullptr) {
    a_symbol_ptr named = set->kind == sk_overloaded_function && set->kind_data.overload_first
                             ? set->kind_data.overload_first
                             : set;
    error_at_pos_with_sym(ambiguous ? 449 : 386, &position, named);
    change_to_error_operand(operand);
    return false;
  }
  a_reference_record *references = operand->references;
  a_byte qualified = operand->flags_a & OPA_QUALIFIED;
  an_operand *object = (operand->flags_a & OPA_BOUND_FUNCTION) ? operand->bound_function_object : nullptr;
  a_routine_ptr routine = address_routine(chosen);
  if (f_skip_typerefs(target)->kind == tk_ptr_to_member) {
    a_constant pm;
    make_ptr_to_member_function_constant(routine, &pm);
    make_constant_operand(&pm, operand);
    if (curr_expr_stack_entry != nullptr && curr_expr_stack_entry->evaluated) {
      routine->source_corresp.referenced = 1;
      routine->address_taken = 1;
    }
  } else {
    // A template instance named only so gets its body from this use.
    if (curr_expr_stack_entry == nullptr || curr_expr_stack_entry->evaluated)
      routine->address_taken = 1;
    make_function_designator_operand(chosen, qualified != 0, &position, references, operand);
    if (!is_reference_type(f_skip_typerefs(target))) {
      conv_function_designator_to_ptr_to_function(operand);
      // "&x.f" of a static member function: the object is still evaluated.
      keep_object_of_static_member(object, operand);
    }
  }
  operand->references = references;
  operand->start_position = position;
  return true;
}
