// The expression parser on a QK500 C unit: constant expressions folded in target
// arithmetic, the IL trees of evaluated expressions, and the messages of bad expressions.
#include <gtest/gtest.h>

#include <string>

#include "expr_env.h"
#include "fe_run.h"
#include "folding.h"

namespace {

// The IL tree as text: operations as "(op operands...)", constants by value, variables and
// routines by name.
std::string tree(an_expr_node_ptr node) {
  // A missing node gets its own text instead of a crash, so a test that expected a tree fails with
  // a readable difference.
  if (node == nullptr)
    return "null";
  switch (node->kind) {
  case enk_error:
    return "error";
  case enk_constant: {
    a_constant_ptr c = node->variant.constant;
    if (c->kind == ck_integer)
      return std::to_string((long long)integer_constant_bits(c));
    // The address constant's offset isn't printed, and floating constants become plain "const", so
    // trees that differ just in such values look the same. That is why "d *= 2" is expected as
    // "(122 d const)".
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
    // The operator is printed as its number in the enumeration, and the operands follow the next
    // links in order. "x = y + 1" gives "(46 x (34 y 1))". Renumbering the operators would change
    // the expected strings throughout these tests.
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
  // Zero when the result is not an integer constant, so it means something only together with the
  // kind or with ok.
  long long value;
  std::string diagnostics;
};

// Folds the text in a unit of its own, so no symbol or message carries over between calls. The
// names it may use are g, arr, RED and S, entered before the scan starts.
a_constant_result fold(const std::string &text, int c99_mode = 0,
                       void (*prepare)() = prepare_qk500_c) {
  an_expr_env env(text, c99_mode, prepare);
  a_type_ptr int_type = integer_type(ik_int);
  enter_file_scope_variable("g", int_type);
  enter_file_scope_variable("arr", make_array_type(int_type, 3));
  enter_enumerator("RED", 7);
  // The members land at 0, 2 and 8: the array ends at 7 and the int is moved up to a multiple of
  // 4. The address cases rely on this, with 8 for member c and 2 + 2 = 4 for b[2].
  enter_typedef("S", make_struct_type({{"a", integer_type(ik_short), 0},
                                       {"b", make_array_type(integer_type(ik_char), 5), 0},
                                       {"c", int_type, 0}}));
  a_constant c;
  scan_constant_expression(&c);
  a_constant_result r;
  r.diagnostics = env.diagnostics();
  // Tokens left over count as failure too. Without that check "1, 2" could pass as the constant 1,
  // because the scan may stop at the comma without a message.
  r.ok = c.kind == ck_integer && r.diagnostics.empty() && curr_token == tok_end_of_source;
  r.value = c.kind == ck_integer ? (long long)integer_constant_bits(&c) : 0;
  return r;
}

// The first line of the diagnostics (the message), without the echo of the source.
std::string first_line(const std::string &text) {
  // With no newline find gives npos, and substr then returns the whole text, so an empty string
  // stays empty.
  return text.substr(0, text.find('\n'));
}

TEST(ExprConstant, FoldsInTargetArithmetic) {
  // Several rows pin down 32-bit int and long. "-1L < 0u" is 0 because both sides become unsigned,
  // but "(long long)-1 < 0u" is 1 because long long holds every unsigned int. Likewise
  // (short)70000 is 70000 - 65536 = 4464, and the four sizes add up as 4 + 1 + 4 + 8 = 17. The
  // rows with 1 / 0 behind && and || show that an operand which is not evaluated gives no message.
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
    // Found anywhere in the diagnostics. A number without its letter, such as "0520063", accepts
    // the message at any severity, and an empty string asks only that the fold not be ok.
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

namespace {

// An evaluated expression statement on a unit with locals and file-scope objects: the tree
// of the statement's node and the diagnostics.
struct a_statement_result {
  std::string tree;
  std::string diagnostics;
};

// Enters the objects that the statement, controlling, initializer and fuzz tests share. g and arr
// have the default storage and can give address constants, while the sc_auto names stand for
// locals. k is there for the const check and r for taking the address of a register variable. The
// struct has its members at 0, 4 and 8 and is 12 bytes long.
void enter_objects() {
  a_type_ptr int_type = integer_type(ik_int);
  enter_file_scope_variable("g", int_type);
  enter_file_scope_variable("x", int_type, sc_auto);
  enter_file_scope_variable("y", int_type, sc_auto);
  enter_file_scope_variable("u", integer_type(ik_unsigned_int), sc_auto);
  enter_file_scope_variable("c", integer_type(ik_char), sc_auto);
  enter_file_scope_variable("d", float_type(fk_double), sc_auto);
  enter_file_scope_variable("p", make_pointer_type(int_type, 0), sc_auto);
  enter_file_scope_variable("q", make_pointer_type(int_type, 0), sc_auto);
  enter_file_scope_variable("cp", make_pointer_type(integer_type(ik_char), 0), sc_auto);
  enter_file_scope_variable("k", f_make_qualified_type(int_type, TQ_CONST), sc_auto);
  enter_file_scope_variable("arr", make_array_type(int_type, 3));
  enter_file_scope_variable("r", int_type, sc_register);
  a_type_ptr s = make_struct_type({{"a", integer_type(ik_short), 0},
                                   {"bits", integer_type(ik_unsigned_int), 3},
                                   {"n", int_type, 0}});
  enter_typedef("S", s);
  enter_file_scope_variable("st", s, sc_auto);
  enter_file_scope_variable("sp", make_pointer_type(s, 0), sc_auto);
  enter_function("f", int_type, int_type);
  enter_function("h", void_type());
}

// Scans one expression statement in a new unit and returns its tree and messages. The tree is
// turned into text here, while the unit that owns the nodes is still alive.
a_statement_result statement(const std::string &text, int c99_mode = 0,
                             void (*prepare)() = prepare_qk500_c) {
  an_expr_env env(text, c99_mode, prepare);
  enter_objects();
  // Remarks are let through, so a test that expects empty diagnostics also shows that no remark
  // was given. It is set after the environment is built, because the preparation may set the
  // severity itself.
  min_severity = es_remark;
  an_expr_node_ptr node = scan_statement_expression(true, false, false);
  a_statement_result r;
  r.tree = tree(node);
  r.diagnostics = env.diagnostics();
  // Leftover tokens are noted in the diagnostics, so a comparison with "" fails when the scan
  // ended before the text did.
  if (curr_token != tok_end_of_source)
    r.diagnostics += "(stopped early)";
  return r;
}

// The operator number depends on the operand type as well as on the token: "=" is 46 for integers,
// 72 for double and 75 for pointers. Narrow operands show their promotion, as in (6 c), and the
// operands of && and || appear as comparisons with zero. p[2] and 2[p] must give the same tree,
// with the pointer first. A constant operand is already folded, so sizeof x is just 4.
TEST(ExprTree, EvaluatedExpressionsBuildTheirTrees) {
  struct {
    const char *text;
    const char *tree;
  } cases[] = {
      // Reading: a static variable and a local are both read as variables.
      {"x = g", "(46 x g)"},
      {"x = y + 1", "(46 x (34 y 1))"},
      {"x = y * 2 - 3", "(46 x (35 (36 y 2) 3))"},
      {"x = y = 1", "(46 x (46 y 1))"},
      {"u = x", "(46 u (6 x))"},
      {"x = c + c", "(46 x (34 (6 c) (6 c)))"},
      {"d = x", "(72 d (6 x))"},
      {"x = d", "(46 x (6 d))"},
      {"x += 2", "(109 x 2)"},
      {"d *= 2", "(122 d const)"},
      {"p += 1", "(124 p 1)"},
      {"x <<= 1", "(126 x 1)"},
      {"x++", "(15 x)"},
      {"--p", "(30 p)"},
      {"x = *p", "(46 x (0 p))"},
      {"x = p[2]", "(46 x (131 p 2))"},
      {"x = 2[p]", "(46 x (131 p 2))"},
      {"p = p + 1", "(75 p (73 p 1))"},
      {"x = p - q", "(46 x (95 p q))"},
      {"x = p == q", "(46 x (96 p q))"},
      {"x = p != 0", "(46 x (97 p 0))"},
      {"x = !p", "(46 x (5 (97 p 0)))"},
      {"x = x && y", "(46 x (150 (39 x 0) (39 y 0)))"},
      {"x = x < y || d", "(46 x (151 (41 x y) (65 d const)))"},
      {"x = x ? y : 2", "(46 x (152 (39 x 0) y 2))"},
      {"x = -y", "(46 x (1 y))"},
      {"x = ~y", "(46 x (14 y))"},
      {"d = -d", "(72 d (3 d))"},
      {"x = (y, 3)", "(46 x (146 y 3))"},
      {"x = (char)y", "(46 x (6 (6 y)))"},
      {"(void)x", "(6 x)"},
      {"x = f(y)", "(46 x (153 &f y))"},
      {"x = f(c)", "(46 x (153 &f (6 c)))"},
      {"h()", "(153 &h)"},
      {"x = st.n", "(46 x (0 (132 &st .n)))"},
      {"x = sp->n", "(46 x (0 (132 sp .n)))"},
      {"x = st.bits", "(46 x (6 (136 &st .bits)))"},
      {"x = arr[1]", "(46 x (131 &arr 1))"},
      {"x = sizeof x", "(46 x 4)"},
      {"p = &x", "(75 p &x)"},
      {"p = arr", "(75 p &arr)"},
  };
  for (const auto &c : cases) {
    a_statement_result r = statement(c.text);
    EXPECT_EQ(r.tree, c.tree) << c.text << ": " << r.diagnostics;
  }
}

// The cases pick operators whose wrong grouping would change the tree. In "y << 1 + 1" the sum
// binds tighter and folds to 2; in "y & 1 == 1" the comparison does and folds to 1. Subtraction
// nests to the left, assignment and ?: to the right, and the comma ends up outermost.
TEST(ExprTree, GroupingFollowsPrecedenceAndAssociation) {
  EXPECT_EQ(statement("x = y - 1 - 2").tree, "(46 x (35 (35 y 1) 2))");
  EXPECT_EQ(statement("x = y = g").tree, "(46 x (46 y g))");
  EXPECT_EQ(statement("x = x ? 1 : y ? 2 : 3").tree, "(46 x (152 (39 x 0) 1 (152 (39 y 0) 2 3)))");
  EXPECT_EQ(statement("x = y << 1 + 1").tree, "(46 x (141 y 2))");
  EXPECT_EQ(statement("x = y & 1 == 1").tree, "(46 x (143 y 1))");
  EXPECT_EQ(statement("x = 1, y = 2").tree, "(146 (46 x 1) (46 y 2))");
}

TEST(ExprTree, BadExpressionsGiveOneMessageEach) {
  struct {
    const char *text;
    const char *message;
  } cases[] = {
      {"1 = x", "E0520137:Expression must be a modifiable lvalue"},
      {"x + 1 = 2", "E0520137"},
      {"k = 1", "E0520137"},
      {"arr = p", "E0520137"},
      {"x++ ++", "E0520137"},
      {"x = p * 2", "E0520032:Expression must have arithmetic type"},
      {"x = p % 2", "E0520031:Expression must have integral type"},
      {"x = d % 2", "E0520031"},
      {"x = d << 1", "E0520031"},
      {"x = st + 1", "E0520041:Expression must have arithmetic or pointer type"},
      {"x = p + q", "E0520031"},
      {"x = *x", "E0520075:Operand of \"*\" must be a pointer"},
      {"p = &1", "E0520158:Expression must be an lvalue or a function designator"},
      {"p = &st.bits", "E0520139:Taking the address of a bit field is not allowed"},
      {"x = x(1)", "E0520109:Expression must have (pointer-to-) function type"},
      {"x = f(1, 2)", "E0520140:Too many arguments in function call"},
      {"x = f()", "E0520165:Too few arguments in function call"},
      {"x = st.nothing", "E0520136"},
      {"x = x.a", "E0520154:Expression must have struct or union type"},
      {"x = (S)x", "E0520119"},
      {"p = (int *)d", "E0520171:Invalid type conversion"},
      {"x = (int)st", "E0520171"},
      {"x = d ? st : 1", "E0520042"},
      {"x = p == d", "E0520042"},
      {"x = undeclared", "E0520020:Identifier \"undeclared\" is undefined"},
      {"x = y +", "E0520029:Expected an expression"},
      {"x = (y", "E0520018"},
      {"p = d", "E0520513"},
  };
  for (const auto &c : cases) {
    a_statement_result r = statement(c.text);
    EXPECT_NE(r.diagnostics.find(c.message), std::string::npos) << c.text << ": " << r.diagnostics;
    // Looks for a second error after the first, so an error that sets off follow-up errors fails
    // the row. Warnings and remarks are not counted, since their codes start with W or M. If there
    // is no error at all, npos + 1 wraps to 0 and the search again finds nothing; the check above
    // reports that case.
    EXPECT_EQ(r.diagnostics.find("E052", r.diagnostics.find("E052") + 1), std::string::npos)
        << c.text << " reports more than one error: " << r.diagnostics;
  }
}

// These rows check that a warning doesn't replace the node with an error node or fold it away: "y
// / 0" keeps its division and "u < 0" its comparison. Reading arr[3] warns because the array has
// three elements, whereas the initializer tests accept &arr[3] as the address just past the end.
TEST(ExprTree, WarningsKeepTheExpression) {
  struct {
    const char *text;
    const char *message;
    const char *tree;
  } cases[] = {
      {"x = y / 0", "W0520039:Division by zero", "(46 x (37 y 0))"},
      {"x = y % 0", "W0520179", "(46 x (93 y 0))"},
      {"x = y << 32", "W0520063:Shift count is too large", "(46 x (141 y 32))"},
      {"x = y >> -1", "W0520062:Shift count is negative", "(46 x (142 y -1))"},
      {"x = u < 0", "W0520186", "(46 x (41 u 0))"},
      {"x = arr[3]", "W0520175:Subscript out of range", "(46 x (131 &arr 3))"},
      {"x = arr[4]", "W0520175", "(46 x (131 &arr 4))"},
      {"p = &r", "W0520138", "(75 p &r)"},
      {"p = 1", "W0520513", "(75 p 1)"},
  };
  for (const auto &c : cases) {
    a_statement_result r = statement(c.text);
    EXPECT_NE(r.diagnostics.find(c.message), std::string::npos) << c.text << ": " << r.diagnostics;
    EXPECT_EQ(r.diagnostics.find("E052"), std::string::npos) << c.text << ": " << r.diagnostics;
    EXPECT_EQ(r.tree, c.tree) << c.text;
  }
}

// The number is searched for without its severity letter. In "x = 1, y" the assignment on the left
// gives the whole comma expression an effect, so nothing is reported even though y alone does
// nothing.
TEST(ExprTree, StatementsWithoutEffect) {
  EXPECT_NE(statement("x == y").diagnostics.find("0520174:Expression has no effect"),
            std::string::npos);
  EXPECT_NE(statement("x + 1, y").diagnostics.find("0520174"), std::string::npos);
  EXPECT_EQ(statement("(void)x").diagnostics, "");
  EXPECT_EQ(statement("x = 1, y").diagnostics, "");
  EXPECT_EQ(statement("h()").diagnostics, "");
}

// An operand counts as having an effect if anything inside it does. "x, y, x" groups as ((x, y),
// x) and gives three remarks: for the first x, for (x, y) and for the whole statement. "h(), x, y"
// gives none, because the call lies inside both the left operand and the whole. "x, h(), y" gives
// one, for the first x.
TEST(ExprTree, CommaChainsReportEachDiscardedOperandWithoutEffect) {
  // Remarks for the comma operators' left operands, then for the statement itself.
  const struct {
    const char *text;
    size_t remarks;
  } cases[] = {
      {"x, y, h()", 2}, {"h(), x, y", 0},         {"x, h(), y", 1},
      {"x, y, x", 3},   {"y = (x++, x, x, x)", 0}, {"y = (x, x, x, x++)", 3},
  };
  for (const auto &c : cases) {
    std::string diagnostics = statement(c.text).diagnostics;
    size_t remarks = 0;
    // Counts the occurrences, moving one character past each hit so the same one is not found
    // again.
    for (size_t at = diagnostics.find("0520174"); at != std::string::npos;
         at = diagnostics.find("0520174", at + 1))
      ++remarks;
    EXPECT_EQ(remarks, c.remarks) << c.text << ": " << diagnostics;
  }
}

// The same call is a remark by default, a warning in C99 mode and an undefined-identifier error in
// strict C99. In the default mode the tree must still hold a complete call to the newly declared
// routine.
TEST(ExprTree, ImplicitFunctionDeclaration) {
  a_statement_result c90 = statement("x = undeclared_fn(1)");
  EXPECT_NE(c90.diagnostics.find("M0520223:Function \"undeclared_fn\" declared implicitly"),
            std::string::npos)
      << c90.diagnostics;
  EXPECT_EQ(c90.tree, "(46 x (153 &undeclared_fn 1))");
  EXPECT_NE(statement("x = undeclared_fn(1)", 1).diagnostics.find("W0520223"), std::string::npos);
  EXPECT_NE(statement("x = undeclared_fn(1)", 1, prepare_qk500_c_strict)
                .diagnostics.find("E0520020"),
            std::string::npos);
}

} // namespace

namespace {

TEST(ExprConstant, CastOperandsOfIntegralConstantExpressions) {
  // The cast operand is scanned as a general constant expression.
  EXPECT_TRUE(fold("(int)1.5 == 1 ? 1 : -1").ok);
  EXPECT_TRUE(fold("(int)(1.5 + 1) == 2 ? 1 : -1").ok);
  // With the strict option only a floating constant right inside the cast is accepted.
  EXPECT_TRUE(fold("(int)1.5 == 1 ? 1 : -1", 0, prepare_qk500_c_strict).ok);
  // Here the cast operand is a sum, not a lone constant, so strict mode refuses the same text that
  // folds to 2 above.
  a_constant_result strict = fold("(int)(1.5 + 1)", 0, prepare_qk500_c_strict);
  EXPECT_NE(strict.diagnostics.find("E0520031"), std::string::npos) << strict.diagnostics;
  // A cast to a pointer type cannot make an integral constant.
  EXPECT_NE(fold("(int *)0 == 0").diagnostics.find("E0520183"), std::string::npos);
  EXPECT_TRUE(fold("(int)(char *)8 == 8 ? 1 : -1").ok);
}

// The scan goes through the case-label entry point, which differs from fold's in what it accepts.
// Only g is entered, so other names in the text are undeclared. The diagnostics pointer must not
// be null.
a_constant case_value(const std::string &text, std::string *diagnostics) {
  an_expr_env env(text);
  enter_file_scope_variable("g", integer_type(ik_int));
  a_constant c;
  scan_case_label_value(&c);
  *diagnostics = env.diagnostics();
  return c;
}

TEST(ExprConstant, GeneralConstantContexts) {
  std::string d;
  a_constant c = case_value("\"abc\"[1]", &d);
  // Index 1 of "abc" is the letter b, 98 in ASCII. The string takes up indexes 0 to 3 with its
  // terminating zero, so index 4 in the next case is outside it.
  EXPECT_EQ(d, "");
  ASSERT_EQ(c.kind, ck_integer);
  EXPECT_EQ(integer_constant_bits(&c), 98u);
  // Beyond the string the element is not folded.
  case_value("\"abc\"[4]", &d);
  EXPECT_NE(d.find("E0520028"), std::string::npos) << d;
  // A floating value is refused here with a different message from the one fold expects for the
  // same text.
  c = case_value("1.5", &d);
  EXPECT_NE(d.find("E0520157"), std::string::npos) << d;
  c = case_value("g", &d);
  EXPECT_NE(d.find("E0520028"), std::string::npos) << d;
  c = case_value("f()", &d);
  EXPECT_NE(d.find("E0520059"), std::string::npos) << d;
}

std::string controlling(const std::string &text, std::string *tree_text) {
  an_expr_env env(text);
  enter_objects();
  *tree_text = tree(scan_controlling_expression(false));
  return env.diagnostics();
}

// A scalar condition is turned into a comparison with zero, numbered 39 for an integer and 97 for
// a pointer, while "x < y" is already a comparison and stays as it is. Assigning a constant warns
// but "x = y" doesn't. A string literal's address is never null, so its condition folds to 1.
TEST(ExprTree, ControllingExpressions) {
  std::string t;
  EXPECT_NE(controlling("x = 1", &t).find("W0520187"), std::string::npos);
  EXPECT_EQ(t, "(39 (46 x 1) 0)");
  EXPECT_EQ(controlling("x = y", &t), "");
  EXPECT_NE(controlling("\"s\"", &t).find("W0520236"), std::string::npos);
  EXPECT_EQ(t, "1");
  EXPECT_EQ(controlling("p", &t), "");
  EXPECT_EQ(t, "(97 p 0)");
  EXPECT_EQ(controlling("x < y", &t), "");
  EXPECT_EQ(t, "(41 x y)");
  EXPECT_NE(controlling("st", &t).find("E0520041"), std::string::npos);
}

TEST(ExprTree, KAndRCompoundAssignmentTokens) {
  // The language mode is changed after the usual preparation, so that the defaults can't set it
  // back. The lambda captures nothing and can therefore be passed as a plain function pointer.
  auto kr = [] {
    prepare_qk500_c();
    language_mode = lm_kr_c;
  };
  EXPECT_EQ(statement("x + = 1", 0, kr).tree, "(109 x 1)");
  EXPECT_EQ(statement("x << = 2", 0, kr).tree, "(126 x 2)");
  // A lone + with no = after it must still be an ordinary addition in this mode.
  EXPECT_EQ(statement("x = y + 1", 0, kr).tree, "(46 x (34 y 1))");
}

// Writes open depth times, then 1, then close depth times. With "1 ? ", " : 0" and a depth of 2
// the text is "1 ? 1 ? 1 : 0 : 0".
std::string nested(const std::string &open, const std::string &close, int depth) {
  std::string text;
  for (int i = 0; i < depth; i++)
    text += open;
  text += "1";
  for (int i = 0; i < depth; i++)
    text += close;
  return text;
}

TEST(ExprNesting, DeepNestingStopsWithACatastrophe) {
  // Well inside the limit the expression folds.
  EXPECT_TRUE(fold(nested("(", ")", 200)).ok);
  EXPECT_TRUE(fold(nested("- ", "", 200)).ok);
  EXPECT_TRUE(fold(nested("1 ? ", " : 0", 200)).ok);
  // The forms nest in different ways: through parentheses, through unary operators and through the
  // last operand of ?:. A depth of 5000 is far past the limit of 256, and the 200 used above is
  // below it.
  for (const auto &form : {std::make_pair("(", ")"), std::make_pair("- ", ""),
                           std::make_pair("!", ""), std::make_pair("0 ? 1 : ", "")}) {
    std::string text = nested(form.first, form.second, 5000);
    // The catastrophe ends the process with code 3, so each form runs in a child process, and the
    // unit is built inside that child. The output is sent to stderr because that is the stream the
    // macro matches the message against.
    EXPECT_EXIT(
        {
          an_expr_env env(text);
          error_output = stderr;
          a_constant c;
          scan_constant_expression(&c);
        },
        ::testing::ExitedWithCode(3), "F0521672:Expression nested more than 256 levels deep")
        << form.first;
  }
}

} // namespace

namespace {

// An initializer of an object of the type, with static storage unless told otherwise.
std::string initializer(const std::string &text, a_type_ptr (*type)(), std::string *tree_text,
                        a_boolean static_storage = true) {
  an_expr_env env(text);
  enter_objects();
  a_boolean not_constant = false;
  a_constant c;
  // Sets either not_constant with a node or the constant c, and the text is taken from whichever
  // one applies. For an address the offset is added, so &arr[3] reads "&const+12".
  an_expr_node_ptr node = scan_initializer_expression(type(), static_storage, &not_constant, &c);
  if (tree_text != nullptr)
    *tree_text = not_constant ? tree(node)
                 : c.kind == ck_integer ? std::to_string((long long)integer_constant_bits(&c))
                 : c.kind == ck_address ? "&const+" + std::to_string(c.variant.address.offset)
                                        : "const";
  return env.diagnostics();
}

// These are handed to initializer as functions, not as ready types, so that the type is made only
// after the unit and its target have been set up.
a_type_ptr uchar_type() { return integer_type(ik_unsigned_char); }
a_type_ptr schar_type() { return integer_type(ik_signed_char); }
a_type_ptr uint_type() { return integer_type(ik_unsigned_int); }
a_type_ptr int_type() { return integer_type(ik_int); }
a_type_ptr int_pointer_type() { return make_pointer_type(integer_type(ik_int), 0); }

// Only implicit conversions warn. 300 is cut to 300 - 256 = 44 with a warning, while the same
// value behind a cast to unsigned char gives none. For unsigned int, -1 warns about the sign, but
// ~0 is accepted although it has the same bits.
TEST(ExprInitializer, ImplicitConversionWarnings) {
  std::string t;
  EXPECT_EQ(first_line(initializer("300", uchar_type, &t)),
            "t.c(1):W0520069:Integer conversion resulted in truncation");
  EXPECT_EQ(t, "44");
  EXPECT_EQ(first_line(initializer("255", schar_type, &t)),
            "t.c(1):W0520068:Integer conversion resulted in a change of sign");
  EXPECT_EQ(first_line(initializer("-1", uint_type, &t)),
            "t.c(1):W0520068:Integer conversion resulted in a change of sign");
  EXPECT_EQ(initializer("~0", uint_type, &t), "");
  EXPECT_EQ(initializer("(unsigned char)300", uchar_type, &t), "");
  EXPECT_EQ(first_line(initializer("2147483647 + 1", int_type, &t)),
            "t.c(1):W0520061:Integer operation result is out of range");
}

// Offsets are in bytes: index 3 of an int array is 12 and arr + 1 is 4. The address just past the
// three elements is allowed, and the first one to warn is &arr[4]. With automatic storage "x + 1"
// is no error; it comes back as a tree to be evaluated at run time.
TEST(ExprInitializer, AddressConstants) {
  std::string t;
  EXPECT_EQ(initializer("&arr[3]", int_pointer_type, &t), "");
  EXPECT_EQ(t, "&const+12");
  EXPECT_EQ(first_line(initializer("&arr[4]", int_pointer_type, &t)),
            "t.c(1):W0520175:Subscript out of range");
  EXPECT_EQ(initializer("arr + 1", int_pointer_type, &t), "");
  EXPECT_EQ(t, "&const+4");
  EXPECT_EQ(initializer("&g", int_pointer_type, &t), "");
  EXPECT_EQ(t, "&const+0");
  // An automatic object's initializer is an expression.
  EXPECT_EQ(initializer("x + 1", int_type, &t, false), "");
  EXPECT_EQ(t, "(34 x 1)");
  EXPECT_NE(initializer("d", int_pointer_type, &t).find("E0520144"), std::string::npos);
}

// 1e10 is larger than the greatest 32-bit int, 2147483647. An element of a string literal is
// refused here, although the case-label scan accepts one.
TEST(ExprConstant, FloatingToIntegerOutOfRange) {
  a_constant_result r = fold("(int)1e10");
  EXPECT_EQ(first_line(r.diagnostics),
            "t.c(1):E0520173:Floating-point value does not fit in required integral type");
  EXPECT_TRUE(fold("(int)2.5 == 2 ? 1 : -1").ok);
  EXPECT_NE(fold("\"x\"[0]").diagnostics.find("E0520031"), std::string::npos);
  EXPECT_NE(statement("x = sizeof(f)").diagnostics.find(
                "E0520056:Operand of sizeof may not be a function"),
            std::string::npos);
}

TEST(ExprTree, UndeclaredIdentifierReportedOnce) {
  // The three statements share one unit on purpose: the test is about what is remembered after the
  // first message, which a new unit for each text would lose.
  an_expr_env env("zz + 1; zz; zz = 2;");
  enter_objects();
  for (int i = 0; i < 3; i++) {
    scan_statement_expression(true, false, false);
    // Steps over the semicolon so that the next scan starts on the next statement.
    get_token();
  }
  std::string d = env.diagnostics();
  // The first and last matches are the same when there is just one. They are also equal when there
  // is none, both being npos, so the next check asks that the message be present.
  EXPECT_EQ(d.find("E0520020:Identifier \"zz\" is undefined"), d.rfind("E0520020")) << d;
  EXPECT_NE(d.find("E0520020"), std::string::npos);
}

TEST(ExprTree, CallsOfUnprototypedFunctions) {
  auto with_remarks = [] {
    prepare_qk500_c();
    min_severity = es_remark;
  };
  a_statement_result r = statement("h2(1)", 0, with_remarks);
  EXPECT_NE(r.diagnostics.find("M0520223:Function \"h2\" declared implicitly"), std::string::npos)
      << r.diagnostics;
  EXPECT_NE(r.diagnostics.find("M0523077:Called function should have prototype"),
            std::string::npos)
      << r.diagnostics;
}

// sizeof leaves a plain constant in the tree. For "sizeof x++" the increment is gone, as the
// operand is not evaluated. The struct's 12 bytes are a short at 0, the bit field's unit at 4 and
// an int at 8.
TEST(ExprTree, SizeofOperands) {
  std::string d = statement("x = sizeof(st.bits)").diagnostics;
  EXPECT_NE(d.find("E0520071:Operand of sizeof may not be a bit field"), std::string::npos) << d;
  EXPECT_EQ(statement("x = sizeof(st)").tree, "(46 x 12)");
  EXPECT_EQ(statement("x = sizeof (x + 1)").tree, "(46 x 4)");
  EXPECT_EQ(statement("x = sizeof x++").tree, "(46 x 4)");
}

TEST(ExprTree, FunctionNameOutsideAFunction) {
  a_statement_result r = statement("cp = __func__", 1);
  EXPECT_NE(r.diagnostics.find(
                "E0521036:The reserved identifier \"__func__\" may only be used inside a function"),
            std::string::npos)
      << r.diagnostics;
}

} // namespace

namespace {

// The variable-argument forms, with their keywords entered as a target's stdarg.h would
// have them, in a unit with a va_list object and a parameter.
a_statement_result va_statement(const std::string &text) {
  // The keywords are entered as part of the preparation, so that they exist before the environment
  // starts reading the text.
  auto prepare = [] {
    prepare_qk500_c();
    enter_keyword(99, "va_start");
    enter_keyword(100, "va_arg");
    enter_keyword(101, "va_end");
    enter_keyword(102, "va_copy");
  };
  an_expr_env env(text, 0, prepare);
  enter_objects();
  enter_file_scope_variable("ap", get_va_list_type(false), sc_auto);
  enter_file_scope_variable("ap2", get_va_list_type(false), sc_auto);
  a_symbol *last = enter_file_scope_variable("last", integer_type(ik_int), sc_auto);
  // Marks the variable as a parameter, which va_start expects of its second operand. x from
  // enter_objects lacks the mark, and naming it there gives the E0520928 case.
  last->kind_data.variable->is_parameter = 1;
  an_expr_node_ptr node = scan_statement_expression(true, false, false);
  // The members of a braced list are evaluated from left to right, and both are complete before
  // the unit is destroyed.
  return {tree(node), env.diagnostics()};
}

// The type given to va_arg doesn't appear in the printed tree. Asking for char adds a conversion
// around the same (157 ap) and gives a warning, while an array type is refused with an error.
TEST(ExprBuiltins, VariableArgumentForms) {
  a_statement_result r = va_statement("va_start(ap, last)");
  EXPECT_EQ(r.tree, "(156 ap &last)");
  EXPECT_NE(r.diagnostics.find("W0521163"), std::string::npos) << r.diagnostics;
  r = va_statement("x = va_arg(ap, int)");
  EXPECT_EQ(r.tree, "(46 x (157 ap))");
  EXPECT_EQ(r.diagnostics, "");
  r = va_statement("c = va_arg(ap, char)");
  EXPECT_EQ(r.tree, "(46 c (6 (157 ap)))");
  EXPECT_NE(r.diagnostics.find("W0521145"), std::string::npos) << r.diagnostics;
  EXPECT_EQ(va_statement("va_end(ap)").tree, "(158 ap)");
  EXPECT_EQ(va_statement("va_copy(ap2, ap)").tree, "(159 ap2 ap)");
  EXPECT_NE(va_statement("va_end(x)").diagnostics.find("E0520930:Incorrect use of va_end"),
            std::string::npos);
  EXPECT_NE(va_statement("va_start(ap, x)").diagnostics.find("E0520928"), std::string::npos);
  EXPECT_NE(va_statement("x = va_arg(ap, int[2])").diagnostics.find("E0520929"),
            std::string::npos);
}

} // namespace

namespace {

TEST(ExprCompoundLiteral, RejectedForms) {
  a_constant_result r = fold("(int){ 1 } + 1", 1);
  EXPECT_NE(r.diagnostics.find("E0520976:A compound literal is not allowed in an integral "
                               "constant expression"),
            std::string::npos)
      << r.diagnostics;
  a_statement_result s = statement("x = sizeof((void){ 0 })", 1);
  EXPECT_NE(s.diagnostics.find("E0520977"), std::string::npos) << s.diagnostics;
  // The first place of this message is also the last place of any error, so nothing follows it and
  // it is given once.
  EXPECT_EQ(s.diagnostics.find("E0520977"), s.diagnostics.rfind("E052")) << s.diagnostics;
}

} // namespace

namespace {

// A function name and a type name are both known symbols without a constant value, and each has
// its own message. In "sizeof fn() == 4" the call is not evaluated; just its int result type
// counts, so the whole expression folds.
TEST(ExprConstant, NamesThatAreNotValues) {
  auto fold_with_function = [](const std::string &text) {
    an_expr_env env(text);
    enter_function("fn", integer_type(ik_int));
    enter_typedef("T", integer_type(ik_int));
    a_constant c;
    scan_constant_expression(&c);
    return env.diagnostics();
  };
  EXPECT_EQ(first_line(fold_with_function("fn ? 1 : -1")),
            "t.c(1):E0520028:Expression must have a constant value");
  EXPECT_EQ(first_line(fold_with_function("T + 1")), "t.c(1):E0520254:Type name is not allowed");
  // sizeof of a function's type name is still refused, but sizeof of a call is not a call.
  EXPECT_EQ(fold_with_function("sizeof fn() == 4 ? 1 : -1"), "");
}

} // namespace

namespace {

// Random token soups: every one ends in diagnostics or a tree, never in a crash or an
// internal error. EXPR_FUZZ_SEED and EXPR_FUZZ_COUNT explore further.
TEST(ExprRobustness, RandomTokenSequences) {
  const char *pieces[] = {"x", "y", "p", "d", "c", "st", "sp", "arr", "f", "h", "g", "1", "0",
                          "2.5", "'a'", "\"s\"", "(", ")", "[", "]", ".", "->", "++", "--",
                          "&", "*", "+", "-", "~", "!", "/", "%", "<<", ">>", "<", ">", "<=",
                          ">=", "==", "!=", "^", "|", "&&", "||", "?", ":", "=", "+=", "<<=",
                          ",", "sizeof", "(int)", "(S *)", "(char)", "n", "a", "b", "bits",
                          "(void)", "int"};
  const int count = sizeof pieces / sizeof pieces[0];
  // The seed is fixed by default, so a run can be repeated exactly. The variables are read with
  // atoi, which gives 0 for text that is not a number; a count of 0 runs no rounds.
  unsigned seed = getenv("EXPR_FUZZ_SEED") ? unsigned(atoi(getenv("EXPR_FUZZ_SEED"))) : 12345;
  int rounds = getenv("EXPR_FUZZ_COUNT") ? atoi(getenv("EXPR_FUZZ_COUNT")) : 60;
  for (int i = 0; i < rounds; i++) {
    std::string text;
    // Takes the upper bits of a linear congruential step. After the shift the value is at most
    // 65535, so the remainder is never negative and the length lies between 1 and 12.
    int length = 1 + int((seed = seed * 1103515245u + 12345u) >> 16) % 12;
    for (int k = 0; k < length; k++) {
      seed = seed * 1103515245u + 12345u;
      text += std::string(pieces[(seed >> 16) % count]) + " ";
    }
    // Every third round goes to a constant context, and i % 2 picks both the C99 mode and the
    // entry point. Round 2 scans a case label with C99 off, round 5 a constant expression with C99
    // on.
    if (i % 3 == 2) {
      // The same in the constant contexts of array bounds and case labels.
      an_expr_env env(text, i % 2);
      enter_objects();
      a_constant c;
      if (i % 2)
        scan_constant_expression(&c);
      else
        scan_case_label_value(&c);
      continue;
    }
    a_statement_result r = statement(text, i % 2);
    // There is nothing to compare: reaching this line without a crash or an exit is the result
    // wanted, and messages about the text are expected.
    SUCCEED() << text << r.tree;
  }
}

} // namespace

// Expressions end to end: qkfront on small files, with the exact message lines and exit
// codes a user sees for constant folding, conversions, operands, built-in operators and the
// expressions of #if lines.
namespace {

const char *const expr_run_options = "--cpu=qk500 --no_code_gen -m ";

// Shared by the Folding and Operands groups below, where each case holds its extra options,
// source, expected standard error and exit code. In both tables the code is 0 for silence or
// remarks alone, 1 when a warning is the worst message and 2 when there is an error.
class ExpressionMessages : public ::testing::TestWithParam<a_message_case> {};

TEST_P(ExpressionMessages, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), expr_run_options);
}

// Many cases come in pairs around a limit. A shift by 31 is silent and one by 40 warns; &a[3] is
// silent and &a[4] warns. 3.4028235e38f still fits a float and 3.5e38f doesn't. 0x1.000001p0f is 1
// plus 2 to the power -24, one bit more than the 23 fraction bits of a float can hold.
const a_message_case expr_folding_cases[] = {
    // Signed overflow folds with a warning, an error under --strict in a constant context.
    {"", "int a = 2147483647 + 1;\n", "t.c(1):W0520061:Integer operation result is out of range\n",
     1},
    {"--strict", "enum { E = 2147483647 + 1 };\n",
     "t.c(1):E0520061:Integer operation result is out of range\n", 2},
    {"", "enum { E = 2147483647 + 1 };\n",
     "t.c(1):W0520061:Integer operation result is out of range\n", 1},
    // Division by zero: an error where a constant is needed, a warning in code.
    {"", "enum { E = 1 / 0 };\n", "t.c(1):E0520039:Division by zero\n", 2},
    {"", "enum { E = 1 % 0 };\n", "t.c(1):E0520179:Right operand of \"%\" is zero\n", 2},
    {"", "int f(int x) { return x / 0; }\n", "t.c(1):W0520039:Division by zero\n", 1},
    {"", "int f(int x) { return x % 0; }\n", "t.c(1):W0520179:Right operand of \"%\" is zero\n", 1},
    // Shift counts.
    {"", "enum { S = 1 << 32 };\n", "t.c(1):E0520063:Shift count is too large\n", 2},
    {"", "enum { S = 1 >> -1 };\n", "t.c(1):E0520062:Shift count is negative\n", 2},
    {"", "int g(int x) { return x << 40; }\n", "t.c(1):W0520063:Shift count is too large\n", 1},
    {"", "int h(int x) { return x << -1; }\n", "t.c(1):W0520062:Shift count is negative\n", 1},
    {"", "int h(int x) { return x << 31; }\n", "", 0},
    // Floating values in integral constant expressions.
    {"", "enum { T = (int)1e10 };\n",
     "t.c(1):E0520173:Floating-point value does not fit in required integral type\n", 2},
    {"", "enum { U = (int)2.5 };\nint a[(int)2.5];\n", "", 0},
    {"", "enum { A = 1.5 };\n", "t.c(1):E0520031:Expression must have integral type\n", 2},
    {"", "enum { B = (int)1.5 };\n", "", 0},
    {"", "enum { C = \"x\"[0] };\n", "t.c(1):E0520031:Expression must have integral type\n", 2},
    // Implicit conversions of constants.
    {"",
     "unsigned char c = 300;\nsigned char s = 255;\nunsigned u = -1;\nunsigned v = ~0;\n"
     "unsigned char w = (unsigned char)300;\n",
     "t.c(1):W0520069:Integer conversion resulted in truncation\n"
     "t.c(2):W0520068:Integer conversion resulted in a change of sign\n"
     "t.c(3):W0520068:Integer conversion resulted in a change of sign\n",
     1},
    // Floating literals.
    {"--c99", "float f = 3.5e38f;\n", "t.c(1):E0520030:Floating constant is out of range\n", 2},
    {"--c99", "float g = 3.4028235e38f;\n", "", 0},
    {"--c99", "float h = 0x1.000001p0f;\n",
     "t.c(1):W0521046:Floating-point value cannot be represented exactly\n", 1},
    // Address constants.
    {"", "int a[3];\nint *p = &a[3];\nint *q = &a[4];\n", "t.c(3):W0520175:Subscript out of range\n",
     1},
};
INSTANTIATE_TEST_SUITE_P(Folding, ExpressionMessages, ::testing::ValuesIn(expr_folding_cases));

// The expected text is the whole output, so the order of messages counts as well: the first case
// lists three warnings for one line. Assigning a whole struct is refused when a const member sits
// at any depth, here inside a nested struct. Calling __stack_chk_fail directly is an error, but
// storing its address and calling through the pointer is accepted.
const a_message_case expr_operand_cases[] = {
    {"", "int f(unsigned u, int a) { if (a = 1) return u < 0; return 0; }\n",
     "t.c(1):W0520187:Use of \"=\" where \"==\" may have been intended\n"
     "t.c(1):W0520186:Pointless comparison of unsigned integer with zero\n"
     "t.c(1):W0520550:Parameter \"a\" was set but never used\n",
     1},
    // An undeclared identifier is reported once.
    {"", "void f(void) { y + 1; y; }\n", "t.c(1):E0520020:Identifier \"y\" is undefined\n", 2},
    // Implicit function declarations by dialect.
    {"--remarks", "void g(void) { h(1); }\n",
     "t.c(1):M0520223:Function \"h\" declared implicitly\n"
     "t.c(1):M0523077:Called function should have prototype\n",
     0},
    {"--c99", "void g(void) { h(1); }\n", "t.c(1):W0520223:Function \"h\" declared implicitly\n", 1},
    {"--c99 --strict", "void g(void) { h(1); }\n", "t.c(1):E0520020:Identifier \"h\" is undefined\n",
     2},
    // Constant contexts and modifiable lvalues.
    {"", "int n;\nint a[n];\n", "t.c(2):E0520028:Expression must have a constant value\n", 2},
    {"", "const int c = 1;\nvoid f(void) { c = 2; }\n",
     "t.c(2):E0520137:Expression must be a modifiable lvalue\n", 2},
    {"", "void f(int a) { a + 1 = 2; }\n", "t.c(1):E0520137:Expression must be a modifiable lvalue\n",
     2},
    {"", "struct A { const int c; };\nstruct C { struct A a; int n; };\n"
         "void f(struct C *x, struct C *y) { *x = *y; }\n",
     "t.c(3):E0520137:Expression must be a modifiable lvalue\n", 2},
    // sizeof operands.
    {"", "int f(void);\nstruct B { int b:3; } sb;\nunsigned n1 = sizeof(f);\nunsigned n2 = sizeof(sb.b);\n",
     "t.c(3):E0520056:Operand of sizeof may not be a function\n"
     "t.c(4):E0520071:Operand of sizeof may not be a bit field\n",
     2},
    // Target call checks.
    {"", "#pragma interrupt h\nvoid h(void) { }\nvoid f(void) { h(); }\n",
     "t.c(3):E0523048:Illegal reference to interrupt function\n", 2},
    {"", "void __stack_chk_fail(void); void f(void) { __stack_chk_fail(); }\n",
     "t.c(1):E0523087:Illegal reference to \"__stack_chk_fail\"\n", 2},
    {"", "void __stack_chk_fail(void);\nvoid (*fp)(void) = __stack_chk_fail;\nvoid k(void) { fp(); }\n",
     "", 0},
    // __func__ outside a function.
    {"--c99", "const char *p = __func__;\n",
     "t.c(1):E0521036:The reserved identifier \"__func__\" may only be used inside a function\n", 2},
};
INSTANTIATE_TEST_SUITE_P(Operands, ExpressionMessages, ::testing::ValuesIn(expr_operand_cases));

} // namespace
