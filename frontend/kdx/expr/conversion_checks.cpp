// Checks on operands converted to a destination type: the VT family's short-constant
// warnings and conversion remarks, the ZM16 family's packed-member address warning, and
// the MISRA reports on string literals (MISRA C:2012 rule 7.4) and character types
// (MISRA-C:2004 rules 6.1 and 6.2).
#include "conversion_checks.h"

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "misra.h"
#include "misra2004_operands.h"
#include "operand_conv.h"
#include "target.h"
#include "types.h"

// ---------------------------------------------------------------------------
// VT family.

void warn_short_constant_range(a_type_ptr dest_type, an_operand *operand) {
  // The function leaves early unless the target is the VT family and the check option has one of
  // two values. The same option later picks the message number: 3039 for check_nz, 3040 for
  // check_j9cc.
  if (target_family != tf_vt || (check != check_nz && check != check_j9cc))
    return;
  a_type_ptr dest = f_skip_typerefs(dest_type);
  if (dest->kind != tk_integer || dest->variant.integer.bool_kind != 0 ||
      is_enum_type(dest))
    return;
  an_integer_kind dest_kind = dest->variant.integer.int_kind;
  // This relies on the order of the an_integer_kind enumerators: kinds that come before ik_int are
  // not checked. A new kind has to be placed with this comparison in mind.
  if (dest_kind < ik_int)
    return;
  if (operand->kind != opk_constant || operand->value.constant.kind != ck_integer)
    return;
  a_type_ptr source = f_skip_typerefs(operand->type);
  if (source->kind != tk_integer || is_enum_type(source) ||
      (source->variant.integer.int_kind != ik_int &&
       source->variant.integer.int_kind != ik_unsigned_int))
    return;
  long long value;
  unsigned long long bits = integer_constant_bits(&operand->value.constant);
  // The low 32 bits are reinterpreted according to the source type, so the range test sees the
  // signed value. Bits 0xFFFFFFFF become -1 for int and 4294967295 for unsigned int.
  if (source->variant.integer.int_kind == ik_int)
    value = (long long)(int)(unsigned)bits;
  else
    value = (long long)(unsigned)bits;
  long long low, high;
  const char *text;
  if (dest_kind == ik_int) {
    low = -32768, high = 32767;
    text = "constant out of signed short";
  } else if (dest_kind == ik_unsigned_int) {
    low = 0, high = 65535;
    text = "constant out of unsigned short";
  } else {
    // The remaining kinds accept both 16-bit ranges together. A value of 40000 passes here and for
    // unsigned int, but it is above 32767 and warns when the destination is int.
    low = -32768, high = 65535;
    text = "constant out of signed/unsigned short";
  }
  if (value < low || value > high)
    warning_at_pos_with_str(check == check_nz ? 3039 : 3040, &operand->start_position, text);
}

// The answer comes from type kinds and sizes alone, never from the value, so a conversion can
// count as a loss even when the value at hand would fit.
a_boolean conversion_loses_precision(a_type_ptr source_type, a_type_ptr dest_type) {
  a_type_ptr source = f_skip_typerefs(source_type), dest = f_skip_typerefs(dest_type);
  a_targ_size_t s = source->size, d = dest->size;
  a_boolean source_integer = source->kind == tk_integer;
  a_boolean source_real = source->kind == tk_float;
  switch (dest->kind) {
  case tk_integer:
    return source_integer ? d < s : true;
  case tk_float:
    // Equal sizes count as a loss for integer to floating, since part of a floating format holds
    // the exponent: a 4-byte int to a 4-byte float gives 4 >= 4, true, while to an 8-byte double 4
    // >= 8 is false.
    if (source_integer)
      return s >= d;
    if (source->kind == tk_complex)
      return true;
    if (source_real || source->kind == tk_imaginary)
      return d < s;
    return false;
  case tk_imaginary:
    if (source->kind == tk_imaginary)
      return d < s;
    return source->kind == tk_complex;
  case tk_complex:
    // The size of a complex type covers a real and an imaginary part, so half of it is compared. A
    // 4-byte int to an 8-byte complex gives 4 >= 4, true; to a 16-byte one 4 >= 8, false.
    if (source_integer)
      return s >= d / 2;
    if (source_real || source->kind == tk_imaginary)
      return d / 2 < s;
    if (source->kind == tk_complex)
      return d < s;
    return false;
  default:
    return false;
  }
}

void vt_conversion_remarks(an_operand *operand, a_boolean was_lvalue, a_type_ptr dest_type,
                           int context_message) {
  if (target_family != tf_vt || (!was_lvalue && operand->kind == opk_constant))
    return;
  a_type_ptr source = operand->type;
  if (!is_arithmetic_type(source) || !is_arithmetic_type(dest_type))
    return;
  if (f_identical_types(source, dest_type, TC_IGNORE_TOP_QUALIFIERS) ||
      f_types_are_compatible(source, dest_type, TC_IGNORE_TOP_QUALIFIERS))
    return;
  // The context is tested before the precision, so a return value or an argument gets its remark
  // even for a widening conversion. In other contexts the remark needs a possible loss. One call
  // gives at most one remark.
  if (context_message == ocm_return_value)
    remark_at_pos(3035, &operand->start_position);
  else if (context_message == ocm_argument)
    remark_at_pos(3034, &operand->start_position);
  else if (conversion_loses_precision(source, dest_type))
    remark_at_pos(3033, &operand->start_position);
}

// ---------------------------------------------------------------------------
// ZM16 family.

static a_boolean is_byte_packed_struct(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  while (t->kind == tk_array)
    t = f_skip_typerefs(t->variant.array.element_type);
  return (t->kind == tk_struct || t->kind == tk_union) &&
         t->variant.class_struct_union.pack_alignment == 1;
}

static a_byte pointed_alignment(a_type_ptr pointer_type) {
  a_type_ptr pointed = type_pointed_to(pointer_type);
  return get_type_alignment(pointed);
}

// Whether the address computed by the expression comes from a member of a structure
// packed to one byte.
static a_boolean address_of_packed_member(an_expr_node_ptr node) {
  while (node != nullptr) {
    // Reaching a pointer whose pointed type needs no more than one byte of alignment ends the
    // search. For (int *)(char *)&s.i the outer cast passes, the inner char * stops the walk and
    // no warning follows. A void * is exempt and is looked through.
    if (is_pointer_type(node->type) && !is_void_type(type_pointed_to(node->type)) &&
        pointed_alignment(node->type) <= 1)
      return false;
    switch (node->kind) {
    case enk_variable_address:
      return is_byte_packed_struct(node->variant.variable->type);
    case enk_constant: {
      a_constant_ptr c = node->variant.constant;
      // A nonzero offset is the sign that the constant points inside the variable and not at its
      // start.
      return c->kind == ck_address && c->variant.address.kind == abk_variable &&
             c->variant.address.offset != 0 &&
             is_byte_packed_struct(c->variant.address.entity.variable->type);
    }
    case enk_operation: {
      an_expr_node_ptr operands = node->variant.operation.operands;
      switch (node->variant.operation.kind) {
      case eok_points_to_field:
        return operands != nullptr && is_pointer_type(operands->type) &&
               is_byte_packed_struct(type_pointed_to(operands->type));
      case eok_cast:
      // The walk follows the first operand of an addition, so the pointer must come first there,
      // which is how scan_additive_operator builds eok_padd.
      case eok_padd:
        node = operands;
        continue;
      case eok_comma:
        node = operands != nullptr ? operands->next : nullptr;
        continue;
      default:
        return false;
      }
    }
    default:
      return false;
    }
  }
  return false;
}

int warn_packed_member_address(an_operand *operand) {
  if (target_family != tf_zm16 || operand->kind == opk_error || !is_pointer_type(operand->type))
    return 0;
  if (pointed_alignment(operand->type) < 2)
    return 0;
  an_expr_node_ptr node = nullptr;
  a_constant_ptr constant = nullptr;
  if (operand->kind == opk_expression) {
    node = operand->value.expr;
  } else if (operand->kind == opk_constant) {
    constant = &operand->value.constant;
    if (constant->kind == ck_address && constant->variant.address.kind == abk_variable &&
        constant->variant.address.offset != 0 &&
        is_byte_packed_struct(constant->variant.address.entity.variable->type)) {
      warning_at_pos(3085, &operand->start_position);
      return 1;
    }
    return 0;
  }
  // node is still null for operand kinds other than expressions, and address_of_packed_member
  // answers false for null, so those kinds are not reported.
  if (!address_of_packed_member(node))
    return 0;
  warning_at_pos(3085, &operand->start_position);
  return 1;
}

// ---------------------------------------------------------------------------
// MISRA C:2012 rule 7.4: string literals only for pointers to const characters.

// The string literal whose address the constant is, with its character kind, or null.
static a_constant_ptr string_literal_of_address(const a_constant *c) {
  if (c == nullptr || c->kind != ck_address || c->variant.address.kind != abk_constant)
    return nullptr;
  a_constant_ptr literal = c->variant.address.entity.constant;
  return literal != nullptr && literal->kind == ck_string ? literal : nullptr;
}

// Finds the string literals the value may be (casts, conditional arms, comma right
// operands); false when any other value is met or the literals differ in element size.
static a_boolean collect_string_literal(an_expr_node_ptr node, a_boolean array_form,
                                        a_constant_ptr *first) {
  // first is both input and output: the caller starts it at null, the first literal found stays
  // there, and later ones are compared with it. It may already be set when the answer is false, so
  // it is meaningful only after true.
  if (node == nullptr)
    return false;
  if (node->kind == enk_constant) {
    a_constant_ptr literal = string_literal_of_address(node->variant.constant);
    if (literal == nullptr)
      return false;
    // The node's type tells the two forms apart: a pointer to an array is the literal as an array,
    // any other type its first character's address. One call accepts one form, so a mixture fails.
    a_boolean is_array = is_pointer_type(node->type) && is_array_type(type_pointed_to(node->type));
    if (is_array != array_form)
      return false;
    if (*first != nullptr && (*first)->string_char_kind != literal->string_char_kind)
      return false;
    if (*first == nullptr)
      *first = literal;
    return true;
  }
  if (node->kind != enk_operation)
    return false;
  an_expr_node_ptr operands = node->variant.operation.operands;
  switch (node->variant.operation.kind) {
  case eok_cast:
    return collect_string_literal(operands, array_form, first);
  case eok_comma:
    return operands != nullptr && collect_string_literal(operands->next, array_form, first);
  case eok_question:
    // Both arms must lead to literals: c ? "a" : "b" succeeds, c ? "a" : p fails. The condition,
    // the first operand, is not searched.
    return operands != nullptr && operands->next != nullptr &&
           collect_string_literal(operands->next, array_form, first) &&
           collect_string_literal(operands->next->next, array_form, first);
  default:
    return false;
  }
}

static a_constant_ptr string_literal_of_operand(an_operand *operand, a_boolean array_form) {
  a_constant_ptr literal = nullptr;
  if (operand->kind == opk_constant) {
    literal = string_literal_of_address(&operand->value.constant);
    if (literal == nullptr)
      return nullptr;
    a_boolean is_array =
        is_pointer_type(operand->type) && is_array_type(type_pointed_to(operand->type));
    return is_array == array_form ? literal : nullptr;
  }
  if (operand->kind == opk_expression &&
      collect_string_literal(operand->value.expr, array_form, &literal))
    return literal;
  return nullptr;
}

a_boolean operand_is_string_literal_of_kind(an_operand *operand, a_boolean array_form) {
  return string_literal_of_operand(operand, array_form) != nullptr;
}

void check_string_literal_to_pointer_misra(an_operand *operand, a_boolean narrow_destination) {
  a_constant_ptr literal = string_literal_of_operand(operand, false);
  if (literal == nullptr)
    literal = string_literal_of_operand(operand, true);
  if (literal == nullptr)
    return;
  // A string_char_kind of 0 counts as narrow. A literal of another kind going to one-byte
  // characters gives false against true and is reported.
  a_boolean narrow = literal->string_char_kind == 0;
  if (narrow != narrow_destination)
    report_misra2012_rule_at_pos(7, 4, &operand->start_position);
}

static a_boolean is_character_element_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_integer &&
         (is_plain_character_type(t) || t->variant.integer.is_wchar_t ||
          t->variant.integer.int_kind == targ_wchar_t_int_kind);
}

void check_string_literal_conversion_misra(an_operand *operand, a_type_ptr dest_type) {
  if (!misra2012_checking || operand->kind == opk_error)
    return;
  a_boolean array_form = operand_is_string_literal_of_kind(operand, true);
  if (!array_form && !operand_is_string_literal_of_kind(operand, false))
    return;
  a_type_ptr element = nullptr;
  // element stays null when the destination is not a pointer, and when a literal in array form
  // meets a destination that does not point to an array. Null is reported below as a violation,
  // not skipped.
  if (is_pointer_type(dest_type)) {
    element = type_pointed_to(dest_type);
    if (array_form)
      element = is_array_type(element) ? array_element_type(element) : nullptr;
  }
  // The const that counts is the element's, not the pointer's: const char * passes and char *const
  // is reported. The return after the report keeps the size comparison from reporting the same
  // operand a second time.
  if (element == nullptr || !is_character_element_type(element) ||
      !(get_type_qualifiers(element, false) & TQ_CONST)) {
    report_misra2012_rule_at_pos(7, 4, &operand->start_position);
    return;
  }
  check_string_literal_to_pointer_misra(operand, f_skip_typerefs(element)->size == 1);
}

// Whether an address expression ends at a string literal: through casts, pointer plus or
// minus, subscripts, the right operand of commas and both arms of conditionals.
static a_boolean address_of_string_literal(an_expr_node_ptr node) {
  // Unlike collect_string_literal, one literal arm of a conditional is enough here and pointer
  // arithmetic is followed, because a store to "abc"[1] changes the literal as well.
  if (node == nullptr)
    return false;
  if (node->kind == enk_constant)
    return string_literal_of_address(node->variant.constant) != nullptr;
  if (node->kind != enk_operation)
    return false;
  an_expr_node_ptr operands = node->variant.operation.operands;
  if (operands == nullptr)
    return false;
  switch (node->variant.operation.kind) {
  case eok_cast:
  case eok_lvalue_cast:
    return address_of_string_literal(operands);
  case eok_padd:
  case eok_psubtract:
  case eok_subscript_add:
  case eok_subscript:
    // The pointer may be either operand of an addition ("1 + s", "1[s]").
    return address_of_string_literal(operands) ||
           (node->variant.operation.kind != eok_psubtract &&
            address_of_string_literal(operands->next));
  case eok_comma:
    return address_of_string_literal(operands->next);
  case eok_question:
    return operands->next != nullptr &&
           (address_of_string_literal(operands->next) ||
            address_of_string_literal(operands->next->next));
  default:
    return false;
  }
}

void check_misra_assignment_target(an_operand *left) {
  if (!misra2012_checking)
    return;
  a_boolean literal =
      left->kind == opk_constant
          ? string_literal_of_address(&left->value.constant) != nullptr
          : left->kind == opk_expression && address_of_string_literal(left->value.expr);
  if (literal)
    report_misra2012_rule_at_pos(7, 4, &left->start_position);
}

// ---------------------------------------------------------------------------
// MISRA-C:2004 rules 6.1 and 6.2: character types against the destination.

void char_operand_pair_violations(a_type_ptr type, an_operand *operand, a_boolean *rule_6_1,
                                  a_boolean *rule_6_2) {
  *rule_6_1 = *rule_6_2 = false;
  if (!misra2004_checking || operand->kind == opk_error || is_error_type(type))
    return;
  a_boolean type_plain = is_plain_char_type(type), operand_plain = is_plain_char_type(operand->type);
  a_boolean constant = is_character_constant(operand);
  // Rule 6.1 is broken when exactly one side is plain char. A character constant stored in plain
  // char is excused: in C the constant in char c = 'a' has type int and would otherwise look like
  // a mismatch.
  if (type_plain != operand_plain && !(type_plain && constant))
    *rule_6_1 = true;
  // Rule 6.2 works in both directions: signed or unsigned char receiving plain char or a character
  // constant, and plain char receiving signed or unsigned char. In C, signed char s = 'a' sets 6.2
  // but not 6.1.
  if (is_signed_or_unsigned_char_type(type))
    *rule_6_2 = operand_plain || constant;
  else if (is_signed_or_unsigned_char_type(operand->type))
    *rule_6_2 = type_plain;
}
