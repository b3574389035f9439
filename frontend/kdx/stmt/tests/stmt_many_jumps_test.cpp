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

// Jumps into nested blocks and switch clauses: what is bypassed is what is in scope at the
// target and not at the jump, whatever blocks began and ended in between.
TEST(NestedBlockJumps, BypassedInitializationsAreThoseInScopeAtTheTarget) {
  const std::string g = "int g(void);\n";
  const std::string bypass = "):W0520546:Transfer of control bypasses initialization of:\n";
  auto variable = [](const char *name, int line) {
    return std::string("            Variable \"") + name + "\" (declared at line " +
           std::to_string(line) + ")\n";
  };
  struct {
    std::string source, expected;
  } cases[] = {
      {g + "void f(void) {\n  goto L;\n  { int a = g();\n    { int b = g();\n"
           "      { L: a++; b++; }\n    }\n  }\n}\n",
       "t.c(3" + bypass + variable("a", 4) + variable("b", 5)},
      // Declared after the label's block has ended: not in scope at the label.
      {g + "void f(void) {\n  goto L;\n  { int a = g();\n    { L: a++; }\n"
           "    int c = g(); c++;\n  }\n}\n",
       "t.c(3" + bypass + variable("a", 4)},
      {g + "void f(void) {\n  { int a = g(); L: a++; }\n  goto L;\n}\n",
       "t.c(4" + bypass + variable("a", 3)},
      {g + "void f(void) {\n  { int a = g(); L: a++; int b = g(); b++; goto L; }\n}\n", ""},
      // Back from a sibling block: only the blocks entered on the way count.
      {g + "void f(void) {\n  { int a = g();\n    { int b = g(); L: a++; b++; }\n"
           "    int c = g();\n    { int d = g(); d++; c++; goto L; }\n  }\n}\n",
       "t.c(6" + bypass + variable("b", 4)},
      {g + "void f(int x) {\n  switch (x) {\n    { int a = g();\n    case 1: a++; }\n  }\n}\n",
       "t.c(3" + bypass + variable("a", 4)},
      // Each switch's jump, with the declarations of its own body since its last case.
      {g + "void f(int x) {\n  switch (x) {\n    int a = g();\n  case 1:\n"
           "    switch (x) {\n      int b = g();\n    case 2: b++;\n    }\n    a++;\n  }\n}\n",
       "t.c(3" + bypass + variable("a", 4) + "t.c(6" + bypass + variable("b", 7)},
      {g + "void f(int x) {\n  switch (x) {\n  case 0: { int a = g(); a++; }\n"
           "    int b = g();\n  case 1: b++;\n    { int c = g();\n    case 2: c++; }\n  }\n}\n",
       "t.c(3" + bypass + variable("b", 5) + "t.c(3" + bypass + variable("c", 7)},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 --no_code_gen -m --c99 t.c");
    EXPECT_EQ(run.err, c.expected) << c.source;
    EXPECT_EQ(run.exit_code, c.expected.empty() ? 0 : 1) << c.source;
  }
}

} // namespace
