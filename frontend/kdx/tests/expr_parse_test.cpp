// The expression parser on a QK500 C unit: constant expressions folded in target
// arithmetic, the IL trees of evaluated expressions, and the messages of bad expressions.
#include <gtest/gtest.h>

#include <string>

#include "expr_env.h"
#include "kdx/folding.h"

namespace {

// The IL tree as text: operations as "(op operands...)", constants by value, variables and
// routines by name.
std::string tree(an_expr_node_ptr node) {
  if (node == nullptr)
    return "null";
  switch (node->kind) {
  case enk_error:
    return "error";
  case enk_constant: {
    a_constant_ptr c = node->variant.constant;
    if (c->kind == ck_integer)
      return std::to_string((long long)integer_constant_bits(c));
    if (c->kind == ck_address)
      return "&const";
    return "const";
  }
  case enk_variable:
    return node->variant.variable->source_corresp.name;
  case enk_variable_address:
    return std::string("&") + node->variant.variable->source_corresp.name;
  case enk_routine_address:
    return std::string("&") + (node->variant.routine->source_corresp.name
                                   ? node->variant.routine->source_corresp.name
                                   : "routine");
  case enk_field:
    return std::string(".") + node->variant.field->source_corresp.name;
  case enk_operation: {
    std::string s = "(" + std::to_string(node->variant.operation.kind);
    for (an_expr_node_ptr o = node->variant.operation.operands; o != nullptr; o = o->next)
      s += " " + tree(o);
    return s + ")";
  }
  default:
    return "kind" + std::to_string(node->kind);
  }
}

struct a_constant_result {
  bool ok;           // an integer constant without a message
  long long value;
  std::string diagnostics;
};

a_constant_result fold(const std::string &text, int c99_mode = 0,
                       void (*prepare)() = prepare_qk500_c) {
  an_expr_env env(text, c99_mode, prepare);
  a_type_ptr int_type = integer_type(ik_int);
  enter_file_scope_variable("g", int_type);
  enter_file_scope_variable("arr", make_array_type(int_type, 3));
  enter_enumerator("RED", 7);
  enter_typedef("S", make_struct_type({{"a", integer_type(ik_short), 0},
                                       {"b", make_array_type(integer_type(ik_char), 5), 0},
                                       {"c", int_type, 0}}));
  a_constant c;
  scan_constant_expression(&c);
  a_constant_result r;
  r.diagnostics = env.diagnostics();
  r.ok = c.kind == ck_integer && r.diagnostics.empty() && curr_token == tok_end_of_source;
  r.value = c.kind == ck_integer ? (long long)integer_constant_bits(&c) : 0;
  return r;
}

// The first line of the diagnostics (the message), without the echo of the source.
std::string first_line(const std::string &text) {
  return text.substr(0, text.find('\n'));
}

TEST(ExprConstant, FoldsInTargetArithmetic) {
  struct {
    const char *text;
    long long value;
  } cases[] = {
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 - 4 - 3", 3},
      {"100 / 7 % 4", 2},
      {"-7 / 2", -3},
      {"-7 % 2", -1},
      {"1 << 31 >> 31", -1},
      {"1u << 31 >> 31", 1},
      {"0xffffffff + 1u", 0},
      {"-1 < 0u", 0},
      {"-1L < 0u", 0},
      {"(long long)-1 < 0u", 1},
      {"(long long)-1 < 0ul", 1},
      {"~0u", 0xffffffffLL},
      {"!0 + !5", 1},
      {"3 > 2 > 1", 0},
      {"1 ? 2 : 3", 2},
      {"0 ? 2 : 0 ? 4 : 5", 5},
      {"0 && 1 / 0", 0},
      {"1 || 1 / 0", 1},
      {"5 & 3 | 8 ^ 1", 9},
      {"RED * 2", 14},
      {"sizeof(int) + sizeof(char) + sizeof(long) + sizeof(long long)", 17},
      {"sizeof g", 4},
      {"sizeof arr", 12},
      {"sizeof arr[0]", 4},
      {"sizeof(int *)", 4},
      {"(int)3.9", 3},
      {"(int)(1.5 + 1)", 2},
      {"(unsigned char)300", 44},
      {"(signed char)200", -56},
      {"(short)70000", 4464},
      {"'a'", 97},
      {"(int)&((S *)0)->c", 8},
      {"(unsigned)&((S *)0)->b[2]", 4},
  };
  for (const auto &c : cases) {
    a_constant_result r = fold(c.text);
    EXPECT_TRUE(r.ok) << c.text << ": " << r.diagnostics;
    if (r.ok) {
      long long expected = c.value;
      EXPECT_EQ(r.value, expected) << c.text;
    }
  }
}

TEST(ExprConstant, BadConstantExpressions) {
  struct {
    const char *text;
    const char *message;
  } cases[] = {
      {"1 / 0", "E0520039"},
      {"1 % 0", "E0520179"},
      {"g", "E0520028"},
      {"g + 1", "E0520028"},
      {"1.5", "E0520031"},
      {"\"ab\"", "E0520031"},
      {"1 << 32", "0520063"},
      {"1 << -1", "0520062"},
      {"undeclared + 1", "E0520020:Identifier \"undeclared\" is undefined"},
      {"1 +", "E0520029"},
      {"(1", "E0520018"},
      {"g = 1", "E0520057"},
      {"g++", "E0520057"},
      {"1, 2", ""},
      {"&g", "E0520060"},
      {"*&g", "E0520060"},
      {"arr[1]", "E0520060"},
      {"(int)&g", "E0520157"},
      {"2147483647 + 1", "0520061"},
      {"sizeof(void)", "E0520070"},
  };
  for (const auto &c : cases) {
    a_constant_result r = fold(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    if (*c.message != '\0')
      EXPECT_NE(r.diagnostics.find(c.message), std::string::npos)
          << c.text << ": " << r.diagnostics;
  }
}

} // namespace
