// Matching one argument against one parameter (the match level and the conversion that
// it takes), and the comparisons of two matches and of two candidates.
#include <cstring>

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "folding.h"
#include "implicit_conv.h"
#include "overload.h"
#include "templates.h"
#include "types.h"

namespace {

// Typerefs are skipped on both sides of the qualifier removal, so neither a typedef of a qualified
// type nor one that comes to light once the qualifiers are gone stays on top. Several tests below
// compare such results by pointer.
a_type_ptr unqualified_base(a_type_ptr type) {
  return f_skip_typerefs(unqualified_type(f_skip_typerefs(type)));
}

// Pointer equality is the quick answer; the structural comparison covers equal types that are held
// in separate nodes.
a_boolean same_unqualified_types(a_type_ptr a, a_type_ptr b) {
  a_type_ptr ua = unqualified_base(a), ub = unqualified_base(b);
  return ua == ub || f_identical_types(ua, ub, TC_IGNORE_TOP_QUALIFIERS);
}

// Masked to the TQ_CV bits, so any other qualifier bit plays no part in the subset tests made on
// the result.
a_type_qualifier_set cv_of(a_type_ptr type) {
  return get_type_qualifiers(type, false) & TQ_CV;
}

a_boolean cfront_mode() {
  return cfront_2_1 || cfront_3_0;
}

// Whether class base is a base class of class derived (not the class itself).
a_boolean class_is_base_of(a_type_ptr base, a_type_ptr derived) {
  a_type_ptr b = unqualified_base(base), d = unqualified_base(derived);
  // Types that are not classes give false rather than an error, so callers can ask about any pair.
  // A class paired with itself gives false too; callers that accept it test same_unqualified_types
  // as well.
  if (!is_class_struct_union_type(b) || !is_class_struct_union_type(d) || b == d)
    return false;
  return find_base_class_of(d, b) != nullptr;
}

// The type alone cannot show this, so the operand is needed: an int constant 0 can qualify, a
// variable holding 0 cannot. A null operand gives false.
a_boolean operand_is_null_pointer_constant(const an_operand *operand, a_type_ptr from) {
  if (operand == nullptr || operand->kind != opk_constant || !is_integral_type(from))
    return false;
  a_constant_ptr value = const_cast<a_constant_ptr>(&operand->value.constant);
  return value->kind == ck_integer && is_null_pointer_constant_value(value);
}

// The type one level below a pointer or a pointer to member.
a_type_ptr level_below(a_type_ptr type) {
  // The type must be a pointer or a pointer to member, since anything else goes to type_pointed_to
  // unchecked.
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_ptr_to_member ? t->variant.ptr_to_member.member_type
                                     : type_pointed_to(t);
}

// Whether a qualification conversion walks on below fb and tb: both pointers, or both
// pointers to data members of the same class.
a_boolean levels_continue(a_type_ptr fb, a_type_ptr tb) {
  if (is_pointer_type(fb) && is_pointer_type(tb))
    return true;
  // Pointers to member functions end the walk, and qualification_conversion then compares them as
  // whole types.
  if (!is_ptr_to_member_type(fb) || !is_ptr_to_member_type(tb) ||
      is_routine_type(fb->variant.ptr_to_member.member_type) ||
      is_routine_type(tb->variant.ptr_to_member.member_type))
    return false;
  a_type_ptr fc = unqualified_base(fb->variant.ptr_to_member.class_type);
  a_type_ptr tc = unqualified_base(tb->variant.ptr_to_member.class_type);
  return fc == tc || f_identical_types(fc, tc, 0);
}

// A qualification conversion of pointers: the levels below are pointers or pointers to
// members of one class, and the types are the same but for qualifiers that the target adds
// (at every level, const where it adds any below).
a_boolean qualification_conversion(a_type_ptr from, a_type_ptr to, a_boolean *added) {
  *added = false;
  // Starts true because the first level has no target level above it that could lack const.
  a_boolean const_so_far = true;
  for (;;) {
    a_type_ptr fp = level_below(from), tp = level_below(to);
    a_type_qualifier_set fq = cv_of(fp), tq = cv_of(tp);
    // The target may not lose a qualifier at any level: const int* to int* stops here on the first
    // pass.
    if (fq & ~tq)
      return false;
    if (tq & ~fq) {
      if (!const_so_far)
        return false;
      *added = true;
    }
    // The flag covers the levels above the next one. For int** to const int**, the first target
    // level int* is not const, so the const added at the second level is refused. For int** to
    // const int* const*, the first level is const and the second may add its own.
    const_so_far = const_so_far && (tq & TQ_CONST) != 0;
    a_type_ptr fb = f_skip_typerefs(fp), tb = f_skip_typerefs(tp);
    if (levels_continue(fb, tb)) {
      from = fb;
      to = tb;
      continue;
    }
    // The walk has reached the bottom, where the types must agree. The added flag can be set even
    // when this gives false, so callers look at the result before the flag.
    return same_unqualified_types(fb, tb);
  }
}

// The classes are stored unqualified, so compare_conversion_results can compare them by pointer
// and look up how they are related.
void set_derivation(a_conversion_result *result, a_type_ptr derived, a_type_ptr base) {
  result->derived_class = unqualified_base(derived);
  result->base_class = unqualified_base(base);
  result->non_identity = 1;
}

// A missing param_type gives false, so a caller that goes on to referred_type has a type to look
// through.
a_boolean is_reference_like(const an_arg_match *m) {
  if (m->param_type == nullptr)
    return false;
  return is_reference_type(m->param_type) ||
         (m->is_implicit_object && is_pointer_type(m->param_type));
}

a_type_ptr referred_type(const an_arg_match *m) {
  return type_pointed_to(m->param_type);
}

// The type an integral value promotes to; an enumeration promotes to int when int holds
// all its values.
a_type_ptr integral_promotion_of(a_type_ptr from) {
  // Only an enumeration held as unsigned int needs its values examined. With a largest enumerator
  // of 0x7FFFFFFF it promotes to int; with 0x80000000 it falls through to the general rule. One
  // without enumerators counts as fitting.
  if (is_enum_type(from) && from->variant.integer.int_kind == ik_unsigned_int) {
    a_boolean fits = true;
    for (a_constant_ptr c = from->variant.integer.enum_constants; c != nullptr; c = c->next)
      if (c->kind == ck_integer && integer_constant_bits(c) > 0x7FFFFFFFull)
        fits = false;
    if (fits)
      return unqualified_base(integer_type(ik_int));
  }
  return unqualified_base(type_after_integral_promotion(from));
}

} // namespace

a_boolean analyze_standard_conversion(a_type_ptr from_type, const an_operand *operand,
                                      a_type_ptr to_type, a_match_level *level,
                                      a_conversion_result *result) {
  // The result starts zeroed and each branch sets only what it needs. When the function returns
  // false, level and result may hold partial values, so callers use them only on success.
  std::memset(result, 0, sizeof *result);
  a_type_ptr from = unqualified_base(from_type);
  a_type_ptr to = unqualified_base(to_type);
  *level = aml_exact;
  // Top-level qualifiers are ignored, so const int to int is an identity and leaves the result all
  // zero.
  if (from == to || f_identical_types(from, to, TC_IGNORE_TOP_QUALIFIERS))
    return true;
  // From here on a plain standard conversion is assumed; the promotion and qualification branches
  // correct the level, and the latter also the non_identity mark.
  result->non_identity = 1;
  *level = aml_standard_conversion;
  // Handled before the arithmetic rules, so char to bool ranks as a standard conversion and not as
  // a promotion.
  if (is_bool_type(to)) {
    if (is_arithmetic_type(from) || is_pointer_type(from) || is_ptr_to_member_type(from)) {
      // Only a pointer's conversion to bool ranks below the other conversions.
      result->to_bool = !is_arithmetic_type(from);
      return true;
    }
    return false;
  }
  // Nothing converts implicitly to an enumeration except its own type, which was accepted above.
  if (is_enum_type(to))
    return false;
  if (is_arithmetic_type(to) && (is_arithmetic_type(from) || is_enum_type(from))) {
    // Only the exact promoted type counts as a promotion: char to int is one, char to long is an
    // ordinary conversion. In the same way float to double is a promotion, and float to long
    // double is not.
    if ((is_integral_type(from) || is_enum_type(from)) && is_integer_type(to) &&
        integral_promotion_of(from) == to) {
      result->promotion = 1;
      *level = aml_promotion;
    } else if (is_float_type(from) && is_float_type(to) &&
               from->variant.floating.float_kind == fk_float &&
               to->variant.floating.float_kind == fk_double) {
      result->promotion = 1;
      *level = aml_promotion;
    }
    return true;
  }
  // The pointer test is paired with a reference test so that references stay out of the pointer
  // rules, here and for the source type below.
  if (is_pointer_type(to) && !is_reference_type(to)) {
    // This comes before the test that the source is a pointer, because a null pointer constant has
    // an integral type here.
    if (operand_is_null_pointer_constant(operand, from)) {
      result->void_or_null_pointer = 1;
      return true;
    }
    if (!is_pointer_type(from) || is_reference_type(from))
      return false;
    a_boolean added = false;
    // Adding qualifiers alone is still an exact match, so the non_identity mark set above is taken
    // back. For int* to const int* the result is aml_exact with only qualification_added set,
    // which compare_reference_bindings uses later.
    if (qualification_conversion(from, to, &added)) {
      *level = aml_exact;
      result->non_identity = 0;
      result->qualification_added = added;
      return true;
    }
    a_type_ptr fp = type_pointed_to(from), tp = type_pointed_to(to);
    // The pointed-to types now really differ, and even then qualifiers may not be dropped: const
    // D* to B* fails although B is a base of D.
    if (cv_of(fp) & ~cv_of(tp))
      return false;
    result->qualification_added = (cv_of(tp) & ~cv_of(fp)) != 0;
    // Pointers to functions are kept out, since they do not convert to void*.
    if (is_void_type(tp) && !is_routine_type(fp)) {
      result->void_or_null_pointer = 1;
      return true;
    }
    if (class_is_base_of(tp, fp)) {
      set_derivation(result, fp, tp);
      return true;
    }
    return false;
  }
  if (is_ptr_to_member_type(to) && operand_is_null_pointer_constant(operand, from)) {
    result->void_or_null_pointer = 1;
    return true;
  }
  if (is_ptr_to_member_type(to) && is_ptr_to_member_type(from)) {
    // "M B::*" to "M D::*": a member of a base is a member of the derived class.
    a_type_ptr fc = f_skip_typerefs(from->variant.ptr_to_member.class_type);
    a_type_ptr tc = f_skip_typerefs(to->variant.ptr_to_member.class_type);
    a_boolean adds_qualifiers = false;
    if (!ptr_to_member_types_convert(from, to, &adds_qualifiers))
      return false;
    result->qualification_added = adds_qualifiers;
    // Same class on both sides, so only qualifiers changed and the level goes back to exact, as it
    // does for pointers.
    if (fc == tc) {
      // A qualification conversion only.
      *level = aml_exact;
      result->non_identity = 0;
      return true;
    }
    // The direction is the reverse of the pointer rule: the source's class must be the base. For
    // int B::* to int D::*, D is stored as the derived class and B as the base, and pm_derivation
    // tells the comparison to rank the pair the other way round.
    if (!class_is_base_of(fc, tc))
      return false;
    set_derivation(result, tc, fc);
    result->pm_derivation = 1;
    return true;
  }
  return false;
}

// Works in stages: pick the function a set stands for, settle what a reference may bind to, decay
// arrays and functions, find the best level, then refuse reference bindings that are not allowed.
// Until the end match->level stays aml_no_match, except for operands in error. When arg_type is
// null the operand must not be, since its type is read.
void determine_arg_match_level(an_operand *operand, a_type_ptr arg_type, a_type_ptr param_type,
                               a_boolean allow_user_conversions, an_arg_match *match) {
  std::memset(match, 0, sizeof *match);
  match->level = aml_no_match;
  match->param_type = param_type;
  // User conversions are looked up from the operand itself, so a caller that substitutes a type
  // cannot ask for them.
  if (arg_type != nullptr && allow_user_conversions)
    internal_error("determine_arg_match_level: arg_type != NULL && try_user_conversions");
  a_type_ptr type = arg_type != nullptr ? arg_type : operand->type;
  // A set of functions (or a function template) stands for the one the parameter's type
  // picks.
  if (arg_type == nullptr && operand != nullptr && operand->kind == opk_overloaded_function &&
      operand->value.symbol != nullptr) {
    a_boolean ambiguous = false;
    a_symbol_ptr chosen =
        find_addr_of_overloaded_function_match(operand->value.symbol, param_type, &ambiguous);
    // A static member function (a member template's instance "S::m<int>" too) is one; the
    // address of one that needs an object is a pointer to member.
    if (chosen != nullptr && (chosen->kind == sk_routine || chosen->kind == sk_member_function) &&
        chosen->kind_data.routine != nullptr) {
      a_routine_ptr routine = chosen->kind_data.routine;
      a_type_ptr cls = f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type;
      // A member that needs an object changes the type only when the parameter is a pointer to
      // member. Otherwise the type of the set itself stays, as it does when no function was
      // picked.
      if (chosen->kind == sk_member_function && routine->storage_class != sc_static && cls != nullptr)
        type = f_skip_typerefs(param_type)->kind == tk_ptr_to_member
                   ? make_ptr_to_member_type(routine->type, cls, 0)
                   : type;
      else
        type = routine->type;
    }
  }
  // A function designator is an lvalue that a reference to its type binds to.
  a_boolean is_lvalue = operand != nullptr && (operand->value_category == vcat_lvalue ||
                                               operand->value_category == vcat_function);
  a_boolean is_ref = is_reference_type(param_type);
  a_type_ptr target = is_ref ? type_pointed_to(param_type) : param_type;
  // Errors get a level of their own, so callers can tell them from a real mismatch.
  if (is_error_type(type) || is_error_type(target) ||
      (operand != nullptr && operand->kind == opk_error)) {
    match->level = aml_error_operand;
    return;
  }
  // The comparison with TQ_CONST is exact: const T& may bind to a temporary, while T& and const
  // volatile T& may not, unless cfront mode or anachronisms is on.
  a_boolean may_bind_rvalue = !is_ref || cfront_mode() || anachronisms ||
                              cv_of(target) == TQ_CONST;
  a_boolean qualification_added = false, dropping = false;
  if (is_ref) {
    a_type_qualifier_set aq = cv_of(type), tq = cv_of(target);
    // Lost qualifiers rule out a match only when the reference would bind to the argument itself.
    // A const int argument cannot go to int&, but for const long& a converted temporary is bound
    // and the argument's const does not matter.
    if (aq & ~tq) {
      if (same_unqualified_types(type, target) || class_is_base_of(target, type))
        dropping = true;
    } else if (tq & ~aq) {
      qualification_added = true;
    }
  }
  // Array and function arguments decay unless a reference binds to them directly; a
  // user conversion still starts from the argument itself.
  an_operand *argument = operand;
  // Read now, because the decay below may clear operand.
  a_boolean string_literal = operand != nullptr && (operand->flags_b & OPB_STRING_LITERAL) != 0;
  // An int[3] lvalue stays an array for a parameter of type int (&)[3]; for int* it has to decay
  // first.
  a_boolean binds_directly =
      is_ref && is_lvalue && (same_unqualified_types(type, target) || class_is_base_of(target, type));
  if (!binds_directly) {
    a_type_ptr t = f_skip_typerefs(type);
    if (is_array_type(t) && !is_vector_type(t)) {
      type = make_pointer_type(array_element_type(t), 0);
      match->lvalue_transformed = 1;
      // The operand describes the array and not the pointer made from it, so it must not be used
      // for constant or null pointer tests. The user conversion search uses argument, which still
      // holds the original.
      operand = nullptr;
    } else if (is_routine_type(t)) {
      type = make_pointer_type(t, 0);
      match->lvalue_transformed = 1;
      operand = nullptr;
    }
  }
  match->argument_is_constant = operand != nullptr && operand->kind == opk_constant &&
                                operand->value_category != vcat_lvalue;
  a_match_level level = aml_no_match, standard_level = aml_no_match;
  // Tested before everything else, since the same-type test right after it ignores qualifiers and
  // would call const int to int& exact.
  if (dropping) {
    level = aml_no_match;
  } else if (same_unqualified_types(type, target)) {
    level = aml_exact;
    match->conversion.non_identity = 0;
  } else if (string_literal && !is_ref && is_pointer_type(type) && is_pointer_type(target) &&
             is_deprecated_string_literal_conversion(true, type_pointed_to(type),
                                                     type_pointed_to(target))) {
    // A string literal to a pointer to its non-const characters: an exact match marked
    // deprecated.
    level = aml_exact;
    // Tried ahead of the standard conversions, which would refuse const char* to char* for
    // dropping const. The mark makes such a match lose to a const char* parameter.
    match->conversion.deprecated_string_literal = 1;
  } else if (analyze_standard_conversion(type, operand, target, &standard_level,
                                         &match->conversion)) {
    level = standard_level;
    // A converted value is a temporary and no longer the argument's own lvalue. An int variable
    // for long& gets the standard level here, but this mark makes the check near the end reject
    // it.
    if (is_lvalue && level != aml_exact)
      match->lvalue_transformed = 1;
    // Here the qualifiers were added by converting the value and not by the binding, and
    // compare_reference_bindings needs to tell the two apart.
    if (is_ref && match->conversion.qualification_added)
      match->temporary_qualification = 1;
  } else if (class_is_base_of(target, type)) {
    // The standard conversions above know nothing of class objects, so a derived object going to
    // its base is ranked here.
    level = aml_standard_conversion;
    set_derivation(&match->conversion, type, target);
    if (is_ref)
      match->user_conversion.operand_is_lvalue = is_lvalue;
  } else if (allow_user_conversions && argument != nullptr) {
    // A conversion function of the argument's class is tried first. A constructor of the target is
    // tried only when none was found and the parameter may bind to a temporary, since a
    // constructor makes a new object.
    a_user_conversion_result *uc = &match->user_conversion;
    a_boolean found = false;
    if (is_class_struct_union_type(type))
      found = find_conversion_function_to_type(argument, target, is_ref, uc);
    if (!found && is_class_struct_union_type(target) && may_bind_rvalue)
      found = find_constructor_conversion(argument, unqualified_base(target), true, uc);
    if (found) {
      level = aml_user_conversion;
      if (is_ref && !uc->result_is_reference)
        match->lvalue_transformed = 1;
      if (is_ref && uc->result_is_reference && !may_bind_rvalue)
        match->lvalue_transformed = 0;
    }
  }
  // Levels run from best to worst, so this takes in exact matches, promotions and standard
  // conversions. An int lvalue bound to const int& gets its added const recorded here.
  if (level <= aml_standard_conversion) {
    if (qualification_added)
      match->conversion.qualification_added = 1;
  }
  // The last word on references that need an lvalue: the constant 5 for int& has the exact type
  // but is no lvalue, so it ends as no match.
  if (level != aml_no_match && is_ref && !may_bind_rvalue &&
      (!is_lvalue || match->lvalue_transformed)) {
    // Under this anachronism a class temporary may still bind. Later Microsoft versions mark the
    // match nonstandard, and compare_arg_matches then puts it below any match without the mark,
    // whatever their levels.
    if (nonconst_ref_anachronism && is_class_struct_union_type(target)) {
      if (microsoft && microsoft_version > 1309)
        match->nonstandard = 1;
    } else {
      level = aml_no_match;
    }
  }
  match->level = level;
}

// The object is matched as if the function had a first parameter of type reference to its class,
// qualified as the function is. No user conversion is tried, so an object of an unrelated class is
// no match. as_member_of, when given, takes the place of the function's own class.
void match_implicit_object_argument(a_type_ptr object_type, a_boolean object_is_lvalue,
                                    a_routine_ptr routine, an_arg_match *match,
                                    a_boolean *cv_mismatch, a_type_ptr as_member_of) {
  (void)object_is_lvalue;
  std::memset(match, 0, sizeof *match);
  match->level = aml_no_match;
  match->is_implicit_object = 1;
  *cv_mismatch = false;
  a_routine_type_supplement_ptr extra = f_skip_typerefs(routine->type)->variant.routine.extra_info;
  a_type_ptr class_type = as_member_of != nullptr ? as_member_of : extra->class_type;
  // Without a class there is no object to match, and the level stays aml_no_match.
  if (class_type == nullptr)
    return;
  a_type_ptr this_class = extra->this_qualifiers != 0
                              ? f_make_qualified_type(class_type, extra->this_qualifiers)
                              : class_type;
  match->param_type = make_reference_type(this_class);
  if (is_error_type(object_type)) {
    match->level = aml_error_operand;
    return;
  }
  // Both sets are cut down to const and volatile before they are compared as subsets.
  a_type_qualifier_set oq = cv_of(object_type), pq = extra->this_qualifiers & TQ_CV;
  if (same_unqualified_types(object_type, class_type)) {
    match->level = aml_exact;
  } else if (class_is_base_of(class_type, object_type)) {
    match->level = aml_standard_conversion;
    set_derivation(&match->conversion, object_type, class_type);
  } else {
    return;
  }
  // A destructor is called for const and volatile objects too. Microsoft mode before
  // version 1000 and cfront 2.1 call a non-const member function for a const object, as an
  // anachronism (524 when it is chosen) that ranks below a proper binding.
  if ((oq & ~pq) && routine->special_kind != 2) {
    if (((microsoft && microsoft_version < 1000) || cfront_2_1) && (oq & ~pq) == TQ_CONST) {
      // The level found above stands, so this mark counts only between matches of equal level.
      match->binds_reference_loosely = 1;
      match->const_object_anachronism = 1;
      return;
    }
    // The separate flag tells the caller that the class was right and only the qualifiers were
    // not.
    match->level = aml_no_match;
    *cv_mismatch = true;
    return;
  }
  // A const member function called for a non-const object is still exact, but this mark lets a
  // non-const overload win in compare_reference_bindings.
  if (pq & ~oq)
    match->conversion.qualification_added = 1;
}

// The answer is 1 when a is better, -1 when b is better and 0 when the rules do not decide, as in
// the other comparisons here. comparing_results is set when the conversions start from the results
// of different conversion functions and not from one argument.
int compare_conversion_results(const a_conversion_result *a, const a_conversion_result *b,
                               a_boolean skip_rank_checks, a_boolean comparing_results) {
  if (!skip_rank_checks) {
    // An identity beats anything else and two identities tie. After that a promotion beats a
    // conversion and two promotions tie, so the finer rules below see only real conversions unless
    // the rank checks are skipped.
    if (!a->non_identity != !b->non_identity)
      return a->non_identity ? -1 : 1;
    if (!a->non_identity && !b->non_identity)
      return 0;
    if (a->promotion != b->promotion)
      return a->promotion ? 1 : -1;
    if (a->promotion && b->promotion)
      return 0;
  }
  // A pointer turned into bool is the worst standard conversion, but only where bool exists as a
  // type.
  if (bool_option && a->to_bool != b->to_bool)
    return a->to_bool ? -1 : 1;
  a_boolean ad = a->derived_class != nullptr, bd = b->derived_class != nullptr;
  if (ad && bd && a->pm_derivation == b->pm_derivation) {
    if (a->derived_class == b->derived_class && a->base_class == b->base_class)
      return 0;
    // Here the derived end varies and the class nearer the base wins. With C derived from B and B
    // from A, int A::* to int B::* beats int A::* to int C::*. Comparing conversion results works
    // the same way: B* to A* beats C* to A*.
    if (a->pm_derivation != comparing_results) {
      if (class_is_base_of(a->derived_class, b->derived_class))
        return 1;
      if (class_is_base_of(b->derived_class, a->derived_class))
        return -1;
      return 0;
    }
    // Here the source is shared and the nearer base wins: with the same classes, C* to B* beats C*
    // to A*.
    if (class_is_base_of(b->base_class, a->base_class))
      return 1;
    if (class_is_base_of(a->base_class, b->base_class))
      return -1;
    return 0;
  }
  if (!comparing_results) {
    // A base-class pointer conversion is better than one to a void pointer.
    if (ad != bd && (a->void_or_null_pointer || b->void_or_null_pointer))
      return ad ? 1 : -1;
    return 0;
  }
  return 0;
}

static a_boolean is_pointer_or_reference(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  return is_pointer_type(t) || is_reference_type(t);
}

// Settles ties that the levels leave open, mainly by which qualifiers were added.
// compare_arg_matches calls it for each argument, or late_tiebreak calls it once the candidates
// are otherwise equal, depending on late_tiebreaker.
int compare_reference_bindings(const an_arg_match *a, const an_arg_match *b) {
  // For a string literal, both char* and const char* parameters are exact matches; the mark makes
  // const char* win.
  if (a->conversion.deprecated_string_literal != b->conversion.deprecated_string_literal)
    return a->conversion.deprecated_string_literal ? -1 : 1;
  a_boolean qa = a->conversion.qualification_added, qb = b->conversion.qualification_added;
  if ((qa || qb) && a->param_type != nullptr && b->param_type != nullptr && !cfront_mode()) {
    a_boolean ra = is_reference_like(a), rb = is_reference_like(b);
    a_boolean rule = !microsoft_bugs || (!a->lvalue_transformed && !b->lvalue_transformed);
    if (rule) {
      // A reference bound to a temporary that a qualification conversion made counts as
      // that conversion, as a value parameter does.
      a_boolean a_id_q = !a->conversion.non_identity && (ra ? a->temporary_qualification != 0 : qa);
      a_boolean b_id_q = !b->conversion.non_identity && (rb ? b->temporary_qualification != 0 : qb);
      // A reference bound directly still counts as an identity even if it adds qualifiers, while a
      // value parameter that needed them does not.
      a_boolean a_id = !a->conversion.non_identity && !a_id_q && (!qa || ra);
      a_boolean b_id = !b->conversion.non_identity && !b_id_q && (!qb || rb);
      // For an int* argument, a parameter of type const int* is an identity with qualifiers and
      // one of type int* is a plain identity, so int* wins.
      if (a_id_q && b_id && !b_id_q)
        return -1;
      if (b_id_q && a_id && !a_id_q)
        return 1;
    }
    if (ra && rb) {
      a_type_ptr ta = referred_type(a), tb = referred_type(b);
      if (same_unqualified_types(ta, tb)) {
        a_type_qualifier_set ca = cv_of(ta), cb = cv_of(tb);
        // The set contained in the other wins: int& has no qualifiers and const int& has const, so
        // the intersection equals the first set and int& is better. Const against volatile decides
        // nothing, as neither contains the other.
        if (ca != cb) {
          if ((ca & cb) == ca)
            return 1;
          if ((ca & cb) == cb)
            return -1;
        }
      }
    }
    // When both pointers needed qualifiers, the one that can still be converted into the other by
    // adding more is better. An int* argument thus prefers const int* to const volatile int*.
    if (is_pointer_type(a->param_type) && is_pointer_type(b->param_type) &&
        !is_reference_type(a->param_type) && !is_reference_type(b->param_type) &&
        !same_unqualified_types(a->param_type, b->param_type)) {
      a_boolean added = false;
      if (qa && qualification_conversion(b->param_type, a->param_type, &added) && added)
        return -1;
      if (qb && qualification_conversion(a->param_type, b->param_type, &added) && added)
        return 1;
    }
  } else if ((qa || qb) && cfront_mode() &&
             (!cfront_3_0 || (a->param_type != nullptr && b->param_type != nullptr &&
                              is_pointer_or_reference(a->param_type) &&
                              is_pointer_or_reference(b->param_type))) &&
             (a->level == aml_exact || (a->is_implicit_object && b->is_implicit_object))) {
    // In cfront mode it is enough that one side added qualifiers and the other did not; which
    // qualifiers they are is not compared.
    if (qa != qb)
      return qa ? -1 : 1;
  }
  if (a->binds_reference_loosely != b->binds_reference_loosely)
    return a->binds_reference_loosely ? -1 : 1;
  return 0;
}

int compare_arg_matches(const an_arg_match *a, const an_arg_match *b, a_boolean skip_early) {
  // A missing match says nothing about which candidate is better.
  if (a->level == aml_no_match || b->level == aml_no_match)
    return 0;
  // Tested before the level, so a nonstandard exact match loses even to a standard user
  // conversion.
  if (a->nonstandard != b->nonstandard)
    return a->nonstandard ? -1 : 1;
  if (a->level != b->level)
    return a->level < b->level ? 1 : -1;
  // With late_tiebreaker on, reference bindings wait until compare_candidates_tiebreak; otherwise
  // they count for each argument, ahead of the finer conversion rules.
  if (!late_tiebreaker && !skip_early) {
    int r = compare_reference_bindings(a, b);
    if (r != 0)
      return r;
  }
  if (a->level == aml_user_conversion) {
    // Two different conversion routines cannot be ranked against each other. With the same
    // routine, what happens to its result decides: one operator int used for int and for long
    // parameters prefers int.
    if (a->user_conversion.routine != b->user_conversion.routine)
      return 0;
    return compare_conversion_results(&a->user_conversion.second, &b->user_conversion.second,
                                      false, false);
  }
  return compare_conversion_results(&a->conversion, &b->conversion, false, false);
}

static a_boolean is_template_candidate(const an_overload_candidate *c) {
  return c->function != nullptr && is_function_template_instance(c->function);
}

// Gives null for built-in candidates, which have no function, and for symbols that are not
// routines, so callers must test the result.
static a_routine_ptr candidate_routine(const an_overload_candidate *c) {
  a_symbol_ptr f = c->function;
  return f != nullptr && (f->kind == sk_routine || f->kind == sk_member_function)
             ? f->kind_data.routine
             : nullptr;
}

static a_boolean is_copy_constructor_candidate(const an_overload_candidate *c) {
  a_routine_ptr r = candidate_routine(c);
  if (r == nullptr || r->special_kind != 1)
    return false;
  a_type_ptr cls = f_skip_typerefs(r->type)->variant.routine.extra_info->class_type;
  a_type_qualifier_set q = 0;
  return cls != nullptr && is_copy_constructor(r, cls, &q, false);
}

static a_boolean first_parameter_is_reference(const an_overload_candidate *c) {
  a_routine_ptr r = candidate_routine(c);
  a_param_type_ptr p =
      r != nullptr ? f_skip_typerefs(r->type)->variant.routine.extra_info->param_type_list : nullptr;
  return p != nullptr && is_reference_type(p->type);
}

a_boolean microsoft_copy_constructor_rule_applies(const an_overload_candidate *a,
                                                  const an_overload_candidate *b) {
  if (!microsoft)
    return false;
  a_boolean ta = is_template_candidate(a), tb = is_template_candidate(b);
  // The rule needs exactly one template among the two, and the other must be a copy constructor.
  if (ta == tb)
    return false;
  const an_overload_candidate *templ = ta ? a : b, *other = ta ? b : a;
  if (!is_copy_constructor_candidate(other))
    return false;
  if (microsoft_version != 1200)
    return true;
  // Version 1200: a reference parameter of the template pairs with a compiler-declared copy
  // constructor, a value parameter with a declared one.
  a_routine_ptr copy = candidate_routine(other);
  return first_parameter_is_reference(templ) == (copy->compiler_generated != 0);
}

// The arguments that the candidate's parameters take (its object's record left out).
static size_t explicit_argument_count(const an_overload_candidate *c) {
  size_t count = 0;
  for (const an_arg_match *m = c->arg_matches; m != nullptr; m = m->next)
    if (!m->is_implicit_object)
      ++count;
  return count;
}

static int late_tiebreak(const an_overload_candidate *a, const an_overload_candidate *b) {
  if (cfront_mode() && (is_template_candidate(a) || is_template_candidate(b)))
    return 0;
  if (microsoft_bugs && microsoft_copy_constructor_rule_applies(a, b))
    return 0;
  int agreed = 0;
  // Both lists run in argument order and the walk ends with the shorter one.
  for (const an_arg_match *ma = a->arg_matches, *mb = b->arg_matches;
       ma != nullptr && mb != nullptr; ma = ma->next, mb = mb->next) {
    int r = compare_reference_bindings(ma, mb);
    if (r == 0)
      continue;
    // All the arguments that decide must point the same way: results 0, 1, 0 give 1, but 1
    // followed by -1 gives 0.
    if (agreed != 0 && agreed != r)
      return 0;
    agreed = r;
  }
  return agreed;
}

// The tiebreakers run in a fixed order and the first that decides ends the comparison, so moving
// one changes which function is chosen.
int compare_candidates_tiebreak(const an_overload_candidate *a, const an_overload_candidate *b) {
  if (late_tiebreaker) {
    int r = late_tiebreak(a, b);
    if (r != 0)
      return r;
  }
  // An ordinary function beats a template instance here, unless template_rule_placement turns this
  // step off.
  if (!template_rule_placement && is_template_candidate(a) != is_template_candidate(b))
    return is_template_candidate(a) ? -1 : 1;
  // For conversion functions, what is compared is the step from each function's result to the
  // target type, hence the final true.
  if (a->is_conversion_candidate && b->is_conversion_candidate) {
    int r = compare_conversion_results(&a->conversion.second, &b->conversion.second, false, true);
    if (r != 0)
      return r;
  }
  if (microsoft_bugs && !is_template_candidate(a) && !is_template_candidate(b) &&
      candidate_routine(a) != nullptr && candidate_routine(b) != nullptr) {
    a_boolean ca = is_copy_constructor_candidate(a), cb = is_copy_constructor_candidate(b);
    if (ca != cb)
      return ca ? 1 : -1;
  }
  if (a->nonstandard_candidate != b->nonstandard_candidate)
    return a->nonstandard_candidate ? -1 : 1;
  if (a->function != nullptr && b->function != nullptr && language_mode == lm_cplusplus)
    return compare_template_instance_candidates(a->function, b->function, explicit_argument_count(a),
                                                explicit_argument_count(b));
  return 0;
}

// An operand or type in error counts as convertible, because its level is aml_error_operand and
// not aml_no_match.
a_boolean implicit_conversion_exists(an_operand *operand, a_type_ptr type) {
  an_arg_match match;
  determine_arg_match_level(operand, nullptr, type, true, &match);
  return match.level != aml_no_match;
}
