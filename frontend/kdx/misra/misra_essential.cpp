// MISRA C:2012 essential types: the essential type of types, constants and operation
// results, and the operand rules 10.1 to 10.8 that the operator scanners, conversions and
// casts call.
#include "misra_essential.h"

#include "constants.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "misra.h"
#include "target.h"
#include "types.h"

namespace {

// Signed and unsigned kinds of the same width class share a rank, because signedness is held in
// the category. Ranks 1 to 3 are also the ones that constant values and bit-field widths are
// mapped to further down. The floating ranks set in essential_type_of_type start at 6, above the
// integer ones, and an unlisted kind gets 0.
a_byte integer_rank(an_integer_kind kind) {
  switch (kind) {
  case ik_char:
  case ik_signed_char:
  case ik_unsigned_char:
    return 1;
  case ik_short:
  case ik_unsigned_short:
    return 2;
  case ik_int:
  case ik_unsigned_int:
    return 3;
  case ik_long:
  case ik_unsigned_long:
    return 4;
  case ik_long_long:
  case ik_unsigned_long_long:
    return 5;
  default:
    return 0;
  }
}

// The three fields are written together, so that no rank or enumeration type from an earlier
// category stays behind in the operand.
void store(const an_essential_type &e, an_operand *operand) {
  operand->essential_category = e.category;
  operand->essential_rank = e.rank;
  operand->essential_type = e.type;
}

an_essential_type essential_of(const an_operand *operand) {
  return an_essential_type{operand->essential_category, operand->essential_rank,
                           operand->essential_type};
}

// Boolean, character and enumeration operands do not count here even though C treats them as
// integers. The callers use this test before they compare or combine integer ranks.
a_boolean is_integer_category(a_byte category) {
  return category == ecat_signed || category == ecat_unsigned;
}

a_boolean is_floating_category(a_byte category) {
  return category == ecat_floating || category == ecat_complex || category == ecat_imaginary;
}

// The flag is looked for both on the type as written and on the type behind its typedefs, so
// either place is enough.
a_boolean is_half_precision(a_type_ptr type) {
  return type != nullptr && f_skip_typerefs(type)->kind == tk_float &&
         (type->is_fp16 || f_skip_typerefs(type)->is_fp16);
}

// Operands already in error are skipped by the checks below, so one bad expression does not bring
// on further rule reports.
a_boolean valid(const an_operand *operand) {
  return operand->kind != opk_error && operand->type != nullptr && !is_error_type(operand->type);
}

// Whether the categories are among the bits of the set (bit n for category n).
a_boolean in_set(a_byte category, unsigned set) { return (set >> category) & 1u; }

// Bits 1 to 8 are set and bit 0 is clear. A category numbered above 8 would not be covered until
// this mask is widened.
const unsigned all_categories = 0x1FE;
constexpr unsigned bit(int category) { return 1u << category; }

// The categories rule 10.1 refuses for an operator (0 when the operator is not checked).
unsigned refused_categories(an_expr_operator_kind op, const an_operand *operand,
                            a_boolean right) {
  // Two styles are used. A full set minus one bit means that only this category is accepted, and a
  // list of bits names just the refused ones. For example, eok_not accepts Boolean alone, while
  // eok_lt refuses Boolean alone.
  switch (op) {
  case eok_negate:
  case eok_fnegate:
    return all_categories & ~bit(ecat_signed);
  case eok_unary_plus:
    return bit(ecat_boolean) | bit(ecat_character) | bit(ecat_enum);
  case eok_not:
  case eok_land:
  case eok_lor:
  case eok_question:
    return all_categories & ~bit(ecat_boolean);
  case eok_post_incr:
  case eok_post_decr:
  case eok_pre_incr:
  case eok_pre_decr:
  case eok_add:
  case eok_subtract:
  case eok_fadd:
  case eok_fsubtract:
    return bit(ecat_boolean) | bit(ecat_enum);
  // Characters are refused here but not for addition and subtraction, where character_result and
  // the pair check give them a meaning.
  case eok_multiply:
  case eok_divide:
  case eok_fmultiply:
  case eok_fdivide:
  case eok_remainder:
    return bit(ecat_boolean) | bit(ecat_character) | bit(ecat_enum);
  case eok_gt:
  case eok_lt:
  case eok_ge:
  case eok_le:
    return bit(ecat_boolean);
  // An enumeration is accepted as a subscript, unlike in ordinary addition.
  case eok_subscript_add:
    return bit(ecat_boolean) | bit(ecat_character);
  case eok_shiftl:
  case eok_shiftr:
    if (right) {
      if (operand->essential_category == ecat_signed) {
        // A literal count such as the 3 in x << 3 is essentially signed, so a constant that is not
        // negative has to be let through. A signed variable as the count is still refused.
        a_boolean non_negative_constant =
            operand->kind == opk_constant && operand->value.constant.kind == ck_integer &&
            (long long)integer_constant_bits(const_cast<a_constant *>(&operand->value.constant)) >= 0;
        return non_negative_constant ? 0 : bit(ecat_signed);
      }
      return all_categories & ~bit(ecat_unsigned);
    }
    return all_categories & ~bit(ecat_unsigned);
  case eok_complement:
  case eok_and:
  case eok_or:
  case eok_xor:
    return all_categories & ~bit(ecat_unsigned);
  // For an operator without a case the set is empty, so check_essential_operand reports nothing.
  default:
    return 0;
  }
}

// Shifts are left out because their result depends on the left operand alone. The floating forms
// are left out because their result is classified from its type.
a_boolean is_arithmetic_result_operator(an_expr_operator_kind op) {
  switch (op) {
  case eok_add:
  case eok_subtract:
  case eok_multiply:
  case eok_divide:
  case eok_remainder:
  case eok_and:
  case eok_or:
  case eok_xor:
    return true;
  default:
    return false;
  }
}

// The character rules of + and -: a character with a signed or unsigned value gives a
// character.
a_boolean character_result(an_expr_operator_kind op, const an_operand *left,
                           const an_operand *right) {
  // 'a' + 1, 1 + 'a' and 'a' - 1 give a character. 1 - 'a' and 'b' - 'a' do not, and their results
  // are classified from the result type instead.
  a_byte l = left->essential_category, r = right->essential_category;
  if (op == eok_add)
    return (l == ecat_character && is_integer_category(r)) ||
           (is_integer_category(l) && r == ecat_character);
  if (op == eok_subtract)
    return l == ecat_character && is_integer_category(r);
  return false;
}

} // namespace

// Typedefs are looked through, so a typedef of a Boolean type counts as Boolean too. A null type
// gives false.
a_boolean is_essentially_boolean_type(a_type_ptr type) {
  if (type == nullptr)
    return false;
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_integer && t->variant.integer.bool_kind != 0;
}

// Boolean is tested first because a Boolean type is also tk_integer. With plain set, enumerations
// and plain char are classified by their integer kind instead, as needed for operator results and
// untagged enumerators. Types that are neither integer nor floating, such as pointers, keep
// ecat_none, which the checks take as nothing to compare.
an_essential_type essential_type_of_type(a_type_ptr type, a_boolean plain) {
  an_essential_type e{ecat_none, 0, nullptr};
  if (type == nullptr || is_error_type(type))
    return e;
  a_type_ptr t = f_skip_typerefs(type);
  if (is_essentially_boolean_type(t)) {
    e.category = ecat_boolean;
  } else if (t->kind == tk_integer) {
    if (!plain && is_enum_type(t)) {
      e.category = ecat_enum;
      // The type is kept for enumerations only, with typedefs stripped, so that two names of one
      // enumeration compare equal by pointer.
      e.type = t;
    } else if (!plain && t->variant.integer.int_kind == ik_char) {
      e.category = ecat_character;
    } else {
      an_integer_kind kind = t->variant.integer.int_kind;
      // signed char and unsigned char end up here as integers of rank 1. Plain char does so only
      // when plain is set, with the signedness the table gives it.
      e.category = int_kind_is_signed[kind] ? ecat_signed : ecat_unsigned;
      e.rank = integer_rank(kind);
    }
  } else if (t->kind == tk_float || t->kind == tk_complex || t->kind == tk_imaginary) {
    e.category = t->kind == tk_complex     ? ecat_complex
                 : t->kind == tk_imaginary ? ecat_imaginary
                                           : ecat_floating;
    a_float_kind kind = t->variant.floating.float_kind;
    e.rank = kind == fk_float ? 6 : kind == fk_double ? 7 : 8;
  }
  return e;
}

// This recomputes the essential type unconditionally, while ensure_operand_essential_type keeps
// one that is already there. The tests run from the most specific to the most general: Boolean
// flag, Boolean keyword, character constant, then the type.
void set_operand_essential_type(an_operand *operand) {
  if (!misra2012_checking || expr_context_kind() == eck_preprocessing)
    return;
  an_essential_type e{ecat_none, 0, nullptr};
  if (!valid(operand)) {
    store(e, operand);
    return;
  }
  // The flag wins over the type, so an operand of type int can still be essentially Boolean.
  if (operand->flags_c & OPC_ESSENTIALLY_BOOLEAN) {
    e.category = ecat_boolean;
  } else if (operand->kind == opk_constant && operand->value.constant.kind == ck_integer &&
             (operand->value.constant.from_bool_keyword)) {
    e.category = ecat_boolean;
  } else if (operand->kind == opk_constant && operand->value.constant.kind == ck_integer &&
             operand->value.constant.is_char_constant) {
    // A character constant has type int in C, so its type alone would make it signed.
    e.category = ecat_character;
  } else {
    a_type_ptr t = f_skip_typerefs(operand->type);
    // An enumerator of an enumeration without a tag is an int.
    a_boolean anonymous_enum = operand->kind == opk_constant && is_enum_type(t) &&
                               t->source_corresp.name == nullptr;
    e = essential_type_of_type(operand->type, anonymous_enum);
    // A bit field selected as an lvalue has the rank of its width; the essential type is
    // computed on first use, so the selection may already have been read.
    if ((e.category == ecat_signed || e.category == ecat_unsigned) && e.rank <= 3 &&
        operand->kind == opk_expression) {
      // The essential type of a bit field follows its width and not its declared type. The field
      // node is the second operand of the selection.
      an_expr_node_ptr node = operand->value.expr;
      a_boolean selection = node->kind == enk_operation &&
                            (node->variant.operation.kind == eok_bit_field ||
                             node->variant.operation.kind == eok_points_to_bit_field);
      an_expr_node_ptr field = selection ? node->variant.operation.operands->next : nullptr;
      if (field != nullptr && field->kind == enk_field && field->variant.field->is_bit_field) {
        // An unsigned int field of width 5 gets rank 1 and one of width 12 gets rank 2. A field of
        // width 20 keeps rank 3.
        int width = field->variant.field->bit_size;
        if (width <= 8)
          e.rank = 1;
        else if (width <= 16)
          e.rank = 2;
      }
    }
  }
  // The store has to come before the constant step, which reads the category and rank back from
  // the operand.
  store(e, operand);
  // An integer constant has the lowest rank that holds its value.
  if (operand->kind == opk_constant)
    set_constant_lowest_rank(operand);
}

// Only the target type counts here, and the value is ignored. The constant 1 has rank 1, but after
// a cast to int it has rank 3, and later calls of ensure_operand_essential_type leave that alone.
void set_cast_essential_type(an_operand *operand) {
  if (misra2012_checking)
    store(valid(operand) ? essential_type_of_type(operand->type, false)
                         : an_essential_type{ecat_none, 0, nullptr},
          operand);
}

// ecat_none also stands for not yet computed, so an operand that truly has no category is simply
// worked out again on each call. Once a category is set, a later change of the operand's type does
// not refresh it.
void ensure_operand_essential_type(an_operand *operand) {
  if (misra2012_checking && operand->essential_category == ecat_none)
    set_operand_essential_type(operand);
}

void copy_essential_type(const an_operand *source, an_operand *destination) {
  store(essential_of(source), destination);
}

// Callers may use this on any operand, since it does nothing unless the operand is an integer
// constant of rank 1 to 3. Constants of the long kinds keep their rank. The category and rank must
// already be stored.
void set_constant_lowest_rank(an_operand *operand) {
  if (!misra2012_checking || operand->kind != opk_constant ||
      operand->value.constant.kind != ck_integer || !is_integer_category(operand->essential_category) ||
      operand->essential_rank < 1 || operand->essential_rank > 3)
    return;
  unsigned long long bits = integer_constant_bits(&operand->value.constant);
  if (operand->essential_category == ecat_signed) {
    long long v = (long long)bits;
    if (f_skip_typerefs(operand->type)->size < 8) {
      // The value in the width of its type.
      int width = (int)f_skip_typerefs(operand->type)->size * 8;
      // Shifting up and back down copies the sign bit of the narrower type into the upper bits.
      // For a 4-byte int with bits 0xFFFFFFFF, both shifts are by 32 and v becomes -1.
      v = (long long)(bits << (64 - width)) >> (64 - width);
    }
    // The limits are those of 8 and 16 bits: 127 gives rank 1, 128 gives rank 2 and 32768 gives
    // rank 3.
    operand->essential_rank = v >= -128 && v <= 127 ? 1 : v >= -32768 && v <= 32767 ? 2 : 3;
  } else {
    // 255 gives rank 1, 256 gives rank 2 and 65536 gives rank 3.
    operand->essential_rank = bits < 256 ? 1 : bits < 65536 ? 2 : 3;
  }
}

// The result keeps the operand's essential type where the operator suits its category, even though
// C promotes the value. Otherwise the type of the result decides.
void essential_type_of_unary_result(an_expr_operator_kind op, an_operand *operand,
                                    an_operand *result) {
  if (!misra2012_checking || !valid(result))
    return;
  ensure_operand_essential_type(operand);
  if (op == eok_not) {
    store(an_essential_type{ecat_boolean, 0, nullptr}, result);
    return;
  }
  a_byte c = operand->essential_category;
  if (c == ecat_none || is_floating_category(c)) {
    ensure_operand_essential_type(result);
    return;
  }
  // For an unsigned char operand, ~ stays unsigned with rank 1 although its C type is int. The
  // same holds for unary plus on either integer category and for negation of a signed operand.
  a_boolean keep = (op == eok_negate && c == ecat_signed) ||
                   (op == eok_unary_plus && is_integer_category(c)) ||
                   (op == eok_complement && c == ecat_unsigned);
  if (keep) {
    copy_essential_type(operand, result);
  } else if (op == eok_negate || op == eok_unary_plus || op == eok_complement) {
    // Negating an unsigned or character operand lands here. The promoted type is classified as
    // plain, so the result is never a character or an enumeration.
    store(essential_type_of_type(result->type, true), result);
  } else {
    ensure_operand_essential_type(result);
  }
}

// The result must be a separate operand, because left and right are still read after it has been
// cleared.
void essential_type_of_binary_result(an_expr_operator_kind op, an_operand *left,
                                     an_operand *right, an_operand *result) {
  if (!misra2012_checking || !valid(result))
    return;
  ensure_operand_essential_type(left);
  ensure_operand_essential_type(right);
  // Some branches below set only the category, so the old rank and type have to be cleared first.
  store(an_essential_type{ecat_none, 0, nullptr}, result);
  if (is_boolean_result_operator(op)) {
    result->essential_category = ecat_boolean;
    return;
  }
  a_byte l = left->essential_category, r = right->essential_category;
  if (is_arithmetic_result_operator(op)) {
    if (l == r && is_integer_category(l)) {
      // Two operands of one category give that category with the higher rank. An unsigned char
      // plus an unsigned short is unsigned with rank 2, whatever type C computes it in.
      result->essential_category = l;
      result->essential_rank =
          left->essential_rank > right->essential_rank ? left->essential_rank : right->essential_rank;
      // A folded constant is ranked by its own value: 200u + 100u has two operands of rank 1, but
      // 300 needs rank 2.
      set_constant_lowest_rank(result);
      return;
    }
    if (character_result(op, left, right)) {
      result->essential_category = ecat_character;
      return;
    }
  } else if (op == eok_shiftl || op == eok_shiftr) {
    // The shift count has no influence on the result. A signed left operand falls through to the
    // type of the result.
    if (l == ecat_unsigned) {
      copy_essential_type(left, result);
      set_constant_lowest_rank(result);
      return;
    }
  }
  // Mixed categories, floating operands and the remaining operators take the essential type of the
  // result's own type or value.
  set_operand_essential_type(result);
}

// The right flag matters only for shifts, where the count follows other rules than the shifted
// value. The report is placed at the operand itself, while the pair checks use the position their
// caller passes.
void check_essential_operand(an_expr_operator_kind op, an_operand *operand, a_boolean right) {
  if (!misra2012_checking || !valid(operand))
    return;
  ensure_operand_essential_type(operand);
  a_byte c = operand->essential_category;
  if (c != ecat_none && in_set(c, refused_categories(op, operand, right)))
    report_misra2012_rule_at_pos(10, 1, &operand->start_position);
}

// At most one of rules 10.4 and 10.7 is reported, since 10.7 is only reached when the categories
// agree. Rule 10.2 may come before a report of 10.4.
void check_essential_operand_pair(an_expr_operator_kind op, an_operand *left, an_operand *right,
                                  const a_source_position *position) {
  if (!misra2012_checking || !valid(left) || !valid(right))
    return;
  ensure_operand_essential_type(left);
  ensure_operand_essential_type(right);
  a_byte l = left->essential_category, r = right->essential_category;
  // An operand without a category, such as a pointer in p + 1, ends the check.
  if (l == ecat_none || r == ecat_none)
    return;
  a_boolean character = l == ecat_character || r == ecat_character;
  // Rule 10.2 on + and -; then, as for every other operator, rule 10.4.
  switch (op) {
  case eok_add:
  case eok_fadd:
    if (character) {
      if ((l == ecat_character && is_integer_category(r)) ||
          (r == ecat_character && is_integer_category(l)))
        return;
      // 'a' + 'b' gets this report only, as the categories are equal. 'a' + 1.0f goes on to a rule
      // 10.4 report as well.
      report_misra2012_rule_at_pos(10, 2, position);
    }
    break;
  case eok_subtract:
  case eok_fsubtract:
    if (character) {
      // 'b' - 1 and 'b' - 'a' are both accepted. The early return is needed for the first one,
      // whose categories differ and would otherwise be reported under rule 10.4.
      if (l == ecat_character && (is_integer_category(r) || r == ecat_character))
        return;
      report_misra2012_rule_at_pos(10, 2, position);
    }
    break;
  // These operators do not convert their operands to a common type, so rules 10.4 and 10.7 do not
  // apply.
  case eok_shiftl:
  case eok_shiftr:
  case eok_land:
  case eok_lor:
    return;
  default:
    break;
  }
  // Rule 10.4: the usual arithmetic conversions between categories.
  if (l != r || (l == ecat_enum && left->essential_type != right->essential_type)) {
    // Two different enumerations share a category, so they are told apart by their type.
    report_misra2012_rule_at_pos(10, 4, position);
    return;
  }
  // Rule 10.7: a composite operand widened by the conversion.
  if (left->essential_rank != right->essential_rank) {
    // With unsigned short a and b and an unsigned int c, (a + b) * c has a composite operand of
    // rank 2 against rank 3 and is reported. A simple variable in its place is not.
    an_operand *lower = left->essential_rank < right->essential_rank ? left : right;
    if (is_composite_expression(lower))
      report_misra2012_rule_at_pos(10, 7, position);
  }
}

namespace {

// The assignment checks of a declaration's initializer.
a_boolean initializer_check_armed;
// One rule 10.3 report can wait here. The next assignment check issues it, while arming or
// disarming the initializer check drops it.
a_boolean deferred_report_held;
a_source_position deferred_report_position;
// Applies to the next assignment check only, which resets it. 0 means that the target is not a bit
// field.
int assigned_bit_field_width;

// The constant argument matters only for rule 10.6, which it turns off. The rank of an integer
// target is first narrowed to the bit-field width: an unsigned int field of width 4 counts as rank
// 1, so a source of rank 2 is too wide for it.
void assignment_check(a_type_ptr target, an_operand *source, a_boolean constant,
                      const a_source_position *position, int bit_field_width) {
  if (!valid(source))
    return;
  ensure_operand_essential_type(source);
  an_essential_type t = essential_type_of_type(target, false);
  if (bit_field_width > 0 && (t.rank == 2 || t.rank == 3) && is_integer_category(t.category))
    t.rank = bit_field_width <= 8 ? 1 : bit_field_width <= 16 ? 2 : t.rank;
  a_byte s = source->essential_category;
  if (t.category == ecat_none || s == ecat_none)
    return;
  // A constant zero as the first checked initializer for, say, an enumeration or floating target
  // is held back, not reported. Unsigned targets are left out because the value test further down
  // accepts zero for them. A zero cast to int has rank 3 and does not qualify.
  if (t.category != s && initializer_check_armed && t.category != ecat_unsigned &&
      s == ecat_signed && source->essential_rank == 1 && source->kind == opk_constant &&
      source->value.constant.kind == ck_integer &&
      integer_constant_bits(&source->value.constant) == 0) {
    deferred_report_held = true;
    deferred_report_position = *position;
    return;
  }
  // The type comparison matters for enumerations; for the other categories it is null on both
  // sides. A higher source rank is a narrowing under rule 10.3, and a composite source of lower
  // rank is a widening under rule 10.6.
  if (t.category == s && t.type == source->essential_type) {
    if (source->essential_rank > t.rank)
      report_misra2012_rule_at_pos(10, 3, position);
    else if (source->essential_rank < t.rank && !constant && is_composite_expression(source))
      report_misra2012_rule_at_pos(10, 6, position);
    else if (fp16 && misra2004_check_language_extension && is_half_precision(target) &&
             !is_half_precision(source->type))
      report_misra2012_rule_at_pos(10, 3, position);
    return;
  }
  // A non-negative signed constant that fits an unsigned target passes.
  if (t.category == ecat_unsigned && s == ecat_signed && source->kind == opk_constant &&
      source->value.constant.kind == ck_integer) {
    long long v = (long long)integer_constant_bits(&source->value.constant);
    // The value is compared with the range of the target, so 200 assigned to an unsigned char
    // passes and 300 is reported. For rank 3 the limit follows the target's int size.
    unsigned long long limit = t.rank == 1   ? 255
                               : t.rank == 2 ? 65535
                               : t.rank == 3 ? (targ_int_size == 2 ? 65535 : 0xFFFFFFFFull)
                               : t.rank == 4 ? 0xFFFFFFFFull
                                             : ~0ull;
    if (v >= 0 && (unsigned long long)v <= limit)
      return;
  }
  report_misra2012_rule_at_pos(10, 3, position);
}

} // namespace

// The steps depend on their order: first the held report is issued, then the width is taken, then
// the assignment is checked, and last the initializer check is disarmed. The zero exception
// therefore covers only the first check after arming.
void check_essential_assignment(a_type_ptr target, an_operand *source, a_boolean constant,
                                const a_source_position *position) {
  if (!misra2012_checking)
    return;
  // Reaching another assignment check with a report held means that the zero was not the only
  // value, so its report is issued now, at its own position.
  if (deferred_report_held) {
    deferred_report_held = false;
    report_misra2012_rule_at_pos(10, 3, &deferred_report_position);
  }
  int width = assigned_bit_field_width;
  // Cleared before the check, whose early returns would otherwise let the width carry over to the
  // next assignment.
  assigned_bit_field_width = 0;
  assignment_check(target, source, constant, position, width);
  initializer_check_armed = false;
}

// Call this before the first value of an initializer is checked. A report still held from an
// earlier one is dropped.
void arm_misra_initializer_check() {
  initializer_check_armed = true;
  deferred_report_held = false;
}

// Dropping the held report here is what lets a lone zero initializer pass without a message.
void disarm_misra_initializer_check() {
  initializer_check_armed = false;
  deferred_report_held = false;
}

// Set this just before the assignment it belongs to, since whichever check_essential_assignment
// comes next uses it up.
void set_misra_bit_field_width(int width) { assigned_bit_field_width = width; }

// An operator that is not a compound assignment gives eok_none, which fits no branch of
// essential_type_of_compound_result except its last one.
an_expr_operator_kind compound_base_operator(an_expr_operator_kind op) {
  switch (op) {
  case eok_add_assign: return eok_add;
  case eok_subtract_assign: return eok_subtract;
  case eok_multiply_assign: return eok_multiply;
  case eok_divide_assign: return eok_divide;
  case eok_remainder_assign: return eok_remainder;
  case eok_fadd_assign: return eok_fadd;
  case eok_fsubtract_assign: return eok_fsubtract;
  case eok_fmultiply_assign: return eok_fmultiply;
  case eok_fdivide_assign: return eok_fdivide;
  case eok_shiftl_assign: return eok_shiftl;
  case eok_shiftr_assign: return eok_shiftr;
  case eok_and_assign: return eok_and;
  case eok_or_assign: return eok_or;
  case eok_xor_assign: return eok_xor;
  default: return eok_none;
  }
}

// There is no separate result operand: right is read as the second operand and then receives the
// essential type of the result.
void essential_type_of_compound_result(an_expr_operator_kind op, an_operand *left,
                                       an_operand *right) {
  if (!misra2012_checking || !valid(left) || !valid(right))
    return;
  ensure_operand_essential_type(left);
  ensure_operand_essential_type(right);
  an_expr_operator_kind base = compound_base_operator(op);
  a_byte l = left->essential_category, r = right->essential_category;
  // The categories already agree, so only the rank may need raising. With a left rank of 2 and a
  // right rank of 1, right ends with rank 2.
  if (is_arithmetic_result_operator(base) && l == r && is_integer_category(l)) {
    if (left->essential_rank > right->essential_rank)
      right->essential_rank = left->essential_rank;
    return;
  }
  if (is_arithmetic_result_operator(base) && character_result(base, left, right)) {
    store(an_essential_type{ecat_character, 0, nullptr}, right);
    return;
  }
  if (base == eok_shiftl || base == eok_shiftr) {
    // As in the plain shift, an unsigned left operand passes on its essential type; any other
    // takes the one of its promoted type.
    if (l == ecat_unsigned)
      copy_essential_type(left, right);
    else
      store(essential_type_of_type(promoted_operand_type(left), false), right);
    return;
  }
  // The type is classified afresh because ensure_operand_essential_type would keep the category
  // already stored in right.
  store(essential_type_of_type(right->type, false), right);
  set_constant_lowest_rank(right);
}

// Rules 10.5 and 10.8 are tested independently, so one cast can be reported under both.
void check_essential_cast(a_type_ptr target, an_operand *source,
                          const a_source_position *position) {
  if (!misra2012_checking || !valid(source))
    return;
  ensure_operand_essential_type(source);
  an_essential_type t = essential_type_of_type(target, false);
  a_byte s = source->essential_category;
  if (t.category == ecat_none || s == ecat_none)
    return;
  a_boolean inappropriate = false;
  switch (t.category) {
  case ecat_boolean:
    if (s != ecat_boolean) {
      // The constants 0 and 1 may be cast to Boolean; the constant 2 or an integer variable is
      // reported.
      a_boolean zero_or_one = source->kind == opk_constant &&
                              source->value.constant.kind == ck_integer &&
                              integer_constant_bits(&source->value.constant) <= 1;
      inappropriate = !zero_or_one;
    }
    break;
  case ecat_character:
    inappropriate = s == ecat_boolean || is_floating_category(s);
    break;
  case ecat_signed:
  case ecat_unsigned:
    inappropriate = s == ecat_boolean;
    break;
  case ecat_enum:
    // Only a value of the same enumeration may be cast to it. Integers and other enumerations are
    // refused.
    inappropriate = s != ecat_enum || source->essential_type != t.type;
    break;
  case ecat_floating:
  case ecat_complex:
  case ecat_imaginary:
    // Integers and enumerations may be cast to a floating type, but Booleans and characters may
    // not.
    inappropriate = s == ecat_boolean || s == ecat_character;
    break;
  default:
    break;
  }
  if (inappropriate)
    report_misra2012_rule_at_pos(10, 5, position);
  // For unsigned short a and b, casting a + b to unsigned int is reported because rank 3 exceeds
  // 2, while a cast to unsigned char passes. A change of category is reported whatever the ranks.
  if (is_composite_expression(source) &&
      (t.category != s || t.type != source->essential_type || t.rank > source->essential_rank))
    report_misra2012_rule_at_pos(10, 8, position);
}

// The test looks at the form of the expression tree. A folded constant is not an opk_expression,
// so it is never composite.
a_boolean is_composite_expression(an_operand *operand) {
  if (operand->kind != opk_expression)
    return false;
  // Conversions the front end inserted are stepped over to reach the operator beneath. An explicit
  // cast stops the walk and counts as not composite, so casting a + b shields it from the rules on
  // composite operands.
  an_expr_node_ptr node = operand->value.expr;
  while (node != nullptr && node->kind == enk_operation &&
         node->variant.operation.kind == eok_cast && (node->flags2 & ENF2_IMPLICIT_CONVERSION))
    node = node->variant.operation.operands;
  if (node == nullptr || node->kind != enk_operation)
    return false;
  switch (node->variant.operation.kind) {
  case eok_add:
  case eok_subtract:
  case eok_multiply:
  case eok_divide:
  case eok_fadd:
  case eok_fsubtract:
  case eok_fmultiply:
  case eok_fdivide:
  case eok_remainder:
  case eok_shiftl:
  case eok_shiftr:
  case eok_and:
  case eok_or:
  case eok_xor:
    return true;
  default:
    return false;
  }
}
