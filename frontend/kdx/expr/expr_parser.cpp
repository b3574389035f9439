// The expression parser core: the primary expressions and the operator-precedence loop
// of scan_expr_full, the stop test and the tokens that can start an expression.
#include <string>

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "symbol_ref.h"
#include "expr_nodes.h"
#include "expr_pp.h"
#include "fe_options.h"
#include "misra.h"
#include "token_cache.h"
#include "types.h"

int expression_nesting_depth;

a_nesting_guard::a_nesting_guard() {
  if (++expression_nesting_depth > max_expression_nesting)
    catastrophic_error_at_pos_with_str(1672, &curr_token_pos,
                                       std::to_string(max_expression_nesting).c_str());
}

a_nesting_guard::~a_nesting_guard() {
  --expression_nesting_depth;
}

// The level of an operator token, 0 for a token that is no operator.
static int operator_level(a_token_kind token, a_boolean *left_associative) {
  *left_associative = true;
  switch (token) {
  case tok_lbracket:
  case tok_lparen:
  case tok_dot:
  case tok_arrow:
  case tok_plus_plus:
  case tok_minus_minus:
    return prec_postfix;
  case 199: // .*
  case 200: // ->*
    return prec_pm_selection;
  case tok_star:
  case tok_slash:
  case tok_percent:
    return prec_multiplicative;
  case tok_plus:
  case tok_minus:
    return prec_additive;
  case tok_shift_left:
  case tok_shift_right:
    return prec_shift;
  case tok_lt:
  case tok_gt:
  case tok_le:
  case tok_ge:
    return prec_relational;
  case tok_eq:
  case tok_ne:
    return prec_equality;
  case 57: // <?
  case 58: // >?
    return prec_min_max;
  case tok_and:
    return prec_bit_and;
  case tok_caret:
    return prec_bit_xor;
  case tok_bar:
    return prec_bit_or;
  case tok_and_and:
    return prec_logical_and;
  case tok_bar_bar:
    return prec_logical_or;
  case tok_question:
    *left_associative = false;
    return prec_conditional;
  case tok_comma:
    return prec_comma;
  default:
    if (token >= tok_assign && token <= 53) {
      *left_associative = false;
      return prec_assignment;
    }
    return 0;
  }
}

a_boolean operator_ends_expression(a_token_kind token, int level, int flags) {
  a_boolean left_associative;
  int token_level = operator_level(token, &left_associative);
  if (token_level == 0 || token_level < level)
    return true;
  if (token_level == level && left_associative)
    return true;
  if (token == tok_comma && (flags & SEF_COMMA_ENDS))
    return true;
  if (language_mode != lm_cplusplus && (token == 199 || token == 200 || token == 57 || token == 58))
    return true;
  return false;
}

a_boolean token_can_start_expression(a_token_kind token) {
  switch (token) {
  case tok_identifier:
  case tok_float_constant:
  case tok_fixed_point_constant:
  case tok_int_constant:
  case tok_char_constant:
  case tok_string_literal:
  case tok_lparen:
  case tok_plus_plus:
  case tok_minus_minus:
  case tok_and:
  case tok_star:
  case tok_plus:
  case tok_minus:
  case tok_tilde:
  case tok_exclam:
  case 85:  // sizeof
  case 95:  // __generic
  case 96:  // __genericfx
  case 97:  // __ALIGNOF__
  case 98:  // __INTADDR__
  case 99:  // va_start
  case 100: // va_arg
  case 101: // va_end
  case 102: // va_copy
  case 109: // __I__
  case 110: // __NAN__
  case 111: // __INFINITY__
  case 136: // __uuidof
  case 141: // __super
  case 149: // __LPREFIX
  case 152: // __func__
  case 153: // __FUNCTION__
  case 154: // __PRETTY_FUNCTION__
  case 155: // __FUNCDNAME__
  case 158: // __sectop
  case 159: // __secend
  case 160: // __secsize
  case tok_colon_colon:
  case 204: // delete
  case 207: // new
  case 208: // operator
  case 213: // this
  case 214: // throw
  case 218: // const_cast
  case 219: // dynamic_cast
  case 224: // reinterpret_cast
  case 225: // static_cast
  case 226: // typeid
  case 229: // false
  case 230: // true
  case 231: // typename
  case 236: // __null
    return true;
  default:
    if (token >= 239 && token <= 258)
      return true; // type traits
    if (language_mode == lm_cplusplus) {
      switch (token) {
      case 66: case 71: case 75: case 79: case 80: case 83: case 84: case 91: case 92:
      case 106: case 107: case 108: case 217: case 228: case 187: case 112: case 113:
      case 114: case 115:
        return true;
      default:
        break;
      }
      if (microsoft && token >= 131 && token <= 134)
        return true;
    }
    return false;
  }
}

// Floating constants: allowed in evaluated contexts, and in integral constant expressions
// only as the immediate operand of a cast.
static void scan_floating_constant(an_operand *result, int level, int flags) {
  a_token_kind token = curr_token;
  a_boolean cast_operand_constant = false;
  if ((flags & SEF_CAST_OPERAND) && token == tok_float_constant) {
    unsigned long tsn;
    a_token_kind next = peek_next_token(&tsn);
    cast_operand_constant = operator_ends_expression(next, level, flags);
  }
  an_expr_context_kind kind = expr_context_kind();
  a_boolean accepted = kind > eck_template_argument ||
                       (kind == eck_template_argument && !(microsoft && microsoft_version >= 1301)) ||
                       ((kind == eck_integral_constant || kind == eck_template_argument) &&
                        cast_operand_constant);
  if (!accepted) {
    error_operand_at_current_token(language_mode == lm_cplusplus ? 847 : 31, result);
  } else {
    switch (token) {
    case 110:
      make_nan_operand(result);
      break;
    case 111:
      make_infinity_operand(result);
      break;
    case 109:
      error_operand_at_current_token(1044, result);
      break;
    default:
      make_constant_operand(&curr_token_constant, result);
      break;
    }
    result->flags_b |= OPB_PLAIN_DESIGNATOR | OPB_NOT_COMPOSITE;
  }
  if (!cast_operand_constant)
    mark_operand_used(OPU_USED, result);
  get_token();
}

static void scan_integer_constant(an_operand *result) {
  a_constant value = curr_token_constant;
  if (curr_token == 229 || curr_token == 230) {
    make_integer_constant(&value, curr_token == 230 ? 1 : 0, ik_int);
    value.type = truth_value_result_type();
    value.from_bool_keyword = 1;
  }
  if ((value.flags3 & ccf3_undefined_identifier) && curr_expr_stack_entry != nullptr &&
      curr_expr_stack_entry->evaluated) {
    report_misra2004_rule(19, 11);
    report_misra2012_rule(20, 9);
    remark_at_pos_with_str(193, &curr_token_pos, pp_undefined_identifier_name(curr_tsn));
    value.flags3 &= ~ccf3_undefined_identifier;
  }
  make_constant_operand(&value, result);
  result->flags_b |= OPB_PLAIN_DESIGNATOR | OPB_NOT_COMPOSITE;
  get_token();
}

static void scan_string_literal(an_operand *result) {
  make_string_literal_operand(&curr_token_constant, result);
  an_expr_context_kind kind = expr_context_kind();
  if (kind == eck_preprocessing || kind == eck_integral_constant) {
    error_at_curr_pos(language_mode == lm_cplusplus ? 847 : 31);
    change_to_error_operand(result);
  } else {
    result->flags_b |= OPB_NOT_COMPOSITE;
  }
  if (target_family == tf_gkp) {
    error_at_curr_pos(3094);
    change_to_error_operand(result);
  }
  mark_operand_used(OPU_USED, result);
  get_token();
}

static void scan_primary(an_operand *result, int level, int flags) {
  switch (curr_token) {
  case tok_identifier:
    scan_identifier(result, flags);
    break;
  case tok_float_constant:
  case tok_fixed_point_constant:
  case 109:
  case 110:
  case 111:
    scan_floating_constant(result, level, flags);
    break;
  case tok_int_constant:
  case tok_char_constant:
  case 229:
  case 230:
    scan_integer_constant(result);
    break;
  case tok_string_literal:
    scan_string_literal(result);
    break;
  case tok_lparen:
    scan_parenthesized_expression_or_cast(result, flags);
    break;
  case tok_plus_plus:
  case tok_minus_minus:
    scan_prefix_incr_decr(result);
    break;
  case tok_and:
    scan_address_operator(result, flags);
    break;
  case tok_star:
    scan_indirection_operator(result);
    break;
  case tok_plus:
  case tok_minus:
  case tok_tilde:
  case tok_exclam:
    scan_arith_prefix_operator(result, flags);
    break;
  case 85:
    scan_sizeof_operator(result);
    break;
  case 97:
    scan_alignof_operator(result);
    break;
  case 103:
    scan_offsetof_operator(result);
    break;
  case 142: // __noop
  case 158: // __sectop
  case 159: // __secend
  case 160: // __secsize
  case 182: // __segment_begin
  case 183: // __segment_end
  case 184: // __segment_size
    scan_builtin_form(result);
    break;
  case tok_colon_colon:
    if (expr_context_kind() == eck_preprocessing) {
      error_at_curr_pos(58);
      make_error_operand(result);
      get_token();
      break;
    }
    if (language_mode == lm_cplusplus)
      cplusplus_only("scan_expr_full");
    error_operand_at_current_token(29, result);
    break;
  default:
    if (language_mode == lm_cplusplus && token_can_start_expression(curr_token))
      cplusplus_only("scan_expr_full");
    if (token_can_start_expression(curr_token)) {
      scan_builtin_form(result);
      break;
    }
    error_operand_at_current_token(29, result);
    break;
  }
}

// An undeclared identifier that is not called is reported when the loop meets the next
// token.
static void resolve_undeclared_identifier(an_operand *operand) {
  if (operand->kind != opk_undeclared_identifier)
    return;
  a_symbol_ptr symbol = operand->value.symbol;
  std::string name = symbol != nullptr && symbol->header != nullptr
                         ? std::string(symbol->header->name, symbol->header->length)
                         : std::string();
  error_at_pos_with_str(20, &operand->start_position, name.c_str());
  record_reference_outputs(RFL_REFERENCE | RFL_ERRONEOUS, symbol, &operand->start_position);
  operand->kind = opk_constant;
  change_to_error_operand(operand);
}

void scan_expr_full(an_operand *result, an_operand *bound_object, int level, int flags) {
  (void)bound_object;
  a_nesting_guard guard;
  a_source_position start = curr_token_pos;
  an_operand operand;
  operand.flags_c = 0;
  if (flags & SEF_AFTER_LPAREN)
    finish_parenthesized_expression(&operand, &start);
  else
    scan_primary(&operand, level, flags);
  for (;;) {
    if (language_mode == lm_kr_c) {
      // "a + = 1" in K&R C is a compound assignment.
      a_token_kind compound = 0;
      switch (curr_token) {
      case tok_star: compound = 44; break;
      case tok_slash: compound = 45; break;
      case tok_percent: compound = 46; break;
      case tok_plus: compound = 47; break;
      case tok_minus: compound = 48; break;
      case tok_shift_left: compound = 49; break;
      case tok_shift_right: compound = 50; break;
      case tok_and: compound = 51; break;
      case tok_caret: compound = 52; break;
      case tok_bar: compound = 53; break;
      default: break;
      }
      unsigned long tsn;
      if (compound != 0 && peek_next_token(&tsn) == tok_assign) {
        get_token();
        curr_token = compound;
      }
    }
    if (operator_ends_expression(curr_token, level, flags))
      break;
    if (curr_token != tok_lparen)
      resolve_undeclared_identifier(&operand);
    an_operand left = operand;
    an_operand *out = &operand;
    out->flags_c = 0;
    switch (curr_token) {
    case tok_dot:
    case tok_arrow:
      scan_field_selection_operator(&left, out);
      break;
    case tok_lbracket:
      scan_subscript_operator(&left, out);
      break;
    case tok_lparen:
      scan_call_operator(&left, out);
      break;
    case tok_plus_plus:
    case tok_minus_minus:
      scan_postfix_incr_decr(&left, out);
      break;
    case tok_and:
    case tok_caret:
    case tok_bar:
      scan_bit_operator(&left, out);
      break;
    case tok_star:
    case tok_slash:
    case tok_percent:
      scan_multiplicative_operator(&left, out);
      break;
    case tok_plus:
    case tok_minus:
      scan_additive_operator(&left, out);
      break;
    case tok_shift_left:
    case tok_shift_right:
      scan_shift_operator(&left, out);
      break;
    case tok_lt:
    case tok_gt:
    case tok_le:
    case tok_ge:
      scan_relational_operator(&left, out);
      break;
    case tok_eq:
    case tok_ne:
      scan_equality_operator(&left, out);
      break;
    case tok_and_and:
    case tok_bar_bar:
      scan_logical_operator(&left, out);
      break;
    case tok_question:
      scan_conditional_operator(&left, out);
      break;
    case tok_assign:
      scan_simple_assignment_operator(&left, out);
      break;
    case tok_comma:
      scan_comma_operator(&left, out, flags);
      break;
    default:
      if (curr_token > tok_assign && curr_token <= 53) {
        scan_compound_assignment_operator(&left, out);
        break;
      }
      internal_error("scan_expr_full: operator without a scanner");
    }
  }
  resolve_undeclared_identifier(&operand);
  *result = operand;
  if (result->start_position.seq == 0)
    result->start_position = start;
}
