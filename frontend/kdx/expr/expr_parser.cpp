// The expression parser core: the primary expressions and the operator-precedence loop
// of scan_expr_full, the stop test and the tokens that can start an expression.
#include <string>

#include "constants.h"
#include "cpp_decls.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_internal.h"
#include "keyword_tokens.h"
#include "symbol_ref.h"
#include "expr_nodes.h"
#include "expr_pp.h"
#include "fe_options.h"
#include "folding.h"
#include "misra.h"
#include "token_cache.h"
#include "types.h"

// Number of a_nesting_guard objects now alive, counted from the last call of
// restart_expression_nesting. scan_expr_full creates one guard per call, so this is the depth of
// its recursion.
int expression_nesting_depth;

// Counts first and tests afterwards, so a depth equal to max_expression_nesting is still accepted.
// With a limit of 3, the third nested guard passes and the fourth reports the error.
a_nesting_guard::a_nesting_guard() {
  if (++expression_nesting_depth > max_expression_nesting)
    catastrophic_error_at_pos_with_str(1672, &curr_token_pos,
                                       std::to_string(max_expression_nesting).c_str());
}

// Being a destructor, this lowers the count on every return from the guarded scope, so the count
// can't drift when a new early return is added.
a_nesting_guard::~a_nesting_guard() {
  --expression_nesting_depth;
}

// Starts a fresh count and hands the old one to the caller, who must give it back to
// resume_expression_nesting. Without that, the outer guards still alive would later take the
// counter below zero.
int restart_expression_nesting() {
  int saved = expression_nesting_depth;
  expression_nesting_depth = 0;
  return saved;
}

// Overwrites the counter instead of adding to it, so guards created since the matching restart
// must already be gone. One destroyed later would lower the restored outer count.
void resume_expression_nesting(int saved) {
  expression_nesting_depth = saved;
}

// The level of an operator token, 0 for a token that is no operator.
static int operator_level(a_token_kind token, a_boolean *left_associative) {
  *left_associative = true;
  // The levels returned here are only compared with each other: a higher one binds tighter. Tokens
  // sharing a level must also share their associativity, because the stop test treats equal levels
  // by that flag alone.
  switch (token) {
  case tok_lbracket:
  case tok_lparen:
  case tok_dot:
  case tok_arrow:
  case tok_plus_plus:
  case tok_minus_minus:
    return prec_postfix;
  case tok_dot_star:
  case tok_arrow_star:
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
  case tok_min:
  case tok_max:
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
    // Covers the simple and the compound assignments with one range test, which depends on these
    // token kinds being contiguous from tok_assign to tok_bar_assign.
    if (token >= tok_assign && token <= tok_bar_assign) {
      *left_associative = false;
      return prec_assignment;
    }
    // Tokens such as ")" or ";" land here. The stop test checks for 0 by itself, so they end an
    // expression whatever level it is scanned at.
    return 0;
  }
}

// While true, ">" closes a template argument list instead of comparing. It is global because the
// operand scanners recurse through scan_expr_full, where a_greater_than_state_guard saves, clears
// and restores it.
a_boolean greater_than_ends_expression = false;

// Tells whether the token must be left to the caller of the current scan. The level is that of the
// operator whose right operand is being scanned, or a low one for a whole expression, and an
// operator is taken only if it binds tighter or is right associative at the same level.
a_boolean operator_ends_expression(a_token_kind token, int level, int flags) {
  // In C++0x ">>" closes template argument lists too.
  if ((token == tok_gt || (token == tok_shift_right && cpp0x)) && greater_than_ends_expression)
    return true;
  a_boolean left_associative;
  int token_level = operator_level(token, &left_associative);
  if (token_level == 0 || token_level < level)
    return true;
  // In "a - b - c" an operand scanned at prec_additive stops at the second "-", which gives (a -
  // b) - c. In "a = b = c" the level is also equal, but assignment is right associative, so the
  // scan goes on and gives a = (b = c).
  if (token_level == level && left_associative)
    return true;
  // The level test alone would take a comma whenever the scan runs below prec_comma. The flag lets
  // such a scan stop at a comma that separates list items.
  if (token == tok_comma && (flags & SEF_COMMA_ENDS))
    return true;
  // operator_level gives these tokens a level in every language, so outside C++ they have to be
  // turned away here, before the loop of scan_expr_full looks for their scanner.
  if (language_mode != lm_cplusplus &&
      (token == tok_dot_star || token == tok_arrow_star || token == tok_min || token == tok_max))
    return true;
  return false;
}

// The default case of scan_primary asks this function too. A token added here without a case of
// its own there ends up in scan_keyword_functional_cast or scan_builtin_form, so the two switches
// have to be changed together.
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
  case kw_sizeof:
  case kw_generic:
  case kw_genericfx:
  case kw_alignof:
  case kw_intaddr:
  case kw_va_start:
  case kw_va_arg:
  case kw_va_end:
  case kw_va_copy:
  case kw_imaginary_unit:
  case kw_nan:
  case kw_infinity:
  case kw_uuidof:
  case kw_super:
  case kw_lprefix:
  case kw_func:
  case kw_function:
  case kw_pretty_function:
  case kw_funcdname:
  case kw_sectop:
  case kw_secend:
  case kw_secsize:
  case tok_colon_colon:
  case kw_delete:
  case kw_new:
  case kw_operator:
  case kw_this:
  case kw_throw:
  case kw_const_cast:
  case kw_dynamic_cast:
  case kw_reinterpret_cast:
  case kw_static_cast:
  case kw_typeid:
  case kw_false:
  case kw_true:
  case kw_typename:
  case kw_null:
    return true;
  default:
    if (token >= kw_first_type_trait && token <= kw_last_type_trait)
      return true; // type traits
    // Type keywords start an expression only in C++, where "int(x)" is a functional cast. In C
    // they can appear in one only inside parentheses or after an operator keyword, so they must
    // not count as a start.
    if (language_mode == lm_cplusplus) {
      switch (token) {
      case kw_char: case kw_double: case kw_float: case kw_int: case kw_long: case kw_short:
      case kw_signed: case kw_unsigned: case kw_void: case kw_bool_c99: case kw_complex:
      case kw_imaginary: case kw_wchar_t: case kw_bool: case kw_fp16: case kw_fixed:
      case kw_accum: case kw_sat: case kw_circ:
        return true;
      default:
        break;
      }
      // Another range test: the sized integer keywords must stay contiguous from kw_int8 to
      // kw_int64.
      if (microsoft && token >= kw_int8 && token <= kw_int64)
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
  // Only tok_float_constant qualifies as the operand of a cast here. The NaN, infinity,
  // fixed-point and imaginary tokens never set cast_operand_constant, even under SEF_CAST_OPERAND.
  if ((flags & SEF_CAST_OPERAND) && token == tok_float_constant) {
    unsigned long tsn;
    a_token_kind next = peek_next_token(&tsn);
    // Asks the same question the loop of scan_expr_full will ask after this constant. If the next
    // token ends the operand, the constant is all the cast applies to. At a level above
    // prec_additive, the 1.5 in "(int)1.5 + 2" passes because "+" ends it.
    cast_operand_constant = operator_ends_expression(next, level, flags);
  }
  an_expr_context_kind kind = expr_context_kind();
  // There are three ways in. Kinds above eck_template_argument always pass, which relies on the
  // order of the enumerators. A template argument passes unless Microsoft mode is at version 1301
  // or later. The two constant kinds pass for the operand of a cast. So at version 1300 a bare 1.5
  // is accepted as a template argument, while at 1301 it needs a cast such as "(int)1.5".
  a_boolean accepted = kind > eck_template_argument ||
                       (kind == eck_template_argument && !(microsoft && microsoft_version >= 1301)) ||
                       ((kind == eck_integral_constant || kind == eck_template_argument) &&
                        cast_operand_constant);
  if (!accepted) {
    error_operand_at_current_token(language_mode == lm_cplusplus ? 847 : 31, result);
  } else {
    switch (token) {
    case kw_nan:
      make_nan_operand(result);
      break;
    case kw_infinity:
      make_infinity_operand(result);
      break;
    // Refused even where floating constants are accepted; the error operand still goes through the
    // flag setting and token advance below.
    case kw_imaginary_unit:
      error_operand_at_current_token(1044, result);
      break;
    default:
      make_constant_operand(&curr_token_constant, result);
      break;
    }
    result->flags_b |= OPB_PLAIN_DESIGNATOR | OPB_NOT_COMPOSITE;
  }
  // The immediate operand of a cast is left unmarked here; every other outcome, the error operand
  // included, is marked as used.
  if (!cast_operand_constant)
    mark_operand_used(OPU_USED, result);
  // Comes last because make_constant_operand reads curr_token_constant, which belongs to the
  // current token. It runs on the error path as well, so the constant is stepped over either way.
  get_token();
}

static void scan_integer_constant(an_operand *result) {
  // Works on a copy, so that the changes below don't alter the constant kept for the current
  // token.
  a_constant value = curr_token_constant;
  if (curr_token == kw_false || curr_token == kw_true) {
    // Builds the constant as an int of 1 or 0 and only then sets the type, since
    // truth_value_result_type decides what a truth value is. The order matters: the ik_int call
    // would otherwise put its own type back.
    make_integer_constant(&value, curr_token == kw_true ? 1 : 0, ik_int);
    value.type = truth_value_result_type();
    value.from_bool_keyword = 1;
  }
  // The flag marks a 0 that stands for an identifier not defined as a macro. It is reported only
  // where the value counts: in "#if 0 && X" the right operand isn't evaluated, so X gets no remark
  // and keeps its flag.
  if ((value.flags3 & ccf3_undefined_identifier) && curr_expr_stack_entry != nullptr &&
      curr_expr_stack_entry->evaluated) {
    report_misra2004_rule(19, 11);
    report_misra2012_rule(20, 9);
    // The name is looked up by the sequence number of the current token, so this has to happen
    // before get_token.
    remark_at_pos_with_str(193, &curr_token_pos, pp_undefined_identifier_name(curr_tsn));
    value.flags3 &= ~ccf3_undefined_identifier;
  }
  make_constant_operand(&value, result);
  result->flags_b |= OPB_PLAIN_DESIGNATOR | OPB_NOT_COMPOSITE;
  get_token();
}

// Builds the operand first and turns it into an error operand afterwards. The two checks are
// independent, so on the tf_gkp target a literal in a preprocessing expression draws both errors.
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

// A qualified name ("::f", "N::C::m") or an operator function's name, combined into one
// identifier token and scanned as one.
static void scan_qualified_identifier(an_operand *result, int flags) {
  // Taken before the tokens are combined, because that moves the current token. A failed name is
  // then still located at its first token.
  a_source_position position = curr_token_pos;
  if (curr_token == kw_operator)
    coalesce_operator_name();
  else
    coalesce_qualified_name();
  // Anything but an identifier means the pieces didn't form a name. The caller then gets an error
  // operand and no lookup is tried.
  if (curr_token == tok_identifier) {
    scan_identifier(result, flags);
    return;
  }
  make_error_operand(result);
  result->start_position = position;
}

// Scans one operand with its prefix operators, choosing the scanner by the current token alone.
// Postfix and binary operators are left to the loop of scan_expr_full, so "&", "*", "+", "-", "++"
// and "--" have their prefix meaning here. The level matters only to floating constants, which
// look ahead to the next operator.
static void scan_primary(an_operand *result, int level, int flags) {
  switch (curr_token) {
  case tok_identifier:
    if (qualified_name_follows())
      scan_qualified_identifier(result, flags);
    else
      scan_identifier(result, flags);
    break;
  case kw_super:
    scan_qualified_identifier(result, flags);
    break;
  case tok_float_constant:
  case tok_fixed_point_constant:
  case kw_imaginary_unit:
  case kw_nan:
  case kw_infinity:
    scan_floating_constant(result, level, flags);
    break;
  case tok_int_constant:
  case tok_char_constant:
  case kw_false:
  case kw_true:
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
  case kw_sizeof:
    scan_sizeof_operator(result);
    break;
  case kw_alignof:
    scan_alignof_operator(result);
    break;
  case kw_uuidof:
    scan_uuidof_operator(result);
    break;
  case kw_builtin_offsetof:
    scan_offsetof_operator(result);
    break;
  case kw_assume:
    scan_assume_operator(result);
    break;
  case kw_noop:
  case kw_lprefix:
  case kw_sectop:
  case kw_secend:
  case kw_secsize:
  case kw_segment_begin:
  case kw_segment_end:
  case kw_segment_size:
    scan_builtin_form(result);
    break;
  case tok_colon_colon:
    // Tested before the language, so a preprocessing expression gets the same error in C and C++.
    // The token is stepped over here, as no name scanner will do it.
    if (expr_context_kind() == eck_preprocessing) {
      error_at_curr_pos(58);
      make_error_operand(result);
      get_token();
      break;
    }
    if (language_mode == lm_cplusplus) {
      // Only the token after "::" separates "::new" and "::delete" from a qualified name such as
      // "::f". Peeking leaves "::" current, so the chosen scanner starts at it and can see that
      // the global form was written.
      a_token_kind next = peek_next_token(nullptr);
      if (next == kw_new) {
        scan_new_operator(result);
        break;
      }
      if (next == kw_delete) {
        scan_delete_operator(result);
        break;
      }
      scan_qualified_identifier(result, flags);
      break;
    }
    error_operand_at_current_token(29, result);
    break;
  case kw_operator:
    if (language_mode == lm_cplusplus) {
      scan_qualified_identifier(result, flags);
      break;
    }
    // Outside C++ the keyword can't start an operand, so it is treated like any other unexpected
    // token. The other C++ keywords below follow the same pattern.
    error_operand_at_current_token(29, result);
    break;
  case kw_this:
    if (language_mode == lm_cplusplus) {
      scan_this_operand(result);
      break;
    }
    error_operand_at_current_token(29, result);
    break;
  case kw_static_cast:
  case kw_const_cast:
  case kw_reinterpret_cast:
  case kw_dynamic_cast:
    if (language_mode == lm_cplusplus) {
      scan_named_cast(result);
      break;
    }
    error_operand_at_current_token(29, result);
    break;
  case kw_new:
  case kw_delete:
  case kw_throw:
  case kw_typeid:
    if (language_mode == lm_cplusplus) {
      if (curr_token == kw_new) {
        scan_new_operator(result);
        // "new T->m", "new T[2][1]" read as a postfix operation on the new object's address.
        if (strict && (curr_token == tok_arrow || curr_token == tok_dot || curr_token == tok_lbracket ||
                       curr_token == tok_lparen || curr_token == tok_plus_plus || curr_token == tok_minus_minus))
          diag_at_pos(a_diag_severity(strict_severity), 1362, &curr_token_pos);
      } else if (curr_token == kw_delete)
        scan_delete_operator(result);
      else if (curr_token == kw_throw)
        scan_throw_operator(result);
      else
        scan_typeid_operator(result);
      break;
    }
    error_operand_at_current_token(29, result);
    break;
  default:
    if (language_mode == lm_cplusplus && curr_token >= kw_first_type_trait &&
        curr_token <= kw_last_type_trait) {
      // Trait keywords lie in the order of the trait kinds, which start at 1: kind k has token
      // kw_first_type_trait + k - 1. The two traits picked out here have scanners of their own,
      // and the rest share the unary one. A new trait must keep both orders in step.
      if (curr_token == kw_first_type_trait + ttk_is_base_of - 1)
        scan_is_base_of(result);
      else if (curr_token == kw_first_type_trait + ttk_is_convertible_to - 1)
        scan_is_convertible_to(result);
      else
        scan_unary_type_trait(result);
      break;
    }
    // Has to precede the scan_builtin_form branch, because type keywords pass
    // token_can_start_expression in C++ and "int(x)" would otherwise be taken for a builtin form.
    if (language_mode == lm_cplusplus && token_can_start_expression(curr_token) &&
        token_can_start_type(false)) {
      scan_keyword_functional_cast(result);
      break;
    }
    if (language_mode == lm_cplusplus && token_can_start_expression(curr_token) && curr_token != kw_va_start &&
        curr_token != kw_va_arg && curr_token != kw_va_end && curr_token != kw_va_copy &&
        curr_token != kw_func && curr_token != kw_function && curr_token != kw_pretty_function &&
        curr_token != kw_funcdname)
      cplusplus_only((std::string("scan_expr_full: ") + token_names[curr_token]).c_str());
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
  // Does nothing for other kinds, so scan_expr_full can call it without testing first.
  if (operand->kind != opk_undeclared_identifier)
    return;
  a_symbol_ptr symbol = operand->value.symbol;
  if (symbol != nullptr && symbol->kind == sk_function_template) {
    // Not called: the target type its address is converted to picks the instance.
    operand->kind = opk_overloaded_function;
    operand->value_category = vcat_function;
    return;
  }
  // Copied by length from the header. A missing symbol or header gives an empty name, so the error
  // can still be issued.
  std::string name = symbol != nullptr && symbol->header != nullptr
                         ? std::string(symbol->header->name, symbol->header->length)
                         : std::string();
  error_at_pos_with_str(20, &operand->start_position, name.c_str());
  // Records the use as erroneous with the symbol saved above, before the operand is changed into
  // an error operand.
  record_reference_outputs(RFL_REFERENCE | RFL_ERRONEOUS, symbol, &operand->start_position);
  operand->kind = opk_constant;
  change_to_error_operand(operand);
}

namespace {

// A nested expression compares with ">" again (not the operands of "?:", which are not
// nested in brackets); the outer state comes back at its end.
struct a_greater_than_state_guard {
  // A member initializer runs before the constructor body, so this holds the outer value even when
  // the body clears the flag.
  a_boolean saved = greater_than_ends_expression;
  a_greater_than_state_guard(int level, int flags) {
    // Low levels mean a whole nested expression, as in "(a > b)" within a template argument, where
    // ">" compares. An operand scanned at prec_additive keeps the flag, so in "a + b > c" the ">"
    // still closes the list. Whoever scans the template argument itself must use at least
    // prec_conditional or pass SEF_CONDITIONAL_OPERAND, or the flag is cleared at once.
    if (level < prec_conditional && !(flags & SEF_CONDITIONAL_OPERAND))
      greater_than_ends_expression = false;
  }
  ~a_greater_than_state_guard() { greater_than_ends_expression = saved; }
};

} // namespace

void scan_expr_full(an_operand *result, an_operand *bound_object, int level, int flags) {
  (void)bound_object;
  // Declared before anything is scanned, so both guards cover the recursive calls made by the
  // operand and operator scanners and are undone at the return.
  a_nesting_guard guard;
  a_greater_than_state_guard greater_than(level, flags);
  a_source_position start = curr_token_pos;
  an_operand operand;
  operand.flags_c = 0;
  // The caller has already consumed "(", so the operand can't begin with scan_primary. The start
  // position is passed by address and serves as the fallback at the end.
  if (flags & SEF_AFTER_LPAREN)
    finish_parenthesized_expression(&operand, &start);
  else
    scan_primary(&operand, level, flags);
  // Each turn makes the operand scanned so far the left operand of the next operator and puts the
  // combined result in its place. For "a.b[i]" the first turn replaces a with a.b and the second
  // replaces that with a.b[i]. The loop ends only through operator_ends_expression.
  for (;;) {
    if (language_mode == lm_kr_c) {
      // "a + = 1" in K&R C is a compound assignment.
      a_token_kind compound = 0;
      switch (curr_token) {
      case tok_star: compound = tok_star_assign; break;
      case tok_slash: compound = tok_slash_assign; break;
      case tok_percent: compound = tok_percent_assign; break;
      case tok_plus: compound = tok_plus_assign; break;
      case tok_minus: compound = tok_minus_assign; break;
      case tok_shift_left: compound = tok_shift_left_assign; break;
      case tok_shift_right: compound = tok_shift_right_assign; break;
      case tok_and: compound = tok_and_assign; break;
      case tok_caret: compound = tok_caret_assign; break;
      case tok_bar: compound = tok_bar_assign; break;
      default: break;
      }
      unsigned long tsn;
      // Merges the two tokens before the stop test, so that test sees an assignment and not "+".
      // An operand scanned at prec_multiplicative or higher stops either way, but one scanned at
      // prec_assignment has to go on with "+=" as an assignment.
      if (compound != 0 && peek_next_token(&tsn) == tok_assign) {
        get_token();
        // get_token has moved to "=", whose kind is now overwritten, so the rest of the loop sees
        // a single compound operator.
        curr_token = compound;
      }
    }
    // The image processor has no function addresses: a function is only called.
    if (target_family == tf_gkp && curr_token != tok_lparen && operand.kind == opk_constant &&
        operand.value.constant.kind == ck_address &&
        operand.value.constant.variant.address.kind == abk_routine) {
      // Sits before the stop test, so a function name that ends the expression is caught too. The
      // change to an error operand also keeps the next turn from reporting it again.
      error_at_pos(3113, &operand.start_position);
      change_to_error_operand(&operand);
    }
    // The legacy bit selection "P0.3": the lexer reads ".3" as a floating constant.
    if (curr_token == tok_float_constant && is_legacy_bit_selection_base(&operand)) {
      // A floating constant has operator level 0, so the stop test would end the expression at
      // ".3". It has to be handled before that test, and continue lets further operators follow
      // the selected bit.
      an_operand left = operand;
      scan_bit_selection(&left, &operand);
      continue;
    }
    if (operator_ends_expression(curr_token, level, flags))
      break;
    // Before "(" the name stays undeclared, so that scan_call_operator can deal with a call of it.
    if (curr_token != tok_lparen)
      resolve_undeclared_identifier(&operand);
    // A property is read unless an index, an assignment or ++/-- follows.
    if (operand.kind == opk_property && curr_token != tok_lbracket &&
        curr_token != tok_plus_plus && curr_token != tok_minus_minus &&
        !(curr_token >= tok_assign && curr_token <= tok_bar_assign))
      resolve_property_operand(&operand, nullptr);
    // The scanners read the left operand while they write the result, and out points at operand
    // itself. Without this copy they would overwrite their own input.
    an_operand left = operand;
    an_operand *out = &operand;
    out->flags_c = 0;
    switch (curr_token) {
    case tok_dot:
    case tok_arrow:
      scan_field_selection_operator(&left, out, flags);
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
    case tok_dot_star:
    case tok_arrow_star:
      scan_pm_selection_operator(&left, out);
      break;
    default:
      // tok_assign has its own case above, so this range starts just after it. It must match the
      // range in operator_level, or an accepted assignment would reach the internal error.
      if (curr_token > tok_assign && curr_token <= tok_bar_assign) {
        scan_compound_assignment_operator(&left, out);
        break;
      }
      internal_error("scan_expr_full: operator without a scanner");
    }
  }
  // The loop breaks before its own call of this function, so a name that ends the expression is
  // still unresolved. This also covers a "(" that ended the scan because the level was
  // prec_postfix.
  resolve_undeclared_identifier(&operand);
  // A property with no operator after it is a read. Only a caller passing SEF_KEEP_PROPERTY can
  // get an opk_property operand back, and it must then resolve that operand itself.
  if (operand.kind == opk_property && !(flags & SEF_KEEP_PROPERTY))
    resolve_property_operand(&operand, nullptr);
  *result = operand;
  // A sequence number of 0 means no scanner set a position, so the first token of the expression
  // is used.
  if (result->start_position.seq == 0)
    result->start_position = start;
}
