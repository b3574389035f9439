// SVR4 "&...": the address of the variable arguments in a variadic routine, 670 elsewhere;
// the program that walks them runs on both routes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Runs and diagnoses the SVR4 operand "&...", first by executing a program that sums its variable
// arguments, then by comparing front-end messages. The program walks the arguments as consecutive
// ints, so it is run for i386, where they lie next to each other on the stack. Its output and its
// exit status are both checked: sum(3, 10, 20, 30) gives 60, sum(1, 5) gives 5, and main returns
// 4.
const char *const ellipsis_program =
    "extern int printf(const char *, ...);\n"
    "int sum(int count, ...) {\n"
    "  int *p = (int *)&...;\n"
    "  int total = 0;\n"
    "  while (count-- > 0) total += *p++;\n"
    "  return total;\n"
    "}\n"
    "int main(void) {\n"
    "  printf(\"%d %d\\n\", sum(3, 10, 20, 30), sum(1, 5));\n"
    "  return 4;\n"
    "}\n";

TEST(AddressOfEllipsisRun, WalksTheVariableArgumentsOnBothRoutes) {
  if (std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  for (const char *runner : {"compile_and_run.sh", "ctext_run.sh"}) {
    // Each runner gets its own scratch folder, so output left by the first cannot satisfy the
    // checks on the second.
    a_scratch_folder dir;
    write_file_text(dir.file("p.c"), ellipsis_program);
    std::string cmd = "'" + std::string(QK_SOURCE_DIR) + "/conformance/" + runner + "' --c90 '" +
                      qk_bin_dir() + "' '" + dir.file("p.c") + "' '" + dir.file("ours") +
                      "' --svr4 >'" + dir.file("out") + "' 2>'" + dir.file("err") + "'";
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(read_file_text(dir.file("out")), "60 5\n") << runner << read_file_text(dir.file("err"));
    // A shell that did not exit normally yields -1, which cannot match the expected 4.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 4) << runner;
  }
}

TEST(AddressOfEllipsisMessages, OnlyAVariadicRoutineHasVariableArguments) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int plain(int a) { return &... != 0; }\n"
                                   "void *outside = &...;\n"
                                   "int f(int n, ...) { return &... != 0; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m --svr4 -n t.c");
  EXPECT_EQ(run.err, "t.c(1):E0520670:Invalid use of \"&...\"\n"
                     "t.c(2):E0520670:Invalid use of \"&...\"\n");
  EXPECT_EQ(run.exit_code, 2);
  // Outside the SVR4 mode "&..." is no operand.
  run = run_front_end(dir, "--cpu=qk500 -m -n t.c");
  EXPECT_NE(run.err.find("E0520029:"), std::string::npos) << run.err;
}

} // namespace
