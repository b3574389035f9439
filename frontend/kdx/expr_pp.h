// Constant expressions of #if and #elif lines, in the target's preprocessing arithmetic
// (long and unsigned long; the largest integer kinds in C99 mode).
#pragma once

#include <cstdint>
#include <vector>

#include "lexical.h"

struct a_pp_value {
  uint64_t bits; // the value in the operation width, zero-extended
  bool is_unsigned;
};

// Evaluates a fully macro-expanded expression ("defined" already replaced). Returns false
// when it is not an integer constant expression (an error was reported).
// Deepest nesting of parentheses and conditional operators in an #if expression; deeper
// nesting is catastrophe 1672.
constexpr int pp_expression_nesting_limit = 256;

bool scan_pp_constant_expression(const std::vector<a_pp_token> &tokens, a_pp_value *result);
// Width in bits of the preprocessing arithmetic.
int pp_arithmetic_bits();
