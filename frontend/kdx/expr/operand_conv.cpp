// Conversion of operands to a destination type: initializers, return values, assignments
// and call arguments.
#include <cstring>

#include "misra2004_operands.h"
#include "misra_essential.h"
#include "operand_conv.h"

#include "conversion_checks.h"
#include "access_check.h"
#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "implicit_conv.h"
#include "misra.h"
#include "expr_nodes.h"
#include "object_lifetimes.h"
#include "overload.h"
#include "stubs.h"
#include "types.h"

namespace {

a_type_ptr plain_type(a_type_ptr type) {
  return f_skip_typerefs(unqualified_type(f_skip_typerefs(type)));
}

a_boolean same_plain_types(a_type_ptr a, a_type_ptr b) {
  a_type_ptr pa = plain_type(a), pb = plain_type(b);
  return pa == pb || f_identical_types(pa, pb, TC_IGNORE_TOP_QUALIFIERS);
}

a_boolean is_base_class_of_type(a_type_ptr base, a_type_ptr derived) {
  a_type_ptr b = plain_type(base), d = plain_type(derived);
  return is_class_struct_union_type(b) && is_class_struct_union_type(d) && b != d &&
         find_base_class_of(d, b) != nullptr;
}

// The derived class's conversion to its base is allowed here: 286 for a base held twice, 269
// for one not accessible (the operand then becomes an error operand).
a_boolean check_base_conversion_access(an_operand *operand, a_type_ptr base) {
  a_base_class_ptr entry = find_base_class_of(plain_type(operand->type), plain_type(base));
  if (entry != nullptr && entry->duplicate_indirect) {
    error_at_pos_with_type(286, &operand->start_position, plain_type(base));
    change_to_error_operand(operand);
    return false;
  }
  if (derivation_is_accessible(plain_type(operand->type), plain_type(base)))
    return true;
  error_at_pos_with_type(269, &operand->start_position, plain_type(base));
  change_to_error_operand(operand);
  return false;
}

// An lvalue of a derived class seen as its base class subobject; false after error 269.
a_boolean convert_lvalue_to_base_class(an_operand *operand, a_type_ptr base) {
  if (!check_base_conversion_access(operand, base))
    return false;
  a_type_qualifier_set q = get_type_qualifiers(operand->type, false);
  a_type_ptr target = q != 0 ? f_make_qualified_type(plain_type(base), q) : plain_type(base);
  a_source_position start = operand->start_position;
  a_reference_record *references = operand->references;
  take_address_of_lvalue(operand);
  an_expr_node_ptr node = make_node_from_operand(operand);
  node = make_operation_node(eok_base_class_cast, make_pointer_type(target, 0), node);
  make_expression_operand(node, target, operand);
  operand->value_category = vcat_lvalue;
  operand->start_position = start;
  operand->references = references;
  return true;
}

// Whether objects of the class are copied without a constructor. A class instance that no
// use has completed yet (met through a reference, a pointer or a parameter) is
// instantiated first: its copy constructor is known only then.
a_boolean copied_bitwise(a_type_ptr class_type) {
  instantiate_class_for_type(plain_type(class_type));
  a_class_type_supplement_ptr extra = plain_type(class_type)->variant.class_struct_union.extra_info;
  return extra == nullptr || (extra->property_flags[0] & CIP_TRIVIAL_COPY_CONSTRUCTOR) != 0;
}

// A class object copied into a new object of the class: the copy constructor makes a
// temporary from it, which the new object takes over. A temporary of the class itself is
// taken over as it is (the copy is elided). False after an error (290, 332, 334).
// Whether a class rvalue is a member of another ("B().a"): an object of its own, which a
// copy of it copies, not a temporary whose copy may be eliminated.
static a_boolean is_member_of_class_rvalue(const an_operand *operand) {
  if (operand->kind != opk_expression || operand->value.expr == nullptr)
    return false;
  an_expr_node_ptr node = operand->value.expr;
  return node->kind == enk_operation && node->variant.operation.kind == eok_dot_field;
}

a_boolean copy_class_operand(an_operand *operand, a_type_ptr dest_type) {
  if (copied_bitwise(dest_type) || operand->kind == opk_error)
    return true;
  if (operand->value_category != vcat_lvalue && same_plain_types(operand->type, dest_type) &&
      !is_member_of_class_rvalue(operand)) {
    check_copy_constructor_for_eliminated_copy(operand, dest_type);
    return true;
  }
  a_user_conversion_result copy;
  if (!find_constructor_conversion(operand, plain_type(dest_type), true, &copy) || copy.ambiguous) {
    // Without a usable copy constructor a const source is 332.
    int message = copy.ambiguous                                              ? 290
                  : (get_type_qualifiers(operand->type, false) & TQ_CONST) != 0 ? 332
                                                                               : 334;
    error_at_pos_with_type(message, &operand->start_position, plain_type(dest_type));
    change_to_error_operand(operand);
    return false;
  }
  apply_user_conversion(operand, &copy, plain_type(dest_type));
  return operand->kind != opk_error;
}

a_boolean is_class_rvalue_of_conditional(const an_operand *operand) {
  if (operand->kind != opk_expression || operand->value_category == vcat_lvalue ||
      !is_class_struct_union_type(operand->type))
    return false;
  an_expr_node_ptr node = operand->value.expr;
  return node != nullptr && node->kind == enk_operation &&
         node->variant.operation.kind == eok_question;
}

// A class rvalue with a destructor copied by the copy constructor into a temporary of its
// own; false after an error (290). A class without a destructor, or copied without a
// constructor, stays as it is.
a_boolean copy_class_rvalue_into_temporary(an_operand *operand) {
  a_type_ptr plain = plain_type(operand->type);
  if (destructor_for_type(plain) == nullptr)
    return true;
  a_user_conversion_result copy;
  std::memset(&copy, 0, sizeof copy);
  if (!find_constructor_conversion(operand, plain, true, &copy))
    return true;
  if (copy.ambiguous) {
    error_at_pos_with_type(290, &operand->start_position, plain);
    change_to_error_operand(operand);
    return false;
  }
  apply_user_conversion(operand, &copy, plain);
  return operand->kind != opk_error;
}

} // namespace

// Strict mode: the copy constructor that a copy of an rvalue would call, though the copy
// is eliminated, must be callable (290, 334, 691 inaccessible, 692 only a non-const one);
// errors with "strict", warnings with "strict_warnings".
void check_copy_constructor_for_eliminated_copy(an_operand *operand, a_type_ptr class_type) {
  if (!strict)
    return;
  a_type_ptr plain = plain_type(class_type);
  a_class_type_supplement_ptr extra = plain->variant.class_struct_union.extra_info;
  const a_source_position *position = &operand->start_position;
  an_operand probe = *operand;
  probe.value_category = vcat_rvalue;
  a_user_conversion_result copy;
  std::memset(&copy, 0, sizeof copy);
  if (find_constructor_conversion(&probe, plain, true, &copy) && !copy.ambiguous) {
    a_symbol *symbol = copy.routine != nullptr ? copy.routine->source_corresp.symbol : nullptr;
    if (symbol != nullptr && !member_is_accessible(symbol, nullptr))
      diag_at_pos_with_sym(strict_severity, 691, position, symbol);
    return;
  }
  if (copy.ambiguous) {
    diag_at_pos_with_type(strict_severity, 290, position, plain);
    return;
  }
  if (extra != nullptr && (extra->property_flags[0] & CIP_HAS_COPY_CONSTRUCTOR) &&
      !(extra->property_flags[0] & CIP_COPY_CONSTRUCTOR_TAKES_CONST)) {
    a_symbol *cls = plain->source_corresp.symbol;
    a_symbol *constructors = cls != nullptr && (cls->kind == sk_class_or_struct_tag ||
                                                cls->kind == sk_union_tag) &&
                                     cls->supplement.class_info != nullptr
                                 ? cls->supplement.class_info->constructor
                                 : nullptr;
    a_symbol *first = constructors;
    if (constructors != nullptr && constructors->kind == sk_overloaded_function)
      for (first = constructors->kind_data.overload_first; first != nullptr; first = first->next) {
        a_routine_ptr r = first->kind == sk_member_function ? first->kind_data.routine : nullptr;
        a_param_type_ptr p = r != nullptr ? f_skip_typerefs(r->type)->variant.routine.extra_info
                                                ->param_type_list
                                          : nullptr;
        if (p != nullptr && is_reference_type(p->type) &&
            same_plain_types(type_pointed_to(p->type), plain) &&
            (p->next == nullptr || p->next->has_default_arg))
          break;
      }
    if (first != nullptr) {
      diag_at_pos_with_sym(strict_severity, 692, position, first);
      return;
    }
  }
  diag_at_pos_with_type(strict_severity, 334, position, plain);
}

a_boolean copy_class_lvalue_into_temporary(an_operand *operand) {
  if (operand->kind == opk_error || operand->value_category != vcat_lvalue ||
      !is_class_struct_union_type(operand->type))
    return operand->kind != opk_error;
  return copy_class_operand(operand, rvalue_type(operand->type));
}

// C++: values of class type take part in a conversion through their base classes and
// the user-defined conversions; false when the operand became an error operand. A class
// object that initializes a new object (CVF_NEW_OBJECT) is copied by its copy constructor.
static a_boolean convert_class_operand_for_cplusplus(an_operand *operand, a_type_ptr dest_type,
                                                     int context_message, int conversion_flags) {
  a_type_ptr from = operand->type;
  if (is_class_struct_union_type(dest_type)) {
    a_boolean new_object = (conversion_flags & CVF_NEW_OBJECT) != 0;
    if (same_plain_types(from, dest_type))
      return !new_object || copy_class_operand(operand, dest_type);
    if (is_base_class_of_type(dest_type, from) && new_object && !copied_bitwise(dest_type))
      return copy_class_operand(operand, dest_type);
    // A class rvalue is sliced through the base class subobject of its temporary.
    if (is_base_class_of_type(dest_type, from))
      return convert_lvalue_to_base_class(operand, dest_type);
    // An explicit conversion ("(A)1", "static_cast<A>(1)") may use explicit constructors.
    convert_to_class_by_user_conversion(operand, dest_type, context_message,
                                        (conversion_flags & CVF_COPY_INIT) != 0);
    // A conversion function returning a reference gives an object that a new one copies.
    if (operand->kind != opk_error && new_object && operand->value_category == vcat_lvalue &&
        same_plain_types(operand->type, dest_type))
      return copy_class_operand(operand, dest_type);
    // A conversion function whose result derives from the class gives its base part.
    if (operand->kind != opk_error && !same_plain_types(operand->type, dest_type) &&
        is_base_class_of_type(dest_type, operand->type))
      return new_object && !copied_bitwise(dest_type) ? copy_class_operand(operand, dest_type)
                                                      : convert_lvalue_to_base_class(operand, dest_type);
    return operand->kind != opk_error;
  }
  if (is_class_struct_union_type(from)) {
    if (convert_from_class_by_user_conversion(operand, dest_type, false))
      return operand->kind != opk_error;
    error_at_pos_with_types(413, &operand->start_position, from, dest_type);
    change_to_error_operand(operand);
    return false;
  }
  return true;
}

// A pointer to function (or to member function) converted to one whose throw() list
// allows less than the function's own.
static a_boolean widens_exception_specification(a_type_ptr source, a_type_ptr dest) {
  auto routine_behind = [](a_type_ptr t) -> a_type_ptr {
    a_type_ptr s = f_skip_typerefs(t);
    if (s->kind == tk_pointer)
      s = f_skip_typerefs(s->variant.pointer.type);
    else if (s->kind == tk_ptr_to_member)
      s = f_skip_typerefs(s->variant.ptr_to_member.member_type);
    else
      return nullptr;
    return s->kind == tk_routine ? s : nullptr;
  };
  a_type_ptr from = routine_behind(source), to = routine_behind(dest);
  return from != nullptr && to != nullptr && exception_specification_is_wider(from, to);
}

int prep_conversion_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                            a_boolean check, int context_message,
                            const a_source_position *position) {
  (void)check;
  if (is_reference_type(dest_type))
    internal_error("prep_conversion_operand: dest_type is reference");
  if (language_mode == lm_cplusplus && operand->kind != opk_error && !is_error_type(dest_type) &&
      !convert_class_operand_for_cplusplus(operand, dest_type, context_message, conversion_flags))
    return 0;
  if (operand->kind == opk_overloaded_function &&
      !resolve_overloaded_function_operand(operand, dest_type))
    return 0;
  a_boolean was_lvalue = operand->value_category == vcat_lvalue;
  a_boolean rule_6_1 = false, rule_6_2 = false;
  if (operand->kind != opk_error && !is_error_type(dest_type))
    char_operand_pair_violations(dest_type, operand, &rule_6_1, &rule_6_2);
  do_operand_default_conversions(operand);
  if (operand->kind == opk_error || is_error_type(dest_type))
    return 0;
  warn_short_constant_range(dest_type, operand);
  check_essential_assignment(dest_type, operand, operand->kind == opk_constant, position);
  check_null_pointer_constant(dest_type, operand);
  check_implicit_conversion(dest_type, ik_none, operand, false);
  note_pointer_value_escapes(dest_type, operand);
  an_implicit_conversion conversion;
  a_constant_ptr constant = operand->kind == opk_constant ? &operand->value.constant : nullptr;
  if (!analyze_implicit_conversion(operand->type, constant != nullptr, constant, dest_type, false,
                                   false, context_message, &conversion)) {
    // Some context messages (120) name no types.
    error_at_pos_with_types_if_used(context_message, &operand->start_position, operand->type,
                                    dest_type);
    change_to_error_operand(operand);
    return 0;
  }
  if (language_mode == lm_cplusplus && widens_exception_specification(operand->type, dest_type)) {
    error_at_pos(835, &operand->start_position);
    change_to_error_operand(operand);
    return 0;
  }
  vt_conversion_remarks(operand, was_lvalue, dest_type, context_message);
  check_string_literal_conversion_misra(operand, dest_type);
  if (conversion.message != 0)
    warning_at_pos_with_types_if_used(conversion.message, &operand->start_position,
                                      operand->type, dest_type);
  if (!is_class_struct_union_type(dest_type) &&
      (!f_identical_types(operand->type, dest_type, TC_IGNORE_TOP_QUALIFIERS) ||
       operand->kind == opk_constant))
    cast_operand(dest_type, operand, true, conversion.message != 0);
  if (operand->kind == opk_error || is_error_type(operand->type))
    return 0;
  if (rule_6_1)
    report_misra2004_rule_at_pos(6, 1, position);
  if (rule_6_2)
    report_misra2004_rule_at_pos(6, 2, position);
  return warn_packed_member_address(operand);
}

void prep_initializer_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                              a_boolean is_return_value, a_boolean extends_lifetime,
                              a_boolean check, int context_message) {
  if (is_reference_type(dest_type)) {
    prep_reference_init_operand(operand, dest_type, is_return_value, extends_lifetime, false,
                                false, context_message);
    return;
  }
  if (microsoft_bugs && (is_return_value || extends_lifetime))
    check = false;
  prep_conversion_operand(operand, dest_type, conversion_flags | CVF_NEW_OBJECT, check,
                          context_message, &operand->start_position);
}

// MISRA C:2012 rule 17.5: an argument for a parameter declared as an array of known size
// designates an array of the same element type with at least as many elements.
static void check_array_parameter_argument(an_operand *operand, a_param_type_ptr param) {
  a_type_ptr declared = param->declared_type;
  if (declared == nullptr || !is_array_type(declared) || is_array_of_unknown_bound(declared) ||
      is_variable_length_array_type(declared) || operand->kind == opk_error)
    return;
  a_type_ptr given = operand->type;
  if (is_pointer_type(given) && is_array_type(type_pointed_to(given)))
    given = type_pointed_to(given);
  a_boolean fits = is_array_type(given) && !is_array_of_unknown_bound(given) &&
                   f_types_are_compatible(array_element_type(given), array_element_type(declared),
                                          TC_IGNORE_TOP_QUALIFIERS) &&
                   num_array_elements(given) >= num_array_elements(declared);
  if (!fits)
    report_misra2012_rule_at_pos(17, 5, &operand->start_position);
}

a_boolean class_passed_by_reference(a_type_ptr type) {
  if (language_mode != lm_cplusplus || type == nullptr)
    return false;
  a_type_ptr plain = f_skip_typerefs(type);
  if (!is_class_struct_union_type(plain) || plain->incomplete)
    return false;
  return !copied_bitwise(plain) || destructor_for_type(plain) != nullptr;
}

void prep_argument_operand(an_operand *operand, a_param_type_ptr param, int context_message) {
  if (misra2012_checking)
    check_array_parameter_argument(operand, param);
  if (is_reference_type(param->type)) {
    prep_reference_init_operand(operand, param->type, false, false, false, false,
                                context_message);
    return;
  }
  // An object copied bytewise but with a destructor: the callee gets a copy of its own,
  // a temporary that the caller destroys after the call.
  a_boolean copied_object = operand->kind != opk_error && operand->value_category == vcat_lvalue &&
                            class_passed_by_reference(param->type) && copied_bitwise(param->type);
  prep_conversion_operand(operand, param->type, CVF_COPY_INIT | CVF_NEW_OBJECT, true,
                          context_message, &operand->start_position);
  if (copied_object && operand->kind == opk_expression) {
    a_type_ptr class_type = plain_type(param->type);
    a_source_position start = operand->start_position;
    a_reference_record *references = operand->references;
    a_dynamic_init_ptr init = alloc_dynamic_init(dik_expression);
    init->variant.expr = make_node_from_operand(operand);
    an_expr_node_ptr node = alloc_expr_node(enk_dynamic_init);
    node->type = class_type;
    node->variant.dynamic_init.dynamic_init = init;
    register_class_temporary(init, class_type);
    make_expression_operand(node, class_type, operand);
    operand->start_position = start;
    operand->references = references;
  }
}

void prep_assignment_operand(an_operand *operand, a_type_ptr dest_type, int context_message,
                             const a_source_position *position) {
  // A class copied bitwise is assigned from a reference to its const type: a volatile
  // source does not bind to it, nor (strict or Microsoft mode) is a qualified target
  // assigned.
  if (language_mode == lm_cplusplus && operand->kind != opk_error && !is_error_type(dest_type) &&
      is_class_struct_union_type(dest_type)) {
    a_boolean qualified_target = (strict || microsoft) && (get_type_qualifiers(dest_type, false) & TQ_CV) != 0;
    if (qualified_target || (get_type_qualifiers(operand->type, false) & TQ_VOLATILE) != 0) {
      error_at_pos_with_type(372, position, plain_type(dest_type));
      change_to_error_operand(operand);
      return;
    }
  }
  prep_conversion_operand(operand, dest_type, CVF_COPY_INIT, true, context_message, position);
}

void prep_reference_init_operand(an_operand *operand, a_type_ptr reference_type,
                                 a_boolean is_return_value, a_boolean extends_lifetime,
                                 a_boolean lifetime_kind, a_boolean class_assignment,
                                 int context_message) {
  (void)is_return_value;
  (void)lifetime_kind;
  (void)class_assignment;
  if (language_mode != lm_cplusplus)
    cplusplus_only("prep_reference_init_operand");
  if (operand->kind == opk_error || is_error_type(reference_type))
    return;
  a_type_ptr target = type_pointed_to(reference_type);
  a_type_qualifier_set tq = get_type_qualifiers(target, false) & TQ_CV;
  a_boolean binds_rvalue = tq == TQ_CONST || cfront_2_1 || cfront_3_0 || anachronisms;
  a_boolean overloaded = operand->kind == opk_overloaded_function;
  if (overloaded && !resolve_overloaded_function_operand(operand, reference_type))
    return;
  if (operand->value_category == vcat_function && is_routine_type(target)) {
    // A reference to a function binds to a function of its type.
    a_source_position start = operand->start_position;
    if (!f_identical_types(operand->type, target, TC_IGNORE_TOP_QUALIFIERS)) {
      error_at_pos_with_types(434, &start, reference_type, operand->type);
      change_to_error_operand(operand);
      return;
    }
    // The reference promises no exception the function may throw beyond its own list.
    if (!overloaded && exception_specification_is_wider(operand->type, target)) {
      error_at_pos(835, &start);
      change_to_error_operand(operand);
      return;
    }
    a_reference_record *references = operand->references;
    conv_function_designator_to_ptr_to_function(operand);
    an_expr_node_ptr node = make_node_from_operand(operand);
    node->type = reference_type;
    make_expression_operand(node, reference_type, operand);
    operand->start_position = start;
    operand->references = references;
    return;
  }
  // A conversion function that yields a reference gives the lvalue to bind.
  if (is_class_struct_union_type(operand->type) && !same_plain_types(operand->type, target) &&
      !is_base_class_of_type(target, operand->type)) {
    a_user_conversion_result found;
    if (find_conversion_function_to_type(operand, target, true, &found) && !found.ambiguous &&
        found.result_is_reference)
      apply_user_conversion(operand, &found, target);
  }
  // A const reference to a bit field binds to a temporary holding its value.
  a_boolean direct = operand->value_category == vcat_lvalue &&
                     !((tq & TQ_CONST) && operand_is_bit_field_selection(operand)) &&
                     (same_plain_types(operand->type, target) ||
                      is_base_class_of_type(target, operand->type));
  a_source_position start = operand->start_position;
  if (direct) {
    a_type_qualifier_set aq = get_type_qualifiers(operand->type, false) & TQ_CV;
    if (aq & ~tq) {
      error_at_pos_with_types(433, &start, reference_type, operand->type);
      change_to_error_operand(operand);
      return;
    }
    if (!same_plain_types(operand->type, target) && !convert_lvalue_to_base_class(operand, target))
      return;
    a_reference_record *references = operand->references;
    a_boolean conditional = operand->last_operator == eok_question;
    take_address_of_lvalue(operand);
    // "*(int *)0": the reference would refer to no object (a conditional that chose such
    // an lvalue by a constant is left alone).
    if (!conditional && operand->kind == opk_constant && operand->value.constant.kind == ck_integer &&
        large_int_is_zero(&operand->value.constant.variant.integer_value))
      warning_at_pos(284, &start);
    an_expr_node_ptr node = make_node_from_operand(operand);
    if (extends_lifetime)
      extend_lifetime_of_temporary_holding(node);
    node->type = reference_type;
    make_expression_operand(node, reference_type, operand);
    operand->start_position = start;
    operand->references = references;
    return;
  }
  if (!binds_rvalue) {
    // An rvalue needs a reference to const; an lvalue of another type would need a
    // temporary.
    a_boolean const_volatile = tq == (TQ_CONST | TQ_VOLATILE);
    if (operand->value_category == vcat_lvalue) {
      error_at_pos_with_types(const_volatile ? 673 : 434, &start, reference_type, operand->type);
      change_to_error_operand(operand);
      return;
    }
    // With nonconst_ref_anachronism a class rvalue of the class binds (461 as a warning below).
    if (!nonconst_ref_anachronism || !is_class_struct_union_type(target) ||
        !same_plain_types(operand->type, target)) {
      error_at_pos(const_volatile ? 674 : 461, &start);
      change_to_error_operand(operand);
      return;
    }
  }
  // A class rvalue of a conditional expression is one of its branches' temporaries, each
  // destroyed at the end of the full expression: a reference that extends the lifetime
  // binds to a copy.
  if (extends_lifetime && is_class_rvalue_of_conditional(operand) &&
      (same_plain_types(operand->type, target) || is_base_class_of_type(target, operand->type)) &&
      !copy_class_rvalue_into_temporary(operand))
    return;
  if (operand->value_category != vcat_lvalue && is_base_class_of_type(target, operand->type)) {
    if (!check_base_conversion_access(operand, target))
      return;
    // A class rvalue binds through its base class subobject: its temporary stays whole.
    a_reference_record *references = operand->references;
    an_expr_node_ptr node = make_node_from_operand(operand);
    if (extends_lifetime)
      extend_temporary_lifetime(node);
    node = make_operation_node(eok_address_of_temp, make_pointer_type(plain_type(operand->type), 0), node);
    node = make_operation_node(eok_base_class_cast, reference_type, node);
    make_expression_operand(node, reference_type, operand);
    operand->start_position = start;
    operand->references = references;
    return;
  }
  // A temporary of the referred type holds the converted value.
  // A class rvalue of the referred class binds directly; anything else is copied to a
  // temporary first.
  a_boolean class_rvalue = is_class_struct_union_type(target) && same_plain_types(operand->type, target);
  // A constant expression makes no temporaries.
  if (!class_rvalue && in_constant_context()) {
    error_at_pos(459, &start);
    change_to_error_operand(operand);
    return;
  }
  prep_conversion_operand(operand, plain_type(target), CVF_COPY_INIT, true, context_message,
                          &start);
  if (operand->kind == opk_error)
    return;
  // A reference to const takes them as the language has it; a non-const one only as an
  // anachronism.
  a_boolean const_volatile = tq == (TQ_CONST | TQ_VOLATILE);
  if (class_rvalue && tq != TQ_CONST)
    warning_at_pos(const_volatile ? 674 : 461, &start);
  else if (!class_rvalue && tq == TQ_CONST)
    remark_at_pos(340, &start);
  else if (!class_rvalue)
    warning_at_pos(const_volatile ? 672 : 426, &start);
  a_reference_record *references = operand->references;
  an_expr_node_ptr node = make_node_from_operand(operand);
  if (extends_lifetime)
    extend_temporary_lifetime(node);
  node = make_operation_node(eok_address_of_temp, reference_type, node);
  make_expression_operand(node, reference_type, operand);
  operand->start_position = start;
  operand->references = references;
}

// The older name of the assignment-like conversion.
void convert_operand_for_assignment(an_operand *operand, a_type_ptr type, int message) {
  prep_conversion_operand(operand, type, CVF_COPY_INIT, true, message, &operand->start_position);
}
