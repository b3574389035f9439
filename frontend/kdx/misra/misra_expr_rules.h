// MISRA checks of whole expressions: side effects and their order (MISRA C:2012 rules 13.2
// to 13.4), Boolean conditions (14.4), unused results of calls (17.7).
#ifndef KDX_MISRA_EXPR_RULES_H
#define KDX_MISRA_EXPR_RULES_H

#include "expr_parse.h"

// The ++ and -- operators scanned since the current full expression began.
extern int misra2012_incr_decr_count;
// Starts a full expression (the expression entry points call it before scanning).
void start_misra2012_full_expression();
// Rules 13.2, 13.3 and 13.4 on a scanned full expression. result_discarded: an expression
// statement, whose top-level assignments are not uses of their value.
void check_misra2012_full_expression(const an_operand *operand, a_boolean result_discarded);
// Rule 14.4: a controlling expression that is not essentially Boolean.
void check_misra2012_boolean_condition(an_operand *operand);
// Whether any part of the expression has a floating type (MISRA-C:2004 rule 13.4).
a_boolean expr_has_floating_part(an_expr_node_ptr node);
// Rule 17.7: an expression statement that is a call of a function returning a value.
void check_misra2012_unused_call_result(const an_operand *operand);

#endif
