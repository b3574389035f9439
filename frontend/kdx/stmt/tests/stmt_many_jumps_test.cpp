// A function with very many gotos and labels, as generated state machines are: a jump past
// an initialization is still reported, and the function is checked in linear time.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

TEST(ManyJumps, ForwardGotosFindTheirLabelsAndBypassedInitializations) {
  const int gotos = 100000;
  std::string source = "int g(void);\nvoid f(void) {\nback: ;\n";
  for (int i = 0; i < gotos; ++i)
    source += "goto l" + std::to_string(i) + ";\n";
  // Out of scope at every label: bypassed by none.
  source += "{ int hidden = g(); hidden++; }\n";
  for (int i = 0; i < gotos - 1; ++i)
    source += "l" + std::to_string(i) + ": ;\n";
  source += "int v = g();\nl" + std::to_string(gotos - 1) + ": v++;\ngoto back;\n}\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --no_code_gen -m --c99 t.c");
  EXPECT_EQ(run.err, "t.c(" + std::to_string(gotos + 3) +
                         "):W0520546:Transfer of control bypasses initialization of:\n"
                         "            Variable \"v\" (declared at line " +
                         std::to_string(2 * gotos + 4) + ")\n");
  EXPECT_EQ(run.exit_code, 1);
}

} // namespace
