// MISRA C:2012 rule 7.4 on the left operand of an assignment: storing into a string literal,
// reached through subscripts, pointer arithmetic, casts, commas and conditionals, beside
// stores through an ordinary pointer that give nothing.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

TEST(MisraStringLiteralTarget, StoresIntoALiteralAreReported) {
  const char *source = "void f(int i, char *p) {\n"
                       "  \"abc\"[1] = 'x';\n"
                       "  *\"abc\" = 'y';\n"
                       "  *(\"abc\" + 2) = 'z';\n"
                       "  1[\"abc\"] = 'w';\n"
                       "  (i ? \"ab\" : \"cd\")[0] = 'v';\n"
                       "  *(char *)\"abc\" = 'u';\n"
                       "  \"abc\"[i] += 1;\n"
                       "  *(p, \"abc\") = 't';\n"
                       "  p[1] = 'x';\n"
                       "  *p = 'y';\n"
                       "  p[i] += 1;\n"
                       "}\n";
  const char *rule =
      "M0523086:Rule 7.4: a string literal must only be assigned to a pointer to const char\n";
  std::string expected;
  for (int line = 2; line <= 9; ++line)
    expected += "t.c(" + std::to_string(line) + "):" + rule;
  const a_message_case cases[] = {
      {"--misra2012_apply=7.4", source, expected.c_str(), 1},
      {"--misra2012_apply=7.4 --c99", source, expected.c_str(), 1},
      // Without the rule the stores are plain C.
      {"--misra2012_apply=15.1", source, "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

} // namespace
