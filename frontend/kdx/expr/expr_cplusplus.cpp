// C++ operand forms: "this", the named casts (static_cast, const_cast,
// reinterpret_cast, dynamic_cast) and functional-notation casts "T(args)".
#include "class_decl.h"
#include "constants.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_call.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "operand_conv.h"
#include "overload.h"
#include "token_cache.h"
#include "types.h"

// Produces the value of the current "this" variable as an rvalue. Both failures, no such variable
// and use inside a constant context, return an error operand that still carries the start
// position, so the caller can go on parsing.
void scan_this_operand(an_operand *result) {
  a_source_position position = curr_token_pos;
  // The token is consumed before either check, so the parser has moved past "this" on the error
  // paths too; that is why the position is saved first.
  get_token();
  a_variable_ptr variable = current_this_variable();
  if (variable == nullptr) {
    error_at_pos(258, &position);
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  if (in_constant_context()) {
    error_at_pos(28, &position);
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  // The variable is read by dereferencing its own address, which gives the pointer stored in it.
  an_expr_node_ptr value = dereference_address_expr(make_variable_address_node(variable));
  value->type = variable->type;
  make_expression_operand(value, variable->type, result);
  // Marked as an rvalue once the operand is built, so that "this" is usable as a pointer value but
  // not as something to assign to.
  result->value_category = vcat_rvalue;
  result->start_position = position;
  result->flags_b |= OPB_NOT_COMPOSITE;
}

// An lvalue seen as an lvalue of the referred type of a reference (static_cast<T &>,
// reinterpret_cast<T &>, const_cast<T &>): its address converted.
static void cast_lvalue_to_reference(a_type_ptr reference_type, an_operand *operand,
                                     const a_source_position *position) {
  // The conversion works on an address, so an operand that designates no object stops here.
  if (operand->value_category != vcat_lvalue) {
    error_at_pos(171, position);
    change_to_error_operand(operand);
    return;
  }
  a_type_ptr referred = type_pointed_to(reference_type);
  // Saved now because the operand is rebuilt below; the list is put back on the finished lvalue at
  // the end.
  a_reference_record *references = operand->references;
  take_address_of_lvalue(operand);
  if (operand->kind == opk_error)
    return;
  an_expr_node_ptr node = make_node_from_operand(operand);
  // For an int lvalue i and a target of const int &, the address of i is converted to const int *.
  node = make_cast_node(node, make_pointer_type(referred, 0));
  // The node holds an address while the operand gets the referred type; the lvalue category set
  // next is what makes the pair mean "the object at this address".
  make_expression_operand(node, referred, operand);
  operand->value_category = vcat_lvalue;
  operand->references = references;
}

// Chooses between two ways to form the reference: reinterpreting the operand's address through
// cast_lvalue_to_reference, or ordinary reference initialization, which can use base conversions,
// conversion functions and temporaries. The three flags computed first decide which one applies.
void cast_to_reference(a_type_ptr reference_type, an_operand *operand,
                       const a_source_position *position) {
  a_type_ptr referred = type_pointed_to(reference_type);
  a_boolean lvalue = operand->value_category == vcat_lvalue;
  a_type_ptr from = skip_typedefs(unqualified_type(operand->type));
  a_type_ptr to = skip_typedefs(unqualified_type(referred));
  // Comparing the pointers settles the common case; the structural comparison catches equal types
  // with separate type records. Top-level qualifiers play no part in either.
  a_boolean same = from == to || f_identical_types(from, to, TC_IGNORE_TOP_QUALIFIERS);
  // True just for a conversion from a derived class to one of its bases. The opposite direction
  // leaves this false and so takes the address route when the operand is an lvalue.
  a_boolean base = !same && is_class_struct_union_type(from) &&
                   is_class_struct_union_type(to) && find_base_class_of(from, to) != nullptr;
  // A const reference to another non-class type binds a converted temporary.
  a_boolean temporary = !same && !base && !is_class_struct_union_type(to) &&
                        (get_type_qualifiers(referred, false) & TQ_CV) == TQ_CONST;
  // A class object with a conversion function to a reference of the type: as T &t(e).
  if (!same && !base && is_class_struct_union_type(from) &&
      !(is_class_struct_union_type(to) && find_base_class_of(to, from) != nullptr)) {
    // A usable conversion function takes precedence over reinterpreting the object's address:
    // clearing the lvalue flag sends the operand to reference initialization. An ambiguous result,
    // or one that is not a reference, leaves the flag alone. A cast from a base to a class derived
    // from it never gets here.
    a_user_conversion_result found;
    if (find_conversion_function_to_type(operand, referred, true, &found) && !found.ambiguous &&
        found.result_is_reference)
      lvalue = false;
  }
  // With an int lvalue i, a target of double & has all exceptions false and reuses the address of
  // i, whereas const double & sets temporary and falls through to initialization.
  if (lvalue && !base && !temporary) {
    cast_lvalue_to_reference(reference_type, operand, position);
    return;
  }
  prep_reference_init_operand(operand, reference_type, false, false, false, false, 171);
  // The bound reference's value is the address of the lvalue it designates.
  if (operand->kind != opk_error) {
    // After binding, the operand is presented as the referred object, matching what
    // cast_lvalue_to_reference yields, so callers need not know which route was taken.
    operand->type = referred;
    operand->value_category = vcat_lvalue;
  }
}

// static_cast<T &>: an lvalue of T, of a class derived from T or of a base of T, or a
// value that initializes a temporary of a const T.
static a_boolean static_cast_reference_allowed(a_type_ptr reference_type, an_operand *operand) {
  a_type_ptr referred = type_pointed_to(reference_type);
  a_type_ptr from = skip_typedefs(unqualified_type(operand->type));
  a_type_ptr to = skip_typedefs(unqualified_type(referred));
  // The same type passes whatever the value category; whether a non-lvalue can bind is left to
  // cast_to_reference.
  if (from == to || f_identical_types(from, to, TC_IGNORE_TOP_QUALIFIERS))
    return true;
  // Related classes pass in both directions. Unrelated ones need a target that is const and not
  // volatile, since only a converted temporary could then be bound.
  if (is_class_struct_union_type(from) && is_class_struct_union_type(to))
    return find_base_class_of(from, to) != nullptr || find_base_class_of(to, from) != nullptr ||
           (get_type_qualifiers(referred, false) & TQ_CV) == TQ_CONST;
  // A class operand may reach the reference through a conversion function.
  return operand->value_category != vcat_lvalue || is_class_struct_union_type(from) ||
         (get_type_qualifiers(referred, false) & TQ_CV) == TQ_CONST;
}

// Picks the two types whose derivation route matters and has check_cast_class_route judge them.
// Other combinations, such as an integer cast to a pointer, leave both null and pass unchanged.
// Named casts ask for the access check and functional casts do not.
void check_cast_operand_class_route(a_type_ptr target, an_operand *operand,
                                    a_boolean check_access, const a_source_position *position) {
  if (language_mode != lm_cplusplus || operand->kind == opk_error || is_error_type(target))
    return;
  a_type_ptr from = nullptr, to = nullptr;
  if (is_reference_type(target)) {
    from = operand->type;
    to = type_pointed_to(target);
  } else if (is_pointer_type(target) && is_pointer_type(operand->type) &&
             !is_reference_type(operand->type)) {
    from = type_pointed_to(operand->type);
    to = type_pointed_to(target);
  }
  // A bad route turns the operand into an error operand, which makes the callers skip building the
  // cast.
  if (from != nullptr && !check_cast_class_route(from, to, check_access, position))
    change_to_error_operand(operand);
}

// Whether two types are the same apart from the qualifiers at each level of pointers,
// pointers to members and arrays.
static a_boolean differ_only_in_qualifiers(a_type_ptr a, a_type_ptr b) {
  // Each recursion strips the qualifiers of one level. For const char *const * against char **,
  // the pointers peel off one by one until const char meets char, and both strip to char.
  a = skip_typedefs(unqualified_type(a));
  b = skip_typedefs(unqualified_type(b));
  if (a == b)
    return true;
  // Tested before the pointer case so that references are not unwrapped as if they were pointers.
  if (is_reference_type(a) || is_reference_type(b))
    return false;
  if (is_pointer_type(a) && is_pointer_type(b))
    return differ_only_in_qualifiers(type_pointed_to(a), type_pointed_to(b));
  // Only the member type may vary in its qualifiers; the class has to be the same.
  if (is_ptr_to_member_type(a) && is_ptr_to_member_type(b))
    return f_identical_types(pm_class_type(a), pm_class_type(b), TC_IGNORE_TOP_QUALIFIERS) &&
           differ_only_in_qualifiers(pm_member_type(a), pm_member_type(b));
  // The element counts must agree before the elements are compared: const int[3] matches int[3]
  // but not int[4].
  if (is_array_type(a) && is_array_type(b))
    return f_identical_types(a, b, TC_IGNORE_TOP_QUALIFIERS) ||
           (a->variant.array.number_of_elements == b->variant.array.number_of_elements &&
            differ_only_in_qualifiers(array_element_type(a), array_element_type(b)));
  return f_identical_types(a, b, TC_IGNORE_TOP_QUALIFIERS);
}

// const_cast<T>: T a pointer or reference to an object type or a pointer to a data member
// (717), a reference made from an lvalue (126), the operand's type and T apart only in
// their qualifiers (718).
static a_boolean check_const_cast(a_type_ptr target, an_operand *operand,
                                  const a_source_position *position) {
  // Nothing can be compared until the types are known, so dependent types are accepted as they
  // are.
  if (is_dependent_type(target) || is_dependent_type(operand->type))
    return true;
  a_type_ptr t = skip_typedefs(target);
  // In this mode a cast of an enum to its own type gets a warning instead of the 717 error that
  // the pointer and reference test below would give.
  if (microsoft_bugs && is_enum_type(t) && f_identical_types(operand->type, t, TC_IGNORE_TOP_QUALIFIERS)) {
    warning_at_pos(1342, position);
    return true;
  }
  a_boolean reference = is_reference_type(t);
  a_boolean object_target;
  // Pointers and references to functions are excluded here, as are pointers to member functions in
  // the other branch.
  if (reference || is_pointer_type(t))
    object_target = !is_routine_type(skip_typedefs(type_pointed_to(t)));
  else
    object_target = is_ptr_to_member_type(t) && !is_routine_type(skip_typedefs(pm_member_type(t)));
  if (!object_target) {
    error_at_pos(717, position);
    return false;
  }
  // The reference form compares the unconverted operand, because it has to remain an lvalue for
  // the address conversion that follows.
  if (reference) {
    if (operand->value_category != vcat_lvalue) {
      error_at_pos(126, position);
      return false;
    }
    if (!differ_only_in_qualifiers(operand->type, type_pointed_to(t))) {
      error_at_pos(718, position);
      return false;
    }
    return true;
  }
  // Changes the operand in place, so the caller continues with the converted one. If the
  // conversion fails, no further message is given here.
  do_operand_conversions(operand, DOC_NO_LVALUE_TO_RVALUE);
  if (operand->kind == opk_error)
    return false;
  if (!differ_only_in_qualifiers(operand->type, t)) {
    error_at_pos(718, position);
    return false;
  }
  return true;
}

// dynamic_cast<T>: T a pointer or reference to a complete class or a pointer to void (695);
// the operand an lvalue of a complete class (697) or a pointer to one (696); qualifiers
// kept (694). The same class, a null pointer and a base of the operand's class convert
// as usual; anything else is checked at run time (*runtime) and needs a polymorphic
// operand (698).
static a_boolean check_dynamic_cast(a_type_ptr target, an_operand *operand,
                                    const a_source_position *position, a_boolean *runtime) {
  *runtime = false;
  // The run-time flag stays false for dependent types, so the caller does not turn the node into a
  // dynamic cast.
  if (is_dependent_type(target) || is_dependent_type(operand->type))
    return true;
  a_type_ptr t = skip_typedefs(target);
  a_boolean reference = is_reference_type(t);
  a_type_ptr to = reference || is_pointer_type(t) ? type_pointed_to(t) : nullptr;
  a_type_ptr plain_to = to != nullptr ? skip_typedefs(unqualified_type(to)) : nullptr;
  // Only the pointer form may name void; a reference never sets this and so must refer to a
  // complete class.
  a_boolean to_void = !reference && plain_to != nullptr && is_void_type(plain_to);
  // A null plain_to means that the target is neither a pointer nor a reference.
  if (plain_to == nullptr ||
      (!to_void && (!is_class_struct_union_type(plain_to) || is_incomplete_type(plain_to)))) {
    error_at_pos(695, position);
    return false;
  }
  a_type_ptr from;
  if (reference) {
    from = operand->type;
    a_type_ptr plain = skip_typedefs(unqualified_type(from));
    if (operand->value_category != vcat_lvalue || !is_class_struct_union_type(plain) ||
        is_incomplete_type(plain)) {
      error_at_pos(697, position);
      return false;
    }
  } else {
    do_operand_conversions(operand, 0);
    if (operand->kind == opk_error)
      return false;
    a_type_ptr type = skip_typedefs(operand->type);
    if (!is_pointer_type(type) || is_reference_type(type)) {
      error_at_pos(696, position);
      return false;
    }
    from = type_pointed_to(type);
    a_type_ptr plain = skip_typedefs(unqualified_type(from));
    // An erroneous pointed-to type is refused silently to avoid a second message about the same
    // mistake.
    if (is_error_type(plain))
      return false;
    if (!is_class_struct_union_type(plain) || is_incomplete_type(plain)) {
      error_at_pos(696, position);
      return false;
    }
  }
  // (The pointer form's qualifiers are checked with the other casts'.)
  if (reference && (get_type_qualifiers(from, false) & TQ_CV & ~get_type_qualifiers(to, false)))
    error_at_pos_with_str(694, position, "dynamic_cast");
  a_type_ptr from_class = skip_typedefs(unqualified_type(from));
  // A cast to void * yields the start of the most derived object, which only run-time type
  // information can tell, hence the polymorphic requirement and the run-time flag.
  if (to_void) {
    if (!is_polymorphic_class_type(from_class)) {
      error_at_pos(698, position);
      return false;
    }
    *runtime = true;
    return true;
  }
  // Succeeds with the run-time flag still false, so an ordinary cast is built and the class need
  // not be polymorphic.
  if (from_class == plain_to || f_identical_types(from_class, plain_to, TC_IGNORE_TOP_QUALIFIERS) ||
      (!reference && operand_is_null_pointer_constant(operand)))
    return true;
  // A cast to a base is settled at compile time, so it needs a unique, accessible route but no
  // polymorphic class.
  if (find_base_class_of(from_class, plain_to) != nullptr)
    return check_cast_class_route(from_class, plain_to, true, position);
  // What remains is a cast towards a derived class or across to an unrelated one. With D derived
  // from B, casting a B * to D * ends up here and succeeds only if B is polymorphic.
  if (!is_polymorphic_class_type(from_class)) {
    error_at_pos(698, position);
    return false;
  }
  *runtime = true;
  return true;
}

// Parses the whole cast first, then runs the checks for its kind, the qualifier and route checks,
// and finally builds the result. A failed check turns the operand into an error operand, which the
// later stages test for, so one mistake does not set off further messages.
void scan_named_cast(an_operand *result) {
  a_token_kind kind = curr_token;
  a_source_position position = curr_token_pos;
  // Embedded C++ names the feature and goes on with the cast.
  if (embedded_cpp)
    downgradable_error_at_pos(&position, kind == kw_dynamic_cast ? 878 : 879);
  get_token();
  // Starting from the error type lets parsing go on to the parenthesized operand when "<" is
  // missing, with the later checks skipped.
  a_type_ptr target = error_type();
  a_source_position type_position = curr_token_pos;
  a_boolean refused = false;
  if (expect_token(tok_lt, 438)) {
    type_position = curr_token_pos;
    scan_type_name(&target, nullptr, nullptr);
    refused = cast_target_is_refused(target, &type_position);
    expect_token(tok_gt, 439);
  }
  an_operand operand;
  operand.flags_c = 0;
  if (expect_token(tok_lparen, 125)) {
    scan_expr_full(&operand, nullptr, 0, 0);
    expect_token(tok_rparen, 18);
  } else {
    make_error_operand(&operand);
  }
  // A refused target takes effect only now, after the operand's tokens have been consumed.
  if (refused) {
    change_to_error_operand(&operand);
    target = error_type();
  }
  a_boolean runtime_check = false;
  if (operand.kind != opk_error && !is_error_type(target)) {
    if (kind == kw_const_cast && !check_const_cast(target, &operand, &position))
      change_to_error_operand(&operand);
    else if (kind == kw_dynamic_cast && !check_dynamic_cast(target, &operand, &position, &runtime_check))
      change_to_error_operand(&operand);
  }
  // Only const_cast removes qualifiers from what a pointer points to.
  if (kind != kw_const_cast && operand.kind != opk_error && is_pointer_type(target) &&
      !is_reference_type(target)) {
    a_type_ptr from = operand.type;
    // The operand may still be an array at this point. An array of const char counts as const char
    // *, so a static_cast of it to void * is caught as dropping const.
    if (is_array_type(from))
      from = make_pointer_type(array_element_type(from), 0);
    // The mask keeps the qualifiers that the source has and the target lacks; any bit left is a
    // loss. Only the first pointed-to level is examined.
    if (is_pointer_type(from) && !is_reference_type(from) &&
        (get_type_qualifiers(type_pointed_to(from), false) & TQ_CV &
         ~get_type_qualifiers(type_pointed_to(target), false))) {
      error_at_pos_with_str(694, &position, token_names[kind]);
      change_to_error_operand(&operand);
    }
  }
  // Nor from the object a reference target binds to: the referenced type keeps them.
  if ((kind == kw_static_cast || kind == kw_reinterpret_cast) && operand.kind != opk_error &&
      is_reference_type(target) && !is_error_type(operand.type)) {
    a_type_ptr to = f_skip_typerefs(unqualified_type(type_pointed_to(target)));
    a_type_ptr from = f_skip_typerefs(unqualified_type(operand.type));
    // Qualifiers matter only if the reference binds to the operand's own object. A static_cast to
    // an unrelated type goes through a converted temporary instead, so the source's qualifiers do
    // not carry over.
    a_boolean related = kind == kw_reinterpret_cast || f_identical_types(to, from, 0) ||
                        (is_class_struct_union_type(to) && is_class_struct_union_type(from) &&
                         (find_base_class_of(from, to) != nullptr ||
                          find_base_class_of(to, from) != nullptr));
    // For a const int lvalue and a target of int &, the const bit survives the mask and gives 694.
    if (related && (get_type_qualifiers(operand.type, false) & TQ_CV &
                    ~get_type_qualifiers(type_pointed_to(target), false))) {
      error_at_pos_with_str(694, &position, token_names[kind]);
      change_to_error_operand(&operand);
    }
  }
  // Between classes related by derivation the route must be unique, accessible and, towards
  // the derived class, free of virtual bases; dynamic_cast checks its own way at run time.
  if (kind == kw_static_cast)
    check_cast_operand_class_route(target, &operand, true, &position);
  if (operand.kind != opk_error && !is_error_type(target)) {
    if (is_reference_type(target)) {
      // Has to come before cast_to_reference, which would reinterpret the address of an lvalue of
      // an unrelated type instead of refusing it.
      if (kind == kw_static_cast && !static_cast_reference_allowed(target, &operand))
        error_operand_with_message(171, &operand);
      else if (kind == kw_static_cast)
        cast_to_reference(target, &operand, &position);
      else
        cast_lvalue_to_reference(target, &operand, &position);
      // dynamic_cast<T &> is checked at run time.
      if (runtime_check && operand.kind == opk_expression && operand.value.expr->kind == enk_operation &&
          operand.value.expr->variant.operation.kind == eok_cast) {
        // The cast node already built is relabelled in place. The extra flag tells the reference
        // form apart, since a failed reference cast throws while a failed pointer cast yields
        // null.
        operand.value.expr->variant.operation.kind = eok_dynamic_cast;
        operand.value.expr->variant.operation.flags2 |= EOF2_REFERENCE_DYNAMIC_CAST;
      }
    } else if (kind == kw_static_cast && is_class_struct_union_type(target)) {
      // A static_cast to a class type is treated as initializing an object of that class from the
      // operand.
      prep_initializer_operand(&operand, target, 0, false, false, true, ocm_initializer);
    } else {
      apply_cast(target, &operand, &type_position, &position, 0, kind);
      // The kind is tested because only a plain cast node at the top may be relabelled; any other
      // expression is left as it is.
      if (runtime_check && operand.kind == opk_expression &&
          operand.value.expr->kind == enk_operation &&
          operand.value.expr->variant.operation.kind == eok_cast)
        operand.value.expr->variant.operation.kind = eok_dynamic_cast;
    }
  }
  *result = operand;
  // The operator is recorded for successful casts only, whereas the flag and start position below
  // are set on error operands too.
  if (result->kind != opk_error)
    result->last_operator = kind == kw_static_cast   ? eok_static_cast
                            : kind == kw_const_cast  ? eok_const_cast
                            : kind == kw_reinterpret_cast ? eok_reinterpret_cast
                                                     : eok_dynamic_cast;
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->start_position = position;
}

// Handles three forms after the type has been scanned: construction of a class object from an
// argument list, empty parentheses, and a single expression converted to the type. The result
// starts at the type name, not at the parenthesis.
void scan_functional_cast(a_type_ptr type, const a_source_position *type_position,
                          an_operand *result) {
  a_source_position position = *type_position;
  a_boolean refused = cast_target_is_refused(type, &position);
  if (!expect_token(tok_lparen, 125)) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  // A bad type is only noted here; the arguments are still parsed so that the tokens up to ")" are
  // consumed.
  a_boolean failed = is_error_type(type) || refused;
  if (is_class_struct_union_type(type)) {
    // An immediate ")" leaves the list null, which is what marks "T()" as value initialization.
    an_operand_holder *arguments = curr_token == tok_rparen ? nullptr : scan_arguments_to_rparen();
    a_boolean value_initialization = arguments == nullptr;
    expect_token(tok_rparen, 18);
    a_type_ptr object_type = f_skip_typerefs(unqualified_type(type));
    // A single erroneous argument is enough to give up the construction.
    for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
      if (h->operand.kind == opk_error)
        failed = true;
    a_dynamic_init_ptr init = nullptr;
    if (failed) {
      // The list is released here only if construction is not attempted; otherwise it is handed to
      // make_class_construction.
      free_operand_holder_chain(arguments);
    } else {
      init = make_class_construction(object_type, arguments, value_initialization, &position,
                                     &failed);
    }
    if (failed) {
      make_error_operand(result);
      result->start_position = position;
      return;
    }
    // Construction can succeed without producing an initializer; the temporary then gets a zero
    // initialization, so the node below has a record to point to.
    if (init == nullptr)
      init = alloc_dynamic_init(dik_zero);
    // The temporary the construction initializes.
    an_expr_node_ptr node = alloc_expr_node(enk_dynamic_init);
    node->type = object_type;
    node->variant.dynamic_init.dynamic_init = init;
    register_class_temporary(init, object_type);
    cpp_entities_declared = true;
    make_expression_operand(node, object_type, result);
    result->flags_b |= OPB_NOT_COMPOSITE;
    result->start_position = position;
    return;
  }
  an_operand operand;
  operand.flags_c = 0;
  // Empty parentheses give a zero value: "int()" becomes the constant 0. References and arrays
  // have no such form and are rejected.
  if (curr_token == tok_rparen) {
    get_token();
    if (is_reference_type(type)) {
      error_at_pos(171, &position);
      failed = true;
    } else if (is_array_type(type)) {
      error_at_pos_with_type(119, &position, type);
      failed = true;
    }
    if (failed) {
      make_error_operand(result);
    } else if (is_void_type(type)) {
      // There is no zero constant of type void, so "void()" is formed by casting an int 0 to void.
      make_int_constant_operand(0, &operand);
      apply_cast(type, &operand, &position, &position, 0);
      *result = operand;
    } else {
      a_constant zero;
      make_zero_constant_of_type(type, &zero);
      make_constant_operand(&zero, result);
    }
    result->start_position = position;
    return;
  }
  // Registers ")" as a stopping point for error recovery inside the expression. The decrement
  // below must balance it, so no return may be added in between.
  ++stop_token_stack->stop_token_array[tok_rparen];
  // Scanning ends at a top-level comma, so "int(a, b)" stops before b and reports the missing ")".
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS | SEF_CAST_OPERAND);
  if (curr_token != tok_rparen) {
    // "T(a, b)": the list goes up to ")".
    error_at_curr_pos(18);
    skip_to_curr_stop_token_past_commas();
  }
  // Tested again because recovery may have stopped at some token other than ")".
  if (curr_token == tok_rparen)
    get_token();
  --stop_token_stack->stop_token_array[tok_rparen];
  // Access is not checked because a functional cast follows the rules of a C-style cast, which may
  // convert to an inaccessible base.
  check_cast_operand_class_route(type, &operand, false, &position);
  if (failed || operand.kind == opk_error) {
    make_error_operand(result);
  } else if (is_reference_type(type)) {
    // Unlike static_cast, this form makes no prior test of how the types are related, so an lvalue
    // may be reinterpreted as a different type.
    cast_to_reference(type, &operand, &position);
    *result = operand;
  } else {
    apply_cast(type, &operand, &position, &position, 0);
    *result = operand;
  }
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->start_position = position;
}

// Handles casts whose type is spelled with keywords, such as "unsigned(3)": the specifiers are
// read by the declaration parser, then scan_functional_cast does the rest.
void scan_keyword_functional_cast(an_operand *result) {
  a_source_position position = curr_token_pos;
  // Works on a copy of the template state, so each cast starts from fresh values.
  a_decl_parse_state record = decl_parse_state_template;
  record.start_position = position;
  decl_specifiers(dso_type_allowed, &record, nullptr);
  // If the specifiers gave no type, the error type stands in, and scan_functional_cast still
  // consumes the parentheses before returning an error operand.
  a_type_ptr type = record.specifier_type != nullptr ? record.specifier_type : error_type();
  if (curr_token != tok_lparen) {
    error_at_pos(254, &position);
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  scan_functional_cast(type, &position, result);
}
