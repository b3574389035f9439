// Calls of class objects: the class's operator() functions compete with one surrogate call
// function per conversion function that yields a pointer or reference to a function.
#include <cstring>

#include "error.h"
#include "expr_call.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "lookup.h"
#include "overload.h"
#include "types.h"

namespace {

// Typerefs are skipped on both sides of the qualifier removal, so a const typedef of a class comes
// down to the bare class type. Callers compare the results by pointer.
a_type_ptr object_class(a_type_ptr type) {
  return f_skip_typerefs(unqualified_type(f_skip_typerefs(type)));
}

// The function type that a conversion function's result designates, or null.
a_type_ptr surrogate_function_type(a_routine_ptr conversion) {
  a_type_ptr result = f_skip_typerefs(conversion->type)->variant.routine.return_type;
  // At most one reference and then one pointer are peeled off. A conversion to "int (*&)(char)"
  // loses the reference, then the pointer, and yields "int(char)"; a conversion to "int
  // (**)(char)" still leaves a pointer and yields null.
  if (is_reference_type(result))
    result = type_pointed_to(result);
  if (is_pointer_type(result) && !is_reference_type(result))
    result = type_pointed_to(result);
  result = f_skip_typerefs(result);
  return is_routine_type(result) ? result : nullptr;
}

// Whether the class (or a base) has a conversion function to a function pointer or
// reference.
a_boolean has_surrogate_conversions(a_type_ptr class_type) {
  a_type_ptr cls = object_class(class_type);
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return false;
  for (a_routine_ptr r = extra->conversion_functions; r != nullptr; r = r->next)
    if (r->special_kind == 3 && surrogate_function_type(r) != nullptr)
      return true;
  // Only direct bases are visited here, since the recursion reaches the more distant ones through
  // them.
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_direct && has_surrogate_conversions(b->type))
      return true;
  return false;
}

// One candidate per conversion function of the class whose function type the arguments fit.
void add_surrogate_call_candidates(a_type_ptr class_type, an_operand *object,
                                   an_operand_holder *arguments, an_overload_candidate **list) {
  a_type_ptr cls = object_class(class_type);
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return;
  for (a_routine_ptr r = extra->conversion_functions; r != nullptr; r = r->next) {
    a_type_ptr function_type = r->special_kind == 3 ? surrogate_function_type(r) : nullptr;
    if (function_type == nullptr || r->source_corresp.symbol == nullptr)
      continue;
    a_routine_type_supplement_ptr rx = f_skip_typerefs(r->type)->variant.routine.extra_info;
    // A conversion function is taken only at the class that declares it. The recursion over the
    // bases below adds those of base classes when it gets to them.
    if (rx->class_type == nullptr || object_class(rx->class_type) != cls)
      continue;
    an_arg_match *first = alloc_arg_match();
    a_boolean cv = false;
    // The object is matched against the conversion function, not the function finally called, so a
    // conversion function that cannot be applied to this object gives no candidate.
    match_implicit_object_argument(object->type, object->value_category == vcat_lvalue, r,
                                   first, &cv);
    if (first->level == aml_no_match) {
      free_arg_match_list(first);
      continue;
    }
    // The implicit object of a surrogate is converted by the conversion function.
    first->level = aml_user_conversion;
    first->is_implicit_object = 1;
    // The tail pointer keeps the matches in argument order behind the one for the object, which is
    // how candidates are compared position by position.
    an_arg_match **tail = &first->next;
    a_routine_type_supplement_ptr fx = function_type->variant.routine.extra_info;
    a_param_type_ptr param = fx->param_type_list;
    a_boolean viable = true;
    // Arguments and parameters advance together. With parameters (int, int), one argument leaves a
    // parameter over and the candidate is dropped below; with parameters (int), a second argument
    // finds param null and is accepted only if the function type has an ellipsis.
    for (an_operand_holder *h = arguments; h != nullptr && viable; h = h->next) {
      an_arg_match *m = alloc_arg_match();
      *tail = m;
      tail = &m->next;
      if (param == nullptr) {
        viable = fx->has_ellipsis;
        m->level = aml_ellipsis;
        continue;
      }
      determine_arg_match_level(&h->operand, nullptr, param->type, true, m);
      viable = m->level != aml_no_match;
      param = param->next;
    }
    if (param != nullptr)
      viable = false;
    if (!viable) {
      // Each match is linked into the chain before its level is tested, so freeing from the first
      // also covers the one that failed.
      free_arg_match_list(first);
      continue;
    }
    an_overload_candidate *c = alloc_overload_candidate();
    c->function = r->source_corresp.symbol;
    c->is_surrogate = 1;
    // The candidate carries the conversion function, not the function behind the pointer, which
    // has no symbol at this point. The caller reads the routine back from here if this candidate
    // wins.
    c->conversion.routine = r;
    c->conversion.routine_symbol = c->function;
    c->arg_matches = first;
    // Candidates go in at the head, in front of any operator() functions already in the list; the
    // list may be empty on entry.
    c->next = *list;
    *list = c;
  }
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_direct)
      add_surrogate_call_candidates(b->type, object, arguments, list);
}

// The call of the function with the converted arguments (object_node first when given).
void finish_object_call(an_operand *callee, a_routine_ptr routine, a_type_ptr routine_type,
                        an_expr_node_ptr object_node, an_operand_holder *arguments,
                        const a_source_position *position, an_operand *result) {
  a_call_arg_state state;
  // The routine is null for a surrogate call, where only the function type is known.
  start_call_argument_processing(routine_type, routine, &state);
  state.position = *position;
  // Argument errors are detected by comparing the error count before and after processing, so
  // nothing may report an unrelated error in between.
  unsigned long errors_before = total_error_count();
  process_call_arguments(arguments, &state);
  if (total_error_count() != errors_before || callee->kind == opk_error) {
    make_error_operand(result);
    return;
  }
  an_expr_node_ptr nodes = state.first_node;
  if (object_node != nullptr) {
    // A base's operator() gets that base subobject.
    object_node = member_object_address(object_node, routine);
    // The object goes in front of the converted arguments, as the first argument of the member
    // function.
    object_node->next = nodes;
    nodes = object_node;
  }
  make_call_operand(callee, nodes, 0, position, result);
  if (result->kind == opk_error)
    return;
  a_type_ptr return_type = f_skip_typerefs(routine_type)->variant.routine.return_type;
  // A call returning a reference is represented as a node of pointer type with an lvalue operand
  // of the referenced type: for "int &", the node has type "int *" and the operand type "int".
  if (is_reference_type(return_type)) {
    result->value.expr->type = make_pointer_type(type_pointed_to(return_type), 0);
    result->type = type_pointed_to(return_type);
    result->value_category = vcat_lvalue;
  }
  result->flags_b |= OPB_NOT_COMPOSITE | OPB_HAS_EFFECT;
}

} // namespace

// Picks either an operator() function or a conversion function, never both: chosen and surrogate
// start null and at most one is set. If both stay null, the result is an error operand. The object
// operand is modified along the way.
void resolve_class_object_call(an_operand *object, an_operand_holder *arguments,
                               const a_source_position *position, an_operand *result) {
  // Saved up front because the object operand is converted in place later; every exit gives the
  // result this start position.
  a_source_position start = object->start_position;
  // An argument already in error ends the call before overload resolution, so no further message
  // follows from it.
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    if (h->operand.kind == opk_error) {
      free_operand_holder_chain(arguments);
      make_error_operand(result);
      result->start_position = start;
      return;
    }
  a_type_ptr cls = object_class(object->type);
  a_symbol_ptr call_operators = nullptr;
  // An incomplete class has no members to look up, so call_operators stays null.
  if (!is_incomplete_type(cls)) {
    a_locator locator;
    make_operator_locator(41, &locator, position);
    call_operators = candidate_function_symbol(class_member_id_lookup(&locator, cls, 0));
    if (call_operators != nullptr && call_operators->kind != sk_member_function &&
        call_operators->kind != sk_overloaded_function &&
        call_operators->kind != sk_function_template)
      call_operators = nullptr;
  }
  an_overload_args args;
  std::memset(&args, 0, sizeof args);
  args.arguments = arguments;
  args.object = object;
  a_symbol_ptr chosen = nullptr;
  a_routine_ptr surrogate = nullptr;
  // Without surrogates the ordinary overload resolution does the whole job, including its
  // messages. Otherwise both kinds of candidates must be in one list to be ranked against each
  // other. A class with neither also takes the second path and ends with an empty list.
  if (call_operators != nullptr && !has_surrogate_conversions(cls)) {
    an_overload_result resolved;
    resolve_overloaded_call(call_operators, &args, 304, 308, position, &resolved);
    free_arg_match_list(resolved.matches);
    chosen = resolved.function;
  } else {
    an_overload_candidate *list = nullptr;
    a_boolean unrelated = false, cv = false;
    if (call_operators != nullptr)
      add_candidates_for_function(call_operators, &args, false, &list, &unrelated, &cv);
    add_surrogate_call_candidates(cls, object, arguments, &list);
    a_boolean quiet = false, ambiguous = false;
    // Afterwards the winner is at the head of the list, and an empty list means nothing was
    // viable. The quiet and ambiguous cases must be tested first, since the head is no winner
    // there.
    select_best_viable_function(&list, &quiet, &ambiguous);
    if (quiet) {
      free_candidate_list(list);
    } else if (ambiguous) {
      a_boolean surrogates = false;
      // One surrogate among the candidates is enough to report by the object's type. Without any,
      // all candidates came from call_operators, which is then non-null and can be named.
      for (an_overload_candidate *c = list; c != nullptr; c = c->next)
        surrogates = surrogates || c->is_surrogate;
      if (surrogates)
        start_error_at_pos_with_type(982, position, object->type);
      else
        start_error_at_pos_with_sym(308, position, call_operators);
      add_candidate_notes(list, &args, 0, nullptr, nullptr);
      free_candidate_list(list);
    } else if (list == nullptr) {
      if (call_operators != nullptr) {
        // Reported with the operator() functions as candidates.
        an_overload_result resolved;
        resolve_overloaded_call(call_operators, &args, 304, 308, position, &resolved);
        free_arg_match_list(resolved.matches);
        chosen = resolved.function;
      } else {
        error_at_pos(980, position);
      }
    } else if (list->is_surrogate) {
      // The routine is read out before the list that holds the candidate is freed.
      surrogate = list->conversion.routine;
      free_candidate_list(list);
    } else {
      chosen = list->function;
      free_candidate_list(list);
    }
  }
  if (chosen == nullptr && surrogate == nullptr) {
    do_operand_default_conversions(object);  // read, as a failed built-in call would
    // The arguments are released here because this path never hands them to finish_object_call.
    free_operand_holder_chain(arguments);
    make_error_operand(result);
    result->start_position = start;
    return;
  }
  if (surrogate != nullptr) {
    // The object converted to the function (or the pointer to it) is called.
    a_user_conversion_result conversion;
    std::memset(&conversion, 0, sizeof conversion);
    conversion.routine = surrogate;
    conversion.routine_symbol = surrogate->source_corresp.symbol;
    apply_user_conversion(object, &conversion, nullptr);
    if (object->kind != opk_error && is_routine_type(object->type))
      take_address_of_lvalue(object);  // a reference to a function
    do_operand_default_conversions(object);
    // Derived again from the conversion function, as the candidate is gone; it is the same type
    // the arguments were matched against.
    a_type_ptr function_type = surrogate_function_type(surrogate);
    // No object node is passed: the converted object is itself the callee, and the function it
    // designates takes no implicit object.
    finish_object_call(object, nullptr, function_type, nullptr, arguments, position, result);
  } else {
    a_routine_ptr routine = chosen->kind_data.routine;
    an_expr_node_ptr object_node = nullptr;
    if (routine->storage_class != sc_static) {
      // An lvalue object is passed by its address; any other object goes into the node as it
      // stands.
      if (object->value_category == vcat_lvalue)
        take_address_of_lvalue(object);
      object_node = make_node_from_operand(object);
    }
    an_operand callee;
    make_function_designator_operand(chosen, false, position, nullptr, &callee);
    do_operand_default_conversions(&callee);
    finish_object_call(&callee, routine, routine->type, object_node, arguments, position, result);
  }
  result->start_position = start;
}
