// A later declaration's inline specifier on a routine: in strict C++0x mode a routine that
// is already defined cannot become inline (1655); otherwise it becomes inline.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_inline_case {
  const char *name;
  const char *options;
  const char *source;
  const char *expected;
  int exit_code;
};

class RoutineInlineMark : public ::testing::TestWithParam<an_inline_case> {};

TEST_P(RoutineInlineMark, GivesItsMessages) {
  const an_inline_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
  EXPECT_EQ(run.err, c.expected) << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code);
}

const char *const inline_after_definition = "void f() {}\ninline void f();\nint main() { f(); return 0; }\n";

const an_inline_case inline_cases[] = {
    {"after_the_definition_in_strict_cpp0x", "--c++0x --strict", inline_after_definition,
     "t.cpp(2):E0521655:Function \"f\" cannot be declared inline after its definition at line 1\n", 2},
    {"after_the_definition_outside_strict_mode", "--c++0x", inline_after_definition, "", 0},
    {"after_the_definition_in_cpp98", "--strict", inline_after_definition, "", 0},
    {"before_the_definition_in_strict_cpp0x", "--c++0x --strict",
     "void f();\ninline void f() {}\ninline void f();\nint main() { f(); return 0; }\n", "", 0},
};
INSTANTIATE_TEST_SUITE_P(Declarations, RoutineInlineMark, ::testing::ValuesIn(inline_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
