// Message severity options on the command line: they lower or raise remarks and warnings
// only; an error (discretionary or not) keeps its severity, its letter and its exit code.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct an_override_case {
  const char *options;
  const char *file;
  const char *source;
  const char *expected;
  int exit_code;
};

const char *const undefined = "int f(void) { return y; }\n";
const char *const assignment = "int f(int a) { if (a = 1) return 2; return 0; }\n";
const char *const thrown = "void f() { throw 1; }\n";

const an_override_case override_cases[] = {
    {"-m", "t.c", undefined, "t.c(1):E0520020:Identifier \"y\" is undefined\n", 2},
    {"-m --diag_warning=20", "t.c", undefined, "t.c(1):E0520020:Identifier \"y\" is undefined\n", 2},
    {"-m --diag_remark=20", "t.c", undefined, "t.c(1):E0520020:Identifier \"y\" is undefined\n", 2},
    {"-m --diag_suppress=20", "t.c", undefined, "t.c(1):E0520020:Identifier \"y\" is undefined\n", 2},
    {"-m --diag_suppress=all", "t.c", undefined, "t.c(1):E0520020:Identifier \"y\" is undefined\n", 2},
    // A warning follows the options either way.
    {"-m --diag_suppress=550", "t.c", assignment,
     "t.c(1):W0520187:Use of \"=\" where \"==\" may have been intended\n", 1},
    {"-m --diag_suppress=187,550", "t.c", assignment, "", 0},
    {"-m --diag_error=187 --diag_suppress=550", "t.c", assignment,
     "t.c(1):E0520187:Use of \"=\" where \"==\" may have been intended\n", 2},
    // A discretionary error is reported as an error whatever the options say.
    {"--embedded_c++ --exceptions", "t.cpp", thrown,
     "t.cpp(1):E0520876:Embedded C++ does not support exception handling\n", 2},
    {"--embedded_c++ --exceptions --diag_warning=876", "t.cpp", thrown,
     "t.cpp(1):E0520876:Embedded C++ does not support exception handling\n", 2},
    {"--embedded_c++ --exceptions --diag_suppress=876", "t.cpp", thrown,
     "t.cpp(1):E0520876:Embedded C++ does not support exception handling\n", 2},
};

class SeverityOverrides : public ::testing::TestWithParam<an_override_case> {};

TEST_P(SeverityOverrides, ChangeWarningsAndLeaveErrorsAsTheyAre) {
  const an_override_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file(c.file), c.source);
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " " + c.file);
  EXPECT_EQ(run.err, c.expected) << c.options;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.options;
}

INSTANTIATE_TEST_SUITE_P(Table, SeverityOverrides, ::testing::ValuesIn(override_cases));

} // namespace
