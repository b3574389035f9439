// The MISRA-C rules of null statements (MISRA-C:2004 14.3), of gotos, labels and loop exits
// (MISRA C:2012 15.2, 15.3, 15.4) and of the final else of an else-if chain (MISRA C:2012
// 15.7), each fault with its compliant twin.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// A null statement must come first on its line, be followed by a white-space character
// (a comment may follow) and have no token after it on the line.
TEST(StatementMisraJumpRules, NullStatementAloneOnItsLine) {
  const char *source = "void g(void);\n"
                       "int f(int a) {\n"
                       "  ;\n"
                       "  ; /* nothing to do */\n"
                       "  ;/* nothing to do */\n"
                       "  a = 1; ;\n"
                       "  ; a = 2;\n"
                       "\t\f;\n"
                       "  /* before */ ;\n"
                       "  while (a > 3)\n"
                       "    ;\n"
                       "  while (a > 4) ;\n"
                       "  for (;;) {\n"
                       "    g();\n"
                       "  }\n"
                       "}\n";
  const char *rule = "M0523028:Rule 14.3: a null statement must stand on a line of its own\n";
  std::string expected;
  // These are the faulty lines of the source above in ascending order, the order in which the
  // messages are expected. A line added to the source shifts the numbers after it.
  for (int line : {5, 6, 7, 9, 12})
    expected += "t.c(" + std::to_string(line) + "):" + rule;
  expect_messages({"--misra2004_apply=14.3", source, expected.c_str(), 1}, "--cpu=qk500 -m -n ");
  // The rule is off, and a ";" after a statement refused with an error is no null statement.
  const char *refused = "int f(int a) {\n"
                        "  continue;\n"
                        "  return a;\n"
                        "}\n";
  // The semicolon of the continue has a token before it on its line, so it would be reported if it
  // were read as a null statement of its own. The expected text therefore holds the error alone,
  // and the last number is 2, not 1.
  expect_messages({"--misra2004_apply=14.3", refused,
                   "t.c(2):E0520115:A continue statement may only be used within a loop\n", 2},
                  "--cpu=qk500 -m -n ");
  // Another rule is enabled, so MISRA checking is asked for but 14.3 is not in the list; the
  // source has no goto for 14.4 to report.
  expect_messages({"--misra2004_apply=14.4", source, "", 0}, "--cpu=qk500 -m -n ");
}

// Gotos: backward (15.2), into a nested block, a sibling block or another switch clause
// (15.3), and loops left by two breaks or gotos (15.4). Jumps out to an enclosing block or
// clause, and a loop with one exit, are fine.
const char *const misra_goto_source =
    "int f(int a, int b) {\n"
    "  int r = 0;\n"
    "again:\n"
    "  r++;\n"
    "  if (r < 3) {\n"
    "    goto again;\n"
    "  }\n"
    "  if (a) {\n"
    "    goto done;\n"
    "  }\n"
    "  if (b) {\n"
    "    goto inner;\n"
    "  }\n"
    "  {\n"
    "inner:\n"
    "    r = 2;\n"
    "  }\n"
    "  if (a) {\n"
    "    goto other;\n"
    "  } else {\n"
    "other:\n"
    "    r = 3;\n"
    "  }\n"
    "  switch (a) {\n"
    "  case 1:\n"
    "    goto two;\n"
    "  case 2:\n"
    "two:\n"
    "    r = 4;\n"
    "    break;\n"
    "  case 3:\n"
    "    if (b) {\n"
    "      goto three;\n"
    "    }\n"
    "    r = 5;\n"
    "three:\n"
    "    break;\n"
    "  default:\n"
    "    break;\n"
    "  }\n"
    "done:\n"
    "  return r;\n"
    "}\n"
    "int g(int a) {\n"
    "  int i;\n"
    "  int r = 0;\n"
    "  for (i = 0; i < a; i++) {\n"
    "    if (i == 3) {\n"
    "      break;\n"
    "    }\n"
    "    if (i == 5) {\n"
    "      goto out;\n"
    "    }\n"
    "  }\n"
    "  while (a > 0) {\n"
    "    if (a == 2) {\n"
    "      break;\n"
    "    }\n"
    "    a--;\n"
    "  }\n"
    "  do {\n"
    "    if (a == 7) {\n"
    "      goto out;\n"
    "    }\n"
    "    if (a == 8) {\n"
    "      goto out;\n"
    "    }\n"
    "    a++;\n"
    "  } while (a < 9);\n"
    "out:\n"
    "  return r;\n"
    "}\n";

const char *const misra_goto_switch_source =
    "int f(int a, int b) {\n"
    "  int r = 0;\n"
    "  switch (a) {\n"
    "  case 1:\n"
    "    switch (b) {\n"
    "    case 1:\n"
    "      goto outer;\n"
    "    default:\n"
    "      break;\n"
    "    }\n"
    "    r = 1;\n"
    "outer:\n"
    "    r = 2;\n"
    "    break;\n"
    "  default:\n"
    "    goto inside;\n"
    "  }\n"
    "  goto inside;\n"
    "  switch (b) {\n"
    "  case 4:\n"
    "inside:\n"
    "    r = 3;\n"
    "    break;\n"
    "  default:\n"
    "    break;\n"
    "  }\n"
    "  return r;\n"
    "}\n";

const char *const compliant_goto_source = "int f(int a) {\n"
                                          "  int r = 0;\n"
                                          "  while (a > 0) {\n"
                                          "    if (a == 3) {\n"
                                          "      goto done;\n"
                                          "    }\n"
                                          "    a--;\n"
                                          "  }\n"
                                          "  switch (a) {\n"
                                          "  case 1:\n"
                                          "    if (r) {\n"
                                          "      goto one;\n"
                                          "    }\n"
                                          "    r = 1;\n"
                                          "one:\n"
                                          "    break;\n"
                                          "  default:\n"
                                          "    break;\n"
                                          "  }\n"
                                          "done:\n"
                                          "  return r;\n"
                                          "}\n";

TEST(StatementMisraJumpRules, GotoTargetsAndLoopExits) {
  const char *r152 = "M0523086:Rule 15.2: goto must jump to a later label in the same function\n";
  const char *r153 =
      "M0523086:Rule 15.3: the label of a goto must be in the same or an enclosing block\n";
  const char *r154 = "M0523086:Rule 15.4: a loop should be left by at most one break or goto\n";
  std::string backward = std::string("t.c(6):") + r152;
  std::string into = std::string("t.c(12):") + r153 + "t.c(19):" + r153 + "t.c(26):" + r153;
  std::string exits = std::string("t.c(47):") + r154 + "t.c(61):" + r154;
  std::string switch_into = std::string("t.c(16):") + r153 + "t.c(18):" + r153;
  // The table takes pointers into the strings built above, so those strings must stay alive and
  // unchanged until the loop has run. Rows repeated with --c99 expect the same text in both
  // language modes.
  const a_message_case cases[] = {
      {"--misra2012_apply=15.2", misra_goto_source, backward.c_str(), 1},
      {"--misra2012_apply=15.3", misra_goto_source, into.c_str(), 1},
      {"--misra2012_apply=15.3 --c99", misra_goto_source, into.c_str(), 1},
      {"--misra2012_apply=15.4", misra_goto_source, exits.c_str(), 1},
      {"--misra2012_apply=15.4 --c99", misra_goto_source, exits.c_str(), 1},
      {"--misra2012_apply=15.3", misra_goto_switch_source, switch_into.c_str(), 1},
      {"--misra2012_apply=15.2,15.3,15.4", compliant_goto_source, "", 0},
      {"--misra2012_apply=15.2,15.3,15.4 --c99", compliant_goto_source, "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

// The final else of an else-if chain must do something or carry a comment; an empty else
// of a plain if is not a chain.
TEST(StatementMisraJumpRules, FinalElseOfAnElseIfChain) {
  const char *source =
      "int f(int a) {\n"
      "  int r = 0;\n"
      "  if (a == 1) {\n"
      "    r = 1;\n"
      "  } else if (a == 2) {\n"
      "    r = 2;\n"
      "  } else {\n"
      "  }\n"
      "  if (a == 1) {\n"
      "    r = 1;\n"
      "  } else if (a == 2) {\n"
      "    r = 2;\n"
      "  } else {\n"
      "    /* no other value matters */\n"
      "  }\n"
      "  if (a == 1) {\n"
      "    r = 1;\n"
      "  } else if (a == 2) {\n"
      "    r = 2;\n"
      "  } else {\n"
      "    r = 3;\n"
      "  }\n"
      "  if (a == 1) {\n"
      "    r = 1;\n"
      "  } else if (a == 2) {\n"
      "    r = 2;\n"
      "  } else\n"
      "    ;\n"
      "  if (a == 1) {\n"
      "    r = 1;\n"
      "  } else {\n"
      "  }\n"
      "  return r;\n"
      "}\n";
  // The same text is expected for a final else that is present but does nothing.
  const char *rule = "M0523086:Rule 15.7: an if ... else if chain must end with an else\n";
  std::string expected = std::string("t.c(7):") + rule + "t.c(28):" + rule;
  expect_messages({"--misra2012_apply=15.7", source, expected.c_str(), 1}, "--cpu=qk500 -m -n ");
  expect_messages({"--misra2012_apply=15.7 --c99", source, expected.c_str(), 1},
                  "--cpu=qk500 -m -n ");
}

} // namespace
