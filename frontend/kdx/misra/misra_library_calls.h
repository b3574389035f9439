// MISRA checks of references to and calls of standard-library routines: the banned names
// (MISRA-C:2004 20.4 to 20.12, MISRA C:2012 21.3 to 21.12), the memory functions'
// arguments (21.15, 21.16) and the arguments of the character classification (21.13).
#pragma once

#include "expr_parse.h"
#include "il.h"

struct an_operand_holder;

// A reference to a routine by name, or an implicitly declared one being called.
void check_misra_banned_library_function(a_symbol_ptr routine_symbol,
                                         const a_source_position *position);
// The arguments of a call as written (before conversion); the callee may be null.
void check_misra_memory_function_arguments(a_routine_ptr callee, an_operand_holder *arguments);
// A call of a classification function: each argument must be an unsigned char value or EOF.
void check_misra_ctype_call_arguments(a_routine_ptr callee, an_operand_holder *arguments);
void check_ctype_argument_value(const an_operand *operand);
