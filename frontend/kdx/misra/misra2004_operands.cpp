// MISRA-C:2004 operand checks: the underlying integer kind of operands, the character
// types (rules 6.1, 6.2), implicit conversions (rules 10.1, 10.2, 10.6), casts (rules 10.3
// to 10.5, 11.1 to 11.5) and the operand rules the operator scanners share (12.1, 12.6,
// 12.7, 12.13). Every routine returns at once when MISRA-C:2004 checking is off.
#include "misra2004_operands.h"

#include "const_ints.h"
#include "constants.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "implicit_conv.h"
#include "lexical.h"
#include "misra.h"
#include "misra_essential.h"
#include "target.h"
#include "types.h"

namespace {

// Entry test of the checks below: an operand already in error, or without a usable type, raises no
// further rule reports. It also lets the checks use operand->type without a null test.
a_boolean valid_operand(const an_operand *operand) {
  return operand->kind != opk_error && operand->type != nullptr && !is_error_type(operand->type);
}

// The integer kind of a type (typedefs skipped), or ik_none.
an_integer_kind integer_kind_of(a_type_ptr type) {
  // Floating, pointer and missing types all give ik_none, which callers read as "no integer kind"
  // and must exclude before indexing int_kind_is_signed.
  if (type == nullptr || is_error_type(type))
    return ik_none;
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_integer ? t->variant.integer.int_kind : an_integer_kind(ik_none);
}

// Compares truth values, so the table entries need not be exactly 0 or 1. Neither argument may be
// ik_none.
a_boolean same_signedness(an_integer_kind a, an_integer_kind b) {
  return (int_kind_is_signed[a] != 0) == (int_kind_is_signed[b] != 0);
}

// A floating kind's width: float, double, long double.
int float_rank(a_type_ptr type) {
  // Gives -1 for a type that is not floating; the result is meant to be compared only between
  // floating types.
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_float ? (int)t->variant.floating.float_kind : -1;
}

// The mark may sit on the typedef or on the type beneath it, so both are looked at.
a_boolean is_fp16(a_type_ptr type) {
  return type != nullptr && f_skip_typerefs(type)->kind == tk_float &&
         (type->is_fp16 || f_skip_typerefs(type)->is_fp16);
}

// Peels conversions the language inserted, such as integer promotion, to reach what the programmer
// wrote. A written cast lacks the flag and stops the loop, so it stays visible to callers. Null in
// gives null out.
an_expr_node_ptr strip_implicit(an_expr_node_ptr node) {
  while (node != nullptr && node->kind == enk_operation &&
         node->variant.operation.kind == eok_cast && (node->flags2 & ENF2_IMPLICIT_CONVERSION))
    node = node->variant.operation.operands;
  return node;
}

// A pointer to void is neither an object pointer nor a function pointer here. The pointer rules
// below depend on that to let void pointers through several of their tests.
a_boolean is_object_pointer_type(a_type_ptr type) {
  if (!is_pointer_type(type))
    return false;
  a_type_ptr pointed = type_pointed_to(type);
  return !is_routine_type(pointed) && !is_void_type(pointed);
}

a_boolean is_function_pointer_type(a_type_ptr type) {
  return is_pointer_type(type) && is_routine_type(type_pointed_to(type));
}

} // namespace

// ---------------------------------------------------------------------------
// Underlying integer kinds.

void set_constant_underlying_kind(an_operand *operand) {
  // Narrows the recorded kind of an integer constant to the smallest one that holds its value,
  // since the type alone would make every plain literal an int. Constants of enum type keep
  // whatever kind was recorded before.
  if (operand->kind != opk_constant || operand->value.constant.kind != ck_integer)
    return;
  an_integer_kind kind = integer_kind_of(operand->type);
  if (kind == ik_none || is_enum_type(operand->type))
    return;
  // A character constant holds a character: its underlying type is plain char.
  if (operand->value.constant.is_char_constant) {
    // Must precede the sizing by value: 'a' has type int and value 97, and would otherwise be
    // recorded as signed char.
    operand->underlying_int_kind = ik_char;
    return;
  }
  unsigned long long bits = integer_constant_bits(&operand->value.constant);
  if (kind == ik_int) {
    // Keeps the low 32 bits and extends their sign, so that a negative value compares correctly
    // below; a target with two-byte int repeats this with 16 bits.
    long long v = (long long)(int)(unsigned)bits;
    if (targ_int_size == 2)
      v = (long long)(short)(unsigned short)bits;
    // For example, 100 becomes signed char, 200 becomes short because it exceeds 127, and 40000
    // stays int.
    kind = v >= -128 && v <= 127 ? ik_signed_char : v >= -32768 && v <= 32767 ? ik_short : ik_int;
  } else if (kind == ik_unsigned_int) {
    // The unsigned limits are 256 and 65536: 200u becomes unsigned char, 300u unsigned short and
    // 70000u stays unsigned int. Constants of other kinds, such as long, keep the kind of their
    // type.
    kind = bits < 256 ? ik_unsigned_char : bits < 65536 ? ik_unsigned_short : ik_unsigned_int;
  }
  operand->underlying_int_kind = kind;
}

void set_operand_underlying_kind(an_operand *operand) {
  if (!misra2004_checking)
    return;
  // Overwrites any earlier record with the kind of the type, so a constant's narrower kind
  // survives only if it is set after this call. A type that is not an integer records ik_none.
  operand->underlying_int_kind = integer_kind_of(operand->type);
}

// Takes the later enumerator as the larger kind, so the result rests on the order of
// an_integer_kind. An operand without a kind gives way to the other; if neither has one, the
// result is ik_none.
an_integer_kind larger_underlying_kind(const an_operand *left, const an_operand *right) {
  an_integer_kind l = left->underlying_int_kind, r = right->underlying_int_kind;
  if (l == ik_none)
    return r;
  if (r == ik_none)
    return l;
  return l > r ? l : r;
}

// ---------------------------------------------------------------------------
// Operand classes.

a_boolean is_integer_or_float_constant(const an_operand *operand) {
  return operand->kind == opk_constant &&
         (operand->value.constant.kind == ck_integer || operand->value.constant.kind == ck_float);
}

// Decides whether an operand is a plain access to a value rather than a computed one. Variables,
// dereferences, subscripts, members and call results qualify; a + b, a written cast and a constant
// do not.
a_boolean is_simple_operand(const an_operand *operand) {
  if (operand->value_category == vcat_lvalue)
    return true;
  if (operand->kind != opk_expression)
    return false;
  // Without this, a promoted variable would look like a cast operation and be treated as a complex
  // expression.
  an_expr_node_ptr node = strip_implicit(operand->value.expr);
  if (node == nullptr)
    return false;
  if (node->kind == enk_variable)
    return true;
  if (node->kind != enk_operation)
    return false;
  an_expr_operator_kind op = node->variant.operation.kind;
  return op == eok_indirect || op == eok_subscript || op == eok_call ||
         op == eok_dot_field || op == eok_points_to_field || op == eok_dot_bit_field ||
         op == eok_points_to_bit_field;
}

// A constant that is neither integer nor floating also lands here unless it is an lvalue, because
// the simple test accepts no constants by kind.
a_boolean is_not_simple_operand(const an_operand *operand) {
  return !is_integer_or_float_constant(operand) && !is_simple_operand(operand);
}

a_boolean is_plain_char_type(a_type_ptr type) {
  if (type == nullptr || is_error_type(type))
    return false;
  a_type_ptr t = f_skip_typerefs(type);
  // Enums and boolean types can share the integer kind of plain char, so they are ruled out
  // explicitly.
  return t->kind == tk_integer && t->variant.integer.int_kind == ik_char && !is_enum_type(t) &&
         t->variant.integer.bool_kind == 0;
}

a_boolean is_signed_or_unsigned_char_type(a_type_ptr type) {
  if (type == nullptr || is_error_type(type))
    return false;
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_integer && !is_enum_type(t) &&
         (t->variant.integer.int_kind == ik_signed_char ||
          t->variant.integer.int_kind == ik_unsigned_char);
}

// Goes by the flag and not by the type or value, which is how 'a' is told from 97.
a_boolean is_character_constant(const an_operand *operand) {
  return operand->kind == opk_constant && operand->value.constant.kind == ck_integer &&
         operand->value.constant.is_char_constant;
}

// ---------------------------------------------------------------------------
// Rules 6.1 and 6.2.

void check_char_operands(an_operand *operand, an_operand *second,
                         const a_source_position *position) {
  if (!misra2004_checking || !valid_operand(operand))
    return;
  // With no second operand, plain char alone breaks rule 6.1, and rule 6.2 has nothing to compare.
  if (second == nullptr) {
    if (is_plain_char_type(operand->type))
      report_misra2004_rule_at_pos(6, 1, position);
    return;
  }
  if (!valid_operand(second))
    return;
  // One report covers both operands, even when both are plain char.
  if (is_plain_char_type(operand->type) || is_plain_char_type(second->type))
    report_misra2004_rule_at_pos(6, 1, position);
  // Picks the operand that faces an explicitly signed or unsigned char. With signed char s and the
  // constant 'a', other is the constant and rule 6.2 is reported; with two explicitly signed or
  // unsigned chars nothing is.
  an_operand *other = is_signed_or_unsigned_char_type(operand->type)  ? second
                      : is_signed_or_unsigned_char_type(second->type) ? operand
                                                                       : nullptr;
  if (other != nullptr && (is_plain_char_type(other->type) || is_character_constant(other)))
    report_misra2004_rule_at_pos(6, 2, position);
}

// Milder than check_char_operands on rule 6.1: plain char is accepted when its partner is plain
// char too or a character constant.
void check_char_operand_pair(an_operand *left, an_operand *right,
                             const a_source_position *position) {
  if (!misra2004_checking || !valid_operand(left) || !valid_operand(right))
    return;
  a_boolean l = is_plain_char_type(left->type), r = is_plain_char_type(right->type);
  // With char c, pairing c with 'a' or another char passes, while c with 5 is reported. A plain
  // char beside a signed char breaks rule 6.1 here and rule 6.2 below.
  if ((l && !r && !is_character_constant(right)) || (r && !l && !is_character_constant(left)))
    report_misra2004_rule_at_pos(6, 1, position);
  an_operand *other = is_signed_or_unsigned_char_type(left->type)    ? right
                      : is_signed_or_unsigned_char_type(right->type) ? left
                                                                      : nullptr;
  if (other != nullptr && (is_plain_char_type(other->type) || is_character_constant(other)))
    report_misra2004_rule_at_pos(6, 2, position);
}

// ---------------------------------------------------------------------------
// Rules 10.1, 10.2 and 10.6: implicit conversions.

void check_implicit_conversion(a_type_ptr target, an_integer_kind target_kind,
                               an_operand *source, a_boolean constants_only) {
  // Judges a conversion between arithmetic types; everything else is left to the pointer checks. A
  // target_kind other than ik_none replaces the kind of the target type, which lets a binary
  // operator compare its operands with their common underlying kind instead of the promoted type.
  if (!misra2004_checking || !valid_operand(source) || target == nullptr ||
      is_error_type(target) || !is_arithmetic_type(target) || !is_arithmetic_type(source->type))
    return;
  a_type_ptr source_type = f_skip_typerefs(source->type);
  // Widening is open to constants and, unless constants_only is set, to simple operands. A
  // computed value may not widen, as its arithmetic was already done in the narrower kind.
  a_boolean passes_widening =
      is_integer_or_float_constant(source) || (!constants_only && is_simple_operand(source));
  if (source_type->kind == tk_integer) {
    if (target_kind == ik_none)
      target_kind = integer_kind_of(target);
    // The recorded kind wins over the type, because after promotion the type may be int although
    // the value came from a narrower object.
    an_integer_kind k = source->underlying_int_kind != ik_none ? source->underlying_int_kind
                                                               : source_type->variant.integer.int_kind;
    // The target is not an integer, so an integer is being converted to floating; that is reported
    // for constants too. Leaving here also keeps ik_none out of the signedness table.
    if (target_kind == ik_none) {
      report_misra2004_rule_at_pos(10, 1, &source->start_position);
      return;
    }
    // An unsigned char variable may go to unsigned short, but the sum of two of them may not. A
    // change of signedness fails even for a constant: 5 is recorded as signed char and does not
    // pass to unsigned char.
    a_boolean passes = k == target_kind ||
                       (k <= target_kind && same_signedness(k, target_kind) && passes_widening);
    if (!passes)
      report_misra2004_rule_at_pos(10, 1, &source->start_position);
    // Independent of the test above, so one constant can be reported under both 10.1 and 10.6.
    if (!int_kind_is_signed[target_kind] && source->kind == opk_constant &&
        (source->value.constant.flags3 & ccf3_unsigned_without_suffix))
      report_misra2004_rule_at_pos(10, 6, &source->start_position);
    return;
  }
  if (source_type->kind == tk_float) {
    a_type_ptr t = f_skip_typerefs(target);
    // Stays false for an integer target, so floating to integer is reported whatever the operand
    // looks like.
    a_boolean passes = false;
    if (t->kind == tk_float) {
      int s = float_rank(source_type), d = float_rank(t);
      // Equal ranks pass for any operand, float to double only for a constant or simple one, and
      // double to float never.
      passes = s == d || (s < d && passes_widening);
      // Overrides the rank test, so entering the half-precision type from another floating type is
      // reported even where the ranks would let it pass.
      if (fp16 && misra2004_check_language_extension && is_fp16(t) && !is_fp16(source_type))
        passes = false;
    }
    if (!passes)
      report_misra2004_rule_at_pos(10, 2, &source->start_position);
  }
}

// ---------------------------------------------------------------------------
// Casts: rules 10.3 to 10.5 and 11.1 to 11.5 (and MISRA C:2012 rule 11.8).

void check_pointer_conversion(a_type_ptr target, a_type_ptr source,
                              const a_source_position *position) {
  // Branches on the source type: function pointer, object pointer, then the rest. A void pointer
  // as source matches none of the branches and is never reported here.
  if (!misra2004_checking || target == nullptr || source == nullptr || is_error_type(target) ||
      is_error_type(source))
    return;
  if (is_function_pointer_type(source)) {
    // A function pointer may become an integer or a compatible type, top qualifiers aside.
    // Converting it to an object pointer breaks both rules; converting it to a void pointer breaks
    // only 11.1.
    if (!is_integral_type(target) &&
        !f_types_are_compatible(target, source, TC_IGNORE_TOP_QUALIFIERS)) {
      report_misra2004_rule_at_pos(11, 1, position);
      if (is_object_pointer_type(target))
        report_misra2004_rule_at_pos(11, 2, position);
    }
    return;
  }
  if (is_object_pointer_type(source)) {
    if (is_integral_type(target) || is_object_pointer_type(target))
      return;
    // A void pointer target fails both tests and passes silently, since it is a pointer but not a
    // function pointer.
    if (is_function_pointer_type(target)) {
      report_misra2004_rule_at_pos(11, 1, position);
      report_misra2004_rule_at_pos(11, 2, position);
    } else if (!is_pointer_type(target)) {
      report_misra2004_rule_at_pos(11, 2, position);
    }
    return;
  }
  // What remains here is a source that is neither pointer nor integer, such as a floating value
  // turned into a pointer.
  if (!is_pointer_type(source) && is_pointer_type(target) && !is_integral_type(source)) {
    if (is_function_pointer_type(target))
      report_misra2004_rule_at_pos(11, 1, position);
    else if (is_object_pointer_type(target))
      report_misra2004_rule_at_pos(11, 2, position);
  }
}

void check_misra2004_cast_of_expression(a_type_ptr target, an_operand *operand,
                                        const a_source_position *position) {
  if (!misra2004_checking || !valid_operand(operand) || is_error_type(target) ||
      !is_arithmetic_type(target))
    return;
  // Unlike is_not_simple_operand, this leaves out constants of every kind, so rules 10.3 and 10.4
  // concern computed values only.
  a_boolean complex = operand->kind != opk_constant && !is_simple_operand(operand);
  a_type_ptr source = f_skip_typerefs(operand->type);
  // Uses the recorded underlying kind where there is one, so a promoted sum of two unsigned shorts
  // is judged as unsigned short and not as int.
  an_integer_kind u = operand->underlying_int_kind != ik_none ? operand->underlying_int_kind
                                                              : integer_kind_of(source);
  an_integer_kind t = integer_kind_of(target);
  // Only a strictly narrower kind of the same signedness passes. With u unsigned short, a cast to
  // unsigned char is accepted, while unsigned int, short and float are reported. The test for
  // ik_none must come before the signedness lookup.
  if (complex && source->kind == tk_integer && u != ik_none &&
      (t == ik_none || t >= u || !same_signedness(t, u)))
    report_misra2004_rule_at_pos(10, 3, position);
  if (complex && source->kind == tk_float) {
    a_type_ptr d = f_skip_typerefs(target);
    // A cast from float to the half-precision type is exempted here, so it does not depend on how
    // the two ranks compare.
    a_boolean half_pair = fp16 && is_fp16(d) && !is_fp16(source) &&
                          float_rank(source) == (int)fk_float;
    // A computed double may be cast to float, but a computed float cast to double, or either of
    // them cast to an integer, is reported.
    if (!half_pair && (d->kind != tk_float || float_rank(d) >= float_rank(source)))
      report_misra2004_rule_at_pos(10, 4, position);
  }
  // The results of ~ and << on small unsigned operands can carry bits above the operand's width,
  // which a cast to the same kind discards. A cast to any other kind is reported; implicit
  // conversions around the operator are skipped to find it.
  if ((u == ik_unsigned_char || u == ik_unsigned_short) && operand->kind == opk_expression) {
    an_expr_node_ptr node = strip_implicit(operand->value.expr);
    a_boolean complement_or_shift =
        node != nullptr && node->kind == enk_operation &&
        (node->variant.operation.kind == eok_complement ||
         node->variant.operation.kind == eok_shiftl);
    if (complement_or_shift && t != u)
      report_misra2004_rule_at_pos(10, 5, position);
  }
}

// Serves both standards, so there is no early exit on the 2004 switch; each block tests its own.
void check_misra_pointer_cast(a_type_ptr target, a_type_ptr source,
                              const a_source_position *position) {
  if (target == nullptr || source == nullptr || is_error_type(target) || is_error_type(source))
    return;
  a_boolean both_pointers = is_pointer_type(target) && is_pointer_type(source);
  if (misra2004_checking) {
    if ((is_pointer_type(source) && is_integral_type(target)) ||
        (is_integral_type(source) && is_pointer_type(target)))
      report_misra2004_rule_at_pos(11, 3, position);
    // Function pointers stay out of rules 11.4 and 11.5, but void pointers come in and are
    // excluded only from the compatibility test.
    if (both_pointers && !is_function_pointer_type(source) && !is_function_pointer_type(target)) {
      a_type_ptr from = type_pointed_to(source), to = type_pointed_to(target);
      // Top qualifiers are ignored so that a cast from const int * to int * is not reported as
      // 11.4; the qualifier test below handles it.
      if (!is_void_type(from) && !is_void_type(to) &&
          !f_types_are_compatible(from, to, TC_IGNORE_TOP_QUALIFIERS))
        report_misra2004_rule_at_pos(11, 4, position);
      a_type_qualifier_set q_from = get_type_qualifiers(from, false) & (TQ_CONST | TQ_VOLATILE);
      a_type_qualifier_set q_to = get_type_qualifiers(to, false) & (TQ_CONST | TQ_VOLATILE);
      // What remains are qualifiers the cast drops. From const volatile to const loses volatile
      // and is reported; adding const is not.
      if ((q_from & ~q_to) != 0)
        report_misra2004_rule_at_pos(11, 5, position);
    }
  }
  // Both sides must be object pointers, so casting const void * to int * is reported under 11.5 of
  // 2004 but not under 11.8 of 2012.
  if (misra2012_checking && both_pointers && is_object_pointer_type(source) &&
      is_object_pointer_type(target)) {
    a_type_qualifier_set q_from =
        get_type_qualifiers(type_pointed_to(source), false) & (TQ_CONST | TQ_VOLATILE);
    a_type_qualifier_set q_to =
        get_type_qualifiers(type_pointed_to(target), false) & (TQ_CONST | TQ_VOLATILE);
    if ((q_from & ~q_to) != 0)
      report_misra2012_rule_at_pos(11, 8, position);
  }
}

// ---------------------------------------------------------------------------
// Rules 12.1, 12.6, 12.7 and 12.13.

void misra2004_check_precedence_operand(an_operand *operand, an_expr_operator_kind outer,
                                        a_type_ptr outer_type) {
  // Reports a sub-expression whose own last operator leaves the reader to work out the grouping.
  // Operands flagged as not composite are exempt, so last_operator matters only for the others.
  if (!misra2004_checking || !valid_operand(operand) || (operand->flags_b & OPB_NOT_COMPOSITE))
    return;
  // Under an assignment only a nested assignment counts, as in a = b = c; any other operator on
  // the operand is accepted.
  if (outer == eok_assignment_marker) {
    if (operand->last_operator == eok_assignment_marker)
      report_misra2004_rule_at_pos(12, 1, &operand->start_position);
    return;
  }
  // In a * b + c the left operand was built by another operator than the enclosing one, so it is
  // reported.
  if (operand->last_operator != outer) {
    report_misra2004_rule_at_pos(12, 1, &operand->start_position);
    return;
  }
  // A repeated operator, as in a + b + c, is normally accepted. For these operators a difference
  // between the operand's type and that of the whole operation is still reported, because
  // regrouping could then change the result.
  a_boolean associative = outer == eok_add || outer == eok_multiply || outer == eok_fadd ||
                          outer == eok_fmultiply || outer == eok_padd;
  if (associative && outer_type != nullptr &&
      !f_identical_types(operand->type, outer_type, TC_IGNORE_TOP_QUALIFIERS) &&
      !f_types_are_compatible(operand->type, outer_type, TC_IGNORE_TOP_QUALIFIERS))
    report_misra2004_rule_at_pos(12, 1, &operand->start_position);
}

// Checks both directions of the rule: logical true demands a boolean operand, as for &&, and
// logical false demands one that is not boolean.
void misra2004_check_boolean_operand(an_operand *operand, a_boolean logical) {
  if (!misra2004_checking || !valid_operand(operand))
    return;
  a_boolean boolean = (operand->flags_c & OPC_ESSENTIALLY_BOOLEAN) != 0;
  if (boolean != logical)
    report_misra2004_rule_at_pos(12, 6, &operand->start_position);
}

void misra2004_check_signed_bitwise_operand(an_operand *operand) {
  if (!misra2004_checking || !valid_operand(operand))
    return;
  // The recorded kind comes first, so a promoted unsigned char is not taken for a signed int. The
  // constant 5, recorded as signed char, does count as signed.
  an_integer_kind k = operand->underlying_int_kind != ik_none ? operand->underlying_int_kind
                                                              : integer_kind_of(operand->type);
  if (k != ik_none && int_kind_is_signed[k])
    report_misra2004_rule_at_pos(12, 7, &operand->start_position);
}

void misra2004_check_incr_decr_operand(an_operand *operand) {
  if (!misra2004_checking || !valid_operand(operand) || operand->kind != opk_expression)
    return;
  an_expr_node_ptr node = operand->value.expr;
  // An increment may sit beneath conversions inserted around it; these are removed so that the
  // operator itself is seen. Only the outermost remaining operator is tested, not ones deeper in
  // the operand.
  while (node != nullptr && node->kind == enk_operation &&
         node->variant.operation.kind == eok_cast && (node->flags2 & ENF2_IMPLICIT_CONVERSION))
    node = node->variant.operation.operands;
  if (node == nullptr || node->kind != enk_operation)
    return;
  an_expr_operator_kind op = node->variant.operation.kind;
  // Relies on the order of the operator enumerators: an operator added inside either range would
  // be reported as an increment or decrement.
  a_boolean incr_decr = (op >= eok_post_incr && op <= eok_pre_decr) ||
                        (op >= eok_fpost_incr && op <= eok_ppre_decr);
  if (incr_decr)
    report_misra2004_rule_at_pos(12, 13, &operand->start_position);
}

// ---------------------------------------------------------------------------
// The checks of one binary operator.

void misra2004_check_binary_operands(an_expr_operator_kind op, an_operand *left,
                                     an_operand *right, a_type_ptr operation_type,
                                     unsigned checks) {
  // The bits in checks select which rules apply to the operator. An error in either operand or in
  // the result type drops all of them, including those that look at a single operand.
  if (!misra2004_checking || !valid_operand(left) || !valid_operand(right) ||
      operation_type == nullptr || is_error_type(operation_type))
    return;
  if (checks & m4c_conversion) {
    // Both operands are measured against their common kind. With an unsigned char variable and an
    // unsigned short the variable may widen, but a computed unsigned char value is reported. For a
    // floating operation the kind is ik_none, which makes an integer operand a 10.1 report.
    an_integer_kind kind = is_integral_type(operation_type) ? larger_underlying_kind(left, right)
                                                            : an_integer_kind(ik_none);
    check_implicit_conversion(operation_type, kind, left, false);
    check_implicit_conversion(operation_type, kind, right, false);
  }
  if (checks & m4c_precedence) {
    misra2004_check_precedence_operand(left, op, operation_type);
    misra2004_check_precedence_operand(right, op, operation_type);
  }
  if (checks & m4c_not_boolean) {
    misra2004_check_boolean_operand(left, false);
    misra2004_check_boolean_operand(right, false);
  }
  if (checks & m4c_signed_bitwise) {
    misra2004_check_signed_bitwise_operand(left);
    // Limits only this check; the other checks still look at both operands.
    if (!(checks & m4c_left_only))
      misra2004_check_signed_bitwise_operand(right);
  }
  if (checks & m4c_incr_decr) {
    misra2004_check_incr_decr_operand(left);
    misra2004_check_incr_decr_operand(right);
  }
}

// ---------------------------------------------------------------------------
// The shift count (MISRA-C:2004 rule 12.8, MISRA C:2012 rule 12.2).

an_integer_kind essential_type_integer_kind(const an_operand *operand) {
  // The result stands for a width and says nothing of signedness: an unsigned operand of rank 2
  // gives ik_short just as a signed one does.
  switch (operand->essential_category) {
  case ecat_boolean:
  case ecat_character:
    return ik_char;
  case ecat_signed:
  case ecat_unsigned: {
    static const an_integer_kind by_rank[] = {ik_none, ik_char, ik_short, ik_int, ik_long,
                                              ik_long_long};
    // The bound keeps an unexpected rank from reading past the table.
    return operand->essential_rank <= 5 ? by_rank[operand->essential_rank] : an_integer_kind(ik_none);
  }
  case ecat_enum: {
    if (operand->essential_type == nullptr)
      return ik_int;
    a_targ_size_t size = f_skip_typerefs(operand->essential_type)->size;
    return size == 1 ? ik_char : size == 2 ? ik_short : size == 4 ? ik_long : ik_none;
  }
  default:
    // A category without an integer width gives ik_none, and the shift check then treats every
    // count as out of range.
    return ik_none;
  }
}

void check_misra_shift_count(an_operand *left, an_operand *right) {
  if ((!misra2004_checking && !misra2012_checking) || !valid_operand(left) ||
      !valid_operand(right))
    return;
  // Only an integer constant can turn this true, so a shift by a variable count is reported as
  // well.
  a_boolean within = false;
  if (right->kind == opk_constant && right->value.constant.kind == ck_integer) {
    an_integer_kind width_kind;
    a_boolean boolean = false;
    // With both standards on, the 2012 essential type supplies the width, and the result decides
    // both reports.
    if (misra2012_checking) {
      // Has to run before the category is read, since both the width and the boolean test below
      // depend on it.
      ensure_operand_essential_type(left);
      width_kind = essential_type_integer_kind(left);
      boolean = left->essential_category == ecat_boolean;
    } else {
      width_kind = left->underlying_int_kind != ik_none ? left->underlying_int_kind
                                                        : integer_kind_of(left->type);
    }
    unsigned long long count = integer_constant_bits(&right->value.constant);
    a_type_ptr count_type = f_skip_typerefs(right->type);
    a_boolean negative = count_type->kind == tk_integer &&
                         int_kind_is_signed[count_type->variant.integer.int_kind] &&
                         (long long)count < 0;
    // For a left operand 8 bits wide, counts 0 to 7 pass and 8 is reported. A boolean borrows the
    // width of char, so it needs the extra test that admits only a count of 0. Without a known
    // width no count passes.
    within = width_kind != ik_none && !negative &&
             count < (unsigned long long)integer_kind_bits(width_kind) && (!boolean || count == 0);
  }
  if (!within) {
    // Both calls are made unconditionally, because each report function tests the switch of its
    // own standard.
    report_misra2004_rule_at_pos(12, 8, &curr_token_pos);
    report_misra2012_rule_at_pos(12, 2, &curr_token_pos);
  }
}
