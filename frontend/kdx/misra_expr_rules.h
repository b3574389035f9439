// MISRA checks of whole expressions: side effects and their order (MISRA C:2012 rules 13.2
// to 13.4), discarded values (2.2), unused results of calls (17.7).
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
// Rule 17.7: an expression statement that is a call of a function returning a value.
void check_misra2012_unused_call_result(const an_operand *operand);

#endif
