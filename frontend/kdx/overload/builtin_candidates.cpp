// Built-in operator candidates: the operand types a built-in operator takes, written as
// patterns of type codes, become candidates beside the operator functions; a class operand
// reaches them through one of its conversion functions.
#include <cstring>

#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "operand_conv.h"
#include "overload.h"
#include "target.h"
#include "types.h"

namespace {

// The operand-type pattern of an operator: alternatives separated by ";", one code per
// operand; a leading "L" asks for a modifiable lvalue first operand, "=" for one common
// type.
const char *operand_type_pattern_for_operator(int kind, a_boolean unary) {
  // The pattern "AA;OD;DO" offers three alternatives: two arithmetic operands, an object pointer
  // with an integer, and an integer with an object pointer. A null result means the operator has
  // no built-in candidates. type_matches_type_code decides which types a code takes, and
  // builtin_operand_match_level how well they fit.
  if (unary) {
    switch (kind) {
    case 5: return "A;P";
    case 6: return "A";
    case 7: return "O;F";
    case 13: return "I";
    case 14: return bool_option ? "B" : "a;P;M";
    case 36: case 37: return "La;O";
    default: return nullptr;
    }
  }
  switch (kind) {
  case 5: return "AA;OD;DO";
  case 6: return "AA;OD;=OO";
  case 7: case 8: return "AA";
  case 9: case 10: case 11: case 12: case 26: case 27: return "II";
  case 16: case 17: case 32: case 33:
    if (cfront_2_1)
      return "AA;=PP;=MM";
    if (microsoft_bugs && microsoft_version < 1310)
      return enum_overloading ? "AA;=EE" : "AA";
    return enum_overloading ? "AA;=PP;=EE" : "AA;=PP";
  case 44: case 45:
    return enum_overloading ? "AA;=PP;=EE" : "AA;=PP";
  case 18: case 19: return "LaA;OD";
  case 20: case 21: return "LaA";
  case 22: case 23: case 24: case 25: case 28: case 29: return "LiI";
  case 30: case 31: return enum_overloading ? "AA;=PP;=MM;=EE" : "AA;=PP;=MM";
  // Without a bool type no single code takes every condition, so each pairing of arithmetic,
  // pointer and pointer to member is spelled out.
  case 34: case 35: return bool_option ? "BB" : "aa;aP;aM;Pa;PP;PM;Ma;MP;MM";
  case 36: case 37: return "Lai;Oi";
  case 39: return "=OM";
  case 42: return "OD;DO";
  case 43: return "AA;=PP;=MM";
  default: return nullptr;
  }
}

// A reference gives way to the type it refers to before the array and function tests, so a
// reference to int[3] comes out as int*. A vector is stored as an array type but keeps its type,
// since it is a value and not a row of elements to point at.
a_type_ptr decayed(a_type_ptr type) {
  a_type_ptr plain = f_skip_typerefs(type);
  if (is_reference_type(plain))
    plain = f_skip_typerefs(type_pointed_to(plain));
  if (plain->kind == tk_array && !plain->variant.array.is_vector)
    return make_pointer_type(plain->variant.array.element_type, 0);
  if (plain->kind == tk_routine)
    return make_pointer_type(plain, 0);
  return plain;
}

a_boolean type_matches_type_code(a_type_ptr type, char code) {
  a_type_ptr t = f_skip_typerefs(type);
  switch (code) {
  // Upper and lower case accept the same types; the difference shows only in
  // builtin_operand_match_level, where the upper-case codes can make an operand a promotion.
  case 'A': case 'a':
    return is_arithmetic_type(t);
  case 'B':
    return is_arithmetic_type(t) || t->kind == tk_pointer || t->kind == tk_ptr_to_member;
  case 'C':
    return is_class_struct_union_type(t);
  case 'D': case 'I': case 'i':
    return is_integer_type(t);
  case 'E':
    return is_enum_type(t);
  case 'F':
    return is_pointer_type(t) && is_routine_type(type_pointed_to(t));
  case 'M':
    return t->kind == tk_ptr_to_member;
  case 'O':
    // Pointer arithmetic needs the size of the pointed-to type, so pointers to functions and to
    // incomplete types do not fit. Code P takes them all.
    return is_pointer_type(t) && !is_routine_type(type_pointed_to(t)) &&
           !is_incomplete_type(type_pointed_to(t));
  case 'P':
    return is_pointer_type(t);
  default:
    internal_error("type_matches_type_code: bad type code");
  }
}

a_match_level builtin_operand_match_level(char code, int operator_kind, a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  a_boolean cfront = cfront_2_1 || cfront_3_0;
  // One flat level here means that alternatives are not told apart by how well their operands fit.
  if (cfront_2_1 || (special_subscript_cost && code == 'D' && operator_kind == 42))
    return aml_standard_conversion;
  // Cfront 2.1 has already returned, so this affects cfront 3.0 only: its offset operands are
  // ranked like ordinary integers.
  if (code == 'D' && cfront)
    code = 'I';
  if ((code == 'A' || code == 'a' || code == 'D' || code == 'I' || code == 'i') &&
      is_integer_type(t)) {
    if (code == 'D') {
      // Ranks an offset by its distance from ptrdiff_t. Where that is long, a long offset is exact
      // and an int one is a standard conversion; where it is int, a char offset is a promotion.
      if (is_ptrdiff_t_kind_type(t) && !is_enum_type(t))
        return aml_exact;
      return is_ptrdiff_t_kind_type(type_after_integral_promotion(t)) ? aml_promotion : aml_standard_conversion;
    }
    if (is_enum_type(t) && !cfront)
      return aml_promotion;
    if ((code == 'I' || code == 'A') && !microsoft_bugs &&
        !f_identical_types(type_after_integral_promotion(t), t, TC_IGNORE_TOP_QUALIFIERS))
      return aml_promotion;
    return aml_exact;
  }
  // Argument promotion turns float into double, so a float operand is a promotion and a double one
  // is exact.
  if (code == 'A' && is_floating_type(t))
    return f_identical_types(type_after_argument_promotion(t), t, TC_IGNORE_TOP_QUALIFIERS)
               ? aml_exact
               : aml_promotion;
  if (code == 'B')
    return is_bool_type(t) ? aml_exact : aml_standard_conversion;
  return aml_exact;
}

// The callers' arrays have this size, and result types beyond it are dropped.
const int max_conversion_results = 8;

// The distinct result types of the class's conversion functions that match the code (those
// of the nearest base that has any when the class itself has none); the count.
int conversion_results_for_code(a_type_ptr class_type, char code, a_type_ptr *results) {
  a_type_ptr cls = f_skip_typerefs(unqualified_type(f_skip_typerefs(class_type)));
  if (!is_class_struct_union_type(cls) || cls->variant.class_struct_union.extra_info == nullptr)
    return 0;
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  int count = 0;
  for (a_routine_ptr r = extra->conversion_functions; r != nullptr; r = r->next) {
    if (r->special_kind != 3)
      continue;
    a_routine_type_supplement_ptr rx = f_skip_typerefs(r->type)->variant.routine.extra_info;
    // Only functions that belong to this very class are taken here; those of base classes are
    // reached by the recursion below.
    if (rx->class_type == nullptr ||
        f_skip_typerefs(unqualified_type(f_skip_typerefs(rx->class_type))) != cls)
      continue;
    // The result is decayed and stripped of qualifiers before it is compared, so operator int and
    // operator const int& offer the same type.
    a_type_ptr result = f_skip_typerefs(unqualified_type(
        decayed(f_skip_typerefs(r->type)->variant.routine.return_type)));
    if (!type_matches_type_code(result, code))
      continue;
    a_boolean known = false;
    for (int i = 0; i < count && !known; ++i)
      known = f_identical_types(results[i], result, TC_IGNORE_TOP_QUALIFIERS);
    if (!known && count < max_conversion_results)
      results[count++] = result;
  }
  // Bases are searched only while nothing has been found, and the first direct base that offers a
  // type ends the search. Results from two bases are therefore not put together.
  for (a_base_class_ptr b = extra->base_classes; b != nullptr && count == 0; b = b->next)
    if (b->is_direct)
      count = conversion_results_for_code(b->type, code, results);
  return count;
}

// The single built-in type a code converts a class operand to ("B" and "D"), or null for
// the codes that take a set of types.
a_type_ptr single_type_for_code(char code) {
  if (code == 'B')
    return bool_type();
  if (code == 'D')
    return integer_type(targ_ptrdiff_t_int_kind);
  return nullptr;
}

// A class operand converted to a built-in type the code takes: to the code's single type,
// to the preferred type (the other operand's, when it fits the code), else to the result of
// whichever conversion function fits the code; functions to several such types that no
// object binding tells apart make the conversion ambiguous. False when none applies.
a_boolean class_operand_conversion_for_code(an_operand *operand, char code, a_type_ptr preferred,
                                            a_user_conversion_result *found,
                                            a_type_ptr *target) {
  a_type_ptr single = single_type_for_code(code);
  if (single != nullptr || preferred != nullptr) {
    *target = single != nullptr ? single : preferred;
    if (find_conversion_function_to_type(operand, *target, false, found))
      return true;
    // For a code with a single type, failure is final. A preferred type is only a first try, and
    // after it any fitting result type will do.
    if (single != nullptr)
      return false;
  }
  a_type_ptr results[max_conversion_results];
  int count = conversion_results_for_code(operand->type, code, results);
  a_user_conversion_result first;
  std::memset(&first, 0, sizeof first);
  a_boolean any = false;
  for (int i = 0; i < count; ++i) {
    a_user_conversion_result each;
    if (!find_conversion_function_to_type(operand, results[i], false, &each))
      continue;
    // The first conversion that works is kept. A later one through the same routine adds nothing,
    // but one through another routine makes the conversion ambiguous.
    if (!any) {
      first = each;
      *target = results[i];
      any = true;
    } else if (each.ambiguous || first.ambiguous || each.routine != first.routine) {
      first.ambiguous = 1;
    }
  }
  *found = first;
  // The function still returns true for a tie, so the candidate takes part in overload resolution
  // and the ambiguity is reported only if it is chosen. The null target tells
  // adjust_operands_for_builtin_operator to gather the competing types itself.
  if (any && first.ambiguous)
    *target = nullptr;
  return any;
}

// The conversion summary a built-in operand's match level stands for.
void set_builtin_conversion(an_arg_match *m, char code, a_type_ptr type) {
  std::memset(&m->conversion, 0, sizeof m->conversion);
  if (m->level == aml_exact)
    return;
  m->conversion.non_identity = 1;
  m->conversion.promotion = m->level == aml_promotion;
  // Only a pointer's conversion to bool ranks below the other conversions.
  a_type_ptr t = f_skip_typerefs(type);
  m->conversion.to_bool = code == 'B' && (is_pointer_type(t) || is_ptr_to_member_type(t) || t->kind == tk_array ||
                                          is_routine_type(t));
}

// Appending at the tail keeps the records in operand order, which later walks over the operands
// depend on. The tail pointer moves on, so the next call adds the following operand.
an_arg_match *append_match(an_arg_match ***tail) {
  an_arg_match *m = alloc_arg_match();
  **tail = m;
  *tail = &m->next;
  m->level = aml_no_match;
  return m;
}

// One operand against one code (no common type): its match record appended, false when it
// does not fit. preferred is the other operand's type when it fits the code.
a_boolean match_builtin_operand(int operator_kind, an_operand *operand, char code,
                                a_type_ptr preferred, a_boolean lvalue_required, an_arg_match ***tail,
                                a_type_ptr *param_type) {
  // The record joins the list before the operand is tested. It stays there on failure, and the
  // caller frees the whole list.
  an_arg_match *m = append_match(tail);
  if (is_class_struct_union_type(operand->type)) {
    a_user_conversion_result found;
    std::memset(&found, 0, sizeof found);
    a_type_ptr target = nullptr;
    if (!class_operand_conversion_for_code(operand, code, preferred, &found, &target))
      return false;
    // The operator will modify the operand, so the conversion function must return a reference to
    // something that is not const: operator int& will do, operator int and operator const int&
    // will not. An ambiguous conversion has no one routine to check and passes on to be reported
    // later.
    if (lvalue_required && !found.ambiguous) {
      a_type_ptr result = f_skip_typerefs(found.routine->type)->variant.routine.return_type;
      if (!found.result_is_reference ||
          (get_type_qualifiers(type_pointed_to(f_skip_typerefs(result)), false) & TQ_CONST))
        return false;
    }
    m->level = aml_user_conversion;
    m->user_conversion = found;
    m->param_type = target;
    *param_type = target;
    return true;
  }
  // An operand that is not a class is judged as it would be used, with arrays and functions
  // already turned into pointers.
  a_type_ptr type = decayed(operand->type);
  if (!type_matches_type_code(type, code))
    return false;
  if (lvalue_required && operand->value_category != vcat_lvalue)
    return false;
  m->level = builtin_operand_match_level(code, operator_kind, type);
  set_builtin_conversion(m, code, type);
  m->param_type = type;
  *param_type = type;
  return true;
}

// One operand converted to the common type T of an "=" alternative.
a_boolean match_common_type_operand(an_operand *operand, a_type_ptr common, an_arg_match ***tail) {
  an_arg_match *m = append_match(tail);
  m->param_type = common;
  if (is_class_struct_union_type(operand->type)) {
    a_user_conversion_result found;
    if (!find_conversion_function_to_type(operand, common, false, &found))
      return false;
    m->level = aml_user_conversion;
    m->user_conversion = found;
    return true;
  }
  a_match_level level;
  if (!analyze_standard_conversion(decayed(operand->type), operand, common, &level,
                                   &m->conversion))
    return false;
  // The level is reduced to two steps, so a promotion to the common type counts as a standard
  // conversion. Adding qualifiers stays exact and its details are cleared, so int* used as const
  // int* looks like an identity.
  m->level = m->conversion.non_identity ? aml_standard_conversion : aml_exact;
  if (m->level == aml_exact)
    std::memset(&m->conversion, 0, sizeof m->conversion);
  return true;
}

a_boolean is_pointer_comparison_operator(int kind) {
  switch (kind) {
  case 6: case 16: case 17: case 30: case 31: case 32: case 33: case 44: case 45:
    return true;
  default:
    return false;
  }
}

// The composite pointer type of two pointers: the one pointed type with both qualifier
// sets, a void pointer when one side points to void, a pointer to the base class when the
// two point to related classes; null when there is none.
a_type_ptr composite_of_pointers(a_type_ptr p1, a_type_ptr p2) {
  a_type_ptr t1 = f_skip_typerefs(p1), t2 = f_skip_typerefs(p2);
  if (!is_pointer_type(t1) || !is_pointer_type(t2))
    return nullptr;
  a_type_ptr to1 = type_pointed_to(t1), to2 = type_pointed_to(t2);
  // The result takes the qualifiers of both sides, so const int* with volatile int* gives const
  // volatile int*, and both operands can be converted to it.
  a_type_qualifier_set q = (get_type_qualifiers(to1, false) | get_type_qualifiers(to2, false)) & TQ_CV;
  a_type_ptr u1 = f_skip_typerefs(unqualified_type(f_skip_typerefs(to1)));
  a_type_ptr u2 = f_skip_typerefs(unqualified_type(f_skip_typerefs(to2)));
  a_type_ptr base = nullptr;
  // Identical types are tested first, then void, then related classes. D* with const B*, where B
  // is a base of D, gives const B*.
  if (f_identical_types(u1, u2, TC_IGNORE_TOP_QUALIFIERS))
    base = u1;
  else if (is_void_type(u1) || is_void_type(u2))
    base = is_void_type(u1) ? u1 : u2;
  else if (is_class_struct_union_type(u1) && is_class_struct_union_type(u2))
    base = is_same_or_derived_class_type(u1, u2)   ? u2
           : is_same_or_derived_class_type(u2, u1) ? u1
                                                   : nullptr;
  if (base == nullptr)
    return nullptr;
  return make_pointer_type(q == 0 ? base : f_make_qualified_type(base, q), 0);
}

// The types an operand offers an "=" alternative: its conversion functions' results that fit
// the code (a class), or its own decayed type when that fits.
int offered_types(an_operand *operand, char code, a_type_ptr *types) {
  // The array the caller passes must hold max_conversion_results types, because a class operand
  // may offer that many.
  if (is_class_struct_union_type(operand->type))
    return conversion_results_for_code(operand->type, code, types);
  a_type_ptr type = decayed(operand->type);
  if (!type_matches_type_code(type, code))
    return 0;
  types[0] = f_skip_typerefs(unqualified_type(type));
  return 1;
}

// The candidate takes over the match list and goes to the front of the candidate list. A null
// function together with a pattern is what marks it as built-in.
void add_builtin_candidate(const char *alternative, an_arg_match *matches, a_type_ptr t0,
                           a_type_ptr t1, a_type_ptr common, an_overload_candidate **list) {
  an_overload_candidate *c = alloc_overload_candidate();
  c->function = nullptr;
  // This points into the operator's full pattern, so later alternatives may follow it, as in
  // "=PP;=EE". Readers must look only at its first few characters.
  c->builtin_pattern = alternative;
  c->builtin_types[0] = t0;
  c->builtin_types[1] = t1;
  c->builtin_common_type = common;
  c->arg_matches = matches;
  c->next = *list;
  *list = c;
}

// The candidates of an "=" alternative: one per common type that an operand offers (for the
// pointer comparisons and subtraction, the composite pointer type with what the other
// operand offers), each type once.
void add_common_type_candidates(int operator_kind, const char *alternative, an_operand *left,
                                an_operand *right, an_overload_candidate **list) {
  const char *codes = alternative + 1;
  an_operand *operands[2] = {left, right};
  a_type_ptr covered[4 * max_conversion_results];
  int covered_count = 0;
  auto try_type = [&](a_type_ptr common) {
    // A type is noted as covered before it is tried, so one that both operands offer yields at
    // most one candidate and a failed one is not tried again.
    for (int i = 0; i < covered_count; ++i)
      if (f_identical_types(covered[i], common, 0))
        return;
    if (covered_count < 4 * max_conversion_results)
      covered[covered_count++] = common;
    an_arg_match *first = nullptr, **tail = &first;
    // Both operands have to reach the common type. If either fails, the records made so far are
    // freed, including that of an operand that did fit.
    if (match_common_type_operand(left, common, &tail) &&
        match_common_type_operand(right, common, &tail))
      add_builtin_candidate(alternative, first, common, common, common, list);
    else
      free_arg_match_list(first);
  };
  // Each operand in turn offers types, because the common type may be reachable from one side
  // only.
  for (int side = 0; side < 2; ++side) {
    a_type_ptr mine[max_conversion_results], theirs[max_conversion_results];
    int count = offered_types(operands[side], codes[side], mine);
    int other_count = offered_types(operands[1 - side], codes[1 - side], theirs);
    for (int i = 0; i < count; ++i) {
      a_boolean adjusted = false;
      if (is_pointer_comparison_operator(operator_kind) && is_pointer_type(mine[i]))
        for (int j = 0; j < other_count; ++j) {
          // For int* compared with const int*, both sides arrive at const int*, and the second
          // attempt is dropped as already covered.
          a_type_ptr composite = composite_of_pointers(mine[i], theirs[j]);
          if (composite != nullptr) {
            try_type(composite);
            adjusted = true;
          }
        }
      // Without a composite type the offered type is tried as it is. For a pointer p in p == 0,
      // the constant offers no pointer type, so the type of p is tried and the 0 matches it as a
      // null pointer constant.
      if (!adjusted)
        try_type(mine[i]);
    }
  }
}

} // namespace

a_boolean operator_has_builtin_candidates(int operator_kind, a_boolean unary) {
  return operand_type_pattern_for_operator(operator_kind, unary) != nullptr;
}

void add_builtin_operator_candidates(int operator_kind, an_operand *left, an_operand *right,
                                     an_overload_candidate **list) {
  // A null right operand is what selects the unary patterns.
  const char *pattern = operand_type_pattern_for_operator(operator_kind, right == nullptr);
  if (pattern == nullptr)
    return;
  // The L stands once at the front and holds for every alternative of the pattern, so it is taken
  // off before the loop.
  a_boolean lvalue_first = *pattern == 'L';
  if (lvalue_first) {
    ++pattern;
    // A class operand passes even if it is no lvalue, since its conversion function may return a
    // reference; match_builtin_operand checks that. For other operands no alternative could fit.
    if (!is_class_struct_union_type(left->type) && left->value_category != vcat_lvalue)
      return;
  }
  for (const char *alternative = pattern; *alternative != '\0';) {
    // ->* keeps its two codes apart: the member pointer's class decides the object.
    if (*alternative == '=' && operator_kind != 39 && right != nullptr) {
      add_common_type_candidates(operator_kind, alternative, left, right, list);
    } else {
      const char *codes = *alternative == '=' ? alternative + 1 : alternative;
      // Offers the other operand's type as the first conversion target for a class operand. A
      // class on the other side, or a type that does not fit the code, gives null, and then every
      // result type that fits is considered.
      auto preferred_for = [&](an_operand *other, char code) -> a_type_ptr {
        if (other == nullptr || is_class_struct_union_type(other->type))
          return nullptr;
        a_type_ptr type = decayed(other->type);
        return type_matches_type_code(type, code) ? type : nullptr;
      };
      an_arg_match *first = nullptr, **tail = &first;
      a_type_ptr types[2] = {nullptr, nullptr};
      // The right operand is not examined once the left has failed, and a unary operator is
      // decided by the left one alone.
      a_boolean fits =
          match_builtin_operand(operator_kind, left, codes[0], preferred_for(right, codes[0]), lvalue_first,
                                &tail, &types[0]) &&
          (right == nullptr || match_builtin_operand(operator_kind, right, codes[1], preferred_for(left, codes[1]),
                                                     false, &tail, &types[1]));
      // add_builtin_candidate takes over the records on success; on failure nothing else refers to
      // them, so they are freed.
      if (fits)
        add_builtin_candidate(alternative, first, types[0], types[1], nullptr, list);
      else
        free_arg_match_list(first);
    }
    // Moves to the alternative after the semicolon, or to the terminating zero, which ends the
    // loop.
    const char *end = std::strchr(alternative, ';');
    alternative = end != nullptr ? end + 1 : alternative + std::strlen(alternative);
  }
}

// The candidate must be a built-in one, since its pattern is read at once. Only class operands
// matched by a user conversion are changed here; the others are left for the operator's ordinary
// processing.
void adjust_operands_for_builtin_operator(const an_overload_candidate *chosen, an_operand *left,
                                          an_operand *right) {
  const an_arg_match *m = chosen->arg_matches;
  const char *codes = chosen->builtin_pattern;
  // After this, codes[0] and codes[1] belong to the left and right operand. A leading L needs no
  // care, because it was taken off before the candidate was made.
  if (*codes == '=')
    ++codes;
  int index = 0;
  for (an_operand *operand : {left, right}) {
    // The right operand of a unary operator is null and ends the walk.
    if (operand == nullptr || m == nullptr)
      break;
    if (m->level == aml_user_conversion && is_class_struct_union_type(operand->type)) {
      if (m->user_conversion.ambiguous) {
        // The conversion functions that tied, for the notes.
        a_type_ptr targets[max_conversion_results];
        int count = 1;
        // A known target means that several functions tie for that one type. A null one means they
        // lead to different types, which are collected again from the class.
        if (m->param_type != nullptr)
          targets[0] = m->param_type;
        else
          count = conversion_results_for_code(operand->type, codes[index], targets);
        report_ambiguous_builtin_conversion(operand, targets, count);
      } else {
        apply_user_conversion(operand, &m->user_conversion, m->param_type);
        // A common type (a composite pointer type) takes the conversion's result further.
        a_type_ptr common = chosen->builtin_common_type;
        // The conversion function may stop short of the common type: when it gives int* and the
        // common type is const int*, the rest of the way is an ordinary conversion.
        if (common != nullptr && operand->kind != opk_error &&
            !f_identical_types(operand->type, common, TC_IGNORE_TOP_QUALIFIERS)) {
          // Copied because the calls below work on the operand that holds the original.
          a_source_position position = operand->start_position;
          do_operand_default_conversions(operand);
          prep_conversion_operand(operand, common, CVF_COPY_INIT, true, 0, &position);
        }
      }
    }
    // The record and the code index move on even for operands that were left alone, so all three
    // stay in step.
    m = m->next;
    ++index;
  }
}

const char *name_for_type_code(char code) {
  switch (code) {
  case 'A': case 'a': return "arithmetic";
  case 'B': return "bool";
  case 'C': return "class";
  case 'D': case 'I': case 'i': return "integer";
  case 'E': return "enum";
  case 'F': return "pointer-to-function";
  case 'M': return "pointer-to-member";
  case 'O': return "pointer-to-object";
  case 'P': return "pointer";
  default: internal_error("name_for_type_code: bad type code");
  }
}

// A built-in comparison of enumerations gives way to a declared function with the same parameter
// types. A function taking (E, E) hides the candidate for E; one taking (const E&, const E&) does
// not, and the two then compete.
a_boolean builtin_enum_candidate_hidden(const an_overload_candidate *builtin,
                                        const an_overload_candidate *list) {
  const char *pattern = builtin->builtin_pattern;
  // Three characters are compared because further alternatives may follow in the same string.
  if (builtin->function != nullptr || pattern == nullptr || std::strncmp(pattern, "=EE", 3) != 0 ||
      builtin->builtin_common_type == nullptr)
    return false;
  a_type_ptr common = f_skip_typerefs(unqualified_type(builtin->builtin_common_type));
  for (const an_overload_candidate *c = list; c != nullptr; c = c->next) {
    // Built-in candidates, surrogates and member functions cannot hide the candidate, and neither
    // can template instances, which are skipped just below.
    if (c->function == nullptr || c->is_surrogate || c->function->kind != sk_routine)
      continue;
    a_routine_ptr routine = c->function->kind_data.routine;
    if (routine == nullptr || routine->template_instance)
      continue;
    a_param_type_ptr param =
        f_skip_typerefs(routine->type)->variant.routine.extra_info->param_type_list;
    int matching = 0;
    // The same parameter types: enumerations taken by value, not by reference.
    for (int i = 0; i < 2 && param != nullptr; ++i, param = param->next) {
      a_type_ptr t = f_skip_typerefs(param->type);
      if (!is_reference_type(t) && f_identical_types(f_skip_typerefs(unqualified_type(t)), common, 0))
        ++matching;
    }
    // Both of the first two parameters have to match; with one, the function and the built-in
    // candidate are different enough to compete.
    if (matching == 2)
      return true;
  }
  return false;
}

// Picks a common type for the two branches by treating the conditional as an operator with
// built-in candidates. True means the matter is settled, whether by converting the operands or by
// an error; false means no candidate exists and the operands are untouched.
a_boolean resolve_conditional_class_branches(an_operand *second, an_operand *third,
                                             const a_source_position *position) {
  an_overload_candidate *list = nullptr;
  add_builtin_operator_candidates(43, second, third, &list);
  if (list == nullptr)
    return false;
  a_boolean quiet = false, ambiguous = false;
  select_best_viable_function(&list, &quiet, &ambiguous);
  // An ambiguity is reported here with its candidates; the quiet case adds no message. Either way
  // the second operand becomes an error operand, so the caller can tell that the attempt failed.
  if (quiet || ambiguous) {
    if (ambiguous) {
      start_error_at_pos_with_str(350, position, operator_spelling(43));
      // The notes read the candidates, so they must be written before the list is freed.
      add_candidate_notes(list, nullptr, 43, second, third);
    }
    free_candidate_list(list);
    change_to_error_operand(second);
    return true;
  }
  // The head of the list is taken as the chosen candidate, so this relies on
  // select_best_viable_function leaving the winner there. The list can be freed only after the
  // operands have been converted from its match records.
  adjust_operands_for_builtin_operator(list, second, third);
  free_candidate_list(list);
  return true;
}
