// Type identity, compatibility and composite types.
#include <cstring>

#include "corresp.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "target.h"
#include "trans_unit.h"
#include "types.h"

static a_boolean is_cplusplus(void) { return language_mode == lm_cplusplus; }

// "__ptr32" and "__ptr64" make pointer types differ; "__sptr" and "__uptr" do not.
static a_boolean pointer_sizes_match(a_type_ptr a, a_type_ptr b) {
  return (pointer_flag_byte(a) & PTRF_SIZE_BITS) == (pointer_flag_byte(b) & PTRF_SIZE_BITS);
}

// class and struct count as one kind.
static a_boolean kinds_match(a_type_kind a, a_type_kind b) {
  if (a == b) return true;
  return (a == tk_class && b == tk_struct) || (a == tk_struct && b == tk_class);
}

// Types of different units correspond when their correspondence records are equal.
static a_boolean types_correspond(a_type_ptr a, a_type_ptr b) {
  return a == b || (a->source_corresp.trans_unit_corresp != nullptr &&
                    a->source_corresp.trans_unit_corresp == b->source_corresp.trans_unit_corresp);
}

// With several units, a type of the other kind of unit stands for its counterpart in
// the current one: the primary unit sees the primary entries of secondary types.
static a_type_ptr counterpart_in_current_unit(a_type_ptr t) {
  if (!secondary_units_exist || !curr_unit_is_primary || is_primary_unit_entry(t)) return t;
  a_trans_unit_corresp *record = t->source_corresp.trans_unit_corresp;
  void *primary = record != nullptr ? corresp_primary_entry(record) : nullptr;
  return primary != nullptr ? static_cast<a_type_ptr>(primary) : t;
}

// Both template parameters stand at the same place of the same kind.
static a_boolean same_template_param(a_type_ptr a, a_type_ptr b) {
  a_template_param_type_supplement_ptr sa = a->variant.template_param.extra_info;
  a_template_param_type_supplement_ptr sb = b->variant.template_param.extra_info;
  if (sa == nullptr || sb == nullptr) return false;
  if (sa->param_kind > 3 || sb->param_kind > 3)
    assertion_failed(__FILE__, __LINE__, "f_identical_types", "f_identical_types: bad templ param type kind");
  return sa->param_kind != 0 && sa->param_kind == sb->param_kind && sa->position == sb->position &&
         sa->depth == sb->depth;
}

static a_boolean same_name(const char *a, const char *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

a_boolean linkage_in_routine_types = false;
a_boolean routine_types_without_linkage = false;
a_boolean lenient_routine_linkage = false;

static void check_routine_linkage(int linkage, const char *function) {
  if (linkage == nlk_cpp || linkage == nlk_c) return;
  if (linkage == 0 && routine_types_without_linkage) return;
  assertion_failed(__FILE__, __LINE__, function, "unexpected linkage for routine type");
}

a_boolean routine_linkages_are_compatible(int linkage1, int linkage2, a_boolean lenient) {
  check_routine_linkage(linkage1, "routine_linkages_are_compatible:");
  check_routine_linkage(linkage2, "routine_linkages_are_compatible:");
  if (!linkage_in_routine_types || linkage1 == linkage2) return true;
  return lenient && lenient_routine_linkage;
}

a_boolean routine_linkages_are_identical(int linkage1, int linkage2) {
  check_routine_linkage(linkage1, "routine_linkages_are_identical:");
  check_routine_linkage(linkage2, "routine_linkages_are_identical:");
  return !linkage_in_routine_types || linkage1 == linkage2;
}

static a_routine_type_supplement_ptr routine_info(a_type_ptr r) {
  return f_skip_typerefs(r)->variant.routine.extra_info;
}

a_boolean calling_conventions_are_compatible(a_type_ptr r1, a_type_ptr r2) {
  a_routine_type_supplement_ptr s1 = routine_info(r1), s2 = routine_info(r2);
  int c1 = s1->calling_convention, c2 = s2->calling_convention;
  if (c1 == c2) return true;
  int default1 = s1->class_type != nullptr ? 4 : default_calling_convention;
  int default2 = s2->class_type != nullptr ? 4 : default_calling_convention;
  return (c1 == 0 && c2 == default2) || (c2 == 0 && c1 == default1);
}

a_boolean member_qualifiers_are_compatible(a_type_ptr r1, a_type_ptr r2, a_boolean loose,
                                           a_boolean ignore) {
  a_routine_type_supplement_ptr s1 = routine_info(r1), s2 = routine_info(r2);
  if (s1->class_type == nullptr && s2->class_type == nullptr) return true;
  if ((s1->class_type == nullptr) != (s2->class_type == nullptr)) return false;
  if (s1->this_qualifiers == s2->this_qualifiers) return true;
  if (cfront_2_1 || cfront_3_0) {
    if (ignore) return true;
    if (loose && (s1->this_qualifiers & ~s2->this_qualifiers) == 0) return true;
  }
  return false;
}

// The old-style parameter list of a K&R definition, kept in the routine supplement.
static a_param_type_ptr old_style_params(a_routine_type_supplement_ptr s) {
  return s->old_style_definition ? s->param_type_list : nullptr;
}

a_boolean param_lists_are_compatible(a_type_ptr r1, a_type_ptr r2, int flags) {
  a_routine_type_supplement_ptr s1 = routine_info(r1), s2 = routine_info(r2);
  if (s1->has_ellipsis != s2->has_ellipsis) return false;
  a_boolean p1 = s1->prototyped, p2 = s2->prototyped;
  if (!is_cplusplus() && !p1 && !p2) return true;
  a_param_type_ptr l1 = s1->param_type_list, l2 = s2->param_type_list;
  if (p1 != p2) {
    a_routine_type_supplement_ptr other = p1 ? s2 : s1;
    a_param_type_ptr old = old_style_params(other);
    if (old == nullptr) return true;
    if (p1)
      l2 = old;
    else
      l1 = old;
  }
  for (; l1 != nullptr && l2 != nullptr; l1 = l1->next, l2 = l2->next) {
    if ((flags & TC_SAME_PARAM_FLAGS) &&
        (l1->has_default_arg != l2->has_default_arg || l1->default_arg_pending != l2->default_arg_pending))
      return false;
    a_type_ptr t1 = l1->type, t2 = l2->type;
    if (!is_cplusplus()) {
      t1 = f_skip_typerefs(t1);
      t2 = f_skip_typerefs(t2);
      if (!(p1 && p2) && !(flags & TC_NO_ARG_PROMOTION)) {
        if (!p1) t1 = type_after_argument_promotion(t1);
        if (!p2) t2 = type_after_argument_promotion(t2);
      }
    }
    // A parameter's own qualifiers are not part of the routine's type (in C the typerefs
    // that carry them are skipped above).
    int param_flags = flags & ~(TC_IGNORE_TOP_QUALIFIERS | TC_UNKNOWN_BOUND_OK | TC_IGNORE_LINKAGE);
    if (is_cplusplus())
      param_flags |= TC_IGNORE_TOP_QUALIFIERS;
    if (!f_types_are_compatible(t1, t2, param_flags))
      return false;
    if (misra2012_checking && (flags & TC_TYPEDEF_NAMES) && !same_name(l1->name, l2->name))
      return false;
  }
  return l1 == nullptr && l2 == nullptr;
}

// Bounds that depend on template parameters are equal when their constants are.
static a_boolean dependent_bounds_equal(a_type_ptr a, a_type_ptr b) {
  if (a->variant.array.is_vla || b->variant.array.is_vla) return false;
  if (a->variant.array.bound_not_constant == 0 || b->variant.array.bound_not_constant == 0) return false;
  a_constant_ptr ca = static_cast<a_constant_ptr>(a->variant.array.bound);
  a_constant_ptr cb = static_cast<a_constant_ptr>(b->variant.array.bound);
  if (ca == nullptr || cb == nullptr) return false;
  return ca == cb || (ca->kind == cb->kind && compare_constants(ca, cb, 0) != 0);
}

static a_boolean array_bounds_equal(a_type_ptr a, a_type_ptr b) {
  if (language_mode == lm_cplusplus && dependent_bounds_equal(a, b)) return true;
  return a->variant.array.bound_not_constant == 0 && b->variant.array.bound_not_constant == 0 &&
         !a->variant.array.is_vla && !b->variant.array.is_vla &&
         a->variant.array.number_of_elements == b->variant.array.number_of_elements &&
         !is_array_of_unknown_bound(a) && !is_array_of_unknown_bound(b);
}

static a_boolean bound_is_known(a_type_ptr a) {
  return !is_array_of_unknown_bound(a) && !a->variant.array.is_vla;
}

static a_boolean integer_flags_equal(a_type_ptr a, a_type_ptr b) {
  return a->variant.integer.int_kind == b->variant.integer.int_kind &&
         a->variant.integer.ms_sized_integer == b->variant.integer.ms_sized_integer &&
         a->variant.integer.is_wchar_t == b->variant.integer.is_wchar_t &&
         a->variant.integer.bool_kind == b->variant.integer.bool_kind;
}

static a_boolean fixed_point_codes_match(a_type_ptr a, a_type_ptr b) {
  a_fixed_point_kind mask = 0xFF | fpk_unsigned | fpk_fract | fpk_saturating;
  return (a->variant.fixed_point.fixed_point_kind & mask) ==
         (b->variant.fixed_point.fixed_point_kind & mask);
}

static a_boolean floating_kinds_match(a_type_ptr a, a_type_ptr b) {
  return a->variant.floating.float_kind == b->variant.floating.float_kind && a->is_fp16 == b->is_fp16;
}

a_boolean f_types_are_compatible(a_type_ptr t1, a_type_ptr t2, int flags) {
  if (t1 == t2) return true;
  a_boolean failed = false;
  if (!(flags & TC_IGNORE_TOP_QUALIFIERS) && relation_qualifiers(t1) != relation_qualifiers(t2))
    failed = true;
  if (!failed && (flags & TC_TYPEDEF_NAMES)) {
    a_type_ptr n1 = skip_nameless_typerefs(t1), n2 = skip_nameless_typerefs(t2);
    if (n1 != n2 && (n1->kind == tk_typeref || n2->kind == tk_typeref)) {
      a_boolean names_match = false;
      if (flags & TC_DIFFERENT_UNITS) {
        names_match = true;
        while (names_match && (n1->kind == tk_typeref || n2->kind == tk_typeref)) {
          if (n1->kind != tk_typeref || n2->kind != tk_typeref ||
              !same_name(n1->source_corresp.name, n2->source_corresp.name)) {
            names_match = false;
            break;
          }
          n1 = skip_nameless_typerefs(n1->variant.typeref.type);
          n2 = skip_nameless_typerefs(n2->variant.typeref.type);
        }
      }
      if (!names_match) failed = true;
    }
  }
  t1 = f_skip_typerefs(t1);
  t2 = f_skip_typerefs(t2);
  if ((flags & TC_ERROR_COMPATIBLE) && (t1->kind == tk_error || t2->kind == tk_error)) return true;
  if (failed) return false;
  if (types_correspond(t1, t2)) return true;
  if (!kinds_match(t1->kind, t2->kind)) return false;
  a_type_ptr c1 = counterpart_in_current_unit(t1), c2 = counterpart_in_current_unit(t2);
  if (c1 != t1 || c2 != t2) return f_types_are_compatible(c1, c2, flags);
  // Components are compared without the top-level relaxations.
  int component_flags = flags & ~(TC_IGNORE_TOP_QUALIFIERS | TC_UNKNOWN_BOUND_OK | TC_IGNORE_LINKAGE);
  switch (t1->kind) {
  case tk_error:
    return false;
  case tk_void:
  case tk_unknown:
    return true;
  case tk_integer: {
    a_boolean e1 = t1->variant.integer.is_enum, e2 = t2->variant.integer.is_enum;
    if (e1 && e2 && (flags & TC_DIFFERENT_UNITS) &&
        same_name(t1->source_corresp.name, t2->source_corresp.name)) {
      a_constant_ptr c1 = t1->variant.integer.enum_constants, c2 = t2->variant.integer.enum_constants;
      for (; c1 != nullptr && c2 != nullptr; c1 = c1->next, c2 = c2->next)
        if (!same_name(c1->source_corresp.name, c2->source_corresp.name) ||
            !compare_constants(c1, c2, 0))
          return false;
      return c1 == nullptr && c2 == nullptr;
    }
    if ((e1 || e2) && (is_cplusplus() || (flags & (TC_ENUM_DISTINCT | TC_TYPEDEF_NAMES))))
      return false;
    if (e1 && e2 && !microsoft) return false;
    return integer_flags_equal(t1, t2);
  }
  case tk_fixed_point:
    return fixed_point_codes_match(t1, t2);
  case tk_float:
  case tk_imaginary:
  case tk_complex:
    return floating_kinds_match(t1, t2);
  case tk_pointer:
    if (microsoft && !pointer_sizes_match(t1, t2)) return false;
    if (t1->variant.pointer.is_reference != t2->variant.pointer.is_reference) return false;
    return f_types_are_compatible(t1->variant.pointer.type, t2->variant.pointer.type, component_flags);
  case tk_routine: {
    if (!f_types_are_compatible(t1->variant.routine.return_type, t2->variant.routine.return_type,
                                component_flags))
      return false;
    if (!param_lists_are_compatible(t1, t2, component_flags)) return false;
    a_routine_type_supplement_ptr s1 = t1->variant.routine.extra_info;
    a_routine_type_supplement_ptr s2 = t2->variant.routine.extra_info;
    if (!(flags & TC_SKIP_MEMBER_CHECKS)) {
      if (s1->this_qualifiers != s2->this_qualifiers) return false;
      if ((s1->class_type == nullptr) != (s2->class_type == nullptr)) return false;
      if (s1->class_type != nullptr &&
          !f_types_are_compatible(s1->class_type, s2->class_type, component_flags))
        return false;
    }
    if (flags & TC_IGNORE_LINKAGE) return true;
    if (!routine_linkages_are_compatible(s1->linkage, s2->linkage, (flags & TC_LENIENT_LINKAGE) != 0))
      return false;
    return !microsoft || calling_conventions_are_compatible(t1, t2);
  }
  case tk_array:
    if (!f_types_are_compatible(t1->variant.array.element_type, t2->variant.array.element_type,
                                is_cplusplus() ? component_flags | (flags & TC_IGNORE_TOP_QUALIFIERS)
                                               : component_flags))
      return false;
    if (array_bounds_equal(t1, t2)) return true;
    if (t1->variant.array.is_vector && t2->variant.array.is_vector)
      return t1->variant.array.number_of_elements == t2->variant.array.number_of_elements;
    if (vla_enabled() && (t1->variant.array.is_vla || t2->variant.array.is_vla)) return true;
    if ((is_cplusplus() && !(flags & TC_UNKNOWN_BOUND_OK)) || (bound_is_known(t1) && bound_is_known(t2)))
      return false;
    return true;
  case tk_class:
  case tk_struct:
  case tk_union:
    if ((flags & TC_DIFFERENT_UNITS) && same_name(t1->source_corresp.name, t2->source_corresp.name)) {
      a_field_ptr f1 = t1->variant.class_struct_union.field_list;
      a_field_ptr f2 = t2->variant.class_struct_union.field_list;
      for (; f1 != nullptr && f2 != nullptr; f1 = f1->next, f2 = f2->next)
        if (f1->is_bit_field != f2->is_bit_field || f1->bit_size != f2->bit_size ||
            !same_name(f1->source_corresp.name, f2->source_corresp.name) ||
            !f_types_are_compatible(f1->type, f2->type, component_flags))
          return false;
      return f1 == nullptr && f2 == nullptr;
    }
    return false;
  case tk_ptr_to_member:
    if (microsoft && t1->variant.ptr_to_member.flags != t2->variant.ptr_to_member.flags) return false;
    if (!f_types_are_compatible(t1->variant.ptr_to_member.member_type,
                                t2->variant.ptr_to_member.member_type, component_flags))
      return false;
    return (flags & TC_PM_MEMBER_ONLY) ||
           f_types_are_compatible(t1->variant.ptr_to_member.class_type,
                                  t2->variant.ptr_to_member.class_type, component_flags);
  case tk_template_param:
    return f_identical_types(t1, t2, 0);
  default:
    internal_error("f_types_are_compatible: bad type");
  }
}

// A typeref that stands for a template-dependent type, and the expression behind it.
static an_expr_node_ptr dependent_typeref_expr(a_type_ptr t) {
  for (; t->kind == tk_typeref; t = t->variant.typeref.type)
    if (t->variant.typeref.template_dependent && t->variant.typeref.dependent_expr != nullptr)
      return t->variant.typeref.dependent_expr;
  return nullptr;
}

a_boolean f_identical_types(a_type_ptr t1, a_type_ptr t2, int flags) {
  if (t1 == t2) return true;
  if (relation_qualifiers(t1) != relation_qualifiers(t2)) return false;
  if (is_cplusplus()) {
    an_expr_node_ptr e1 = dependent_typeref_expr(t1), e2 = dependent_typeref_expr(t2);
    if (e1 != nullptr && e2 != nullptr) return compare_template_param_constant_expr(e1, e2);
  }
  t1 = f_skip_typerefs(t1);
  t2 = f_skip_typerefs(t2);
  if (types_correspond(t1, t2)) return true;
  if (!kinds_match(t1->kind, t2->kind)) return false;
  a_type_ptr c1 = counterpart_in_current_unit(t1), c2 = counterpart_in_current_unit(t2);
  if (c1 != t1 || c2 != t2) return f_identical_types(c1, c2, flags);
  switch (t1->kind) {
  case tk_error:
  case tk_void:
  case tk_unknown:
    return true;
  case tk_integer:
    if (t1->variant.integer.is_enum || t2->variant.integer.is_enum) {
      return (flags & 0x4) && t1->variant.integer.is_enum && t2->variant.integer.is_enum &&
             f_types_are_compatible(t1, t2, TC_DIFFERENT_UNITS);
    }
    return integer_flags_equal(t1, t2);
  case tk_fixed_point:
    return fixed_point_codes_match(t1, t2);
  case tk_float:
  case tk_imaginary:
  case tk_complex:
    return floating_kinds_match(t1, t2);
  case tk_pointer:
    if (microsoft && !pointer_sizes_match(t1, t2)) return false;
    if (!(flags & 0x1) && t1->variant.pointer.is_reference != t2->variant.pointer.is_reference)
      return false;
    return f_identical_types(t1->variant.pointer.type, t2->variant.pointer.type, flags);
  case tk_routine: {
    a_routine_type_supplement_ptr s1 = t1->variant.routine.extra_info;
    a_routine_type_supplement_ptr s2 = t2->variant.routine.extra_info;
    if (s1->class_type != nullptr && s2->class_type != nullptr) {
      if (!f_identical_types(s1->class_type, s2->class_type, flags)) return false;
    } else if ((s1->class_type == nullptr) != (s2->class_type == nullptr) && !(flags & 0x2)) {
      return false;
    }
    if (s1->prototyped != s2->prototyped || s1->has_ellipsis != s2->has_ellipsis) return false;
    // "int (S::*)() const" is not "int (S::*)()".
    if (s1->this_qualifiers != s2->this_qualifiers) return false;
    if (!calling_conventions_are_compatible(t1, t2)) return false;
    if (!routine_linkages_are_identical(s1->linkage, s2->linkage)) return false;
    if (!f_identical_types(t1->variant.routine.return_type, t2->variant.routine.return_type, flags))
      return false;
    a_param_type_ptr p1 = s1->param_type_list, p2 = s2->param_type_list;
    for (; p1 != nullptr && p2 != nullptr; p1 = p1->next, p2 = p2->next)
      if (!f_identical_types(p1->type, p2->type, flags)) return false;
    return p1 == nullptr && p2 == nullptr;
  }
  case tk_array:
    if (!f_identical_types(t1->variant.array.element_type, t2->variant.array.element_type, flags))
      return false;
    if (t1->variant.array.is_vector && t2->variant.array.is_vector)
      return t1->variant.array.number_of_elements == t2->variant.array.number_of_elements;
    return t1->variant.array.number_of_elements == t2->variant.array.number_of_elements &&
           t1->variant.array.bound_not_constant == t2->variant.array.bound_not_constant &&
           t1->variant.array.is_vla == t2->variant.array.is_vla;
  case tk_class:
  case tk_struct:
  case tk_union:
    if (is_cplusplus() && secondary_units_exist && types_correspond_across_units(t1, t2)) return true;
    return (flags & 0x4) && f_types_are_compatible(t1, t2, TC_DIFFERENT_UNITS);
  case tk_ptr_to_member:
    if (microsoft && t1->variant.ptr_to_member.flags != t2->variant.ptr_to_member.flags) return false;
    return f_identical_types(t1->variant.ptr_to_member.class_type, t2->variant.ptr_to_member.class_type,
                             flags) &&
           f_identical_types(t1->variant.ptr_to_member.member_type,
                             t2->variant.ptr_to_member.member_type, flags);
  case tk_template_param:
    return same_template_param(t1, t2);
  default:
    internal_error("f_identical_types: bad type");
  }
}

// Integer kinds that differ only in signedness form one group.
static int signedness_group(an_integer_kind k) {
  switch (k) {
  case ik_char:
  case ik_signed_char:
  case ik_unsigned_char: return 0;
  case ik_short:
  case ik_unsigned_short: return 1;
  case ik_int:
  case ik_unsigned_int: return 2;
  case ik_long:
  case ik_unsigned_long: return 3;
  default: return 4;
  }
}

a_boolean composite_pointer_compatible(a_type_ptr t1, a_type_ptr t2) {
  a_type_ptr s1 = f_skip_typerefs(t1), s2 = f_skip_typerefs(t2);
  if (f_types_are_compatible(s1, s2, TC_ERROR_COMPATIBLE)) return true;
  if (!kinds_match(s1->kind, s2->kind)) return false;
  if (s1->kind == tk_integer) {
    if (!strict) return s1->size == s2->size && s1->alignment == s2->alignment;
    return signedness_group(s1->variant.integer.int_kind) == signedness_group(s2->variant.integer.int_kind);
  }
  if (s1->kind != tk_pointer || s1->variant.pointer.is_reference || s2->variant.pointer.is_reference)
    return false;
  a_type_ptr p1 = s1->variant.pointer.type, p2 = s2->variant.pointer.type;
  a_type_ptr q1 = f_skip_typerefs(p1), q2 = f_skip_typerefs(p2);
  a_boolean accepted = types_correspond(q1, q2) ||
                       (strict ? f_types_are_compatible(p1, p2, 0) : composite_pointer_compatible(p1, p2)) ||
                       (q1->kind == tk_void && is_plain_character_type(q2)) ||
                       (q2->kind == tk_void && is_plain_character_type(q1)) ||
                       (microsoft && !is_cplusplus() && q1->kind != tk_pointer && q2->kind != tk_pointer);
  if (!accepted) return false;
  if (named_address_spaces &&
      (get_type_qualifiers(p1, false) & TQ_ADDRESS_SPACE) != (get_type_qualifiers(p2, false) & TQ_ADDRESS_SPACE))
    return false;
  return true;
}

static a_type_ptr composite_array_type(a_type_ptr t1, a_type_ptr t2) {
  a_type_ptr element = composite_type(t1->variant.array.element_type, t2->variant.array.element_type);
  a_type_ptr bound_from;
  if (bound_is_known(t1) && t1->variant.array.bound_not_constant == 0)
    bound_from = t1;
  else if (bound_is_known(t2) && t2->variant.array.bound_not_constant == 0)
    bound_from = t2;
  else if (t1->variant.array.is_vla)
    bound_from = t1;
  else if (t2->variant.array.is_vla)
    bound_from = t2;
  else
    bound_from = t1;
  if (bound_is_known(t1) && bound_is_known(t2) && !array_bounds_equal(t1, t2) &&
      !t1->variant.array.is_vla && !t2->variant.array.is_vla)
    assertion_failed(__FILE__, __LINE__, "composite_type", "composite_array_type: bounds differ");
  if (element == bound_from->variant.array.element_type) return bound_from;
  a_type_ptr t = alloc_type(tk_array);
  copy_type_entry(bound_from, t);
  t->source_corresp = source_corresp_template;
  t->variant.array.element_type = element;
  set_type_size(t);
  return t;
}

static a_type_ptr composite_routine_type(a_type_ptr t1, a_type_ptr t2) {
  a_routine_type_supplement_ptr s1 = t1->variant.routine.extra_info;
  a_routine_type_supplement_ptr s2 = t2->variant.routine.extra_info;
  a_type_ptr ret = composite_type(t1->variant.routine.return_type, t2->variant.routine.return_type);
  if (s1->prototyped != s2->prototyped) {
    a_type_ptr proto = s1->prototyped ? t1 : t2;
    if (ret == proto->variant.routine.return_type) return proto;
    a_type_ptr t = copy_routine_type(proto, true);
    t->variant.routine.return_type = ret;
    return t;
  }
  if (!s1->prototyped) {
    if (ret == t1->variant.routine.return_type) return t1;
    if (ret == t2->variant.routine.return_type) return t2;
    a_type_ptr t = copy_routine_type(t1, true);
    t->variant.routine.return_type = ret;
    return t;
  }
  // Both prototyped: each parameter is the composite of the pair.
  int count1 = 0, count2 = 0;
  for (a_param_type_ptr p = s1->param_type_list; p != nullptr; p = p->next) count1++;
  for (a_param_type_ptr p = s2->param_type_list; p != nullptr; p = p->next) count2++;
  if (count1 != count2) internal_error("composite_routine_type: unequal length param lists");
  a_boolean same_as_t1 = ret == t1->variant.routine.return_type;
  a_boolean same_as_t2 = ret == t2->variant.routine.return_type;
  a_type_ptr composites[256];
  a_type_ptr *params = count1 <= 256 ? composites : new a_type_ptr[count1];
  int i = 0;
  for (a_param_type_ptr p1 = s1->param_type_list, p2 = s2->param_type_list; p1 != nullptr;
       p1 = p1->next, p2 = p2->next, i++) {
    a_type_ptr a = p1->type, b = p2->type;
    if (!is_cplusplus() && relation_qualifiers(a) != relation_qualifiers(b)) {
      a = unqualified_type(a);
      b = unqualified_type(b);
    }
    params[i] = composite_type(a, b);
    if (params[i] != p1->type) same_as_t1 = false;
    if (params[i] != p2->type) same_as_t2 = false;
  }
  a_type_ptr result;
  if (same_as_t1) {
    result = t1;
  } else if (same_as_t2) {
    result = t2;
  } else {
    result = copy_routine_type(t1, true);
    result->variant.routine.return_type = ret;
    i = 0;
    a_param_type_ptr p2 = s2->param_type_list;
    for (a_param_type_ptr p = result->variant.routine.extra_info->param_type_list; p != nullptr;
         p = p->next, p2 = p2->next, i++) {
      p->type = params[i];
      if (!p->has_default_arg && p2->has_default_arg) {
        p->has_default_arg = 1;
        p->default_arg_expr = p2->default_arg_expr;
      }
    }
    if (microsoft && result->variant.routine.extra_info->calling_convention == 0)
      result->variant.routine.extra_info->calling_convention = s2->calling_convention;
  }
  if (params != composites) delete[] params;
  return result;
}

a_type_ptr composite_type(a_type_ptr t1, a_type_ptr t2) {
  if (t1 == t2) return t1;
  a_type_ptr s1 = f_skip_typerefs(t1), s2 = f_skip_typerefs(t2);
  if (types_correspond(s1, s2)) return t1;
  a_type_ptr result;
  if (!kinds_match(s1->kind, s2->kind)) {
    if (s1->kind == tk_error || s2->kind == tk_error) return error_type();
    internal_error("composite_type: kinds not equal");
  }
  switch (s1->kind) {
  case tk_pointer: {
    if (!pointer_sizes_match(s1, s2) ||
        s1->variant.pointer.is_reference != s2->variant.pointer.is_reference)
      assertion_failed(__FILE__, __LINE__, "composite_type", "composite_type: pointer flags differ");
    a_type_ptr pointed = composite_type(s1->variant.pointer.type, s2->variant.pointer.type);
    if (pointed == s1->variant.pointer.type)
      result = s1;
    else if (pointed == s2->variant.pointer.type && pointer_flag_byte(s1) == pointer_flag_byte(s2))
      result = s2;
    else
      result = s1->variant.pointer.is_reference ? make_reference_type(pointed)
                                                : make_pointer_type(pointed, pointer_flag_byte(s1));
    break;
  }
  case tk_routine:
    result = composite_routine_type(s1, s2);
    break;
  case tk_array:
    result = composite_array_type(s1, s2);
    break;
  case tk_ptr_to_member: {
    a_type_ptr member =
        composite_type(s1->variant.ptr_to_member.member_type, s2->variant.ptr_to_member.member_type);
    result = member == s1->variant.ptr_to_member.member_type
                 ? s1
                 : make_ptr_to_member_type(member, s1->variant.ptr_to_member.class_type,
                                           s1->variant.ptr_to_member.flags);
    break;
  }
  case tk_template_param:
    result = (s1->variant.template_param.extra_info->words[0] == nullptr &&
              s2->variant.template_param.extra_info->words[0] != nullptr)
                 ? s2
                 : s1;
    break;
  case tk_typeref:
  case tk_unknown:
    internal_error("composite_type: bad type kind");
  default:
    result = s1;
    break;
  }
  if (result == s1) return t1;
  if (result == s2 && relation_qualifiers(t1) == relation_qualifiers(t2)) return t2;
  a_type_qualifier_set q = get_type_qualifiers(t1, true);
  return q == 0 ? result : f_make_qualified_type(result, q);
}

a_type_ptr composite_pointer_type(a_type_ptr t1, a_type_ptr t2) {
  if (f_identical_types(t1, t2, 0)) return t1;
  if (!is_pointer_type(t1) || !is_pointer_type(t2)) return nullptr;
  a_type_ptr p1 = type_pointed_to(t1), p2 = type_pointed_to(t2);
  a_type_ptr pointed;
  if (f_identical_types(unqualified_type(p1), unqualified_type(p2), 0)) {
    pointed = unqualified_type(p1);
  } else if (is_pointer_type(p1) && is_pointer_type(p2)) {
    pointed = composite_pointer_type(unqualified_type(p1), unqualified_type(p2));
    if (pointed == nullptr) return nullptr;
  } else {
    return nullptr;
  }
  a_type_qualifier_set q = get_type_qualifiers(p1, true) | get_type_qualifiers(p2, true);
  return make_pointer_type(q == 0 ? pointed : f_make_qualified_type(pointed, q), 0);
}
