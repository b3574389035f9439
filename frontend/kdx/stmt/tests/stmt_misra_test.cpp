// The MISRA-C rules of the statements (goto, continue, a second break out of a loop, single
// exit, returns without a value, bodies that are not compound statements, an else-if chain
// without else): each fault beside its compliant twin in one unit, in C90 under both rule
// sets and in C99 under MISRA C:2012 (MISRA-C:2004 checking is off in C99).
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const misra_statements_source =
    "int f(int a) {\n"
    "  while (a) {\n"
    "    if (a == 3)\n"
    "      break;\n"
    "    if (a == 5)\n"
    "      break;\n"
    "    if (a == 7)\n"
    "      continue;\n"
    "    a--;\n"
    "  }\n"
    "  if (a)\n"
    "    goto out;\n"
    "  if (a > 9)\n"
    "    return 2;\n"
    "out:\n"
    "  switch (a) { case 1: break; default: break; }\n"
    "  return a;\n"
    "}\n"
    "int g(int a) {\n"
    "  if (a)\n"
    "    return;\n"
    "}\n"
    "int h(int a) {\n"
    "  if (a)\n"
    "    a++;\n"
    "  if (a) {\n"
    "    a++;\n"
    "  } else if (a > 2) {\n"
    "    a--;\n"
    "  }\n"
    "  if (a) {\n"
    "    a++;\n"
    "  } else if (a > 2) {\n"
    "    a--;\n"
    "  } else {\n"
    "    a = 0;\n"
    "  }\n"
    "  if (a) {\n"
    "    a++;\n"
    "  } else\n"
    "    a--;\n"
    "  while (a)\n"
    "    a--;\n"
    "  while (a) {\n"
    "    a--;\n"
    "  }\n"
    "  do a++; while (a < 3);\n"
    "  do { a++; } while (a < 3);\n"
    "  while (a) ;\n"
    "  return a;\n"
    "}\n";

TEST(StatementMisraRules, ReportEachFaultOnce) {
  const a_message_case cases[] = {
      // Rule 13.2 (the conditions that are not Boolean) is left out: these are the statement
      // rules.
      {"--misra2004_all --misra2004_ignore=13.2", misra_statements_source,
     "t.c(4):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(6):M0523028:Rule 14.6: a loop must have at most one break\n"
     "t.c(6):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(8):M0523028:Rule 14.5: continue must not be used\n"
     "t.c(8):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(12):M0523028:Rule 14.4: goto must not be used\n"
     "t.c(12):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(14):M0523028:Rule 14.7: a function must have a single exit point at its end\n"
     "t.c(14):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(21):M0523028:Rule 14.7: a function must have a single exit point at its end\n"
     "t.c(21):W0520117:Non-void function \"g\" should return a value\n"
     "t.c(21):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(22):W0520940:Missing return statement at end of non-void function \"g\"\n"
     "t.c(25):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(31):M0523028:Rule 14.10: an if ... else if chain must end with an else\n"
     "t.c(41):M0523028:Rule 14.9: the branches of an if or else must be compound statements\n"
     "t.c(43):M0523028:Rule 14.8: the body of a switch, while, do or for statement must be a compound statement\n"
     "t.c(47):M0523028:Rule 14.8: the body of a switch, while, do or for statement must be a compound statement\n"
     "t.c(49):M0523028:Rule 14.3: a null statement must stand on a line of its own\n"
     "t.c(49):M0523028:Rule 14.8: the body of a switch, while, do or for statement must be a compound statement\n",
       1},
      // Rules 17.8 (the stores into the parameters) and 14.4 (the conditions that are not
      // Boolean) are left out: these are the statement rules.
      {"--misra2012_all --misra2012_ignore=17.8,14.4,8.4", misra_statements_source,
     "t.c(4):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(6):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(8):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(2):M0523086:Rule 15.4: a loop should be left by at most one break or goto\n"
     "t.c(12):M0523086:Rule 15.1: goto should not be used\n"
     "t.c(12):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(14):M0523086:Rule 15.5: a function should have a single exit point at its end\n"
     "t.c(14):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(16):M0523086:Rule 16.4: a switch statement must have a default label\n"
     "t.c(21):M0523086:Rule 15.5: a function should have a single exit point at its end\n"
     "t.c(21):W0520117:Non-void function \"g\" should return a value\n"
     "t.c(21):M0523086:Rule 17.4: every exit of a function of non-void type must return an expression\n"
     "t.c(21):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(22):W0520940:Missing return statement at end of non-void function \"g\"\n"
     "t.c(22):M0523086:Rule 17.4: every exit of a function of non-void type must return an expression\n"
     "t.c(25):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(31):M0523086:Rule 15.7: an if ... else if chain must end with an else\n"
     "t.c(41):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(43):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(47):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(49):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n",
       1},
      // In C99 a return without a value is an error.
      {"--misra2012_all --misra2012_ignore=17.8,14.4,8.4 --c99", misra_statements_source,
     "t.c(4):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(6):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(8):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(2):M0523086:Rule 15.4: a loop should be left by at most one break or goto\n"
     "t.c(12):M0523086:Rule 15.1: goto should not be used\n"
     "t.c(12):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(14):M0523086:Rule 15.5: a function should have a single exit point at its end\n"
     "t.c(14):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(16):M0523086:Rule 16.4: a switch statement must have a default label\n"
     "t.c(21):M0523086:Rule 15.5: a function should have a single exit point at its end\n"
     "t.c(21):E0520117:Non-void function \"g\" should return a value\n"
     "t.c(21):M0523086:Rule 17.4: every exit of a function of non-void type must return an expression\n"
     "t.c(21):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(22):W0520940:Missing return statement at end of non-void function \"g\"\n"
     "t.c(22):M0523086:Rule 17.4: every exit of a function of non-void type must return an expression\n"
     "t.c(25):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(31):M0523086:Rule 15.7: an if ... else if chain must end with an else\n"
     "t.c(41):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(43):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(47):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n"
     "t.c(49):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a compound statement\n",
       2},
      {"--misra2004_all --c99", misra_statements_source,
       "t.c(21):E0520117:Non-void function \"g\" should return a value\n"
       "t.c(22):W0520940:Missing return statement at end of non-void function \"g\"\n",
       2},
  };
  // The first two rows hold warnings and MISRA messages and give exit code 1; the C99 rows give 2
  // because 0520117 is an error there. The last row also shows that the ordinary diagnostics of g
  // remain when MISRA-C:2004 checking is off.
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

// Switches: a body that is not a compound statement, and (MISRA-C:2004) a switch without
// any case value.
TEST(StatementMisraRules, SwitchBodiesAndCases) {
  const char *source = "int f(int a) {\n"
                       "  switch (a) {\n  case 1:\n    a++;\n    break;\n  default:\n    break;\n  }\n"
                       "  switch (a) {\n  default:\n    a = 2;\n    break;\n  }\n"
                       "  switch (a)\n  case 3:\n    a--;\n"
                       "  return a;\n}\n";
  const a_message_case cases[] = {
      {"--misra2004_all", source,
       "t.c(9):M0523028:Rule 15.5: a switch statement must have at least one case\n"
       "t.c(15):M0523028:Rule 14.8: the body of a switch, while, do or for statement must be a "
       "compound statement\n"
       "t.c(16):M0523028:Rule 15.2: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(15):M0523028:Rule 15.3: the last clause of a switch must be the default clause\n",
       1},
      {"--misra2012_all --misra2012_ignore=17.8 --c99", source,
       "t.c(1):M0523086:Rule 8.4: a compatible declaration must be visible where an external "
       "object or function is defined\n"
       "t.c(7):M0523086:Rule 16.4: a switch statement must have a default label\n"
       "t.c(9):M0523086:Rule 16.6: a switch statement must have at least two clauses\n"
       "t.c(9):M0523086:Rule 16.1: a switch statement must be well-formed\n"
       "t.c(15):M0523086:Rule 16.2: a switch label must only appear in the outermost compound "
       "statement of the switch body\n"
       "t.c(15):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a "
       "compound statement\n"
       "t.c(15):M0523086:Rule 16.3: every non-empty switch clause must end with an unconditional "
       "break\n"
       "t.c(14):M0523086:Rule 16.6: a switch statement must have at least two clauses\n"
       "t.c(14):M0523086:Rule 16.1: a switch statement must be well-formed\n"
       "t.c(14):M0523086:Rule 16.4: a switch statement must have a default label\n",
       1},
  };
  // MISRA messages carry the letter M like remarks but raise the exit code: neither list has a
  // warning or an error, and both rows expect 1. A remark such as M0520111 in stmt_parse_test.cpp
  // leaves it at 0.
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

// For loops: a body that is not a compound statement, beside its compliant twin.
TEST(StatementMisraRules, ForLoopBodies) {
  const char *source = "int f(int a) {\n"
                       "  int i;\n"
                       "  for (i = 0; i < 3; i++)\n    a++;\n"
                       "  for (i = 0; i < 3; i++) {\n    a++;\n  }\n"
                       "  return a;\n}\n";
  // Applying a single rule makes an ignore list needless, although f stores into its parameter and
  // has no earlier declaration. The rows reach different branches of check_misra_loop_body: in C90
  // a bare body is known by its kind not being stmk_block, while in C99 it can sit in an implicit
  // block, so position.seq being 0 decides. The MISRA-C:2004 row has to stay in C90, where that
  // rule set is checked.
  const a_message_case cases[] = {
      {"--misra2004_apply=14.8", source,
       "t.c(4):M0523028:Rule 14.8: the body of a switch, while, do or for statement must be a "
       "compound statement\n",
       1},
      {"--misra2012_apply=15.6 --c99", source,
       "t.c(4):M0523086:Rule 15.6: the body of a loop, switch or selection statement must be a "
       "compound statement\n",
       1},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

} // namespace
