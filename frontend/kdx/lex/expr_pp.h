// Constant expressions of #if and #elif lines, evaluated by the expression parser in the
// preprocessing arithmetic (long and unsigned long; the largest integer kinds in C99 mode).
#pragma once

#include <vector>

#include "il.h"
#include "lexical.h"

// Evaluates the fully macro-expanded tokens of a line ("defined" and predicate tests
// already replaced). Returns false when the result is not an integer constant (a message
// has been reported); otherwise the constant is in *result.
// An empty line is reported at line_end.
bool scan_pp_constant_expression(const a_pp_token *first, const a_pp_token *end,
                                 const a_source_position &line_end, a_constant_ptr result);
// The spelling of the identifier that the constant 0 of token number tsn stands for.
const char *pp_undefined_identifier_name(unsigned long tsn);
