// User-defined conversions: converting constructors and conversion functions, chosen by
// overload resolution, and the class object initialisation that applies them.
#include <cstring>
#include <vector>

#include "access_check.h"
#include "class_decl.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_call.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "fe_options.h"
#include "operand_conv.h"
#include "overload.h"
#include "special_members.h"
#include "scope_stk.h"
#include "stubs.h"
#include "templates.h"
#include "types.h"

namespace {

a_symbol_ptr class_symbol_of(a_type_ptr class_type) {
  a_type_ptr t = f_skip_typerefs(unqualified_type(f_skip_typerefs(class_type)));
  // A class instance gets its constructors when it is instantiated.
  if (is_class_struct_union_type(t) && t->incomplete)
    instantiate_class_for_type(t);
  return t->source_corresp.symbol;
}

a_type_ptr plain_class(a_type_ptr type) {
  return f_skip_typerefs(unqualified_type(f_skip_typerefs(type)));
}

a_type_ptr routine_return_type(a_routine_ptr routine) {
  return f_skip_typerefs(routine->type)->variant.routine.return_type;
}

// Whether a conversion function (not a template's instance) of the class converts to the
// type: it hides a base class's conversion function to that type.
a_boolean class_converts_to(a_type_ptr cls, a_type_ptr result) {
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  for (a_routine_ptr r = extra->conversion_functions; r != nullptr; r = r->next) {
    if (r->special_kind != 3 || r->source_corresp.symbol == nullptr ||
        is_function_template_instance(r->source_corresp.symbol))
      continue;
    a_routine_type_supplement_ptr rx = f_skip_typerefs(r->type)->variant.routine.extra_info;
    if (rx->class_type != nullptr && plain_class(rx->class_type) == cls &&
        f_identical_types(routine_return_type(r), result, 0))
      return true;
  }
  return false;
}

// The conversion-function candidates of the operand's class (and of its bases) for the
// target type. `derived` holds the classes between the operand's class and this one, whose
// conversion functions hide this class's to the same type.
void add_conversion_function_candidates(a_type_ptr class_type, an_operand *operand,
                                        a_type_ptr dest_type, a_boolean reference_target,
                                        an_overload_candidate **list,
                                        std::vector<a_type_ptr> *derived = nullptr) {
  a_type_ptr cls = plain_class(class_type);
  if (!is_class_struct_union_type(cls) || cls->variant.class_struct_union.extra_info == nullptr)
    return;
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  declare_conversion_template_instances(cls, reference_target ? type_pointed_to(dest_type) : dest_type,
                                        reference_target);
  std::vector<a_type_ptr> own_path;
  if (derived == nullptr)
    derived = &own_path;
  for (a_routine_ptr r = extra->conversion_functions; r != nullptr; r = r->next) {
    if (r->special_kind != 3 || r->source_corresp.symbol == nullptr)
      continue;
    a_routine_type_supplement_ptr rx = f_skip_typerefs(r->type)->variant.routine.extra_info;
    if (rx->class_type == nullptr || plain_class(rx->class_type) != cls)
      continue;
    a_boolean hidden = false;
    if (!is_function_template_instance(r->source_corresp.symbol))
      for (a_type_ptr below : *derived)
        hidden = hidden || class_converts_to(below, routine_return_type(r));
    if (hidden)
      continue;
    an_arg_match *object = alloc_arg_match();
    a_boolean cv = false;
    // A base class's conversion function counts as a member of the object's class: its
    // object matches as well as the class's own ones do.
    a_type_ptr object_class = plain_class(operand->type);
    a_type_ptr as_member_of = is_class_struct_union_type(object_class) && object_class != cls &&
                                      find_base_class_of(object_class, cls) != nullptr
                                  ? object_class
                                  : nullptr;
    match_implicit_object_argument(operand->type, operand->value_category == vcat_lvalue, r,
                                   object, &cv, as_member_of);
    if (object->level == aml_no_match) {
      free_arg_match_list(object);
      continue;
    }
    a_type_ptr result = routine_return_type(r);
    a_boolean returns_reference = is_reference_type(result);
    if (returns_reference)
      result = type_pointed_to(result);
    a_match_level level;
    a_conversion_result second;
    a_type_ptr target = reference_target ? type_pointed_to(dest_type) : dest_type;
    a_boolean fits = analyze_standard_conversion(result, nullptr, target, &level, &second);
    if (!fits && is_class_struct_union_type(result) && is_class_struct_union_type(target) &&
        find_base_class_of(plain_class(result), plain_class(target)) != nullptr) {
      // A reference to a base class binds to the base class part of the result; an object
      // of the base class is made of that part.
      std::memset(&second, 0, sizeof second);
      second.derived_class = plain_class(result);
      second.base_class = plain_class(target);
      second.non_identity = 1;
      level = aml_exact;
      fits = true;
    }
    if (reference_target && fits) {
      // A reference binds to the result only when it is an lvalue of a compatible type,
      // or when the reference is to const.
      a_type_qualifier_set tq = get_type_qualifiers(target, false) & TQ_CV;
      a_type_qualifier_set rq = get_type_qualifiers(result, false) & TQ_CV;
      a_boolean direct = returns_reference && level == aml_exact && (rq & ~tq) == 0;
      fits = direct || tq == TQ_CONST;
    }
    if (!fits) {
      free_arg_match_list(object);
      continue;
    }
    an_overload_candidate *c = alloc_overload_candidate();
    c->function = r->source_corresp.symbol;
    c->arg_matches = object;
    c->is_conversion_candidate = 1;
    c->conversion.routine = r;
    c->conversion.routine_symbol = c->function;
    c->conversion.result_is_reference = returns_reference;
    c->conversion.second = second;
    c->next = *list;
    *list = c;
  }
  derived->push_back(cls);
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_direct)
      add_conversion_function_candidates(b->type, operand, dest_type, reference_target, list, derived);
  derived->pop_back();
}

// The single candidate left by the selection, copied into the result.  The candidates
// tied in an ambiguity go to *tied when it is given (for the notes), else are freed.
a_boolean take_selected(an_overload_candidate *list, a_boolean ambiguous,
                        a_user_conversion_result *result, an_overload_candidate **tied = nullptr) {
  if (list == nullptr)
    return false;
  if (ambiguous) {
    result->ambiguous = 1;
    result->routine_symbol = list->function;
    result->routine = list->function->kind_data.routine;
    if (tied != nullptr)
      *tied = list;
    else
      free_candidate_list(list);
    return true;
  }
  a_conversion_result second = list->conversion.second;
  a_byte is_reference = list->conversion.result_is_reference;
  result->routine_symbol = list->function;
  result->routine = list->function->kind_data.routine;
  result->second = second;
  result->result_is_reference = is_reference;
  result->first_level = list->arg_matches != nullptr ? list->arg_matches->level : aml_exact;
  free_candidate_list(list);
  return true;
}

} // namespace

static a_boolean find_constructor_conversion_keeping(an_operand *operand, a_type_ptr class_type,
                                                     a_boolean copy_initialization,
                                                     a_user_conversion_result *result,
                                                     an_overload_candidate **tied);
static a_boolean find_conversion_function_keeping(an_operand *operand, a_type_ptr dest_type,
                                                  a_boolean reference_target,
                                                  a_user_conversion_result *result,
                                                  an_overload_candidate **tied);

a_boolean find_constructor_conversion(an_operand *operand, a_type_ptr class_type,
                                      a_boolean copy_initialization,
                                      a_user_conversion_result *result) {
  return find_constructor_conversion_keeping(operand, class_type, copy_initialization, result,
                                             nullptr);
}

a_boolean find_conversion_function_to_type(an_operand *operand, a_type_ptr dest_type,
                                           a_boolean reference_target,
                                           a_user_conversion_result *result) {
  return find_conversion_function_keeping(operand, dest_type, reference_target, result, nullptr);
}

// The constructors of a class as candidates for converting one operand.
static an_overload_candidate *constructor_candidates_for(a_symbol_ptr cls, an_operand *operand,
                                                         a_boolean copy_initialization) {
  an_operand_holder holder;
  holder.next = nullptr;
  holder.operand = *operand;
  an_overload_args args;
  std::memset(&args, 0, sizeof args);
  args.arguments = &holder;
  args.copy_initialization = copy_initialization;
  an_overload_candidate *list = nullptr;
  a_boolean unrelated = false, cv = false;
  add_candidates_for_function(cls->supplement.class_info->constructor, &args, true, &list,
                              &unrelated, &cv);
  return list;
}

static a_boolean find_constructor_conversion_keeping(an_operand *operand, a_type_ptr class_type,
                                                     a_boolean copy_initialization,
                                                     a_user_conversion_result *result,
                                                     an_overload_candidate **tied) {
  std::memset(result, 0, sizeof *result);
  a_symbol_ptr cls = class_symbol_of(class_type);
  if (cls == nullptr || cls->supplement.class_info == nullptr ||
      cls->supplement.class_info->constructor == nullptr)
    return false;
  an_overload_candidate *list = constructor_candidates_for(cls, operand, copy_initialization);
  a_boolean quiet = false, ambiguous = false;
  select_best_viable_function(&list, &quiet, &ambiguous);
  if (!take_selected(list, ambiguous, result, tied))
    return false;
  result->is_constructor = 1;
  return true;
}

static a_boolean find_conversion_function_keeping(an_operand *operand, a_type_ptr dest_type,
                                                  a_boolean reference_target,
                                                  a_user_conversion_result *result,
                                                  an_overload_candidate **tied) {
  std::memset(result, 0, sizeof *result);
  if (!is_class_struct_union_type(operand->type))
    return false;
  an_overload_candidate *list = nullptr;
  a_type_ptr dest = reference_target ? make_reference_type(dest_type) : dest_type;
  add_conversion_function_candidates(operand->type, operand, dest, reference_target, &list);
  a_boolean quiet = false, ambiguous = false;
  select_best_viable_function(&list, &quiet, &ambiguous);
  return take_selected(list, ambiguous, result, tied);
}

// The grouped error of an ambiguous user-defined conversion: one note per candidate that
// applies (the tied candidates of each list, or the winners of both lists).
static void report_ambiguous_conversion(an_error_code number, const a_source_position *position,
                                        a_type_ptr from, a_type_ptr to,
                                        an_overload_candidate *first,
                                        an_overload_candidate *second) {
  if (to != nullptr)
    start_error_at_pos_with_types(number, position, from, to);
  else
    start_error_at_pos_with_type(number, position, from);
  an_overload_candidate **tail = &first;
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = second;
  add_candidate_notes(first, nullptr, 0, nullptr, nullptr);
  free_candidate_list(first);
}

// The access of the constructor or conversion function that a construction or conversion
// calls (330, 265), checked where the program names the construction; the compiler's own
// member bodies are not checked here.
a_boolean constructing_base_subobject = false;

// A complete object of the class (not a base subobject) needs a protected constructor's
// privilege for the class itself (410), as a protected member named through an object does.
static void check_special_function_access(a_routine_ptr routine, const a_source_position *position,
                                          a_type_ptr complete_object_class = nullptr) {
  if (language_mode != lm_cplusplus || routine == nullptr || routine->source_corresp.symbol == nullptr)
    return;
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    if (e->kind == ssk_routine) {
      if (e->assoc_routine != nullptr && e->assoc_routine->compiler_generated)
        return;
      break;
    }
  }
  if (!member_is_accessible(routine->source_corresp.symbol, nullptr))
    report_access_error_now(routine->source_corresp.symbol, position);
  else if (complete_object_class != nullptr &&
           !check_protected_member_access(routine->source_corresp.symbol, complete_object_class,
                                          position))
    return;
  else
    implicit_copy_parts_accessible(routine, position);
}

// The class that a converting constructor builds for the destination type (a reference
// binds to the object made).
static a_type_ptr constructed_class(a_type_ptr dest_type) {
  a_type_ptr type = f_skip_typerefs(dest_type);
  if (is_reference_type(type))
    type = f_skip_typerefs(type_pointed_to(type));
  return is_class_struct_union_type(type) ? type : nullptr;
}

void apply_user_conversion(an_operand *operand, const a_user_conversion_result *conversion,
                           a_type_ptr dest_type) {
  a_routine_ptr routine = conversion->routine;
  check_special_function_access(routine, &operand->start_position,
                                conversion->is_constructor ? constructed_class(dest_type) : nullptr);
  an_expr_node_ptr callee = make_routine_address_node(routine, true);
  a_source_position start = operand->start_position;
  a_reference_record *references = operand->references;
  if (conversion->is_constructor) {
    // The argument becomes the constructor's parameter; the call yields the new object.
    a_param_type_ptr param =
        f_skip_typerefs(routine->type)->variant.routine.extra_info->param_type_list;
    // A constructor "A(...)" takes the argument through its ellipsis.
    if (param != nullptr)
      prep_argument_operand(operand, param, ocm_argument);
    else
      default_argument_promotions(operand);
    if (operand->kind == opk_error)
      return;
    // The new object is a temporary that the constructor initializes.
    a_type_ptr class_type = plain_class(dest_type);
    a_dynamic_init_ptr init = alloc_dynamic_init(dik_constructor);
    init->variant.constructor.constructor = routine;
    routine->called = 1;
    init->variant.constructor.args = make_node_from_operand(operand);
    // The parameters after the first take their default arguments.
    if (param != nullptr && param->next != nullptr) {
      init->variant.constructor.args->next = copy_default_arg_expr_list(routine, param->next, false, false);
      register_copied_temporaries(init->variant.constructor.args->next);
    }
    init->construction_flags |= 0x02;
    an_expr_node_ptr node = alloc_expr_node(enk_dynamic_init);
    node->type = class_type;
    node->variant.dynamic_init.dynamic_init = init;
    register_class_temporary(init, class_type);
    make_expression_operand(node, class_type, operand);
  } else {
    // A conversion function of a base class takes the base class subobject as its object.
    a_type_ptr owner = f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type;
    a_boolean of_base = owner != nullptr && is_class_struct_union_type(operand->type) &&
                        plain_class(owner) != plain_class(operand->type);
    if (operand->value_category == vcat_lvalue || of_base)
      take_address_of_lvalue(operand);
    callee->next = make_node_from_operand(operand);
    if (of_base && operand->kind != opk_error)
      callee->next = make_operation_node(eok_base_class_cast, make_pointer_type(owner, 0), callee->next);
    a_type_ptr result = routine_return_type(routine);
    // A virtual conversion function is called through the object's table.
    an_expr_operator_kind call_kind = routine->is_virtual ? eok_virtual_call : eok_call;
    if (is_reference_type(result)) {
      a_type_ptr referred = type_pointed_to(result);
      an_expr_node_ptr call = make_operation_node(call_kind, make_pointer_type(referred, 0), callee);
      make_expression_operand(call, referred, operand);
      operand->value_category = vcat_lvalue;
    } else {
      make_expression_operand(make_operation_node(call_kind, result, callee), result, operand);
      make_call_result_temporary(operand);
    }
  }
  operand->start_position = start;
  operand->references = references;
  operand->flags_b |= OPB_HAS_EFFECT;
}

// Copy-initialisation of a class object from a value of another type: the destination's
// converting constructors and, for a source class (unrelated to the destination, as the
// caller checked), its conversion functions to the destination compete in one overload
// resolution, so that the better binding of the source wins ("B(A&)" over "operator B()
// const" for a non-const A) and a tie is ambiguous (348).
void convert_to_class_by_user_conversion(an_operand *operand, a_type_ptr dest_type,
                                         int context_message, a_boolean copy_initialization) {
  (void)context_message;
  // A value of the error type was reported where it arose.
  if (operand->kind == opk_error || is_error_type(operand->type)) {
    change_to_error_operand(operand);
    return;
  }
  a_boolean source_class = is_class_struct_union_type(operand->type);
  an_overload_candidate *list = nullptr;
  a_symbol_ptr cls = class_symbol_of(dest_type);
  if (cls != nullptr && cls->supplement.class_info != nullptr &&
      cls->supplement.class_info->constructor != nullptr)
    list = constructor_candidates_for(cls, operand, copy_initialization);
  if (source_class) {
    an_overload_candidate *functions = nullptr;
    add_conversion_function_candidates(operand->type, operand, dest_type, false, &functions);
    an_overload_candidate **tail = &list;
    while (*tail != nullptr)
      tail = &(*tail)->next;
    *tail = functions;
  }
  a_boolean quiet = false, ambiguous = false;
  select_best_viable_function(&list, &quiet, &ambiguous);
  if (list == nullptr) {
    if (!quiet && f_skip_typerefs(dest_type)->incomplete)
      error_at_pos_with_type(515, &operand->start_position, dest_type);
    else if (!quiet)
      error_at_pos_with_types(source_class ? 312 : 415, &operand->start_position, operand->type,
                              dest_type);
    change_to_error_operand(operand);
    return;
  }
  if (ambiguous) {
    report_ambiguous_conversion(source_class ? 348 : 416, &operand->start_position, operand->type,
                                dest_type, list, nullptr);
    change_to_error_operand(operand);
    return;
  }
  a_user_conversion_result chosen;
  std::memset(&chosen, 0, sizeof chosen);
  take_selected(list, false, &chosen);
  chosen.is_constructor = chosen.routine != nullptr && chosen.routine->special_kind == 1;
  apply_user_conversion(operand, &chosen, dest_type);
  // Copy-initialization constructs the object directly: the copy of the converted value
  // is eliminated, but its copy constructor must be callable.
  if (copy_initialization && chosen.is_constructor && operand->kind != opk_error)
    check_copy_constructor_for_eliminated_copy(operand, dest_type);
}

a_boolean convert_from_class_by_user_conversion(an_operand *operand, a_type_ptr dest_type,
                                                a_boolean to_builtin) {
  a_user_conversion_result found;
  an_overload_candidate *tied = nullptr;
  if (!find_conversion_function_keeping(operand, dest_type, false, &found, &tied))
    return false;
  if (found.ambiguous) {
    report_ambiguous_conversion(to_builtin ? 418 : 417, &operand->start_position, operand->type,
                                to_builtin ? nullptr : dest_type, tied, nullptr);
    change_to_error_operand(operand);
    return true;
  }
  apply_user_conversion(operand, &found, dest_type);
  return true;
}

// The integral and enumeration result types of the class's conversion functions and of
// its bases', each type once.
static void integral_conversion_types(a_type_ptr class_type, std::vector<a_type_ptr> *types) {
  a_type_ptr cls = plain_class(class_type);
  if (!is_class_struct_union_type(cls) || cls->variant.class_struct_union.extra_info == nullptr)
    return;
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  for (a_routine_ptr r = extra->conversion_functions; r != nullptr; r = r->next) {
    if (r->special_kind != 3 || r->source_corresp.symbol == nullptr)
      continue;
    a_routine_type_supplement_ptr rx = f_skip_typerefs(r->type)->variant.routine.extra_info;
    if (rx->class_type == nullptr || plain_class(rx->class_type) != cls)
      continue;
    a_type_ptr result = routine_return_type(r);
    if (is_reference_type(result))
      result = type_pointed_to(result);
    result = f_skip_typerefs(result);
    if (!is_integral_type(result) && !is_enum_type(result))
      continue;
    a_boolean known = false;
    for (a_type_ptr t : *types)
      if (t == result)
        known = true;
    if (!known)
      types->push_back(result);
  }
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_direct)
      integral_conversion_types(b->type, types);
}

a_boolean convert_class_operand_to_integral(an_operand *operand) {
  std::vector<a_type_ptr> types;
  integral_conversion_types(operand->type, &types);
  if (types.empty())
    return false;
  if (types.size() == 1)
    return convert_from_class_by_user_conversion(operand, types.front(), true);
  report_ambiguous_builtin_conversion(operand, types.data(), static_cast<int>(types.size()));
  return true;
}

void report_ambiguous_builtin_conversion(an_operand *operand, const a_type_ptr *targets,
                                         int count) {
  an_overload_candidate *list = nullptr;
  for (int i = 0; i < count; ++i) {
    an_overload_candidate *found = nullptr;
    add_conversion_function_candidates(operand->type, operand, targets[i], false, &found);
    a_boolean quiet = false, ambiguous = false;
    select_best_viable_function(&found, &quiet, &ambiguous);
    an_overload_candidate **tail = &list;
    while (*tail != nullptr)
      tail = &(*tail)->next;
    *tail = found;
  }
  report_ambiguous_conversion(418, &operand->start_position, operand->type, nullptr, list, nullptr);
  change_to_error_operand(operand);
}

a_dynamic_init_ptr make_class_construction(a_type_ptr class_type, an_operand_holder *arguments,
                                           a_boolean value_initialization,
                                           const a_source_position *position, a_boolean *failed) {
  *failed = false;
  // The arguments' own constructions are complete objects.
  a_boolean base_subobject = constructing_base_subobject;
  constructing_base_subobject = false;
  a_symbol_ptr cls = class_symbol_of(class_type);
  a_symbol_ptr constructors = cls != nullptr && cls->supplement.class_info != nullptr
                                  ? cls->supplement.class_info->constructor
                                  : nullptr;
  if (constructors == nullptr) {
    // A class without constructors: default initialization does nothing, () zeroes, and
    // one value of the class copies it bitwise. Its bases and members must still be
    // default-constructible ("new A", "A()").
    if (arguments == nullptr) {
      if (language_mode == lm_cplusplus &&
          !implicit_default_constructor_parts_usable(plain_class(class_type), position)) {
        *failed = true;
        return nullptr;
      }
      return value_initialization ? alloc_dynamic_init(dik_zero) : nullptr;
    }
    if (arguments->next != nullptr) {
      // More values than the one a bitwise copy takes, as for a scalar.
      error_at_pos(146, position);
      free_operand_holder_chain(arguments);
      *failed = true;
      return nullptr;
    }
    an_operand *value = &arguments->operand;
    prep_initializer_operand(value, plain_class(class_type), CVF_COPY_INIT, false, false, true,
                             ocm_initializer);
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
  an_expr_node_ptr argument_nodes;
  a_routine_ptr constructor = resolve_call_and_convert_arguments(constructors, arguments, 289, 309,
                                                                 position, &argument_nodes);
  if (constructor == nullptr) {
    *failed = true;
    return nullptr;
  }
  check_special_function_access(constructor, position,
                                base_subobject ? nullptr : class_type);
  // A default constructor the compiler declared needs its bases' and members' own
  // ("new A", "A()", "A a;").
  if (constructor->compiler_generated && argument_nodes == nullptr &&
      language_mode == lm_cplusplus &&
      !implicit_default_constructor_parts_usable(plain_class(class_type), position)) {
    *failed = true;
    return nullptr;
  }
  // A trivial default constructor does nothing: "()" zeroes the object, no call is made.
  if (constructor->trivial_default_constructor)
    return value_initialization ? alloc_dynamic_init(dik_zero) : nullptr;
  constructor->called = 1;
  a_dynamic_init_ptr init = alloc_dynamic_init(dik_constructor);
  init->variant.constructor.constructor = constructor;
  init->variant.constructor.args = argument_nodes;
  init->construction_flags |= 0x02;
  // T() of a class whose default constructor the compiler declared: the object is zeroed
  // before that constructor builds it.
  if (value_initialization && argument_nodes == nullptr && constructor->compiler_generated)
    init->construction_flags |= 0x04;
  return init;
}

a_dynamic_init_ptr make_default_construction(a_type_ptr class_type,
                                             const a_source_position *position, a_boolean *failed) {
  *failed = false;
  a_symbol_ptr cls = class_symbol_of(class_type);
  a_symbol_ptr constructors = cls != nullptr && cls->supplement.class_info != nullptr
                                  ? cls->supplement.class_info->constructor
                                  : nullptr;
  if (constructors == nullptr) {
    // No constructor declared: the bases and members are built as a compiler-declared
    // default constructor would build them.
    if (language_mode == lm_cplusplus &&
        !implicit_default_constructor_parts_usable(plain_class(class_type), position))
      *failed = true;
    return nullptr;
  }
  // One constructor that can be called without arguments (339 for more, 291 for none).
  find_default_constructor(class_type, position, failed);
  if (*failed)
    return nullptr;
  a_dynamic_init_ptr init = make_class_construction(class_type, nullptr, false, position, failed);
  // A trivial default constructor does nothing: no call is made.
  if (init != nullptr && init->kind == dik_constructor &&
      init->variant.constructor.constructor->trivial_default_constructor)
    return nullptr;
  return init;
}

a_routine_ptr resolve_call_and_convert_arguments(a_symbol_ptr symbol, an_operand_holder *arguments,
                                                 int no_match_message, int ambiguous_message,
                                                 const a_source_position *position,
                                                 an_expr_node_ptr *argument_nodes) {
  *argument_nodes = nullptr;
  an_overload_args args;
  std::memset(&args, 0, sizeof args);
  args.arguments = arguments;
  an_overload_result chosen;
  resolve_overloaded_call(symbol, &args, no_match_message, ambiguous_message, position, &chosen);
  if (chosen.function == nullptr) {
    free_operand_holder_chain(arguments);
    return nullptr;
  }
  free_arg_match_list(chosen.matches);
  a_routine_ptr routine = chosen.function->kind_data.routine;
  a_call_arg_state state;
  start_call_argument_processing(routine->type, routine, &state);
  state.position = *position;
  unsigned long errors_before = total_error_count();
  process_call_arguments(arguments, &state);
  if (total_error_count() != errors_before)
    return nullptr;
  routine->source_corresp.referenced = 1;
  *argument_nodes = state.first_node;
  return routine;
}
