// The MISRA-C rules of switch statements (MISRA-C:2004 15.1-15.4, MISRA C:2012 16.1-16.7):
// each fault with the rule alone enabled, and a compliant switch that gives nothing under
// every rule of either standard.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Whole rule sets are run over this source, not just the switch rules, which is why a prototype
// precedes the definition and the function has a single return at its end. Cases 2 and 3 share one
// clause whose break is inside the braces, and the default does nothing but carries a comment as
// well as its break. Other tests reuse the source as their clean twin, so a change here affects
// them too.
const char *const compliant_switch_source = "int f(int a); int f(int a) {\n"
                                            "  int r = 0;\n"
                                            "  switch (a) {\n"
                                            "  case 1:\n"
                                            "    r = 1;\n"
                                            "    break;\n"
                                            "  case 2:\n"
                                            "  case 3: {\n"
                                            "    r = 2;\n"
                                            "    break;\n"
                                            "  }\n"
                                            "  default:\n"
                                            "    /* every other value */\n"
                                            "    break;\n"
                                            "  }\n"
                                            "  return r;\n"
                                            "}\n";

TEST(StatementMisraSwitchRules, CompliantSwitchGivesNothing) {
  // With all rules of a standard enabled, the empty expected text also rules out messages from
  // rules that have nothing to do with switches.
  const a_message_case cases[] = {
      {"--misra2004_all", compliant_switch_source, "", 0},
      {"--misra2012_all", compliant_switch_source, "", 0},
      {"--misra2012_all --c99", compliant_switch_source, "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

// A case label in a block nested in the switch body; without braces (C90) MISRA-C:2004
// accepts the label, MISRA C:2012 does not.
TEST(StatementMisraSwitchRules, LabelOutsideTheSwitchBody) {
  const char *nested = "int f(int a, int b) {\n"
                       "  int r = 0;\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "    if (b) {\n"
                       "  case 2:\n"
                       "      r = 1;\n"
                       "    }\n"
                       "    break;\n"
                       "  default:\n"
                       "    break;\n"
                       "  }\n"
                       "  return r;\n"
                       "}\n";
  const char *unbraced = "int f(int a) {\n"
                         "  int r = 0;\n"
                         "  switch (a)\n"
                         "  case 1:\n"
                         "    r = 1;\n"
                         "  return r;\n"
                         "}\n";
  // The two standards differ in message number and in wording as well as in verdict: the nested
  // label is reported under both, the unbraced one under 16.2 alone, in either language mode.
  const a_message_case cases[] = {
      {"--misra2004_apply=15.1", nested,
       "t.c(6):M0523028:Rule 15.1: a switch label must only appear in the compound statement of "
       "the switch body\n",
       1},
      {"--misra2012_apply=16.2", nested,
       "t.c(6):M0523086:Rule 16.2: a switch label must only appear in the outermost compound "
       "statement of the switch body\n",
       1},
      {"--misra2004_apply=15.1", unbraced, "", 0},
      {"--misra2012_apply=16.2", unbraced,
       "t.c(4):M0523086:Rule 16.2: a switch label must only appear in the outermost compound "
       "statement of the switch body\n",
       1},
      {"--misra2012_apply=16.2 --c99", unbraced,
       "t.c(4):M0523086:Rule 16.2: a switch label must only appear in the outermost compound "
       "statement of the switch body\n",
       1},
      {"--misra2004_apply=15.1", compliant_switch_source, "", 0},
      {"--misra2012_apply=16.2 --c99", compliant_switch_source, "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

// Clauses that do not end with a break: a statement falling into the next label, a case
// label followed by a null statement (MISRA C:2012 only), a return, a last clause without
// break and an empty last clause. A break in a block that is the clause is fine.
TEST(StatementMisraSwitchRules, ClauseEndings) {
  const char *source = "int f(int a) {\n"
                       "  int r = 0;\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "    r = 1;\n"
                       "  case 2:\n"
                       "    r = 2;\n"
                       "    break;\n"
                       "  case 3: ;\n"
                       "  case 4:\n"
                       "    return 1;\n"
                       "  case 5: {\n"
                       "    r = 5;\n"
                       "    break;\n"
                       "  }\n"
                       "  default:\n"
                       "    r = 3;\n"
                       "  }\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "    break;\n"
                       "  default:\n"
                       "  }\n"
                       "  return r;\n"
                       "}\n";
  const a_message_case cases[] = {
      {"--misra2004_apply=15.2", source,
       "t.c(5):M0523028:Rule 15.2: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(11):M0523028:Rule 15.2: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(17):M0523028:Rule 15.2: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(23):W0520127:Expected a statement\n",
       1},
      {"--misra2012_apply=16.3", source,
       "t.c(4):M0523086:Rule 16.3: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(9):M0523086:Rule 16.3: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(10):M0523086:Rule 16.3: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(16):M0523086:Rule 16.3: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(23):W0520127:Expected a statement\n"
       "t.c(22):M0523086:Rule 16.3: every non-empty switch clause must end with an unconditional "
       "break\n",
       1},
      {"--misra2004_apply=15.2", compliant_switch_source, "", 0},
      {"--misra2012_apply=16.3", compliant_switch_source, "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

// MISRA-C:2004 15.3: the default clause last. A default first is reported at the first case
// value of the last clause, a case after the default at its value, an empty switch at the
// switch, an empty default at the default.
TEST(StatementMisraSwitchRules, FinalDefaultClause) {
  const char *source = "int f(int a) {\n"
                       "  int r = 0;\n"
                       "  switch (a) {\n"
                       "  default:\n"
                       "    break;\n"
                       "  case 1:\n"
                       "  case 2:\n"
                       "    r = 1;\n"
                       "    break;\n"
                       "  }\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "    break;\n"
                       "  default:\n"
                       "  case 7:\n"
                       "    r = 7;\n"
                       "    break;\n"
                       "  }\n"
                       "  switch (a) {\n"
                       "  }\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "    break;\n"
                       "  default:\n"
                       "    ;\n"
                       "  }\n"
                       "  return r;\n"
                       "}\n";
  const char *rule = "M0523028:Rule 15.3: the last clause of a switch must be the default clause\n";
  // One message for each of the four switches, all with the same text, so the line numbers alone
  // tell which fault was found.
  std::string expected = std::string("t.c(6):") + rule + "t.c(15):" + rule + "t.c(19):" + rule +
                         "t.c(24):" + rule;
  a_message_case fault = {"--misra2004_apply=15.3", source, expected.c_str(), 1};
  expect_messages(fault, "--cpu=qk500 -m -n ");
  // Here the default is last and holds a comment and a break, which is enough for the rule, unlike
  // the bare semicolon in the source above.
  expect_messages({"--misra2004_apply=15.3", compliant_switch_source, "", 0},
                  "--cpu=qk500 -m -n ");
}

// A switch on a comparison or a Boolean object.
TEST(StatementMisraSwitchRules, BooleanSwitchExpression) {
  // In C the result of == has type int, so the type of the expression does not show that it is
  // Boolean; the comparison itself has to be recognized.
  const char *comparison = "int f(int a, int b) {\n"
                           "  int r = 0;\n"
                           "  switch (a == b) {\n"
                           "  case 0:\n"
                           "    r = 1;\n"
                           "    break;\n"
                           "  default:\n"
                           "    r = 2;\n"
                           "    break;\n"
                           "  }\n"
                           "  return r;\n"
                           "}\n";
  // Here the type decides, since the expression is a plain parameter name. _Bool is a C99 keyword,
  // so this source is run with --c99.
  const char *boolean_object = "int f(_Bool b) {\n"
                               "  int r = 0;\n"
                               "  switch (b) {\n"
                               "  case 0:\n"
                               "    r = 1;\n"
                               "    break;\n"
                               "  default:\n"
                               "    r = 2;\n"
                               "    break;\n"
                               "  }\n"
                               "  return r;\n"
                               "}\n";
  const a_message_case cases[] = {
      {"--misra2004_apply=15.4", comparison,
       "t.c(3):M0523028:Rule 15.4: a switch expression must not be effectively Boolean\n", 1},
      {"--misra2012_apply=16.7", comparison,
       "t.c(3):M0523086:Rule 16.7: a switch expression must not be essentially Boolean\n", 1},
      {"--misra2012_apply=16.7 --c99", boolean_object,
       "t.c(3):M0523086:Rule 16.7: a switch expression must not be essentially Boolean\n", 1},
      {"--misra2004_apply=15.4", compliant_switch_source, "", 0},
      {"--misra2012_apply=16.7", compliant_switch_source, "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

// MISRA C:2012 16.1, 16.4, 16.5 and 16.6 on the shape of a switch: something before the
// first case, no default or an empty one, a default between the cases, a single clause.
TEST(StatementMisraSwitchRules, SwitchShape) {
  const char *source = "int f(int a) {\n"
                       "  int r = 0;\n"
                       "  switch (a) {\n"
                       "    r = 9;\n"
                       "  case 1:\n"
                       "    r = 1;\n"
                       "    break;\n"
                       "  default:\n"
                       "    break;\n"
                       "  }\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "    r = 1;\n"
                       "    break;\n"
                       "  default:\n"
                       "    r = 2;\n"
                       "    break;\n"
                       "  case 2:\n"
                       "    r = 3;\n"
                       "    break;\n"
                       "  }\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "  default:\n"
                       "    r = 4;\n"
                       "    break;\n"
                       "  }\n"
                       "  switch (a) {\n"
                       "  case 1:\n"
                       "    r = 5;\n"
                       "    break;\n"
                       "  }\n"
                       "  return r;\n"
                       "}\n";
  const a_message_case cases[] = {
      {"--misra2012_apply=16.1", source,
       "t.c(3):M0523086:Rule 16.1: a switch statement must be well-formed\n"
       "t.c(11):M0523086:Rule 16.1: a switch statement must be well-formed\n"
       "t.c(22):M0523086:Rule 16.1: a switch statement must be well-formed\n"
       "t.c(28):M0523086:Rule 16.1: a switch statement must be well-formed\n",
       1},
      {"--misra2012_apply=16.4", source,
       "t.c(9):M0523086:Rule 16.4: a switch statement must have a default label\n"
       "t.c(28):M0523086:Rule 16.4: a switch statement must have a default label\n",
       1},
      {"--misra2012_apply=16.5", source,
       "t.c(15):M0523086:Rule 16.5: the default label must be the first or the last switch "
       "label\n",
       1},
      {"--misra2012_apply=16.6", source,
       "t.c(22):M0523086:Rule 16.6: a switch statement must have at least two clauses\n"
       "t.c(28):M0523086:Rule 16.6: a switch statement must have at least two clauses\n",
       1},
      {"--misra2012_apply=16.1,16.4,16.5,16.6", compliant_switch_source, "", 0},
      {"--misra2012_apply=16.1,16.4,16.5,16.6 --c99", compliant_switch_source, "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

} // namespace
