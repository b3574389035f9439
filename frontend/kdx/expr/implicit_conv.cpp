// Implicit and cast conversions of C: the analysis of assignments, initializations,
// argument passing and casts between arithmetic, pointer and structure types.
#include "implicit_conv.h"

#include <cstring>

#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "folding.h"
#include "misra.h"
#include "target.h"
#include "types.h"

a_boolean lenient_conversions(void) {
  if (language_mode == lm_cplusplus)
    return false;
  return language_mode == lm_kr_c || svr4 || microsoft || !strict;
}

static void clear_result(an_implicit_conversion *r) {
  std::memset(r, 0, sizeof *r);
}

static a_boolean accept_with_message(int message, a_boolean no_nonstandard,
                                     an_implicit_conversion *r) {
  if (no_nonstandard || !lenient_conversions())
    return false;
  r->message = message;
  r->message_is_warning = true;
  return true;
}

static a_boolean is_null_constant(a_boolean has_constant, a_constant_ptr constant) {
  return has_constant && constant != nullptr && is_null_pointer_constant_value(constant);
}

// The value is the address of a string literal, not of a character within it.
static a_boolean is_string_literal_address(a_boolean has_constant, a_constant_ptr constant) {
  if (!has_constant || constant == nullptr || constant->kind != ck_address ||
      constant->variant.address.kind != abk_constant || constant->variant.address.offset != 0)
    return false;
  a_constant_ptr literal = constant->variant.address.entity.constant;
  return literal != nullptr && literal->kind == ck_string;
}

// The type one level below a pointer or a pointer to member.
static a_type_ptr level_below(a_type_ptr type) {
  return type->kind == tk_ptr_to_member ? type->variant.ptr_to_member.member_type
                                        : type_pointed_to(type);
}

// Whether the walk goes on below f and t: both plain pointers, or both pointers to data
// members of the same class.
static a_boolean levels_continue(a_type_ptr f, a_type_ptr t) {
  if (f->kind == tk_pointer && t->kind == tk_pointer)
    return !f->variant.pointer.is_reference && !t->variant.pointer.is_reference;
  if (f->kind != tk_ptr_to_member || t->kind != tk_ptr_to_member ||
      is_routine_type(f->variant.ptr_to_member.member_type) ||
      is_routine_type(t->variant.ptr_to_member.member_type))
    return false;
  a_type_ptr fc = f_skip_typerefs(f->variant.ptr_to_member.class_type);
  a_type_ptr tc = f_skip_typerefs(t->variant.ptr_to_member.class_type);
  return fc == tc || f_identical_types(fc, tc, 0);
}

// C++: pointers whose pointed types differ only in qualifiers at some levels ("int **" to
// "const int *const *", "int A::**" to "const int A::*const *"): the levels are pointers or
// pointers to members of one class, no level drops a qualifier, and a level that adds one
// has const at every level above it.
static a_boolean similar_types_qualification_conversion(a_type_ptr from, a_type_ptr to) {
  a_boolean const_above = true;
  for (;;) {
    a_type_ptr from_pointee = level_below(from);
    a_type_ptr to_pointee = level_below(to);
    a_type_qualifier_set fq = get_type_qualifiers(from_pointee, false) & TQ_CV;
    a_type_qualifier_set tq = get_type_qualifiers(to_pointee, false) & TQ_CV;
    if ((fq & ~tq) != 0 || ((tq & ~fq) != 0 && !const_above))
      return false;
    const_above = const_above && (tq & TQ_CONST) != 0;
    a_type_ptr f = f_skip_typerefs(unqualified_type(f_skip_typerefs(from_pointee)));
    a_type_ptr t = f_skip_typerefs(unqualified_type(f_skip_typerefs(to_pointee)));
    if (levels_continue(f, t)) {
      from = f;
      to = t;
      continue;
    }
    return f_identical_types(f, t, 0);
  }
}

// The near or far qualifier of a pointer's object type, the model's default where none is
// written; an array is near or far as its elements' data is. On J9 a destination pointer
// narrower than the source points to near data.
static a_type_qualifier_set pointee_near_far(a_type_ptr pointee, a_type_ptr pointer,
                                             a_type_ptr other_pointer) {
  if (target_family == tf_j9 && targ_near_far_model && pointer->size < other_pointer->size)
    return TQ_NEAR;
  if ((target_family == tf_n22d || target_family == tf_zm16) && targ_near_far_model &&
      is_array_type(pointee))
    return is_far_type(pointee, false) ? TQ_FAR : TQ_NEAR;
  return type_qualifiers_with_default_near_far(pointee) & TQ_NEAR_FAR;
}

a_boolean impl_pointer_conversion(a_type_ptr from_type, a_boolean has_constant,
                                  a_constant_ptr constant, a_type_ptr to_type,
                                  a_boolean cast_context, a_boolean no_nonstandard, int message,
                                  an_implicit_conversion *r) {
  a_type_ptr to = f_skip_typerefs(to_type);
  if (to->kind != tk_pointer || to->variant.pointer.is_reference)
    internal_error("impl_pointer_conversion: dest_type is not pointer");
  a_type_ptr from = f_skip_typerefs(from_type);
  if (from->kind == tk_template_param)
    return true;
  if (is_null_constant(has_constant, constant)) {
    r->null_or_void = !(from->kind == tk_pointer);
    return true;
  }
  if (from->kind != tk_pointer) {
    if (from->kind == tk_error)
      return true;
    if (from->kind == tk_integer)
      return accept_with_message(message, no_nonstandard, r);
    return false;
  }
  a_type_ptr from_pointee = type_pointed_to(from);
  a_type_ptr to_pointee = type_pointed_to(to);
  a_type_ptr from_base = f_skip_typerefs(from_pointee);
  a_type_ptr to_base = f_skip_typerefs(to_pointee);
  a_boolean accepted = false, qualification_checked = false;
  if (f_types_are_compatible(from_pointee, to_pointee,
                             TC_ERROR_COMPATIBLE | TC_IGNORE_TOP_QUALIFIERS | TC_LENIENT_LINKAGE)) {
    r->trivial = true;
    accepted = true;
  } else if (from_base->kind == tk_error || to_base->kind == tk_error ||
             from_base->kind == tk_template_param || to_base->kind == tk_template_param) {
    return true;
  } else if (to_base->kind == tk_void) {
    if (from_base->kind != tk_routine) {
      r->null_or_void = true;
      accepted = true;
    } else if (!no_nonstandard) {
      // C++ has no implicit conversion of a function pointer to void *: outside Microsoft
      // mode it is taken with the caller's message.
      if (language_mode == lm_cplusplus && !microsoft) {
        r->message = message;
        r->message_is_warning = true;
      }
      accepted = true;
    } else {
      return false;
    }
  } else if (language_mode == lm_cplusplus && is_class_struct_union_type(from_base) &&
             is_class_struct_union_type(to_base) &&
             find_base_class_of(from_base, to_base) != nullptr) {
    // C++: a pointer to a derived class converts to a pointer to its base class.
    accepted = true;
  } else if (from_base->kind == tk_void) {
    if (language_mode == lm_cplusplus && !cast_context)
      return false;
    if (to_base->kind != tk_routine) {
      r->null_or_void = true;
      accepted = true;
    } else {
      return accept_with_message(message, no_nonstandard, r);
    }
  } else if (language_mode == lm_cplusplus && similar_types_qualification_conversion(from, to)) {
    accepted = true;
    qualification_checked = true;
    r->qualification = true;
  } else if ((language_mode != lm_cplusplus || cast_context) && !no_nonstandard &&
             composite_pointer_compatible(from_pointee, to_pointee)) {
    // C: pointers to compatible types ("enum E *" and "int *"). A C++ implicit conversion
    // keeps them distinct; comparisons and casts still meet them with the caller's message.
    r->message = message;
    r->message_is_warning = true;
    accepted = true;
  } else {
    return accept_with_message(message, no_nonstandard, r);
  }
  if (accepted && !cast_context && !qualification_checked) {
    a_type_qualifier_set from_q = get_type_qualifiers(from_pointee, false) & TQ_CV;
    a_type_qualifier_set to_q = get_type_qualifiers(to_pointee, false) & TQ_CV;
    // A far object reached through a near pointer drops the far qualifier as a dropped const
    // does (near counts inverted: a type without near is "not near").
    a_boolean far_dropped = false, far_added = false;
    if (from_base->kind != tk_routine && to_base->kind != tk_routine) {
      a_type_qualifier_set from_nf = pointee_near_far(from_pointee, from, to);
      a_type_qualifier_set to_nf = pointee_near_far(to_pointee, to, from);
      far_dropped = qualifiers_lacking(to_nf, from_nf);
      far_added = qualifiers_lacking(from_nf, to_nf);
    }
    if (from_q & ~to_q) {
      if (is_deprecated_string_literal_conversion(is_string_literal_address(has_constant, constant),
                                                  from_pointee, to_pointee))
        r->deprecated_string_literal = true;
      else if (!accept_with_message(message, no_nonstandard, r))
        return false;
    } else if (far_dropped) {
      if (!accept_with_message(message, no_nonstandard, r))
        return false;
    } else if ((to_q & ~from_q) || far_added) {
      r->qualification = true;
    }
    // A dropped "__unaligned" matters where the destination's pointed type needs alignment.
    if ((get_type_qualifiers(from_pointee, false) & TQ_UNALIGNED) &&
        !(get_type_qualifiers(to_pointee, false) & TQ_UNALIGNED) && r->message == 0 &&
        !is_incomplete_type(to_pointee) && to_base->kind != tk_routine &&
        get_type_alignment(to_pointee) != 1) {
      r->message = 1419;
      r->message_is_warning = true;
    }
  }
  return accepted;
}

a_boolean is_deprecated_string_literal_conversion(a_boolean string_literal, a_type_ptr from_pointee,
                                                  a_type_ptr to_pointee) {
  // The literal's decayed pointer to its first character; "&\"abc\"" points to the whole
  // const array and keeps its const.
  if (language_mode != lm_cplusplus || !const_string_literals || !string_literal ||
      is_array_type(from_pointee))
    return false;
  a_type_qualifier_set from_q = get_type_qualifiers(from_pointee, false) & TQ_CV;
  a_type_qualifier_set to_q = get_type_qualifiers(to_pointee, false) & TQ_CV;
  return from_q == TQ_CONST && to_q == 0 &&
         f_identical_types(unqualified_type(from_pointee), unqualified_type(to_pointee), 0);
}

a_boolean ptr_to_member_types_convert(a_type_ptr from, a_type_ptr to, a_boolean *adds_qualifiers) {
  from = f_skip_typerefs(from);
  to = f_skip_typerefs(to);
  a_type_ptr from_member = f_skip_typerefs(from->variant.ptr_to_member.member_type);
  a_type_ptr to_member = f_skip_typerefs(to->variant.ptr_to_member.member_type);
  *adds_qualifiers = false;
  if (from_member->kind == tk_routine && to_member->kind == tk_routine) {
    // Member functions of the two classes: the same type apart from the class.
    return from_member->variant.routine.extra_info->this_qualifiers ==
               to_member->variant.routine.extra_info->this_qualifiers &&
           f_types_are_compatible(from_member, to_member, TC_SKIP_MEMBER_CHECKS);
  }
  // Data members of one type; the destination may add qualifiers.
  a_type_qualifier_set fq = get_type_qualifiers(from->variant.ptr_to_member.member_type, false);
  a_type_qualifier_set tq = get_type_qualifiers(to->variant.ptr_to_member.member_type, false);
  if ((fq & ~tq) != 0)
    return false;
  a_type_ptr from_plain = f_skip_typerefs(unqualified_type(from_member));
  a_type_ptr to_plain = f_skip_typerefs(unqualified_type(to_member));
  if (!f_types_are_compatible(from_plain, to_plain, 0)) {
    // Pointer members ("int *C::*" to "const int *const C::*") and members that are
    // pointers to data members of one class ("int A::*B::*" to "const int A::*const B::*"):
    // a const member type lets the levels below it gain qualifiers.
    if ((tq & TQ_CONST) == 0 || !levels_continue(from_plain, to_plain) ||
        !similar_types_qualification_conversion(from_plain, to_plain))
      return false;
    *adds_qualifiers = true;
    return true;
  }
  *adds_qualifiers = (tq & ~fq) != 0;
  return true;
}

namespace {

// Microsoft mode: a value of a type marked "__w64" that goes to a 4-byte integral type
// without the mark would narrow where those types are 64 bits wide.
a_boolean narrows_w64_type(a_type_ptr from_type, a_type_ptr to_type) {
  if (!microsoft)
    return false;
  a_type_ptr from = f_skip_typerefs(from_type);
  a_type_ptr to = f_skip_typerefs(to_type);
  return from->is_w64 && !to->is_w64 && is_integral_type(to) && to->size == 4;
}

a_boolean analyze_implicit_conversion_steps(a_type_ptr from_type, a_boolean has_constant,
                                            a_constant_ptr constant, a_type_ptr to_type,
                                            a_boolean cast_context, a_boolean no_nonstandard,
                                            int message, an_implicit_conversion *r);

} // namespace

a_boolean analyze_implicit_conversion(a_type_ptr from_type, a_boolean has_constant,
                                      a_constant_ptr constant, a_type_ptr to_type,
                                      a_boolean cast_context, a_boolean no_nonstandard,
                                      int message, an_implicit_conversion *r) {
  a_boolean valid = analyze_implicit_conversion_steps(from_type, has_constant, constant, to_type,
                                                      cast_context, no_nonstandard, message, r);
  if (valid && r->message == 0 && narrows_w64_type(from_type, to_type)) {
    r->message = 1257;
    r->message_is_warning = true;
  }
  return valid;
}

namespace {

a_boolean analyze_implicit_conversion_steps(a_type_ptr from_type, a_boolean has_constant,
                                            a_constant_ptr constant, a_type_ptr to_type,
                                            a_boolean cast_context, a_boolean no_nonstandard,
                                            int message, an_implicit_conversion *r) {
  clear_result(r);
  if (strict && strict_severity >= es_error)
    no_nonstandard = true;
  if (misra2012_checking)
    report_misra2012_pointer_conversion(from_type, to_type, has_constant, constant, nullptr);
  a_type_ptr from = f_skip_typerefs(from_type);
  a_type_ptr to = f_skip_typerefs(to_type);
  if (from->kind == tk_error || to->kind == tk_error)
    return true;
  if (to->kind == tk_void)
    return cast_context;
  if (is_incomplete_type(to))
    return from->kind == tk_template_param;
  if (is_bool_type(to)) {
    if (is_arithmetic_type(from))
      return true;
    if (from->kind == tk_pointer || from->kind == tk_ptr_to_member) {
      r->to_bool = true;
      return true;
    }
    return false;
  }
  if (is_arithmetic_type(to)) {
    if (from == to || f_identical_types(from, to, 0)) {
      r->trivial = true;
      return true;
    }
    if (is_arithmetic_type(from)) {
      // C++: an enumeration takes only its own values implicitly (cfront 2.1 also takes an
      // integer, with a warning).
      if (language_mode == lm_cplusplus && !cast_context && to->kind == tk_integer &&
          to->variant.integer.is_enum) {
        if (!cfront_2_1 || from->kind != tk_integer || from->variant.integer.is_enum)
          return false;
        r->message = 188;
        r->message_is_warning = true;
        return true;
      }
      if (c99 && (is_imaginary_type(from) != is_imaginary_type(to)) && !is_complex_type(from) &&
          !is_complex_type(to) && !(has_constant && constant != nullptr && is_zero_constant(constant))) {
        r->message = 1048;
        r->message_is_warning = true;
      }
      return true;
    }
    if (from->kind == tk_pointer && is_integer_type(to))
      return accept_with_message(message, no_nonstandard, r);
    return false;
  }
  if (to->kind == tk_pointer && !to->variant.pointer.is_reference)
    return impl_pointer_conversion(from_type, has_constant, constant, to_type, cast_context,
                                   no_nonstandard, message, r);
  if (to->kind == tk_template_param)
    return true;
  if (to->kind == tk_ptr_to_member) {
    // The null pointer constant, the same pointer to member, or a pointer to a member of a
    // base class (the member's type unchanged).
    if (from->kind != tk_ptr_to_member)
      return is_integer_type(from) && is_null_constant(has_constant, constant);
    a_type_ptr from_class = f_skip_typerefs(from->variant.ptr_to_member.class_type);
    a_type_ptr to_class = f_skip_typerefs(to->variant.ptr_to_member.class_type);
    if (!ptr_to_member_types_convert(from, to, &r->qualification))
      return false;
    if (from_class == to_class) {
      r->trivial = !r->qualification;
      return true;
    }
    return find_base_class_of(to_class, from_class) != nullptr;
  }
  if (is_class_struct_union_type(to) && is_class_struct_union_type(from))
    return f_types_are_compatible(from, to, TC_ERROR_COMPATIBLE | TC_IGNORE_TOP_QUALIFIERS);
  // GKP vectors are values: one is assigned to another of the same element type and count.
  if (target_family == tf_gkp && is_vector_type(to) && is_vector_type(from))
    return f_types_are_compatible(from, to, TC_ERROR_COMPATIBLE | TC_IGNORE_TOP_QUALIFIERS);
  return false;
}

} // namespace

a_boolean reinterpret_cast_conversion_possible_full(a_type_ptr from_type, a_type_ptr to_type,
                                                    int *message, a_boolean *message_is_warning) {
  *message = 0;
  *message_is_warning = false;
  a_type_ptr from = f_skip_typerefs(from_type);
  a_type_ptr to = f_skip_typerefs(to_type);
  if (to->kind == tk_pointer && to->variant.pointer.is_reference)
    internal_error("reinterpret_cast_conversion_possible_full: dest_type is reference");
  a_boolean from_any = from->kind == tk_error || from->kind == tk_template_param;
  a_boolean to_any = to->kind == tk_error || to->kind == tk_template_param;
  if (from_any || to_any)
    return true;
  if (from->kind == tk_pointer && is_integral_type(to)) {
    if (to->size < from->size && target_family != tf_n22d) {
      *message = 767;
      *message_is_warning = true;
    } else if (narrows_w64_type(from_type, to_type)) {
      *message = 1257;
      *message_is_warning = true;
    }
    return true;
  }
  // An enumeration value converts to a pointer as its integer does.
  if ((is_integral_type(from) || is_enum_type(from)) && to->kind == tk_pointer) {
    if (from->size > to->size) {
      *message = 1053;
      *message_is_warning = true;
    }
    return true;
  }
  if (from->kind == tk_pointer && to->kind == tk_pointer) {
    a_boolean from_routine = is_routine_type(type_pointed_to(from));
    a_boolean to_routine = is_routine_type(type_pointed_to(to));
    if (from_routine != to_routine && language_mode != lm_cplusplus && strict) {
      if (strict_severity >= es_error || to->size < from->size)
        return false;
      *message = 1235;
      *message_is_warning = true;
    } else if (from_routine != to_routine && to->size < from->size) {
      return false;
    }
    return true;
  }
  if (from->kind == tk_ptr_to_member && to->kind == tk_ptr_to_member)
    return is_routine_type(from->variant.ptr_to_member.member_type) ==
           is_routine_type(to->variant.ptr_to_member.member_type);
  return false;
}

a_boolean static_cast_conversion_possible_full(a_type_ptr from_type, a_boolean has_constant,
                                               a_constant_ptr constant, a_type_ptr to_type,
                                               int *message, a_boolean *message_is_warning) {
  *message = 0;
  *message_is_warning = false;
  a_type_ptr to = f_skip_typerefs(to_type);
  if (to->kind == tk_pointer && to->variant.pointer.is_reference)
    internal_error("static_cast_conversion_possible_full: dest_type is reference");
  if (to->kind == tk_void)
    return true;
  if (is_incomplete_type(to)) {
    *message = 171;
    return false;
  }
  an_implicit_conversion r;
  if (analyze_implicit_conversion(from_type, has_constant, constant, to_type, true, true, 171, &r)) {
    if (r.message != 188) {
      *message = r.message;
      *message_is_warning = r.message_is_warning;
    }
    return true;
  }
  if (language_mode == lm_cplusplus) {
    // The inverse of the derived-to-base conversions: base to derived pointers, and pointers
    // to members of a derived class to members of its base.
    a_type_ptr from = f_skip_typerefs(from_type);
    if (from->kind == tk_pointer && !from->variant.pointer.is_reference && to->kind == tk_pointer) {
      a_type_ptr from_class = f_skip_typerefs(type_pointed_to(from));
      a_type_ptr to_class = f_skip_typerefs(type_pointed_to(to));
      if (is_class_struct_union_type(from_class) && is_class_struct_union_type(to_class) &&
          find_base_class_of(to_class, from_class) != nullptr)
        return true;
    }
    if (from->kind == tk_ptr_to_member && to->kind == tk_ptr_to_member) {
      a_boolean adds_qualifiers = false;
      a_type_ptr from_class = f_skip_typerefs(from->variant.ptr_to_member.class_type);
      a_type_ptr to_class = f_skip_typerefs(to->variant.ptr_to_member.class_type);
      // The member type may gain qualifiers on the way, as in the other direction.
      if (ptr_to_member_types_convert(from, to, &adds_qualifiers) &&
          find_base_class_of(from_class, to_class) != nullptr)
        return true;
    }
  }
  *message = 171;
  return false;
}

a_boolean cast_conversion_possible(a_type_ptr from_type, a_boolean has_constant,
                                   a_constant_ptr constant, a_type_ptr to_type, int *message,
                                   a_boolean *message_is_warning) {
  if (static_cast_conversion_possible_full(from_type, has_constant, constant, to_type, message,
                                           message_is_warning))
    return true;
  if (is_incomplete_type(to_type))
    return false;
  *message = 0;
  if (reinterpret_cast_conversion_possible_full(from_type, to_type, message, message_is_warning))
    return true;
  if (*message == 0)
    *message = 171;
  return false;
}

// ---------------------------------------------------------------------------
// MISRA C:2012 pointer conversions (rules 11.1 to 11.6).

namespace {

a_type_ptr misra_pointee(a_type_ptr type) {
  return is_pointer_type(type) ? f_skip_typerefs(type_pointed_to(type)) : nullptr;
}
a_boolean misra_routine_pointer(a_type_ptr type) {
  a_type_ptr p = misra_pointee(type);
  return p != nullptr && p->kind == tk_routine;
}
a_boolean misra_void_pointer(a_type_ptr type) {
  a_type_ptr p = misra_pointee(type);
  return p != nullptr && p->kind == tk_void;
}
// A pointer to an object type, complete or not (not void, not a routine).
a_boolean misra_object_pointer(a_type_ptr type) {
  a_type_ptr p = misra_pointee(type);
  return p != nullptr && p->kind != tk_void && p->kind != tk_routine;
}
a_boolean misra_incomplete_pointer(a_type_ptr type) {
  return misra_object_pointer(type) && is_incomplete_type(type_pointed_to(type));
}
a_boolean misra_character_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind != tk_integer || t->variant.integer.is_enum || is_bool_type(t))
    return false;
  an_integer_kind k = t->variant.integer.int_kind;
  return k == ik_char || k == ik_signed_char || k == ik_unsigned_char;
}
// Under the near/far model: the source pointer reaches a far object or routine and the
// destination pointer a near one.
a_boolean misra_far_narrows(a_type_ptr from, a_type_ptr to) {
  if (!targ_near_far_model || !is_pointer_type(from) || !is_pointer_type(to))
    return false;
  a_type_ptr from_pointed = type_pointed_to(from), to_pointed = type_pointed_to(to);
  if (is_error_type(from_pointed) || is_error_type(to_pointed))
    return false;
  return is_far_type(from_pointed, false) && !is_far_type(to_pointed, false);
}

} // namespace

a_boolean misra2012_pointer_conversion_complies(int rule, a_type_ptr from_type,
                                                a_type_ptr to_type, a_boolean has_constant,
                                                a_constant_ptr constant) {
  a_type_ptr from = f_skip_typerefs(from_type);
  a_type_ptr to = f_skip_typerefs(to_type);
  if (from->kind == tk_error || to->kind == tk_error || to->kind == tk_void)
    return true;
  a_boolean null_source = is_null_constant(has_constant, constant);
  switch (rule) {
  case 1:
    if (misra_routine_pointer(to) && !misra_routine_pointer(from))
      return null_source;
    if (misra_routine_pointer(to) && misra_routine_pointer(from))
      return f_types_are_compatible(type_pointed_to(from), type_pointed_to(to),
                                    TC_IGNORE_TOP_QUALIFIERS) &&
             !misra_far_narrows(from, to);
    return !misra_routine_pointer(from);
  case 2:
    if (misra_incomplete_pointer(from) && misra_incomplete_pointer(to))
      return f_types_are_compatible(type_pointed_to(from), type_pointed_to(to),
                                    TC_IGNORE_TOP_QUALIFIERS) &&
             !misra_far_narrows(from, to);
    if (misra_incomplete_pointer(to))
      return null_source;
    return !misra_incomplete_pointer(from);
  case 3:
    // Pointers to incomplete types are rule 11.2's.
    if (!misra_object_pointer(from) || !misra_object_pointer(to) ||
        misra_incomplete_pointer(from) || misra_incomplete_pointer(to))
      return true;
    if (misra_far_narrows(from, to))
      return false;
    return misra_character_type(type_pointed_to(to)) ||
           f_types_are_compatible(type_pointed_to(from), type_pointed_to(to),
                                  TC_IGNORE_TOP_QUALIFIERS);
  case 4:
    if (misra_object_pointer(from) && is_integral_type(to))
      return false;
    return !(is_integral_type(from) && misra_object_pointer(to)) || null_source;
  case 5:
    return !(misra_void_pointer(from) && misra_object_pointer(to)) || null_source;
  case 6:
    if (misra_void_pointer(from) && is_arithmetic_type(to))
      return false;
    return !(is_arithmetic_type(from) && misra_void_pointer(to)) || null_source;
  default:
    return true;
  }
}

void report_misra2012_pointer_conversion(a_type_ptr from_type, a_type_ptr to_type,
                                         a_boolean has_constant, a_constant_ptr constant,
                                         const a_source_position *position) {
  if (!misra2012_checking)
    return;
  for (int rule : {1, 2, 4, 5}) {
    if (misra2012_pointer_conversion_complies(rule, from_type, to_type, has_constant, constant))
      continue;
    if (position != nullptr)
      report_misra2012_rule_at_pos(11, rule, position);
    else
      report_misra2012_rule(11, rule);
  }
}
