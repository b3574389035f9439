// MISRA checks of whole expressions: side effects and their order (MISRA C:2012 rules 13.2
// to 13.4), Boolean conditions (14.4) and unused results of calls (17.7).
#include "misra_expr_rules.h"

#include "expr_nodes.h"
#include "fe_options.h"
#include "misra.h"
#include "misra_essential.h"
#include "types.h"

// Walks the tree of a scanned expression and reports forbidden side effects, conditions that are
// not essentially Boolean and dropped call results. The only state here is this counter: it is
// zeroed when a full expression starts and read when that expression is checked, so the start call
// must come before scanning. The tree helpers recurse through operand lists and lifetime wrappers
// and treat a null node as having nothing to find.
int misra2012_incr_decr_count;

namespace {

// Both ranges rely on the order of the operator enumeration: an operator inserted between their
// ends is taken for an assignment.
a_boolean is_misra_assignment_operator(int op) {
  return op == eok_iassign || op == eok_fixed_assign || op == eok_fassign ||
         op == eok_passign || (op >= eok_cassign && op <= eok_cdivide_assign) ||
         (op >= eok_struct_assign && op <= eok_xor_assign);
}

a_boolean is_misra_call_operator(int op) {
  return op == eok_call || op == eok_virtual_call || op == eok_pm_call;
}

// A side effect other than ++ and --: a call, an assignment or a volatile access.
a_boolean has_misra_other_side_effect(an_expr_node_ptr e) {
  if (e == nullptr)
    return false;
  switch (e->kind) {
  case enk_variable:
    return (get_type_qualifiers(e->variant.variable->type, false) & TQ_VOLATILE) != 0;
  case enk_object_lifetime:
    return has_misra_other_side_effect(e->variant.object_lifetime.expr);
  case enk_operation:
    break;
  default:
    return false;
  }
  int op = e->variant.operation.kind;
  if (is_misra_call_operator(op) || is_misra_assignment_operator(op))
    return true;
  // Here the volatile qualifier sits on the type of the access, not on a variable node: in *p,
  // with p a pointer to volatile int, p itself is not volatile.
  if ((op == eok_indirect || op == eok_subscript || op == eok_points_to_bit_field) &&
      (get_type_qualifiers(e->type, false) & TQ_VOLATILE) != 0)
    return true;
  for (an_expr_node_ptr o = e->variant.operation.operands; o != nullptr; o = o->next)
    if (has_misra_other_side_effect(o))
      return true;
  return false;
}

// Rule 13.4 for every assignment whose value is used.
void report_used_assignments(an_expr_node_ptr e, a_boolean used) {
  if (e == nullptr)
    return;
  if (e->kind == enk_object_lifetime) {
    report_used_assignments(e->variant.object_lifetime.expr, used);
    return;
  }
  if (e->kind != enk_operation)
    return;
  int op = e->variant.operation.kind;
  an_expr_node_ptr first = e->variant.operation.operands;
  // The walk goes on after a report: in the statement a = b = c the outer value is discarded, but
  // the inner assignment is an operand of the outer one and is reported.
  if (is_misra_assignment_operator(op) && used)
    report_misra2012_rule(13, 4);
  // The left side of a comma is always discarded; the right side is used only if the whole
  // expression is.
  if (op == eok_comma) {
    report_used_assignments(first, false);
    if (first != nullptr)
      report_used_assignments(first->next, used);
    return;
  }
  if (op == eok_cast && is_void_type(e->type)) {
    report_used_assignments(first, false);
    return;
  }
  for (an_expr_node_ptr o = first; o != nullptr; o = o->next)
    report_used_assignments(o, true);
}

} // namespace

void start_misra2012_full_expression() {
  misra2012_incr_decr_count = 0;
}

void check_misra2012_full_expression(const an_operand *operand, a_boolean result_discarded) {
  if (!misra2012_checking || operand->kind != opk_expression)
    return;
  an_expr_node_ptr node = operand->value.expr;
  // i++ alone passes and i++ + j++ has a count of 2; x = i++ has a count of 1, but the assignment
  // is the other side effect.
  if (misra2012_incr_decr_count > 1 ||
      (misra2012_incr_decr_count == 1 && has_misra_other_side_effect(node)))
    report_misra2012_rule_at_pos(13, 3, &operand->start_position);
  report_used_assignments(node, !result_discarded);
  // The analysis runs even with a hook installed; only this report is then left out.
  if (check_unsequenced_side_effects(node) && report_misra2012_rule_hook == nullptr)
    report_misra2012_rule(13, 2);
}

void check_misra2012_unused_call_result(const an_operand *operand) {
  if (!misra2012_checking || operand->kind != opk_expression)
    return;
  an_expr_node_ptr node = operand->value.expr;
  // Only the top node is tested, so a call under a cast to void does not match.
  if (node->kind == enk_operation && is_misra_call_operator(node->variant.operation.kind) &&
      !is_void_type(node->type))
    report_misra2012_rule_at_pos(17, 7, &operand->start_position);
}

void check_misra2012_boolean_condition(an_operand *operand) {
  if (!misra2012_checking || operand->kind == opk_error)
    return;
  ensure_operand_essential_type(operand);
  if (operand->essential_category != ecat_boolean)
    report_misra2012_rule_at_pos(14, 4, &operand->start_position);
}

a_boolean expr_has_floating_part(an_expr_node_ptr node) {
  if (node == nullptr)
    return false;
  if (node->type != nullptr && is_floating_type(node->type))
    return true;
  switch (node->kind) {
  case enk_variable:
    return is_floating_type(node->variant.variable->type);
  case enk_object_lifetime:
    return expr_has_floating_part(node->variant.object_lifetime.expr);
  // A comparison such as f < 1.0 has an integer type itself, so the operands must be searched too.
  case enk_operation:
    for (an_expr_node_ptr o = node->variant.operation.operands; o != nullptr; o = o->next)
      if (expr_has_floating_part(o))
        return true;
    return false;
  default:
    return false;
  }
}
