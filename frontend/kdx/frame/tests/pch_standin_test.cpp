// Precompiled headers are not built: a unit that would save or load one ends with an
// internal error naming them instead of compiling as if the option were not there.
#include <gtest/gtest.h>

#include "kdx/tests/fe_run.h"

namespace {

struct a_pch_standin_case {
  const char *options;
  const char *source;
  const char *expected;
  int exit_code;
};

TEST(PrecompiledHeaderStandIn, UnitsThatWouldUseOneFailLoudly) {
  const a_pch_standin_case cases[] = {
      {"--create_pch=t.pch", "#include \"h.h\"\nint x;\n",
       "C0520000:Decide_pch_use: precompiled headers are not built\n", 3},
      {"--use_pch=t.pch", "#include \"h.h\"\nint x;\n",
       "C0520000:Decide_pch_use: precompiled headers are not built\n", 3},
      {"--pch", "#include \"h.h\"\nint x;\n",
       "C0520000:Decide_pch_use: precompiled headers are not built\n", 3},
      // No initial include: there is no header stop point, so no file is made or used.
      {"--pch", "int x;\n#include \"h.h\"\n", "", 0},
      {"--create_pch=t.pch", "int x;\n", "", 0},
      {"", "#include \"h.h\"\nint x;\n", "", 0},
  };
  for (const a_pch_standin_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("h.h"), "typedef int H;\n");
    write_file_text(dir.file("t.c"), c.source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -m -n ") + c.options + " t.c");
    EXPECT_EQ(run.err, c.expected) << c.options << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.options << "\n" << c.source;
    EXPECT_FALSE(file_exists(dir.file("t.pch")));
  }
}

} // namespace
