// The section operators __sectop, __secend and __secsize and the rejected segment
// operators: the address constant they leave (operator kind, string, type) and the
// messages a user sees for bad forms.
#include <gtest/gtest.h>

#include <string>

#include "expr_env.h"
#include "fe_run.h"
#include "expr_internal.h"

namespace {

void prepare_secop_qk500() {
  prepare_qk500_c();
  enter_keyword(158, "__sectop");
  enter_keyword(159, "__secend");
  enter_keyword(160, "__secsize");
}

void prepare_secop_zm16() { prepare_family_c(tf_zm16); }

struct a_secop_result {
  a_constant constant; // the operand's constant, with the operand's type
  std::string text;    // the addressed string without its terminating zero
  std::string diagnostics;
};

// The operand the form leaves in a constant context, before any conversion to a
// declared type.
a_secop_result secop_operand(const std::string &source, int with_cif = 0,
                             void (*prepare)() = prepare_secop_qk500) {
  an_expr_env env(source, 0, prepare);
  cif = with_cif;
  a_secop_result r;
  an_expr_stack_entry entry;
  push_expr_stack(eck_general_constant, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  pop_expr_stack();
  cif = 0;
  r.diagnostics = env.diagnostics();
  if (operand.kind == opk_constant) {
    r.constant = operand.value.constant;
    r.constant.type = operand.type;
    EXPECT_NE(operand.flags_b & OPB_NOT_COMPOSITE, 0) << source;
  } else {
    r.constant.kind = ck_error;
  }
  if (r.constant.kind == ck_address && r.constant.variant.address.kind == abk_constant) {
    a_constant_ptr s = r.constant.variant.address.entity.constant;
    r.text = std::string(s->variant.string.value, s->variant.string.length - 1);
  }
  return r;
}

a_type_ptr secop_unsigned() { return integer_type(ik_unsigned_int); }

TEST(SectionOperator, LeavesAnAddressConstantCarryingTheOperator) {
  struct {
    const char *source;
    int cif;
    int section_operator;
    const char *text;
    a_boolean integer_result;
  } cases[] = {
      {"__sectop(\"data\")", 0, 1, "data", false},
      {"__secend(\"data\")", 0, 2, "data", false},
      {"__secsize(\"data\")", 0, 3, "data", true},
      {"__sectop(\"data\")", 1, 1, "#topdata", false},
      {"__secend(\"B_1\")", 1, 2, "#endB_1", false},
      {"__secsize(\"$x9\")", 1, 3, "#size$x9", true},
  };
  for (const auto &c : cases) {
    a_secop_result r = secop_operand(c.source, c.cif);
    EXPECT_EQ(r.diagnostics, "") << c.source;
    ASSERT_EQ(r.constant.kind, ck_address) << c.source;
    EXPECT_EQ(r.constant.variant.address.kind, abk_constant) << c.source;
    EXPECT_EQ(r.constant.variant.address.section_operator, c.section_operator) << c.source;
    EXPECT_EQ(r.text, c.text) << c.source << " cif " << c.cif;
    a_type_ptr type = f_skip_typerefs(r.constant.type);
    if (c.integer_result) {
      EXPECT_TRUE(f_identical_types(r.constant.type, integer_type(ik_unsigned_int), 0)) << c.source;
    } else {
      ASSERT_EQ(type->kind, tk_pointer) << c.source;
      EXPECT_TRUE(is_void_type(type->variant.pointer.type)) << c.source;
    }
  }
}

TEST(SectionOperator, PointsToFarVoidOnZm16) {
  a_secop_result r = secop_operand("__sectop(\".text@1\")", 0, prepare_secop_zm16);
  ASSERT_EQ(r.constant.kind, ck_address) << r.diagnostics;
  EXPECT_EQ(r.constant.variant.address.section_operator, 1);
  EXPECT_EQ(r.text, ".text@1");
  a_type_ptr type = f_skip_typerefs(r.constant.type);
  ASSERT_EQ(type->kind, tk_pointer);
  EXPECT_TRUE(is_void_type(type->variant.pointer.type));
  EXPECT_NE(get_type_qualifiers_with_near_far(type->variant.pointer.type) & TQ_FAR, 0);
}

// In code on ZM16 the conversions stay nodes; the constant under them keeps the operator.
TEST(SectionOperator, KeepsTheOperatorUnderConversionNodesOnZm16) {
  an_expr_env env("__secend(\"S\")", 0, prepare_secop_zm16);
  an_expr_stack_entry entry;
  push_expr_stack(eck_evaluated, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  pop_expr_stack();
  EXPECT_EQ(env.diagnostics(), "");
  an_expr_node_ptr node = nullptr;
  if (operand.kind == opk_expression)
    node = operand.value.expr;
  while (node != nullptr && node->kind == enk_operation)
    node = node->variant.operation.operands;
  a_constant_ptr constant = nullptr;
  if (node != nullptr && node->kind == enk_constant)
    constant = node->variant.constant;
  else if (operand.kind == opk_constant)
    constant = &operand.value.constant;
  ASSERT_NE(constant, nullptr);
  ASSERT_EQ(constant->kind, ck_address);
  EXPECT_EQ(constant->variant.address.section_operator, 2);
}

// Section names by family: a letter, '_' or '$' first, then letters, digits, '_' or '$';
// on ZM16 a letter, '_', '.' or '@' first, then letters, digits, '_' or '@'.
TEST(SectionOperator, SectionNameRules) {
  struct {
    const char *name;
    bool other_families;
    bool zm16;
  } cases[] = {
      {"data", true, true},    {"_b1", true, true},      {"$sec", true, false},
      {"1abc", false, false},  {"", false, false},       {"a.b", false, false},
      {".text", false, true},  {"@x", false, true},      {"x@y", false, true},
      {"x$y", true, false},    {"a b", false, false},    {"\xe3\x81\x82", false, false},
      {"Z9_", true, true},
  };
  a_target_family saved_family = target_family;
  target_family = tf_vt;
  for (const auto &c : cases)
    EXPECT_EQ(bool(is_valid_section_name(c.name, std::strlen(c.name) + 1)), c.other_families)
        << c.name;
  target_family = tf_zm16;
  for (const auto &c : cases)
    EXPECT_EQ(bool(is_valid_section_name(c.name, std::strlen(c.name) + 1)), c.zm16) << c.name;
  // A zero inside the bytes (a wide literal) is not a name.
  EXPECT_FALSE(is_valid_section_name("d\0\0\0", 5));
  target_family = saved_family;
}

// End to end on the VT family, where the keywords exist.
const char *const secop_run_options = "--cpu=vt600 --no_microsoft -m -n ";

// The user's view of the two basic cases: a name that starts with a digit is refused, the
// size of a named section is an unsigned int initializer.
// Also in the front end's default language mode (no -m), where the forms are the same.
TEST(SectionOperator, DigitFirstNameIsRefusedAndSizeOfANamedSectionInitializes) {
  for (const char *options : {secop_run_options, "--cpu=vt600 --no_microsoft -n "}) {
    expect_messages({"", "void *t = __sectop(\"1abc\");\n", "t.c(1):E0523003:Expected a section name string\n", 2},
                    options);
    expect_messages({"", "unsigned z = __secsize(\"data\");\n", "", 0}, options);
  }
}

class SectionOperatorMessages : public ::testing::TestWithParam<a_message_case> {};

TEST_P(SectionOperatorMessages, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), secop_run_options);
}

const a_message_case secop_message_cases[] = {
    {"", "void *t = __sectop(\"data\");\nvoid *e = __secend(\"data\");\n"
         "unsigned z = __secsize(\"data\");\n",
     "", 0},
    // A bad operand is skipped to its parenthesis: one message, and the next line is read.
    {"", "void *t = __secend(data + 1);\nint ok;\n",
     "t.c(1):E0523003:Expected a section name string\n", 2},
    {"", "void *t = __sectop(L\"data\");\n", "t.c(1):E0523003:Expected a section name string\n",
     2},
    {"", "int a[__secsize(\"data\")];\n",
     "t.c(1):E0520060:This operator is not allowed in an integral constant expression\n", 2},
    {"", "void f(void) { switch (0) { case __secsize(\"s\"): break; } }\n",
     "t.c(1):E0520060:This operator is not allowed in an integral constant expression\n", 2},
    {"", "void *t = __sectop \"data\";\n", "t.c(1):E0520125:Expected a \"(\"\n", 2},
    {"", "void *t = __sectop(\"data\";\n", "t.c(1):E0520018:Expected a \")\"\n", 2},
    // Used in code as a value.
    {"", "unsigned long n(void) { return (unsigned long)__secend(\"R\") - "
         "(unsigned long)__sectop(\"R\") + __secsize(\"R\"); }\n",
     "", 0},
    // Two addresses cast to integers have no constant difference.
    {"", "int x, y;\nunsigned long n(void) { return (unsigned long)&x - (unsigned long)&y; }\n", "",
     0},
    {"", "int x, y;\nunsigned long d = (unsigned long)&x - (unsigned long)&y;\n",
     "t.c(2):E0520028:Expression must have a constant value\n", 2},
    // Not a preprocessing operator: in #if the name is an undefined identifier.
    {"--remarks", "#if __secsize\n#endif\n",
     "t.c(1):M0520193:Zero used for undefined preprocessing identifier \"__secsize\"\n", 0},
    // QK500 has no section operators: the names are ordinary identifiers.
    {"--cpu=qk500 --remarks", "int f(void) { return __sectop(\"data\"); }\n",
     "t.c(1):M0520223:Function \"__sectop\" declared implicitly\n"
     "t.c(1):M0523077:Called function should have prototype\n",
     0},
};
INSTANTIATE_TEST_SUITE_P(Forms, SectionOperatorMessages, ::testing::ValuesIn(secop_message_cases));

// The segment operators of a ZM16 legacy syntax are rejected with their spelling.
void prepare_segop_zm16() {
  prepare_secop_zm16();
  enter_keyword(182, "__segment_begin");
  enter_keyword(183, "__segment_end");
  enter_keyword(184, "__segment_size");
}

TEST(SegmentOperator, IsRejectedWithItsSpelling) {
  struct {
    const char *source;
    const char *message;
  } cases[] = {
      {"__segment_begin(\"x\")", "t.c(1):E0523078:__segment_begin cannot be used in CC-ZM.\n"},
      {"__segment_end(\"x\")", "t.c(1):E0523078:__segment_end cannot be used in CC-ZM.\n"},
      {"__segment_size(\"x\")", "t.c(1):E0523078:__segment_size cannot be used in CC-ZM.\n"},
      {"__segment_begin(x)", "t.c(1):E0521038:Expected a string literal\n"},
  };
  for (const auto &c : cases) {
    an_expr_env env(c.source, 0, prepare_segop_zm16);
    a_constant result;
    scan_constant_initializer(secop_unsigned(), &result);
    std::string d = env.diagnostics();
    EXPECT_EQ(d.substr(0, d.find('\n') + 1), c.message) << c.source;
    EXPECT_EQ(d.find("E052", d.find('\n')), std::string::npos) << d;
    EXPECT_EQ(result.kind, ck_error) << c.source;
    EXPECT_EQ(curr_token, tok_end_of_source) << c.source;
  }
}

} // namespace
