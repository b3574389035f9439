// The entry points through which declarations, statements and the preprocessor ask for
// expressions: each opens an expression context of its kind, scans a whole expression
// and checks and converts the result.
#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "mem.h"
#include "misra.h"
#include "misra_expr_rules.h"
#include "misra_essential.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "operand_conv.h"
#include "overload.h"
#include "token_cache.h"
#include "types.h"

namespace {

// Opens a context with no enclosing context; the previous chain is restored on close.
struct an_independent_context {
  // The entry is a member and is passed to push_expr_stack by address, so the object must stay
  // where it was built until its destructor has run.
  an_expr_stack_entry *saved;
  an_expr_stack_entry entry;
  an_independent_context(an_expr_context_kind kind) : saved(curr_expr_stack_entry) {
    // The member initializer has already copied the old head into `saved`, so clearing it here
    // loses nothing and the push finds no enclosing entry to take settings from.
    curr_expr_stack_entry = nullptr;
    push_expr_stack(kind, &entry, false, false);
  }
  ~an_independent_context() {
    // The pop must come before the restore. The other way round it would act on the outer chain's
    // entry instead of the one opened here.
    pop_expr_stack();
    curr_expr_stack_entry = saved;
  }
};

// A switch on an essentially Boolean value (MISRA-C:2004 15.4, MISRA C:2012 16.7).
void check_misra_boolean_switch_expression(an_operand *operand) {
  // The two rule sets read different data: the 2004 check tests a flag the scan left on the
  // operand, while the 2012 check needs the essential type, which is worked out on demand before
  // essential_category is read.
  if (misra2004_checking && (operand->flags_c & OPC_ESSENTIALLY_BOOLEAN))
    report_misra2004_rule_at_pos(15, 4, &operand->start_position);
  if (misra2012_checking) {
    ensure_operand_essential_type(operand);
    if (operand->essential_category == ecat_boolean)
      report_misra2012_rule_at_pos(16, 7, &operand->start_position);
  }
}

// In microsoft mode the wider kind is opened, so constants other than integers can come out of the
// scan. scan_constant_expression makes up for that with its own test of the constant's kind.
an_expr_context_kind constant_expression_kind() {
  return microsoft ? eck_general_constant : eck_integral_constant;
}

// Always leaves `result` filled in: with the operand's constant, or with an error constant.
// Callers therefore test the kind of the result and not a return value.
void extract_constant(an_operand *operand, a_constant_ptr result) {
  if (operand->kind == opk_constant || operand->kind == opk_error) {
    extract_constant_from_operand(operand, result);
    return;
  }
  // A node in a constant context has been reported (28) where it was built.
  error_at_pos(28, &operand->start_position);
  // Both the kind and the type are set to error, so later checks, such as those in
  // scan_case_label_value, recognise the failure and add no second message.
  clear_constant(result, ck_error);
  result->type = error_type();
}

// The node of a finished full expression.
an_expr_node_ptr finished_node(an_operand *operand) {
  // An error operand gives null. Callers choose what that means: the condition functions replace
  // it with an error node, the others hand the null on. Each caller here runs this before it pops
  // its context.
  if (operand->kind == opk_error)
    return nullptr;
  return finish_full_expression_temporaries(make_node_from_operand(operand));
}

} // namespace

a_boolean operand_has_side_effects(const an_operand *operand) {
  // Only an expression operand has a node; a constant (a static object's address) has none.
  if (operand->kind != opk_expression)
    return false;
  // The remembered answer counts only while the operand still holds the very node it was recorded
  // for and that node is a comma. In `a, b, c, d` the left operand grows at each comma, and
  // walking it again each time would make the cost quadratic. An operand that has since been given
  // another node is walked in full.
  an_expr_node_ptr node = operand->value.expr;
  if (node == operand->effects_known_expr && node->kind == enk_operation &&
      node->variant.operation.kind == eok_comma)
    return operand->effects_known;
  return expr_has_side_effects(node, nullptr);
}

// Sorts the operand into three cases: an expression is judged by its tree, an error operand is
// passed over because it has had its message, and anything else is judged by OPB_HAS_EFFECT alone.
void check_discarded_value(const an_operand *operand) {
  a_boolean no_effect = false;
  if (operand->kind == opk_expression) {
    an_expr_node_ptr node = operand->value.expr;
    // Only a cast to void at the top of the tree is exempt. `(void)x;` gets no remark, but in
    // `(void)x, y;` the top node is the comma, so the exemption does not apply.
    a_boolean void_cast = node->kind == enk_operation && node->variant.operation.kind == eok_cast &&
                          is_void_type(node->type);
    // A comma node never counts itself: a comma has an effect when one of its operands has.
    no_effect = !void_cast && !operand_has_side_effects(operand);
  } else if (operand->kind != opk_error && !(operand->flags_b & OPB_HAS_EFFECT)) {
    no_effect = true;
  }
  if (no_effect) {
    remark_at_pos(174, &operand->start_position);
    report_misra2012_rule_at_pos(2, 2, &operand->start_position);
  }
}

void scan_preprocessing_expression(a_constant_ptr result) {
  // A directive may stand between the tokens of an expression that is still being scanned. The
  // independent context keeps that outer expression's settings away from the directive's own.
  an_independent_context context(eck_preprocessing);
  an_operand operand;
  operand.flags_c = 0;
  // No SEF_COMMA_ENDS here, unlike the other constant scans: a comma is read as part of the
  // directive's expression, since no list follows it.
  scan_expr_full(&operand, nullptr, 0, 0);
  do_operand_default_conversions(&operand);
  extract_constant(&operand, result);
}

// The enclosing context stays on the chain here. A top-level comma ends the scan and is left for
// the caller, as in the enumerator list `A = 1, B`.
void scan_constant_expression(a_constant_ptr result) {
  an_expr_stack_entry entry;
  push_expr_stack(constant_expression_kind(), &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  do_operand_default_conversions(&operand);
  // Needed because the general constant context lets, for example, a floating constant through. A
  // template-parameter constant passes as well, since its value is not known yet.
  if (microsoft && operand.kind == opk_constant && operand.value.constant.kind != ck_integer &&
      operand.value.constant.kind != ck_template_param) {
    error_operand_with_message(157, &operand);
  }
  extract_constant(&operand, result);
  pop_expr_stack();
}

// A plain forward: no independent context is opened, so whatever context is current encloses the
// expression.
void scan_constant_expression_in_file_scope(a_constant_ptr result) {
  scan_constant_expression(result);
}

// Fills either `node` or `constant`. For an expression, is_constant is false, node is set and
// constant is not written. In all other cases node is null and is_constant is true, even after an
// error, so a caller must also check the constant for ck_error.
void scan_nonconstant_dimension_expression(a_boolean declarator, a_boolean *is_constant,
                                           an_expr_node_ptr *node, a_constant_ptr constant) {
  an_expr_stack_entry entry;
  // Inside a constant context the dimension must be constant too. Elsewhere an ordinary context
  // with folding is used, so `2 * 3` can become a constant while `n` stays a node.
  push_expr_stack(in_constant_context() ? eck_integral_constant : eck_evaluated, &entry, false,
                  false);
  entry.fold_to_constant = 1;
  if (declarator) {
    // These assignments replace whatever the push gave the entry, so a declarator's dimension
    // counts as needed and evaluated whatever encloses it.
    entry.value_needed = 1;
    entry.evaluated = 1;
    entry.in_array_dimension = 1;
  }
  an_operand operand;
  operand.flags_c = 0;
  // In C99 a dimension is an assignment expression, so a comma cannot be an operator at its top
  // level. Otherwise a full expression is read.
  if (c99)
    scan_expr_full(&operand, nullptr, prec_assignment, SEF_COMMA_ENDS);
  else
    scan_expr_full(&operand, nullptr, 0, 0);
  do_operand_default_conversions(&operand);
  if (operand.kind != opk_error) {
    // Promotion is done only for an operand that passed the integral check. The operand's kind is
    // tested again below, because a failed check may have changed it.
    if (check_integral_operand(&operand))
      promote_integral_operand(&operand);
  }
  *node = nullptr;
  *is_constant = true;
  if (operand.kind == opk_error) {
    clear_constant(constant, ck_error);
    constant->type = error_type();
  } else if (operand.kind == opk_expression) {
    *is_constant = false;
    *node = operand.value.expr;
  } else {
    copy_constant(&operand.value.constant, constant);
    // Signedness is tested first because the bits are compared as long long: an unsigned 64-bit
    // value with its top bit set would otherwise look negative. For `int a[-1]` the type is signed
    // and the bits read as -1, so the branch is taken.
    if (constant->kind == ck_integer && is_signed_integer_type(constant->type) &&
        (long long)integer_constant_bits(constant) < 0) {
      // In a declarator a negative size is replaced by an error constant, so no type is built from
      // it. Elsewhere 429 is reported and the negative value is kept for the caller.
      if (declarator) {
        error_at_pos(94, &operand.start_position);
        clear_constant(constant, ck_error);
        constant->type = error_type();
      } else {
        error_at_pos(429, &operand.start_position);
      }
    }
  }
  pop_expr_stack();
}

// Reads an initializer before its conversion to the target type; scan_value_for takes the operand
// later and converts it in a context of its own. The caller owns the holder until
// take_saved_initializer_operand or discard_saved_initializer_operand gets it.
an_operand_holder *scan_initializer_value_ahead(a_boolean static_storage) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  entry.fold_to_constant = static_storage ? 1 : 0;
  an_operand_holder *holder = alloc_operand_holder();
  holder->operand.flags_c = 0;
  // The start and check calls must bracket the scan. They are made here and not again when the
  // saved operand is taken, so the expression is checked once.
  start_misra2012_full_expression();
  scan_expr_full(&holder->operand, nullptr, 0, SEF_COMMA_ENDS);
  check_misra2012_full_expression(&holder->operand, false);
  pop_expr_stack();
  return holder;
}

static an_expr_node_ptr scan_value_for(a_type_ptr type, a_boolean static_storage, a_boolean *not_constant,
                                       a_constant_ptr constant, an_operand_holder **value_ahead,
                                       int context_message);

an_expr_node_ptr scan_initializer_expression(a_type_ptr type, a_boolean static_storage,
                                             a_boolean *not_constant, a_constant_ptr constant,
                                             an_operand_holder **value_ahead) {
  return scan_value_for(type, static_storage, not_constant, constant, value_ahead, ocm_initializer);
}

an_expr_node_ptr scan_default_argument_expression(a_type_ptr type, a_boolean *not_constant,
                                                  a_constant_ptr constant) {
  // Passing null for value_ahead means a default argument is always scanned on the spot, and
  // passing false for static_storage means no folding is requested for it.
  return scan_value_for(type, false, not_constant, constant, nullptr, ocm_default_argument);
}

// The value of an initializer or a default argument, converted to the type; the message
// names the context when it does not convert.
static an_expr_node_ptr scan_value_for(a_type_ptr type, a_boolean static_storage, a_boolean *not_constant,
                                       a_constant_ptr constant, an_operand_holder **value_ahead,
                                       int context_message) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  entry.fold_to_constant = static_storage ? 1 : 0;
  an_operand operand;
  operand.flags_c = 0;
  // Both levels are tested: the caller may have no slot for a saved value, or a slot that is
  // empty. In either case the tokens are still unread and are scanned here.
  if (value_ahead != nullptr && *value_ahead != nullptr) {
    take_saved_initializer_operand(value_ahead, &operand);
  } else {
    start_misra2012_full_expression();
    scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
    check_misra2012_full_expression(&operand, false);
  }
  // A temporary bound to a declared reference lives as long as the reference.
  prep_initializer_operand(&operand, type, CVF_COPY_INIT, false, is_reference_type(type), true,
                           context_message);
  // The result comes back in one of two ways: a node with not_constant true, or null with
  // `constant` filled in. A failed conversion takes the second way, with a ck_error constant and
  // not_constant false, so null alone does not mean success.
  an_expr_node_ptr node = nullptr;
  *not_constant = false;
  if (operand.kind == opk_constant) {
    copy_constant(&operand.value.constant, constant);
  } else if (operand.kind == opk_expression) {
    *not_constant = true;
    node = finish_full_expression_temporaries(operand.value.expr);
  } else {
    clear_constant(constant, ck_error);
    constant->type = error_type();
  }
  pop_expr_stack();
  return node;
}

// A switch on a class object goes through its conversion function to an integral or
// enumeration type; without one the integral check reports the operand.
static void convert_class_switch_operand(an_operand *operand) {
  // The kind is tested again after the conversion, because the call of the conversion function can
  // itself end in an error operand.
  if (language_mode == lm_cplusplus && operand->kind != opk_error && is_class_struct_union_type(operand->type) &&
      convert_class_operand_to_integral(operand) && operand->kind != opk_error)
    do_operand_default_conversions(operand); // a reference the function returns: its value
}

an_expr_node_ptr scan_switch_expression(a_boolean is_switch) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  // Cleared before the scan because check_misra_boolean_switch_expression tests a bit of this
  // field, and a stale bit would report a value that is not Boolean.
  operand.flags_c = 0;
  start_misra2012_full_expression();
  scan_expr_full(&operand, nullptr, 0, 0);
  // Must run before the conversions. Promotion makes an int of the value, and a Boolean operand
  // such as `a == b` could then no longer be told apart.
  if (is_switch && operand.kind != opk_error)
    check_misra_boolean_switch_expression(&operand);
  do_condition_default_conversions(&operand);
  if (is_switch)
    convert_class_switch_operand(&operand);
  // An operand that fails the integral check is not promoted, and if it has become an error
  // operand finished_node returns null. Unlike scan_controlling_expression, this function passes
  // that null to its caller.
  if (check_integral_operand(&operand))
    promote_integral_operand(&operand);
  check_misra2012_full_expression(&operand, false);
  an_expr_node_ptr node = finished_node(&operand);
  pop_expr_stack();
  return node;
}

an_expr_node_ptr scan_controlling_expression(a_boolean is_for) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  start_misra2012_full_expression();
  scan_expr_full(&operand, nullptr, 0, 0);
  // The type alone is not enough: `x < 1.0` has type int in C though it compares floating values,
  // so the tree is searched for a floating part too.
  if (is_for && operand.kind != opk_error &&
      (is_floating_type(operand.type) ||
       (operand.kind == opk_expression && expr_has_floating_part(operand.value.expr))))
    report_misra2004_rule_at_pos(13, 4, &operand.start_position);
  // Both MISRA checks come before the conversions, so they judge the condition as it was written.
  check_misra2012_full_expression(&operand, false);
  check_misra2012_boolean_condition(&operand);
  do_condition_default_conversions(&operand);
  check_boolean_controlling_expr(&operand);
  an_expr_node_ptr node = finished_node(&operand);
  pop_expr_stack();
  // A condition that failed is an error node, not a missing one (which would be taken as
  // always true and make the code after the statement unreachable).
  return node != nullptr ? node : make_error_node();
}

// Builds the value of a condition that declares a variable, as in `if (int n = f())`. Nothing is
// scanned: the variable itself becomes the operand and then goes through the same conversions as a
// written condition.
an_expr_node_ptr condition_variable_value(a_variable_ptr variable, a_boolean is_switch,
                                          const a_source_position *position) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  make_variable_operand(variable, &operand, nullptr);
  operand.start_position = *position;
  // The test reads the variable without naming it again in the source, so the reference and the
  // read are recorded by hand. A variable without a symbol has nothing to record.
  if (variable->source_corresp.symbol != nullptr) {
    mark_symbol_referenced(variable->source_corresp.symbol);
    record_variable_use(variable->source_corresp.symbol, RFL_REFERENCE | RFL_READ, position);
  }
  do_condition_default_conversions(&operand);
  if (is_switch) {
    convert_class_switch_operand(&operand);
    if (check_integral_operand(&operand))
      promote_integral_operand(&operand);
  } else {
    check_boolean_controlling_expr(&operand);
  }
  an_expr_node_ptr node = finished_node(&operand);
  pop_expr_stack();
  // As in scan_controlling_expression, a failure becomes an error node, here for a switch as well.
  return node != nullptr ? node : make_error_node();
}

an_expr_node_ptr scan_statement_expression(a_boolean open_context, a_boolean pass_0x40,
                                           a_boolean in_statement_expression) {
  an_expr_stack_entry entry;
  // Without open_context the expression belongs to the context the caller already has, and `entry`
  // is never used. The pop below must depend on the same flag, or the caller's entry would be
  // removed.
  if (open_context)
    push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  start_misra2012_full_expression();
  scan_expr_full(&operand, nullptr, 0, pass_0x40 ? SEF_STATEMENT_0X40 : 0);
  check_misra2012_unused_call_result(&operand);
  check_misra2012_full_expression(&operand, true);
  do_operand_default_conversions(&operand);
  // When `}` follows directly, the expression's value is the result of the whole construct. It is
  // then not discarded, so both the remark and the marking of unused results are left out.
  a_boolean last_of_statement_expression = in_statement_expression && curr_token == tok_rbrace;
  if (!last_of_statement_expression)
    check_discarded_value(&operand);
  // This rule is stricter than check_discarded_value: it has no exemption for a cast to void, so
  // `(void)x;` with a plain x is reported here though it gets no remark 174. It also applies to
  // the last expression of a statement expression.
  if (operand.kind != opk_error &&
      !(operand.kind == opk_expression && expr_has_side_effects(operand.value.expr, nullptr)))
    report_misra2004_rule_at_pos(14, 2, &operand.start_position);
  an_expr_node_ptr node = finished_node(&operand);
  if (node != nullptr && !last_of_statement_expression)
    propagate_result_not_used(node);
  if (open_context)
    pop_expr_stack();
  return node;
}

// The automatic variable of the routine whose address the node yields (casts, member
// selections and lifetime wrappers looked through; with through_branches, also the last
// operand of a comma and each branch of a conditional), or null; *temporary is set for the
// address of a temporary the routine makes ("return 5;" for a const int &, a class
// temporary).
static a_variable_ptr addressed_local_variable(an_expr_node_ptr node, a_boolean through_branches,
                                               a_boolean *temporary) {
  // Each turn replaces the node by the operand that carries the address, until a node is reached
  // that cannot be looked through. Recursion is needed only where a conditional splits the path.
  for (;;) {
    if (node != nullptr && node->kind == enk_object_lifetime) {
      node = node->variant.object_lifetime.expr;
      continue;
    }
    if (node == nullptr || node->kind != enk_operation)
      break;
    an_expr_operator_kind op = node->variant.operation.kind;
    // The operands are linked through `next`, so the one after the first is the right operand,
    // whose value the comma yields.
    if (through_branches && op == eok_comma && node->variant.operation.operands != nullptr) {
      node = node->variant.operation.operands->next;
      continue;
    }
    // The operands are the condition, then the two branches. The first branch is searched by
    // recursion and the second by going on with the loop. The first find wins: for `c ? x : y`
    // with both local, x is returned.
    if (through_branches && op == eok_question && node->variant.operation.operands != nullptr &&
        node->variant.operation.operands->next != nullptr) {
      an_expr_node_ptr second = node->variant.operation.operands->next;
      a_variable_ptr found = addressed_local_variable(second, true, temporary);
      // A temporary is signalled by the flag together with a null result, so the flag must be
      // tested too or the find would be lost.
      if (found != nullptr || *temporary)
        return found;
      node = second->next;
      continue;
    }
    if (op == eok_address_of_temp) {
      *temporary = true;
      return nullptr;
    }
    // Any other operator ends the walk on an operation node, which matches none of the tests below
    // and gives null. An address that comes from arithmetic, for example, causes no warning.
    if (op != eok_cast && op != eok_base_class_cast && op != eok_lvalue_cast &&
        op != eok_static_cast && op != eok_const_cast && op != eok_reinterpret_cast &&
        op != eok_points_to_field && op != eok_dot_field)
      break;
    node = node->variant.operation.operands;
  }
  if (node == nullptr)
    return nullptr;
  if (node->kind == enk_dynamic_init && (node->variant.dynamic_init.flags & 0x1)) {
    *temporary = true;
    return nullptr;
  }
  a_variable_ptr variable = nullptr;
  // A variable's address can appear as a node of its own or already folded into an address
  // constant, so both forms are tested.
  if (node->kind == enk_variable_address) {
    variable = node->variant.variable;
  } else if (node->kind == enk_constant && node->variant.constant != nullptr &&
             node->variant.constant->kind == ck_address &&
             node->variant.constant->variant.address.kind == abk_variable) {
    variable = node->variant.constant->variant.address.entity.variable;
  }
  // Static and extern variables outlive the call, so `static int x; return &x;` gives no warning.
  if (variable != nullptr && variable->storage_class != sc_unspecified &&
      variable->storage_class != sc_static && variable->storage_class != sc_extern)
    return variable;
  return nullptr;
}

// A returned pointer or reference that addresses an automatic object or a temporary of the
// routine dangles in the caller: a pointer is 1056 (a local variable) or 1057 (a temporary),
// a reference 836 or 430.
static void check_returned_address(an_expr_node_ptr node, a_boolean reference,
                                   const a_source_position *position) {
  a_boolean temporary = false;
  // Commas and conditionals are looked through only for a reference. For a returned pointer such
  // as `c ? &x : &y` the walk stops at the conditional and nothing is reported.
  a_variable_ptr variable = addressed_local_variable(node, reference, &temporary);
  if (temporary)
    warning_at_pos(reference ? 430 : 1057, position);
  else if (variable != nullptr)
    warning_at_pos(reference ? 836 : 1056, position);
}

an_expr_node_ptr scan_return_expression(a_type_ptr return_type, int message) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  start_misra2012_full_expression();
  scan_expr_full(&operand, nullptr, 0, 0);
  check_misra2012_full_expression(&operand, false);
  if (is_void_type(return_type)) {
    do_operand_default_conversions(&operand);
    // In a routine returning void, `return f();` is accepted when f returns void as well. Another
    // value gets the caller's message, except in microsoft mode for C, where it is let through.
    if (operand.kind != opk_error && !is_void_type(operand.type) &&
        (!microsoft || language_mode == lm_cplusplus))
      error_operand_with_message(message, &operand);
  } else {
    prep_return_operand(&operand, return_type, message);
  }
  // Copied before the operand is turned into a node, because the warning about a returned address
  // is given afterwards and needs a position.
  a_source_position position = operand.start_position;
  an_expr_node_ptr node = finished_node(&operand);
  if (!is_void_type(return_type) &&
      (is_pointer_type(return_type) || is_reference_type(return_type)))
    check_returned_address(node, is_reference_type(return_type), &position);
  // A class temporary returned is the caller's object: the routine does not destroy it.
  take_over_class_temporary(node);
  pop_expr_stack();
  return node;
}

void scan_constant_initializer(a_type_ptr type, a_constant_ptr result) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_general_constant, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  // The conversion runs while the constant context is still open and before the extraction, so
  // `result` receives the value in the target type and a conversion that yields no constant is
  // caught by extract_constant.
  prep_initializer_operand(&operand, type, CVF_COPY_INIT, false, false, true, ocm_initializer);
  extract_constant(&operand, result);
  pop_expr_stack();
}

void scan_case_label_value(a_constant_ptr result) {
  an_expr_stack_entry entry;
  // The general constant context is used so that an address can get through the scan; the tests on
  // the result then decide what a label may be.
  push_expr_stack(eck_general_constant, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  do_operand_default_conversions(&operand);
  extract_constant(&operand, result);
  a_constant_kind kind = result->kind;
  // `case 1.5:` fails here, because a floating constant is none of the accepted kinds, and the
  // label becomes an error constant. A result that is already ck_error is passed over, as its
  // message has been given.
  if (kind != ck_error && kind != ck_integer && kind != ck_address && kind != ck_template_param) {
    error_at_pos(157, &operand.start_position);
    clear_constant(result, ck_error);
    // The kind is accepted but the type is not integral, as for `case &x:`. This is only a warning
    // and the value is kept, while `case (long)&x:` has an integral type and gets none.
    result->type = error_type();
  } else if (kind != ck_error && !is_integral_type(result->type)) {
    warning_at_pos(157, &operand.start_position);
  }
  pop_expr_stack();
}

// The plain form for callers that need only a value: default conversions, no target type and no
// MISRA full-expression checks. The result is null after an error.
an_expr_node_ptr scan_expression_to_node(void) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  do_operand_default_conversions(&operand);
  an_expr_node_ptr node = finished_node(&operand);
  pop_expr_stack();
  return node;
}

an_expr_node_ptr convert_expression_for_initialization(an_expr_node_ptr node, a_type_ptr type,
                                                      const a_source_position *position) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  // An existing node is wrapped as an operand so that it can go through the same conversion as
  // scanned source. The position must come from the caller, since no tokens are read here to
  // supply one.
  make_expression_operand(node, node->type, &operand);
  operand.start_position = *position;
  prep_initializer_operand(&operand, type, CVF_COPY_INIT, false, false, true, ocm_argument);
  an_expr_node_ptr result = finished_node(&operand);
  pop_expr_stack();
  return result;
}

an_operand_holder *scan_initializer_into_saved_operand(a_boolean requires_constant,
                                                       a_boolean use_callers_context) {
  an_expr_stack_entry entry;
  // With the caller's context in use, requires_constant has no effect here: the kind and the
  // folding are those the caller set up.
  if (!use_callers_context) {
    push_expr_stack(requires_constant ? eck_integral_constant : eck_evaluated, &entry, false,
                    false);
    entry.fold_to_constant = 1;
  }
  an_operand_holder *holder = alloc_operand_holder();
  scan_expr_full(&holder->operand, nullptr, 0, SEF_COMMA_ENDS);
  if (!use_callers_context)
    pop_expr_stack();
  return holder;
}

void take_saved_initializer_operand(an_operand_holder **saved, an_operand *destination) {
  if (*saved == nullptr)
    internal_error("take_saved_initializer_operand: no saved operand");
  if (destination != nullptr) {
    *destination = (*saved)->operand;
    // The operand is copied out first, because it lives inside the holder that is released here.
    free_operand_holder_chain(*saved);
  }
  *saved = nullptr;
}

// Either way the initializer is used up: a saved one is released, while one not yet scanned is
// read and dropped so that the parser moves past it. Calling this again, or after the operand was
// taken, finds null and would consume another expression from the source.
void discard_saved_initializer_operand(an_operand_holder **saved) {
  if (*saved != nullptr) {
    free_operand_holder_chain(*saved);
    *saved = nullptr;
    return;
  }
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  pop_expr_stack();
}

an_expr_node_ptr make_pointer_target_operation(an_expr_node_ptr node, an_expr_operator_kind op,
                                               an_expr_node_ptr second) {
  // Links the two operands into one list and overwrites node's old `next`, so node must not still
  // be part of another list. A null `second` gives an operation with one operand.
  node->next = second;
  // The result has the pointed-to type without its qualifiers: a node of type `const int *` gives
  // an operation of type int.
  return make_operation_node(op, unqualified_type(type_pointed_to(node->type)), node);
}

void expect_closing_parenthesis(void) {
  expect_token(tok_rparen, 18);
}
