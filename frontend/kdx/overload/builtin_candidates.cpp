// Built-in operator candidates: the operand types a built-in operator takes, written as
// patterns of type codes, become candidates beside the operator functions; a class operand
// reaches them through one of its conversion functions.
#include <cstring>

#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "overload.h"
#include "target.h"
#include "types.h"

namespace {

// The operand-type pattern of an operator: alternatives separated by ";", one code per
// operand; a leading "L" asks for a modifiable lvalue first operand, "=" for one common
// type.
const char *operand_type_pattern_for_operator(int kind, a_boolean unary) {
  if (unary) {
    switch (kind) {
    case 5: return "A;P";
    case 6: return "A";
    case 7: return "O;F";
    case 13: return "I";
    case 14: return "B";
    case 36: case 37: return "La;O";
    default: return nullptr;
    }
  }
  switch (kind) {
  case 5: return "AA;OD;DO";
  case 6: return "AA;OD;=OO";
  case 7: case 8: return "AA";
  case 9: case 10: case 11: case 12: case 26: case 27: return "II";
  case 16: case 17: case 32: case 33: case 44: case 45:
    return enum_overloading ? "AA;=PP;=EE" : "AA;=PP";
  case 18: case 19: return "LaA;OD";
  case 20: case 21: return "LaA";
  case 22: case 23: case 24: case 25: case 28: case 29: return "LiI";
  case 30: case 31: return enum_overloading ? "AA;=PP;=MM;=EE" : "AA;=PP;=MM";
  case 34: case 35: return "BB";
  case 36: case 37: return "Lai;Oi";
  case 39: return "=OM";
  case 42: return "OD;DO";
  default: return nullptr;
  }
}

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
    return is_pointer_type(t) && !is_routine_type(type_pointed_to(t)) &&
           !is_incomplete_type(type_pointed_to(t));
  case 'P':
    return is_pointer_type(t);
  default:
    internal_error("type_matches_type_code: bad type code");
  }
}

a_match_level builtin_operand_match_level(char code, a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (code == 'B')
    return is_bool_type(t) ? aml_exact : aml_standard_conversion;
  if ((code == 'A' || code == 'a' || code == 'D' || code == 'I' || code == 'i') &&
      is_integer_type(t)) {
    if (is_enum_type(t))
      return aml_promotion;
    if (code == 'D')
      return t->variant.integer.int_kind == targ_ptrdiff_t_int_kind ? aml_exact
                                                                      : aml_standard_conversion;
  }
  return aml_exact;
}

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
    if (rx->class_type == nullptr ||
        f_skip_typerefs(unqualified_type(f_skip_typerefs(rx->class_type))) != cls)
      continue;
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
  for (a_base_class_ptr b = extra->base_classes; b != nullptr && count == 0; b = b->next)
    if (b->is_direct)
      count = conversion_results_for_code(b->type, code, results);
  return count;
}

// The types an operand may take for a code: for a class, each type its conversion
// functions give (one candidate each, so that several fitting ones make the operator
// ambiguous); for another operand its own type (null here).
int builtin_operand_targets(an_operand *operand, char code, a_type_ptr *targets) {
  if (operand == nullptr || !is_class_struct_union_type(operand->type)) {
    targets[0] = nullptr;
    return 1;
  }
  return conversion_results_for_code(operand->type, code, targets);
}

// One operand against one code (a class operand converted to target): its match record
// appended, false when it does not fit.
a_boolean match_builtin_operand(an_operand *operand, char code, a_type_ptr target,
                                a_boolean lvalue_required, an_arg_match ***tail,
                                a_type_ptr *param_type) {
  an_arg_match *m = alloc_arg_match();
  **tail = m;
  *tail = &m->next;
  m->level = aml_no_match;
  if (is_class_struct_union_type(operand->type)) {
    a_user_conversion_result found;
    std::memset(&found, 0, sizeof found);
    if (!find_conversion_function_to_type(operand, target, false, &found) || found.ambiguous)
      return false;
    if (lvalue_required && !found.result_is_reference)
      return false;
    m->level = aml_user_conversion;
    m->user_conversion = found;
    m->param_type = target;
    *param_type = target;
    return true;
  }
  a_type_ptr type = decayed(operand->type);
  if (!type_matches_type_code(type, code))
    return false;
  if (lvalue_required && operand->value_category != vcat_lvalue)
    return false;
  m->level = builtin_operand_match_level(code, type);
  m->param_type = type;
  *param_type = type;
  return true;
}

} // namespace

a_boolean operator_has_builtin_candidates(int operator_kind, a_boolean unary) {
  return operand_type_pattern_for_operator(operator_kind, unary) != nullptr;
}

void add_builtin_operator_candidates(int operator_kind, an_operand *left, an_operand *right,
                                     an_overload_candidate **list) {
  const char *pattern = operand_type_pattern_for_operator(operator_kind, right == nullptr);
  if (pattern == nullptr)
    return;
  a_boolean lvalue_first = *pattern == 'L';
  if (lvalue_first)
    ++pattern;
  for (const char *alternative = pattern; *alternative != '\0';) {
    const char *codes = *alternative == '=' ? alternative + 1 : alternative;
    a_type_ptr left_targets[max_conversion_results], right_targets[max_conversion_results];
    int left_count = builtin_operand_targets(left, codes[0], left_targets);
    int right_count = right != nullptr ? builtin_operand_targets(right, codes[1], right_targets) : 1;
    for (int i = 0; i < left_count; ++i)
      for (int j = 0; j < right_count; ++j) {
        an_arg_match *first = nullptr, **tail = &first;
        a_type_ptr types[2] = {nullptr, nullptr};
        a_boolean fits =
            match_builtin_operand(left, codes[0], left_targets[i], lvalue_first, &tail,
                                  &types[0]) &&
            (right == nullptr || match_builtin_operand(right, codes[1], right_targets[j], false,
                                                       &tail, &types[1]));
        if (fits) {
          an_overload_candidate *c = alloc_overload_candidate();
          c->function = nullptr;
          c->builtin_pattern = alternative;
          c->builtin_types[0] = types[0];
          c->builtin_types[1] = types[1];
          c->arg_matches = first;
          c->next = *list;
          *list = c;
        } else {
          free_arg_match_list(first);
        }
      }
    const char *end = std::strchr(alternative, ';');
    alternative = end != nullptr ? end + 1 : alternative + std::strlen(alternative);
  }
}

void adjust_operands_for_builtin_operator(const an_overload_candidate *chosen, an_operand *left,
                                          an_operand *right) {
  const an_arg_match *m = chosen->arg_matches;
  for (an_operand *operand : {left, right}) {
    if (operand == nullptr || m == nullptr)
      break;
    if (m->level == aml_user_conversion && is_class_struct_union_type(operand->type))
      apply_user_conversion(operand, &m->user_conversion, m->param_type);
    m = m->next;
  }
}
