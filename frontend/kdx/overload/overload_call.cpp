// C++ calls of named functions: overload resolution of the callee, the implicit object of
// member calls ("this", or the object of a member selection).
#include <cstring>

#include "access_check.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "overload.h"
#include "scope_stk.h"
#include "types.h"

a_variable_ptr current_this_variable() {
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *entry = scope_entry(i);
    if (entry->il_scope != nullptr && entry->il_scope->this_parameter != nullptr)
      return entry->il_scope->this_parameter;
  }
  return nullptr;
}

a_symbol_ptr called_function_symbol(const an_operand *callee) {
  if (callee->kind == opk_overloaded_function)
    return callee->value.symbol;
  if (callee->kind == opk_constant && callee->value_category == vcat_function) {
    a_routine_ptr routine = operand_routine(callee);
    if (routine != nullptr)
      return routine->source_corresp.symbol;
  }
  return nullptr;
}

// Whether a function of the list is not the callee's single routine.
static a_boolean adds_other_functions(const a_symbol_list_entry *associated, a_symbol_ptr plain) {
  for (; associated != nullptr; associated = associated->next)
    if (associated->symbol->kind_data.routine != plain->kind_data.routine)
      return true;
  return false;
}

// The entry of the callee's symbol (itself, or a member of its overload set) that stands
// for the chosen function: a using-declaration's projection gives the function its access.
an_expr_node_ptr member_object_address(an_expr_node_ptr object_address, a_routine_ptr routine) {
  if (object_address == nullptr || routine == nullptr || !is_pointer_type(object_address->type))
    return object_address;
  a_type_ptr class_type = f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type;
  a_type_ptr object_class = f_skip_typerefs(type_pointed_to(object_address->type));
  if (class_type == nullptr || !is_class_struct_union_type(object_class) ||
      object_class == f_skip_typerefs(class_type))
    return object_address;
  a_base_class_ptr base = find_base_class_of(object_class, f_skip_typerefs(class_type));
  if (base == nullptr || base->duplicate_indirect)
    return object_address;
  a_type_qualifier_set q = get_type_qualifiers(type_pointed_to(object_address->type), false);
  a_type_ptr viewed = q != 0 ? f_make_qualified_type(class_type, q) : class_type;
  return make_operation_node(eok_base_class_cast, make_pointer_type(viewed, 0), object_address);
}

a_symbol_ptr entry_for_chosen(a_symbol_ptr symbol, a_symbol_ptr chosen) {
  if (symbol == nullptr)
    return chosen;
  if (symbol->kind == sk_overloaded_function) {
    for (a_symbol_ptr f = symbol->kind_data.overload_first; f != nullptr; f = f->next)
      if (candidate_function_symbol(f) == chosen)
        return f;
    return chosen;
  }
  if (symbol->kind == sk_projection && candidate_function_symbol(symbol) != symbol &&
      candidate_function_symbol(symbol)->kind == sk_overloaded_function)
    return entry_for_chosen(candidate_function_symbol(symbol), chosen);
  return candidate_function_symbol(symbol) == chosen ? symbol : chosen;
}

// The access of a member function chosen from an overload set, in the class of the object
// when called through one ("o.f()", "p->f()"): a single function was checked with its name.
static void check_chosen_member_access(a_symbol_ptr symbol, a_symbol_ptr chosen,
                                       const an_operand *object, const a_source_position *position) {
  if (language_mode != lm_cplusplus || !(chosen->flags1 & SF1_IS_CLASS_MEMBER))
    return;
  a_symbol_ptr named = candidate_function_symbol(symbol);
  if (named == nullptr)
    return;
  if (named->kind == sk_function_template) {
    // The template's name was checked; whether the member is static (and so whether the
    // object must be of the caller's class) is known from the instance.
    if (object != nullptr)
      check_protected_member_access(chosen, f_skip_typerefs(object->type), position);
    return;
  }
  if (named->kind != sk_overloaded_function)
    return;
  a_symbol_ptr entry = entry_for_chosen(symbol, chosen);
  a_type_ptr naming = object != nullptr ? f_skip_typerefs(object->type) : nullptr;
  if (!member_is_accessible(entry, naming))
    report_access_error_now(entry, position);
  else if (naming != nullptr)
    check_protected_member_access(entry, naming, position);
}

// A virtual call through an object whose complete type is the function's own class ("a.f()"
// for a local or global "A a") calls that function directly. The object is the address of a
// variable of exactly that class; a subobject or a referenced object keeps the table call.
static void devirtualize_call_operand(an_operand *callee, an_expr_node_ptr object_address,
                                      a_routine_ptr routine) {
  if (!(callee->flags_a & OPA_VIRTUAL_UNQUALIFIED) || object_address == nullptr)
    return;
  a_variable_ptr variable = nullptr;
  if (object_address->kind == enk_variable_address) {
    variable = object_address->variant.variable;
  } else if (object_address->kind == enk_constant && object_address->variant.constant != nullptr) {
    a_constant_ptr c = object_address->variant.constant;
    if (c->kind == ck_address && c->variant.address.kind == abk_variable &&
        c->variant.address.offset == 0)
      variable = c->variant.address.entity.variable;
  }
  if (variable == nullptr || variable->this_parameter || !is_pointer_type(object_address->type))
    return;
  a_type_ptr complete = f_skip_typerefs(variable->type);
  a_type_ptr class_type = f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type;
  if (!is_class_struct_union_type(complete) || class_type == nullptr ||
      complete != f_skip_typerefs(class_type) ||
      f_skip_typerefs(unqualified_type(type_pointed_to(object_address->type))) != complete)
    return;
  callee->flags_a &= a_byte(~OPA_VIRTUAL_UNQUALIFIED);
  routine->source_corresp.referenced = 1;
}

a_boolean resolve_named_callee(an_operand *callee, an_operand_holder *arguments,
                               a_symbol_list_entry *associated,
                               an_expr_node_ptr *object_argument, an_operand **static_object,
                               unsigned long templates_declared_until) {
  *object_argument = nullptr;
  *static_object = nullptr;
  a_symbol_ptr symbol = called_function_symbol(callee);
  a_source_position start = callee->start_position;
  an_overload_args args;
  std::memset(&args, 0, sizeof args);
  args.arguments = arguments;
  args.associated_functions = associated;
  args.templates_declared_until = templates_declared_until;
  args.object = (callee->flags_a & OPA_BOUND_FUNCTION) ? callee->bound_function_object : nullptr;
  a_variable_ptr this_variable = args.object == nullptr ? current_this_variable() : nullptr;
  if (this_variable != nullptr)
    args.this_type = this_variable->type;
  a_symbol_ptr plain = candidate_function_symbol(symbol);
  // A single function that is not a member is called as in C.
  if (plain != nullptr && plain->kind == sk_routine && args.object == nullptr &&
      !adds_other_functions(associated, plain))
    return true;
  an_overload_result chosen;
  resolve_overloaded_call(symbol, &args, 304, 308, &start, &chosen);
  if (chosen.function == nullptr)
    return false;
  for (const an_arg_match *m = chosen.matches; m != nullptr; m = m->next)
    if (m->is_implicit_object && m->const_object_anachronism)
      warning_at_pos(524, &start);
  free_arg_match_list(chosen.matches);
  check_chosen_member_access(symbol, chosen.function, args.object, &start);
  a_routine_ptr routine = chosen.function->kind_data.routine;
  a_boolean member = chosen.function->kind == sk_member_function &&
                     routine->storage_class != sc_static;
  an_operand *object = args.object;
  a_type_ptr naming_class = callee->naming_class;
  an_operand designator;
  make_function_designator_operand(chosen.function, (callee->flags_a & OPA_QUALIFIED) != 0,
                                   &start, callee->references, &designator);
  *callee = designator;
  if (!member) {
    *static_object = object;
    return true;
  }
  a_type_ptr class_type = f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type;
  if (object != nullptr) {
    take_address_of_lvalue(object);
    *object_argument = make_node_from_operand(object);
    devirtualize_call_operand(callee, *object_argument, routine);
  } else if (this_variable != nullptr) {
    an_expr_node_ptr address = make_variable_address_node(this_variable);
    *object_argument = dereference_address_expr(address);
    (*object_argument)->type = this_variable->type;
    // "B::f()": the function of this object's B subobject, which decides among several
    // subobjects of f's class.
    a_type_ptr object_class = f_skip_typerefs(type_pointed_to(this_variable->type));
    if (naming_class != nullptr && is_class_struct_union_type(naming_class) &&
        f_skip_typerefs(naming_class) != object_class &&
        f_skip_typerefs(naming_class) != f_skip_typerefs(class_type)) {
      a_base_class_ptr base = find_base_class_of(object_class, f_skip_typerefs(naming_class));
      if (base != nullptr && !base->duplicate_indirect) {
        a_type_qualifier_set q = get_type_qualifiers(type_pointed_to(this_variable->type), false);
        a_type_ptr viewed = q != 0 ? f_make_qualified_type(naming_class, q) : naming_class;
        *object_argument = make_operation_node(eok_base_class_cast, make_pointer_type(viewed, 0),
                                               *object_argument);
      }
    }
  } else {
    error_at_pos(245, &start);
    return false;
  }
  a_type_ptr wanted = make_pointer_type(class_type, 0);
  a_type_ptr object_class = f_skip_typerefs(type_pointed_to((*object_argument)->type));
  if (object_class != f_skip_typerefs(class_type)) {
    a_base_class_ptr base = is_class_struct_union_type(object_class)
                                ? find_base_class_of(object_class, f_skip_typerefs(class_type))
                                : nullptr;
    if (base != nullptr && base->duplicate_indirect) {
      // "A::f()" where this object has several A subobjects; "o.f()" for an f that a
      // using-declaration brought from one of them.
      error_at_pos_with_type(286, &start, class_type);
      return false;
    }
    *object_argument = make_operation_node(eok_base_class_cast, wanted, *object_argument);
  }
  return true;
}
