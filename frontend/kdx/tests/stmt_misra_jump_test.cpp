// The MISRA-C rules of null statements (MISRA-C:2004 14.3) and of gotos, labels and loop
// exits (MISRA C:2012 15.2, 15.3, 15.4), each fault with its compliant twin.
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
  for (int line : {5, 6, 7, 9, 12})
    expected += "t.c(" + std::to_string(line) + "):" + rule;
  expect_messages({"--misra2004_apply=14.3", source, expected.c_str(), 1}, "--cpu=qk500 -m -n ");
  // The rule is off, and a ";" after a statement refused with an error is no null statement.
  const char *refused = "int f(int a) {\n"
                        "  continue;\n"
                        "  return a;\n"
                        "}\n";
  expect_messages({"--misra2004_apply=14.3", refused,
                   "t.c(2):E0520115:A continue statement may only be used within a loop\n", 2},
                  "--cpu=qk500 -m -n ");
  expect_messages({"--misra2004_apply=14.4", source, "", 0}, "--cpu=qk500 -m -n ");
}

} // namespace
