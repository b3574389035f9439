// The operator back end: usual arithmetic conversions, composite pointer types, the
// operator table, truth-value tests and the builders of operation operands, which fold
// constant operands in the target's arithmetic.
#include <vector>

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "fixed_pt.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "folding.h"
#include "il_alloc.h"
#include "implicit_conv.h"
#include "misra.h"
#include "misra2004_operands.h"
#include "misra_essential.h"
#include "overload.h"
#include "types.h"

// ---------------------------------------------------------------------------
// Usual arithmetic conversions.

static int floating_kind_of(a_type_ptr type) {
  switch (type->kind) {
  case tk_float:
  case tk_imaginary:
  case tk_complex:
    return type->variant.floating.float_kind;
  default:
    // Code 3 means "not a floating type". usual_conversion starts its own kind at the same value
    // and treats a result other than 3 as floating, so the two must agree.
    return 3;
  }
}

// Picks the common type of two integer types by testing the kinds from the highest rank down; the
// first kind that either side has settles the result, apart from the two signed cases that may
// turn unsigned. p1 and p2 are expected to be promoted already, though typerefs may still wrap
// them.
static a_type_ptr common_integer_type(a_type_ptr p1, a_type_ptr p2) {
  an_integer_kind k1 = f_skip_typerefs(p1)->variant.integer.int_kind;
  an_integer_kind k2 = f_skip_typerefs(p2)->variant.integer.int_kind;
  auto either = [&](an_integer_kind k) { return k1 == k || k2 == k; };
  // Gives the kind on the opposite side from k. When both sides are k it yields k itself, so the
  // unsigned comparisons below simply fail.
  auto other = [&](an_integer_kind k) { return k1 == k ? k2 : k1; };
  a_targ_size_t int_size = integer_type(ik_int)->size;
  a_targ_size_t long_size = integer_type(ik_long)->size;
  a_targ_size_t long_long_size = integer_type(ik_long_long)->size;
  an_integer_kind kind;
  if (either(ik_unsigned_long_long)) {
    kind = ik_unsigned_long_long;
  } else if (either(ik_long_long)) {
    // A signed long long cannot hold every value of an unsigned type of its own size, so such a
    // pair becomes unsigned long long. With an 8-byte long, long long and unsigned long give
    // unsigned long long; with a 4-byte long they give long long.
    an_integer_kind o = other(ik_long_long);
    if ((long_long_size == long_size && o == ik_unsigned_long) ||
        (long_long_size == int_size && o == ik_unsigned_int))
      kind = ik_unsigned_long_long;
    else
      kind = ik_long_long;
  } else if (either(ik_unsigned_long)) {
    kind = ik_unsigned_long;
  } else if (either(ik_long)) {
    // The same size problem for long against unsigned int: with both at 4 bytes the result is
    // unsigned long, with an 8-byte long it stays long. long_preserving_rules switches the
    // exception off and keeps long.
    if (!long_preserving_rules && long_size == int_size && other(ik_long) == ik_unsigned_int)
      kind = ik_unsigned_long;
    else
      kind = ik_long;
  } else if (either(ik_unsigned_int)) {
    kind = ik_unsigned_int;
  } else {
    // Whatever is left ends as int, including a narrower kind that reached here without promotion.
    kind = ik_int;
  }
  return integer_type(kind);
}

// Chooses the common type for both public entry points. t1 and t2 are the original types and
// decide the floating and fixed-point cases; p1 and p2 are their promoted forms and matter just
// for the integer fallback at the end.
static a_type_ptr usual_conversion(a_type_ptr t1, a_type_ptr t2, a_type_ptr p1, a_type_ptr p2) {
  if (is_error_type(t1) || is_error_type(t2))
    return error_type();
  a_type_ptr s1 = f_skip_typerefs(t1), s2 = f_skip_typerefs(t2);
  int f1 = floating_kind_of(s1), f2 = floating_kind_of(s2);
  int kind = 3;
  // The widest floating kind on either side wins, so the tests must run from long double down. In
  // K&R mode two float operands are computed in double.
  if (f1 == fk_long_double || f2 == fk_long_double)
    kind = fk_long_double;
  else if (f1 == fk_double || f2 == fk_double)
    kind = fk_double;
  else if (f1 == fk_float || f2 == fk_float)
    kind = language_mode == lm_kr_c ? fk_double : fk_float;
  if (kind != 3) {
    a_boolean complex1 = s1->kind == tk_complex, complex2 = s2->kind == tk_complex;
    a_boolean imaginary1 = s1->kind == tk_imaginary, imaginary2 = s2->kind == tk_imaginary;
    if (!complex1 && !complex2 && !imaginary1 && !imaginary2)
      return float_type(a_float_kind(kind));
    // Two imaginary operands keep an imaginary type. A complex operand, or an imaginary one paired
    // with a real or integer one, needs both parts: imaginary float with double gives complex
    // double.
    if (imaginary1 && imaginary2)
      return imaginary_type(a_float_kind(kind));
    return complex_type(a_float_kind(kind));
  }
  // Tested after the floating kinds, so a fixed-point operand paired with a floating one takes the
  // floating type and does not get here.
  if (fixed_point && (s1->kind == tk_fixed_point || s2->kind == tk_fixed_point))
    return fixed_point_usual_type(s1, s2);
  return common_integer_type(p1, p2);
}

// The variant for callers that have just the types. Integral types are promoted from their rvalue
// form; other types go to usual_conversion unchanged.
a_type_ptr usual_arithmetic_conversion_type(a_type_ptr t1, a_type_ptr t2) {
  if (is_error_type(t1) || is_error_type(t2))
    return error_type();
  a_type_ptr p1 = is_integral_type(t1) ? type_after_integral_promotion(rvalue_type(t1)) : t1;
  a_type_ptr p2 = is_integral_type(t2) ? type_after_integral_promotion(rvalue_type(t2)) : t2;
  return usual_conversion(t1, t2, p1, p2);
}

// The variant for callers that have the operands. It promotes through promoted_operand_type, which
// sees the operand itself and not just its type; the choice of the common type is then the same as
// in the type-based variant.
a_type_ptr usual_arithmetic_conversion_operand_type(an_operand *left, an_operand *right) {
  if (is_error_type(left->type) || is_error_type(right->type))
    return error_type();
  a_type_ptr p1 = is_integral_type(left->type) ? promoted_operand_type(left) : left->type;
  a_type_ptr p2 = is_integral_type(right->type) ? promoted_operand_type(right) : right->type;
  return usual_conversion(left->type, right->type, p1, p2);
}

// The MISRA pointer-conversion checks of an operand converted to the common type.
static void check_common_type_pointer_conversion(a_type_ptr type, an_operand *operand) {
  if (operand->kind == opk_error)
    return;
  check_pointer_conversion(type, operand->type, &operand->start_position);
  if (misra2012_checking) {
    // The constant's address doubles as the flag "this operand is a constant" in the call below,
    // so it has to stay null for an operand of another kind.
    a_constant_ptr constant = operand->kind == opk_constant ? &operand->value.constant : nullptr;
    report_misra2012_pointer_conversion(operand->type, type, constant != nullptr, constant,
                                        &operand->start_position);
  }
}

// Converts both operands in place to a type found by the functions above. An error type leaves
// them as they are, so an earlier failure does not cause further messages here.
void convert_operands_to_common_type(a_type_ptr type, an_operand *left, an_operand *right) {
  if (is_error_type(type))
    return;
  // Either pointer may be null, which lets a caller convert a single operand. An operand that
  // already has the exact type is skipped and gets neither a cast nor a warning.
  for (an_operand *operand : {left, right}) {
    if (operand == nullptr || f_identical_types(operand->type, type, 0))
      continue;
    // The warning and the pointer check look at the operand's old type, so both must run before
    // cast_operand replaces it.
    if (fixed_point && operand->kind != opk_error && is_fixed_point_type(operand->type) &&
        is_floating_type(type))
      warning_at_pos(1310, &operand->start_position);
    check_common_type_pointer_conversion(type, operand);
    cast_operand(type, operand, true, true);
  }
}

// Warns about a fract operand combined with an integer; it changes neither operand. Operands that
// are not a pair of one fixed-point fract type and one integral type pass silently.
void check_fixed_point_integer_operand(an_operand *left, an_operand *right,
                                       a_boolean subtraction) {
  if (!fixed_point || left->kind == opk_error || right->kind == opk_error)
    return;
  // The left operand is preferred when both are fixed-point. The right one then counts as the
  // integer, fails the integral test below, and the function returns without a warning.
  an_operand *fixed = is_fixed_point_type(left->type) ? left : is_fixed_point_type(right->type) ? right : nullptr;
  an_operand *integer = fixed == left ? right : left;
  if (fixed == nullptr || !is_integral_type(integer->type) ||
      !(fixed_point_kind_of_type(fixed->type) & fpk_fract))
    return;
  // Zero minus an unsigned fract gets its own warning. The return matters: the zero on the left
  // would silence the general warning below anyway, so this case must be caught first.
  if (subtraction && fixed == right && operand_is_zero_constant(left) &&
      (fixed_point_kind_of_type(right->type) & fpk_unsigned)) {
    warning_at_pos(1361, &right->start_position);
    return;
  }
  // A constant zero on either side is accepted without a warning.
  if (!operand_is_zero_constant(left) && !operand_is_zero_constant(right))
    warning_at_pos(1294, &integer->start_position);
}

// ---------------------------------------------------------------------------
// Composite pointer types.

a_type_ptr composite_pointee_type(a_type_ptr t1, a_type_ptr t2) {
  // Builds the pointee of a composite pointer: the unqualified t1 with the qualifiers of both
  // sides. const int and volatile int give const volatile int. The base comes from t1 alone, so a
  // caller whose two types differ must pass the one it wants to keep first.
  a_type_qualifier_set q1 = get_type_qualifiers(t1, false);
  a_type_qualifier_set q2 = get_type_qualifiers(t2, false);
  // TQ_NEAR is the exception to the union of qualifiers: it survives just when both sides have it,
  // so it is masked out here and put back below.
  a_type_qualifier_set q = (q1 | q2) & ~TQ_NEAR;
  if ((q1 & TQ_NEAR) && (q2 & TQ_NEAR))
    q |= TQ_NEAR;
  a_type_ptr base = unqualified_type(t1);
  return q == 0 ? base : f_make_qualified_type(base, q);
}

static a_boolean is_null_pointer_operand(an_operand *operand) {
  return operand->kind == opk_constant && is_null_pointer_constant_value(&operand->value.constant);
}

// Finds the type to which two operands, at least one of them a pointer, are brought. It tries to
// convert one operand to the other's type and then merges the pointee qualifiers. On failure it
// reports error 42, sets *result_type to the error type and returns false, so *result_type is set
// on each path.
a_boolean pointer_operand_composite_type(an_operand *left, an_operand *right,
                                         const a_source_position *position, a_boolean f1,
                                         a_boolean f2, a_boolean f3, a_boolean f4,
                                         a_type_ptr *result_type) {
  (void)f2;
  (void)f3;
  (void)f4;
  a_boolean left_pointer = is_pointer_type(left->type), right_pointer = is_pointer_type(right->type);
  an_implicit_conversion conversion = {};
  a_type_ptr converted_to = nullptr;
  a_boolean composite = false;
  // Round 0 accepts standard conversions alone; round 1 also accepts nonstandard ones. A standard
  // conversion in either direction is therefore preferred to a nonstandard one, and in C++ the
  // composite type is tried between the two.
  for (int round = 0; round < 2 && converted_to == nullptr; round++) {
    a_boolean no_nonstandard = round == 0;
    if (round == 1 && language_mode == lm_cplusplus && left_pointer && right_pointer) {
      // C++: neither converts to the other; both may convert to the composite pointer type
      // ("int **" and "const int **").
      converted_to = composite_pointer_type(left->type, right->type);
      if (converted_to != nullptr) {
        // The type found here already carries the merged qualifiers of both operands, so this flag
        // keeps the merging step after the loop from rebuilding it.
        composite = true;
        break;
      }
    }
    // Decides when the right operand must not be converted to the left one's type. If the left is
    // a null pointer constant, the right pointer's type should win. If the right is a plain void
    // pointer, the result should be void *, as for int * with void *; a null constant such as
    // (void *)0 is exempt, so int * with it stays int *.
    a_boolean skip_left_direction =
        right_pointer && (is_null_pointer_operand(left) ||
                          (is_pointer_to_unqualified_void(right->type) && !is_null_pointer_operand(right)));
    if (left_pointer && !skip_left_direction &&
        impl_pointer_conversion(right->type, right->kind == opk_constant,
                                right->kind == opk_constant ? &right->value.constant : nullptr,
                                left->type, true, no_nonstandard, 42, &conversion))
      converted_to = left->type;
    else if (right_pointer &&
             impl_pointer_conversion(left->type, left->kind == opk_constant,
                                     left->kind == opk_constant ? &left->value.constant : nullptr,
                                     right->type, true, no_nonstandard, 42, &conversion))
      converted_to = right->type;
  }
  if (converted_to == nullptr) {
    // Neither direction worked in either round, nor did the C++ composite type.
    error_at_pos_with_types(42, position, left->type, right->type);
    *result_type = error_type();
    return false;
  }
  *result_type = converted_to;
  if (left_pointer && right_pointer && !composite && !f_identical_types(left->type, right->type, 0)) {
    // The operand whose type was chosen goes first, because composite_pointee_type takes the base
    // from its first argument. For const int * and void * the chosen type is void *, and the
    // result becomes const void *.
    a_type_ptr first = converted_to == left->type ? left->type : right->type;
    a_type_ptr second = converted_to == left->type ? right->type : left->type;
    a_type_ptr pointee = composite_pointee_type(type_pointed_to(first), type_pointed_to(second));
    *result_type = make_pointer_type(pointee, 0);
  }
  // A conversion can succeed and still carry a message. With f1 set it is issued in any case;
  // without f1, messages marked null_or_void are dropped.
  if (conversion.message != 0 && (f1 || !conversion.null_or_void))
    warning_at_pos_with_types(conversion.message, position, left->type, right->type);
  return true;
}

// C++ pointers to members (and a null pointer constant): the composite type is the pointer
// to member of the derived one of the two classes, its member type carrying the qualifiers
// of both; failing that, the type of one operand that the other converts to.
a_boolean ptr_to_member_operand_composite_type(an_operand *left, an_operand *right,
                                               const a_source_position *position,
                                               a_type_ptr *result_type) {
  // Tests whether an operand could take the type, without changing the operand. Identical types
  // pass at once; otherwise the constant is handed over too, since a null pointer constant
  // converts where another value of its type would not.
  auto converts = [](an_operand *from, a_type_ptr to) {
    if (f_identical_types(from->type, to, 0))
      return true;
    an_implicit_conversion conversion;
    a_constant_ptr constant = from->kind == opk_constant ? &from->value.constant : nullptr;
    return analyze_implicit_conversion(from->type, constant != nullptr, constant, to, false,
                                       false, 0, &conversion) != 0;
  };
  // Candidate types in order of preference: the merged type if there is one, then the left
  // operand's type, then the right one's.
  std::vector<a_type_ptr> targets;
  if (is_ptr_to_member_type(left->type) && is_ptr_to_member_type(right->type)) {
    a_type_ptr l = f_skip_typerefs(left->type), r = f_skip_typerefs(right->type);
    a_type_ptr lc = f_skip_typerefs(l->variant.ptr_to_member.class_type);
    a_type_ptr rc = f_skip_typerefs(r->variant.ptr_to_member.class_type);
    a_type_ptr lm = l->variant.ptr_to_member.member_type;
    a_type_ptr rm = r->variant.ptr_to_member.member_type;
    // A pointer to member converts from base to derived, so the derived class is the common one.
    // For int A::* and int B::*, with B derived from A, cls is B. Unrelated classes give null, and
    // no merged candidate is added.
    a_type_ptr cls = lc == rc || find_base_class_of(rc, lc) != nullptr   ? rc
                     : find_base_class_of(lc, rc) != nullptr ? lc
                                                             : nullptr;
    if (cls != nullptr && lm != nullptr && rm != nullptr) {
      // A member function type is taken over as it is, without merging qualifiers. rm is not
      // compared here; the conversion test in the final loop rejects the candidate if the right
      // operand does not fit.
      if (is_routine_type(lm))
        targets.push_back(make_ptr_to_member_type(lm, cls, 0));
      else if (!is_routine_type(rm) &&
               f_identical_types(unqualified_type(lm), unqualified_type(rm), 0))
        targets.push_back(make_ptr_to_member_type(composite_pointee_type(lm, rm), cls, 0));
    }
  }
  for (an_operand *operand : {left, right})
    if (is_ptr_to_member_type(operand->type))
      targets.push_back(operand->type);
  // A candidate counts just when both operands convert to it, and the first one to pass is taken.
  // This is what allows candidates to be added above without a full check.
  for (a_type_ptr target : targets)
    if (converts(left, target) && converts(right, target)) {
      *result_type = target;
      return true;
    }
  error_at_pos_with_types(42, position, left->type, right->type);
  *result_type = error_type();
  return false;
}

// ---------------------------------------------------------------------------
// The operator table.

an_expr_operator_kind which_binary_operator(a_token_kind token, a_type_ptr type) {
  // Maps a token to the operator for the kind of the converted operands. Error and
  // template-parameter types give eok_none, which the operand builders below turn into an error
  // operand. A token that does not suit the type ends in internal_error, so callers must have
  // checked the operand types before they ask.
  a_type_ptr t = f_skip_typerefs(type);
  switch (t->kind) {
  case tk_error:
  case tk_template_param: // a template's stand-in: its instances decide
    return eok_none;
  case tk_integer:
    switch (token) {
    case tok_and: return eok_and;
    case tok_star: return eok_multiply;
    case tok_plus: return eok_add;
    case tok_minus: return eok_subtract;
    case tok_slash: return eok_divide;
    case tok_percent: return eok_remainder;
    case tok_shift_left: return eok_shiftl;
    case tok_shift_right: return eok_shiftr;
    case tok_lt: return eok_lt;
    case tok_gt: return eok_gt;
    case tok_le: return eok_le;
    case tok_ge: return eok_ge;
    case tok_eq: return eok_eq;
    case tok_ne: return eok_ne;
    case tok_caret: return eok_xor;
    case tok_bar: return eok_or;
    case tok_and_and: return eok_land;
    case tok_bar_bar: return eok_lor;
    case tok_assign: return eok_iassign;
    case tok_star_assign: return eok_multiply_assign;
    case tok_slash_assign: return eok_divide_assign;
    case tok_percent_assign: return eok_remainder_assign;
    case tok_plus_assign: return eok_add_assign;
    case tok_minus_assign: return eok_subtract_assign;
    case tok_shift_left_assign: return eok_shiftl_assign;
    case tok_shift_right_assign: return eok_shiftr_assign;
    case tok_and_assign: return eok_and_assign;
    case tok_caret_assign: return eok_xor_assign;
    case tok_bar_assign: return eok_or_assign;
    default:
      internal_error("which_binary_operator: bad int operator");
    }
  // Fixed-point values have no remainder, bitwise or logical operators in this table; those tokens
  // are internal errors here.
  case tk_fixed_point:
    switch (token) {
    case tok_star: return eok_fixed_multiply;
    case tok_plus: return eok_fixed_add;
    case tok_minus: return eok_fixed_subtract;
    case tok_slash: return eok_fixed_divide;
    case tok_shift_left: return eok_fixed_shiftl;
    case tok_shift_right: return eok_fixed_shiftr;
    case tok_lt: return eok_fixed_lt;
    case tok_gt: return eok_fixed_gt;
    case tok_le: return eok_fixed_le;
    case tok_ge: return eok_fixed_ge;
    case tok_eq: return eok_fixed_eq;
    case tok_ne: return eok_fixed_ne;
    case tok_assign: return eok_fixed_assign;
    case tok_star_assign: return eok_fixed_multiply_assign;
    case tok_slash_assign: return eok_fixed_divide_assign;
    case tok_plus_assign: return eok_fixed_add_assign;
    case tok_minus_assign: return eok_fixed_subtract_assign;
    case tok_shift_left_assign: return eok_fixed_shiftl_assign;
    case tok_shift_right_assign: return eok_fixed_shiftr_assign;
    default:
      internal_error("which_binary_operator: bad fixed-point operator");
    }
  case tk_float:
  case tk_imaginary:
    switch (token) {
    // The product of two imaginary values is real, since i * i is -1, so it needs an operator of
    // its own. Addition, subtraction and division use the same operators as real operands.
    case tok_star: return t->kind == tk_imaginary ? eok_imag_multiply_imag : eok_fmultiply;
    case tok_plus: return eok_fadd;
    case tok_minus: return eok_fsubtract;
    case tok_slash: return eok_fdivide;
    // Ordering is defined for real values alone. For an imaginary type the four relational tokens
    // leave the switch and reach the internal error below it.
    case tok_lt: if (t->kind == tk_float) return eok_flt; break;
    case tok_gt: if (t->kind == tk_float) return eok_fgt; break;
    case tok_le: if (t->kind == tk_float) return eok_fle; break;
    case tok_ge: if (t->kind == tk_float) return eok_fge; break;
    case tok_eq: return eok_feq;
    case tok_ne: return eok_fne;
    case tok_assign: return eok_fassign;
    case tok_star_assign: return eok_fmultiply_assign;
    case tok_slash_assign: return eok_fdivide_assign;
    case tok_plus_assign: return eok_fadd_assign;
    case tok_minus_assign: return eok_fsubtract_assign;
    default:
      break;
    }
    internal_error("which_binary_operator: bad float operator");
  // Complex values have equality but no ordering, so the relational tokens are absent here.
  case tk_complex:
    switch (token) {
    case tok_star: return eok_cmultiply;
    case tok_plus: return eok_cadd;
    case tok_minus: return eok_csubtract;
    case tok_slash: return eok_cdivide;
    case tok_eq: return eok_ceq;
    case tok_ne: return eok_cne;
    case tok_assign: return eok_cassign;
    case tok_star_assign: return eok_cmultiply_assign;
    case tok_slash_assign: return eok_cdivide_assign;
    case tok_plus_assign: return eok_cadd_assign;
    case tok_minus_assign: return eok_csubtract_assign;
    default:
      internal_error("which_binary_operator: bad float operator");
    }
  case tk_pointer:
    switch (token) {
    case tok_plus: return eok_padd;
    case tok_minus: return eok_psubtract;
    case tok_lt: return eok_plt;
    case tok_gt: return eok_pgt;
    case tok_le: return eok_ple;
    case tok_ge: return eok_pge;
    case tok_eq: return eok_peq;
    case tok_ne: return eok_pne;
    case tok_assign: return eok_passign;
    case tok_plus_assign: return eok_padd_assign;
    case tok_minus_assign: return eok_psubtract_assign;
    default:
      internal_error("which_binary_operator: bad ptr operator");
    }
  case tk_ptr_to_member:
    switch (token) {
    case tok_eq: return eok_pm_eq;
    case tok_ne: return eok_pm_ne;
    case tok_assign: return eok_pm_assign;
    default:
      internal_error("which_binary_operator: bad ptr-to-member operator");
    }
  case tk_class:
  case tk_struct:
  case tk_union:
    // Assignment is the one built-in binary operator for a class object.
    if (token == tok_assign)
      return eok_struct_assign;
    internal_error("which_binary_operator: bad struct operator");
  case tk_array:
    // Vector assignment is treated as a structure copy, on the tf_gkp target alone. An ordinary
    // array leaves the switch and is reported as a bad type.
    if (t->variant.array.is_vector) {
      if (token == tok_assign && target_family == tf_gkp)
        return eok_struct_assign;
      internal_error("which_binary_operator: bad vector operator");
    }
    break;
  default:
    break;
  }
  internal_error("which_binary_operator: bad type");
}

// ---------------------------------------------------------------------------
// Truth values.

a_type_ptr truth_value_result_type(void) {
  // The C++ test comes first, so with bool enabled the result is bool even in a preprocessing
  // expression.
  if (language_mode == lm_cplusplus && bool_option)
    return bool_type();
  // Preprocessing expressions are evaluated in the widest signed type used for them: long long in
  // C99 mode, long otherwise.
  if (expr_context_kind() == eck_preprocessing)
    return integer_type(c99 ? ik_long_long : ik_long);
  return integer_type(ik_int);
}

// Wraps a node as "node != 0". A node that already yields a truth value comes back unchanged, so
// "a < b" does not become "(a < b) != 0"; check_boolean_controlling_expr compares the returned
// pointer with its own to see whether anything was added.
an_expr_node_ptr make_truth_value_test(an_expr_node_ptr node) {
  if (node->kind == enk_operation && is_boolean_result_operator(node->variant.operation.kind))
    return node;
  a_type_ptr type = f_skip_typerefs(node->type);
  if (type->kind == tk_integer) {
    // The image processor compares no 64-bit integers, also not with zero.
    if (target_family == tf_gkp && (type->variant.integer.int_kind == ik_long_long ||
                                    type->variant.integer.int_kind == ik_unsigned_long_long))
      error_at_pos_with_type(3099, &current_diag_position, node->type);
    // The comparison is made in the promoted type, so a char c is tested as (int)c != 0. type is
    // read again after the cast because the operator is chosen from it.
    a_type_ptr promoted = type_after_integral_promotion(rvalue_type(node->type));
    node = cast_node(node, promoted, true);
    type = f_skip_typerefs(node->type);
  } else if (is_fp16_type(type)) {
    // Half-precision values are widened to float before the comparison.
    node = cast_node(node, float_type(fk_float), true);
    type = f_skip_typerefs(node->type);
  }
  an_expr_operator_kind op;
  switch (type->kind) {
  case tk_integer: op = eok_ne; break;
  case tk_fixed_point: op = eok_fixed_ne; break;
  case tk_float:
  case tk_imaginary: op = eok_fne; break;
  case tk_complex: op = eok_cne; break;
  case tk_pointer: op = eok_pne; break;
  case tk_ptr_to_member: op = eok_pm_ne; break;
  // An error type still gets a test node, with eok_none as its operator, so the caller receives a
  // node of int type here too.
  case tk_error: op = eok_none; break;
  case tk_class:
  case tk_struct:
  case tk_union:
    internal_error("which_binary_operator: bad struct operator");
  default:
    internal_error("which_binary_operator: bad type");
  }
  a_constant zero;
  // The zero is made from node->type after the casts above, so that both sides of the comparison
  // have the same type.
  make_zero_constant_of_type(node->type, &zero);
  an_expr_node_ptr zero_node = make_constant_node(alloc_shareable_constant(&zero));
  // Operands of an operation are chained through next. This overwrites the node's link, so the
  // node must not be part of another operand list at this point.
  node->next = zero_node;
  // The test has type int in each language mode, also in C++. The flag set below marks the
  // comparison as one that is not written in the source.
  an_expr_node_ptr test = make_operation_node(op, integer_type(ik_int), node);
  test->flags2 |= ENF2_IMPLICIT_CONVERSION;
  return test;
}

// Covers plain assignment of integer, fixed-point, floating and pointer values. Compound
// assignments and those of complex, class and pointer-to-member type do not count.
static a_boolean is_simple_assignment(an_expr_operator_kind op) {
  return op == eok_iassign || op == eok_fixed_assign || op == eok_fassign || op == eok_passign;
}

// A C++ class object is left as it is, because check_boolean_controlling_expr still needs the
// class type to look for a conversion function.
void do_condition_default_conversions(an_operand *operand) {
  if (language_mode == lm_cplusplus && operand->kind != opk_error && is_class_struct_union_type(operand->type))
    return;
  do_operand_default_conversions(operand);
}

// A pointer-to-member condition: converted to bool in C++ (a constant one warns first).
static a_boolean test_ptr_to_member_operand(an_operand *operand) {
  // Outside C++, and for an error operand, nothing is done. The result is true on each path, so
  // callers can return it directly as success.
  if (language_mode != lm_cplusplus || operand->kind == opk_error)
    return true;
  an_expr_node_ptr node;
  if (operand->kind == opk_constant) {
    // The value depends on the template's arguments, so there is nothing to warn about or convert
    // yet.
    if (operand->value.constant.kind == ck_template_param)
      return true;
    warning_at_pos(236, &operand->start_position);
    node = make_node_for_constant(&operand->value.constant);
  } else if (operand->kind == opk_expression) {
    node = operand->value.expr;
  } else {
    return true;
  }
  // A constant operand is not folded to true or false; it becomes a cast node like an expression
  // operand.
  node = cast_node(node, bool_type(), true);
  make_expression_operand(node, node->type, operand);
  return true;
}

// Turns a condition into a truth value in place. Class objects are first converted by a user
// conversion, expressions are compared with zero, and known constants are folded to 0 or 1.
// Returns false if the operand could not be used as a condition. The copy is kept because the
// operand is overwritten, while its attributes, references and MISRA checks still need the old
// state.
a_boolean check_boolean_controlling_expr(an_operand *operand) {
  an_operand original = *operand;
  // Catches an assignment where a comparison may have been meant: "if (x = 3)" warns, "if (x = y)"
  // does not, because the right operand is no constant.
  if (operand->kind == opk_expression && operand->value.expr->kind == enk_operation &&
      is_simple_assignment(operand->value.expr->variant.operation.kind)) {
    an_expr_node_ptr right = operand->value.expr->variant.operation.operands->next;
    if (right != nullptr && right->kind == enk_constant)
      warning_at_pos(187, &operand->start_position);
  }
  // The type is not known until the template is instantiated, so the operand is left untouched and
  // accepted.
  if (is_template_param_type(operand->type))
    return true;
  if (is_ptr_to_member_type(operand->type))
    return test_ptr_to_member_operand(operand);
  if (language_mode == lm_cplusplus && operand->kind != opk_error &&
      is_class_struct_union_type(operand->type)) {
    // A class object converts to bool through a conversion function.
    if (!convert_from_class_by_user_conversion(operand, bool_type(), true)) {
      error_at_pos(711, &operand->start_position);
      change_to_error_operand(operand);
      return false;
    }
    // The conversion can report success and still leave an error operand, so the kind is checked
    // separately.
    if (operand->kind == opk_error)
      return false;
    // A conversion to a pointer to member is tested as such an operand is.
    if (is_ptr_to_member_type(operand->type))
      return test_ptr_to_member_operand(operand);
  }
  if (!check_arithmetic_or_pointer_operand(operand))
    return false;
  if (operand->kind == opk_expression) {
    an_expr_node_ptr test = make_truth_value_test(operand->value.expr);
    // A different node means that a comparison was added and the operand must be rebuilt around
    // it. If the node was already a truth value, the operand stays as it is.
    if (test != operand->value.expr) {
      make_expression_operand(test, test->type, operand);
      operand->underlying_int_kind = ik_int;
    }
  } else if (operand->kind == opk_constant) {
    a_constant_ptr c = &operand->value.constant;
    if (constant_truth_value_is_known(c)) {
      // A pointer constant with a known truth value gives the same outcome on each evaluation,
      // hence the warning.
      if (is_pointer_type(operand->type) || is_ptr_to_member_type(operand->type))
        warning_at_pos(236, &operand->start_position);
      // Any known nonzero value becomes 1: a constant 5 turns into the int constant 1. The use
      // marks are saved first because making the new operand overwrites them.
      a_boolean value = !is_false_constant(c);
      a_byte marks = operand->use_marks;
      make_int_constant_operand(value ? 1 : 0, operand);
      operand->use_marks = marks;
      // The value is 0 or 1, so the narrowest signed kind is recorded as the underlying one,
      // unlike the int recorded for a run-time test.
      operand->underlying_int_kind = ik_signed_char;
    } else {
      // The truth value cannot be decided yet, so the constant is put into a comparison node and
      // the operand becomes an expression.
      an_expr_node_ptr test = make_truth_value_test(make_node_for_constant(c));
      make_expression_operand(test, test->type, operand);
    }
  } else if (operand->kind != opk_error) {
    internal_error("check_boolean_controlling_expr: bad operand kind");
  }
  if (misra2004_checking && original.kind != opk_error) {
    // Both rules are checked against the saved copy; the operand itself by now holds the generated
    // test or the folded value.
    if (original.last_operator == eok_assignment_marker)
      report_misra2004_rule_at_pos(13, 1, &original.start_position);
    if (!(original.flags_c & OPC_ESSENTIALLY_BOOLEAN))
      report_misra2004_rule_at_pos(13, 2, &original.start_position);
  }
  // Rebuilding the operand lost the attributes and references of the source expression, so they
  // are put back from the copy.
  copy_operand_attributes(operand, &original);
  operand->references = original.references;
  return operand->kind != opk_error;
}

// ---------------------------------------------------------------------------
// Operation operands.

// Whether the operand is a constant expression over template parameters' stand-ins (a
// condition tested against zero is an expression over one).
static a_boolean over_stand_ins(const an_operand *operand) {
  if (operand->kind == opk_constant)
    return operand->value.constant.kind == ck_template_param;
  return operand->kind == opk_expression &&
         expr_involves_template_param_constant(operand->value.expr, nullptr);
}

// Whether each operand is a constant or an expression over stand-ins, one at least the latter.
static a_boolean operands_over_stand_ins(const an_operand *left, const an_operand *right) {
  return (over_stand_ins(left) || over_stand_ins(right)) &&
         (left->kind == opk_constant || over_stand_ins(left)) &&
         (right->kind == opk_constant || over_stand_ins(right));
}

// A constant expression over template parameters' stand-ins ("N + 1" while a template's
// parameter types are read): a template-parameter constant holding the expression, known
// once the template's arguments are.
static void make_dependent_constant_operand(an_operand *operand) {
  // Expects an expression operand. Type, expression and start position are read before
  // make_constant_operand overwrites the operand they come from.
  a_type_ptr type = operand->type;
  an_expr_node_ptr expr = operand->value.expr;
  a_constant dependent;
  clear_constant(&dependent, ck_template_param);
  dependent.type = type;
  dependent.variant.templ_param.kind = template_param_expression;
  dependent.variant.templ_param.words[0] = expr;
  a_source_position start = operand->start_position;
  make_constant_operand(&dependent, operand);
  operand->start_position = start;
}

void make_operation_operand(an_operand *left, an_operand *right, an_expr_operator_kind op,
                            a_type_ptr result_type, an_operand *result) {
  // which_binary_operator returns eok_none for an error or template-parameter type; no operation
  // can be built from it.
  if (op == eok_none) {
    make_error_operand(result);
    return;
  }
  an_expr_node_ptr l = make_node_from_operand(left);
  an_expr_node_ptr r = make_node_from_operand(right);
  // Left comes first in the operand list, and the list must end after right, so a stale link in r
  // is cleared.
  l->next = r;
  r->next = nullptr;
  make_expression_operand(make_operation_node(op, result_type, l), result_type, result);
}

// Builds the result of a binary operation whose operands are already converted. Two constants are
// folded if possible. Otherwise the result is a dependent constant, an error or an operation node,
// depending on whether a constant is required here. The marks, flag bits, references and operator
// are then recorded on the result whichever way it was made.
void make_binary_operation_operand(an_expr_operator_kind op, an_operand *left, an_operand *right,
                                   a_type_ptr result_type, an_operand *result,
                                   const a_source_position *position) {
  a_byte marks = left->use_marks | right->use_marks;
  a_byte c_bits = (left->flags_c | right->flags_c) & (OPC_STRING_ADDRESS | OPC_SUBSCRIPT_8);
  a_reference_record *references = append_to_chain(left->references, right->references);
  if (misra2012_checking && op != eok_land && op != eok_lor && !is_error_type(result_type)) {
    check_essential_operand(op, left, false);
    check_essential_operand(op, right, true);
    check_essential_operand_pair(op, left, right, position);
  }
  if (left->kind == opk_error || right->kind == opk_error || is_error_type(result_type)) {
    make_error_operand(result);
  } else {
    // Pointer additions are folded just when fold_to_constant() allows it; otherwise they stay
    // operation nodes even with two constant operands.
    a_boolean fold = !((op == eok_padd || op == eok_subscript_add) && !fold_to_constant());
    a_boolean done = false, dependent = false;
    if (fold && left->kind == opk_constant && right->kind == opk_constant) {
      if (op == eok_none) {
        make_error_operand(result);
        done = true;
      } else {
        a_constant folded;
        // binary_operation reports two things besides the value: not_folded, when folded holds no
        // usable result, and dependent, when the outcome hangs on template parameters. Both are
        // used to choose the path below.
        a_boolean not_folded = false;
        binary_operation(op, &left->value.constant, &right->value.constant, result_type, &folded,
                         in_constant_context(), value_needed(), &not_folded, &dependent,
                         position);
        if (!not_folded) {
          make_constant_operand(&folded, result);
          done = true;
        }
      }
    }
    if (!done) {
      // The walk over the operands only where a constant is needed: a long chain of
      // operations elsewhere would walk its tree once per operator.
      if (in_constant_context() && value_needed() &&
          (dependent || operands_over_stand_ins(left, right))) {
        // The operation node must exist first, since make_dependent_constant_operand takes its
        // expression from the operand and wraps it in a constant.
        make_operation_operand(left, right, op, result_type, result);
        make_dependent_constant_operand(result);
      } else if (in_constant_context() && value_needed()) {
        // A constant is required here, but the operands are neither foldable nor dependent on
        // template parameters.
        error_at_pos(28, position);
        make_error_operand(result);
      } else {
        make_operation_operand(left, right, op, result_type, result);
        // Warns when an addition leaves its array. For int a[4], "a + 5" warns, while "a + 4", one
        // past the end, is accepted.
        a_boolean at_end = false;
        if (result->kind == opk_expression && !address_offset_in_range(result->value.expr, &at_end))
          warning_at_pos(175, position);
      }
    }
  }
  // These assignments follow the branches because each way of making the result fills the operand
  // anew; marks, bits and references were collected from both operands at the start.
  result->value_category = result->kind == opk_error ? vcat_none : vcat_rvalue;
  result->use_marks = marks;
  result->last_operator = op;
  result->flags_c |= c_bits;
  result->references = references;
  essential_type_of_binary_result(op, left, right, result);
  if (misra2004_checking && result->kind == opk_expression)
    result->underlying_int_kind = larger_underlying_kind(left, right);
}

// Wraps an operand in a one-operand node. The underlying kind is read before the result is
// written, so operand and result may be the same object.
void make_unary_node_operand(an_operand *operand, an_expr_operator_kind op,
                             a_type_ptr result_type, an_operand *result) {
  an_integer_kind kind = operand->underlying_int_kind;
  an_expr_node_ptr node = make_node_from_operand(operand);
  node->next = nullptr;
  make_expression_operand(make_operation_node(op, result_type, node), result_type, result);
  result->underlying_int_kind = kind;
}

// The unary counterpart of make_binary_operation_operand: it folds a constant, else builds a
// dependent constant, reports error 28 or makes a node. An error operand gives an error result
// that keeps its use marks.
void make_unary_operation_operand(an_expr_operator_kind op, an_operand *operand,
                                  a_type_ptr result_type, an_operand *result,
                                  const a_source_position *position) {
  a_byte marks = operand->use_marks;
  a_reference_record *references = operand->references;
  if (operand->kind == opk_error) {
    make_error_operand(result);
    result->use_marks = marks;
    return;
  }
  a_boolean dependent = false;
  // eok_address_marker is excluded because taking an address does not work on the constant's
  // value.
  if (operand->kind == opk_constant && op != eok_address_marker) {
    a_constant folded;
    a_boolean not_folded = false;
    unary_operation(op, &operand->value.constant, result_type, &folded, in_constant_context(),
                    value_needed(), &not_folded, &dependent, position);
    if (!not_folded) {
      // The result of an operator is no longer a character constant, even if the operand was one,
      // as in -'a'.
      folded.is_char_constant = 0;
      make_constant_operand(&folded, result);
      result->use_marks = marks;
      result->references = references;
      return;
    }
  }
  // dependent is set by unary_operation alone, so this path is for a constant operand that could
  // not be folded because it rests on template parameters.
  if (dependent && in_constant_context() && value_needed()) {
    make_unary_node_operand(operand, op, result_type, result);
    make_dependent_constant_operand(result);
  } else if (in_constant_context() && value_needed()) {
    error_at_pos(28, position);
    make_error_operand(result);
  } else if (op == eok_unary_plus) {
    *result = *operand;
    result->type = result_type;
  } else {
    make_unary_node_operand(operand, op, result_type, result);
  }
  result->use_marks = marks;
  result->references = references;
}

// Builds the result of "condition ? second : third". With a known condition the chosen branch can
// stand for the whole expression; otherwise a three-operand node is built. Use marks and
// references of all three operands are kept in both cases, also those of a branch that is dropped.
void make_conditional_result(an_operand *condition, an_operand *second, an_operand *third,
                             a_type_ptr result_type, an_operand *result) {
  a_byte marks = condition->use_marks | second->use_marks | third->use_marks;
  a_reference_record *references = append_to_chain(
      condition->references, append_to_chain(second->references, third->references));
  if (condition->kind == opk_constant && constant_truth_value_is_known(&condition->value.constant)) {
    a_boolean both_constant = second->kind == opk_constant && third->kind == opk_constant;
    a_boolean read_value = (second->use_marks | third->use_marks) & OPU_VALUE_FETCHED;
    a_boolean evaluated = curr_expr_stack_entry != nullptr && curr_expr_stack_entry->evaluated;
    a_boolean same_types = f_identical_types(second->type, third->type, 0) ||
                           is_error_type(second->type) || is_error_type(third->type);
    // The shortcut is refused in two cases: in an evaluated expression whose branches have
    // different types, and when a branch whose value is fetched is not constant and
    // fold_to_constant() is false. A result made by the shortcut keeps the branch's own type,
    // which is why the types matter.
    if (!(evaluated && !same_types) && !(!both_constant && read_value && !fold_to_constant())) {
      a_boolean chosen_second = !is_false_constant(&condition->value.constant);
      an_operand *chosen = chosen_second ? second : third;
      an_operand *other = chosen_second ? third : second;
      *result = *chosen;
      // The result of a conditional is not itself a string literal, even if the chosen branch was
      // one.
      result->flags_b &= ~(OPB_STRING_LITERAL | OPB_CFRONT_LEXER_FLAG);
      // "1 ? 2 : f()" has the value 2 but is not a constant expression, because f() is part of it.
      // The mark records that while the value stays available.
      if (result->kind == opk_constant &&
          (other->kind != opk_constant || other->value.constant.non_constant_expression ||
           condition->value.constant.non_constant_expression))
        result->value.constant.non_constant_expression = 1;
      result->use_marks = marks;
      result->references = references;
      return;
    }
  }
  if (condition->kind == opk_error || second->kind == opk_error || third->kind == opk_error ||
      is_error_type(result_type)) {
    make_error_operand(result);
  } else if (in_constant_context() && value_needed() &&
             !(over_stand_ins(condition) && operands_over_stand_ins(condition, second) &&
               operands_over_stand_ins(condition, third))) {
    error_at_pos(259, &condition->start_position);
    make_error_operand(result);
  } else {
    an_expr_node_ptr c = make_node_from_operand(condition);
    an_expr_node_ptr s = make_node_from_operand(second);
    an_expr_node_ptr t = make_node_from_operand(third);
    // The operand list of eok_question is condition, second, third, in that order.
    c->next = s;
    s->next = t;
    t->next = nullptr;
    make_expression_operand(make_operation_node(eok_question, result_type, c), result_type, result);
    // Over template parameters' stand-ins: known with the template's arguments.
    if (in_constant_context() && value_needed())
      make_dependent_constant_operand(result);
  }
  result->use_marks = marks;
  result->references = references;
}

// Whether pointer arithmetic on an array stays inside it (one past the end sets at_end).
a_boolean address_offset_in_range(an_expr_node_ptr node, a_boolean *at_end) {
  *at_end = false;
  // Strips implicit casts to reach the addition itself. It stops at a cast placed directly on a
  // variable's address; that is no addition, so the test of the operator below then returns true.
  while (node != nullptr && node->kind == enk_operation && node->variant.operation.kind == eok_cast &&
         (node->flags2 & ENF2_IMPLICIT_CONVERSION) &&
         !(node->variant.operation.operands->kind == enk_variable_address))
    node = node->variant.operation.operands;
  // true means "nothing to report", not that the range was proved. Each form the function does not
  // understand, and each expression whose value is not needed, takes this answer.
  if (node == nullptr || node->kind != enk_operation || !value_needed())
    return true;
  an_expr_operator_kind op = node->variant.operation.kind;
  if (op != eok_padd && op != eok_subscript_add)
    return true;
  an_expr_node_ptr left = node->variant.operation.operands;
  an_expr_node_ptr right = left->next;
  // The check needs a known integer offset, so "a + i" passes unchecked. The offset counts
  // elements, as does the array bound it is compared with below.
  if (right == nullptr || right->kind != enk_constant || right->variant.constant->kind != ck_integer ||
      !is_pointer_type(left->type))
    return true;
  a_type_ptr object_type = nullptr;
  a_boolean inner_at_end = false, recursive = false;
  if (left->kind == enk_operation && left->variant.operation.kind == eok_cast &&
      (left->flags2 & ENF2_IMPLICIT_CONVERSION)) {
    an_expr_node_ptr inner = left->variant.operation.operands;
    if (inner->kind == enk_variable_address) {
      object_type = inner->variant.variable->type;
    } else if (is_pointer_type(inner->type)) {
      // The inner address may itself be an addition, so it is checked first. If that one is out of
      // range, true is returned so that the outer addition does not complain about the same
      // address again. Otherwise the array that the inner pointer points to becomes the object.
      if (!address_offset_in_range(inner, &inner_at_end))
        return true;
      object_type = type_pointed_to(inner->type);
      recursive = true;
    }
  } else if (left->kind == enk_variable_address) {
    object_type = left->variant.variable->type;
  } else if (left->kind == enk_constant && left->variant.constant->kind == ck_address &&
             left->variant.constant->variant.address.offset == 0) {
    a_constant_ptr c = left->variant.constant;
    if (c->variant.address.kind == abk_variable)
      object_type = c->variant.address.entity.variable->type;
    else if (c->variant.address.kind == abk_constant)
      object_type = c->variant.address.entity.constant->type;
  }
  // Without an array of known extent there is no bound to compare with.
  if (object_type == nullptr || !is_array_type(object_type) || is_incomplete_type(object_type))
    return true;
  // The index counts elements of the pointed-to type. If that differs from the array's element
  // type, for example after a view of an int array as char, index and bound count different
  // things.
  if (!f_identical_types(array_element_type(object_type), type_pointed_to(left->type),
                         TC_IGNORE_TOP_QUALIFIERS))
    return true;
  // The constant's bits are read as signed, so "a + -1" is caught here. A huge unsigned offset is
  // not taken as negative; it is compared as unsigned at the end.
  long long index = (long long)integer_constant_bits(right->variant.constant);
  if (is_signed_integer_type(right->type) && index < 0)
    return false;
  // The inner address is already one past the end, so it designates no array to index. For int
  // a[3][4], a[3] starts one past the last row: adding 0 stays at the end, adding 1 is out of
  // range.
  if (recursive && inner_at_end) {
    if (index != 0)
      return false;
    *at_end = true;
    return true;
  }
  a_type_ptr array = f_skip_typerefs(object_type);
  // The length of a variable-length array is not known at compile time.
  if (array->variant.array.is_vla)
    return true;
  a_targ_size_t bound = num_array_elements(object_type);
  // Arrays with a bound of 0 or 1 are not checked against their upper end; a negative offset was
  // already rejected above.
  if (bound <= 1)
    return true;
  // One past the end is a valid address, but a caller that goes on to index from it must know,
  // hence at_end. With a bound of 4, index 3 is inside, 4 sets at_end and 5 returns false.
  if ((unsigned long long)index == bound) {
    *at_end = true;
    return true;
  }
  return (unsigned long long)index < bound;
}
