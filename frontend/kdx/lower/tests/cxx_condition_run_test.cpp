// Declarations in conditions proved by running them: an object with a destructor declared
// in the condition of an if, while, for or switch is built at each test and destroyed when
// the statement or the iteration ends (before a for loop's increment), however it is left
// (break, continue, return, goto, an exception); a switch on a class object goes through its
// conversion function.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

TEST(CxxConditionRuns, ConditionObjectsAreDestroyedWhenTheirStatementOrIterationEnds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *conditions =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Guard { int v; Guard(int x) : v(x) { printf(\"Guard(%d)\\n\", x); } Guard(const Guard &o) : v(o.v) { printf(\"Guard copy %d\\n\", v); } ~Guard() { printf(\"~Guard(%d)\\n\", v); } operator bool() const { return v != 0; } };\n"
    "struct Cursor { int i; Cursor(int x) : i(x) { printf(\"Cursor(%d)\\n\", x); } ~Cursor() { printf(\"~Cursor(%d)\\n\", i); } operator bool() const { return i > 0; } };\n"
    "struct Sel { int v; Sel(int x) : v(x) { printf(\"Sel(%d)\\n\", x); } ~Sel() { printf(\"~Sel(%d)\\n\", v); } operator int() const { return v; } };\n"
    "int n;\n"
    "Cursor next() { return Cursor(n--); }\n"
    "int find(int x) {\n"
    "  if (Guard g = Guard(x)) { if (x > 5) return g.v * 2; printf(\"small %d\\n\", g.v); } else printf(\"zero %d\\n\", g.v);\n"
    "  return -1;\n"
    "}\n"
    "int loop(int start) {\n"
    "  int sum = 0;\n"
    "  n = start;\n"
    "  while (Cursor c = next()) { if (c.i == 4) continue; if (c.i == 2) break; sum += c.i; printf(\"body %d\\n\", c.i); }\n"
    "  n = start;\n"
    "  for (int k = 0; Cursor c = next(); printf(\"step %d\\n\", k++)) { if (k == 1) continue; sum += c.i * 10; if (k == 3) return sum; }\n"
    "  return sum;\n"
    "}\n"
    "const char *kind(int i) {\n"
    "  switch (Sel s = i) { case 1: return \"one\"; case 2: printf(\"two\\n\"); break; default: printf(\"other %d\\n\", (int)s); }\n"
    "  return \"-\";\n"
    "}\n"
    "int main() {\n"
    "  printf(\"%d\\n\", find(7));\n"
    "  printf(\"%d\\n\", find(3));\n"
    "  printf(\"%d\\n\", find(0));\n"
    "  printf(\"%d\\n\", loop(5));\n"
    "  printf(\"%d\\n\", loop(2));\n"
    "  for (int i = 1; i < 4; ++i) printf(\"%s\\n\", kind(i));\n"
    "  int tries = 0;\n"
    "again:\n"
    "  if (Guard g = tries) printf(\"done %d\\n\", g.v); else { ++tries; goto again; }\n"
    "  return 0;\n"
    "}\n";
  expect_cpp_program_runs_as_gpp(conditions, "", "if, while, for and switch conditions");
  expect_cpp_program_runs_as_gpp(conditions, " --exceptions", "the same with exceptions");
}

TEST(CxxConditionRuns, AnExceptionFromTheBodyDestroysTheConditionObject) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *thrown =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct Lock { int id; Lock(int i) : id(i) { printf(\"lock %d\\n\", id); } ~Lock() { printf(\"unlock %d\\n\", id); } operator bool() const { return id != 0; } };\n"
    "int n = 3;\n"
    "Lock take() { return Lock(n--); }\n"
    "void work(int k) {\n"
    "  if (Lock l = Lock(k)) { if (k == 2) throw k; printf(\"worked %d\\n\", k); }\n"
    "}\n"
    "void drain() {\n"
    "  while (Lock l = take()) { if (l.id == 2) throw -l.id; printf(\"drained %d\\n\", l.id); }\n"
    "}\n"
    "int main() {\n"
    "  for (int k = 1; k <= 3; ++k) { try { work(k); } catch (int e) { printf(\"caught %d\\n\", e); } }\n"
    "  try { drain(); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  return 0;\n"
    "}\n";
  expect_cpp_program_runs_as_gpp(thrown, " --exceptions", "throws out of an if and a loop body");
}

// A switch on a class object converts it through its conversion function to an integral
// type (g++ accepts the same); without one it is refused with 847.
TEST(CxxConditionRuns, SwitchesOnClassObjectsGoThroughTheirConversionFunction) {
  expect_cpp_snippet("a class without a conversion function",
                     "struct N { int v; };\n"
                     "int f(N n) { switch (n) { case 1: return 1; } return 0; }\n",
                     "t.cpp(2):E0520847:Expression must have integral or enum type\n", 2);
  const char *converted = "struct L { operator long() const { return 2; } };\n"
                          "int g(L l) { switch (L k = l) { case 2: return 1; } switch (l) { default: return 0; } }\n";
  expect_cpp_snippet("a conversion to long, in a declaration and an expression", converted, "", 0);
  if (gpp_installed())
    EXPECT_TRUE(gpp_accepts(converted));
}

} // namespace
