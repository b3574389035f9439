// The target families' checks on operators, operands and calls.
#include "target_operand_checks.h"

#include <cstring>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "section_table.h"
#include "symbol_tbl.h"
#include "target.h"
#include "types.h"

// Tests operators, calls and taken addresses against the limits of particular target families and
// reports 3098, 3129 or 3064 at the caller's position. For binary operators gkp_operator_refused
// tests the family and then passes each operand's type to is_operator_error_in_gkp_mode, which
// does not test the family itself. The endian check rejects by family and type first, then looks
// for the variable behind the operand, and last asks for the byte order of that variable's
// section. The checks keep no state of their own and read the option and target globals.
a_boolean is_operator_error_in_gkp_mode(a_token_kind token, a_type_ptr type,
                                        const a_source_position *position) {
  switch (token) {
  case tok_plus_plus: case tok_minus_minus: case tok_star: case tok_plus: case tok_minus:
  case tok_exclam: case tok_slash: case tok_percent: case tok_shift_left: case tok_shift_right:
  case tok_lt: case tok_gt: case tok_le: case tok_ge: case tok_eq: case tok_ne:
  case tok_star_assign: case tok_slash_assign: case tok_percent_assign: case tok_plus_assign:
  case tok_minus_assign: case tok_shift_left_assign: case tok_shift_right_assign:
    break;
  case tok_and_assign: case tok_caret_assign: case tok_bar_assign:
    // Allowed on every integral type.
    return false;
  default:
    internal_error("is_operator_error_in_gkp_mode: bad operator");
  }
  if (type == nullptr || !is_integral_type(type))
    return false;
  a_type_ptr base = f_skip_typerefs(type);
  a_boolean long_long = base->kind == tk_integer &&
                        (base->variant.integer.int_kind == ik_long_long ||
                         base->variant.integer.int_kind == ik_unsigned_long_long);
  // The remainder operators are refused on every integral type, the others only on long long. So
  // int % int and long long + long long both give 3098, while int + int passes.
  if (!long_long && token != tok_percent && token != tok_percent_assign)
    return false;
  error_at_pos_with_str_and_type(3098, position, token_names[token], type);
  return true;
}

a_boolean gkp_operator_refused(a_token_kind token, const an_operand *left,
                               const an_operand *right, const a_source_position *position) {
  if (target_family != tf_gkp)
    return false;
  // Returning at the first refused operand limits a binary operator to one 3098, even when both
  // sides are long long. Null and error operands are passed over.
  for (const an_operand *operand : {left, right})
    if (operand != nullptr && operand->kind != opk_error &&
        is_operator_error_in_gkp_mode(token, operand->type, position))
      return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// The TFU unit of the VT family.

void check_tfu_option_for_call(a_routine_ptr callee, const a_source_position *position) {
  if (callee == nullptr || (!callee->tfu_version1 && !callee->tfu_version2))
    return;
  a_symbol_ptr symbol = callee->source_corresp.symbol;
  // The header stores the name with its length, so it is copied into a string that c_str() can
  // terminate. A routine without a symbol or header is reported with an empty name.
  std::string name = symbol != nullptr && symbol->header != nullptr
                         ? std::string(symbol->header->name, symbol->header->length)
                         : std::string();
  if (!tfu) {
    // A missing option is reported before any version mismatch, and the chain gives at most one
    // 3129 per call. A routine marked for both versions passes with either, since each version
    // test requires the other mark to be absent.
    error_at_pos_with_strs(3129, position, "-tfu", name.c_str());
  } else if (callee->tfu_version1 && !callee->tfu_version2 && tfu_version != 1) {
    error_at_pos_with_strs(3129, position, "-tfu_version=v1", name.c_str());
  } else if (callee->tfu_version2 && !callee->tfu_version1 && tfu_version != 2) {
    error_at_pos_with_strs(3129, position, "-tfu_version=v2", name.c_str());
  }
}

// ---------------------------------------------------------------------------------------
// The VT endian address warning.

static a_variable_ptr variable_designated_by_node(an_expr_node_ptr node) {
  while (node != nullptr) {
    switch (node->kind) {
    case enk_variable:
    case enk_variable_address:
      return node->variant.variable;
    case enk_constant: {
      a_constant_ptr constant = node->variant.constant;
      if (constant != nullptr && constant->kind == ck_address &&
          constant->variant.address.kind == abk_variable)
        return constant->variant.address.entity.variable;
      return nullptr;
    }
    case enk_operation:
      switch (node->variant.operation.kind) {
      case eok_indirect: case eok_cast: case eok_lvalue_cast: case eok_padd:
      case eok_subscript_add: case eok_points_to_field: case eok_dot_field:
      case eok_bit_field: case eok_dot_bit_field:
        // The walk follows the first operand only, the address or object side. For a subscript on
        // an array address the index is ignored and the array's variable is found.
        node = node->variant.operation.operands;
        break;
      default:
        return nullptr;
      }
      break;
    default:
      return nullptr;
    }
  }
  return nullptr;
}

a_variable_ptr variable_designated_by_operand(const an_operand *operand) {
  if (operand == nullptr)
    return nullptr;
  if (operand->kind == opk_constant) {
    const a_constant *constant = &operand->value.constant;
    if (constant->kind == ck_address && constant->variant.address.kind == abk_variable)
      return constant->variant.address.entity.variable;
    return nullptr;
  }
  if (operand->kind == opk_expression)
    return variable_designated_by_node(operand->value.expr);
  return nullptr;
}

// The section kind a variable is placed by (constant, data or bss).
static int endian_section_kind(a_variable_ptr variable) {
  // Const is tested before the initializer, so a const variable with a constant initializer counts
  // as sek_const and not as sek_data.
  if (get_type_qualifiers(variable->type, false) & TQ_CONST)
    return sek_const;
  return variable->init_kind == initk_constant ? sek_data : sek_bss;
}

static a_boolean in_other_byte_order_section(a_variable_ptr variable) {
  long id = variable->section_ids[endian_section_kind(variable)];
  if (id == 0)
    return false;
  // The byte order goes in as the target's own and is compared again after the lookup, so a
  // section for which the lookup leaves it alone counts as the same order.
  int byte_order = targ_little_endian ? 1 : 0;
  if (section_name_for_id(static_cast<int>(id), &byte_order) == nullptr)
    return false;
  return byte_order != (targ_little_endian ? 1 : 0);
}

void check_endian_address_warning(const char *name, a_type_ptr type,
                                  const a_source_position *position,
                                  const an_operand *operand, a_boolean address_taken) {
  if (target_family != tf_vt || type == nullptr || is_error_type(type))
    return;
  a_boolean array = is_array_type(type);
  if (!array && !address_taken)
    return;
  // An array is judged by its underlying element type and needs no address operator. Any other
  // type gets this far only when its address is taken.
  a_type_ptr element = f_skip_typerefs(array ? underlying_array_element_type(type) : type);
  a_boolean wide = ((element->kind == tk_integer || element->kind == tk_float) &&
                    element->size == 8) ||
                   (element->kind == tk_complex && element->size == 16);
  if (!wide)
    return;
  a_variable_ptr variable = variable_designated_by_operand(operand);
  if (variable == nullptr || !in_other_byte_order_section(variable))
    return;
  warning_at_pos_with_str(3064, position, name);
}
