// C++ declarations that the statement parser meets: handlers and condition declarations.
#ifndef KDX_CPP_STATEMENT_DECLS_H
#define KDX_CPP_STATEMENT_DECLS_H
#include "il.h"

// One handler of a try block at "catch": a block scope of its own holding the parameter,
// the exception type checked and compared with the earlier handlers of the same try block,
// and the body (which ends the scope).
a_handler_ptr scan_handler(a_handler_ptr earlier, a_boolean of_function_try_block);
// The declaration in a condition, at its first token, in the condition scope the caller
// pushed: a condition node holding the scope, the variable's initialization and its value
// as a condition (of a switch: its promoted value); an error node after an error.
an_expr_node_ptr scan_condition_declaration(a_boolean is_switch);
#endif
